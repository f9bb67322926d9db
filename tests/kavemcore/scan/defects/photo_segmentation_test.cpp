// The photo segmentation task: window, conversions, level-window areas and
// region growing.

#include "scan/defects/PhotoSegmentation.h"

#include "Photo/PHOTOCVT.h"
#include "Photo/PhotoImage.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Desktop.h"
#include "mainlib/Object.h"
#include "scan/defects/DefectFinderObjects.h"
#include "scan/defects/ImageAreas.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace photo_segmentation_test {

using PIXELS = std::set<std::pair<int, int>>;

// A W x H grey image of one level with blocks of other levels.
struct SegmentationFixture : ::testing::Test {
    void SetUp() override
    {
        // A new photo starts at zero references, so this one addRef is what lets the tests expect
        // references() to be 1. The parameter set is held the same way, and TearDown gives both
        // back with release.
        photo = new DF_PHOTO;
        photo->addRef();
        parameters = new PROPERTY_SET;
        parameters->addRef();
        // The colour table outlives a task and is shared by the whole process. Without this reset
        // the colours a test sees would depend on the levels met by earlier tests.
        ResetSegmentationColours();
    }
    void TearDown() override
    {
        photo->release();
        parameters->release();
    }
    void makeImage(int w, int h, int level)
    {
        ASSERT_TRUE(image.resize(w, h));
        for (int i = 0; i < w * h; ++i)
            image.getPixels()[i] = static_cast<unsigned char>(level);
    }
    // Both corners are inclusive and nothing is clipped, so the block must lie inside an image
    // that makeImage has already sized.
    void paint(int x0, int y0, int x1, int y1, int level)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                image.getPixels()[y * image.width + x] = static_cast<unsigned char>(level);
    }
    std::unique_ptr<PHOTO_SEGMENTATION_TASK> make()
    {
        std::unique_ptr<PHOTO_SEGMENTATION_TASK> task(MakePhotoSegmentationTask(photo, &image, parameters));
        // EXPECT, because the ASSERT macros work only in functions returning void. A null task is
        // still handed to the caller.
        EXPECT_NE(task, nullptr);
        return task;
    }
    // Steps until done; answers the number of steps.
    static int run(PHOTO_SEGMENTATION_TASK& task)
    {
        // The count starts at 1 because the loop condition makes a step before each increment, so
        // the finishing step is counted too: answers 0, 0, 1 give 3. A task that never finishes
        // ends the loop at 100.
        int steps = 1;
        while (task.step() == 0 && steps < 100)
            ++steps;
        return steps;
    }
    DF_AREA* area(int i) const { return static_cast<DF_AREA*>(photo->areas.get(i)); }
    // Box edges are inclusive. Being a set, the result hides how many rectangles cover a pixel, so
    // tests that care about that compare the rectangle count and pixelCount separately.
    static PIXELS covered(const DF_AREA& a)
    {
        PIXELS out;
        for (int i = 0; i < a.rectangles.getCount(); ++i) {
            const auto* r = static_cast<const Gr_box*>(a.rectangles.get(i));
            for (int y = r->top; y <= r->bottom; ++y)
                for (int x = r->left; x <= r->right; ++x)
                    out.insert({x, y});
        }
        return out;
    }
    // Takes the same inclusive corners as paint, so a painted block and its expected pixels can be
    // written with the same four numbers.
    static PIXELS block(int x0, int y0, int x1, int y1)
    {
        PIXELS out;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                out.insert({x, y});
        return out;
    }

    DF_PHOTO* photo = nullptr;
    PROPERTY_SET* parameters = nullptr;
    PHOTO_IMAGE image;
};

}  // namespace photo_segmentation_test

using namespace photo_segmentation_test;

TEST_F(SegmentationFixture, TheWindowComesFromTheMarginsAndIsClampedToTheImage)
{
    struct CASE {
        int margins[4];
        int resolution;
        int left, top, right, bottom;
    };
    // Margins count on a 512 grid at scale 1, and the window is 2 wider on each side: left 10 - 2
    // = 8, right 511 - 450 + 2 = 63. At scale 2 left is 20 - 2 = 18, while the right edge passes
    // the image and is cut to 99. In the fourth case left stops at 100 - 5 = 95 and top at 80 - 5
    // = 75, and the bottom moves from 75 to 79 to keep five rows.
    const CASE cases[] = {
        {{0, 0, 0, 0}, 4, 0, 0, 99, 75},         // W - 1 and H - 5
        {{10, 20, 450, 440}, 4, 8, 18, 63, 73},  // 511 - m + 2
        {{10, 20, 450, 440}, 5, 18, 38, 99, 75},  // scale 2 (1024)
        {{600, 600, 0, 0}, 4, 95, 75, 99, 79},   // at least 5 pixels wide and high
        {{0, 0, 0, 0}, 99, 0, 0, 99, 75},        // not in the table: scale 1
    };
    makeImage(100, 80, 0);
    for (const CASE& c : cases) {
        auto* set = new PROPERTY_SET;
        set->addRef();
        // All four properties carry the same name, so only their numbers 1 to 4 tell left, top,
        // right and bottom apart.
        for (int i = 0; i < 4; ++i)
            set->addInt(i + 1, "margin", c.margins[i]);
        image.resolution = c.resolution;
        std::unique_ptr<PHOTO_SEGMENTATION_TASK> task(MakePhotoSegmentationTask(photo, &image, set));
        set->release();  // the task holds its own reference
        ASSERT_NE(task, nullptr);
        // The photo has the image's resolution as soon as the task is made, before any step.
        EXPECT_EQ(photo->resolution, c.resolution);
        EXPECT_EQ((std::vector<int>{task->left, task->top, task->right, task->bottom}),
                  (std::vector<int>{c.left, c.top, c.right, c.bottom}))
            << c.margins[0] << " " << c.resolution;
        EXPECT_EQ(task->state, 1);
    }
}

TEST_F(SegmentationFixture, ImagesWithoutPixelsOrBelowFivePixelsAreRefused)
{
    // A marker value: if a refused call wrote to the photo, the 3 would be gone at the end. The
    // image has no pixels yet for the first call.
    photo->resolution = 3;
    EXPECT_EQ(MakePhotoSegmentationTask(photo, &image, parameters), nullptr);
    makeImage(4, 40, 9);
    EXPECT_EQ(MakePhotoSegmentationTask(photo, &image, parameters), nullptr);
    makeImage(40, 4, 9);
    EXPECT_EQ(MakePhotoSegmentationTask(photo, &image, parameters), nullptr);
    EXPECT_EQ(photo->resolution, 3);  // untouched
    EXPECT_EQ(photo->references(), 1);
}

TEST_F(SegmentationFixture, TheWindowsPixelsAreCopiedAndConvertor2AloneRunsInTheFirstStep)
{
    makeImage(40, 30, 10);
    // Neighbouring columns differ by 7 and neighbouring rows by 13, modulo 256, so a window copied
    // from one column or row off would not match.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.getPixels()[y * 40 + x] = static_cast<unsigned char>((x * 7 + y * 13) % 256);
    parameters->addInt(1, "Left", 5);  // left 3
    parameters->addInt(5, "Convertor 1", 0);
    parameters->addInt(6, "Convertor 2", 3);
    auto task = make();
    const int w = task->windowWidth(), h = task->windowHeight();
    ASSERT_EQ(task->left, 3);
    // Copied before the first step, because that step replaces the current pixels with the
    // converted ones.
    std::vector<int32_t> window(task->currentPixels(), task->currentPixels() + w * h);
    EXPECT_EQ(window[0], image.getPixel(3, 0));
    // Window column 4 is image column 4 + 3 = 7, while the rows agree because the top is 0.
    EXPECT_EQ(window[static_cast<size_t>(w * 2 + 4)], image.getPixel(7, 2));
    std::vector<int32_t> expected(static_cast<size_t>(w * h), 0);
    // The expected buffer comes from the same conversion routine, called with the task's own
    // origin. The test therefore checks which conversion runs and on what input, not the
    // conversion's arithmetic.
    ConvertIntBuffer(expected.data(), window.data(), 3, w, h, task->originX, task->originY);

    EXPECT_EQ(task->step(), 0);
    EXPECT_EQ(task->state, 3);
    EXPECT_EQ(std::vector<int32_t>(task->currentPixels(), task->currentPixels() + w * h), expected);
    // After the step the unconverted window is found in the work buffer, so the two buffers have
    // changed roles.
    EXPECT_EQ(std::vector<int32_t>(task->workPixels(), task->workPixels() + w * h), window);
    // No further conversion: the next step is the mask.
    EXPECT_EQ(task->step(), 0);
    EXPECT_EQ(task->state, 7);
}

TEST_F(SegmentationFixture, LevelMaxOfMinusOneIsNoUpperLimit)
{
    makeImage(20, 20, 0);
    paint(5, 5, 8, 8, 250);
    paint(12, 5, 13, 6, 120);
    // The block of 250 lies within the first two limits and above 200, while the block of 120
    // passes all three. Only the third mask may differ.
    const int hiValues[] = {-1, 1000000, 200};
    std::vector<int32_t> masks[3];
    for (int i = 0; i < 3; ++i) {
        parameters->addInt(10, "Level (min)", 100);
        parameters->addInt(11, "Level (max)", hiValues[i]);
        auto task = make();
        EXPECT_EQ(task->step(), 0);  // no conversion: the mask at once
        EXPECT_EQ(task->state, 7);
        masks[i].assign(task->workPixels(), task->workPixels() + task->windowWidth() * task->windowHeight());
        task.reset();
        // Each pass starts from an empty set, so the levels added above are the only ones in it.
        // The last set made here is the one TearDown releases.
        parameters->release();
        parameters = new PROPERTY_SET;
        parameters->addRef();
    }
    EXPECT_EQ(masks[0], masks[1]);
    EXPECT_NE(masks[0], masks[2]);
    // The window is the whole 20 x 20 image, so row * 20 + column indexes the mask directly.
    EXPECT_EQ(masks[0][5 * 20 + 5], 1);
    EXPECT_EQ(masks[2][5 * 20 + 5], 0);
    EXPECT_EQ(masks[2][5 * 20 + 12], 1);
}

TEST_F(SegmentationFixture, WindowModeGivesOneAreaPerDarkBlobInPhotoCoordinates)
{
    makeImage(64, 48, 200);
    paint(14, 8, 17, 10, 20);   // 12 pixels
    paint(30, 20, 31, 25, 30);  // 12 pixels
    paint(40, 30, 40, 30, 10);  // a blob of one pixel
    parameters->addInt(1, "Left", 10);  // left 8: photo and buffer columns differ
    parameters->addInt(2, "Top", 4);    // top 2
    parameters->addInt(10, "Level (min)", 0);
    parameters->addInt(11, "Level (max)", 50);
    // With -1 for both object levels no area is dropped: all three blobs must survive the
    // filtering step.
    parameters->addInt(12, "Object level (min)", -1);
    parameters->addInt(13, "Object level (max)", -1);
    auto task = make();
    ASSERT_EQ(task->left, 8);
    ASSERT_EQ(task->top, 2);
    // The mask, the search and the filtering are one step each.
    EXPECT_EQ(run(*task), 3);
    ASSERT_EQ(photo->areas.getCount(), 3);
    const PIXELS blobs[] = {block(14, 8, 17, 10), block(30, 20, 31, 25), block(40, 30, 40, 30)};
    // A centre is the mean of the inclusive pixel coordinates in the photo, not in the window: (14
    // + 17) / 2 = 15.5 and (8 + 10) / 2 = 9.
    const double centres[][2] = {{15.5, 9.0}, {30.5, 22.5}, {40, 30}};
    std::set<int> matched;
    // The order of the areas is left open, so each one is looked up by its pixels. An area that
    // equals no blob is passed over here and shows only in the final size of matched.
    for (int j = 0; j < 3; ++j) {
        const PIXELS pixels = covered(*area(j));
        for (int i = 0; i < 3; ++i) {
            if (pixels != blobs[i])
                continue;
            matched.insert(i);
            EXPECT_EQ(area(j)->pixelCount, static_cast<int>(blobs[i].size()));
            EXPECT_DOUBLE_EQ(area(j)->centreX, centres[i][0]);
            EXPECT_DOUBLE_EQ(area(j)->centreY, centres[i][1]);
        }
        EXPECT_EQ(area(j)->references(), 1);  // the photo's
    }
    EXPECT_EQ(matched.size(), 3u);  // each blob exactly covered by one area
}

TEST_F(SegmentationFixture, ObjectLevelsDropAreasThatNoPixelReaches)
{
    makeImage(64, 48, 200);
    paint(14, 8, 17, 10, 30);
    paint(15, 9, 15, 9, 5);  // one pixel reaches the object window
    paint(30, 20, 31, 25, 30);
    parameters->addInt(10, "Level (min)", 0);
    parameters->addInt(11, "Level (max)", 50);
    parameters->addInt(12, "Object level (min)", 0);
    parameters->addInt(13, "Object level (max)", 10);
    auto task = make();
    run(*task);
    ASSERT_EQ(photo->areas.getCount(), 1);
    // The single pixel of 5 keeps the whole block of 12, including the pixels of 30 outside the
    // object window. The second block has no such pixel and is dropped.
    EXPECT_EQ(covered(*area(0)), block(14, 8, 17, 10));
    // An object window as wide as the level window filters nothing.
    const int wide = 50;
    parameters->setValue(13, PROPERTY_INT, &wide);
    // The first run's area must go before the second run, or the count below would be 3 instead of
    // 2.
    ReleaseCountedList(photo->areas);
    auto again = make();
    run(*again);
    EXPECT_EQ(photo->areas.getCount(), 2);
}

TEST_F(SegmentationFixture, AStoppedTaskFreesTheAreaSetItOwns)
{
    makeImage(32, 32, 200);
    paint(10, 10, 12, 12, 0);
    parameters->addInt(10, "Level (min)", 0);
    parameters->addInt(11, "Level (max)", 50);
    auto task = make();
    // The first step makes the mask and the second finds the areas. Stopping here leaves them in
    // the task's own set, before the filtering step that would give them to the photo.
    task->step();
    task->step();
    ASSERT_EQ(task->state, 8);
    ASSERT_NE(task->areaSet, nullptr);
    EXPECT_EQ(task->areaSet->areaCount(), 1);
    task.reset();  // freed by the destructor (clean under the leak checker)
    EXPECT_EQ(photo->areas.getCount(), 0);
    // A reference to the photo still held by the destroyed task would make this 2.
    EXPECT_EQ(photo->references(), 1);
}

TEST_F(SegmentationFixture, GrowingModeColoursLevelsInTheOrderTheyAreMet)
{
    makeImage(40, 30, 100);  // the background touches the border: no area
    paint(5, 5, 7, 6, 40);
    paint(12, 5, 13, 5, 17);
    paint(20, 10, 21, 12, 40);
    paint(0, 20, 3, 22, 60);  // touches the window's border
    parameters->addBool(26, "Use segmentation", true);
    parameters->addDouble(27, "Segmentation (delta)", 1, 0.5);
    parameters->addDouble(28, "Segmentation (magn)", 3, 1.0);
    auto task = make();
    EXPECT_EQ(task->step(), 0);
    EXPECT_EQ(task->state, 10);
    // Growing finishes in its second step, where the level-window path needs a third for
    // filtering.
    EXPECT_EQ(task->step(), 1);
    ASSERT_EQ(photo->areas.getCount(), 3);
    const PIXELS blobs[] = {block(5, 5, 7, 6), block(12, 5, 13, 5), block(20, 10, 21, 12)};
    // Level 40 is met first and gets 192, 17 gets 193, and the second block of 40 reuses 192. The
    // regions touching the border use up no colour, which is why 90 gets 194 below.
    const int colours[] = {192, 193, 192};
    const double centres[][2] = {{6, 5.5}, {12.5, 5}, {20.5, 11}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(covered(*area(i)), blobs[i]) << i;
        EXPECT_EQ(area(i)->rectangles.getCount(), static_cast<int>(blobs[i].size()));  // one per pixel
        EXPECT_EQ(area(i)->pixelCount, static_cast<int>(blobs[i].size()));
        EXPECT_EQ(area(i)->colour, colours[i]);
        EXPECT_DOUBLE_EQ(area(i)->centreX, centres[i][0]);
        EXPECT_DOUBLE_EQ(area(i)->centreY, centres[i][1]);
    }
    // The table lasts: 17 keeps its colour, a new level takes the next.
    EXPECT_EQ(SegmentationColour(17), 193);
    EXPECT_EQ(SegmentationColour(90), 194);
    EXPECT_EQ(SegmentationColour(-1), 0);
}

TEST_F(SegmentationFixture, AMeanThatRoundsBeyond255GetsColourZero)
{
    makeImage(20, 20, 0);
    parameters->addBool(26, "Use segmentation", true);
    parameters->addInt(10, "Level (min)", 100);
    parameters->addDouble(27, "Segmentation (delta)", 1, 1.0);
    parameters->addDouble(28, "Segmentation (magn)", 3, 1.0);
    auto task = make();
    // A line of 255, 256, 256, 255, 256: one pixel per ring, mean 255.6.
    const int line[] = {255, 256, 256, 255, 256};
    // Written straight into the task's 32-bit buffer, before any step, because the image's bytes
    // cannot hold 256. The sum is 1278, and 1278 / 5 = 255.6 rounds to 256, one past the largest
    // byte.
    for (int i = 0; i < 5; ++i)
        task->currentPixels()[8 * task->windowWidth() + 5 + i] = line[i];
    run(*task);
    ASSERT_EQ(photo->areas.getCount(), 1);
    EXPECT_EQ(area(0)->pixelCount, 5);
    EXPECT_EQ(area(0)->colour, 0);
}

TEST_F(SegmentationFixture, ThePhotoTakesTheLinkedCameraOrTheIdentity)
{
    makeImage(16, 16, 0);
    const BASIS placed(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 2.0, 0);
    // The photo starts with a camera that is not the identity, so the checks below show that a
    // task for an image without a link resets it.
    photo->camera = placed;
    image.resolution = 6;
    auto task = make();
    EXPECT_EQ(photo->camera.scale, 1.0);
    EXPECT_EQ(photo->camera.shift.x, 0.0);
    EXPECT_EQ(photo->camera.spin.w, 1.0);
    EXPECT_EQ(photo->resolution, 6);
    task.reset();
    // The link must exist before the next task is made, since the camera is read at that moment
    // and no step is run here.
    LinkObjects(&image, new FULL_BASIS(placed));
    task = make();
    EXPECT_EQ(photo->camera.scale, 2.0);
    EXPECT_EQ(photo->camera.shift.z, 3.0);
    EXPECT_EQ(photo->camera.spin.w, placed.spin.w);
    UnlinkFullBases(&image);
}

TEST(SegmentationColours, ThreadsShareOneTableWithoutLosingACount)
{
    // This test does not use the fixture, so it clears the shared table itself, here for a known
    // start and at the end for whichever test follows.
    ResetSegmentationColours();
    // Two threads meet the same 64 levels in opposite orders: every level
    // gets one colour and the 64 colours are all different.
    std::vector<int> first(64), second(64);
    std::thread a([&] {
        for (int i = 0; i < 64; ++i)
            first[static_cast<size_t>(i)] = SegmentationColour(i);
    });
    std::thread b([&] {
        for (int i = 63; i >= 0; --i)
            second[static_cast<size_t>(i)] = SegmentationColour(i);
    });
    // Each thread fills only its own vector, sized beforehand, and both are read only after the
    // joins.
    a.join();
    b.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 64u);
    // The 64 levels have used the colours 192 to 255, so the 65th level starts again at 192.
    EXPECT_EQ(SegmentationColour(100), 192);  // the counter wrapped at 64
    ResetSegmentationColours();
}
