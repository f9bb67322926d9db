/*
 * Checks the largest ellipse inside a convex polygon, and the ellipse touching four lines, against
 * known answers and geometric conditions. A result carries two semi-axes, an axis direction and a
 * centre, and its valid flag is tested before those numbers are used. The random polygon test
 * turns that record into a quadratic form, so that ClearanceRatio2D can compare it with the edge
 * lines, where a ratio of 1 means tangency. Random cases use fixed seeds and are counted, so a run
 * that skipped nearly all of them would fail.
 */
#include "Geometry/numeric/plane/InscribedEllipse2D.h"

#include "Geometry/base/PolygonMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace inscribed_ellipse_test {

typedef std::vector<DEVORU2> Points;

// Vertices run counter-clockwise for positive r, the order MaxInscribedEllipse2D accepts. The
// sides lie r * cos(pi / n) from the origin, which is the radius the hexagon and octagon cases
// expect.
Points Regular(int n, double r, double phase = 0)
{
    Points p;
    for (int i = 0; i < n; ++i) {
        const double t = phase + 2 * std::numbers::pi * i / n;
        p.push_back(DEVORU2(r * std::cos(t), r * std::sin(t)));
    }
    return p;
}

// Semi-axes sorted descending.
void ExpectAxes(const ELLIPSE2_RESULT& r, double big, double small, double cx, double cy, double tol)
{
    // A failed ASSERT leaves this helper but not the calling test, so it only keeps the numbers of
    // an invalid result from being compared.
    ASSERT_EQ(r.valid, 1);
    EXPECT_NEAR(std::max(r.ellipse.a, r.ellipse.b), big, tol);
    EXPECT_NEAR(std::min(r.ellipse.a, r.ellipse.b), small, tol);
    EXPECT_NEAR(r.ellipse.centre.x, cx, tol);
    EXPECT_NEAR(r.ellipse.centre.y, cy, tol);
}

TEST(InscribedEllipse, KnownPolygons)
{
    // A triangle: its Steiner inellipse, area pi / (3 sqrt 3) of the
    // triangle's, centred at the centroid.
    const Points triangle = {DEVORU2(0, 0), DEVORU2(6, 0), DEVORU2(1, 3)};
    const ELLIPSE2_RESULT t = MaxInscribedEllipse2D(triangle.data(), 3);
    ASSERT_EQ(t.valid, 1);
    EXPECT_NEAR(t.ellipse.centre.x, 7.0 / 3, 1e-12);
    EXPECT_NEAR(t.ellipse.centre.y, 1, 1e-12);
    // The triangle's area is 6 * 3 / 2 = 9, so a * b comes to sqrt(3).
    EXPECT_NEAR(std::numbers::pi * t.ellipse.a * t.ellipse.b, 9 * std::numbers::pi / (3 * std::sqrt(3.0)), 1e-9);

    const Points square = {DEVORU2(-1, -1), DEVORU2(1, -1), DEVORU2(1, 1), DEVORU2(-1, 1)};
    ExpectAxes(MaxInscribedEllipse2D(square.data(), 4), 1, 1, 0, 0, 1e-9);
    const Points rectangle = {DEVORU2(1, 1), DEVORU2(5, 1), DEVORU2(5, 3), DEVORU2(1, 3)};
    const ELLIPSE2_RESULT r = MaxInscribedEllipse2D(rectangle.data(), 4);
    ExpectAxes(r, 2, 1, 3, 2, 1e-9);
    // The semi-axis of 2 runs along x.
    const double along = r.ellipse.a > r.ellipse.b ? r.ellipse.axis.x : r.ellipse.axis.y;
    // The axis may point either way, so the sign is dropped.
    EXPECT_NEAR(std::fabs(along), 1, 1e-9);
    const Points hexagon = Regular(6, 2, 0.2);
    ExpectAxes(MaxInscribedEllipse2D(hexagon.data(), 6), std::sqrt(3.0), std::sqrt(3.0), 0, 0, 1e-8);
    const Points octagon = Regular(8, 1);
    ExpectAxes(MaxInscribedEllipse2D(octagon.data(), 8), std::cos(std::numbers::pi / 8), std::cos(std::numbers::pi / 8), 0,
               0, 1e-8);
}

TEST(InscribedEllipse, RefusesBadRings)
{
    const Points clockwise = {DEVORU2(-1, -1), DEVORU2(-1, 1), DEVORU2(1, 1), DEVORU2(1, -1)};
    const Points repeated = {DEVORU2(0, 0), DEVORU2(2, 0), DEVORU2(2, 0), DEVORU2(2, 2), DEVORU2(0, 2)};
    const Points two = {DEVORU2(0, 0), DEVORU2(2, 0)};
    const Points clockwiseTriangle = {DEVORU2(0, 0), DEVORU2(0, 3), DEVORU2(3, 0)};
    // The ring sizes 4, 5, 2 and 3 all differ, so the printed size tells which ring failed.
    for (const Points* p : {&clockwise, &repeated, &two, &clockwiseTriangle})
        EXPECT_EQ(MaxInscribedEllipse2D(p->data(), int(p->size())).valid, 0) << p->size();
}

TEST(InscribedEllipse, RandomConvexPolygonsAreCleared)
{
    int valid = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> u(0, 2 * std::numbers::pi);
        const int n = 3 + int(seed % 17);
        std::vector<double> angles(n);
        for (double& a : angles)
            a = u(gen);
        // Points taken in angle order round an ellipse form a convex counter-clockwise ring;
        // unsorted ones could make it cross itself. The ring has 3 to 19 vertices.
        std::sort(angles.begin(), angles.end());
        Points p;
        const double sx = 1 + seed % 5, shift = 10.0 * (seed % 3);
        for (double a : angles)
            p.push_back(DEVORU2(shift + sx * std::cos(a), std::sin(a) - shift));
        // Angles that bunch together leave a sliver, which is skipped and does not count as valid.
        if (PolygonArea2D(p.data(), n) < 1e-3)
            continue;
        const ELLIPSE2_RESULT r = MaxInscribedEllipse2D(p.data(), n);
        if (!r.valid)
            continue;
        ++valid;
        // The form from the record clears every edge line.
        ELLIPSE_FORM2 form;
        // The form weights the squared distance along each axis by 1 / a^2 and 1 / b^2. With axis
        // (1, 0), a = 2 and b = 1 it has A = 1/4, B = 0 and C = 1.
        const double c = r.ellipse.axis.x, s = -r.ellipse.axis.y;
        const double ia = 1 / (r.ellipse.a * r.ellipse.a), ib = 1 / (r.ellipse.b * r.ellipse.b);
        form.A = ia * c * c + ib * s * s;
        form.B = (ia - ib) * c * s;
        form.C = ia * s * s + ib * c * c;
        form.centre = r.ellipse.centre;
        for (int i = 0; i < n; ++i)
            ASSERT_GE(ClearanceRatio2D(form, LINE2(p[i], p[(i + 1) % n])), 1 - 1e-9) << "seed " << seed << " edge " << i;
    }
    EXPECT_GE(valid, 50);
}

TEST(InscribedEllipse, FourLinePencilFindsTheLargest)
{
    // Kites and trapezoids put the largest member near either end of the
    // quarter turn between the two diagonals.
    const Points quads[] = {
        {DEVORU2(0, 0), DEVORU2(10, 0), DEVORU2(10.001, 1), DEVORU2(0, 1)},
        {DEVORU2(0, 0), DEVORU2(4, 0), DEVORU2(2.01, 3), DEVORU2(1.99, 3)},
        {DEVORU2(-3, 0), DEVORU2(0, -0.01), DEVORU2(3, 0), DEVORU2(0, 8)},
        {DEVORU2(0, 0), DEVORU2(8, 0), DEVORU2(5, 2), DEVORU2(3, 2)},
    };
    for (const Points& q : quads) {
        LINE2 l[4];
        for (int i = 0; i < 4; ++i)
            l[i] = LINE2(q[i], q[(i + 1) % 4]);
        const ELLIPSE_FORM2 f = EllipseTangentToFourLines2D(l[0], l[1], l[2], l[3]);
        ASSERT_TRUE(f.valid) << q[2].x;
        for (const LINE2& line : l)
            EXPECT_NEAR(ClearanceRatio2D(f, line), 1, 1e-7);
        // Every other inscribed ellipse tangent to the four sides (fixed
        // by a fifth tangent line across the quadrilateral) is smaller.
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> u(0, 1);
        int members = 0;
        for (int k = 0; k < 400; ++k) {
            const double w[4] = {u(gen), u(gen), u(gen), u(gen)}, a = 2 * std::numbers::pi * u(gen);
            // A weighted mean with weights from 0 to 1 lies within the quadrilateral, so the cut
            // line passes through it.
            const DEVORU2 through = (q[0] * w[0] + q[1] * w[1] + q[2] * w[2] + q[3] * w[3]) / (w[0] + w[1] + w[2] + w[3]);
            const LINE2 cut(through, through + DEVORU2(std::cos(a), std::sin(a)));
            const ELLIPSE_FORM2 g = EllipseTangentToFiveLines2D(l[0], l[1], l[2], l[3], cut);
            // Tangency to the side lines alone does not put an ellipse inside, so fits that fail
            // to clear a side are dropped.
            if (!g.valid || std::any_of(l, l + 4, [&](const LINE2& e) { return ClearanceRatio2D(g, e) < 1 - 1e-6; }))
                continue;
            ++members;
            // The determinant A * C - B^2 equals 1 / (a * b)^2, so a smaller ellipse has the
            // larger determinant.
            EXPECT_GE(g.determinant(), f.determinant() * (1 - 1e-9));
        }
        EXPECT_GT(members, 20);
    }
}

}  // namespace inscribed_ellipse_test
