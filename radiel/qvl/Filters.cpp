/*
 * Converts pixel layouts, chains filters and resamples images. A filter's Apply reads the source
 * row by row and writes a target it first creates with the wanted layout or size; if both are one
 * image, the source is copied beforehand, because creating the target can free its pixels.
 * bySampleType then picks the template instance for the sample type, so the loops are written
 * once. ChangeFormatFilter looks up a ready-made filter or chain by its pair of formats, and
 * Image::ConvertFormat drives it through ApplyInPlace, which filters into a temporary and assigns
 * that back.
 */
#include "radiel/qvl/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace qvl {

namespace {

// Calls body.template operator()<T>() with T the sample type of type.
template <class Body>
void bySampleType(int32_t type, Body&& body)
{
    // The type is known only at run time; switching here, once per image, keeps the test out of
    // the sample loops in the body.
    switch (type) {
    case UInt8: body.template operator()<uint8_t>(); break;
    case UInt16: body.template operator()<uint16_t>(); break;
    case Float: body.template operator()<float>(); break;
    case Double: body.template operator()<double>(); break;
    default: break;  // Int32 and unknown types are left unconverted
    }
}

template <class T>
const T* sourceRow(const Image& image, int32_t y)
{
    return reinterpret_cast<const T*>(image.Row(y));
}

template <class T>
T* targetRow(Image& image, int32_t y)
{
    return reinterpret_cast<T*>(image.Row(y));
}

// Creates the target with the source's description and the given layout;
// false when it is not valid.
bool createLike(const Image& source, Image& target, int32_t format)
{
    // Create keeps an existing buffer of the same description, so old samples stay in the target
    // until the filter overwrites them.
    target.Create(source.width, source.height, format, source.type, source.rowOrder, source.gamma);
    return target.IsValid();
}

// The filter writes into a copy when source and target are one image.
template <class Convert>
void convertInto(const Image& source, Image& target, int32_t format, Convert&& convert)
{
    std::unique_ptr<SimpleImage> copy;
    const Image* from = &source;
    if (&source == &target) {
        copy = std::make_unique<SimpleImage>(source);
        from = copy.get();
    }
    if (!createLike(*from, target, format))
        return;
    // From here on only *from may be read: when both were one image, source already has the new
    // layout and its new memory.
    convert(*from, target);
}

// A source a filter does not convert is handed on unchanged.
void passThrough(const Image& source, Image& target)
{
    if (&source != &target)
        target.Assign(source);
}

}  // namespace

// --- Base ----------------------------------------------------------------

void ImageFilter::ApplyInPlace(Image& image)
{
    // The separate temporary means that Apply, called from here, never sees one image as both
    // source and target.
    SimpleImage temporary;
    Apply(image, temporary);
    if (&image != static_cast<Image*>(&temporary))
        image.Assign(temporary);
}

void ImageFilter::Apply(const Image& source, Image& target)
{
    if (&source != &target)
        target.Assign(source);
    ApplyInPlace(target);
}

// --- Layout conversions ----------------------------------------------------

void FilterGrayscale::Apply(const Image& source, Image& target)
{
    // Lum counts as 1 and an unknown format as -1, so both are passed through; RGBA is converted
    // with its fourth sample ignored.
    const int32_t channels = GetChannelCount(source.format);
    if (channels < 3)
        return passThrough(source, target);
    const int32_t mode = this->mode;
    convertInto(source, target, Lum, [mode, channels](const Image& s, Image& t) {
        const bool bgr = s.format == BGR;
        bySampleType(s.type, [&]<class T>() {
            for (int32_t y = 0; y < s.height; ++y) {
                const T* in = sourceRow<T>(s, y);
                T* out = targetRow<T>(t, y);
                for (int32_t x = 0; x < s.width; ++x, in += channels) {
                    double v;
                    // Modes 0 to 2 serve directly as the sample's index in memory, so Channel0 is
                    // blue in a BGR image. The result is cut, not rounded: RGB (200, 100, 50)
                    // gives 116 as the mean (116.67) and 124 as luminance (59.8 + 58.7 + 5.7 =
                    // 124.2).
                    switch (mode) {
                    case Channel0:
                    case Channel1:
                    case Channel2: v = double(in[mode]); break;
                    case MeanOfChannels: v = (double(in[0]) + double(in[1]) + double(in[2])) / 3; break;
                    default:
                        v = bgr ? 0.114 * in[0] + 0.587 * in[1] + 0.299 * in[2]
                                : 0.299 * in[0] + 0.587 * in[1] + 0.114 * in[2];
                        break;
                    }
                    out[x] = T(v);
                }
            }
        });
    });
}

void FilterLum2RGB::Apply(const Image& source, Image& target)
{
    // Only an unknown format is passed through. A source with three or four channels is accepted
    // too, and its first sample is spread over the three outputs.
    const int32_t channels = GetChannelCount(source.format);
    if (channels < 1)
        return passThrough(source, target);
    convertInto(source, target, RGB, [channels](const Image& s, Image& t) {
        bySampleType(s.type, [&]<class T>() {
            for (int32_t y = 0; y < s.height; ++y) {
                const T* in = sourceRow<T>(s, y);
                T* out = targetRow<T>(t, y);
                for (int32_t x = 0; x < s.width; ++x, in += channels, out += 3)
                    out[0] = out[1] = out[2] = in[0];
            }
        });
    });
}

void FilterRGBA2RGB::Apply(const Image& source, Image& target)
{
    if (GetChannelCount(source.format) != 4)
        return passThrough(source, target);
    convertInto(source, target, RGB, [](const Image& s, Image& t) {
        bySampleType(s.type, [&]<class T>() {
            for (int32_t y = 0; y < s.height; ++y) {
                const T* in = sourceRow<T>(s, y);
                T* out = targetRow<T>(t, y);
                for (int32_t x = 0; x < s.width; ++x, in += 4, out += 3)
                    std::copy(in, in + 3, out);
            }
        });
    });
}

void FilterRGB2RGBA::Apply(const Image& source, Image& target)
{
    if (GetChannelCount(source.format) != 3)
        return passThrough(source, target);
    // The settings are copied into locals so that the lambda captures plain values and the key is
    // converted to double once, not per pixel.
    const bool keyed = useTransparent;
    const double key[3] = {double(transparent[0]), double(transparent[1]), double(transparent[2])};
    convertInto(source, target, RGBA, [keyed, key](const Image& s, Image& t) {
        bySampleType(s.type, [&]<class T>() {
            for (int32_t y = 0; y < s.height; ++y) {
                const T* in = sourceRow<T>(s, y);
                T* out = targetRow<T>(t, y);
                for (int32_t x = 0; x < s.width; ++x, in += 3, out += 4) {
                    std::copy(in, in + 3, out);
                    // The match must be exact in all three samples: with the key (255, 255, 255),
                    // a pixel (255, 255, 254) stays opaque.
                    const bool clear =
                        keyed && double(in[0]) == key[0] && double(in[1]) == key[1] && double(in[2]) == key[2];
                    out[3] = clear ? T(0) : T(255);
                }
            }
        });
    });
}

void FilterRGB2BGR::Apply(const Image& source, Image& target)
{
    if (source.format != RGB && source.format != BGR)
        return passThrough(source, target);
    // Swapping the outer samples is its own inverse, so one loop serves both directions and only
    // the target's format differs.
    convertInto(source, target, source.format == BGR ? RGB : BGR, [](const Image& s, Image& t) {
        bySampleType(s.type, [&]<class T>() {
            for (int32_t y = 0; y < s.height; ++y) {
                const T* in = sourceRow<T>(s, y);
                T* out = targetRow<T>(t, y);
                for (int32_t x = 0; x < s.width; ++x, in += 3, out += 3) {
                    const T c0 = in[0], c1 = in[1], c2 = in[2];
                    out[0] = c2;
                    out[1] = c1;
                    out[2] = c0;
                }
            }
        });
    });
}

// --- Chains and the format table -------------------------------------------

void CompoundFilter::Apply(const Image& source, Image& target)
{
    if (filters_.empty()) {
        if (&source != &target)
            target.Assign(source);
        return;
    }
    // A null entry in the chain acts as a plain copy, so the steps after it still receive an
    // image.
    auto apply = [](ImageFilter* f, const Image& s, Image& t) {
        if (f)
            f->Apply(s, t);
        else if (&s != &t)
            t.Assign(s);
    };
    if (filters_.size() == 1) {
        apply(filters_[0].get(), source, target);
        return;
    }
    // Two buffers alternate: a holds the latest result, b takes the next one, then they swap. With
    // three filters the path is source to a, a to b, swap, a to target. The source is read only in
    // the first step and the target written only in the last, so they may be the same image.
    auto a = std::make_unique<SimpleImage>();
    auto b = std::make_unique<SimpleImage>();
    apply(filters_.front().get(), source, *a);
    for (size_t i = 1; i + 1 < filters_.size(); ++i) {
        apply(filters_[i].get(), *a, *b);
        std::swap(a, b);
    }
    apply(filters_.back().get(), *a, target);
}

// Fills the whole table whichever pair is asked for; from and to only select the entry later. A
// pair of equal formats has no entry, so IsSupported is false for it.
ChangeFormatFilter::ChangeFormatFilter(int32_t from, int32_t to) : from_(from), to_(to)
{
    // Runs its filters in the order listed, so each one's output layout must be the input layout
    // of the next: RGBA to BGR drops alpha first, then swaps.
    auto chain = [](std::initializer_list<ImageFilter*> filters) {
        auto* c = new CompoundFilter();
        for (ImageFilter* f : filters)
            c->Add(f);
        return c;
    };
    table_[{RGB, RGBA}] = new FilterRGB2RGBA();
    table_[{RGB, BGR}] = new FilterRGB2BGR();
    table_[{RGB, Lum}] = new FilterGrayscale(Luminance);
    table_[{BGR, RGB}] = new FilterRGB2BGR();
    table_[{BGR, RGBA}] = chain({new FilterRGB2BGR(), new FilterRGB2RGBA()});
    table_[{BGR, Lum}] = chain({new FilterRGB2BGR(), new FilterGrayscale(Luminance)});
    table_[{RGBA, RGB}] = new FilterRGBA2RGB();
    table_[{RGBA, BGR}] = chain({new FilterRGBA2RGB(), new FilterRGB2BGR()});
    table_[{RGBA, Lum}] = chain({new FilterRGBA2RGB(), new FilterGrayscale(Luminance)});
    table_[{Lum, RGB}] = new FilterLum2RGB();
    table_[{Lum, RGBA}] = chain({new FilterLum2RGB(), new FilterRGB2RGBA()});
    table_[{Lum, BGR}] = chain({new FilterLum2RGB(), new FilterRGB2BGR()});
}

void ChangeFormatFilter::Apply(const Image& source, Image& target)
{
    // Without an entry for the pair the target is left untouched, so callers ask IsSupported
    // first.
    const auto it = table_.find({from_, to_});
    if (it != table_.end())
        it->second->Apply(source, target);
}

// --- Resizing --------------------------------------------------------------

namespace {

// Picks one of two ways. If either axis shrinks, each target pixel looks up its source pixel;
// otherwise each source pixel is painted as a block onto the target. The caller has ruled out
// empty images, so the divisions are defined.
template <class T>
void resizeNearest(const Image& s, Image& t, int32_t c)
{
    const int64_t sw = s.width, sh = s.height, tw = t.width, th = t.height;
    const double ex = double(tw) / double(sw), ey = double(th) / double(sh);
    if (ex < 1 || ey < 1) {
        // 16.16 fixed point in 64 bits: panoramas are wider than 32767.
        const int64_t stepX = sw * 65536 / tw, stepY = sh * 65536 / th;
        // Going from 10 columns to 4, stepX is 163840 (2.5 in fixed point) and the columns taken
        // are 0, 2, 5 and 7. The step is rounded down, so the index stays below the source width.
        for (int64_t j = 0; j < th; ++j) {
            const T* in = sourceRow<T>(s, int32_t((j * stepY) >> 16));
            T* out = targetRow<T>(t, int32_t(j));
            for (int64_t i = 0; i < tw; ++i)
                std::copy_n(in + ((i * stepX) >> 16) * c, c, out + i * c);
        }
        return;
    }
    // The block size is the scale rounded down plus one, so that no gap is left at fractional
    // scales. From 2 columns to 5 the scale is 2.5 and the block 3: column 0 fills 0 to 2, column
    // 1 fills 2 to 4 and overwrites the shared one.
    const int64_t bw = int64_t(ex + 1), bh = int64_t(ey + 1);
    std::vector<T> work(size_t(tw * c), T(0));
    for (int64_t r = 0; r < sh; ++r) {
        const T* in = sourceRow<T>(s, int32_t(r));
        for (int64_t j = 0; j < sw; ++j) {
            const int64_t first = int64_t(double(j) * ex);
            // The bound on k is needed at whole scales too: from 2 columns to 4, the second block
            // would cover 2 to 4, one past the end.
            for (int64_t k = first; k < first + bw && k < tw; ++k)
                std::copy_n(in + j * c, c, work.data() + k * c);
        }
        const int64_t top = int64_t(double(r) * ey);
        for (int64_t k = top; k < top + bh && k < th; ++k)
            std::copy(work.begin(), work.end(), targetRow<T>(t, int32_t(k)));
    }
}

// Blends the four source pixels around each target position, with positions and weights in fixed
// point where 32768 stands for 1.
template <class T>
void resizeBilinear(const Image& s, Image& t, int32_t c)
{
    const int64_t sw = s.width, sh = s.height, tw = t.width, th = t.height;
    if (tw < 1 || th < 1)
        return;
    int64_t stepX, stepY;
    // For 8-bit samples the last target pixel lands on the last source pixel; for the other types
    // it stops short. From 3 columns to 5, the 8-bit step is 16384, giving 0, 0.5, 1, 1.5 and 2;
    // otherwise it is 13107 and ends near 1.6. The max keeps a target of one pixel from dividing
    // by zero.
    if constexpr (std::is_same_v<T, uint8_t>) {
        stepX = (sw - 1) * 32768 / std::max<int64_t>(tw - 1, 1);
        stepY = (sh - 1) * 32768 / std::max<int64_t>(th - 1, 1);
    } else {
        stepX = (sw - 1) * 32768 / tw;
        stepY = (sh - 1) * 32768 / th;
    }
    for (int64_t j = 0; j < th; ++j) {
        const int64_t y = j * stepY, y0 = y >> 15, fy = y & 32767;
        // On the last row the lower neighbour is the row itself, so no read goes past the image;
        // x1 does the same for columns.
        const int64_t y1 = y0 < sh - 1 ? y0 + 1 : y0;
        const T* r0 = sourceRow<T>(s, int32_t(y0));
        const T* r1 = sourceRow<T>(s, int32_t(y1));
        T* out = targetRow<T>(t, int32_t(j));
        for (int64_t i = 0; i < tw; ++i) {
            const int64_t x = i * stepX, x0 = x >> 15, fx = x & 32767;
            const int64_t x1 = x0 < sw - 1 ? x0 + 1 : x0;
            // Two weights come from subtraction, so the four add up to exactly 32768 despite the
            // shifts, and a flat area keeps its value. With fx and fy both 16384, each weight is
            // 8192.
            const int64_t w10 = (fx * (32768 - fy)) >> 15, w00 = 32768 - fy - w10;
            const int64_t w11 = (fy * fx) >> 15, w01 = fy - w11;
            for (int32_t k = 0; k < c; ++k) {
                if constexpr (std::is_integral_v<T>) {
                    const int64_t sum = w00 * r0[x0 * c + k] + w10 * r0[x1 * c + k] + w01 * r1[x0 * c + k] +
                                        w11 * r1[x1 * c + k];
                    out[i * c + k] = T(sum >> 15);
                } else {
                    const T sum = T(w00) * r0[x0 * c + k] + T(w10) * r0[x1 * c + k] + T(w01) * r1[x0 * c + k] +
                                  T(w11) * r1[x1 * c + k];
                    // The factor is 1/32768, the floating-point counterpart of the shift by 15
                    // above.
                    out[i * c + k] = T(sum * T(0.000030517578125));
                }
            }
        }
    }
}

double cubeOfPositive(double u) { return u > 0 ? u * u * u : 0; }

// The cubic B-spline weight at distance t: 4/6 at 0, 1/6 at 1 and -1, and 0 from 2 outwards. It
// smooths even at whole positions, where samples 0, 60, 0 give 40. The factor lies slightly above
// 1/6, so a flat area sums to a hair over its value and the cut to an integer does not lose one.
double bspline(double t)
{
    return (cubeOfPositive(t + 2) - 4 * cubeOfPositive(t + 1) + 6 * cubeOfPositive(t) - 4 * cubeOfPositive(t - 1)) *
           0.1666666666667;
}

template <class T>
void resizeBicubic(const Image& s, Image& t, int32_t c)
{
    const int64_t sw = s.width, sh = s.height, tw = t.width, th = t.height;
    if (tw < 1 || th < 1 || sw < 2 || sh < 2)
        return;
    // Each work row has one extra pixel on the left and two on the right, repeating the edge. Work
    // index x0 + n therefore means source column x0 - 1 + n, and the four-pixel window needs no
    // bounds test.
    const int64_t padded = sw + 3;
    std::vector<double> work(size_t(4 * padded * c));
    auto fill = [&](int m, int64_t r) {
        const T* in = sourceRow<T>(s, int32_t(r));
        double* w = work.data() + m * padded * c;
        for (int32_t k = 0; k < c; ++k) {
            w[k] = double(in[k]);
            for (int64_t x = 0; x < sw; ++x)
                w[(x + 1) * c + k] = double(in[x * c + k]);
            w[(sw + 1) * c + k] = w[(sw + 2) * c + k] = double(in[(sw - 1) * c + k]);
        }
    };
    int64_t lastY0 = -1;
    for (int64_t j = 0; j < th; ++j) {
        const double v = double(j) * double(sh) / double(th);
        const int64_t y0 = int64_t(v);
        const double dy = v - double(y0);
        // The four work rows depend only on y0, so when enlarging, successive target rows reuse
        // them. Rows beyond the image repeat the edge: with 4 source rows, y0 = 2 loads 1, 2, 3, 3
        // and y0 = 3 loads 2, 3, 3, 3.
        if (y0 != lastY0) {
            fill(0, std::max<int64_t>(y0 - 1, 0));
            fill(1, y0);
            if (y0 < sh - 2) {
                fill(2, y0 + 1);
                fill(3, y0 + 2);
            } else if (y0 == sh - 2) {
                fill(2, y0 + 1);
                fill(3, y0 + 1);
            } else {
                fill(2, y0);
                fill(3, y0);
            }
            lastY0 = y0;
        }
        double wy[4];
        // Work row m lies m - 1 - dy away from the target position. With dy = 0.5 the weights are
        // 1/48, 23/48, 23/48 and 1/48.
        for (int m = 0; m < 4; ++m)
            wy[m] = bspline(double(m - 1) - dy);
        T* out = targetRow<T>(t, int32_t(j));
        for (int64_t i = 0; i < tw; ++i) {
            const double u = double(i) * double(sw) / double(tw);
            const int64_t x0 = int64_t(u);
            const double dx = u - double(x0);
            double wx[4];
            for (int n = 0; n < 4; ++n)
                wx[n] = bspline(double(n - 1) - dx);
            for (int32_t k = 0; k < c; ++k) {
                double sum = 0;
                for (int m = 0; m < 4; ++m) {
                    const double* w = work.data() + m * padded * c;
                    double row = 0;
                    for (int n = 0; n < 4; ++n)
                        row += wx[n] * w[(x0 + n) * c + k];
                    sum += wy[m] * row;
                }
                if constexpr (std::is_same_v<T, uint8_t>)
                    out[i * c + k] = T(std::clamp(sum, 0.0, 255.0));
                else if constexpr (std::is_same_v<T, uint16_t>)
                    out[i * c + k] = T(std::clamp(sum, 0.0, 65535.0));
                else
                    out[i * c + k] = T(sum);  // floating samples unclamped, as the other methods
            }
        }
    }
}

}  // namespace

void FilterResize::Apply(const Image& source, Image& target)
{
    if (height <= 0)
        return;
    // An equal size is a plain copy whatever the method, which also spares the image the smoothing
    // of Bicubic.
    if (source.width == width && source.height == height) {
        if (&source != &target)
            target.Assign(source);
        return;
    }
    std::unique_ptr<SimpleImage> copy;
    const Image* from = &source;
    // Create below would release the pixels still to be read if source and target are one image.
    if (&source == &target) {
        copy = std::make_unique<SimpleImage>(source);
        from = copy.get();
    }
    target.Create(width, height, from->format, from->type, from->rowOrder, from->gamma);
    if (!target.IsValid() || width < 1 || from->width < 1 || from->height < 1)
        return;
    const int32_t c = GetChannelCount(from->format);
    if (c < 1)
        return;
    const int32_t m = method;
    bySampleType(from->type, [&]<class T>() {
        if (m == Nearest)
            resizeNearest<T>(*from, target, c);
        else if (m == Bilinear)
            resizeBilinear<T>(*from, target, c);
        else if (m == Bicubic)
            resizeBicubic<T>(*from, target, c);
    });
}

// --- Image entry points ----------------------------------------------------

bool Image::ConvertFormat(int32_t to)
{
    // The table has no entry for equal formats, so this case must be answered before the lookup.
    if (to == format)
        return true;
    ChangeFormatFilter filter(format, to);
    // This test must precede ApplyInPlace: for a missing pair Apply would leave the new 1x1
    // temporary as it is, and ApplyInPlace would go on to assign it to this image.
    if (!filter.IsSupported())
        return false;
    filter.ApplyInPlace(*this);
    // ApplyInPlace reports nothing, so success is read from the format. An ExternalImageWrapper
    // refuses a layout of another pixel size, its format stays the old one and the result is
    // false.
    return format == to;
}

void Image::Filter(ImageFilter& filter) { filter.ApplyInPlace(*this); }

void Image::FilterFrom(const Image& source, ImageFilter& filter)
{
    filter.Apply(source, *this);
    valid = true;
}

}  // namespace qvl
