// The marking-out panel's record ("OP01" then "MP05" and its older
// versions, with the process page's "MPP6"): what a panel read writes as many bytes as it sizes, and a
// second load and save gives the same bytes again. Every panel is
// destroyed again.

#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/ProcessPage.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

namespace {

std::string MarkingPanelFuzzBytes(const MEMORY_STREAM& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

// The panel's record, or empty when it cannot be read.
std::string MarkingPanelFuzzRound(const std::string& record)
{
    MarkingOutPanel* panel = NewMarkingOutPanel();
    rf::RecordStream in(record.size() + 1);
    in.write(record.data(), static_cast<int>(record.size()));
    std::string out;
    try {
        panel->read(in);
        rf::RecordStream written(256);
        panel->write(written);
        if (static_cast<int>(written.size()) != panel->getSize(written))
            __builtin_trap();
        out = MarkingPanelFuzzBytes(written);
    } catch (const _ErrorState&) {
    }
    // The solutions read are the project's, not the panel's.
    panel->solutions.clear();
    PANEL::destroy(panel);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    rf::UseEngineFigureServices();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    rf::UseEngineFigureServices();
    MarkingOutPanel* empty = NewMarkingOutPanel();
    VtFuzzWriteSeed(dir, "empty", rf::RecordBytes(*empty));
    PANEL::destroy(empty);

    MarkingOutPanel* full = NewMarkingOutPanel();
    auto* solution = new MARKING;
    solution->addDiamond(new DIAMOND_STORAGE(MakeDefaultBrilliantModel()));
    solution->addLayer(new OBJECT_LAYER);
    full->addSolutionRow(solution);
    OBJECT_LAYER layer;
    OBJECT program, target;
    full->layerSelector()->select(&layer, false, false);
    full->programSelector(2)->select(&program, false, false);
    full->addTarget(&target, 1);
    full->setProgramFlags(0x3FF);
    full->setRecognitionImport("source", "import.mmd", "model", 0.5, 0.25, 0.125);
    full->setRecognitionResult(true, 1.5, 1, 2, 3);
    full->mediumDiamondData(1).push_back({7, {1, 2, 3, 4}});
    VtFuzzWriteSeed(dir, "full", rf::RecordBytes(*full));
    PANEL::destroy(full);

    // The process page's part: fields, a field's history, step boxes,
    // step page and contour rows.
    MarkingOutPanel* process = NewMarkingOutPanel();
    if (auto* repeat = dynamic_cast<INT_SLIDER*>(process->findValueField("photoRepeat")))
        repeat->setValue(120);
    if (auto* eps = dynamic_cast<NUMBER_EDIT*>(process->findValueField("modelEps")))
        eps->setValue(0.75);
    process->setFieldText("contourObject", "Kontur.%02i");
    for (const char* box : {"useProcessModel", "useLargeModel"})
        if (auto* b = dynamic_cast<TOGGLE_BUTTON*>(process->findControl(box)))
            b->click();
    OBJECT contour, model1, model2;
    AddContourRow(process, &contour, 3);
    // A field's history of two objects.
    process->setFieldObject("modelObject", &model1);
    process->setFieldObject("modelObject", &model2);
    ShowStepPage(process, 4);
    VtFuzzWriteSeed(dir, "process", rf::RecordBytes(*process));
    PANEL::destroy(process);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string first = MarkingPanelFuzzRound(std::string(reinterpret_cast<const char*>(data), size));
    if (first.empty())
        return 0;
    const std::string second = MarkingPanelFuzzRound(first);
    if (MarkingPanelFuzzRound(second) != second)
        __builtin_trap();
    return 0;
}
