// The "GDP1" record of the general diamond panel. Object references all
// resolve to one plain object, which the panel never takes for its
// figure; every panel read is destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Diamond/CuttingFigures.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineFonts.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/toolkit/Panel.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    auto* bare = new GENERAL_DIAMOND_PANEL(300, 200, 320, 256, "Full");
    VtFuzzWriteSeed(dir, "gdp1_full", rf::RecordBytes(*bare));
    PANEL::destroy(bare);
    DIAMOND_ENTRY* figure = MakeDefaultBrilliantFigure();
    if (GENERAL_DIAMOND_PANEL* compact = OpenCompactPanel(figure, 300, 200)) {
        VtFuzzWriteSeed(dir, "gdp1_compact", rf::RecordBytes(*compact));
        PANEL::destroy(compact);
    }
    delete figure;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rf::RecordStream stream(size + 1);
    stream.write(data, static_cast<int>(size));
    auto* panel = new GENERAL_DIAMOND_PANEL;
    try {
        panel->read(stream);
    } catch (const _ErrorState&) {
        // A short or damaged record.
    }
    PANEL::destroy(panel);
    return 0;
}
