/*
 * Copies two caustics values from the options at Init, then on an event rereads just the flagged
 * one: bit 1 for Blur, bit 2 for BlurCoeff.
 */
#include "radiel/effects/Caustics.h"

namespace radiel {

Caustics::~Caustics() { subscription_.Detach(); }

void Caustics::Init(ICausticsOptions* options, IHDRData*)
{
    subscription_.Detach();
    options_ = options;
    // Null options leave the last values standing, with no subscription.
    if (!options)
        return;
    blur_ = options->GetBlur();
    blurCoeff_ = options->GetBlurCoeff();
    subscription_.Attach(options, this, &Caustics::onOptionsEvent);
}

int32_t Caustics::onOptionsEvent(IEventsContainer*, int32_t events, void*)
{
    if (events & 2)
        blurCoeff_ = options_->GetBlurCoeff();
    if (events & 1)
        blur_ = options_->GetBlur();
    return 0;
}

}  // namespace radiel
