/*
 * Builds, checks, solves and stores the Princess 3s, whose pavilion drops from girdle to culet in
 * a bent outline along each axis. The block of proportions is the shared state: Build turns it
 * into vertices, Derived reads angles and the total height from it, and Solve changes it to meet a
 * requested value, leaving -1 where a division by zero would arise in the angle cases, which
 * IsValid refuses. Records hold the tilts in a section of their own, and command() picks a second
 * form of the same record.
 */
#include "Diamond/Princess3sCut.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

const GUID Princess3sCuttingGuid = {0x7E9CA5C6, 0xACCD, 0x4851, {0xB3, 0x9A, 0x2B, 0xA1, 0xAB, 0x10, 0x5C, 0x78}};

namespace {

constexpr double kDefaultBlock[PRINCESS_BLOCK_COUNT] = {
    0.0838013558785,      // hc
    0.551871347479,       // k
    0.5,                  // u
    0.10471975511965978,  // f, 6 degrees
    0.75,                 // t
    0.9599310885968813,   // A0, 55 degrees
    0.59333303929659,     // hp
    0.75,                 // l1
    0.25,                 // l2
    0.0,                  // CX
    0.0,                  // CY
    0.02,                 // gh
    1.0,                  // Rt
};

constexpr int Mod(int x, int n)
{
    // The second step is needed because % keeps the sign: -1 % 8 is -1, while Mod(-1, 8) gives 7.
    return ((x % n) + n) % n;
}

// A loop takes one entry more than it has corners, so a triangle is 4 and a quad 5; with the
// closing 0xFFFF that makes 9 + 108 + 132 + 1 = 250.
constexpr int kLoopEntries = 9 + 4 * (3 * 4 + 3 * 5) + 4 * (7 * 4 + 5) + 1;

constexpr std::array<uint16_t, kLoopEntries> MakeLoops()
{
    LOOP_TABLE_BUILDER<kLoopEntries> t;
    auto loop = [&t](std::initializer_list<int> corners) { t.loop(corners); };
    loop({0, 1, 2, 3, 4, 5, 6, 7});
    // Vertices 0-7 are the table, 8-15 the crown ring, 16-19 and 20-23 the upper and lower girdle
    // corners. For q = 0, before is 7 and side is 3, so the first loop is 0, 15, 8.
    for (int q = 0; q < 4; ++q) {
        const int before = Mod(2 * q - 1, 8);
        const int side = Mod(q - 1, 4);
        loop({2 * q, 8 + before, 8 + 2 * q});
        loop({before, 8 + before, 2 * q});
        loop({2 * q, 8 + 2 * q, 2 * q + 1});
        loop({8 + before, 16 + side, 16 + q, 8 + 2 * q});
        loop({2 * q + 1, 8 + 2 * q, 16 + q, 9 + 2 * q});
        loop({16 + side, 20 + side, 20 + q, 16 + q});
    }
    // Faces around girdle corner c, between the axis outlines a and b. An outline's four points
    // stand at 24, 28, 32 and 36 plus its number, from girdle to culet, matching the 24 + 4 * i +
    // d in Build; 40 is the culet.
    for (int j = 0; j < 4; ++j) {
        const int c = 20 + j;
        const int a = j;
        const int b = Mod(j + 1, 4);
        loop({20 + Mod(j - 1, 4), 24 + a, c});
        loop({c, 24 + a, 28 + a});
        loop({c, 28 + a, 32 + a});
        loop({c, 32 + a, 36 + a});
        loop({c, 36 + a, 40, 36 + b});
        loop({c, 36 + b, 32 + b});
        loop({c, 32 + b, 28 + b});
        loop({c, 28 + b, 24 + b});
    }
    return t.finish();
}

constexpr std::array<uint16_t, kLoopEntries> kLoops = MakeLoops();
static_assert(kLoops.back() == 0xFFFF);

const uint16_t* PrincessLoops()
{
    return kLoops.data();
}

const BUILTIN_CUT_CLASS kClass = {
    Princess3sCuttingGuid, "Princess 3s", PRINCESS_KIND, PRINCESS_BLOCK_COUNT, kDefaultBlock, PrincessLoops,
    PRINCESS_VERTEX_COUNT, 96, PRINCESS_SIDE_COUNT,
};

// The older section's values after D, in their stored order.
constexpr int kOlderOrder[11] = {
    PRINCESS_CROWN_HEIGHT, PRINCESS_CROWN_SHARE, PRINCESS_CORNER, PRINCESS_CROWN_RUN, PRINCESS_TABLE,
    PRINCESS_PAVILION,     PRINCESS_DEPTH,       PRINCESS_UPPER_POINT, PRINCESS_LOWER_POINT, PRINCESS_GIRDLE,
    PRINCESS_RATIO,
};
// Two tilts of 8 bytes; the older section holds the size and the 11 entries of kOlderOrder, 12 * 8
// = 96 bytes.
constexpr int kNewerBytes = 16;
constexpr int kOlderBytes = 96;

constexpr CUT_STORED_ENTRY kStored[] = {
    {PRINCESS_CROWN_HEIGHT, {5, 38}}, {PRINCESS_CROWN_RUN, {26}}, {PRINCESS_CORNER, {33}}, {PRINCESS_TABLE, {7}},
    {PRINCESS_PAVILION, {23}}, {PRINCESS_DEPTH, {6, 39, 48}}, {PRINCESS_UPPER_POINT, {29}},
    {PRINCESS_LOWER_POINT, {30}}, {PRINCESS_TILT_X, {88}}, {PRINCESS_TILT_Y, {89}},
    {PRINCESS_GIRDLE, {2, 37, 83, 84}}, {PRINCESS_RATIO, {10}},
};

}  // namespace

void PavilionBendPoints(const DEVORU2& G, const DEVORU2& P1, const DEVORU2& P4, const DEVORU2& C, DEVORU2* P2,
                        DEVORU2* P3)
{
    // Moves the two third points of P1-P4 half the way to the nearer of the neighbouring lines,
    // G-P1 and P4-C, so the bent outline stays convex. With P1 (0, 0), P4 (3, 0), G (-1, -1) and C
    // (4, -2), sA is 1 and sB is 2, so P2 becomes (1, 0.5) and P3 (2, 0.5).
    LINE2 A;
    LINE2 B;
    A.setThrough(G, P1);
    B.setThrough(P4, C);
    const DEVORU2 d = (P4 - P1) / 3;
    const DEVORU2 Q1 = P1 + d;
    const DEVORU2 Q2 = P1 + 2 * d;
    const DEVORU2 w(d.y, -d.x);
    const double sA = ((A.normal | Q1) + A.c) / (A.normal | w);
    const double sB = ((B.normal | Q2) + B.c) / (B.normal | w);
    const double s = std::min(sA, sB);
    *P2 = Q1 - (s / 2) * w;
    *P3 = Q2 - (s / 2) * w;
}

// ---------------------------------------------------------------------------

namespace {

void Build(RECTANGULAR_CUT& cut)
{
    const double* p = cut.block();
    const double D = cut.size();
    const double Rt = p[PRINCESS_RATIO];
    const double W = D / 2;
    const double L = Rt * W;
    const double g = p[PRINCESS_GIRDLE] * D / 2;
    const double k = p[PRINCESS_CROWN_SHARE];
    const double zT = p[PRINCESS_CROWN_HEIGHT] * D + g;
    const double zM = k * p[PRINCESS_CROWN_HEIGHT] * D + g;
    const double H = p[PRINCESS_DEPTH] * D;
    const double zC = -g - H;
    const double t = p[PRINCESS_TABLE];
    DEVORU* v = cut.vertices;

    const double a = t * W;
    const double c = (1 - t) * p[PRINCESS_CROWN_RUN] * W;
    const double e = W - a - c;
    const double ax = L - c - e;
    const double q = a / (std::tan(p[PRINCESS_CORNER]) * Rt + 1);
    AxisOctagon(v, ax, a, q * Rt, q, zT);

    // m is the y at which the edge from the girdle corner to the table's diagonal point passes
    // height zM. Both ring points satisfy x + Rt * y = 2 * m * Rt, so the crown face between them
    // stays flat. At D = 2 with the default block, q is 0.679, m 0.823 and y8 0.770.
    const double m = W - k * (W - q);
    const double y8 = (2 * m * Rt - (L - c)) / Rt;
    const double x9 = 2 * m * Rt - (W - c) * Rt;
    MirroredRing(v + 8, DEVORU(L - c, y8, zM), DEVORU(x9, W - c, zM));
    CornerRing(v + 16, L, W, g);
    CornerRing(v + 20, L, W, -g);

    const double A0 = p[PRINCESS_PAVILION];
    const double reach = (Rt * Rt + 1) * W;
    struct Direction {
        double E, alpha, R, dx, dy;
    } directions[4] = {
        {L, A0 + p[PRINCESS_TILT_X], reach, 1, 0},
        {W, A0 + p[PRINCESS_TILT_Y], reach / Rt, 0, 1},
        {L, A0 - p[PRINCESS_TILT_X], reach, -1, 0},
        {W, A0 - p[PRINCESS_TILT_Y], reach / Rt, 0, -1},
    };
    const double l1 = p[PRINCESS_UPPER_POINT];
    const double l2 = p[PRINCESS_LOWER_POINT];
    for (int d = 0; d < 4; ++d) {
        const Direction& dir = directions[d];
        const double T = std::tan(dir.alpha);
        // X1 is where the line going down from the girdle at slope T meets the line rising from
        // the culet by H over dir.R. IsValid keeps the depth below half of tan(alpha), so the
        // numerator is positive. At D = 2 with the default block, T is 1.428, H 1.187 and R 2,
        // giving X1 = 0.289, r1 = 0.467 and r4 = 0.072.
        const double X1 = (T * dir.E - H) * dir.R / (T * dir.R - H);
        const double r1 = dir.E - l1 * (dir.E - X1);
        const DEVORU2 P1(r1, -g - (dir.E - r1) * T);
        const double r4 = l2 * X1;
        const DEVORU2 P4(r4, zC + r4 * H / dir.R);
        DEVORU2 P2;
        DEVORU2 P3;
        PavilionBendPoints(DEVORU2(dir.E, -g), P1, P4, DEVORU2(0, zC), &P2, &P3);
        const DEVORU2 points[4] = {P1, P2, P3, P4};
        for (int i = 0; i < 4; ++i) {
            v[24 + 4 * i + d] = DEVORU(points[i].x * dir.dx, points[i].x * dir.dy, points[i].y);
        }
    }
    v[40] = DEVORU(0, 0, zC);
}

bool IsValid(const double* p, double)
{
    const auto [hc, k, u, f, t, A0, hp, l1, l2, CX, CY, gh, Rt] = BlockEntries<PRINCESS_BLOCK_COUNT>(p);
    const double cx = std::fabs(CX);
    const double cy = std::fabs(CY);
    const double halfPi = std::numbers::pi / 2;
    auto open = [](double x) { return x > 0 && x < 1; };
    // The tilts are tested by their absolute value, as each steepens one side and flattens the
    // opposite one. The last test demands a second crown tier flatter than the first; the default
    // block gives 31 and 36.5 degrees.
    return hc >= 1e-6 && open(k) && open(u) && f > 0 && f < std::numbers::pi / 4 && t > 0 && t + 1e-6 <= 1 &&
           A0 - cx > 0 && A0 - cy > 0 && A0 + cx < halfPi && A0 + cy < halfPi && hp > 0 &&
           hp < std::tan(A0 - cx) * 0.5 && hp < std::tan(A0 - cy) * 0.5 && open(l1) && open(l2) && gh > 0 && Rt >= 1 &&
           std::atan2((1 - k) * hc, (1 - u) * (1 - t) * 0.5) < std::atan2(k * hc, u * (1 - t) * 0.5);
}

// ---------------------------------------------------------------------------
// Parameters.

int Derived(const double* p, double, int id, double* out)
{
    const auto [hc, k, u, f, t, A0, hp, l1, l2, CX, CY, gh, Rt] = BlockEntries<PRINCESS_BLOCK_COUNT>(p);
    switch (id) {
    // The factor 0.5 is there because the runs are shares of half the size and hc is a share of
    // the whole. The default block gives 0.0462 / 0.0625, or 36.5 degrees.
    case 3:
    case 20:
    case 43:
    case 44:
    case 49:
        *out = std::atan2(k * hc, (1 - t) * u * 0.5);
        return 1;
    case 21:
        *out = std::atan2((1 - k) * hc, (1 - u) * (1 - t) * 0.5);
        return 1;
    case 19:
        *out = gh + hp + hc;
        return 1;
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

int Solve(double* p, double, int id, double v)
{
    double& hc = p[PRINCESS_CROWN_HEIGHT];
    double& t = p[PRINCESS_TABLE];
    const double k = p[PRINCESS_CROWN_SHARE];
    const double u = p[PRINCESS_CROWN_RUN];
    switch (id) {
    case 3:
    case 20:
    case 44:
        // Meets the angle by changing the crown height and keeps the table. Ids 43 and 49 below do
        // the opposite: from the default block, 40 degrees moves the table to 0.780.
        hc = k == 0 ? -1 : (1 - t) * std::tan(v) * u * 0.5 / k;
        return 1;
    case 43:
    case 49: {
        const double X = std::tan(v) * u;
        t = X == 0 ? -1 : 1 - 2 * k * hc / X;
        return 1;
    }
    case 21: {
        const double X = (1 - u) * std::tan(v) * 0.5;
        t = X == 0 ? -1 : 1 - (1 - k) * hc / X;
        return 1;
    }
    case 5:
    case 38:
        // Keeps the crown angles, so the table must follow, and it has to be worked out before hc
        // is overwritten. From the default block a height of 0.1 gives a table of 0.702.
        t = 1 - (1 - t) * v / hc;
        hc = v;
        return 1;
    case 7:
        // Keeps the angles as well, and needs the old t: a table of 0.70 raises hc from 0.0838 to
        // 0.1006.
        hc = (1 - v) / (1 - t) * hc;
        t = v;
        return 1;
    default:
        return RECTANGULAR_NOT_DERIVED;
    }
}

const RECTANGULAR_CUT_FORM kForm = {
    .build = Build, .valid = IsValid, .derived = Derived, .solve = Solve, .stored = kStored, .ratio = PRINCESS_RATIO,
    .diagonalDepth = PRINCESS_DEPTH, .diagonalStep = PRINCESS_PAVILION, .spread = true, .symmetryByRatio = true,
    .tilts = PRINCESS_TILT_X,
};

}  // namespace

const BUILTIN_CUT_CLASS& PRINCESS_3S_CUT::Class()
{
    return kClass;
}

const RECTANGULAR_CUT_FORM& PRINCESS_3S_CUT::form() const
{
    return kForm;
}

// ---------------------------------------------------------------------------
// Record.

int PRINCESS_3S_CUT::getCutSize(STREAM&)
{
    return 12 + kNewerBytes + kOlderBytes + valueTableSize();
}

void PRINCESS_3S_CUT::writeRecord(STREAM& stream, bool valueSection)
{
    // The sizes name the older section first although the tilts are written first; readRecord
    // relies on the same byte order.
    const int sizes[2] = {kOlderBytes + (valueSection ? valueSectionSize() : valueTableSize()), kNewerBytes};
    stream.writeSectionSizes(2, sizes);
    unsigned char tilts[kNewerBytes];
    storeTilts(tilts);
    stream.write(tilts, kNewerBytes);
    unsigned char bytes[kOlderBytes];
    StoreLEDouble(bytes, size());
    for (int i = 0; i < 11; ++i) {
        StoreLEDouble(bytes + 8 * (i + 1), entry(kOlderOrder[i]));
    }
    stream.write(bytes, kOlderBytes);
    if (valueSection) {
        writeValueSection(stream);
    } else {
        writeValueTable(stream);
    }
}

int PRINCESS_3S_CUT::writeCut(STREAM& stream)
{
    writeRecord(stream, false);
    return 1;
}

void PRINCESS_3S_CUT::readRecord(STREAM& stream, bool valueSection)
{
    int count = 0;
    stream.readSectionSizes(count, 2);
    // Values are collected in a copy of the present block, so a record with one section keeps the
    // present tilts and one with none keeps every entry and the size.
    double entries[PRINCESS_BLOCK_COUNT];
    std::copy(block(), block() + PRINCESS_BLOCK_COUNT, entries);
    double D = size();
    if (count >= 2) {
        unsigned char tilts[kNewerBytes];
        stream.read(tilts, kNewerBytes);
        entries[PRINCESS_TILT_X] = LoadLEDouble(tilts);
        entries[PRINCESS_TILT_Y] = LoadLEDouble(tilts + 8);
    }
    if (count >= 1) {
        unsigned char bytes[kOlderBytes];
        stream.read(bytes, kOlderBytes);
        D = LoadLEDouble(bytes);
        for (int i = 0; i < 11; ++i) {
            entries[kOlderOrder[i]] = LoadLEDouble(bytes + 8 * (i + 1));
        }
        if (valueSection) {
            readValueSection(stream);
        } else {
            readValueTable(stream);
        }
    }
    setBlock(entries);
    storeSize(D);
}

void PRINCESS_3S_CUT::readCut(STREAM& stream)
{
    readRecord(stream, false);
}

DIAMOND_PRICE* PRINCESS_3S_CUT::command(int kind, STREAM* stream, int size)
{
    // Kinds 3 and 4 differ from readCut and writeCut in ending with the value section, not the
    // value table; both need a stream.
    switch (kind) {
    case 3:
        readRecord(*stream, true);
        return this;
    case 4:
        writeRecord(*stream, true);
        return this;
    default:
        return BUILTIN_CUT::command(kind, stream, size);
    }
}
