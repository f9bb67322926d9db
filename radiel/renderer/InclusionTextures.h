// The inclusion texture manager: private copies of the host's inclusion
// pictures, a map from inclusion slots to pictures, deferred GL uploads and
// binding for drawing.
#pragma once

#include "radiel/IInclusionTextureManager.h"

#include <GL/glew.h>

#include <vector>

class CInclusionTextureManager : public IInclusionTextureManager {
public:
    CInclusionTextureManager() = default;
    // Frees the pixel copies; GL textures are not deleted (no context).
    ~CInclusionTextureManager();
    CInclusionTextureManager(const CInclusionTextureManager&) = delete;
    CInclusionTextureManager& operator=(const CInclusionTextureManager&) = delete;

    int32_t GetVersion() override { return 3; }
    int32_t Clear() override;
    void SetTextureCount(int32_t count) override;
    void SetSlotCount(int32_t count) override;
    bool SetTexture(int32_t index, const InclusionTextureDesc* desc) override;
    bool AssignTexture(int32_t slot, int32_t texture) override;
    void Upload() override;
    bool HasTexture(int32_t slot) override;
    IInclusionTextureManager* ForgetBinding() override
    {
        bound_ = -1;
        return this;
    }
    void BindForSlot(int32_t slot) override;
    void Unbind() override;
    void FreePixelData() override;

    int32_t TextureCount() const { return textureCount_; }
    int32_t SlotCount() const { return slotCount_; }
    // The texture of a slot, -1 for none or a slot out of range.
    int32_t SlotTexture(int32_t slot) const;
    GLuint TextureName(int32_t texture) const;
    const InclusionTextureDesc* Description(int32_t texture) const;

    // Bytes a description's pixels must hold, rows packed; 0 for a format
    // or type this manager does not know.
    static uint64_t RequiredBytes(const InclusionTextureDesc& desc);

private:
    struct TextureState {
        GLuint name = 0;
        bool uploaded = false;
    };

    bool validTexture(int32_t t) const { return t >= 0 && t < int32_t(states_.size()); }

    bool empty_ = true;
    bool uploadPending_ = true;
    int32_t textureCount_ = 0;
    int32_t slotCount_ = 0;
    int32_t bound_ = -1;
    std::vector<TextureState> states_;
    std::vector<TextureState> toDelete_;
    std::vector<InclusionTextureDesc> descs_;
    std::vector<int32_t> slots_;
};
