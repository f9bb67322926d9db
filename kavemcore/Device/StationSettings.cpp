#include "Device/StationSettings.h"

int32_t PhotoAveragingFrames = 0;
int32_t RegistryProcessors = 0;
double RegistryImageX = 256.0;
double RegistryImageY = 256.0;

const REGISTRY_ROW RegistryRows[] = {
    {"Repeat photo(snap)", "Repeate photo(snap)", &PhotoAveragingFrames, 4, "i", 0},
    {nullptr, "Processors", &RegistryProcessors, 4, "i", 0},
    {nullptr, "__Image_X", &RegistryImageX, 8, "d", 0},
    {nullptr, "__Image_Y", &RegistryImageY, 8, "d", 0},
};

const int RegistryRowCount = static_cast<int>(sizeof RegistryRows / sizeof RegistryRows[0]);
