// Distance caches over a model: answers from cached balls, recency order
// and recycling.

#include "../Geometry/PolyhedronTestSupport.h"
#include "crystal/DistanceCaches.h"

#include <gtest/gtest.h>

using namespace polytest;

TEST(DistanceCache, BallsDecideLaterPoints)
{
    const auto cube = Cube();
    DistanceCache cache(cube.get(), -1);
    EXPECT_TRUE(cache.isInside(DEVORU(0.5, 0.5, 0.5)));  // squared distance -0.25
    EXPECT_EQ(cache.getCount(), 1);
    EXPECT_FALSE(cache.isInside(DEVORU(3, 0.5, 0.5)));  // squared distance 4
    EXPECT_EQ(cache.getCount(), 2);
    // On the closed ball of the outside point: answered from it.
    EXPECT_FALSE(cache.isInside(DEVORU(1, 0.5, 0.5)));
    EXPECT_EQ(cache.getCount(), 2);
    // Inside the open ball of the inside point: answered; on its sphere:
    // measured anew.
    EXPECT_TRUE(cache.isInside(DEVORU(0.5, 0.5, 0.75)));
    EXPECT_EQ(cache.getCount(), 2);
    EXPECT_FALSE(cache.isInside(DEVORU(0.5, 0.5, 1.0)));
    EXPECT_EQ(cache.getCount(), 3);  // no limit: grows with every miss
}

TEST(DistanceCache, RecencyOrderAndRecycling)
{
    const auto cube = Cube();
    DistanceCache cache(cube.get(), 3);
    cache.isInside(DEVORU(5, 0.5, 0.5));
    cache.isInside(DEVORU(0.5, 5, 0.5));
    cache.isInside(DEVORU(0.5, 0.5, 5));
    ASSERT_EQ(cache.getCount(), 3);
    void* first = cache.get(2);
    void* second = cache.get(1);
    void* third = cache.get(0);
    // A hit on the entry at the back moves it to the front.
    EXPECT_FALSE(cache.isInside(DEVORU(5.1, 0.5, 0.5)));
    EXPECT_EQ(cache.get(0), first);
    EXPECT_EQ(cache.get(1), third);
    EXPECT_EQ(cache.get(2), second);
    // A fourth miss recycles the least recently used entry.
    EXPECT_FALSE(cache.isInside(DEVORU(-5, -5, -5)));
    EXPECT_EQ(cache.getCount(), 3);
    EXPECT_EQ(cache.get(0), second);
}

TEST(OffsetDistanceCache, OffsetSurface)
{
    const auto cube = Cube();
    OffsetDistanceCache inner(cube.get(), -0.001, -1);
    EXPECT_FALSE(inner.isInside(DEVORU(0.5, 0.5, 0.9995)));  // 0.0005 inside the surface
    EXPECT_TRUE(inner.isInside(DEVORU(0.5, 0.5, 0.5)));
    OffsetDistanceCache outer(cube.get(), 0.5, -1);
    EXPECT_TRUE(outer.isInside(DEVORU(1.25, 0.5, 0.5)));
    EXPECT_FALSE(outer.isInside(DEVORU(2, 0.5, 0.5)));
    // Distances are not squared here: 1 from the surface is 0.5 beyond the
    // offset surface and decides a ball of 0.5.
    EXPECT_FALSE(outer.isInside(DEVORU(2.4, 0.5, 0.5)));
    EXPECT_EQ(outer.getCount(), 2);
    EXPECT_FALSE(outer.isInside(DEVORU(2.6, 0.5, 0.5)));
    EXPECT_EQ(outer.getCount(), 3);

    // A squared distance within 1e-32 of 0 is stored as exactly 0, which
    // lies below a tiny positive offset.
    OffsetDistanceCache touching(cube.get(), 1e-20, -1);
    EXPECT_TRUE(touching.isInside(DEVORU(-7.0710678118654752e-17, 0.5, 0.5)));
}
