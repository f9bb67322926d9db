#include "radiel/ObserverImage.h"

#include "radiel/qvl/ImageFiles.h"

#include <cstring>
#include <limits>

namespace {

// The largest photograph taken: its float pixels stay below 1 GiB.
constexpr size_t kMaxPixels = size_t(1) << 26;

}  // namespace

void CObserverImage::SetBrightness(double brightness)
{
    if (brightness == brightness_)
        return;
    brightness_ = brightness;
    if (!imagePath_.empty())
        load(imagePath_);
    Fire(this, 3, nullptr);
}

void CObserverImage::SetGrayscale(bool on)
{
    if (on == grayscale_)
        return;
    grayscale_ = on;
    if (!imagePath_.empty())
        load(imagePath_);
    Fire(this, 7, nullptr);
}

void CObserverImage::SetGrayscaleOverride(bool on)
{
    if (on == grayscaleOverride_)
        return;
    grayscaleOverride_ = on;
    if (!imagePath_.empty())
        load(imagePath_);
    Fire(this, 7, nullptr);
}

bool CObserverImage::SetImagePath(const char* path)
{
    if (!path || !load(path))
        return false;
    imagePath_ = path;
    Fire(this, 3, nullptr);
    return true;
}

bool CObserverImage::load(const std::string& path)
{
    // The photograph as 8-bit RGBA, bottom row first; a file without alpha
    // gets it opaque.
    qvl::SimpleImage image;
    qvl::SimpleImageLoader loader;
    if (!loader.Load(path, image, qvl::FromName, 0) || image.type != qvl::UInt8 || !image.ConvertFormat(qvl::RGBA) ||
        !image.EnsureRowOrder(qvl::BottomUp))
        return false;
    const size_t w = size_t(image.width), h = size_t(image.height);
    if (w == 0 || h == 0 || w * h > kMaxPixels)
        return false;
    std::vector<float> pixels(w * h * 4);
    // The key colour is the photograph's top-left pixel, the first of the
    // last stored row.
    const uint8_t* key = image.Row(int32_t(h - 1));
    const float b = float(brightness_);
    for (size_t y = 0; y < h; ++y) {
        const uint8_t* p = image.Row(int32_t(y));
        for (size_t x = 0; x < w; ++x, p += 4) {
            float r = p[0] / 255.0f, g = p[1] / 255.0f, bl = p[2] / 255.0f;
            if (p[3] == 0)
                r = g = bl = 0;
            const bool keyed = p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
            float* out = pixels.data() + 4 * (y * w + x);
            if (grayscale_ || grayscaleOverride_) {
                const float grey = b * (0.299f * r + 0.587f * g + 0.114f * bl);
                out[0] = out[1] = out[2] = grey;
            } else {
                out[0] = b * r;
                out[1] = b * g;
                out[2] = b * bl;
            }
            out[3] = keyed ? 0.0f : 1.0f;
        }
    }
    pixels_ = std::move(pixels);
    width_ = int(w);
    height_ = int(h);
    changed_ = true;
    return true;
}
