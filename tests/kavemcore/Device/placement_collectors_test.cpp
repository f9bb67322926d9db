// Frame arithmetic of the cut-placement collectors: composition, carried
// points and planes, the identity test, layer plane choice and the
// point/sphere split of primitive leaves.

#include "Device/PlacementCollectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace placement_collectors_test {

// Checks the geometry of cut placements through small tables and worked cases. A placement turns a
// point, then scales it, then shifts it, and composing two must equal applying the inner and then
// the outer one, for points and planes alike. A chosen layer plane has to give normal · reference
// + d <= 0. The tests share only this zero turn and need no order.
const SPIN kNoTurn(DEVORU(0, 0, 1), 0);

// The limit for a shift lies between 5e-9 and 2e-8. A turn of 1e-6 alters the spin's w by only
// about 1e-13, so w alone cannot reveal it.
TEST(PlacementCollectors, IdentityWithinTolerance)
{
    struct Case {
        const char* name;
        CONFORM placement;
        bool identity;
    };
    const Case cases[] = {
        {"identity", CONFORM(kNoTurn, DEVORU(0, 0, 0), 1), true},
        {"scale 1 + 2e-8", CONFORM(kNoTurn, DEVORU(0, 0, 0), 1 + 2e-8), false},
        {"shift of 5e-9", CONFORM(kNoTurn, DEVORU(3e-9, 4e-9, 0), 1), true},
        {"shift of 2e-8", CONFORM(kNoTurn, DEVORU(0, 0, 2e-8), 1), false},
        {"turn of 1e-6", CONFORM(SPIN(DEVORU(0, 1, 0), 1e-6), DEVORU(0, 0, 0), 1), false},
        {"turn of 1e-9", CONFORM(SPIN(DEVORU(0, 1, 0), 1e-9), DEVORU(0, 0, 0), 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsIdentityConform(c.placement), c.identity) << c.name;
}

TEST(PlacementCollectors, CompositionCarriesPointsAndPlanesAlike)
{
    const BASIS outer(SPIN(DEVORU(0, 0, 1), M_PI / 2), DEVORU(1, 2, 3), 2, 4);
    const BASIS inner(SPIN(DEVORU(1, 0, 0), M_PI / 2), DEVORU(1, 0, 0), 0.5, 8);
    const BASIS both = ComposeIntoFrame(outer, inner);
    // Neither input carries bit 1, so the composition adds it to the united flags: 4 | 8 | 1 = 13.
    EXPECT_EQ(both.flags, 4 | 8 | 1);
    EXPECT_NEAR(both.scale, 1, 1e-15);
    // Carrying through the composition equals carrying twice.
    const DEVORU p(0.3, -0.7, 1.1);
    // The inner basis takes p to (1.15, -0.55, -0.35), and the outer one takes that to (2.1, 4.3,
    // 2.3).
    const DEVORU twice = CarryPoint(outer, CarryPoint(inner, p));
    const DEVORU once = CarryPoint(both, p);
    EXPECT_NEAR(once.x, twice.x, 1e-12);
    EXPECT_NEAR(once.y, twice.y, 1e-12);
    EXPECT_NEAR(once.z, twice.z, 1e-12);
    // (1, 0, 0) turned a quarter about z, doubled, shifted: (1, 4, 3).
    EXPECT_NEAR(CarryPoint(outer, DEVORU(1, 0, 0)).y, 4, 1e-12);
    // A point on a plane stays on the carried plane.
    const PLANE plane(DEVORU(0, 0, 1), -1.1);
    // p has z = 1.1 and so lies on the plane. The normal turns to (1, 0, 0) and d becomes -2.1,
    // matching the carried x of 2.1.
    const PLANE carried = CarryPlane(both, plane);
    EXPECT_NEAR((carried.normal | once) + carried.d, 0, 1e-12);
}

TEST(PlacementCollectors, LayerPlanesKeepTheReferenceBelow)
{
    // Plane 1 z = 1 (as stored, normal up), plane 2 z = 0.5 (normal down).
    const PLANE first(DEVORU(0, 0, 1), -1), second(DEVORU(0, 0, -1), 0.5);
    PLANE out[2];
    struct Case {
        const char* name;
        const DEVORU* reference;
        int count;
        double d0, nz0;
    };
    const DEVORU below(0, 0, 2), onBoth(0, 0, 1), above(0, 0, 0), beyondSecond(0, 0, 5);
    const Case cases[] = {
        {"no reference: plane 1 negated", nullptr, 1, 1, -1},
        {"below the reversed plane 1, whatever plane 2", &below, 1, 1, -1},
        {"below the reversed plane 1, far beyond", &beyondSecond, 1, 1, -1},
        {"on the reversed plane 1, below plane 2", &onBoth, 1, 0.5, -1},
        {"not below either: both negated", &above, 2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For (0, 0, 1) the reversed plane 1 gives exactly 0, which does not settle the choice,
        // and plane 2 gives -0.5, so plane 2 is returned as stored.
        ASSERT_EQ(ChooseLayerPlanes(out, first, second, c.reference), c.count);
        EXPECT_EQ(out[0].d, c.d0);
        EXPECT_EQ(out[0].normal.z, c.nz0);
        for (int i = 0; c.reference && i < c.count; ++i)
            EXPECT_LE((out[i].normal | *c.reference) + out[i].d, 0);
    }
    // The table compares only out[0], so the two-plane case is run again for its second plane.
    ChooseLayerPlanes(out, first, second, &above);
    EXPECT_EQ(out[1].d, -0.5);
    EXPECT_EQ(out[1].normal.z, 1);
}

TEST(PlacementCollectors, PrimitiveLeavesUpTo1e6ArePoints)
{
    // The limit itself still counts as a point; a sphere needs a strictly larger value.
    EXPECT_FALSE(IsSpherePrimitive(1e-6));
    EXPECT_TRUE(IsSpherePrimitive(2e-6));
    EXPECT_FALSE(IsSpherePrimitive(0));
}

}  // namespace placement_collectors_test
