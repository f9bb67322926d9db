/*
 * Models a brilliant from a block of numbers, lengths as fractions of the size and angles in
 * radians, on an outline that can be stretched or squared. initVertex turns the block into 160
 * vertices, which a loop table built at compile time joins into facets. getValueById and
 * setValueById offer further measures computed from the block, the setters solving for the entry
 * that yields the wanted value, while blockIsValid judges the block as a whole. StarGeometry
 * places the star points for vertices, values and validity alike. The record functions save and
 * load the block, and query can describe the stone as a first-class brilliant.
 */
#include "Diamond/BrilliantCut2.h"

#include "Diamond/CrownParameter.h"

#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/BrilliantGeometry.h"
#include "GeometryModels/Superellipse.h"
#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"
#include "mainlib/Workspace.h"

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
const double kCos8 = std::cos(kPi / 8);
const double kSin8 = std::sin(kPi / 8);
const double kCos16 = std::cos(kPi / 16);
// Computed from the constants above, so it must stay below them; about 0.0181.
const double kRise = (1 / kCos16 - 1) * kCos8;
// (1 + sqrt 2) / 2, 1 + sqrt 2 and sqrt 2 - 1.
constexpr double kStarFactor = 1.2071067811865475;
constexpr double kSqrt2Plus1 = 2.414213562373095;
constexpr double kSqrt2Minus1 = 0.41421356237309515;
constexpr double kLeastAngle = 0.17453292519943295;  // 10 degrees
constexpr double kMostAngle = 1.2217304763960306;    // 70 degrees
// Below this tangent a crown counts as flat, and the setters that would divide by it leave the
// table unchanged.
constexpr double kLeastTangent = 1e-6;
constexpr double kLeastDivisor = 1e-8;
constexpr int kGirdlePoints = 64;

// Entries are read by index, so this order must follow the BRILLIANT2_ positions.
constexpr double kDefaultBlock[BRILLIANT2_BLOCK_COUNT] = {
    0.0357,               // gb
    0.6108652381980153,   // B, 35 degrees
    0.7155849933176751,   // A, 41 degrees
    1.0,                  // Rt
    1e-06,                // cu
    0.615,                // t
    0.82,                 // lf
    0.0,                  // sq
    0.0,                  // e
    0.0,                  // Cr
    0.0,                  // Ca
    0.19634954084936207,  // Ha, 11.25 degrees
    0.19634954084936207,  // Ua, 11.25 degrees
    0.0,                  // Ro
};

// Vertex numbering: table 0-7, stars 8-15, upper girdle 16-79, lower
// girdle 80-143, lower halves 144-151, culet 152-159.
enum : int {
    kStar = 8,
    kUpper = 16,
    kLower = 80,
    kHalf = 144,
    kCulet = 152,
};

constexpr int Mod(int x, int n)
{
    // In C++ -1 % 8 is -1; adding n turns it into 7, the neighbour before index 0.
    return ((x % n) + n) % n;
}

// Each term is a number of facets times their corners plus one for the repeated first corner; the
// last 1 is the end mark. That makes 683 entries for 122 facets. A facet added to MakeLoops needs
// its term here, or the table overruns and fails to compile.
constexpr int kLoopEntries = 9 + 8 * 4 + 8 * 5 + 16 * 7 + 64 * 5 + 16 * 7 + 8 * 6 + 9 + 1;
// Euler's formula for a closed solid: 160 + 122 - 2 = 280 edges.
constexpr int kBoneCount = BRILLIANT2_VERTEX_COUNT + BRILLIANT2_SIDE_COUNT - 2;

constexpr std::array<uint16_t, kLoopEntries> MakeLoops()
{
    std::array<uint16_t, kLoopEntries> t{};
    int n = 0;
    auto loop = [&t, &n](std::initializer_list<int> vertices) {
        const int first = n;
        for (int v : vertices)
            t[n++] = static_cast<uint16_t>(v);
        t[n] = t[first];
        ++n;
    };
    // Two loops that share an edge run along it in opposite directions, which keeps the winding
    // the same over the whole solid: the table goes from 0 to 1, the first star facet from 1 back
    // to 0. Reversing one list would flip that facet's normal.
    loop({0, 1, 2, 3, 4, 5, 6, 7});
    for (int k = 0; k < 8; ++k)
        loop({k, kStar + k, Mod(k + 1, 8)});
    for (int k = 0; k < 8; ++k)
        loop({k, kStar + Mod(k - 1, 8), kUpper + 8 * k, kStar + k});
    // Two upper halves share one star point through j / 2. The last one, j = 15, starts at vertex
    // 76 and ends on 16, hence the wrapped end index.
    for (int j = 0; j < 16; ++j)
        loop({kStar + j / 2, kUpper + 4 * j, kUpper + 1 + 4 * j, kUpper + 2 + 4 * j, kUpper + 3 + 4 * j,
              kUpper + Mod(4 * j + 4, 64)});
    for (int i = 0; i < 64; ++i)
        loop({kUpper + i, kLower + i, kLower + Mod(i + 1, 64), kUpper + Mod(i + 1, 64)});
    for (int j = 0; j < 16; ++j)
        loop({kHalf + j / 2, kLower + Mod(4 * j + 4, 64), kLower + 3 + 4 * j, kLower + 2 + 4 * j,
              kLower + 1 + 4 * j, kLower + 4 * j});
    for (int k = 0; k < 8; ++k)
        loop({kLower + 8 * k, kHalf + Mod(k - 1, 8), kCulet + Mod(k - 1, 8), kCulet + k, kHalf + k});
    loop({159, 158, 157, 156, 155, 154, 153, 152});
    t[n] = 0xFFFF;
    return t;
}

constexpr std::array<uint16_t, kLoopEntries> kLoops = MakeLoops();

const uint16_t* Brilliant2Loops()
{
    return kLoops.data();
}

// Vertex groups of query kind 1 and the culet.
constexpr uint16_t kVertexGroups[] = {64, 16, 0xFFFF, 6, 0, 0xFFFF, 157, 0xFFFF, 128, 0xFFFF, 0xFFFF};
constexpr uint16_t kCuletVertices[] = {152, 153, 154, 155, 156, 157, 158, 159, 0xFFFF};

const BUILTIN_CUT_CLASS kClass = {
    {0xFE6BC6E6, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}},
    "Brilliant",
    BRILLIANT2_KIND,
    BRILLIANT2_BLOCK_COUNT,
    kDefaultBlock,
    Brilliant2Loops,
    BRILLIANT2_VERTEX_COUNT,
    kBoneCount,
    BRILLIANT2_SIDE_COUNT,
};

// s0 of a table: the star length of the old brilliant.
double StarLength(double t)
{
    // Equal to 1 - kStarFactor * t: 0.2576 for a table of 0.615, and 0 at a table of 0.8284.
    return ((1 - t) * kSqrt2Plus1 - kSqrt2Minus1) * 0.5;
}

DEVORU2 Flat(const DEVORU& v)
{
    return DEVORU2(v.x, v.y);
}

// The crossing of the lines through a and b with directions da and db;
// (0, 0) when parallel.
DEVORU2 CrossOfLines(const DEVORU2& a, const DEVORU2& da, const DEVORU2& b, const DEVORU2& db)
{
    return lines_intersect(LINE2(a, a + da), LINE2(b, b + db));
}

// The outline point of direction th in outline units (W = 1, no turn);
// false for a squareness no outline point is computed for.
bool OutlinePoint(DEVORU2& p, double theta, double ratio, double e)
{
    double x = 0;
    double y = 0;
    // The second radius is negative as in initVertex, so the tests run on the same outline that
    // gets built.
    if (!SuperellipsePoint(&x, &y, theta, 1, -ratio, e)) {
        return false;
    }
    p = DEVORU2(x, y);
    return true;
}

// The solved star correction for a deviation d from the plain star.
double StarCorrection(double d, double t)
{
    // Inverts StarGeometry, where the span below the plain star is q0 - t and the span above it |1
    // - q0|. With t = 0.615, d = 0.0515 gives 0.0515 / 0.2576 = 0.2. Near t = 0.8284 the upper
    // span vanishes, and only the sign of d decides the result.
    const double divisor = d < 0 ? kStarFactor * t - t : std::fabs(1 - kStarFactor * t);
    if (!(std::fabs(divisor) > kLeastDivisor)) {
        return d < 0 ? -1 : 1;
    }
    return d / divisor;
}

// The points of the star facet ratio (id 50) in outline units.
struct StarFrame {
    // Table corner on the x axis.
    DEVORU2 P;
    // Normal of the table edge that runs from P to the next corner.
    DEVORU2 nu;
    // Where the outline's tangents at 0 and 45 degrees cross; the star point lies between the
    // centre and here.
    DEVORU2 X;
    // Outline point at 22.5 degrees, taken before the stretch by ratio.
    DEVORU2 Q;
};

StarFrame MakeStarFrame(double t, double ratio, double e)
{
    StarFrame f;
    f.P = DEVORU2(t, 0);
    // At e = 0 the factor is 0.7071, the cosine of 45 degrees; a larger e pushes the corner
    // outwards.
    const double a = std::pow(2.0, (e - 1) * 0.5) * t;
    const DEVORU2 T(a, a * ratio);
    f.nu = LINE2(f.P, T).normal;
    f.X = DEVORU2(1, (std::pow(2.0, (e + 1) * 0.5) - 1) * ratio);
    // The unstretched outline obeys |x|^n + |y|^n = 1, so e = 0 gives n = 2 and a circle, and e
    // must stay below 1. Dividing by rho puts Q on that curve.
    const double n = 2 / (1 - e);
    const double rho = std::pow(std::pow(kCos8, n) + std::pow(kSin8, n), 1 / n);
    f.Q = DEVORU2(kCos8, ratio * kSin8) / rho;
    return f;
}

// Ids that read or store one block entry as it stands.
struct DirectId {
    int id;
    int index;
};

// Getter and setter both look here first, so an id listed here never reaches their switches.
constexpr DirectId kStoredIds[] = {
    {4, BRILLIANT2_PAVILION_ANGLE}, {7, BRILLIANT2_TABLE},          {10, BRILLIANT2_RATIO},
    {37, BRILLIANT2_GIRDLE},        {40, BRILLIANT2_CULET},         {41, BRILLIANT2_STAR},
    {79, BRILLIANT2_CULET_OFFSET},  {80, BRILLIANT2_CULET_DIRECTION}, {81, BRILLIANT2_UPPER_AZIMUTH},
    {82, BRILLIANT2_LOWER_AZIMUTH}, {177, BRILLIANT2_LOWER},
};

// Further ids that read an entry (their setters solve for others).
constexpr DirectId kReadIds[] = {
    {83, BRILLIANT2_GIRDLE},      {84, BRILLIANT2_GIRDLE},      {3, BRILLIANT2_CROWN_ANGLE},
    {43, BRILLIANT2_CROWN_ANGLE}, {49, BRILLIANT2_CROWN_ANGLE}, {182, BRILLIANT2_TABLE},
};

// The block entry of a direct id; -1 for another id.
template <size_t N>
int DirectEntry(const DirectId (&table)[N], int id)
{
    for (const DirectId& d : table) {
        if (d.id == id) {
            return d.index;
        }
    }
    return -1;
}

// Sets the x (or y) component of the polar pair (r, a + offset), keeping
// the other component.
void SetPolarComponent(double& r, double& a, double offset, double v, bool x)
{
    if (x) {
        // The kept component must be taken before a and r change. With r = 1, a = 0 and offset
        // pi/4, setting x to 0 keeps y = 0.7071 and gives a = pi/4 and r = 0.7071. r comes back
        // non-negative.
        const double y = r * std::sin(a + offset);
        a = std::atan2(y, v) - offset;
        r = std::hypot(v, y);
    } else {
        const double other = r * std::cos(a + offset);
        a = std::atan2(v, other) - offset;
        r = std::hypot(other, v);
    }
}

}  // namespace

const GUID Brilliant2CuttingGuid = kClass.guid;

double GirdleFacetRise(double x)
{
    // Callers multiply this by the tangent of the crown or pavilion angle. A lower ratio of 0.82
    // gives 0.01995. The divisor vanishes at x = 0.0761, and just below that the result is
    // negative.
    return kRise * x / ((kCos8 - 1) + x);
}

double StarGeometry(double sq, double t, double ratio, double e, bool* inside)
{
    const double q0 = t * kStarFactor;
    // sq moves the star point between the table corner at -1, the plain star q0 at 0, and q0 + |1
    // - q0| at 1. For t = 0.615 these are 0.615, 0.7424 and 1, before the limits below apply.
    const double s = sq >= 0 ? q0 + std::fabs(1 - q0) * sq : q0 + (q0 - t) * sq;
    const double n = 2 / (1 - e);
    const double rho = std::pow(std::pow(kCos8, n) + std::pow(kSin8, n), 1 / n);
    const double qLength = std::hypot(kCos8, ratio * kSin8) / rho;
    const double w = (std::pow(2.0, (e + 1) * 0.5) - 1) * ratio;
    // At scale s the star point lies s * sqrt(1 + w * w) from the centre, so this stops it just
    // short of the distance of Q. A round outline gives 0.9239 - 0.01 = 0.9139.
    const double limit = qLength / std::sqrt(1 + w * w) - 0.01;
    const double least = t + 1e-6;
    // Tells whether the allowed range holds anything at all, not whether s had to be pulled into
    // it.
    if (inside) {
        *inside = least < limit;
    }
    return s < least ? least : (s > limit ? limit : s);
}

double StoredSquareTable(double sq, double t)
{
    return ConvertNewCrownParameter(sq, t);
}

double LoadedSquareTable(double x, double t, bool newer)
{
    return ConvertOldCrownParameter(x, t, newer);
}

// ---------------------------------------------------------------------------

BRILLIANT_CUT2::BRILLIANT_CUT2() : BUILTIN_CUT(kClass) {}

BRILLIANT_CUT2::BRILLIANT_CUT2(const double* block) : BUILTIN_CUT(kClass, block) {}

const BUILTIN_CUT_CLASS& BRILLIANT_CUT2::Class()
{
    return kClass;
}

BUILTIN_CUT* BRILLIANT_CUT2::makeModel(const double* block) const
{
    return new BRILLIANT_CUT2(block);
}

BUILTIN_CUT* BRILLIANT_CUT2::makeDefault() const
{
    return new BRILLIANT_CUT2();
}

double BRILLIANT_CUT2::starRatio(bool* inside) const
{
    return StarGeometry(entry(BRILLIANT2_STAR), entry(BRILLIANT2_TABLE), entry(BRILLIANT2_RATIO),
                        entry(BRILLIANT2_SQUARENESS), inside);
}

double BRILLIANT_CUT2::starFacetRatio() const
{
    const StarFrame f = MakeStarFrame(entry(BRILLIANT2_TABLE), entry(BRILLIANT2_RATIO), entry(BRILLIANT2_SQUARENESS));
    const double s = starRatio(nullptr);
    // The operator | is the dot product. The ratio compares how far the star point and Q lie
    // beyond the table edge, so the sign of nu cancels. The defaults give (0.8035 - 0.5682) / (1 -
    // 0.5682) = 0.545.
    const double base = f.nu | f.P;
    return ((f.nu | (f.X * s)) - base) / ((f.nu | f.Q) - base);
}

void BRILLIANT_CUT2::setStarFacetRatio(double v)
{
    const double t = entry(BRILLIANT2_TABLE);
    const StarFrame f = MakeStarFrame(t, entry(BRILLIANT2_RATIO), entry(BRILLIANT2_SQUARENESS));
    const double base = f.nu | f.P;
    // Solves starFacetRatio for the star scale and takes off the plain star. The limits of
    // StarGeometry apply only on reading, so an extreme v can read back differently.
    const double d = (((f.nu | f.Q) - base) * v + base) / (f.nu | f.X) - kStarFactor * t;
    setEntry(BRILLIANT2_STAR, StarCorrection(d, t));
}

// ---------------------------------------------------------------------------
// The vertex builder.

int BRILLIANT_CUT2::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const double gb = entry(BRILLIANT2_GIRDLE);
    const double B = entry(BRILLIANT2_CROWN_ANGLE);
    const double A = entry(BRILLIANT2_PAVILION_ANGLE);
    const double ratio = entry(BRILLIANT2_RATIO);
    const double t = entry(BRILLIANT2_TABLE);
    const double lf = entry(BRILLIANT2_LOWER);
    const double cr = entry(BRILLIANT2_CULET_OFFSET);
    const double ca = entry(BRILLIANT2_CULET_DIRECTION);
    // This floor keeps the eight culet vertices apart; the default entry of 1e-6 is raised by it.
    const double c = entry(BRILLIANT2_CULET) < 1e-5 ? 1e-5 : entry(BRILLIANT2_CULET);
    const double D = size();
    const double W = D / 2;
    const double g = gb * W;
    const double tanB = std::tan(B);
    const double tanA = std::tan(A);
    // Crown heights are negative and pavilion heights positive. With the defaults the table lies
    // at -0.305 W and the culet at 0.905 W.
    const double zTable = -g - (1 - t) * tanB * W;
    const double zCulet = g + (1 - c) * tanA * W;
    DEVORU* v = vertices;

    // Girdle outline, upper at -g and lower at +g.
    DEVORU outline[kGirdlePoints];
    for (DEVORU& p : outline)
        p = DEVORU(0, 0, 0);
    SuperellipseRing(outline, kGirdlePoints, entry(BRILLIANT2_TURN), 0, W, -W * ratio,
                     entry(BRILLIANT2_SQUARENESS));
    for (int i = 0; i < kGirdlePoints; ++i) {
        v[kUpper + i] = DEVORU(outline[i].x, outline[i].y, -g);
        v[kLower + i] = DEVORU(outline[i].x, outline[i].y, g);
    }

    // Table, and the corners of the tangents at neighbouring main points.
    auto tangent = [&outline](int m) {
        // The chord between the two neighbours gives the direction of the tangent at m; its length
        // does not matter.
        return Flat(outline[Mod(m + 1, kGirdlePoints)]) - Flat(outline[Mod(m - 1, kGirdlePoints)]);
    };
    const double s = starRatio(nullptr);
    const DEVORU2 C(cr * D * std::cos(ca), cr * D * std::sin(ca));
    for (int k = 0; k < 8; ++k) {
        const DEVORU2 main = Flat(outline[8 * k]);
        const DEVORU2 next = Flat(outline[Mod(8 * k + 8, kGirdlePoints)]);
        v[k] = DEVORU(main.x * t, main.y * t, zTable);
        const DEVORU2 X = CrossOfLines(main, tangent(8 * k), next, tangent(8 * k + 8));
        // X lies on the tangents of both neighbouring main points, so scaling it by s and stepping
        // the height by (1 - s) * tanB keeps the star point on both main crown planes. The table
        // height follows the same rule with t.
        v[kStar + k] = DEVORU(X.x * s, X.y * s, -g - (1 - s) * tanB * W);
        // Pavilion points run from X towards C and not towards the axis, so a culet offset shifts
        // them while the crown stays put. lf = 0.82 puts the half point 82 percent of the way to
        // C.
        const DEVORU2 half = C + (X - C) * (1 - lf);
        v[kHalf + k] = DEVORU(half.x, half.y, lf * tanA * W + g);
        const DEVORU2 culet = C + (X - C) * c;
        v[kCulet + k] = DEVORU(culet.x, culet.y, zCulet);
    }

    // Mid points: the height found for P4 in the first sector moves every
    // mid point of its ring.
    const DEVORU2 chord = Flat(outline[1]) - Flat(outline[kGirdlePoints - 1]);
    // Finds the height at which the mid point lies in the plane through the first main point, the
    // apex and the horizontal direction u, then applies that change around the ring. u is the
    // chord turned by the azimuth; on a round outline pi/16 aims it at the mid point itself, so
    // nothing moves. The apex vertices must already be set.
    auto midHeight = [&](int ring, int apex, double azimuth) {
        const double ca2 = std::cos(azimuth);
        const double sa2 = std::sin(azimuth);
        const DEVORU u(ca2 * chord.x + sa2 * chord.y, -sa2 * chord.x + ca2 * chord.y, 0);
        const DEVORU& p0 = v[ring];
        const DEVORU toApex = v[apex] - p0;
        const double length = std::sqrt(toApex | toApex);
        const DEVORU e = toApex * (1 / length);
        // The operator & is the cross product, so n is the normal of the half facet's plane.
        const DEVORU n = e & u;
        DEVORU& mid = v[ring + 4];
        const double z = p0.z - (n.x * (mid.x - p0.x) + n.y * (mid.y - p0.y)) / n.z;
        const double change = z - mid.z;
        for (int m = 4; m < kGirdlePoints; m += 8) {
            v[ring + m].z += change;
        }
    };
    midHeight(kUpper, kStar, entry(BRILLIANT2_UPPER_AZIMUTH));
    midHeight(kLower, kHalf, entry(BRILLIANT2_LOWER_AZIMUTH));

    // The three inner pairs of each pair of girdle facets.
    for (int j = 0; j < 16; ++j) {
        // For j = 3 the upper facet runs from 28 to 32 with star point 9, the lower from 96 back
        // to 92 with half point 145. One end of each facet is a mid point, so midHeight has to run
        // before the inner pairs are fitted.
        const int upperFirst = kUpper + 4 * j;
        const int upperLast = kUpper + Mod(4 * j + 4, kGirdlePoints);
        const int lowerFirst = kLower + Mod(4 * j + 4, kGirdlePoints);
        const int lowerLast = kLower + 4 * j;
        for (int i = 1; i <= 3; ++i) {
            ClampGirdlePair(kHalf + j / 2, lowerFirst, lowerLast, kLower + 4 * j + i, kStar + j / 2, upperFirst,
                            upperLast, kUpper + 4 * j + i, v);
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Parameters.

int BRILLIANT_CUT2::getValueById(int id, double* out)
{
    const double gb = entry(BRILLIANT2_GIRDLE);
    const double B = entry(BRILLIANT2_CROWN_ANGLE);
    const double A = entry(BRILLIANT2_PAVILION_ANGLE);
    const double ratio = entry(BRILLIANT2_RATIO);
    const double cu = entry(BRILLIANT2_CULET);
    const double t = entry(BRILLIANT2_TABLE);
    const double lf = entry(BRILLIANT2_LOWER);
    const double sq = entry(BRILLIANT2_STAR);
    const double e = entry(BRILLIANT2_SQUARENESS);
    const double cr = entry(BRILLIANT2_CULET_OFFSET);
    const double ca = entry(BRILLIANT2_CULET_DIRECTION);
    const double ro = entry(BRILLIANT2_TURN);
    const double s0 = StarLength(t);
    // Slopes are taken over the half width and the depth over the full size, hence the 0.5. The
    // defaults give 0.0357 + (0.2696 + 0.8693) / 2 = 0.605.
    const double totalDepth = gb + ((1 - t) * std::tan(B) + (1 - cu) * std::tan(A)) * 0.5;
    // Outline diagonal relative to the width: 1 for a circle, nearing 1.414 at ratio 1 as e nears
    // 1.
    const double diagonal = std::hypot(1, ratio) * std::pow(2.0, 0.5 * e - 0.5);

    int index = DirectEntry(kStoredIds, id);
    if (index < 0) {
        index = DirectEntry(kReadIds, id);
    }
    if (index >= 0) {
        *out = entry(index);
        return 1;
    }
    switch (id) {
    // The girdle left after the crown and pavilion halves cut into it, 0.0180 with the defaults.
    // Ids 2, 5 and 6 add up to the total depth of id 19, and so do ids 37, 38 and 39; a change to
    // one formula must keep that sum.
    case 2:
    case 85:
    case 86:
        *out = gb - (std::tan(B) * GirdleFacetRise(s0) + std::tan(A) * GirdleFacetRise(lf)) * 0.5;
        return 1;
    case 5:
        *out = std::tan(B) * ((1 - t) + GirdleFacetRise(s0)) * 0.5;
        return 1;
    case 6:
        *out = std::tan(A) * ((1 - cu) + GirdleFacetRise(lf)) * 0.5;
        return 1;
    case 18:
        *out = 1 - lf;
        return 1;
    case 19:
        *out = totalDepth;
        return 1;
    case 32:
        *out = ratio * size();
        return 1;
    case 38:
        *out = (1 - t) * std::tan(B) * 0.5;
        return 1;
    case 39:
    case 48:
        *out = (1 - cu) * std::tan(A) * 0.5;
        return 1;
    case 42:
        *out = diagonal - 1;
        return 1;
    case 46: {
        const double y = GetRefractiveIndex() * std::sin(std::atan2(2 * totalDepth, t) - kPi / 2 + B);
        // Outside the range of asin its limit of plus or minus pi/2 is used, so no NaN comes out.
        if (std::fabs(y) < 0.999999) {
            *out = B - std::asin(y);
        } else {
            *out = y < 0 ? B + kPi / 2 : B - kPi / 2;
        }
        return 1;
    }
    // tan(2A) has its pole at 45 degrees, and from there on the result is 0. A = 41 degrees with a
    // table of 0.615 gives 0.893.
    case 47:
        *out = A < kPi / 4 ? 2 / (std::tan(2 * A) * std::tan(A) + 1) + t : 0;
        return 1;
    case 50:
        *out = starFacetRatio();
        return 1;
    case 51:
        *out = diagonal * size();
        return 1;
    case 54:
        *out = ComputeFishEyeAngle(t, gb, B, A, GetRefractiveIndex());
        return 1;
    case 56:
        *out = cr * std::cos(ca);
        return 1;
    case 57:
        *out = cr * std::sin(ca);
        return 1;
    case 87: {
        const double D = size();
        // The negated test refuses a NaN size as well; the output is then left unwritten.
        if (!(D >= 1e-6)) {
            return 0;
        }
        // Mass grows with the cube of the size, so r cubed brings it to a size of 6.47.
        const double r = 6.47 / D;
        *out = 1 - r * r * r * mass();
        return 1;
    }
    case 92:
        *out = ratio * std::cos(ro + kPi / 4);
        return 1;
    case 93:
        *out = ratio * std::sin(ro + kPi / 4);
        return 1;
    // On a round outline without culet offset the half point lies (1 - lf) / kCos8 half widths
    // from the axis; lf = 0.82 gives 0.805.
    case 178:
        *out = 1 - (1 - lf) / kCos8;
        return 1;
    case 183:
        *out = sq >= 0 ? std::fabs(1 - kStarFactor * t) * sq : (kStarFactor * t - t) * sq;
        return 1;
    case DIAMOND_PARAMETER_SYMMETRY_STEP:
        *out = 1e-6;
        return 1;
    default:
        return BUILTIN_CUT::getValueById(id, out);
    }
}

int BRILLIANT_CUT2::setValueById(int id, const double* in)
{
    const double v = *in;
    // The references below write straight into the block, so a formula must use an old value
    // before its entry is assigned. Nothing is range checked here; blockIsValid does that. A
    // return of 1 means the id is known, even where a guard left the block unchanged.
    double* b = block();
    double& gb = b[BRILLIANT2_GIRDLE];
    double& B = b[BRILLIANT2_CROWN_ANGLE];
    double& A = b[BRILLIANT2_PAVILION_ANGLE];
    double& ratio = b[BRILLIANT2_RATIO];
    double& t = b[BRILLIANT2_TABLE];
    double& lf = b[BRILLIANT2_LOWER];
    double& e = b[BRILLIANT2_SQUARENESS];
    double& cr = b[BRILLIANT2_CULET_OFFSET];
    double& ca = b[BRILLIANT2_CULET_DIRECTION];
    double& ro = b[BRILLIANT2_TURN];
    const double cu = b[BRILLIANT2_CULET];

    if (const int index = DirectEntry(kStoredIds, id); index >= 0) {
        b[index] = v;
        return 1;
    }
    switch (id) {
    // Keeps angles, table and lower ratio, and solves the getter's formula for the girdle.
    case 2:
        gb = (std::tan(B) * GirdleFacetRise(StarLength(t)) + std::tan(A) * GirdleFacetRise(lf)) * 0.5 + v;
        return 1;
    case 3:
        B = v;
        return 1;
    // Finds the crown width u = 1 - t from u + GirdleFacetRise(s0) = c. Clearing the fraction
    // leaves a quadratic led by 1 + sqrt 2, whose larger root is taken. v = 0.1438 at 35 degrees
    // gives c = 0.4107, u = 0.385 and t = 0.615. Without a real root u is -1 and t becomes 2,
    // which blockIsValid refuses.
    case 5: {
        const double c = 2 * v / std::tan(B);
        const double a1 = 2 * kCos8 - kSqrt2Plus1;
        const double bq = (kRise - c) * kSqrt2Plus1 + a1;
        const double disc = bq * bq - (kRise * -kSqrt2Minus1 - c * a1) * 9.65685424949238;
        const double u = disc < 0 ? -1 : (std::sqrt(disc) - bq) * 0.20710678118654754;
        t = 1 - u;
        return 1;
    }
    case 6:
        A = std::atan2(2 * v, (1 - cu) + GirdleFacetRise(lf));
        return 1;
    case 18:
        lf = 1 - v;
        return 1;
    case 32:
        ratio = v / size();
        return 1;
    case 38:
        if (std::fabs(std::tan(B)) > kLeastTangent) {
            t = 1 - 2 * v / std::tan(B);
        }
        return 1;
    case 39:
    case 48:
        A = std::atan2(2 * v, 1 - cu);
        return 1;
    case 42:
        // Solves hypot(1, ratio) * 2^((e - 1) / 2) = v + 1 for e; ratio 1 and v = 0 give e = 0.
        // Close to -1 the logarithm runs off, so e is kept.
        if (v > -0.999999) {
            e = 2 * std::log2((v + 1) / std::hypot(1, ratio)) + 1;
        }
        return 1;
    case 43:
    case 49:
        if (std::fabs(std::tan(v)) > kLeastTangent) {
            // Keeps the crown height (1 - t) * tan B, which needs the old B, so B is assigned
            // afterwards. Going from 35 to 30 degrees takes a table of 0.615 to 0.533. Id 3 sets
            // the angle alone and lets the height change.
            t = 1 - (1 - t) * std::tan(B) / std::tan(v);
        }
        B = v;
        return 1;
    case 50:
        setStarFacetRatio(v);
        return 1;
    case 51: {
        const double x = v / size();
        if (x > 1e-6) {
            e = 2 * std::log2(x / std::hypot(1, ratio)) + 1;
        }
        return 1;
    }
    case 56:
    case 57:
        SetPolarComponent(cr, ca, 0, v, id == 56);
        return 1;
    case 92:
    case 93:
        SetPolarComponent(ratio, ro, kPi / 4, v, id == 92);
        return 1;
    // Changes the crown angle while keeping the total depth, and closely also ids 2 and 5. t1
    // keeps the crown height as id 43 does; two correction rounds then adjust the table, because
    // the facet rise itself depends on the table. The girdle gains h2 - h0, exactly what the crown
    // height loses.
    case 162: {
        if (!(std::fabs(std::tan(v)) > kLeastTangent)) {
            B = v;
            return 1;
        }
        const double tanV = std::tan(v);
        const double h0 = GirdleFacetRise(StarLength(t)) * std::tan(B) * 0.5;
        const double t1 = 1 - (1 - t) * std::tan(B) / tanV;
        const double h1 = GirdleFacetRise(StarLength(t1)) * tanV * 0.5;
        const double t2 = 2 * (h1 - h0) / tanV + t1;
        const double h2 = GirdleFacetRise(StarLength(t2)) * tanV * 0.5;
        B = v;
        t = 2 * (h2 - h1) / tanV + t2;
        gb = (h2 - h0) + gb;
        return 1;
    }
    case 178:
        lf = (v - 1) * kCos8 + 1;
        return 1;
    case 182: {
        // Must be read before t changes, since the ratio depends on the table. The star entry is
        // then solved anew, whereas id 7 leaves it alone.
        const double kept = starFacetRatio();
        t = v;
        setStarFacetRatio(kept);
        return 1;
    }
    case 183:
        b[BRILLIANT2_STAR] = StarCorrection(v, t);
        return 1;
    default:
        return BUILTIN_CUT::setValueById(id, in);
    }
}

// ---------------------------------------------------------------------------
// Validity.

bool BRILLIANT_CUT2::blockIsValid()
{
    const double gb = entry(BRILLIANT2_GIRDLE);
    const double B = entry(BRILLIANT2_CROWN_ANGLE);
    const double A = entry(BRILLIANT2_PAVILION_ANGLE);
    const double ratio = entry(BRILLIANT2_RATIO);
    const double cu = entry(BRILLIANT2_CULET);
    const double t = entry(BRILLIANT2_TABLE);
    const double lf = entry(BRILLIANT2_LOWER);
    const double e = entry(BRILLIANT2_SQUARENESS);
    const double cr = entry(BRILLIANT2_CULET_OFFSET);
    const double ca = entry(BRILLIANT2_CULET_DIRECTION);
    // A NaN fails these comparisons too. Half points lie at 1 - lf and culet points at cu of the
    // way from C to X, so the upper bound on lf keeps them from meeting. The bounds on e keep 2 /
    // (1 - e) finite.
    const bool ranges = cu >= 1e-6 && gb >= 1e-6 && ratio >= 1e-6 && lf >= 0.1 && lf <= 1 - cu - 1e-6 && t > 0 &&
                        t < 1 && B > kLeastAngle && B < kMostAngle && A > kLeastAngle && A < kMostAngle &&
                        e >= -0.995 && e <= 0.995;
    if (!ranges) {
        return false;
    }
    bool inside = false;
    const double s = starRatio(&inside);
    if (!inside) {
        return false;
    }

    // Sector test in outline units.
    const DEVORU2 C = DEVORU2(std::cos(ca), std::sin(ca)) * (2 * cr);
    // One step of the 64-point ring, so the directions agree with the tangents in initVertex.
    constexpr double step = kPi / 32;
    auto tangentAt = [ratio, e](double theta, DEVORU2& point, DEVORU2& direction) {
        DEVORU2 before;
        DEVORU2 after;
        if (!OutlinePoint(point, theta, ratio, e) || !OutlinePoint(before, theta - step, ratio, e) ||
            !OutlinePoint(after, theta + step, ratio, e)) {
            return false;
        }
        direction = after - before;
        return true;
    };
    DEVORU2 last;
    if (!OutlinePoint(last, 0, ratio, e)) {
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        // The pavilion centre must not project beyond last, which is the outline point at angle 0
        // at first and then the mid point of the sector before.
        if (!((last | last) >= (last | C))) {
            return false;
        }
        DEVORU2 p1;
        DEVORU2 d1;
        DEVORU2 p2;
        DEVORU2 d2;
        DEVORU2 M;
        if (!tangentAt(k * kPi / 4, p1, d1) || !tangentAt((k + 1) * kPi / 4, p2, d2) ||
            !OutlinePoint(M, k * kPi / 4 + kPi / 8, ratio, e)) {
            return false;
        }
        const DEVORU2 X = CrossOfLines(p1, d1, p2, d2);
        const double reach = abs(M);
        // Star and half points must stay nearer the axis than the sector's mid point, or they
        // would reach past the girdle there.
        if (!(abs(X * s) < reach) || !(abs(C + (X - C) * (1 - lf)) < reach)) {
            return false;
        }
        last = M;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Cut record.

namespace {

constexpr int kTagSize = 4;
constexpr int kRecordSize = kTagSize + BRILLIANT2_STORED_COUNT * 8 + 8;  // 116
constexpr unsigned char kTagCut2[kTagSize] = {'C', 'U', 'T', '2'};

}  // namespace

int BRILLIANT_CUT2::getCutSize(STREAM&)
{
    // Must equal what writeCut emits, the value table included.
    return kRecordSize + valueTableSize();
}

int BRILLIANT_CUT2::writeCut(STREAM& stream)
{
    unsigned char bytes[kRecordSize];
    std::memcpy(bytes, kTagCut2, kTagSize);
    // Writes 13 entries, for 4 + 13 * 8 + 8 = 116 bytes. The turn, last in the block, is not among
    // them, and readCut leaves it as it was.
    for (int i = 0; i < BRILLIANT2_STORED_COUNT; ++i) {
        double value = entry(i);
        if (i == BRILLIANT2_STAR) {
            // The star entry has a different form in the record. Its conversion needs the table,
            // so readCut must have the table at hand before converting back.
            value = StoredSquareTable(value, entry(BRILLIANT2_TABLE));
        }
        StoreLEDouble(bytes + kTagSize + 8 * i, value);
    }
    StoreLEDouble(bytes + kTagSize + 8 * BRILLIANT2_STORED_COUNT, size());
    stream.write(bytes, kRecordSize);
    writeValueTable(stream);
    return 1;
}

void BRILLIANT_CUT2::readCut(STREAM& stream)
{
    unsigned char bytes[kRecordSize];
    stream.read(bytes, kRecordSize);
    double stored[BRILLIANT2_STORED_COUNT];
    for (int i = 0; i < BRILLIANT2_STORED_COUNT; ++i) {
        stored[i] = LoadLEDouble(bytes + kTagSize + 8 * i);
    }
    const double D = LoadLEDouble(bytes + kTagSize + 8 * BRILLIANT2_STORED_COUNT);
    // Values first: they are taken in only when read whole.
    readValueTable(stream);
    // Read as little-endian numbers, tags compare by their last character first: CUT1 is below
    // CUT2, while CUT2 and CUT3 count as newer.
    const bool newer = static_cast<int32_t>(LoadLE32(bytes)) >= static_cast<int32_t>(LoadLE32(kTagCut2));
    stored[BRILLIANT2_STAR] = LoadedSquareTable(stored[BRILLIANT2_STAR], stored[BRILLIANT2_TABLE], newer);
    std::memcpy(block(), stored, sizeof stored);
    storeSize(D);
}

// ---------------------------------------------------------------------------
// Information.

int BRILLIANT_CUT2::query(void* out, int kind)
{
    switch (kind) {
    case DIAMOND_QUERY_SYMMETRY_INFO: {
        auto* info = static_cast<CutOptimizationInfo*>(out);
        // The pointers lead to constant arrays of this class, which the caller must not free.
        info->words[0] = reinterpret_cast<intptr_t>(kVertexGroups);
        info->words[1] = 1;
        info->words[2] = 8;
        info->words[3] = reinterpret_cast<intptr_t>(kCuletVertices);
        return 0;
    }
    case 7: {
        auto* counts = static_cast<OLD_BRILLIANT_COUNTS*>(out);
        // The caller's size field tells how much of the record exists, so a field is written only
        // where it fits. The counts are those of the first brilliant, whose vertices and planes
        // kind 8 delivers.
        if (RecordCovers(counts->size, offsetof(OLD_BRILLIANT_COUNTS, vertexCount), sizeof(intptr_t))) {
            counts->vertexCount = BRILLIANT_VERTEX_COUNT;
        }
        if (RecordCovers(counts->size, offsetof(OLD_BRILLIANT_COUNTS, sideCount), sizeof(intptr_t))) {
            counts->sideCount = BRILLIANT_SIDE_COUNT;
        }
        return 0;
    }
    case 8:
        return describeOldBrilliant(static_cast<OLD_BRILLIANT_FORM*>(out));
    default:
        return BUILTIN_CUT::query(out, kind);
    }
}

int BRILLIANT_CUT2::describeOldBrilliant(OLD_BRILLIANT_FORM* form)
{
    const double gb = entry(BRILLIANT2_GIRDLE);
    const double B = entry(BRILLIANT2_CROWN_ANGLE);
    const double t = entry(BRILLIANT2_TABLE);
    const double s0 = StarLength(t);
    double valley = 0;
    getValueById(2, &valley);

    BRILLIANT_CUT old;
    double oldBlock[BRILLIANT_BLOCK_COUNT];
    // Starting from the default block gives the entries not set below their usual values.
    std::memcpy(oldBlock, old.parameterBlock(), sizeof oldBlock);
    oldBlock[1] = valley;
    oldBlock[2] = B;
    oldBlock[3] = entry(BRILLIANT2_PAVILION_ANGLE);
    oldBlock[4] = entry(BRILLIANT2_LOWER);
    oldBlock[5] = 1 - t;
    // Equals s0 / (1 - t), the star length over the crown width: 0.6692 with the defaults.
    oldBlock[6] = (kSqrt2Plus1 - kSqrt2Minus1 / (1 - t)) * 0.5;
    oldBlock[7] = entry(BRILLIANT2_RATIO);
    old.setParameterBlock(oldBlock);
    const double D = size();
    old.setValueById(DIAMOND_PARAMETER_SIZE, &D);
    std::unique_ptr<DIAMOND_PRICE> model(old.cloneSelf());

    // Height between the two classes' origins. The term taken from gb equals tan B *
    // GirdleFacetRise(s0), so the defaults give -(0.0357 - 0.0180) * D / 2, about -0.0089 D.
    const double dz =
        -(gb - (1 - kCos16) * std::tan(B) * s0 / ((1 - (1 - s0) / kCos8) * kCos16)) * D / 2;
    SPIN turn;
    turn.w = std::cos(kPi / 4);
    turn.x = 0;
    turn.y = 0;
    turn.z = std::sin(kPi / 4);
    const DEVORU shift(0, 0, dz);

    // A null array is skipped, so vertices or planes can be asked for alone. The caller provides
    // three numbers per vertex and four per side.
    if (RecordCovers(form->size, offsetof(OLD_BRILLIANT_FORM, vertices), sizeof(double*)) && form->vertices) {
        for (int i = 0; i < model->vertexCount; ++i) {
            const DEVORU p = turn(model->vertices[i]) + shift;
            form->vertices[3 * i] = p.x;
            form->vertices[3 * i + 1] = p.y;
            form->vertices[3 * i + 2] = p.z;
        }
    }
    if (RecordCovers(form->size, offsetof(OLD_BRILLIANT_FORM, planes), sizeof(double*)) && form->planes) {
        for (int j = 0; j < model->sideCount; ++j) {
            const PLANE& plane = model->sides[j].plane;
            const DEVORU n = turn(plane.normal);
            form->planes[4 * j] = n.x;
            form->planes[4 * j + 1] = n.y;
            form->planes[4 * j + 2] = n.z;
            // Planes obey n . p + d = 0, so moving the points by shift lowers d by n . shift,
            // taken with the turned normal.
            form->planes[4 * j + 3] = plane.d - (n | shift);
        }
    }
    if (RecordCovers(form->size, offsetof(OLD_BRILLIANT_FORM, symmetry), sizeof(intptr_t))) {
        form->symmetry = 8;
    }
    return 0;
}
