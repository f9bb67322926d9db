#pragma once
// The engine device's power saving as the holder control sees it.

#include "KavemApi.h"

class ENGINE_SYSTEM;

// True while the device's power saving has switched the lights off; false
// without a device.
KAVEM_API bool IsEnginePowerSaving(ENGINE_SYSTEM* engine = nullptr);
// Switches the device's power-saving messages; nothing without a device.
KAVEM_API void SetEnginePowerLog(bool on, ENGINE_SYSTEM* engine = nullptr);
