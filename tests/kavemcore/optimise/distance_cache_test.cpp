// Distance caches over a model: answers from cached balls, recency order
// and recycling.

#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "optimise/DistanceCaches.h"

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
}

// A squared distance within 1e-32 of 0 (here about 5e-33, outside and
// inside the face x = 0) is stored as exactly 0: below a tiny positive
// offset, not below a tiny negative one. A squared distance of 1e-20 keeps
// its root.
TEST(OffsetDistanceCache, TinySquaredDistancesAreStoredAsZero)
{
    const auto cube = Cube();
    struct Case {
        double x, offset;
        bool inside;
    } const cases[] = {
        {-7.0710678118654752e-17, 1e-20, true},
        {7.0710678118654752e-17, -1e-20, false},
        {-1e-10, 1e-20, false},
        {1e-10, -1e-20, true},
    };
    for (const Case& c : cases) {
        OffsetDistanceCache cache(cube.get(), c.offset, -1);
        EXPECT_EQ(cache.isInside(DEVORU(c.x, 0.5, 0.5)), c.inside) << c.x << " " << c.offset;
    }
}

// Points just outside the face x = 1, each beyond the others' balls: every
// query is a miss.
namespace distance_cache_test {
DEVORU MissPoint(int i)
{
    return DEVORU(1 + 1e-7, 1e-3 + 1e-4 * (i % 9000), 0.1 + 0.8 * (i / 9000) / 10.0);
}
}  // namespace distance_cache_test

TEST(DistanceCache, NoLimitStopsAtTheBound)
{
    using distance_cache_test::MissPoint;
    const auto cube = Cube();
    for (const int capacity : {-1, 0}) {
        DistanceCache plain(cube.get(), capacity);
        OffsetDistanceCache offset(cube.get(), 0.0, capacity);
        for (int i = 0; i < DISTANCE_CACHE_BOUND + 10; ++i) {
            EXPECT_FALSE(plain.isInside(MissPoint(i)));
            EXPECT_FALSE(offset.isInside(MissPoint(i)));
            if (i == DISTANCE_CACHE_BOUND - 2) {
                EXPECT_EQ(plain.getCount(), DISTANCE_CACHE_BOUND - 1);
                EXPECT_EQ(offset.getCount(), DISTANCE_CACHE_BOUND - 1);
            }
        }
        EXPECT_EQ(plain.getCount(), DISTANCE_CACHE_BOUND) << capacity;
        EXPECT_EQ(offset.getCount(), DISTANCE_CACHE_BOUND) << capacity;
    }
}

// The cached surface tester over an L-shaped prism, whose hull covers part
// of the notch: which caches a query makes tells which test decided it.
namespace distance_cache_test {
std::unique_ptr<POLYHEDRON> LPrism()
{
    return Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
}
}  // namespace distance_cache_test

TEST(CachedSurfaceTester, BoxHullAndModelDecideInTurn)
{
    const auto model = distance_cache_test::LPrism();
    struct Case {
        const char* what;
        DEVORU point;
        int useHull;
        bool outside, hullCache, modelCache;
    } const cases[] = {
        {"just beyond the box", {2 + 1e-9, 0.5, 0.5}, 1, true, false, false},
        {"just below the box", {0.5, 0.5, -1e-9}, 0, true, false, false},
        {"in the box, outside the hull", {1.8, 1.8, 0.5}, 1, true, true, false},
        {"in the hull, in the notch", {1.4, 1.4, 0.5}, 1, true, true, true},
        {"in the notch without the hull", {1.4, 1.4, 0.5}, 0, true, false, true},
        {"inside the model", {0.5, 1.5, 0.5}, 1, false, true, true},
    };
    for (const Case& c : cases) {
        CachedSurfaceTester tester(model.get(), c.useHull, 500);
        EXPECT_EQ(tester.isOutside(c.point), c.outside) << c.what;
        EXPECT_EQ(tester.hullCache != nullptr, c.hullCache) << c.what;
        EXPECT_EQ(tester.modelCache != nullptr, c.modelCache) << c.what;
        EXPECT_TRUE(tester.boxReady);
    }
}

TEST(CachedSurfaceTester, WithoutVerticesEverythingIsOutside)
{
    POLYHEDRON empty;
    const POLYHEDRON* const models[] = {nullptr, &empty};
    for (const POLYHEDRON* model : models) {
        CachedSurfaceTester tester(model, 1, -1);
        EXPECT_TRUE(tester.isOutside(DEVORU(0, 0, 0)));
        EXPECT_FALSE(tester.boxReady);
        EXPECT_EQ(tester.modelCache, nullptr);
    }
}

TEST(CachedSurfaceTester, AnswersMatchTheDistanceSign)
{
    const auto model = distance_cache_test::LPrism();
    CachedSurfaceTester tester(model.get(), 1, 3);
    for (int i = 0; i < 400; ++i) {
        const DEVORU p(-0.1 + 0.1157 * (i % 20), -0.1 + 0.1157 * (i / 20), 0.37);
        EXPECT_EQ(tester.isOutside(p), PointDistanceToPolyhedron(model.get(), p) >= 0) << p.x << " " << p.y;
    }
}
