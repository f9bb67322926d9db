// The stored record of the polygon panel ("PSM1"): the named panel's
// block, the figure choice's history, the height and the side rows. Object
// references all resolve to one plain object, which the panel does not
// take for a figure; every panel read is destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "ui/toolkit/Panel.h"
#include "ui/figures/PolygonPanel.h"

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
    auto* empty = new POLYGON_PANEL(200, 100);
    VtFuzzWriteSeed(dir, "no-rows", rf::Record(0, *empty));
    PANEL::destroy(empty);
    auto* rows = new POLYGON_PANEL(200, 100);
    rows->addRow(30, 2.5, true, false);
    rows->addRow(-45, 0.5, false, true);
    rows->addRow(90, 1.0);
    VtFuzzWriteSeed(dir, "three-rows", rf::Record(0, *rows));
    PANEL::destroy(rows);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<POLYGON_PANEL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
