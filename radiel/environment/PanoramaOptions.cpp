/*
 * Holds the settings a panorama is made from, announces changes to them by event flag, and carries
 * most of them to and from XML. Setters store a value and fire the flag of the group it belongs
 * to; flags are bits, so one event can name several groups. Loading runs mostly through these same
 * setters, so their range checks, rounding and events apply to file data too. Hemisphere borders
 * live in a vector, inserted by ascending angle and addressed by index, so adding or removing one
 * can shift the indices of others. Some steps of loading depend on earlier ones, above all the
 * radius, which older light intervals are converted with.
 */
#include "radiel/environment/PanoramaOptions.h"

#include "radiel/core/GuiLoader.h"
#include "radiel/core/Textures.h"
#include "radiel/data/OptionValues.h"
#include "radiel/qvl/Runtime.h"

#include <cmath>
#include <new>
#include <numbers>

namespace {


using radiel::FormatDouble;
using radiel::LeadingInt;
using radiel::LeadingNumber;
using radiel::ReadChildText;

// Flags are stored as numbers: any nonzero leading integer counts as true, so "2" reads the same
// as "1". The default is given as text because it goes through the same parse.
bool readBool(const pug::xml_node& e, const char* key, const char* def)
{
    return LeadingInt(ReadChildText(e, key, def)) != 0;
}

double readDouble(const pug::xml_node& e, const char* key, double def)
{
    double v = 0;
    radiel::ReadDoubleElement(e, key, v, def);
    return v;
}

}  // namespace

PanoramaOptionsImpl::PanoramaOptionsImpl() : borders_(DefaultBorders()) {}

// Black at the lowest angle and white at 0, both with cosine power 0 and multiplier 1.
// Construction and loading both start from this pair, so changing it also changes how files
// without borders look.
std::vector<HemisphereBorder> PanoramaOptionsImpl::DefaultBorders()
{
    return {{kNadir, 0, {0, 0, 0}, 1}, {0, 0, {1, 1, 1}, 1}};
}

// Doubles from 64 until four faces side by side cover the width: 1024 gives 256, since 4 * 256 is
// no longer below 1024. The second test lets 1024 double once more, so 2048 is the largest result,
// as for a width of 50000.
int32_t PanoramaOptionsImpl::AutoCubeFaceSize(int32_t width)
{
    int32_t size = 64;
    while (4 * size < width && size <= 1024)
        size *= 2;
    return size;
}

void PanoramaOptionsImpl::SetShowPanorama(bool show) { changeAndFire(showPanorama_, show, kShowPanorama); }

// A width outside 2 to 50000 is refused and the old one stays. The minimum of 2 keeps the height,
// half the width, at one row or more. Setting the current width again succeeds without an event.
bool PanoramaOptionsImpl::SetPanoramaWidth(int32_t width)
{
    if (width < 2 || width > 50000)
        return false;
    if (width != width_) {
        width_ = width;
        // Derived from the width, so it is updated before the event; a listener that reacts to
        // kWidth then finds the two in step.
        autoCubeFaceSize_ = AutoCubeFaceSize(width);
        fire(kWidth);
    }
    return true;
}

void PanoramaOptionsImpl::SetExternalHDREnabled(bool on) { changeAndFire(externalHdr_, on, kExternalHDR); }

// The absolute form serves the comparison and the existence test, while the caller's own text,
// with its slashes normalized, is what gets stored. A missing file also drops the previous path
// instead of falling back to it, and the user is told.
bool PanoramaOptionsImpl::SetPanoramaPath(const char* path)
{
    if (!path || !*path) {
        path_.clear();
        return true;
    }
    std::string absolute = path;
    qvl::MakeAbsolutePath(absolute, "");
    if (path_ == absolute)
        return true;
    if (qvl::FileExists(absolute)) {
        path_ = path;
        qvl::NormalizeSlashes(path_);
        fire(kPath);
        return true;
    }
    path_.clear();
    radiel::ShowMessageBox("Error", "Could not access the panorama file.\nExternal panorama will not be available "
                                    "until a new panorama file is specified.");
    return false;
}

void PanoramaOptionsImpl::SetIncreaseLightThreshold(double v) { storeAndFire(increaseThreshold_, v, kIncreaseLights); }
void PanoramaOptionsImpl::SetIncreaseLightsCoeffs(double v) { storeAndFire(increaseCoeffs_, v, kIncreaseLights); }
void PanoramaOptionsImpl::SetApplyGammaCorrection(bool on) { changeAndFire(gamma_, on, kGamma); }
void PanoramaOptionsImpl::SetHemisphereEnabled(bool on) { changeAndFire(hemisphere_, on, kHemisphere); }

// Shared bounds check of the border accessors: a bad index gives null, which makes setters do
// nothing and getters return 0 or null. The pointer leads into the vector, so it must not be kept
// across an insertion or removal.
HemisphereBorder* PanoramaOptionsImpl::border(int32_t index)
{
    if (index < 0 || index >= int32_t(borders_.size()))
        return nullptr;
    return &borders_[size_t(index)];
}

int32_t PanoramaOptionsImpl::AddHemisphereBorder(int32_t position, double angle, const double color[3],
                                                 double cosinePower, double multiplier)
{
    // A null colour leaves the new border black.
    HemisphereBorder b{angle, cosinePower, {0, 0, 0}, multiplier};
    if (color)
        for (int i = 0; i < 3; ++i)
            b.color[i] = color[i];
    // The angle alone decides the place. The scan stops at the first angle that is not smaller, so
    // a border of equal angle goes in front of the existing one: adding 20 to 10, 20, 40 puts it
    // at index 1.
    auto at = borders_.begin();
    while (at != borders_.end() && at->angle < angle)
        ++at;
    borders_.insert(at, b);
    fire(kBorders);
    return position;
}

void PanoramaOptionsImpl::RemoveHemisphereBorder(int32_t index)
{
    // The list keeps at least one border.
    if (!border(index) || borders_.size() < 2)
        return;
    borders_.erase(borders_.begin() + index);
    // The first border marks the lower end of the hemisphere, so when it goes, its successor is
    // pulled down to kNadir. That alters an angle as well as the list, hence both flags in one
    // event.
    if (index == 0) {
        borders_.front().angle = kNadir;
        fire(kBorders | kBorderAngle);
    } else {
        fire(kBorders);
    }
}

// The result points at the stored colour itself and is valid until the border list next changes.
const double* PanoramaOptionsImpl::GetHemisphereBorderColor(int32_t index)
{
    HemisphereBorder* b = border(index);
    return b ? b->color : nullptr;
}

// A null colour, a bad index or an identical colour is ignored without an event. The comparison is
// exact, so even the smallest change in one channel counts.
void PanoramaOptionsImpl::SetHemisphereBorderColor(int32_t index, const double color[3])
{
    HemisphereBorder* b = border(index);
    if (!b || !color || (b->color[0] == color[0] && b->color[1] == color[1] && b->color[2] == color[2]))
        return;
    for (int i = 0; i < 3; ++i)
        b->color[i] = color[i];
    fire(kBorderColor);
}

double PanoramaOptionsImpl::GetHemisphereBorderCosinePower(int32_t index)
{
    HemisphereBorder* b = border(index);
    return b ? b->cosinePower : 0;
}

void PanoramaOptionsImpl::SetHemisphereBorderCosinePower(int32_t index, double v)
{
    if (HemisphereBorder* b = border(index))
        changeAndFire(b->cosinePower, v, kBorderCosinePower);
}

double PanoramaOptionsImpl::GetHemisphereBorderMultiplier(int32_t index)
{
    HemisphereBorder* b = border(index);
    return b ? b->multiplier : 0;
}

void PanoramaOptionsImpl::SetHemisphereBorderMultiplier(int32_t index, double v)
{
    if (HemisphereBorder* b = border(index))
        changeAndFire(b->multiplier, v, kPresetsOrBorderMultiplier);
}

double PanoramaOptionsImpl::GetHemisphereBorderAngle(int32_t index)
{
    HemisphereBorder* b = border(index);
    return b ? b->angle : 0;
}

// The angle changes in place and the list is not reordered, so the border keeps its index and
// callers can go on addressing it by the same number.
void PanoramaOptionsImpl::SetHemisphereBorderAngle(int32_t index, double v)
{
    if (HemisphereBorder* b = border(index))
        changeAndFire(b->angle, v, kBorderAngle);
}

void PanoramaOptionsImpl::SetLightSourcesEnabled(bool on) { changeAndFire(lightSources_, on, kLightSources); }

void PanoramaOptionsImpl::SetEnableIlluminationPresets(bool on)
{
    changeAndFire(presets_, on, kPresetsOrBorderMultiplier);
}

void PanoramaOptionsImpl::SetLightSourceIsLightsInUpperHemisphereOnly(bool on)
{
    storeAndFire(upperOnly_, on, kLightSourceValues);
}

// Rounds up to a power of two: 300 becomes 512, 256 stays, and zero or less becomes 1. The bound
// of 2^30 stops the doubling before a 32-bit signed value would overflow.
void PanoramaOptionsImpl::SetCubeMapSize(int32_t size)
{
    int32_t rounded = 1;
    while (rounded < size && rounded < (1 << 30))
        rounded *= 2;
    if (rounded == cubeFaceSize_)
        return;
    cubeFaceSize_ = rounded;
    // With automatic sizing on, the size is stored silently, ready for when automatic mode is
    // switched off; that switch fires kCubeMapSize itself.
    if (!autoCubeMapSize_)
        fire(kCubeMapSize);
}

void PanoramaOptionsImpl::SetAutoCubeMapSize(bool on) { changeAndFire(autoCubeMapSize_, on, kCubeMapSize); }
void PanoramaOptionsImpl::SetGrayscale(bool on) { changeAndFire(grayscale_, on, kGrayscale); }

// The tolerance is the double epsilon, taken as an absolute difference, so from 2 upwards it
// filters out little more than equal values. A NaN distance fails the comparison and is ignored.
void PanoramaOptionsImpl::SetFocusDistance(double distance)
{
    if (std::fabs(distance - focusDistance_) > 2.220446049250313e-16)
        storeAndFire(focusDistance_, distance, kLightSourceValues);
}

void PanoramaOptionsImpl::SetPanoramaRadius(double radius) { changeAndFire(radius_, radius, kRadius); }
void PanoramaOptionsImpl::SetMultiplyCoeff(double v) { changeAndFire(multiply_, v, kMultiply); }

// Passed on only while the presets are enabled. Switching them on has its own event, so listeners
// need no replay of what was held back.
void PanoramaOptionsImpl::AnnounceIlluminationSourceChange()
{
    if (presets_)
        fire(kIlluminationSource);
}

void PanoramaOptionsImpl::AnnounceIlluminationChange()
{
    if (presets_)
        fire(kIllumination);
}

// Each step uses its setter, so listeners may get several events from one call. The radius is
// already in place when the presets go on; zero or less selects 5000, the same fallback loading
// uses.
void PanoramaOptionsImpl::UseIlluminationPresetsOnly(double radius)
{
    SetGrayscale(false);
    SetExternalHDREnabled(false);
    SetLightSourcesEnabled(false);
    SetHemisphereEnabled(false);
    SetPanoramaRadius(radius <= 0 ? 5000 : radius);
    SetEnableIlluminationPresets(true);
}

void PanoramaOptionsImpl::SetSingleLightEnabled(bool on) { changeAndFire(singleLight_, on, kSingleLight); }

void PanoramaOptionsImpl::SetSingleLightColor(const double color[3])
{
    if (!color || (singleColor_[0] == color[0] && singleColor_[1] == color[1] && singleColor_[2] == color[2]))
        return;
    for (int i = 0; i < 3; ++i)
        singleColor_[i] = color[i];
    fire(kSingleLightColor);
}

void PanoramaOptionsImpl::SetSingleLightIntensity(double v) { changeAndFire(singleIntensity_, v, kSingleLightIntensity); }
void PanoramaOptionsImpl::SetSingleLightDiameter(double v) { changeAndFire(singleDiameter_, v, kSingleLightDiameter); }
void PanoramaOptionsImpl::SetSingleLightElevation(double v) { changeAndFire(singleElevation_, v, kSingleLightPlace); }
void PanoramaOptionsImpl::SetSingleLightAzimuth(double v) { changeAndFire(singleAzimuth_, v, kSingleLightPlace); }

// Element names and number forms must match what LoadFromXml reads. The height is written for
// readers of the file, but loading takes just the width. Single light settings and the focus
// distance are not part of the XML, and loading leaves them as they were.
void PanoramaOptionsImpl::SaveToXml(pug::xml_node& e)
{
    using namespace radiel;
    WriteBoolElement(e, "ShowPanorama", showPanorama_);
    WriteUnsignedElement(e, "PanoramaWidth", width_);
    WriteUnsignedElement(e, "PanoramaHeight", width_ / 2);
    WriteDoubleElement(e, "PupilSize", pupilSize_);
    WriteBoolElement(e, "ExternalHDREnabled", externalHdr_);
    WriteBoolElement(e, "ApplyGammaCorrection", gamma_);
    // The directory is dropped, so loading has to locate the file again through
    // ResolveTexturePath.
    WritePanoramaPathElement(e, path_.empty() ? std::string() : qvl::GetFileNamePart(path_));
    WriteDoubleElement(e, "IncreaseLightThreshold", increaseThreshold_);
    WriteDoubleElement(e, "IncreaseLightsCoeffs", increaseCoeffs_);
    WriteBoolElement(e, "HemisphereEnabled", hemisphere_);
    WriteIntElement(e, "HemisphereBordersCount", int32_t(borders_.size()));
    for (const HemisphereBorder& b : borders_) {
        pug::xml_node be = e.append_child(pug::node_element);
        be.set_name("HemisphereBorder");
        pug::xml_node color = be.append_child(pug::node_element);
        color.set_name("Color");
        WriteDoubleElement(color, "Red", b.color[0]);
        WriteDoubleElement(color, "Green", b.color[1]);
        WriteDoubleElement(color, "Blue", b.color[2]);
        WriteDoubleElement(be, "CosinePower", b.cosinePower);
        WriteDoubleElement(be, "Multiplier", b.multiplier);
        WriteDoubleElement(be, "Angle", b.angle);
    }
    WriteIntElement(e, "SelectedPeg", peg_);
    WriteIntElement(e, "SelectedZone", zone_);
    WriteBoolElement(e, "LightSourcesEnabled", lightSources_);
    WriteDoubleElement(e, "LightSourceDiameter", lightDiameter_);
    WriteDoubleElement(e, "LightSourceIntervalParallel", intervalParallel_);
    WriteDoubleElement(e, "LightSourceIntervalMeridian", intervalMeridian_);
    // The same field as PupilSize above, written under a second name; loading reads both.
    WriteDoubleElement(e, "LightSourcePupilSize", pupilSize_);
    WriteDoubleElement(e, "LightSourceColorMultiplier", lightMultiplier_);
    WriteBoolElement(e, "LightSourceIsLightsInUpperHemisphereOnly", upperOnly_);
    WriteIntElement(e, "CubeMapSize", GetCubeMapSize());
    WriteBoolElement(e, "AutoCubeMapSize", autoCubeMapSize_);
    WriteBoolElement(e, "EnableIlluminationPresets", presets_);
    WriteBoolElement(e, "Grayscale", grayscale_);
    WriteDoubleElement(e, "PanoramaRadius", radius_);
    WriteDoubleElement(e, "MultiplyCoeff", multiply_);
}

// Settings are applied one by one, so listeners can be called while later ones still hold their
// old values. If the border check throws, everything before it has already been replaced and
// everything after it is untouched.
void PanoramaOptionsImpl::LoadFromXml(const pug::xml_node& e, int32_t version)
{
    SetShowPanorama(readBool(e, "ShowPanorama", "1"));
    SetPanoramaWidth(LeadingInt(ReadChildText(e, "PanoramaWidth", "1024")));
    SetLightSourcePupilSize(readDouble(e, "PupilSize", 4));
    SetExternalHDREnabled(readBool(e, "ExternalHDREnabled", "1"));
    SetApplyGammaCorrection(readBool(e, "ApplyGammaCorrection", "0"));
    const std::string resolved = radiel::ResolveTexturePath(ReadChildText(e, "PanoramaPath", "Panorama.hdr"),
                                                            radiel::kPanoramaTexture, "Open panorama file.");
    SetPanoramaPath(resolved.c_str());
    // Must follow the read of ExternalHDREnabled, which would otherwise switch the external
    // panorama back on with no file to use.
    if (resolved.empty())
        SetExternalHDREnabled(false);
    SetIncreaseLightThreshold(readDouble(e, "IncreaseLightThreshold", 1));
    SetIncreaseLightsCoeffs(readDouble(e, "IncreaseLightsCoeffs", 1));
    SetHemisphereEnabled(readBool(e, "HemisphereEnabled", "0"));

    borders_.clear();
    // Without a count element two borders are assumed, so three stored borders and no count end in
    // the exception below.
    const int32_t stored = LeadingInt(ReadChildText(e, "HemisphereBordersCount", "2"));
    pug::xml_node_list found;
    radiel::FindAllElementsByName(e, "HemisphereBorder", found);
    // An element that names no borders at all takes the two defaults; a
    // count that disagrees with the borders stored is damage.
    if (found.size() == 0 && e.first_element_by_name("HemisphereBordersCount").empty()) {
        borders_ = DefaultBorders();
    } else if (found.size() != stored) {
        // Defaults go in before the throw, so a caller that catches it is left with a usable
        // border list, not the one just cleared.
        borders_ = DefaultBorders();
        throw qvl::Exception("HemisphereBorder");
    }
    for (int32_t i = 0; i < found.size(); ++i) {
        const pug::xml_node be = radiel::NodeListItem(found, i);
        const pug::xml_node color = be.first_element_by_name("Color");
        // A missing colour channel reads as 0.
        const double c[3] = {readDouble(color, "Red", 0), readDouble(color, "Green", 0), readDouble(color, "Blue", 0)};
        // Insertion sorts by angle, so the borders may stand in any order in the file. Each one
        // fires its own kBorders event.
        AddHemisphereBorder(GetHemisphereBorderCount(), readDouble(be, "Angle", 0), c,
                            readDouble(be, "CosinePower", 0), readDouble(be, "Multiplier", 1));
    }

    SetSelectedPeg(LeadingInt(ReadChildText(e, "SelectedPeg", "0")));
    SetSelectedZone(LeadingInt(ReadChildText(e, "SelectedZone", "1")));
    SetLightSourcesEnabled(readBool(e, "LightSourcesEnabled", "0"));
    SetLightSourceDiameter(LeadingNumber(ReadChildText(e, "LightSourceDiameter", "50")));
    // SphereRadius is the fallback name: PanoramaRadius wins if present, then SphereRadius, then
    // 5000. This has to come before the intervals, whose conversion divides by the radius.
    const double sphere = readDouble(e, "SphereRadius", 5000);
    SetPanoramaRadius(readDouble(e, "PanoramaRadius", sphere));
    double p = LeadingNumber(ReadChildText(e, "LightSourceIntervalParallel", "12"));
    double m = LeadingNumber(ReadChildText(e, "LightSourceIntervalMeridian", "12"));
    if (version < 8) {
        // Stored as arc lengths on the panorama sphere: degrees, cut to
        // three decimals.
        const double r = radius_;
        // Arc over radius is the angle in radians. With a radius of 5000, an arc of 1047.2 gives
        // 0.20944 radians or 12.00003 degrees, cut to 12.
        p = std::floor(p / r * 180 / std::numbers::pi * 1000) / 1000;
        m = std::floor(m / r * 180 / std::numbers::pi * 1000) / 1000;
    }
    // Written as a negated range test so that NaN, for which every comparison is false, is caught
    // too; a zero radius above can produce one. One bad interval resets both.
    if (!(m >= 0 && m <= 180 && p >= 0 && p <= 360)) {
        radiel::ShowMessageBox("Warning", "One of the light sources intervals is out of bounds. The intervals were "
                                          "reset to default values.");
        p = 12;
        m = 12;
    }
    SetLightSourceIntervalParallel(p);
    SetLightSourceIntervalMeridian(m);
    // Goes through the same setter as PupilSize earlier, so this later value is the one that
    // stands.
    SetLightSourcePupilSize(readDouble(e, "LightSourcePupilSize", 4));
    SetLightSourceColorMultiplier(readDouble(e, "LightSourceColorMultiplier", 1));
    SetLightSourceIsLightsInUpperHemisphereOnly(readBool(e, "LightSourceIsLightsInUpperHemisphereOnly", "0"));
    SetCubeMapSize(LeadingInt(ReadChildText(e, "CubeMapSize", "256")));
    SetAutoCubeMapSize(readBool(e, "AutoCubeMapSize", "1"));
    SetEnableIlluminationPresets(readBool(e, "EnableIlluminationPresets", "0"));
    SetGrayscale(readBool(e, "Grayscale", "0"));
    SetMultiplyCoeff(readDouble(e, "MultiplyCoeff", 1));
}

// Copies the settings but not the ties to other objects. Null is returned when the storage for the
// object cannot be allocated, so callers must check.
IPanoramaOptions* PanoramaOptionsImpl::Clone()
{
    PanoramaOptionsImpl* copy = new (std::nothrow) PanoramaOptionsImpl(*this);
    if (!copy)
        return nullptr;
    // Reference count and subscriptions belong to one object, not to its settings. The copy starts
    // with no references, leaving the first one to the caller, and changes to it should not reach
    // listeners of the source.
    copy->count = 0;
    copy->Unsubscribe(-1);
    return copy;
}
