#pragma once
// Contours of the tests made by hand: points at 1/256 pixel, strips
// standing or lying at an angle.

#include "document/Contour.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace contour_shapes {

constexpr double kPi = 3.14159265358979323846;

// Points at 1/256 pixel in the two-byte fraction form.
inline void SetPoints(CONTOUR& contour, const std::vector<std::pair<double, double>>& points)
{
    const size_t n = points.size();
    contour.points.clear();
    contour.subpixel.assign(2 * n + 5, 0);
    const uint32_t length = static_cast<uint32_t>(2 * n + 5);
    for (int b = 0; b < 4; ++b)
        contour.subpixel[b] = static_cast<uint8_t>(length >> (8 * b));
    contour.subpixel[4] = 8;
    for (size_t i = 0; i < n; ++i) {
        const long x = std::lround(points[i].first * 256), y = std::lround(points[i].second * 256);
        contour.points.push_back({static_cast<int16_t>(x >> 8), static_cast<int16_t>(y >> 8)});
        contour.subpixel[5 + 2 * i] = static_cast<uint8_t>(x & 255);
        contour.subpixel[6 + 2 * i] = static_cast<uint8_t>(y & 255);
    }
}

// A strip of the given straight width whose middle passes (centreX, 256),
// leaning by angle from the vertical: two edge points on each row 40 .. 472.
inline void StandingStrip(CONTOUR& contour, double straightWidth, double angle, double centreX = 256)
{
    const double across = straightWidth / std::cos(angle);
    std::vector<std::pair<double, double>> points;
    for (int y = 40; y <= 472; ++y) {
        const double middle = centreX + std::tan(angle) * (y - 256);
        points.emplace_back(middle - across / 2, y);
        points.emplace_back(middle + across / 2, y);
    }
    SetPoints(contour, points);
}

// The same lying through (256, centreY), its y growing with x by angle:
// edges on columns 40 .. 472.
inline void LyingStrip(CONTOUR& contour, double straightHeight, double angle, double centreY = 250)
{
    const double across = straightHeight / std::cos(angle);
    std::vector<std::pair<double, double>> points;
    for (int x = 40; x <= 472; ++x) {
        const double middle = centreY + std::tan(angle) * (x - 256);
        points.emplace_back(x, middle - across / 2);
        points.emplace_back(x, middle + across / 2);
    }
    SetPoints(contour, points);
}

}  // namespace contour_shapes
