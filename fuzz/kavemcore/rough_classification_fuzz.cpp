// The rough classification record: read into an object, installed, and
// written again. Seeds are records of our writer: the default state with
// custom sets, and its one- and two-section forms.
#include "FuzzSeeds.h"
#include "OwnedCutting.h"
#include "RecordFuzzing.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/RoughClassification.h"
#include "document/DiamondStorage.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

void RegisterClassificationsOnce()
{
    // A function-local static runs its initialiser once, so the cutting is registered a single
    // time per process although both the seed writer and each input call this.
    static const bool registered = [] {
        vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2());
        return true;
    }();
    (void)registered;
}

// Reads the lowest byte first: 01 02 00 00 gives 0x201. Each byte is widened to uint32_t before
// its shift, so a top byte of 0x80 or more does not reach the sign bit of an int.
uint32_t Le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// The four-section record cut down to its first `keep` sections.
std::vector<uint8_t> Older(const std::vector<uint8_t>& full, int keep)
{
    std::vector<uint8_t> out;
    // The first word has the section count in its high half: two sections give 0x00023256. In the
    // full record four section sizes follow, which puts the bodies at offset 4 + 4 * 4 = 20.
    PutLe32(out, (uint32_t(keep) << 16) | 0x3256);
    size_t dropped = 0;
    // Sizes are stored from the highest section down: section 3 at offset 4, section 0 at offset
    // 16. With keep = 1 this adds up the sizes at 4, 8 and 12.
    for (int s = 3; s >= keep; --s) {
        dropped += Le32(full.data() + 4 + 4 * (3 - s));
    }
    for (int s = keep - 1; s >= 0; --s) {
        PutLe32(out, Le32(full.data() + 4 + 4 * (3 - s)));
    }
    // The bodies are in the same descending order, so the dropped sections come first and skipping
    // their total leaves just the kept ones. The input must be a complete four-section record, as
    // no bounds are checked.
    out.insert(out.end(), full.begin() + 20 + static_cast<long>(dropped), full.end());
    return out;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    RegisterClassificationsOnce();
    record_fuzzing::UseEngineFigureServices();
    // The reset comes before the custom sets are filled, so the seed is the default state plus
    // these two entries, one with a storage and one without.
    ResetRoughClassification();
    EditedCustomSet().add(new CUTTING_ENTRY("Brilliant", new DIAMOND_STORAGE(), 3));
    AppliedCustomSet().add(new CUTTING_ENTRY("Pear", nullptr, 1));
    MEMORY_STREAM stream(256);
    WriteRoughClassification(stream);
    ClearRoughClassification();
    const std::vector<uint8_t> full(stream.data(), stream.data() + stream.size());
    VtFuzzWriteSeed(dir, "classification", full);
    VtFuzzWriteSeed(dir, "classification-1", Older(full, 1));
    VtFuzzWriteSeed(dir, "classification-2", Older(full, 2));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterClassificationsOnce();
    record_fuzzing::UseEngineFigureServices();
    // One byte more than the input, so that an empty input does not ask for a stream of zero
    // capacity.
    MEMORY_STREAM stream(size + 1);
    if (size > 0) {
        stream.write(data, static_cast<int>(size));
    }
    try {
        // Reading goes into a local object. A record that throws part way skips the install and
        // the write; one that reads is installed and written back from the shared state.
        ROUGH_CLASSIFICATION read;
        read.read(stream);
        InstallRoughClassification(read);
        MEMORY_STREAM out(256);
        WriteRoughClassification(out);
    } catch (const _ErrorState&) {
    }
    // Placed after the try so that it runs for good and bad records alike, and no input starts
    // with the classification of the one before.
    ClearRoughClassification();
    int colour = 0;
    std::string line;
    // Empties the terminal queue, where messages would otherwise pile up over a long run; the
    // popped text is not used.
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
