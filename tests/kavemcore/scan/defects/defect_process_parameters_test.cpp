/*
 * Checks that the record of defect processing parameters works as a property source: values are
 * read and written by id and type, converted on the way, and a refused id or value changes
 * nothing. A status of 0 means done and 1 means refused. A listener added with advise hears of a
 * write through a plain callback. The record is reference counted, and its margins are taken from
 * the global first-frame settings at the moment it is made.
 */
#include "scan/defects/DefectProcessParameters.h"

#include "Photo/PhotoFrameSettings.h"
#include "document/PropertySet.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace defect_process_parameters_test {

// The listener gets itself back through the untyped data pointer, so it must live until unadvise.
struct Notices {
    std::vector<std::pair<int, int>> seen;
    static void record(void* data, int a, int b) { static_cast<Notices*>(data)->seen.push_back({a, b}); }
};

// Holds the one reference that MakeDefectProcessParameters hands out and gives it back even when
// an ASSERT leaves the test early.
struct Record {
    Record() : p(MakeDefectProcessParameters()) {}
    ~Record() { p->release(); }
    DEFECT_PROCESS_PARAMETERS* p;
};

TEST(DefectProcessParameters, UnknownIdsAreRefusedAndLeaveTheOutput)
{
    Record r;
    // 2 lies in a gap between the ids 1 and 3, and 29 is just past the last one, 28. The 77 shows
    // that a refused read writes nothing.
    for (int id : {0, 2, 29, -1}) {
        int out = 77;
        EXPECT_EQ(r.p->getValue(id, PROPERTY_INT, &out), 1) << id;
        EXPECT_EQ(out, 77) << id;
        EXPECT_EQ(r.p->setValue(id, PROPERTY_INT, &out), 1) << id;
    }
    int count = 9;
    EXPECT_EQ(r.p->listIds(nullptr, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(r.p->count(), -1);
    PROPERTY_DESCRIPTOR d;
    EXPECT_EQ(r.p->describe(8, 1, &d), 1);
}

TEST(DefectProcessParameters, FlagsStoreWhetherNonZeroAndNotify)
{
    Record r;
    Notices notices;
    r.p->advise(&Notices::record, &notices);
    int out = 0;
    ASSERT_EQ(r.p->getValue(OLD_DEFECT_USE_SINUS, PROPERTY_INT, &out), 0);
    EXPECT_EQ(out, 0);
    const int five = 5;
    ASSERT_EQ(r.p->setValue(OLD_DEFECT_USE_SINUS, PROPERTY_INT, &five), 0);
    ASSERT_EQ(notices.seen.size(), 1u);
    EXPECT_EQ(notices.seen[0], std::make_pair(static_cast<int>(OLD_DEFECT_USE_SINUS), 2));
    ASSERT_EQ(r.p->getValue(OLD_DEFECT_USE_SINUS, PROPERTY_INT, &out), 0);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(r.p->flags, 1u << 2);
    // 0.5 is tested as a double: cut to an int first it would be 0, and bit 4 would stay clear.
    const double half = 0.5;
    ASSERT_EQ(r.p->setValue(OLD_DEFECT_MAKE_NEW_LINK, PROPERTY_DOUBLE, &half), 0);
    EXPECT_EQ(r.p->flags, (1u << 2) | (1u << 4));
    const int zero = 0;
    ASSERT_EQ(r.p->setValue(OLD_DEFECT_USE_SINUS, PROPERTY_BOOL, &zero), 0);
    EXPECT_EQ(r.p->flags, 1u << 4);
    // notices is destroyed before r, so the record has to drop its pointer first.
    r.p->unadvise(&Notices::record, &notices);
}

TEST(DefectProcessParameters, ValuesConvertAsPropertyValues)
{
    Record r;
    int asInt = 0;
    ASSERT_EQ(r.p->getValue(OLD_DEFECT_SQUARE_EQUAL, PROPERTY_INT, &asInt), 0);
    // The expected number comes from the shared converter, so no rounding rule for 0.7 is fixed
    // here.
    int expected = -1;
    const double stored = 0.7;
    ASSERT_EQ(ConvertPropertyValue(&expected, PROPERTY_INT, &stored, PROPERTY_DOUBLE), 0);
    EXPECT_EQ(asInt, expected);
    double asDouble = 0;
    ASSERT_EQ(r.p->getValue(OLD_DEFECT_LEVEL_FROM, PROPERTY_DOUBLE, &asDouble), 0);
    EXPECT_EQ(asDouble, 70.0);
    const double level = 12.9;
    ASSERT_EQ(r.p->setValue(OLD_DEFECT_LEVEL_TO, PROPERTY_DOUBLE, &level), 0);
    EXPECT_EQ(r.p->levelTo, 12);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(r.p->setValue(OLD_DEFECT_LEVEL_TO, PROPERTY_DOUBLE, &nan), 1);
    EXPECT_EQ(r.p->levelTo, 12);
    const int angle = 60;
    ASSERT_EQ(r.p->setValue(OLD_DEFECT_RAY_ANGLE, PROPERTY_INT, &angle), 0);
    EXPECT_EQ(r.p->rayAngle, 60.0);
}

TEST(DefectProcessParameters, ConstructionValues)
{
    Record r;
    struct Case {
        int id;
        double value;
    };
    const Case cases[] = {{1, 0},   {3, 1},    {8, 70},    {9, -1},  {10, -1},  {11, 400}, {12, 5},
                          {13, 5},  {14, 0.7}, {15, 0},    {16, 1},  {17, 1},   {18, 0},   {19, 1},
                          {20, 90}, {21, 0},   {22, 0},    {23, 1},  {24, 70},  {25, -1},  {26, 0.7},
                          {27, 0},  {28, 0}};
    for (const Case& c : cases) {
        double out = -99;
        ASSERT_EQ(r.p->getValue(c.id, PROPERTY_DOUBLE, &out), 0) << c.id;
        EXPECT_DOUBLE_EQ(out, c.value) << c.id;
    }
    EXPECT_EQ(r.p->spare, 4);
}

TEST(DefectProcessParameters, MarginsComeFromTheFirstFrame)
{
    // The frame is global: it is saved, changed and put back before a margin is read from the
    // record, so the values found below must have been copied when the record was made.
    int saved[4] = {0, 0, 0, 0};
    GetFrame1Pixels(&saved[0], &saved[1], &saved[2], &saved[3]);
    SetFrame1Pixels(10, 20, 30, 40);
    int left = 0, top = 0, right = 0, bottom = 0;
    GetFrame1Pixels(&left, &top, &right, &bottom);
    Record r;
    SetFrame1Pixels(saved[0], saved[1], saved[2], saved[3]);
    // The ids run left, right, top, bottom, unlike the getter's left, top, right, bottom. Equal
    // margins would hide a swap.
    ASSERT_NE(left, right);
    const int expected[4] = {left, right, top, bottom};
    for (int i = 0; i < 4; ++i) {
        int out = -1;
        ASSERT_EQ(r.p->getValue(OLD_DEFECT_MARGIN_LEFT + i, PROPERTY_INT, &out), 0);
        EXPECT_EQ(out, expected[i]) << i;
    }
}

TEST(DefectProcessParameters, TheLastReleaseDeletesTheRecord)
{
    auto* p = MakeDefectProcessParameters();
    EXPECT_EQ(p->addRef(), 2);
    EXPECT_EQ(p->release(), 1);
    // The last release has to free this buffer along with the record.
    p->owned = new char[8];
    EXPECT_EQ(p->release(), 0);  // LSan finds the record or its buffer when kept
}

}  // namespace defect_process_parameters_test
