#include "Device/StationState.h"

#include "Device/StationSettings.h"
#include "mainlib/SystemServices.h"

int GetThreadCount()
{
    return RegistryProcessors > 0 ? RegistryProcessors : GetProcessorCount();
}
