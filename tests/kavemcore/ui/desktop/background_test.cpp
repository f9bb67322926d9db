// The desktop's background: colour 225, or a picture tiled over the area
// that load_desktop gives it.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/ScreenBitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using desktop_test::DesktopTest;
using loop_test::TerminalTexts;

namespace {

// Writes a small picture to disk, runs the load_desktop handler with console words, and compares
// the screen and the tile area with what the picture's pixels and size give. Each test goes
// through LoadDesktop, then reads GetDesktopTileArea and single pixels, with TilePixel as the
// expected value inside the area. Many tests call FillScreen(0) just before loading, so a pixel
// that was not painted shows as 0. The base SetUp must run first, because it resets the desktop
// and locks the screen that Pixel reads.
class Background : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // A 10 x 8 picture whose pixels differ from each other's neighbours.
        std::vector<unsigned char> pixels(10 * 8);
        // Values run from 193 to 193 + 9 + 21 = 223, so a tile pixel can never equal the flat 225
        // or the 0 of FillScreen. A step right adds 1 and a step down adds 3, so a tile shifted by
        // one pixel is noticed.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                pixels[static_cast<size_t>(y) * 10 + x] = static_cast<unsigned char>(193 + (x + 3 * y) % 60);
        file_ = screen_test::TestFile("tile.bmp");
        ASSERT_EQ(WriteBitmap8(pixels.data(), nullptr, file_.c_str(), 10, 8, nullptr, 0), 1);
        picture_.reset(LoadBitmap8(file_.c_str()));
        ASSERT_NE(picture_, nullptr);
        // Comes last so that TerminalTexts holds only what the test's own commands print.
        ClearTerminal();
    }

    // Runs load_desktop with the words after the name.
    static void LoadDesktop(std::vector<std::string> words)
    {
        words.insert(words.begin(), "load_desktop");
        // The pointers are taken after the insert, which moves the strings, and they stay valid
        // only while words lives, that is until the handler returns.
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        const CONSOLE_COMMAND* command = FindConsoleCommand("load_desktop");
        ASSERT_NE(command, nullptr);
        ASSERT_NE(command->handler, nullptr);
        command->handler(static_cast<int>(argv.size()), argv.data());
    }

    // The picture's pixel that the tile grid puts at screen (x, y).
    unsigned char TilePixel(int x, int y, int left, int top) const
    {
        // Needs x >= left and y >= top: a negative remainder cast to size_t would index far
        // outside the picture.
        return picture_->pixels()[static_cast<size_t>((y - top) % 8) * 10 + static_cast<size_t>((x - left) % 10)];
    }

    std::string file_;
    // Read back from the file, so expected pixels come from LoadBitmap8 rather than from the array
    // written in SetUp.
    std::unique_ptr<GRAY_IMAGE> picture_;
};

TEST_F(Background, TheTileAreaHoldsTheGivenNumberOfTilesAndTheRestIsColour225)
{
    FillScreen(0);
    LoadDesktop({file_, "100", "50", "2", "3"});
    // Boxes include their last pixel: 100 + 2 * 10 - 1 = 119 and 50 + 3 * 8 - 1 = 73.
    EXPECT_EQ(GetDesktopTileArea(), (Gr_box{100, 50, 119, 73}));
    ASSERT_NE(GetDesktopBitmap(), nullptr);
    EXPECT_EQ(GetDesktopBitmap()->referenceCount, 1);
    for (int y = 50; y <= 73; ++y)
        for (int x = 100; x <= 119; ++x)
            ASSERT_EQ(Pixel(x, y), TilePixel(x, y, 100, 50)) << x << "," << y;
    EXPECT_TRUE(BoxIs(Gr_box{0, 0, 1023, 49}, 225));
    EXPECT_TRUE(BoxIs(Gr_box{0, 50, 99, 73}, 225));
    EXPECT_TRUE(BoxIs(Gr_box{120, 50, 1023, 73}, 225));
    EXPECT_TRUE(BoxIs(Gr_box{0, 74, 1023, 767}, 225));
    EXPECT_TRUE(TerminalTexts().empty());
}

TEST_F(Background, WithoutPlaceOrCountOneTileSitsAtTheFormerCorner)
{
    LoadDesktop({file_, "30", "40"});
    EXPECT_EQ(GetDesktopTileArea(), (Gr_box{30, 40, 39, 47}));
    LoadDesktop({file_});
    EXPECT_EQ(GetDesktopTileArea(), (Gr_box{30, 40, 39, 47}));
    EXPECT_EQ(Pixel(30, 40), TilePixel(30, 40, 30, 40));
    EXPECT_EQ(Pixel(40, 40), 225);
    // The same picture twice: one cached bitmap, one reference.
    EXPECT_EQ(GetDesktopBitmap()->referenceCount, 1);
}

TEST_F(Background, TilesAreCutByTheWindowsInFront)
{
    DesktopWindow* w = make(105, 55, 209, 159, "w");
    // With nothing drawn by the window, the pixels it covers keep the 0 of FillScreen, which shows
    // that the tiles were cut there.
    w->style = 0;  // draws nothing of its own
    FillScreen(0);
    LoadDesktop({file_, "100", "50", "3", "3"});
    EXPECT_EQ(Pixel(104, 55), TilePixel(104, 55, 100, 50));
    EXPECT_EQ(Pixel(105, 55), 0);
    // Column 129 is the last of the three tiles (100 + 30 - 1), still behind the window.
    EXPECT_EQ(Pixel(129, 55), 0);
    EXPECT_EQ(Pixel(110, 54), TilePixel(110, 54, 100, 50));
}

TEST_F(Background, APictureThatCannotBeLoadedLeavesTheFlatColour)
{
    LoadDesktop({file_, "0", "0", "4", "4"});
    ASSERT_NE(GetDesktopBitmap(), nullptr);
    ScreenBitmap* previous = GetDesktopBitmap();
    // The test's own reference keeps the bitmap alive, so its count can still be read after the
    // desktop drops it.
    RetainScreenBitmap(previous);
    FillScreen(0);
    const std::string missing = screen_test::TestFile("none.bmp");
    LoadDesktop({missing, "0", "0"});
    EXPECT_EQ(GetDesktopBitmap(), nullptr);
    EXPECT_EQ(previous->referenceCount, 1);  // the desktop let it go
    ReleaseScreenBitmap(previous);
    // The 4 x 4 tiles of the first load covered exactly this box, so no old tile may remain.
    EXPECT_TRUE(BoxIs(Gr_box{0, 0, 39, 31}, 225));
    EXPECT_EQ(TerminalTexts(), std::vector<std::string>{"Cannot load the desktop picture " + missing});
}

struct AreaCase {
    const char* what;
    std::vector<std::string> words;  // after the file name
    // Both ends are inclusive, so a right below left means an empty area.
    Gr_box area;
};

class TileAreas : public Background, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(TileAreas, ConsoleNumbersGiveAnAreaInsideIntWithoutOverflow)
{
    const AreaCase& c = GetParam();
    std::vector<std::string> words{file_};
    words.insert(words.end(), c.words.begin(), c.words.end());
    FillScreen(0);
    LoadDesktop(words);
    EXPECT_EQ(GetDesktopTileArea(), c.area);
    // Whatever the area, the screen is painted and stays whole.
    for (int y = 0; y < 768; y += 97)
        for (int x = 0; x < 1024; x += 101) {
            const Gr_box& a = c.area;
            // An empty area makes this false everywhere, and TilePixel is reached only at or past
            // the area's corner, where its remainders cannot be negative.
            const bool tiled = x >= a.left && x <= a.right && y >= a.top && y <= a.bottom;
            if (!tiled)
                ASSERT_EQ(Pixel(x, y), 225) << x << "," << y;
            else
                ASSERT_EQ(Pixel(x, y), TilePixel(x, y, a.left, a.top)) << x << "," << y;
        }
}

// The far corner's right edge would be 2147483000 + 10000 - 1, beyond int, so INT_MAX is expected.
// Minus three tiles from 10 end at 10 - 30 - 1 = -21, an empty area.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileAreas,
    ::testing::Values(AreaCase{"huge_counts", {"0", "0", "2147483647", "2147483647"}, {0, 0, INT_MAX, INT_MAX}},
                      AreaCase{"far_corner", {"2147483000", "-2147483000", "1000", "3"}, {2147483000, -2147483000,
                                                                                         INT_MAX, -2147482977}},
                      AreaCase{"negative_counts", {"10", "10", "-3", "2"}, {10, 10, -21, 25}},
                      AreaCase{"zero_counts", {"10", "10", "0", "0"}, {10, 10, 9, 9}},
                      AreaCase{"not_numbers", {"left", "top", "x", "y"}, {0, 0, 9, 7}},
                      AreaCase{"signs_and_blanks", {" +7", "- 5", "2", "1"}, {7, -5, 26, 2}},
                      // Numbers beyond int are refused: the defaults stay.
                      AreaCase{"beyond_int", {"99999999999", "-99999999999", "1", "1"}, {0, 0, 9, 7}}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.what); });

}  // namespace
