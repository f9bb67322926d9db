/*
 * Checks how dark areas of a photo image become contours, by a threshold over a window, loop by
 * loop, or from a ready list of points. The tests paint dark disks on a bright image, so the
 * outline, the window frame and the shifts can be worked out by hand. They also fix what a contour
 * takes from its image, namely the resolution and the link to its basis. Two kinds of failure are
 * kept apart: a source that is no photo image gives null, while an empty window or points out of
 * range give a contour with status 0 and no points.
 */
#include "scan/ImageContours.h"

#include "Photo/PHOTO/Photo.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Photo/PhotoImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace image_contours_test {

// A bright image with dark disks.
struct Image {
    PHOTO_IMAGE image;

    Image(int w, int h, int resolution = STANDARD_PHOTO_RESOLUTION)
    {
        // EXPECT and not ASSERT, because ASSERT returns from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(image.resize(w, h));
        // Fills one byte per pixel with rows packed at the image's width, the same layout disk()
        // writes to. 210 and the disks' 15 lie on either side of the threshold of 100.
        std::memset(image.getPixels(), 210, static_cast<size_t>(w) * h);
        image.resolution = resolution;
    }
    // Only pixels inside the image are visited, so a disk may be centred on the border and is then
    // cut off there.
    void disk(double cx, double cy, double r)
    {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    image.getPixels()[y * image.width + x] = 15;
    }
};

class Collect final : public CONTOUR_RECEIVER {
public:
    std::vector<std::unique_ptr<CONTOUR>> contours;
    // The receiver takes ownership of each contour handed to it.
    void receive(CONTOUR* contour) override { contours.emplace_back(contour); }
};

TEST(ImageContours, OnlyPhotoImagesGiveContours)
{
    FULL_BASIS basis{BASIS()};
    PHOTO photo;
    CONSTANT_THRESHOLD t(100);
    CONTOUR_MARGINS m;
    Collect receiver;
    // The casts give the three sources, a basis, a photo and null, one common type for the list.
    for (const OBJECT* o : {static_cast<const OBJECT*>(&basis), static_cast<const OBJECT*>(&photo),
                            static_cast<const OBJECT*>(nullptr)}) {
        EXPECT_EQ(MakeImageContour(o, t, m), nullptr);
        EXPECT_EQ(MakeImageContourWithThreshold(o, 0, 0, 0, 0, 100, 0, 0), nullptr);
        EXPECT_EQ(ContourFromLoops(receiver, o, 0, 0, 0, 0, t, 0, 0), nullptr);
    }
    EXPECT_TRUE(receiver.contours.empty());
}

TEST(ImageContours, ContourKeepsTheResolutionAndTheImagesBasis)
{
    Image img(256, 200, 5);
    img.disk(128, 200, 60);  // through the bottom
    FULL_BASIS* basis = new FULL_BASIS(BASIS());
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(&img.image, basis);

    std::unique_ptr<CONTOUR> c(MakeImageContourWithThreshold(&img.image, 3, 4, 5, 6, 100, 20, -10));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->status, 1);
    EXPECT_EQ(c->sourceFactor, 5);
    EXPECT_EQ(c->basis(), basis);
    // Left, top, right and bottom of the window: offset plus margin, or offset plus last pixel
    // less margin. That gives 23, -5, 271 and 183, so the margins are passed as left, right, top,
    // bottom.
    const int32_t frame[4] = {20 + 3, -10 + 5, 20 + 255 - 4, -10 + 199 - 6};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(c->frame[k], frame[k]) << k;
    ASSERT_GT(c->points.size(), 20u);
    // The refined data holds five more entries than there are points.
    ASSERT_EQ(c->subpixel.size(), c->points.size() + 5);
    EXPECT_EQ(c->subpixel[4], 4);
    // The points lie on the disk's outline moved by the offsets, down to
    // the window's last row.
    for (const PIXEL_POINT& p : c->points) {
        EXPECT_LE(p.y, 193 - 10);
        // The lowest rows are left out, as points there may follow the window's edge instead of
        // the circle. For the others the offsets 20 and -10 are taken off before measuring from
        // the disk's centre.
        if (p.y < 190 - 10) {
            EXPECT_NEAR(std::hypot(p.x - 20 - 128.0, p.y + 10 - 200.0), 60.5, 1.5);
        }
    }
    // The refined points read back through the contour's own view.
    const PIXEL_CONTOUR view = c->view();
    double x = 0, y = 0;
    ASSERT_EQ(PIXEL_CONTOUR::point(&view, 3, x, y), 1);
    EXPECT_NEAR(x, c->points[3].x, 0.5);
    EXPECT_NEAR(y, c->points[3].y, 0.5);

    // Without a basis: no link; an empty window: status 0, no points.
    Image plain(64, 64);
    std::unique_ptr<CONTOUR> none(MakeImageContourWithThreshold(&plain.image, 0, 0, 0, 0, 100, 0, 0));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->status, 0);
    EXPECT_TRUE(none->points.empty());
    EXPECT_EQ(none->basis(), nullptr);
}

TEST(ImageContours, PointsOutsideTheContourRangeGiveStatusZero)
{
    Image img(128, 128);
    img.disk(64, 128, 30);
    // The disk spans x = 34..94, so the offset moves it to 32734..32794. Points beyond the range
    // empty the whole contour; they are not clipped or dropped singly.
    std::unique_ptr<CONTOUR> c(MakeImageContourWithThreshold(&img.image, 0, 0, 0, 0, 100, 32700, 0));
    EXPECT_EQ(c->status, 0);
    EXPECT_TRUE(c->points.empty());
    EXPECT_TRUE(c->subpixel.empty());

    // Two numbers per point, all of them 16, so only the count can be at fault: 70000 is refused
    // and 65535 still fits. Equal points are not merged.
    std::vector<int32_t> many(2 * 70000, 16);
    std::unique_ptr<CONTOUR> big(ContourFromPoints(70000, many.data(), &img.image, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(big->status, 0);
    EXPECT_TRUE(big->points.empty());
    std::unique_ptr<CONTOUR> fits(ContourFromPoints(65535, many.data(), &img.image, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(fits->status, 1);
    EXPECT_EQ(fits->points.size(), 65535u);
    EXPECT_EQ(fits->subpixel.size(), 65535u + 5);
}

TEST(ImageContours, LoopsGiveOneContourEachAndOneOfAll)
{
    // Three dots on a 256 x 256 image of the 512 resolution: each loop is
    // shifted by half the photo less half the image, plus the image's
    // position, and the offsets move only the frame.
    Image img(256, 256);
    img.disk(50, 60, 6);
    img.disk(150, 60, 6);
    img.disk(100, 180, 6);
    img.image.offsetX = 3.0;
    img.image.offsetY = -2.0;
    FULL_BASIS* basis = new FULL_BASIS(BASIS());
    basis->flags |= OBJECT_DELETE_UNLINKED;
    LinkObjects(&img.image, basis);
    CONSTANT_THRESHOLD t(100);
    Collect receiver;
    std::unique_ptr<CONTOUR> all(ContourFromLoops(receiver, &img.image, 2, 2, 2, 2, t, 7, 5));
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(receiver.contours.size(), 3u);
    size_t total = 0;
    const double centres[3][2] = {{50, 60}, {150, 60}, {100, 180}};
    for (size_t i = 0; i < 3; ++i) {
        const CONTOUR& c = *receiver.contours[i];
        EXPECT_EQ(c.status, 1);
        EXPECT_EQ(c.basis(), basis);
        EXPECT_EQ(c.frame[0], 7 + 2);
        EXPECT_EQ(c.frame[3], 5 + 255 - 2);
        double sx = 0, sy = 0;
        for (const PIXEL_POINT& p : c.points) {
            sx += p.x;
            sy += p.y;
        }
        sx /= c.points.size();
        sy /= c.points.size();
        // Loops are found row by row: the two upper dots first.
        EXPECT_NEAR(sx, centres[i][0] + 128 + 3, 1.0) << i;
        // For the first dot the shift is 256 - 128 = 128 plus the position, which puts its centre
        // near (50 + 131, 60 + 126) = (181, 186).
        EXPECT_NEAR(sy, centres[i][1] + 128 - 2, 1.0) << i;
        total += c.points.size();
    }
    // The contour of all loops holds their points one after another, in the order the receiver got
    // them.
    EXPECT_EQ(all->points.size(), total);
    EXPECT_EQ(all->points[0].x, receiver.contours[0]->points[0].x);

    // A position that is no number shifts nothing.
    img.image.offsetX = std::nan("");
    img.image.offsetY = 0.0;
    Collect again;
    std::unique_ptr<CONTOUR> unshifted(ContourFromLoops(again, &img.image, 2, 2, 2, 2, t, 0, 0));
    ASSERT_NE(unshifted, nullptr);
    ASSERT_EQ(again.contours.size(), 3u);
    // A shift moves points without adding or losing any, so the total is the same as before.
    EXPECT_EQ(unshifted->points.size(), total);
    EXPECT_EQ(unshifted->status, 1);

    // No loop with an edge: null and nothing handed over.
    Image blank(64, 64);
    Collect none;
    EXPECT_EQ(ContourFromLoops(none, &blank.image, 0, 0, 0, 0, t, 0, 0), nullptr);
    EXPECT_TRUE(none.contours.empty());
}

}  // namespace image_contours_test
