#pragma once
// Accessors of the station state kept in the settings store, with their
// unit conventions and defaults.

#include "KavemApi.h"
#include "devoru/Devoru.h"

// The holder plane from "CurrentHolder" (a direction s and an offset d):
// normal -s / |s| and offset -d / |s|; the plane z = 0 (normal (0, 0, 1))
// when |s|^2 is 1e-6 or less.
KAVEM_API void GetHolderPlane(PLANE* plane);
// Stores direction and offset as they are.
KAVEM_API void SetHolderPlane(const double value[4]);
// The integer setting of the row with this key, or fallback when there is
// no such row.
KAVEM_API int StationSettingInt(const char* key, int fallback);
