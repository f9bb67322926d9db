// One parameter list of a bag stored alone: the first byte picks the
// double or the pair-array list, the rest is the record, read into a bag.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "document/OptimiserParameterTables.h"
#include "document/ParameterBag.h"
#include "document/PropertySet.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kListIds[] = {11, PARAMETER_ID_RETIRED, 12, 13, PARAMETER_ID_END};

std::vector<uint8_t> ParameterListFuzzBytes(uint8_t kind, PARAMETER_BAG& bag)
{
    MEMORY_STREAM s(64);
    s.write(&kind, 1);
    if (kind & 1)
        WritePairArrayList(kListIds, bag, s);
    else
        WriteDoubleList(kListIds, bag, s);
    return std::vector<uint8_t>(s.data(), s.data() + s.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    PARAMETER_BAG empty;
    VtFuzzWriteSeed(dir, "empty", ParameterListFuzzBytes(0, empty));
    PARAMETER_BAG doubles;
    double a = 1.5, b = -2.0;
    doubles.setValue(11, PROPERTY_DOUBLE, &a);
    doubles.setValue(13, PROPERTY_DOUBLE, &b);
    VtFuzzWriteSeed(dir, "doubles", ParameterListFuzzBytes(0, doubles));
    PARAMETER_BAG pairs;
    pairs.addPairArray(12);
    int32_t halves[] = {1, 2, 3, 4};
    PARAMETER_ARRAY array;
    array.id = 12;
    array.data = halves;
    array.count = 2;
    pairs.setValue(ARRAY_REDIRECT_ID, PROPERTY_POINTER, &array);
    VtFuzzWriteSeed(dir, "pairs", ParameterListFuzzBytes(1, pairs));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    MEMORY_STREAM s(size);
    if (size > 1)
        s.write(data + 1, static_cast<int>(size - 1));
    PARAMETER_BAG bag;
    try {
        if (data[0] & 1)
            ReadPairArrayList(kListIds, bag, s);
        else
            ReadDoubleList(kListIds, bag, s);
    } catch (const _ErrorState&) {
    }
    return 0;
}
