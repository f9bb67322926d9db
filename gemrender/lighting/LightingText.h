// The lighting text: a "lighting N" line, a header line, one line per light
// source and a flare line (none in versions 1 and 2), numbers in the C
// locale. Readers build a new lighting scene; the writer writes version 4.
#pragma once

#include "gemrender/Archive.h"
#include "gemrender/Lighting.h"

#include <cstdint>
#include <memory>

namespace rendering {

// Bounds on what a text may declare, so that a hostile count cannot make
// the reader allocate without limit.
constexpr int kMaxLightingSources = 1024;
constexpr int kMaxFlareDiscs = 100000;

// Reads the lines after the version line. Null for a version outside 1-4,
// a header of fewer than four fields, a missing or short source or flare
// line, or a count above the bounds.
std::unique_ptr<gemrender::TestLight> ReadLightingText(int version, gemrender::Archive& archive);
// Reads the version line ("lighting" at the start, the version from the
// tenth character), then the rest.
std::unique_ptr<gemrender::TestLight> ReadLightingText(gemrender::Archive& archive);
// Writes "lighting 4", the header, every source of the array and the flare;
// answers the byte count.
int WriteLightingText(const gemrender::TestLight& lighting, gemrender::Archive& archive);

// Makes the second-to-last source (secondToLast) or the last one the
// background light: spectrum type attribute, intensity (grey & 0xFF) / 255,
// azimuth 180 and elevation 0 (second-to-last) or 90 (last), switched on
// only for a grey other than 0. Nothing for a null lighting.
void SetBackgroundLight(gemrender::TestLight* lighting, bool secondToLast, uint32_t grey, int attribute);

}  // namespace rendering
