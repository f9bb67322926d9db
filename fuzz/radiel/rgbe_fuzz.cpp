// The RGBE picture reader.
#include "FuzzSeeds.h"

#include "radiel/data/Rgbe.h"

#include <cstdint>
#include <string>
#include <vector>

// The seed widths lie on both sides of 8, the least width for which RGBE has run-length coded
// scanlines. The entry point takes the decoder's flag from the input's last bit, and that byte is
// still decoded with the rest.
void VtFuzzWriteSeeds(const std::string& dir)
{
    for (int32_t w : {7, 8, 40}) {
        std::vector<float> rgb(size_t(w) * 3 * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = i % 5 < 3 ? 0.5f : float(i) * 0.1f;
        const std::string file = radiel::EncodeRgbe(rgb.data(), w, 3);
        VtFuzzWriteSeed(dir, "width-" + std::to_string(w), file.data(), file.size());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvl::SimpleImage image;
    radiel::DecodeRgbe(data, size, image, size > 0 && data[size - 1] & 1);
    return 0;
}
