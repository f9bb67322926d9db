#include "optimise/search/DepthSearches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace depth_searches_test {

// Planes n.p + d with unit normals; inside >= 0 for a piece, <= 0 for a
// polytope.
std::vector<PLANE> BoxPlanes(const DEVORU& lo, const DEVORU& hi, bool asPiece)
{
    const double s = asPiece ? 1.0 : -1.0;
    return {PLANE(DEVORU(s, 0, 0), -s * lo.x), PLANE(DEVORU(-s, 0, 0), s * hi.x),
            PLANE(DEVORU(0, s, 0), -s * lo.y), PLANE(DEVORU(0, -s, 0), s * hi.y),
            PLANE(DEVORU(0, 0, s), -s * lo.z), PLANE(DEVORU(0, 0, -s), s * hi.z)};
}

std::vector<PLANE> TetraPlanes(const DEVORU (&v)[4], bool asPiece)
{
    std::vector<PLANE> planes;
    for (int i = 0; i < 4; ++i) {
        const DEVORU& a = v[(i + 1) % 4];
        const DEVORU& b = v[(i + 2) % 4];
        const DEVORU& c = v[(i + 3) % 4];
        DEVORU n = (b - a) & (c - a);
        n = n / abs(n);
        double d = -(n | a);
        const bool oppositeInside = (n | v[i]) + d >= 0;
        if (oppositeInside != asPiece) {
            n = -n;
            d = -d;
        }
        planes.push_back(PLANE(n, d));
    }
    return planes;
}

std::vector<const PLANE*> Piece(const std::vector<PLANE>& planes)
{
    std::vector<const PLANE*> out;
    for (const PLANE& p : planes)
        out.push_back(&p);
    out.push_back(nullptr);
    return out;
}

// The largest t of { row.z <= rhs } over z = (t, x, y, z), by enumerating
// the vertices of the programme (every four rows whose system is regular).
struct LpRow {
    double a[4];
    double b;
};

double LpReference(const std::vector<LpRow>& rows)
{
    double best = -1e300;
    const int n = static_cast<int>(rows.size());
    int idx[4];
    for (idx[0] = 0; idx[0] < n; ++idx[0])
        for (idx[1] = idx[0] + 1; idx[1] < n; ++idx[1])
            for (idx[2] = idx[1] + 1; idx[2] < n; ++idx[2])
                for (idx[3] = idx[2] + 1; idx[3] < n; ++idx[3]) {
                    double m[4][5];
                    for (int r = 0; r < 4; ++r) {
                        for (int k = 0; k < 4; ++k)
                            m[r][k] = rows[idx[r]].a[k];
                        m[r][4] = rows[idx[r]].b;
                    }
                    bool regular = true;
                    for (int col = 0; col < 4 && regular; ++col) {
                        int piv = col;
                        for (int r = col + 1; r < 4; ++r)
                            if (std::fabs(m[r][col]) > std::fabs(m[piv][col]))
                                piv = r;
                        if (std::fabs(m[piv][col]) < 1e-12) {
                            regular = false;
                            break;
                        }
                        for (int k = 0; k < 5; ++k)
                            std::swap(m[col][k], m[piv][k]);
                        for (int r = 0; r < 4; ++r) {
                            if (r == col)
                                continue;
                            const double f = m[r][col] / m[col][col];
                            for (int k = 0; k < 5; ++k)
                                m[r][k] -= f * m[col][k];
                        }
                    }
                    if (!regular)
                        continue;
                    double z[4];
                    for (int k = 0; k < 4; ++k)
                        z[k] = m[k][4] / m[k][k];
                    bool feasible = true;
                    for (const LpRow& row : rows) {
                        double v = -row.b;
                        for (int k = 0; k < 4; ++k)
                            v += row.a[k] * z[k];
                        feasible = feasible && v <= 1e-9;
                    }
                    if (feasible)
                        best = std::fmax(best, z[0]);
                }
    return best;
}

// t <= n.p + d for the planes of a piece (depth), n.p + d <= 0 for a
// polytope (containment), or the other way round; and the start bounds.
std::vector<LpRow> LpRows(const std::vector<PLANE>& polytope, const std::vector<PLANE>& piece, bool pieceIsDepth,
                          const double* start)
{
    std::vector<LpRow> rows;
    for (const PLANE& p : piece)
        rows.push_back({{pieceIsDepth ? 1.0 : 0.0, -p.normal.x, -p.normal.y, -p.normal.z}, p.d});
    for (const PLANE& p : polytope)
        rows.push_back({{pieceIsDepth ? 0.0 : 1.0, p.normal.x, p.normal.y, p.normal.z}, -p.d});
    for (int k = 0; k < 4; ++k) {
        LpRow bound{{0, 0, 0, 0}, start[k]};
        bound.a[k] = 1;
        rows.push_back(bound);
    }
    return rows;
}

// Smallest n.p + d times sign: the depth inside a piece (sign 1) or a
// polytope (sign -1).
double DepthIn(const std::vector<PLANE>& planes, const DEVORU& p, double sign)
{
    double depth = 1e300;
    for (const PLANE& pl : planes)
        depth = std::fmin(depth, sign * ((pl.normal | p) + pl.d));
    return depth;
}

DEVORU PointOf(const double* r) { return DEVORU(r[1], r[2], r[3]); }

const double kDepthStart[4] = {10, 10, 10, 10};
constexpr double kDepthTol = 1e-5;

struct BodyPair {
    const char* name;
    std::vector<PLANE> (*piece)();
    std::vector<PLANE> (*polytope)(bool asPiece);
};

std::vector<PLANE> UnitBox(bool asPiece) { return BoxPlanes(DEVORU(1, 1, 1), DEVORU(4, 4, 4), asPiece); }
std::vector<PLANE> SmallTetra(bool asPiece)
{
    const DEVORU v[4] = {DEVORU(0.5, 0.2, 0.1), DEVORU(3, 0.4, 0.3), DEVORU(1, 2.8, 0.2), DEVORU(1.2, 1, 3.1)};
    return TetraPlanes(v, asPiece);
}
std::vector<PLANE> WideTetra(bool asPiece)
{
    const DEVORU v[4] = {DEVORU(-2, -1, -1), DEVORU(5, -0.5, 0), DEVORU(0, 4, -0.5), DEVORU(0.5, 0.5, 5)};
    return TetraPlanes(v, asPiece);
}
std::vector<PLANE> PieceBox() { return BoxPlanes(DEVORU(0, 0, 0), DEVORU(2, 2.5, 3), true); }
std::vector<PLANE> PieceTetra() { return SmallTetra(true); }
std::vector<PLANE> PieceWide() { return WideTetra(true); }

// Both polyhedral searches meet the programme's optimum, at a point of the
// containment body that lies that deep inside the depth body.
TEST(DepthSearches, PolyhedralPairsMeetTheProgrammesOptimum)
{
    const BodyPair pairs[] = {
        {"boxes", PieceBox, UnitBox},       {"tetra in box", PieceTetra, UnitBox},
        {"box in tetra", PieceBox, WideTetra}, {"tetrahedra", PieceTetra, WideTetra},
        {"wide in small", PieceWide, SmallTetra},
    };
    for (const BodyPair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const std::vector<PLANE> piece = pair.piece();
        const std::vector<const PLANE*> piecePtrs = Piece(piece);
        {
            const std::vector<PLANE> poly = pair.polytope(false);
            const double ref = LpReference(LpRows(poly, piece, true, kDepthStart));
            ASSERT_GT(ref, 0);
            double r[4] = {0, 0, 0, 0};
            pieceDepthInPolytope(int(poly.size()), poly.data(), piecePtrs.data(), kDepthStart, kDepthTol, r);
            EXPECT_NEAR(r[0], ref, 1e-4);
            EXPECT_LE(-DepthIn(poly, PointOf(r), -1), 1e-4);  // inside the polytope
            EXPECT_GE(DepthIn(piece, PointOf(r), 1), ref - 1e-4);
        }
        {
            const std::vector<PLANE> poly = pair.polytope(false);
            const double ref = LpReference(LpRows(poly, piece, false, kDepthStart));
            ASSERT_GT(ref, 0);
            double r[4] = {0, 0, 0, 0};
            ASSERT_TRUE(polytopeDepthInPiece(int(poly.size()), poly.data(), piecePtrs.data(), kDepthStart,
                                             kDepthTol, r));
            EXPECT_NEAR(r[0], ref, 1e-4);
            EXPECT_GE(DepthIn(piece, PointOf(r), 1), -1e-4);  // inside the piece
            EXPECT_GE(DepthIn(poly, PointOf(r), -1), ref - 1e-4);
        }
    }
}

// A revolved model about axis through base (a tilted, shifted frame):
// lines (u, v, w) over (r, h, s).
struct RevolvedFrame {
    double sizeBase[4];
    DEVORU axis, across;
    DEVORU base() const { return DEVORU(sizeBase[1], sizeBase[2], sizeBase[3]); }
    // The point at height h and distance r along across.
    DEVORU at(double h, double r) const { return base() + h * axis + r * across; }
};

RevolvedFrame TiltedFrame(double size)
{
    const DEVORU axis = DEVORU(1, 1, 1) / std::sqrt(3.0);
    const DEVORU across = DEVORU(1, -1, 0) / std::sqrt(2.0);
    return {{size, 0.5, -0.25, 0.75}, axis, across};
}

// A piece half-space { (p - B).n >= c } through the frame.
PLANE FramePlane(const RevolvedFrame& f, const DEVORU& n, double c) { return PLANE(n, -(n | f.base()) - c); }

TEST(DepthSearches, RevolvedModelsMeetClosedForms)
{
    const RevolvedFrame f = TiltedFrame(2.0);
    // Cone r <= k (s - h), h >= 0 with k = 0.75: apex on the axis at
    // height s, base rim at radius k s.
    const double cone[] = {1, 0.75, -0.75, 0, -1, 0};
    const struct {
        const char* name;
        PLANE plane;
        double depth;
    } cases[] = {
        {"apex on the axis", FramePlane(f, f.axis, 0.5), 1.5},
        {"base rim", FramePlane(f, f.across, 0.0), 1.5},
        {"slanted", FramePlane(f, (f.axis + 2 * f.across) / std::sqrt(5.0), 0.0), 3 / std::sqrt(5.0)},
    };
    const double start[4] = {10, 10, 10, 10};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PLANE* piece[] = {&c.plane, nullptr};
        double r[4] = {0, 0, 0, 0};
        pieceDepthInRevolved(start, f.sizeBase, f.axis, 2, cone, piece, kDepthTol, r);
        EXPECT_NEAR(r[0], c.depth, 1e-3);
        const DEVORU rel = PointOf(r) - f.base();
        const double h = rel | f.axis;
        const double rad = abs(rel - h * f.axis);
        EXPECT_LE(rad + 0.75 * h - 0.75 * 2.0, 1e-3);
        EXPECT_GE(h, -1e-3);
        EXPECT_NEAR((c.plane.normal | PointOf(r)) + c.plane.d, r[0], 1e-3);
    }

    // Cylinder r <= 0.5 s, 0 <= h <= 1.5 s of size 2; the piece holds the
    // points at least a from the axis along across: depth 1 - a.
    const double cylinder[] = {1, 0, -0.5, 0, -1, 0, 0, 1, -1.5};
    for (double a : {0.0, 0.4, -0.3}) {
        SCOPED_TRACE(a);
        const PLANE plane = FramePlane(f, f.across, a);
        const PLANE* piece[] = {&plane, nullptr};
        double r[4] = {0, 0, 0, 0};
        revolvedDepthInPiece(start, f.sizeBase, f.axis, 3, cylinder, piece, kDepthTol, r);
        EXPECT_NEAR(r[0], std::fmin(1 - a, 1.0), 1e-3);
        EXPECT_GE((plane.normal | PointOf(r)) + plane.d, -1e-3);
    }
}

TEST(DepthSearches, BallsMeetTheClosedForm)
{
    // Box [0, 4]^3, ball of radius 0.5 about (1, 2, 2): depth 1.5.
    const DEVORU centre(1, 2, 2);
    const std::vector<PLANE> piece = BoxPlanes(DEVORU(0, 0, 0), DEVORU(4, 4, 4), true);
    const std::vector<const PLANE*> ptrs = Piece(piece);
    const std::vector<PLANE> poly = BoxPlanes(DEVORU(0, 0, 0), DEVORU(4, 4, 4), false);
    double a[4] = {99, 0, 0, 0}, b[4] = {99, 0, 0, 0};
    ASSERT_EQ(pieceDepthInBall(10, 0.5, centre, ptrs.data(), kDepthTol, a), 1);
    ASSERT_TRUE(polytopeDepthInBall(10, 0.5, centre, int(poly.size()), poly.data(), kDepthTol, b));
    for (const double* r : {a, b}) {
        EXPECT_NEAR(r[0], 1.5, 1e-3);
        EXPECT_LE(abs(PointOf(r) - centre), 0.5 + kDepthTol + 1e-9);
        EXPECT_GE(DepthIn(piece, PointOf(r), 1), r[0] - 1e-3);
    }
}

// Apart bodies, or a bound the depth does not beat, leave the result as it
// was; a bound below the depth does not stop the search.
TEST(DepthSearches, PruningSearchesKeepTheResultBelowTheBound)
{
    const std::vector<PLANE> piece = BoxPlanes(DEVORU(0, 0, 0), DEVORU(2, 2, 2), true);
    const std::vector<const PLANE*> ptrs = Piece(piece);
    const std::vector<PLANE> apart = BoxPlanes(DEVORU(3, 3, 3), DEVORU(4, 4, 4), false);
    const std::vector<PLANE> overlapping = BoxPlanes(DEVORU(1, 1, 1), DEVORU(4, 4, 4), false);  // depth 1
    const RevolvedFrame f = TiltedFrame(1.0);
    const PLANE farPlane = FramePlane(f, f.across, 5.0);
    const PLANE* farPiece[] = {&farPlane, nullptr};
    const double cylinder[] = {1, 0, -0.5, 0, -1, 0, 0, 1, -1.5};

    const struct {
        const std::vector<PLANE>* poly;
        double bound;
        bool written;
    } cases[] = {{&apart, 0, false}, {&overlapping, 1.5, false}, {&overlapping, 0.5, true}};
    for (const auto& c : cases) {
        double a[4] = {c.bound, 7, 8, 9}, b[4] = {c.bound, 7, 8, 9};
        pieceDepthInPolytope(int(c.poly->size()), c.poly->data(), ptrs.data(), kDepthStart, kDepthTol, a);
        EXPECT_EQ(polytopeDepthInPiece(int(c.poly->size()), c.poly->data(), ptrs.data(), kDepthStart, kDepthTol, b),
                  c.written);
        for (const double* r : {a, b}) {
            if (c.written) {
                EXPECT_NEAR(r[0], 1, 1e-4);
            } else {
                EXPECT_EQ(r[0], c.bound);
                EXPECT_EQ(r[1], 7);
                EXPECT_EQ(r[3], 9);
            }
        }
    }
    double r1[4] = {0, 7, 8, 9}, r2[4] = {0, 7, 8, 9};
    pieceDepthInRevolved(kDepthStart, f.sizeBase, f.axis, 3, cylinder, farPiece, kDepthTol, r1);
    revolvedDepthInPiece(kDepthStart, f.sizeBase, f.axis, 3, cylinder, farPiece, kDepthTol, r2);
    for (const double* r : {r1, r2}) {
        EXPECT_EQ(r[0], 0);
        EXPECT_EQ(r[2], 8);
    }
}

TEST(DepthSearches, EmptyFamilies)
{
    const std::vector<PLANE> poly = BoxPlanes(DEVORU(0, 0, 0), DEVORU(2, 2, 2), false);
    const PLANE* empty[] = {nullptr};
    // An empty piece holds no point.
    double r[4] = {-1e9, 7, 8, 9};
    pieceDepthInPolytope(int(poly.size()), poly.data(), empty, kDepthStart, kDepthTol, r);
    EXPECT_EQ(r[0], -1e9);
    EXPECT_EQ(r[1], 7);
    // As containment it is no constraint: the polytope's own deepest point.
    ASSERT_TRUE(polytopeDepthInPiece(int(poly.size()), poly.data(), empty, kDepthStart, kDepthTol, r));
    EXPECT_NEAR(r[0], 1, 1e-4);
}

// With tolerance 0 a cut met with equality still counts as violated, and
// the pivot onto it stands still: the search ends after its hundredth pivot
// and writes that apex, an upper bound of the depth.
TEST(DepthSearches, HundredthPivotWritesTheApex)
{
    const std::vector<PLANE> piece = BoxPlanes(DEVORU(0, 0, 0), DEVORU(4, 4, 4), true);
    const std::vector<const PLANE*> ptrs = Piece(piece);
    double r[4] = {99, 0, 0, 0};
    ASSERT_EQ(pieceDepthInBall(10, 0.5, DEVORU(1, 2, 2), ptrs.data(), 0.0, r), 1);
    EXPECT_GE(r[0], 1.5);
    EXPECT_LT(r[0], 10);
}

}  // namespace depth_searches_test
