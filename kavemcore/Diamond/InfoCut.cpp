/*
 * Answers the engine's parameter queries for a finished stone by translating engine ids into
 * source ids and converting percentages to fractions and degrees to radians. The constructor takes
 * the cut kind once, and that stored kind picks the branch in later queries. getValueById clears
 * the result and hands over to readMapped, which searches two tables of plain factors first and
 * then a switch for ids that depend on the kind or combine several values. Some cases ask
 * readMapped for another engine id, so changing one rule can change several answers. Mapped ids
 * return 1 when answered and 0 when a needed source value is absent.
 */
#include "Diamond/InfoCut.h"

#include "glue_vc/Text.h"

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// Pi / 180: a source angle of 45 becomes about 0.785 radians.
constexpr double kDegree = 0.017453292519943295;
// A source value of 57 becomes 0.57.
constexpr double kPercent = 0.01;

// Step-cut kinds of the description: the girdle is their mean, the
// pavilion has tiers.
bool StepKind(int kind)
{
    return kind == 2 || kind == 7 || kind == 9 || kind == 10;
}

// Round and fancy kinds whose girdle ratio is length over width.
bool RoundKind(int kind)
{
    // Kinds 0, 3 and 8 are in neither group, so they take the fallback branch wherever the groups
    // are tested.
    return kind == 1 || kind == 4 || kind == 5 || kind == 6;
}

// Engine ids 119-143: a source double times a factor.
struct ScaledRow {
    int engineId;
    int sourceId;
    double factor;
};

constexpr ScaledRow kScaledRows[] = {
    {119, 13, kPercent},   {120, 132, kDegree},   {121, 312, kDegree},   {122, 556, kDegree},
    {123, 684, kDegree},   {124, 824, kDegree},   {125, 1160, kPercent}, {126, 56, kPercent},
    {127, 120, kPercent},  {128, 292, kPercent},  {129, 480, kPercent},  {130, 544, kPercent},
    {131, 664, kPercent},  {132, 800, kPercent},  {133, 1052, kPercent}, {134, 1056, kPercent},
    {135, 1060, kPercent}, {136, 4125, kPercent}, {137, 4117, kDegree},  {138, 436, kPercent},
    {139, 456, kPercent},  {140, 975, 1.0},       {141, 1015, 1.0},      {142, 976, 1.0},
    {143, 1016, 1.0},
};

// Engine ids that are one source double times a factor for every kind.
constexpr ScaledRow kPlainRows[] = {
    {3, 555, kDegree},    {43, 555, kDegree},   {44, 555, kDegree},  {49, 555, kDegree},
    {4, 131, kDegree},    {5, 543, kPercent},   {6, 119, kPercent},  {7, 1159, kPercent},
    {19, 6, kPercent},    {20, 1217, kDegree},  {21, 1257, kDegree}, {22, 1297, kDegree},
    {38, 479, kPercent},  {39, 55, kPercent},   {48, 55, kPercent},  {40, 4124, kPercent},
    {46, 4144, kDegree},  {50, 799, kPercent},  {52, 4120, 1.0},     {55, 4147, kPercent},
    {87, 4147, kPercent},
};

// source double × factor into *out: 1, or 0 when the source lacks it.
int Scaled(CuttingInfoSource& source, int id, double factor, double* out)
{
    double v = 0;
    if (!source.getDouble(id, &v)) {
        return 0;
    }
    *out = v * factor;
    // On the 0 return above, out keeps what the caller put there.
    return 1;
}

// A value that is 0.0 for the kind: answered.
int Zero(double* out)
{
    *out = 0.0;
    return 1;
}

// The extreme (by better) of the source doubles as a fraction, starting
// from start; the first id is taken only when it is better than start.
// 0 when none of them was taken.
int Extreme(CuttingInfoSource& source, std::initializer_list<int> ids, double start, bool (*better)(double, double),
            double* out)
{
    double best = start;
    bool any = false;
    bool first = true;
    for (int id : ids) {
        double v = 0;
        // With start 0.0 and the larger value better, a first value of 0 counts as not given,
        // while a later 0 still makes the query answered with 0.0. Values 3.5, 4 and absent give
        // 0.04.
        if (source.getDouble(id, &v) && (!first || better(v, start))) {
            if (better(v, best)) {
                best = v;
            }
            any = true;
        }
        first = false;
    }
    if (!any) {
        return 0;
    }
    *out = best * kPercent;
    return 1;
}

}  // namespace

const char* InfoCutKindName(int kind)
{
    // The results are string literals, so no caller may free them. Kinds without a case of their
    // own, 1 among them, are named "Brilliant".
    switch (kind) {
    case 0:
        return "Unknown";
    case 2:
    case 10:
        return "Prince";
    case 3:
        return "Pyramid";
    case 4:
        return "Oval";
    case 5:
        return "Marquise";
    case 6:
        return "Pear";
    case 7:
        return "Emerald";
    case 9:
        return "Step Cut";
    default:
        return "Brilliant";
    }
}

std::shared_ptr<CUTTING_INFO_HANDLE> CUTTING_INFO_HANDLE::make(CuttingInfoSource* source)
{
    return std::make_shared<CUTTING_INFO_HANDLE>(source);
}

INFO_CUT::INFO_CUT(CUTTING_INFO_REF handle) : handle_(std::move(handle))
{
    // source() reads the member handle_; the parameter of nearly the same name has already been
    // moved from.
    if (CuttingInfoSource* s = source()) {
        // getDouble leaves its argument alone for an unknown id, so the initial values here serve
        // as the defaults.
        double size = 1.0;
        s->getDouble(INFO_SOURCE_SIZE, &size);
        setSizeValue(size);
        double mass = 0.0;
        s->getDouble(INFO_SOURCE_MASS, &mass);
        setMassValue(mass);
        int kind = 1;
        if (s->getInt(INFO_SOURCE_KIND, &kind)) {
            kind_ = kind;
        }
    }
    // The model owns this copy, which the destructor deletes as an array.
    kindName_ = StrDup(InfoCutKindName(kind_));
    invalidate("Mass");
}

INFO_CUT::~INFO_CUT()
{
    delete[] kindName_;
}

int INFO_CUT::initVertex()
{
    return 0;
}

int INFO_CUT::cutKind()
{
    return 0;
}

const char* INFO_CUT::cuttingName()
{
    return kindName_;
}

DIAMOND_PRICE* INFO_CUT::cloneSelf()
{
    // The constructor reads size, mass and kind again through the shared handle, so values set on
    // this model since are not carried over.
    return new INFO_CUT(handle_);
}

DIAMOND_PRICE* INFO_CUT::cloneCutting()
{
    return new INFO_CUT(handle_);
}

int INFO_CUT::copyCutting(DIAMOND_PRICE*)
{
    return 0;
}

int INFO_CUT::getValueById(int id, double* out)
{
    *out = 0.0;
    // Because out was cleared first, a mapped id whose source value is absent returns 0 with 0.0
    // in out. The caller must pass a valid pointer.
    CuttingInfoSource* s = source();
    if (!s) {
        return DIAMOND_PRICE::getValueById(id, out);
    }
    return readMapped(*s, id, out);
}

int INFO_CUT::readMapped(CuttingInfoSource& s, int id, double* out)
{
    // A table row wins over a switch case with the same id, so an id that needs special handling
    // must stay out of both tables.
    for (const ScaledRow& row : kPlainRows) {
        if (row.engineId == id) {
            return Scaled(s, row.sourceId, row.factor, out);
        }
    }
    for (const ScaledRow& row : kScaledRows) {
        if (row.engineId == id) {
            return Scaled(s, row.sourceId, row.factor, out);
        }
    }
    double a = 0;
    double b = 0;
    switch (id) {
    case 2:
        if (StepKind(kind_)) {
            double sum = 0;
            int n = 0;
            // Absent values are left out of the mean rather than counted as zero: 3, 5 and one
            // absent give 4, hence 0.04.
            for (int sourceId : {1051, 1055, 1059}) {
                if (s.getDouble(sourceId, &a)) {
                    sum += a;
                    ++n;
                }
            }
            if (n == 0) {
                return 0;
            }
            *out = sum / n * kPercent;
            return 1;
        }
        return Scaled(s, 1059, kPercent, out);
    case 10:
        if (RoundKind(kind_)) {
            // A zero divisor is treated like an absent value.
            if (!s.getDouble(10, &a) || !s.getDouble(9, &b) || b == 0.0) {
                return 0;
            }
            *out = a / b;
            return 1;
        }
        return Scaled(s, 14, 1.0, out);
    case 18:
        if (!s.getDouble(435, &a)) {
            return 0;
        }
        *out = (100.0 - a) * kPercent;
        return 1;
    case 23:
        // For other kinds the answer is 0.0 with return 1, which a caller can tell from an absent
        // value.
        return StepKind(kind_) ? Scaled(s, 1753, kDegree, out) : Zero(out);
    case 24:
        if (kind_ == 2 || kind_ == 10) {
            return Scaled(s, 1953, kDegree, out);
        }
        return kind_ == 7 || kind_ == 9 ? Scaled(s, 1793, kDegree, out) : Zero(out);
    case 25:
        return kind_ == 7 || kind_ == 9 ? Scaled(s, 1833, kDegree, out) : Zero(out);
    case 34:
        return kind_ == 7 || kind_ == 9 ? Scaled(s, 4354, kPercent, out) : Zero(out);
    case 37:
        if (RoundKind(kind_)) {
            if (!s.getDouble(1051, &a) || !s.getDouble(1055, &b)) {
                return 0;
            }
            *out = (a + b) * 0.005;
            return 1;
        }
        // Step kinds get their mean here, the remaining kinds source value 1059.
        return readMapped(s, 2, out);
    case 45:
        return readMapped(s, 3, out);
    case 47: {
        if (!s.getDouble(131, &a) || !s.getDouble(1159, &b)) {
            return 0;
        }
        const double p = a * kDegree;
        const double t = b * kPercent;
        // v equals 1 / cos(2p), so 2 / v is 2 cos(2p). At 30 degrees v is 2, and with t = 0.02 the
        // result is 1.02. From 45 degrees on, where the tangent of 2p reaches its pole and changes
        // sign, the answer is 0.0.
        const double v = std::tan(2 * p) * std::tan(p) + 1;
        *out = p < std::numbers::pi / 4 && v != 0.0 ? 2 / v + t : 0.0;
        return 1;
    }
    case 53: {
        double girdle = 0;
        // Turns the fraction of id 37 into a length: for kind 1 with 0.04 and a source size of 6.5
        // the result is 0.26.
        if (!s.getDouble(kind_ == 1 ? 11 : 9, &a) || !readMapped(s, 37, &girdle)) {
            return 0;
        }
        *out = girdle * a;
        return 1;
    }
    case 83:
        return Extreme(s, {1058, 1054, 1050}, 0.0, [](double a, double b) { return a > b; }, out);
    case 86:
        return Extreme(s, {1057, 1053, 1049}, 1e10, [](double a, double b) { return a < b; }, out);
    default:
        return DIAMOND_PRICE::getValueById(id, out);
    }
}
