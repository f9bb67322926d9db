// Station state accessors over the settings store.

#include "Device/StationState.h"
#include "mainlib/StationSettings.h"
#include "mainlib/StationState.h"
#include "mainlib/Events.h"
#include "document/PropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace station_state_test {

// Keeps the holder row and puts it back.
class HolderPlane : public ::testing::Test {
protected:
    // RegistryValue gives the address of the stored row itself, so the four doubles are copied out
    // here and written back in place afterwards.
    void SetUp() override { std::memcpy(saved, RegistryValue("CurrentHolder"), sizeof saved); }
    void TearDown() override { std::memcpy(RegistryValue("CurrentHolder"), saved, sizeof saved); }

    double saved[4] = {};
};

}  // namespace station_state_test

using station_state_test::HolderPlane;

TEST_F(HolderPlane, NormalAndOffsetFromTheStoredDirection)
{
    // The normal is the negated direction divided by its length, and d is the negated fourth
    // number divided by the same length. For {3, 0, 4, -10} the length is 5, giving (-0.6, 0,
    // -0.8) and d = 10 / 5 = 2. Without a usable direction the fourth number is ignored.
    struct Case {
        double row[4];
        double nx, ny, nz, d;
    } cases[] = {
        {{0, 0, 2, 4}, 0, 0, -1, -2},
        {{3, 0, 4, -10}, -0.6, 0, -0.8, 2},
        {{0, 0, 0, 7}, 0, 0, 1, 0},           // no direction: z = 0
        {{0.0005, 0, 0.0005, 7}, 0, 0, 1, 0},  // |s|^2 = 5e-7: still none
    };
    for (const Case& c : cases) {
        SetHolderPlane(c.row);
        const double* stored = static_cast<const double*>(RegistryValue("CurrentHolder"));
        // The row is stored bit for bit as given, even without a direction; the scaling takes
        // place when the plane is read.
        EXPECT_EQ(std::memcmp(stored, c.row, sizeof c.row), 0);
        PLANE p;
        GetHolderPlane(&p);
        EXPECT_NEAR(p.normal.x, c.nx, 1e-15) << c.row[0];
        EXPECT_NEAR(p.normal.y, c.ny, 1e-15) << c.row[0];
        EXPECT_NEAR(p.normal.z, c.nz, 1e-15) << c.row[0];
        EXPECT_NEAR(p.d, c.d, 1e-15) << c.row[0];
    }
}

TEST_F(HolderPlane, DefaultRowGivesTheGroundPlane)
{
    const double zero[4] = {0, 0, 0, 0};
    // Holds only while the row has its default, which is why the fixture restores it after each
    // test. The zeros then lead to the plane z = 0.
    EXPECT_EQ(std::memcmp(RegistryValue("CurrentHolder"), zero, sizeof zero), 0);
    PLANE p;
    GetHolderPlane(&p);
    EXPECT_EQ(p.normal.z, 1);
    EXPECT_EQ(p.d, 0);
}

TEST(StationSettingInt, RowValueOrTheFallback)
{
    // Points into the store, so a write through it is what the next StationSettingInt call sees.
    int32_t* add = static_cast<int32_t*>(RegistryValue("Add Contours"));
    const int32_t saved = *add;
    // The fallback 7 differs from the stored 1, so the result shows which of the two was used.
    EXPECT_EQ(StationSettingInt("Add Contours", 7), 1);  // its default
    *add = 0;
    // A stored 0 is a value like any other and must not bring in the fallback.
    EXPECT_EQ(StationSettingInt("Add Contours", 7), 0);
    *add = saved;
    EXPECT_EQ(StationSettingInt("no such setting", 7), 7);
}

namespace station_state_test {

// Keeps the zoom line's rows and transformation.
class ZoomLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each row holds two doubles, 16 bytes: the first end goes to saved[0] and saved[1], the
        // second to saved[2] and saved[3].
        std::memcpy(saved, RegistryValue("CorrectPoint1"), 16);
        std::memcpy(saved + 2, RegistryValue("CorrectPoint2"), 16);
    }
    void TearDown() override
    {
        std::memcpy(RegistryValue("CorrectPoint1"), saved, 16);
        std::memcpy(RegistryValue("CorrectPoint2"), saved + 2, 16);
        // The transformation is not saved but set to the identity, so a test that needs a shift
        // has to set it itself.
        ZoomLineTransform() = CONFORM();
    }
    // Both ends as value, position, value, position, copied so that a later change of the rows
    // does not alter the result.
    static std::vector<double> ends()
    {
        const double* a = static_cast<const double*>(RegistryValue("CorrectPoint1"));
        const double* b = static_cast<const double*>(RegistryValue("CorrectPoint2"));
        return {a[0], a[1], b[0], b[1]};
    }
    double saved[4] = {};
};

// Kept at namespace level because the sender and the listener are lambdas without captures.
std::vector<std::pair<int, double>> gSent;
int gSettingsEvents = 0;

}  // namespace station_state_test

using station_state_test::ZoomLine;

TEST_F(ZoomLine, EndsFitsAndTheMappedImagePoints)
{
    InitZoomLine();
    EXPECT_EQ(ends(), (std::vector<double>{256.0, 5.0, 256.0, 507.0}));
    const double values[4] = {250.0, 260.0, 300.0, 270.0};
    const int positions[4] = {10, 100, 200, 300};
    // A shift is set beforehand so that the reset by SetZoomLineEnds can be seen.
    ZoomLineTransform().shift = DEVORU(0, 5, 5);
    // Only the first and the last of the counted pairs are used: with three pairs that is (250,
    // 10) and (300, 200), and the middle one is passed over.
    SetZoomLineEnds(values, positions, 3);
    EXPECT_EQ(ends(), (std::vector<double>{250.0, 10.0, 300.0, 200.0}));
    EXPECT_EQ(ZoomLineTransform().shift.y, 0.0);  // back to the identity
    // Two pairs fit as their ends; more pairs by least squares.
    FitZoomLine(values, positions, 2);
    EXPECT_EQ(ends(), (std::vector<double>{250.0, 10.0, 260.0, 100.0}));
    const double line[3] = {1.0, 3.0, 5.0};
    const int at[3] = {0, 1, 3};
    // The means are 4/3 for the position and 3 for the value, and the slope is 6 / (14/3) = 9/7.
    // The ends are the fitted values at the first and last position, 9/7 at 0 and 36/7 at 3.
    FitZoomLine(line, at, 3);  // value = 9/7 + 9/7 x
    const std::vector<double> fitted = ends();
    EXPECT_NEAR(fitted[0], 9.0 / 7.0, 1e-12);
    EXPECT_EQ(fitted[1], 0.0);
    EXPECT_NEAR(fitted[2], 36.0 / 7.0, 1e-12);
    EXPECT_EQ(fitted[3], 3.0);
    // With the identity the image points are the ends.
    SetZoomLineEnds(values, positions, 4);
    double first[2], second[2];
    MapZoomLine(first, second);
    EXPECT_DOUBLE_EQ(first[0], 250.0);
    EXPECT_DOUBLE_EQ(first[1], 10.0);
    EXPECT_DOUBLE_EQ(second[0], 270.0);
    EXPECT_DOUBLE_EQ(second[1], 300.0);
    // A shift (0, 2, 3) moves them by (+2, -3).
    ZoomLineTransform().shift = DEVORU(0, 2, 3);
    MapZoomLine(first, second);
    EXPECT_DOUBLE_EQ(first[0], 252.0);
    EXPECT_DOUBLE_EQ(first[1], 7.0);
}

TEST_F(ZoomLine, TheAxisLineFromRowsIsTheFittedLineAtTheFirstAndLastRowAndKeepsTheTransformation)
{
    InitZoomLine();
    // Unlike SetZoomLineEnds, SetAxisLineFromRows must leave this shift alone, which is checked
    // after both fits.
    ZoomLineTransform().shift = DEVORU(0, 1, 0);
    // Two columns on each of two rows: the line through their means.
    const double columns[4] = {250.5, 250.5, 251.0, 251.0};
    const int rows[4] = {0, 100, 100, 0};
    SetAxisLineFromRows(columns, rows, 4);
    std::vector<double> line = ends();
    EXPECT_NEAR(line[0], 250.75, 1e-12);
    EXPECT_EQ(line[1], 0.0);
    // These points lie exactly on a line of slope 0.01 per row: 250 + 0.01 * 100 = 251 and 250 +
    // 0.01 * 500 = 255.
    const double fitted[3] = {250.0, 251.0, 255.0};
    const int at[3] = {10, 110, 510};
    SetAxisLineFromRows(fitted, at, 3);
    line = ends();
    EXPECT_NEAR(line[0], 250.0, 1e-9);
    EXPECT_EQ(line[1], 10.0);
    EXPECT_NEAR(line[2], 255.0, 1e-9);
    EXPECT_EQ(line[3], 510.0);
    EXPECT_EQ(ZoomLineTransform().shift.y, 1.0);
    // One row, or every row the same, gives no line: nothing changes.
    const int same[3] = {40, 40, 40};
    // With no spread between the rows a slope cannot be computed, so the stored ends have to stay
    // as they were.
    SetAxisLineFromRows(fitted, same, 3);
    SetAxisLineFromRows(fitted, at, 1);
    EXPECT_EQ(ends(), line);
}

TEST(ShaftBeatTable, ReplacedWholeAndEmptiedByNoPairs)
{
    const double angles[3] = {0.0, 1.0, 2.0}, deviations[3] = {0.5, -0.25, 0.125};
    SetShaftBeatTable(angles, deviations, 3);
    std::vector<double> a, d;
    EXPECT_EQ(GetShaftBeatTable(&a, &d), 3);
    EXPECT_EQ(a, (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(d, (std::vector<double>{0.5, -0.25, 0.125}));
    // The single pair taken from the middle must replace all three former ones and not be merged
    // into them.
    SetShaftBeatTable(angles + 1, deviations + 1, 1);
    EXPECT_EQ(GetShaftBeatTable(&a, &d), 1);
    EXPECT_EQ(d, (std::vector<double>{-0.25}));
    // With a count of 0 the arrays may be null, and this empties the table.
    SetShaftBeatTable(nullptr, nullptr, 0);
    // Either list can be left out by passing null; the one asked for is emptied along with the
    // table.
    EXPECT_EQ(GetShaftBeatTable(&a, nullptr), 0);
    EXPECT_TRUE(a.empty());
}

TEST(CameraPixelSize, StoredSentToTheScenesAndAnnounced)
{
    const double x = RegistryImageX, y = RegistryImageY;
    station_state_test::gSent.clear();
    station_state_test::gSettingsEvents = 0;
    // The sender is global. It notes each id with its value, and the type check comes before the
    // buffer is read as a double.
    SetSceneValueSender([](int id, int type, void* buffer) {
        EXPECT_EQ(type, PROPERTY_DOUBLE);
        station_state_test::gSent.emplace_back(id, *static_cast<double*>(buffer));
        return 1;
    });
    // The address of key identifies this listener, so adding and removing must use the same one.
    int key = 0;
    AddEventListener(7953, &key, [](void*, void*) { ++station_state_test::gSettingsEvents; });
    // The second argument is a ratio and not a size: y becomes 200 * 1.5 = 300.
    SetCameraPixelSize(200.0, 1.5);
    RemoveEventListener(7953, &key);
    SetSceneValueSender(nullptr);
    EXPECT_EQ(RegistryImageX, 200.0);
    EXPECT_EQ(RegistryImageY, 300.0);
    // Both values are sent, x before y, yet the change is announced by a single event.
    EXPECT_EQ(station_state_test::gSent, (std::vector<std::pair<int, double>>{{38, 200.0}, {39, 300.0}}));
    EXPECT_EQ(station_state_test::gSettingsEvents, 1);
    double size = 0, ratio = 0;
    GetCameraPixelSize(&size, &ratio);
    EXPECT_EQ(size, 200.0);
    EXPECT_EQ(ratio, 1.5);
    // The checks above are EXPECTs, which do not leave the function, so the former sizes are put
    // back even when one fails.
    RegistryImageX = x;
    RegistryImageY = y;
}

TEST(StationColours, TheSixDistinctColoursRepeat)
{
    // Checks only that indices 6 to 11 repeat 0 to 5, not that the six colours differ from one
    // another.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetDistinctColor(i + 6), GetDistinctColor(i)) << i;
}
