// The stored record of the one-button placement panel (type 1120): its
// settings block, the crystal figure, stored diamond and inclusions inside.
// Every panel read is destroyed again.
#include "FuzzSeeds.h"
#include "RecordFuzzing.h"

#include "Diamond/BrilliantCut2.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/Inclusion3D.h"
#include "document/MemoryStream.h"
#include "document/Project.h"
#include "Marking/placement/CorvanePanel.h"
#include "ui/toolkit/Panel.h"

#include <cstdint>
#include <string>

namespace rf = record_fuzzing;

// Stores placement panels as seeds, one as created and one filled with a crystal, a stored diamond
// and an inclusion, and feeds inputs to the shared record reader through a table of one entry.
// Fonts are set up before a panel is made, both at start and when seeds are written.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    rf::QuietWithFonts();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    rf::QuietWithFonts();
    auto* empty = static_cast<CorvanePanel*>(MakeCorvanePanel());
    VtFuzzWriteSeed(dir, "defaults", rf::Record(0, *empty));
    PANEL::destroy(empty);
    auto* full = static_cast<CorvanePanel*>(MakeCorvanePanel());
    auto* crystal = new POLYHEDRON_ENTRY;
    // The crystal is taken off the FiguresRoot list first, so that it reaches the panel as its
    // model and not as a listed figure.
    UnlinkObjects(&FiguresRoot, crystal);
    full->setModel(crystal);
    BRILLIANT_CUT2 prototype;
    full->setStorage(new DIAMOND_STORAGE(prototype.cloneSelf()));
    full->addEnvironment(new INCLUSION_3D, 1);
    // A direction of length one: 0.36 + 0.64 = 1.
    full->settings.baseNormal = DEVORU(0, 0.6, 0.8);
    VtFuzzWriteSeed(dir, "problem", rf::Record(0, *full));
    PANEL::destroy(full);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const rf::RecordReader readers[] = {
        {&MakeCorvanePanel, true},
    };
    rf::ReadPickedRecord(data, size, readers);
    return 0;
}
