// The polished summary file reader: the input is one whole file, in the
// older "PSUM" form or as a record base.
#include "FuzzSeeds.h"

#include "scan/PolishedSummary.h"
#include "scan/recognition/RecordBaseFiles.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

void VtFuzzWriteSeeds(const std::string& dir)
{
    POLISHED_SUMMARY empty;
    VtFuzzWriteSeed(dir, "empty", SerializePolishedSummary(empty));
    POLISHED_SUMMARY s;
    s.valueCount = 42;
    s.values[0].i = 6;
    s.values[4].i = 2;
    s.values[16].f = 1.25f;
    s.facetClasses = {1, 1, 3, 13};
    s.planes = {PLANE(DEVORU(0, 0.6, 0.8), -1), PLANE(DEVORU(0.6, 0, -0.8), -2)};
    s.arrays[0] = {0.5, 0.75};
    s.arrays[13] = {3};
    VtFuzzWriteSeed(dir, "pear", SerializePolishedSummary(s));
    std::vector<uint8_t> base;
    if (RecordBaseBytes(nullptr, s, base))
        VtFuzzWriteSeed(dir, "pear-record-base", base);
    if (RecordBaseBytes(nullptr, empty, base))
        VtFuzzWriteSeed(dir, "empty-record-base", base);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    POLISHED_SUMMARY summary;
    std::string error;
    if (!ParsePolishedSummary(data, size, summary, &error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    if (size >= 8 && std::equal(data, data + 8, RECORD_BASE_MAGIC)) {
        // A record base saves to bytes that read and save again the same.
        std::vector<uint8_t> saved, again;
        POLISHED_SUMMARY read;
        if (!RecordBaseBytes(nullptr, summary, saved) || !ParsePolishedSummary(saved.data(), saved.size(), read, &error) ||
            !RecordBaseBytes(nullptr, read, again) || again != saved)
            __builtin_trap();
        return 0;
    }
    // What was read writes back to the same bytes.
    const std::vector<uint8_t> again = SerializePolishedSummary(summary);
    if (again.size() != size || (size > 0 && !std::equal(again.begin(), again.end(), data)))
        __builtin_trap();
    return 0;
}
