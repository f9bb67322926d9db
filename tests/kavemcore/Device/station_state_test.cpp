// Station state accessors over the settings store.

#include "Device/StationState.h"
#include "mainlib/StationSettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace station_state_test {

// Keeps the holder row and puts it back.
class HolderPlane : public ::testing::Test {
protected:
    void SetUp() override { std::memcpy(saved, RegistryValue("CurrentHolder"), sizeof saved); }
    void TearDown() override { std::memcpy(RegistryValue("CurrentHolder"), saved, sizeof saved); }

    double saved[4] = {};
};

}  // namespace station_state_test

using station_state_test::HolderPlane;

TEST_F(HolderPlane, NormalAndOffsetFromTheStoredDirection)
{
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
    EXPECT_EQ(std::memcmp(RegistryValue("CurrentHolder"), zero, sizeof zero), 0);
    PLANE p;
    GetHolderPlane(&p);
    EXPECT_EQ(p.normal.z, 1);
    EXPECT_EQ(p.d, 0);
}

TEST(StationSettingInt, RowValueOrTheFallback)
{
    int32_t* add = static_cast<int32_t*>(RegistryValue("Add Contours"));
    const int32_t saved = *add;
    EXPECT_EQ(StationSettingInt("Add Contours", 7), 1);  // its default
    *add = 0;
    EXPECT_EQ(StationSettingInt("Add Contours", 7), 0);
    *add = saved;
    EXPECT_EQ(StationSettingInt("no such setting", 7), 7);
}
