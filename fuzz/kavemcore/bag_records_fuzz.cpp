// The bag record "OBB0": name, count and entries read into a fresh bag.
#include "FuzzSeeds.h"

#include "document/Bag.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    OBJECT held;
    for (int n : {0, 3}) {
        BAG bag;
        bag.setName(n ? "Solutions" : nullptr);
        for (int i = 0; i < n; ++i)
            bag.add(&held, static_cast<uint32_t>(i * 7 + 1));
        MEMORY_STREAM stream(64);
        bag.write(stream);
        VtFuzzWriteSeed(dir, n ? "three-entries" : "empty", VtFuzzStreamBytes(stream));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    stream.write(data, static_cast<int>(size));
    BAG bag;
    try {
        bag.read(stream);
    } catch (const _ErrorState&) {
        // Short or bad input: the stream error.
    }
    return 0;
}
