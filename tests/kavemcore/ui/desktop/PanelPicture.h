#pragma once
// Keeps a window's screen box as an 8-bit picture beside the test home
// (<build>/screenshots/<name>.bmp) and checks that something besides the
// background was drawn. The screen must be locked and painted. And the
// boxes where the screen in memory changed or a window drew.

#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/ScreenOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace desktop_test {

// pixel(x, y) reads the screen.
template <class PixelAt>
void KeepWindowPicture(const DesktopWindow* window, const std::string& name, PixelAt pixel)
{
    const Gr_box b = window->bounds();
    const int width = b.right - b.left + 1, height = b.bottom - b.top + 1;
    std::vector<unsigned char> picture(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[static_cast<size_t>(y) * width + x] = pixel(b.left + x, b.top + y);
    const std::filesystem::path folder = std::filesystem::path(VT_TEST_HOME).parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / (name + ".bmp")).string();
    ASSERT_EQ(WriteBitmap8(picture.data(), nullptr, file.c_str(), width, height, nullptr, 0), 1);
    EXPECT_GT(std::filesystem::file_size(file), picture.size());
    const size_t distinct = std::count_if(picture.begin(), picture.end(),
                                          [&](unsigned char p) { return p != picture[picture.size() / 2]; });
    EXPECT_GT(distinct, picture.size() / 50) << name;
}

// The whole screen, freshly painted.
inline std::vector<unsigned char> PaintedScreen()
{
    RepaintDesktop();
    PaintWholeDesktop();
    SCREEN_IMAGE* screen = GetScreenImage();
    return std::vector<unsigned char>(screen->pixels(), screen->pixels() + screen->width * screen->height);
}

inline unsigned char ScreenPixel(int x, int y)
{
    SCREEN_IMAGE* screen = GetScreenImage();
    return screen->pixels()[static_cast<size_t>(y) * screen->width + x];
}

// The smallest box holding every pixel where the two screens differ.
inline Gr_box ChangedBox(const std::vector<unsigned char>& before, const std::vector<unsigned char>& after)
{
    const int width = GetScreenImage()->width;
    Gr_box box{1 << 20, 1 << 20, -1, -1};
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] != after[i]) {
            const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
            box = Gr_box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    return box;
}

// Within the window's region, the smallest box of pixels unlike the
// window's pixel at (x0, y0) (the panel's ground), in window coordinates.
inline Gr_box DrawnBox(const DesktopWindow* w, const Gr_box& region, int x0, int y0)
{
    const unsigned char ground = ScreenPixel(w->left + x0, w->top + y0);
    Gr_box box{1 << 20, 1 << 20, -1, -1};
    for (int y = region.top; y <= region.bottom; ++y)
        for (int x = region.left; x <= region.right; ++x)
            if (ScreenPixel(w->left + x, w->top + y) != ground)
                box = Gr_box{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    return box;
}

// The pixels inside the box's 3-pixel border unlike the face at its
// top-left inner corner: what is drawn on the button (its text).
inline int DrawnOnFace(const DesktopWindow* w, const Gr_box& b)
{
    const unsigned char face = ScreenPixel(w->left + b.left + 3, w->top + b.top + 3);
    int n = 0;
    for (int y = b.top + 3; y <= b.bottom - 3; ++y)
        for (int x = b.left + 3; x <= b.right - 3; ++x)
            n += ScreenPixel(w->left + x, w->top + y) != face;
    return n;
}

}  // namespace desktop_test
