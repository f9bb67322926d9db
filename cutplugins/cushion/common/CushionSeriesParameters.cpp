/*
 * Reads and writes a cut's parameters by id, some stored directly in block slots and others
 * derived from crown, girdle and pavilion heights. Reading tries the stored slots first, whereas
 * writing tries them last, so an id with side effects on other slots goes through its own case.
 * Derived writes compare the new value with heights taken before the block changes.
 */
#include "cutplugins/cushion/common/CushionSeriesParameters.h"

#include <cmath>

namespace {

int StoredSlot(const SeriesCut& cut, int32_t id)
{
    for (int i = 0; i < cut.layout->count; ++i) {
        if (cut.layout->ids[i].id == id) {
            return cut.layout->ids[i].slot;
        }
    }
    // Slot 0 is a valid result, so callers test the sign.
    return -1;
}

struct Heights {
    double crown, depth, total;
};

Heights HeightsOf(const SeriesCut& cut, const CuttingInstance& instance)
{
    // With a 45 degree crown angle and table 0.6 the crown is 1 * 0.4 / 2 = 0.2, a fraction of the
    // diameter like the other heights.
    const double crown = std::tan(Slot(instance, kCrownAngle)) * (1 - Slot(instance, kTableDiameter)) / 2;
    const double depth = cut.pavilionDepth(instance);
    return {crown, depth, crown + depth + Slot(instance, kGirdleThicknessBezel)};
}

}  // namespace

int GetSeriesParameter(const SeriesCut& cut, int32_t id, const CuttingInstance& instance, double* out)
{
    const int slot = StoredSlot(cut, id);
    if (slot >= 0) {
        *out = Slot(instance, slot);
        return 1;
    }
    switch (id) {
    case 4136:
        *out = Slot(instance, kGirdleRatio) * Slot(instance, kDiameter);
        return 1;
    case 38:
        *out = HeightsOf(cut, instance).crown;
        return 1;
    case 48:
        *out = cut.pavilionDepth(instance);
        return 1;
    case 19:
    case 4148:
        *out = HeightsOf(cut, instance).total;
        return 1;
    case 4137:
    case 4138:
        *out = HeightsOf(cut, instance).total * Slot(instance, kDiameter);
        return 1;
    case 4146:
        *out = ComputeStarFacets(instance, 2000);
        return 1;
    default:
        return 0;
    }
}

int SetSeriesParameter(const SeriesCut& cut, int32_t id, double value, const CuttingInstance& instance)
{
    if (SetCrownShapeParameter(id, value, instance)) {
        return 1;
    }
    double* block = BlockSlots(instance);
    // Must be taken before any write below, as the cases divide by or subtract these old heights.
    const Heights h = HeightsOf(cut, instance);
    switch (id) {
    case 10:
    case 4136: {
        const double ratio = id == 10 ? value : value / block[kDiameter];
        if (id == 10 || cut.secondDiameterMovesGirdle) {
            // Uses the old ratio, so the new one is stored afterwards. Going from 1.0 to 1.1 with
            // a share of 0.5 adds 0.05 to the girdle.
            block[kGirdleThicknessBezel] += (ratio - block[kGirdleRatio]) * cut.ratioShare;
        }
        block[kGirdleRatio] = ratio;
        return 1;
    }
    case 48:
        block[kGirdleThicknessBezel] += (value - h.depth) * cut.depthShare;
        cut.scalePavilionHeights(value / h.depth, instance);
        return 1;
    case 19:
        ScaleCushionTotalHeight(value / h.total, instance, cut.scalePavilionHeights);
        return 1;
    case 4137:
        ScaleCushionTotalHeight(value / block[kDiameter] / h.total, instance, cut.scalePavilionHeights);
        return 1;
    // Reads the same as 4137, but writing it resizes the diameter and leaves the proportions
    // alone.
    case 4138:
        block[kDiameter] = value / h.total;
        return 1;
    case 4148: {
        // The height in millimetres stays.
        const double r = value / h.total;
        block[kGirdleThicknessBezel] *= r;
        ScaleCrownHeight(instance, r);
        cut.scalePavilionHeights(r, instance);
        // Dividing by r offsets the taller proportions: total 0.6 at diameter 5 set to 0.75 gives
        // r 1.25 and diameter 4, and both products are 3.
        block[kDiameter] /= r;
        return 1;
    }
    case 4146:
        block[kSquareTable] = SolveSquareTable(instance, value, -1, 1);
        return 1;
    default:
        break;
    }
    const int slot = StoredSlot(cut, id);
    if (slot < 0) {
        return 0;
    }
    block[slot] = value;
    return 1;
}
