// Light measured from an equirectangular float panorama (W x W/2, row 0 at
// the zenith): the integral over a box of rows and columns, and the one
// dominant light source, if any.
#pragma once

#include <cstdint>
#include <vector>

namespace radiel {

// The light of rows rowStart..rowEnd and columns colStart..colEnd sampled
// in 1-degree steps (widened by 2 degrees), weighted by sin(theta) and with
// cosine also by |cos(theta)|. A box with colEnd < colStart wraps. The
// pixels are BGR (threeChannels) or RGBA floats.
void IntegratePanoramaRegion(const float* pixels, int32_t width, int32_t rowStart, int32_t rowEnd,
                             int32_t colStart, int32_t colEnd, bool threeChannels, bool cosine, double out[3]);

struct DominantLight {
    bool found = false;
    double direction[3] = {0, 0, 1};
    double color[3] = {0, 0, 0};
    // Azimuth, elevation, 1.
    double angles[3] = {0, 0, 1};
};

// The labelling's work areas, kept until the next analysis.
struct LightAnalysisBuffers {
    std::vector<uint8_t> work;
    std::vector<uint16_t> labels;
};

// Looks for one compact region far brighter than the rest in a float RGBA
// panorama. Leaves light as it was except found when there is none
// (false) or when the buffers cannot be made (false, nothing else).
void AnalyseDominantLight(const float* rgba, int32_t width, int32_t height, LightAnalysisBuffers& buffers,
                          DominantLight& light);

}  // namespace radiel
