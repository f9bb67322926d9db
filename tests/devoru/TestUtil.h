// Comparisons of vector library values for the tests.
#pragma once

#include "devoru/Devoru.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

inline std::string text(const DEVORU& v)
{
    std::ostringstream s;
    s.precision(17);
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

inline std::string text(const DEVORU2& v)
{
    std::ostringstream s;
    s.precision(17);
    s << "(" << v.x << ", " << v.y << ")";
    return s.str();
}

inline std::string text(const SPIN& q)
{
    std::ostringstream s;
    s.precision(17);
    s << "(" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
    return s.str();
}

inline ::testing::AssertionResult near3(const DEVORU& v, double x, double y, double z, double tol)
{
    if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol && std::fabs(v.z - z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(v) << " is not " << text(DEVORU(x, y, z))
                                         << " within " << tol;
}

inline ::testing::AssertionResult near2(const DEVORU2& v, double x, double y, double tol)
{
    if (std::fabs(v.x - x) <= tol && std::fabs(v.y - y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(v) << " is not " << text(DEVORU2(x, y))
                                         << " within " << tol;
}

inline ::testing::AssertionResult nearSpin(const SPIN& q, double w, double x, double y, double z,
                                           double tol)
{
    if (std::fabs(q.w - w) <= tol && std::fabs(q.x - x) <= tol && std::fabs(q.y - y) <= tol &&
        std::fabs(q.z - z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << text(q) << " is not (" << w << ", " << x << ", " << y
                                         << ", " << z << ") within " << tol;
}

inline ::testing::AssertionResult close3(const DEVORU& a, const DEVORU& b, double tol)
{
    return near3(a, b.x, b.y, b.z, tol);
}

#define EXPECT_DEVORU_EQ(v, x, y, z) EXPECT_TRUE(near3((v), (x), (y), (z), 0))
#define EXPECT_DEVORU_NEAR(v, x, y, z, tol) EXPECT_TRUE(near3((v), (x), (y), (z), (tol)))
#define EXPECT_DEVORU2_EQ(v, x, y) EXPECT_TRUE(near2((v), (x), (y), 0))
#define EXPECT_DEVORU2_NEAR(v, x, y, tol) EXPECT_TRUE(near2((v), (x), (y), (tol)))
#define EXPECT_SPIN_NEAR(q, w, x, y, z, tol) EXPECT_TRUE(nearSpin((q), (w), (x), (y), (z), (tol)))
#define EXPECT_DEVORU_CLOSE(a, b, tol) EXPECT_TRUE(close3((a), (b), (tol)))

inline bool allNaN(const DEVORU& v) { return std::isnan(v.x) && std::isnan(v.y) && std::isnan(v.z); }
inline bool allNaN(const DEVORU2& v) { return std::isnan(v.x) && std::isnan(v.y); }

inline void expectMatrixNear(const MATRIX& a, const MATRIX& b, double tol)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tol) << "element " << i << "," << j;
}

inline void expectMatrixEq(const MATRIX& a, const MATRIX& b)
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(a.m[i][j], b.m[i][j]) << "element " << i << "," << j;
}
