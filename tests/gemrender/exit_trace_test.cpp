#include "gemrender/FacetOptics.h"
#include "gemrender/RenderPass.h"
#include "gemrender/trace/ExitTrace.h"
#include "gemrender/trace/ProjectedStone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gemrender;

namespace {

const double r2 = std::sqrt(0.5);

// A wedge under a flat top: the eye ray enters the top (facet 2) straight
// down, meets the 45-degree facet 0, turns along -x to the 45-degree
// facet 1, and comes back up to the top, which it meets head on.
FacetPlaneTable wedge()
{
    return FacetPlaneTable::FromPlanes({{PLANE(DEVORU(r2, 0, -r2), -r2)},
                                        {PLANE(DEVORU(-r2, 0, -r2), -3 * r2)},
                                        {PLANE(DEVORU(0, 0, 1), -1)}});
}

class ExitTraceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        record.Allocate(100, 101, 100);
        record.deliveredCount = 1;
        record.scratch[0] = DEVORU(0.1, 0, 1);
        in.ray = DEVORU(0, 0, -1);
        in.facet = 2;
        in.centre = DEVORU(0, 0, 1);
        in.eyeOffset = DEVORU(0, 0, 20);
        in.passages = 3;
        in.index = 10;  // total reflection at 45 degrees
        in.eyeDistance = 20;
    }
    TraceBufferSet record;
    ExitTraceInput in;
};

TEST_F(ExitTraceFixture, TotalReflectionRecordsNothingAndKeepsTheWeight)
{
    ASSERT_EQ(TracePolygonExits(in, wedge(), record), 1);
    EXPECT_EQ(record.filled, 3);
    EXPECT_EQ(record.exitFlags[0], 0);
    EXPECT_EQ(record.exitFlags[1], 0);
    ASSERT_EQ(record.exitFlags[2], 1);
    EXPECT_EQ(record.oddPassageFlags[2], 0);
    // Entry and head-on exit lose the same reflectance; the two total
    // reflections between them lose nothing.
    const double R = FresnelReflectance(-1, 10);
    EXPECT_NEAR(record.exitWeights[2], (1 - R) * (1 - R), 1e-12);
    EXPECT_NEAR(record.exitPoints[2].z, 1, 1e-12);
    EXPECT_NEAR(record.exitPoints[2].x, -2, 1e-12);
}

TEST_F(ExitTraceFixture, TwoPassagesOfTotalReflectionRecordNothing)
{
    in.passages = 2;
    EXPECT_EQ(TracePolygonExits(in, wedge(), record), 0);
}

TEST_F(ExitTraceFixture, NoExitBeforeThePassLevel)
{
    for (int level : {0, 1, 2, 3}) {
        in.level = level;
        EXPECT_EQ(TracePolygonExits(in, wedge(), record), level <= 2 ? 1 : 0) << level;
    }
}

TEST_F(ExitTraceFixture, ARayThatMeetsNoFacetEnds)
{
    const FacetPlaneTable lone = FacetPlaneTable::FromPlanes({{PLANE(DEVORU(0, 0, 1), -1)}});
    in.facet = 0;
    EXPECT_EQ(TracePolygonExits(in, lone, record), 0);
    EXPECT_EQ(record.filled, 0);
    std::vector<int> path;
    EXPECT_EQ(TraceCentrePath(in.eyeOffset, 0, lone, 5, path, in.centre, 10), 0);
}

TEST_F(ExitTraceFixture, ExtraPassagesGoToTheSegments)
{
    in.passages = 2;
    in.extraPassages = 2;
    ASSERT_EQ(TracePolygonExits(in, wedge(), record), 1);
    EXPECT_EQ(record.filled, 2);
    ASSERT_EQ(record.segmentsFilled, 1);
    EXPECT_NEAR(record.segmentExitDirections[0].z, 1, 1e-12);
}

TEST_F(ExitTraceFixture, CentrePathAndChannelAlongItMatchTheSearch)
{
    std::vector<int> path;
    EXPECT_EQ(TraceCentrePath(in.eyeOffset, 2, wedge(), 3, path, in.centre, 10), 3);
    EXPECT_EQ(path, (std::vector<int>{0, 1, 2}));
    TraceBufferSet searched;
    searched.Allocate(100, 101, 100);
    searched.deliveredCount = 1;
    searched.scratch[0] = record.scratch[0];
    ASSERT_EQ(TracePolygonExits(in, wedge(), searched), 1);
    ASSERT_EQ(TraceChannelAlongPath(in, wedge(), path, record), 1);
    EXPECT_DOUBLE_EQ(record.exitWeights[2], searched.exitWeights[2]);
    EXPECT_NEAR(record.nearCorners[2][0].x, searched.nearCorners[2][0].x, 1e-12);
}

TEST_F(ExitTraceFixture, VisibilityOptionDropsATinyDistantPolygon)
{
    in.index = 1.5;  // exits at every passage
    in.passages = 1;
    in.options = 2;
    in.area = 1;
    in.eyeDistance = 10;
    EXPECT_EQ(TracePolygonExits(in, wedge(), record), 0);  // 45 degrees: total reflection at 1.5
    in.facet = 0;
    const FacetPlaneTable floor = FacetPlaneTable::FromPlanes({{PLANE(DEVORU(0, 0, 1), -1)},
                                                               {PLANE(DEVORU(0, 0, -1), -1)}});
    EXPECT_EQ(TracePolygonExits(in, floor, record), 1);
    in.area = 1e-12;
    in.eyeDistance = 1e6;
    EXPECT_EQ(TracePolygonExits(in, floor, record), 0);
    in.options = 0;
    EXPECT_EQ(TracePolygonExits(in, floor, record), 1);
}

// ---- light leaving a point inside the stone -------------------------------

namespace {

// The slab -1 <= z <= 1: light from the origin going up leaves at the top,
// its reflection at the bottom, and so on.
FacetPlaneTable slab()
{
    return FacetPlaneTable::FromPlanes({{PLANE(DEVORU(0, 0, 1), -1)}, {PLANE(DEVORU(0, 0, -1), -1)}});
}

}  // namespace

TEST_F(ExitTraceFixture, LightAtAPointExitsEveryFacetItMeetsWhileBrightEnough)
{
    const double n = 2.4, R = FresnelReflectance(1, n);
    record.deliveredCount = 0;
    TraceLightAtPoint(DEVORU(0, 0, 0), DEVORU(0, 0, 1), 1.0, slab(), 5, 0, n, record);
    // 1, R, R^2 = 0.029 < 0.05: two passages.
    ASSERT_EQ(record.filled, 2);
    EXPECT_EQ(record.segmentsFilled, 0);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(record.exitFlags[i], 1) << i;
        EXPECT_EQ(record.oddPassageFlags[i], i) << i;
        EXPECT_NEAR(record.exitWeights[i], std::pow(R, i) * (1 - R), 1e-12) << i;
        const double z = i == 0 ? 1 : -1;
        EXPECT_NEAR(record.exitPoints[i].z, z, 1e-12);
        // The single ray's exit is also its first corner.
        EXPECT_NEAR(record.nearCorners[i][0].z, z, 1e-12);
        EXPECT_NEAR(record.exitDirections[i][0].z, z, 1e-12);
    }

    // One polygon passage, the rest as segments.
    TraceLightAtPoint(DEVORU(0, 0, 0), DEVORU(0, 0, 1), 1.0, slab(), 1, 3, n, record);
    EXPECT_EQ(record.filled, 1);
    ASSERT_EQ(record.segmentsFilled, 1);
    EXPECT_EQ(record.segmentFlags[0], 1);
    EXPECT_NEAR(record.segmentWeights[0], R * (1 - R), 1e-12);
    EXPECT_NEAR(record.segmentExitDirections[0].z, -1, 1e-12);

    // A weak start records nothing; light going nowhere meets no facet.
    TraceLightAtPoint(DEVORU(0, 0, 0), DEVORU(0, 0, 1), 0.004, slab(), 5, 5, n, record);
    EXPECT_EQ(record.filled, 0);
    TraceLightAtPoint(DEVORU(0, 0, 0), DEVORU(1, 0, 0), 1.0, slab(), 5, 5, n, record);
    EXPECT_EQ(record.filled, 0);
    EXPECT_EQ(record.segmentsFilled, 0);
}

TEST_F(ExitTraceFixture, LightAtAPointInTotalReflectionKeepsItsWeightAndRecordsNothing)
{
    // 45 degrees inside the wedge at index 10: every facet reflects all.
    record.deliveredCount = 0;
    TraceLightAtPoint(DEVORU(0, 0, 0.5), DEVORU(0, 0, -1), 1.0, wedge(), 2, 3, 10, record);
    EXPECT_EQ(record.filled, 2);
    EXPECT_EQ(record.exitFlags[0] + record.exitFlags[1], 0);
    // Back at the top, head on: the exit keeps the full weight less the
    // top's own reflectance.
    ASSERT_EQ(record.segmentsFilled, 1);
    EXPECT_NEAR(record.segmentWeights[0], 1 - FresnelReflectance(1, 10), 1e-12);
}

TEST_F(ExitTraceFixture, AbsorbingLightAtAPointColoursEachExitByThePathSoFar)
{
    std::vector<double> lengths;
    auto absorbed = [&](double length, double out[3]) {
        lengths.push_back(length);
        out[0] = length;
        out[1] = 2 * length;
        out[2] = 0;
    };
    TraceAbsorbingLightAtPoint(DEVORU(0, 0, 0.5), DEVORU(0, 0, 1), 1.0, slab(), 1, 2, 3.0, record, absorbed);
    // Exits at the top (0.5), the bottom (2.5) and the top again (4.5).
    ASSERT_EQ(record.filled, 1);
    ASSERT_EQ(record.segmentsFilled, 2);
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_NEAR(record.absorbedColours[0].x, 0.5, 1e-12);
    EXPECT_NEAR(record.segmentColours[0].y, 5.0, 1e-12);
    EXPECT_NEAR(record.segmentColours[1].x, 4.5, 1e-12);
}

TEST(LoopToPlaneSegments, DropsTheLeaningAxisKeepingOrientation)
{
    RList loop;
    loop.Append(new Rebro(DEVORU(1, 2, 0), DEVORU(3, 4, 0)));
    loop.Append(new Rebro(DEVORU(3, 4, 0), DEVORU(1, 2, 0)));
    OList out;
    ASSERT_TRUE(LoopToPlaneSegments(PLANE(DEVORU(0, 0, -1), 0), out, loop));
    ASSERT_EQ(out.count, 2);
    const Otrezok& s = *static_cast<Otrezok*>(out.first);
    EXPECT_EQ(s.x1, 2);
    EXPECT_EQ(s.y1, 1);
    EXPECT_EQ(s.x2, 4);
    EXPECT_EQ(s.y2, 3);
    ASSERT_TRUE(LoopToPlaneSegments(PLANE(DEVORU(0, 0, 1), 0), out, loop));
    EXPECT_EQ(static_cast<Otrezok*>(out.first)->x1, 1);
}

TEST(ProjectLoopOntoPlane, MovesEveryEndAlongTheDirectionAndKeepsTheLoopClosed)
{
    RList loop;
    loop.Append(new Rebro(DEVORU(0, 0, 5), DEVORU(1, 0, 6)));
    loop.Append(new Rebro(DEVORU(1, 0, 6), DEVORU(0, 0, 5)));
    ProjectLoopOntoPlane(PLANE(DEVORU(0, 0, 1), -1), loop, DEVORU(0, 0, 1));
    const Rebro* a = loop.First();
    const Rebro* b = RList::Next(a);
    EXPECT_EQ(a->end.z, 1);
    EXPECT_EQ(a->end.x, 1);
    EXPECT_EQ(b->start.z, 1);
    EXPECT_EQ(b->end.z, 1);
    EXPECT_EQ(a->start.z, 1);
}

}  // namespace
