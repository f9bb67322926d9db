/*
 * Defines the variables that hold five station settings and the rows that tie each to a text key.
 * A row points at its variable's own memory, so a lookup by key and code that names the variable
 * work on one value.
 */
#include "Device/StationSettings.h"

int32_t PhotoAveragingFrames = 0;
int32_t RegistryProcessors = 0;
double RegistryImageX = 256.0;
double RegistryImageY = 256.0;
// Blue, green, red, 0 per entry.
unsigned char RegistryModelColors[MODEL_COLOR_COUNT * 4] = {
    128, 128, 128, 0,
    128, 128, 128, 0,
    96, 96, 96, 0,
    255, 0, 0, 0,
    0, 255, 0, 0,
    0, 255, 255, 0,
    255, 0, 255, 0,
    255, 128, 0, 0,
    0, 170, 255, 0,
    170, 255, 255, 0,
    85, 85, 255, 0,
    255, 0, 0, 0,
    0, 0, 255, 0,
    0, 255, 0, 0,
    128, 128, 128, 0,
    255, 0, 255, 0,
    0, 200, 0, 0,
};

// Each size must match the variable beside it; StationSettingInt picks its way of reading by it.
const REGISTRY_ROW RegistryRows[] = {
    {"Repeat photo(snap)", "Repeate photo(snap)", &PhotoAveragingFrames, 4, "i", 0},
    {nullptr, "Processors", &RegistryProcessors, 4, "i", 0},
    {nullptr, "__Image_X", &RegistryImageX, 8, "d", 0},
    {nullptr, "__Image_Y", &RegistryImageY, 8, "d", 0},
    {nullptr, "Models Color", RegistryModelColors, sizeof RegistryModelColors, nullptr, 0},
};

// Counted from the array, so an added row is included.
const int RegistryRowCount = static_cast<int>(sizeof RegistryRows / sizeof RegistryRows[0]);
