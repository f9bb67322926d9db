#include "platform/Paths.h"
#include "report/EngineServices.h"
#include "report/Sinusoid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

TEST(IsAbsolutePath, NetworkDriveAndLinuxNames)
{
    EXPECT_TRUE(IsAbsolutePath("\\\\srv\\share\\a.ini"));
    EXPECT_TRUE(IsAbsolutePath("C:\\x\\a.ini"));
    EXPECT_TRUE(IsAbsolutePath("c:a.ini"));
    EXPECT_TRUE(IsAbsolutePath("/home/a.ini"));
    EXPECT_FALSE(IsAbsolutePath("\\a.ini"));
    EXPECT_FALSE(IsAbsolutePath("a.ini"));
    EXPECT_FALSE(IsAbsolutePath("System\\a.ini"));
    EXPECT_FALSE(IsAbsolutePath(""));
    EXPECT_FALSE(IsAbsolutePath(nullptr));
}

std::string Relative(const char* reference, const char* name, int capacity = 1024)
{
    char out[1024];
    std::strcpy(out, "untouched");
    if (!MakeModuleRelativePath(out, reference, name, capacity)) {
        EXPECT_STREQ(out, "untouched");
        return "(false)";
    }
    return out;
}

TEST(MakeModuleRelativePath, PlacesNamesBesideTheProgramOrTheReference)
{
    const std::string program = platform::programDir();
    EXPECT_EQ(Relative(nullptr, "C:\\x\\a.ini"), "C:\\x\\a.ini");
    EXPECT_EQ(Relative(nullptr, "\\\\srv\\a.ini"), "\\\\srv\\a.ini");
    EXPECT_EQ(Relative(nullptr, "/etc/a.ini"), "/etc/a.ini");
    EXPECT_EQ(Relative(nullptr, "a.ini"), program + "\\a.ini");
    // A single backslash is not absolute.
    EXPECT_EQ(Relative(nullptr, "\\a.ini"), program + "\\\\a.ini");
    EXPECT_EQ(Relative("Sub\\b.ini", "a.ini"), program + "\\Sub\\a.ini");
    EXPECT_EQ(Relative("C:\\R\\def.ini", "T\\a.rtf"), "C:\\R\\T\\a.rtf");
    EXPECT_EQ(Relative("/data/defs/r.ini", "a.rtf"), "/data/defs\\a.rtf");
    EXPECT_EQ(Relative(nullptr, nullptr), "(false)");
    EXPECT_EQ(Relative("C:b.ini", "a.ini"), "(false)");  // no folder to take
}

TEST(MakeModuleRelativePath, FailsWhenOneCharacterTooLong)
{
    const std::string program = platform::programDir();
    const std::string expected = program + "\\a.ini";
    const int fits = static_cast<int>(expected.size()) + 1;
    EXPECT_EQ(Relative(nullptr, "a.ini", fits), expected);
    EXPECT_EQ(Relative(nullptr, "a.ini", fits - 1), "(false)");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 6), "C:\\ab");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 5), "(false)");
    EXPECT_EQ(Relative(nullptr, "C:\\ab", 0), "(false)");
}

TEST(FitSinusoid, RecoversAnExactSample)
{
    const double X = 2.5, Y = -1.25;
    double values[7], angles[7];
    for (int i = 0; i < 7; ++i) {
        angles[i] = 0.3 + 0.9 * i;
        values[i] = X * std::cos(angles[i]) + Y * std::sin(angles[i]);
    }
    double x = 0, y = 0;
    ASSERT_TRUE(FitSinusoid(7, values, angles, x, y));
    EXPECT_NEAR(x, X, 1e-12);
    EXPECT_NEAR(y, Y, 1e-12);

    // Angles near a quarter turn: the second equation is the pivot.
    const double a2[2] = {1.2, 1.4};
    const double v2[2] = {3.0 * std::cos(1.2) + 4.0 * std::sin(1.2), 3.0 * std::cos(1.4) + 4.0 * std::sin(1.4)};
    ASSERT_TRUE(FitSinusoid(2, v2, a2, x, y));
    EXPECT_NEAR(x, 3.0, 1e-12);
    EXPECT_NEAR(y, 4.0, 1e-12);
}

TEST(FitSinusoid, LeastSquaresOfNoisySamples)
{
    // Symmetric noise around an exact curve cancels in the sums.
    double values[8], angles[8];
    for (int i = 0; i < 8; ++i) {
        angles[i] = i * M_PI / 4;
        values[i] = 1.5 * std::cos(angles[i]) + 0.5 * std::sin(angles[i]) + (i % 2 ? 0.1 : -0.1);
    }
    double x = 0, y = 0;
    ASSERT_TRUE(FitSinusoid(8, values, angles, x, y));
    EXPECT_NEAR(x, 1.5, 1e-12);
    EXPECT_NEAR(y, 0.5, 1e-12);
}

TEST(FitSinusoid, SingularSystemsLeaveTheOutputs)
{
    double x = 7, y = 8;
    EXPECT_FALSE(FitSinusoid(0, nullptr, nullptr, x, y));
    const double zero[1] = {0.0};
    const double value[1] = {2.0};
    EXPECT_FALSE(FitSinusoid(1, value, zero, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
}

}  // namespace
