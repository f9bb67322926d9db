/*
 * Finds picture colours by key and builds the set of inclusion colours from them. A lookup asks
 * one source, the report if there is one and otherwise the picture settings, first for a whole
 * colour and then for its three components. ResolveInclusionColours layers its keys from general
 * to specific, so the order of its steps decides which key wins.
 */
#include "ui/report/PictureColours.h"

#include "document/RoughReport.h"
#include "report/ReportPicture.h"

#include <cstring>
#include <string>

namespace {

bool ReadColourInt(PICTURE_COLOUR_LOOKUP& lookup, int* out, const char* key)
{
    // A given report is the sole source: a key it lacks is not looked for in the settings. The two
    // report success differently, the report by true and the settings by 0.
    if (lookup.report) {
        return lookup.report->readDefaultPictureInt(out, key);
    }
    return lookup.settings && lookup.settings->readInt(out, key) == 0;
}

void SetColour(uint8_t out[4], uint8_t blue, uint8_t green, uint8_t red)
{
    out[0] = blue, out[1] = green, out[2] = red, out[3] = 0;
}

}  // namespace

bool ReadComponentColour(PICTURE_COLOUR_LOOKUP& lookup, uint8_t out[4], const char* key)
{
    const std::string base = key ? key : "";
    uint8_t rgb[3] = {0, 0, 0};
    bool found = false;
    const char letters[] = "RGB";
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        // For the key "SawColor" the three names are SawColorR, SawColorG and SawColorB. One
        // present component is enough, so G = 90 alone gives the colour (0, 90, 0).
        if (ReadColourInt(lookup, &value, (base + letters[i]).c_str())) {
            // Keeps the low eight bits: 255 stays 255, while 300 becomes 44.
            rgb[i] = static_cast<uint8_t>(value);
            found = true;
        }
    }
    if (found && out) {
        SetColour(out, rgb[2], rgb[1], rgb[0]);
    }
    return found;
}

bool PICTURE_COLOUR_LOOKUP::getColour(uint8_t out[4], const char* key)
{
    if (report ? report->readDefaultPictureColour(out, key)
               : settings && settings->readColour(out, key ? key : "") == 0) {
        return true;
    }
    return ReadComponentColour(*this, out, key);
}

void ResolveInclusionColours(INCLUSION_COLOURS& colours, PICTURE_COLOUR_LOOKUP& lookup, const INCLUSION_COLOURS* base)
{
    colours = base ? *base : INCLUSION_COLOURS();
    uint8_t found[4];
    if (lookup.getColour(found, "InclusionColor")) {
        for (uint8_t* colour : {colours.general, colours.inside, colours.outside, colours.partInside,
                                colours.partOutside}) {
            std::memcpy(colour, found, 4);
        }
    }
    // general may come from base as well as from the lookup, so this rule can apply when the
    // lookup has no "InclusionColor". With general bytes {0, 0, 200}, inside becomes {200, 0, 0}
    // and partOutside {0, 200, 200}.
    const uint8_t red = colours.general[2];
    if (red != 0 && colours.general[1] == 0 && colours.general[0] == 0) {
        SetColour(colours.inside, red, 0, 0);
        SetColour(colours.outside, 0, red, 0);
        SetColour(colours.partInside, 0, 0, red);
        SetColour(colours.partOutside, 0, red, red);
    }
    // The inside and outside keys also set their part colours, so each part key has to be read
    // after its whole key to override it.
    if (lookup.getColour(found, "InclusionInsideColor")) {
        std::memcpy(colours.inside, found, 4);
        std::memcpy(colours.partInside, found, 4);
    }
    if (lookup.getColour(found, "InclusionPartInsideColor")) {
        std::memcpy(colours.partInside, found, 4);
    }
    if (lookup.getColour(found, "InclusionOutsideColor")) {
        std::memcpy(colours.outside, found, 4);
        std::memcpy(colours.partOutside, found, 4);
    }
    if (lookup.getColour(found, "InclusionPartOutsideColor")) {
        std::memcpy(colours.partOutside, found, 4);
    }
}

bool ColoursDiffer(const uint8_t a[4], const uint8_t b[4])
{
    return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
}
