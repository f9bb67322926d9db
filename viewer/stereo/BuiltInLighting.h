// The six built-in lighting set-ups of the live ray-traced view: their
// texts in the lighting text format and the values the render entry puts
// over them.
#pragma once

#include "gemrender/Lighting.h"

#include <memory>

struct BuiltInLightingSetup {
    double size;              // observer diameter; the lighting's radius is half of it
    double observerDistance;  // the lighting's observer distance
    double viewDistance;      // distance of the point the stone is traced from
    unsigned backgroundGrey;  // grey of the background light, 0 switches it off
};

constexpr int kBuiltInLightingCount = 6;

// The text of type 1-6, or null.
const char* BuiltInLightingText(int type);
// The values of type 1-6, or null.
const BuiltInLightingSetup* BuiltInLightingValues(int type);
// A new lighting read from the text of type 1-6; null for any other type or
// a text that does not read.
std::unique_ptr<gemrender::TestLight> LoadBuiltInLighting(int type);
