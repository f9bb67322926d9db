// Grade zones: the default level below the best zone, the worst touched
// zone first, strict box tests, and zones made from a set's descriptions.

#include "../../LoopTestSupport.h"
#include "../../Diamond/DiamondTestSupport.h"
#include "../../optimise/RestrictionFixtures.h"
#include "appraise/GradeRecords.h"
#include "document/GroupDefect.h"
#include "Marking/placement/GradeZones.h"
#include "Marking/placement/InternalSpaces.h"
#include "Marking/placement/SourceObjectBridge.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace grade_zones_test {

using namespace restriction_fixtures;

// Keeps values 1 and 2 per diamond.
class ZoneBook : public dtest::TestAppraiser {
public:
    ZoneBook() : dtest::TestAppraiser("zones") {}
    // Answers 0 for a diamond and kind with nothing stored and leaves out as it was, so a caller
    // must look at the return value before using out.
    int gradeValue(int& out, int kind, DIAMOND_PRICE* diamond) override
    {
        auto it = values.find({diamond, kind});
        if (it == values.end())
            return 0;
        out = it->second;
        return 1;
    }
    // Overwrites, so grading the same diamond again replaces its earlier level.
    // TheWorstTouchedZoneGrades relies on this when it reads 5, then 3, then 1 for one diamond.
    int setGradeValue(int value, int kind, DIAMOND_PRICE* diamond) override
    {
        values[{diamond, kind}] = value;
        return 1;
    }
    // The tests store no negative value, so -1 here means that nothing was written for this kind.
    int valueOf(DIAMOND_PRICE* diamond, int kind) const
    {
        auto it = values.find({diamond, kind});
        return it == values.end() ? -1 : it->second;
    }
    std::map<std::pair<DIAMOND_PRICE*, int>, int> values;
};

// A turn by 0, no shift and scale 1: the diamond stays where its model lies, in the box 0 .. 6.
const CONFORM kZoneIdentity(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 1);

class GradeZoneTest : public loop_test::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        diamond = std::make_unique<dtest::CubeModel>();
        diamond->recalculate();  // the cube 0 .. 6
    }
    // Makes one zone per level, each with a single point at (100, 100, 100), far outside the cube,
    // so the zones matter for their levels and not for what they touch. The caller owns the
    // returned reference and must Release() it.
    GradeZones* zones(std::initializer_list<int> pointLevels, int defaultLevel)
    {
        auto* made = new GradeZones(&book);
        made->defaultLevel = defaultLevel;
        for (int level : pointLevels) {
            const DEVORU far(100, 100, 100);
            made->addPoints(level, &far, 1);
        }
        // The default level and all zones are in place before finish(); the other tests that build
        // zones by hand keep the same order.
        made->finish();
        return made;
    }

    ZoneBook book;
    std::unique_ptr<dtest::CubeModel> diamond;
};

TEST_F(GradeZoneTest, DefaultLevelGoesBelowTheBestZone)
{
    struct Case {
        std::initializer_list<int> levels;
        int defaultLevel;
        int expected;
    };
    // A lower number is a better level. With zones 5 and 3 the best is 3, so a default of 4
    // becomes 3 - 1 = 2; a default equal to the best zone is lowered too. With a best zone of 1
    // the result stays 1 and does not drop to 0. Without zones the default is kept.
    const Case cases[] = {
        {{5, 3}, 4, 2},
        {{3, 5}, 3, 2},
        {{1}, 1, 1},
        {{4}, 2, 2},  // already better than every zone
        {{}, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultLevel);
        GradeZones* made = zones(c.levels, c.defaultLevel);
        EXPECT_EQ(made->defaultLevel, c.expected);
        // The zones end up with the worst level first, whatever order they were added in: {3, 5}
        // must come out as 5, 3.
        for (size_t i = 1; i < made->zones.size(); ++i)
            EXPECT_GE(made->zones[i - 1].level, made->zones[i].level);
        made->Release();
    }
}

TEST_F(GradeZoneTest, TheWorstTouchedZoneGrades)
{
    auto* made = new GradeZones(&book);
    made->defaultLevel = 1;
    made->colourValue = 3;
    auto body = polytest::Cube(5, 8);  // overlaps the diamond's corner
    made->addBody(3, *body);
    const DEVORU inside(3, 3, 3);
    made->addPoints(5, &inside, 1);
    auto apart = polytest::Cube(20, 21);
    // The worst level of all, but its box 20 .. 21 is away from the cube 0 .. 6. An answer of 7
    // would mean that a zone was counted without being touched.
    made->addBody(7, *apart);
    made->finish();
    // The cube 0 .. 6 overlaps the body 5 .. 8 (level 3) and holds the point (3, 3, 3) (level 5),
    // so the level is the worse of the two, 5. Kind 2 receives the level and kind 1 the colour
    // value.
    made->gradeDiamond(diamond.get(), kZoneIdentity);
    EXPECT_EQ(book.valueOf(diamond.get(), 2), 5);
    EXPECT_EQ(book.valueOf(diamond.get(), 1), 3);
    // Moved away from the point, only the body is touched.
    const CONFORM shifted(SPIN(DEVORU(0, 0, 1), 0), DEVORU(4, 4, 4), 1);
    // The cube now spans 4 .. 10: the point at 3 is outside, the body 5 .. 8 is still touched and
    // the one at 20 is not reached.
    made->gradeDiamond(diamond.get(), shifted);
    EXPECT_EQ(book.valueOf(diamond.get(), 2), 3);
    // Further still: nothing, the default.
    const CONFORM far(SPIN(DEVORU(0, 0, 1), 0), DEVORU(40, 0, 0), 1);
    made->gradeDiamond(diamond.get(), far);
    EXPECT_EQ(book.valueOf(diamond.get(), 2), 1);
    made->Release();
}

TEST_F(GradeZoneTest, BoxBoundariesDoNotTouch)
{
    auto* made = new GradeZones(&book);
    made->defaultLevel = 1;
    const DEVORU onFace(6, 3, 3);
    made->addPoints(4, &onFace, 1);
    auto touching = polytest::Cube(6, 7);  // shares the face x = 6 only
    made->addBody(5, *touching);
    made->finish();
    // The point lies at x = 6 and the body's box starts at 6, where the cube ends. Meeting at the
    // limit does not count, so the default 1 is written and neither 4 nor 5.
    made->gradeDiamond(diamond.get(), kZoneIdentity);
    EXPECT_EQ(book.valueOf(diamond.get(), 2), 1);
    made->Release();
}

TEST_F(GradeZoneTest, WithoutZonesTheDefaultIsSetAndTheColourOnlyWhenKnown)
{
    GradeZones* made = zones({}, 4);
    dtest::CubeModel empty;  // no vertices: nothing is placed
    // The level is written even for a model without vertices. The colour is skipped because
    // zones() leaves colourValue unset, which valueOf() shows as -1.
    made->gradeDiamond(&empty, kZoneIdentity);
    EXPECT_EQ(book.valueOf(&empty, 2), 4);
    EXPECT_EQ(book.valueOf(&empty, 1), -1);
    made->Release();
}

TEST_F(GradeZoneTest, ZonesComeFromGradedDefectsTheSetDescribes)
{
    Objects objects;
    // Builds a defect with a group record holding three values. The middle one, b, is what comes
    // back below as the zone's level: 6 for worst and 2 for mild.
    auto graded = [&](int a, int b, int c, std::initializer_list<DEVORU> points) {
        GROUP_DEFECT* d = objects.defect(nullptr, kIdentity, points);
        QUALITY_CODES* record = MakeDefaultGroupRecord(&book);
        SetGroupRecordValues(record, a, b, c);
        d->putGroupRecord(record);
        return d;
    };
    OBJECT* worst = graded(2, 6, 1, {DEVORU(3, 3, 3)});
    OBJECT* mild = graded(2, 2, 2, {DEVORU(1, 1, 1), DEVORU(2, 2, 2)});
    OBJECT* ungraded = objects.defect(nullptr, kIdentity, {DEVORU(0, 0, 0)});
    OBJECT* figure = objects.figure(polytest::Cube(0, 1));  // no record
    // The mild defect comes before the worst one, so the order of the zones cannot simply be that
    // of the list. The two objects without a group record add no zone, which leaves two zones from
    // four objects.
    OBJECT* list[] = {mild, ungraded, worst, figure};
    IPlacementSpace* set = new InternalPlacementSpace;
    dtest::CubeModel stored;
    // Kind 2 supplies the starting default level and kind 1 the colour value of the zones made
    // below.
    book.setGradeValue(4, 2, &stored);
    book.setGradeValue(7, 1, &stored);
    GradeZones* made = MakeGradeZones(nullptr, set, &book, list, 4, &stored);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->zones.size(), 2u);
    EXPECT_EQ(made->zones[0].level, 6);
    EXPECT_EQ(made->zones[0].kind, GRADE_ZONE_POINTS);
    EXPECT_EQ(made->zones[1].level, 2);
    EXPECT_EQ(made->zones[1].points.size(), 2u);
    EXPECT_EQ(made->defaultLevel, 1);  // the stored 4 goes below the best zone, 2
    EXPECT_EQ(made->colourValue, 7);
    made->Release();
    // No stored diamond: default 1, colour unknown; no set: nothing.
    made = MakeGradeZones(nullptr, set, &book, list, 4, nullptr);
    // The starting default 1 is already better than the best zone, 2, and stays.
    EXPECT_EQ(made->defaultLevel, 1);
    EXPECT_EQ(made->colourValue, -1);
    made->Release();
    set->release();
    IPlacementSpace* none = nullptr;
    EXPECT_EQ(MakeGradeZones(nullptr, none, &book, list, 4, nullptr), nullptr);
    // The source object data makes them over its station space only.
    auto* data = new SourceObjectData(nullptr, nullptr, new InternalPlacementSpace, nullptr, nullptr);
    EXPECT_EQ(data->MakeGradeZones(&book, list, 4, nullptr), nullptr);
    data->Release();
    auto* internal = new InternalPlacementSpace;
    // Gives the test a reference of its own, which the release() at the end returns after data is
    // gone.
    internal->retain();
    data = new SourceObjectData(internal, nullptr, nullptr, nullptr, nullptr);
    made = data->MakeGradeZones(&book, list, 4, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->zones.size(), 2u);
    EXPECT_NE(internal->GetRestriction(worst), nullptr);  // the station space learnt it
    made->Release();
    data->Release();
    internal->release();
}

}  // namespace grade_zones_test
