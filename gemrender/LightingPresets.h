// The built-in lighting scenes, as lighting texts keyed by the viewer's
// lighting identifiers 1-10, and the HDR lighting distance of each lighting
// mode of the rendering panel.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace gemrender {

// Built on the first call; lives until the program ends.
const std::map<uint32_t, std::string>& GetLightingPresets();
// The text for the key, or null when the key is not in the table.
const char* FindLightingPreset(uint32_t key);
// The distance the HDR renderer takes for a lighting mode; 0 for a mode
// without one.
double HdrDistanceForMode(int mode);

}  // namespace gemrender
