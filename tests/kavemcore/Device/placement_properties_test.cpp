// The placement's seven values, the angle decomposition and the accessor.

#include "Device/PlacementProperties.h"
#include "Device/StationBasis.h"
#include "devoru/Devoru.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace placement_properties_test {

// Checks how a placement is split into seven numbered values and put together again. Ids 2 to 4
// are angles in degrees, 5 to 7 the shift and 8 the scale; PLACEMENT_PROPERTIES reads and writes
// them through an accessor on a BASIS, so a write shows in that basis at once. The angle functions
// below it work in radians. The properties answer 0 for success and 1 for refusal.
TEST(PlacementAngles, FromAnglesTurnsAboutXThenYThenMinusZ)
{
    SPIN spin;
    const double aboutZ[3] = {0.5, 0, 0};
    SpinFromAngles(spin, aboutZ);
    const DEVORU v = spin(DEVORU(1, 0, 0));
    EXPECT_NEAR(v.x, std::cos(0.5), 1e-12);
    EXPECT_NEAR(v.y, -std::sin(0.5), 1e-12) << "the first angle turns about -z";
    EXPECT_NEAR(v.z, 0, 1e-12);

    // The export basis keeps its own order: x (Ax) y (Ay) z (Az), z acting first.
    const double values[6] = {10, 20, 30, 0, 0, 0};
    BASIS basis;
    MakeExportBasis(basis, values);
    const double d = M_PI / 180;
    // The components are compared one by one, which also fixes the sign: a spin and its negative
    // are the same turn but would not both pass.
    const SPIN expected = SPIN(DEVORU(1, 0, 0), 30 * d) * SPIN(DEVORU(0, 1, 0), 20 * d) * SPIN(DEVORU(0, 0, 1), 10 * d);
    EXPECT_NEAR(basis.spin.w, expected.w, 1e-12);
    EXPECT_NEAR(basis.spin.x, expected.x, 1e-12);
    EXPECT_NEAR(basis.spin.y, expected.y, 1e-12);
    EXPECT_NEAR(basis.spin.z, expected.z, 1e-12);
}

TEST(PlacementAngles, ToAnglesInvertsFromAngles)
{
    // The middle angle stays inside ±pi/2 and the others inside ±pi. Within these ranges the split
    // is unique, so the angles themselves can be compared.
    const double cases[][3] = {{0.1, 0.2, 0.3}, {-2.5, 1.2, 3.0}, {3.1, -1.5, -0.4}, {0, 0, 0}};
    for (const auto& angles : cases) {
        SPIN spin;
        SpinFromAngles(spin, angles);
        double back[3];
        SpinToAngles(spin, back);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], angles[k], 1e-9) << k;
    }
    // At y = 90 degrees only the sum of the z and x turns is fixed.
    const double locked[3] = {0.4, M_PI / 2, 0};
    SPIN spin, again;
    SpinFromAngles(spin, locked);
    double back[3];
    SpinToAngles(spin, back);
    SpinFromAngles(again, back);
    // The angles may come back split differently here, so the two turns are compared by where they
    // carry a point.
    const DEVORU a = spin(DEVORU(0.2, 0.5, -0.1)), b = again(DEVORU(0.2, 0.5, -0.1));
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(PlacementProperties, MaskDescribesButAllSevenAreListedAndRead)
{
    BASIS basis(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 2, 3), 1.5, 7);
    // Bit k of the mask describes id k + 2: 0x48 has bits 3 and 6, hence ids 5 and 8. The basis is
    // used by pointer and must outlive the properties.
    PLACEMENT_PROPERTIES values(new PLACEMENT_COPY_ACCESSOR(&basis), 0x48);
    int ids[10], count = 10;
    EXPECT_EQ(values.listIds(ids, &count), 0);
    ASSERT_EQ(count, 7);
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(ids[k], k + 2);
    // The count goes in as the room in ids and comes out as the number listed, so a room of 3
    // limits the list to 3.
    count = 3;
    values.listIds(ids, &count);
    EXPECT_EQ(count, 3);

    const char* described[9] = {};
    for (int id = 0; id <= 8; ++id) {
        PROPERTY_DESCRIPTOR d;
        // The name is read after d has gone out of scope, so it must point to storage that
        // outlives the descriptor.
        if (values.describe(id, 1, &d) == 0)
            described[id] = d.name;
        double value = -1;
        EXPECT_EQ(values.getValue(id, PROPERTY_DOUBLE, &value), id >= 2 ? 0 : 1) << id;
    }
    EXPECT_STREQ(described[5], "Trans Ox");
    EXPECT_STREQ(described[8], "Magn");
    for (int id : {0, 1, 2, 3, 4, 6, 7})
        EXPECT_EQ(described[id], nullptr) << id;
    PROPERTY_DESCRIPTOR d;
    // The same id that is described for a second argument of 1 is refused for 2.
    EXPECT_EQ(values.describe(5, 2, &d), 1);
    values.describe(8, 1, &d);
    EXPECT_EQ(d.extra, 5);
    values.describe(5, 1, &d);
    EXPECT_EQ(d.type, 3);
    EXPECT_EQ(d.editKind, 3);
    EXPECT_EQ(d.extra, 3);

    double value = 0;
    values.getValue(7, PROPERTY_DOUBLE, &value);
    EXPECT_EQ(value, 3);
    values.getValue(4, PROPERTY_DOUBLE, &value);
    EXPECT_EQ(value, 0);
    const double shift = -4;
    EXPECT_EQ(values.setValue(6, PROPERTY_DOUBLE, &shift), 0);
    EXPECT_EQ(basis.shift.y, -4);
}

TEST(PlacementProperties, AngleAndScaleWritesKeepTheRest)
{
    BASIS basis(SPIN(DEVORU(0, 0, 1), 0), DEVORU(1, 2, 3), 1.0, 0x1234);
    PLACEMENT_PROPERTIES values(new PLACEMENT_COPY_ACCESSOR(&basis));
    const double thirty = 30;
    ASSERT_EQ(values.setValue(2, PROPERTY_DOUBLE, &thirty), 0);
    double value = 0;
    values.getValue(2, PROPERTY_DOUBLE, &value);
    // The angle passes through the spin and back, so it is compared with a tolerance; flags and
    // shift are not recomputed and must match exactly.
    EXPECT_NEAR(value, 30, 1e-9);
    values.getValue(3, PROPERTY_DOUBLE, &value);
    EXPECT_NEAR(value, 0, 1e-9);
    EXPECT_EQ(basis.flags, 0x1234);
    EXPECT_EQ(basis.shift.z, 3);

    const int two = 2;
    // The value is converted from the caller's type: the int 2 is stored as 2.0 and can be read
    // back as an int.
    ASSERT_EQ(values.setValue(8, PROPERTY_INT, &two), 0);
    EXPECT_EQ(basis.scale, 2.0);
    int asInt = 0;
    EXPECT_EQ(values.getValue(8, PROPERTY_INT, &asInt), 0);
    EXPECT_EQ(asInt, 2);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    int badInt = 0;
    basis.scale = nan;
    EXPECT_EQ(values.getValue(8, PROPERTY_INT, &badInt), 1);  // NaN does not convert
    // 9 and 1 are the first ids outside the range 2 to 8.
    EXPECT_EQ(values.setValue(9, PROPERTY_DOUBLE, &thirty), 1);
    EXPECT_EQ(values.setValue(1, PROPERTY_DOUBLE, &thirty), 1);
}

TEST(PlacementProperties, WithoutAPlacementEveryAccessAnswersOne)
{
    PLACEMENT_PROPERTIES none(nullptr);
    PLACEMENT_PROPERTIES nullBasis(new PLACEMENT_COPY_ACCESSOR(nullptr));
    const double one = 1;
    double value = 0;
    for (PLACEMENT_PROPERTIES* values : {&none, &nullBasis}) {
        EXPECT_EQ(values->getValue(5, PROPERTY_DOUBLE, &value), 1);
        EXPECT_EQ(values->setValue(5, PROPERTY_DOUBLE, &one), 1);
    }
    BASIS out;
    PLACEMENT_COPY_ACCESSOR accessor(nullptr);
    // The accessor reports the other way round from the properties: here 0 means that there was no
    // basis to read or write.
    EXPECT_EQ(accessor.get(out), 0);
    EXPECT_EQ(accessor.set(out), 0);
}

}  // namespace placement_properties_test
