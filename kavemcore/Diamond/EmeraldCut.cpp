#include "Diamond/EmeraldCut.h"

#include "document/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

const GUID EmeraldCuttingGuid = {0xFE6BC6EC, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID SquareEmeraldCuttingGuid = {0xC51AD814, 0x9719, 0x4D02, {0xA5, 0x0D, 0x03, 0x35, 0xFD, 0xAF, 0x9F, 0x8C}};

namespace {

constexpr double kLeastAngle = 0.017453292519943295;  // 1 degree
constexpr double kMostAngle = 1.5533430342749532;     // 89 degrees
constexpr double kLeastTangent = 1e-6;
constexpr double kLeastDivisor = 1e-8;
constexpr double kKeelGap = 1e-6;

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

constexpr std::array<double, EMERALD_BLOCK_COUNT> SquareDefaults()
{
    std::array<double, EMERALD_BLOCK_COUNT> block{};
    for (int i = 0; i < EMERALD_BLOCK_COUNT; ++i) {
        block[i] = kDefaultBlock[i];
    }
    block[EMERALD_RATIO] = 1.0;
    return block;
}

constexpr std::array<double, EMERALD_BLOCK_COUNT> kSquareDefaults = SquareDefaults();

// Rings of eight: 0 table, 1 and 2 crown steps, 3 upper and 4 lower
// girdle, 5 and 6 pavilion steps; keel 56 (+x) and 57 (-x).
constexpr int kLoopEntries = 9 + 48 * 5 + 6 * 4 + 2 * 5 + 1;

constexpr std::array<uint16_t, kLoopEntries> MakeLoops()
{
    LOOP_TABLE_BUILDER<kLoopEntries> t;
    auto loop = [&t](std::initializer_list<int> corners) { t.loop(corners); };
    loop({0, 1, 2, 3, 4, 5, 6, 7});
    constexpr int kCrownOrder[8] = {0, 4, 1, 5, 2, 6, 3, 7};
    for (int r = 0; r <= 3; ++r) {
        for (int k : kCrownOrder) {
            const int k1 = (k + 1) % 8;
            loop({8 * r + k, 8 * r + 8 + k, 8 * r + 8 + k1, 8 * r + k1});
        }
    }
    constexpr int kPavilionOrder[8] = {0, 5, 4, 7, 3, 6, 1, 2};
    for (int r = 4; r <= 5; ++r) {
        for (int k : kPavilionOrder) {
            const int k1 = (k + 1) % 8;
            loop({8 * r + 8 + k1, 8 * r + k1, 8 * r + k, 8 * r + 8 + k});
        }
    }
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

const BUILTIN_CUT_CLASS kClass = {
    EmeraldCuttingGuid, "Emerald", EMERALD_KIND, EMERALD_BLOCK_COUNT, kDefaultBlock, EmeraldLoops,
    EMERALD_VERTEX_COUNT, 113, EMERALD_SIDE_COUNT,
};

const BUILTIN_CUT_CLASS kSquareClass = {
    SquareEmeraldCuttingGuid, "Square Emerald", SQUARE_EMERALD_KIND, EMERALD_BLOCK_COUNT, kSquareDefaults.data(),
    EmeraldLoops, EMERALD_VERTEX_COUNT, 113, EMERALD_SIDE_COUNT,
};

constexpr int kTagSize = 4;
constexpr int kRecordSize = kTagSize + 8 * EMERALD_BLOCK_COUNT + 8;  // 148

bool AngleInRange(double a)
{
    return a > kLeastAngle && a < kMostAngle;
}

}  // namespace

// ---------------------------------------------------------------------------

const BUILTIN_CUT_CLASS& EMERALD_CUT::Class()
{
    return kClass;
}

int EMERALD_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const double* b = block();
    const double D = size();
    const double W = D / 2;
    const double L = (b[EMERALD_RATIO] + kKeelGap) * W;
    const double g = b[EMERALD_GIRDLE] * W;
    const double K = std::tan(b[EMERALD_CHAMFER_ANGLE]);
    const double C = b[EMERALD_CHAMFER] * D;
    const double tanB0 = std::tan(b[EMERALD_CROWN_0]);
    const double tanB1 = std::tan(b[EMERALD_CROWN_1]);
    const double tanB2 = std::tan(b[EMERALD_CROWN_2]);
    const double tanA0 = std::tan(b[EMERALD_PAVILION_0]);
    const double tanA1 = std::tan(b[EMERALD_PAVILION_1]);
    const double tanA2 = std::tan(b[EMERALD_PAVILION_2]);
    const double c1 = b[EMERALD_CROWN_STEP];
    const double k12 = b[EMERALD_CROWN_SHARE];
    const double p1 = b[EMERALD_PAVILION_STEP];
    const double k14 = b[EMERALD_PAVILION_SHARE];
    const double t = b[EMERALD_TABLE];

    const DEVORU2 girdle[8] = {
        DEVORU2(L, W - C),  DEVORU2(L - C / K, W),     DEVORU2(-(L - C / K), W),  DEVORU2(-L, W - C),
        DEVORU2(-L, -(W - C)), DEVORU2(-(L - C / K), -W), DEVORU2(L - C / K, -W), DEVORU2(L, -(W - C)),
    };
    const double keelX = L - W;
    auto ring = [&](int first, double s, double z) {
        for (int k = 0; k < 8; ++k) {
            const DEVORU2& p = girdle[k];
            const double px = p.x > 0 ? keelX : -keelX;
            vertices[first + k] = DEVORU(p.x - s * (p.x - px), p.y - s * p.y, z);
        }
    };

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
    return 1;
}

bool EMERALD_CUT::blockIsValid()
{
    const double* b = block();
    const double c1 = b[EMERALD_CROWN_STEP];
    const double k12 = b[EMERALD_CROWN_SHARE];
    const double t = b[EMERALD_TABLE];
    const double p1 = b[EMERALD_PAVILION_STEP];
    const double k14 = b[EMERALD_PAVILION_SHARE];
    const double B0 = b[EMERALD_CROWN_0];
    const double B1 = b[EMERALD_CROWN_1];
    const double B2 = b[EMERALD_CROWN_2];
    const double A0 = b[EMERALD_PAVILION_0];
    const double A1 = b[EMERALD_PAVILION_1];
    const double A2 = b[EMERALD_PAVILION_2];
    const double cb = b[EMERALD_CHAMFER];
    const double fc = b[EMERALD_CHAMFER_ANGLE];
    const double Rt = b[EMERALD_RATIO];
    auto unit = [](double x) { return x > 0 && x < 1; };
    return unit(c1) && unit(k12) && unit(t) && unit(p1) && unit(k14) &&                       //
           B2 > kLeastAngle && B2 <= B1 && B1 <= B0 && B0 < kMostAngle &&                   //
           A2 > kLeastAngle && A2 <= A1 && A1 <= A0 && A0 < kMostAngle &&                   //
           cb > 0 && cb < 0.5 && AngleInRange(fc) && Rt >= 1 && cb / std::tan(fc) < Rt * 0.5 &&  //
           t <= 1 - 2 * (1 / std::tan(B0) + k12 / std::tan(B1)) * c1 &&                     //
           1 - 2 * (1 / std::tan(A0) + k14 / std::tan(A1)) * p1 >= 0;
}

// ---------------------------------------------------------------------------
// Parameters.

double EMERALD_CUT::crownHeight() const
{
    const double tanB0 = std::tan(entry(EMERALD_CROWN_0));
    const double tanB1 = std::tan(entry(EMERALD_CROWN_1));
    if (!(tanB0 > kLeastTangent && tanB1 > kLeastTangent)) {
        return -1;
    }
    const double c1 = entry(EMERALD_CROWN_STEP);
    const double k12 = entry(EMERALD_CROWN_SHARE);
    const double c3 =
        (0.5 - c1 / tanB0 - k12 * c1 / tanB1 - entry(EMERALD_TABLE) * 0.5) * std::tan(entry(EMERALD_CROWN_2));
    return (k12 + 1) * c1 + c3;
}

double EMERALD_CUT::pavilionDepth() const
{
    const double tanA0 = std::tan(entry(EMERALD_PAVILION_0));
    const double tanA1 = std::tan(entry(EMERALD_PAVILION_1));
    if (!(tanA0 > kLeastTangent && tanA1 > kLeastTangent)) {
        return -1;
    }
    const double p1 = entry(EMERALD_PAVILION_STEP);
    const double k14 = entry(EMERALD_PAVILION_SHARE);
    return (k14 + 1) * p1 + (0.5 - p1 / tanA0 - p1 * k14 / tanA1) * std::tan(entry(EMERALD_PAVILION_2));
}

int EMERALD_CUT::getValueById(int id, double* out)
{
    const double* b = block();
    const double t = b[EMERALD_TABLE];
    const double c1 = b[EMERALD_CROWN_STEP];
    const double k12 = b[EMERALD_CROWN_SHARE];
    const double p1 = b[EMERALD_PAVILION_STEP];
    const double k14 = b[EMERALD_PAVILION_SHARE];
    const double tanB0 = std::tan(b[EMERALD_CROWN_0]);
    const double tanB1 = std::tan(b[EMERALD_CROWN_1]);
    const double tanB2 = std::tan(b[EMERALD_CROWN_2]);
    const double tanA0 = std::tan(b[EMERALD_PAVILION_0]);
    const double tanA1 = std::tan(b[EMERALD_PAVILION_1]);
    const double tanA2 = std::tan(b[EMERALD_PAVILION_2]);
    auto stored = [&](int index) {
        *out = b[index];
        return 1;
    };
    switch (id) {
    case 10:
        return stored(EMERALD_RATIO);
    case 7:
        return stored(EMERALD_TABLE);
    case 34:
        return stored(EMERALD_CHAMFER);
    case 2:
    case 37:
        return stored(EMERALD_GIRDLE);
    case 33:
        return stored(EMERALD_CHAMFER_ANGLE);
    case 3:
    case 20:
    case 43:
    case 49:
        return stored(EMERALD_CROWN_0);
    case 21:
        return stored(EMERALD_CROWN_1);
    case 22:
        return stored(EMERALD_CROWN_2);
    case 4:
    case 23:
        return stored(EMERALD_PAVILION_0);
    case 24:
        return stored(EMERALD_PAVILION_1);
    case 25:
        return stored(EMERALD_PAVILION_2);
    case 26:
    case 156:
        return stored(EMERALD_CROWN_STEP);
    case 27:
        return stored(EMERALD_CROWN_SHARE);
    case 29:
    case 159:
        return stored(EMERALD_PAVILION_STEP);
    case 30:
        return stored(EMERALD_PAVILION_SHARE);
    case 5:
    case 38:
        *out = crownHeight();
        return 1;
    case 6:
    case 39:
    case 48:
        *out = pavilionDepth();
        return 1;
    case 19: {
        const double hc = crownHeight();
        const double hp = pavilionDepth();
        *out = hc == -1 || hp == -1 ? -1 : hc + hp + b[EMERALD_GIRDLE];
        return 1;
    }
    case 28:
        *out = tanB2 * ((((1 - t) * 0.5) / c1 - 1 / tanB0) / k12 - 1 / tanB1);
        return 1;
    case 31: {
        const double X = 2 * k14 * p1;
        *out = tanA2 * (1 - 2 * p1 / tanA0 - X / tanA1) / X;
        return 1;
    }
    case 32:
        *out = b[EMERALD_RATIO] * size();
        return 1;
    case 157:
        *out = c1 * k12;
        return 1;
    case 158:
        *out = tanB0 > kLeastDivisor && tanB1 > kLeastDivisor
                   ? (0.5 - c1 / tanB0 - k12 * c1 / tanB1 - t * 0.5) * tanB2
                   : -1;
        return 1;
    case 160:
        *out = p1 * k14;
        return 1;
    case 161:
        *out = tanA0 > kLeastDivisor && tanA1 > kLeastDivisor ? (0.5 - p1 / tanA0 - k14 * p1 / tanA1) * tanA2 : -1;
        return 1;
    case 167: {
        const double fc = b[EMERALD_CHAMFER_ANGLE];
        *out = std::fabs(fc) > kLeastDivisor ? b[EMERALD_CHAMFER] / std::sin(fc) : 0;
        return 1;
    }
    default:
        return BUILTIN_CUT::getValueById(id, out);
    }
}

int EMERALD_CUT::setValueById(int id, const double* in)
{
    const double v = *in;
    double* b = block();
    double& t = b[EMERALD_TABLE];
    double& c1 = b[EMERALD_CROWN_STEP];
    double& k12 = b[EMERALD_CROWN_SHARE];
    double& p1 = b[EMERALD_PAVILION_STEP];
    double& k14 = b[EMERALD_PAVILION_SHARE];
    double& B0 = b[EMERALD_CROWN_0];
    double& B1 = b[EMERALD_CROWN_1];
    double& B2 = b[EMERALD_CROWN_2];
    double& A0 = b[EMERALD_PAVILION_0];
    double& A1 = b[EMERALD_PAVILION_1];
    double& A2 = b[EMERALD_PAVILION_2];
    double& fc = b[EMERALD_CHAMFER_ANGLE];
    double& cb = b[EMERALD_CHAMFER];
    auto store = [&](int index) {
        b[index] = v;
        return 1;
    };
    // A first crown or pavilion step set with the second's height kept,
    // and the second's height set; a step below 1e-6 changes nothing.
    auto setFirstStep = [&](double& step, double& share) {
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
    case 2:
    case 37:
        return store(EMERALD_GIRDLE);
    case 10:
        return store(EMERALD_RATIO);
    case 26:
        return store(EMERALD_CROWN_STEP);
    case 27:
        return store(EMERALD_CROWN_SHARE);
    case 29:
        return store(EMERALD_PAVILION_STEP);
    case 30:
        return store(EMERALD_PAVILION_SHARE);
    case 34:
        return store(EMERALD_CHAMFER);
    case 3:
    case 20: {
        const double S = (1 - t) * 0.5;
        c1 = S / (S / c1 + (1 / std::tan(v) - 1 / std::tan(B0)));
        B0 = v;
        return 1;
    }
    case 43:
    case 49:
        if (v > 0) {
            const double s = std::tan(B0) / std::tan(v);
            B1 = std::atan(std::tan(B1) / s);
            B2 = std::atan(std::tan(B2) / s);
            t = 1 - (1 - t) * s;
            B0 = v;
        } else {
            B0 = -1;
        }
        return 1;
    case 4: {
        const double s = std::tan(v) / std::tan(A0);
        A0 = v;
        p1 = s * p1;
        A1 = std::atan(std::tan(A1) * s);
        A2 = std::atan(std::tan(A2) * s);
        return 1;
    }
    case 5:
    case 38: {
        // Scaled by the current height: none to scale when it is not a
        // positive number.
        const double h = crownHeight();
        if (!(h > 0 && std::isfinite(h))) {
            return 0;
        }
        const double s = v / h;
        c1 = s * c1;
        t = 1 - (1 - t) * s;
        return 1;
    }
    case 6:
    case 39:
    case 48: {
        const double h = pavilionDepth();
        if (!(h > 0 && std::isfinite(h))) {
            return 0;
        }
        const double s = v / h;
        p1 = s * p1;
        A0 = std::atan(std::tan(A0) * s);
        A1 = std::atan(std::tan(A1) * s);
        A2 = std::atan(std::tan(A2) * s);
        b[EMERALD_LAST_DEPTH] = v;
        return 1;
    }
    case 7:
        c1 = (1 - v) / (1 - t) * c1;
        t = v;
        return 1;
    case 21:
    case 22: {
        double X = 0;
        getValueById(28, &X);
        (id == 21 ? B1 : B2) = v;
        c1 = ((1 - t) * 0.5) / (1 / std::tan(B0) + (1 / std::tan(B1) + X / std::tan(B2)) * k12);
        return 1;
    }
    case 23: {
        const double c = 1 / std::tan(v) - 1 / std::tan(A0);
        p1 = 1 / (1 / p1 + 2 * c);
        A0 = v;
        return 1;
    }
    case 24:
    case 25: {
        const double P = 2 * k14 * p1;
        const double Z = (1 - 2 * p1 / std::tan(A0) - P / std::tan(A1)) * std::tan(A2) / P;
        (id == 24 ? A1 : A2) = v;
        p1 = 0.5 / (1 / std::tan(A0) + (1 / std::tan(A1) + Z / std::tan(A2)) * k14);
        return 1;
    }
    case 28:
        t = 1 - 2 * (1 / std::tan(B0) + (1 / std::tan(B1) + v / std::tan(B2)) * k12) * c1;
        return 1;
    case 31:
        p1 = 0.5 / (1 / std::tan(A0) + (1 / std::tan(A1) + v / std::tan(A2)) * k14);
        return 1;
    case 32:
        b[EMERALD_RATIO] = v / size();
        return 1;
    case 33:
        if (std::fabs(std::sin(fc)) > kLeastDivisor) {
            cb = std::sin(v) / std::sin(fc) * cb;
            fc = v;
        }
        return 1;
    case 156:
        return setFirstStep(c1, k12);
    case 157:
        return setSecondHeight(c1, k12);
    case 158: {
        const double tanB0 = std::tan(B0);
        const double tanB1 = std::tan(B1);
        const double tanB2 = std::tan(B2);
        if (v > kLeastDivisor && tanB0 > kLeastDivisor && tanB1 > kLeastDivisor && tanB2 > kLeastDivisor) {
            t = 1 - 2 * (c1 / tanB0 + v / tanB2 + k12 * c1 / tanB1);
        }
        return 1;
    }
    case 159:
        return setFirstStep(p1, k14);
    case 160:
        return setSecondHeight(p1, k14);
    case 161: {
        const double tanA0 = std::tan(A0);
        const double tanA1 = std::tan(A1);
        const double R = 0.5 - p1 / tanA0 - k14 * p1 / tanA1;
        if (v > kLeastDivisor && tanA0 > kLeastDivisor && tanA1 > kLeastDivisor && R > kLeastDivisor) {
            A2 = std::atan(v / R);
        }
        return 1;
    }
    case 167:
        cb = std::sin(fc) * v;
        return 1;
    default:
        return BUILTIN_CUT::setValueById(id, in);
    }
}

int EMERALD_CUT::query(void* out, int kind)
{
    return kind == DIAMOND_QUERY_SYMMETRY_INFO ? AnswerOptimizationInfo(out, nullptr, 0, 2, kKeel)
                                               : BUILTIN_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------
// Record.

int EMERALD_CUT::getCutSize(STREAM&)
{
    return kRecordSize;
}

int EMERALD_CUT::writeCut(STREAM& stream)
{
    writeTaggedBlock(stream, "CUT2", EMERALD_BLOCK_COUNT);
    return 1;
}

void EMERALD_CUT::readCut(STREAM& stream)
{
    char tag[kTagSize];
    stream.read(tag, kTagSize);
    const bool first = tag[0] == 'C' && tag[1] == 'U' && tag[2] == 'T' && tag[3] == '1';
    const int count = first ? EMERALD_RESERVED + 1 : EMERALD_BLOCK_COUNT;
    double entries[EMERALD_BLOCK_COUNT];
    double D = 0;
    ReadBlockAndSize(stream, entries, count, &D);
    std::copy(entries, entries + count, block());
    storeSize(D);
}

void EMERALD_CUT::writeSections(STREAM& stream)
{
    writeValueSection(stream);
}

void EMERALD_CUT::readSections(STREAM& stream)
{
    readValueSection(stream);
}

int EMERALD_CUT::sectionsSize(STREAM&)
{
    return valueSectionSize();
}

DIAMOND_PRICE* EMERALD_CUT::command(int kind, STREAM* stream, int size)
{
    return framedCommand(kind, stream, size);
}

// ---------------------------------------------------------------------------

const BUILTIN_CUT_CLASS& SQUARE_EMERALD_CUT::Class()
{
    return kSquareClass;
}
