// One JPEG file in the caller's memory, decoded once into a bottom-up
// buffer of unpadded rows.
#pragma once

#include "rendering/ImageCompression/JpgSerializer/jpgmarkersaver.h"

namespace rendering {

class JpgDecompressor {
public:
    JpgDecompressor() = default;
    JpgDecompressor(const JpgDecompressor&) = delete;
    JpgDecompressor& operator=(const JpgDecompressor&) = delete;
    ~JpgDecompressor();

    // Reads the header of data[0 .. length); the bytes must outlive this
    // object (the marker points into them).
    bool Init(const uint8_t* data, uint32_t length);
    void GetInfo(int32_t* width, int32_t* height, int32_t* components) const;
    // Once per Init; buffer holds width x components x height bytes.
    bool Decompress(uint8_t* buffer);
    const JpgMarker& Marker() const { return marker_; }

private:
    bool readHeader(const uint8_t* data, uint32_t length);
    bool decode(uint8_t* buffer);

    JpegErrorTrap trap_{};
    jpeg_decompress_struct info_{};
    bool created_ = false;
    bool wasInitialized_ = false;
    bool wasDecompressed_ = false;
    JpgMarker marker_;
};

}  // namespace rendering
