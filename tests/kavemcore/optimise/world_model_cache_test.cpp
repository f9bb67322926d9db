// The cache of idle world models: reuse within 1e-8, eviction by age past
// ten idle records and past the hard cap, the project hook, and many
// threads at once.

#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Project.h"
#include "glue_vc/Clock.h"
#include "optimise/SurfaceTesters.h"
#include "optimise/WorldModelCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace world_model_cache_test {

// Builds a cube, places it by a shift along x and passes it through acquire and release calls,
// checking along the way how many records the cache holds. WorldModelCacheSize counts idle records
// alone: a held record is outside the count until it is released. Most tests run on a clock driven
// by gNow, so they age records by adding microseconds instead of waiting. The cache and the clock
// source are shared by the whole process, so the fixture clears the one and resets the other
// around each test.
std::unique_ptr<POLYHEDRON> Cube()
{
    return polytest::Make(polytest::CubeLoops(), polytest::CubePoints(-1, 1));
}

// With the identity spin and scale 1, a placed vertex is the cube's own plus x: vertex 0 at -1
// lands on 4 for Shifted(5).
CONFORM Shifted(double x)
{
    return CONFORM(getIdentitySpin(), DEVORU(x, 0, 0), 1);
}

// A clock the test moves: microseconds as the counter at frequency 1e6.
std::atomic<int64_t> gNow{1000000};
bool Counter(int64_t* value)
{
    *value = gNow.load();
    return true;
}
int64_t Frequency()
{
    return 1000000;
}
// Milliseconds from the same gNow, so both time readings move together: 1000000 microseconds give
// 1000 ticks.
uint32_t Ticks()
{
    return static_cast<uint32_t>(gNow.load() / 1000);
}
const CLOCK_SOURCE kTestClock = {&Counter, &Frequency, &Ticks};

class WorldModelCache : public ::testing::Test {
protected:
    // gNow is not set back between tests, so a test may rely on differences of time but not on
    // absolute values.
    void SetUp() override
    {
        ClearWorldModelCache();
        SetClockSource(&kTestClock);
    }
    // The cache is emptied while the test clock is still installed, so no idle record stamped from
    // gNow is later aged against the real clock.
    void TearDown() override
    {
        ClearWorldModelCache();
        SetClockSource(nullptr);
    }
};

TEST_F(WorldModelCache, TheSameModelAcquiredTwiceGivesTwoRecords)
{
    auto cube = Cube();
    WorldModelRecord* a = AcquireWorldModel(cube.get(), Shifted(2));
    // The first record is still held, so it cannot serve this second request for the same
    // placement.
    WorldModelRecord* b = AcquireWorldModel(cube.get(), Shifted(2));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->world, b->world);
    EXPECT_NE(a->tester, nullptr);
    // The world copy is placed; the caller's polyhedron is not touched.
    EXPECT_DOUBLE_EQ(a->world->vertices[0].x, cube->vertices[0].x + 2);
    EXPECT_EQ(cube->vertices[0].x, -1);
    ReleaseWorldModel(a);
    ReleaseWorldModel(b);
    EXPECT_EQ(WorldModelCacheSize(), 2);
    EXPECT_EQ(AcquireWorldModel(nullptr, Shifted(0)), nullptr);
}

TEST_F(WorldModelCache, ReuseWithinOneHundredMillionth)
{
    auto cube = Cube();
    struct Case {
        double offset;
        bool reused;
    };
    for (const Case c : {Case{0, true}, Case{1e-9, true}, Case{1e-7, false}}) {
        // Leaves the record released below as the sole candidate for reuse in each round.
        ClearWorldModelCache();
        WorldModelRecord* first = AcquireWorldModel(cube.get(), Shifted(5));
        ReleaseWorldModel(first);
        WorldModelRecord* second = AcquireWorldModel(cube.get(), Shifted(5 + c.offset));
        // On a miss the first record stays idle and alive, so its address cannot come back as the
        // second and comparing pointers is enough.
        EXPECT_EQ(second == first, c.reused) << c.offset;
        // A hit takes the idle record out of the cache, leaving 0; a miss leaves it there, giving
        // 1.
        EXPECT_EQ(WorldModelCacheSize(), c.reused ? 0 : 1);
        ReleaseWorldModel(second);
    }
    // Another shape with the same counts but other vertices is not reused;
    // other counts are not even compared.
    ClearWorldModelCache();
    ReleaseWorldModel(AcquireWorldModel(cube.get(), Shifted(0)));
    // The same loops give the same counts, so the vertices alone tell this cube from the idle one.
    auto bigger = polytest::Make(polytest::CubeLoops(), polytest::CubePoints(-2, 2));
    WorldModelRecord* other = AcquireWorldModel(bigger.get(), Shifted(0));
    EXPECT_EQ(WorldModelCacheSize(), 1);
    EXPECT_DOUBLE_EQ(other->world->vertices[0].x, -2);
    ReleaseWorldModel(other);
}

TEST_F(WorldModelCache, ElevenYoungRecordsStayAndAnOldOneGoes)
{
    auto cube = Cube();
    std::vector<WorldModelRecord*> held;
    // All eleven are held together at different placements, so none is a reuse of another.
    for (int i = 0; i < 11; ++i)
        held.push_back(AcquireWorldModel(cube.get(), Shifted(i)));
    ReleaseWorldModel(held[0]);
    gNow += 200000000;  // 200 s
    for (int i = 1; i < 11; ++i)
        ReleaseWorldModel(held[i]);
    // Eleven is past ten, but the oldest has been idle for only 200 s, so it stays.
    EXPECT_EQ(WorldModelCacheSize(), 11);
    // 301 s after the first came back: the next release frees it alone.
    gNow += 101000000;
    // This release brings the count to twelve and drops the one aged 301 s; the other ten are 101
    // s old and remain.
    ReleaseWorldModel(AcquireWorldModel(cube.get(), Shifted(20)));
    EXPECT_EQ(WorldModelCacheSize(), 11);
    WorldModelRecord* again = AcquireWorldModel(cube.get(), Shifted(0));
    EXPECT_EQ(WorldModelCacheSize(), 11);  // a new record: the old one is gone
    ReleaseWorldModel(again);
}

TEST_F(WorldModelCache, NoMoreThanTheCapStayIdle)
{
    auto cube = Cube();
    std::vector<WorldModelRecord*> held;
    for (int i = 0; i < WORLD_MODEL_CAP + 8; ++i)
        held.push_back(AcquireWorldModel(cube.get(), Shifted(i)));
    for (WorldModelRecord* record : held) {
        // One millisecond between releases gives each record its own age, so which ones are oldest
        // is well defined, while all stay far too young to go by age.
        gNow += 1000;
        ReleaseWorldModel(record);
    }
    EXPECT_EQ(WorldModelCacheSize(), WORLD_MODEL_CAP);
    // The oldest went: placement 0 is built anew, the newest is reused.
    const int before = WorldModelCacheSize();
    // The loop above ran to WORLD_MODEL_CAP + 7, so this is the last placement released.
    WorldModelRecord* newest = AcquireWorldModel(cube.get(), Shifted(WORLD_MODEL_CAP + 7));
    EXPECT_EQ(WorldModelCacheSize(), before - 1);
    WorldModelRecord* oldest = AcquireWorldModel(cube.get(), Shifted(0));
    EXPECT_EQ(WorldModelCacheSize(), before - 1);
    ReleaseWorldModel(newest);
    ReleaseWorldModel(oldest);
}

TEST_F(WorldModelCache, TheProjectHookClearsIt)
{
    InstallWorldModelCache();
    auto cube = Cube();
    ReleaseWorldModel(AcquireWorldModel(cube.get(), Shifted(0)));
    EXPECT_EQ(WorldModelCacheSize(), 1);
    ClearProjectCaches();
    EXPECT_EQ(WorldModelCacheSize(), 0);
    // The hook is process-wide, so it is taken out again for the tests that follow.
    SetProjectCacheHook(nullptr);
}

TEST_F(WorldModelCache, EightThreadsAcquireAndRelease)
{
    SetClockSource(nullptr);
    auto cube = Cube();
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Threads meet on the same placements: thread 0 at i = 3 and thread 3 at i = 0
                // both ask for 3, so idle records can pass from one thread to another.
                WorldModelRecord* record = AcquireWorldModel(cube.get(), Shifted((t + i) % 20));
                if (!record || !record->world || !record->tester ||
                    record->world->vertices[0].x != -1 + (t + i) % 20)
                    ++failures;
                else
                    record->tester->isOutside(DEVORU(100, 0, 0));
                ReleaseWorldModel(record);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Several threads may hold the same placement at once, so there can be more idle records than
    // the 20 placements; the cap is the bound to check.
    EXPECT_LE(WorldModelCacheSize(), WORLD_MODEL_CAP);
}

}  // namespace world_model_cache_test
