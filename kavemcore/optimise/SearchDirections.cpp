/*
 * Turns a cut's parameter list and current values into a list of candidate moves for a search. The
 * builder first emits a step down and a step up per parameter while noting which index plays which
 * role, then derives two driver steps from the values and combines the drivers with the other
 * roles found. Step constructors divide what they are given by kDirectionDivisor, so the amounts
 * in the builder are four times the stored ones. Moves that shift the placement carry their own
 * copies of it and of its inverse, and so do not depend on the caller's BASIS afterwards.
 */
#include "optimise/SearchDirections.h"

#include <cmath>

namespace {

constexpr double kDirectionDivisor = 4.0;
constexpr double kDirectionSeventyDegrees = 1.2217304763960306;
constexpr double kDirectionAxisShift = 1.001919;

// Indices of the parameters the direction builder knows by id.
struct DirectionRoles {
    // An index of -1 means that no entry has an id for the role, hence the >= 0 tests before a
    // role is used.
    int table = -1, crown = -1, pavilion = -1, depth = -1, height = -1, culetX = -1, culetY = -1;
    int square = -1, lower = -1, girdle = -1, crown1 = -1, pavilion1 = -1, pavilion2 = -1, pavilion3 = -1;
};

// Amounts before the division: id 10 gets 5.0 here, which is stored as 1.25.
double SingleStepFor(int id)
{
    switch (id) {
    case 3:
    case 4:
    case 43:
        return kDirectionSeventyDegrees;
    case 10:
        return 5.0;
    case 18:
    case 41:
        return 4.0;
    default:
        return 1.0;
    }
}

// Where two ids share a slot, or an id occurs twice under different names, the entry latest in the
// list wins.
void NoteRole(DirectionRoles& r, int id, int i)
{
    switch (id) {
    case 7: r.table = i; break;
    case 3: r.crown = i; break;
    case 4: r.pavilion = i; break;
    case 6: case 39: r.depth = i; break;
    case 5: case 38: r.height = i; break;
    case 56: r.culetX = i; break;
    case 57: r.culetY = i; break;
    case 41: r.square = i; break;
    case 18: r.lower = i; break;
    case 2: case 37: r.girdle = i; break;
    case 20: r.crown1 = i; break;
    case 23: r.pavilion1 = i; break;
    case 24: r.pavilion2 = i; break;
    case 25: r.pavilion3 = i; break;
    default: break;
    }
}

}  // namespace

int ParameterList::add(int id, const char* name)
{
    // Names are compared by address, so equal texts at two addresses make two entries. The pointer
    // itself is kept, so the text must outlive the list.
    for (size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id && names_[i] == name)
            return -1;
    ids_.push_back(id);
    names_.push_back(name);
    return static_cast<int>(ids_.size()) - 1;
}

int ParameterList::id(int index) const
{
    return index >= 0 && index < count() ? ids_[static_cast<size_t>(index)] : 0;
}

const char* ParameterList::name(int index) const
{
    return index >= 0 && index < count() ? names_[static_cast<size_t>(index)] : nullptr;
}

ParameterStep::ParameterStep(int index_, double step_) : index(index_), step(step_ / kDirectionDivisor) {}

// Just the step passes through the base's division by 4; the shift is kept whole and scaled by
// length in movePlacement.
ShiftedParameterStep::ShiftedParameterStep(int index_, double step_, const DEVORU& shift_, const BASIS& placement_,
                                           const BASIS& inverse_)
    : ParameterStep(index_, step_), placement(placement_), inverse(inverse_), shift(shift_)
{
}

BASIS ShiftedParameterStep::movePlacement(const BASIS& in, double length) const
{
    // A pure translation: identity spin and scale 1. It is applied between placement and its
    // inverse, so the shift acts in the placement's frame; a length of 0 gives back in, up to
    // rounding.
    const BASIS t(SPIN().setIdentity(), length * shift, 1.0, 2);
    return ((in >> placement) >> t) >> inverse;
}

ParameterPairStep::ParameterPairStep(int index1_, double step1_, int index2_, double step2_)
    : index1(index1_), index2(index2_), step1(step1_ / kDirectionDivisor), step2(step2_ / kDirectionDivisor)
{
}

CombinedStep::CombinedStep(int index_, std::unique_ptr<ShiftedParameterStep> first_,
                           std::unique_ptr<ParameterStep> second_)
    : index(index_), first(std::move(first_)), second(std::move(second_))
{
}

// An index that neither part moves falls to second, which answers 0 for it.
double CombinedStep::component(int i) const
{
    return i == index ? first->component(i) : second->component(i);
}

BASIS CombinedStep::movePlacement(const BASIS& in, double length) const
{
    return first->movePlacement(in, length);
}

void BuildSearchDirections(SearchDirectionList& out, const ParameterList& list, const double* values, double a,
                           double b, const BASIS& placement)
{
    const int n = list.count();
    // Without entries or values, out is left as it was; otherwise directions are appended behind
    // those already there.
    if (n == 0 || !values)
        return;
    DirectionRoles r;
    for (int i = 0; i < n; ++i) {
        const double s = SingleStepFor(list.id(i));
        out.emplace_back(new ParameterStep(i, -s));
        out.emplace_back(new ParameterStep(i, s));
        NoteRole(r, list.id(i), i);
    }
    auto pair = [&](int k1, double s1, int k2, double s2) { out.emplace_back(new ParameterPairStep(k1, s1, k2, s2)); };

    int m = -1;
    double crownStep = 0;
    // The first driver, m, is the first role present of crown, height and crown1; B below is its
    // step.
    if (r.crown >= 0) {
        m = r.crown;
        double f = 0.02;
        // Dividing by 1 - table keeps the change of tan(c) * (1 - table) at 0.02 whatever the
        // table value. The 0.99 bound keeps the divisor away from 0.
        if (r.table >= 0 && values[r.table] < 0.99)
            f = 0.02 / (1 - values[r.table]);
        const double c = values[r.crown];
        // With a table value of 0.6, f is 0.05; if tan(c) is 1, the angle grows by about 0.0244,
        // so the step is 2.44 and is stored as 0.61.
        crownStep = (std::atan(std::tan(c) + f) - c) * 100;
    } else if (r.height >= 0) {
        m = r.height;
        crownStep = 1;
    } else if (r.crown1 >= 0) {
        m = r.crown1;
        crownStep = kDirectionSeventyDegrees;
    }
    int p = -1;
    double pavilionStep = 0;
    // The second driver, p, is chosen the same way from pavilion, depth and pavilion1, with a
    // fixed 0.02 added to the tangent.
    if (r.pavilion >= 0) {
        p = r.pavilion;
        const double v = values[r.pavilion];
        pavilionStep = (std::atan(std::tan(v) + 0.02) - v) * 100;
    } else if (r.depth >= 0) {
        p = r.depth;
        pavilionStep = 1;
    } else if (r.pavilion1 >= 0) {
        p = r.pavilion1;
        pavilionStep = kDirectionSeventyDegrees;
    }

    // A divisor of 0 would make the shift infinite: no shifted steps then.
    const bool shifted = std::fabs(b) >= 1e-12;
    const DEVORU u(0, 0, shifted ? -kDirectionAxisShift * a / b : 0.0);
    const SPIN back = ~placement.spin;
    // Undoes placement: spin reversed, scale inverted, shift turned back and divided by the scale.
    // With no turn, scale 2 and a shift of 6 along z, this gives scale 0.5 and shift -3. The scale
    // must not be 0.
    const BASIS inverse(back, -(1 / placement.scale) * back(placement.shift), 1 / placement.scale, placement.flags);
    // Uses m as the parameter index, so callers check m >= 0 first.
    auto shiftedStep = [&](double s, const DEVORU& v) {
        return std::make_unique<ShiftedParameterStep>(m, s, v, placement, inverse);
    };
    const double B = crownStep, F = pavilionStep;
    if (m >= 0 && p >= 0 && shifted) {
        // The drivers move in opposite senses, with p's step 5% under or over F. For B = 2 and F =
        // 1 the first entry changes m by -0.5 and p by 0.2375, both after the division by 4. The
        // shift is u when m goes down and -u when it goes up.
        const double sign[4] = {-1, -1, 1, 1};
        const double pavilion[4] = {0.95, 1.05, -0.95, -1.05};
        for (int k = 0; k < 4; ++k)
            out.emplace_back(new CombinedStep(m, shiftedStep(sign[k] * B, sign[k] < 0 ? u : -1.0 * u),
                                              std::make_unique<ParameterStep>(p, pavilion[k] * F)));
    }
    // Pairs of a driver against the girdle: four weighted forms for the
    // angle drivers, two plain ones otherwise.
    auto girdlePairs = [&](int driver, double step, bool weighted) {
        if (weighted) {
            pair(driver, -1.05 * step, r.girdle, 1);
            pair(driver, -0.95 * step, r.girdle, 1);
            pair(driver, 1.05 * step, r.girdle, -1);
            pair(driver, 0.95 * step, r.girdle, -1);
        } else {
            pair(driver, -step, r.girdle, 1);
            pair(driver, step, r.girdle, -1);
        }
    };
    if (m >= 0 && r.girdle >= 0)
        girdlePairs(m, B, m == r.crown);
    if (p >= 0) {
        if (r.girdle >= 0)
            girdlePairs(p, F, p == r.pavilion);
        if (r.culetX >= 0) {
            pair(p, F, r.culetX, 1);
            pair(p, F, r.culetX, -1);
        }
        if (r.culetY >= 0) {
            pair(p, F, r.culetY, 1);
            pair(p, F, r.culetY, -1);
        }
    }
    // The fixed 4 becomes a change of 1 after the division, set against B / 4 on the driver.
    if (r.square >= 0 && m >= 0) {
        pair(r.square, -4, m, B);
        pair(r.square, 4, m, -B);
    }
    if (r.lower >= 0 && p >= 0) {
        pair(r.lower, -4, p, F);
        pair(r.lower, 4, p, -F);
    }
    // Here pavilion1 comes before pavilion, the reverse of the order used for p, while the step is
    // still p's F.
    const int tierA = r.pavilion1 >= 0 ? r.pavilion1 : r.pavilion;
    if (tierA >= 0 && r.pavilion2 >= 0) {
        pair(tierA, F, r.pavilion2, -F);
        pair(tierA, -F, r.pavilion2, F);
    }
    if (r.pavilion2 >= 0 && r.pavilion3 >= 0) {
        pair(r.pavilion2, F, r.pavilion3, -F);
        pair(r.pavilion2, -F, r.pavilion3, F);
    }
    // Besides the combined steps above, the first driver also moves alone with its shift.
    if (m >= 0 && shifted) {
        out.push_back(shiftedStep(-B, u));
        out.push_back(shiftedStep(B, -1.0 * u));
    }
}
