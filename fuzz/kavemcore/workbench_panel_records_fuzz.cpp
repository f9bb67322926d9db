// The stored records of the Order panel ("Ord1": the panel block, the
// contour and figure histories and four values) and of the Octa test panel
// (the panel block and four ignored bytes), and of the Quellar panel (the
// panel block, a value count or an old tag, the values, two histories). Object references all resolve
// to one plain object, which neither combo takes; every panel read is
// destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Marking/workbench/OctaRunPanel.h"
#include "Toy/NumberedEntries.h"
#include "Toy/OrderPanel.h"
#include "Toy/QuellarPanel.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/NumberEdit.h"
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
    auto* order = new ORDER_PANEL;
    VtFuzzWriteSeed(dir, "order-defaults", rf::Record(0, *order));
    order->eps->setValue(2.5);
    order->levelCount->setValue(7);
    VtFuzzWriteSeed(dir, "order-values", rf::Record(0, *order));
    PANEL::destroy(order);
    auto* octa = new OCTA_RUN_PANEL;
    VtFuzzWriteSeed(dir, "octa", rf::Record(1, *octa));
    PANEL::destroy(octa);
    auto* quellar = new QUELLAR_PANEL;
    VtFuzzWriteSeed(dir, "quellar-defaults", rf::Record(2, *quellar));
    quellar->deviatLevel->setValue(0.25);
    SelectChoiceByValue(*quellar->cutClass, 13);
    VtFuzzWriteSeed(dir, "quellar-values", rf::Record(2, *quellar));
    PANEL::destroy(quellar);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<ORDER_PANEL>, true},
        {&rf::Make<OCTA_RUN_PANEL>, true},
        {&rf::Make<QUELLAR_PANEL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
