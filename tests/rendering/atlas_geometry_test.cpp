// The inclusion texture code's geometry: the rectangle packer, the
// polyhedron transform, side projection and the polygon helpers, and the
// inclusion kind library.
#include "gemrender/Geometry.h"
#include "gemrender/Polyhedron.h"
#include "rendering/inclusions/AtlasPacker.h"
#include "rendering/inclusions/GUIDLibrary.h"
#include "rendering/inclusions/Projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace rendering;

namespace {

using Bins = std::vector<std::vector<Placement>>;

// An axis-aligned box [0, 1] x [0, 2] x [0, 3] with outward side planes.
gemrender::POLYHEDRON box()
{
    // The arguments give 8 vertices and 6 sides, which the loops below index as 0 to 7 and 0 to 5.
    gemrender::POLYHEDRON p(8, 0, 6);
    // The bits of i pick the corner: bit 0 sets x to 1, bit 1 sets y to 2, bit 2 sets z to 3.
    // Vertex 6 is therefore (0, 2, 3).
    for (int i = 0; i < 8; ++i)
        p.vertices[size_t(i)] = DEVORU(i & 1 ? 1 : 0, i & 2 ? 2 : 0, i & 4 ? 3 : 0);
    // Each loop repeats its first vertex at the end, so a four-cornered side has five entries. The
    // order must match the planes below: loop 1 holds the odd vertices, which are the ones with x
    // = 1.
    const std::vector<std::vector<uint16_t>> loops = {{0, 4, 6, 2, 0}, {1, 3, 7, 5, 1}, {0, 1, 5, 4, 0},
                                                      {2, 6, 7, 3, 2}, {0, 2, 3, 1, 0}, {4, 5, 7, 6, 4}};
    // A point p lies on a plane when normal | p plus d is zero, so the side y = 2 has the normal
    // (0, 1, 0) and d = -2.
    const PLANE planes[6] = {PLANE(DEVORU(-1, 0, 0), 0), PLANE(DEVORU(1, 0, 0), -1), PLANE(DEVORU(0, -1, 0), 0),
                             PLANE(DEVORU(0, 1, 0), -2), PLANE(DEVORU(0, 0, -1), 0), PLANE(DEVORU(0, 0, 1), -3)};
    for (size_t s = 0; s < 6; ++s) {
        p.sides[s].loop = loops[s];
        p.sides[s].plane = planes[s];
    }
    return p;
}

// Both ranges are half open, so images that only share an edge do not overlap: x from 0 to 20 and
// x from 20 to 40 give 20 < 20, which is false.
bool overlaps(const Placement& a, const Placement& b, const std::vector<uint32_t>& sizes)
{
    // The sizes are a flat list of width and height pairs, and a turned image swaps the two. With
    // {60, 20, 20, 50}, image 1 reads entries 2 and 3 and covers 50 x 20 when turned.
    auto extent = [&](const Placement& p, uint32_t& w, uint32_t& h) {
        w = sizes[2 * p.index + (p.turned ? 1 : 0)];
        h = sizes[2 * p.index + (p.turned ? 0 : 1)];
    };
    uint32_t aw, ah, bw, bh;
    extent(a, aw, ah);
    extent(b, bw, bh);
    return a.x < b.x + bw && b.x < a.x + aw && a.y < b.y + bh && b.y < a.y + ah;
}

}  // namespace

TEST(AtlasPacker, ImageOfTheBinSizeFillsOneBinWithEmptyChildren)
{
    AtlasPacker state;
    Bins bins;
    ASSERT_TRUE(PackIntoBins({64, 64}, state, bins, 64));
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins[0], (std::vector<Placement>{{0, 0, 0, 0}}));
    const PackRect& root = state.nodes[size_t(state.roots[0])];
    // Placing the image leaves the root and two children, kept in the tree even though both have
    // no area.
    ASSERT_EQ(state.nodes.size(), 3u);
    // (C, D) on the tie, D (full width below) first.
    const PackRect& first = state.nodes[size_t(root.first)];
    const PackRect& second = state.nodes[size_t(root.second)];
    EXPECT_EQ((std::vector<int>{first.x, first.y, first.width, first.height}), (std::vector<int>{0, 64, 64, 0}));
    EXPECT_EQ((std::vector<int>{second.x, second.y, second.width, second.height}), (std::vector<int>{64, 0, 0, 64}));
}

TEST(AtlasPacker, SecondImageFitsBelowTheFirstOnlyTurned)
{
    AtlasPacker state;
    Bins bins;
    // Beside the 60 x 20 image only 4 columns are left, and below it 64 x 44. Upright, 20 x 50
    // would end at row 70; turned, it is 50 x 20 and ends at row 40. A placement reads as index,
    // x, y, turned.
    ASSERT_TRUE(PackIntoBins({60, 20, 20, 50}, state, bins, 64));
    ASSERT_EQ(bins.size(), 1u);
    EXPECT_EQ(bins[0], (std::vector<Placement>{{0, 0, 0, 0}, {1, 0, 20, 1}}));
}

TEST(AtlasPacker, EmptyListGivesNoBinsAndSucceeds)
{
    AtlasPacker state;
    // Starting with three bins shows that the packer clears its output even when there is nothing
    // to pack.
    Bins bins(3);
    EXPECT_TRUE(PackIntoBins({}, state, bins, 64));
    EXPECT_TRUE(bins.empty());
}

TEST(AtlasPacker, ImageLargerThanTheBinEitherWayFailsWithoutEndlessBins)
{
    // The third list has one image that fits before one that does not. 0xFFFFFFFF would be -1 as a
    // signed 32-bit number, so it must be compared as unsigned to count as too large.
    const std::vector<std::vector<uint32_t>> cases = {{65, 10}, {10, 65}, {8, 8, 100, 100}, {0xFFFFFFFFu, 1}};
    for (const auto& sizes : cases) {
        AtlasPacker state;
        Bins bins;
        EXPECT_FALSE(PackIntoBins(sizes, state, bins, 64));
        // No turn or fresh bin helps an image that is too large, so a failed run must stop instead
        // of opening bin after bin.
        EXPECT_LE(bins.size(), 1u);
    }
}

TEST(AtlasPacker, ManyImagesSpreadOverBinsWithoutOverlapAndRepeatably)
{
    std::vector<uint32_t> sizes;
    // Widths run from 5 to 31 and heights from 3 to 31, so each image fits a bin of 48 by itself.
    // Image 4 is 5 + 28 % 27 = 6 wide and 3 + 44 % 29 = 18 high.
    for (uint32_t i = 0; i < 40; ++i)
        sizes.insert(sizes.end(), {5 + (i * 7) % 27, 3 + (i * 11) % 29});
    AtlasPacker state;
    Bins bins;
    ASSERT_TRUE(PackIntoBins(sizes, state, bins, 48));
    // The first ten images already cover 2377 pixels, more than the 48 * 48 = 2304 of one bin.
    EXPECT_GT(bins.size(), 1u);
    // Counts how often each image is placed; a lost one would stay at 0 and a doubled one would
    // reach 2.
    std::vector<int> seen(40, 0);
    for (const auto& bin : bins) {
        for (size_t i = 0; i < bin.size(); ++i) {
            const Placement& p = bin[i];
            ++seen[p.index];
            const uint32_t w = sizes[2 * p.index + (p.turned ? 1 : 0)], h = sizes[2 * p.index + (p.turned ? 0 : 1)];
            EXPECT_LE(p.x + w, 48u);
            EXPECT_LE(p.y + h, 48u);
            // Comparing only with earlier placements of the same bin covers each pair once.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlaps(p, bin[j], sizes)) << p.index << " and " << bin[j].index;
        }
    }
    EXPECT_EQ(seen, std::vector<int>(40, 1));
    Bins again;
    // The same packer state is used again, so nothing left from the first run may change the
    // second result.
    ASSERT_TRUE(PackIntoBins(sizes, state, again, 48));
    EXPECT_EQ(again, bins);
}

TEST(PolyhedronTransform, VerticesAndPlanesMoveTogether)
{
    gemrender::POLYHEDRON p = box();
    // A quarter turn about z, a shift by (1, 0, 0) and a scale of 2; the shift comes last and is
    // not scaled.
    const CONFORM map(gemrender::spinFromAxisAngle(DEVORU(0, 0, 1), M_PI / 2), DEVORU(1, 0, 0), 2.0);
    TransformPolyhedron(p, map);
    // (1, 0, 0): turned to (0, 1, 0), scaled to (0, 2, 0), shifted.
    EXPECT_NEAR(p.vertices[1].x, 1, 1e-12);
    EXPECT_NEAR(p.vertices[1].y, 2, 1e-12);
    // The side x = 1 becomes y = 2: normal (0, 1, 0), offset 2 * -1 - 0.
    EXPECT_NEAR(p.sides[1].plane.normal.y, 1, 1e-12);
    EXPECT_NEAR(p.sides[1].plane.d, -2, 1e-12);
    // Whatever the map, each corner must still lie on the moved plane of its side. This catches
    // vertices and planes that are transformed differently.
    for (const gemrender::PolySide& side : p.sides)
        for (uint16_t v : side.loop)
            EXPECT_NEAR((side.plane.normal | p.vertices[v]) + side.plane.d, 0, 1e-12);
    EXPECT_EQ(p.sides[0].loop, (std::vector<uint16_t>{0, 4, 6, 2, 0}));
}

TEST(Projection, RefractDirectionMatchesHandValues)
{
    const DEVORU n(0, 0, 1);
    struct Case {
        DEVORU s;
        double index;
        DEVORU expected;
    };
    // The part of the direction along the surface is divided by the index: 0.5 / 2 = 0.25, and the
    // z part then restores length 1. With index 0.5 it becomes 1, which leaves nothing for z.
    const Case cases[] = {
        {DEVORU(0, 0, -1), 1.5, DEVORU(0, 0, -1)},                    // straight through
        {DEVORU(0.5, 0, -std::sqrt(0.75)), 2, DEVORU(0.25, 0, -std::sqrt(1 - 0.0625))},
        {DEVORU(0.5, 0, -std::sqrt(0.75)), 0.5, DEVORU(1, 0, 0)},     // |t| = 1: kept tangential
    };
    for (const Case& c : cases) {
        const DEVORU r = RefractDirection(c.s, n, c.index);
        EXPECT_NEAR(r.x, c.expected.x, 1e-12);
        EXPECT_NEAR(r.y, c.expected.y, 1e-12);
        EXPECT_NEAR(r.z, c.expected.z, 1e-12);
    }
}

TEST(Projection, PolygonAreaAndCentroid)
{
    struct Case {
        std::vector<Point2> polygon;
        double area, cx, cy;
    };
    // Area is signed, positive for counter-clockwise corners, while the centre does not depend on
    // the direction. One point is its own centre, two give their midpoint, and the triangle gives
    // (6 / 3, 3 / 3) = (2, 1).
    const Case cases[] = {
        {{{3, 4}}, 0, 3, 4},
        {{{0, 0}, {4, 2}}, 0, 2, 1},
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 4, 1, 1},
        {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, -4, 1, 1},      // clockwise
        {{{0, 0}, {6, 0}, {0, 3}}, 9, 2, 1},
        {{{5, 1}, {6, 2}, {7, 3}}, 0, 5, 1},               // collinear: the first point
    };
    for (const Case& c : cases) {
        Point2 centre;
        ASSERT_TRUE(PolygonCentroid(c.polygon, centre));
        EXPECT_NEAR(PolygonArea(c.polygon), c.area, 1e-12);
        EXPECT_NEAR(centre.x, c.cx, 1e-12);
        EXPECT_NEAR(centre.y, c.cy, 1e-12);
    }
    Point2 untouched{7, 7};
    EXPECT_FALSE(PolygonCentroid({}, untouched));
}

TEST(Projection, SideMovesOntoTheFacetThenThroughTheMaps)
{
    const gemrender::POLYHEDRON p = box();
    CameraMap camera;
    camera.m[10] = 1;  // shift y by 1
    std::vector<Point2> points;
    // Side x = 1 along (1, 0, 0) onto the plane x = -5, model map shifting z by 2.
    const CONFORM model(gemrender::makeSpin(1, 0, 0, 0), DEVORU(0, 0, 2), 1.0);
    // The 0.5 scales only the second coordinate: y = 3 gives 3 * 256 = 768, and z = 2 gives -2 *
    // 256 * 0.5 = -256.
    ASSERT_TRUE(ProjectSide(1, p, DEVORU(1, 0, 0), PLANE(DEVORU(1, 0, 0), 5), model, camera, 0.5, points));
    // One point for each loop entry, so the closing vertex is projected too and the last point
    // equals the first.
    ASSERT_EQ(points.size(), 5u);
    // Vertex 3 = (1, 2, 0): (-5, 2, 2) -> camera (-5, 3, 2) -> (768, -256).
    EXPECT_NEAR(points[1].x, 768, 1e-9);
    EXPECT_NEAR(points[1].y, -256, 1e-9);
    EXPECT_NEAR(points[4].x, points[0].x, 1e-12);

    // The order is lowest x, lowest y, highest x, highest y. The box has y from 0 to 2, shifted to
    // 1 to 3, and z from 0 to 3, shifted to 2 to 5; z changes sign, so its largest value gives the
    // lowest bound.
    double bounds[4];
    ASSERT_TRUE(ProjectedBounds(p, DEVORU(1, 0, 0), PLANE(DEVORU(1, 0, 0), 5), model, camera, 1.0, false, bounds));
    EXPECT_NEAR(bounds[0], 256, 1e-9);
    EXPECT_NEAR(bounds[2], 768, 1e-9);
    EXPECT_NEAR(bounds[1], -256 * 5, 1e-9);
    EXPECT_NEAR(bounds[3], -256 * 2, 1e-9);
    // Front only: the one side facing the view direction is x = 1.
    ASSERT_TRUE(ProjectedBounds(p, DEVORU(1, 0, 0), PLANE(DEVORU(1, 0, 0), 5), model, camera, 1.0, true, bounds));
}

TEST(Projection, DegenerateOrMissingSideFails)
{
    gemrender::POLYHEDRON p = box();
    // Side 2 collapses to a single vertex, side 3 names vertex 900 of only 8, and side 6 asked for
    // below is one past the last side.
    p.sides[2].loop = {3, 3, 3};
    p.sides[3].loop = {0, 1, 900, 0};
    std::vector<Point2> points;
    const CONFORM id(gemrender::makeSpin(1, 0, 0, 0), DEVORU(0, 0, 0), 1.0);
    const PLANE facet(DEVORU(1, 0, 0), 0);
    EXPECT_FALSE(ProjectSide(2, p, DEVORU(1, 0, 0), facet, id, CameraMap(), 1, points));
    EXPECT_FALSE(ProjectSide(3, p, DEVORU(1, 0, 0), facet, id, CameraMap(), 1, points));
    EXPECT_FALSE(ProjectSide(6, p, DEVORU(1, 0, 0), facet, id, CameraMap(), 1, points));
    gemrender::POLYHEDRON empty;
    double bounds[4];
    EXPECT_FALSE(ProjectedBounds(empty, DEVORU(1, 0, 0), facet, id, CameraMap(), 1, false, bounds));
}

TEST(GUIDLibrary, CanonicalMapsCutIdentifiersOntoTheirKind)
{
    const CGUIDLibrary& library = GetGUIDLibrary();
    const KindIdentifier kind3 = library.Kind(3);
    EXPECT_EQ(kind3, MakeIdentifier(0xC0158923, 0x75DA, 0x4942, {0xBF, 0xE1, 0xF4, 0x25, 0xEB, 0x8A, 0x93, 0x37}));
    KindIdentifier cut = kind3;
    // Clears the last two bytes, the form of kind 3 that Canonical has to complete again.
    cut[14] = cut[15] = 0;
    EXPECT_EQ(library.Canonical(cut), kind3);
    EXPECT_EQ(library.Canonical(kind3), kind3);
    EXPECT_EQ(library.KindOf(library.Canonical(cut)), 3);
    // These bytes lie outside the cut ones, so a single changed bit there makes the identifier
    // foreign: Canonical hands it back as it came and KindOf answers -1.
    for (size_t byte : {0u, 5u, 13u}) {
        KindIdentifier other = cut;
        other[byte] ^= 0x01;
        EXPECT_EQ(library.Canonical(other), other) << byte;
        EXPECT_EQ(library.KindOf(library.Canonical(other)), -1);
    }
    for (int k = 0; k < CGUIDLibrary::kKindCount; ++k)
        EXPECT_EQ(library.KindOf(library.Kind(k)), k);
}

TEST(GUIDLibrary, OrderComparesTheFirstPartsAsNumbers)
{
    // Little-endian first part: 0x00000100 > 0x000000FF although its first byte is smaller.
    const KindIdentifier a = MakeIdentifier(0x000000FF, 0, 0, {});
    const KindIdentifier b = MakeIdentifier(0x00000100, 0, 0, {});
    // Compared byte by byte in memory, b would come first, since it starts with 00 and a starts
    // with FF.
    EXPECT_TRUE(rendering::GuidLess()(a, b));
    EXPECT_FALSE(rendering::GuidLess()(b, a));
    // An ordering used for sorted containers must never put a value before itself.
    EXPECT_FALSE(rendering::GuidLess()(a, a));
}
