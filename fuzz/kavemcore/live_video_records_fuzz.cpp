// The stored records of the live video window ("AS03", and "AS02" without
// its filters) and of its photo control panel ("FP01"): the first byte
// picks the reader, the rest is the record. Object references resolve to
// one plain object, which is no photo name and no window.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "mainlib/Stream.h"
#include "ui/toolkit/Panel.h"
#include "ui/scene/PhotoControlPanel.h"
#include "ui/photo/PhotoViews.h"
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
    auto* window = new ACTION_SPHERE(40, 40, 3);
    window->nameText = "seed";
    window->source->channels->entries = {{1, 0}, {5, 1}};
    const std::string as03 = rf::Record(0, *window);
    VtFuzzWriteSeed(dir, "as03", as03);
    // The same window as "AS02": no filter header or entries.
    std::string as02 = as03.substr(0, as03.size() - 12 - 16);
    as02[as02.find("AS03") + 3] = '2';
    VtFuzzWriteSeed(dir, "as02", as02);
    auto* panel = OpenPhotoPanel(window);
    VtFuzzWriteSeed(dir, "fp01", rf::Record(1, *panel));
    PANEL::destroy(panel);
    delete window;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&rf::Make<ACTION_SPHERE>, false},
        {&rf::Make<PHOTO_CONTROL_PANEL>, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
