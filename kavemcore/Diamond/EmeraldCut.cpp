/*
 * Describes the emerald step cut and its square variant as plain functions over one block of
 * numbers, handed to RECTANGULAR_CUT through the EmeraldForm table. Solve turns an edited value
 * into block changes, IsValid judges the block, and Build turns block and size into the 58
 * vertices that one constant loop table joins into facets. Derived answers values that the block
 * does not hold as such. Heights are fractions of the size D and angles are radians. Three crown
 * steps must end at the table and three pavilion steps at the keel, so changing one step entry
 * usually forces another to give way.
 */
#include "Diamond/EmeraldCut.h"

#include <array>
#include <cmath>

const GUID EmeraldCuttingGuid = {0xFE6BC6EC, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID SquareEmeraldCuttingGuid = {0xC51AD814, 0x9719, 0x4D02, {0xA5, 0x0D, 0x03, 0x35, 0xFD, 0xAF, 0x9F, 0x8C}};

namespace {

// Tangents and first step heights under the first limit count as zero; the second, smaller limit
// guards the divisions in Derived and Solve.
constexpr double kLeastTangent = 1e-6;
constexpr double kLeastDivisor = 1e-8;

// Entries stand in the order of the EMERALD_ indices. With these numbers the crown is 0.1412 of
// the size, the pavilion 0.4950 and the girdle 0.02, so the total depth, id 19, is about 0.656.
constexpr double kDefaultBlock[EMERALD_BLOCK_COUNT] = {
    1.5,                 // Rt
    0.6,                 // t
    0.225,               // cb
    0.02,                // gh
    0.7853981633974483,  // fc, 45 degrees
    0.6981317007977318,  // B0, 40 degrees
    0.6108652381980153,  // B1, 35 degrees
    0.4188790204786391,  // B2, 24 degrees
    0.8726646259971648,  // A0, 50 degrees
    0.7155849933176751,  // A1, 41 degrees
    0.6283185307179586,  // A2, 36 degrees
    0.08,                // c1
    0.5,                 // k12
    0.2525,              // p1
    0.8,                 // k14
    0.0,                 // reserved
    0.0,                 // last pavilion depth
};

constexpr std::array<double, EMERALD_BLOCK_COUNT> kSquareDefaults = SquareDefaults(kDefaultBlock, EMERALD_RATIO);

// Rings of eight: 0 table, 1 and 2 crown steps, 3 upper and 4 lower
// girdle, 5 and 6 pavilion steps; keel 56 (+x) and 57 (-x).
constexpr int kLoopEntries = 9 + 48 * 5 + 6 * 4 + 2 * 5 + 1;

// The entry count must match the loops written here, each closed by repeating its first corner: 9
// for the table, 48 quads of 5, six triangles of 4, two keel quads of 5 and the end mark, 284 in
// all.
constexpr std::array<uint16_t, kLoopEntries> MakeLoops()
{
    LOOP_TABLE_BUILDER<kLoopEntries> t;
    auto loop = [&t](std::initializer_list<int> corners) { t.loop(corners); };
    loop({0, 1, 2, 3, 4, 5, 6, 7});
    // Each side appears once, so this order affects only how the facets are numbered, not their
    // shape.
    constexpr int kCrownOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    for (int r = 0; r <= 3; ++r) {
        for (int k : kCrownOrder) {
            const int k1 = (k + 1) % 8;
            // Joins ring r to the ring below it; r = 3 gives the girdle. For r = 0 and k = 7 the
            // next corner wraps to 0 and the loop is 7, 15, 8, 0.
            loop({8 * r + k, 8 * r + 8 + k, 8 * r + 8 + k1, 8 * r + k1});
        }
    }
    constexpr int kPavilionOrder[8] = {0, 5, 4, 7, 3, 6, 1, 2};
    for (int r = 4; r <= 5; ++r) {
        for (int k : kPavilionOrder) {
            const int k1 = (k + 1) % 8;
            // The same turning direction as in the crown, only begun at another corner: r = 4, k =
            // 0 gives 41, 33, 32, 40. Reversing it would turn these facets inward.
            loop({8 * r + 8 + k1, 8 * r + k1, 8 * r + k, 8 * r + 8 + k});
        }
    }
    // The last step closes on the keel. The two quads are the long sides and hold both keel ends;
    // the triangles are the four chamfers and the two short ends, each touching the end on its own
    // side.
    loop({56, 49, 48});
    loop({56, 54, 53, 57});
    loop({57, 51, 50});
    loop({56, 48, 55});
    loop({57, 52, 51});
    loop({56, 55, 54});
    loop({57, 50, 49, 56});
    loop({57, 53, 52});
    return t.finish();
}

constexpr std::array<uint16_t, kLoopEntries> kLoops = MakeLoops();
static_assert(kLoops.back() == 0xFFFF);

const uint16_t* EmeraldLoops()
{
    return kLoops.data();
}

constexpr uint16_t kKeel[] = {56, 57, 0xFFFF};

}  // namespace

// The closing counts agree with the loop table: 58 vertices and 57 facets, whose 226 sides pair up
// into 113 edges. A change to the rings or loops has to be followed here and in the square class,
// which shares the topology.
const BUILTIN_CUT_CLASS EmeraldClass = {
    EmeraldCuttingGuid, "Emerald", -260, EMERALD_BLOCK_COUNT, kDefaultBlock, EmeraldLoops,
    58, 113, 57,
};

const BUILTIN_CUT_CLASS SquareEmeraldClass = {
    SquareEmeraldCuttingGuid, "Square Emerald", -273, EMERALD_BLOCK_COUNT, kSquareDefaults.data(),
    EmeraldLoops, 58, 113, 57,
};

namespace {

// Both limits are excluded, and a NaN angle fails as well.
bool AngleInRange(double a)
{
    return a > STEP_CUT_LEAST_ANGLE && a < STEP_CUT_MOST_ANGLE;
}

// The crown steps B0-B2 and the pavilion steps A0-A2 follow each other.
static_assert(EMERALD_CROWN_2 == EMERALD_CROWN_0 + 2 && EMERALD_PAVILION_0 == EMERALD_CROWN_0 + 3 &&
              EMERALD_PAVILION_2 == EMERALD_CROWN_0 + 5);

// Their tangents.
std::array<double, 6> StepTangents(const double* b)
{
    std::array<double, 6> tangents{};
    // The result runs B0, B1, B2, A0, A1, A2; Build and Derived unpack it by position.
    for (int i = 0; i < 6; ++i) {
        tangents[i] = std::tan(b[EMERALD_CROWN_0 + i]);
    }
    return tangents;
}

// Every ring is the girdle outline drawn in towards the keel, so the work is to find each ring's
// share of the way in and its height. Share 0 is the girdle and share 1 the keel itself; the table
// lies at 1 - t.
void Build(RECTANGULAR_CUT& cut)
{
    const double* b = cut.block();
    const double D = cut.size();
    const double W = D / 2;
    // The gap is added to the ratio, so at ratio 1 the keel's half length is the gap times W
    // instead of 0.
    const double L = (b[EMERALD_RATIO] + STEP_CUT_KEEL_GAP) * W;
    // Half the girdle's thickness: rings 3 and 4 lie at +g and -g, which makes the whole girdle
    // entry times D.
    const double g = b[EMERALD_GIRDLE] * W;
    const double K = std::tan(b[EMERALD_CHAMFER_ANGLE]);
    const double C = b[EMERALD_CHAMFER] * D;
    const auto [tanB0, tanB1, tanB2, tanA0, tanA1, tanA2] = StepTangents(b);
    const double c1 = b[EMERALD_CROWN_STEP];
    const double k12 = b[EMERALD_CROWN_SHARE];
    const double p1 = b[EMERALD_PAVILION_STEP];
    const double k14 = b[EMERALD_PAVILION_SHARE];
    const double t = b[EMERALD_TABLE];

    // A chamfer drops C across the width and takes C / K along the length, so its slope is the
    // tangent of the chamfer angle. At size 10 the defaults give C = 2.25 and K = 1: the first
    // corner has y = 2.75 and the second lies 2.25 short of L.
    const DEVORU2 girdle[8] = {
        DEVORU2(L, W - C),  DEVORU2(L - C / K, W),     DEVORU2(-(L - C / K), W),  DEVORU2(-L, W - C),
        DEVORU2(-L, -(W - C)), DEVORU2(-(L - C / K), -W), DEVORU2(L - C / K, -W), DEVORU2(L, -(W - C)),
    };
    const double keelX = L - W;
    DEVORU* vertices = cut.vertices;
    auto ring = [&](int first, double s, double z) {
        for (int k = 0; k < 8; ++k) {
            const DEVORU2& p = girdle[k];
            // Each corner moves towards the keel end on its own side of x = 0. Both the long sides
            // and the ends start W away from it, so one share gives them the same run and thus the
            // same step angle.
            const double px = p.x > 0 ? keelX : -keelX;
            vertices[first + k] = DEVORU(p.x - s * (p.x - px), p.y - s * p.y, z);
        }
    };

    // Runs are shares of W, hence the factor 2 on heights given as fractions of D. The defaults
    // give 0.191 and 0.114, and the third step takes the 0.095 left before the table at 0.6.
    const double r1 = 2 * c1 / tanB0;
    const double r2 = 2 * k12 * c1 / tanB1;
    const double r3 = 1 - r1 - r2 - t;
    const double z1 = g + r1 * tanB0 * W;
    const double z2 = z1 + r2 * tanB1 * W;
    const double z3 = z2 + r3 * tanB2 * W;
    const double q1 = 2 * p1 / tanA0;
    const double q2 = 2 * k14 * p1 / tanA1;
    const double zp1 = -g - q1 * tanA0 * W;
    const double zp2 = zp1 - q2 * tanA1 * W;
    // The last step covers whatever run remains to the keel, so its depth follows from the other
    // entries; the block's last depth is not read.
    const double zk = zp2 - tanA2 * (1 - (q1 + q2)) * W;

    ring(0, r1 + r2 + r3, z3);
    ring(8, r1 + r2, z2);
    ring(16, r1, z1);
    ring(24, 0, g);
    ring(32, 0, -g);
    ring(40, q1, zp1);
    ring(48, q1 + q2, zp2);
    vertices[56] = DEVORU(keelX, 0, zk);
    vertices[57] = DEVORU(-keelX, 0, zk);
}

// NaN in a tested entry fails its comparison. Step angles may stay equal but not grow steeper away
// from the girdle. The chamfer limits keep the outline's corners in order and its second and third
// corners on their own sides of x = 0, which Build's choice of keel end needs. The last two tests
// leave the third crown and pavilion steps a run of at least zero.
bool IsValid(const double* b, double)
{
    const auto [Rt, t, cb, gh, fc, B0, B1, B2, A0, A1, A2, c1, k12, p1, k14, reserved, lastDepth] =
        BlockEntries<EMERALD_BLOCK_COUNT>(b);
    auto unit = [](double x) { return x > 0 && x < 1; };
    return unit(c1) && unit(k12) && unit(t) && unit(p1) && unit(k14) &&                       //
           B2 > STEP_CUT_LEAST_ANGLE && B2 <= B1 && B1 <= B0 && B0 < STEP_CUT_MOST_ANGLE &&   //
           A2 > STEP_CUT_LEAST_ANGLE && A2 <= A1 && A1 <= A0 && A0 < STEP_CUT_MOST_ANGLE &&   //
           cb > 0 && cb < 0.5 && AngleInRange(fc) && Rt >= 1 && cb / std::tan(fc) < Rt * 0.5 &&  //
           t <= 1 - 2 * (1 / std::tan(B0) + k12 / std::tan(B1)) * c1 &&                     //
           1 - 2 * (1 / std::tan(A0) + k14 / std::tan(A1)) * p1 >= 0;
}

// ---------------------------------------------------------------------------
// Parameters.

// The third step's height from the tangents of the three step angles, the
// first step's height, the second's share of it and the table (0 for the
// pavilion).
double ThirdStepHeight(double tan0, double tan1, double tan2, double first, double share, double table)
{
    // Starts from half the width, takes off the runs of the first two steps and half the table,
    // and climbs the rest at the third angle. Default crown: 0.5 - 0.0953 - 0.0571 - 0.3 = 0.0475,
    // times 0.4452 is 0.0212.
    return (0.5 - first / tan0 - share * first / tan1 - table * 0.5) * tan2;
}

// The three steps' height as a fraction of D; -1 where one of the first
// two angles has no tangent above 1e-6.
double StepsHeight(double a0, double a1, double a2, double first, double share, double table)
{
    const double tan0 = std::tan(a0);
    const double tan1 = std::tan(a1);
    // Written as a negated test so that a NaN tangent also ends in -1.
    if (!(tan0 > kLeastTangent && tan1 > kLeastTangent)) {
        return -1;
    }
    return (share + 1) * first + ThirdStepHeight(tan0, tan1, std::tan(a2), first, share, table);
}

double CrownHeight(const double* b)
{
    return StepsHeight(b[EMERALD_CROWN_0], b[EMERALD_CROWN_1], b[EMERALD_CROWN_2], b[EMERALD_CROWN_STEP],
                       b[EMERALD_CROWN_SHARE], b[EMERALD_TABLE]);
}

// The table is passed as 0 because the pavilion runs on to the keel. By default the first two
// steps give 1.8 * 0.2525 = 0.4545 and the third 0.0405, together 0.495.
double PavilionDepth(const double* b)
{
    return StepsHeight(b[EMERALD_PAVILION_0], b[EMERALD_PAVILION_1], b[EMERALD_PAVILION_2], b[EMERALD_PAVILION_STEP],
                       b[EMERALD_PAVILION_SHARE], 0);
}

// Answers 1 for each id it handles, even when the value itself is -1 for a height that cannot be
// worked out; callers must look at both. The size is not used, since the results are ratios and
// fractions of it.
int Derived(const double* b, double, int id, double* out)
{
    const auto [Rt, t, cb, gh, fc, B0, B1, B2, A0, A1, A2, c1, k12, p1, k14, reserved, lastDepth] =
        BlockEntries<EMERALD_BLOCK_COUNT>(b);
    const auto [tanB0, tanB1, tanB2, tanA0, tanA1, tanA2] = StepTangents(b);
    switch (id) {
    case 19: {
        const double hc = CrownHeight(b);
        const double hp = PavilionDepth(b);
        *out = hc == -1 || hp == -1 ? -1 : hc + hp + b[EMERALD_GIRDLE];
        return 1;
    }
    // The third crown step's height over the second's, about 0.53 by default. Solve holds this
    // ratio fixed when it changes a crown angle.
    case 28:
        *out = tanB2 * ((((1 - t) * 0.5) / c1 - 1 / tanB0) / k12 - 1 / tanB1);
        return 1;
    // The same ratio for the pavilion, about 0.2 by default; X is twice the second step's height.
    case 31: {
        const double X = 2 * k14 * p1;
        *out = tanA2 * (1 - 2 * p1 / tanA0 - X / tanA1) / X;
        return 1;
    }
    case 157:
        *out = c1 * k12;
        return 1;
    case 158:
        *out = tanB0 > kLeastDivisor && tanB1 > kLeastDivisor ? ThirdStepHeight(tanB0, tanB1, tanB2, c1, k12, t) : -1;
        return 1;
    case 160:
        *out = p1 * k14;
        return 1;
    case 161:
        *out = tanA0 > kLeastDivisor && tanA1 > kLeastDivisor ? ThirdStepHeight(tanA0, tanA1, tanA2, p1, k14, 0) : -1;
        return 1;
    // The chamfer's edge length as a fraction of D: 0.225 / sin 45 degrees = 0.318.
    case 167: {
        const double fc = b[EMERALD_CHAMFER_ANGLE];
        *out = std::fabs(fc) > kLeastDivisor ? b[EMERALD_CHAMFER] / std::sin(fc) : 0;
        return 1;
    }
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

// The run of three steps of angles a0, a1 and a2 per unit of the first
// step's height, with the second share times as high and the third ratio
// times the second.
double StepRun(double a0, double a1, double a2, double share, double ratio)
{
    // Multiplied by the first step's height this is the whole run. For the default crown it is
    // about 2.5, and 2.5 * 0.08 = 0.2, just half of 1 - t at table 0.6.
    return 1 / std::tan(a0) + (1 / std::tan(a1) + ratio / std::tan(a2)) * share;
}

// The crown height (crown) or the pavilion depth set to v by scaling its
// steps; 0 when the current one is not a positive number.
int ScaleToHeight(double* b, bool crown, double v)
{
    const double h = crown ? CrownHeight(b) : PavilionDepth(b);
    // Catches the -1 of StepsHeight and NaN as well as an infinite height, before the division.
    if (!(h > 0 && std::isfinite(h))) {
        return 0;
    }
    const double s = v / h;
    // The crown keeps its angles, so heights and runs grow together and the table gives way: s =
    // 1.5 turns table 0.6 into 0.4. The pavilion has no table to move, so its tangents grow with
    // its heights and every run stays as it was.
    if (crown) {
        b[EMERALD_CROWN_STEP] = s * b[EMERALD_CROWN_STEP];
        b[EMERALD_TABLE] = 1 - (1 - b[EMERALD_TABLE]) * s;
    } else {
        double* A = b + EMERALD_PAVILION_0;
        b[EMERALD_PAVILION_STEP] = s * b[EMERALD_PAVILION_STEP];
        for (int i = 0; i < 3; ++i) {
            A[i] = std::atan(std::tan(A[i]) * s);
        }
        b[EMERALD_LAST_DEPTH] = v;
    }
    return 1;
}

// The short names are references into the block, so each case must read an old value before
// overwriting it. A result of 1 means the id was handled, not that the block changed or is valid;
// IsValid judges that. A failed height scaling gives 0.
int Solve(double* b, double size, int id, double v)
{
    double& t = b[EMERALD_TABLE];
    double& c1 = b[EMERALD_CROWN_STEP];
    double& k12 = b[EMERALD_CROWN_SHARE];
    double& p1 = b[EMERALD_PAVILION_STEP];
    double& k14 = b[EMERALD_PAVILION_SHARE];
    // The crown step angles B[0..2] and the pavilion step angles A[0..2].
    double* B = b + EMERALD_CROWN_0;
    double* A = b + EMERALD_PAVILION_0;
    // A step angle whose tangent is multiplied by s.
    auto steeper = [](double& angle, double s) { angle = std::atan(std::tan(angle) * s); };
    // A first crown or pavilion step set with the second's height kept,
    // and the second's height set; a step below 1e-6 changes nothing.
    auto setFirstStep = [&](double& step, double& share) {
        // The share is worked out first, while step still holds the old height. Changing 0.08 to
        // 0.1 turns share 0.5 into 0.4, and the second step stays 0.04 high.
        if (std::fabs(v) >= kLeastTangent) {
            share = step / v * share;
            step = v;
        }
        return 1;
    };
    auto setSecondHeight = [&](double step, double& share) {
        if (std::fabs(step) >= kLeastTangent) {
            share = v / step;
        }
        return 1;
    };
    switch (id) {
    case 3:
    case 20: {
        // Keeps the table, the other two angles and the ratios between step heights. S / c1 is the
        // run per unit of first step, in which only the first cotangent changes.
        const double S = (1 - t) * 0.5;
        c1 = S / (S / c1 + (1 / std::tan(v) - 1 / std::tan(B[0])));
        B[0] = v;
        return 1;
    }
    case 43:
    case 49:
        if (v > 0) {
            // Here the step heights are kept and the table moves: every run is scaled by s and the
            // other two tangents are divided by it.
            const double s = std::tan(B[0]) / std::tan(v);
            B[1] = std::atan(std::tan(B[1]) / s);
            B[2] = std::atan(std::tan(B[2]) / s);
            t = 1 - (1 - t) * s;
            B[0] = v;
        } else {
            B[0] = -1;
        }
        return 1;
    case 4: {
        // Every tangent and the first step grow by s, so the runs, and with them the ring
        // outlines, stay put while the depth scales. The factor needs the old angle, so it comes
        // before the assignment.
        const double s = std::tan(v) / std::tan(A[0]);
        A[0] = v;
        p1 = s * p1;
        steeper(A[1], s);
        steeper(A[2], s);
        return 1;
    }
    case 5:
    case 38:
    case 6:
    case 39:
    case 48:
        return ScaleToHeight(b, id == 5 || id == 38, v);
    case 7:
        // The step angles are kept, so all crown heights scale with the run left beside the table:
        // going from 0.6 to 0.5 raises c1 from 0.08 to 0.1. The old table must still be in place.
        c1 = (1 - v) / (1 - t) * c1;
        t = v;
        return 1;
    case 21:
    case 22: {
        double X = 0;
        // The third step's ratio is taken before the angle changes; c1 is then refitted so that
        // the three steps again fill the run beside the unchanged table.
        Derived(b, size, 28, &X);
        (id == 21 ? B[1] : B[2]) = v;
        c1 = ((1 - t) * 0.5) / StepRun(B[0], B[1], B[2], k12, X);
        return 1;
    }
    case 23: {
        // Unlike id 4, this leaves the other two angles and the height ratios alone and lets p1
        // take up the change in run.
        const double c = 1 / std::tan(v) - 1 / std::tan(A[0]);
        p1 = 1 / (1 / p1 + 2 * c);
        A[0] = v;
        return 1;
    }
    case 24:
    case 25: {
        const double P = 2 * k14 * p1;
        // The ratio of id 31, read with the old angles for the same reason as in the crown case.
        // The run to refill is 0.5, half the width.
        const double Z = (1 - 2 * p1 / std::tan(A[0]) - P / std::tan(A[1])) * std::tan(A[2]) / P;
        (id == 24 ? A[1] : A[2]) = v;
        p1 = 0.5 / StepRun(A[0], A[1], A[2], k14, Z);
        return 1;
    }
    case 28:
        // A different third step is paid for by the table; the pavilion's counterpart, id 31,
        // refits p1 instead.
        t = 1 - 2 * StepRun(B[0], B[1], B[2], k12, v) * c1;
        return 1;
    case 31:
        p1 = 0.5 / StepRun(A[0], A[1], A[2], k14, v);
        return 1;
    case 33: {
        double& fc = b[EMERALD_CHAMFER_ANGLE];
        double& cb = b[EMERALD_CHAMFER];
        if (std::fabs(std::sin(fc)) > kLeastDivisor) {
            // Holds the chamfer's edge length, id 167, while its angle turns: from 45 to 30
            // degrees the entry falls from 0.225 to 0.159 and the length stays 0.318.
            cb = std::sin(v) / std::sin(fc) * cb;
            fc = v;
        }
        return 1;
    }
    case 156:
    case 159:
        return id == 156 ? setFirstStep(c1, k12) : setFirstStep(p1, k14);
    case 157:
    case 160:
        return id == 157 ? setSecondHeight(c1, k12) : setSecondHeight(p1, k14);
    case 158: {
        const double tanB0 = std::tan(B[0]);
        const double tanB1 = std::tan(B[1]);
        if (v > kLeastDivisor && tanB0 > kLeastDivisor && tanB1 > kLeastDivisor && std::tan(B[2]) > kLeastDivisor) {
            // The table is whatever the three runs leave over. A height or tangent that is too
            // small leaves the block as it was.
            t = 1 - 2 * (c1 / tanB0 + v / std::tan(B[2]) + k12 * c1 / tanB1);
        }
        return 1;
    }
    case 161: {
        const double tanA0 = std::tan(A[0]);
        const double tanA1 = std::tan(A[1]);
        // The run left for the last step, 0.0558 by default; a height of 0.04 over it gives an
        // angle of about 35.7 degrees. Without a usable run the angle is left alone.
        const double R = 0.5 - p1 / tanA0 - k14 * p1 / tanA1;
        if (v > kLeastDivisor && tanA0 > kLeastDivisor && tanA1 > kLeastDivisor && R > kLeastDivisor) {
            A[2] = std::atan(v / R);
        }
        return 1;
    }
    case 167:
        b[EMERALD_CHAMFER] = std::sin(b[EMERALD_CHAMFER_ANGLE]) * v;
        return 1;
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

// Several ids may name one entry and still differ in Solve: 3 and 20 set the first crown angle
// with the table kept, 43 and 49 with the step heights kept.
constexpr CUT_STORED_ENTRY kStored[] = {
    {EMERALD_RATIO, {10}}, {EMERALD_TABLE, {7}}, {EMERALD_CHAMFER, {34}}, {EMERALD_GIRDLE, {2, 37}},
    {EMERALD_CHAMFER_ANGLE, {33}}, {EMERALD_CROWN_0, {3, 20, 43, 49}}, {EMERALD_CROWN_1, {21}},
    {EMERALD_CROWN_2, {22}}, {EMERALD_PAVILION_0, {4, 23}}, {EMERALD_PAVILION_1, {24}}, {EMERALD_PAVILION_2, {25}},
    {EMERALD_CROWN_STEP, {26, 156}}, {EMERALD_CROWN_SHARE, {27}}, {EMERALD_PAVILION_STEP, {29, 159}},
    {EMERALD_PAVILION_SHARE, {30}},
};

}  // namespace

// storedCount spans the whole block, including the reserved entry and the last pavilion depth,
// which have no id in kStored.
const RECTANGULAR_CUT_FORM EmeraldForm = {
    .build = Build, .valid = IsValid, .derived = Derived, .solve = Solve, .stored = kStored, .ratio = EMERALD_RATIO,
    .crownHeight = CrownHeight, .pavilionDepth = PavilionDepth,
    .culet = kKeel, .record = RECTANGULAR_RECORD::TAGGED_BLOCK, .tag = "CUT2", .storedCount = EMERALD_BLOCK_COUNT,
    .framed = true,
};
