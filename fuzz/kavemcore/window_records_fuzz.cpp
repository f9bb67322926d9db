// The stored window records: the first byte picks the reader ("IC01" of an
// icon, "SP01" of a plain window object, "OP01" of a panel), the rest is
// the record. Object references all resolve to one live object, so a read
// icon links to it; every object read is deleted again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Menu.h"
#include "ui/desktop/MinimisedIcons.h"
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
    auto* panel = new PANEL(nullptr, 40, 50, 200, 120, "Stored panel");
    VtFuzzWriteSeed(dir, "op01", rf::Record(2, *panel));
    PANEL::minimize(panel);
    VtFuzzWriteSeed(dir, "ic01", rf::Record(0, *FindIcon(panel)));
    PANEL::destroy(panel);
    SYSTEM_PANEL window(10, 20, 120, 80);
    window.setText("A window");
    VtFuzzWriteSeed(dir, "sp01", rf::Record(1, window));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    rf::RecordStream record(size, false);
    if (size > 1)
        record.write(data + 1, static_cast<int>(size - 1));
    switch (data[0] % 3) {
    case 0:
        rf::ReadAndFree(new ICON, record, false);
        break;
    case 1:
        rf::ReadAndFree(new SYSTEM_PANEL(0, 0, 1, 1), record, false);
        break;
    default:
        rf::ReadAndFree(new PANEL, record, false);
        break;
    }
    return 0;
}
