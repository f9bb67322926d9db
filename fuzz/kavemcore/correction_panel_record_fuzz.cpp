// The stored record of the workbench's Correction panel ("CrP3": the figure
// history, six doubles and the factor; an older tag without the factor).
// Object references all resolve to one plain object, which the panel does
// not take for a figure; every panel read is destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Toy/CorrectionPanel.h"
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
    CORRECTION_PANEL* panel = MakeCorrectionPanel();
    VtFuzzWriteSeed(dir, "crp3-defaults", rf::Record(0, *panel));
    panel->values[2]->setValue(0.5);
    panel->values[6]->setValue(1.25);
    std::string record = rf::Record(0, *panel);
    VtFuzzWriteSeed(dir, "crp3-changed", record);
    // The same record under the older tag, read without its factor.
    const size_t tag = record.find("CrP3");
    if (tag != std::string::npos) {
        record[tag + 3] = '2';
        VtFuzzWriteSeed(dir, "crp2", record.substr(0, record.size() - 8));
    }
    PANEL::destroy(panel);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<CORRECTION_PANEL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
