/*
 * Manages the pixel memory of images and the table of row pointers through which pixels are
 * reached. Create and CopyFrom go through AllocateData, whose Setup stores the description and
 * then has BuildRowTable fill the table. SimpleImage allocates one tightly packed buffer, while
 * ExternalImageWrapper points its rows into memory handed to Attach. Since copying and gamma work
 * through the rows, they serve both kinds whatever the distance between rows.
 */
#include "radiel/qvl/Image.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace qvl {

namespace {

// No picture holds more bytes than this (nor rows more than an int).
constexpr int64_t kMaxImageBytes = int64_t(1) << 40;

}  // namespace

// Unknown formats give -1, so callers test for a count below 1 before looping over samples.
int32_t GetChannelCount(int32_t format)
{
    switch (format) {
    case Lum: return 1;
    case RGB:
    case BGR: return 3;
    case RGBA: return 4;
    default: return -1;
    }
}

int32_t GetChannelSize(int32_t type)
{
    switch (type) {
    case UInt8: return 1;
    case UInt16: return 2;
    case Int32:
    case Float: return 4;
    case Double: return 8;
    default: return -1;
    }
}

int32_t GetPixelSize(int32_t format, int32_t type) { return GetChannelCount(format) * GetChannelSize(type); }

// The product is formed in 64 bits: 40000 x 40000 RGBA pixels of UInt8 take 6400000000 bytes, more
// than 32 bits hold.
int64_t GetBufferSize(int64_t width, int64_t height, int32_t format, int32_t type)
{
    return width * height * GetPixelSize(format, type);
}

// --- Image -----------------------------------------------------------------

Image::~Image() { freeRows(); }

void Image::freeRows()
{
    delete[] rows;
    rows = nullptr;
}

void Image::Create(int32_t w, int32_t h, int32_t f, int32_t t, int32_t order, double g)
{
    // An identical description keeps the buffer and its pixels. The test of valid comes first
    // because Clear leaves the old width, height and format in place after the memory is gone.
    if (valid && w == width && h == height && f == format && t == type && order == rowOrder && g == gamma)
        return;
    if (valid)
        FreeData();
    valid = AllocateData(w, h, f, t, order, g);
}

void Image::Lock(int, int) { ++lockCount; }

void Image::Unlock() { --lockCount; }

void Image::SetRowOrder(int32_t order)
{
    if (order == rowOrder)
        return;
    const int32_t bytes = GetRowBytes();
    // The rows are mirrored in memory, not just their pointers, so row i stays the i-th row of the
    // buffer. Only half the rows are visited, or each pair would be swapped back: with height 5, 0
    // trades with 4 and 1 with 3, and row 2 stays.
    if (rows && bytes > 0)
        for (int32_t i = 0; i < height / 2; ++i) {
            uint8_t* a = rows[i];
            uint8_t* b = rows[height - 1 - i];
            for (int32_t k = 0; k < bytes; ++k)
                std::swap(a[k], b[k]);
        }
    rowOrder = order;
}

void Image::CopyFrom(const Image& source)
{
    if (&source == this)
        return;
    // A target that already matches keeps its memory, so a wrapper receives the pixels in its
    // attached buffer.
    if (!valid || width != source.width || height != source.height || format != source.format ||
        type != source.type || rowOrder != source.rowOrder || gamma != source.gamma) {
        FreeData();
        valid = AllocateData(source.width, source.height, source.format, source.type, source.rowOrder, source.gamma);
        if (!valid)
            return;
    }
    // Locking comes after the early return above, so that each Lock meets its Unlock. It changes
    // the source's count, hence the cast.
    const_cast<Image&>(source).Lock(1, 0);
    Lock(0, 1);
    // Copied row by row because the two images may space their rows differently; only the pixels
    // are written, not padding after them.
    const int64_t bytes = int64_t(GetPixelSize(format, type)) * width;
    if (source.rows && rows && bytes > 0)
        for (int32_t i = 0; i < height; ++i)
            std::memcpy(rows[i], source.rows[i], size_t(bytes));
    if (source.exif)
        exif = source.exif->Clone();
    valid = source.valid;
    Unlock();
    const_cast<Image&>(source).Unlock();
}

// Returns false for an invalid source, which leaves this image as it was, and also for assignment
// to itself.
bool Image::Assign(const Image& source)
{
    if (&source == this || !source.valid)
        return false;
    CopyFrom(source);
    valid = valid && source.valid;
    return valid;
}

void Image::Clear()
{
    if (!valid)
        return;
    FreeData();
    valid = false;
}

bool Image::EnsureRowOrder(int32_t order)
{
    if (order != rowOrder)
        SetRowOrder(order);
    return rowOrder == order;
}

void Image::Linearize()
{
    // The ratio needs the old gamma, so the field is set to 1 only afterwards.
    ApplyGammaRatio(gamma, 1.0);
    gamma = 1.0;
}

namespace {

// Scales each sample to 0..1, raises it to e and scales back, so 0 and full stay put for a
// positive e. An 8-bit 128 with e = 2.2 becomes 55.98 and is stored as 55. The fourth channel is
// skipped, as alpha is not a light value.
template <class T>
void raiseRow(T* row, int32_t width, int32_t channels, double full, double e)
{
    const bool keepAlpha = channels == 4;
    for (int32_t x = 0; x < width; ++x)
        for (int32_t c = 0; c < channels; ++c) {
            if (keepAlpha && c == 3)
                continue;
            T& v = row[x * channels + c];
            // Integer samples are cut toward zero.
            v = T(full * std::pow(double(v) / full, e));
        }
}

}  // namespace

void Image::ApplyGammaRatio(double a, double b)
{
    const double e = a / b;
    if (std::fabs(e - 1) <= std::numeric_limits<double>::epsilon() || !rows)
        return;
    const int32_t channels = GetChannelCount(format);
    if (channels <= 0)
        return;
    for (int32_t y = 0; y < height; ++y) {
        switch (type) {
        case UInt8: raiseRow(rows[y], width, channels, 255.0, e); break;
        case UInt16: raiseRow(reinterpret_cast<uint16_t*>(rows[y]), width, channels, 65535.0, e); break;
        case Float: raiseRow(reinterpret_cast<float*>(rows[y]), width, channels, 1.0, e); break;
        case Double: raiseRow(reinterpret_cast<double*>(rows[y]), width, channels, 1.0, e); break;
        default: return;
        }
    }
}

bool ArrayDataImage::Setup(int32_t w, int32_t h, int32_t f, int32_t t, int32_t order, double g)
{
    // The fields must be set before BuildRowTable, which reads them for the number and length of
    // the rows.
    gamma = g;
    width = w;
    height = h;
    format = f;
    type = t;
    rowOrder = order;
    exif = nullptr;
    return BuildRowTable();
}

// --- SimpleImage -------------------------------------------------------------

SimpleImage::SimpleImage() { Create(1, 1, RGB, UInt8, BottomUp, 2.2); }

SimpleImage::SimpleImage(const Image& source)
{
    // Puts data to null first, since CopyFrom can reach FreeData, which deletes what data points
    // to.
    ResetData();
    CopyFrom(source);
}

SimpleImage::~SimpleImage() { FreeData(); }

int32_t SimpleImage::GetMemorySize() const { return int32_t(GetDataSize() + 144); }

int32_t SimpleImage::GetRowBytes() const { return GetPixelSize(format, type) * width; }

int64_t SimpleImage::GetDataSize() const { return GetBufferSize(width, height, format, type); }

void SimpleImage::ResetData()
{
    data = nullptr;
    ownsData = true;
}

bool SimpleImage::AllocateData(int32_t w, int32_t h, int32_t f, int32_t t, int32_t order, double g)
{
    const int32_t pixel = GetPixelSize(f, t);
    // A row must fit an int because GetRowBytes returns one: at 32 bytes per pixel (RGBA, Double)
    // the widest row has 67108863 pixels.
    if (w < 0 || h < 0 || pixel <= 0 || int64_t(w) * pixel > std::numeric_limits<int32_t>::max())
        return false;
    const int64_t bytes = GetBufferSize(w, h, f, t);
    if (bytes > kMaxImageBytes)
        return false;
    if (data)
        FreeData();
    // An empty image still gets one byte, and a failed allocation yields null rather than an
    // exception, so it can be reported as false.
    data = new (std::nothrow) uint8_t[size_t(bytes > 0 ? bytes : 1)];
    ownsData = true;
    if (!data)
        return false;
    if (!Setup(w, h, f, t, order, g)) {
        FreeData();
        return false;
    }
    return true;
}

void SimpleImage::FreeData()
{
    if (ownsData)
        delete[] data;
    data = nullptr;
    // The row pointers lead into the buffer just released, so they go with it.
    freeRows();
}

bool SimpleImage::BuildRowTable()
{
    freeRows();
    rows = new (std::nothrow) uint8_t*[size_t(height > 0 ? height : 1)];
    if (!rows)
        return false;
    // The stride is 64-bit so that the offsets of large images do not overflow.
    const int64_t stride = GetRowBytes();
    for (int32_t i = 0; i < height; ++i)
        rows[i] = data + i * stride;
    return true;
}

// --- ExternalImageWrapper ----------------------------------------------------

ExternalImageWrapper::ExternalImageWrapper()
{
    // No memory is attached yet, so the flag lets Create set up a 1x1 image whose single row is
    // scratch_.
    constructing_ = true;
    Reset();
    Create(1, 1, RGB, UInt8, BottomUp, 2.2);
    constructing_ = false;
}

ExternalImageWrapper::~ExternalImageWrapper() { freeRows(); }

int32_t ExternalImageWrapper::Reset()
{
    pixels_ = nullptr;
    attachedWidth_ = attachedHeight_ = rowStride_ = 0;
    attachedFormat_ = RGB;
    attachedType_ = UInt8;
    attachedRowOrder_ = BottomUp;
    attachedGamma_ = 2.2;
    return 1;
}

void ExternalImageWrapper::Attach(void* pixels, int32_t w, int32_t h, int32_t stride, int32_t f, int32_t t,
                                  int32_t order, double g)
{
    // The attached description is stored first because AllocateData checks its request against it.
    // The pixels are not copied, so the memory must outlast its use here.
    pixels_ = static_cast<uint8_t*>(pixels);
    attachedWidth_ = w;
    attachedHeight_ = h;
    rowStride_ = stride;
    attachedFormat_ = f;
    attachedType_ = t;
    attachedRowOrder_ = order;
    attachedGamma_ = g;
    FreeData();
    valid = AllocateData(w, h, f, t, order, g);
}

bool ExternalImageWrapper::AllocateData(int32_t w, int32_t h, int32_t f, int32_t t, int32_t order, double g)
{
    if (constructing_)
        return Setup(w, h, f, t, order, g);
    // The memory cannot grow, so the size must match, but another layout of equal pixel size is
    // accepted: RGB may become BGR, not RGBA.
    if (!pixels_ || w != attachedWidth_ || h != attachedHeight_ || h < 0 ||
        GetPixelSize(f, t) != GetPixelSize(attachedFormat_, attachedType_))
        return false;
    return Setup(w, h, f, t, order, g);
}

bool ExternalImageWrapper::BuildRowTable()
{
    freeRows();
    if (constructing_) {
        rows = new (std::nothrow) uint8_t*[1];
        if (!rows)
            return false;
        rows[0] = scratch_;
        return true;
    }
    rows = new (std::nothrow) uint8_t*[size_t(height > 0 ? height : 1)];
    if (!rows)
        return false;
    // The caller's stride sets the distance between rows: three RGB pixels of UInt8 with a stride
    // of 12 put rows at 0, 12 and 24, with 3 bytes of padding after each.
    for (int32_t i = 0; i < height; ++i)
        rows[i] = pixels_ + int64_t(i) * rowStride_;
    return true;
}

}  // namespace qvl
