#include "Device/StationCurrent.h"

#include "Device/EngineDevice.h"
#include "Device/MotorTargets.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"

namespace {

STATION_PANEL_FINDER gFinder = nullptr;

}  // namespace

void SetStationCurrentPanelFinder(STATION_PANEL_FINDER finder) { gFinder = finder; }

CALLBACK_LIST* StationCurrentPanel() { return gFinder ? gFinder() : nullptr; }

OBJECT* StationPhotoSeries()
{
    CALLBACK_LIST* panel = StationCurrentPanel();
    OBJECT* series = nullptr;
    if (!panel || panel->getValue(STATION_VALUE_PHOTO_SERIES, PROPERTY_POINTER, &series) != 0)
        return nullptr;
    return series;
}

bool ConvertMotorTargets(MotorTargetList& targets, ENGINE_SYSTEM* engine)
{
    return EngineRoundPositions(targets.data(), targets.count(), engine);
}
