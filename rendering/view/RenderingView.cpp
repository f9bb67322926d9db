#include "rendering/view/RenderingView.h"

#include "radiel/IDiamondHDRRenderer.h"
#include "rendering/view/RenderingManager.h"

namespace rendering {

CRenderingView::CRenderingView(CRenderingDoc* document, CRenderingManager* pool) : document_(document), pool_(pool)
{
    if (pool_ && pool_->GpuSupported()) {
        int prior = 0;
        renderer_ = pool_->AcquireRenderer(this, &prior);
        if (renderer_)
            renderer_->AddRef();
    }
    gpuPresent_ = renderer_ != nullptr;
    gpuAbsent_ = !gpuPresent_;
}

CRenderingView::~CRenderingView()
{
    // A renderer still held means the pool is alive: the pool's end takes
    // every view's renderer first.
    if (renderer_) {
        pool_->ReleaseRenderer(this, renderer_);
        LoseRenderer();
    }
}

void CRenderingView::LoseRenderer()
{
    gpuPresent_ = 0;
    gpuAbsent_ = 1;
    if (renderer_) {
        IDiamondHDRRenderer* r = renderer_;
        renderer_ = nullptr;
        r->Release();
    }
}

}  // namespace rendering
