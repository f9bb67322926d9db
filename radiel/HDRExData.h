// The extension data of one host scene: the renderer-side half of the
// scene data.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/core/Events.h"

// What the extension data asks of the renderer attached to it.
class IExDataRenderer {
public:
    virtual ~IExDataRenderer() = default;
    virtual int32_t RenderAgain() = 0;
    // Into the renderer's scene settings, marked changed.
    virtual void SetLightingDistance(double distance) = 0;
    virtual void ApplyObserver(double brightness, bool enabled, IObserverImage* image) = 0;
};

// Observable: its events go to the subscribers of its container face.
class HDRExDataImpl : public IHDRExData, public IEventsContainer, public EventsContanerImpl, public qvl::SmartObject {
public:
    // Keeps the host data uncounted.
    explicit HDRExDataImpl(IHDRData* owner) : owner_(owner) {}
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER
    int32_t GetVersion() override { return 7; }
    IHDRData* GetOwner() override { return owner_; }
    void AnnounceEvent1() override { Fire(this, 1, nullptr); }
    void AnnounceEvent2(void* data) override { Fire(this, 2, data); }
    void AnnounceEvent4() override { Fire(this, 4, nullptr); }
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
