/*
 * Carries out the scene-wide actions that touch several option objects at once: switching to
 * illumination presets, restoring defaults, and saving and loading the options as XML. It also
 * creates the library's objects for the host and passes lighting and observer changes to the
 * attached renderer. The host data, its environment, its observer image and the renderer may each
 * be absent; the steps that need them are then skipped.
 */
#include "radiel/HDRExData.h"

#include "radiel/Environment.h"
#include "radiel/ObserverImage.h"
#include "radiel/data/HDRDataSerializer.h"
#include "radiel/data/Xml.h"
#include "radiel/qvl/Runtime.h"

#include <new>

HDRExDataImpl::HDRExDataImpl(IHDRData* owner)
    : owner_(owner),
      paper_(new PaperOptionsImpl(owner)),
      rendering_(new RenderingOptionsImpl(owner)),
      streak_(new StreakOptionsImpl()),
      caustics_(new CausticsOptionsImpl(owner))
{
}

void HDRExDataImpl::RefreshIllumination()
{
    if (owner_)
        if (IEnvironment* env = owner_->GetEnvironment())
            env->RefreshIllumination();
}

// Effects, paper and grey switches are turned off first, and this happens even without an
// environment; only the panorama part below depends on one.
void HDRExDataImpl::ApplyIlluminationPresets(double radius)
{
    IObserverImage* observer = owner_ ? owner_->GetObserverImage() : nullptr;
    if (owner_)
        owner_->SetFlag(0);
    if (observer)
        observer->SetGrayscaleOverride(false);
    rendering_->SetIsBloomOn(false);
    rendering_->SetIsStarsOn(false);
    paper_->SetShowPaper(false);
    rendering_->SetGrayscale(false);
    paper_->SetGrayscale(false);
    rendering_->SetFlagA(false);
    IEnvironment* env = owner_ ? owner_->GetEnvironment() : nullptr;
    if (!env)
        return;
    // The announcement comes after the three option calls, so whoever reacts to it finds the
    // presets already chosen, shown and enabled.
    IPanoramaOptionsSingleLight* options = env->GetPanoramaOptions();
    options->UseIlluminationPresetsOnly(radius);
    options->SetShowPanorama(true);
    options->SetEnableIlluminationPresets(true);
    env->AnnounceIlluminationChange();
}

int32_t HDRExDataImpl::RestoreDefaults()
{
    // These four settings survive the reset: they are read before Reset() and written back after
    // it. An exposure multiplier of 2.5, for example, is still 2.5 at the end.
    const double exposure = rendering_->GetExposureMultiplier();
    const double step = rendering_->GetExposureMultiplierStep();
    const bool antialiasing = rendering_->GetIsAntialiasingOn();
    const int32_t quality = rendering_->GetAntialiasingQuality();
    rendering_->Reset();
    rendering_->SetExposureMultiplier(exposure);
    rendering_->SetExposureMultiplierStep(step);
    rendering_->SetIsAntialiasingOn(antialiasing);
    rendering_->SetAntialiasingQuality(uint32_t(quality));
    IObserverImage* observer = owner_ ? owner_->GetObserverImage() : nullptr;
    // Read after Reset(), so the override follows the default grey switch and not the one set
    // before.
    if (observer)
        observer->SetGrayscaleOverride(rendering_->GetGrayscale());
    if (owner_)
        owner_->SetFlag(1);
    // Either switch greys the photograph, so it ends up grey even when the override above was set
    // to false.
    if (observer)
        observer->SetGrayscale(true);
    paper_->SetShowPaper(false);
    return 0;
}

int32_t HDRExDataImpl::SaveToXml(pug::xml_node& element)
{
    pug::xml_node rendering = element.append_child(pug::node_element);
    rendering.set_name("RenderingOptions");
    rendering_->Save(rendering);
    pug::xml_node paper = element.append_child(pug::node_element);
    paper.set_name("PaperOptions");
    paper_->Save(paper);
    pug::xml_node effects = element.append_child(pug::node_element);
    effects.set_name("EffectsOptions");
    // The stars switch belongs to the rendering options, so it is handed over for the streak
    // options to save with their own values.
    streak_->Save(effects, rendering_->GetIsStarsOn());
    return 0;
}

int32_t HDRExDataImpl::LoadFromXml(const pug::xml_node& element)
{
    // Rendering options must load first, because the streak options below are given the stars
    // switch just read from them.
    const pug::xml_node rendering = element.first_element_by_name("RenderingOptions");
    if (rendering.empty())
        throw qvl::Exception("RenderingOptions");
    rendering_->Load(rendering);
    const pug::xml_node paper = element.first_element_by_name("PaperOptions");
    if (paper.empty())
        throw qvl::Exception("PaperOptions");
    paper_->Load(paper);
    const pug::xml_node effects = element.first_element_by_name("EffectsOptions");
    // This element is optional, unlike the two above. Without it the streak options are reset, so
    // values from the previous scene do not linger.
    if (!effects.empty())
        streak_->Load(effects, rendering_->GetIsStarsOn());
    else
        streak_->Reset();
    return 0;
}

// With nothrow, running out of memory gives null instead of an exception, so callers must test the
// result. The two creators below do the same.
IObserverImage* HDRExDataImpl::CreateObserverImage() { return new (std::nothrow) CObserverImage(); }

IEnvironment3* HDRExDataImpl::CreateEnvironment() { return new (std::nothrow) EnvironmentImpl(0); }

IHDRDataSerializer* HDRExDataImpl::CreateHDRDataSerializer() { return new (std::nothrow) HDRDataSerializer(); }

// A 0 can also mean that no renderer is attached.
int32_t HDRExDataImpl::Refresh() { return renderer_ ? renderer_->RenderAgain() : 0; }

// The distance is not stored here: without a renderer the call has no effect, and a renderer
// attached later does not receive it.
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
    // The settings must reach the renderer before Refresh() draws, or the new picture would still
    // show the old observer.
    renderer_->ApplyObserver(observerBrightness_, observerEnabled_, observerImage_.get());
    return Refresh();
}

void HDRExDataImpl::SetObserverSettings(double brightness, bool enabled, IObserverImage* image)
{
    observerBrightness_ = brightness;
    observerEnabled_ = enabled;
    observerImage_ = image;
}
