#pragma once
// The station's current panel as its values, and the conversion of motor
// targets with the engine's motor data. The marking area installs the
// finder of the current panel at start-up; until then there is none.
//
// Main thread only, except ConvertMotorTargets.

#include "KavemApi.h"

class CALLBACK_LIST;
class ENGINE_SYSTEM;
class MotorTargetList;
class OBJECT;

enum : int {
    STATION_VALUE_PHOTO_SERIES = 128,  // pointer: the photo series the panel holds
};

// The current panel's values; null without a finder or a panel.
typedef CALLBACK_LIST* (*STATION_PANEL_FINDER)();
KAVEM_API void SetStationCurrentPanelFinder(STATION_PANEL_FINDER finder);
KAVEM_API CALLBACK_LIST* StationCurrentPanel();
// Value 128 of the current panel: its loaded photo series, or null.
KAVEM_API OBJECT* StationPhotoSeries();

// Each target's position rounded to its motor's step grid (clamped to the
// work area); false without a device or for a missing motor.
KAVEM_API bool ConvertMotorTargets(MotorTargetList& targets, ENGINE_SYSTEM* engine = nullptr);
