// The stored records of the figure and defect panels and of the defect
// library entry: the first byte picks the reader ("Out1" of the outside
// panel, "LP01" of the layer panel, "DP02"/"DP01" of the defect panel,
// "DEP0" of the ellipse panel, "DLE1" of a library entry), the rest is the
// record. Object references all resolve to one plain object, which no
// panel takes for a figure, layer or defect; every object read is deleted
// again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "document/GroupDefect.h"
#include "document/MemoryStream.h"
#include "document/OldProjectFile.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineFonts.h"
#include "ui/defects/DefectPanels.h"
#include "ui/figures/LayerPanel.h"
#include "ui/figures/OutsidePanel.h"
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
    auto* outside = new OUTSIDE_PANEL(40, 50);
    VtFuzzWriteSeed(dir, "out1", rf::Record(0, *outside));
    PANEL::destroy(outside);
    auto* layer = new LAYER_PANEL;
    VtFuzzWriteSeed(dir, "lp01", rf::Record(1, *layer));
    PANEL::destroy(layer);
    auto* defect = new DEFECT_PANEL(30, 30, nullptr);
    VtFuzzWriteSeed(dir, "dp02", rf::Record(2, *defect));
    PANEL::destroy(defect);
    auto* ellipse = new ELLIPSE_PANEL(30, 30, nullptr);
    VtFuzzWriteSeed(dir, "dep0", rf::Record(3, *ellipse));
    PANEL::destroy(ellipse);
    auto* shape = new GROUP_DEFECT(nullptr);
    shape->addPoint(DEVORU(1, 2, 3));
    DEFECT_LIBRARY_ENTRY entry(shape, "pair");
    VtFuzzWriteSeed(dir, "dle1", rf::Record(4, entry));
    DEFECT_LIBRARY_ENTRY empty(nullptr, "empty");
    VtFuzzWriteSeed(dir, "dle1-empty", rf::Record(4, empty));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<OUTSIDE_PANEL>, true},
        {&rf::Make<LAYER_PANEL>, true},
        {&rf::Make<DEFECT_PANEL>, true},
        {&rf::Make<ELLIPSE_PANEL>, true},
        {&rf::Make<DEFECT_LIBRARY_ENTRY>, false},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
