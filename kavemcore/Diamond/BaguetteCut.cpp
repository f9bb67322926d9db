/*
 * Describes two rectangular step cuts that share one facet layout and differ in their default
 * proportions. A block of 13 numbers, angles in radians and widths as fractions of the width W,
 * drives it all: Build turns it into 26 vertices, IsValid limits it, Derived computes further
 * proportions from it and Solve changes it to reach a wanted one. BaguetteForm hands these
 * functions to the code for rectangular cuts. Vertex numbers tie Build to the loop tables, so both
 * must change together.
 */
#include "Diamond/BaguetteCut.h"

#include <array>
#include <cmath>

const GUID BaguetteCuttingGuid = {0xFE6BC6E5, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID SquareBagetCuttingGuid = {0x25DD8095, 0x5002, 0x4FC1, {0xBC, 0xA7, 0xE1, 0xAE, 0x01, 0xB3, 0x51, 0x7F}};

namespace {

// The middle pavilion step has no width entry; it takes what the other two leave of the half
// width, here 0.5 - 0.1 - 0.1 = 0.3.
constexpr double kDefaultBlock[BAGUETTE_BLOCK_COUNT] = {
    0.6981317007977318,  // 40 degrees
    0.4188790204786391,  // 24 degrees
    0.8726646259971648,  // 50 degrees
    0.7155849933176751,  // 41 degrees
    0.6283185307179586,  // 36 degrees
    1.6,                 // L/W
    0.02,                // girdle
    0.1,                 // crown step widths
    0.1,
    0.1,                 // first pavilion step width
    0.1,                 // third pavilion step width
    0.0,                 // total height
    0.0,
};

constexpr std::array<double, BAGUETTE_BLOCK_COUNT> kSquareDefaults = SquareDefaults(kDefaultBlock, BAGUETTE_RATIO);

// Table 0-3, first crown step 4-7, girdle 8-11 (top) and 12-15 (bottom),
// pavilion steps 16-19 and 20-23, keel 24 (+x) and 25 (-x).
constexpr uint16_t kLoops[] = {
    0,  1,  2,  3,  0,  0,  4,  5,  1,  0,  4,  8,  9,  5,  4,  8,  12, 13, 9,  8,  1,  5,  6,  2,  1,
    5,  9,  10, 6,  5,  9,  13, 14, 10, 9,  2,  6,  7,  3,  2,  6,  10, 11, 7,  6,  10, 14, 15, 11, 10,
    3,  7,  4,  0,  3,  7,  11, 8,  4,  7,  11, 15, 12, 8,  11, 12, 16, 17, 13, 12, 16, 20, 21, 17, 16,
    20, 24, 21, 20, 13, 17, 18, 14, 13, 17, 21, 22, 18, 17, 21, 24, 25, 22, 21, 14, 18, 19, 15, 14, 18,
    22, 23, 19, 18, 22, 25, 23, 22, 15, 19, 16, 12, 15, 19, 23, 20, 16, 19, 23, 25, 24, 20, 23, 0xFFFF,
};

// Each loop repeats its first vertex to close, and the next starts right after it: 0 1 2 3 0 is
// the table, 0 4 5 1 0 the crown facet beside it. 0xFFFF ends the list.
const uint16_t* BaguetteLoops()
{
    return kLoops;
}

// The edge between the two keel vertices, used as the form's culet.
constexpr uint16_t kKeel[] = {24, 25, 0xFFFF};

}  // namespace

// The last numbers are vertices, edges and facets and must agree with the loops: 23 four-sided
// facets and 2 triangles have 98 sides, each edge shared by two, so 49 edges, and 26 - 49 + 25 =
// 2.
const BUILTIN_CUT_CLASS BaguetteClass = {
    BaguetteCuttingGuid, "Baguette", -264, BAGUETTE_BLOCK_COUNT, kDefaultBlock, BaguetteLoops, 26, 49, 25,
};

const BUILTIN_CUT_CLASS SquareBagetClass = {
    SquareBagetCuttingGuid, "Square Baget", -274, BAGUETTE_BLOCK_COUNT, kSquareDefaults.data(),
    BaguetteLoops, 26, 49, 25,
};

namespace {

// Heights are measured from the middle of the girdle. With the default block and W = 1 the table
// lies at about 0.138 and the keel at -0.463.
void Build(RECTANGULAR_CUT& cut)
{
    const double* p = cut.block();
    const double W = cut.size();
    // The gap is added to the ratio, so at ratio 1 the keel is still STEP_CUT_KEEL_GAP * W long.
    const double L = (p[BAGUETTE_RATIO] + STEP_CUT_KEEL_GAP) * W;
    const double l = L / 2;
    const double a = W / 2;
    const double g = p[BAGUETTE_GIRDLE] * W;
    const double c1 = p[BAGUETTE_CROWN_WIDTH_0] * W;
    const double c2 = p[BAGUETTE_CROWN_WIDTH_1] * W;
    const double q1 = p[BAGUETTE_PAVILION_WIDTH_0] * W;
    const double q2 = (0.5 - p[BAGUETTE_PAVILION_WIDTH_0] - p[BAGUETTE_PAVILION_WIDTH_2]) * W;
    // What remains is the half width of the lowest rectangle, equal to the third pavilion width
    // times W.
    const double r = a - q1 - q2;

    const double z1 = g / 2 + std::tan(p[BAGUETTE_CROWN_0]) * c1;
    const double z2 = z1 + std::tan(p[BAGUETTE_CROWN_1]) * c2;
    const double z3 = -g / 2 - std::tan(p[BAGUETTE_PAVILION_0]) * q1;
    const double z4 = z3 - std::tan(p[BAGUETTE_PAVILION_1]) * q2;
    const double zk = z4 - std::tan(p[BAGUETTE_PAVILION_2]) * r;

    // Four corners (+,-), (+,+), (-,+), (-,-) of half sizes x and y.
    DEVORU* v = cut.vertices;
    auto rectangle = [v](int first, double x, double y, double z) {
        v[first] = DEVORU(x, -y, z);
        v[first + 1] = DEVORU(x, y, z);
        v[first + 2] = DEVORU(-x, y, z);
        v[first + 3] = DEVORU(-x, -y, z);
    };
    // The corner order and the first index of each rectangle are what kLoops refers to.
    rectangle(0, l - c1 - c2, a - c1 - c2, z2);
    rectangle(4, l - c1, a - c1, z1);
    rectangle(8, l, a, g / 2);
    rectangle(12, l, a, -g / 2);
    rectangle(16, l - q1, a - q1, z3);
    rectangle(20, l - q1 - q2, r, z4);
    // The end facets run in as far as the side facets, W / 2, so the keel ends at L / 2 - W / 2.
    v[24] = DEVORU((L - W) / 2, 0, zk);
    v[25] = DEVORU((W - L) / 2, 0, zk);
    // The total height is a result, not an input: it overwrites the block's entry on each build,
    // 0.601 for the defaults.
    cut.setEntry(BAGUETTE_TOTAL_HEIGHT, (z2 - zk) / W);
}

// Angles may not grow from the girdle towards the table or the keel, which keeps the outline
// convex. The width sums stay below 0.5 so that the table and the middle pavilion step keep a
// positive width. A NaN in a compared entry fails the test.
bool IsValid(const double* p, double)
{
    const auto [p0, p1, p2, p3, p4, ratio, girdle, p7, p8, p9, p10, height, unused] =
        BlockEntries<BAGUETTE_BLOCK_COUNT>(p);
    const double least = STEP_CUT_LEAST_ANGLE;
    return p7 > 0 && p7 < 0.5 && p8 > 0 && p8 < 0.5 && p7 + p8 < 0.5 &&  //
           p0 > least && p0 < STEP_CUT_MOST_ANGLE && p1 > least && p1 <= p0 &&  //
           p2 > least && p2 < STEP_CUT_MOST_ANGLE && p3 > least && p3 <= p2 && p4 > least && p4 <= p3 &&
           p9 > 0 && p10 > 0 && p9 + p10 < 0.5 && ratio >= 1;
}

// ---------------------------------------------------------------------------
// Parameters: crown height and pavilion depth per unit of W.

double CrownHeight(const double* p)
{
    return p[BAGUETTE_CROWN_WIDTH_0] * std::tan(p[BAGUETTE_CROWN_0]) +
           p[BAGUETTE_CROWN_WIDTH_1] * std::tan(p[BAGUETTE_CROWN_1]);
}

// For the default block: 0.119 + 0.261 + 0.073 = 0.453.
double PavilionDepth(const double* p)
{
    const double p9 = p[BAGUETTE_PAVILION_WIDTH_0];
    const double p10 = p[BAGUETTE_PAVILION_WIDTH_2];
    return std::tan(p[BAGUETTE_PAVILION_0]) * p9 + std::tan(p[BAGUETTE_PAVILION_1]) * (0.5 - p9 - p10) +
           std::tan(p[BAGUETTE_PAVILION_2]) * p10;
}

// Writes out only for the ids listed; for others it stays untouched and the return value says so.
int Derived(const double* p, double, int id, double* out)
{
    switch (id) {
    // Table width per W: 1 - 2 * (0.1 + 0.1) = 0.6 for the defaults.
    case 7:
        *out = 1 - 2 * (p[BAGUETTE_CROWN_WIDTH_0] + p[BAGUETTE_CROWN_WIDTH_1]);
        return 1;
    // The share of the keel step in the pavilion depth, about 0.16 for the defaults.
    case 18:
        *out = std::tan(p[BAGUETTE_PAVILION_2]) * p[BAGUETTE_PAVILION_WIDTH_2] / PavilionDepth(p);
        return 1;
    case 19:
        *out = PavilionDepth(p) + CrownHeight(p) + p[BAGUETTE_GIRDLE];
        return 1;
    // The share of the first step in the crown height, about 0.65 for the defaults.
    case 26:
        *out = p[BAGUETTE_CROWN_WIDTH_0] * std::tan(p[BAGUETTE_CROWN_0]) / CrownHeight(p);
        return 1;
    case 29:
        *out = p[BAGUETTE_PAVILION_WIDTH_0] * std::tan(p[BAGUETTE_PAVILION_0]) / PavilionDepth(p);
        return 1;
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

// The width of the end pavilion step at angle end that takes the share v of
// the depth, with the other end step (angle other, width otherWidth) and
// the middle step keeping theirs.
double EndStepWidth(double v, const double* p, int end, int other, int otherWidth)
{
    const double w = p[otherWidth];
    const double tanEnd = std::tan(p[end]);
    const double tanMiddle = std::tan(p[BAGUETTE_PAVILION_1]);
    // Solves v = tanEnd * x / depth for x, where the middle step's width is 0.5 - w - x and so
    // takes up the change. For v between 0 and 1 and positive tangents the divisor is positive.
    return v * (std::tan(p[other]) * w + tanMiddle * (0.5 - w)) / (tanEnd - v * (tanEnd - tanMiddle));
}

int Solve(double* p, double, int id, double v)
{
    auto tanOf = [p](int i) { return std::tan(p[i]); };
    // The angle at i with its tangent divided by x.
    auto flatten = [p](int i, double x) { p[i] = std::atan2(std::tan(p[i]), x); };
    // These are references into the block, so a write to them shows at once in later reads,
    // CrownHeight included. The order of statements below depends on that.
    double& crown0 = p[BAGUETTE_CROWN_WIDTH_0];
    double& crown1 = p[BAGUETTE_CROWN_WIDTH_1];
    switch (id) {
    case 4: {
        // Taken from the old angle, before it is replaced. All three tangents change by one
        // factor, so each step keeps its share of the depth: from 50 to 45 degrees the middle
        // angle goes from 41 to about 36.1.
        const double x = tanOf(BAGUETTE_PAVILION_0) / std::tan(v);
        flatten(BAGUETTE_PAVILION_1, x);
        flatten(BAGUETTE_PAVILION_2, x);
        p[BAGUETTE_PAVILION_0] = v;
        return 1;
    }
    case 5:
    case 38: {
        // Crown height v at fixed angles: both widths change and keep their proportion k, which
        // must be taken before crown0 is written.
        const double k = crown1 / crown0;
        crown0 = v / (k * tanOf(BAGUETTE_CROWN_1) + tanOf(BAGUETTE_CROWN_0));
        crown1 = k * crown0;
        return 1;
    }
    case 6:
    case 39: {
        // Pavilion depth v at fixed widths. The factor is computed once, since each flatten
        // changes the depth.
        const double x = PavilionDepth(p) / v;
        flatten(BAGUETTE_PAVILION_1, x);
        flatten(BAGUETTE_PAVILION_2, x);
        flatten(BAGUETTE_PAVILION_0, x);
        return 1;
    }
    case 7: {
        // The crown width on one side for a table of v. A table of 0.5 gives 0.25, split in the
        // old proportion into 0.125 each for the defaults; crown1 takes the rest from the new
        // crown0.
        const double h = (1 - v) / 2;
        crown0 = crown0 * h / (crown1 + crown0);
        crown1 = h - crown0;
        return 1;
    }
    case 18:
        p[BAGUETTE_PAVILION_WIDTH_2] =
            EndStepWidth(v, p, BAGUETTE_PAVILION_2, BAGUETTE_PAVILION_0, BAGUETTE_PAVILION_WIDTH_0);
        return 1;
    case 26: {
        // The height is saved before the widths change, so the crown keeps it while the table
        // width moves.
        const double h = CrownHeight(p);
        crown1 = h * (1 - v) / tanOf(BAGUETTE_CROWN_1);
        crown0 = h * v / tanOf(BAGUETTE_CROWN_0);
        return 1;
    }
    case 29:
        p[BAGUETTE_PAVILION_WIDTH_0] =
            EndStepWidth(v, p, BAGUETTE_PAVILION_0, BAGUETTE_PAVILION_2, BAGUETTE_PAVILION_WIDTH_2);
        return 1;
    case 43:
    case 49: {
        // Widths are multiplied and tangents divided by the same x, so both crown steps keep their
        // heights and the table width changes instead.
        const double x = tanOf(BAGUETTE_CROWN_0) / std::tan(v);
        crown0 = crown0 * x;
        crown1 = crown1 * x;
        flatten(BAGUETTE_CROWN_1, x);
        p[BAGUETTE_CROWN_0] = v;
        return 1;
    }
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

// Pairs block entries with the ids that stand for them. Solve has its own cases for 4 and 49,
// which move other entries along with the one named here.
constexpr CUT_STORED_ENTRY kStored[] = {
    {BAGUETTE_GIRDLE, {2, 37}}, {BAGUETTE_CROWN_0, {3, 20, 49}}, {BAGUETTE_PAVILION_0, {4, 23}},
    {BAGUETTE_CROWN_1, {21}}, {BAGUETTE_PAVILION_1, {24}}, {BAGUETTE_PAVILION_2, {25}}, {BAGUETTE_RATIO, {10}},
};

}  // namespace

const RECTANGULAR_CUT_FORM BaguetteForm = {
    .build = Build, .valid = IsValid, .derived = Derived, .solve = Solve, .stored = kStored,
    .ratio = BAGUETTE_RATIO, .crownHeight = CrownHeight, .pavilionDepth = PavilionDepth, .culet = kKeel, .culetFlag = 1,
    .record = RECTANGULAR_RECORD::TAGGED, .tag = "CUT2", .storedCount = BAGUETTE_BLOCK_COUNT, .framed = true,
};
