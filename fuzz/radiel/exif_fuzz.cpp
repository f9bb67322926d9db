// The EXIF block interpretation.
#include "FuzzSeeds.h"

#include "radiel/qvl/Exif.h"

#include <cstdint>
#include <string>
#include <vector>

void VtFuzzWriteSeeds(const std::string& dir)
{
    // Little-endian: a directory of an orientation, a model text and a link
    // to a sub-directory with an exposure time.
    const std::vector<uint8_t> block = {
        'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
        3, 0,                                      // three entries
        0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0,  // orientation 6
        0x10, 0x01, 2, 0, 6, 0, 0, 0, 50, 0, 0, 0, // model at 50
        0x69, 0x87, 4, 0, 1, 0, 0, 0, 56, 0, 0, 0, // sub-directory at 56
        0, 0, 0, 0,                                // no next directory
        'M', 'o', 'd', 'e', 'l', 0,
        1, 0,                                      // one entry
        0x9A, 0x82, 5, 0, 1, 0, 0, 0, 74, 0, 0, 0, // exposure time at 74
        0, 0, 0, 0,
        1, 0, 0, 0, 125, 0, 0, 0,
    };
    VtFuzzWriteSeed(dir, "little-endian", block);
    std::vector<uint8_t> big = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1,
                                0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 3, 0, 0, 0, 0, 0, 0};
    VtFuzzWriteSeed(dir, "big-endian", big);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qvl::ExifInformation exif;
    exif.Parse(data, size);
    delete exif.Clone();
    return 0;
}
