#pragma once
// Keeps a window's screen box as an 8-bit picture beside the test home
// (<build>/screenshots/<name>.bmp) and checks that something besides the
// background was drawn. The screen must be locked and painted.

#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"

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

}  // namespace desktop_test
