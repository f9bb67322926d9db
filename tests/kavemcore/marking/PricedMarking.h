#pragma once
// A solution for the panel's lists: a marking of one brilliant of 1 ct at
// the given price.

#include "Diamond/BrilliantCut2.h"
#include "Marking/Marking.h"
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

}  // namespace marking_test
