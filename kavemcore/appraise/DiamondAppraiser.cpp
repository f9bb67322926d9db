#include "document/DiamondAppraiser.h"

#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "glue_vc/Numbers.h"

DiamondAppraiser::DiamondAppraiser()
{
    RegisterDiamondAppraiser(this);
}

DiamondAppraiser::~DiamondAppraiser()
{
    DeregisterDiamondAppraiser(this);
}

int DiamondAppraiser::optionText(const char*&, int, double, int)
{
    return 0;
}

double DiamondAppraiser::price(DIAMOND_PRICE* diamond)
{
    if (!diamond) {
        return 0;
    }
    return TruncToZero(pricePerCarat(diamond) * diamond->roundedMass() * 100 + 0.5) * 0.01;
}
