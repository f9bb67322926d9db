/*
 * Holds the settings for general rendering, caustics and streaks, and moves them to and from XML
 * nodes. Setters that raise events first compare the new value with the stored one, so that Fire
 * runs only for a change. Load and CopyFrom go through the setters and may therefore raise several
 * events in a row, while the copy constructors behind Clone fill the fields directly. Caustics
 * options also keep two light angles, which they fetch from the environment of their owner. Streak
 * options keep two occluder image paths, and only the one selected by the eye switch is resolved
 * on Save and Load.
 */
#include "radiel/renderer/Options.h"

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"
#include "radiel/core/Textures.h"
#include "radiel/data/OptionValues.h"
#include "radiel/qvl/Runtime.h"

#include <cmath>
#include <new>

namespace {

using radiel::LeadingInt;
using radiel::LeadingNumber;
using radiel::ReadChildText;

// The default passes through the same parsing as stored text. Any nonzero number counts as true,
// so a stored 2 reads as on.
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

// Reset runs here on fields that already hold their defaults, so the comparing setters see no
// change and nothing is fired during construction.
RenderingOptionsImpl::RenderingOptionsImpl(IHDRData* owner) : owner_(owner) { Reset(); }

void RenderingOptionsImpl::SetExposureMultiplier(double v)
{
    // The tolerance is absolute and equals the gap between 1.0 and the next double. Between 1 and
    // 2 a change in the last bit is ignored; from 2 upwards neighbouring doubles lie further
    // apart, so any change counts.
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

// Works through the setters, so a changed exposure or grayscale is announced with event 1 or 2;
// the other settings change silently.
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
    // A negative number wraps in the cast and then falls under the setter's range rule: -1 becomes
    // 4294967295, which is above 2 and is stored as 1. The same input for the stars quality ends
    // as 0.
    SetAntialiasingQuality(uint32_t(readInt(node, "AntialiasingQuality", 2)));
    SetStarsQuality(uint32_t(readInt(node, "StarsQuality", 0)));
    SetGrayscale(readFlag(node, "Grayscale", false));
    bool dominant = false;
    // Both the owner and its environment may be null, in which case dominant stays false. The
    // environment is invalidated before it is asked about its light.
    if (IEnvironment* env = owner_ ? owner_->GetEnvironment() : nullptr) {
        env->Invalidate();
        dominant = env->HasDominantLight();
    }
    SetFlagB(dominant && GetFlagA());
}

CausticsOptionsImpl::CausticsOptionsImpl(IHDRData* owner) : owner_(owner) { Reset(); }

// The argument must not be null. Its angles are copied first because the refresh leaves them alone
// when there is no environment to ask.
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

// Compares exactly, without the tolerance used for the exposure, so even a last-bit difference
// raises event 2.
void CausticsOptionsImpl::SetBlurCoeff(double v)
{
    if (v == blurCoeff_)
        return;
    blurCoeff_ = v;
    Fire(this, 2, nullptr);
}

// The light angles are left out because they are derived from the environment and are not settings
// of their own.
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

// Gives null when the allocation fails, so the result has to be checked.
ICausticsOptions* CausticsOptionsImpl::Clone() { return new (std::nothrow) CausticsOptionsImpl(this); }

void CausticsOptionsImpl::CopyFrom(ICausticsOptions* other)
{
    if (!other)
        return;
    SetBlur(other->GetBlur());
    SetSliderPos(other->GetSliderPos());
    SetBlurCoeff(other->GetBlurCoeff());
    // The angles are not taken from the other object: they depend on this object's own owner,
    // which a copy does not change.
    RefreshLightAngles();
}

// Assigns the fields directly, so listeners hear nothing; the constructor relies on it as well.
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
    // The call gets room for three angles, of which the first two are kept.
    double angles[3];
    env->GetDominantLightAngles(angles);
    angle1_ = angles[0];
    angle2_ = angles[1];
}

namespace {

constexpr const char* kOccluderTitle = "Open occluder image file.";

// Turns null into an empty string, since a std::string must not be built from a null pointer.
std::string slashed(const char* path)
{
    std::string s = path ? path : "";
    qvl::NormalizeSlashes(s);
    return s;
}

}  // namespace

StreakOptionsImpl::StreakOptionsImpl(IStreakOptions* other)
    : eyeOn_(other->GetEyeOn()), radius_(other->GetRadius()), angles_(other->GetNumberOfAngles()),
      threshold_(other->GetThreshold()), clusterSize_(other->GetClusterSize()),
      brightness_(other->GetBrightnessCoefficient()), sizeCoefficient_(other->GetSizeCoefficient()),
      sliderPos_(other->GetSliderPos()), cameraPath_(slashed(other->GetOccluderCameraPath(false))),
      eyePath_(slashed(other->GetOccluderEyePath(false)))
{
}

// Resolving overwrites the stored path without an event, so later calls start from the resolved
// one. An empty path is returned as it is and never looked up.
const char* StreakOptionsImpl::getPath(std::string& stored, int32_t kind, bool resolve)
{
    if (!stored.empty() && resolve)
        stored = slashed(radiel::ResolveTexturePath(stored, kind, kOccluderTitle).c_str());
    return stored.c_str();
}

void StreakOptionsImpl::setPath(std::string& stored, const char* path, int32_t kind, bool resolve, int32_t bits)
{
    // Copying the text first lets path point into stored itself, as happens when CopyFrom is given
    // this same object.
    std::string text = path ? path : "";
    if (resolve)
        text = radiel::ResolveTexturePath(text, kind, kOccluderTitle);
    // Tested after resolving, so a short name that resolves to exactly the stored text raises no
    // event.
    if (text == stored)
        return;
    stored = slashed(text.c_str());
    Fire(this, bits, nullptr);
}

const char* StreakOptionsImpl::GetOccluderCameraPath(bool resolve)
{
    return getPath(cameraPath_, radiel::kOccluderCameraTexture, resolve);
}

void StreakOptionsImpl::SetOccluderCameraPath(const char* path, bool resolve)
{
    setPath(cameraPath_, path, radiel::kOccluderCameraTexture, resolve, 2);
}

const char* StreakOptionsImpl::GetOccluderEyePath(bool resolve)
{
    return getPath(eyePath_, radiel::kOccluderEyeTexture, resolve);
}

void StreakOptionsImpl::SetOccluderEyePath(const char* path, bool resolve)
{
    setPath(eyePath_, path, radiel::kOccluderEyeTexture, resolve, 4);
}

void StreakOptionsImpl::SetEyeOn(bool on)
{
    if (on == eyeOn_)
        return;
    eyeOn_ = on;
    // Bit 8 is always sent. With no eye image set, the bit of the path now in use is added: 8 + 4
    // = 12 when switching to the eye, 8 + 2 = 10 when switching to the camera.
    Fire(this, !eyePath_.empty() ? 8 : on ? 12 : 10, nullptr);
}

void StreakOptionsImpl::Save(pug::xml_node& node, bool resolve)
{
    // Only the path in use is resolved, and just its file name is written, so the saved node
    // carries no folders. Despite being a save, this may update the stored path through getPath.
    const std::string camera = qvl::GetFileNamePart(GetOccluderCameraPath(resolve && !eyeOn_));
    const std::string eye = qvl::GetFileNamePart(GetOccluderEyePath(resolve && eyeOn_));
    radiel::WriteIntElement(node, "Radius", radius_);
    radiel::WriteIntElement(node, "NumberOfAngles", angles_);
    radiel::WriteDoubleElement(node, "Threshold", threshold_);
    radiel::WriteIntElement(node, "ClusterSize", clusterSize_);
    radiel::WriteDoubleElement(node, "BrightnessCoefficient", brightness_);
    radiel::WriteDoubleElement(node, "SizeCoefficient", sizeCoefficient_);
    radiel::WriteBoolElement(node, "EyeOn", eyeOn_);
    pug::xml_node cameraNode = node.append_child(pug::node_element);
    cameraNode.set_name("OccluderCameraPath");
    cameraNode.append_child(pug::node_pcdata).set_value(camera);
    pug::xml_node eyeNode = node.append_child(pug::node_element);
    eyeNode.set_name("OccluderEyePath");
    eyeNode.append_child(pug::node_pcdata).set_value(eye);
    radiel::WriteIntElement(node, "SliderPos", sliderPos_);
}

void StreakOptionsImpl::Load(const pug::xml_node& node, bool resolve)
{
    // Has to come first: the two path lines below read eyeOn_ to decide which of them is resolved.
    SetEyeOn(readFlag(node, "EyeOn", false));
    SetRadius(readInt(node, "Radius", 128));
    SetNumberOfAngles(readInt(node, "NumberOfAngles", 6));
    SetThreshold(readReal(node, "Threshold", 5.0));
    SetClusterSize(readInt(node, "ClusterSize", 2));
    SetBrightnessCoefficient(readReal(node, "BrightnessCoefficient", 2.0));
    SetSizeCoefficient(readReal(node, "SizeCoefficient", 1.0));
    SetOccluderCameraPath(ReadChildText(node, "OccluderCameraPath", "").c_str(), resolve && !eyeOn_);
    SetOccluderEyePath(ReadChildText(node, "OccluderEyePath", "occluderEye.png").c_str(), resolve && eyeOn_);
    SetSliderPos(readInt(node, "SliderPos", 4));
}

IStreakOptions* StreakOptionsImpl::Clone() { return new (std::nothrow) StreakOptionsImpl(this); }

// Paths are read and set unresolved, so copying triggers no file lookup. Each setting that differs
// raises its own event.
void StreakOptionsImpl::CopyFrom(IStreakOptions* other)
{
    if (!other)
        return;
    SetEyeOn(other->GetEyeOn());
    SetOccluderEyePath(other->GetOccluderEyePath(false), false);
    SetOccluderCameraPath(other->GetOccluderCameraPath(false), false);
    SetRadius(other->GetRadius());
    SetThreshold(other->GetThreshold());
    SetNumberOfAngles(other->GetNumberOfAngles());
    SetClusterSize(other->GetClusterSize());
    SetBrightnessCoefficient(other->GetBrightnessCoefficient());
    SetSizeCoefficient(other->GetSizeCoefficient());
    SetSliderPos(other->GetSliderPos());
}

// Silent, unlike Load. The values repeat the fallbacks in Load and the field initialisers, so a
// changed default must be changed in all three places.
void StreakOptionsImpl::Reset()
{
    eyeOn_ = false;
    radius_ = 128;
    angles_ = 6;
    threshold_ = 5.0;
    clusterSize_ = 2;
    brightness_ = 2.0;
    sizeCoefficient_ = 1.0;
    sliderPos_ = 4;
    cameraPath_.clear();
    eyePath_ = "occluderEye.png";
}
