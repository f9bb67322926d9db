// Vectors, matrices, planes, plane lines and the sign function.
#include "devoru/Devoru.h"
#include "TestUtil.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

namespace {

// Plain values with their fields in the documented order: users copy them
// as bytes and lay records of their own around them.
template <class T>
constexpr bool kPlain = std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>;
// BASIS is held to trivial copying alone; the other types must also be standard layout, which is
// what lets offsetof below be used on them.
static_assert(kPlain<DEVORU> && kPlain<DEVORU2> && kPlain<MATRIX> && kPlain<PLANE> &&
              kPlain<LINE2> && kPlain<TRIANGLE2> && kPlain<POLYGON2> && kPlain<SPIN> &&
              kPlain<CONFORM> && kPlain<SIMILARITY> && std::is_trivially_copyable_v<BASIS>);
// Three doubles of 8 bytes with no padding: z starts at 16 and ends at 24.
static_assert(sizeof(DEVORU) == 24 && offsetof(DEVORU, z) == 16);
static_assert(sizeof(DEVORU2) == 16 && offsetof(DEVORU2, y) == 8);
static_assert(sizeof(MATRIX) == 72);
static_assert(sizeof(PLANE) == 32 && offsetof(PLANE, d) == 24);
static_assert(sizeof(LINE2) == 24 && offsetof(LINE2, c) == 16);
static_assert(sizeof(TRIANGLE2) == 72);
static_assert(sizeof(SPIN) == 32 && offsetof(SPIN, w) == 0 && offsetof(SPIN, z) == 24);
// The 24 bytes between shift and scale are exactly three doubles, and scale fills the last 8 of
// the 64, so no tail padding is left.
static_assert(sizeof(CONFORM) == 64 && offsetof(CONFORM, shift) == 32 && offsetof(CONFORM, scale) == 56);
static_assert(sizeof(SIMILARITY) == 96 && offsetof(SIMILARITY, shift) == 72);
// Only the order of these fields is fixed, not their offsets, so a change of pointer size or
// padding passes while a swap of fields fails to compile.
static_assert(offsetof(POLYGON2, edges) < offsetof(POLYGON2, convex) &&
              offsetof(POLYGON2, convex) < offsetof(POLYGON2, triangles) &&
              offsetof(POLYGON2, triangles) < offsetof(POLYGON2, vertexCount) &&
              offsetof(POLYGON2, triangleCount) < offsetof(POLYGON2, triangleList) &&
              offsetof(POLYGON2, vertexIndices) < offsetof(POLYGON2, uAxis) &&
              offsetof(POLYGON2, vMax) < offsetof(POLYGON2, flags));

// --- DEVORU ---------------------------------------------------------------

TEST(Devoru, InlineArithmetic)
{
    // Components are small binary fractions, so each result is exact and can be compared without a
    // tolerance.
    const DEVORU a(1, 2, 3), b(-4, 5, 0.5);
    EXPECT_DEVORU_EQ(a + b, -3, 7, 3.5);
    EXPECT_DEVORU_EQ(a - b, 5, -3, 2.5);
    EXPECT_DEVORU_EQ(-a, -1, -2, -3);
    EXPECT_DEVORU_EQ(a * 2, 2, 4, 6);
    EXPECT_DEVORU_EQ(2 * a, 2, 4, 6);
    EXPECT_DEVORU_EQ(a / 4, 0.25, 0.5, 0.75);
    EXPECT_EQ(a | b, -4 + 10 + 1.5);
    // (ay bz - az by, az bx - ax bz, ax by - ay bx)
    EXPECT_DEVORU_EQ(a & b, 2 * 0.5 - 3 * 5, 3 * -4 - 1 * 0.5, 1 * 5 - 2 * -4);
    EXPECT_DEVORU_EQ(DEVORU(1, 0, 0) & DEVORU(0, 1, 0), 0, 0, 1);
    // 4 + 9 + 36 = 49, whose root is exact.
    EXPECT_EQ(abs(DEVORU(2, 3, 6)), 7);
}

TEST(Devoru, FixAndProject)
{
    // The length is 5, so fix(10) doubles each component. It returns the scaled vector, which is
    // why it can be called on a temporary.
    const DEVORU v = DEVORU(0, 3, 4).fix(10);
    EXPECT_DEVORU_NEAR(v, 0, 6, 8, 1e-14);
    // project: the argument projected onto this vector's direction.
    EXPECT_DEVORU_NEAR(DEVORU(0, 0, 5).project(DEVORU(1, 2, 3)), 0, 0, 3, 1e-15);
    // The length of the receiver cancels out: the dot product 2 over the squared length 4 gives
    // 0.5, and 0.5 * (2, 0, 0) = (1, 0, 0).
    EXPECT_DEVORU_NEAR(DEVORU(2, 0, 0).project(DEVORU(1, 1, 7)), 1, 0, 0, 1e-15);
}

TEST(Devoru, ZeroVectorGivesNaNNotAnError)
{
    // A zero vector has no direction to scale or project onto. The result is NaN in every
    // component, so callers have to test the length first or check the result; setLength below
    // behaves differently.
    EXPECT_TRUE(allNaN(DEVORU(0, 0, 0).fix(1)));
    EXPECT_TRUE(allNaN(DEVORU(0, 0, 0).project(DEVORU(1, 2, 3))));
    // Division follows IEEE rules per component: 1/0 is +inf, -1/0 is -inf and 0/0 is NaN.
    const DEVORU inf = DEVORU(1, -1, 0) / 0.0;
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
    EXPECT_TRUE(std::isnan(inf.z));
}

// --- DEVORU2 --------------------------------------------------------------

TEST(Devoru2, LengthFixAndProject)
{
    const DEVORU2 v(3, 4);
    EXPECT_EQ(v.abs(), 5);
    EXPECT_EQ(abs(v), 5);
    EXPECT_DEVORU2_EQ(v.fix(10), 6, 8);
    EXPECT_DEVORU2_EQ(DEVORU2(2, 0).project(DEVORU2(1, 1)), 1, 0);
    // The receiver's length is the root of 2, which is not exact, hence the tolerance here but not
    // in the line before.
    EXPECT_DEVORU2_NEAR(DEVORU2(1, 1).project(DEVORU2(2, 0)), 1, 1, 1e-15);
}

TEST(Devoru2, CrossProductSignFollowsTurn)
{
    // The product is x1 y2 - y1 x2: positive when the second vector lies counter-clockwise of the
    // first, negative when clockwise, and 0 when they are parallel, as in 2 * 6 - 3 * 4.
    EXPECT_EQ(DEVORU2(1, 0) & DEVORU2(0, 1), 1);
    EXPECT_EQ(DEVORU2(0, 1) & DEVORU2(1, 0), -1);
    EXPECT_EQ(DEVORU2(2, 3) & DEVORU2(4, 6), 0);
    EXPECT_EQ(DEVORU2(2, 3) | DEVORU2(-1, 5), 13);
}

TEST(Devoru2, ArithmeticAndCompoundAssignment)
{
    const DEVORU2 a(1, -2), b(0.5, 4);
    EXPECT_DEVORU2_EQ(a + b, 1.5, 2);
    EXPECT_DEVORU2_EQ(a - b, 0.5, -6);
    EXPECT_DEVORU2_EQ(a * 3, 3, -6);
    EXPECT_DEVORU2_EQ(3 * a, 3, -6);
    EXPECT_DEVORU2_EQ(a / 4, 0.25, -0.5);
    EXPECT_DEVORU2_EQ(+a, 1, -2);
    EXPECT_DEVORU2_EQ(-a, -1, 2);

    // The four compound operators run on the same v, each from the result of the last: (1, 1),
    // (1.5, 5), (0.5, 7), (1, 14), (0.25, 3.5). Comparing addresses shows that each returns v
    // itself and not a copy.
    DEVORU2 v(1, 1);
    EXPECT_EQ(&(v += b), &v);
    EXPECT_DEVORU2_EQ(v, 1.5, 5);
    EXPECT_EQ(&(v -= a), &v);
    EXPECT_DEVORU2_EQ(v, 0.5, 7);
    EXPECT_EQ(&(v *= 2), &v);
    EXPECT_DEVORU2_EQ(v, 1, 14);
    EXPECT_EQ(&(v /= 4), &v);
    EXPECT_DEVORU2_EQ(v, 0.25, 3.5);
}

TEST(Devoru2, EqualityIsExact)
{
    EXPECT_EQ(DEVORU2(1, 2) == DEVORU2(1, 2), 1);
    EXPECT_EQ(DEVORU2(1, 2) != DEVORU2(1, 2), 0);
    // 0.1 + 0.2 rounds to the double just above 0.3, so a comparison with any tolerance would
    // wrongly report equality here.
    EXPECT_EQ(DEVORU2(0.1 + 0.2, 0) == DEVORU2(0.3, 0), 0);
    // 2.0000000000000004 is the next double after 2, the smallest difference there can be at that
    // size.
    EXPECT_EQ(DEVORU2(1, 2) != DEVORU2(1, 2.0000000000000004), 1);
    EXPECT_EQ(DEVORU2(0.0, 0) == DEVORU2(-0.0, 0), 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN differs from itself, so a vector holding one is not equal even to its own copy.
    EXPECT_EQ(DEVORU2(nan, 0) == DEVORU2(nan, 0), 0);
}

TEST(Devoru2, DegenerateInputGivesNaNOrInfinity)
{
    EXPECT_TRUE(allNaN(DEVORU2(0, 0).fix(3)));
    EXPECT_TRUE(allNaN(DEVORU2(0, 0).project(DEVORU2(1, 1))));
    const DEVORU2 inf = DEVORU2(1, -1) / 0.0;
    EXPECT_TRUE(std::isinf(inf.x) && inf.x > 0);
    EXPECT_TRUE(std::isinf(inf.y) && inf.y < 0);
}

// --- MATRIX ---------------------------------------------------------------

TEST(Matrix, ConstructorsStoreRowByRow)
{
    const MATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const MATRIX b(DEVORU(1, 2, 3), DEVORU(4, 5, 6), DEVORU(7, 8, 9));
    // The first index is the row: m[1][2] is 3 * 1 + 2 + 1 = 6 whether the matrix comes from nine
    // numbers or from three row vectors.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(a.m[i][j], 3 * i + j + 1);
            EXPECT_EQ(b.m[i][j], 3 * i + j + 1);
        }
}

TEST(Matrix, ProductsAndScaling)
{
    // The last entry is 10, not 9, which keeps the rows independent. The vector is multiplied as a
    // column, each row giving one component: 5, 11, 21.
    const MATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    EXPECT_DEVORU_EQ(a | DEVORU(1, -1, 2), 1 - 2 + 6, 4 - 5 + 12, 7 - 8 + 20);
    const MATRIX b(0, 1, 0, 0, 0, 1, 1, 0, 0);  // column permutation
    // On the right b reorders the columns of a, on the left its rows, so the two results differ
    // and a product with swapped operands would be noticed.
    expectMatrixEq(a | b, MATRIX(3, 1, 2, 6, 4, 5, 10, 7, 8));
    expectMatrixEq(b | a, MATRIX(4, 5, 6, 7, 8, 10, 1, 2, 3));
    expectMatrixEq(0.5 * a, MATRIX(0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 5));
}

TEST(Matrix, DeterminantAndCofactors)
{
    const MATRIX identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    EXPECT_EQ(det(identity), 1);
    // Each diagonal cofactor is the product of the other two entries: 3 * 4, 2 * 4, 2 * 3.
    expectMatrixEq(MATRIX(2, 0, 0, 0, 3, 0, 0, 0, 4).comp(), MATRIX(12, 0, 0, 0, 8, 0, 0, 0, 6));

    // A matrix of determinant 1 whose inverse has no zero: every cofactor
    // sign shows.
    const MATRIX a(1, 2, 3, 0, 1, 4, 5, 6, 0);
    EXPECT_EQ(det(a), 1);
    // comp() gives the cofactors in place, without transposing. The first row is -24, 20, -5, and
    // its product with the first row of a is -24 + 40 - 15 = 1, the determinant.
    expectMatrixEq(a.comp(), MATRIX(-24, 20, -5, 18, -15, 4, 5, -4, 1));
    // The first and third rows add up to twice the second, so the determinant vanishes; in the
    // next line one swap of rows turns the identity's 1 into -1.
    EXPECT_EQ(det(MATRIX(1, 2, 3, 4, 5, 6, 7, 8, 9)), 0);
    EXPECT_EQ(det(MATRIX(0, 1, 0, 1, 0, 0, 0, 0, 1)), -1);
}

TEST(Matrix, CofactorsTransposedOverDeterminantInvert)
{
    const MATRIX a(2, -1, 0.5, 3, 4, -2, 1, 0.25, 5);
    const MATRIX c = a.comp();
    const double d = det(a);
    // Since comp() does not transpose, the indices are exchanged here: row 0 of the inverse is
    // taken from column 0 of the cofactors. Multiplying from both sides then checks it as a right
    // and a left inverse.
    const MATRIX inv(c.m[0][0] / d, c.m[1][0] / d, c.m[2][0] / d,
                     c.m[0][1] / d, c.m[1][1] / d, c.m[2][1] / d,
                     c.m[0][2] / d, c.m[1][2] / d, c.m[2][2] / d);
    expectMatrixNear(a | inv, MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-14);
    expectMatrixNear(inv | a, MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1), 1e-14);
}

// --- PLANE ----------------------------------------------------------------

TEST(Plane, StoresNormalUnchangedAndNegates)
{
    // The normal has length 2 on purpose: a constructor that normalised it would return 1 here.
    const PLANE p(DEVORU(0, 0, 2), -3);
    EXPECT_DEVORU_EQ(p.normal, 0, 0, 2);
    EXPECT_EQ(p.d, -3);
    // Both normal and offset change sign, so the plane holds the same points but its positive side
    // is the opposite one.
    const PLANE q = -p;
    EXPECT_DEVORU_EQ(q.normal, 0, 0, -2);
    EXPECT_EQ(q.d, 3);
}

// --- LINE2 ----------------------------------------------------------------

TEST(Line2, ThroughTwoPoints)
{
    const LINE2 l(DEVORU2(0, 0), DEVORU2(1, 0));
    EXPECT_DEVORU2_EQ(l.normal, 0, -1);
    EXPECT_EQ(l.c, 0);

    // Unit normal to the right of p1 -> p2; points on the left are negative.
    const DEVORU2 p1(1, 1), p2(4, 5);
    // The direction (3, 4) has length 5; turned clockwise it gives (4, -3) / 5, and c = -(0.8 -
    // 0.6) = -0.2. The point (0, 5) then has value -3.2 and (5, 0) has 3.8.
    const LINE2 m(p1, p2);
    EXPECT_DEVORU2_NEAR(m.normal, 0.8, -0.6, 1e-15);
    EXPECT_NEAR((m.normal | p1) + m.c, 0, 1e-15);
    EXPECT_NEAR((m.normal | p2) + m.c, 0, 1e-15);
    EXPECT_LT((m.normal | DEVORU2(0, 5)) + m.c, 0);
    EXPECT_GT((m.normal | DEVORU2(5, 0)) + m.c, 0);
}

TEST(Line2, NormalAndOffsetStoredUnchanged)
{
    // Unlike the two-point constructor, this one does not scale: the normal keeps its length 5, so
    // the line's equation gives 5 times the distance.
    const LINE2 l(DEVORU2(3, 4), 7);
    EXPECT_DEVORU2_EQ(l.normal, 3, 4);
    EXPECT_EQ(l.c, 7);
}

TEST(Line2, EqualPointsGiveNaNLine)
{
    // The direction is zero, so normalising it gives NaN, which carries on into c.
    const LINE2 l(DEVORU2(2, 3), DEVORU2(2, 3));
    EXPECT_TRUE(allNaN(l.normal));
    EXPECT_TRUE(std::isnan(l.c));
}

TEST(Line2, Intersections)
{
    const LINE2 d1(DEVORU2(0, 0), DEVORU2(1, 1));
    const LINE2 d2(DEVORU2(0, 1), DEVORU2(1, 0));
    EXPECT_DEVORU2_NEAR(lines_intersect(d1, d2), 0.5, 0.5, 1e-15);
    EXPECT_DEVORU2_NEAR(lines_intersect(d2, d1), 0.5, 0.5, 1e-15);

    const LINE2 p1(DEVORU2(0, 0), DEVORU2(1, 1));
    const LINE2 p2(DEVORU2(0, 1), DEVORU2(1, 2));
    // Parallel lines give (0, 0), the same value as a real crossing at the origin, so the result
    // alone does not tell the two cases apart.
    EXPECT_DEVORU2_EQ(lines_intersect(p1, p2), 0, 0);
    // Parallel lines with unnormalised normals: the determinant is exactly 0.
    EXPECT_DEVORU2_EQ(lines_intersect(LINE2(DEVORU2(2, 4), 1), LINE2(DEVORU2(1, 2), 5)), 0, 0);

    // A point of two general lines satisfies both equations.
    const LINE2 a(DEVORU2(-3, 7), DEVORU2(5, 2));
    const LINE2 b(DEVORU2(1, -4), DEVORU2(2, 9));
    const DEVORU2 x = lines_intersect(a, b);
    EXPECT_NEAR((a.normal | x) + a.c, 0, 1e-14);
    EXPECT_NEAR((b.normal | x) + b.c, 0, 1e-14);
}

// --- fsgn and the zero singletons -----------------------------------------

TEST(Fsgn, Table)
{
    const double inf = std::numeric_limits<double>::infinity();
    // There is no dead zone around zero: even the smallest denormal, 4.9e-324, gives 1. Both zeros
    // give 0, and NaN gives -1, so a caller cannot take -1 as proof of a negative number.
    const struct { double v; int sign; } cases[] = {
        {0.0, 0}, {-0.0, 0}, {-1e-300, -1}, {1e-300, 1}, {4.9e-324, 1}, {-2.5, -1},
        {inf, 1}, {-inf, -1}, {std::numeric_limits<double>::quiet_NaN(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fsgn(c.v), c.sign) << c.v;
}

TEST(Singletons, ZeroValues)
{
    EXPECT_DEVORU_EQ(getZeroDevoru(), 0, 0, 0);
    EXPECT_DEVORU2_EQ(getZeroDevoru2(), 0, 0);
    expectMatrixEq(getZeroMatrix(), MATRIX(0, 0, 0, 0, 0, 0, 0, 0, 0));
    // Equal addresses show that each getter hands out one shared object and not a fresh one per
    // call.
    EXPECT_EQ(&getZeroDevoru(), &getZeroDevoru());
    EXPECT_EQ(&getZeroDevoru2(), &getZeroDevoru2());
    EXPECT_EQ(&getZeroMatrix(), &getZeroMatrix());
}

}  // namespace

TEST(EngineHelpers, DefinedWithTheirTypes)
{
    // This program links the vector library alone.
    EXPECT_DEVORU_EQ(DEVORU(0, 0, 2).orthogonal(), 1, 0, 0);
    DEVORU v(3, 0, 4);
    EXPECT_DEVORU_EQ(v.setLength(10), 6, 0, 8);
    // setLength leaves a zero vector at zero, where fix would give NaN.
    DEVORU zero(0, 0, 0);
    EXPECT_DEVORU_EQ(zero.setLength(1), 0, 0, 0);
    EXPECT_EQ(L1Norm(DEVORU(-1, 2, -3)), 6);
    EXPECT_EQ(MaxNorm2(DEVORU2(-5, 2)), 5);

    PLANE p;
    // The normal follows the order of the points: (1, 0, 0) & (0, 1, 0) points up, and d = -1 puts
    // the plane at z = 1. Swapping the last two points would flip both signs.
    p.setThrough(DEVORU(0, 0, 1), DEVORU(1, 0, 1), DEVORU(0, 1, 1));
    EXPECT_DEVORU_EQ(p.normal, 0, 0, 1);
    EXPECT_EQ(p.d, -1);
    LINE2 l;
    l.setThrough(DEVORU2(0, 0), DEVORU2(2, 0));
    EXPECT_DEVORU2_EQ(l.normal, 0, -1);
    EXPECT_EQ(l.c, 0);

    SPIN s;
    // The axis has length 3, yet the angle read back is a plain quarter turn, so the axis length
    // does not matter. The signs fix the convention: r0 and r1 are the rows of the matrix of a
    // counter-clockwise turn about z; columns would have them reversed.
    s.setAxisAngle(DEVORU(0, 0, 3), M_PI / 2);
    DEVORU r0, r1, r2;
    s.getAxes(r0, r1, r2);
    EXPECT_NEAR(r0.y, -1, 1e-15);
    EXPECT_NEAR(r1.x, 1, 1e-15);
    EXPECT_NEAR(s.angle(), M_PI / 2, 1e-15);
}
