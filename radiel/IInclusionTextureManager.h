// The HDR library's inclusion texture manager as the host fills it: a list
// of textures with their own copies of the pixels and a map from inclusion
// slots to textures. The descriptor crosses the library boundary, so it is
// defined here once for both sides; its pixel pointer is pointer-sized.
#pragma once

#include <cstdint>

struct InclusionTextureDesc {
    uint32_t kind;            // 2
    uint32_t target;          // 0x0DE1, a two-dimensional texture
    uint32_t components;      // 3 or 4
    uint32_t width;
    uint32_t height;
    float scale;              // the host's own value, not used by the manager
    uint32_t format;          // 0x1907 RGB or 0x1908 RGBA
    uint32_t type;            // 0x1401, unsigned bytes
    uint32_t byteCount;
    const void* pixels;       // the caller's; the manager copies them
    float reserved0;
    uint32_t reserved1;
    uint32_t reserved2;
};

class IInclusionTextureManager {
public:
    virtual int32_t GetVersion() = 0;                                             // 3
    // Drops every texture and slot; the host calls it once before filling.
    virtual int32_t Clear() = 0;
    virtual void SetTextureCount(int32_t count) = 0;
    virtual void SetSlotCount(int32_t count) = 0;
    // Copies the pixels; false for an index out of range or an empty image.
    virtual bool SetTexture(int32_t index, const InclusionTextureDesc* desc) = 0;
    virtual bool AssignTexture(int32_t slot, int32_t texture) = 0;
    virtual void Upload() = 0;
    virtual bool HasTexture(int32_t slot) = 0;
    virtual IInclusionTextureManager* ForgetBinding() = 0;
    virtual void BindForSlot(int32_t slot) = 0;
    virtual void Unbind() = 0;
    virtual void FreePixelData() = 0;

protected:
    ~IInclusionTextureManager() = default;
};
