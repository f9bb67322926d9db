/*
 * Builds and checks the two octagonal brilliants from a small block of proportions. A layout maps
 * each quantity to its slot, so one set of formulas serves both cuts, and a missing side angle
 * slot marks the Happy8. The outline, table and star shares are derived once in a helper that both
 * the vertex builder and the validity test use, the latter with a half-width of 1. The facet loops
 * refer to vertices by number, so the numbering in initVertex and the loop tables must change
 * together. Parameter access by id reads or inverts the same formulas, and ids not handled here go
 * to the base class.
 */
#include "Diamond/OctagonBrilliants.h"

#include "Geometry/numeric/streams/RecordBytes.h"
#include "mainlib/Stream.h"

#include <cmath>
#include <cstring>
#include <numbers>

const GUID Happy8CuttingGuid = {0xFE6BC6EA, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};
const GUID FlandersCuttingGuid = {0xFE6BC6E9, 0x1C29, 0x11D4, {0x8C, 0x66, 0x00, 0x10, 0x5A, 0x71, 0x1E, 0x33}};

// The positions follow the field order of OCTAGON_LAYOUT, not the block order. The lower facet
// share, for instance, sits in slot 5 of the Happy8 block but slot 7 of the Flanders block.
const OCTAGON_LAYOUT Happy8Layout = {0, 1, 2, 3, 4, 5, 6, -1, -1, 7, 8, 9};
const OCTAGON_LAYOUT FlandersLayout = {0, 1, 2, 3, 4, 7, 5, 6, 8, 9, 10, 11};

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
// Both limits are exclusive in blockIsValid, so the tangents of the crown and pavilion angles stay
// positive and finite.
constexpr double kLeastAngle = 0.017453292519943295;  // 1 degree
constexpr double kMostAngle = 1.5533430342749532;     // 89 degrees

// Listed in block order, so a value's place must agree with Happy8Layout; angles are in radians.
const double kHappy8Defaults[HAPPY8_BLOCK_COUNT] = {
    0.6, 0.02, 1.0, 0.4, 0.5, 0.25, 0.02, 33 * kDegree, 41 * kDegree, 45 * kDegree,
};
const double kFlandersDefaults[FLANDERS_BLOCK_COUNT] = {
    0.6, 0.02, 1.0, 0.6, 0.5, 0.02, 0.2, 0.2, 60 * kDegree, 33 * kDegree, 41 * kDegree, 45 * kDegree,
};

// A loop closes by repeating its first vertex, and 0xFFFF ends the list. The table comes first as
// 0 to 7 and back to 0, then 0, 8, 1, 0 is a star facet. Repeated indices are therefore structure,
// not duplicates to be removed.
constexpr uint16_t kHappy8Loops[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 8, 1, 0, 8, 24, 16, 8, 8, 16, 25, 8, 0, 15, 24, 8, 0, 1, 9, 2, 1, 9, 25, 17, 9, 9,
    17, 26, 9, 1, 8, 25, 9, 1, 2, 10, 3, 2, 10, 26, 18, 10, 10, 18, 27, 10, 2, 9, 26, 10, 2, 3, 11, 4, 3, 11, 27,
    19, 11, 11, 19, 28, 11, 3, 10, 27, 11, 3, 4, 12, 5, 4, 12, 28, 20, 12, 12, 20, 29, 12, 4, 11, 28, 12, 4, 5, 13,
    6, 5, 13, 29, 21, 13, 13, 21, 30, 13, 5, 12, 29, 13, 5, 6, 14, 7, 6, 14, 30, 22, 14, 14, 22, 31, 14, 6, 13, 30,
    14, 6, 7, 15, 0, 7, 15, 31, 23, 15, 15, 23, 24, 15, 7, 14, 31, 15, 7, 24, 32, 40, 33, 25, 16, 24, 25, 33, 41,
    34, 26, 17, 25, 26, 34, 42, 35, 27, 18, 26, 27, 35, 43, 36, 28, 19, 27, 28, 36, 44, 37, 29, 20, 28, 29, 37, 45,
    38, 30, 21, 29, 30, 38, 46, 39, 31, 22, 30, 31, 39, 47, 32, 24, 23, 31, 32, 48, 40, 32, 33, 40, 48, 33, 32, 55,
    56, 48, 32, 33, 49, 41, 33, 34, 41, 49, 34, 33, 48, 56, 49, 33, 34, 50, 42, 34, 35, 42, 50, 35, 34, 49, 56, 50,
    34, 35, 51, 43, 35, 36, 43, 51, 36, 35, 50, 56, 51, 35, 36, 52, 44, 36, 37, 44, 52, 37, 36, 51, 56, 52, 36, 37,
    53, 45, 37, 38, 45, 53, 38, 37, 52, 56, 53, 37, 38, 54, 46, 38, 39, 46, 54, 39, 38, 53, 56, 54, 38, 39, 55, 47,
    39, 32, 47, 55, 32, 39, 54, 56, 55, 39, 0xFFFF,
};

// Differs from the Happy8 in the pavilion and girdle: 32, 44, 33 is a side facet, and the girdle
// facets at the four sides have five corners because no scallop point lies below them.
constexpr uint16_t kFlandersLoops[] = {
    0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 8, 1, 0, 8, 24, 16, 8, 8, 16, 25, 8, 1, 9, 2, 1, 9, 25, 17, 9, 9, 17, 26, 9, 2,
    10, 3, 2, 10, 26, 18, 10, 10, 18, 27, 10, 3, 11, 4, 3, 11, 27, 19, 11, 11, 19, 28, 11, 4, 12, 5, 4, 12, 28, 20,
    12, 12, 20, 29, 12, 5, 13, 6, 5, 13, 29, 21, 13, 13, 21, 30, 13, 6, 14, 7, 6, 14, 30, 22, 14, 14, 22, 31, 14, 7,
    15, 0, 7, 15, 31, 23, 15, 15, 23, 24, 15, 32, 44, 33, 32, 33, 49, 41, 33, 32, 40, 55, 32, 34, 45, 35, 34, 35,
    51, 42, 35, 34, 41, 49, 34, 36, 46, 37, 36, 37, 53, 43, 37, 36, 42, 51, 36, 38, 47, 39, 38, 39, 55, 40, 39, 38,
    43, 53, 38, 32, 48, 44, 32, 33, 44, 48, 33, 34, 50, 45, 34, 35, 45, 50, 35, 36, 52, 46, 36, 37, 46, 52, 37, 38,
    54, 47, 38, 39, 47, 54, 39, 0, 15, 24, 8, 0, 32, 55, 56, 48, 32, 1, 8, 25, 9, 1, 33, 48, 56, 49, 33, 2, 9, 26,
    10, 2, 34, 49, 56, 50, 34, 3, 10, 27, 11, 3, 35, 50, 56, 51, 35, 4, 11, 28, 12, 4, 36, 51, 56, 52, 36, 5, 12,
    29, 13, 5, 37, 52, 56, 53, 37, 6, 13, 30, 14, 6, 38, 53, 56, 54, 38, 7, 14, 31, 15, 7, 39, 54, 56, 55, 39, 24,
    32, 33, 25, 16, 24, 25, 33, 41, 34, 26, 17, 25, 26, 34, 35, 27, 18, 26, 27, 35, 42, 36, 28, 19, 27, 28, 36, 37,
    29, 20, 28, 29, 37, 43, 38, 30, 21, 29, 30, 38, 39, 31, 22, 30, 31, 39, 40, 32, 24, 23, 31, 0xFFFF,
};
const uint16_t* Happy8Loops()
{
    return kHappy8Loops;
}

const uint16_t* FlandersLoops()
{
    return kFlandersLoops;
}

// Four groups of one vertex, each ended by 0xFFFF, with one more 0xFFFF closing the list. In
// initVertex's numbering they are a scallop point, a table corner, the culet point and a lower
// point.
constexpr uint16_t kVertexGroups[] = {16, 0xFFFF, 0, 0xFFFF, 56, 0xFFFF, 48, 0xFFFF, 0xFFFF};
constexpr uint16_t kCulet[] = {56, 0xFFFF};

// The counts must fit the loop table: it holds 65 loops, and 57 vertices - 120 edges + 65 facets =
// 2, as a closed convex solid requires.
const BUILTIN_CUT_CLASS kHappy8Class = {
    Happy8CuttingGuid, "Happy8", HAPPY8_KIND, HAPPY8_BLOCK_COUNT, kHappy8Defaults, Happy8Loops,
    OCTAGON_VERTEX_COUNT, 120, 65,
};

// Four side facets more than the Happy8, and four edges more: 57 - 124 + 69 = 2.
const BUILTIN_CUT_CLASS kFlandersClass = {
    FlandersCuttingGuid, "Flanders", FLANDERS_KIND, FLANDERS_BLOCK_COUNT, kFlandersDefaults, FlandersLoops,
    OCTAGON_VERTEX_COUNT, 124, 69,
};

struct Point2 {
    double x, y;
};

// The outline and its derived points, in units of the half-width a.
struct Octagon {
    // a is the half-width and b the half-length; c is half of the outline's edge on x = a, e half
    // of its edge on y = b. f is half a side of the equal-sided octagon that fits the same
    // rectangle, and gives the table its direction.
    double a, b, c, e, f;
    Point2 Q;          // crossing of the tangent lines at (a, c) and (e, b)
    Point2 A, B;       // table vertices
    double tableK;      // the table vertex projected on (a, c), over it
    double tableScale;
    double starScale;
    double S;          // star point on the x axis

    Octagon(const OCTAGON_BRILLIANT_CUT& cut, double a_) : a(a_)
    {
        const OCTAGON_LAYOUT& l = cut.layout();
        const double r = cut.value(l.ratio);
        b = r * a;
        c = a * cut.value(l.side);
        // The corner cut starts at (a, c) and runs to (e, b). With a = b = 1, c = 0.4 and a 45
        // degree corner, e = 1 - 0.6 = 0.4.
        e = a - (b - c) * std::tan(cut.value(l.corner));
        // Solves 2f^2 + 2f(a + b) = a^2 + b^2, the condition that the corner sides equal the
        // straight ones. For a = 1 and r = 1 it gives (sqrt(8) - 2) / 2 = 0.414.
        f = a * (std::sqrt(r * (3 * r + 2) + 3) - (r + 1)) / 2;
        // p . (a, c) = a^2 + c^2 and p . (e, b) = e^2 + b^2.
        const double n1 = a * a + c * c;
        const double n2 = e * e + b * b;
        // Positive while c < b and e < a, which blockIsValid requires. The division for Q depends
        // on it.
        const double det = a * b - c * e;
        Q = Point2{(n1 * b - c * n2) / det, (a * n2 - e * n1) / det};
        const double T = cut.value(l.table) * a;
        const double hf = std::hypot(a, f);
        // Puts A at distance T from the centre along (a, f). A table of 0.6 with a = 1 and f =
        // 0.414 gives (0.554, 0.230).
        A = Point2{T * a / hf, T * f / hf};
        tableK = (A.x * a + A.y * c) / n1;
        tableScale = std::fabs(tableK);
        // Scales B along (f, b) so that its projection on (e, b) is the same share as A's on (a,
        // c). Both then lie at one height on their crown mains, which keeps the table flat.
        const double t = n2 / (f * e + b * b);
        B = Point2{tableScale * t * f, tableScale * t * b};
        // The star share runs from the table edge at 0 to the side of the outline at 1.
        S = A.x + (a - A.x) * cut.value(l.star);
        // Expresses the star point in the same projected share as tableK. With c = 0.4, S = 0.777
        // gives 0.777 / 1.16 = 0.670.
        starScale = S / (c * c / a + a);
    }
};

}  // namespace

// ---------------------------------------------------------------------------

OCTAGON_BRILLIANT_CUT::OCTAGON_BRILLIANT_CUT(const BUILTIN_CUT_CLASS& cutClass, const OCTAGON_LAYOUT& layout,
                                             const char* tag)
    : BUILTIN_CUT(cutClass), layout_(layout), tag_(tag)
{
}

// The layout is kept by reference and the tag by pointer, so both must outlive the cut; the
// classes below pass namespace constants and string literals.
OCTAGON_BRILLIANT_CUT::OCTAGON_BRILLIANT_CUT(const BUILTIN_CUT_CLASS& cutClass, const OCTAGON_LAYOUT& layout,
                                             const char* tag, const double* block)
    : BUILTIN_CUT(cutClass, block), layout_(layout), tag_(tag)
{
}

// Fills the 57 vertices ring by ring: table 0-7, stars 8-15, upper scallops 16-23, outline 24-39,
// lower girdle points 40-47, lower points 48-55, culet 56. A point whose projection on a main's
// direction is the share s of the outline corner's lies (1 - s) of the full height from the
// girdle. This keeps the mains flat without fitting planes. Returns 0 and writes nothing when
// there is no topology.
int OCTAGON_BRILLIANT_CUT::initVertex()
{
    if (!hasTopology()) {
        return 0;
    }
    const OCTAGON_LAYOUT& l = layout_;
    const double W = size();
    const Octagon o(*this, W / 2);
    const double a = o.a, b = o.b, c = o.c, e = o.e;
    const double g = value(l.girdle) * W;
    const double tanCrown = std::tan(value(l.crown));
    const double ac = std::hypot(a, c);
    DEVORU* v = vertices;

    // The rings run round the stone in this same order, starting at the +x side; the loop tables
    // count on it.
    const Point2 outline[8] = {{a, c}, {a, -c}, {e, -b}, {-e, -b}, {-a, -c}, {-a, c}, {-e, b}, {e, b}};
    for (int i = 0; i < 8; ++i) {
        v[24 + i] = DEVORU(outline[i].x, outline[i].y, 0);
        v[32 + i] = DEVORU(outline[i].x, outline[i].y, g);
    }

    // The crown angle is applied along (a, c). For a = 1, c = 0.4, a 33 degree crown and table
    // share 0.557 the height is 0.649 * 0.443 * 1.077 = 0.310.
    const double zt = -tanCrown * std::fabs(1 - o.tableK) * ac;
    const Point2 A = o.A, B = o.B;
    const Point2 table[8] = {{A.x, A.y}, {A.x, -A.y}, {B.x, -B.y}, {-B.x, -B.y},
                             {-A.x, -A.y}, {-A.x, A.y}, {-B.x, B.y}, {B.x, B.y}};
    for (int i = 0; i < 8; ++i) {
        v[i] = DEVORU(table[i].x, table[i].y, zt);
    }

    const double ss = o.starScale;
    const double zs = -(1 - ss) * tanCrown * ac;
    // Where the plane of a main, at the outline corner's full share, meets the y axis; alongX is
    // the same for the x axis. Scaling these and Q by one share keeps the ring's points on their
    // mains.
    const double alongY = e * e / b + b;
    const double alongX = c * c / a + a;
    const Point2 Q = o.Q;
    v[8] = DEVORU(o.S, 0, zs);
    v[9] = DEVORU(ss * Q.x, -ss * Q.y, zs);
    v[10] = DEVORU(0, -ss * alongY, zs);
    v[11] = DEVORU(-ss * Q.x, -ss * Q.y, zs);
    v[12] = DEVORU(-o.S, 0, zs);
    v[13] = DEVORU(-ss * Q.x, ss * Q.y, zs);
    v[14] = DEVORU(0, ss * alongY, zs);
    v[15] = DEVORU(ss * Q.x, ss * Q.y, zs);

    const double P = std::tan(value(l.pavilion)) * ac;
    v[56] = DEVORU(0, 0, g + P);
    // One height serves both sides of the girdle: the upper points rise to -h and the lower ones
    // drop to g + h, so the girdle is thicker between the outline's corners than at them.
    const double h = P * value(l.scallop);
    const double mx = (a + e) / 2;
    const double my = (b + c) / 2;
    const Point2 scallop[8] = {{a, 0}, {mx, -my}, {0, -b}, {-mx, -my}, {-a, 0}, {-mx, my}, {0, b}, {mx, my}};
    for (int i = 0; i < 8; ++i) {
        v[16 + i] = DEVORU(scallop[i].x, scallop[i].y, -h);
    }
    if (!flanders()) {
        for (int i = 0; i < 8; ++i) {
            v[40 + i] = DEVORU(scallop[i].x, scallop[i].y, g + h);
        }
    } else {
        // Only the corner edges have lower scallop points here. Vertices 44-47 are the tips of the
        // side facets instead, so these eight numbers mean something different in each cut.
        v[40] = DEVORU(mx, my, g + h);
        v[41] = DEVORU(mx, -my, g + h);
        v[42] = DEVORU(-mx, -my, g + h);
        v[43] = DEVORU(-mx, my, g + h);
        const double h6 = P * value(l.sideHeight);
        // The horizontal run inward that gives the side facet its angle over the height h6.
        const double i6 = h6 / std::tan(value(l.sideAngle));
        v[44] = DEVORU(a - i6, 0, g + h6);
        v[45] = DEVORU(0, -(b - i6), g + h6);
        v[46] = DEVORU(-(a - i6), 0, g + h6);
        v[47] = DEVORU(0, b - i6, g + h6);
    }

    const double share = value(l.lower);
    // A smaller share brings the points closer to the axis and deeper: 0.25 puts them three
    // quarters of the way from the girdle to the culet.
    const double zl = g + (1 - share) * P;
    v[48] = DEVORU(share * alongX, 0, zl);
    v[49] = DEVORU(share * Q.x, -share * Q.y, zl);
    v[50] = DEVORU(0, -share * alongY, zl);
    v[51] = DEVORU(-share * Q.x, -share * Q.y, zl);
    v[52] = DEVORU(-share * alongX, 0, zl);
    v[53] = DEVORU(-share * Q.x, share * Q.y, zl);
    v[54] = DEVORU(0, share * alongY, zl);
    v[55] = DEVORU(share * Q.x, share * Q.y, zl);
    return 1;
}

// Tests the plain ranges first, then the derived outline, then whether the facets meet in the
// right order. The conditions are phrased as what must hold, so a NaN fails them. Sizes are
// relative to a half-width of 1, which makes the answer independent of W.
bool OCTAGON_BRILLIANT_CUT::blockIsValid()
{
    const OCTAGON_LAYOUT& l = layout_;
    auto open = [](double x, double lo, double hi) { return x > lo && x < hi; };
    const double r = value(l.ratio);
    const double crown = value(l.crown);
    const double pavilion = value(l.pavilion);
    const double scallopShare = value(l.scallop);
    const double lower = value(l.lower);
    if (!(open(value(l.table), 0, 1) && open(value(l.corner), 0, kPi) && open(crown, kLeastAngle, kMostAngle) &&
          open(r, 0.5, 2) && open(value(l.star), 0, 1) && open(lower, 0, 1) && open(scallopShare, 0, 1) &&
          open(pavilion, kLeastAngle, kMostAngle))) {
        return false;
    }
    // The side slots are looked at only for the Flanders; value() gives 0 for a missing slot,
    // which an open range from 0 would refuse.
    if (flanders() && !(open(value(l.sideAngle), 0, kPi) && open(value(l.sideHeight), 0, 1))) {
        return false;
    }
    const Octagon o(*this, 1.0);
    const double c = o.c, e = o.e;
    if (!(c > 0 && c < r && e > 0 && e < 1)) {
        return false;
    }
    // Keeps the star points at or below the table's level. Otherwise the crown would rise again
    // outside the table.
    if (!(o.tableScale <= o.starScale)) {
        return false;
    }
    const double g2 = e * e / r + r;
    const double starY = o.starScale * g2;
    // The star points on the y axis must lie between the table edge and the end of the outline.
    if (!(o.B.y <= starY && starY <= r)) {
        return false;
    }
    // V15 strictly inside (1, c), (e, r), V7, V0.
    const Point2 quad[4] = {{1, c}, {e, r}, {o.B.x, o.B.y}, {o.A.x, o.A.y}};
    const Point2 star{o.starScale * o.Q.x, o.starScale * o.Q.y};
    int side = 0;
    for (int i = 0; i < 4; ++i) {
        const Point2& p = quad[i];
        const Point2& q = quad[(i + 1) % 4];
        const double cross = (q.x - p.x) * (star.y - p.y) - (q.y - p.y) * (star.x - p.x);
        // The point is inside when it lies on one side of all four edges, so the cross products
        // must share a sign. A zero, meaning a point on an edge line, is refused.
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (s == 0 || (side != 0 && s != side)) {
            return false;
        }
        side = s;
    }
    // Full heights of the crown and pavilion mains if they were carried on to the axis; the
    // scallop limits below are shares of these.
    const double hc = std::tan(crown) * std::hypot(1.0, c);
    const double hp = std::tan(pavilion) * std::hypot(1.0, c);
    const double w = hp * scallopShare;
    const double m = std::min(hc, hp);
    // R: the ray from the origin through Q on the corner edge (1, c)-(e, r).
    const double dx = e - 1, dy = r - c;
    const double det = o.Q.x * dy - o.Q.y * dx;
    // Guards the division below when the ray runs parallel to the corner edge.
    if (std::fabs(det) < 1e-300) {
        return false;
    }
    // R equals t times Q, so qr / qLength is the share of the height at which the main passes over
    // the corner edge.
    const double t = (1 * dy - c * dx) / det;
    const double qLength = std::hypot(o.Q.x, o.Q.y);
    const double qr = std::fabs(1 - t) * qLength;
    // The share of the main's height at the middle of a side, where x = 1 and y = 0. For c = 0.4
    // it is 0.16 / 1.16 = 0.138, and a higher scallop would leave the facet.
    const double c2 = c * c / (1 + c * c);
    if (!flanders()) {
        // The three limits are for the middle of the side, the middle of the end and the corner
        // edge. The smaller of crown and pavilion height counts, since the scallop cuts into both.
        return w <= m * c2 && w <= m * (g2 - r) / g2 && w <= m * qr / qLength;
    }
    const double sideAngle = value(l.sideAngle);
    const double w6 = hp * value(l.sideHeight);
    const double i6 = w6 / std::tan(sideAngle);
    // At the sides the scallop cuts only the crown, so hc stands in for m there. The w6 tests keep
    // the side facet tips within the mains, and the last two keep the lower points within the side
    // facets' planes.
    return w <= hc * c2 && w <= hc * (g2 - r) / g2 && w6 <= (i6 + c * c) * hp / (1 + c * c) &&
           w6 <= (i6 + g2 - r) * hp / g2 && w <= m * qr / qLength &&
           (1 - lower) * hp <= (1 - lower * (1 + c * c)) * std::tan(sideAngle) &&
           (1 - lower) * hp <= (r - lower * g2) * std::tan(sideAngle);
}

// ---------------------------------------------------------------------------
// Parameters.

namespace {

// The per-unit quantities of the parameter formulas.
struct Units {
    // With a half-width of 1, table / hf * k equals Octagon's tableK, and crownRun is the
    // horizontal distance from the outline corner to the table along a main. Any change to the
    // table construction in Octagon has to be repeated here.
    double c, f, hf, k, crownRun;
};

Units UnitsOf(const OCTAGON_BRILLIANT_CUT& cut)
{
    const OCTAGON_LAYOUT& l = cut.layout();
    const double r = cut.value(l.ratio);
    const double c = cut.value(l.side);
    const double f = (std::sqrt(r * (3 * r + 2) + 3) - (r + 1)) / 2;
    const double hf = std::hypot(1.0, f);
    const double T = cut.value(l.table) / hf;
    const double k = (c * f + 1) / (c * c + 1);
    return Units{c, f, hf, k, std::hypot(c - T * k * c, 1 - T * k)};
}

}  // namespace

// Stored quantities come straight from the block and heights are computed as shares of W. Returns
// 1 when answered here.
int OCTAGON_BRILLIANT_CUT::getValueById(int id, double* out)
{
    const OCTAGON_LAYOUT& l = layout_;
    const Units u = UnitsOf(*this);
    const double tanCrown = std::tan(value(l.crown));
    const double tanPavilion = std::tan(value(l.pavilion));
    auto stored = [&](int slot) {
        // A layout slot of -1 means this cut lacks the quantity, so the base class is asked
        // instead.
        if (slot < 0) {
            return BUILTIN_CUT::getValueById(id, out);
        }
        *out = entry(slot);
        return 1;
    };
    switch (id) {
    case 7:
        return stored(l.table);
    case 2:
    case 37:
        return stored(l.girdle);
    case 10:
        return stored(l.ratio);
    case 26:
        return stored(l.side);
    case 50:
        return stored(l.star);
    case 18:
        return stored(l.lower);
    case 29:
        return stored(l.scallop);
    case 30:
        return stored(l.sideHeight);
    case 24:
        return stored(l.sideAngle);
    case 3:
    case 49:
        return stored(l.crown);
    case 43:
        // The Happy8 passes this id to the base class, while the Flanders answers with its crown
        // angle.
        return stored(flanders() ? l.crown : -1);
    case 4:
        return stored(l.pavilion);
    case 33:
        return stored(l.corner);
    // crownRun is in half-widths, hence the division by 2. The Happy8 defaults give 0.477 * 0.649
    // / 2 = 0.155 of the width.
    case 5:
    case 38:
        *out = u.crownRun * tanCrown / 2;
        return 1;
    case 6:
    case 39:
    case 48:
        *out = std::hypot(1.0, u.c) * tanPavilion / 2;
        return 1;
    case 19:
        *out = (std::hypot(1.0, u.c) * tanPavilion + u.crownRun * tanCrown) / 2 + value(l.girdle);
        return 1;
    case 32:
        *out = value(l.ratio) * size();
        return 1;
    case 177:
        *out = 1 - value(l.lower);
        return 1;
    default:
        return BUILTIN_CUT::getValueById(id, out);
    }
}

// Inverts getValueById: a derived quantity is turned back into the one block entry that is to give
// way. Ranges are not tested here; blockIsValid does that.
int OCTAGON_BRILLIANT_CUT::setValueById(int id, const double* in)
{
    const OCTAGON_LAYOUT& l = layout_;
    const double v = *in;
    auto store = [&](int slot) {
        if (slot < 0) {
            return BUILTIN_CUT::setValueById(id, in);
        }
        setEntry(slot, v);
        return 1;
    };
    switch (id) {
    case 2:
    case 37:
        return store(l.girdle);
    case 3:
        return store(l.crown);
    case 4:
        return store(l.pavilion);
    case 7:
        return store(l.table);
    case 10:
        return store(l.ratio);
    case 18:
        return store(l.lower);
    case 24:
        return store(l.sideAngle);
    case 30:
        return store(l.sideHeight);
    case 26:
        return store(l.side);
    case 29:
        return store(l.scallop);
    case 33:
        return store(l.corner);
    case 50:
        return store(l.star);
    case 32:
        setEntry(l.ratio, v / size());
        return 1;
    case 177:
        setEntry(l.lower, 1 - v);
        return 1;
    // A crown height is reached by moving the table while the crown angle stays. With the Happy8
    // defaults, 0.155 leads back to a table of 0.6.
    case 5:
    case 38: {
        const Units u = UnitsOf(*this);
        const double b = std::hypot(1.0, u.c);
        setEntry(l.table, u.hf * b * b * (1 - 2 * v / (b * std::tan(value(l.crown)))) / (u.f * u.c + 1));
        return 1;
    }
    case 6:
    case 39:
    case 48:
        setEntry(l.pavilion, std::atan2(2 * v, std::hypot(1.0, value(l.side))));
        return 1;
    // Changes the crown angle at constant crown height, so the table moves with it, whereas id 3
    // moves the angle alone. From 33 to 40 degrees the default Happy8 table grows from 0.6 to
    // about 0.708.
    case 43:
    case 49: {
        const Units u = UnitsOf(*this);
        const double q = (u.c * u.f + 1) / (u.hf * (u.c * u.c + 1));
        const double table = value(l.table);
        // Must come before the crown entry is replaced, because it needs the old angle to know the
        // height being kept.
        setEntry(l.table, (1 - std::tan(value(l.crown)) * (1 - q * table) / std::tan(v)) / q);
        setEntry(l.crown, v);
        return 1;
    }
    default:
        return BUILTIN_CUT::setValueById(id, in);
    }
}

int OCTAGON_BRILLIANT_CUT::query(void* out, int kind)
{
    return kind == DIAMOND_QUERY_SYMMETRY_INFO ? AnswerOptimizationInfo(out, kVertexGroups, 0, 2, kCulet)
                                               : BUILTIN_CUT::query(out, kind);
}

// ---------------------------------------------------------------------------
// Record.

int OCTAGON_BRILLIANT_CUT::getCutSize(STREAM&)
{
    // Has to use the same block count as writeCut, so that the announced size matches the record.
    return taggedRecordSize(blockCount());
}

int OCTAGON_BRILLIANT_CUT::writeCut(STREAM& stream)
{
    writeTaggedRecord(stream, tag_, blockCount());
    return 1;
}

void OCTAGON_BRILLIANT_CUT::readCut(STREAM& stream)
{
    // The tag number read from the record is passed on, so that a class can fill in entries an
    // older record did not carry.
    afterRead(readTaggedRecord(stream, blockCount()));
}

// ---------------------------------------------------------------------------

HAPPY8_CUT::HAPPY8_CUT() : BUILTIN_CUT_CLONES(kHappy8Class, Happy8Layout, "CUT3") {}

// The tag is the one written to records and must not fall below the one afterRead compares with,
// or freshly saved entries would be overwritten on reading.
HAPPY8_CUT::HAPPY8_CUT(const double* block) : BUILTIN_CUT_CLONES(kHappy8Class, Happy8Layout, "CUT3", block) {}

const BUILTIN_CUT_CLASS& HAPPY8_CUT::Class()
{
    return kHappy8Class;
}

// Overwrites what was read for these slots with the same values as kHappy8Defaults. The Flanders
// has no such step.
void HAPPY8_CUT::afterRead(int32_t tag)
{
    if (tag < TagNumber("CUT3")) {
        const OCTAGON_LAYOUT& l = layout();
        setEntry(l.ratio, 1.0);
        setEntry(l.side, 0.4);
        setEntry(l.star, 0.5);
        setEntry(l.scallop, 0.02);
        setEntry(l.corner, kPi / 4);
    }
}

FLANDERS_CUT::FLANDERS_CUT() : BUILTIN_CUT_CLONES(kFlandersClass, FlandersLayout, "CUT2") {}

FLANDERS_CUT::FLANDERS_CUT(const double* block)
    : BUILTIN_CUT_CLONES(kFlandersClass, FlandersLayout, "CUT2", block)
{
}

const BUILTIN_CUT_CLASS& FLANDERS_CUT::Class()
{
    return kFlandersClass;
}
