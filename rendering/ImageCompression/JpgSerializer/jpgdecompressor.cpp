/*
 * Decodes one JPEG held in memory through the JPEG library, with each fatal library error turned
 * into a false return. Init hooks up the memory source and the APP1 marker saver and reads the
 * header, after which GetInfo can size the caller's buffer; Decompress then runs decode, which
 * fills that buffer from its last row up. info_ and trap_ are shared by these steps, so Init must
 * succeed before the others are of use.
 */
#include "rendering/ImageCompression/JpgSerializer/jpgdecompressor.h"

#include "rendering/ImageCompression/JpgSerializer/jpgcheck.h"

#include <cstring>

#define JPG_UNIT "jpgdecompressor"

namespace rendering {

JpgDecompressor::~JpgDecompressor()
{
    if (created_)
        jpeg_destroy_decompress(&info_);
}

// Library calls only between setjmp and the return: a fatal error jumps
// back over frames that own nothing.
bool JpgDecompressor::readHeader(const uint8_t* data, uint32_t length)
{
    if (setjmp(trap_.jump))
        return false;
    jpeg_create_decompress(&info_);
    // Set only once the library object exists, since the destructor destroys it on this flag.
    created_ = true;
    VtjMemorySource(&info_, data, length);
    JpgArmMarkerSaver(&info_, &marker_);
    const int result = jpeg_read_header(&info_, TRUE);
    if (!JPG_CHECK(result == JPEG_HEADER_OK))
        return false;
    // Fills output_width, output_height and output_components now, so that GetInfo can answer
    // before decoding starts.
    jpeg_calc_output_dimensions(&info_);
    return true;
}

bool JpgDecompressor::Init(const uint8_t* data, uint32_t length)
{
    InstallJpegTrap(reinterpret_cast<j_common_ptr>(&info_), &trap_);
    if (!data || !readHeader(data, length)) {
        if (trap_.message[0])
            JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    wasInitialized_ = true;
    wasDecompressed_ = false;
    return true;
}

void JpgDecompressor::GetInfo(int32_t* width, int32_t* height, int32_t* components) const
{
    if (width)
        *width = int32_t(info_.output_width);
    if (height)
        *height = int32_t(info_.output_height);
    if (components)
        *components = info_.output_components;
}

bool JpgDecompressor::decode(uint8_t* buffer)
{
    // Armed anew because the jump target set in readHeader died when that function returned.
    if (setjmp(trap_.jump)) {
        jpeg_abort_decompress(&info_);
        return false;
    }
    if (!JPG_CHECK(jpeg_start_decompress(&info_) == TRUE))
        return false;
    const size_t stride = size_t(info_.output_width) * size_t(info_.output_components);
    JSAMPARRAY line = (*info_.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info_), JPOOL_IMAGE,
                                                 JDIMENSION(stride), 1);
    // The file's top row goes last in the buffer: with 3 rows of 6 bytes, dest is at offset 12,
    // then 6, then 0.
    uint8_t* dest = buffer + stride * (size_t(info_.output_height) - 1);
    while (info_.output_scanline < info_.output_height) {
        // A call that yields no row would leave output_scanline unchanged and the loop endless, so
        // it is made fatal.
        if (jpeg_read_scanlines(&info_, line, 1) != 1)
            ERREXIT(&info_, JERR_INPUT_EOF);
        std::memcpy(dest, line[0], stride);
        dest -= stride;
    }
    if (!JPG_CHECK(jpeg_finish_decompress(&info_) == TRUE))
        return false;
    return true;
}

bool JpgDecompressor::Decompress(uint8_t* buffer)
{
    if (!JPG_CHECK_SAYING(wasInitialized_, "Forgot to call Init or has it returned false?") ||
        !JPG_CHECK_SAYING(!wasDecompressed_, "Call Init to decompress the same image twice") ||
        !JPG_CHECK_SAYING(buffer, "Forgot to allocate output buffer?"))
        return false;
    // One try only: after a failure the object is back at its start.
    wasDecompressed_ = true;
    if (!decode(buffer)) {
        if (trap_.message[0])
            JpgLibraryFailed(trap_.message, JPG_UNIT);
        return false;
    }
    return true;
}

}  // namespace rendering

// A unity batch goes on with the next source, which names its own unit.
#undef JPG_UNIT
