/*
 * Keeps an image as tightly packed rows and moves it between caller buffers, a raw stored form and
 * a JPEG stored form. Pixels come in through SetPixels or readBlock0; both start from Reset and
 * set the size fields only once the pixels are in place. The storage type fixes the pixel kind.
 * The JPEG bytes are a cache beside the pixels, filled by reading, by Compress or by the first
 * blockSize call. WriteBlock only copies that cache, so a JPEG image must be sized before it is
 * written.
 */
#include "rendering/inclusions/InclusionImage.h"

#include "rendering/ImageCompression/JpgSerializer/jpgserializer_impl.h"

#include <cstring>

namespace rendering {

uint32_t CInclusionImage::KindOfStorage(uint32_t storage)
{
    // Indexed by storage type: the JPEG types 4 and 5 give the same kinds as raw grey and raw RGB.
    // 0 stands for an unknown type, which SetPixels and readBlock0 refuse.
    static const uint32_t kinds[6] = {0, kGrey, kRgb, kRgba, kGrey, kRgb};
    return storage <= 5 ? kinds[storage] : 0;
}

void CInclusionImage::ConvertPixel(const uint8_t* from, uint32_t fromKind, uint8_t* to, uint32_t toKind)
{
    if (fromKind == toKind) {
        std::memcpy(to, from, BytesPerPixel(fromKind));
        return;
    }
    if (toKind == kGrey) {
        // A plain average rounded down, so (255, 0, 0) gives 85 and the order of the colour
        // channels does not matter. Alpha is ignored.
        to[0] = uint8_t((unsigned(from[0]) + from[1] + from[2]) / 3);
        return;
    }
    if (fromKind == kGrey) {
        to[0] = to[1] = to[2] = from[0];
    } else {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
    }
    if (toKind == kRgba)
        to[3] = 255;
}

void CInclusionImage::Reset()
{
    width = height = storageType = 0;
    word1 = word2 = 0;
    scale = 1.0f;
    pixelKind = 0;
    pixels.clear();
    // Dropped with the pixels, since blockSize accepts whatever non-empty compressed form it
    // finds. Code that edits pixels directly must call Compress again.
    compressed_.clear();
    compressTried_ = false;
}

bool CInclusionImage::IsValid() const
{
    return width && height && pixelKind >= 1 && pixelKind <= 3 && storageType >= 1 && storageType <= 5 &&
           pixels.size() == uint64_t(width) * height * BytesPerPixel(pixelKind);
}

bool CInclusionImage::SetPixels(const uint8_t* data, uint32_t w, uint32_t h, uint32_t sourceKind,
                                uint32_t sourceRowBytes, uint32_t storage, bool bottomUp)
{
    // Runs before the arguments are checked, so a refusal leaves an empty image. data must
    // therefore not point into this image's own pixels, and word1, word2 and scale fall back to
    // their defaults.
    Reset();
    const uint32_t kind = KindOfStorage(storage);
    const uint32_t from = BytesPerPixel(sourceKind);
    if (!data || !w || !h || !sourceRowBytes || !kind || !from || uint64_t(w) * from > sourceRowBytes)
        return false;
    const uint32_t to = BytesPerPixel(kind);
    if (uint64_t(w) * h * to > kMaxPixelBytes)
        return false;
    pixels.resize(size_t(w) * h * to);
    for (uint32_t r = 0; r < h; ++r) {
        // Rows are kept top-down: with h = 3 and bottomUp set, r = 0 reads source row 2 and r = 2
        // reads row 0.
        const uint8_t* src = data + size_t(bottomUp ? h - 1 - r : r) * sourceRowBytes;
        uint8_t* dst = pixels.data() + size_t(r) * w * to;
        if (sourceKind == kind) {
            std::memcpy(dst, src, size_t(w) * to);
            continue;
        }
        for (uint32_t x = 0; x < w; ++x)
            ConvertPixel(src + size_t(x) * from, sourceKind, dst + size_t(x) * to, kind);
    }
    width = w;
    height = h;
    pixelKind = kind;
    storageType = storage;
    return true;
}

bool CInclusionImage::GetPixelsWithStride(uint8_t* buffer, uint64_t bufferSize, uint32_t targetKind,
                                          uint32_t rowBytes) const
{
    const uint32_t to = BytesPerPixel(targetKind);
    // The last row needs its full rowBytes in the buffer too, though bytes beyond the pixels of a
    // row are not written.
    if (!buffer || pixels.empty() || !width || !height || !to || uint64_t(width) * to > rowBytes ||
        bufferSize < uint64_t(rowBytes) * height)
        return false;
    const uint32_t from = BytesPerPixel(pixelKind);
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t* src = pixels.data() + size_t(r) * width * from;
        uint8_t* dst = buffer + size_t(r) * rowBytes;
        for (uint32_t x = 0; x < width; ++x)
            ConvertPixel(src + size_t(x) * from, pixelKind, dst + size_t(x) * to, targetKind);
    }
    return true;
}

bool CInclusionImage::GetPixels(uint8_t* buffer, uint64_t bufferSize, uint32_t targetKind,
                                uint32_t rowAlignment) const
{
    const uint32_t to = BytesPerPixel(targetKind);
    if (!rowAlignment || !to)
        return false;
    // Rounding by division lets the alignment be other than a power of two. 5 RGB pixels at
    // alignment 4 take (15 + 3) / 4 * 4 = 16 bytes.
    const uint64_t row = (uint64_t(width) * to + rowAlignment - 1) / rowAlignment * rowAlignment;
    if (row > UINT32_MAX)
        return false;
    return GetPixelsWithStride(buffer, bufferSize, targetKind, uint32_t(row));
}

bool CInclusionImage::Compress()
{
    compressed_.clear();
    // Set before the early returns, so that a failed attempt is remembered and blockSize does not
    // repeat it.
    compressTried_ = true;
    if (!IsValid() || !isJpeg())
        return false;
    // One compressor a thread, kept from image to image.
    thread_local JpgCompressor compressor;
    const int32_t components = storageType == kJpegGrey ? 1 : 3;
    if (!compressor.Init(int32_t(width), int32_t(height), components, pixels.data()))
        return false;
    compressor.SetQuality(93);
    std::vector<uint8_t> out;
    if (!compressor.CompressTo(out) || out.empty())
        return false;
    compressed_ = std::move(out);
    return true;
}

uint32_t CInclusionImage::blockSize() const
{
    if (isJpeg()) {
        if (compressed_.empty() && !compressTried_)
            const_cast<CInclusionImage*>(this)->Compress();
        // 28 is the seven 4-byte fields that WriteBlock puts before the JPEG bytes; the raw form
        // adds the pixel kind, hence 32. A result of 0 means there is no JPEG form.
        return compressed_.empty() ? 0 : uint32_t(compressed_.size()) + 28;
    }
    return uint32_t(pixels.size()) + 32;
}

std::vector<std::pair<uint32_t, uint32_t>> CInclusionImage::KnownBlocks(IWriteStream*) const
{
    return {{0, blockSize()}};
}

bool CInclusionImage::WriteBlock(uint32_t type, IWriteStream* s) const
{
    if (type != 0)
        return false;
    PutU32(s, width);
    PutU32(s, height);
    PutU32(s, storageType);
    PutU32(s, uint32_t(word1));
    PutF32(s, scale);
    PutU32(s, uint32_t(word2));
    if (isJpeg()) {
        PutU32(s, uint32_t(compressed_.size()));
        s->RawWrite(compressed_.data(), int(compressed_.size()));
    } else {
        // The length covers the pixel kind as well: a 10 x 10 RGB image stores 304 here, in a
        // block of 332 bytes.
        PutU32(s, uint32_t(pixels.size()) + 4);
        PutU32(s, pixelKind);
        s->RawWrite(pixels.data(), int(pixels.size()));
    }
    return true;
}

bool CInclusionImage::ReadBlock(uint32_t type, uint32_t, IReadStream* stream, bool& ok)
{
    if (type != 0)
        return false;
    // The return value tells only whether the block type is known; the outcome of the read goes
    // out through ok.
    ok = readBlock0(stream);
    if (!ok)
        Reset();
    return true;
}

bool CInclusionImage::readBlock0(IReadStream* s)
{
    Reset();
    uint32_t w = 0, h = 0, storage = 0, w1 = 0, w2 = 0, length = 0;
    float sc = 1;
    if (!GetU32(s, w) || !GetU32(s, h) || !GetU32(s, storage) || !GetU32(s, w1) || !GetF32(s, sc) ||
        !GetU32(s, w2) || !GetU32(s, length))
        return false;
    const uint32_t kind = KindOfStorage(storage);
    if (length == 0 || !kind || !w || !h || !Fits(s, length, 1))
        return false;
    const uint64_t bytes = uint64_t(w) * h * BytesPerPixel(kind);
    if (bytes > kMaxPixelBytes)
        return false;
    if (storage == kJpegGrey || storage == kJpegColour) {
        std::vector<uint8_t> jpegBytes(length);
        if (!GetBytes(s, jpegBytes.data(), length))
            return false;
        JpgSerializerImpl jpeg;
        int32_t jw = 0, jh = 0, jc = 0;
        const int32_t components = storage == kJpegGrey ? 1 : 3;
        // Decompress gets a bare pointer, so the JPEG's own size and channel count must match the
        // record's, from which the output buffer is sized.
        if (!jpeg.InitDecompress(jpegBytes.data(), length) || !jpeg.GetImageInfo(&jw, &jh, &jc) ||
            uint32_t(jw) != w || uint32_t(jh) != h || jc != components)
            return false;
        std::vector<uint8_t> out(bytes);
        if (!jpeg.Decompress(out.data()))
            return false;
        pixels = std::move(out);
        // Keeping the bytes as read lets the image be written back without another lossy pass.
        compressed_ = std::move(jpegBytes);
        compressTried_ = true;
    } else {
        uint32_t stored = 0;
        if (length < 5 || !GetU32(s, stored) || stored != kind || uint64_t(length) - 4 != bytes)
            return false;
        std::vector<uint8_t> out(bytes);
        if (!GetBytes(s, out.data(), bytes))
            return false;
        pixels = std::move(out);
    }
    width = w;
    height = h;
    storageType = storage;
    word1 = int32_t(w1);
    word2 = int32_t(w2);
    scale = sc;
    pixelKind = kind;
    return true;
}

}  // namespace rendering
