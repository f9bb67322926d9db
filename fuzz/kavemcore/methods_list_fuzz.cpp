// The standard methods files' algorithm list record: read into a list and
// written again, which must give the same bytes as the first write. Seeds
// are records of our writer: empty lists, the built-in lists, and lists of
// empty and long names.
#include "FuzzSeeds.h"

#include "Marking/panel/StandardMethods.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> MethodsListBytes(MARKING_ALGORITHM_LIST& list)
{
    MEMORY_STREAM stream(64);
    list.write(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    MARKING_ALGORITHM_LIST empty;
    VtFuzzWriteSeed(dir, "empty", MethodsListBytes(empty));
    MARKING_ALGORITHM_LIST builtin;
    FillBuiltinMethodLists(builtin);
    VtFuzzWriteSeed(dir, "builtin", MethodsListBytes(builtin));
    MARKING_ALGORITHM_LIST odd;
    odd.lists[3] = {"", std::string(300, 'x'), "A"};
    VtFuzzWriteSeed(dir, "odd-names", MethodsListBytes(odd));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    if (size > 0)
        stream.write(data, static_cast<int>(size));
    MARKING_ALGORITHM_LIST list;
    try {
        list.read(stream);
    } catch (const _ErrorState&) {
        return 0;
    }
    const std::vector<uint8_t> first = MethodsListBytes(list);
    MARKING_ALGORITHM_LIST again;
    MEMORY_STREAM back(first.size() + 1);
    back.write(first.data(), static_cast<int>(first.size()));
    again.read(back);
    if (MethodsListBytes(again) != first)
        std::abort();
    return 0;
}
