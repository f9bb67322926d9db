// An image inside an inclusion record item: pixels held as grey, RGB or
// RGBA rows without padding, stored raw or JPEG-compressed.
#pragma once

#include "rendering/inclusions/Sections.h"

#include <cstdint>
#include <vector>

namespace rendering {

class CInclusionImage : public CSection {
public:
    // Storage types.
    enum : uint32_t { kRawGrey = 1, kRawRgb = 2, kRawRgba = 3, kJpegGrey = 4, kJpegColour = 5 };
    // Pixel kinds.
    enum : uint32_t { kGrey = 1, kRgb = 2, kRgba = 3 };
    // The largest pixel buffer a stored image may ask for.
    static constexpr uint64_t kMaxPixelBytes = uint64_t(1) << 28;

    const char* SectionTag() const override { return "0IXE"; }

    void Reset();
    // Converts rows of sourceKind pixels (sourceRowBytes apart; from the
    // last row upwards when bottomUp) into the storage type's pixel kind.
    // A failure leaves the image reset.
    bool SetPixels(const uint8_t* data, uint32_t width, uint32_t height, uint32_t sourceKind, uint32_t sourceRowBytes,
                   uint32_t storageType, bool bottomUp);
    // Rows of targetKind pixels, each padded to a multiple of rowAlignment.
    bool GetPixels(uint8_t* buffer, uint64_t bufferSize, uint32_t targetKind, uint32_t rowAlignment) const;
    bool GetPixelsWithStride(uint8_t* buffer, uint64_t bufferSize, uint32_t targetKind, uint32_t rowBytes) const;
    // The JPEG form of a valid JPEG-stored image at quality 93; none on
    // failure.
    bool Compress();
    bool IsValid() const;
    // A valid image that its section can hold: a JPEG-stored one needs its
    // compressed form (made here when missing).
    bool CanBeStored() const { return IsValid() && blockSize() != 0; }

    static uint32_t BytesPerPixel(uint32_t kind) { return kind >= 1 && kind <= 3 ? kind == 1 ? 1 : kind + 1 : 0; }
    static uint32_t KindOfStorage(uint32_t storage);
    // One pixel from one kind to another.
    static void ConvertPixel(const uint8_t* from, uint32_t fromKind, uint8_t* to, uint32_t toKind);

    uint32_t width = 0, height = 0;
    uint32_t storageType = 0;
    int32_t word1 = 0;
    float scale = 1.0f;
    int32_t word2 = 0;
    uint32_t pixelKind = 0;
    std::vector<uint8_t> pixels;

    const std::vector<uint8_t>& Compressed() const { return compressed_; }

protected:
    std::vector<std::pair<uint32_t, uint32_t>> KnownBlocks(IWriteStream* stream) const override;
    bool WriteBlock(uint32_t type, IWriteStream* stream) const override;
    bool ReadBlock(uint32_t type, uint32_t size, IReadStream* stream, bool& ok) override;
    void StartRead() override { Reset(); }
    bool FinishRead() override { return IsValid(); }

private:
    bool readBlock0(IReadStream* stream);
    uint32_t blockSize() const;
    bool isJpeg() const { return storageType == kJpegGrey || storageType == kJpegColour; }

    // Kept until the pixels change; made on demand when a JPEG image is
    // sized or written.
    mutable std::vector<uint8_t> compressed_;
    mutable bool compressTried_ = false;
};

}  // namespace rendering
