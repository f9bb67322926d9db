/*
 * Looks objects up by name in a run's table and falls back to a constant or to the installed
 * diamond services when the table has no answer. The typed accessors all go through
 * FindEnvironmentObject, where a missing table counts as a missing key.
 */
#include "optimise/ProcessEnvironment.h"

#include "document/DiamondPrice.h"
#include "mainlib/HashTable.h"
#include "optimise/ProcessNode.h"

#include <cstdint>

void* FindEnvironmentObject(const HashTable* environment, const char* key)
{
    if (!environment || !key)
        return nullptr;
    return reinterpret_cast<void*>(environment->lookup(reinterpret_cast<uintptr_t>(key)));
}

double GetLayerThickness(const HashTable* environment)
{
    // The table holds the address of a double, not the number, so that double must stay alive
    // while it is registered.
    const auto* thickness = static_cast<const double*>(FindEnvironmentObject(environment, "LayerThickness"));
    return thickness ? *thickness : DEFAULT_LAYER_THICKNESS;
}

double GetLayerThickness(const ProcessNode* node)
{
    return GetLayerThickness(node ? node->environment() : nullptr);
}

DiamondAppraiser* GetDiamondAppraiser(const HashTable* environment)
{
    // The cast from void* is unchecked: whatever is registered under this key must have been
    // stored as a DiamondAppraiser pointer.
    if (auto* appraiser = static_cast<DiamondAppraiser*>(FindEnvironmentObject(environment, "DiamondAppraiser")))
        return appraiser;
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    return services ? services->defaultPriceSource() : nullptr;
}

GradingObject* GetParameterAppraiser(const HashTable* environment)
{
    if (auto* appraiser = static_cast<GradingObject*>(FindEnvironmentObject(environment, "ParameterAppraiser")))
        return appraiser;
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    return services ? services->optimizationAppraiser() : nullptr;
}

GradingObject* GetIntervalAppraiser(const HashTable* environment)
{
    if (auto* appraiser = static_cast<GradingObject*>(FindEnvironmentObject(environment, "IntervalAppraiser")))
        return appraiser;
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    return services ? services->currentParameterAppraiser() : nullptr;
}
