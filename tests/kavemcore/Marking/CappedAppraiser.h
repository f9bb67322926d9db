#pragma once
// A diamond appraiser of 1000 per carat up to a price cap of 1000 x cap
// carats: two diamonds above the cap are worth twice one.

#include "Diamond/DiamondTestSupport.h"
#include "document/DiamondPrice.h"

#include <string>

namespace marking_support {

class CappedAppraiser : public dtest::TestAppraiser {
public:
    CappedAppraiser(double cap_, std::string title) : dtest::TestAppraiser(std::move(title)), cap(cap_) {}
    double pricePerCarat(DIAMOND_PRICE* diamond) override
    {
        const double m = diamond->mass();
        return m > cap ? 1000.0 * cap / m : 1000.0;
    }
    double price(DIAMOND_PRICE* diamond) override { return pricePerCarat(diamond) * diamond->mass(); }
    double cap;
};

}  // namespace marking_support
