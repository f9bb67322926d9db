// Contour points in fixed point, row profiles above the holder and the
// comparison of two contours of one view.
#include "ContourShapes.h"
#include "Geometry/base/List.h"
#include "Geometry/base/EdgeLoops.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "scan/ContourProfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace contour_profiles_test {

// A box outline of the 512 photo, columns left..right, rows top..bottom,
// placed unturned at factor k.
std::unique_ptr<CONTOUR> BoxContour(int left, int right, int top, int bottom, double k, double halfSize = 128)
{
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = halfSize;
    c->status = 1;
    const auto px = [](int x, int y) { return PIXEL_POINT{static_cast<int16_t>(x), static_cast<int16_t>(y)}; };
    c->points = contourshapes::Chain({px(right, bottom), px(right, top), px(left, top), px(left, bottom)});
    auto* basis = new FULL_BASIS(BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 256 * k, 0));
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), basis);
    return c;
}

const PLANE kLowHolder(DEVORU(0, 0, 1), -1e9);

// A block whose length field is its size.
std::vector<uint8_t> FractionBlock(int bits, const std::vector<uint8_t>& bytes)
{
    return contourshapes::FractionBlock(static_cast<uint32_t>(bytes.size() + 5), bits, bytes);
}

TEST(ContourFixedPoints, OneFractionByteMovesXOrYBySignedSixteenths)
{
    CONTOUR c;
    c.points = {PIXEL_POINT{10, 20}, PIXEL_POINT{10, 20}, PIXEL_POINT{10, 20}, PIXEL_POINT{-3, -1}};
    c.subpixel = FractionBlock(4, {0x8C, 0x0C, 0x07, 0x00});
    int64_t scale = 0;
    std::vector<FIXED_POINT> points;
    ASSERT_TRUE(ContourFixedPoints(c, scale, points));
    EXPECT_EQ(scale, 16);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 160);
    EXPECT_EQ(points[0].y, 316);
    EXPECT_EQ(points[1].x, 156);
    EXPECT_EQ(points[1].y, 320);
    EXPECT_EQ(points[2].x, 167);
    EXPECT_EQ(points[2].y, 320);
    EXPECT_EQ(points[3].x, -48);
    EXPECT_EQ(points[3].y, -16);
}

TEST(ContourFixedPoints, TwoBytesPerPointAndUnusableBlocks)
{
    CONTOUR c;
    c.points = {PIXEL_POINT{1, 2}, PIXEL_POINT{3, 4}};
    c.subpixel = FractionBlock(3, {0x05, 0x0F, 0x01, 0x02});
    int64_t scale = 0;
    std::vector<FIXED_POINT> points;
    ASSERT_TRUE(ContourFixedPoints(c, scale, points));
    EXPECT_EQ(scale, 8);
    EXPECT_EQ(points[0].x, 13);
    EXPECT_EQ(points[0].y, 23);  // 0x0F & 7
    EXPECT_EQ(points[1].x, 25);
    EXPECT_EQ(points[1].y, 34);
    // A shift out of range, or a block shorter than its points: whole pixels.
    for (const std::vector<uint8_t>& block : {FractionBlock(7, {0x01, 0x02, 0x03}), FractionBlock(4, {0x01})}) {
        c.subpixel = block;
        ASSERT_TRUE(ContourFixedPoints(c, scale, points));
        EXPECT_EQ(scale, 1);
        EXPECT_EQ(points[1].x, 3);
        EXPECT_EQ(points[1].y, 4);
    }
    EXPECT_FALSE(ContourFixedPoints(CONTOUR(), scale, points));
}

TEST(ContourRowProfile, RowsAboveTheHolderKeepTheirLargestXSortedByRow)
{
    // Rows by floor division of y over 16, negative ones included.
    const std::vector<FIXED_POINT> points = {{0, 5 * 16},     {0, 5 * 16 + 15}, {0, 2 * 16}, {0, -1},
                                             {0, 5 * 16 + 3}, {0, 7 * 16},      {0, 9 * 16}};
    const std::vector<DEVORU2> plane = {{1.0, 1.05}, {3.0, 1.05},   {2.0, 1.05}, {4.0, 1.05},
                                        {5.0, 1.05}, {9.0, 1.0299}, {6.0, 1.031}};
    LIST profile, spare;
    spare.addLast(new VALUE_ITEM);
    ContourRowProfile(7, points.data(), 16, plane.data(), PLANE(DEVORU(0, 0, 1), 1.0), profile, spare);
    std::vector<std::pair<int, double>> rows;
    for (const LIST_ITEM* item = profile.fPtr; item; item = item->nextPtr)
        rows.emplace_back(item->key, static_cast<const VALUE_ITEM*>(item)->value);
    // Row 7 lies less than 0.03 above the holder; row 5 merged to its largest x.
    EXPECT_EQ(rows, (std::vector<std::pair<int, double>>{{-1, 4.0}, {2, 2.0}, {5, 5.0}, {9, 6.0}}));
    EXPECT_EQ(spare.listSize, 1u);  // the separate row 5 item went back
}

TEST(CompareContourProfiles, IdenticalContoursGiveZero)
{
    auto a = BoxContour(200, 300, 100, 180, 1.0);
    auto b = BoxContour(200, 300, 100, 180, 1.0);
    double d = -1;
    ASSERT_TRUE(CompareContourProfiles(*a, *b, kLowHolder, d));
    EXPECT_EQ(d, 0);
    ASSERT_TRUE(CompareContourProfiles(*a, *a, kLowHolder, d));
    EXPECT_EQ(d, 0);
}

TEST(CompareContourProfiles, AShiftOfWholePixelsGivesItsModelLength)
{
    // halfSize 128: kx = 2 model units per pixel, times the factor k.
    for (const double k : {0.01, 0.02}) {
        auto a = BoxContour(200, 300, 100, 180, k);
        for (const int shift : {1, 3, -2}) {
            auto b = BoxContour(200 + shift, 300 + shift, 100, 180, k);
            double d = -1;
            ASSERT_TRUE(CompareContourProfiles(*a, *b, kLowHolder, d));
            EXPECT_NEAR(d, k * 2 * std::abs(shift), 1e-12) << k << " " << shift;
        }
    }
}

TEST(CompareContourProfiles, NineRowsAreTheFewestAndUnusableContoursFail)
{
    double d = -1;
    auto nine = BoxContour(200, 210, 100, 108, 0.01);
    EXPECT_TRUE(CompareContourProfiles(*nine, *nine, kLowHolder, d));
    auto eight = BoxContour(200, 210, 100, 107, 0.01);
    EXPECT_FALSE(CompareContourProfiles(*eight, *eight, kLowHolder, d));
    EXPECT_FALSE(CompareContourProfiles(*nine, *eight, kLowHolder, d));

    auto off = BoxContour(200, 300, 100, 180, 0.01);
    off->status = 0;
    EXPECT_FALSE(CompareContourProfiles(*off, *nine, kLowHolder, d));
    auto unscaled = BoxContour(200, 300, 100, 180, 0.01, 0);
    EXPECT_FALSE(CompareContourProfiles(*nine, *unscaled, kLowHolder, d));
    CONTOUR empty;
    empty.status = 1;
    empty.halfSize = 128;
    EXPECT_FALSE(CompareContourProfiles(empty, *nine, kLowHolder, d));
}

TEST(CompareContourProfiles, RowsBelowTheHolderTakeNoPart)
{
    // Two boxes that differ only in their lowest rows (a step out at the
    // bottom of b): with the holder above those rows they match.
    auto a = BoxContour(200, 300, 100, 180, 0.01);
    auto b = BoxContour(200, 300, 100, 180, 0.01);
    for (PIXEL_POINT& p : b->points)
        if (p.y >= 160 && p.x == 300)
            p.x = 340;
    double d = -1;
    ASSERT_TRUE(CompareContourProfiles(*a, *b, kLowHolder, d));
    EXPECT_GT(d, 0.1);
    // Model y of a row: k ky (cx - row) = 0.02 (255.5 - row); rows 150 up
    // lie at least 0.03 above a holder at 0.02 (255.5 - 150) - 0.031.
    const double yRow150 = 0.02 * (255.5 - 150);
    ASSERT_TRUE(CompareContourProfiles(*a, *b, PLANE(DEVORU(0, 0, 1), yRow150 - 0.031), d));
    EXPECT_EQ(d, 0);
}

}  // namespace contour_profiles_test
