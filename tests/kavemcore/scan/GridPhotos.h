#pragma once
// Grid photos drawn for the tests: dark squares on a bright PHOTO_IMAGE,
// their edges grey by the share of each pixel they cover.

#include "Photo/PhotoImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace grid_photos {

constexpr int kBright = 210;
constexpr int kDark = 15;

// A bright photo with dark squares drawn with partial pixel coverage.
struct GridPhoto {
    PHOTO_IMAGE image;
    std::vector<double> cover;

    explicit GridPhoto(int size = 512)
    {
        EXPECT_TRUE(image.resize(size, size));
        image.resolution = 0;  // 512 square
        cover.assign(static_cast<size_t>(size) * size, 0.0);
        render();
    }
    static double overlap(double a0, double a1, double b0, double b1)
    {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    }
    void square(double cx, double cy, double half)
    {
        for (int y = std::max(0, int(cy - half) - 1); y <= std::min(image.height - 1, int(cy + half) + 1); ++y)
            for (int x = std::max(0, int(cx - half) - 1); x <= std::min(image.width - 1, int(cx + half) + 1); ++x) {
                const size_t i = static_cast<size_t>(y) * image.width + x;
                cover[i] +=
                    overlap(x - 0.5, x + 0.5, cx - half, cx + half) * overlap(y - 0.5, y + 0.5, cy - half, cy + half);
                renderPixel(i);
            }
    }
    void renderPixel(size_t i)
    {
        image.getPixels()[i] =
            static_cast<unsigned char>(std::lround(kBright - (kBright - kDark) * std::min(1.0, cover[i])));
    }
    void render()
    {
        for (size_t i = 0; i < cover.size(); ++i)
            renderPixel(i);
    }
    // side x side cells with the given step around (256, 256), each centre
    // moved by shift.
    void grid(
        int side, double step, double half,
        const std::function<void(double&, double&)>& shift = [](double&, double&) {})
    {
        const double c = 256 - step * (side - 1) / 2;
        for (int j = 0; j < side; ++j)
            for (int i = 0; i < side; ++i) {
                double x = c + step * i, y = c + step * j;
                shift(x, y);
                square(x, y, half);
            }
    }
};

}  // namespace grid_photos
