// The compare-parameters record: read into an object holding a set, which
// a failed read must keep; a record read whole is written again and read
// back to the same bytes. Seeds are records of our writer: no sets, one
// full set, and sets with missing ids.
#include "FuzzSeeds.h"

#include "Device/CompareParameters.h"
#include "document/MemoryStream.h"
#include "document/PropertySet.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> RecordBytes(COMPARE_PARAMETERS& record)
{
    MEMORY_STREAM stream(64);
    record.write(stream);
    return VtFuzzStreamBytes(stream);
}

PROPERTY_SET* Set(double base, int skip)
{
    PROPERTY_SET source;
    int n = 0;
    ForEachComparedId([&](int id) {
        if (skip == 0 || ++n % skip != 0)
            source.addDouble(id, nullptr, 0, base + id * 0.001);
    });
    return MakeCompareSet(source);
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    COMPARE_PARAMETERS none;
    VtFuzzWriteSeed(dir, "empty", RecordBytes(none));
    COMPARE_PARAMETERS one;
    one.add(Set(1.0, 0));
    VtFuzzWriteSeed(dir, "one-full", RecordBytes(one));
    COMPARE_PARAMETERS gaps;
    gaps.add(Set(2.0, 2));
    gaps.add(Set(3.0, 3));
    gaps.add(Set(4.0, 1));
    VtFuzzWriteSeed(dir, "gaps", RecordBytes(gaps));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    MEMORY_STREAM stream(size + 1);
    if (size > 0)
        stream.write(data, static_cast<int>(size));
    COMPARE_PARAMETERS record;
    record.add(Set(9.0, 0));
    const std::vector<uint8_t> before = RecordBytes(record);
    try {
        record.read(stream);
    } catch (const _ErrorState&) {
        if (RecordBytes(record) != before)
            std::abort();
        return 0;
    }
    const std::vector<uint8_t> written = RecordBytes(record);
    MEMORY_STREAM again(written.size() + 1);
    again.write(written.data(), static_cast<int>(written.size()));
    COMPARE_PARAMETERS copy;
    copy.read(again);
    if (RecordBytes(copy) != written)
        std::abort();
    return 0;
}
