// The inverse spin and the identity placement.
#include "devoru/Devoru.h"
#include "TestUtil.h"

namespace conform_ops_test {

const DEVORU kPoints[] = {DEVORU(0, 0, 0), DEVORU(1, -2, 3), DEVORU(-7.5, 0.25, 1e3)};

TEST(SpinInverted, IdentityTurnsVectorsOntoThemselves)
{
    const SPIN inverse = CONFORM().spin.inverted();
    EXPECT_SPIN_NEAR(inverse, -1, 0, 0, 0, 0);
    for (const DEVORU& p : kPoints)
        EXPECT_DEVORU_CLOSE(inverse(p), p, 0);
}

TEST(SpinInverted, UndoesTheRotation)
{
    const SPIN q(DEVORU(1, 2, -3), 1.1);
    const SPIN inverse = q.inverted();
    EXPECT_SPIN_NEAR(inverse, -q.w, q.x, q.y, q.z, 0);
    for (const DEVORU& p : kPoints) {
        EXPECT_DEVORU_CLOSE(inverse(q(p)), p, 1e-12);
        EXPECT_DEVORU_CLOSE(inverse(p), (~q)(p), 1e-12);
    }
}

TEST(Conform, IdentityKeepsPoints)
{
    const CONFORM identity;
    EXPECT_SPIN_NEAR(identity.spin, 1, 0, 0, 0, 0);
    EXPECT_DEVORU_CLOSE(identity.shift, DEVORU(0, 0, 0), 0);
    EXPECT_EQ(identity.scale, 1.0);
    for (const DEVORU& p : kPoints)
        EXPECT_DEVORU_CLOSE(identity(p), p, 0);
}

TEST(Conform, ZeroScaleMapsOntoTheShift)
{
    const CONFORM collapse(SPIN(DEVORU(0, 1, 1), 0.4), DEVORU(3, -1, 2), 0);
    for (const DEVORU& p : kPoints)
        EXPECT_DEVORU_CLOSE(collapse(p), DEVORU(3, -1, 2), 0);
}

// The map is scale times the rows of getAxes applied to p, plus the shift.
TEST(Conform, MapUsesTheRowsOfGetAxes)
{
    const CONFORM c(SPIN(DEVORU(-2, 0.5, 1), 2.9), DEVORU(-4, 3, 7), 0.4);
    DEVORU r0, r1, r2;
    c.spin.getAxes(r0, r1, r2);
    for (const DEVORU& p : kPoints) {
        const DEVORU expected(c.scale * (r0 | p) + c.shift.x, c.scale * (r1 | p) + c.shift.y,
                              c.scale * (r2 | p) + c.shift.z);
        EXPECT_DEVORU_CLOSE(c(p), expected, 1e-12);
    }
}

}  // namespace conform_ops_test
