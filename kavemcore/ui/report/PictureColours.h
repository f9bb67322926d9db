#pragma once
// Colour lookups of the report pictures: a colour by key from the report's
// default picture values or from one picture's settings, either as a
// "/rgb" value or as the three integer keys key + "R", "G", "B"; and the
// inclusion colour set built from them. Colours are the bytes blue, green,
// red, 0.

#include "KavemApi.h"

#include <cstdint>

class PICTURE_SETTINGS;
class ROUGH_REPORT;

class KAVEM_API PICTURE_COLOUR_LOOKUP {
public:
    // Either may be null; the report, when given, is asked, else the settings.
    PICTURE_COLOUR_LOOKUP(const ROUGH_REPORT* report, PICTURE_SETTINGS* settings)
            : report(report), settings(settings)
    {
    }
    virtual ~PICTURE_COLOUR_LOOKUP() = default;

    // The "/rgb" value of key, else its components; false, out untouched,
    // when neither is there.
    virtual bool getColour(uint8_t out[4], const char* key);

    const ROUGH_REPORT* report;
    PICTURE_SETTINGS* settings;
};

// The component form alone: key + "R", "G", "B" as integers, a missing one
// 0; false, out untouched, when none of the three is there.
KAVEM_API bool ReadComponentColour(PICTURE_COLOUR_LOOKUP& lookup, uint8_t out[4], const char* key);

struct INCLUSION_COLOURS {
    uint8_t general[4] = {0, 0, 0, 0};
    uint8_t inside[4] = {0, 0, 0, 0};
    uint8_t outside[4] = {0, 0, 0, 0};
    uint8_t partInside[4] = {0, 0, 0, 0};
    uint8_t partOutside[4] = {0, 0, 0, 0};
};

// The set from base (black without one) and the keys "InclusionColor",
// "InclusionInsideColor", "InclusionPartInsideColor",
// "InclusionOutsideColor" and "InclusionPartOutsideColor"; a general
// colour of pure red r gives inside blue r, outside green r, part inside
// red r and part outside yellow r.
KAVEM_API void ResolveInclusionColours(INCLUSION_COLOURS& colours, PICTURE_COLOUR_LOOKUP& lookup,
                                       const INCLUSION_COLOURS* base);

// Whether red, green or blue differ.
KAVEM_API bool ColoursDiffer(const uint8_t a[4], const uint8_t b[4]);
