#include "radiel/HDRExData.h"

int32_t HDRExDataImpl::Refresh() { return renderer_ ? renderer_->RenderAgain() : 0; }

void HDRExDataImpl::SetLightingDistance(double distance)
{
    if (!renderer_)
        return;
    renderer_->SetLightingDistance(distance);
    renderer_->RenderAgain();
}

int32_t HDRExDataImpl::ReapplyObserver()
{
    if (!renderer_)
        return 0;
    renderer_->ApplyObserver(observerBrightness_, observerEnabled_, observerImage_.get());
    return Refresh();
}

void HDRExDataImpl::SetObserverSettings(double brightness, bool enabled, IObserverImage* image)
{
    observerBrightness_ = brightness;
    observerEnabled_ = enabled;
    observerImage_ = image;
}
