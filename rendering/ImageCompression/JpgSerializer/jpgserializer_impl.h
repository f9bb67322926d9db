// The rendering plug-in's own JPEG serializer: pixel buffers to JPEG bytes
// in memory and back, with one APP1 marker carried along. Buffers are rows
// of width x components bytes without padding, bottom row first; the caller
// owns every buffer.
#pragma once

#include "rendering/ImageCompression/JpgSerializer/jpgcompressor.h"
#include "rendering/ImageCompression/JpgSerializer/jpgdecompressor.h"

#include <cstdint>
#include <memory>

namespace rendering {

// Slot order shared by every implementation of this contract.
class IJpgSerializer {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual int32_t GetVersion() = 0;
    virtual bool InitDecompress(const uint8_t* data, uint32_t length) = 0;
    virtual bool GetImageInfo(int32_t* width, int32_t* height, int32_t* components) = 0;
    virtual bool Decompress(uint8_t* buffer) = 0;
    // The last APP1 marker's data (inside the bytes given to InitDecompress).
    virtual bool GetMarker(const uint8_t** data, uint32_t* length) = 0;
    virtual bool InitCompress(int32_t width, int32_t height, int32_t components, const uint8_t* pixels) = 0;
    virtual bool SetMarker(const uint8_t* data, uint32_t length) = 0;
    // 0 .. 100.
    virtual bool SetQuality(uint32_t quality) = 0;
    virtual bool Compress(uint8_t* buffer, uint32_t* size) = 0;

protected:
    ~IJpgSerializer() = default;
};

class JpgSerializerImpl final : public IJpgSerializer {
public:
    JpgSerializerImpl() = default;
    JpgSerializerImpl(const JpgSerializerImpl&) = delete;
    JpgSerializerImpl& operator=(const JpgSerializerImpl&) = delete;
    // Made on the stack or released to 0.
    ~JpgSerializerImpl();

    void AddRef() override { ++refCount_; }
    void Release() override;
    int32_t GetVersion() override { return 1; }
    bool InitDecompress(const uint8_t* data, uint32_t length) override;
    bool GetImageInfo(int32_t* width, int32_t* height, int32_t* components) override;
    bool Decompress(uint8_t* buffer) override;
    bool GetMarker(const uint8_t** data, uint32_t* length) override;
    bool InitCompress(int32_t width, int32_t height, int32_t components, const uint8_t* pixels) override;
    bool SetMarker(const uint8_t* data, uint32_t length) override;
    bool SetQuality(uint32_t quality) override;
    bool Compress(uint8_t* buffer, uint32_t* size) override;

private:
    int refCount_ = 0;
    std::unique_ptr<JpgDecompressor> decompressor_;
    std::unique_ptr<JpgCompressor> compressor_;
};

}  // namespace rendering
