/*
 * Keeps a cut's proportions in a block of eight numbers and translates between them and the
 * heights, ratios and angles callers ask for. Lengths in the block and in most answers are
 * fractions of the diameter, which is why tangents appear halved. Setters solve the same formulas
 * backwards and write the block without judging it; isCorrect then decides whether the proportions
 * are usable. The derived class builds its vertices from these values, makes clones and answers
 * queries with fixed vertex indices, so the index tables depend on the vertex order of the
 * builder.
 */
#include "GeometryModels/BrilliantCut.h"

#include "GeometryModels/BrilliantGeometry.h"
#include "mainlib/Workspace.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

constexpr double kDegree = std::numbers::pi / 180;
const double kCos8 = std::cos(std::numbers::pi / 8);
const double kCos16 = std::cos(std::numbers::pi / 16);
// About 0.0181; the common factor of every GirdleRise value.
const double kRise = (1 / kCos16 - 1) * kCos8;
// 1 + sqrt 2 and sqrt 2 - 1.
constexpr double kSqrt2Plus1 = 2.414213562373095;
constexpr double kSqrt2Minus1 = 0.41421356237309515;

// The block is copied as a whole, so the entries must stay in the order of the BRILLIANT_ block
// indices.
constexpr double kDefaultBlock[BRILLIANT_BLOCK_COUNT] = {
    6.0,                 // diameter
    0.018,               // girdle height
    0.6108652381980153,  // crown angle, 35 degrees
    0.7155849933176751,  // pavilion angle, 41 degrees
    0.82,                // lower ratio
    0.385,               // crown width
    0.0,                 // star ratio
    1.0,                 // girdle ratio
};

// Validity bounds.
constexpr double kLeastCrownWidth = 0.27;
// With the least width of 0.27 this keeps the table, 1 - w, between 0.1 and 0.73.
constexpr double kMostCrownWidth = 0.9;
constexpr double kLeastLowerRatio = 0.2;
constexpr double kMostLowerRatio = 0.99;
constexpr double kLeastAngle = 10 * kDegree;
constexpr double kMostAngle = 70 * kDegree;

// Below this a tangent is taken as no angle (the crown height is kept only
// above it).
constexpr double kLeastTangent = 1e-6;
constexpr double kSpreadReference = 6.47;
constexpr double kLeastSpreadSize = 1e-6;
// The table mark point stands this fraction of the size outside the table.
constexpr double kMarkLift = 0.0018;
constexpr int32_t kPlanesRecordBytes = 2 * static_cast<int32_t>(sizeof(PLANE));

// Vertex groups of query kind 1, its culet group and the girdle groups of
// kind 6.
constexpr uint16_t kVertexGroups[] = {16, 0xFFFF, 0, 0xFFFF, 88, 0xFFFF, 32, 0xFFFF, 0xFFFF};
constexpr uint16_t kCuletGroup[] = {88, 0xFFFF};
// Two groups of 32 vertices; each index of the second is the one at the same place in the first
// plus 16.
constexpr uint16_t kGirdleGroups[] = {
    16, 20, 56, 60, 24, 28, 64, 68, 17, 21, 57, 61, 25, 29, 65, 69, 18, 22, 58, 62, 26, 30, 66,
    70, 19, 23, 59, 63, 27, 31, 67, 71, 0xFFFF, 32, 36, 72, 76, 40, 44, 80, 84, 33, 37, 73, 77, 41,
    45, 81, 85, 34, 38, 74, 78, 42, 46, 82, 86, 35, 39, 75, 79, 43, 47, 83, 87, 0xFFFF, 0xFFFF,
};

bool HasLowerFacetLength(int kind)
{
    return kind == 256 || kind == -256 || kind == 258 || kind == -258;
}

}  // namespace

const GUID BrilliantCuttingGuid = {0xFE6BC6E8, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const char* const BrilliantCuttingName = "Brilliant";

double GirdleRise(double x)
{
    return kRise * x / (x + kCos8 - 1);
}

// For a width of 0.385 this gives about 0.669. The product of ratio and width is then linear in
// the width, which is what lets the crown height be solved as a quadratic. The width must not be
// 0.
double StarRatioOfCrownWidth(double crownWidth)
{
    return (kSqrt2Plus1 - kSqrt2Minus1 / crownWidth) / 2;
}

double ComputeFishEyeAngle(double table, double bezelGirdle, double crownAngle, double pavilionAngle,
                           double refractiveIndex)
{
    const double f = -std::cos(pavilionAngle);
    const double g2 = -std::sin(pavilionAngle);
    const double x0 = 1 - std::cos(2 * pavilionAngle);
    const double m = -std::sin(2 * pavilionAngle);
    // The sums run in units of the radius, so the girdle, a fraction of the diameter, enters
    // doubled.
    const double o = -2 * bezelGirdle - std::tan(crownAngle) * (1 - table) - std::sin(2 * pavilionAngle);
    const double r = -table - std::cos(2 * pavilionAngle);
    const double k = (g2 * o + f * r) / ((m * o + x0 * r) / (m * m + x0 * x0) + 1);
    const double x = x0 + k * f;
    const double t = m + k * g2;
    // The sine of the ray's angle to the axis times the refractive index, as Snell's law has it.
    const double v = refractiveIndex * x / std::sqrt(t * t + x * x);
    // From 1 upwards no ray leaves the stone; pi marks that case, since asin itself never answers
    // more than pi / 2.
    return std::fabs(v) >= 1 ? std::numbers::pi : std::asin(v);
}

// ---------------------------------------------------------------------------

BRILLIANT_BASE_CUT::BRILLIANT_BASE_CUT()
{
    setParameterBlock(kDefaultBlock);
    setSizeValue(block_[BRILLIANT_DIAMETER]);
}

BRILLIANT_BASE_CUT::BRILLIANT_BASE_CUT(const double* block, const uint16_t* loops) : DIAMOND_PRICE(loops)
{
    setParameterBlock(block);
    setSizeValue(block_[BRILLIANT_DIAMETER]);
}

void BRILLIANT_BASE_CUT::setParameterBlock(const double* block)
{
    // A caller may pass this object's own block, and std::copy does not allow the target to begin
    // inside the source range.
    if (block != block_) {
        std::copy(block, block + BRILLIANT_BLOCK_COUNT, block_);
    }
}

// Keeps the star ratio in step with the width, so the width should be changed through here. A
// width of 0 or less is stored, which isCorrect rejects, but leaves the old ratio and avoids the
// division.
void BRILLIANT_BASE_CUT::setCrownWidth(double w)
{
    block_[BRILLIANT_CROWN_WIDTH] = w;
    if (w > 0) {
        block_[BRILLIANT_STAR_RATIO] = StarRatioOfCrownWidth(w);
    }
}

// What the crown and the pavilion add to the girdle height at the bezel. With the default block
// the star ratio 0 adds nothing, and the pavilion gives 0.01995 * tan 41 degrees / 2, about
// 0.0087. The girdle height itself plays no part, so it can be solved for directly.
double BRILLIANT_BASE_CUT::bezelRise() const
{
    const double w = block_[BRILLIANT_CROWN_WIDTH];
    const double s = block_[BRILLIANT_STAR_RATIO];
    return (GirdleRise(s * w) * std::tan(block_[BRILLIANT_CROWN_ANGLE]) +
            GirdleRise(block_[BRILLIANT_LOWER_RATIO]) * std::tan(block_[BRILLIANT_PAVILION_ANGLE])) /
           2;
}

// Equals the crown height plus the pavilion height that getValueById answers, plus the girdle
// height; the three formulas must change together.
double BRILLIANT_BASE_CUT::totalDepth() const
{
    const double w = block_[BRILLIANT_CROWN_WIDTH];
    const double s = block_[BRILLIANT_STAR_RATIO];
    return ((GirdleRise(block_[BRILLIANT_LOWER_RATIO]) + 1) * std::tan(block_[BRILLIANT_PAVILION_ANGLE]) +
            (GirdleRise(s * w) + w) * std::tan(block_[BRILLIANT_CROWN_ANGLE])) /
               2 +
           block_[BRILLIANT_GIRDLE_HEIGHT];
}

// Answers 1 with the value written, or 0 when the cut has no such value. Ids not handled here go
// to the base class.
int BRILLIANT_BASE_CUT::getValueById(int id, double* out)
{
    const double h = block_[BRILLIANT_GIRDLE_HEIGHT];
    const double beta = block_[BRILLIANT_CROWN_ANGLE];
    const double alpha = block_[BRILLIANT_PAVILION_ANGLE];
    const double q = block_[BRILLIANT_LOWER_RATIO];
    const double w = block_[BRILLIANT_CROWN_WIDTH];
    const double s = block_[BRILLIANT_STAR_RATIO];
    const double r = block_[BRILLIANT_GIRDLE_RATIO];

    switch (id) {
    case BRILLIANT_ID_GIRDLE:
        *out = h;
        return 1;
    case BRILLIANT_ID_CROWN_ANGLE:
    case BRILLIANT_ID_CROWN_ANGLE_2:
    case BRILLIANT_ID_CROWN_ANGLE_KEEP_HEIGHT:
    case BRILLIANT_ID_CROWN_ANGLE_KEEP_BOTH:
        *out = beta;
        return 1;
    case BRILLIANT_ID_PAVILION_ANGLE:
        *out = alpha;
        return 1;
    case BRILLIANT_ID_CROWN_HEIGHT:
        *out = (GirdleRise(s * w) + w) * std::tan(beta) / 2;
        return 1;
    case BRILLIANT_ID_PAVILION_HEIGHT:
        *out = (GirdleRise(q) + 1) * std::tan(alpha) / 2;
        return 1;
    case BRILLIANT_ID_TABLE:
        *out = 1 - w;
        return 1;
    case BRILLIANT_ID_GIRDLE_RATIO:
        *out = r;
        return 1;
    case BRILLIANT_ID_PAVILION:
        *out = 1 - q;
        return 1;
    case BRILLIANT_ID_TOTAL_DEPTH:
        *out = totalDepth();
        return 1;
    case BRILLIANT_ID_ALTERNATIVE_DIAMETER:
        *out = size() * r;
        return 1;
    case BRILLIANT_ID_BEZEL_GIRDLE:
    case BRILLIANT_ID_BEZEL_GIRDLE_MAX:
    case BRILLIANT_ID_BEZEL_GIRDLE_MIN:
        *out = bezelRise() + h;
        return 1;
    // Unlike the crown height above, this leaves out the girdle rise: a width of 0.385 at 35
    // degrees gives about 0.135.
    case BRILLIANT_ID_CROWN_HEIGHT_GIA:
        *out = w * std::tan(beta) / 2;
        return 1;
    case BRILLIANT_ID_PAVILION_HEIGHT_GIA:
    case BRILLIANT_ID_PAVILION_HEIGHT_KEEP_GIRDLE:
        *out = std::tan(alpha) / 2;
        return 1;
    case BRILLIANT_ID_KOZIBE: {
        // The slope of the line from the culet to the table's edge: the full depth over half the
        // table.
        const double a = std::atan2(2 * totalDepth(), 1 - w);
        const double v = GetRefractiveIndex() * std::sin(a - std::numbers::pi / 2 + beta);
        // Near or beyond total reflection asin is replaced by its limit of plus or minus pi / 2.
        if (std::fabs(v) < 0.999999) {
            *out = beta - std::asin(v);
        } else {
            *out = v >= 0 ? beta - std::numbers::pi / 2 : beta + std::numbers::pi / 2;
        }
        return 1;
    }
    case BRILLIANT_ID_FISH_EYE: {
        // From 45 degrees up tan(2 alpha) is infinite or negative, so the answer is set to 0.
        if (alpha >= std::numbers::pi / 4) {
            *out = 0;
            return 1;
        }
        // This equals 1 / cos(2 alpha). At 41 degrees it is about 7.185, and a table of 0.615 then
        // gives 0.278 + 0.615, about 0.893.
        const double e = std::tan(2 * alpha) * std::tan(alpha) + 1;
        *out = std::fabs(e) <= 1e-6 ? 0 : 2 / e + (1 - w);
        return 1;
    }
    case BRILLIANT_ID_FISH_EYE_ANGLE: {
        double girdle = 0;
        if (!getValue(BRILLIANT_ID_BEZEL_GIRDLE, &girdle)) {
            return 0;
        }
        *out = ComputeFishEyeAngle(1 - w, girdle, beta, alpha, GetRefractiveIndex());
        return 1;
    }
    case BRILLIANT_ID_VALLEY_GIRDLE_MAX:
    // The stored height may be negative, because setting the bezel girdle subtracts the rise; the
    // valley is then reported as 0.
    case BRILLIANT_ID_VALLEY_GIRDLE_MIN:
        *out = h < 0 ? 0 : h;
        return 1;
    case BRILLIANT_ID_SPREAD: {
        const double D = size();
        if (cutKind() != BRILLIANT_KIND || !(D >= kLeastSpreadSize)) {
            return 0;
        }
        // Mass grows with the cube of the size, so the cube of the ratio brings it to the
        // reference diameter.
        const double ratio = kSpreadReference / D;
        *out = 1 - ratio * ratio * ratio * mass();
        return 1;
    }
    case BRILLIANT_ID_LOWER_DEPTH:
        *out = q;
        return 1;
    case BRILLIANT_ID_LOWER_LENGTH:
        if (!HasLowerFacetLength(cutKind())) {
            return 0;
        }
        *out = 1 - (1 - q) / kCos8;
        return 1;
    case DIAMOND_PARAMETER_SYMMETRY_STEP: {
        const int kind = cutKind();
        if (kind == BRILLIANT_KIND) {
            *out = 22.5;
            return 1;
        }
        if (kind == 257 || kind == 266) {
            *out = 180.0;
            return 1;
        }
        return DIAMOND_PRICE::getValueById(id, out);
    }
    default:
        return DIAMOND_PRICE::getValueById(id, out);
    }
}

// Values are stored unchecked, and a rejected id answers 0 with the block unchanged by this class.
// The locals are references into the block: w and s show at once what setCrownWidth has written,
// and several cases rely on that.
int BRILLIANT_BASE_CUT::setValueById(int id, const double* in)
{
    const double v = *in;
    double& h = block_[BRILLIANT_GIRDLE_HEIGHT];
    double& beta = block_[BRILLIANT_CROWN_ANGLE];
    double& alpha = block_[BRILLIANT_PAVILION_ANGLE];
    double& q = block_[BRILLIANT_LOWER_RATIO];
    const double& w = block_[BRILLIANT_CROWN_WIDTH];
    const double& s = block_[BRILLIANT_STAR_RATIO];

    switch (id) {
    case BRILLIANT_ID_GIRDLE:
        h = v;
        return 1;
    case BRILLIANT_ID_CROWN_ANGLE:
    case BRILLIANT_ID_CROWN_ANGLE_2:
        beta = v;
        return 1;
    case BRILLIANT_ID_PAVILION_ANGLE:
        alpha = v;
        return 1;
    case BRILLIANT_ID_CROWN_HEIGHT: {
        // The crown width whose crown height is v: a root of
        // A w^2 + t w + c = 0; none leaves -1, which is invalid.
        const double A = kSqrt2Plus1;
        // From o = GirdleRise(s w) + w with s w = (A w - kSqrt2Minus1) / 2. Since kSqrt2Minus1 + 2
        // equals A, twice the divisor of GirdleRise is A w + m; multiplying it out gives the
        // quadratic.
        const double m = 2 * kCos8 - A;
        const double o = 2 * v / std::tan(beta);
        const double t = m + A * (kRise - o);
        const double c = -kRise * kSqrt2Minus1 - m * o;
        const double u = t * t - 4 * A * c;
        // The larger of the two roots is taken.
        setCrownWidth(u < 0 ? -1 : (std::sqrt(u) - t) / (2 * A));
        return 1;
    }
    case BRILLIANT_ID_PAVILION_HEIGHT:
        alpha = std::atan2(2 * v, GirdleRise(q) + 1);
        return 1;
    case BRILLIANT_ID_TABLE:
        setCrownWidth(1 - v);
        return 1;
    case BRILLIANT_ID_GIRDLE_RATIO:
        block_[BRILLIANT_GIRDLE_RATIO] = v;
        return 1;
    case BRILLIANT_ID_PAVILION:
        q = 1 - v;
        return 1;
    case BRILLIANT_ID_ALTERNATIVE_DIAMETER:
        block_[BRILLIANT_GIRDLE_RATIO] = v / size();
        return 1;
    case BRILLIANT_ID_BEZEL_GIRDLE:
        h = v - bezelRise();
        return 1;
    case BRILLIANT_ID_CROWN_HEIGHT_GIA:
        setCrownWidth(2 * v / std::tan(beta));
        return 1;
    case BRILLIANT_ID_PAVILION_HEIGHT_GIA:
        alpha = std::atan2(2 * v, 1);
        return 1;
    case BRILLIANT_ID_CROWN_ANGLE_KEEP_HEIGHT:
        if (std::tan(v) > kLeastTangent) {
            // Keeps w tan(beta), and so the height without the rise: 0.385 at 35 degrees becomes
            // about 0.321 at 40. The old angle is still needed here, so beta is written last.
            setCrownWidth(w * std::tan(beta) / std::tan(v));
        } else {
            // The width stays, but the star ratio is derived afresh from it.
            setCrownWidth(w);
        }
        beta = v;
        return 1;
    case BRILLIANT_ID_PAVILION_HEIGHT_KEEP_GIRDLE:
        // The new tangent is 2 v, so the rise at the bezel changes by (v - tan(alpha) / 2)
        // GirdleRise(q); taking that off h keeps the bezel girdle. It must run before alpha is
        // overwritten.
        h = h + (std::tan(alpha) / 2 - v) * GirdleRise(q);
        alpha = std::atan2(2 * v, 1);
        return 1;
    case BRILLIANT_ID_CROWN_ANGLE_KEEP_BOTH:
        // Adds the old crown's rise to h; the line after the width change takes off the new one,
        // with w, s and the angle v of the new crown. The bezel girdle thus stays as it was.
        // Moving either step across setCrownWidth would mix old and new proportions.
        h = h + GirdleRise(w * s) * std::tan(beta) / 2;
        if (std::tan(v) > kLeastTangent) {
            setCrownWidth(w * std::tan(beta) / std::tan(v));
        } else {
            setCrownWidth(w);
        }
        h = h - GirdleRise(w * s) * std::tan(v) / 2;
        beta = v;
        return 1;
    case BRILLIANT_ID_LOWER_DEPTH:
        q = v;
        return 1;
    case BRILLIANT_ID_LOWER_LENGTH:
        if (!HasLowerFacetLength(cutKind())) {
            return 0;
        }
        // The inverse of the answer in getValueById: a ratio of 0.82 reads as about 0.805, and
        // setting 0.805 gives 0.82 back.
        q = (v - 1) * kCos8 + 1;
        return 1;
    default:
        return DIAMOND_PRICE::setValueById(id, in);
    }
}

int BRILLIANT_BASE_CUT::getValueRecord(DIAMOND_VALUE_RECORD* record)
{
    int a = 0;
    int b = 0;
    switch (record->id) {
    case BRILLIANT_ID_TABLE_PLANES_OUTER:
        a = 60;
        b = 76;
        break;
    case BRILLIANT_ID_TABLE_PLANES_INNER:
        a = 20;
        b = 36;
        break;
    default:
        return DIAMOND_PRICE::getValueRecord(record);
    }
    return AnswerTableParallelPlanes(*this, record, a, b);
}

int AnswerTableParallelPlanes(const POLYHEDRON& polyhedron, DIAMOND_VALUE_RECORD* record, int a, int b)
{
    // Tests the record's size, that side 0 exists and that both vertex indices are in range before
    // anything is read or written.
    if (record->byteSize < kPlanesRecordBytes || polyhedron.sideCount < 1 || !polyhedron.vertices ||
        polyhedron.vertexCount <= std::max(a, b)) {
        return 0;
    }
    const DEVORU n = polyhedron.sides[0].plane.normal;
    // Both planes take the normal of side 0; d is chosen so that the plane's value at its vertex
    // is 0.
    const PLANE planes[2] = {PLANE(n, -(n | polyhedron.vertices[a])), PLANE(n, -(n | polyhedron.vertices[b]))};
    std::memcpy(reinterpret_cast<unsigned char*>(record) + offsetof(DIAMOND_PLANES_RECORD, planes), planes,
                sizeof planes);
    return 1;
}

int BRILLIANT_BASE_CUT::isCorrect()
{
    const double h = block_[BRILLIANT_GIRDLE_HEIGHT];
    const double beta = block_[BRILLIANT_CROWN_ANGLE];
    const double alpha = block_[BRILLIANT_PAVILION_ANGLE];
    const double q = block_[BRILLIANT_LOWER_RATIO];
    const double w = block_[BRILLIANT_CROWN_WIDTH];
    const double s = block_[BRILLIANT_STAR_RATIO];
    const double r = block_[BRILLIANT_GIRDLE_RATIO];
    // Comparisons with NaN are false, so a NaN in any of these proportions fails.
    const bool inBounds = w >= kLeastCrownWidth && w <= kMostCrownWidth && q >= kLeastLowerRatio &&
                          q <= kMostLowerRatio && beta > kLeastAngle && beta < kMostAngle && alpha > kLeastAngle &&
                          alpha < kMostAngle;
    // The girdle at the bezel stays positive.
    const bool girdle = GirdleRise(s * w) * std::tan(beta) + GirdleRise(q) * std::tan(alpha) > -2 * h;
    // The outline normals divide by the girdle ratio.
    const bool outline = std::isfinite(r) && r > 0;
    return inBounds && girdle && outline ? DIAMOND_PRICE::isCorrect() : 0;
}

int BRILLIANT_BASE_CUT::setValue(int id, const double* in)
{
    return setValueKeepingStone(id, in, block_, BRILLIANT_BLOCK_COUNT);
}

int BRILLIANT_BASE_CUT::copyCutting(DIAMOND_PRICE* target)
{
    // The cast gives null for a null target as well as for one of another family; both answer 0.
    auto* family = dynamic_cast<BRILLIANT_BASE_CUT*>(target);
    if (!family || family->cutKind() != cutKind()) {
        return 0;
    }
    if (family != this) {
        family->setParameterBlock(block_);
        family->setSizeValue(size());
        copyValues(*family, *this);
    }
    return 1;
}

// ---------------------------------------------------------------------------

BRILLIANT_CUT::BRILLIANT_CUT()
{
    setCutting(BrilliantCuttingGuid, BrilliantCuttingName);
}

BRILLIANT_CUT::BRILLIANT_CUT(const double* block) : BRILLIANT_BASE_CUT(block, BrilliantLoops()) {}

int BRILLIANT_CUT::initVertex()
{
    return BuildBrilliantVertices(*this, BRILLIANT_SHAPE_ELLIPTIC);
}

int BRILLIANT_CUT::cutKind()
{
    return BRILLIANT_KIND;
}

const GUID* BRILLIANT_CUT::originalCuttingGuid()
{
    return &BrilliantCuttingGuid;
}

// The clone is recalculated before it is handed over, unlike that of cloneCutting, which gets only
// the block and the values. In both the smart pointer frees the clone if a step throws, and the
// caller owns the result.
DIAMOND_PRICE* BRILLIANT_CUT::cloneSelf()
{
    auto clone = std::make_unique<BRILLIANT_CUT>(parameterBlock());
    copyValues(*clone, *this);
    clone->recalculate();
    return clone.release();
}

DIAMOND_PRICE* BRILLIANT_CUT::cloneCutting()
{
    auto clone = std::make_unique<BRILLIANT_CUT>();
    clone->setParameterBlock(parameterBlock());
    copyValues(*clone, *this);
    return clone.release();
}

// Here 0 means answered and 1 that the vertices are not there yet, the reverse of the value
// getters. Pointers handed out lead to static tables, which the caller must not free.
int BRILLIANT_CUT::query(void* out, int kind)
{
    switch (kind) {
    case DIAMOND_QUERY_SYMMETRY_INFO: {
        auto* record = static_cast<CUT_INFO_RECORD*>(out);
        record->words[0] = reinterpret_cast<intptr_t>(kVertexGroups);
        record->words[1] = 1;
        record->words[2] = 8;
        record->words[3] = reinterpret_cast<intptr_t>(kCuletGroup);
        return 0;
    }
    case 2:
    case 3:
        static_cast<CUT_INFO_RECORD*>(out)->words[1] = 4;
        return 0;
    case 4:
    case 5: {
        // The indices below reach 88, so the full vertex set must exist before any point is
        // copied.
        if (vertexCount < BRILLIANT_VERTEX_COUNT) {
            return 1;
        }
        auto* points = static_cast<DEVORU*>(out);
        if (kind == 4) {
            // Scales with the stone: at size 6 the point stands 0.0108 outside side 0.
            const DEVORU lift = sides[0].plane.normal * (kMarkLift * size());
            points[0] = vertices[16];
            points[1] = vertices[0] + lift;
            points[2] = vertices[88];
            points[3] = vertices[32];
        } else {
            points[0] = vertices[56];
            points[1] = vertices[0];
            points[2] = vertices[88];
            points[3] = vertices[72];
        }
        return 0;
    }
    case 6:
        *static_cast<const uint16_t**>(out) = kGirdleGroups;
        return 0;
    default:
        return BRILLIANT_BASE_CUT::query(out, kind);
    }
}
