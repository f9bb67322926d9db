// Image filters: channel layout conversions, chains of filters, the table
// of conversions between any two layouts, and resampling. Every filter
// keeps the sample type, row order and gamma of its source.
#pragma once

#include "radiel/qvl/Image.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qvl {

// Base of the filters. The two defaults are written in terms of each other, so a subclass must
// override at least one of them; with neither, the calls would never end.
class ImageFilter : public SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    // Through a temporary image, assigned back.
    virtual void ApplyInPlace(Image& image);
    // Assigns the source to the target, then filters the target in place.
    virtual void Apply(const Image& source, Image& target);
    // By default a filter has no named values: the list comes back empty and both value calls
    // report false.
    virtual void ListNames(std::vector<std::string>& names) { names.clear(); }
    virtual bool QueryValue(const char*, double&) { return false; }
    virtual bool ChangeValue(const char*, double, int) { return false; }
};

// The first three values double as sample indices within a pixel, so they must not be renumbered.
enum GrayscaleMode : int32_t { Channel0 = 0, Channel1 = 1, Channel2 = 2, MeanOfChannels = 3, Luminance = 4 };

class FilterGrayscale : public ImageFilter {
public:
    explicit FilterGrayscale(int32_t mode = Luminance) : mode(mode) {}
    void Apply(const Image& source, Image& target) override;
    int32_t mode;
};

class FilterLum2RGB : public ImageFilter {
public:
    void Apply(const Image& source, Image& target) override;
};

class FilterRGBA2RGB : public ImageFilter {
public:
    explicit FilterRGBA2RGB(uint8_t r = 255, uint8_t g = 255, uint8_t b = 255) : colour{r, g, b} {}
    void Apply(const Image& source, Image& target) override;
    uint8_t colour[3];
};

// Adds an alpha sample of 255; with useTransparent set, pixels equal to the colour in transparent
// get 0 instead.
class FilterRGB2RGBA : public ImageFilter {
public:
    FilterRGB2RGBA(uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, bool useTransparent = false)
        : transparent{r, g, b}, useTransparent(useTransparent)
    {
    }
    void Apply(const Image& source, Image& target) override;
    uint8_t transparent[3];
    bool useTransparent;
};

class FilterRGB2BGR : public ImageFilter {
public:
    void Apply(const Image& source, Image& target) override;
};

// Runs its filters in the order they were added, each on the result of the one before. The
// SmartPtr elements hold the filters, and an empty chain copies.
class CompoundFilter : public ImageFilter {
public:
    void Add(ImageFilter* filter) { filters_.emplace_back(filter); }
    void Apply(const Image& source, Image& target) override;

private:
    std::vector<SmartPtr<ImageFilter>> filters_;
};

// Converts by the pair given at construction, not by the source's actual format. The entry found
// still checks its source: with RGB to RGBA chosen, a Lum image is passed through unchanged.
class ChangeFormatFilter : public ImageFilter {
public:
    ChangeFormatFilter(int32_t from, int32_t to);
    bool IsSupported() const { return table_.count({from_, to_}) != 0; }
    void Apply(const Image& source, Image& target) override;

private:
    int32_t from_;
    int32_t to_;
    std::map<std::pair<int32_t, int32_t>, SmartPtr<ImageFilter>> table_;
};

enum ResizeMethod : int32_t { Nearest = 1, Bilinear = 2, Bicubic = 3 };

// Resamples to a fixed width and height, keeping the format. SetSize lets one object serve for
// several sizes; it takes effect at the next Apply.
class FilterResize : public ImageFilter {
public:
    FilterResize() = default;
    FilterResize(int32_t width, int32_t height, int32_t method) : method(method), width(width), height(height) {}
    void Apply(const Image& source, Image& target) override;
    virtual void SetSize(int32_t w, int32_t h, int32_t m)
    {
        width = w;
        height = h;
        method = m;
    }
    int32_t method = Nearest;
    int32_t width = 1;
    int32_t height = 1;
};

}  // namespace qvl
