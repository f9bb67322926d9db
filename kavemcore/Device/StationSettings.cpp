#include "Device/StationSettings.h"

int32_t RegistryProcessors = 0;

const REGISTRY_ROW RegistryRows[] = {
    {nullptr, "Processors", &RegistryProcessors, 4, "i", 0},
};

const int RegistryRowCount = static_cast<int>(sizeof RegistryRows / sizeof RegistryRows[0]);
