// Photo series reads: a photo whose file fails to read keeps no pixels
// (not even those of the image it took over), and two threads acquiring
// and releasing photos of one series.

#include "TempFolder.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoSeries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace photo_series_reads_test {

void WriteGrey(const std::string& path, int size, int value)
{
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(size, size));
    std::memset(image.getPixels(), value, static_cast<size_t>(size) * size);
    ASSERT_TRUE(WritePhotoFile(path.c_str(), &image, PHOTO_FILE_BITMAP)) << path;
}

TEST(PhotoSeriesReads, AFileThatFailsToReadLeavesTheEntryWithoutAnImage)
{
    vt_test::TempFolder folder;
    WriteGrey(folder.file("a.bmp"), 1024, 10);
    WriteGrey(folder.file("b.bmp"), 1024, 20);
    PHOTO_SERIES series(1);  // one photo's pixels
    for (const char* name : {"a.bmp", "b.bmp"})
        series.add(new PHOTO_SERIES_ENTRY(&series, name, folder.file(name).c_str()));
    PHOTO_SERIES_ENTRY* a = series.get(0);
    PHOTO_SERIES_ENTRY* b = series.get(1);
    ASSERT_NE(a->acquire(), nullptr);
    a->release();
    ASSERT_EQ(series.used(), 1 << 20);

    // b's size was read; its file is gone before its pixels are.
    std::filesystem::remove(folder.file("b.bmp"));
    EXPECT_EQ(b->acquire(), nullptr) << "b took over a's image, then its read failed";
    EXPECT_EQ(series.used(), 0) << "the image that held a's pixels was freed";
    b->release();
    EXPECT_EQ(series.used(), 0);

    PHOTO_IMAGE* again = a->acquire();
    ASSERT_NE(again, nullptr) << "a reads its file anew";
    EXPECT_EQ(again->getPixels()[0], 10);
    a->release();

    // A new image whose read fails goes the same way.
    PHOTO_SERIES roomy(8);
    roomy.add(new PHOTO_SERIES_ENTRY(&roomy, "a.bmp", folder.file("a.bmp").c_str()));
    std::filesystem::remove(folder.file("a.bmp"));
    EXPECT_EQ(roomy.get(0)->acquire(), nullptr);
    EXPECT_EQ(roomy.used(), 0);
    roomy.get(0)->release();
}

TEST(PhotoSeriesReads, TwoThreadsAcquireAndReleaseTheSamePhotos)
{
    vt_test::TempFolder folder;
    // Six 512 x 512 photos, four fit the budget: reads take over idle
    // images and releases free them while the other thread works.
    const int count = 6;
    PHOTO_SERIES series(1);
    for (int i = 0; i < count; ++i) {
        const std::string name = "p" + std::to_string(i) + ".bmp";
        WriteGrey(folder.file(name), 512, 10 * (i + 1));
        series.add(new PHOTO_SERIES_ENTRY(&series, name.c_str(), folder.file(name).c_str()));
    }
    auto work = [&](int first, int* wrong) {
        for (int round = 0; round < 60; ++round) {
            const int i = (first + round) % count;
            PHOTO_SERIES_ENTRY* e = series.get(i);
            PHOTO_IMAGE* image = e->acquire();
            const int value = 10 * (i + 1);
            if (!image || image->getPixels()[0] != value || image->getPixels()[512 * 512 - 1] != value)
                ++*wrong;
            e->release();
        }
    };
    int wrong1 = 0, wrong2 = 0;
    std::thread one(work, 0, &wrong1);
    std::thread two(work, 3, &wrong2);
    one.join();
    two.join();
    EXPECT_EQ(wrong1, 0);
    EXPECT_EQ(wrong2, 0);
    EXPECT_LE(series.used(), series.budget());
}

}  // namespace photo_series_reads_test
