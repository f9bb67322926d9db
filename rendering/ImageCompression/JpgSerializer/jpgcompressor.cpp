#include "rendering/ImageCompression/JpgSerializer/jpgcompressor.h"

#include "rendering/ImageCompression/JpgSerializer/jpgcheck.h"

#define JPG_UNIT "jpgcompressor"

namespace rendering {

JpgCompressor::~JpgCompressor()
{
    if (created_)
        jpeg_destroy_compress(&info_);
}

bool JpgCompressor::create(int32_t width, int32_t height, int32_t components)
{
    if (setjmp(trap_.jump))
        return false;
    jpeg_create_compress(&info_);
    created_ = true;
    info_.image_width = JDIMENSION(width);
    info_.image_height = JDIMENSION(height);
    info_.input_components = components;
    info_.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info_);
    return true;
}

bool JpgCompressor::Init(int32_t width, int32_t height, int32_t components, const uint8_t* pixels)
{
    if (!JPG_CHECK_SAYING(pixels, "in_data") || !JPG_CHECK_SAYING(components == 3 || components == 1, "false"))
        return false;
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    InstallJpegTrap(reinterpret_cast<j_common_ptr>(&info_), &trap_);
    if (!create(width, height, components)) {
        JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    pixels_ = pixels;
    wasInitialized_ = true;
    return true;
}

void JpgCompressor::SetMarker(const uint8_t* data, uint32_t length)
{
    marker_ = data;
    markerLength_ = length;
}

bool JpgCompressor::encode(uint8_t* buffer, uint32_t* size)
{
    if (setjmp(trap_.jump)) {
        jpeg_abort_compress(&info_);
        return false;
    }
    JpgInstallMemoryDest(&info_, &dest_, buffer, size);
    jpeg_set_quality(&info_, int(quality_), FALSE);
    jpeg_start_compress(&info_, TRUE);
    if (marker_)
        jpeg_write_marker(&info_, JPEG_APP0 + 1, marker_, markerLength_);
    const size_t stride = size_t(info_.image_width) * size_t(info_.input_components);
    const size_t height = info_.image_height;
    while (info_.next_scanline < info_.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(pixels_ + (height - info_.next_scanline - 1) * stride);
        jpeg_write_scanlines(&info_, &row, 1);
    }
    jpeg_finish_compress(&info_);
    return true;
}

bool JpgCompressor::Compress(uint8_t* buffer, uint32_t* size)
{
    if (!JPG_CHECK(wasInitialized_) || !size)
        return false;
    trap_.message[0] = 0;
    if (!encode(buffer, size)) {
        JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    return true;
}

}  // namespace rendering
