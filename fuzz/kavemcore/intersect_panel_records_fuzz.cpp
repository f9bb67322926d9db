// The stored records of the body test ("BTP0", two field histories) and the
// intersect objects panel ("IP02": two object references, the old flags
// word and two sections). Object references all resolve to one plain
// object, which neither panel takes for a figure; every panel read is
// destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "ui/figures/IntersectPanels.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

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
    auto* body = new BODY_TEST_PANEL(200, 100);
    VtFuzzWriteSeed(dir, "body-test", rf::Record(0, *body));
    PANEL::destroy(body);
    auto* defaults = new INTERSECT_PANEL(200, 100);
    VtFuzzWriteSeed(dir, "intersect-defaults", rf::Record(1, *defaults));
    PANEL::destroy(defaults);
    auto* changed = new INTERSECT_PANEL(200, 100);
    changed->epsSelect->setValue(0.5);
    changed->fraction->setValue(0.25);
    changed->turn->flags |= WIDGET_PRESSED;
    VtFuzzWriteSeed(dir, "intersect-changed", rf::Record(1, *changed));
    PANEL::destroy(changed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<BODY_TEST_PANEL>, true},
        {&rf::Make<INTERSECT_PANEL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
