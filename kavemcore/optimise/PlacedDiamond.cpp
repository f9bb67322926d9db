#include "optimise/PlacedDiamond.h"

#include "Geometry/DIAMOND/DiamondPrice.h"
#include "devoru/Devoru.h"

#include <cmath>

POLYHEDRON* PlacedDiamondPolyhedron(const DIAMOND_PRICE* model, const CONFORM* placement, double size)
{
    if (!model || model->vertexCount == 0)
        return nullptr;
    const double scale = placement ? placement->scale : 1.0;
    const double factor = size / scale / model->size();
    if (!std::isfinite(factor) || !(factor > 0) || !(scale > 0))
        return nullptr;
    auto* placed = new POLYHEDRON;
    model->copyTo(*placed);
    for (int i = 0; i < placed->vertexCount; ++i) {
        const DEVORU sized = placed->vertices[i] * factor;
        placed->vertices[i] = placement ? (*placement)(sized) : sized;
    }
    placed->computeSidePlanes();
    return placed;
}
