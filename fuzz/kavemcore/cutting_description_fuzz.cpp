// The cutting description blob that outside grading modules hand back.
#include "FuzzSeeds.h"

#include "Diamond/ByteBlob.h"

#include <cstdint>
#include <memory>
#include <string>

// Parses the input as a cutting description blob and checks that what was read could have fitted
// into it. The seeds are one description with a name and three id and value pairs, and one with a
// name alone.
void VtFuzzWriteSeeds(const std::string& dir)
{
    const int ids[] = {43, 4, 7};
    const double values[] = {34.5, 40.75, 0.57};
    std::unique_ptr<ByteBlob> named(MakeCuttingDescription("Round", ids, values, 3));
    VtFuzzWriteSeed(dir, "round", named->bytes(), named->size());
    std::unique_ptr<ByteBlob> bare(MakeCuttingDescription("abc", nullptr, nullptr, 0));
    VtFuzzWriteSeed(dir, "abc", bare->bytes(), bare->size());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteBlob blob(CUTTING_DESCRIPTION_TYPE, size, data);
    CuttingDescription read;
    // "Round" with three pairs takes at least 8 + 5 + 36 = 49 bytes.
    if (ReadCuttingDescription(blob, read)) {
        // Everything read lies within the blob.
        if (8 + read.name.size() + 12 * read.ids.size() > size || read.ids.size() != read.values.size()) {
            __builtin_trap();
        }
    }
    return 0;
}
