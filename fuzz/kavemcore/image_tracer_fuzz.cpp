// The contour tracers over any grey pixel block. Byte 0: width - 1 (up to
// 64), byte 1: height - 1, bytes 2-5: the four margins (signed), byte 6:
// the side options (low 4 bits) and the tracer (bits 4-5: the choice of
// border and joined methods, the field tracer, the loop finder), byte 7:
// the threshold, byte 8: a gradient weight in tenths; the pixels follow,
// missing ones bright.
#include "FuzzSeeds.h"

#include "Geometry/ImageTracer.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Gives the tracers one threshold for the whole image: the pixel position is ignored, and the
// second threshold is twice the first, so an input byte of 100 answers 100 and 200.
class WeightedThreshold final : public CONTOUR_THRESHOLD {
public:
    WeightedThreshold(int t, double w) : t_(t), w_(w) {}
    int threshold(int, int) override { return t_; }
    int threshold2(int, int) override { return 2 * t_; }
    double gradientWeight() override { return w_; }
    void correct(const OBJECT*) override {}

private:
    int t_;
    double w_;
};

// Builds an input in the layout the fuzz target decodes: nine header bytes, then the pixels row by
// row. The disk is 20 and the rest 200, so the fixed threshold of 100 separates them.
std::vector<uint8_t> Seed(int w, int h, int8_t margin, uint8_t options, uint8_t weight, double cx, double cy,
                          double r)
{
    // Sizes are stored less one, matching the mask and + 1 in the target: 40 is stored as 39 and
    // read back as 40.
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(w - 1), static_cast<uint8_t>(h - 1),
                                  static_cast<uint8_t>(margin), static_cast<uint8_t>(margin),
                                  static_cast<uint8_t>(margin), static_cast<uint8_t>(margin),
                                  options, 100, weight};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bytes.push_back(std::hypot(x - cx, y - cy) <= r ? 20 : 200);
    return bytes;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "disk-inside", Seed(40, 40, 2, 0x00, 0, 20, 20, 12));
    // The centre row 32 lies just below the last row, 31, so the image edge cuts the disk and its
    // outline can't close inside the image.
    VtFuzzWriteSeed(dir, "through-bottom", Seed(48, 32, 0, 0x00, 5, 24, 32, 14));
    VtFuzzWriteSeed(dir, "joined-options", Seed(32, 32, 1, 0x0f, 0, 0, 16, 10));
    VtFuzzWriteSeed(dir, "field", Seed(32, 32, 0, 0x10, 3, 16, 0, 9));
    VtFuzzWriteSeed(dir, "loops", Seed(40, 24, -1, 0x20, 0, 20, 12, 5));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // All nine header bytes must be present; exactly nine give an image that is bright throughout.
    if (size < 9)
        return 0;
    const int w = (data[0] & 63) + 1, h = (data[1] & 63) + 1;
    const int left = static_cast<int8_t>(data[2]), right = static_cast<int8_t>(data[3]);
    const int top = static_cast<int8_t>(data[4]), bottom = static_cast<int8_t>(data[5]);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 255);
    // Both limits matter: a short input leaves the tail at 255, and bytes beyond w * h are
    // ignored.
    for (size_t i = 9; i < size && i - 9 < pixels.size(); ++i)
        pixels[i - 9] = data[i];
    // The weight byte is signed, so 0xFB is -5 and gives -0.5.
    WeightedThreshold threshold(data[7], (static_cast<int8_t>(data[8])) / 10.0);
    CONTOUR_MARGINS margins;
    margins.left = left;
    margins.right = right;
    margins.top = top;
    margins.bottom = bottom;
    // The offsets take no input bytes of their own. Equal margins on opposite sides, as in each
    // seed, give 0.
    margins.offsetX = static_cast<int8_t>(data[2] ^ data[3]);
    margins.offsetY = static_cast<int8_t>(data[4] ^ data[5]);
    margins.optionLeft = data[6] & 1;
    margins.optionRight = (data[6] >> 1) & 1;
    margins.optionTop = (data[6] >> 2) & 1;
    margins.optionBottom = (data[6] >> 3) & 1;
    TRACED_CONTOUR result;
    switch ((data[6] >> 4) & 3) {
    case 0:
        TraceImageContour(result, pixels.data(), w, h, threshold, margins);
        break;
    case 1:
        FieldContour(result, pixels.data(), w, h, threshold, margins);
        break;
    // Values 2 and 3 both come here. The loop finder takes the margins without offsets or side
    // options and doesn't fill the result.
    default: {
        LIST loops;
        FindSimilarLoops(pixels.data(), w, h, left, right, top, bottom, threshold, loops);
        break;
    }
    }
    // A valid contour carries five more fractions than points: 8 points need 13.
    if (result.valid && result.fractions.size() != result.points.size() + 5)
        __builtin_trap();
    return 0;
}
