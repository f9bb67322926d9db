/*
 * Wraps a newly cloned default Brilliant model in a figure for the caller.
 */
#include "Diamond/CuttingFigures.h"

#include "Diamond/CuttingRegistry.h"
#include "document/Figures.h"

DIAMOND_ENTRY* MakeDefaultBrilliantFigure()
{
    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    if (!model)
        return nullptr;
    return new DIAMOND_ENTRY(model);
}
