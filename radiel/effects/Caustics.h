// The caustics sub-renderer's copy of two caustics options, Blur and
// BlurCoeff, kept up to date through the options' events.
#pragma once

#include "radiel/IOptions.h"
#include "radiel/core/Events.h"

class IHDRData;

namespace radiel {

class Caustics {
public:
    Caustics() = default;
    virtual ~Caustics();
    Caustics(const Caustics&) = delete;
    Caustics& operator=(const Caustics&) = delete;

    // Takes the options (the data is not used), reads both values and
    // subscribes to the options' events instead of the previous ones'.
    virtual void Init(ICausticsOptions* options, IHDRData* data);
    bool GetBlur() const { return blur_; }
    // BlurCoeff x 0.9 + 0.1.
    double GetBlurFactor() const { return blurCoeff_ * 0.9 + 0.1; }

private:
    int32_t onOptionsEvent(IEventsContainer* sender, int32_t events, void* data);

    qvl::SmartPtr<ICausticsOptions> options_;
    bool blur_ = false;
    double blurCoeff_ = 0.0;
    EventSubscription<Caustics> subscription_;
};

}  // namespace radiel
