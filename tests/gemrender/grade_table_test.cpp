// The tables are process-wide: the test of the tables before any build
// reads them in a fresh process.
#include "gemrender/RenderPass.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/support/GradeTables.h"

#include "FreshProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace gemrender;

namespace {

// One look-up in the four grade tables. After a build the values are rows of BodyColourScale, warm
// ones from 1 to 18 and cool ones from 21 to 39.
struct Grades {
    int32_t coolBright, coolSaturated, warmSaturated, warmBright;
};

Grades lookUp(double x)
{
    // The tables in these tests never hold -1, so a field that the look-up failed to write would
    // show.
    Grades g{-1, -1, -1, -1};
    LookUpGrades(g.coolBright, g.coolSaturated, g.warmSaturated, g.warmBright, x);
    return g;
}

// The largest display channel of a scale row at brightness b. The bright grades compare this value
// with the scene's minimum intensity, so the test can check a built table without repeating the
// search.
double largest(Scene& scene, double b, int row)
{
    const double xyz[3] = {b * BodyColourScale[row][0], b * BodyColourScale[row][1], b * BodyColourScale[row][2]};
    double rgb[3];
    scene.XyzToDisplay(rgb, xyz);
    return std::max({rgb[0], rgb[1], rgb[2]});
}

}  // namespace

TEST(GradeTablesTest, LookUpBeforeTheFirstBuildReadsZeros)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        for (double x : {-1.0, 0.0, 0.5, 1.0, 2.0}) {
            const Grades g = lookUp(x);
            EXPECT_EQ(g.coolBright, 0);
            EXPECT_EQ(g.coolSaturated, 0);
            EXPECT_EQ(g.warmSaturated, 0);
            EXPECT_EQ(g.warmBright, 0);
        }
    });
}

TEST(GradeTablesTest, ScaleEndsAreWhite)
{
    for (int row : {0, 39})
        for (double c : BodyColourScale[row])
            EXPECT_EQ(c, 1.0);
    EXPECT_EQ(BodyColourScale[13][2], 0.0);
    EXPECT_EQ(BodyColourScale[20][1], 0.0);
}

TEST(GradeTablesTest, LookUpClampsTheIndex)
{
    // The tables get separate hundreds, so a value names both its table and its entry: 163 is
    // entry 63 of coolSaturatedGrade.
    for (int i = 0; i < 64; ++i) {
        coolBrightGrade[i] = i;
        coolSaturatedGrade[i] = 100 + i;
        warmSaturatedGrade[i] = 200 + i;
        warmBrightGrade[i] = 300 + i;
    }
    // The index is ceil(64x) - 1, held to 0..63: 0.5 gives 32 - 1 = 31, 1/64 gives 0, and a value
    // just above it gives 1. NaN has to land on 0 and not become a wild index.
    const struct {
        double x;
        int index;
    } cases[] = {{2.0, 63},       {1.0, 63}, {0.0, 0},     {-3.0, 0}, {1.0 / 64, 0}, {1.0 / 64 + 1e-9, 1},
                 {0.5, 31}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        const Grades g = lookUp(c.x);
        EXPECT_EQ(g.coolBright, c.index) << c.x;
        EXPECT_EQ(g.coolSaturated, 100 + c.index) << c.x;
        EXPECT_EQ(g.warmSaturated, 200 + c.index) << c.x;
        EXPECT_EQ(g.warmBright, 300 + c.index) << c.x;
    }
}

TEST(GradeTablesTest, UnmetCriterionAnswersTheStartingHighRow)
{
    Scene1 scene;
    // The search narrows a gap between two rows, lo and hi, and answers hi, which moves only when
    // a row meets the threshold. No row does here, so the starting rows come back: 18 and 22 for
    // saturation, 1 and 39 for brightness, warm first.
    EXPECT_EQ(FindSaturatedGrade(scene, false, 0.5, 2.0), 18);
    EXPECT_EQ(FindSaturatedGrade(scene, true, 0.5, 2.0), 22);
    EXPECT_EQ(FindBrightGrade(scene, false, 0.5, 1e9), 1);
    EXPECT_EQ(FindBrightGrade(scene, true, 0.5, 1e9), 39);
}

TEST(GradeTablesTest, BlackHasSaturationZero)
{
    Scene1 scene;
    // Saturation 0 meets a threshold of 0 at every row, so hi walks to lo's
    // neighbour; an undefined saturation would meet nothing.
    EXPECT_EQ(FindSaturatedGrade(scene, false, 0.0, 0.0), 2);
    EXPECT_EQ(FindSaturatedGrade(scene, true, 0.0, 0.0), 38);
    EXPECT_EQ(FindSaturatedGrade(scene, false, 0.0, 1e-9), 18);
}

TEST(GradeTablesTest, BuiltBrightGradesSitAtTheThreshold)
{
    Scene1 scene;
    const double m0 = scene.GetEtasParams()->minIntensity;
    BuildGradeTables(scene, 0.5);
    for (int i = 0; i < 64; ++i) {
        // Entry i stands for the upper end of its step, from 1/64 to 1, which matches the rounding
        // up in the look-up.
        const double b = (i + 1) / 64.0;
        // Warm: rows 19 (dark) towards 1; the answer meets the threshold
        // (or is the start), its darker neighbour does not (or is the start).
        const int warm = warmBrightGrade[i];
        ASSERT_TRUE(warm >= 1 && warm <= 18) << i;
        EXPECT_TRUE(warm == 1 || largest(scene, b, warm) >= m0) << i;
        EXPECT_TRUE(warm + 1 == 19 || largest(scene, b, warm + 1) < m0) << i;
        // The cool rows mirror the warm ones: 20 is the dark end and the search goes towards 39.
        const int cool = coolBrightGrade[i];
        ASSERT_TRUE(cool >= 21 && cool <= 39) << i;
        EXPECT_TRUE(cool == 39 || largest(scene, b, cool) >= m0) << i;
        EXPECT_TRUE(cool - 1 == 20 || largest(scene, b, cool - 1) < m0) << i;
        EXPECT_EQ(warmSaturatedGrade[i], FindSaturatedGrade(scene, false, b, 0.5));
        EXPECT_EQ(coolSaturatedGrade[i], FindSaturatedGrade(scene, true, b, 0.5));
    }
    // A brighter cone stays visible down to a darker row.
    EXPECT_GT(warmBrightGrade[63], warmBrightGrade[0]);

    // No colour reaches 1e9, so the rebuilt tables hold the starting rows throughout and the
    // choice of 0.7 does not matter.
    scene.GetEtasParams()->minIntensity = 1e9;
    BuildGradeTables(scene, 0.5);
    const Grades g = lookUp(0.7);
    EXPECT_EQ(g.warmBright, 1) << "the render pass's minimum intensity is the threshold";
    EXPECT_EQ(g.coolBright, 39);
}
