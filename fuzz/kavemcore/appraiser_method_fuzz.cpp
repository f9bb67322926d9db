// The appraiser method's record: a "DAP*" tag, the parameter word, the
// method base record and, after "DAP0", a section header.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "document/StreamFields.h"
#include "mainlib/EngineError.h"
#include "Marking/programs/AppraiserMethod.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    APPRAISER_METHOD plain;
    MEMORY_STREAM first(64);
    plain.write(first);
    VtFuzzWriteSeed(dir, "default", VtFuzzStreamBytes(first));

    APPRAISER_METHOD named(0x33);
    named.setName("Regrade the marking");
    MEMORY_STREAM second(64);
    named.write(second);
    VtFuzzWriteSeed(dir, "named", VtFuzzStreamBytes(second));

    // An older record ends after the base record.
    MEMORY_STREAM old(64);
    old.write("DAP0", 4);
    WriteI32(old, 0x12);
    named.OPTIMIZATION_METHOD::write(old);
    VtFuzzWriteSeed(dir, "older-tag", VtFuzzStreamBytes(old));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    stream.write(data, static_cast<int>(size));
    APPRAISER_METHOD method;
    try {
        method.read(stream);
    } catch (const _ErrorState&) {
        // Short or bad input: the stream error.
    }
    return 0;
}
