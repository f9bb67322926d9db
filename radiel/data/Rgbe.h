// Radiance RGBE picture files (".hdr"): a text header, then 4-byte
// mantissa-and-exponent pixels, run-length coded per scanline when the
// width allows.
#pragma once

#include "radiel/RefCount.h"
#include "radiel/qvl/Image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace radiel {

// One pixel's bytes from linear floats, and back.
void FloatToRgbe(float r, float g, float b, uint8_t out[4]);
void RgbeToFloat(const uint8_t in[4], float out[3]);

// The whole file for a packed top-to-bottom RGB float picture.
std::string EncodeRgbe(const float* rgb, int32_t width, int32_t height);
// Reads a whole file's bytes into a top-down float RGB (or RGBA with alpha
// 1.0) image; false, with a line on standard error, for a bad file. The
// image changes only on success.
bool DecodeRgbe(const uint8_t* data, size_t size, qvl::Image& image, bool withAlpha);

class HDRLoaderSaver : public qvl::SmartObject {
public:
    bool Load(const std::string& path, qvl::Image& image, bool withAlpha);
    // RGB, RGBA or BGR float images only. The file is replaced whole or not
    // at all.
    bool Save(const std::string& path, const qvl::Image& image);
};

}  // namespace radiel
