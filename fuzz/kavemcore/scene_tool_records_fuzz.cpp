// The stored records of lenses, the lens panel and the two corrector
// panels and the window control: the first byte picks the reader ("LNS1" of a lens, "LNP1" of the
// lens panel, "CP01" of the plane corrector panel, "CP02" of the resize
// corrector panel, "WC01" of a window control), the rest is the record.
// Object references resolve to one plain object, which no panel takes for
// a lens, figure, layer or scene window.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "document/Lens.h"
#include "ui/figures/Correctors.h"
#include "ui/scene/LensPanel.h"
#include "ui/toolkit/Panel.h"
#include "ui/scene/WindowControl.h"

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
    OBJECT_LENS lens;
    VtFuzzWriteSeed(dir, "lns1", rf::Record(0, lens));
    lens.setName("");
    VtFuzzWriteSeed(dir, "lns1-unnamed", rf::Record(0, lens));
    auto* lensPanel = new LENS_PANEL(60, 60);
    VtFuzzWriteSeed(dir, "lnp1", rf::Record(1, *lensPanel));
    PANEL::destroy(lensPanel);
    auto* plane = new CORRECTOR_PANEL(40, 40, "PLANE");
    VtFuzzWriteSeed(dir, "cp01", rf::Record(2, *plane));
    PANEL::destroy(plane);
    auto* resize = new CORRECTOR_PANEL_2(40, 40, "Resize");
    VtFuzzWriteSeed(dir, "cp02", rf::Record(3, *resize));
    PANEL::destroy(resize);
    auto* window = new SCENE_WINDOW(40, 40, 200, 100, "SCENE: seed");
    auto* control = window->openControl(3);
    VtFuzzWriteSeed(dir, "wc01", rf::Record(4, *control));
    delete window;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<OBJECT_LENS>, false},
        {&rf::Make<LENS_PANEL>, true},
        {&rf::Make<CORRECTOR_PANEL>, true},
        {&rf::Make<CORRECTOR_PANEL_2>, true},
        {&rf::Make<WINDOW_CONTROL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
