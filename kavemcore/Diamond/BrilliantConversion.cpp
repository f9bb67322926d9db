/*
 * Rebuilds a stored brilliant as a model of the other brilliant class and corrects its placement
 * to match. ConvertStoredBrilliant picks the direction from the model's type and kind, and
 * ToSecondClass or ToFirstClass copies the size and shape entries into a fresh model. Both then
 * work out from the crown how far apart the two classes place their origins, and hand that
 * distance to MovePlacement. The old model must live until the new one is complete, because the
 * converters read from it.
 */
#include "Diamond/BrilliantConversion.h"

#include "Diamond/BrilliantCut2.h"
#include "GeometryModels/BrilliantCut.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>

namespace {


// The crown's extra height X of a first-class brilliant with crown angle
// crown, star ratio star and crown width width.
double CrownRise(double crown, double star, double width)
{
    const double c16 = std::cos(std::numbers::pi / 16);
    const double c8 = std::cos(std::numbers::pi / 8);
    // Star length as a fraction of the half width. The divisor below vanishes at g = 1 - c8, about
    // 0.076. Crown 35 degrees, star 0.6692 and width 0.385 give g = 0.2576 and a result of 0.936.
    const double g = star * width;
    return std::tan(crown) * g / (c16 * (1 - (1 - g) / c8));
}

// Turns the placement by the spin (about z, on the right of its own) and
// moves it by d along its axis; the rotation bit is set.
void MovePlacement(BASIS& placement, double angle, double d)
{
    SPIN turn;
    turn.w = std::cos(angle);
    turn.x = 0;
    turn.y = 0;
    turn.z = std::sin(angle);
    const SPIN before = placement.spin;
    SPIN::normalized(placement.spin, before * turn);
    // The spin from before the turn serves here, because a turn about z leaves (0, 0, d)
    // unchanged.
    placement.shift = placement.shift + placement.scale * before(DEVORU(0, 0, d));
    placement.flags |= 1;
}

double Value(DIAMOND_PRICE& model, int id)
{
    double v = 0;
    model.getValue(id, &v);
    return v;
}

// First class to second class.
DIAMOND_PRICE* ToSecondClass(BRILLIANT_BASE_CUT& old, BASIS& placement)
{
    const double* a = old.parameterBlock();
    const double s = old.size();
    auto model = std::make_unique<BRILLIANT_CUT2>();
    model->setValue(DIAMOND_PARAMETER_SIZE, &s);
    // The two classes measure the girdle at different places, so this goes through getValue
    // instead of copying the old block. Entries not set here keep their defaults, and the old star
    // ratio only enters x.
    model->setEntry(BRILLIANT2_GIRDLE, Value(old, BRILLIANT_ID_BEZEL_GIRDLE));
    model->setEntry(BRILLIANT2_CROWN_ANGLE, a[BRILLIANT_CROWN_ANGLE]);
    model->setEntry(BRILLIANT2_PAVILION_ANGLE, a[BRILLIANT_PAVILION_ANGLE]);
    model->setEntry(BRILLIANT2_RATIO, a[BRILLIANT_GIRDLE_RATIO]);
    model->setEntry(BRILLIANT2_TABLE, 1 - a[BRILLIANT_CROWN_WIDTH]);
    model->setEntry(BRILLIANT2_LOWER, a[BRILLIANT_LOWER_RATIO]);
    const double x = CrownRise(a[BRILLIANT_CROWN_ANGLE], a[BRILLIANT_STAR_RATIO], a[BRILLIANT_CROWN_WIDTH]);
    const double d = (model->entry(BRILLIANT2_GIRDLE) - x * (1 - std::cos(std::numbers::pi / 16))) * s * 0.5;
    model->recalculate();
    MovePlacement(placement, -std::numbers::pi / 4, d);
    return model.release();
}

// Second class to first class.
DIAMOND_PRICE* ToFirstClass(BRILLIANT_CUT2& old, BASIS& placement)
{
    const double* b = old.block();
    const double s = old.size();
    auto model = std::make_unique<BRILLIANT_CUT>();
    model->setValue(DIAMOND_PARAMETER_SIZE, &s);
    double* a = model->parameterBlock();
    a[BRILLIANT_GIRDLE_HEIGHT] = Value(old, BRILLIANT_ID_GIRDLE);
    a[BRILLIANT_CROWN_ANGLE] = b[BRILLIANT2_CROWN_ANGLE];
    a[BRILLIANT_PAVILION_ANGLE] = b[BRILLIANT2_PAVILION_ANGLE];
    a[BRILLIANT_GIRDLE_RATIO] = b[BRILLIANT2_RATIO];
    a[BRILLIANT_CROWN_WIDTH] = 1 - b[BRILLIANT2_TABLE];
    a[BRILLIANT_LOWER_RATIO] = b[BRILLIANT2_LOWER];
    // Derived from the table alone: a crown width of 0.385 gives 0.6692.
    a[BRILLIANT_STAR_RATIO] = ((1 + std::sqrt(2.0)) - (std::sqrt(2.0) - 1) / a[BRILLIANT_CROWN_WIDTH]) * 0.5;
    const double x = CrownRise(b[BRILLIANT2_CROWN_ANGLE], a[BRILLIANT_STAR_RATIO], a[BRILLIANT_CROWN_WIDTH]);
    // Opposite in sign to the shift in ToSecondClass. Girdle 0.0357 and x = 0.936 give about
    // -0.00886 * s.
    const double d = -(b[BRILLIANT2_GIRDLE] - x * (1 - std::cos(std::numbers::pi / 16))) * s * 0.5;
    model->recalculate();
    MovePlacement(placement, std::numbers::pi / 4, d);
    return model.release();
}

}  // namespace

int BrilliantConversionKind(OBJECT* figure)
{
    if (!figure || figure->getType() != DIAMOND_ENTRY_TYPE) {
        return -1;
    }
    DIAMOND_PRICE* model = static_cast<DIAMOND_ENTRY*>(figure)->model;
    if (!model) {
        return -1;
    }
    const int kind = std::abs(model->cutKind());
    // Both results count as true in a condition, so callers must compare with 1.
    return kind == BRILLIANT_KIND || kind == -BRILLIANT2_KIND ? 1 : -1;
}

bool ConvertStoredBrilliant(DIAMOND_STORAGE& storage)
{
    if (!storage.model) {
        return false;
    }
    const int kind = std::abs(storage.model->cutKind());
    DIAMOND_PRICE* converted = nullptr;
    // Type and kind must both match; a subclass of another kind is refused.
    if (auto* first = dynamic_cast<BRILLIANT_BASE_CUT*>(storage.model); first && kind == BRILLIANT_KIND) {
        converted = ToSecondClass(*first, storage.placement);
    } else if (auto* second = dynamic_cast<BRILLIANT_CUT2*>(storage.model); second && kind == -BRILLIANT2_KIND) {
        converted = ToFirstClass(*second, storage.placement);
    }
    if (!converted) {
        return false;
    }
    delete storage.model;
    storage.model = converted;
    return true;
}
