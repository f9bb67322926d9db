#include "Diamond/Princess3sCut.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Stream.h"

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
    return ((x % n) + n) % n;
}

constexpr int kLoopEntries = 9 + 4 * (3 * 4 + 3 * 5) + 4 * (7 * 4 + 5) + 1;

constexpr std::array<uint16_t, kLoopEntries> MakeLoops()
{
    LOOP_TABLE_BUILDER<kLoopEntries> t;
    auto loop = [&t](std::initializer_list<int> corners) { t.loop(corners); };
    loop({0, 1, 2, 3, 4, 5, 6, 7});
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
constexpr int kNewerBytes = 16;
constexpr int kOlderBytes = 96;

}  // namespace

void PavilionBendPoints(const DEVORU2& G, const DEVORU2& P1, const DEVORU2& P4, const DEVORU2& C, DEVORU2* P2,
                        DEVORU2* P3)
{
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

const BUILTIN_CUT_CLASS& PRINCESS_3S_CUT::Class()
{
    return kClass;
}

int PRINCESS_3S_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const double* p = block();
    const double D = size();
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
    DEVORU* v = vertices;

    const double a = t * W;
    const double c = (1 - t) * p[PRINCESS_CROWN_RUN] * W;
    const double e = W - a - c;
    const double ax = L - c - e;
    const double q = a / (std::tan(p[PRINCESS_CORNER]) * Rt + 1);
    v[0] = DEVORU(ax, 0, zT);
    v[1] = DEVORU(q * Rt, q, zT);
    v[2] = DEVORU(0, a, zT);
    v[3] = DEVORU(-q * Rt, q, zT);
    v[4] = DEVORU(-ax, 0, zT);
    v[5] = DEVORU(-q * Rt, -q, zT);
    v[6] = DEVORU(0, -a, zT);
    v[7] = DEVORU(q * Rt, -q, zT);

    const double m = W - k * (W - q);
    const double y8 = (2 * m * Rt - (L - c)) / Rt;
    const double x9 = 2 * m * Rt - (W - c) * Rt;
    v[8] = DEVORU(L - c, y8, zM);
    v[9] = DEVORU(x9, W - c, zM);
    v[10] = DEVORU(-x9, W - c, zM);
    v[11] = DEVORU(-(L - c), y8, zM);
    v[12] = DEVORU(-(L - c), -y8, zM);
    v[13] = DEVORU(-x9, -(W - c), zM);
    v[14] = DEVORU(x9, -(W - c), zM);
    v[15] = DEVORU(L - c, -y8, zM);

    const double corners[4][2] = {{L, W}, {-L, W}, {-L, -W}, {L, -W}};
    for (int i = 0; i < 4; ++i) {
        v[16 + i] = DEVORU(corners[i][0], corners[i][1], g);
        v[20 + i] = DEVORU(corners[i][0], corners[i][1], -g);
    }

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
    return 1;
}

bool PRINCESS_3S_CUT::blockIsValid()
{
    const double* p = block();
    const double hc = p[PRINCESS_CROWN_HEIGHT];
    const double k = p[PRINCESS_CROWN_SHARE];
    const double u = p[PRINCESS_CROWN_RUN];
    const double f = p[PRINCESS_CORNER];
    const double t = p[PRINCESS_TABLE];
    const double A0 = p[PRINCESS_PAVILION];
    const double hp = p[PRINCESS_DEPTH];
    const double cx = std::fabs(p[PRINCESS_TILT_X]);
    const double cy = std::fabs(p[PRINCESS_TILT_Y]);
    const double halfPi = std::numbers::pi / 2;
    auto open = [](double x) { return x > 0 && x < 1; };
    return hc >= 1e-6 && open(k) && open(u) && f > 0 && f < std::numbers::pi / 4 && t > 0 && t + 1e-6 <= 1 &&
           A0 - cx > 0 && A0 - cy > 0 && A0 + cx < halfPi && A0 + cy < halfPi && hp > 0 &&
           hp < std::tan(A0 - cx) * 0.5 && hp < std::tan(A0 - cy) * 0.5 && open(p[PRINCESS_UPPER_POINT]) &&
           open(p[PRINCESS_LOWER_POINT]) && p[PRINCESS_GIRDLE] > 0 && p[PRINCESS_RATIO] >= 1 &&
           std::atan2((1 - k) * hc, (1 - u) * (1 - t) * 0.5) < std::atan2(k * hc, u * (1 - t) * 0.5);
}

// ---------------------------------------------------------------------------
// Parameters.

namespace {

int StoredIndex(int id)
{
    switch (id) {
    case 5:
    case 38:
        return PRINCESS_CROWN_HEIGHT;
    case 26:
        return PRINCESS_CROWN_RUN;
    case 33:
        return PRINCESS_CORNER;
    case 7:
        return PRINCESS_TABLE;
    case 23:
        return PRINCESS_PAVILION;
    case 6:
    case 39:
    case 48:
        return PRINCESS_DEPTH;
    case 29:
        return PRINCESS_UPPER_POINT;
    case 30:
        return PRINCESS_LOWER_POINT;
    case 88:
        return PRINCESS_TILT_X;
    case 89:
        return PRINCESS_TILT_Y;
    case 2:
    case 37:
    case 83:
    case 84:
        return PRINCESS_GIRDLE;
    case 10:
        return PRINCESS_RATIO;
    default:
        return -1;
    }
}

}  // namespace

int PRINCESS_3S_CUT::getValueById(int id, double* out)
{
    const double* p = block();
    const double hc = p[PRINCESS_CROWN_HEIGHT];
    const double k = p[PRINCESS_CROWN_SHARE];
    const double u = p[PRINCESS_CROWN_RUN];
    const double t = p[PRINCESS_TABLE];
    const double Rt = p[PRINCESS_RATIO];
    switch (id) {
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
    case 4:
    case 24:
        *out = DiagonalPavilionAngle(Rt, p[PRINCESS_DEPTH]);
        return 1;
    case 19:
        *out = p[PRINCESS_GIRDLE] + p[PRINCESS_DEPTH] + hc;
        return 1;
    case 32:
        *out = Rt * size();
        return 1;
    case 87:
        return spread(out);
    default:
        break;
    }
    return getEntryOrBase(StoredIndex(id), id, out);
}

int PRINCESS_3S_CUT::setValueById(int id, const double* in)
{
    const double v = *in;
    double* p = block();
    double& hc = p[PRINCESS_CROWN_HEIGHT];
    double& t = p[PRINCESS_TABLE];
    double& hp = p[PRINCESS_DEPTH];
    const double k = p[PRINCESS_CROWN_SHARE];
    const double u = p[PRINCESS_CROWN_RUN];
    const double Rt = p[PRINCESS_RATIO];
    switch (id) {
    case 3:
    case 20:
    case 44:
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
    case 4:
        ScaleToDiagonalAngle(Rt, v, hp, p[PRINCESS_PAVILION]);
        return 1;
    case 24:
        hp = DepthForDiagonalAngle(Rt, v);
        return 1;
    case 5:
    case 38:
        t = 1 - (1 - t) * v / hc;
        hc = v;
        return 1;
    case 7:
        hc = (1 - v) / (1 - t) * hc;
        t = v;
        return 1;
    case 32:
        p[PRINCESS_RATIO] = v / size();
        return 1;
    default:
        break;
    }
    return setEntryOrBase(StoredIndex(id), id, in);
}

int PRINCESS_3S_CUT::query(void* out, int kind)
{
    return kind == DIAMOND_QUERY_SYMMETRY ? AnswerSymmetryByRatio(out, entry(PRINCESS_RATIO))
                                          : BUILTIN_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------
// Record.

int PRINCESS_3S_CUT::getCutSize(STREAM&)
{
    return 12 + kNewerBytes + kOlderBytes + valueTableSize();
}

void PRINCESS_3S_CUT::writeOlderValues(STREAM& stream)
{
    unsigned char bytes[kOlderBytes];
    StoreLEDouble(bytes, size());
    for (int i = 0; i < 11; ++i) {
        StoreLEDouble(bytes + 8 * (i + 1), entry(kOlderOrder[i]));
    }
    stream.write(bytes, kOlderBytes);
}

int PRINCESS_3S_CUT::writeCut(STREAM& stream)
{
    const int sizes[2] = {kOlderBytes + valueTableSize(), kNewerBytes};
    stream.writeSectionSizes(2, sizes);
    unsigned char tilts[kNewerBytes];
    StoreLEDouble(tilts, entry(PRINCESS_TILT_X));
    StoreLEDouble(tilts + 8, entry(PRINCESS_TILT_Y));
    stream.write(tilts, kNewerBytes);
    writeOlderValues(stream);
    writeValueTable(stream);
    return 1;
}

void PRINCESS_3S_CUT::readRecord(STREAM& stream, bool valueSection)
{
    int count = 0;
    stream.readSectionSizes(count, 2);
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
    switch (kind) {
    case 3:
        readRecord(*stream, true);
        return this;
    case 4: {
        const int sizes[2] = {kOlderBytes + valueSectionSize(), kNewerBytes};
        stream->writeSectionSizes(2, sizes);
        unsigned char tilts[kNewerBytes];
        StoreLEDouble(tilts, entry(PRINCESS_TILT_X));
        StoreLEDouble(tilts + 8, entry(PRINCESS_TILT_Y));
        stream->write(tilts, kNewerBytes);
        writeOlderValues(*stream);
        writeValueSection(*stream);
        return this;
    }
    default:
        return BUILTIN_CUT::command(kind, stream, size);
    }
}
