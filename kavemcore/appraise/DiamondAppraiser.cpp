/*
 * Each diamond appraiser registers itself as part of its construction.
 */
#include "document/DiamondAppraiser.h"

#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "glue_vc/Numbers.h"

DiamondAppraiser::DiamondAppraiser()
{
    RegisterDiamondAppraiser(this);
}
