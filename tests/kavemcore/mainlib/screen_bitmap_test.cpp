// Screen bitmaps: the cache, its trimming, icons and drag images.

#include "ScreenTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/ImageMemory.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/desktop/Terminal.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using loop_test::EngineTest;
using screen_test::TestFile;

namespace screen_bitmap_test {

// An 8-bit file of one colour.
std::string Picture(const std::string& name, int width, int height, unsigned char index)
{
    const std::string path = TestFile(name);
    const std::vector<unsigned char> pixels(static_cast<size_t>(width) * height, index);
    EXPECT_EQ(WriteBitmap8(pixels.data(), nullptr, path.c_str(), width, height, nullptr, 0), 1);
    return path;
}

using ScreenBitmaps = EngineTest;

TEST_F(ScreenBitmaps, TheSameFileTwiceIsOneBitmapCountedOnce)
{
    const std::string path = Picture("twice.bmp", 4, 3, 201);
    const int64_t before = GetCachedBitmapPixels();
    ScreenBitmap* a = LoadScreenBitmap(path.c_str());
    ASSERT_NE(a, nullptr);
    ScreenBitmap* b = LoadScreenBitmap(path.c_str());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->referenceCount, 2);
    EXPECT_EQ(a->getWidth(), 4);
    EXPECT_EQ(a->getHeight(), 3);
    EXPECT_EQ(a->pixels->pixels()[11], 201);
    EXPECT_EQ(GetCachedBitmapPixels(), before + 12);
    ReleaseScreenBitmap(a);
    ReleaseScreenBitmap(b);
    EXPECT_EQ(LoadScreenBitmap(TestFile("nothing.bmp").c_str()), nullptr);
    EXPECT_EQ(GetCachedBitmapPixels(), before + 12);
}

// A panel's picture the program lacks is looked for once, until the
// engine writes a bitmap.
TEST_F(ScreenBitmaps, AMissingRelativePictureIsNotLookedForAgainUntilABitmapIsWritten)
{
    const std::string source = Picture("source.bmp", 2, 2, 4);
    const std::string later = TestFile("later.bmp");
    std::filesystem::remove(later);
    const std::string relative = std::filesystem::relative(later).string();
    ASSERT_FALSE(relative.empty());
    ASSERT_NE(relative[0], '/');
    EXPECT_EQ(LoadScreenBitmap(relative.c_str()), nullptr);
    std::filesystem::copy_file(source, later);
    EXPECT_EQ(LoadScreenBitmap(relative.c_str()), nullptr) << "the miss is kept";
    ScreenBitmap* rooted = LoadScreenBitmap(later.c_str());
    EXPECT_NE(rooted, nullptr) << "a rooted name is looked for each time";
    ReleaseScreenBitmap(rooted);
    Picture("other.bmp", 1, 1, 3);
    ScreenBitmap* found = LoadScreenBitmap(relative.c_str());
    ASSERT_NE(found, nullptr) << "a bitmap was written";
    EXPECT_EQ(found->getWidth(), 2);
    ReleaseScreenBitmap(found);
}

// The miss is kept for the working folder it was looked for in: in another
// one the name is looked for again.
TEST_F(ScreenBitmaps, AMissingRelativePictureIsLookedForAgainInAnotherWorkingFolder)
{
    const std::filesystem::path empty = TestFile("empty folder"), full = TestFile("full folder");
    std::filesystem::create_directories(empty);
    std::filesystem::create_directories(full);
    Picture("full folder/here.bmp", 3, 1, 7);
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(empty);
    EXPECT_EQ(LoadScreenBitmap("here.bmp"), nullptr);
    std::filesystem::current_path(full);
    ScreenBitmap* found = LoadScreenBitmap("here.bmp");
    std::filesystem::current_path(was);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->getWidth(), 3);
    ReleaseScreenBitmap(found);
}

TEST_F(ScreenBitmaps, AnUnusedBitmapStaysCachedBelowTheLimitAndGoesAtIt)
{
    const std::string small = Picture("small.bmp", 8, 8, 5);
    ScreenBitmap* s = LoadScreenBitmap(small.c_str());
    ASSERT_NE(s, nullptr);
    ReleaseScreenBitmap(s);
    // Still cached: a changed file is not read again.
    Picture("small.bmp", 8, 8, 6);
    ScreenBitmap* again = LoadScreenBitmap(small.c_str());
    EXPECT_EQ(again->pixels->pixels()[0], 5);
    EXPECT_EQ(again->referenceCount, 1);
    ReleaseScreenBitmap(again);

    // 1024 x 1024 pixels reach the limit: unused bitmaps are dropped, the
    // one in use stays. (No other bitmap is in use: no panel is open, and
    // no debug line opens the terminal's.)
    const int debug = DebugOutputSwitch.exchange(0);
    if (Terminal* t = GetOpenTerminal())
        PANEL::destroy(t);
    const std::string big = Picture("big.bmp", 1024, 1024, 9);
    ScreenBitmap* b = LoadScreenBitmap(big.c_str());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->referenceCount, 1);
    EXPECT_EQ(GetCachedBitmapPixels(), 0x100000);  // small.bmp went
    ReleaseScreenBitmap(b);
    EXPECT_EQ(GetCachedBitmapPixels(), 0);

    // Both read again from their changed files.
    Picture("big.bmp", 1024, 1024, 10);
    b = LoadScreenBitmap(big.c_str());
    EXPECT_EQ(b->pixels->pixels()[0], 10);
    ReleaseScreenBitmap(b);
    s = LoadScreenBitmap(small.c_str());
    EXPECT_EQ(s->pixels->pixels()[0], 6);
    ReleaseScreenBitmap(s);
    DebugOutputSwitch = debug;
}

TEST_F(ScreenBitmaps, AMissingIconGetsTheDefaultForGood)
{
    const std::string name = TestFile("icon.bmp");
    ScreenBitmap* icon = LoadIconBitmap(name.c_str());
    ASSERT_NE(icon, nullptr) << "System\\defsys.bmp beside the program";
    ScreenBitmap* standard = LoadScreenBitmap("System\\defsys.bmp");
    EXPECT_EQ(icon, standard);
    EXPECT_EQ(icon->getWidth(), 32);
    EXPECT_EQ(icon->getHeight(), 32);

    // The file turns up: the icon still maps to the default.
    Picture("icon.bmp", 2, 2, 7);
    ScreenBitmap* second = LoadIconBitmap(name.c_str());
    EXPECT_EQ(second, standard);
    EXPECT_EQ(standard->referenceCount, 3);

    const std::string present = Picture("present.bmp", 3, 3, 8);
    ScreenBitmap* own = LoadIconBitmap(present.c_str());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getWidth(), 3);
    EXPECT_EQ(LoadIconBitmap(present.c_str()), own);
    for (ScreenBitmap* b : {icon, standard, second, own, own})
        ReleaseScreenBitmap(b);
}

TEST_F(ScreenBitmaps, BitmapsOutsideTheCacheGoWithTheirLastReference)
{
    const int64_t cached = GetCachedBitmapPixels();
    ScreenBitmap* b = CreateScreenBitmap(5, 4);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->referenceCount, 1);
    EXPECT_EQ(b->name, nullptr);
    EXPECT_EQ(GetCachedBitmapPixels(), cached);
    RetainScreenBitmap(b);
    ReleaseScreenBitmap(b);
    EXPECT_EQ(b->referenceCount, 1);
    ReleaseScreenBitmap(b);  // destroyed (a leak would show under the sanitizer)
    ReleaseScreenBitmap(nullptr);
    RetainScreenBitmap(nullptr);
    int x = 3;
    EXPECT_EQ(IdentityCast(&x), &x);
}

TEST(DragImage, ItsPixelsEnterAndLeaveTheImageMemoryTotal)
{
    const int64_t before = GetImageMemory();
    DRAG_IMAGE* d = MakeDragImage(30, 20);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetImageMemory(), before + 600);
    RetainDragImage(d);
    ReleaseDragImage(d);
    EXPECT_EQ(GetImageMemory(), before + 600);
    ReleaseDragImage(d);
    EXPECT_EQ(GetImageMemory(), before);
}

}  // namespace
