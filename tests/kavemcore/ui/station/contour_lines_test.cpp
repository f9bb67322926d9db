// Contour sizes measured along rows and columns.
#include "ui/station/ContourLines.h"

#include "ContourShapes.h"

#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace contour_lines_test {

using contour_shapes::kPi;
using contour_shapes::LyingStrip;
using contour_shapes::SetPoints;
using contour_shapes::StandingStrip;

// Measures strips of known width and tilt and compares the outcome with plain trigonometry. Width
// and Height collect the seven flag and value outputs in one Result, where the index tells the
// quantity: 0 and 1 the two edges from the photo's centre, 2 the size along the lines, 3 the same
// in millimetres, 4 the angle in radians, 5 the size square to the strip and 6 that in
// millimetres. Entries begin as false and -1, so a test can tell an output that was left alone.
struct Result {
    bool valid[7] = {};
    double value[7] = {-1, -1, -1, -1, -1, -1, -1};
};

// Measures along rows, with first and last as pixel rows of the photo. A line count of 0 takes one
// row per pixel between them.
Result Width(const CONTOUR& contour, int lines, double first, double last)
{
    Result r;
    MeasureContourWidth(lines, false, &r.valid[0], &r.value[0], &r.valid[1], &r.value[1], &r.valid[2], &r.value[2],
                        &r.valid[3], &r.value[3], &r.valid[4], &r.value[4], &r.valid[5], &r.value[5], &r.valid[6],
                        &r.value[6], first, last, &contour);
    return r;
}

// The counterpart along columns: first and last are columns, and entries 0 and 1 become the upper
// and lower edge.
Result Height(const CONTOUR& contour, int lines, double first, double last)
{
    Result r;
    MeasureContourHeight(lines, false, &r.valid[0], &r.value[0], &r.valid[1], &r.value[1], &r.valid[2], &r.value[2],
                         &r.valid[3], &r.value[3], &r.valid[4], &r.value[4], &r.valid[5], &r.value[5], &r.valid[6],
                         &r.value[6], first, last, &contour);
    return r;
}

TEST(ContourLines, LineLayout)
{
    struct Case {
        int lines;
        double first, last;
        int count;
        std::vector<double> at;
    };
    // Per pixel the count is the distance plus one: 100 to 104 gives 5. With a given count the
    // lines are spread evenly with both ends included, also downwards: 4 lines from 10 to 4 step
    // by -2.
    const Case cases[] = {
        {0, 100, 104, 5, {100, 101, 102, 103, 104}},  // one line per pixel
        {-3, 10.2, 12.2, 3, {10.2, 11.2, 12.2}},
        {1, 100, 200, 1, {150}},                      // one line through the middle
        {0, 200, 100, 1, {150}},                      // reversed: the per-pixel count falls to one
        {3, 0, 10, 3, {0, 5, 10}},
        {4, 10, 4, 4, {10, 8, 6, 4}},
        {2000000, 0, 1, 65536, {0}},                  // a huge count is bounded
        {0, NAN, 10, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " " << c.first << " " << c.last);
        // The bounded count, not the requested one, is passed on to ContourLineAt. Only the
        // positions listed in a case are checked, so the huge one tests just its first line.
        const int count = ContourLineCount(c.lines, c.first, c.last);
        EXPECT_EQ(count, c.count);
        for (size_t k = 0; k < c.at.size(); ++k)
            EXPECT_NEAR(ContourLineAt(static_cast<int>(k), count, c.first, c.last), c.at[k], 1e-12);
    }
}

TEST(ContourLines, StandingStripWidthAngleAndMillimetres)
{
    // A 4 mm cylinder at 0.02 mm per pixel (200 px) leaning 1 degree.
    CONTOUR contour;
    const double angle = kPi / 180;
    StandingStrip(contour, 200, angle);
    // The basis scale covers 256 pixels, so 5.12 stands for 0.02 mm per pixel.
    LinkObjects(&contour, new FULL_BASIS(BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 0.02 * 256, 1)));
    const Result r = Width(contour, 41, 100, 400);
    for (bool valid : r.valid)
        EXPECT_TRUE(valid);
    const double across = 200 / std::cos(angle);
    // The rows' mean is 250, where the leaning middle stands 6 tan(a) left of 256.
    const double middle = -6 * std::tan(angle);
    // With the middle at about -0.105 and 200.03 across, the edges are expected near -100.12 and
    // 99.91.
    EXPECT_NEAR(r.value[0], middle - across / 2, 0.01);
    EXPECT_NEAR(r.value[1], middle + across / 2, 0.01);
    EXPECT_NEAR(r.value[2], across, 0.01);
    EXPECT_NEAR(r.value[3], across * 0.02, 1e-3);
    EXPECT_NEAR(r.value[4] * 180 / kPi, 1.0, 0.02);
    // The tolerance is the 0.005 mm of the last check turned into pixels, 0.25.
    EXPECT_NEAR(r.value[5], 200, 0.005 / 0.02);
    EXPECT_NEAR(r.value[6], 4.0, 0.005);
}

TEST(ContourLines, LyingStripHeightAndAngleSign)
{
    CONTOUR contour;
    const double angle = -2 * kPi / 180;
    LyingStrip(contour, 80, angle);
    const Result r = Height(contour, 0, 60, 450);
    EXPECT_TRUE(r.valid[0] && r.valid[1] && r.valid[2] && r.valid[4] && r.valid[5]);
    // Along a column the strip measures 80 / cos 2°, about 80.05. That is further from 80 than the
    // tolerance of 0.01, so this size and the straight one below cannot be mixed up unnoticed.
    EXPECT_NEAR(r.value[2], 80 / std::cos(angle), 0.01);
    EXPECT_NEAR(r.value[4], angle, 1e-4);
    EXPECT_NEAR(r.value[5], 80, 0.01);
    // No camera placement: no millimetres.
    EXPECT_FALSE(r.valid[3]);
    EXPECT_FALSE(r.valid[6]);
    // A quantity that is not valid must leave its output untouched, here at the initial -1.
    EXPECT_EQ(r.value[3], -1);
    EXPECT_EQ(r.value[6], -1);
}

TEST(ContourLines, OneLineLeavesTheAngleUnmeasured)
{
    CONTOUR contour;
    StandingStrip(contour, 50, 0.1);
    const Result r = Width(contour, 1, 100, 300);
    EXPECT_TRUE(r.valid[0] && r.valid[1] && r.valid[2]);
    // The one row is 200, where the strip's middle stands at 256 - 56 tan 0.1.
    const double middle = 256 + std::tan(0.1) * (200 - 256);
    EXPECT_NEAR(r.value[0], middle - 25 / std::cos(0.1) - 256, 0.01);
    // An inclination takes at least two lines, and the straight width depends on the inclination,
    // so both are missing while the edges and the plain width stay valid.
    EXPECT_FALSE(r.valid[4]);
    EXPECT_FALSE(r.valid[5]);
    EXPECT_FALSE(r.valid[6]);
    EXPECT_EQ(r.value[4], -1);
}

TEST(ContourLines, TrimmedMeansIgnoreStrayRowsAndMissingLines)
{
    // Rows 100 .. 199 hold a 40-pixel strip, twenty of them a 400-pixel
    // spike; rows 200 .. 219 hold nothing.
    std::vector<std::pair<double, double>> points;
    for (int y = 100; y < 200; ++y) {
        // Every fifth row is a spike. A plain mean over the 100 rows would be (80 * 40 + 20 * 400)
        // / 100 = 112, so a result of 40 shows that the strays were dropped.
        const double half = y % 5 == 0 ? 200 : 20;
        points.emplace_back(256 - half, y);
        points.emplace_back(256 + half, y);
    }
    CONTOUR contour;
    SetPoints(contour, points);
    // Covers 120 rows, the last 20 without points; these must not pull the mean down.
    const Result r = Width(contour, 0, 100, 219);
    ASSERT_TRUE(r.valid[2]);
    EXPECT_NEAR(r.value[2], 40, 1e-9);
    EXPECT_NEAR(r.value[0], -20, 1e-9);
    ASSERT_TRUE(r.valid[4]);
    EXPECT_NEAR(r.value[4], 0, 1e-9);

    // No row of the lines meets the contour; null outputs are skipped.
    bool width = true, angle = true;
    // Both flags start as true, so the call has to write false itself. The contour's last row is
    // 199, well before 300.
    MeasureContourWidth(0, false, nullptr, nullptr, nullptr, nullptr, &width, nullptr, nullptr, nullptr, &angle,
                        nullptr, nullptr, nullptr, nullptr, nullptr, 300, 310, &contour);
    EXPECT_FALSE(width);
    EXPECT_FALSE(angle);
    MeasureContourWidth(0, true, nullptr, nullptr, nullptr, nullptr, &width, nullptr, nullptr, nullptr, &angle,
                        nullptr, nullptr, nullptr, nullptr, nullptr, 100, 110, nullptr);
    EXPECT_FALSE(width);
}

TEST(ContourLines, RelativeBoundsAreFractionsOfThePhoto)
{
    CONTOUR contour;
    StandingStrip(contour, 60, 0);
    bool valid = false;
    double width = 0;
    // A single line between 0.25 and 0.75 falls in the middle of the photo, on row 256 of 512.
    MeasureContourWidthRel(1, false, nullptr, nullptr, nullptr, nullptr, &valid, &width, nullptr, nullptr, nullptr,
                           nullptr, nullptr, nullptr, nullptr, nullptr, 0.25, 0.75, &contour);
    ASSERT_TRUE(valid);
    EXPECT_NEAR(width, 60, 1e-9);
    // Columns 0 .. 25.6 lie left of the strip's edges at 226 and 286.
    valid = true;
    // The flag is set to true beforehand, so that only a written false passes.
    MeasureContourHeightRel(3, false, nullptr, nullptr, nullptr, nullptr, &valid, &width, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, 0.05, &contour);
    EXPECT_FALSE(valid);
}

} // namespace contour_lines_test
