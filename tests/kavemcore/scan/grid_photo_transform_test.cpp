/*
 * Runs the distortion fit for a photographed grid on drawn photos whose cells lie at known places.
 * Build puts the photo, the level and the parameters into one PROPERTY_SET, run() hands that set
 * to the builder, and value() and contour() read the numbers and contours the builder wrote back
 * into it. The remaining tests call single stages directly: cell extraction, the crossing between
 * two pixels and the choice of a start cell. The photo has to outlive its Build, because the
 * inputs carry its address.
 */
#include "scan/GridPhotoTransform.h"

#include "GridPhotos.h"

#include "Geometry/DistortionMaps.h"
#include "Geometry/ImageTracer.h"
#include "Photo/PhotoImage.h"
#include "document/Contour.h"
#include "document/PropertySet.h"
#include "scan/PhotoTransformRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace grid_photo_transform_test {

using grid_photos::GridPhoto;
using grid_photos::kBright;
using grid_photos::kDark;

// The parameter set of a build over the photo at a fixed level.
struct Build {
    // Declared before set and ref, so it is destroyed after them; the inputs carry its address.
    CONSTANT_THRESHOLD level{(kBright + kDark) / 2};
    PROPERTY_SET set;
    std::unique_ptr<PhotoTransformRef> ref;

    Build(const GridPhoto& photo, int method = 0, bool hand = false, double sx = 0, double sy = 0)
    {
        GRID_INPUTS in;
        in.photo = &photo.image;
        in.levels = &level;
        in.left = in.right = in.top = in.bottom = 2;
        in.hand = hand;
        in.startX = sx;
        in.startY = sy;
        in.method = method;
        FillGridParameters(set, in);
    }
    // The builder leaves its contours to the caller, so they are deleted here, while set can still
    // be read. The loop needs the contour ids to be consecutive, and deleting a null one does
    // nothing.
    ~Build()
    {
        for (int id = GRID_SOURCE_CONTOUR; id <= GRID_CENTRE_CONTOUR; ++id)
            delete contour(id);
    }
    void run() { ref.reset(BuildGridPhotoTransform(set)); }
    double value(int id)
    {
        double v = -1;
        EXPECT_EQ(set.getValue(id, PROPERTY_DOUBLE, &v), 0);
        return v;
    }
    CONTOUR* contour(int id)
    {
        void* p = nullptr;
        set.getValue(id, PROPERTY_POINTER, &p);
        return static_cast<CONTOUR*>(p);
    }
};

int CellCount(const GridPhoto& photo, int left = 0)
{
    CONSTANT_THRESHOLD level((kBright + kDark) / 2);
    LIST cells;
    ExtractGridCells(photo.image, left, 0, 0, 0, level, cells);
    return cells.listSize;
}

TEST(GridPhotoTransform, PerfectGridHasNoDeviationBeforeOrAfter)
{
    GridPhoto photo;
    photo.grid(7, 30, 8);
    Build b(photo);
    b.run();
    ASSERT_NE(b.ref, nullptr);
    for (int id = GRID_BEFORE; id < GRID_AFTER + 5; ++id)
        EXPECT_NEAR(b.value(id), 0.0, 1e-6) << id;
    EXPECT_NEAR(b.value(GRID_FIRST_STEP_X), 30.0, 1e-6);
    EXPECT_NEAR(b.value(GRID_SECOND_STEP_X + 1), 30.0, 1e-6);
    // The centre is a cell's centre, x = 166 + 30 i.
    const double cx = b.value(GRID_CENTRE_X);
    // remainder() gives the signed distance to the nearest multiple of 30, so 195.9999999 gives
    // about -1e-7 and not almost 30.
    EXPECT_NEAR(std::remainder(cx - 166, 30.0), 0.0, 1e-6);
    EXPECT_GE(cx, 166 - 1e-6);
    EXPECT_LE(cx, 346 + 1e-6);
    EXPECT_NE(b.contour(GRID_SOURCE_CONTOUR), nullptr);
    EXPECT_NE(b.contour(GRID_CORRECTED_CONTOUR), nullptr);
    ASSERT_NE(b.contour(GRID_CENTRE_CONTOUR), nullptr);
    // 49 cells, each with its centre.
    EXPECT_GT(b.contour(GRID_SOURCE_CONTOUR)->points.size(), b.contour(GRID_CENTRE_CONTOUR)->points.size() * 40);
}

TEST(GridPhotoTransform, CubicDistortionIsCorrected)
{
    GridPhoto photo;
    photo.grid(9, 26, 7, [](double& x, double& y) {
        // The shift grows with the cube of the distance from (256, 256). For a corner cell, 4 x 26
        // = 104 away on both axes, k is 2e-6 x 21632 = 0.043 and the shift 4.5 pixels on each
        // axis.
        const double dx = x - 256, dy = y - 256, k = 2e-6 * (dx * dx + dy * dy);
        x += k * dx;
        y += k * dy;
    });
    for (int method : {0, 2}) {
        Build b(photo, method);
        b.run();
        ASSERT_NE(b.ref, nullptr) << method;
        const double before = b.value(GRID_BEFORE), after = b.value(GRID_AFTER);
        EXPECT_GT(before, 0.5) << method;
        EXPECT_LT(after, before / 10) << method;
        EXPECT_GT(b.value(GRID_BEFORE + 3), b.value(GRID_AFTER + 3)) << method;
        // Method 2 makes the bicubic kind, any other the cubic one.
        ASSERT_NE(b.ref->map(), nullptr);
        // parameterSize() is in bytes; the extra element holds a remainder smaller than a double,
        // and record[0] exists even for size 0.
        std::vector<double> record(static_cast<size_t>(b.ref->parameterSize()) / sizeof(double) + 1);
        b.ref->getParameters(record.data());
        EXPECT_EQ(record[0], method == 2 ? DISTORTION_BICUBIC : DISTORTION_CUBIC);
    }
}

TEST(GridPhotoTransform, AreaFilterStartsAtNineCells)
{
    GridPhoto eight;
    for (int i = 0; i < 7; ++i)
        eight.square(40 + 50 * i, 100, 6);
    // Twice the size is about four times the area. With eight cells nothing is filtered; with nine
    // the mean is (8 + 4) / 9 = 1.33 small areas, and 4 is over twice that.
    eight.square(200, 300, 12);
    EXPECT_EQ(CellCount(eight), 8);
    // Of 9 the cell over twice the mean area goes.
    eight.square(200, 400, 6);
    EXPECT_EQ(CellCount(eight), 8);
}

TEST(GridPhotoTransform, OutlineOpenAtTheWindowEdgeIsNoCell)
{
    GridPhoto photo;
    photo.square(50, 50, 6);
    photo.square(100, 50, 6);
    photo.square(150, 50, 6);
    EXPECT_EQ(CellCount(photo), 3);
    // A left margin of 50 cuts through the square at column 50, whose outline then cannot close
    // inside the window.
    EXPECT_EQ(CellCount(photo, 50), 2);
}

TEST(GridPhotoTransform, CrossingOnAPixelCentreStaysInside)
{
    const unsigned char pixels[2] = {100, 20};
    CONSTANT_THRESHOLD at(100), before(20);
    // Crossings are in sixteenths of the pixel step: (100 - 100) / 80 x 16 = 0 becomes 1, and (100
    // - 20) / 80 x 16 = 16 becomes 15.
    EXPECT_EQ(IMAGE_WINDOW(pixels, 2, 1, 0, 0, 0, 0, &at).crossing(0, 0, 1, 0), 1);
    EXPECT_EQ(IMAGE_WINDOW(pixels, 2, 1, 0, 0, 0, 0, &before).crossing(0, 0, 1, 0), 15);
}

TEST(GridPhotoTransform, FarStartPointPicksTheNearestCell)
{
    GridPhoto photo;
    photo.grid(7, 30, 8);
    CONSTANT_THRESHOLD level((kBright + kDark) / 2);
    LIST cells;
    ExtractGridCells(photo.image, 0, 0, 0, 0, level, cells);
    ASSERT_EQ(cells.listSize, 49);
    // Coordinates here are sixteenths of a pixel, so the start point lies 10000 pixels left of the
    // photo in row 256.
    std::vector<GRID_CENTRE> centres;
    GRID_RESULT result;
    // An edge cell has no lattice all round: no map, yet it is marked.
    std::unique_ptr<DISTORTION_MAP> map(FitGridTransform(1, 1, cells, centres, 0, DEVORU2{-16e4, 16 * 256.0}, result));
    EXPECT_EQ(map, nullptr);
    int marked = 0;
    size_t index = 0, at = 0;
    for (LIST_ITEM* item = cells.fPtr; item; item = item->nextPtr, ++index)
        if (item->key == 1) {
            ++marked;
            at = index;
        } else {
            EXPECT_EQ(item->key, 0);
        }
    EXPECT_EQ(marked, 1);
    ASSERT_TRUE(centres[at].valid);
    // The left cell of the middle row: (166, 256).
    EXPECT_NEAR(centres[at].x, 16 * 166, 1);
    EXPECT_NEAR(centres[at].y, 16 * 256, 1);
}

TEST(GridPhotoTransform, FiveCellsGiveNullWithTheSourceAndCentreContours)
{
    GridPhoto photo;
    for (int i = 0; i < 5; ++i)
        photo.square(100 + 40 * i, 200, 8);
    Build b(photo);
    b.run();
    // A refused fit still hands out what was found before it, and GRID_AFTER is written as 0;
    // value() would fail on an absent id.
    EXPECT_EQ(b.ref, nullptr);
    EXPECT_NE(b.contour(GRID_SOURCE_CONTOUR), nullptr);
    EXPECT_NE(b.contour(GRID_CENTRE_CONTOUR), nullptr);
    EXPECT_EQ(b.contour(GRID_CORRECTED_CONTOUR), nullptr);
    EXPECT_EQ(b.value(GRID_AFTER), 0.0);
}

TEST(GridPhotoTransform, MissingInputGivesNull)
{
    GridPhoto photo;
    photo.grid(5, 30, 8);
    CONSTANT_THRESHOLD level(112);
    for (int missing = 1; missing <= 7; ++missing) {
        PROPERTY_SET set;
        // An id 100 higher keeps the pointer in the set, but where the builder does not look for
        // it; the later cases leave out the integer whose id equals missing.
        set.addPointer(GRID_PHOTO + (missing == 1 ? 100 : 0), "p", &photo.image);
        set.addPointer(GRID_LEVELS + (missing == 2 ? 100 : 0), "l", &level);
        for (int id = GRID_LEFT; id <= GRID_HAND; ++id)
            if (id != missing)
                set.addInt(id, GridParameterName(id), 0);
        std::unique_ptr<PhotoTransformRef> ref(BuildGridPhotoTransform(set));
        EXPECT_EQ(ref, nullptr) << missing;
        EXPECT_FALSE(set.has(GRID_SOURCE_CONTOUR)) << missing;
    }
    // Hand without its start point.
    PROPERTY_SET set;
    set.addPointer(GRID_PHOTO, "p", &photo.image);
    set.addPointer(GRID_LEVELS, "l", &level);
    for (int id = GRID_LEFT; id <= GRID_HAND; ++id)
        set.addInt(id, GridParameterName(id), id == GRID_HAND ? 1 : 0);
    EXPECT_EQ(std::unique_ptr<PhotoTransformRef>(BuildGridPhotoTransform(set)), nullptr);
}

}  // namespace grid_photo_transform_test
