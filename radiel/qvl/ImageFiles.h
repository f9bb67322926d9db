// Picture files of the image library: BMP, JPEG, PNG, TIFF, PCX, GIF and
// TGA read into images and written from them.
#pragma once

#include "radiel/qvl/Image.h"

#include <functional>
#include <string>

namespace qvl {

enum ImageFileFormat : int32_t {
    Bmp = 0,
    Jpeg = 2,
    Png = 3,
    Tiff = 7,
    Pcx = 8,
    Gif = 9,
    Tga = 10,
    FromName = 11,
};

// Load flags (JPEG only): read the EXIF block, estimate the quality. Save
// flag: write the image's EXIF block.
// Whether a file of fileBytes can plausibly hold a picture of this size:
// no format packs more than 4096 sample bytes into one file byte, and no
// picture has more than 2^31 pixels.
bool PlausiblePicture(int64_t width, int64_t height, int64_t pixelBytes, int64_t fileBytes);

enum : int32_t { kReadExif = 1, kEstimateQuality = 2, kWriteExif = 1 };

class ImageLoader {
public:
    virtual bool EnumerateFormats(const std::function<void(int32_t)>& callback) = 0;
    virtual bool ReturnTrue(int32_t) = 0;
    virtual int32_t FormatFromName(const std::string& path) = 0;
    // The file's picture into image; false on any failure (the image may
    // then be recreated and partly filled).
    virtual bool Load(const std::string& path, Image& image, int32_t format, int32_t flags) = 0;
    virtual bool Save(const std::string& path, const Image& image, int32_t format, int32_t quality,
                      int32_t flags) = 0;
    bool IsAccepted(int32_t format, int32_t type) const
    {
        return (format & acceptedFormats) != 0 && (type & acceptedTypes) != 0;
    }

    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t acceptedFormats = -1;
    int32_t acceptedTypes = -1;
    int32_t quality = 90;

protected:
    ~ImageLoader() = default;
};

class SimpleImageLoader : public ImageLoader {
public:
    bool EnumerateFormats(const std::function<void(int32_t)>& callback) override;
    bool ReturnTrue(int32_t) override { return true; }
    int32_t FormatFromName(const std::string& path) override;
    bool Load(const std::string& path, Image& image, int32_t format, int32_t flags) override;
    bool Save(const std::string& path, const Image& image, int32_t format, int32_t quality, int32_t flags) override;
    virtual void Reserved5(int32_t) {}
    virtual void Reserved6(int32_t) {}
    virtual int32_t GetQuality() const { return quality; }
};

// The JPEG quality of a first quantisation table in natural order.
int32_t EstimateJpegQuality(const uint16_t table[64]);

}  // namespace qvl
