#include "Diamond/PrinceCut.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "document/Stream.h"

#include <algorithm>
#include <cmath>
#include <numbers>

const GUID PrinceCuttingGuid = {0xFE6BC6F0, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID PrinceAliasGuid = {0x4EB61CC5, 0x78C9, 0x4592, {0xAF, 0x4D, 0x77, 0xA1, 0xD1, 0x7F, 0x39, 0x7E}};

namespace {

constexpr double kDegree = std::numbers::pi / 180;

const double kDefaultBlock[PRINCE_BLOCK_COUNT] = {
    36.5 * kDegree, 55 * kDegree, 31 * kDegree, -1.0, 6 * kDegree, -1.0, 1.0, 0.75, 0.02, 0.5,
    0.5,            0.9,          0.5,          -1.0, -1.0,        0.59333333, -1.0, 0.0, 0.0,
};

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

const BUILTIN_CUT_CLASS kClass = {
    PrinceCuttingGuid, "Prince", PRINCE_KIND, PRINCE_BLOCK_COUNT, kDefaultBlock, PrinceLoops,
    PRINCE_VERTEX_COUNT, 84, PRINCE_SIDE_COUNT,
};

constexpr int kTiltBytes = 16;

}  // namespace

const BUILTIN_CUT_CLASS& PRINCE_CUT::Class()
{
    return kClass;
}

int PRINCE_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const double* p = block();
    const double W = size();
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
    setEntry(PRINCE_TOTAL_HEIGHT, (z2 - z4) / W);
    setEntry(PRINCE_CROWN_HEIGHT, (z2 - g) / W);
    setEntry(PRINCE_LENGTH, ratio * W);
    DEVORU* v = vertices;

    const double tx = c - r1 - r2;
    const double d = t / (std::tan(p[PRINCE_CORNER]) * ratio + 1);
    v[0] = DEVORU(tx, 0, z2);
    v[1] = DEVORU(d * ratio, d, z2);
    v[2] = DEVORU(0, t, z2);
    v[3] = DEVORU(-d * ratio, d, z2);
    v[4] = DEVORU(-tx, 0, z2);
    v[5] = DEVORU(-d * ratio, -d, z2);
    v[6] = DEVORU(0, -t, z2);
    v[7] = DEVORU(d * ratio, -d, z2);

    const double m = 2 * ratio * (a - (a - d) * (z1 - g) / (z2 - g));
    const double X1 = c - r1;
    const double Y1 = (m - X1) / ratio;
    const double Y2 = a - r1;
    const double X2 = m - Y2 * ratio;
    v[8] = DEVORU(X1, Y1, z1);
    v[9] = DEVORU(X2, Y2, z1);
    v[10] = DEVORU(-X2, Y2, z1);
    v[11] = DEVORU(-X1, Y1, z1);
    v[12] = DEVORU(-X1, -Y1, z1);
    v[13] = DEVORU(-X2, -Y2, z1);
    v[14] = DEVORU(X2, -Y2, z1);
    v[15] = DEVORU(X1, -Y1, z1);

    const double corners[4][2] = {{c, a}, {-c, a}, {-c, -a}, {c, -a}};
    for (int i = 0; i < 4; ++i) {
        v[16 + i] = DEVORU(corners[i][0], corners[i][1], g);
        v[20 + i] = DEVORU(corners[i][0], corners[i][1], -g);
    }

    const double A = p[PRINCE_PAVILION_1];
    const double tilts[4] = {A + p[PRINCE_TILT_X], A + p[PRINCE_TILT_Y], A - p[PRINCE_TILT_X], A - p[PRINCE_TILT_Y]};
    v[24] = DEVORU(c - q, 0, -g - std::tan(tilts[0]) * q);
    v[25] = DEVORU(0, a - q, -g - std::tan(tilts[1]) * q);
    v[26] = DEVORU(-(c - q), 0, -g - std::tan(tilts[2]) * q);
    v[27] = DEVORU(0, -(a - q), -g - std::tan(tilts[3]) * q);

    const double s = (1 - p[PRINCE_LOWER]) * a;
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
        const double zt = -g - reach[i] * std::tan(tilts[i]);
        const double mid = (v[32 + i].z + v[24 + i].z) / 2;
        v[28 + i] = DEVORU(middle[i].x, middle[i].y, mid + p[PRINCE_BLEND] * (std::max(zt, zl) - mid));
    }
    return 1;
}

bool PRINCE_CUT::blockIsValid()
{
    const double* p = block();
    auto open = [](double x) { return x > 0 && x < 1; };
    const double halfPi = std::numbers::pi / 2;
    const double p0 = p[PRINCE_CROWN_1];
    const double p1 = p[PRINCE_PAVILION_1];
    const double p2 = p[PRINCE_CROWN_2];
    const double ratio = p[PRINCE_RATIO];
    const double depth = p[PRINCE_DEPTH];
    const double p17 = p[PRINCE_TILT_X];
    const double p18 = p[PRINCE_TILT_Y];
    if (!(open(p[PRINCE_CROWN_SHARE]) && open(p[PRINCE_PAVILION_RUN]) && open(p[PRINCE_LOWER]) &&
          open(p[PRINCE_BLEND]) && open(p[PRINCE_TABLE]) && p0 > 0 && p0 < halfPi && p2 > 0 && p2 <= p0 && p1 > 0 &&
          p1 < halfPi && ratio >= 1 && depth > 0)) {
        return false;
    }
    const double tx1 = std::tan(p1 + p17), tx2 = std::tan(p1 - p17);
    const double ty1 = std::tan(p1 + p18), ty2 = std::tan(p1 - p18);
    const double T = std::min({tx1, tx2, ty1, ty2});
    const double p11 = p[PRINCE_LOWER];
    if (!(depth <= T / 2 && depth <= T * p11 / (p11 + 1))) {
        return false;
    }
    const double nx0 = depth * ratio, ny0 = depth, nz0 = ratio;
    const double length = std::sqrt(nx0 * nx0 + ny0 * ny0 + nz0 * nz0);
    const double nx = nx0 / length, ny = ny0 / length, nz = nz0 / length;
    const double h = p[PRINCE_PAVILION_RUN] / 2;
    return (0.5 - h) * nx + h * tx1 * nz <= nx && (ratio / 2 - h) * ny + h * ty1 * nz <= nx &&
           (0.5 - h) * nx + h * tx2 * nz <= nx && (ratio / 2 - h) * ny + h * ty2 * nz <= nx;
}

// ---------------------------------------------------------------------------
// Parameters.

namespace {

int StoredIndex(int id)
{
    switch (id) {
    case 2:
    case 37:
    case 83:
    case 84:
        return PRINCE_GIRDLE;
    case 3:
    case 20:
    case 49:
        return PRINCE_CROWN_1;
    case 5:
    case 38:
        return PRINCE_CROWN_HEIGHT;
    case 6:
    case 39:
    case 48:
        return PRINCE_DEPTH;
    case 7:
        return PRINCE_TABLE;
    case 10:
        return PRINCE_RATIO;
    case 19:
        return PRINCE_TOTAL_HEIGHT;
    case 21:
        return PRINCE_CROWN_2;
    case 23:
        return PRINCE_PAVILION_1;
    case 26:
        return PRINCE_CROWN_SHARE;
    case 29:
        return PRINCE_PAVILION_RUN;
    case 30:
        return PRINCE_LOWER;
    case 31:
        return PRINCE_BLEND;
    case 33:
        return PRINCE_CORNER;
    case 88:
        return PRINCE_TILT_X;
    case 89:
        return PRINCE_TILT_Y;
    default:
        return -1;
    }
}

}  // namespace

int PRINCE_CUT::getValueById(int id, double* out)
{
    const double* p = block();
    switch (id) {
    case 4:
    case 24:
        *out = DiagonalPavilionAngle(p[PRINCE_RATIO], p[PRINCE_DEPTH]);
        return 1;
    case 32:
        *out = p[PRINCE_RATIO] * size();
        return 1;
    case 87:
        return spread(out);
    default:
        break;
    }
    return getEntryOrBase(StoredIndex(id), id, out);
}

int PRINCE_CUT::setValueById(int id, const double* in)
{
    const double v = *in;
    double* p = block();
    double& p0 = p[PRINCE_CROWN_1];
    double& p2 = p[PRINCE_CROWN_2];
    double& table = p[PRINCE_TABLE];
    double& depth = p[PRINCE_DEPTH];
    switch (id) {
    case 4:
        ScaleToDiagonalAngle(p[PRINCE_RATIO], v, depth, p[PRINCE_PAVILION_1]);
        return 1;
    case 24:
        depth = DepthForDiagonalAngle(p[PRINCE_RATIO], v);
        return 1;
    case 5:
    case 38: {
        const double share = p[PRINCE_CROWN_SHARE];
        const double h = (1 - table) * (std::tan(p2) * (1 - share) + std::tan(p0) * share) / 2;
        table = 1 - (1 - table) * (std::fabs(h) > 1e-6 ? v / h : -1);
        p[PRINCE_CROWN_HEIGHT] = v;
        return 1;
    }
    case 7: {
        const double old = table;
        p2 = std::atan2((1 - old) * std::tan(p2), 1 - v);
        p0 = std::atan2((1 - old) * std::tan(p0), 1 - v);
        table = v;
        return 1;
    }
    case 43:
    case 49:
        if (v > 1e-6) {
            const double x = std::tan(p0) / std::tan(v);
            p2 = std::atan2(std::tan(p2), x);
            table = 1 - x * (1 - table);
            p0 = v;
        } else {
            p0 = -1.0;
        }
        return 1;
    case 32:
        p[PRINCE_RATIO] = v / size();
        return 1;
    default:
        break;
    }
    // The total height is derived: not set here.
    const int index = StoredIndex(id);
    return setEntryOrBase(index == PRINCE_TOTAL_HEIGHT ? -1 : index, id, in);
}

int PRINCE_CUT::query(void* out, int kind)
{
    switch (kind) {
    case DIAMOND_QUERY_EDITABLE_PARAMETERS:
        return AnswerParameterIds(out, kEditableIds);
    case DIAMOND_QUERY_SYMMETRY:
        return AnswerSymmetryByRatio(out, entry(PRINCE_RATIO));
    default:
        return BUILTIN_CUT::query(out, kind);
    }
}

// ---------------------------------------------------------------------------
// Record.

int PRINCE_CUT::getCutSize(STREAM&)
{
    return taggedRecordSize(PRINCE_STORED_COUNT);
}

int PRINCE_CUT::writeCut(STREAM& stream)
{
    writeTaggedRecord(stream, "CUT2", PRINCE_STORED_COUNT);
    return 1;
}

void PRINCE_CUT::readCut(STREAM& stream)
{
    readTaggedRecord(stream, PRINCE_STORED_COUNT);
}

void PRINCE_CUT::writeSections(STREAM& stream)
{
    const int length = kTiltBytes;
    stream.writeSectionSizes(1, &length);
    unsigned char bytes[kTiltBytes];
    StoreLEDouble(bytes, entry(PRINCE_TILT_X));
    StoreLEDouble(bytes + 8, entry(PRINCE_TILT_Y));
    stream.write(bytes, kTiltBytes);
}

void PRINCE_CUT::readSections(STREAM& stream)
{
    int count = 0;
    stream.readSectionSizes(count, 1);
    if (count >= 1) {
        unsigned char bytes[kTiltBytes];
        stream.read(bytes, kTiltBytes);
        setEntry(PRINCE_TILT_X, LoadLEDouble(bytes));
        setEntry(PRINCE_TILT_Y, LoadLEDouble(bytes + 8));
    }
}

int PRINCE_CUT::sectionsSize(STREAM&)
{
    return STREAM::sectionSizesLength(1) + kTiltBytes;
}
