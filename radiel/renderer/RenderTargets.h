// The HDR renderers' off-screen drawing place: an OpenGL context of the
// set's own (sharing objects with the host's), one framebuffer with
// half-float RGBA rectangle textures as targets, optional depth buffers,
// the numbered pass programs, and the save and restore of the caller's
// current context around every use.
#pragma once

#include "platform/GlxContext.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace radiel {

class CShaderProgram;
class Pipeline;
class ShaderPass;

// Saves the projection and model-view matrices and loads identities (the
// model-view stack current afterwards); PopMatrices restores both.
void PushIdentityMatrices();
void PopMatrices();

class RenderTargetSet {
public:
    RenderTargetSet();
    ~RenderTargetSet();
    RenderTargetSet(const RenderTargetSet&) = delete;
    RenderTargetSet& operator=(const RenderTargetSet&) = delete;

    // Makes the context (sharing with share, a GLX context or null) and,
    // for count > 0, the targets. 0; 2 for a size not above 0; 3 for GL
    // errors or when no context can be made on the display.
    int Setup(int width, int height, bool scaledDepth, bool baseDepth, float scale, int count, int ignored,
              void* share);
    // Recreates the targets when anything changed: 0, 1 when they were
    // never created, else as Setup.
    int Resize(int width, int height, float scale);
    // Makes the set's context current (saving the caller's) and binds the
    // pending target.
    void Activate();
    // Unbinds and restores the context current before the matching
    // Activate.
    void Deactivate();
    bool IsActive() const { return active_; }

    // 0, or 1 when there are no targets or index is not one of them.
    int BindTarget(int index);
    int BindTargetTexture(int index, int unit);
    int UnbindTextureUnit(int unit);
    int Unbind();
    // Attaches the base (true) or scaled depth buffer, or detaches.
    void AttachDepth(bool attach, bool base);
    // 3 when the context cannot draw.
    int CheckContext(int ignored);
    void SetPendingIndex(int index) { pending_ = index; }
    int GetCurrentIndex() const { return current_; }
    void SetCurrentIndex(int index) { current_ = index; }
    int GetTargetCount() const { return count_; }

    unsigned GetTarget() const { return textureTarget_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    float GetScale() const { return scale_; }
    void* GetContext() const { return context_ ? context_->Context() : nullptr; }
    // Sizes of target index in pixels.
    int TargetWidth(int index) const;
    int TargetHeight(int index) const;

    // GLX shares when a context is made: only possible before Setup.
    bool ShareLists(void* other);

    // width x height pixels of 3 floats.
    void ReadPixelsFloat(float* destination, int index);
    // width x height pixels of B, G, R bytes, rows padded to 4 bytes.
    void ReadPixelsBGR(unsigned char* destination);

    // Builds (in the current context) and stores a program under id; a
    // program it replaces has its GL objects released first.
    void RegisterProgram(int id, unsigned vertex, unsigned fragment);
    std::shared_ptr<CShaderProgram> GetProgram(int id) const;

    // Draws every pass of the pipeline: 0, or 3 after an OpenGL error in
    // any pass (all passes run).
    int RunPipeline(const Pipeline& pipeline);
    // Told of each pass before it is drawn (for tracing the chains).
    std::function<void(const ShaderPass&)> passObserver;

    void Destroy();

    // The internal context bracket; they nest.
    bool BeginUse();
    bool EndUse();

private:
    int create(int width, int height, bool scaledDepth, bool baseDepth, int count, float scale);
    void releaseTargets();

    int width_ = 0;
    int height_ = 0;
    bool created_ = false;
    unsigned textureTarget_;
    int count_ = 0;
    unsigned framebuffer_ = 0;
    unsigned scaledDepth_ = 0;
    unsigned baseDepth_ = 0;
    std::vector<unsigned> textures_;
    int pending_ = 0;
    int current_ = 0;
    std::map<int, std::shared_ptr<CShaderProgram>> programs_;
    bool withScaledDepth_ = false;
    bool withBaseDepth_ = false;
    float scale_ = 1.0f;
    std::vector<platform::SavedGlxBinding> saved_;
    std::unique_ptr<platform::OffscreenGlx> context_;
    bool active_ = false;
};

}  // namespace radiel
