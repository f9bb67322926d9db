#pragma once
// A solution for the panel's lists: a marking of one brilliant of 1 ct at
// the given price; and the marking panel those lists belong to.

#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/DiamondStorage.h"

namespace marking_test {

inline MARKING* Priced(double price)
{
    auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    d->price = price;
    d->roundedMass = 1;
    d->mass = 1;
    auto* m = new MARKING;
    m->addDiamond(d);
    return m;
}

// A new marking panel linked to the panel list, its types registered.
inline MarkingOutPanel* OpenMarkingPanel()
{
    RegisterMarkingType();
    RegisterMarkingPanelType();
    MarkingOutPanel* panel = CreateMarkingPanel();
    LinkObjects(&PanelList, panel);
    return panel;
}

}  // namespace marking_test
