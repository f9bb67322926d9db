// The panorama options: how the environment's panorama is made, with the
// checks of their setters, the event bits they fire, and their XML form.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/core/Events.h"

#include <string>
#include <vector>

// One entry of the hemisphere's border list: an angle with the colour, multiplier and cosine power
// that belong to it. It is a plain value without pointers, so copying a vector of borders copies
// them in full.
struct HemisphereBorder {
    // Radians, not degrees: the first border's angle is kNadir, about -1.5708, which is -90
    // degrees.
    double angle;
    double cosinePower;
    double color[3];
    double multiplier;
};

// Keeps the options in plain fields that the getters read directly. Of the setters with a body
// here, those for the light source values store and fire an event, while those for the
// illumination source, zone and peg store quietly and return this, so that calls can be chained. A
// caller who changes one of the quiet values must not count on listeners hearing of it.
class PanoramaOptionsImpl : public IPanoramaOptionsSingleLight,
                            public IEventsContainer,
                            public EventsContanerImpl,
                            public qvl::SmartObject {
public:
    // The first border's angle: -pi/2 to 15 significant digits.
    static constexpr double kNadir = -1.57079632679485;

    // Each value is a single bit, so several changes can travel in one mask: kWidth | kCubeMapSize
    // is 0x14. A new event needs a bit that is still free, since sharing one would make listeners
    // take one change for another; the highest in use is 0x4000000.
    enum Event : int32_t {
        kShowPanorama = 0x1,
        kWidth = 0x4,
        kCubeMapSize = 0x10,
        kExternalHDR = 0x20,
        kPath = 0x40,
        kIncreaseLights = 0x80,
        kHemisphere = 0x100,
        kBorderColor = 0x200,
        kBorderCosinePower = 0x400,
        kBorders = 0x800,
        kBorderAngle = 0x1000,
        kLightSources = 0x2000,
        kLightSourceValues = 0x4000,
        // Named for two causes, so a listener that receives this bit cannot tell from the mask
        // which of them changed and has to read both again.
        kPresetsOrBorderMultiplier = 0x8000,
        kGrayscale = 0x10000,
        kRadius = 0x20000,
        kIlluminationSource = 0x40000,
        kMultiply = 0x80000,
        kGamma = 0x100000,
        kIllumination = 0x200000,
        kSingleLight = 0x400000,
        kSingleLightPlace = 0x800000,
        kSingleLightColor = 0x1000000,
        kSingleLightIntensity = 0x2000000,
        kSingleLightDiameter = 0x4000000,
    };

    PanoramaOptionsImpl();

    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER

    static int32_t AutoCubeFaceSize(int32_t width);
    static std::vector<HemisphereBorder> DefaultBorders();

    int32_t GetVersion() override { return 5; }
    bool GetShowPanorama() override { return showPanorama_; }
    void SetShowPanorama(bool show) override;
    int32_t GetPanoramaWidth() override { return width_; }
    bool SetPanoramaWidth(int32_t width) override;
    // Derived rather than stored, because an equirectangular picture spans 360 by 180 degrees:
    // width 1024 gives height 512. The division is on integers, so an odd width rounds down, 1025
    // also giving 512.
    int32_t GetPanoramaHeight() override { return width_ / 2; }
    double GetPanoramaRadiusValue() override { return radius_; }
    // The result is true for any radius; to learn the value in force, read GetPanoramaRadius
    // afterwards.
    bool SetPanoramaRadiusChecked(double radius) override
    {
        SetPanoramaRadius(radius);
        return true;
    }
    void SetExternalHDREnabled(bool on) override;
    bool GetExternalHDREnabled() override { return externalHdr_; }
    // An empty path is reported as null, so callers must test for it before using the string.
    // Otherwise the pointer leads into path_ and goes stale once the path changes or the object is
    // destroyed.
    const char* GetPanoramaPath() override { return path_.empty() ? nullptr : path_.c_str(); }
    bool SetPanoramaPath(const char* path) override;
    double GetIncreaseLightThreshold() override { return increaseThreshold_; }
    void SetIncreaseLightThreshold(double v) override;
    double GetIncreaseLightsCoeffs() override { return increaseCoeffs_; }
    void SetIncreaseLightsCoeffs(double v) override;
    void SetApplyGammaCorrection(bool on) override;
    bool GetApplyGammaCorrection() override { return gamma_; }
    void SetHemisphereEnabled(bool on) override;
    bool GetHemisphereEnabled() override { return hemisphere_; }
    // Valid border indices run from 0 to this count minus 1.
    int32_t GetHemisphereBorderCount() override { return int32_t(borders_.size()); }
    int32_t AddHemisphereBorder(int32_t position, double angle, const double color[3], double cosinePower,
                                double multiplier) override;
    void RemoveHemisphereBorder(int32_t index) override;
    const double* GetHemisphereBorderColor(int32_t index) override;
    void SetHemisphereBorderColor(int32_t index, const double color[3]) override;
    double GetHemisphereBorderCosinePower(int32_t index) override;
    void SetHemisphereBorderCosinePower(int32_t index, double v) override;
    double GetHemisphereBorderMultiplier(int32_t index) override;
    void SetHemisphereBorderMultiplier(int32_t index, double v) override;
    double GetHemisphereBorderAngle(int32_t index) override;
    void SetHemisphereBorderAngle(int32_t index, double v) override;
    void SetLightSourcesEnabled(bool on) override;
    bool GetLightSourcesEnabled() override { return lightSources_; }
    // The light source values that go through storeAndFire share one event bit, so a listener
    // rereads the group. The event goes out even when the value is the same as before, and the
    // value is stored as given, with no range check.
    void SetLightSourceDiameter(double v) override { storeAndFire(lightDiameter_, v, kLightSourceValues); }
    void SetLightSourceIntervalParallel(double v) override { storeAndFire(intervalParallel_, v, kLightSourceValues); }
    void SetLightSourceIntervalMeridian(double v) override { storeAndFire(intervalMeridian_, v, kLightSourceValues); }
    void SetLightSourcePupilSize(double v) override { storeAndFire(pupilSize_, v, kLightSourceValues); }
    void SetEnableIlluminationPresets(bool on) override;
    bool GetEnableIlluminationPresets() override { return presets_; }
    double GetLightSourceDiameter() override { return lightDiameter_; }
    double GetLightSourceIntervalParallel() override { return intervalParallel_; }
    double GetLightSourceIntervalMeridian() override { return intervalMeridian_; }
    double GetLightSourcePupilSize() override { return pupilSize_; }
    double GetLightSourceColorMultiplier() override { return lightMultiplier_; }
    void SetLightSourceColorMultiplier(double v) override { storeAndFire(lightMultiplier_, v, kLightSourceValues); }
    bool GetLightSourceIsLightsInUpperHemisphereOnly() override { return upperOnly_; }
    void SetLightSourceIsLightsInUpperHemisphereOnly(bool on) override;
    // The automatic and the chosen size live in separate fields, and the flag picks between them.
    // With the initial values this returns 256; with the flag off it would return 512.
    int32_t GetCubeMapSize() override { return autoCubeMapSize_ ? autoCubeFaceSize_ : cubeFaceSize_; }
    void SetCubeMapSize(int32_t size) override;
    bool GetAutoCubeMapSize() override { return autoCubeMapSize_; }
    void SetAutoCubeMapSize(bool on) override;
    void SaveToXml(pug::xml_node& element) override;
    void LoadFromXml(const pug::xml_node& element, int32_t version) override;
    IPanoramaOptions* Clone() override;
    bool GetGrayscale() override { return grayscale_; }
    void SetGrayscale(bool on) override;
    double GetFocusDistance() override { return focusDistance_; }
    void SetFocusDistance(double distance) override;
    double GetPanoramaRadius() override { return radius_; }
    void SetPanoramaRadius(double radius) override;
    IIlluminationSource* GetIlluminationSource() override { return source_; }
    // Stores the pointer without firing; telling listeners is a separate step, for which the class
    // has AnnounceIlluminationSourceChange.
    IPanoramaOptions* SetIlluminationSource(IIlluminationSource* source) override
    {
        source_ = source;
        return this;
    }
    double GetMultiplyCoeff() override { return multiply_; }
    void SetMultiplyCoeff(double v) override;
    void AnnounceIlluminationSourceChange() override;
    void AnnounceIlluminationChange() override;
    void UseIlluminationPresetsOnly(double radius) override;
    int32_t GetSelectedZone() override { return zone_; }
    // Neither checks the number nor fires an event; returning this allows
    // SetSelectedZone(2)->SetSelectedPeg(1).
    IPanoramaOptions* SetSelectedZone(int32_t zone) override
    {
        zone_ = zone;
        return this;
    }
    int32_t GetSelectedPeg() override { return peg_; }
    IPanoramaOptions* SetSelectedPeg(int32_t peg) override
    {
        peg_ = peg;
        return this;
    }

    void SetSingleLightEnabled(bool on) override;
    bool GetSingleLightEnabled() override { return false; }
    void SetSingleLightColor(const double color[3]) override;
    // Points at the three doubles inside this object, so the caller sees later colour changes
    // through it and must not keep it beyond the object's life.
    const double* GetSingleLightColor() override { return singleColor_; }
    void SetSingleLightIntensity(double v) override;
    double GetSingleLightIntensity() override { return singleIntensity_; }
    void SetSingleLightDiameter(double v) override;
    double GetSingleLightDiameter() override { return singleDiameter_; }
    void SetSingleLightElevation(double v) override;
    double GetSingleLightElevation() override { return singleElevation_; }
    void SetSingleLightAzimuth(double v) override;
    double GetSingleLightAzimuth() override { return singleAzimuth_; }

    // A view without a copy: references to single borders can go stale as soon as borders are
    // added or removed.
    const std::vector<HemisphereBorder>& Borders() const { return borders_; }

private:
    // Member by member: the path and borders are duplicated, while the copy's source_ points at
    // the same illumination source. Being private, it can be used only from within the class.
    PanoramaOptionsImpl(const PanoramaOptionsImpl&) = default;
    void fire(int32_t bits) { Fire(this, bits, nullptr); }
    // Fires on every call, changed or not. T is deduced from both field and value, so the two must
    // have exactly the same type; an int literal for a double field does not compile.
    template <typename T>
    void storeAndFire(T& field, T value, int32_t bits)
    {
        // Stored before firing, so that a listener calling the getter during the event reads the
        // new value.
        field = value;
        fire(bits);
    }
    // The quieter twin of storeAndFire, for values where setting the same thing again should not
    // disturb listeners.
    template <typename T>
    void changeAndFire(T& field, T value, int32_t bits)
    {
        // An exact comparison: the smallest difference in a double counts as a change, and so does
        // NaN, which never equals itself.
        if (field == value)
            return;
        field = value;
        fire(bits);
    }
    HemisphereBorder* border(int32_t index);

    bool showPanorama_ = true;
    int32_t autoCubeFaceSize_ = 256;
    int32_t cubeFaceSize_ = 512;
    bool autoCubeMapSize_ = true;
    int32_t width_ = 1024;
    bool externalHdr_ = false;
    bool gamma_ = false;
    std::string path_;
    double increaseThreshold_ = 1.0;
    double increaseCoeffs_ = 1.0;
    bool hemisphere_ = false;
    std::vector<HemisphereBorder> borders_;
    bool lightSources_ = false;
    double lightDiameter_ = 50;
    double intervalParallel_ = 12;
    double intervalMeridian_ = 12;
    double pupilSize_ = 4;
    double lightMultiplier_ = 1;
    bool upperOnly_ = false;
    bool presets_ = false;
    bool grayscale_ = false;
    double focusDistance_ = 600;
    double radius_ = 5000;
    // A plain pointer that takes no reference, so the source has to outlive its use through this
    // object.
    IIlluminationSource* source_ = nullptr;
    double multiply_ = 1;
    int32_t zone_ = 1;
    int32_t peg_ = 0;
    bool singleLight_ = false;
    // Red, green and blue at 1 each, which is white.
    double singleColor_[3] = {1, 1, 1};
    double singleIntensity_ = 100;
    double singleElevation_ = 60;
    double singleAzimuth_ = 300;
    double singleDiameter_ = 200;
};
