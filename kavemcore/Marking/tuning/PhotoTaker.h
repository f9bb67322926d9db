#pragma once
// The tuning run's photo taker over a contour station: the marking
// panel's camera and contour level when the panel is open, else the
// current photo device at level 100; the level given at creation is added.
// Its photos join the contour list. Installed for the station panels at
// start-up.

#include "KavemApi.h"

#include <vector>

class OBJECT;
class TUNE_PHOTO_TAKER;

// Remembers the motor's position now (0 when unreadable). Main thread (the
// station reads the camera placement here).
KAVEM_API TUNE_PHOTO_TAKER* MakeMarkingPhotoTaker(int level, int motor);
// Appends the contours marked in the marking panel's contour list (none
// without the panel).
KAVEM_API void CollectMarkingPanelContours(std::vector<OBJECT*>& out);
// The photo taker and the marking panel's photo contours as the station
// panels' hooks.
KAVEM_API void InstallTunePhotoHooks();
