// The find-diamond method's record: the base record, an "MFP*" tag, the
// three model settings, the words and the section header.
#include "FuzzSeeds.h"

#include "document/MemoryStream.h"
#include "document/RecordInput.h"
#include "mainlib/EngineError.h"
#include "Marking/programs/FindDiamond.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    FindDiamondMethod plain;
    MEMORY_STREAM first(256);
    plain.write(first);
    VtFuzzWriteSeed(dir, "default", VtFuzzStreamBytes(first));

    FindDiamondMethod changed;
    changed.setName("Three models");
    for (PlacementSettings& pass : changed.settings.passes) {
        pass.enabled = 1;
        pass.parameterMask = 0x3FF;
    }
    changed.settings.words[FIND_WORD_FLAGS] = FIND_N_DIAMOND | FIND_DETAILS;
    MEMORY_STREAM second(256);
    changed.write(second);
    VtFuzzWriteSeed(dir, "three-models", VtFuzzStreamBytes(second));

    // An older record: the base record, "MFP2", the settings, seven words.
    MEMORY_STREAM old(256);
    plain.OPTIMIZATION_METHOD::write(old);
    old.write("MFP2", 4);
    for (const PlacementSettings& pass : plain.settings.passes)
        WritePlacementSettings(old, pass);
    for (int i = 0; i < 7; ++i)
        WriteI32(old, plain.settings.words[i]);
    VtFuzzWriteSeed(dir, "older-tag", VtFuzzStreamBytes(old));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    stream.write(data, static_cast<int>(size));
    FindDiamondMethod method;
    try {
        method.read(stream);
    } catch (const _ErrorState&) {
        // Short or bad input: the stream error.
    }
    return 0;
}
