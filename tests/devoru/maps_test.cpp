// Rotations, conformal maps, bases and similarities.
#include "devoru/Devoru.h"
#include "TestUtil.h"

#include <cmath>

namespace {

const double kPi = std::acos(-1.0);
const double kC45 = std::cos(kPi / 4);
const double kS45 = std::sin(kPi / 4);

SPIN spinOf(double w, double x, double y, double z)
{
    SPIN q;
    q.w = w;
    q.x = x;
    q.y = y;
    q.z = z;
    return q;
}

// A few placements with rotations about skew axes, shifts and scales.
CONFORM sampleA() { return CONFORM(SPIN(DEVORU(1, 2, 3), 0.7), DEVORU(1, -2, 0.5), 2.5); }
CONFORM sampleB() { return CONFORM(SPIN(DEVORU(-2, 0.5, 1), 2.9), DEVORU(-4, 3, 7), 0.4); }

const DEVORU kPoints[] = {
    DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0.3, -2, 5), DEVORU(-7, 11, 0.25), DEVORU(100, 1e-3, -40),
};

// --- SPIN and its matrix ---------------------------------------------------

TEST(Spin, AxisIsNormalised)
{
    const SPIN a(DEVORU(0, 0, 5), kPi / 2);
    EXPECT_SPIN_NEAR(a, kC45, 0, 0, kS45, 1e-16);
    const SPIN b(DEVORU(1, 1, 1), 1.2);
    EXPECT_NEAR(b.w * b.w + b.x * b.x + b.y * b.y + b.z * b.z, 1, 1e-15);
    EXPECT_NEAR(b.x, std::sin(0.6) / std::sqrt(3.0), 1e-16);
}

TEST(Spin, ZeroAxisGivesNaN)
{
    const SPIN q(DEVORU(0, 0, 0), 1);
    EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z));
    EXPECT_TRUE(allNaN(q(DEVORU(1, 2, 3))));
}

TEST(Spin, HamiltonProduct)
{
    const SPIN i = spinOf(0, 1, 0, 0), j = spinOf(0, 0, 1, 0);
    EXPECT_SPIN_NEAR(i * j, 0, 0, 0, 1, 0);
    EXPECT_SPIN_NEAR(j * i, 0, 0, 0, -1, 0);
    EXPECT_SPIN_NEAR(i * i, -1, 0, 0, 0, 0);
    // Not renormalised.
    const SPIN two = spinOf(2, 0, 0, 0);
    EXPECT_SPIN_NEAR(two * two, 4, 0, 0, 0, 0);
}

TEST(Spin, MatrixIsQuaternionRotation)
{
    // R v must equal q v q* for unit spins, and the matrix must be a proper
    // rotation.
    const SPIN qs[] = {SPIN(DEVORU(1, 2, 3), 0.7), SPIN(DEVORU(-2, 0.5, 1), 2.9),
                       SPIN(DEVORU(0, 1, 0), kPi), SPIN(DEVORU(0, 0, 1), -1)};
    for (const SPIN& q : qs) {
        const MATRIX r(q);
        EXPECT_NEAR(det(r), 1, 1e-14);
        for (const DEVORU& p : kPoints) {
            const SPIN pq = q * spinOf(0, p.x, p.y, p.z) * ~q;
            const DEVORU rp = q(p);
            EXPECT_NEAR(pq.w, 0, 1e-12);
            EXPECT_DEVORU_NEAR(rp, pq.x, pq.y, pq.z, 1e-12);
            EXPECT_DEVORU_CLOSE(r | p, rp, 0);
            EXPECT_DEVORU_CLOSE((~q)(rp), p, 1e-12);
            EXPECT_NEAR(abs(rp), abs(p), 1e-12);
        }
    }
}

TEST(Spin, ProductAppliesRightFactorFirst)
{
    const SPIN a(DEVORU(1, 2, 3), 0.7), b(DEVORU(-2, 0.5, 1), 2.9);
    for (const DEVORU& p : kPoints)
        EXPECT_DEVORU_CLOSE((a * b)(p), a(b(p)), 1e-12);
}

TEST(Spin, TransformsMatrixByInverseRotation)
{
    const SPIN quarter(DEVORU(0, 0, 1), kPi / 2);
    expectMatrixNear(quarter(MATRIX(1, 0, 0, 0, 2, 0, 0, 0, 3)), MATRIX(2, 0, 0, 0, 1, 0, 0, 0, 3),
                     1e-15);

    // (R^T M R) p = R^T (M (R p)) for a general matrix.
    const SPIN q(DEVORU(1, 2, 3), 0.7);
    const MATRIX m(2, -1, 0.5, 3, 4, -2, 1, 0.25, 5);
    const MATRIX t = q(m);
    for (const DEVORU& p : kPoints)
        EXPECT_DEVORU_CLOSE(t | p, (~q)(m | q(p)), 1e-10);
}

TEST(Spin, IdentitySingleton)
{
    const SPIN& id = getIdentitySpin();
    EXPECT_SPIN_NEAR(id, 1, 0, 0, 0, 0);
    EXPECT_EQ(&id, &getIdentitySpin());
}

// --- getspin --------------------------------------------------------------

TEST(Getspin, QuarterTurn)
{
    SPIN q;
    getspin(q, DEVORU(1, 0, 0), DEVORU(0, 1, 0), nullptr);
    EXPECT_SPIN_NEAR(q, kC45, 0, 0, kS45, 1e-15);
    EXPECT_DEVORU_NEAR(q(DEVORU(1, 0, 0)), 0, 1, 0, 1e-15);
}

TEST(Getspin, GeneralDirections)
{
    const DEVORU from = DEVORU(1, 2, -2) / 3.0;
    const DEVORU to = DEVORU(-3, 0, 4) / 5.0;
    SPIN q;
    getspin(q, from, to, nullptr);
    EXPECT_DEVORU_CLOSE(q(from), to, 1e-15);
    // The axis is perpendicular to both: it stays fixed.
    const DEVORU axis = from & to;
    EXPECT_DEVORU_CLOSE(q(axis), axis, 1e-15);
}

TEST(Getspin, OppositeDirections)
{
    SPIN q;
    getspin(q, DEVORU(1, 0, 0), DEVORU(-1, 0, 0), nullptr);
    EXPECT_SPIN_NEAR(q, 0, 0, 0, 1, 1e-16);  // pi about (0, 0, 1)
    EXPECT_DEVORU_NEAR(q(DEVORU(1, 0, 0)), -1, 0, 0, 1e-15);

    const DEVORU y(0, 1, 0);
    getspin(q, DEVORU(1, 0, 0), DEVORU(-1, 0, 0), &y);
    EXPECT_SPIN_NEAR(q, 0, 0, 1, 0, 1e-16);  // pi about +y
    EXPECT_DEVORU_NEAR(q(DEVORU(0, 0, 1)), 0, 0, -1, 1e-15);
}

TEST(Getspin, NearlyParallelIsExact)
{
    // Dot products beyond 0.999999999999 snap to 0 or pi.
    const double c = 0.9999999999995;
    const DEVORU from(1, 0, 0);
    const DEVORU to(c, std::sqrt(1 - c * c), 0);
    ASSERT_EQ(from | to, c);
    SPIN q;
    getspin(q, from, to, nullptr);
    EXPECT_SPIN_NEAR(q, 1, 0, 0, 0, 0);

    getspin(q, from, -to, nullptr);
    EXPECT_SPIN_NEAR(q, 0, 0, 0, 1, 1e-16);

    // Just inside the threshold the real angle is used.
    const double c2 = 0.99999999999;
    getspin(q, from, DEVORU(c2, std::sqrt(1 - c2 * c2), 0), nullptr);
    EXPECT_GT(q.z, 0);
    EXPECT_NEAR(2 * std::atan2(q.z, q.w), std::acos(c2), 1e-15);
}

TEST(Getspin, DegenerateInputGivesNaN)
{
    SPIN q;
    const DEVORU zero(0, 0, 0);
    getspin(q, zero, DEVORU(1, 0, 0), nullptr);  // c = 0: acos, zero axis
    EXPECT_TRUE(std::isnan(q.x));
    getspin(q, DEVORU(1, 0, 0), DEVORU(-1, 0, 0), &zero);
    EXPECT_TRUE(std::isnan(q.x) && std::isnan(q.y) && std::isnan(q.z));
}

// --- supplement_reper ------------------------------------------------------

TEST(SupplementReper, Examples)
{
    const struct { DEVORU v, e1, e2; } cases[] = {
        {DEVORU(0, 0, 2), DEVORU(0, 1, 0), DEVORU(-2, 0, 0)},
        {DEVORU(0, 0, -3), DEVORU(0, 1, 0), DEVORU(3, 0, 0)},
        {DEVORU(1, 0, 0), DEVORU(0, 0, 1), DEVORU(0, -1, 0)},
        // Ties go to the lower index: x is the largest, the helper is +y.
        {DEVORU(1, 1, 0), DEVORU(0, 0, 1), DEVORU(1, -1, 0)},
        // y wins over an equal z; the helper is -z.
        {DEVORU(0, -1, -1), DEVORU(1, 0, 0), DEVORU(0, -1, 1)},
    };
    for (const auto& c : cases) {
        DEVORU e1, e2;
        supplement_reper(c.v, e1, e2);
        EXPECT_DEVORU_CLOSE(e1, c.e1, 0) << text(c.v);
        EXPECT_DEVORU_CLOSE(e2, c.e2, 0) << text(c.v);
    }
}

TEST(SupplementReper, CompletesRightHandedFrame)
{
    const DEVORU vs[] = {DEVORU(1, 2, 3), DEVORU(-5, 0.1, 2), DEVORU(0.3, -0.3, -9),
                         DEVORU(1, -2, 2) / 3.0};
    for (const DEVORU& v : vs) {
        DEVORU e1, e2;
        supplement_reper(v, e1, e2);
        EXPECT_NEAR(abs(e1), 1, 1e-15);
        EXPECT_NEAR(abs(e2), abs(v), 1e-14);
        EXPECT_NEAR(e1 | v, 0, 1e-14);
        EXPECT_NEAR(e2 | v, 0, 1e-13);
        EXPECT_NEAR(e1 | e2, 0, 1e-14);
        EXPECT_GT(det(MATRIX(e1, e2, v)), 0);
        const DEVORU u = v / abs(v);
        EXPECT_DEVORU_CLOSE(e1 & (e2 / abs(v)), u, 1e-14);
    }
}

TEST(SupplementReper, ZeroVectorGivesNaN)
{
    DEVORU e1, e2;
    supplement_reper(DEVORU(0, 0, 0), e1, e2);
    EXPECT_TRUE(allNaN(e1));
    EXPECT_TRUE(allNaN(e2));
}

// --- MakeSpin --------------------------------------------------------------

TEST(MakeSpin, QuarterTurnAboutZ)
{
    const SPIN q = MakeSpin(DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 1, 0), DEVORU(-1, 0, 0));
    EXPECT_SPIN_NEAR(q, kC45, 0, 0, kS45, 1e-15);
}

TEST(MakeSpin, MapsOrthonormalFrames)
{
    const SPIN p(DEVORU(1, 2, 3), 0.7), r(DEVORU(-2, 0.5, 1), 2.9);
    const DEVORU a1 = p(DEVORU(1, 0, 0)), a2 = p(DEVORU(0, 1, 0));
    const DEVORU b1 = r(DEVORU(1, 0, 0)), b2 = r(DEVORU(0, 1, 0));
    const SPIN q = MakeSpin(a1, a2, b1, b2);
    EXPECT_DEVORU_CLOSE(q(a1), b1, 1e-14);
    EXPECT_DEVORU_CLOSE(q(a2), b2, 1e-14);
}

TEST(MakeSpin, SecondPairTurnedAsFarAsPossible)
{
    // a2 not perpendicular to a1: its image comes to lie in the plane of b1
    // and b2, on b2's side.
    const SPIN q = MakeSpin(DEVORU(0, 0, 1), DEVORU(1, 0, 1) / std::sqrt(2.0), DEVORU(0, 0, 1),
                            DEVORU(0, 1, 0));
    const DEVORU u = q(DEVORU(1, 0, 1) / std::sqrt(2.0));
    EXPECT_DEVORU_NEAR(u, 0, std::sqrt(0.5), std::sqrt(0.5), 1e-15);
}

// --- CONFORM ---------------------------------------------------------------

TEST(Conform, MapsPoints)
{
    const CONFORM c(SPIN(DEVORU(0, 0, 1), kPi / 2), DEVORU(1, 2, 3), 2);
    EXPECT_DEVORU_NEAR(c(DEVORU(1, 0, 0)), 1, 4, 3, 1e-15);
}

TEST(Conform, InverseAndComposition)
{
    const CONFORM a = sampleA(), b = sampleB();
    for (const CONFORM& c : {a, b}) {
        const CONFORM there = c >> ~c, back = ~c >> c;
        for (const DEVORU& p : kPoints) {
            EXPECT_DEVORU_CLOSE(there(p), p, 1e-12);
            EXPECT_DEVORU_CLOSE(back(p), p, 1e-12);
        }
    }
    const CONFORM ab = a >> b;
    EXPECT_DOUBLE_EQ(ab.scale, a.scale * b.scale);
    for (const DEVORU& p : kPoints)
        EXPECT_DEVORU_CLOSE(ab(p), a(b(p)), 1e-12);
}

TEST(Conform, CompositionNormalisesSpin)
{
    const CONFORM a(spinOf(2, 0, 0, 0), DEVORU(0, 0, 0), 1);
    const CONFORM b(spinOf(0, 0, 0, 3), DEVORU(0, 0, 0), 1);
    EXPECT_SPIN_NEAR((a >> b).spin, 0, 0, 0, 1, 0);
    // Components below 1e-64 after normalising become exactly 0.
    const CONFORM tiny(spinOf(1, 1e-70, -1e-65, 1e-63), DEVORU(0, 0, 0), 1);
    const SPIN s = (tiny >> CONFORM(getIdentitySpin(), getZeroDevoru(), 1)).spin;
    EXPECT_EQ(s.w, 1);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_FALSE(std::signbit(s.y));
    EXPECT_EQ(s.z, 1e-63);
}

TEST(Conform, PartialCompositions)
{
    const CONFORM c = sampleA();
    const SPIN s(DEVORU(0, 1, 1), 1.1);
    const CONFORM turned = s >> c;
    const CONFORM shifted = DEVORU(3, -1, 2) >> c;
    const CONFORM scaled = 1.5 >> c;
    for (const DEVORU& p : kPoints) {
        EXPECT_DEVORU_CLOSE(turned(p), c.shift + s(c(p) - c.shift), 1e-12);
        EXPECT_DEVORU_CLOSE(shifted(p), c(p) + DEVORU(3, -1, 2), 1e-12);
        EXPECT_DEVORU_CLOSE(scaled(p), c(1.5 * p), 1e-12);
    }
    // s >> c keeps the product as it is.
    const SPIN two = spinOf(2, 0, 0, 0);
    const SPIN r = (two >> c).spin;
    EXPECT_NEAR(r.w * r.w + r.x * r.x + r.y * r.y + r.z * r.z, 4, 1e-14);
}

TEST(Conform, ImagePlane)
{
    const CONFORM shift(getIdentitySpin(), DEVORU(0, 0, 5), 1);
    const PLANE z0 = shift(PLANE(DEVORU(0, 0, 1), 0));
    EXPECT_DEVORU_EQ(z0.normal, 0, 0, 1);
    EXPECT_EQ(z0.d, -5);

    // Points of the plane map onto the image plane; the normal keeps its
    // length.
    const CONFORM c = sampleA();
    const PLANE p(DEVORU(0, 0, 3), -6);  // z = 2
    const PLANE q = c(p);
    EXPECT_NEAR(abs(q.normal), 3, 1e-14);
    for (const DEVORU2& uv : {DEVORU2(0, 0), DEVORU2(1, -4), DEVORU2(-7, 2.5)}) {
        const DEVORU image = c(DEVORU(uv.x, uv.y, 2));
        EXPECT_NEAR((q.normal | image) + q.d, 0, 1e-12);
    }
    EXPECT_GT((q.normal | c(DEVORU(0, 0, 3))) + q.d, 0);  // positive side kept
}

TEST(Conform, ZeroScaleInverseIsInfinite)
{
    const CONFORM c(getIdentitySpin(), DEVORU(1, 0, 0), 0);
    const CONFORM inv = ~c;
    EXPECT_TRUE(std::isinf(inv.scale));
    EXPECT_TRUE(std::isinf(inv.shift.x));
}

// --- BASIS -----------------------------------------------------------------

TEST(Basis, IdentityAndConstructors)
{
    const BASIS d;
    EXPECT_SPIN_NEAR(d.spin, 1, 0, 0, 0, 0);
    EXPECT_DEVORU_EQ(d.shift, 0, 0, 0);
    EXPECT_EQ(d.scale, 1);
    EXPECT_EQ(d.flags, 0);

    const BASIS& id = getIdentityBasis();
    EXPECT_SPIN_NEAR(id.spin, 1, 0, 0, 0, 0);
    EXPECT_DEVORU_EQ(id.shift, 0, 0, 0);
    EXPECT_EQ(id.scale, 1);
    EXPECT_EQ(id.flags, 0);
    EXPECT_EQ(&id, &getIdentityBasis());

    const BASIS b(sampleA(), 6);
    EXPECT_EQ(b.flags, 6);
    EXPECT_EQ(b.scale, 2.5);
    const BASIS e(getIdentitySpin(), DEVORU(1, 2, 3), 4, 2);
    EXPECT_DEVORU_EQ(e.shift, 1, 2, 3);
    EXPECT_EQ(e.scale, 4);
    EXPECT_EQ(e.flags, 2);
}

TEST(Basis, CompositionsRecordWhatWasApplied)
{
    const BASIS a(sampleA(), 2), b(sampleB(), 4), none(sampleA(), 0);
    const SPIN s(DEVORU(0, 1, 1), 1.1);
    const DEVORU v(3, -1, 2);
    EXPECT_EQ((a >> b).flags, 7);
    EXPECT_EQ((none >> none).flags, 1);
    EXPECT_EQ((s >> b).flags, 5);
    EXPECT_EQ((v >> none).flags, 2);
    EXPECT_EQ((v >> b).flags, 6);
    EXPECT_EQ((0.5 >> none).flags, 4);
    EXPECT_EQ((0.5 >> a).flags, 6);

    // The maps are those of CONFORM.
    const CONFORM& ca = a;
    const CONFORM& cb = b;
    const BASIS results[] = {a >> b, s >> b, v >> b, 0.5 >> b};
    const CONFORM expected[] = {ca >> cb, s >> cb, v >> cb, 0.5 >> cb};
    for (int i = 0; i < 4; ++i)
        for (const DEVORU& p : kPoints)
            EXPECT_DEVORU_CLOSE(results[i](p), expected[i](p), 0) << i;
}

TEST(Basis, BlendDropsScaleAndFlags)
{
    const BASIS a(SPIN(DEVORU(0, 0, 1), 0.4), DEVORU(1, 2, 3), 2, 7);
    const BASIS b(SPIN(DEVORU(0, 0, 1), 0.6), DEVORU(-1, 0, 5), 2, 3);
    const BASIS sum = a + b;
    EXPECT_EQ(sum.scale, 1);
    EXPECT_EQ(sum.flags, 0);
    EXPECT_DEVORU_EQ(sum.shift, 0, 2, 8);
    EXPECT_SPIN_NEAR(sum.spin, std::cos(0.5), 0, 0, std::sin(0.5), 1e-15);
}

TEST(Basis, PowerOfSpin)
{
    const BASIS quarter(SPIN(DEVORU(0, 0, 1), kPi / 2), DEVORU(2, 4, 6), 3, 5);
    const BASIS half = 0.5 * quarter;
    EXPECT_SPIN_NEAR(half.spin, std::cos(kPi / 8), 0, 0, std::sin(kPi / 8), 1e-15);
    EXPECT_DEVORU_EQ(half.shift, 1, 2, 3);
    EXPECT_EQ(half.scale, 1);
    EXPECT_EQ(half.flags, 0);

    // Negative w: the angle is taken beyond pi.
    const BASIS big(SPIN(DEVORU(1, 0, 0), 1.5 * kPi), getZeroDevoru(), 1, 0);
    EXPECT_SPIN_NEAR((0.5 * big).spin, std::cos(0.75 * kPi / 2), std::sin(0.75 * kPi / 2), 0, 0,
                     1e-15);

    // Within a tiny angle of the identity the spin stays as it is.
    const SPIN small = spinOf(0.99999999999, 4e-6, -2e-6, 1e-6);
    ASSERT_GT(small.w * small.w, 0.99999999);
    const BASIS s = 3.0 * BASIS(small, getZeroDevoru(), 1, 0);
    EXPECT_EQ(s.spin.w, small.w);
    EXPECT_EQ(s.spin.x, small.x);
    EXPECT_EQ(s.spin.y, small.y);
    EXPECT_EQ(s.spin.z, small.z);
}

// --- SIMILARITY ------------------------------------------------------------

TEST(Similarity, MapsPointsAsItsConform)
{
    for (const CONFORM& c : {sampleA(), sampleB(), sampleA() >> sampleB()}) {
        const SIMILARITY s(c);
        expectMatrixNear(s.matrix, c.scale * MATRIX(c.spin), 0);
        EXPECT_DEVORU_CLOSE(s.shift, c.shift, 0);
        for (const DEVORU& p : kPoints)
            EXPECT_DEVORU_CLOSE(s(p), c(p), 1e-12);
    }
}

}  // namespace
