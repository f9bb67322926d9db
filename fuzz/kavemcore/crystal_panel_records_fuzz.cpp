// The stored records of the crystal and fragment panels: the first byte
// picks the reader ("OCP1" of the crystal panel, "POP1" of the fragment
// panel, "PEP1" of the fragment entry panel), the rest is the record.
// Object references all resolve to one plain object, which no panel takes
// for a figure; every panel read is destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineFonts.h"
#include "ui/crystal/CrystalPanelWindows.h"
#include "ui/toolkit/Panel.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

namespace {

// A seed from a new panel, which is freed again.
std::string PanelSeed(char kind, PANEL* panel)
{
    std::string record = rf::Record(kind, *panel);
    PANEL::destroy(panel);
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    VtFuzzWriteSeed(dir, "ocp1", PanelSeed(0, new OCTAHEDRON_PANEL(40, 50)));
    VtFuzzWriteSeed(dir, "pop1", PanelSeed(1, new POLYHEDRON_PANEL(40, 50)));
    VtFuzzWriteSeed(dir, "pep1", PanelSeed(2, new POLYHEDRON_ENTRY_PANEL(40, 50)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<OCTAHEDRON_PANEL>, true},
        {&rf::Make<POLYHEDRON_PANEL>, true},
        {&rf::Make<POLYHEDRON_ENTRY_PANEL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
