// Sizes of inclusion pieces and the clarity grades they give.
#include "../crystal/SandwichTestSupport.h"
#include "scan/InclusionSize.h"
#include "scan/PolyhedronParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace inclusion_size_test {

using sandwich_support::Box;
using sandwich_support::List;
using sandwich_support::TwoBoxes;

// Checks how an inclusion piece becomes a clarity grade: box extents give a size in millimetres,
// the size gives points, and the points with a table row give a grade name. Extents fills a
// BoxStats by hand, so the size measure can be tested without a polyhedron. Later tests go through
// real polyhedra, first for the box statistics alone and then for the whole way through
// PiecesClarityText. The last test covers the splitting into connected parts, where the visitor
// owns what it is handed.
BoxStats Extents(double x, double y, double z)
{
    BoxStats stats{};
    stats.extent[0] = x;
    stats.extent[1] = y;
    stats.extent[2] = z;
    return stats;
}

TEST(BoxSizeMeasure, MeansTheLargestAndTheNextSmallerDistinctExtent)
{
    // A repeated largest extent counts once: 0.05, 0.05, 0.01 gives (0.05 + 0.01) / 2 = 0.03, not
    // 0.05. With three equal extents there is no smaller one, and the extent itself is the size.
    const struct {
        double x, y, z, expected;
    } cases[] = {
        {0.05, 0.02, 0.01, 0.035},
        {0.01, 0.05, 0.02, 0.035},
        {0.05, 0.05, 0.01, 0.03},
        {0.01, 0.05, 0.05, 0.03},
        {0.02, 0.02, 0.02, 0.02},
        {0.05, 0.01, 0.01, 0.03},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.expected, BoxSizeMeasure(Extents(c.x, c.y, c.z))) << c.x << " " << c.y << " " << c.z;
}

TEST(SizeToPoints, StepsThroughTheMicrometreTable)
{
    // A step starts at its own size: 0.0069 still gives 1.25 points, 0.007 already 1.75. Beyond
    // the last step the points no longer grow, so 2 and 5 both give 16.75.
    const struct {
        double size, points;
    } cases[] = {{0, 1.25}, {0.0069, 1.25}, {0.007, 1.75}, {0.035, 4.75}, {0.05, 5.75},
                 {1.999, 16.25}, {2, 16.75}, {5, 16.75}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.points, SizeToPoints(c.size)) << c.size;
}

TEST(ClarityGrade, PointsGiveGradeNames)
{
    // The upper limit of a grade belongs to it: 1.0 is still IF, the next value above is VVS1. The
    // row shifts the limits, so 4.75 points are VS1 in rows 0 and 1 but VVS2 in row 2. Rows 4 and
    // -1 lie outside the table and fall to I1 even at 0.5 points.
    const struct {
        double points;
        int row;
        const char* name;
    } cases[] = {
        {1.0, 0, "IF"},     {1.0000001, 0, "VVS1"}, {4.75, 0, "VS1"}, {5.5, 0, "VS1"}, {7.6, 0, "SI1"},
        {10.6, 0, "I1"},    {4.75, 1, "VS1"},       {4.75, 2, "VVS2"}, {150, 3, "SI2"}, {0, 0, "IF"},
        {0.5, 4, "I1"},     {0.5, -1, "I1"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.name, ClarityGradeName(PointsToGradeIndex(c.points, c.row))) << c.points << " row " << c.row;
    // An index outside the names gives a printable text, not a null pointer.
    EXPECT_STREQ("n/a", ClarityGradeName(-1));
    EXPECT_STREQ("n/a", ClarityGradeName(8));
}

TEST(PieceFrame, BuildsTheAxesFromTheLargestComponent)
{
    const double r = std::sqrt(0.5);
    // The helper vector lies on the axis after the largest component in the order x, y, z, x and
    // takes that component's sign: (0, 0, -1) gives (-1, 0, 0). The second axis is the normalised
    // cross product of direction and helper, the third that of direction and second axis.
    const struct {
        DEVORU direction, h, u, w;
    } cases[] = {
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, -1, 0}},
        // A tie keeps x.
        {{r, r, 0}, {0, 1, 0}, {0, 0, 1}, {r, -r, 0}},
        {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        DEVORU axes[3], h;
        PieceFrame(c.direction, axes, &h);
        EXPECT_TRUE(polytest::Near(c.h, h, 1e-15));
        // Tolerance 0: the direction must come through unchanged, without being normalised again.
        EXPECT_TRUE(polytest::Near(c.direction, axes[0], 0));
        EXPECT_TRUE(polytest::Near(c.u, axes[1], 1e-15));
        EXPECT_TRUE(polytest::Near(c.w, axes[2], 1e-15));
    }
}

TEST(BoxStats, OfOnePolyhedronOfAListAndInAFrame)
{
    const std::unique_ptr<POLYHEDRON> box = Box({1, 2, 3}, {1.5, 2.2, 3.1});
    BoxStats stats;
    ASSERT_TRUE(PolyhedronBoxStats(box.get(), stats));
    EXPECT_DOUBLE_EQ(1, stats.minimum[0]);
    EXPECT_DOUBLE_EQ(3.1, stats.maximum[2]);
    EXPECT_NEAR(0.2, stats.extent[1], 1e-15);
    EXPECT_DOUBLE_EQ(1.25, stats.mean[0]);
    EXPECT_DOUBLE_EQ(0.5, stats.largestExtent);

    // Turned axes: along (1, 1, 0) / sqrt 2 the box spans (3 .. 3.7) / sqrt 2;
    // the mean stays that of the plain coordinates.
    const double r = std::sqrt(0.5);
    // The third axis (r, -r, 0) sees x - y from 1 - 2.2 = -1.2 to 1.5 - 2 = -0.5, which is again
    // 0.7 r wide.
    const DEVORU axes[3] = {{r, r, 0}, {0, 0, 1}, {r, -r, 0}};
    ASSERT_TRUE(PolyhedronBoxStatsInFrame(box.get(), stats, axes));
    EXPECT_NEAR(3 * r, stats.minimum[0], 1e-15);
    EXPECT_NEAR(0.7 * r, stats.extent[0], 1e-15);
    EXPECT_NEAR(0.7 * r, stats.extent[2], 1e-15);
    EXPECT_DOUBLE_EQ(2.1, stats.mean[1]);

    // A list skips null and empty entries; the union of the boxes.
    const std::unique_ptr<POLYHEDRON> other = Box({-1, 2, 3}, {0, 2.5, 3.1});
    POLYHEDRON empty;
    PtrArray list;
    List(list, {nullptr, &empty, box.get(), other.get()});
    ASSERT_TRUE(PolyhedraBoxStats(stats, list));
    EXPECT_DOUBLE_EQ(-1, stats.minimum[0]);
    EXPECT_DOUBLE_EQ(2.5, stats.maximum[1]);
    // The union runs in x from -1 to 1.5, wider than either box alone.
    EXPECT_DOUBLE_EQ(2.5, stats.largestExtent);

    PtrArray none;
    List(none, {nullptr, &empty});
    // With nothing to measure the answer is false, so callers must test it before they read the
    // statistics.
    EXPECT_FALSE(PolyhedraBoxStats(stats, none));
    EXPECT_FALSE(PolyhedronBoxStats(&empty, stats));
    EXPECT_FALSE(PolyhedronBoxStats(nullptr, stats));
}

TEST(PiecesClarityText, GradesTheLargestPiece)
{
    // 0.05 x 0.02 x 0.01 mm: 0.035 mm, 4.75 points, VS1.
    const std::unique_ptr<POLYHEDRON> piece = Box({0, 0, 0}, {0.05, 0.02, 0.01});
    PtrArray one;
    List(one, {piece.get()});
    EXPECT_EQ("VS1", PiecesClarityText(one, 1.0, nullptr));
    // Scaled by 2: 0.07 mm, 6.75 points.
    EXPECT_EQ("VS2", PiecesClarityText(one, 2.0, nullptr));

    // The same piece and a small one far away in one polyhedron: measured
    // piece by piece, not as one box spanning both.
    const std::unique_ptr<POLYHEDRON> two = TwoBoxes({0, 0, 0}, {0.05, 0.02, 0.01}, {1, 1, 1}, {1.001, 1.001, 1.001});
    PtrArray split;
    List(split, {two.get()});
    EXPECT_EQ("VS1", PiecesClarityText(split, 1.0, nullptr));

    PtrArray empty;
    EXPECT_EQ("n/a", PiecesClarityText(empty, 1.0, nullptr));
    PtrArray nulls;
    // A list that holds nothing but null entries answers like an empty one.
    List(nulls, {nullptr});
    EXPECT_EQ("n/a", PiecesClarityText(nulls, 1.0, nullptr));
}

TEST(PiecesClarityText, MeasuresInTheFrameOfTheDirection)
{
    // A flat plate 0.04 x 0.04 x 0.001: 0.0205 mm plainly (VVS2); seen
    // along the diagonal its extents are 0.0566, 0.001, 0.0566 (VS1).
    const std::unique_ptr<POLYHEDRON> plate = Box({0, 0, 0}, {0.04, 0.04, 0.001});
    PtrArray list;
    List(list, {plate.get()});
    EXPECT_EQ("VVS2", PiecesClarityText(list, 1.0, nullptr));
    const double r = std::sqrt(0.5);
    const DEVORU diagonal(r, r, 0);
    EXPECT_EQ("VS1", PiecesClarityText(list, 1.0, &diagonal));
    // Straight down the frame has the same three extents as the plain box, so the grade does not
    // move.
    const DEVORU down(0, 0, -1);
    EXPECT_EQ("VVS2", PiecesClarityText(list, 1.0, &down));
}

// Keeps the parts it is handed; stops after `limit` of them.
struct Collector final : PART_VISITOR {
    explicit Collector(int limit) : limit(limit) {}
    // Ownership passes to the collector here. The part is stored before the limit is tested, so
    // even a limit of 0 keeps one part.
    bool visit(POLYHEDRON* part) override
    {
        parts.emplace_back(part);
        return static_cast<int>(parts.size()) < limit;
    }
    int limit;
    std::vector<std::unique_ptr<POLYHEDRON>> parts;
};

TEST(ForEachPolyhedronPart, HandsOnEachConnectedPart)
{
    const std::unique_ptr<POLYHEDRON> two = TwoBoxes({0, 0, 0}, {1, 1, 1}, {3, 0, 0}, {5, 1, 1});
    Collector all(10);
    // The limit of 10 is not reached, so the count is that of the parts: a unit cube and a box 2
    // long, in that order.
    ASSERT_EQ(2, ForEachPolyhedronPart(two.get(), &all));
    ASSERT_EQ(2u, all.parts.size());
    for (const auto& part : all.parts) {
        ASSERT_NE(nullptr, part);
        EXPECT_EQ(8, part->vertexCount);
        EXPECT_EQ(6, part->sideCount);
        EXPECT_EQ(12, part->boneCount);
    }
    EXPECT_NEAR(1.0, all.parts[0]->volume(), 1e-12);
    EXPECT_NEAR(2.0, all.parts[1]->volume(), 1e-12);

    Collector first(1);
    // The part at which the visitor stops still counts.
    EXPECT_EQ(1, ForEachPolyhedronPart(two.get(), &first));
    EXPECT_EQ(1u, first.parts.size());

    // One part comes whole.
    const std::unique_ptr<POLYHEDRON> cube = polytest::Cube();
    Collector whole(0);
    // The test goes on owning the cube and the collector owns the part, so the part has to be a
    // separate polyhedron even when nothing is split.
    EXPECT_EQ(1, ForEachPolyhedronPart(cube.get(), &whole));
    ASSERT_EQ(1u, whole.parts.size());
    ASSERT_NE(nullptr, whole.parts[0]);
    EXPECT_EQ(8, whole.parts[0]->vertexCount);

    EXPECT_EQ(0, ForEachPolyhedronPart(nullptr, &whole));
    EXPECT_EQ(0, ForEachPolyhedronPart(cube.get(), nullptr));
}

}  // namespace inclusion_size_test
