// Photo series of a folder: bitmaps before JPEG files, the camera each file
// carries, and the pixel budget that idle photos give back.

#include "TempFolder.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoSeries.h"
#include "document/FullBasis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace photo_series_test {

// A grey photo of the size, every pixel the value, with a camera placement
// when asked.
void WritePhoto(const std::string& path, int width, int height, int value, int kind, bool camera)
{
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(width, height));
    std::memset(image.getPixels(), value, static_cast<size_t>(width) * height);
    if (camera) {
        BASIS placement;
        placement.shift.x = 2.5;
        // The placement travels as a FULL_BASIS linked to the image, so it has to be linked before
        // WritePhotoFile is called for the file to carry a camera.
        LinkObjects(&image, new FULL_BASIS(placement));
    }
    ASSERT_TRUE(WritePhotoFile(path.c_str(), &image, kind)) << path;
}

TEST(PhotoSeries, BitmapsComeBeforeJpegFilesAndOnlyPhotoFilesCount)
{
    vt_test::TempFolder folder;
    // Checked first, so a build that cannot write JPEG files stops here instead of failing later
    // on the file count.
    ASSERT_TRUE(CanWritePhotoKind(PHOTO_FILE_JPEG));
    for (const char* name : {"b1.bmp", "b2.bmp", "b3.bmp"})
        WritePhoto(folder.file(name), 16, 8, 50, PHOTO_FILE_BITMAP, true);
    for (const char* name : {"j1.jpg", "j2.jpg"})
        WritePhoto(folder.file(name), 16, 8, 50, PHOTO_FILE_JPEG, false);
    // The sixth file in the folder; the series must still count five.
    folder.write("notes.txt", "x");
    std::unique_ptr<PHOTO_SERIES> series(LoadPhotoSeries(folder.path().c_str()));
    ASSERT_EQ(series->getCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const std::string name = series->get(i)->getName();
        EXPECT_EQ(name.substr(name.size() - 4), i < 3 ? ".bmp" : ".jpg") << i;
        EXPECT_EQ(series->get(i)->width(), 16);
    }
    EXPECT_EQ(series->get(5), nullptr);
    EXPECT_EQ(series->get(-1), nullptr);
    EXPECT_EQ(series->budget(), 200 << 20);

    BASIS camera;
    EXPECT_EQ(series->get(0)->getCamera(&camera), 1);
    EXPECT_EQ(camera.shift.x, 2.5);
    BASIS identity;
    // The answer is 0 and the basis passed in keeps its identity shift, so a caller may fill in a
    // default beforehand.
    EXPECT_EQ(series->get(3)->getCamera(&identity), 0) << "a JPEG written without a placement";
    EXPECT_EQ(identity.shift.x, 0.0);

    vt_test::TempFolder empty;
    std::unique_ptr<PHOTO_SERIES> none(LoadPhotoSeries(empty.path().c_str()));
    EXPECT_EQ(none->getCount(), 0);
}

TEST(PhotoSeries, AnIdleImageIsTakenOverOrFreedWhenOverTheBudget)
{
    vt_test::TempFolder folder;
    // 1024 x 1024 bytes: one photo is exactly the budget of one megabyte.
    WritePhoto(folder.file("a.bmp"), 1024, 1024, 10, PHOTO_FILE_BITMAP, false);
    WritePhoto(folder.file("b.bmp"), 1024, 1024, 20, PHOTO_FILE_BITMAP, false);
    WritePhoto(folder.file("c.bmp"), 8, 8, 30, PHOTO_FILE_BITMAP, false);
    folder.write("d.bmp", "not a bitmap");
    // 1025 x 1024 is 1,049,600 bytes, 1,024 more than the budget of 1,048,576, so this photo
    // cannot fit even in an empty series.
    WritePhoto(folder.file("e.bmp"), 1025, 1024, 40, PHOTO_FILE_BITMAP, false);
    PHOTO_SERIES series(1);
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"})
        series.add(new PHOTO_SERIES_ENTRY(&series, name, folder.file(name).c_str()));
    PHOTO_SERIES_ENTRY* a = series.get(0);
    PHOTO_SERIES_ENTRY* b = series.get(1);

    PHOTO_IMAGE* first = a->acquire();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixels()[0], 10);
    EXPECT_EQ(a->acquire(), first) << "a held image is shared";
    // Acquires are counted: two were made, so two releases are needed before a is idle and its
    // image can be taken over.
    a->release();
    a->release();
    EXPECT_EQ(series.used(), 1 << 20);

    PHOTO_IMAGE* second = b->acquire();
    EXPECT_EQ(second, first) << "the idle photo of the same size gave up its image";
    EXPECT_EQ(second->getPixels()[0], 20);
    EXPECT_EQ(series.used(), 1 << 20);
    // b still holds the old image, so a cannot take it back and gets a second one. Held photos may
    // exceed the budget: 2 MB are in use against 1.
    EXPECT_NE(a->acquire(), first) << "a took a new image: over the budget now";
    EXPECT_EQ(series.used(), 2 << 20);
    // Releasing a leaves it idle while the total is over the budget, which frees its image at
    // once. The same release at 1 MB, as for b further down, keeps the pixels for the next
    // acquire.
    a->release();
    EXPECT_EQ(series.used(), 1 << 20) << "over the budget the idle a gave its image back";
    PHOTO_IMAGE* again = b->acquire();
    EXPECT_EQ(again, second) << "b kept its image";
    b->release();
    b->release();
    EXPECT_EQ(series.used(), 1 << 20) << "within the budget an idle image stays";

    PHOTO_SERIES_ENTRY* bad = series.get(3);
    EXPECT_EQ(bad->width(), 0);
    // Two different failures: a file whose size was not read yields an image of width 0, while the
    // photo too large for the budget yields null. Callers have to check for both.
    PHOTO_IMAGE* nothing = bad->acquire();
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->width, 0) << "no pixels are read for a file whose size was not read";
    bad->release();
    EXPECT_EQ(series.get(4)->acquire(), nullptr) << "larger than the whole budget";
    EXPECT_EQ(series.used(), 1 << 20);
}

}  // namespace photo_series_test
