/*
 * Builds the Prince's vertices from its block of proportions, checks such a block and turns a
 * requested parameter value back into block entries. PrinceForm and PrinceClass hand these
 * functions and tables to the shared rectangular-cut code. Build writes the derived heights back
 * into the block, where kStored finds them, so they are current only after a build. Solve may
 * leave an impossible value such as -1, which IsValid refuses.
 */
#include "Diamond/PrinceCut.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const GUID PrinceCuttingGuid = {0xFE6BC6F0, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID PrinceAliasGuid = {0x4EB61CC5, 0x78C9, 0x4592, {0xAF, 0x4D, 0x77, 0xA1, 0xD1, 0x7F, 0x39, 0x7E}};

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// IsValid does not test the entries preset to -1.0; the two heights and the length among them are
// filled in by Build.
const double kDefaultBlock[PRINCE_BLOCK_COUNT] = {
    36.5 * kDegree, 55 * kDegree, 31 * kDegree, -1.0, 6 * kDegree, -1.0, 1.0, 0.75, 0.02, 0.5,
    0.5,            0.9,          0.5,          -1.0, -1.0,        0.59333333, -1.0, 0.0, 0.0,
};

// Each loop repeats its first vertex to close, as in 0, 15, 8, 0, and 0xFFFF ends the table. The
// numbers are the slots Build fills, so the two must change together.
constexpr uint16_t kLoops[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 15, 8, 0, 7, 15, 0, 7, 0, 8, 1, 0, 15, 19, 16, 8, 15, 1, 8, 16, 9, 1, 19, 23, 20,
    16, 19, 2, 9, 10, 2, 1, 9, 2, 1, 2, 10, 3, 2, 9, 16, 17, 10, 9, 3, 10, 17, 11, 3, 16, 20, 21, 17, 16, 4, 11, 12,
    4, 3, 11, 4, 3, 4, 12, 5, 4, 11, 17, 18, 12, 11, 5, 12, 18, 13, 5, 17, 21, 22, 18, 17, 6, 13, 14, 6, 5, 13, 6,
    5, 6, 14, 7, 6, 13, 18, 19, 14, 13, 7, 14, 19, 15, 7, 18, 22, 23, 19, 18, 23, 24, 20, 23, 20, 24, 28, 20, 20,
    28, 32, 20, 20, 32, 36, 33, 20, 20, 33, 29, 20, 20, 29, 25, 20, 20, 25, 21, 20, 21, 25, 29, 21, 21, 29, 33, 21,
    21, 33, 36, 34, 21, 21, 34, 30, 21, 21, 30, 26, 21, 21, 26, 22, 21, 22, 26, 30, 22, 22, 30, 34, 22, 22, 34, 36,
    35, 22, 22, 35, 31, 22, 22, 31, 27, 22, 22, 27, 23, 22, 23, 27, 31, 23, 23, 31, 35, 23, 23, 35, 36, 32, 23, 23,
    32, 28, 23, 23, 28, 24, 23, 0xFFFF,
};

const uint16_t* PrinceLoops()
{
    return kLoops;
}

constexpr int32_t kEditableIds[] = {5, 7, 20, 21, 23, 6, 2, 10, 33, 26, 29, 30, 31, 88, 89};

}  // namespace

const BUILTIN_CUT_CLASS PrinceClass = {
    PrinceCuttingGuid, "Prince", PRINCE_KIND, PRINCE_BLOCK_COUNT, kDefaultBlock, PrinceLoops,
    PRINCE_VERTEX_COUNT, 84, PRINCE_SIDE_COUNT,
};

namespace {

void Build(RECTANGULAR_CUT& cut)
{
    const double* p = cut.block();
    const double W = cut.size();
    const double a = W / 2;
    const double ratio = p[PRINCE_RATIO];
    const double c = a * ratio;
    const double t = a * p[PRINCE_TABLE];
    const double r1 = (1 - p[PRINCE_TABLE]) * p[PRINCE_CROWN_SHARE] * a;
    const double r2 = a - t - r1;
    const double q = a * p[PRINCE_PAVILION_RUN];
    const double g = p[PRINCE_GIRDLE] * W / 2;
    const double z1 = g + std::tan(p[PRINCE_CROWN_1]) * r1;
    const double z2 = z1 + std::tan(p[PRINCE_CROWN_2]) * r2;
    const double z4 = -g - p[PRINCE_DEPTH] * W;
    cut.setEntry(PRINCE_TOTAL_HEIGHT, (z2 - z4) / W);
    cut.setEntry(PRINCE_CROWN_HEIGHT, (z2 - g) / W);
    cut.setEntry(PRINCE_LENGTH, ratio * W);
    DEVORU* v = cut.vertices;

    const double tx = c - r1 - r2;
    // Solves (t - d) / (d * ratio) = tan(corner) for d. With t = 0.75, ratio 1 and 6 degrees, d is
    // about 0.679.
    const double d = t / (std::tan(p[PRINCE_CORNER]) * ratio + 1);
    AxisOctagon(v, tx, t, d * ratio, d, z2);

    // Both ring points below satisfy x + ratio * y = m, a line that meets the edge from the girdle
    // corner to the table's diagonal point at height z1. That keeps the four-cornered crown face
    // between them flat.
    const double m = 2 * ratio * (a - (a - d) * (z1 - g) / (z2 - g));
    const double X1 = c - r1;
    const double Y1 = (m - X1) / ratio;
    const double Y2 = a - r1;
    const double X2 = m - Y2 * ratio;
    MirroredRing(v + 8, DEVORU(X1, Y1, z1), DEVORU(X2, Y2, z1));
    CornerRing(v + 16, c, a, g);
    CornerRing(v + 20, c, a, -g);

    const double A = p[PRINCE_PAVILION_1];
    // In the order +x, +y, -x, -y, which the vertex groups below share; a positive tilt steepens
    // one side and flattens the opposite one.
    const double tilts[4] = {A + p[PRINCE_TILT_X], A + p[PRINCE_TILT_Y], A - p[PRINCE_TILT_X], A - p[PRINCE_TILT_Y]};
    v[24] = DEVORU(c - q, 0, -g - std::tan(tilts[0]) * q);
    v[25] = DEVORU(0, a - q, -g - std::tan(tilts[1]) * q);
    v[26] = DEVORU(-(c - q), 0, -g - std::tan(tilts[2]) * q);
    v[27] = DEVORU(0, -(a - q), -g - std::tan(tilts[3]) * q);

    const double s = (1 - p[PRINCE_LOWER]) * a;
    // Puts the lower points on the plane z = z4 + depth * (|x| / ratio + |y|), which runs from the
    // culet to the girdle corner.
    const double z5 = z4 + p[PRINCE_DEPTH] * s;
    v[32] = DEVORU(s * ratio, 0, z5);
    v[33] = DEVORU(0, s, z5);
    v[34] = DEVORU(-s * ratio, 0, z5);
    v[35] = DEVORU(0, -s, z5);
    v[36] = DEVORU(0, 0, z4);

    const double X3 = (s * ratio + (c - q)) / 2;
    const double Y3 = (s + (a - q)) / 2;
    const double zx = z5 - (X3 - s * ratio) * (z4 - z5) / (s * ratio);
    const double zy = z5 - (Y3 - s) * (z4 - z5) / s;
    const double zl = std::max(zx, zy);
    const double reach[4] = {c - X3, a - Y3, c - X3, a - Y3};
    const DEVORU middle[4] = {DEVORU(X3, 0, 0), DEVORU(0, Y3, 0), DEVORU(-X3, 0, 0), DEVORU(0, -Y3, 0)};
    for (int i = 0; i < 4; ++i) {
        // zt carries the first tier's plane on to the middle point, zl the corner planes. Blend 0
        // leaves the point on the straight line between its neighbours, 1 moves it to the higher
        // of the two. At W = 2 with the default block, mid is -0.941 and the limit -1.020, so
        // blend 0.5 gives -0.980.
        const double zt = -g - reach[i] * std::tan(tilts[i]);
        const double mid = (v[32 + i].z + v[24 + i].z) / 2;
        v[28 + i] = DEVORU(middle[i].x, middle[i].y, mid + p[PRINCE_BLEND] * (std::max(zt, zl) - mid));
    }
}

bool IsValid(const double* p, double)
{
    auto open = [](double x) { return x > 0 && x < 1; };
    const double halfPi = std::numbers::pi / 2;
    const auto [p0, p1, p2, p3, p4, p5, ratio, p7, p8, p9, p10, p11, p12, p13, p14, depth, p16, p17, p18] =
        BlockEntries<PRINCE_BLOCK_COUNT>(p);
    if (!(open(p9) && open(p10) && open(p11) && open(p12) && open(p7) && p0 > 0 && p0 < halfPi && p2 > 0 && p2 <= p0 && p1 > 0 &&
          p1 < halfPi && ratio >= 1 && depth > 0)) {
        return false;
    }
    const double tx1 = std::tan(p1 + p17), tx2 = std::tan(p1 - p17);
    const double ty1 = std::tan(p1 + p18), ty2 = std::tan(p1 - p18);
    const double T = std::min({tx1, tx2, ty1, ty2});
    // The second bound keeps the lower points from falling below the first tier's planes. With the
    // default block T is about 1.428, so the bounds are 0.714 and 0.676, and the depth 0.593
    // passes.
    if (!(depth <= T / 2 && depth <= T * p11 / (p11 + 1))) {
        return false;
    }
    const double nx0 = depth * ratio, ny0 = depth, nz0 = ratio;
    const double length = std::sqrt(nx0 * nx0 + ny0 * ny0 + nz0 * nz0);
    const double nx = nx0 / length, ny = ny0 / length, nz = nz0 / length;
    const double h = p10 / 2;
    return (0.5 - h) * nx + h * tx1 * nz <= nx && (ratio / 2 - h) * ny + h * ty1 * nz <= nx &&
           (0.5 - h) * nx + h * tx2 * nz <= nx && (ratio / 2 - h) * ny + h * ty2 * nz <= nx;
}

// ---------------------------------------------------------------------------
// Parameters. The total height is derived: answered, not set.

int Solve(double* p, double, int id, double v)
{
    double& p0 = p[PRINCE_CROWN_1];
    double& p2 = p[PRINCE_CROWN_2];
    double& table = p[PRINCE_TABLE];
    switch (id) {
    case 5:
    case 38: {
        const double share = p[PRINCE_CROWN_SHARE];
        // h is the present crown height; scaling 1 - table by v / h reaches v with both angles
        // kept. By default h is 0.0838, so v = 0.1 gives a table of 0.702. A crown without height
        // turns a table of 0.75 into 1.25, which IsValid refuses.
        const double h = (1 - table) * (std::tan(p2) * (1 - share) + std::tan(p0) * share) / 2;
        table = 1 - (1 - table) * (std::fabs(h) > 1e-6 ? v / h : -1);
        p[PRINCE_CROWN_HEIGHT] = v;
        return 1;
    }
    case 7: {
        // Keeps the crown height by holding (1 - table) * tan(angle) constant: moving the table
        // from 0.75 to 0.70 takes 36.5 degrees to about 31.7.
        const double old = table;
        p2 = std::atan2((1 - old) * std::tan(p2), 1 - v);
        p0 = std::atan2((1 - old) * std::tan(p0), 1 - v);
        table = v;
        return 1;
    }
    case 43:
    case 49:
        if (v > 1e-6) {
            // Sets the first tier's angle at an unchanged crown height: x scales the crown run,
            // and the second angle follows. Going from 36.5 to 40 degrees gives x = 0.882 and
            // moves a table of 0.75 to 0.780.
            const double x = std::tan(p0) / std::tan(v);
            p2 = std::atan2(std::tan(p2), x);
            table = 1 - x * (1 - table);
            p0 = v;
        } else {
            p0 = -1.0;
        }
        return 1;
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

constexpr CUT_STORED_ENTRY kStored[] = {
    {PRINCE_GIRDLE, {2, 37, 83, 84}}, {PRINCE_CROWN_1, {3, 20, 49}}, {PRINCE_CROWN_HEIGHT, {5, 38}},
    {PRINCE_DEPTH, {6, 39, 48}}, {PRINCE_TABLE, {7}}, {PRINCE_RATIO, {10}},
    {PRINCE_TOTAL_HEIGHT, {19}, CUT_ID_READ_ONLY}, {PRINCE_CROWN_2, {21}}, {PRINCE_PAVILION_1, {23}},
    {PRINCE_CROWN_SHARE, {26}}, {PRINCE_PAVILION_RUN, {29}}, {PRINCE_LOWER, {30}}, {PRINCE_BLEND, {31}},
    {PRINCE_CORNER, {33}}, {PRINCE_TILT_X, {88}}, {PRINCE_TILT_Y, {89}},
};

}  // namespace

const RECTANGULAR_CUT_FORM PrinceForm = {
    .build = Build, .valid = IsValid, .derived = nullptr, .solve = Solve, .stored = kStored, .ratio = PRINCE_RATIO,
    .diagonalDepth = PRINCE_DEPTH, .diagonalStep = PRINCE_PAVILION_1, .spread = true,
    .editable = kEditableIds, .symmetryByRatio = true,
    .record = RECTANGULAR_RECORD::TAGGED, .tag = "CUT2", .storedCount = PRINCE_STORED_COUNT, .tilts = PRINCE_TILT_X,
    .tiltSection = true,
};
