// The cut records of the built-in cuts: readCut and readSections, or the
// section-framed form of command 3 (the tagged form of command 5 for the
// Heart). The first byte picks the cut (low bits) and the form (high bit).
#include "FuzzSeeds.h"

#include "Diamond/BaguetteCut.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/EmeraldCut.h"
#include "Diamond/HeartCut.h"
#include "document/MemoryStream.h"
#include "Diamond/OctagonBrilliants.h"
#include "Diamond/PrinceCut.h"
#include "Diamond/Princess3sCut.h"
#include "Diamond/RadiantCut.h"
#include "mainlib/EngineError.h"
#include "mainlib/TerminalOutput.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the record readers of the built-in cuts on arbitrary bytes. The first byte selects a cut
// and a form; a prototype of that cut is cloned, and the clone reads the rest, recalculates and
// checks itself. An engine error ends the attempt, and the terminal queue is emptied afterwards so
// that lines don't pile up from input to input. The seed writer numbers the cuts the same way, so
// a seed leads back to the cut that wrote it.
constexpr uint8_t kFramed = 0x80;
constexpr int kCutCount = 14;
constexpr int kHeart = 13;

// The case numbers are part of the input format: reordering them gives existing inputs another
// cut. Index 13, the Heart, is reached through default.
DIAMOND_PRICE* MakeCut(int i)
{
    switch (i) {
    case 0:
        return new PEAR_CUT();
    case 1:
        return new MARQUISE_CUT();
    case 2:
        return new OVAL_CUT();
    case 3:
        return new EMERALD_CUT();
    case 4:
        return new SQUARE_EMERALD_CUT();
    case 5:
        return new BAGUETTE_CUT();
    case 6:
        return new SQUARE_BAGET_CUT();
    case 7:
        return new RADIANT_CUT();
    case 8:
        return new SQUARE_RADIANT_CUT();
    case 9:
        return new HAPPY8_CUT();
    case 10:
        return new FLANDERS_CUT();
    case 11:
        return new PRINCESS_3S_CUT();
    case 12:
        return new PRINCE_CUT();
    default:
        return new HEART_CUT();
    }
}

std::vector<uint8_t> Tagged(uint8_t tag, const MEMORY_STREAM& stream)
{
    return VtFuzzTagged(tag, stream.data(), size_t(stream.size()));
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    for (int i = 0; i < kCutCount; ++i) {
        std::unique_ptr<DIAMOND_PRICE> prototype(MakeCut(i));
        std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneSelf());
        {
            MEMORY_STREAM stream(256);
            model->writeCut(stream);
            model->writeSections(stream);
            VtFuzzWriteSeed(dir, "record-" + std::to_string(i), Tagged(static_cast<uint8_t>(i), stream));
        }
        // Cuts 0, 1, 2, 9, 10 and 12 get a plain seed only.
        if ((i >= 3 && i <= 8) || i == 11 || i == kHeart) {
            MEMORY_STREAM stream(256);
            // Writing is command 6 for the Heart and 4 for the others, matching reads 5 and 3
            // below.
            model->command(i == kHeart ? 6 : 4, &stream, 0);
            VtFuzzWriteSeed(dir, "framed-" + std::to_string(i), Tagged(static_cast<uint8_t>(i | kFramed), stream));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // 0x8D gives index 13 with the framed form; 0x0E gives 14 and is rejected.
    if (size < 1 || (data[0] & ~kFramed) >= kCutCount) {
        return 0;
    }
    std::unique_ptr<DIAMOND_PRICE> prototype(MakeCut(data[0] & ~kFramed));
    std::unique_ptr<DIAMOND_PRICE> model(prototype->cloneSelf());
    MEMORY_STREAM stream(size);
    stream.write(data + 1, static_cast<int>(size - 1));
    try {
        if (data[0] & kFramed) {
            model->command((data[0] & ~kFramed) == kHeart ? 5 : 3, &stream, static_cast<int>(size - 1));
        } else {
            model->readCut(stream);
            model->readSections(stream);
        }
        model->recalculate();
        model->isCorrect();
    } catch (const _ErrorState&) {
    }
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
