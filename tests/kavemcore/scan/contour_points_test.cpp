// The photo transformation holder, contour points between picture and
// model plane, and the contour stretch beyond a plane's trace.
#include "Geometry/base/Arrays.h"
#include "Geometry/DistortionMaps.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "mainlib/StationSettings.h"
#include "ContourShapes.h"
#include "scan/ContourPlacement.h"
#include "scan/ContourStretch.h"
#include "scan/PhotoTransformRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace contour_points_test {

// A kind-3 record: forward x + 8 and y + 1e-4 y^2, inverse x - 8 and y
// (1/16-pixel units).
std::vector<double> CubicRecord()
{
    std::vector<double> r(41, 0.0);
    r[0] = DISTORTION_CUBIC;
    auto set = [&](int term, int s, double v) { r[static_cast<size_t>(1 + 4 * term + s)] = v; };
    set(0, 0, 8);
    set(4, 0, 1);
    set(1, 1, 1);
    set(2, 1, 1e-4);
    set(0, 2, -8);
    set(4, 2, 1);
    set(1, 3, 1);
    return r;
}

TEST(PhotoTransformRef, AnEmptyHolderKeepsPointsAndStoresMinusOne)
{
    std::unique_ptr<PhotoTransformRef> empty(MakeEmptyPhotoTransformRef());
    double x = 10.25, y = 3.5;
    empty->transformPoint(x, y);
    EXPECT_EQ(x, 10.25);
    EXPECT_EQ(y, 3.5);
    empty->untransformPoint(x, y);
    EXPECT_EQ(x, 10.25);
    EXPECT_EQ(y, 3.5);
    ASSERT_EQ(empty->parameterSize(), 8);
    double record = 0;
    empty->getParameters(&record);
    const unsigned char bytes[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0xBF};
    EXPECT_EQ(std::memcmp(&record, bytes, 8), 0);
    PhotoTransformRef* again = MakePhotoTransformRef(&record, 8);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->map(), nullptr);
    DeletePhotoTransformRef(again);
    DeletePhotoTransformRef(nullptr);
}

TEST(PhotoTransformRef, RecordsMakeTheirKindOrNoHolder)
{
    struct CASE {
        const char* name;
        double first;
        size_t bytes;
        int kind;  // -2: no holder; -1: an empty holder
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CASE cases[] = {
        {"kind 2 from 2.7", 2.7, 520, 2},
        {"kind 0", 0, 296, 0},
        {"kind 1", 1, 32, 1},
        {"kind 3", 3, 328, 3},
        {"kind -1", -1, 8, -1},
        {"kind 5", 5, 520, -2},
        {"kind -2", -2, 520, -2},
        {"not a number", nan, 520, -2},
        {"a huge value", 1e300, 520, -2},
        {"a short kind-3 record", 3, 320, -2},
        {"a short kind-1 record", 1, 24, -2},
        {"no record", 0, 0, -2},
    };
    for (const CASE& c : cases) {
        std::vector<double> record(65, 0.0);
        record[0] = c.first;
        PhotoTransformRef* holder = MakePhotoTransformRef(record.data(), c.bytes);
        if (c.kind == -2) {
            EXPECT_EQ(holder, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(holder, nullptr) << c.name;
        if (c.kind == -1) {
            EXPECT_EQ(holder->map(), nullptr) << c.name;
        } else {
            ASSERT_NE(holder->map(), nullptr) << c.name;
            EXPECT_EQ(holder->parameterSize(), static_cast<int>(c.bytes)) << c.name;
            std::vector<double> out(65, 0.0);
            holder->getParameters(out.data());
            EXPECT_EQ(out[0], c.kind) << c.name;
        }
        DeletePhotoTransformRef(holder);
    }
}

TEST(PhotoTransformRef, PointsPassThroughTheMapInSixteenthsOfAPixel)
{
    std::vector<double> record = CubicRecord();
    PhotoTransformRef* holder = MakePhotoTransformRef(record.data(), 328);
    ASSERT_NE(holder, nullptr);
    CUBIC_MAP reference;
    ASSERT_TRUE(reference.setParameters(record.data()));
    for (const DEVORU2& p : {DEVORU2(10.25, 3.5), DEVORU2(-200, 311.75)}) {
        double x = p.x, y = p.y, fx, fy;
        holder->transformPoint(x, y);
        reference.map(16 * p.x, 16 * p.y, &fx, &fy);
        EXPECT_EQ(x, 0.0625 * fx);
        EXPECT_EQ(y, 0.0625 * fy);
        EXPECT_NEAR(x, p.x + 0.5, 1e-12);
        x = p.x;
        y = p.y;
        holder->untransformPoint(x, y);
        reference.unmap(16 * p.x, 16 * p.y, &fx, &fy);
        EXPECT_EQ(x, 0.0625 * fx);
        EXPECT_EQ(y, 0.0625 * fy);
    }
    std::vector<double> stored(41);
    holder->getParameters(stored.data());
    EXPECT_EQ(stored, record);
    holder->reset();
    EXPECT_EQ(holder->map(), nullptr);
    EXPECT_EQ(holder->parameterSize(), 8);
    DeletePhotoTransformRef(holder);
}

std::unique_ptr<CONTOUR> MakeContour(const std::vector<PIXEL_POINT>& points)
{
    auto c = std::make_unique<CONTOUR>();
    c->halfSize = 256;
    c->status = 1;
    c->points = points;
    return c;
}

// A block of the given length field and shift followed by the bytes.
std::vector<uint8_t> Block(uint32_t length, int shift, const std::vector<uint8_t>& bytes)
{
    return contourshapes::FractionBlock(length, shift, bytes);
}

TEST(DecodeContourPoints, StartsAtTheLowestRightPointAndRefinesByTheBlock)
{
    const std::vector<PIXEL_POINT> stored = {{10, 5}, {3, 6}, {9, 6}};
    struct CASE {
        const char* name;
        std::vector<uint8_t> block;
        DEVORU2 expected[3];  // in decoded order
    };
    const CASE cases[] = {
        {"no block", {}, {{9, 6}, {10, 5}, {3, 6}}},
        {"one byte per point, a = 64",
         Block(8, 6, {0x9F, 0x21, 0x00}),
         {{9, 6}, {10, 5 + 31.0 / 64}, {3 - 31.0 / 64, 6}}},
        {"two bytes per point, a = 16",
         Block(11, 4, {0x1F, 0x03, 0x00, 0x00, 0x08, 0x10}),
         {{9.5, 6}, {10 + 15.0 / 16, 5 + 3.0 / 16}, {3, 6}}},
        // Blocks that do not fit are left out: whole pixels.
        {"a one-byte block shorter than its points", Block(7, 6, {0x9F, 0x21}), {{9, 6}, {10, 5}, {3, 6}}},
        {"a two-byte length with the bytes cut off", Block(11, 4, {0x1F, 0x03}), {{9, 6}, {10, 5}, {3, 6}}},
        {"a one-byte shift out of range", Block(8, 7, {0x9F, 0x21, 0x00}), {{9, 6}, {10, 5}, {3, 6}}},
        {"a block of no bytes", {0x08, 0x00}, {{9, 6}, {10, 5}, {3, 6}}},
    };
    for (const CASE& c : cases) {
        auto contour = MakeContour(stored);
        contour->subpixel = c.block;
        DEVORU2_ARRAY points;
        int start = -1;
        decodeContourPoints(*contour, points, start);
        EXPECT_EQ(start, 2) << c.name;
        ASSERT_EQ(points.count, 3) << c.name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(points.data[i].x, c.expected[i].x) << c.name << " " << i;
            EXPECT_EQ(points.data[i].y, c.expected[i].y) << c.name << " " << i;
        }
    }
    auto none = MakeContour({});
    DEVORU2_ARRAY points;
    int start = -7;
    decodeContourPoints(*none, points, start);
    EXPECT_EQ(points.count, 0);
    EXPECT_EQ(start, -7);
}

TEST(PhotoMapper, CentreScaleAndRefusals)
{
    auto owned = MakeContour({{0, 0}});
    CONTOUR& contour = *owned;
    PHOTO_MAPPER m;
    ASSERT_TRUE(makePhotoMapper(m, contour));
    EXPECT_EQ(m.cx, 255.5);
    EXPECT_EQ(m.kx, 1);
    EXPECT_EQ(m.ky, 1);
    EXPECT_EQ(m.transform, nullptr);
    DEVORU2 p[2] = {{255.5, 255.5}, {256.5, 254.5}};
    photoToPlane(2, p, m);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[0].y, 0);
    EXPECT_EQ(p[1].x, 1);
    EXPECT_EQ(p[1].y, 1);

    contour.sourceFactor = 5;  // 1024 pixels
    contour.zoom = 2;
    ASSERT_TRUE(makePhotoMapper(m, contour));
    EXPECT_EQ(m.cx, 511.5);
    EXPECT_EQ(m.kx, 0.5);
    EXPECT_EQ(m.ky, 0.25);
    contour.sourceFactor = 99;  // no such resolution: 512
    ASSERT_TRUE(makePhotoMapper(m, contour));
    EXPECT_EQ(m.cx, 255.5);

    // The contour correction gives the width and the shift.
    const CONTOUR_CORRECTION saved = GetContourCorrection();
    SetContourCorrection({1.5, -2, 3});
    ASSERT_TRUE(makePhotoMapper(m, contour));
    SetContourCorrection(saved);
    EXPECT_EQ(m.width, 1.5);
    EXPECT_EQ(m.shiftX, -2);  // no camera: no shift option
    EXPECT_EQ(m.shiftY, 3);

    for (const auto& [scale, aspect] : {std::pair{0.0, 1.0}, std::pair{256.0, 0.0}}) {
        contour.halfSize = scale;
        contour.zoom = aspect;
        EXPECT_FALSE(makePhotoMapper(m, contour)) << scale << " " << aspect;
    }
}

TEST(PhotoMapper, PlaneToPhotoUndoesPhotoToPlaneAndTheWidthMovesInteriorPoints)
{
    const std::vector<DEVORU2> picture = {{100, 400}, {120.25, 300}, {140, 200.5}, {250, 100}, {300, 300}};
    RADIAL_MAP radial;
    radial.k = 1e-9;
    radial.cx = 4088;
    radial.cy = 4088;
    struct CASE {
        const char* name;
        double shiftX, shiftY;
        DISTORTION_MAP* transform;
    };
    const CASE cases[] = {
        {"plain", 0, 0, nullptr},
        {"shifted", 2.5, -1.25, nullptr},
        {"through a transformation", 0, 3, &radial},
    };
    for (const CASE& c : cases) {
        PHOTO_MAPPER m;
        m.cx = 255.5;
        m.kx = 0.75;
        m.ky = 1.25;
        m.inverseKx = 1 / m.kx;
        m.inverseKy = 1 / m.ky;
        m.shiftX = c.shiftX;
        m.shiftY = c.shiftY;
        m.transform = c.transform;
        std::vector<DEVORU2> plane = picture;
        photoToPlane(5, plane.data(), m);
        std::vector<DEVORU2> back = plane;
        planeToPhoto(5, back.data(), m);
        for (size_t i = 0; i < picture.size(); ++i) {
            EXPECT_NEAR(back[i].x, picture[i].x, 1e-9) << c.name << " " << i;
            EXPECT_NEAR(back[i].y, picture[i].y, 1e-9) << c.name << " " << i;
        }

        // A width moves each interior point by that width, the ends not.
        m.width = 2;
        std::vector<DEVORU2> wide = picture;
        photoToPlane(5, wide.data(), m);
        EXPECT_EQ((wide[0] - plane[0]).abs(), 0) << c.name;
        EXPECT_EQ((wide[4] - plane[4]).abs(), 0) << c.name;
        for (size_t i = 1; i < 4; ++i)
            EXPECT_NEAR((wide[i] - plane[i]).abs(), 2, 1e-12) << c.name << " " << i;

        // Not below 3 points: only the shift and scale.
        std::vector<DEVORU2> two = picture, twoPlain = picture;
        photoToPlane(2, two.data(), m);
        planeToPhoto(2, two.data(), m);
        m.width = 0;
        photoToPlane(2, twoPlain.data(), m);
        planeToPhoto(2, twoPlain.data(), m);
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ((two[i] - twoPlain[i]).abs(), 0) << c.name << " " << i;
    }
    // A straight run moves to its right.
    PHOTO_MAPPER m;
    m.width = 1;
    DEVORU2 run[3] = {{0, 255.5}, {1, 255.5}, {2, 255.5}};
    photoToPlane(3, run, m);
    EXPECT_EQ(run[1].x, 1 - 255.5);
    EXPECT_EQ(run[1].y, -1);
}

// A traced contour through the corners, seen from a camera at scale 1 (or
// the basis given).
std::unique_ptr<CONTOUR> Traced(const std::vector<PIXEL_POINT>& corners,
                                const BASIS& basis = BASIS(SPIN(DEVORU(0, 0, 1), 0), DEVORU(0, 0, 0), 256, 0))
{
    auto c = MakeContour(contourshapes::Chain(corners));
    FULL_BASIS* b = new FULL_BASIS(basis);
    b->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(c.get(), b);
    return c;
}

// The plane whose trace is picture row `row`, far side above it.
PLANE AboveRow(double row) { return PLANE(DEVORU(0, 0, -1), 255.5 - row); }

// Two towers over one bottom, their valley floor at row valley.
std::unique_ptr<CONTOUR> Towers(int16_t leftEnd, int16_t valleyLeft, int16_t valleyRight, int16_t valley)
{
    return Traced({{340, 150},
                   {valleyRight, 150},
                   {valleyRight, valley},
                   {valleyLeft, valley},
                   {valleyLeft, 100},
                   {leftEnd, 100},
                   {leftEnd, 400},
                   {340, 400},
                   {340, 151}});
}

TEST(ContourStretch, DipsNearTheLineSplitTheExcursionAndTheLargerPartStays)
{
    struct CASE {
        const char* name;
        std::unique_ptr<CONTOUR> contour;
        double lowX, highX;  // picture x range of the stretch's points
    };
    CASE cases[] = {
        {"the wide left tower stays", Towers(100, 200, 300, 298), 100, 200},
        {"the wide right tower stays", Towers(100, 140, 240, 298), 240, 340},
        {"a valley 10 above the line keeps both", Towers(100, 200, 300, 290), 100, 340},
    };
    for (CASE& c : cases) {
        DEVORU2_ARRAY points;
        int first = -1, last = -1, start = -1;
        ASSERT_TRUE(contourStretchBeyondPlaneMapped(*c.contour, AboveRow(300), points, first, last, start)) << c.name;
        ASSERT_LT(first, last) << c.name;
        double low = 1e9, high = -1e9;
        for (int i = first + 1; i < last; ++i) {
            low = std::min(low, points.data[i].x + 255.5);
            high = std::max(high, points.data[i].x + 255.5);
            EXPECT_GT(points.data[i].y, 255.5 - 297) << c.name << " " << i;  // flat ends within 3.0 trimmed
        }
        EXPECT_EQ(low, c.lowX) << c.name;
        EXPECT_EQ(high, c.highX) << c.name;
    }
}

TEST(ContourStretch, WholeContoursAndEmptyStretches)
{
    // Every excursion point within 3.0 of the line, met right to left: the
    // stretch is trimmed to nothing, not the whole contour.
    auto box = Traced({{256, 100}, {106, 100}, {106, 456}, {406, 456}, {406, 100}, {257, 100}});
    DEVORU2_ARRAY points;
    int first = -1, last = -1, start = -1;
    ASSERT_TRUE(contourStretchBeyondPlaneMapped(*box, AboveRow(102), points, first, last, start));
    EXPECT_GE(first, last);
    EXPECT_GT(first, 0);

    // Only the closing segment would come back across the line: without
    // it nothing is cut.
    auto diamond = Traced({{256, 100}, {356, 250}, {256, 400}, {156, 250}, {255, 101}});
    ASSERT_TRUE(contourStretchBeyondPlaneMapped(*diamond, AboveRow(399.5), points, first, last, start));
    EXPECT_EQ(diamond->points[static_cast<size_t>(start)].y, 400);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, points.count - 1);

    auto refusedMapper = Traced({{256, 100}, {356, 250}, {256, 400}, {156, 250}, {255, 101}});
    refusedMapper->halfSize = 0;
    EXPECT_FALSE(contourStretchBeyondPlaneMapped(*refusedMapper, AboveRow(300), points, first, last, start));
}

TEST(ContourStretch, TheTransformFormMovesThePointsByThePictureTransform)
{
    const BASIS turned(SPIN(DEVORU(1, 0, 0), 0.3), DEVORU(0, 5, -7), 512, 0);
    auto diamond = Traced({{256, 100}, {356, 250}, {256, 400}, {156, 250}, {255, 101}}, turned);
    DEVORU2_ARRAY plain, moved;
    int first = -1, last = -1, start = -1, first2 = -1, last2 = -1, start2 = -1;
    const PLANE plane(DEVORU(0, 0.2, -1), -20);
    ASSERT_TRUE(contourStretchBeyondPlaneMapped(*diamond, plane, plain, first, last, start));
    ASSERT_TRUE(contourStretchBeyondPlaneWithTransform(*diamond, plane, moved, first2, last2, start2));
    EXPECT_EQ(first, first2);
    EXPECT_EQ(last, last2);
    EXPECT_EQ(start, start2);
    CONTOUR_PLANE_TRANSFORM t;
    ContourPlaneTransform(t, diamond.get());
    ASSERT_NE(t.minusSine, 0);
    ASSERT_EQ(moved.count, plain.count);
    const double k = t.scale, c = t.cosine, s = t.minusSine;
    for (int i = 0; i < plain.count; ++i) {
        const DEVORU2& p = plain.data[i];
        EXPECT_NEAR(moved.data[i].x, k * c * p.x + k * s * p.y + t.shiftX, 1e-9) << i;
        EXPECT_NEAR(moved.data[i].y, -k * s * p.x + k * c * p.y + t.shiftY, 1e-9) << i;
    }
}

}  // namespace contour_points_test
