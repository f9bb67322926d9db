/*
 * Compresses an RGB or grey image, stored with its bottom row first, into a JPEG through libjpeg.
 * Init checks and describes the image, SetMarker may add a block of data, and Compress or
 * CompressTo then writes to a fixed buffer or a vector through the shared encode. Library errors
 * jump back to a setjmp point here and become a false result with a logged message. The pixels and
 * marker data are not copied, so the caller must keep them alive until compression is done.
 */
#include "rendering/ImageCompression/JpgSerializer/jpgcompressor.h"

#include "rendering/ImageCompression/JpgSerializer/jpgcheck.h"

#include <algorithm>
#include <cstring>

// The check macros expand this name where they are used, so it must be defined before the first
// check.
#define JPG_UNIT "jpgcompressor"

namespace rendering {

JpgCompressor::~JpgCompressor()
{
    // Without a completed create there is no library object to destroy.
    if (created_)
        jpeg_destroy_compress(&info_);
}

bool JpgCompressor::create(int32_t width, int32_t height, int32_t components)
{
    // A jump may only land in a function that is still running, so create and encode each set
    // their own point.
    if (setjmp(trap_.jump))
        return false;
    if (!created_) {
        jpeg_create_compress(&info_);
        created_ = true;
    }
    info_.image_width = JDIMENSION(width);
    info_.image_height = JDIMENSION(height);
    info_.input_components = components;
    // The colour space must be set before jpeg_set_defaults, which chooses the file's colour space
    // from it.
    info_.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info_);
    return true;
}

bool JpgCompressor::Init(int32_t width, int32_t height, int32_t components, const uint8_t* pixels)
{
    if (!JPG_CHECK_SAYING(pixels, "in_data") || !JPG_CHECK_SAYING(components == 3 || components == 1, "false"))
        return false;
    // Unlike the checks above, a size out of range is turned down without a log line.
    if (width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return false;
    // Installed before the library object is made, because making it can already fail.
    InstallJpegTrap(reinterpret_cast<j_common_ptr>(&info_), &trap_);
    if (!create(width, height, components)) {
        JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    pixels_ = pixels;
    wasInitialized_ = true;
    return true;
}

// Rounds both sides up to whole blocks, then adds room for headers and the marker. A colour image
// of 100 by 50 becomes 112 by 64, so 7168 * 3 + 2048 + 4 gives 23556 bytes without a marker. The
// sums are in 64 bits and are capped at the largest 32-bit value.
uint32_t JpgCompressor::Bound() const
{
    const uint64_t block = info_.input_components == 3 ? 16 : 8;
    const uint64_t padded = (info_.image_width + block - 1) / block * block * ((info_.image_height + block - 1) / block * block);
    const uint64_t bound = padded * (info_.input_components == 3 ? 3 : 2) + 2048 + markerLength_ + 4;
    return bound > UINT32_MAX ? UINT32_MAX : uint32_t(bound);
}

// Call this before CompressTo when the size is left to Bound, which counts the marker's length.
void JpgCompressor::SetMarker(const uint8_t* data, uint32_t length)
{
    marker_ = data;
    markerLength_ = length;
}

bool JpgCompressor::encode(uint8_t* buffer, uint32_t* size, std::vector<uint8_t>* out)
{
    if (setjmp(trap_.jump)) {
        // Resets the library object so that the next image can use it again.
        jpeg_abort_compress(&info_);
        return false;
    }
    if (out)
        JpgInstallVectorDest(&info_, &dest_, out, size);
    else
        JpgInstallMemoryDest(&info_, &dest_, buffer, size);
    jpeg_set_quality(&info_, int(quality_), FALSE);
    // Grey rows are the plane itself: handed over as raw data, they skip
    // the library's sample copies (colour conversion and downsampling,
    // both the identity here) for the same blocks and so the same file.
    const bool grey = info_.input_components == 1;
    info_.raw_data_in = grey ? TRUE : FALSE;
    jpeg_start_compress(&info_, TRUE);
    // The library takes markers only after the start and before the first row of pixels.
    if (marker_)
        jpeg_write_marker(&info_, JPEG_APP0 + 1, marker_, markerLength_);
    const size_t stride = size_t(info_.image_width) * size_t(info_.input_components);
    const size_t height = info_.image_height;
    if (grey) {
        writeGreyBlocks(stride, height);
    } else {
        // Every row handed over at once, bottom row first.
        rows_.resize(height);
        for (size_t r = 0; r < height; ++r)
            rows_[r] = const_cast<uint8_t*>(pixels_ + (height - r - 1) * stride);
        // The library may take fewer rows than it is offered; next_scanline tells where to go on.
        while (info_.next_scanline < info_.image_height)
            jpeg_write_scanlines(&info_, rows_.data() + info_.next_scanline, info_.image_height - info_.next_scanline);
    }
    jpeg_finish_compress(&info_);
    return true;
}

void JpgCompressor::writeGreyBlocks(size_t width, size_t height)
{
    // Rows of whole blocks, bottom row first. Past the image's right edge
    // its last column repeats and past its last row that row, as the
    // library pads its own copies.
    const size_t padded = (width + DCTSIZE - 1) / DCTSIZE * DCTSIZE;
    // When the width is a multiple of 8, the rows point straight into the image and no copy is
    // made.
    const bool copy = padded != width;
    if (copy)
        band_.resize(padded * DCTSIZE);
    JSAMPROW rows[DCTSIZE];
    JSAMPARRAY planes[1] = {rows};
    for (size_t top = 0; top < height; top += DCTSIZE) {
        for (size_t r = 0; r < DCTSIZE; ++r) {
            // The min repeats the last row: with a height of 10, the second band takes rows 8 and
            // 9, then row 9 six more times.
            const uint8_t* source = pixels_ + (height - 1 - std::min(top + r, height - 1)) * width;
            if (!copy) {
                rows[r] = const_cast<uint8_t*>(source);
                continue;
            }
            rows[r] = band_.data() + r * padded;
            std::memcpy(rows[r], source, width);
            // With a width of 10, the last pixel fills the 6 bytes up to 16.
            std::memset(rows[r] + width, source[width - 1], padded - width);
        }
        jpeg_write_raw_data(&info_, planes, DCTSIZE);
    }
}

bool JpgCompressor::Compress(uint8_t* buffer, uint32_t* size)
{
    if (!JPG_CHECK(wasInitialized_) || !size)
        return false;
    trap_.message[0] = 0;
    if (!encode(buffer, size, nullptr)) {
        JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    return true;
}

bool JpgCompressor::CompressTo(std::vector<uint8_t>& out, uint32_t capacity)
{
    if (!JPG_CHECK(wasInitialized_))
        return false;
    trap_.message[0] = 0;
    // A capacity of 0 means the estimate from Bound. On failure the vector is handed back empty.
    out.resize(capacity ? capacity : Bound());
    uint32_t size = 0;
    if (!encode(nullptr, &size, &out)) {
        out.clear();
        JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    return true;
}

}  // namespace rendering

// A unity batch goes on with the next source, which names its own unit.
#undef JPG_UNIT
