#include "radiel/renderer/Options.h"

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/data/OptionValues.h"

#include <cmath>
#include <new>

namespace {

using radiel::LeadingInt;
using radiel::LeadingNumber;
using radiel::ReadChildText;

bool readFlag(const pug::xml_node& node, const char* key, bool def)
{
    return LeadingInt(ReadChildText(node, key, def ? "1" : "0")) != 0;
}

int32_t readInt(const pug::xml_node& node, const char* key, int32_t def)
{
    return LeadingInt(ReadChildText(node, key, std::to_string(def)));
}

double readReal(const pug::xml_node& node, const char* key, double def)
{
    double v = 0;
    radiel::ReadDoubleElement(node, key, v, def);
    return v;
}

}  // namespace

RenderingOptionsImpl::RenderingOptionsImpl(IHDRData* owner) : owner_(owner) { Reset(); }

void RenderingOptionsImpl::SetExposureMultiplier(double v)
{
    if (std::fabs(v - exposure_) <= 2.220446049250313e-16)
        return;
    exposure_ = v;
    Fire(this, 1, nullptr);
}

void RenderingOptionsImpl::SetGrayscale(bool on)
{
    if (on == grayscale_)
        return;
    grayscale_ = on;
    Fire(this, 2, nullptr);
}

void RenderingOptionsImpl::Reset()
{
    SetIsBloomOn(true);
    SetIsAntialiasingOn(true);
    SetExposureMultiplier(1.0);
    SetExposureMultiplierStep(0.1);
    SetAntialiasingQuality(2);
    SetStarsQuality(0);
    SetGrayscale(false);
    SetIsStarsOn(false);
    SetFlagA(false);
    SetFlagB(false);
}

void RenderingOptionsImpl::Save(pug::xml_node& node)
{
    radiel::WriteBoolElement(node, "IsStarsOn", stars_);
    radiel::WriteIntElement(node, "StarsQuality", starsQuality_);
    radiel::WriteBoolElement(node, "IsBloomOn", bloom_);
    radiel::WriteBoolElement(node, "IsAntialiasingOn", antialiasing_);
    radiel::WriteDoubleElement(node, "ExposureMultiplier", exposure_);
    radiel::WriteDoubleElement(node, "ExposureMultiplierStep", exposureStep_);
    radiel::WriteIntElement(node, "AntialiasingQuality", antialiasingQuality_);
    radiel::WriteBoolElement(node, "Grayscale", grayscale_);
}

void RenderingOptionsImpl::Load(const pug::xml_node& node)
{
    SetIsBloomOn(readFlag(node, "IsBloomOn", true));
    SetIsStarsOn(readFlag(node, "IsStarsOn", false));
    SetIsAntialiasingOn(readFlag(node, "IsAntialiasingOn", true));
    SetExposureMultiplier(readReal(node, "ExposureMultiplier", 1.0));
    SetExposureMultiplierStep(readReal(node, "ExposureMultiplierStep", 0.1));
    SetAntialiasingQuality(uint32_t(readInt(node, "AntialiasingQuality", 2)));
    SetStarsQuality(uint32_t(readInt(node, "StarsQuality", 0)));
    SetGrayscale(readFlag(node, "Grayscale", false));
    bool dominant = false;
    if (IEnvironment* env = owner_ ? owner_->GetEnvironment() : nullptr) {
        env->Invalidate();
        dominant = env->HasDominantLight();
    }
    SetFlagB(dominant && GetFlagA());
}

CausticsOptionsImpl::CausticsOptionsImpl(IHDRData* owner) : owner_(owner) { Reset(); }

CausticsOptionsImpl::CausticsOptionsImpl(ICausticsOptions* other)
    : owner_(other->GetOwner()), blur_(other->GetBlur()), sliderPos_(other->GetSliderPos()),
      blurCoeff_(other->GetBlurCoeff()), angle1_(other->GetLightAngle1()), angle2_(other->GetLightAngle2())
{
    RefreshLightAngles();
}

void CausticsOptionsImpl::SetBlur(bool on)
{
    if (on == blur_)
        return;
    blur_ = on;
    Fire(this, 1, nullptr);
}

void CausticsOptionsImpl::SetBlurCoeff(double v)
{
    if (v == blurCoeff_)
        return;
    blurCoeff_ = v;
    Fire(this, 2, nullptr);
}

void CausticsOptionsImpl::Save(pug::xml_node& node)
{
    radiel::WriteIntElement(node, "CausticsSliderPos", sliderPos_);
    radiel::WriteBoolElement(node, "Blur", blur_);
    radiel::WriteDoubleElement(node, "BlurCoeff", blurCoeff_);
}

void CausticsOptionsImpl::Load(const pug::xml_node& node)
{
    SetBlur(readFlag(node, "Blur", true));
    SetSliderPos(readInt(node, "CausticsSliderPos", 4));
    SetBlurCoeff(readReal(node, "BlurCoeff", 0.75));
}

ICausticsOptions* CausticsOptionsImpl::Clone() { return new (std::nothrow) CausticsOptionsImpl(this); }

void CausticsOptionsImpl::CopyFrom(ICausticsOptions* other)
{
    if (!other)
        return;
    SetBlur(other->GetBlur());
    SetSliderPos(other->GetSliderPos());
    SetBlurCoeff(other->GetBlurCoeff());
    RefreshLightAngles();
}

void CausticsOptionsImpl::Reset()
{
    blurCoeff_ = 0.75;
    blur_ = true;
    sliderPos_ = 4;
    RefreshLightAngles();
}

void CausticsOptionsImpl::RefreshLightAngles()
{
    IEnvironment* env = owner_ ? owner_->GetEnvironment() : nullptr;
    if (!env)
        return;
    double angles[3];
    env->GetDominantLightAngles(angles);
    angle1_ = angles[0];
    angle2_ = angles[1];
}
