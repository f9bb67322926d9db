// JPEG photographs for exposure-series tests, written by the library's own
// writer with an EXIF block carrying the exposure time.
#pragma once

#include "ExifBuilder.h"
#include "radiel/qvl/ImageFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace exposure_shots {

// A w x h RGB picture whose sample at (row y, column x, channel c) of
// picture coordinates is value(x, y, c).
template <typename F>
qvl::SmartPtr<qvl::Image> picture(int32_t w, int32_t h, F value)
{
    qvl::SmartPtr<qvl::Image> image(new qvl::SimpleImage());
    image->Create(w, h, qvl::RGB, qvl::UInt8, qvl::TopDown, 2.2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            for (int32_t c = 0; c < 3; ++c)
                image->Row(y)[3 * x + c] = uint8_t(value(x, y, c));
    return image;
}

// The EXIF entries of a shot: exposure time num/den (none when den is 0),
// camera model (none when empty), focal length in tenths of a millimetre.
inline qvl::SmartPtr<qvl::ExifInformation> exifBlock(int32_t num, int32_t den, const std::string& model = "",
                                                     int32_t focalTenths = 0)
{
    const exif_builder::Builder b(false);
    std::vector<exif_builder::Entry> top, sub;
    if (!model.empty())
        top.push_back(b.text(0x0110, model));
    if (den > 0)
        sub.push_back(b.rational(0x829A, num, den));
    if (focalTenths > 0)
        sub.push_back(b.rational(0x920A, focalTenths, 10));
    const std::vector<uint8_t> block = b.Build(top, sub);
    qvl::SmartPtr<qvl::ExifInformation> exif(new qvl::ExifInformation());
    exif->Parse(block.data(), block.size());
    return exif;
}

inline void save(const std::string& path, qvl::Image& image, qvl::ExifInformation* exif)
{
    image.SetExif(exif);
    qvl::SimpleImageLoader loader;
    ASSERT_TRUE(loader.Save(path, image, qvl::Jpeg, 100, exif ? qvl::kWriteExif : 0)) << path;
}

// A uniform grey shot with exposure num/den (den 0: none) and a focal
// length in tenths of a millimetre (0: none).
inline void greyShot(const std::string& path, int32_t w, int32_t h, int32_t grey, int32_t num, int32_t den,
                     int32_t focalTenths = 0)
{
    auto image = picture(w, h, [&](int32_t, int32_t, int32_t) { return grey; });
    save(path, *image.get(), den > 0 ? exifBlock(num, den, "", focalTenths).get() : nullptr);
}

}  // namespace exposure_shots
