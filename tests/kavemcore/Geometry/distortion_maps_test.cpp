/*
 * Exercises four kinds of plane map, each with a forward map and a reverse unmap, together with
 * the linear solver for fitting equations. A map starts as the identity and gets its coefficients
 * either from a constructor that fits point pairs or from setParameters, which takes a record of
 * doubles headed by the kind. Kinds supplies the cases for the tests shared by the four. For the
 * polynomial kinds the reverse direction is a fit of its own and just close, while the radial map
 * with positive k is held to an exact inverse within rounding.
 */
#include "Geometry/DistortionMaps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace distortion_maps_test {

struct Kind {
    const char* name;
    std::function<std::unique_ptr<DISTORTION_MAP>()> make;
    // Size of the parameter record in bytes. For the biquadratic map 296 / 8 = 37 doubles: the
    // kind, then 9 terms for two coordinates in two directions.
    int size;
    int kind;
};

std::vector<Kind> Kinds()
{
    // ParametersReproduceAMapAndRefuseAnotherKind pairs its fitted maps with these entries by
    // index, so a change of order here must be made there too.
    return {
        {"biquadratic", [] { return std::make_unique<BIQUADRATIC_MAP>(); }, 296, DISTORTION_BIQUADRATIC},
        {"radial", [] { return std::make_unique<RADIAL_MAP>(); }, 32, DISTORTION_RADIAL},
        {"bicubic", [] { return std::make_unique<BICUBIC_MAP>(); }, 520, DISTORTION_BICUBIC},
        {"cubic", [] { return std::make_unique<CUBIC_MAP>(); }, 328, DISTORTION_CUBIC},
    };
}

TEST(PlaneDistortionMaps, DefaultMapsAreTheIdentityBothWaysWithTheirRecordSizes)
{
    for (const Kind& k : Kinds()) {
        auto map = k.make();
        EXPECT_EQ(map->parameterSize(), k.size) << k.name;
        for (const DEVORU2& p : {DEVORU2(0, 0), DEVORU2(3.5, -7.25), DEVORU2(-400, 250)}) {
            // The start values lie far from the tested points, so a map that leaves its outputs
            // unwritten fails.
            double x = 1e9, y = 1e9;
            map->map(p.x, p.y, &x, &y);
            EXPECT_DOUBLE_EQ(x, p.x) << k.name;
            EXPECT_DOUBLE_EQ(y, p.y) << k.name;
            map->unmap(p.x, p.y, &x, &y);
            EXPECT_DOUBLE_EQ(x, p.x) << k.name;
            EXPECT_DOUBLE_EQ(y, p.y) << k.name;
        }
        // Filled with -5 so that an entry left unwritten does not pass for a plausible zero.
        std::vector<double> record(static_cast<size_t>(k.size) / sizeof(double), -5.0);
        map->getParameters(record.data());
        EXPECT_EQ(record[0], k.kind) << k.name;
    }
}

TEST(PlaneDistortionMaps, ParametersReproduceAMapAndRefuseAnotherKind)
{
    // Fitted maps of each kind with non-trivial coefficients.
    std::vector<DEVORU2> a, b;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j) {
            // The grid gives 49 pairs, more than the 16 terms per coordinate of the bicubic map,
            // the largest of the polynomials.
            a.emplace_back(10.0 * i, 10.0 * j);
            b.emplace_back(10.0 * i + 0.01 * i * j + 0.5, 10.0 * j - 0.002 * i * i * i);
        }
    const int n = static_cast<int>(a.size());
    std::vector<std::unique_ptr<DISTORTION_MAP>> fitted;
    fitted.push_back(std::make_unique<BIQUADRATIC_MAP>(n, a.data(), b.data()));
    // The radial map takes the measured points first and the reference points second, hence b
    // before a, and needs a centre as well.
    fitted.push_back(std::make_unique<RADIAL_MAP>(n, b.data(), a.data(), DEVORU2(1, 2)));
    fitted.push_back(std::make_unique<BICUBIC_MAP>(n, a.data(), b.data()));
    fitted.push_back(std::make_unique<CUBIC_MAP>(n, a.data(), b.data()));
    const std::vector<Kind> kinds = Kinds();
    for (size_t i = 0; i < kinds.size(); ++i) {
        std::vector<double> record(static_cast<size_t>(kinds[i].size) / sizeof(double));
        fitted[i]->getParameters(record.data());
        auto copy = kinds[i].make();
        ASSERT_TRUE(copy->setParameters(record.data())) << kinds[i].name;
        for (const DEVORU2& p : {DEVORU2(12, -7), DEVORU2(-25, 19)}) {
            double x0, y0, x1, y1;
            fitted[i]->map(p.x, p.y, &x0, &y0);
            copy->map(p.x, p.y, &x1, &y1);
            // Exact equality is intended: the copy holds the same doubles and does the same
            // arithmetic, so not even the last bit may differ.
            EXPECT_EQ(x0, x1) << kinds[i].name;
            EXPECT_EQ(y0, y1) << kinds[i].name;
            fitted[i]->unmap(p.x, p.y, &x0, &y0);
            copy->unmap(p.x, p.y, &x1, &y1);
            EXPECT_EQ(x0, x1) << kinds[i].name;
            EXPECT_EQ(y0, y1) << kinds[i].name;
        }
        // Every other kind refuses the record and stays the identity.
        for (size_t j = 0; j < kinds.size(); ++j) {
            if (j == i)
                continue;
            // A new map is made for each pairing, so the identity checked below can be credited to
            // the refused call leaving it alone.
            auto other = kinds[j].make();
            EXPECT_FALSE(other->setParameters(record.data())) << kinds[i].name << " into " << kinds[j].name;
            double x, y;
            other->map(12, -7, &x, &y);
            EXPECT_DOUBLE_EQ(x, 12);
            EXPECT_DOUBLE_EQ(y, -7);
        }
    }
}

TEST(PlaneDistortionMaps, PolynomialFitsRecoverTheirOwnTerms)
{
    // b = a map each kind represents exactly; the inverse fit is close.
    std::vector<DEVORU2> a, b;
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            const double x = 5.0 * i, y = 5.0 * j;
            a.emplace_back(x, y);
            // The terms used are 1, x, y, xy and x², which the three bases share, so the forward
            // fit is held to 1e-6. The inverse is no such polynomial, hence the looser 0.05.
            b.emplace_back(1.5 + 1.01 * x + 0.002 * x * y, -0.75 + 0.99 * y + 0.001 * x * x);
        }
    const int n = static_cast<int>(a.size());
    BIQUADRATIC_MAP biq(n, a.data(), b.data());
    BICUBIC_MAP bic(n, a.data(), b.data());
    CUBIC_MAP cub(n, a.data(), b.data());
    // The list type is spelled out because the three pointers have different types and a plain
    // braced list would not deduce.
    for (DISTORTION_MAP* m : std::initializer_list<DISTORTION_MAP*>{&biq, &bic, &cub}) {
        for (int p = 0; p < n; ++p) {
            double x, y;
            m->map(a[p].x, a[p].y, &x, &y);
            EXPECT_NEAR(x, b[p].x, 1e-6);
            EXPECT_NEAR(y, b[p].y, 1e-6);
            m->unmap(b[p].x, b[p].y, &x, &y);
            EXPECT_NEAR(x, a[p].x, 0.05);
            EXPECT_NEAR(y, a[p].y, 0.05);
        }
    }
    // The cubic map's term order: 0.002 xy is term 5, 0.001 x² term 7.
    EXPECT_NEAR(cub.coefficient(0, 5), 0.002, 1e-10);
    // The first argument selects the output coordinate, 0 for x and 1 for y.
    EXPECT_NEAR(cub.coefficient(1, 7), 0.001, 1e-10);
    EXPECT_NEAR(biq.coefficient(0, 4), 0.002, 1e-10);  // 3 * 1 + 1
    // The bicubic index is four times the power of x plus the power of y, which puts x² at 8.
    EXPECT_NEAR(bic.coefficient(1, 8), 0.001, 1e-10);  // 4 * 2 + 0
}

TEST(PlaneDistortionMaps, TooFewDistinctPointsGiveASingularSystemAndTheIdentity)
{
    // Twenty pairs on four distinct points: fewer than nine terms.
    std::vector<DEVORU2> a, b;
    // The targets are twice the sources, so a fit that went through would send (10, 10) to (20,
    // 20); this tells it apart from the identity expected below.
    for (int r = 0; r < 5; ++r)
        for (const DEVORU2& p : {DEVORU2(0, 0), DEVORU2(10, 0), DEVORU2(0, 10), DEVORU2(10, 10)}) {
            a.push_back(p);
            b.emplace_back(p.x * 2, p.y * 2);
        }
    const int n = static_cast<int>(a.size());
    // The system itself.
    NORMAL_SYSTEM system(9);
    double t[9];
    BIQUADRATIC_MAP probe;
    for (int i = 0; i < n; ++i) {
        probe.terms(a[i].x, a[i].y, t);
        // Adds the products of the term vector with itself. Four distinct points give at most four
        // independent vectors, so the 9 by 9 matrix has rank 4 at most and cannot be solved.
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c)
                system.rows[r][c] += t[r] * t[c];
            system.rhs[r] += t[r] * b[i].x;
        }
    }
    double x[9];
    EXPECT_FALSE(system.solve(x));

    BIQUADRATIC_MAP map(n, a.data(), b.data());
    double mx, my;
    map.map(10, 10, &mx, &my);
    EXPECT_DOUBLE_EQ(mx, 10);
    EXPECT_DOUBLE_EQ(my, 10);
    map.unmap(20, 20, &mx, &my);
    EXPECT_DOUBLE_EQ(mx, 20);
    EXPECT_DOUBLE_EQ(my, 20);
}

TEST(PlaneDistortionMaps, NormalSystemSolversAgree)
{
    NORMAL_SYSTEM a(3), b(3);
    // The 0 in the top left corner forces elimination to exchange rows. The solution is (-1.75,
    // -2.75, 10.5); the first row, for example, gives 2 * -2.75 + 10.5 = 5.
    const double m[3][3] = {{0, 2, 1}, {1, 1, 1}, {4, -1, 0.5}};
    const double rhs[3] = {5, 6, 1};
    // Each solver gets its own system, so the result of one cannot depend on what the other leaves
    // behind.
    for (NORMAL_SYSTEM* s : {&a, &b}) {
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c)
                s->rows[r][c] = m[r][c];
            s->rhs[r] = rhs[r];
        }
    }
    double x[3], y[3];
    ASSERT_TRUE(a.solve(x));
    ASSERT_TRUE(b.solveByProjection(y));
    for (int r = 0; r < 3; ++r) {
        const double lhs = m[r][0] * x[0] + m[r][1] * x[1] + m[r][2] * x[2];
        EXPECT_NEAR(lhs, rhs[r], 1e-12);
        EXPECT_NEAR(x[r], y[r], 1e-12);
    }
    a.clear();
    EXPECT_FALSE(a.solve(x));
}

TEST(PlaneDistortionMaps, RadialMapInvertsExactlyWhenKIsPositive)
{
    RADIAL_MAP map;
    // Record order is kind, k, centre x, centre y. The point (256, 240) below is therefore the
    // centre itself, where the radius is zero.
    const double record[4] = {DISTORTION_RADIAL, 2e-6, 256, 240};
    ASSERT_TRUE(map.setParameters(record));
    for (const DEVORU2& p : {DEVORU2(10, 20), DEVORU2(500, 480), DEVORU2(256, 240), DEVORU2(300, 100)}) {
        double dx, dy, x, y;
        map.unmap(p.x, p.y, &dx, &dy);
        map.map(dx, dy, &x, &y);
        EXPECT_NEAR(x, p.x, 1e-9);
        EXPECT_NEAR(y, p.y, 1e-9);
    }
    // Negative and zero k leave the mapping operations as they are.
    for (double k : {0.0, -3e-6}) {
        const double r[4] = {DISTORTION_RADIAL, k, 256, 240};
        ASSERT_TRUE(map.setParameters(r));
        double x, y;
        map.map(10, 20, &x, &y);
        EXPECT_DOUBLE_EQ(x, 10);
        EXPECT_DOUBLE_EQ(y, 20);
        DEVORU2 pts[1] = {DEVORU2(10, 20)};
        map.mapPoints(1, pts);
        EXPECT_DOUBLE_EQ(pts[0].x, 10);
        int32_t px[2] = {10, 20};
        // The count is in pairs, so 1 covers both integers, and the result overwrites the input.
        map.mapPixels(1, px);
        EXPECT_EQ(px[0], 10);
        EXPECT_EQ(px[1], 20);
    }
}

TEST(PlaneDistortionMaps, RadialFitFindsKAndStaysIdentityWithoutSpread)
{
    const DEVORU2 c(100, 100);
    RADIAL_MAP truth;
    const double r[4] = {DISTORTION_RADIAL, 1e-5, c.x, c.y};
    truth.setParameters(r);
    std::vector<DEVORU2> reference, measured;
    for (int i = 0; i < 10; ++i) {
        // For i = 0 this is the centre, which says nothing about k; the other nine points supply
        // the spread.
        reference.emplace_back(100 + 7.0 * i, 100 - 5.0 * i);
        double x, y;
        truth.unmap(reference.back().x, reference.back().y, &x, &y);
        measured.emplace_back(x, y);
    }
    // The measured points are the unmapped reference points, so the fit has to return the k that
    // produced them.
    RADIAL_MAP fitted(10, measured.data(), reference.data(), c);
    EXPECT_NEAR(fitted.k, 1e-5, 1e-15);

    // Every reference point at the centre, or none: k 0, the identity.
    std::vector<DEVORU2> atCentre(5, c);
    RADIAL_MAP flat(5, measured.data(), atCentre.data(), c);
    EXPECT_EQ(flat.k, 0.0);
    // The arrays are null here, so a count of 0 must keep the constructor from reading them.
    RADIAL_MAP none(0, nullptr, nullptr, c);
    EXPECT_EQ(none.k, 0.0);
    double x, y;
    none.unmap(3, 4, &x, &y);
    EXPECT_DOUBLE_EQ(x, 3);
    EXPECT_DOUBLE_EQ(y, 4);
}

TEST(PlaneDistortionMaps, MapPixelsTruncatesTowardZero)
{
    // A biquadratic map that sends every point to (3.7, -2.7).
    BIQUADRATIC_MAP map;
    // Terms other than the constant ones stay 0, which makes the forward result independent of the
    // input point.
    std::vector<double> record(37, 0.0);
    record[0] = DISTORTION_BIQUADRATIC;
    record[1] = 3.7;   // term 0, forward x
    record[2] = -2.7;  // term 0, forward y
    ASSERT_TRUE(map.setParameters(record.data()));
    int32_t p[4] = {10, 10, -4, 7};
    map.mapPixels(2, p);
    // Rounding to nearest would give 4 and -3, and rounding down 3 and -3; truncation alone gives
    // 3 and -2.
    EXPECT_EQ(p[0], 3);
    EXPECT_EQ(p[1], -2);
    EXPECT_EQ(p[2], 3);
    EXPECT_EQ(p[3], -2);
    // mapPoints works on doubles and keeps the fraction that mapPixels drops.
    DEVORU2 q[1] = {DEVORU2(10, 10)};
    map.mapPoints(1, q);
    EXPECT_DOUBLE_EQ(q[0].x, 3.7);
    EXPECT_DOUBLE_EQ(q[0].y, -2.7);
}

}  // namespace distortion_maps_test
