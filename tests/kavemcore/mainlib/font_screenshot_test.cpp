// A line of each built-in font on the null screen, kept as a picture.

#include "ScreenTestSupport.h"

#include "mainlib/Bitmap8.h"
#include "mainlib/EngineFonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace font_screenshot_test {

class FontScreenshot : public screen_test::ScreenTest {};

TEST_F(FontScreenshot, EachFontDrawsItsLine)
{
    CreateEngineFonts();
    LockReadyScreen();
    FillScreen(0);
    UnlockScreen();
    const FontMetrics* fonts[4] = {DefaultFont, LargeFont, MonoFont16, MonoFont12};
    const int width = 320;
    int top = 0;
    {
        SCREEN_CANVAS canvas(0, 0, width - 1, 99);
        ASSERT_TRUE(canvas.begin());
        for (int i = 0; i < 4; ++i) {
            // UTF-8, drawn through its Windows-1251 bytes.
            canvas.text(2, top, "Vitrel 1.25 ct \xD1\x88\xD0\xB0\xD1\x80 5\xC2\xB0", fonts[i], 180 + i);
            // Heights of 16, 21, 16 and 12 with a gap of 2 after each end at 73, inside the
            // canvas's 100 rows. top also becomes the height of the saved picture, so taller fonts
            // would need a taller canvas.
            top += fonts[i]->getHeight() + 2;
        }
        canvas.end();
    }
    ASSERT_TRUE(LockScreen());
    std::vector<unsigned char> picture(static_cast<size_t>(width) * top);
    int rows[4] = {0, 0, 0, 0};
    for (int y = 0; y < top; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char p = Pixel(x, y);
            picture[static_cast<size_t>(y) * width + x] = p;
            // The colour tells which font drew the pixel, since font i used 180 + i.
            if (p >= 180 && p < 184)
                ++rows[p - 180];
        }
    UnlockScreen();
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(rows[i], 50) << "font " << i;

    const std::filesystem::path folder = std::filesystem::path(VT_TEST_HOME).parent_path() / "screenshots";
    // A folder that exists already is no error, so the test can run again over its earlier
    // picture.
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "engine-fonts.bmp").string();
    ASSERT_EQ(WriteBitmap8(picture.data(), nullptr, file.c_str(), width, top, nullptr, 0), 1);
    // The file holds a header besides the pixels, so it must be larger than they are.
    EXPECT_GT(std::filesystem::file_size(file), picture.size());
}

}  // namespace font_screenshot_test
