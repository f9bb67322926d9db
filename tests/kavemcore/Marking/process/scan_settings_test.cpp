// The scan and model-building settings filled from the marking panel: the
// defaults when nothing can be read, the turn's positions, the model flags
// and names, and the model-building settings service.

#include "FigurePanelsSupport.h"

#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/ScanSettings.h"
#include "Marking/programs/StepMethods.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "scan/ModelBuildSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <vector>

namespace scan_settings_test {

// Values by id; any other id is refused.
class TableValues : public COUNTED_CALLBACK_LIST {
public:
    // The list is copied into the map, so a test may let its braces go out of scope while the
    // values are still read.
    TableValues(std::initializer_list<std::pair<const int, double>> v) : values(v) {}
    // Answers 0 on success and 1 for an unknown id, a null target or another type. On a refusal
    // the target is left untouched, which is how the tests below drive the code under test to its
    // defaults.
    int getValue(int id, int type, void* out) override
    {
        const auto it = values.find(id);
        if (it == values.end() || !out)
            return 1;
        // The type decides what is written through the pointer: a double, or a 32-bit integer for
        // both whole numbers and booleans. The integer form cuts the fraction, so 2.5 asked for as
        // an integer reads 2.
        if (type == PROPERTY_DOUBLE)
            *static_cast<double*>(out) = it->second;
        else if (type == PROPERTY_INT || type == PROPERTY_BOOL)
            *static_cast<int32_t*>(out) = static_cast<int32_t>(it->second);
        else
            return 1;
        return 0;
    }
    std::map<int, double> values;
};

double Real(COUNTED_CALLBACK_LIST* values, int id)
{
    // The start value of -1 comes back when the read is refused. The failed expectation then names
    // the id and the test goes on.
    double v = -1;
    EXPECT_EQ(values->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
    return v;
}

int Whole(COUNTED_CALLBACK_LIST* values, int id)
{
    int v = -1;
    EXPECT_EQ(values->getValue(id, PROPERTY_INT, &v), 0) << id;
    return v;
}

class ScanSettings : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterMarkingPanelType();
        panel = CreateMarkingPanel();
        // The settings service looks for the panel through this list, so a panel that is created
        // but not linked would not be found.
        LinkObjects(&PanelList, panel);
    }
    MarkingOutPanel* panel = nullptr;
};

TEST_F(ScanSettings, NothingReadableGivesTheDefaultsAndHalfATurnWithTheOverlap)
{
    TableValues none{};
    MODEL_BUILD_SETTINGS model;
    // A value that differs from the expected 1 shows that the fill writes the kind and does not
    // merely leave it alone.
    model.modelKind = 9;
    // A name of blanks and tabs counts as empty, just like the two empty names after it, and all
    // three fall back to the default names.
    panel->setFieldText("simpleObject", " \t");
    panel->setFieldText("modelObject", "");
    panel->setFieldText("model3Object", "");
    FillModelBuildSettings(model, panel, false, &none);
    EXPECT_EQ(model.modelKind, 1);
    EXPECT_EQ(model.modelPrecision, 4.0);
    EXPECT_EQ(model.mediumPrecision, 4.0);
    EXPECT_EQ(model.simplePrecision, 4.0);
    EXPECT_EQ(model.mediumCount, 0.1);
    // Bits 6-7, and the scan mode 2 of an unreadable value.
    EXPECT_EQ(model.flags, 0xC0u | 2u << 20);
    EXPECT_EQ(model.simpleName, "Simple");
    EXPECT_EQ(model.middleName, "Middle");
    EXPECT_EQ(model.complexName, "Complex");
    EXPECT_EQ(model.modelHeight, 3.0);  // the field's own value
    // Level values from values that answer none of their ids: the defaults.
    ASSERT_NE(model.levelDeviation, nullptr);
    // One reference means that the settings are the sole holder of the values made for them.
    EXPECT_EQ(model.levelDeviation->references(), 1);
    EXPECT_EQ(Real(model.levelDeviation, 11), 1.01);
    EXPECT_EQ(Real(model.levelDeviation, 10), 0.1);
    EXPECT_EQ(Whole(model.levelDeviation, 53), 1);
    EXPECT_EQ(Whole(model.levelDeviation, 55), 0);
    EXPECT_EQ(Whole(model.levelDeviation, 3), 0);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetFrame3Pixels(&left, &top, &right, &bottom);
    // Picture rows run from 0 to 511 here, so the frame's bottom edge is counted from the other
    // end: a bottom of 500 would give 11.
    EXPECT_EQ(Whole(model.levelDeviation, 29), 511 - bottom);
    EXPECT_EQ(Whole(model.levelDeviation, 30), 0) << "no \"useConvexMethods\" box is checked";
    // With the third argument true, bit 8 replaces bits 6-7, while the scan mode in bits 20 and up
    // stays.
    FillModelBuildSettings(model, panel, true, &none);
    EXPECT_EQ(model.flags, 0x100u | 2u << 20);

    // A contour name typed from a script is a printf format only when it
    // holds one integer conversion.
    panel->setFieldText("contourObject", "%s%n");
    PhotoParameters scan;
    FillScanSettings(scan, panel, 0, &none);
    // The typed text is kept as the name but is not used as a format. Handed to printf, %s and %n
    // would each take a pointer argument that a contour number cannot supply.
    EXPECT_STREQ(scan.contourName(), "%s%n");
    EXPECT_STREQ(scan.contourNameFormat(), "Contour-%03i");
    panel->setFieldText("contourObject", "Cnt%04i");
    FillScanSettings(scan, panel, 0, &none);
    EXPECT_STREQ(scan.contourNameFormat(), "Cnt%04i");
    EXPECT_EQ(scan.captureMode, 4);
    EXPECT_EQ(scan.flags, 0u);
    const double step = std::numbers::pi / 100;
    // A step of pi/100 makes 100 positions in half a turn. The overlap is added before dividing,
    // and floor(x + 0.5) rounds to the nearest whole step, so an overlap of 3.4 steps would give
    // 103.
    const int n = static_cast<int>(std::floor((ScanOverlapAngle() + std::numbers::pi) / step + 0.5));
    EXPECT_EQ(scan.frameCount, n);
    // The sweep is rebuilt from the rounded count, not from the exact angle: each position is
    // worth 1.8 degrees, so 103 positions would be 185.4.
    EXPECT_NEAR(scan.sweepAngle, n * step * 57.29577951308232, 1e-9);
    EXPECT_GE(scan.sweepAngle, 180.0 - 1e-9);
}

TEST_F(ScanSettings, TheTurnsPositionsFollowBaseNumberFullTurnAndMagnification)
{
    // With 114 at 36 and 75 set, the turn has 72 positions; adding 116 at 2 gives 36 and at 3
    // gives 288, a spacing of 5, 10 and 1.25 degrees. With 100 at 3, 40 positions cover just 18
    // degrees, 0.45 each. The rows without 114 fall back to 200 positions, 1.8 degrees each.
    const struct {
        std::initializer_list<std::pair<const int, double>> values;
        int options;
        int frames;
        double degrees;
        uint32_t flags;
    } cases[] = {
        {{{114, 36}, {75, 1}}, 0, 72, 360, 0},
        {{{114, 36}}, SCAN_SETTINGS_CALLER_TURN | SCAN_SETTINGS_FULL_TURN, 36, 360, 0},
        {{{114, 36}, {75, 1}, {116, 2}}, 0, 36, 360, 0},
        {{{114, 36}, {75, 1}, {116, 3}}, 0, 288, 360, 0},
        {{{114, 36}, {83, 1}}, 0, 36, 180, 0},
        {{{114, 36}, {100, 3}}, 0, 40, 18, 0x60000},
        {{{80, 1}, {95, 1}, {101, 1}, {100, 2}, {102, 1}, {105, 1}, {75, 1}}, 0, 200, 360, 0x1001D},
        {{{100, 2}, {102, 1}, {103, 1}, {75, 1}}, 0, 200, 360, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        TableValues values(c.values);
        // Fresh parameters for each case keep the flags of one row from showing up in the next.
        PhotoParameters scan;
        FillScanSettings(scan, panel, c.options, &values);
        EXPECT_EQ(scan.frameCount, c.frames);
        EXPECT_NEAR(scan.sweepAngle, c.degrees, 1e-9);
        EXPECT_EQ(scan.flags, c.flags);
    }
}

TEST_F(ScanSettings, ModelFlagsKindAndNamesComeFromTheValuesAndFields)
{
    TableValues values{{74, 1}, {75, 1}, {61, 2.5}, {51, 5},   {52, 2},   {53, 3},   {54, 1}, {62, 1},
                       {91, 1}, {92, 1}, {93, 1},   {136, 13}, {60, 0.3}, {59, 1.5}, {1, 0.5}};
    OBJECT chosen;
    chosen.setName("Chosen model");
    panel->setFieldObject("model3Object", &chosen);
    panel->setFieldText("modelObject", " Middle one");
    MODEL_BUILD_SETTINGS model;
    FillModelBuildSettings(model, panel, false, &values);
    EXPECT_EQ(model.modelKind, 4);
    EXPECT_EQ(model.modelPrecision, 2.5);
    EXPECT_EQ(model.mediumCount, 0.3);
    EXPECT_EQ(model.mediumPrecision, 1.5);
    EXPECT_EQ(model.simplePrecision, 0.5);
    // The parts add up to 0xD37EE4. The second fill below drops 0xE00 and 0xC0 and adds 0x100,
    // which leaves 0xD37124.
    const uint32_t expected =
        1u << 2 | 2u << 4 | 0xC0u | 0xE00u | 3u << 12 | 1u << 14 | 0x30000u | 5u << 20 | 0x800000u;
    EXPECT_EQ(model.flags, expected);
    // The leading blank survives: a name is tested for being blank but is not trimmed.
    EXPECT_EQ(model.middleName, " Middle one");
    EXPECT_EQ(model.complexName, "Complex");  // the field holds an object
    FillModelBuildSettings(model, panel, true, &values);
    EXPECT_EQ(model.flags, (expected & ~0xE00u & ~0xC0u) | 0x100u);
    // The chosen object lives on this test's stack and the panel outlives it, so the field has to
    // let go of it first.
    panel->setFieldObject("model3Object", nullptr);

    // A copy shares the level deviation values.
    auto* shared = new TableValues{};
    // This reference is the one the model takes over: the count is 2 while the copy lives and 1
    // afterwards, so setLevelDeviation adds none of its own and the copy adds exactly one.
    shared->addRef();
    model.setLevelDeviation(shared);
    {
        MODEL_BUILD_SETTINGS copy(model);
        EXPECT_EQ(copy.levelDeviation, shared);
        EXPECT_EQ(shared->references(), 2);
        EXPECT_EQ(copy.flags, model.flags);
    }
    EXPECT_EQ(shared->references(), 1);
}

TEST_F(ScanSettings, TheServiceFillsFromTheMarkingPanelOrAnswersZero)
{
    const double precision = 2.0;
    // The precision goes into the panel's own process values, because the service is given no
    // values and has to find them through the panel.
    ASSERT_EQ(panel->processValues()->setValue(61, PROPERTY_DOUBLE, &precision), 0);
    MODEL_BUILD_SETTINGS model;
    EXPECT_EQ(GetModelBuildSettings(model), 1);
    EXPECT_EQ(model.modelPrecision, 2.0);
    UnlinkObjects(&PanelList, panel);
    MODEL_BUILD_SETTINGS untouched;
    // The 7 is a marker: when no panel is linked, the service must answer 0 before it writes
    // anything.
    untouched.modelPrecision = 7;
    EXPECT_EQ(GetModelBuildSettings(untouched), 0);
    EXPECT_EQ(untouched.modelPrecision, 7);
    // Puts the list back as SetUp left it, before the fixture's teardown runs.
    LinkObjects(&PanelList, panel);
}

// ---- Level deviation values ----------------------------------------------------------------

struct LevelCase {
    int first, last;
    double firstMax, lastMax;
    int level;
    double expectedMax;
};

TEST(LevelDeviation, TheDeviationIsInterpolatedBetweenTheLastAndTheFirstLevel)
{
    // Level 6 lies halfway between 2 and 10, so the result is halfway between 0.5 and 0.1, that is
    // 0.3. Levels 11 and 1 are outside the range and give 0. When first and last are both 4 there
    // is no span to divide by, and the last level's 0.7 is used.
    const LevelCase cases[] = {
        {10, 2, 0.1, 0.5, 6, 0.3},  {10, 2, 0.1, 0.5, 11, 0.0}, {10, 2, 0.1, 0.5, 1, 0.0},
        {10, 2, 0.1, 0.5, 10, 0.1}, {10, 2, 0.1, 0.5, 2, 0.5},  {4, 4, 0.2, 0.7, 4, 0.7},
    };
    for (const LevelCase& c : cases) {
        // The second pair of limits is twice the first, so value 2 must come out as twice value 1
        // if each is computed from its own pair.
        TableValues values{{66, c.first},   {63, c.last},         {67, c.firstMax},
                           {64, c.lastMax}, {68, 2 * c.firstMax}, {65, 2 * c.lastMax}};
        LEVEL_DEVIATION_VALUES* levels = MakeLevelDeviationValues(&values);
        ASSERT_EQ(levels->references(), 1);
        // The level is set after the values are made, so the deviations must follow the current
        // level and not the one at creation.
        ASSERT_EQ(levels->setValue(3, PROPERTY_INT, &c.level), 0);
        EXPECT_NEAR(Real(levels, 1), c.expectedMax, 1e-12) << c.first << " " << c.last << " at " << c.level;
        EXPECT_NEAR(Real(levels, 2), 2 * c.expectedMax, 1e-12);
        EXPECT_EQ(Whole(levels, 3), c.level);
        levels->release();
    }
}

TEST(LevelDeviation, OptionsComeFromTheProcessValuesAndOnlyTheirIdsAreSettable)
{
    TableValues values{{71, 1}, {73, 1}, {95, 0}, {96, 1}, {98, 1}, {117, 1}, {75, 0}, {112, 3}, {113, 4}};
    LEVEL_DEVIATION_VALUES* levels = MakeLevelDeviationValues(&values);
    EXPECT_EQ(Whole(levels, 12), 1);
    EXPECT_EQ(Whole(levels, 28), 1);
    EXPECT_EQ(Whole(levels, 50), 0);
    EXPECT_EQ(Whole(levels, 51), 1);
    EXPECT_EQ(Whole(levels, 52), 1);
    EXPECT_EQ(Whole(levels, 55), 2) << "117 set and 75 clear";
    EXPECT_EQ(Whole(levels, 53), 3);
    EXPECT_EQ(Whole(levels, 56), 4);
    levels->release();
    // Option bit 8 is the zoom system's value 135.
    COUNTED_CALLBACK_LIST* previous = AcquireZoomSystem();
    // The test's zoom system must be in place while the values are made. The earlier one is back
    // before 55 and 91 are read, so whatever it supplies has to be picked up during the making.
    SetZoomSystem(new TableValues{{135, 1}});
    TableValues noTurn{{117, 1}};
    levels = MakeLevelDeviationValues(&noTurn);
    SetZoomSystem(previous);
    if (previous)
        previous->release();
    EXPECT_EQ(Whole(levels, 55), 1) << "an unreadable 75 counts as set";
    EXPECT_EQ(Whole(levels, 91), 1);

    std::vector<std::pair<int, int>> told;
    // The lambda captures nothing, so it converts to a plain function pointer, and the vector
    // travels as the untyped argument. The vector is declared before the call and still exists
    // when the values are released.
    levels->advise(
        [](void* d, int a, int b) {
            static_cast<std::vector<std::pair<int, int>>*>(d)->push_back({a, b});
        },
        &told);
    const int three = 3, two = 2, one = 1;
    EXPECT_EQ(levels->setValue(55, PROPERTY_INT, &three), 1);
    EXPECT_EQ(Whole(levels, 55), 1) << "a refused value changes nothing";
    EXPECT_EQ(levels->setValue(55, PROPERTY_INT, &two), 0);
    // These ids can be read but not set; among them are 1 and 2, which are worked out from the
    // level.
    for (int id : {1, 2, 5, 6, 8, 9, 10, 11, 12, 14, 15})
        EXPECT_EQ(levels->setValue(id, PROPERTY_INT, &one), 1) << id;
    for (int id : {4, 7, 28, 29, 30, 50, 51, 52, 53, 54, 56, 91})
        EXPECT_EQ(levels->setValue(id, PROPERTY_INT, &one), 0) << id;
    EXPECT_EQ(Whole(levels, 91), 1);
    // Drops whatever the accepted writes above reported, so that what follows belongs to the level
    // change alone.
    told.clear();
    EXPECT_EQ(levels->setValue(3, PROPERTY_INT, &one), 0);
    // Changing the level also changes both deviations, so they are reported too, ahead of the
    // level itself.
    EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {3, 2}}));
    int unknown = 0;
    EXPECT_EQ(levels->getValue(13, PROPERTY_INT, &unknown), 1);

    int ids[20];
    // The count goes in as the room in the array and comes back as the number of ids written, here
    // 12.
    int count = 20;
    ASSERT_EQ(levels->listIds(ids, &count), 0);
    // The level leads the list. Ids such as 28, 50 and 91 can be read and set above and yet are
    // not listed.
    EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(levels->describe(12, 1, &d), 0);
    EXPECT_STREQ(d.name,
                 "\xD0\xAE\xD1\x81\xD1\x82\xD0\xB8\xD1\x80\xD0\xBE\xD0\xB2\xD0\xBA\xD0\xB0 "
                 "\xD1\x81\xD0\xB8\xD1\x81\xD1\x82\xD0\xB5\xD0\xBC\xD1\x8B");
    ASSERT_EQ(levels->describe(1, 1, &d), 0);
    EXPECT_STREQ(d.name, "Deviation (max), mm");
    EXPECT_EQ(d.extra, 3);
    levels->release();
}

}  // namespace scan_settings_test
