/*
 * Keeps private malloc'd copies of pictures, turns them into GL textures in one deferred step, and
 * binds them by slot while drawing. The working order is SetTextureCount, SetSlotCount, SetTexture
 * and AssignTexture, then Upload with a GL context current, then BindForSlot and Unbind. states_
 * and descs_ run in parallel, indexed by texture, while slots_ maps a slot to such an index or to
 * -1. Clear makes no GL calls: it parks old names in toDelete_ for the next Upload. bound_
 * remembers the texture last bound here, so repeated binds can be skipped.
 */
#include "radiel/renderer/InclusionTextures.h"

#include <cstdlib>
#include <cstring>

CInclusionTextureManager::~CInclusionTextureManager() { FreePixelData(); }

int32_t CInclusionTextureManager::Clear()
{
    ForgetBinding();
    // While an upload is pending, states_ holds no GL names, so there is nothing to park. Only
    // this flag lets Upload do its work, and SetTexture does not raise it, so pictures must be in
    // place before Upload.
    if (!uploadPending_) {
        toDelete_.insert(toDelete_.end(), states_.begin(), states_.end());
        uploadPending_ = true;
    }
    // Has to come before descs_.clear(): the descriptions hold raw pointers, and dropping them
    // first would leak the copies.
    FreePixelData();
    states_.clear();
    descs_.clear();
    slots_.clear();
    textureCount_ = 0;
    slotCount_ = 0;
    empty_ = true;
    return 0;
}

// Once a picture has been set this goes through Clear, which drops the slots too, so SetSlotCount
// and AssignTexture must come after it.
void CInclusionTextureManager::SetTextureCount(int32_t count)
{
    if (empty_)
        FreePixelData();
    else
        Clear();
    textureCount_ = count > 0 ? count : 0;
    states_.assign(size_t(textureCount_), TextureState{});
    descs_.assign(size_t(textureCount_), InclusionTextureDesc{});
}

void CInclusionTextureManager::SetSlotCount(int32_t count)
{
    slotCount_ = count > 0 ? count : 0;
    slots_.assign(size_t(slotCount_), -1);
}

// Pixels times channels times bytes per channel: 100 x 50 in GL_RGB and GL_UNSIGNED_BYTE needs 100
// * 50 * 3 * 1 = 15000. SetTexture takes a result of 0 as a refusal.
uint64_t CInclusionTextureManager::RequiredBytes(const InclusionTextureDesc& desc)
{
    uint64_t channels = 0;
    switch (desc.format) {
    case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE: channels = 1; break;
    case GL_LUMINANCE_ALPHA: channels = 2; break;
    case GL_RGB: case GL_BGR: channels = 3; break;
    case GL_RGBA: case GL_BGRA: channels = 4; break;
    default: return 0;
    }
    uint64_t size = 0;
    switch (desc.type) {
    case GL_UNSIGNED_BYTE: case GL_BYTE: size = 1; break;
    case GL_UNSIGNED_SHORT: case GL_SHORT: size = 2; break;
    case GL_UNSIGNED_INT: case GL_INT: case GL_FLOAT: size = 4; break;
    default: return 0;
    }
    return uint64_t(desc.width) * desc.height * channels * size;
}

bool CInclusionTextureManager::SetTexture(int32_t index, const InclusionTextureDesc* desc)
{
    if (!desc || index < 0 || index >= textureCount_ || desc->width == 0 || desc->height == 0 ||
        desc->byteCount == 0 || !desc->pixels)
        return false;
    // The upload reads width x height pixels of the stated format: a
    // description whose bytes are fewer is refused.
    uint64_t needed = RequiredBytes(*desc);
    if (needed == 0 || desc->byteCount < needed)
        return false;
    // The new copy is made before the old one is freed, so a failed allocation leaves the previous
    // picture in place.
    void* copy = std::malloc(desc->byteCount);
    if (!copy)
        return false;
    std::memcpy(copy, desc->pixels, desc->byteCount);
    InclusionTextureDesc& d = descs_[size_t(index)];
    std::free(const_cast<void*>(d.pixels));
    d = InclusionTextureDesc{};
    d.target = desc->target;
    d.components = desc->components;
    d.width = desc->width;
    d.height = desc->height;
    d.format = desc->format;
    d.type = desc->type;
    d.byteCount = desc->byteCount;
    d.pixels = copy;
    empty_ = false;
    return true;
}

bool CInclusionTextureManager::AssignTexture(int32_t slot, int32_t texture)
{
    if (slot < 0 || slot >= slotCount_)
        return false;
    // Any negative index means no texture. With 3 textures, -5 is stored as -1, while 3 is refused
    // and the slot keeps its old value.
    if (texture < 0)
        texture = -1;
    else if (texture >= textureCount_)
        return false;
    slots_[size_t(slot)] = texture;
    return true;
}

void CInclusionTextureManager::Upload()
{
    // Unit 0 is selected even when nothing is pending; BindForSlot selects no unit itself.
    glActiveTextureARB(GL_TEXTURE0_ARB);
    if (!uploadPending_)
        return;
    for (const TextureState& s : toDelete_)
        if (s.uploaded && s.name != 0)
            glDeleteTextures(1, &s.name);
    toDelete_.clear();
    glActiveTextureARB(GL_TEXTURE0_ARB);
    // The caller's alignment is saved here and put back after the loop. With an alignment of 4, a
    // GL_RGB byte row 5 pixels wide would be read as 16 bytes instead of its 15.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // the copies hold packed rows
    for (int32_t i = 0; i < textureCount_; ++i) {
        const InclusionTextureDesc& d = descs_[size_t(i)];
        // Entries that were not set, or whose pixels were freed, keep uploaded false, so
        // HasTexture reports them as absent.
        if (d.width == 0 || d.height == 0 || d.byteCount == 0 || !d.pixels)
            continue;
        TextureState& s = states_[size_t(i)];
        glEnable(d.target);
        glGenTextures(1, &s.name);
        glBindTexture(d.target, s.name);
        glTexImage2D(d.target, 0, GLint(d.components), GLsizei(d.width), GLsizei(d.height), 0, d.format,
                     d.type, d.pixels);
        s.uploaded = true;
        glTexParameteri(d.target, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(d.target, GL_TEXTURE_WRAP_T, GL_CLAMP);
        // Only level 0 is loaded. GL's default minifying filter expects mipmaps and would leave
        // the texture incomplete.
        glTexParameteri(d.target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(d.target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glBindTexture(d.target, 0);
        glDisable(d.target);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    uploadPending_ = false;
}

int32_t CInclusionTextureManager::SlotTexture(int32_t slot) const
{
    if (slot < 0 || slot >= slotCount_)
        return -1;
    return slots_[size_t(slot)];
}

bool CInclusionTextureManager::HasTexture(int32_t slot)
{
    int32_t t = SlotTexture(slot);
    return validTexture(t) && states_[size_t(t)].uploaded;
}

GLuint CInclusionTextureManager::TextureName(int32_t texture) const
{
    return validTexture(texture) ? states_[size_t(texture)].name : 0;
}

const InclusionTextureDesc* CInclusionTextureManager::Description(int32_t texture) const
{
    return validTexture(texture) ? &descs_[size_t(texture)] : nullptr;
}

void CInclusionTextureManager::BindForSlot(int32_t slot)
{
    if (slot >= 0 && slot < slotCount_) {
        int32_t t = slots_[size_t(slot)];
        // Also covers an empty slot while nothing is bound. Code that changes the GL binding
        // elsewhere must call ForgetBinding, or this shortcut skips a bind that is needed.
        if (t == bound_)
            return;
        if (t != -1) {
            // The old target is disabled first because the new texture may use a different one,
            // and both would otherwise stay enabled.
            if (validTexture(bound_)) {
                GLenum target = descs_[size_t(bound_)].target;
                glDisable(target);
                glBindTexture(target, 0);
            }
            if (validTexture(t) && states_[size_t(t)].uploaded) {
                const InclusionTextureDesc& d = descs_[size_t(t)];
                glEnable(d.target);
                glBindTexture(d.target, states_[size_t(t)].name);
                bound_ = t;
                return;
            }
        }
    }
    // Reached for a slot out of range, an empty slot or a texture not yet uploaded, so the
    // previous picture does not carry over.
    Unbind();
}

void CInclusionTextureManager::Unbind()
{
    if (bound_ == -1)
        return;
    if (validTexture(bound_)) {
        GLenum target = descs_[size_t(bound_)].target;
        glDisable(target);
        glBindTexture(target, 0);
    }
    ForgetBinding();
}

// Clears only the pointer and byte count. The target stays, because BindForSlot and Unbind still
// need it for uploaded textures, and a second call finds nothing to free.
void CInclusionTextureManager::FreePixelData()
{
    for (InclusionTextureDesc& d : descs_) {
        if (d.pixels) {
            std::free(const_cast<void*>(d.pixels));
            d.pixels = nullptr;
            d.byteCount = 0;
        }
    }
}
