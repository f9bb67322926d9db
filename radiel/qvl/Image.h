// The image model of the image library: a grid of pixels with its channel
// layout, sample type, row order and gamma, reached through a row table.
// A SimpleImage owns one contiguous block; an ExternalImageWrapper lays
// the same interface over memory that somebody else owns.
#pragma once

#include "radiel/RefCount.h"
#include "radiel/qvl/Exif.h"

#include <cstdint>

namespace qvl {

class ImageFilter;

enum ImageFormat : int32_t { Lum = 1, RGB = 2, RGBA = 4, BGR = 8 };
enum ChannelType : int32_t { UInt8 = 1, UInt16 = 2, Int32 = 4, Float = 8, Double = 16 };
enum RowOrder : int32_t { TopDown = 0, BottomUp = 1 };

int32_t GetChannelCount(int32_t format);
int32_t GetChannelSize(int32_t type);
// Channels times channel size; for an unknown format the negated channel
// size.
int32_t GetPixelSize(int32_t format, int32_t type);
int64_t GetBufferSize(int64_t width, int64_t height, int32_t format, int32_t type);

// SmartPtr<Image> counts through these.
class Image : public SmartObject {
public:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() override;

    QVL_SMART_OBJECT_COUNT

    // Keeps pixels and EXIF when nothing changes; else reallocates.
    virtual void Create(int32_t width, int32_t height, int32_t format, int32_t type, int32_t rowOrder, double gamma);
    virtual int32_t GetMemorySize() const = 0;
    virtual int32_t GetRowBytes() const = 0;
    virtual void Lock(int read, int write);
    virtual void Unlock();
    virtual int32_t QueryZero() const { return 0; }
    virtual bool AllocateData(int32_t width, int32_t height, int32_t format, int32_t type, int32_t rowOrder,
                              double gamma) = 0;
    virtual void FreeData() = 0;
    virtual bool BuildRowTable() = 0;
    // Turns the picture upside down in memory when the order changes.
    virtual void SetRowOrder(int32_t order);

    bool IsValid() const { return valid; }
    double GetGamma() const { return gamma; }
    void SetGamma(double g) { gamma = g; }
    ExifInformation* GetExif() const { return exif.get(); }
    void SetExif(ExifInformation* e) { exif = e; }

    void CopyFrom(const Image& source);
    // False (nothing changed) for itself or a source that is not valid.
    bool Assign(const Image& source);
    void Clear();
    bool EnsureRowOrder(int32_t order);
    void Linearize();
    // Through the format table; false (unchanged) for a pair not in it.
    bool ConvertFormat(int32_t format);
    void Filter(ImageFilter& filter);
    void FilterFrom(const Image& source, ImageFilter& filter);
    // Samples to the power a / b (alpha kept).
    void ApplyGammaRatio(double a, double b);
    uint8_t* Row(int32_t i) const { return rows[i]; }

    int32_t width = 0;
    int32_t height = 0;
    bool valid = false;
    int32_t format = RGB;
    int32_t type = UInt8;
    int32_t rowOrder = BottomUp;
    double gamma = 2.2;
    uint8_t** rows = nullptr;
    int32_t lockCount = 0;
    SmartPtr<ExifInformation> exif;

protected:
    void freeRows();
};

class ArrayDataImage : public Image {
public:
    // Stores the description, drops the EXIF information and builds the
    // row table; false when the table cannot be made.
    bool Setup(int32_t width, int32_t height, int32_t format, int32_t type, int32_t rowOrder, double gamma);
};

class SimpleImage : public ArrayDataImage {
public:
    // A valid 1 x 1 RGB UInt8 picture, bottom-up, gamma 2.2.
    SimpleImage();
    explicit SimpleImage(const Image& source);
    SimpleImage(const SimpleImage& source) : SimpleImage(static_cast<const Image&>(source)) {}
    ~SimpleImage() override;

    int32_t GetMemorySize() const override;
    int32_t GetRowBytes() const override;
    // Fails (no storage, not valid) for sizes that do not fit in memory.
    bool AllocateData(int32_t width, int32_t height, int32_t format, int32_t type, int32_t rowOrder,
                      double gamma) override;
    void FreeData() override;
    bool BuildRowTable() override;
    int64_t GetDataSize() const;
    void ResetData();

    uint8_t* data = nullptr;
    bool ownsData = true;
};

class ExternalImageWrapper : public ArrayDataImage {
public:
    ExternalImageWrapper();
    ~ExternalImageWrapper() override;

    // Lays the image over pixels (memory row 0) with the given stride.
    void Attach(void* pixels, int32_t width, int32_t height, int32_t rowStride, int32_t format, int32_t type,
                int32_t rowOrder, double gamma);
    int32_t Reset();

    int32_t GetMemorySize() const override { return -1; }
    int32_t GetRowBytes() const override { return rowStride_; }
    // The pixel size may not change, nor the size of the picture.
    bool AllocateData(int32_t width, int32_t height, int32_t format, int32_t type, int32_t rowOrder,
                      double gamma) override;
    void FreeData() override { freeRows(); }
    bool BuildRowTable() override;

private:
    uint8_t* pixels_ = nullptr;
    int32_t attachedHeight_ = 0;
    int32_t attachedWidth_ = 0;
    int32_t rowStride_ = 0;
    int32_t attachedFormat_ = RGB;
    int32_t attachedType_ = UInt8;
    int32_t attachedRowOrder_ = BottomUp;
    double attachedGamma_ = 2.2;
    bool constructing_ = false;
    uint8_t scratch_[7] = {};
};

}  // namespace qvl
