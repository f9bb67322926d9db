/*
 * Builds a diamond's body in world coordinates by sizing a copy of its cut model before placing
 * it, and tells whether a placement changes anything.
 */
#include "optimise/PlacedDiamond.h"

#include "document/DiamondPrice.h"
#include "devoru/Devoru.h"

#include <cmath>

POLYHEDRON* PlacedDiamondPolyhedron(const DIAMOND_PRICE* model, const CONFORM* placement, double size)
{
    if (!model || model->vertexCount == 0)
        return nullptr;
    const double scale = placement ? placement->scale : 1.0;
    // The placement multiplies by its own scale, so that is divided out first: size 6, scale 2 and
    // model size 3 give factor 1.
    const double factor = size / scale / model->size();
    // Scale is tested separately because a negative size over a negative scale would give a
    // positive factor.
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

bool IsIdentityConform(const CONFORM& placement)
{
    constexpr double tolerance = 1e-8;
    // Written as a negated comparison so that NaN fails.
    if (!(std::fabs(placement.scale - 1) <= tolerance))
        return false;
    if (!(std::sqrt(placement.shift | placement.shift) <= tolerance))
        return false;
    const DEVORU axes[3] = {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    for (const DEVORU& axis : axes) {
        const DEVORU d = placement.spin(axis) - axis;
        if (!(std::sqrt(d | d) <= tolerance))
            return false;
    }
    return true;
}
