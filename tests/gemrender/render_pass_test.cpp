/*
 * Checks the data that a render pass carries: the starting values of its settings, the results
 * derived from its inputs and the sizes of its trace buffers. The tests work on plain objects, so
 * they need neither a display nor a stone.
 */
#include "gemrender/RenderPass.h"

#include <gtest/gtest.h>

using namespace gemrender;

TEST(EtasParTest, DefaultsCopyAndResults)
{
    ETAS_par p;
    EXPECT_EQ(p.minIntensity, 0.1);
    EXPECT_EQ(p.tiltAngle, 0.3);
    EXPECT_EQ(p.sphereRadius, 2000.0);
    EXPECT_EQ(p.entryFlag2, 1);
    EXPECT_EQ(p.crownArea + p.girdleFlux + p.tiltCrownFluxBySize + p.flashRatio, 0.0);
    for (double v : p.resultBlock)
        EXPECT_EQ(v, 0.0);

    ETAS_par source;
    source.recompute = 0;
    source.minIntensity = 0.25;
    source.tiltScale = 7;
    source.statFlag2 = 1;
    source.crownFlux = 3;
    ETAS_par destination;
    // Settings cross over, but recompute, statFlag2 and crownFlux do not follow the source.
    ETAS_par::CopySettings(source, destination);
    EXPECT_EQ(destination.recompute, 1);
    EXPECT_EQ(destination.minIntensity, 0.25);
    EXPECT_EQ(destination.tiltScale, 7.0);
    EXPECT_EQ(destination.statFlag2, 0);
    EXPECT_EQ(destination.crownFlux, 0.0);

    // Slots 6 and 7 are differences: 1 - 3 = -2 and 2 - 5 = -3.
    p.SetResultBlock(1, 2, 0, 0, 0, 0, 3, 5, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(p.resultBlock[0], 1.0);
    EXPECT_EQ(p.resultBlock[4], 3.0);
    EXPECT_EQ(p.resultBlock[6], -2.0);
    EXPECT_EQ(p.resultBlock[7], -3.0);
    // Here 9 - 2 = 7 goes to slot 13 and 4 - 1 = 3 to slot 14, while the last argument lands in
    // slot 19 unchanged.
    p.SetResultBlock(0, 0, 9, 4, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 16);
    EXPECT_EQ(p.resultBlock[13], 7.0);
    EXPECT_EQ(p.resultBlock[14], 3.0);
    EXPECT_EQ(p.resultBlock[19], 16.0);
    p.upwardHistogram[3] = 1;
    p.tiltHeadFlux = 2;
    p.ResetResults();
    EXPECT_EQ(p.resultBlock[19], 0.0);
    EXPECT_EQ(p.upwardHistogram[3], 0.0);
    EXPECT_EQ(p.tiltHeadFlux, 0.0);
}

TEST(ObjectiveTest, Defaults)
{
    const Objective o;
    EXPECT_EQ(o.focusDistance, 600.0);
    EXPECT_EQ(o.minFlashArea, 2.0);
    EXPECT_EQ(o.brightnessFactor, 1.0);
    EXPECT_EQ(o.second, 20.68965517241379);
}

TEST(TraceBufferSetTest, AllocateAndFree)
{
    TraceBufferSet set;
    EXPECT_EQ(set.ready, 0);
    EXPECT_EQ(set.free, 1);
    // The second argument sets the number of outer entries and the first the length of each. A
    // third argument of zero leaves the segment buffers empty.
    ASSERT_TRUE(set.Allocate(10, 5, 0));
    EXPECT_EQ(set.segments, 0);
    EXPECT_TRUE(set.segmentExitPoints.empty());
    EXPECT_TRUE(set.segmentColours.empty());
    ASSERT_EQ(set.nearCorners.size(), 5u);
    EXPECT_EQ(set.nearCorners[4].size(), 10u);
    EXPECT_EQ(set.scratch.size(), 10u);
    // A negative segment count is taken as zero, and the call still succeeds.
    EXPECT_TRUE(set.Allocate(100, 101, -3));
    EXPECT_EQ(set.segments, 0);
    EXPECT_TRUE(set.Allocate(100, 101, 100));
    EXPECT_EQ(set.segmentWeights.size(), 100u);
    EXPECT_EQ(set.exitDirections[100].size(), 100u);
    set.Free();
    // A second Free finds nothing left and must keep the counts at zero.
    set.Free();
    EXPECT_EQ(set.capacity + set.polygons + set.segments, 0);
    EXPECT_TRUE(set.exitPoints.empty());
}
