#include "Diamond/BaguetteCut.h"

#include "document/Stream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

const GUID BaguetteCuttingGuid = {0xFE6BC6E5, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID SquareBagetCuttingGuid = {0x25DD8095, 0x5002, 0x4FC1, {0xBC, 0xA7, 0xE1, 0xAE, 0x01, 0xB3, 0x51, 0x7F}};

namespace {

constexpr double kLeastAngle = 0.017453292519943295;  // 1 degree
constexpr double kMostAngle = 1.5533430342749532;     // 89 degrees
constexpr double kKeelGap = 1e-6;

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

constexpr std::array<double, BAGUETTE_BLOCK_COUNT> SquareDefaults()
{
    std::array<double, BAGUETTE_BLOCK_COUNT> block{};
    for (int i = 0; i < BAGUETTE_BLOCK_COUNT; ++i) {
        block[i] = kDefaultBlock[i];
    }
    block[BAGUETTE_RATIO] = 1.0;
    return block;
}

constexpr std::array<double, BAGUETTE_BLOCK_COUNT> kSquareDefaults = SquareDefaults();

// Table 0-3, first crown step 4-7, girdle 8-11 (top) and 12-15 (bottom),
// pavilion steps 16-19 and 20-23, keel 24 (+x) and 25 (-x).
constexpr uint16_t kLoops[] = {
    0,  1,  2,  3,  0,  0,  4,  5,  1,  0,  4,  8,  9,  5,  4,  8,  12, 13, 9,  8,  1,  5,  6,  2,  1,
    5,  9,  10, 6,  5,  9,  13, 14, 10, 9,  2,  6,  7,  3,  2,  6,  10, 11, 7,  6,  10, 14, 15, 11, 10,
    3,  7,  4,  0,  3,  7,  11, 8,  4,  7,  11, 15, 12, 8,  11, 12, 16, 17, 13, 12, 16, 20, 21, 17, 16,
    20, 24, 21, 20, 13, 17, 18, 14, 13, 17, 21, 22, 18, 17, 21, 24, 25, 22, 21, 14, 18, 19, 15, 14, 18,
    22, 23, 19, 18, 22, 25, 23, 22, 15, 19, 16, 12, 15, 19, 23, 20, 16, 19, 23, 25, 24, 20, 23, 0xFFFF,
};

const uint16_t* BaguetteLoops()
{
    return kLoops;
}

constexpr uint16_t kKeel[] = {24, 25, 0xFFFF};

const BUILTIN_CUT_CLASS kClass = {
    BaguetteCuttingGuid, "Baguette", BAGUETTE_KIND, BAGUETTE_BLOCK_COUNT, kDefaultBlock, BaguetteLoops,
    BAGUETTE_VERTEX_COUNT, 49, BAGUETTE_SIDE_COUNT,
};

const BUILTIN_CUT_CLASS kSquareClass = {
    SquareBagetCuttingGuid, "Square Baget", SQUARE_BAGET_KIND, BAGUETTE_BLOCK_COUNT, kSquareDefaults.data(),
    BaguetteLoops, BAGUETTE_VERTEX_COUNT, 49, BAGUETTE_SIDE_COUNT,
};

}  // namespace

// ---------------------------------------------------------------------------

const BUILTIN_CUT_CLASS& BAGUETTE_CUT::Class()
{
    return kClass;
}

int BAGUETTE_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const double* p = block();
    const double W = size();
    const double L = (p[BAGUETTE_RATIO] + kKeelGap) * W;
    const double l = L / 2;
    const double a = W / 2;
    const double g = p[BAGUETTE_GIRDLE] * W;
    const double c1 = p[BAGUETTE_CROWN_WIDTH_0] * W;
    const double c2 = p[BAGUETTE_CROWN_WIDTH_1] * W;
    const double q1 = p[BAGUETTE_PAVILION_WIDTH_0] * W;
    const double q2 = (0.5 - p[BAGUETTE_PAVILION_WIDTH_0] - p[BAGUETTE_PAVILION_WIDTH_2]) * W;
    const double r = a - q1 - q2;

    const double z1 = g / 2 + std::tan(p[BAGUETTE_CROWN_0]) * c1;
    const double z2 = z1 + std::tan(p[BAGUETTE_CROWN_1]) * c2;
    const double z3 = -g / 2 - std::tan(p[BAGUETTE_PAVILION_0]) * q1;
    const double z4 = z3 - std::tan(p[BAGUETTE_PAVILION_1]) * q2;
    const double zk = z4 - std::tan(p[BAGUETTE_PAVILION_2]) * r;

    // Four corners (+,-), (+,+), (-,+), (-,-) of half sizes x and y.
    auto rectangle = [this](int first, double x, double y, double z) {
        vertices[first] = DEVORU(x, -y, z);
        vertices[first + 1] = DEVORU(x, y, z);
        vertices[first + 2] = DEVORU(-x, y, z);
        vertices[first + 3] = DEVORU(-x, -y, z);
    };
    rectangle(0, l - c1 - c2, a - c1 - c2, z2);
    rectangle(4, l - c1, a - c1, z1);
    rectangle(8, l, a, g / 2);
    rectangle(12, l, a, -g / 2);
    rectangle(16, l - q1, a - q1, z3);
    rectangle(20, l - q1 - q2, r, z4);
    vertices[24] = DEVORU((L - W) / 2, 0, zk);
    vertices[25] = DEVORU((W - L) / 2, 0, zk);
    setEntry(BAGUETTE_TOTAL_HEIGHT, (z2 - zk) / W);
    return 1;
}

bool BAGUETTE_CUT::blockIsValid()
{
    const double* p = block();
    const double p7 = p[BAGUETTE_CROWN_WIDTH_0];
    const double p8 = p[BAGUETTE_CROWN_WIDTH_1];
    const double p9 = p[BAGUETTE_PAVILION_WIDTH_0];
    const double p10 = p[BAGUETTE_PAVILION_WIDTH_2];
    const double p0 = p[BAGUETTE_CROWN_0];
    const double p1 = p[BAGUETTE_CROWN_1];
    const double p2 = p[BAGUETTE_PAVILION_0];
    const double p3 = p[BAGUETTE_PAVILION_1];
    const double p4 = p[BAGUETTE_PAVILION_2];
    return p7 > 0 && p7 < 0.5 && p8 > 0 && p8 < 0.5 && p7 + p8 < 0.5 &&  //
           p0 > kLeastAngle && p0 < kMostAngle && p1 > kLeastAngle && p1 <= p0 &&  //
           p2 > kLeastAngle && p2 < kMostAngle && p3 > kLeastAngle && p3 <= p2 && p4 > kLeastAngle && p4 <= p3 &&
           p9 > 0 && p10 > 0 && p9 + p10 < 0.5 && p[BAGUETTE_RATIO] >= 1;
}

// ---------------------------------------------------------------------------
// Parameters.

double BAGUETTE_CUT::crownHeight() const
{
    return entry(BAGUETTE_CROWN_WIDTH_0) * std::tan(entry(BAGUETTE_CROWN_0)) +
           entry(BAGUETTE_CROWN_WIDTH_1) * std::tan(entry(BAGUETTE_CROWN_1));
}

double BAGUETTE_CUT::pavilionDepth() const
{
    const double p9 = entry(BAGUETTE_PAVILION_WIDTH_0);
    const double p10 = entry(BAGUETTE_PAVILION_WIDTH_2);
    return std::tan(entry(BAGUETTE_PAVILION_0)) * p9 + std::tan(entry(BAGUETTE_PAVILION_1)) * (0.5 - p9 - p10) +
           std::tan(entry(BAGUETTE_PAVILION_2)) * p10;
}

int BAGUETTE_CUT::getValueById(int id, double* out)
{
    const double* p = block();
    auto stored = [&](int index) {
        *out = p[index];
        return 1;
    };
    switch (id) {
    case 2:
    case 37:
        return stored(BAGUETTE_GIRDLE);
    case 3:
    case 20:
    case 49:
        return stored(BAGUETTE_CROWN_0);
    case 4:
    case 23:
        return stored(BAGUETTE_PAVILION_0);
    case 21:
        return stored(BAGUETTE_CROWN_1);
    case 24:
        return stored(BAGUETTE_PAVILION_1);
    case 25:
        return stored(BAGUETTE_PAVILION_2);
    case 10:
        return stored(BAGUETTE_RATIO);
    case 5:
    case 38:
        *out = crownHeight();
        return 1;
    case 6:
    case 39:
    case 48:
        *out = pavilionDepth();
        return 1;
    case 7:
        *out = 1 - 2 * (p[BAGUETTE_CROWN_WIDTH_0] + p[BAGUETTE_CROWN_WIDTH_1]);
        return 1;
    case 18:
        *out = std::tan(p[BAGUETTE_PAVILION_2]) * p[BAGUETTE_PAVILION_WIDTH_2] / pavilionDepth();
        return 1;
    case 19:
        *out = pavilionDepth() + crownHeight() + p[BAGUETTE_GIRDLE];
        return 1;
    case 26:
        *out = p[BAGUETTE_CROWN_WIDTH_0] * std::tan(p[BAGUETTE_CROWN_0]) / crownHeight();
        return 1;
    case 29:
        *out = p[BAGUETTE_PAVILION_WIDTH_0] * std::tan(p[BAGUETTE_PAVILION_0]) / pavilionDepth();
        return 1;
    case 32:
        *out = p[BAGUETTE_RATIO] * size();
        return 1;
    default:
        return BUILTIN_CUT::getValueById(id, out);
    }
}

int BAGUETTE_CUT::setValueById(int id, const double* in)
{
    const double v = *in;
    double* p = block();
    double& p0 = p[BAGUETTE_CROWN_0];
    double& p1 = p[BAGUETTE_CROWN_1];
    double& p2 = p[BAGUETTE_PAVILION_0];
    double& p3 = p[BAGUETTE_PAVILION_1];
    double& p4 = p[BAGUETTE_PAVILION_2];
    double& p7 = p[BAGUETTE_CROWN_WIDTH_0];
    double& p8 = p[BAGUETTE_CROWN_WIDTH_1];
    double& p9 = p[BAGUETTE_PAVILION_WIDTH_0];
    double& p10 = p[BAGUETTE_PAVILION_WIDTH_2];
    auto store = [&](int index) {
        p[index] = v;
        return 1;
    };
    switch (id) {
    case 2:
    case 37:
        return store(BAGUETTE_GIRDLE);
    case 3:
    case 20:
        return store(BAGUETTE_CROWN_0);
    case 23:
        return store(BAGUETTE_PAVILION_0);
    case 21:
        return store(BAGUETTE_CROWN_1);
    case 24:
        return store(BAGUETTE_PAVILION_1);
    case 25:
        return store(BAGUETTE_PAVILION_2);
    case 10:
        return store(BAGUETTE_RATIO);
    case 32:
        p[BAGUETTE_RATIO] = v / size();
        return 1;
    case 4: {
        const double x = std::tan(p2) / std::tan(v);
        p3 = std::atan2(std::tan(p3), x);
        p4 = std::atan2(std::tan(p4), x);
        p2 = v;
        return 1;
    }
    case 5:
    case 38: {
        const double k = p8 / p7;
        p7 = v / (k * std::tan(p1) + std::tan(p0));
        p8 = k * p7;
        return 1;
    }
    case 6:
    case 39: {
        const double x = pavilionDepth() / v;
        p3 = std::atan2(std::tan(p3), x);
        p4 = std::atan2(std::tan(p4), x);
        p2 = std::atan2(std::tan(p2), x);
        return 1;
    }
    case 7: {
        const double h = (1 - v) / 2;
        p7 = p7 * h / (p8 + p7);
        p8 = h - p7;
        return 1;
    }
    case 18:
        p10 = v * (std::tan(p2) * p9 + std::tan(p3) * (0.5 - p9)) / (std::tan(p4) - v * (std::tan(p4) - std::tan(p3)));
        return 1;
    case 26: {
        const double h = crownHeight();
        p8 = h * (1 - v) / std::tan(p1);
        p7 = h * v / std::tan(p0);
        return 1;
    }
    case 29:
        p9 = v * (std::tan(p4) * p10 + std::tan(p3) * (0.5 - p10)) / (std::tan(p2) - v * (std::tan(p2) - std::tan(p3)));
        return 1;
    case 43:
    case 49: {
        const double x = std::tan(p0) / std::tan(v);
        p7 = p7 * x;
        p8 = p8 * x;
        p1 = std::atan2(std::tan(p1), x);
        p0 = v;
        return 1;
    }
    default:
        return BUILTIN_CUT::setValueById(id, in);
    }
}

int BAGUETTE_CUT::query(void* out, int kind)
{
    return kind == DIAMOND_QUERY_SYMMETRY_INFO ? AnswerOptimizationInfo(out, nullptr, 1, 2, kKeel)
                                               : BUILTIN_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------
// Record.

int BAGUETTE_CUT::getCutSize(STREAM&)
{
    return taggedRecordSize(BAGUETTE_BLOCK_COUNT);
}

int BAGUETTE_CUT::writeCut(STREAM& stream)
{
    writeTaggedRecord(stream, "CUT2", BAGUETTE_BLOCK_COUNT);
    return 1;
}

void BAGUETTE_CUT::readCut(STREAM& stream)
{
    readTaggedRecord(stream, BAGUETTE_BLOCK_COUNT);
}

DIAMOND_PRICE* BAGUETTE_CUT::command(int kind, STREAM* stream, int size)
{
    return framedCommand(kind, stream, size);
}

// ---------------------------------------------------------------------------

const BUILTIN_CUT_CLASS& SQUARE_BAGET_CUT::Class()
{
    return kSquareClass;
}
