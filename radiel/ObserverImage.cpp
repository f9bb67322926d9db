#include "radiel/ObserverImage.h"

#include <png.h>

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
}

void CObserverImage::SetGrayscale(bool on)
{
    if (on == grayscale_)
        return;
    grayscale_ = on;
    if (!imagePath_.empty())
        load(imagePath_);
}

bool CObserverImage::SetImagePath(const char* path)
{
    if (!path || !load(path))
        return false;
    imagePath_ = path;
    return true;
}

bool CObserverImage::load(const std::string& path)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    const size_t w = image.width, h = image.height;
    if (w == 0 || h == 0 || w * h > kMaxPixels || w > size_t(std::numeric_limits<int>::max() / 4)) {
        png_image_free(&image);
        return false;
    }
    std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
    // A negative row stride stores the bottom row first.
    if (!png_image_finish_read(&image, nullptr, bytes.data(), -png_int_32(w * 4), nullptr)) {
        png_image_free(&image);
        return false;
    }
    std::vector<float> pixels(w * h * 4);
    // The key colour is the photograph's top-left pixel, the first of the
    // last stored row.
    const png_byte* key = bytes.data() + (h - 1) * w * 4;
    const float b = float(brightness_);
    for (size_t i = 0; i < w * h; ++i) {
        const png_byte* p = bytes.data() + 4 * i;
        float r = p[0] / 255.0f, g = p[1] / 255.0f, bl = p[2] / 255.0f;
        if (p[3] == 0)
            r = g = bl = 0;
        const bool keyed = p[0] == key[0] && p[1] == key[1] && p[2] == key[2];
        float* out = pixels.data() + 4 * i;
        if (grayscale_) {
            const float grey = b * (0.299f * r + 0.587f * g + 0.114f * bl);
            out[0] = out[1] = out[2] = grey;
        } else {
            out[0] = b * r;
            out[1] = b * g;
            out[2] = b * bl;
        }
        out[3] = keyed ? 0.0f : 1.0f;
    }
    pixels_ = std::move(pixels);
    width_ = int(w);
    height_ = int(h);
    changed_ = true;
    return true;
}
