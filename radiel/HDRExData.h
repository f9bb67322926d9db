// The extension data of one host scene: the renderer-side half of the
// scene data.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/core/Events.h"
#include "radiel/renderer/InclusionTextures.h"
#include "radiel/renderer/Options.h"
#include "radiel/renderer/Paper.h"

// What the extension data asks of the renderer attached to it.
class IExDataRenderer {
public:
    virtual ~IExDataRenderer() = default;
    // HDRExDataImpl::Refresh() returns this result unchanged to its caller.
    virtual int32_t RenderAgain() = 0;
    // Into the renderer's scene settings, marked changed.
    virtual void SetLightingDistance(double distance) = 0;
    // The image is null as long as no observer image has been set, so implementations must accept
    // that.
    virtual void ApplyObserver(double brightness, bool enabled, IObserverImage* image) = 0;
};

// Observable: its events go to the subscribers of its container face.
class HDRExDataImpl : public IHDRExData, public IEventsContainer, public EventsContanerImpl, public qvl::SmartObject {
public:
    // Keeps the host data uncounted; the option objects start at their
    // defaults.
    explicit HDRExDataImpl(IHDRData* owner);
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER
    int32_t GetVersion() override { return 7; }
    // May be null; the methods that use the owner test it first.
    IHDRData* GetOwner() override { return owner_; }
    void RefreshIllumination() override;
    void ApplyIlluminationPresets(double radius) override;
    // Points to a member of this object, so it lives exactly as long as the object and must not be
    // deleted. The Ext variant gives the same manager.
    IInclusionTextureManager* GetInclusionTextureManager() override { return &inclusionTextures_; }
    IInclusionTextureManager* GetInclusionTextureManagerExt() override { return &inclusionTextures_; }
    IPaperOptions* GetPaperOptions() override { return paper_.get(); }
    IRenderingOptions5* GetRenderingOptions() override { return rendering_.get(); }
    IStreakOptions* GetStreakOptions() override { return streak_.get(); }
    // Copies into the existing object instead of replacing it, so pointers given out earlier by
    // GetStreakOptions() stay valid. The paper and caustics copies work the same way.
    void CopyStreakOptionsFrom(IStreakOptions* other) override { streak_->CopyFrom(other); }
    void* GetSharedContext() override { return sharedContext_; }
    // Kept as an opaque pointer: it is neither read nor freed here, so its lifetime is the
    // caller's concern.
    void SetSharedContext(void* context) override { sharedContext_ = context; }
    int32_t SaveToXml(pug::xml_node& element) override;
    int32_t LoadFromXml(const pug::xml_node& element) override;
    void AnnounceEvent1() override { Fire(this, 1, nullptr); }
    // Event 2 carries the caller's data, while 1 and 4 pass null, so a subscriber must check the
    // event number before using the pointer.
    void AnnounceEvent2(void* data) override { Fire(this, 2, data); }
    void CopyPaperOptionsFrom(IPaperOptions* other) override { paper_->CopyFrom(other); }
    IObserverImage* CreateObserverImage() override;
    IEnvironment3* CreateEnvironment() override;
    IHDRDataSerializer* CreateHDRDataSerializer() override;
    void AnnounceEvent4() override { Fire(this, 4, nullptr); }
    int32_t RestoreDefaults() override;
    ICausticsOptions2* GetCausticsOptions() override { return caustics_.get(); }
    ICausticsOptions2* GetCausticsOptions2() override { return caustics_.get(); }
    void CopyCausticsOptionsFrom(ICausticsOptions* other) override { caustics_->CopyFrom(other); }
    IPaperOptions* GetPaperOptions2() override { return GetPaperOptions(); }
    IRenderingOptions5* GetRenderingOptions2() override { return GetRenderingOptions(); }
    IStreakOptions* GetStreakOptions2() override { return GetStreakOptions(); }
    int32_t Refresh() override;
    void SetLightingDistance(double distance) override;
    int32_t ReapplyObserver() override;

    // The renderer is not owned; null detaches it.
    void AttachRenderer(IExDataRenderer* renderer) { renderer_ = renderer; }
    IExDataRenderer* Renderer() const { return renderer_; }
    // Only stores the three values; nothing is redrawn until ReapplyObserver() passes them on.
    void SetObserverSettings(double brightness, bool enabled, IObserverImage* image);

    CInclusionTextureManager& InclusionTextures() { return inclusionTextures_; }

private:
    IHDRData* owner_;
    void* sharedContext_ = nullptr;
    CInclusionTextureManager inclusionTextures_;
    // The four option objects are made in the constructor and used everywhere without a null test,
    // so these pointers must never be emptied.
    qvl::SmartPtr<PaperOptionsImpl> paper_;
    qvl::SmartPtr<RenderingOptionsImpl> rendering_;
    qvl::SmartPtr<StreakOptionsImpl> streak_;
    qvl::SmartPtr<CausticsOptionsImpl> caustics_;
    // Not owned, so it must be detached with null before the renderer is destroyed; otherwise the
    // next Refresh() would call into a dead object.
    IExDataRenderer* renderer_ = nullptr;
    // If ReapplyObserver() runs before any settings arrive, the renderer gets brightness 1.0,
    // enabled, and no image.
    double observerBrightness_ = 1.0;
    bool observerEnabled_ = true;
    // A counted reference, which keeps the image alive between SetObserverSettings() and any later
    // ReapplyObserver().
    qvl::SmartPtr<IObserverImage> observerImage_;
};
