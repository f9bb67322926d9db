// Compresses the caller's bottom-up pixel rows (read in place) into JPEG
// bytes, as often as asked, with an optional APP1 marker.
#pragma once

#include "rendering/ImageCompression/JpgSerializer/jpgmemorydest.h"

namespace rendering {

class JpgCompressor {
public:
    JpgCompressor() = default;
    JpgCompressor(const JpgCompressor&) = delete;
    JpgCompressor& operator=(const JpgCompressor&) = delete;
    ~JpgCompressor();

    // components 1 (grey) or 3 (red, green, blue); pixels are not owned.
    bool Init(int32_t width, int32_t height, int32_t components, const uint8_t* pixels);
    // Kept (not copied) for the next Compress.
    void SetMarker(const uint8_t* data, uint32_t length);
    void SetQuality(uint32_t quality) { quality_ = quality; }
    uint32_t Quality() const { return quality_; }
    // Null buffer: *size receives the bytes needed. Else *size is the
    // capacity on entry and the bytes written on return.
    bool Compress(uint8_t* buffer, uint32_t* size);

private:
    bool create(int32_t width, int32_t height, int32_t components);
    bool encode(uint8_t* buffer, uint32_t* size);

    JpegErrorTrap trap_{};
    jpeg_compress_struct info_{};
    JpgMemoryDest dest_;
    bool created_ = false;
    bool wasInitialized_ = false;
    const uint8_t* pixels_ = nullptr;
    const uint8_t* marker_ = nullptr;
    uint32_t markerLength_ = 0;
    uint32_t quality_ = 100;
};

}  // namespace rendering
