// The price list the rendering plug-in makes current; null until it does,
// so that the viewer's renderer links without the plug-in.
#pragma once

namespace gemrender {

class DIAMOND;

class PriceList {
public:
    virtual ~PriceList() = default;
    // The price of the diamond by this list.
    virtual double Appraise(const DIAMOND& diamond) = 0;
};

// Not owned here.
extern PriceList* CurrentPriceList;

}  // namespace gemrender
