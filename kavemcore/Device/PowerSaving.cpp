/*
 * Forwards the power-saving query and the message switch to whichever device EngineOr yields,
 * tolerating null.
 */
#include "Device/PowerSaving.h"

#include "Device/MotorSystem.h"

bool IsEnginePowerSaving(ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && device->powerSaving();
}

void SetEnginePowerLog(bool on, ENGINE_SYSTEM* engine)
{
    if (ENGINE_SYSTEM* device = EngineOr(engine))
        device->setPowerLog(on);
}
