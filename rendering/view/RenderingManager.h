// The process-wide pool of GPU diamond renderers. Views take a renderer at
// construction and give it back at destruction; while any view holds one,
// every new view shares it, so the graphics memory holds one renderer's
// resources however many views exist. User-interface thread only.
#pragma once

#include "rendering/common/VitrelAutoImpl.h"

#include <vector>

class IRadiel;
class IDiamondHDRRenderer;

namespace rendering {

class CRenderingView;

class CRenderingManager : public CVitrelAutoImpl {
public:
    // Probes the GPU once through radiel (slot 1, argument 0).
    explicit CRenderingManager(IRadiel* radiel);

    // The pool over the HDR library's facade, made on the first call and
    // kept (one reference) for the rest of the process.
    static CRenderingManager* Get();

    bool GpuSupported() const { return gpuSupported_ != 0; }

    // The renderer in use (shared), else a free one, else a new one; null
    // without GPU support or when none can be made. *priorUsers (when given)
    // receives the users the renderer had before. The caller takes its own
    // reference on the result.
    IDiamondHDRRenderer* AcquireRenderer(CRenderingView* view, int* priorUsers);
    // False when the pool does not hold renderer or nobody uses it.
    bool ReleaseRenderer(CRenderingView* view, IDiamondHDRRenderer* renderer);

    int RendererCount() const { return int(entries_.size()); }

protected:
    // Every listed view loses its renderer; the pool's references go.
    ~CRenderingManager() override;

private:
    struct Entry {
        IDiamondHDRRenderer* renderer = nullptr;
        std::vector<CRenderingView*> views;
        int inUse = 0;
        int users = 0;
    };

    IRadiel* radiel_;
    uint8_t gpuSupported_ = 0;
    std::vector<Entry> entries_;
};

}  // namespace rendering
