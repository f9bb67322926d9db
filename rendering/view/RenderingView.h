// The plug-in's bridge between one consumer of pictures (the rendering panel
// or the image generator tool) and the renderers. This base holds the GPU
// renderer taken from the pool for the view's lifetime.
#pragma once

#include <cstdint>

class IDiamondHDRRenderer;

namespace rendering {

class CRenderingDoc;
class CRenderingManager;

class CRenderingView {
public:
    // Takes a renderer from pool when the pool reports GPU support.
    CRenderingView(CRenderingDoc* document, CRenderingManager* pool);
    CRenderingView(const CRenderingView&) = delete;
    CRenderingView& operator=(const CRenderingView&) = delete;
    // Gives the renderer back to the pool.
    virtual ~CRenderingView();

    virtual void Invalidate(bool erase) = 0;
    // Change flags for the next frame (kSceneChanged: set the GPU
    // renderer up again).
    void MarkChanged(uint32_t flags) { changeFlags_ |= flags; }
    uint32_t ChangeFlags() const { return changeFlags_; }
    // The owner's end of a completed paint.
    void ClearChanged() { changeFlags_ = 0; }

    bool HasRenderer() const { return gpuPresent_ && !gpuAbsent_; }
    IDiamondHDRRenderer* Renderer() const { return renderer_; }
    // The pool's end: the renderer is taken away and this view's reference
    // released.
    void LoseRenderer();

    // The scene changed; the GPU renderer must be set up again.
    static constexpr uint32_t kSceneChanged = 8;

protected:
    uint8_t errorReports_ = 0;
    CRenderingDoc* document_ = nullptr;
    uint32_t changeFlags_ = 0;
    uint8_t gpuPresent_ = 0;
    uint8_t gpuAbsent_ = 1;
    IDiamondHDRRenderer* renderer_ = nullptr;

private:
    CRenderingManager* pool_ = nullptr;
};

}  // namespace rendering
