// The extension data of one host scene: the renderer-side half of the
// scene data.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"

// What the extension data asks of the renderer attached to it.
class IExDataRenderer {
public:
    virtual ~IExDataRenderer() = default;
    virtual int32_t RenderAgain() = 0;
    // Into the renderer's scene settings, marked changed.
    virtual void SetLightingDistance(double distance) = 0;
    virtual void ApplyObserver(double brightness, bool enabled, IObserverImage* image) = 0;
};

class HDRExDataImpl : public IHDRExData, public qvl::SmartObject {
public:
    // Keeps the host data uncounted.
    explicit HDRExDataImpl(IHDRData* owner) : owner_(owner) {}
    QVL_COUNTED_OBJECT
    int32_t GetVersion() override { return 7; }
    IHDRData* GetOwner() override { return owner_; }
    int32_t Refresh() override;
    void SetLightingDistance(double distance) override;
    int32_t ReapplyObserver() override;

    // The renderer is not owned; null detaches it.
    void AttachRenderer(IExDataRenderer* renderer) { renderer_ = renderer; }
    IExDataRenderer* Renderer() const { return renderer_; }
    void SetObserverSettings(double brightness, bool enabled, IObserverImage* image);

private:
    IHDRData* owner_;
    IExDataRenderer* renderer_ = nullptr;
    double observerBrightness_ = 1.0;
    bool observerEnabled_ = true;
    qvl::SmartPtr<IObserverImage> observerImage_;
};
