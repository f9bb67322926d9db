#pragma once
// What the scene checks share: the sample shown in work mode 5 with its
// diamond current, and what they measure on a scene's picture: the
// stone's pixels (those away from the background colour, inside the
// 2-pixel band the active-scene frame may take), the mean hue of chosen
// pixels and the active-scene frame's width.
#include "tools/viewerrun/ViewerRun.h"

#include "viewer/shell/WorkSpace.h"

#include <wx/gdicmn.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

namespace viewerrun {

class StoneMask {
public:
    StoneMask() = default;
    // The background is the picture's most common colour.
    explicit StoneMask(const Picture& scene)
        : width_(std::max(scene.width - 2 * BORDER, 0)), height_(std::max(scene.height - 2 * BORDER, 0))
    {
        const uint32_t background = MostCommonColour(scene);
        const int bg[3] = {int(background >> 16), int(background >> 8 & 255), int(background & 255)};
        stone_.resize(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const uint8_t* p = scene.At(x + BORDER, y + BORDER);
                bool differs = false;
                for (int c = 0; c < 3; ++c)
                    differs = differs || std::abs(p[c] - bg[c]) > TOLERANCE;
                stone_[static_cast<size_t>(y) * width_ + x] = differs;
                count_ += differs ? 1 : 0;
            }
    }
    static uint32_t MostCommonColour(const Picture& scene)
    {
        std::map<uint32_t, long> counts;
        for (size_t i = 0; i + 2 < scene.rgb.size(); i += 3)
            ++counts[uint32_t(scene.rgb[i]) << 16 | uint32_t(scene.rgb[i + 1]) << 8 | scene.rgb[i + 2]];
        uint32_t best = 0;
        long most = -1;
        for (const auto& [colour, count] : counts)
            if (count > most) {
                best = colour;
                most = count;
            }
        return best;
    }
    long Count() const { return count_; }
    // The stone's share of the picture.
    double Share() const { return stone_.empty() ? 0.0 : double(count_) / double(stone_.size()); }
    // The pixels only one of the two masks has, as a share of the pixels
    // either has; the pictures are laid over each other at their centres.
    double Apart(const StoneMask& other) const
    {
        const int w = std::min(width_, other.width_), h = std::min(height_, other.height_);
        const int ax = (width_ - w) / 2, ay = (height_ - h) / 2;
        const int bx = (other.width_ - w) / 2, by = (other.height_ - h) / 2;
        long either = 0, one = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool a = At(x + ax, y + ay), b = other.At(x + bx, y + by);
                either += a || b ? 1 : 0;
                one += a != b ? 1 : 0;
            }
        return either ? double(one) / double(either) : 0.0;
    }

private:
    static constexpr int BORDER = 2;
    static constexpr int TOLERANCE = 2;
    bool At(int x, int y) const { return stone_[static_cast<size_t>(y) * width_ + x]; }
    int width_ = 0;
    int height_ = 0;
    long count_ = 0;
    std::vector<bool> stone_;
};

// The mean hue of the pixels `counts` takes, as a direction on the colour
// wheel weighted by saturation: its angle in degrees and its strength (0
// grey on average to 1 all of one pure hue).
struct MeanHue {
    long pixels = 0;
    double degrees = 0;
    double strength = 0;
    // Strongly enough towards red to call the picture red.
    bool Red() const { return strength > 0.15 && (degrees < 30 || degrees > 330); }

    template <typename Counts>
    MeanHue(const Picture& picture, Counts counts)
    {
        double x = 0, y = 0;
        for (int row = 0; row < picture.height; ++row)
            for (int column = 0; column < picture.width; ++column) {
                const uint8_t* p = picture.At(column, row);
                if (!counts(p))
                    continue;
                ++pixels;
                const wxImage::HSVValue hsv = wxImage::RGBtoHSV(wxImage::RGBValue(p[0], p[1], p[2]));
                x += hsv.saturation * std::cos(hsv.hue * 2 * M_PI);
                y += hsv.saturation * std::sin(hsv.hue * 2 * M_PI);
            }
        degrees = std::fmod(std::atan2(y, x) / (2 * M_PI) * 360 + 360, 360);
        strength = pixels ? std::hypot(x, y) / pixels : 0;
    }
};

// The active-scene frame, RGB(50, 50, 250): the number of lines of it
// (whole but for their end pixels, the corners) along the picture's
// widest framed side, 0 unless all four sides are framed.
inline int ActiveFrameWidth(const Picture& scene)
{
    auto row = [&](int y) {
        for (int x = 1; x + 1 < scene.width; ++x)
            if (!scene.Is(x, y, 50, 50, 250))
                return false;
        return true;
    };
    auto column = [&](int x) {
        for (int y = 1; y + 1 < scene.height; ++y)
            if (!scene.Is(x, y, 50, 50, 250))
                return false;
        return true;
    };
    int top = 0, bottom = 0, left = 0, right = 0;
    while (top < scene.height && row(top))
        ++top;
    while (bottom < scene.height && row(scene.height - 1 - bottom))
        ++bottom;
    while (left < scene.width && column(left))
        ++left;
    while (right < scene.width && column(scene.width - 1 - right))
        ++right;
    if (!top || !bottom || !left || !right)
        return 0;
    return std::max({top, bottom, left, right});
}

// Work mode 5 (four scenes: three draw the current diamond's edges, the
// fourth traces it), the sample's diamond current, every scene zoomed in
// twice (the side views' edges are thin).
class SampleScenes {
public:
    bool Ready(Context& context)
    {
        if (!context.GetScene(3) || !context.GetDiamond())
            return false;
        if (!modeAsked_) {
            context.PostCommand(WORK_MODE_5);
            modeAsked_ = true;
        }
        if (context.GetWorkSpace()->GetCurrentWorkMode() != 5 || !context.MakeDiamondCurrent())
            return false;
        if (!zoomed_) {
            for (int i = 0; i < 4; ++i) {
                context.GetScene(i)->Zoom(true);
                context.GetScene(i)->Zoom(true);
            }
            zoomed_ = true;
        }
        return true;
    }

private:
    bool modeAsked_ = false;
    bool zoomed_ = false;
};

// True once the scenes asked for have been on screen at the same sizes
// for three calls (steps) in a row: the frame's layout has settled.
class SteadyLayout {
public:
    bool Steady(Context& context, const std::vector<int>& scenes)
    {
        std::vector<wxSize> sizes;
        bool ready = true;
        for (int i : scenes) {
            ready = ready && context.GetScene(i)->ReadyToDraw();
            sizes.push_back(context.GetScene(i)->GetClientSize());
        }
        steady_ = ready && sizes == sizes_ ? steady_ + 1 : 0;
        sizes_ = sizes;
        return steady_ >= 3;
    }

private:
    std::vector<wxSize> sizes_;
    int steady_ = 0;
};

}  // namespace viewerrun
