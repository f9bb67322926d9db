/*
 * Implements the serializer over the C codec, with separate state for decoding and encoding in one
 * object. For decoding, a file is copied and its header read at once, and the pixels are decoded
 * from that copy on request. For encoding, the setters keep the picture, the block and the quality
 * and drop any earlier result; the file is made when first asked for and kept for later calls.
 * Both directions reverse the row order through a table of row pointers.
 */
#include "vtjsr/JpgSerializer.h"

#include "JpegCodec.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#define VTJSR_API __attribute__((visibility("default")))

namespace {

class Serializer final : public IJpgSerializer {
public:
    void Reserved() override {}

    void Release() override
    {
        std::free(extra_);
        std::free(encoded_);
        delete this;
    }

    int GetVersion() override { return JPG_SERIALIZER_VERSION; }

    bool SetJpegData(const void* data, unsigned length) override
    {
        // Everything from the previous file goes first, so a failed call leaves jpeg_ empty, which
        // GetImageInfo and DecodePixels take as no file loaded.
        std::free(extra_);
        extra_ = nullptr;
        extraLength_ = 0;
        jpeg_.clear();
        width_ = height_ = components_ = 0;
        if (!data || length < 2)
            return false;
        const auto* bytes = static_cast<const unsigned char*>(data);
        try {
            jpeg_.assign(bytes, bytes + length);
        } catch (const std::bad_alloc&) {
            return false;
        }
        if (!VtjsrReadHeader(jpeg_.data(), jpeg_.size(), &width_, &height_, &components_, &extra_, &extraLength_)) {
            jpeg_.clear();
            return false;
        }
        return true;
    }

    bool GetImageInfo(int* width, int* height, int* components) override
    {
        if (jpeg_.empty())
            return false;
        if (width)
            *width = width_;
        if (height)
            *height = height_;
        if (components)
            *components = components_;
        return true;
    }

    bool DecodePixels(void* buffer) override
    {
        if (jpeg_.empty() || !buffer)
            return false;
        // The file's top row is the last row of the bitmap order.
        const size_t stride = static_cast<size_t>(width_) * components_;
        std::vector<unsigned char*> rows;
        try {
            rows.resize(static_cast<size_t>(height_));
        } catch (const std::bad_alloc&) {
            return false;
        }
        auto* out = static_cast<unsigned char*>(buffer);
        // With height 3, file row 0 goes to offset 2 * stride and row 2 to offset 0.
        for (int i = 0; i < height_; ++i)
            rows[static_cast<size_t>(i)] = out + static_cast<size_t>(height_ - 1 - i) * stride;
        return VtjsrDecode(jpeg_.data(), jpeg_.size(), rows.data(), height_) != 0;
    }

    bool GetExtraData(const void** data, unsigned* length) override
    {
        // A file can carry a block of length 0, with extra_ set; that counts as none.
        if (!extra_ || extraLength_ == 0)
            return false;
        if (data)
            *data = extra_;
        if (length)
            *length = static_cast<unsigned>(extraLength_);
        return true;
    }

    void SetImage(int width, int height, int components, const void* pixels) override
    {
        image_.clear();
        imageWidth_ = imageHeight_ = imageComponents_ = 0;
        forget();
        if (!pixels || width <= 0 || height <= 0 || (components != 1 && components != 3))
            return;
        // Rounds up to a multiple of 4: width 5 with 3 components gives 15, so 16. The copy below
        // takes in the last row's padding too, so pixels must hold stride * height bytes.
        const size_t stride = (static_cast<size_t>(width) * components + 3) & ~size_t{3};
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        try {
            image_.assign(bytes, bytes + stride * static_cast<size_t>(height));
        } catch (const std::bad_alloc&) {
            return;
        }
        // Set last: encode() takes a zero width as no picture, so a failed copy is not encoded.
        imageWidth_ = width;
        imageHeight_ = height;
        imageComponents_ = components;
    }

    void SetExtraData(const void* data, unsigned length) override
    {
        forget();
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (!bytes || length == 0)
            carried_.clear();
        else
            carried_.assign(bytes, bytes + length);
    }

    // With a buffer, *length is its capacity on entry and the file's size on success; a larger
    // buffer is fine, a smaller one fails and leaves *length as it was.
    bool GetJpegData(void* buffer, int* length) override
    {
        if (!length || !encode())
            return false;
        if (!buffer) {
            *length = static_cast<int>(encodedLength_);
            return true;
        }
        if (*length < 0 || static_cast<size_t>(*length) < encodedLength_)
            return false;
        std::memcpy(buffer, encoded_, encodedLength_);
        *length = static_cast<int>(encodedLength_);
        return true;
    }

    void SetQuality(int quality) override
    {
        forget();
        // Clamped: 0 becomes 1, 250 becomes 100.
        quality_ = quality < 1 ? 1 : quality > 100 ? 100 : quality;
    }

private:
    // Drops the encoded file (its input changed).
    void forget()
    {
        std::free(encoded_);
        encoded_ = nullptr;
        encodedLength_ = 0;
    }

    // Encodes the picture once for the length query and the copy that
    // follows it.
    bool encode()
    {
        if (imageWidth_ <= 0)
            return false;
        // Kept until forget() runs, so the copy has exactly the length reported before.
        if (encoded_)
            return true;
        const size_t stride = (static_cast<size_t>(imageWidth_) * imageComponents_ + 3) & ~size_t{3};
        std::vector<const unsigned char*> rows(static_cast<size_t>(imageHeight_));
        for (int i = 0; i < imageHeight_; ++i)
            rows[static_cast<size_t>(i)] = image_.data() + static_cast<size_t>(imageHeight_ - 1 - i) * stride;
        size_t length = 0;
        // GetJpegData reports the size as an int, so a larger file counts as a failure. encoded_
        // is null on entry and VtjsrEncode sets it only on success, so the free below also suits a
        // failed encode.
        if (!VtjsrEncode(rows.data(), imageWidth_, imageHeight_, imageComponents_, quality_, carried_.data(),
                         carried_.size(), &encoded_, &length) ||
            length > 0x7FFFFFFF) {
            std::free(encoded_);
            encoded_ = nullptr;
            return false;
        }
        encodedLength_ = length;
        return true;
    }

    // Decoding.
    std::vector<unsigned char> jpeg_;
    int width_ = 0;
    int height_ = 0;
    int components_ = 0;
    // Allocated by the codec with realloc, so released with std::free.
    unsigned char* extra_ = nullptr;
    size_t extraLength_ = 0;
    // Encoding.
    std::vector<unsigned char> image_;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
    int imageComponents_ = 0;
    std::vector<unsigned char> carried_;
    int quality_ = 75;
    unsigned char* encoded_ = nullptr;
    size_t encodedLength_ = 0;
};

}  // namespace

extern "C" VTJSR_API IJpgSerializer* MakeJpgSerializer()
{
    // Gives null when memory runs out, instead of throwing through the C entry.
    return new (std::nothrow) Serializer;
}

extern "C" VTJSR_API IJpgSerializer* MakeJPGSR()
{
    return MakeJpgSerializer();
}
