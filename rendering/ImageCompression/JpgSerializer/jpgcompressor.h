// Compresses the caller's bottom-up pixel rows (read in place) into JPEG
// bytes, as often as asked, with an optional APP1 marker. Init may be
// called again for another image: the library's compressor is kept.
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
    // Encodes once into out, sized first by capacity (0: Bound) and grown
    // should the file be larger; out holds the file on success.
    bool CompressTo(std::vector<uint8_t>& out, uint32_t capacity = 0);
    // The most bytes a baseline file of the image takes, its marker
    // included: two bytes a pixel of the image padded to whole blocks (one
    // byte more a pixel for colour's two chroma planes) and 2048 for the
    // headers and tables.
    uint32_t Bound() const;

private:
    bool create(int32_t width, int32_t height, int32_t components);
    bool encode(uint8_t* buffer, uint32_t* size, std::vector<uint8_t>* out);
    void writeGreyBlocks(size_t width, size_t height);

    JpegErrorTrap trap_{};
    jpeg_compress_struct info_{};
    JpgMemoryDest dest_;
    bool created_ = false;
    bool wasInitialized_ = false;
    const uint8_t* pixels_ = nullptr;
    const uint8_t* marker_ = nullptr;
    uint32_t markerLength_ = 0;
    uint32_t quality_ = 100;
    std::vector<JSAMPROW> rows_;
    // One band of grey rows padded to whole blocks.
    std::vector<uint8_t> band_;
};

}  // namespace rendering
