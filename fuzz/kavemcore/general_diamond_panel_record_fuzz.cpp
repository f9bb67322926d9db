// The "GDP1" record of the general diamond panel. Object references all
// resolve to one plain object, which the panel never takes for its
// figure; every panel read is destroyed again.
#include "FuzzSeeds.h"

#include "Diamond/CuttingFigures.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "optimise/EngineFonts.h"
#include "ui/GeneralDiamondPanel.h"
#include "ui/Panel.h"

#include <cstdint>
#include <string>

namespace {

OBJECT gTarget;

class RecordStream : public MEMORY_STREAM {
public:
    explicit RecordStream(size_t size) : MEMORY_STREAM(size) {}
    int readObjectRef(OBJECT*& object) override
    {
        const int id = MEMORY_STREAM::readObjectRef(object);
        object = id ? &gTarget : nullptr;
        return id;
    }
};

std::string Record(GENERAL_DIAMOND_PANEL& panel)
{
    MEMORY_STREAM stream(64);
    panel.write(stream);
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    CreateEngineFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    CreateEngineFonts();
    auto* bare = new GENERAL_DIAMOND_PANEL(300, 200, 320, 256, "Full");
    VtFuzzWriteSeed(dir, "gdp1_full", Record(*bare));
    PANEL::destroy(bare);
    DIAMOND_ENTRY* figure = MakeDefaultBrilliantFigure();
    if (GENERAL_DIAMOND_PANEL* compact = OpenCompactPanel(figure, 300, 200)) {
        VtFuzzWriteSeed(dir, "gdp1_compact", Record(*compact));
        PANEL::destroy(compact);
    }
    delete figure;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecordStream stream(size + 1);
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
