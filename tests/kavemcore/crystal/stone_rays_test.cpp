// Refraction at a facet, the point nearest to lines and the ray test
// against a polyhedron.

#include "../Geometry/PolyhedronTestSupport.h"
#include "crystal/StoneRays.h"
#include "document/PolyhedronTools.h"
#include "QueuedLines.h"
#include "mainlib/Workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace polytest;

TEST(StoneRays, RefractionFollowsSnellsLaw)
{
    const DEVORU n(0, 0, 1);
    DEVORU out(9, 9, 9);
    RefractDirection(out, n, n, 2.42);
    EXPECT_TRUE(Near(out, n));  // normal incidence goes straight on

    // A unit direction 40 degrees off the normal: the tangential part
    // shrinks by the index and the result stays a unit vector.
    const double a = 40 * M_PI / 180;
    const DEVORU v(std::sin(a), 0, std::cos(a));
    RefractDirection(out, v, n, 1.5);
    EXPECT_NEAR(abs(out), 1, 1e-15);
    EXPECT_NEAR(out.x, std::sin(a) / 1.5, 1e-15);
    EXPECT_GT(out.z, 0);

    // Index 1 changes nothing; below 1 at grazing incidence the light is
    // reflected back inside and nothing is written.
    EXPECT_EQ(RefractThroughSide(out, v, PLANE(n, 0), 1.0), 1);
    EXPECT_TRUE(Near(out, v));
    out = DEVORU(7, 7, 7);
    const DEVORU grazing(std::sin(1.4), 0, std::cos(1.4));
    EXPECT_EQ(RefractThroughSide(out, grazing, PLANE(n, 0), 1 / 2.42), 0);
    EXPECT_TRUE(Near(out, DEVORU(7, 7, 7)));
}

TEST(StoneRays, ReflectionAndPlanes)
{
    const PLANE floor(DEVORU(0, 0, 1), -1);  // z = 1
    DEVORU out(0, 0, 0);
    EXPECT_EQ(ReflectDirection(out, DEVORU(1, 0, -1), floor), 1);
    EXPECT_TRUE(Near(out, DEVORU(1, 0, 1)));
    EXPECT_EQ(ReflectDirection(out, DEVORU(1, 0, 1), floor), 0);
    MirrorPointInPlane(out, DEVORU(2, 3, 4), floor);
    EXPECT_TRUE(Near(out, DEVORU(2, 3, -2)));
    IntersectLineWithPlane(out, DEVORU(2, 3, 4), DEVORU(1, 0, 1), floor);
    EXPECT_TRUE(Near(out, DEVORU(-1, 3, 1)));
}

TEST(StoneRays, NearestPointToWeightedLines)
{
    const DEVORU p(1, 2, 3);
    const RAY_LINE axes[4] = {{p, {1, 0, 0}}, {p, {0, 1, 0}}, {p, {0, 0, 1}}, {{5, 5, 5}, {0, 0, 1}}};
    DEVORU out(0, 0, 0);
    ASSERT_EQ(NearestPointToWeightedLines(out, axes, nullptr, 3), 1);
    EXPECT_TRUE(Near(out, p, 1e-12));

    // Weights 0 leave a line out; two crossing lines with weight decide.
    const double weights[4] = {0, 1, 1, 0};
    ASSERT_EQ(NearestPointToWeightedLines(out, axes, weights, 4), 1);
    EXPECT_TRUE(Near(out, p, 1e-12));

    // Two skew lines: the midpoint of their common perpendicular.
    const RAY_LINE skew[2] = {{{0, 0, 0}, {1, 0, 0}}, {{0, 0, 2}, {0, 1, 0}}};
    ASSERT_EQ(NearestPointToWeightedLines(out, skew, nullptr, 2), 1);
    EXPECT_TRUE(Near(out, DEVORU(0, 0, 1), 1e-12));

    // Parallel lines leave the point along them open: singular.
    out = DEVORU(9, 9, 9);
    const RAY_LINE parallel[2] = {{{0, 0, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 0, 1}}};
    EXPECT_EQ(NearestPointToWeightedLines(out, parallel, nullptr, 2), 0);
    EXPECT_EQ(NearestPointToWeightedLines(out, parallel, nullptr, 0), 0);
    EXPECT_TRUE(Near(out, DEVORU(9, 9, 9)));
}

TEST(RayHitPolyhedron, FirstSideEntered)
{
    auto cube = Cube();
    const struct {
        DEVORU start, direction;
        int side;
        double distance;
    } cases[] = {
        {{0.5, 0.5, -1000}, {0, 0, 1}, 0, 1000},    // bottom
        {{0.5, 0.5, 1000}, {0, 0, -2}, 1, 499.5},   // top, in units of |direction|
        {{0.25, -10, 0.75}, {0, 1, 0}, 2, 10},      // front
        {{2, 0.5, 0.5}, {-1, 0, 0}, 5, 1},          // right
        {{1, 1, -5}, {0, 0, 1}, 0, 5},              // through a corner: the border counts
        {{1.5, 0.5, -1000}, {0, 0, 1}, -1, 0},      // misses
        {{0.5, 0.5, 2}, {0, 0, 1}, -1, 0},          // the cube lies behind
        {{0.5, 0.5, 0.5}, {0, 0, 1}, -1, 0},        // from inside no side is entered
    };
    for (const auto& c : cases) {
        double distance = -1;
        EXPECT_EQ(RayHitPolyhedron(distance, *cube, c.start, c.direction), c.side);
        if (c.side >= 0)
            EXPECT_NEAR(distance, c.distance, 1e-9);
        else
            EXPECT_EQ(distance, -1);
    }
    POLYHEDRON empty;
    double distance = 3;
    EXPECT_EQ(RayHitPolyhedron(distance, empty, DEVORU(0, 0, 0), DEVORU(1, 0, 0)), -1);
}

TEST(IntersectPolyhedronWithPlanes, NullWhenNothingRemains)
{
    const auto cube = Cube();
    const PLANE away(DEVORU(0, 0, -1), 5);  // keeps z >= 5
    EXPECT_EQ(IntersectPolyhedronWithPlanes(*cube, &away, 1), nullptr);
    const PLANE mid(DEVORU(0, 0, -1), 0.5);  // keeps z >= 0.5
    const std::unique_ptr<POLYHEDRON> top(IntersectPolyhedronWithPlanes(*cube, &mid, 1));
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->volume(), 0.5, 1e-12);
}

TEST(IntersectPolyhedronWithPlanes, RepairedFormClosesTheCut)
{
    const auto cube = Cube();
    const PLANE away(DEVORU(0, 0, -1), 5);
    EXPECT_EQ(IntersectPolyhedronWithPlanesRepaired(*cube, away), nullptr);
    const PLANE slant(DEVORU(1, 0, 1) / std::sqrt(2.0), -std::sqrt(2.0) / 2);  // keeps x + z <= 1
    const std::unique_ptr<POLYHEDRON> wedge(IntersectPolyhedronWithPlanesRepaired(*cube, slant));
    ASSERT_TRUE(wedge);
    EXPECT_NEAR(wedge->volume(), 0.5, 1e-12);
    for (int i = 0; i < wedge->boneCount; ++i)
        EXPECT_NE(wedge->bones[i].firstSide, wedge->bones[i].secondSide);
}

TEST(StoneRays, RefractionWithAnIndexBelowOneCanFail)
{
    const DEVORU n(0, 0, 1);
    const double a = 60 * M_PI / 180;
    const DEVORU v(std::sin(a), 0, std::cos(a));
    DEVORU out(7, 7, 7);
    // sin 60 / 0.8 > 1: no direction beyond the facet, nothing written.
    EXPECT_EQ(RefractDirection(out, v, n, 0.8), 0);
    EXPECT_TRUE(Near(out, DEVORU(7, 7, 7)));
    EXPECT_EQ(RefractDirection(out, v, n, std::nan("")), 0);
    EXPECT_TRUE(Near(out, DEVORU(7, 7, 7)));
    // Steeper, the same index bends away from the normal.
    const DEVORU steep(std::sin(0.3), 0, std::cos(0.3));
    ASSERT_EQ(RefractDirection(out, steep, n, 0.8), 1);
    EXPECT_NEAR(out.x, std::sin(0.3) / 0.8, 1e-15);
    EXPECT_NEAR(abs(out), 1, 1e-15);
}

namespace stone_rays_test {

// Sum of w (I - u u^T)(x - p): zero at the least-squares point.
DEVORU Gradient(const DEVORU& x, const RAY_LINE* lines, const double* w, int count)
{
    DEVORU g(0, 0, 0);
    for (int i = 0; i < count; ++i) {
        const DEVORU r = x - lines[i].point;
        const DEVORU& u = lines[i].direction;
        g = g + (r - u * (u | r)) * w[i];
    }
    return g;
}

// The normal equations stacked from each line's projector rows, solved by
// Gaussian elimination with partial pivoting.
DEVORU LeastSquares(const RAY_LINE* lines, const double* w, int count)
{
    double a[3][4] = {};
    for (int i = 0; i < count; ++i) {
        const DEVORU& u = lines[i].direction;
        const double uc[3] = {u.x, u.y, u.z};
        const double pc[3] = {lines[i].point.x, lines[i].point.y, lines[i].point.z};
        double proj[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                proj[r][c] = (r == c) - uc[r] * uc[c];
        // Rows of sqrt(w) P x = sqrt(w) P p; A^T A = w P^T P = w P.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                double ata = 0, atb = 0;
                for (int k = 0; k < 3; ++k) {
                    ata += proj[k][r] * proj[k][c];
                    atb += proj[k][r] * proj[k][c] * pc[c];
                }
                a[r][c] += w[i] * ata;
                a[r][3] += w[i] * atb;
            }
    }
    for (int c = 0; c < 3; ++c) {
        int best = c;
        for (int r = c + 1; r < 3; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[best][c]))
                best = r;
        for (int k = 0; k < 4; ++k)
            std::swap(a[c][k], a[best][k]);
        for (int r = 0; r < 3; ++r) {
            if (r == c)
                continue;
            const double f = a[r][c] / a[c][c];
            for (int k = 0; k < 4; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    return DEVORU(a[0][3] / a[0][0], a[1][3] / a[1][1], a[2][3] / a[2][2]);
}

}  // namespace stone_rays_test

TEST(StoneRays, NearestPointAgreesWithALeastSquaresSolve)
{
    using namespace stone_rays_test;
    std::srand(227);
    auto uniform = [] { return 2.0 * std::rand() / RAND_MAX - 1; };
    for (int round = 0; round < 20; ++round) {
        const int count = 2 + round % 6;
        std::vector<RAY_LINE> lines;
        std::vector<double> weights;
        for (int i = 0; i < count; ++i) {
            DEVORU u(uniform(), uniform(), uniform());
            u = u / abs(u);
            lines.push_back({DEVORU(5 * uniform(), 5 * uniform(), 5 * uniform()), u});
            weights.push_back(0.1 + uniform() + 1);
        }
        DEVORU x(0, 0, 0);
        ASSERT_EQ(NearestPointToWeightedLines(x, lines.data(), weights.data(), count), 1) << round;
        EXPECT_TRUE(Near(x, LeastSquares(lines.data(), weights.data(), count), 1e-9)) << round;
        EXPECT_LT(abs(Gradient(x, lines.data(), weights.data(), count)), 1e-9) << round;

        // All weights 0 but two: those two lines alone decide.
        if (count < 4)
            continue;
        std::vector<double> two(static_cast<size_t>(count), 0.0);
        two[1] = weights[1];
        two[3] = weights[3];
        const RAY_LINE pair[2] = {lines[1], lines[3]};
        const double pairWeights[2] = {weights[1], weights[3]};
        DEVORU alone(0, 0, 0);
        ASSERT_EQ(NearestPointToWeightedLines(x, lines.data(), two.data(), count), 1);
        ASSERT_EQ(NearestPointToWeightedLines(alone, pair, pairWeights, 2), 1);
        EXPECT_TRUE(Near(x, alone, 1e-9)) << round;
    }
}

TEST(StoneRays, NearestPointToLinesThroughOnePoint)
{
    const DEVORU p(-1.5, 0.25, 4);
    DEVORU u(1, 2, 2);
    u = u / abs(u);
    const RAY_LINE crossing[2] = {{p + u * 3, u}, {p - DEVORU(0, 1, 0) * 7, DEVORU(0, 1, 0)}};
    DEVORU out(0, 0, 0);
    ASSERT_EQ(NearestPointToLines(out, crossing, 2), 1);
    EXPECT_TRUE(Near(out, p, 1e-12));
    out = DEVORU(9, 9, 9);
    const RAY_LINE parallel[2] = {{p, u}, {p + DEVORU(1, 0, 0), u * -1}};
    EXPECT_EQ(NearestPointToLines(out, parallel, 2), 0);
    EXPECT_TRUE(Near(out, DEVORU(9, 9, 9)));
}

TEST(RayCrossesSide, EarClippedSquare)
{
    const auto cube = Cube();
    const POLY_SIDE& top = cube->sides[1];  // loop 4 5 6 7 at z = 1
    const DEVORU up(0, 0, 1);
    const struct {
        double x, y;
        int crosses;
    } cases[] = {
        {0.1, 0.1, 1},  // in the first ear (4, 5, 7)
        {0.9, 0.9, 1},  // only in (5, 6, 7), left after vertex 4 is clipped
        {0.5, 0.5, 1},  // on the diagonal both share
        {1.0, 0.5, 1},  // on the border
        {1.2, 0.5, 0},
        {0.5, -0.1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RayCrossesSide(cube->vertices, DEVORU(c.x, c.y, -3), up, top), c.crosses) << c.x << " " << c.y;
    // A slanted line through the square's far corner region.
    EXPECT_EQ(RayCrossesSide(cube->vertices, DEVORU(0.4, 0.4, 0), DEVORU(0.5, 0.5, 1), top), 1);
}

TEST(RayCrossesSide, DegenerateLoopsAnswerZero)
{
    const DEVORU points[4] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    uint16_t collinear[5] = {0, 1, 2, 3, 0};
    uint16_t two[3] = {0, 1, 0};
    uint16_t repeated[5] = {1, 1, 1, 1, 1};
    POLY_SIDE side{};
    side.plane = PLANE(DEVORU(0, 0, 1), 0);
    for (uint16_t* loop : {collinear, two, repeated}) {
        side.loop = loop;
        EXPECT_EQ(RayCrossesSide(points, DEVORU(1.5, 1, -1), DEVORU(0, 0, 1), side), 0);
    }
    side.loop = nullptr;
}

namespace stone_rays_test {

// The refractive index setting for one test.
struct IndexSetting {
    explicit IndexSetting(double value) : saved(GetRefractiveIndex()) { SetRefractiveIndex(value); }
    ~IndexSetting() { SetRefractiveIndex(saved); }
    double saved;
};

}  // namespace stone_rays_test

TEST(StoneRays, NearestPointToRefractedRays)
{
    using namespace stone_rays_test;
    const IndexSetting index(2.0);
    const queued_lines::QueueThisThread queue;
    auto stone = Cube(-1, 1);
    const DEVORU x(0.3, -0.2, 0.1);
    const double a = 0.5;
    const DEVORU slanted(std::sin(a), 0, std::cos(a));
    const RAY_LINE views[4] = {
        {{x.x, x.y, 5}, {0, 0, 1}},               // out through the top, straight
        {{5, x.y, x.z}, {1, 0, 0}},               // out through the right, straight
        {{9, 9, 9}, {0, 0, 1}},                   // beside the stone
        {{x.x, x.y, 1}, slanted},                 // through the top, bent
    };
    int flags[4] = {1, 1, 1, 1};
    RAY_LINE refracted[4] = {};
    PLANE planes[4] = {};
    DEVORU out(0, 0, 0);
    ASSERT_EQ(NearestPointToRefractedRays(out, *stone, views, flags, refracted, planes, 3), 1);
    EXPECT_TRUE(Near(out, x, 1e-12));
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[1], 1);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(queue.Take(), (std::vector<std::string>{"Ray is not in polyhedron.\n"}));
    EXPECT_TRUE(Near(refracted[0].point, DEVORU(x.x, x.y, 1)));
    EXPECT_TRUE(Near(refracted[1].point, DEVORU(1, x.y, x.z)));
    EXPECT_TRUE(Near(planes[1].normal, DEVORU(1, 0, 0)));

    // The slanted view: entry at the top, tangential part halved, unit.
    flags[0] = 0;  // skipped without a word
    flags[2] = 0;
    out = DEVORU(5, 5, 5);
    EXPECT_EQ(NearestPointToRefractedRays(out, *stone, views, flags, refracted, planes, 4), 1);
    EXPECT_TRUE(queue.Take().empty());
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[3], 1);
    EXPECT_TRUE(Near(refracted[3].point, DEVORU(x.x, x.y, 1)));
    EXPECT_NEAR(refracted[3].direction.x, std::sin(a) / 2, 1e-15);
    EXPECT_NEAR(abs(refracted[3].direction), 1, 1e-15);
    EXPECT_TRUE(Near(planes[3].normal, DEVORU(0, 0, 1)));

    // No usable view: 0, output kept.
    int none[1] = {1};
    out = DEVORU(5, 5, 5);
    EXPECT_EQ(NearestPointToRefractedRays(out, *stone, &views[2], none, nullptr, nullptr, 1), 0);
    EXPECT_EQ(none[0], 0);
    EXPECT_TRUE(Near(out, DEVORU(5, 5, 5)));
    EXPECT_EQ(queue.Take().size(), 1u);
}
