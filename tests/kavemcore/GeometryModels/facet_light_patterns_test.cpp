/*
 * Checks how a facet of a cut stone is split into the pieces that show different light paths, and
 * how much light a single ray returns. Small solids and the brilliant go through two tracers, one
 * using prebuilt edge planes and one working on polygons, whose pieces must agree in number,
 * order, area and path. Expected energies are worked out by hand from Fresnel reflectance. Edge
 * planes have to be built from the same polyhedron before tracing and are freed by the test
 * afterwards. Piece buffers are handed over by address and may be replaced by the tracer, and the
 * grey level test changes a global setting that it puts back.
 */
#include "GeometryModels/BrilliantCut.h"
#include "GeometryModels/FacetLightPatterns.h"
#include "../Geometry/PolyhedronTestSupport.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace facet_light_patterns_test {

// Half the length of the summed cross products of neighbouring corners, the last one wrapping to
// the first. For a flat closed polygon the origin does not matter. The unit square with corners
// (0,0), (1,0), (1,1), (0,1) sums to 0 + 1 + 1 + 0 = 2 and gives area 1.
double PolygonArea(const DEVORU* points, uint32_t n)
{
    DEVORU sum(0, 0, 0);
    for (uint32_t i = 0; i < n; ++i) {
        sum = sum + (points[i] & points[(i + 1) % n]);
    }
    return abs(sum) / 2;
}

double SideArea(const POLYHEDRON& p, int side)
{
    std::vector<DEVORU> points;
    // The last entry of the loop is left out, since PolygonArea closes the polygon by itself.
    for (int i = 0; i + 1 < SideLoopLength(p.sides[side].loop); ++i) {
        points.push_back(p.vertices[p.sides[side].loop[i]]);
    }
    return PolygonArea(points.data(), static_cast<uint32_t>(points.size()));
}

// Our brilliant's table (side 0) faces -z.
const DEVORU kTableView(0, 0, -1);

// The clone is only needed to fill a plain POLYHEDRON. It is destroyed on return, while the filled
// copy goes to the caller.
std::unique_ptr<POLYHEDRON> Brilliant()
{
    BRILLIANT_CUT prototype;
    std::unique_ptr<DIAMOND_PRICE> model(prototype.cloneSelf());
    auto copy = std::make_unique<POLYHEDRON>();
    model->copyTo(*copy);
    return copy;
}

std::unique_ptr<POLYHEDRON> Octagon()
{
    return polytest::Prism(polytest::RegularPolygon(8, 1), -0.6, 0.4);
}

// Owns one result buffer and the arrays inside its pieces. Tests pass the addresses of capacity
// and buffer to a tracer and store the returned count, which must be right because the destructor
// uses it to release the arrays.
struct Pieces {
    uint32_t capacity = 0;
    PATTERN_PIECE* buffer = nullptr;
    uint32_t count = 0;
    ~Pieces()
    {
        // The inner arrays are reached through the buffer, so they go first and the buffer after
        // them.
        ReleasePatternPieceArrays(buffer, count);
        delete[] buffer;
    }
    // Frees the inner arrays but keeps the buffer for another trace. Setting the count to zero
    // keeps the destructor from releasing the same arrays again.
    void release()
    {
        ReleasePatternPieceArrays(buffer, count);
        count = 0;
    }
};

struct Stone {
    const char* name;
    std::unique_ptr<POLYHEDRON> polyhedron;
    DEVORU view;
};

std::vector<Stone> Stones()
{
    std::vector<Stone> stones;
    stones.push_back({"cube", polytest::Cube(-1, 1), DEVORU(0.3, 0.2, 1).fix(1)});
    stones.push_back({"octagon", Octagon(), DEVORU(-0.2, 0.35, 1).fix(1)});
    stones.push_back({"brilliant crown", Brilliant(), DEVORU(0.1, -0.15, -1).fix(1)});
    stones.push_back({"brilliant pavilion", Brilliant(), DEVORU(-0.2, 0.1, 1).fix(1)});
    return stones;
}

TEST(FacetLightPatterns, PiecesTileFacetsAndBothVariantsAgree)
{
    for (Stone& stone : Stones()) {
        POLYHEDRON& p = *stone.polyhedron;
        SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(&p);
        int facets = 0;
        for (int f = 0; f < p.sideCount; ++f) {
            // Skips facets turned away from the viewer or seen almost edge-on. For the cube, whose
            // view leans towards +x and +y, this leaves the top and two walls.
            if ((p.sides[f].plane.normal | stone.view) <= 0.05) {
                continue;
            }
            ++facets;
            for (int depth = 0; depth <= 1; ++depth) {
                // Both start with no buffer and zero capacity, so each tracer has to allocate one
                // here.
                Pieces edge, polygon;
                edge.count = TraceFacetPattern(f, &p, planes, stone.view, depth, 2.42, 0, 0, nullptr,
                                               &edge.capacity, &edge.buffer);
                polygon.count = TraceFacetPatternByPolygons(f, &p, stone.view, depth, 2.42, 0, 0, nullptr,
                                                            &polygon.capacity, &polygon.buffer);
                ASSERT_GT(edge.count, 0u) << stone.name << " " << f;
                // Stopping on unequal counts matters, because the loop below uses one index for
                // both buffers. It also means that the variants must deliver their pieces in the
                // same order.
                ASSERT_EQ(edge.count, polygon.count) << stone.name << " " << f << " depth " << depth;
                double sum = 0;
                for (uint32_t i = 0; i < edge.count; ++i) {
                    const PATTERN_PIECE& a = edge.buffer[i];
                    const PATTERN_PIECE& b = polygon.buffer[i];
                    const double area = PolygonArea(a.points, a.pointCount);
                    sum += area;
                    EXPECT_NEAR(PolygonArea(b.points, b.pointCount), area, 1e-9 * SideArea(p, f));
                    ASSERT_NE(a.path, nullptr);
                    ASSERT_NE(b.path, nullptr);
                    // A path holds depth + 1 side numbers: one at depth 0, two at depth 1.
                    for (int k = 0; k <= depth; ++k) {
                        EXPECT_EQ(a.path[k], b.path[k]);
                        EXPECT_GE(a.path[k], 0);
                    }
                    for (uint32_t j = 0; j < a.pointCount; ++j) {
                        // Each corner must satisfy the plane equation of the facet, normal times
                        // point plus d equal to zero.
                        EXPECT_NEAR((p.sides[f].plane.normal | a.points[j]) + p.sides[f].plane.d, 0, 1e-9);
                    }
                }
                // A gap between pieces would make the sum too small, an overlap too large.
                EXPECT_NEAR(sum, SideArea(p, f), 1e-9 * SideArea(p, f)) << stone.name << " " << f;
            }
        }
        // Without this, a stone whose facets were all skipped above would pass unchecked.
        EXPECT_GT(facets, 0);
        FreeSideEdgePlanes(planes);
    }
}

TEST(FacetLightPatterns, DepthZeroPathsNameTheSidesTheRefractedRaysReach)
{
    auto cube = polytest::Cube(-1, 1);
    SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(cube.get());
    Pieces pieces;
    // Seen straight from above the top (side 1), every ray reaches the bottom.
    pieces.count = TraceFacetPattern(1, cube.get(), planes, DEVORU(0, 0, 1), 0, 1.5, 0, 0, nullptr, &pieces.capacity,
                                     &pieces.buffer);
    ASSERT_EQ(pieces.count, 1u);
    // At normal incidence the ray is not bent, so the single piece names side 0, the bottom, as
    // its target.
    EXPECT_EQ(pieces.buffer[0].path[0], 0);
    FreeSideEdgePlanes(planes);
}

TEST(FacetLightPatterns, NegativeDepthGivesTheFacetAsOnePieceWithoutPath)
{
    auto stone = Octagon();
    SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(stone.get());
    Pieces pieces;
    pieces.count = TraceFacetPattern(1, stone.get(), planes, DEVORU(0, 0, 1), -1, 2.42, 3, 0, nullptr,
                                     &pieces.capacity, &pieces.buffer);
    ASSERT_EQ(pieces.count, 1u);
    EXPECT_EQ(pieces.buffer[0].path, nullptr);
    EXPECT_EQ(pieces.buffer[0].pointCount, 8u);
    EXPECT_NEAR(PolygonArea(pieces.buffer[0].points, 8), SideArea(*stone, 1), 1e-12);
    FreeSideEdgePlanes(planes);
}

TEST(FacetLightPatterns, FresnelAtNormalIncidenceAndBeyondTheCriticalAngle)
{
    for (double n : {1.5, 1.77, 2.42}) {
        // For n = 1.5 this is (0.5 / 2.5) squared, or 0.04; for 2.42 it is about 0.172. The two
        // calls that follow differ in the sign of the direction, so entering and leaving must
        // reflect equally.
        const double expected = std::pow((n - 1) / (n + 1), 2);
        EXPECT_NEAR(FacetFresnelReflectance(DEVORU(0, 0, -1), DEVORU(0, 0, 1), n), expected, 1e-15) << n;
        EXPECT_NEAR(FacetFresnelReflectance(DEVORU(0, 0, 1), DEVORU(0, 0, 1), n), expected, 1e-15) << n;
        // From inside, just past the critical angle: total reflection.
        const double critical = std::asin(1 / n);
        // A ray at this angle to the outward normal has a positive product with it, which marks it
        // as leaving the stone. For n = 2.42 the critical angle is about 24.4 degrees.
        const double a = critical + 1e-6;
        EXPECT_EQ(FacetFresnelReflectance(DEVORU(std::sin(a), 0, std::cos(a)), DEVORU(0, 0, 1), n), 1);
        const double b = critical - 1e-3;
        EXPECT_LT(FacetFresnelReflectance(DEVORU(std::sin(b), 0, std::cos(b)), DEVORU(0, 0, 1), n), 1);
    }
}

TEST(FacetLightPatterns, WalkStopsOnceTheEnergyFallsBelowOnePercent)
{
    auto cube = polytest::Cube(-1, 1);
    SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(cube.get());
    const DEVORU light(0, 0, -1);
    // Straight down through the top: entry keeps 1 - R, each face R of it;
    // with n = 2.42 the third face leaves less than 0.01 inside.
    for (int bounces : {1, 2, 3, 50}) {
        // With R about 0.172 the ray enters with 0.828. The faces then leave 0.143, 0.025 and
        // 0.004 inside, so the walk ends after three rounds even when 50 are allowed, while limits
        // of 1 and 2 take effect first.
        int rounds = -1;
        TraceLightReturn(1, DEVORU(0.1, 0.2, 5), DEVORU(0, 0, -1), 2.42, bounces, 1, &light, planes, cube.get(),
                         &rounds);
        EXPECT_EQ(rounds, std::min(bounces, 3)) << bounces;
        TraceLightReturnByPolygons(1, DEVORU(0.1, 0.2, 5), DEVORU(0, 0, -1), 2.42, bounces, 1, &light, cube.get(),
                                   &rounds);
        EXPECT_EQ(rounds, std::min(bounces, 3)) << bounces;
    }
    // One light against the view: the outer reflection R0 and what leaves
    // the top after one round trip.
    const double r = std::pow(1.42 / 3.42, 2);
    const double once = TraceLightReturn(1, DEVORU(0, 0, 1), DEVORU(0, 0, -1), 2.42, 2, 1, &light, planes, cube.get());
    // The second term is light that enters, reflects off the bottom and leaves through the top.
    // With r about 0.172 the sum is roughly 0.172 + 0.118 = 0.290. What escapes through the bottom
    // travels along the light and adds nothing.
    EXPECT_NEAR(once, r + (1 - r) * r * (1 - r), 1e-12);
    FreeSideEdgePlanes(planes);
}

TEST(FacetLightPatterns, TotalReflectionAddsNothingAndKeepsTheEnergy)
{
    // Into the cube's top at 60 degrees: the ray meets the right wall
    // beyond the critical angle, then leaves through the bottom.
    auto cube = polytest::Cube(-1, 1);
    SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(cube.get());
    const double n = 2.42, a = std::numbers::pi / 3;
    const DEVORU light(0, 0, 1);  // from below: only the bottom exit meets it
    // Refraction bends 60 degrees to about 21. From x = 0.5 the ray reaches the wall at x = 1
    // after falling about 1.3, so before the bottom, and meets it at about 69 degrees, far beyond
    // the critical angle.
    const DEVORU start(0.5, 0, 1), direction(std::sin(a), 0, -std::cos(a));
    double results[3];
    int rounds[3];
    for (int b = 0; b < 3; ++b) {
        results[b] = TraceLightReturn(1, start, direction, n, b, 1, &light, planes, cube.get(), &rounds[b]);
        EXPECT_EQ(rounds[b], b);
    }
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(results[1], 0);
    const double r0 = FacetFresnelReflectance(direction, DEVORU(0, 0, 1), n);
    const double t = std::asin(std::sin(a) / n);
    const double r = FacetFresnelReflectance(DEVORU(-std::sin(t), 0, -std::cos(t)), DEVORU(0, 0, -1), n);
    // The wall leaves no factor here because it reflects everything. Only the losses on entry and
    // at the bottom count, and the cosine comes from the ray leaving at 60 degrees to the light
    // again.
    EXPECT_NEAR(results[2], std::cos(a) * (1 - r0) * (1 - r), 1e-12);
    FreeSideEdgePlanes(planes);
}

TEST(FacetLightPatterns, GreyLevelsStayAtMostOneAndAreZeroWithoutLights)
{
    auto stone = Brilliant();
    SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(stone.get());
    int32_t* shininess = nullptr;
    for (int i = 0; i < RegistryRowCount; ++i) {
        // The name is tested for null first, since building a std::string from a null pointer is
        // undefined.
        if (RegistryRows[i].displayName && std::string(RegistryRows[i].displayName) == "LightShininess") {
            shininess = static_cast<int32_t*>(RegistryRows[i].storage);
        }
    }
    ASSERT_NE(shininess, nullptr);
    // The registry row points at storage shared by the whole program, so the old value is kept and
    // written back at the end for the tests that run later.
    const int32_t saved = shininess[0];
    shininess[0] = 100;
    // Lights from the viewer's side, shining along +z into the table.
    const DEVORU lights[4] = {DEVORU(0, 0, 1), DEVORU(0.5, 0, 1).fix(1), DEVORU(0, 0.5, 1).fix(1),
                              DEVORU(-0.5, -0.5, 1).fix(1)};
    bool saturated = false;
    for (int lightCount : {0, 4}) {
        Pieces pieces;
        pieces.count = TraceFacetPattern(0, stone.get(), planes, kTableView, 2, 2.42, 8, lightCount, lights,
                                         &pieces.capacity, &pieces.buffer);
        ASSERT_GT(pieces.count, 1u);
        for (uint32_t i = 0; i < pieces.count; ++i) {
            const PATTERN_PIECE& piece = pieces.buffer[i];
            EXPECT_LE(piece.red, 1);
            EXPECT_EQ(piece.red, piece.green);
            EXPECT_EQ(piece.red, piece.blue);
            if (lightCount == 0) {
                EXPECT_EQ(piece.red, 0);
            }
            // Without lights red is expected to be 0, so it is the run with four lights that has
            // to set this. It shows that the upper limit of 1 is actually reached and not merely
            // never approached.
            saturated = saturated || piece.red == 1;
        }
    }
    EXPECT_TRUE(saturated);
    shininess[0] = saved;
    FreeSideEdgePlanes(planes);
}

TEST(FacetLightPatterns, LargeBufferIsReusedSmallOneReplacedAtTheNeededSize)
{
    auto stone = Brilliant();
    SIDE_EDGE_PLANES planes = BuildSideEdgePlanes(stone.get());
    Pieces pieces;
    // Room for a single piece is too little for the table at this depth, so the tracer must
    // replace the buffer, and with exactly the needed capacity.
    pieces.capacity = 1;
    pieces.buffer = new PATTERN_PIECE[1];
    pieces.count = TraceFacetPattern(0, stone.get(), planes, kTableView, 1, 2.42, 0, 0, nullptr,
                                     &pieces.capacity, &pieces.buffer);
    ASSERT_GT(pieces.count, 1u);
    EXPECT_EQ(pieces.capacity, pieces.count);
    // The count has to be saved before release() sets it to zero, and release() must run while the
    // old buffer still exists.
    const uint32_t needed = pieces.count;
    pieces.release();
    PATTERN_PIECE* large = new PATTERN_PIECE[needed + 10];
    delete[] pieces.buffer;
    pieces.buffer = large;
    pieces.capacity = needed + 10;
    pieces.count = TraceFacetPattern(0, stone.get(), planes, kTableView, 1, 2.42, 0, 0, nullptr,
                                     &pieces.capacity, &pieces.buffer);
    EXPECT_EQ(pieces.count, needed);
    // The same pointer and an unchanged capacity show that a buffer with ten spare places is
    // neither reallocated nor trimmed to the count.
    EXPECT_EQ(pieces.buffer, large);
    EXPECT_EQ(pieces.capacity, needed + 10);
    FreeSideEdgePlanes(planes);
}

}  // namespace facet_light_patterns_test
