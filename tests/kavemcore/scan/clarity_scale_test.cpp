// The clarity scale of the sandwich: grade sizes and groups, status
// limits, the position maps, snapping and the ruler marks.
#include "appraise/AppraiseTestSupport.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/StationSettings.h"
#include "scan/ClarityScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace clarity_scale_test {

// Row order matters here: the tests index sizes and positions by place in this list, so row i sits
// at (i + 1) / 12 when the scale runs in grade mode.
const std::vector<std::string> kBuiltin = {"IF", "VVS1", "VVS2", "VS1", "VS2", "SI1",
                                           "SI2", "SI3", "I1", "I2", "I3"};

class ClarityScaleTest : public dtest::RegistryTest {
protected:
    // The grade texts the zoom system writes live in the station settings'
    // row, which outlives it: kept and put back.
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The copy is taken before the zoom system exists, so no text written through SetGrade can
        // end up in the saved bytes.
        std::memcpy(grades_, RegistryValue("Yellow/Red inclusion"), sizeof grades_);
        CreateZoomSystem();
    }
    void TearDown() override
    {
        // The order mirrors SetUp: the zoom system goes first, then the saved bytes return to the
        // row, and the base fixture closes last.
        SetZoomSystem(nullptr);
        std::memcpy(RegistryValue("Yellow/Red inclusion"), grades_, sizeof grades_);
        RegistryTest::TearDown();
    }
    char grades_[24] = {};

    static ClarityScale Built(const std::vector<std::string>& names)
    {
        ClarityScale scale;
        scale.build(new atest::GroupAppraiser(names, -1));
        return scale;
    }

    // Both grades are set before a scale is built. The ASSERT leaves only this helper, so the
    // calling test would run on after a null zoom system.
    static void SetGrade(int id, const char* text)
    {
        COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(zoom->setValue(id, PROPERTY_TEXT, &text), 0);
        zoom->release();
    }
};

TEST_F(ClarityScaleTest, NamesOfTheTableTakeItsSizesAndGroups)
{
    const ClarityScale scale = Built(kBuiltin);
    ASSERT_EQ(scale.rowCount(), 11);
    const std::vector<double> sizes = {0.004, 0.014, 0.024, 0.034, 0.068, 0.112, 0.197, 0.3, 0.5, 1.5, 3.0};
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(scale.rows()[i].name, kBuiltin[i]);
        EXPECT_DOUBLE_EQ(scale.rows()[i].size, sizes[i]);
        EXPECT_TRUE(scale.rows()[i].listed);
    }
    EXPECT_EQ(scale.rows()[4].group, "VS");
    // The scale ends a tenth above its last size: 3.0 gives 3.3. This is the divisor of the linear
    // map.
    EXPECT_DOUBLE_EQ(scale.top(), 3.3);
    // The lookup ignores case and answers -1 for an unknown name as well as for null.
    EXPECT_EQ(scale.findRow("si2"), 6);
    EXPECT_EQ(scale.findRow("SI4"), -1);
    EXPECT_EQ(scale.findRow(nullptr), -1);
}

TEST_F(ClarityScaleTest, UnlistedNamesAreSpreadGeometrically)
{
    // Between listed rows: the group of the row before.
    const ClarityScale between = Built({"IF", "vvs1", "FL", "VS1"});
    ASSERT_EQ(between.rowCount(), 4);
    EXPECT_EQ(between.rows()[1].name, "vvs1");
    EXPECT_TRUE(between.rows()[1].listed);
    EXPECT_FALSE(between.rows()[2].listed);
    // One unlisted name splits the gap between its listed neighbours into two equal ratios, so it
    // takes their geometric mean: sqrt(0.014 * 0.034) is about 0.0218.
    EXPECT_NEAR(between.rows()[2].size, 0.014 * std::sqrt(0.034 / 0.014), 1e-15);
    EXPECT_NEAR(between.rows()[2].size, 0.0218, 1e-4);
    EXPECT_EQ(between.rows()[2].group, "VVS");

    // Before the first listed row from 0.004 up, after the last one up to 3.0.
    const ClarityScale outer = Built({"X", "Y", "VS1", "Z"});
    // Two names before VS1 make three steps from 0.004 to 0.034. The ratio is the cube root of
    // 8.5, about 2.04, giving about 0.0082 and 0.0167.
    const double before = std::pow(0.034 / 0.004, 1.0 / 3);
    EXPECT_NEAR(outer.rows()[0].size, 0.004 * before, 1e-15);
    EXPECT_NEAR(outer.rows()[1].size, 0.004 * before * before, 1e-15);
    EXPECT_EQ(outer.rows()[0].group, "VS");
    EXPECT_NEAR(outer.rows()[3].size, 0.034 * std::sqrt(3.0 / 0.034), 1e-15);
    EXPECT_EQ(outer.rows()[3].group, "");

    // The first listed row at the table's lowest size halves the bound.
    const ClarityScale low = Built({"A", "IF"});
    // IF itself has size 0.004, so starting from 0.004 would leave no room below it. From 0.002
    // the single step lands at about 0.0028.
    EXPECT_NEAR(low.rows()[0].size, 0.002 * std::sqrt(2.0), 1e-15);

    // No listed name: from 0.001 to 2.0 mm.
    const ClarityScale none = Built({"A", "B", "C"});
    // Three names make four steps, because neither 0.001 nor 2.0 is a row: the ratio is about 6.69
    // and the sizes are about 0.0067, 0.045 and 0.299.
    const double ratio = std::pow(2.0 / 0.001, 1.0 / 4);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(none.rows()[k].size, 0.001 * std::pow(ratio, k + 1), 1e-15);
        EXPECT_EQ(none.rows()[k].group, "");
    }
    EXPECT_NEAR(none.rows()[2].size * ratio, 2.0, 1e-12);
}

TEST_F(ClarityScaleTest, AnAppraiserWithoutClaritiesGivesTheBuiltInTable)
{
    for (DiamondAppraiser* appraiser : {static_cast<DiamondAppraiser*>(nullptr),
                                        static_cast<DiamondAppraiser*>(new atest::GroupAppraiser({}, -1))}) {
        ClarityScale scale;
        scale.build(appraiser);
        ASSERT_EQ(scale.rowCount(), 11);
        EXPECT_EQ(scale.rows()[10].name, "I3");
        EXPECT_DOUBLE_EQ(scale.top(), 3.3);
        EXPECT_DOUBLE_EQ(scale.limit(0), 0.024);
        scale.setMode(true);
        // Position 0.5 is exactly the sixth of the twelve steps, the place of SI1, so snapping
        // must return it unchanged.
        EXPECT_DOUBLE_EQ(scale.snapToGrade(0.5), 6.0 / 12);
    }
}

TEST_F(ClarityScaleTest, StatusLimitsFromTheZoomSystem)
{
    struct Case {
        const char* green;
        const char* yellow;
        double limit0, limit1;
    };
    // A limit is the size of the row before the named grade. VS1 is row 3, so the green limit is
    // row 2's 0.024; I1 is row 8, so the yellow limit is row 7's 0.3. The first row has none
    // before it and falls back to 0.0 and 1.0.
    const Case cases[] = {
        {"VS1", "I1", 0.024, 0.3},  // the defaults
        {"vs2", "si1", 0.034, 0.068},
        {"IF", "IF", 0.0, 1.0},  // the first row
        {"XX", "XX", 0.0, 3.0},  // no row: none green, the last size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.green);
        SetGrade(ZOOM_VALUE_GREEN_GRADE, c.green);
        SetGrade(ZOOM_VALUE_YELLOW_GRADE, c.yellow);
        const ClarityScale scale = Built(kBuiltin);
        EXPECT_DOUBLE_EQ(scale.limit(0), c.limit0);
        EXPECT_DOUBLE_EQ(scale.limit(1), c.limit1);
    }
    // Without a zoom system: the first size and the one before the last.
    SetZoomSystem(nullptr);
    const ClarityScale scale = Built(kBuiltin);
    EXPECT_DOUBLE_EQ(scale.limit(0), 0.004);
    EXPECT_DOUBLE_EQ(scale.limit(1), 1.5);
}

TEST_F(ClarityScaleTest, MapsBetweenSizesAndPositions)
{
    ClarityScale scale = Built(kBuiltin);
    scale.setMode(true);
    for (int i = 0; i < 11; ++i) {
        EXPECT_NEAR(scale.sizeToPosition(scale.rows()[i].size), (i + 1) / 12.0, 1e-12);
        EXPECT_NEAR(scale.positionToSize((i + 1) / 12.0), scale.rows()[i].size, 1e-12);
    }
    // Below the first grade the map runs straight from zero: 0.002 is half of 0.004 and so lies
    // half a step up.
    EXPECT_NEAR(scale.sizeToPosition(0.002), 0.5 / 12, 1e-12);
    EXPECT_NEAR(scale.positionToSize(1.0), 3.3, 1e-12);
    scale.setMode(false);
    EXPECT_NEAR(scale.sizeToPosition(0.3), 0.3 / 3.3, 1e-12);
    EXPECT_NEAR(scale.positionToSize(0.5), 1.65, 1e-12);
}

TEST_F(ClarityScaleTest, SnapsToTheNearerGradeAndLeavesPositionsPastTheLast)
{
    ClarityScale scale = Built(kBuiltin);
    scale.setMode(true);
    // VS1 at 4/12, VS2 at 5/12.
    EXPECT_NEAR(scale.snapToGrade(4.4 / 12), 4.0 / 12, 1e-12);
    EXPECT_NEAR(scale.snapToGrade(4.6 / 12), 5.0 / 12, 1e-12);
    EXPECT_NEAR(scale.snapToGrade(0.01), 1.0 / 12, 1e-12);
    // The last grade sits at 11/12, about 0.917. A position beyond it comes back untouched, hence
    // the exact comparison.
    EXPECT_EQ(scale.snapToGrade(0.95), 0.95);
    scale.setMode(false);
    // Linear: VS1 at 0.034 / 3.3 and VS2 at 0.068 / 3.3.
    EXPECT_NEAR(scale.snapToGrade(0.04 / 3.3), 0.034 / 3.3, 1e-12);
    EXPECT_NEAR(scale.snapToGrade(0.06 / 3.3), 0.068 / 3.3, 1e-12);
    EXPECT_EQ(scale.snapToGrade(0.95), 0.95);
}

TEST_F(ClarityScaleTest, RulerMarks)
{
    ClarityScale scale = Built({"IF", "VVS1", "FL", "VS1"});
    scale.setMode(true);
    std::vector<std::string> names;
    for (const RulerMark& m : scale.gradeMarks())
        names.push_back(m.text);
    // Listed rows first, then the others; then the two ends.
    EXPECT_EQ(names, (std::vector<std::string>{"IF", "VVS1", "VS1", "FL", "", ""}));
    // The mark of FL comes fourth in the list but keeps its place by row: row 2 of four rows is at
    // 3/5.
    EXPECT_NEAR(scale.gradeMarks()[3].position, 3.0 / 5, 1e-12);
    EXPECT_EQ(scale.gradeMarks()[5].position, 1.0);
    ASSERT_EQ(scale.limitMarks().size(), 4u);
    EXPECT_EQ(scale.limitMarks()[0], 0.0);
    EXPECT_NEAR(scale.limitMarks()[1], scale.sizeToPosition(scale.limit(0)), 1e-15);
    EXPECT_EQ(scale.limitMarks()[3], 1.0);

    ASSERT_EQ(scale.numberTexts().size(), 30u);
    EXPECT_EQ(scale.numberTexts()[9], "9");
    EXPECT_EQ(scale.numberTexts()[19], "900");
    EXPECT_EQ(scale.numberTexts()[29], "90");
    ASSERT_EQ(scale.wholeTicks().size(), 12u);
    EXPECT_EQ(scale.wholeTicks()[2].text, "1");
    // These ticks are half a unit apart, and a half carries only its thousandths: tick 3 stands at
    // 1.5 and reads 500.
    EXPECT_EQ(scale.wholeTicks()[3].text, "500");
    EXPECT_NEAR(scale.wholeTicks()[3].position, scale.sizeToPosition(1.5), 1e-15);
    ASSERT_EQ(scale.tenthTicks().size(), 51u);
    EXPECT_EQ(scale.tenthTicks()[3].text, "300");
    EXPECT_EQ(scale.tenthTicks()[10].text, "0");
    EXPECT_EQ(scale.tenthTicks()[11].text, "");
    ASSERT_EQ(scale.fineTicks().size(), 101u);
    EXPECT_EQ(scale.fineTicks()[4].text, "40");
    EXPECT_EQ(scale.fineTicks()[11].text, "");

    scale.setMode(false);
    // Changing the mode lays the ticks out anew on the same scale, so the count drops from 101 to
    // 50 and tick 1 now stands at 0.15.
    ASSERT_EQ(scale.fineTicks().size(), 50u);
    EXPECT_NEAR(scale.fineTicks()[1].position, scale.sizeToPosition(0.15), 1e-15);
    EXPECT_EQ(scale.fineTicks()[1].text, "");
}

}  // namespace clarity_scale_test
