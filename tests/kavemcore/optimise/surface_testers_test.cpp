// Surface testers chosen by the option word: the engine's own inside test
// with and without its ball cache, the boxed outside tester, the two
// holders and the tester array.

#include "../Geometry/PolyhedronTestSupport.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "optimise/DistanceCaches.h"
#include "optimise/OptionWords.h"
#include "optimise/SurfaceTesters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace polytest;

namespace surface_testers_test {

// Keeps the option word of a test from the others.
class SurfaceWord : public ::testing::Test {
protected:
    void SetUp() override { saved_ = SurfaceOptionWord; }
    void TearDown() override { SurfaceOptionWord = saved_; }

private:
    uint32_t saved_ = 0;
};

std::unique_ptr<POLYHEDRON> LPrism()
{
    return Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 0, 1);
}

// A grid over the L prism's box and a little beyond, with points on its
// surface among them.
std::vector<DEVORU> Grid()
{
    std::vector<DEVORU> points;
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j)
            points.emplace_back(-0.2 + 0.19 * i, -0.2 + 0.19 * j, i % 3 == 0 ? 1.0 : 0.5);
    return points;
}

// Counts the calls of the own distance it forwards to.
class CountingDistance final : public SurfaceDistance {
public:
    explicit CountingDistance(int* calls) : calls_(calls) {}
    int version() override { return 1; }
    void SetModel(const POLYHEDRON* model) override { inner_.SetModel(model); }
    bool Distance(double* out, const DEVORU* points, int count) override
    {
        *calls_ += count;
        return inner_.Distance(out, points, count);
    }
    void Free() override { delete this; }

private:
    int* calls_;
    OwnSurfaceDistance inner_;
};

}  // namespace surface_testers_test

using surface_testers_test::SurfaceWord;

TEST(OwnSurfaceDistance, SignedDistancesAndNoModel)
{
    const auto cube = Cube();
    OwnSurfaceDistance distance;
    const DEVORU points[] = {{0.5, 0.5, 0.75}, {3, 0.5, 0.5}, {1, 0.5, 0.5}};
    double out[3] = {};
    EXPECT_FALSE(distance.Distance(out, points, 3));
    distance.SetModel(cube.get());
    ASSERT_TRUE(distance.Distance(out, points, 3));
    EXPECT_DOUBLE_EQ(out[0], -0.25);
    EXPECT_DOUBLE_EQ(out[1], 2.0);
    EXPECT_EQ(out[2], 0.0);
}

// Squared distances up to 1e-100 count as on the surface.
TEST(OwnSurfaceDistance, TinySquaredDistancesAreZero)
{
    const auto cube = Cube();
    OwnSurfaceDistance distance;
    distance.SetModel(cube.get());
    const double tiny = std::sqrt(1e-101), small = 2e-50;  // squares 1e-101 and 4e-100
    const DEVORU points[] = {{-tiny, 0.5, 0.5}, {tiny, 0.5, 0.5}, {-small, 0.5, 0.5}, {small, 0.5, 0.5}};
    double out[4] = {1, 1, 1, 1};
    ASSERT_TRUE(distance.Distance(out, points, 4));
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2], small);
    EXPECT_DOUBLE_EQ(out[3], -small);
}

TEST(OwnSurfaceInside, PlainAndCachedDifferOnTheSurface)
{
    const auto cube = Cube();
    const DEVORU onSurface(1, 0.5, 0.5);
    for (const bool cached : {false, true}) {
        SurfaceInside* inside = new OwnSurfaceInside(new OwnSurfaceDistance, cached, 10);
        inside->SetModel(cube.get());
        bool out = !cached;
        ASSERT_TRUE(inside->Inside(&out, &onSurface, 1));
        EXPECT_EQ(out, !cached) << cached;  // the plain walk lets d = bound pass
        ASSERT_TRUE(inside->Outside(&out, &onSurface, 1));
        EXPECT_TRUE(out);
        inside->Free();
    }
}

TEST(OwnSurfaceInside, BallsAnswerWithoutDistances)
{
    const auto cube = Cube();
    int calls = 0;
    auto* inside = new OwnSurfaceInside(new surface_testers_test::CountingDistance(&calls), true, 2);
    inside->SetModel(cube.get());
    inside->SetBound(0.5);
    bool out = true;
    // Distance 1 beyond the face: with bound 0.5 it decides a ball of 0.5.
    const DEVORU far(2, 0.5, 0.5);
    ASSERT_TRUE(inside->Inside(&out, &far, 1));
    EXPECT_FALSE(out);
    const DEVORU near(2.25, 0.5, 0.5);
    out = true;
    ASSERT_TRUE(inside->Inside(&out, &near, 1));
    EXPECT_FALSE(out);
    EXPECT_EQ(calls, 1);
    // Two more computed points: the capacity keeps the last two.
    const DEVORU more[] = {{0.5, 0.5, 0.5}, {0.5, 0.5, 5}};
    ASSERT_TRUE(inside->Inside(&out, &more[0], 1));
    EXPECT_TRUE(out);
    ASSERT_TRUE(inside->Inside(&out, &more[1], 1));
    EXPECT_FALSE(out);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(inside->entryCount(), 2);
    ASSERT_NE(inside->entryPoint(1), nullptr);
    EXPECT_EQ(inside->entryPoint(0)->z, 5.0);  // most recent first
    EXPECT_EQ(inside->entryPoint(1)->z, 0.5);
    EXPECT_EQ(inside->entryPoint(2), nullptr);
    // A new model forgets every entry.
    inside->SetModel(cube.get());
    EXPECT_EQ(inside->entryCount(), 0);
    // Several points: inside only when all are.
    const DEVORU two[] = {{0.5, 0.5, 0.5}, {3, 3, 3}};
    ASSERT_TRUE(inside->Inside(&out, two, 2));
    EXPECT_FALSE(out);
    ASSERT_TRUE(inside->Inside(&out, two, 1));
    EXPECT_TRUE(out);
    inside->Free();
}

TEST_F(SurfaceWord, MakeSurfaceInsideFollowsTheWord)
{
    const auto cube = Cube();
    struct Case {
        uint32_t word;
        bool cached;
    } const cases[] = {{0, true}, {4, true}, {1, true}, {5, false}, {9, true}, {13, false}, {0x3f, false}};
    for (const Case& c : cases) {
        SurfaceOptionWord = c.word;
        SurfaceInside* inside = MakeSurfaceInside(cube.get(), -1);
        auto* own = dynamic_cast<OwnSurfaceInside*>(inside);
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(own->cached(), c.cached) << c.word;
        bool out = false;
        const DEVORU centre(0.5, 0.5, 0.5);
        ASSERT_TRUE(inside->Inside(&out, &centre, 1));  // the model is already set
        EXPECT_TRUE(out);
        inside->Free();
    }
}

TEST_F(SurfaceWord, BothChoicesGiveTheSameAnswers)
{
    const auto model = surface_testers_test::LPrism();
    for (const uint32_t word : {0u, 9u, 13u}) {
        SurfaceOptionWord = word;
        for (const int useHull : {0, 1}) {
            SurfaceTesterChoice outside(model.get(), useHull, -1);
            EXPECT_EQ(outside.boxedTester() != nullptr, (word & 1) != 0);
            EXPECT_EQ(outside.cachedTester() != nullptr, (word & 1) == 0);
            InsideTesterChoice inside(model.get(), -1);
            EXPECT_EQ(inside.distanceCache() != nullptr, (word & 1) == 0);
            for (const DEVORU& p : surface_testers_test::Grid()) {
                const double d = PointDistanceToPolyhedron(model.get(), p);
                EXPECT_EQ(outside.isOutside(p), d >= 0) << word << " " << p.x << " " << p.y << " " << p.z;
                EXPECT_EQ(outside.accepts(p), d >= 0);
                // Without its cache the new inside test lets the surface in.
                const bool in = (word & 5) == 5 ? d <= 0 : d < 0;
                EXPECT_EQ(inside.isInside(p), in) << word << " " << p.x << " " << p.y << " " << p.z;
            }
        }
    }
}

TEST_F(SurfaceWord, TheHolderKeepsItsChoice)
{
    const auto model = surface_testers_test::LPrism();
    SurfaceOptionWord = 9;
    SurfaceTesterChoice outside(model.get(), 1, -1);
    InsideTesterChoice inside(model.get(), -1);
    SurfaceOptionWord = 0;
    EXPECT_TRUE(outside.isOutside(DEVORU(1.8, 1.8, 0.5)));
    EXPECT_TRUE(inside.isInside(DEVORU(0.5, 0.5, 0.5)));
    ASSERT_NE(outside.boxedTester(), nullptr);
    // The inner testers are made at the first question, by the word then.
    auto* hull = dynamic_cast<OwnSurfaceInside*>(outside.boxedTester()->hullInside());
    ASSERT_NE(hull, nullptr);
    EXPECT_TRUE(hull->cached());
    EXPECT_EQ(outside.boxedTester()->modelInside(), nullptr);  // decided by the hull
    EXPECT_NE(inside.surfaceInside(), nullptr);
}

TEST_F(SurfaceWord, BoxedOutsideTesterWithoutVertices)
{
    SurfaceOptionWord = 9;
    POLYHEDRON empty;
    BoxedOutsideTester none(nullptr, 1, -1);
    BoxedOutsideTester hollow(&empty, 0, -1);
    EXPECT_TRUE(none.isOutside(DEVORU(0, 0, 0)));
    EXPECT_TRUE(hollow.isOutside(DEVORU(0, 0, 0)));
    EXPECT_EQ(hollow.modelInside(), nullptr);
}

TEST_F(SurfaceWord, TesterArrayOwnsItsEntries)
{
    const auto model = surface_testers_test::LPrism();
    const auto cube = Cube();
    class Extra : public TesterExtra {
    public:
        explicit Extra(int* gone) : gone_(gone) {}
        ~Extra() override { ++*gone_; }

    private:
        int* gone_;
    };
    int gone = 0;
    for (const uint32_t word : {0u, 9u}) {
        SurfaceOptionWord = word;
        TesterArray testers;
        EXPECT_EQ(testers.addTester(model.get(), new SurfaceTesterChoice(model.get(), 1, -1), new Extra(&gone)), 1);
        EXPECT_EQ(testers.addTester(cube.get(), new SurfaceTesterChoice(cube.get(), 0, -1)), 2);
        EXPECT_EQ(testers.entry(1)->body, cube.get());
        EXPECT_EQ(testers.entry(1)->extra, nullptr);
        EXPECT_TRUE(testers.entry(0)->tester->isOutside(DEVORU(1.5, 1.5, 0.5)));
        EXPECT_FALSE(testers.entry(1)->tester->isOutside(DEVORU(0.5, 0.5, 0.5)));
        EXPECT_EQ(testers.entry(2), nullptr);
        if (word == 0) {
            testers.clear();
            EXPECT_EQ(testers.getCount(), 0);
            EXPECT_EQ(testers.getCapacity(), 0);
            EXPECT_EQ(gone, 1);
        }
    }
    EXPECT_EQ(gone, 2);  // the second array's entry went with the array
}
