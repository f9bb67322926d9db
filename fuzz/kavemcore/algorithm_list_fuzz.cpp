// The algorithm list record: read into a list, made current as a project's
// record would, and written again. Seeds are records of our writer: an
// empty list, the standard set with a changed working copy, and a list
// with an unnamed algorithm whose active index lies beyond it.
#include "FuzzSeeds.h"

#include "Diamond/AlgorithmList.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ListBytes(const ALGORITHM_LIST& list)
{
    MEMORY_STREAM stream(64);
    list.write(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    ALGORITHM_LIST empty;
    VtFuzzWriteSeed(dir, "empty", ListBytes(empty));
    ALGORITHM_LIST standard;
    standard.createStandard();
    standard.setMethodEnabled(1, false);
    VtFuzzWriteSeed(dir, "standard-changed", ListBytes(standard));
    ALGORITHM_LIST unnamed;
    unnamed.addCopy(nullptr);
    unnamed.algorithm(0)->setName(nullptr);
    unnamed.algorithm(0)->addMethod("")->enabled = 0;
    unnamed.setActive(0);
    unnamed.setMethodEnabled(0, true);
    unnamed.active = 5;
    VtFuzzWriteSeed(dir, "unnamed-outside", ListBytes(unnamed));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    if (size > 0) {
        stream.write(data, static_cast<int>(size));
    }
    try {
        ReadCurrentAlgorithmList(stream);
        ALGORITHM_LIST& list = CurrentAlgorithmList();
        list.commitWorkingCopy();
        MEMORY_STREAM out(64);
        WriteCurrentAlgorithmList(out);
    } catch (const _ErrorState&) {
    }
    CurrentAlgorithmList().assign(nullptr);
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
