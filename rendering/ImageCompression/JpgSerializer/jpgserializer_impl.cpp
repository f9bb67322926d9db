/*
 * Puts a reference-counted interface over one decompressor and one compressor, which work
 * independently of each other. Each Init call builds a fresh object and the remaining calls go to
 * the current one, returning false while there is none. The logging functions for failed checks
 * and library errors are here too.
 */
#include "rendering/ImageCompression/JpgSerializer/jpgserializer_impl.h"

#include "rendering/ImageCompression/JpgSerializer/jpgcheck.h"
#include "viewer/gem/VitrelStream.h"

#include <new>
#include <string>

#define JPG_UNIT "jpgserializer_impl"

namespace rendering {

void JpgCheckFailed(const char* condition, const char* unit, int line)
{
    GemLog(std::string("JPEG serializer: check failed: ") + condition + " (" + unit + ", line " +
           std::to_string(line) + ")");
}

void JpgLibraryFailed(const char* message, const char* unit)
{
    GemLog(std::string("JPEG serializer: ") + (message && *message ? message : "library error") + " (" + unit + ")");
}

JpgSerializerImpl::~JpgSerializerImpl()
{
    JPG_CHECK(refCount_ == 0);
}

void JpgSerializerImpl::Release()
{
    // The count starts at 0, so a heap object needs AddRef first: AddRef then Release goes 1, 0
    // and deletes it.
    if (--refCount_ == 0)
        delete this;
}

bool JpgSerializerImpl::InitDecompress(const uint8_t* data, uint32_t length)
{
    auto next = std::unique_ptr<JpgDecompressor>(new (std::nothrow) JpgDecompressor);
    if (!next || !next->Init(data, length))
        return false;
    // Replaced only after Init succeeded, so a refused file leaves the earlier image and its
    // marker in use.
    decompressor_ = std::move(next);
    return true;
}

bool JpgSerializerImpl::GetImageInfo(int32_t* width, int32_t* height, int32_t* components)
{
    if (!decompressor_)
        return false;
    decompressor_->GetInfo(width, height, components);
    return true;
}

bool JpgSerializerImpl::Decompress(uint8_t* buffer)
{
    return decompressor_ && decompressor_->Decompress(buffer);
}

bool JpgSerializerImpl::GetMarker(const uint8_t** data, uint32_t* length)
{
    // Null data means no APP1 marker was met; one with no content still has a pointer and is
    // returned with length 0.
    if (!decompressor_ || !decompressor_->Marker().data || !data || !length)
        return false;
    *data = decompressor_->Marker().data;
    *length = decompressor_->Marker().length;
    return true;
}

bool JpgSerializerImpl::InitCompress(int32_t width, int32_t height, int32_t components, const uint8_t* pixels)
{
    auto next = std::unique_ptr<JpgCompressor>(new (std::nothrow) JpgCompressor);
    if (!next || !next->Init(width, height, components, pixels))
        return false;
    // The new compressor starts at quality 100 without a marker, so both must be set after each
    // InitCompress.
    compressor_ = std::move(next);
    return true;
}

bool JpgSerializerImpl::SetMarker(const uint8_t* data, uint32_t length)
{
    if (!compressor_ || !data || length == 0)
        return false;
    compressor_->SetMarker(data, length);
    return true;
}

bool JpgSerializerImpl::SetQuality(uint32_t quality)
{
    if (quality > 100 || !compressor_)
        return false;
    compressor_->SetQuality(quality);
    return true;
}

bool JpgSerializerImpl::Compress(uint8_t* buffer, uint32_t* size)
{
    return compressor_ && compressor_->Compress(buffer, size);
}

}  // namespace rendering

// A unity batch goes on with the next source, which names its own unit.
#undef JPG_UNIT
