// Recut mass ratios: the fixed table, placements run through the process
// interface, the cache's storage and its lock.

#include "RecutTestSupport.h"

#include "Diamond/BrilliantCut2.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/ElongatedBrilliants.h"
#include "Diamond/RecutRatioCache.h"
#include "appraise/RecutPlacement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <thread>

using namespace recuttest;

namespace {

// MakeScripted is handed nothing but the inputs, so the running test's script reaches it through
// this pointer. It is dereferenced unchecked and must be set before a placement runs.
Script* gScript = nullptr;

IPlacementProcess* MakeScripted(HashTable& inputs)
{
    return new ScriptedProcess(inputs, *gScript);
}

// Goes through the real RunRecutPlacement and swaps in just the process, so option passing, result
// reading and release are exercised as well.
int ScriptedPlacement(HashTable& inputs, const RECUT_PLACEMENT_OPTION* options, int count, const PLANE& base,
                      double& mass)
{
    return RunRecutPlacement(MakeScripted, inputs, options, count, base, mass);
}

// The cache is reference counted: the unique_ptr gives back the one reference MakeRecutRatioCache
// hands out instead of deleting the object.
struct CacheRelease {
    void operator()(RECUT_RATIO_CACHE* cache) const { cache->release(); }
};
using CachePtr = std::unique_ptr<RECUT_RATIO_CACHE, CacheRelease>;

// A Brilliant and a Pear registered, the scripted process installed.
class RecutRatioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllCuttings();
        ASSERT_NE(RegisterBuiltinCutting(new BRILLIANT_CUT2()), nullptr);
        ASSERT_NE(RegisterBuiltinCutting(new PEAR_CUT()), nullptr);
        // Read before the scripted placement goes in, or TearDown would have nothing to restore.
        previous_ = InstalledRecutPlacement();
        gScript = &script;
        InstallRecutPlacement(ScriptedPlacement);
    }
    void TearDown() override
    {
        // The old placement goes back before the script pointer is cleared, so ScriptedPlacement
        // is never installed with a null script.
        InstallRecutPlacement(previous_);
        gScript = nullptr;
        DestroyAllCuttings();
    }

    Script script;
    // Each test gets its own cache, so a ratio stored by one cannot answer another. The argument
    // is the reference mass that is divided by the placed mass.
    CachePtr cache{MakeRecutRatioCache(10.0)};
    RECUT_PLACEMENT previous_ = nullptr;
};

TEST(RecutRatioTable, RowsMatchWithoutRegardToCase)
{
    struct Case {
        const char* a;
        const char* b;
        double ratio;
    };
    // Names with no row, pairs with no row and a null name all give 4.0. The order of a pair
    // counts: Brilliant with Pear is 1.54 here, while Pear with Brilliant is 2.45 in the tests
    // below.
    for (const Case c : {Case{"brilliant", "PEAR", 1.54}, Case{"Oval", "Heart", 4.0}, Case{"Pear", "Oval", 4.0},
                         Case{"Prince", "Marquise", 3.72}, Case{"Pear", "Prince", 2.19}, Case{"MARQUISE", "x", 4.0},
                         Case{"Marquise", "Pear", 1.64}, Case{"Oval", "Pear", 4.0}, Case{nullptr, "Pear", 4.0}}) {
        EXPECT_DOUBLE_EQ(DefaultRecutRatio(c.a, c.b), c.ratio) << (c.a ? c.a : "null") << " / " << c.b;
    }
}

TEST(RecutRatioTable, CacheWithoutRegisteredCuttingsAnswersTheTable)
{
    DestroyAllCuttings();
    CachePtr cache(MakeRecutRatioCache(10.0));
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->refCount(), 1);
    EXPECT_DOUBLE_EQ(cache->ratio("brilliant", "PEAR"), 1.54);
    EXPECT_DOUBLE_EQ(cache->ratio("Oval", "Heart"), 4.0);
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Oval"), 4.0);
    EXPECT_DOUBLE_EQ(cache->ratio("Prince", "Marquise"), 3.72);
    ASSERT_NE(cache->find("BRILLIANT", "pear"), nullptr) << "the answer is kept";
}

TEST_F(RecutRatioTest, ThePlacedMassGivesTheRatio)
{
    struct Case {
        double placed;
        double ratio;
    };
    // 10 / 4; 10 / 9.5 is below 1.1; the sign does not count; a mass of
    // nothing is no result: the table's Pear in Brilliant.
    for (const Case c : {Case{4.0, 2.5}, Case{9.5, 1.1}, Case{-8.0, 1.25}, Case{1e-7, 2.45}}) {
        // A new cache for each case: the pair stays the same, so a shared one would answer the
        // later cases with the first stored ratio.
        CachePtr fresh(MakeRecutRatioCache(10.0));
        script.placedMass = c.placed;
        EXPECT_DOUBLE_EQ(fresh->ratio("Pear", "Brilliant"), c.ratio) << c.placed;
        const RECUT_RATIO_CACHE::Entry* entry = fresh->find("pear", "BRILLIANT");
        ASSERT_NE(entry, nullptr);
        EXPECT_DOUBLE_EQ(entry->ratio, c.ratio) << "stored as answered";
    }
    EXPECT_EQ(script.made, 4);
    EXPECT_EQ(script.alive, 0) << "every process released";
}

TEST_F(RecutRatioTest, TheProcessGetsAStoneOfTheReferenceMassAndTheOptions)
{
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Brilliant"), 2.5);
    EXPECT_NEAR(script.stoneMass, 10.0, 1e-9) << "the Brilliant was scaled to the reference mass";
    EXPECT_EQ(script.diamondCut, "Pear");
    // The base plane is the stone's side 0 (the table).
    DIAMOND_PRICE* brilliant = FindCuttingByName("Brilliant");
    ASSERT_NE(brilliant, nullptr);
    // Mass grows with the cube of the scale, hence the cube root: a stone of mass 1.25 needs
    // cbrt(8) = 2 to reach 10. Without this step the plane's distance d would not match the one
    // the process saw.
    brilliant->scale(std::cbrt(10.0 / brilliant->mass()));
    EXPECT_NEAR(script.base.normal.x, brilliant->sides[0].plane.normal.x, 1e-12);
    EXPECT_NEAR(script.base.normal.z, brilliant->sides[0].plane.normal.z, 1e-12);
    EXPECT_NEAR(script.base.d, brilliant->sides[0].plane.d, 1e-9);
    delete brilliant;

    // Those set reach the process; the others keep their defaults.
    const std::vector<std::pair<int, double>> expected = {
        {1, 1}, {2, 1}, {12, 1}, {3, 1}, {6, 0}, {5, 0.01}, {7, 1},
        {8, 1}, {9, 0}, {10, 2}, {13, 2}, {14, 0}, {11, 0},
    };
    // Compares whole vectors, so the order in which the options arrive counts as much as their ids
    // and values.
    EXPECT_EQ(script.options, expected);
}

TEST_F(RecutRatioTest, FailedRunsTakeTheTable)
{
    script.initAnswer = 0;
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Brilliant"), 2.45) << "Init failed";
    script.initAnswer = 1;
    script.places = false;
    // Another pair than above, because a pair already asked may be answered from the cache without
    // a run.
    EXPECT_DOUBLE_EQ(cache->ratio("Brilliant", "Pear"), 1.54) << "nothing placed";
    EXPECT_EQ(script.made, 2);
    EXPECT_EQ(script.alive, 0);

    script.places = true;
    EXPECT_DOUBLE_EQ(cache->ratio("Brilliant", "Heart"), 4.0) << "a cutting not registered";
    InstallRecutPlacement(nullptr);
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Pear"), 4.0) << "no placement installed";
    // Still two: an unregistered cutting and a missing placement both fall back to the table
    // before any process is made.
    EXPECT_EQ(script.made, 2);
}

TEST_F(RecutRatioTest, TheDefaultPlacementHasNoProcessYet)
{
    InstallRecutPlacement(previous_);
    ASSERT_NE(InstalledRecutPlacement(), nullptr) << "the optimisers install theirs";
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Brilliant"), 2.45);
    EXPECT_EQ(script.made, 0);
}

TEST_F(RecutRatioTest, ARepeatInOtherLetterCaseIsNotComputedAgain)
{
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Brilliant"), 2.5);
    // A second run would now give 10 / 2 = 5, so an answer of 2.5 can come from the stored entry
    // alone.
    script.placedMass = 2.0;
    EXPECT_DOUBLE_EQ(cache->ratio("PEAR", "brilliant"), 2.5);
    EXPECT_EQ(script.made, 1);

    cache->setRatio("pear", "BRILLIANT", 3.0);
    EXPECT_DOUBLE_EQ(cache->ratio("Pear", "Brilliant"), 3.0) << "setRatio replaces the stored value";
    // The reversed pair is an entry of its own, so this leaves the 3.0 stored for Pear in
    // Brilliant alone.
    cache->setRatio("Brilliant", "Pear", 1.7);
    EXPECT_DOUBLE_EQ(cache->ratio("brilliant", "pear"), 1.7) << "setRatio makes an entry";
    EXPECT_EQ(script.made, 1);
    EXPECT_EQ(cache->find("Pear", "Pear"), nullptr);
}

TEST_F(RecutRatioTest, TwoThreadsAskingOnePairRunItOnce)
{
    // Stretches the run so that the second thread asks while the first is still computing. Run one
    // after the other, the threads would test the stored entry and not the lock.
    script.delayMs = 100;
    double first = 0;
    double second = 0;
    std::thread a([&] { first = cache->ratio("Pear", "Brilliant"); });
    std::thread b([&] { second = cache->ratio("pear", "BRILLIANT"); });
    // Both joins must come before the checks, since the threads write first and second without any
    // other synchronisation.
    a.join();
    b.join();
    EXPECT_EQ(script.made, 1);
    EXPECT_DOUBLE_EQ(first, 2.5);
    EXPECT_DOUBLE_EQ(second, 2.5);
}

TEST(SharedRecutRatioCache, OneCacheRetainedPerCall)
{
    RECUT_RATIO_CACHE* first = SharedRecutRatioCache();
    ASSERT_NE(first, nullptr);
    // The count already includes this test's first reference. Were it 2, the second call would
    // make it 3 and the two releases would leave 1, which keeps the shared cache alive for later
    // callers.
    const int count = first->refCount();
    RECUT_RATIO_CACHE* second = SharedRecutRatioCache();
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->refCount(), count + 1);
    EXPECT_DOUBLE_EQ(first->referenceMass(), 10.0);
    second->release();
    first->release();
    EXPECT_EQ(first->refCount(), count - 1) << "the engine keeps its own reference";
    EXPECT_GE(first->refCount(), 1);
}

}  // namespace
