#include "viewer/stereo/BuiltInLighting.h"

#include "gemrender/Archive.h"
#include "gemrender/LightingPresets.h"
#include "gemrender/lighting/LightingText.h"

namespace {

// Types 1, 2 and 4 to 6 are the renderer's presets of the same numbers;
// type 3 is the viewer's own (observer radius 4.5, no lobe on the hemisphere
// source). Types 2 to 5 end with a line feed, types 1 and 6 do not.
const char* const kIdealScope =
    "lighting 4\n"
    "8 0.000000 11.282824 0.000000 2.000000 0 4.500000 23.000000 4.000000\n"
    "3 1 0.800000 0.000000 0.000000 0.000000 24.095347 2000.000000\n"
    "2 0 0.880000 10.000000 180.000000 0.000000 8.256865 0.500000\n"
    "11 12 0.800000 0.000000 180.000000 0.000000 102.000000 105.500000\n"
    "2 0 0.480000 10.000000 180.000000 0.000000 10.585398 3.000000\n"
    "2 0 4.000000 3.400000 36.000000 18.000000 104.000000 14.616247\n"
    "2 0 4.000000 1.000000 -36.000000 -19.000000 105.000000 16.630366\n"
    "1 0 0.400000 1.000000 180.000000 0.000000 106.000000 9.273798\n"
    "0 0 0.000000 1.000000 180.000000 90.000000 107.000000 6130.025894\n"
    "2 0 1 0.000000 1.000000 0.000000 0.000000 100.000000\n";

const BuiltInLightingSetup kSetups[kBuiltInLightingCount] = {
    {150, 605, 600, 128}, {150, 605, 600, 0}, {9, 23, 1000, 0},
    {0, 250, 10000, 0},   {14, 85, 453, 0},   {22, 90, 600, 0},
};

bool known(int type) { return type >= 1 && type <= kBuiltInLightingCount; }

}  // namespace

const char* BuiltInLightingText(int type)
{
    if (!known(type))
        return nullptr;
    return type == 3 ? kIdealScope : gemrender::FindLightingPreset(uint32_t(type));
}

const BuiltInLightingSetup* BuiltInLightingValues(int type) { return known(type) ? &kSetups[type - 1] : nullptr; }

std::unique_ptr<gemrender::TestLight> LoadBuiltInLighting(int type)
{
    const char* text = BuiltInLightingText(type);
    if (!text)
        return nullptr;
    gemrender::Archive archive = gemrender::Archive::Loading(text);
    return rendering::ReadLightingText(archive);
}
