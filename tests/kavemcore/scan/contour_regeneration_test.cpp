// Silhouettes of a model written back into contours: the silhouette loop,
// densification, the picture points in 1/64 pixel and the pass over a list.

#include "Geometry/base/Face.h"
#include "Geometry/polyhedron/MeshConversions.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "document/Contour.h"
#include "mainlib/LinkList.h"
#include "mainlib/StationSettings.h"
#include "TerminalText.h"
#include "scan/ContourRegeneration.h"
#include "scan/ContourStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace contour_regeneration_test {

std::string TakeLog() { return vt_test::TakeTerminalText(); }

int PhotoSize(const CONTOUR& c)
{
    int size = 512;
    if (!GetPhotoResolutionSize(size, c.sourceFactor))
        size = 512;
    return size;
}

// A traced contour of nine points whose picture scale makes one model
// plane unit 1/64 pixel (kx64 = 1) unless halfSize is given.
std::unique_ptr<CONTOUR> Traced(double halfSize = 0)
{
    auto c = std::make_unique<CONTOUR>();
    c->status = 1;
    c->halfSize = halfSize ? halfSize : 2048.0 / PhotoSize(*c);
    c->zoom = 1;
    for (int i = 0; i < 9; ++i)
        c->points.push_back({static_cast<int16_t>(100 + i), 100});
    c->marks.assign(9, 255);
    return c;
}

std::unique_ptr<POLYHEDRON> Box(double a, double b, double c)
{
    FACE_SET faces;
    faces.makeBox(a, b, c);
    return std::unique_ptr<POLYHEDRON>(FaceSetToPolyhedron(faces));
}

TEST(ContourRegeneration, PicturePointsInSixtyFourthsOfAPixel)
{
    auto c = Traced();
    const double c64 = 32.0 * (PhotoSize(*c) - 1);
    // X = c64 + x and Y = c64 - y before truncation.
    const std::vector<DEVORU2> points = {{-0.3 - c64, c64 + 0.3}, {-64.5 - c64, c64 + 64.5}, {-65.5 - c64, c64 + 65.5}};
    ASSERT_TRUE(WriteContourPicturePoints(*c, points));
    ASSERT_EQ(c->points.size(), 3u);
    const int coarse[3] = {0, -1, -2}, fraction[3] = {0, 0, 63};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c->points[i].x, coarse[i]) << i;
        EXPECT_EQ(c->points[i].y, coarse[i]) << i;
        EXPECT_EQ(c->subpixel[5 + 2 * i], fraction[i]) << i;
        EXPECT_EQ(c->subpixel[6 + 2 * i], fraction[i]) << i;
    }
    uint32_t length = 0;
    std::memcpy(&length, c->subpixel.data(), 4);
    EXPECT_EQ(length, 11u);
    EXPECT_EQ(c->subpixel[4], 6);
    // Bounds: least x and y less 2, largest x plus 2, the first y.
    EXPECT_EQ(c->frame[0], -4);
    EXPECT_EQ(c->frame[1], -4);
    EXPECT_EQ(c->frame[2], 2);
    EXPECT_EQ(c->frame[3], 0);
    EXPECT_TRUE(c->marks.empty());
}

TEST(ContourRegeneration, AspectIsUsedThenReset)
{
    auto c = Traced();
    c->zoom = 2;
    c->edgeOffset = 5;
    const double c64 = 32.0 * (PhotoSize(*c) - 1);
    ASSERT_TRUE(WriteContourPicturePoints(*c, {{0, -128}}));
    // ky64 is half kx64: y = -128 moves Y by 256 (4 pixels).
    EXPECT_EQ(c->points[0].y, static_cast<int>(std::floor((c64 + 256) / 64)));
    EXPECT_EQ(c->zoom, 1.0);
    EXPECT_EQ(c->edgeOffset, 0);
}

TEST(ContourRegeneration, PointsBeyondSixteenBitsLeaveTheContour)
{
    auto c = Traced();
    const auto before = c->points;
    EXPECT_FALSE(WriteContourPicturePoints(*c, {{0, 0}, {64.0 * 40000, 0}}));
    ASSERT_EQ(c->points.size(), before.size());
    EXPECT_EQ(c->points[3].x, before[3].x);
    EXPECT_EQ(c->marks.size(), 9u);
}

TEST(ContourRegeneration, DensifyHalvesUntilTheStep)
{
    std::vector<DEVORU2> points = {{0, 0}, {2.5, 0}, {2.5, 1}};
    ASSERT_TRUE(densifyPolygon(points, 1.0));
    const double want[] = {0, 0.625, 1.25, 1.875, 2.5, 2.5};
    ASSERT_EQ(points.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(points[i].x, want[i]) << i;
    std::vector<DEVORU2> far = {{0, 0}, {1e300, 0}};
    EXPECT_FALSE(densifyPolygon(far, 1.0));
    EXPECT_EQ(far.size(), 2u);
    std::vector<DEVORU2> nan = {{0, 0}, {NAN, 0}};
    EXPECT_FALSE(densifyPolygon(nan, 1.0));
}

TEST(ContourRegeneration, NoFacingFacetStopsThePass)
{
    auto c = Traced();
    LinkList list;
    list.add(c.get());
    const auto before = c->points;
    POLYHEDRON empty;
    TakeLog();
    SetContourCorrection(CONTOUR_CORRECTION{1, 2, 3});
    regenerateContoursFromModel(list, empty, BASIS());
    EXPECT_EQ(TakeLog(), "begin\nproj == 0\nend\n");
    EXPECT_EQ(c->points.size(), before.size());
    const CONTOUR_CORRECTION cleared = GetContourCorrection();
    EXPECT_EQ(cleared.width, 0);
    EXPECT_EQ(cleared.shiftX, 0);
}

TEST(ContourRegeneration, BoxSilhouetteLiesOnItsOutline)
{
    // Without a camera placement the view scales the model by 256; with a
    // half size of 256 a plane unit is one pixel.
    auto c = Traced(256);
    LinkList list;
    list.add(c.get());
    const auto box = Box(1, 0.4, 0.25);
    regenerateContoursFromModel(list, *box, BASIS());
    TakeLog();
    ASSERT_GT(c->points.size(), 600u);
    DEVORU2_ARRAY decoded;
    int start = 0;
    decodeContourPoints(*c, decoded, start);
    const double centre = (PhotoSize(*c) - 1) / 2.0, k = 512.0 / PhotoSize(*c), tol = k / 64 + 1e-9;
    for (int i = 0; i < decoded.count; ++i) {
        const double y = (decoded.data[i].x - centre) * k, z = (centre - decoded.data[i].y) * k;
        const double off = std::min(std::fabs(std::fabs(y) - 102.4), std::fabs(std::fabs(z) - 64));
        EXPECT_LE(off, tol) << i;
        EXPECT_LE(std::fabs(y), 102.4 + tol);
        EXPECT_LE(std::fabs(z), 64 + tol);
    }
    EXPECT_EQ(c->zoom, 1.0);
}

TEST(ContourRegeneration, ContoursRunFromTheLast)
{
    // The first contour's scale puts its points out of range: walked from
    // the last, the last one is written before the pass stops.
    auto first = Traced(1e9), last = Traced(256);
    LinkList list;
    list.add(first.get());
    list.add(last.get());
    const auto box = Box(1, 0.4, 0.25);
    TakeLog();
    regenerateContoursFromModel(list, *box, BASIS());
    EXPECT_EQ(TakeLog(), "begin\nproj == 0\nend\n");
    EXPECT_GT(last->points.size(), 600u);
    EXPECT_EQ(first->points.size(), 9u);
}

TEST(ContourRegeneration, SilhouetteStartsAtTheLowestPoint)
{
    FACE_SET faces;
    faces.makeBox(1, 2, 3);
    std::vector<DEVORU2> points;
    ASSERT_TRUE(modelSilhouette(faces, BASIS(), points));
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.front().y, -3);
    EXPECT_EQ(points.front().x, points.back().x);
    // Points without faces have no silhouette.
    FACE_SET open;
    open.points.resize(3);
    EXPECT_FALSE(modelSilhouette(open, BASIS(), points));
    EXPECT_TRUE(points.empty());
}

}  // namespace contour_regeneration_test
