// The rendering and caustics options of a scene.
#pragma once

#include "radiel/IOptions.h"
#include "radiel/core/Events.h"

// General rendering settings. Only the exposure multiplier and grayscale raise events, 1 and 2;
// the inline setters just store, so a caller that changes them must arrange any redraw itself.
class RenderingOptionsImpl : public IRenderingOptions5,
                             public IEventsContainer,
                             public EventsContanerImpl,
                             public qvl::SmartObject {
public:
    explicit RenderingOptionsImpl(IHDRData* owner);
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER

    int32_t GetVersion() override { return 5; }
    bool GetIsBloomOn() override { return bloom_; }
    void SetIsBloomOn(bool on) override { bloom_ = on; }
    bool GetIsAntialiasingOn() override { return antialiasing_; }
    void SetIsAntialiasingOn(bool on) override { antialiasing_ = on; }
    double GetExposureMultiplier() override { return exposure_; }
    void SetExposureMultiplier(double v) override;
    double GetExposureMultiplierStep() override { return exposureStep_; }
    void SetExposureMultiplierStep(double v) override { exposureStep_ = v; }
    void Save(pug::xml_node& node) override;
    void Load(const pug::xml_node& node) override;
    // Accepts 0 to 2 and turns anything larger into 1, not into the nearest limit: 2 stays 2, but
    // 3 becomes 1. The stored value is therefore always in range.
    void SetAntialiasingQuality(uint32_t quality) override { antialiasingQuality_ = quality > 2 ? 1 : int32_t(quality); }
    int32_t GetAntialiasingQuality() override { return antialiasingQuality_; }
    bool GetIsStarsOn() override { return stars_; }
    void SetIsStarsOn(bool on) override { stars_ = on; }
    // Accepts 0 and 1; from 2 upwards the value falls back to 0.
    void SetStarsQuality(uint32_t quality) override { starsQuality_ = quality >= 2 ? 0 : int32_t(quality); }
    int32_t GetStarsQuality() override { return starsQuality_; }
    bool GetGrayscale() override { return grayscale_; }
    void SetGrayscale(bool on) override;
    void Reset() override;
    void SetFlagA(bool on) override { flagA_ = on; }
    bool GetFlagA() override { return false; }
    void SetFlagB(bool on) override { flagB_ = on; }
    bool GetFlagB() override { return false; }

    IHDRData* Owner() const { return owner_; }

private:
    // A plain pointer that may be null. Load follows it to reach the environment, so a non-null
    // owner has to stay alive as long as these options are loaded.
    IHDRData* owner_;
    bool bloom_ = true;
    bool antialiasing_ = true;
    bool stars_ = false;
    // The initialiser matters: Reset, called by the constructor, compares against this value
    // before anything else has written it.
    double exposure_ = 1.0;
    double exposureStep_ = 0.1;
    int32_t antialiasingQuality_ = 2;
    int32_t starsQuality_ = 0;
    bool grayscale_ = false;
    bool flagA_ = false;
    bool flagB_ = false;
};

// Caustics settings plus a snapshot of the dominant light's angles. The snapshot is taken on
// construction, Reset and CopyFrom, and does not follow later changes of the environment until
// RefreshLightAngles is called.
class CausticsOptionsImpl : public ICausticsOptions2,
                            public IEventsContainer,
                            public EventsContanerImpl,
                            public qvl::SmartObject {
public:
    explicit CausticsOptionsImpl(IHDRData* owner);
    // Values copied without events, light angles refreshed.
    explicit CausticsOptionsImpl(ICausticsOptions* other);
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER

    int32_t GetVersion() override { return 1; }
    bool GetBlur() override { return blur_; }
    void SetBlur(bool on) override;
    int32_t GetSliderPos() override { return sliderPos_; }
    // Raises no event, unlike the blur switch (1) and the blur coefficient (2).
    void SetSliderPos(int32_t pos) override { sliderPos_ = pos; }
    double GetBlurCoeff() override { return blurCoeff_; }
    void SetBlurCoeff(double v) override;
    double GetLightAngle1() override { return angle1_; }
    // Ignores its argument, as does the setter of the second angle: the angles come from the
    // environment, not from callers.
    void SetLightAngle1(double) override {}
    double GetLightAngle2() override { return angle2_; }
    void SetLightAngle2(double) override {}
    void Save(pug::xml_node& node) override;
    void Load(const pug::xml_node& node) override;
    ICausticsOptions* Clone() override;
    void CopyFrom(ICausticsOptions* other) override;
    void Reset() override;
    IHDRData* GetOwner() override { return owner_; }

    // The dominant light's angles from the owner's environment, if any.
    void RefreshLightAngles();

private:
    IHDRData* owner_;
    bool blur_ = true;
    int32_t sliderPos_ = 4;
    double blurCoeff_ = 0.75;
    // Both angles stay 0 on a newly built object until an environment is there to supply them.
    double angle1_ = 0;
    double angle2_ = 0;
};

#include <string>

// Streak settings, with a bit mask for each change so that a listener can tell what to rebuild. It
// has no owner pointer and needs no environment.
class StreakOptionsImpl : public IStreakOptions,
                          public IEventsContainer,
                          public EventsContanerImpl,
                          public qvl::SmartObject {
public:
    StreakOptionsImpl() { Reset(); }
    // Values read through the other's getters (paths unresolved), no events.
    explicit StreakOptionsImpl(IStreakOptions* other);
    QVL_COUNTED_OBJECT
    QVL_EVENTS_CONTAINER

    int32_t GetVersion() override { return 1; }
    // The returned pointer refers to the member string and holds only until that path changes,
    // which a later call with resolve set can itself cause. Copy the text to keep it. The same
    // goes for the eye path.
    const char* GetOccluderCameraPath(bool resolve) override;
    void SetOccluderCameraPath(const char* path, bool resolve) override;
    const char* GetOccluderEyePath(bool resolve) override;
    void SetOccluderEyePath(const char* path, bool resolve) override;
    int32_t GetRadius() override { return radius_; }
    void SetRadius(int32_t v) override { change(radius_, v, 8); }
    double GetThreshold() override { return threshold_; }
    void SetThreshold(double v) override { change(threshold_, v, 1); }
    bool GetEyeOn() override { return eyeOn_; }
    void SetEyeOn(bool on) override;
    int32_t GetNumberOfAngles() override { return angles_; }
    void SetNumberOfAngles(int32_t v) override { change(angles_, v, 8); }
    int32_t GetClusterSize() override { return clusterSize_; }
    // 17 is 16 + 1: the bit that threshold and brightness also send, plus one that no other single
    // setting sends by itself.
    void SetClusterSize(int32_t v) override { change(clusterSize_, v, 17); }
    double GetBrightnessCoefficient() override { return brightness_; }
    void SetBrightnessCoefficient(double v) override { change(brightness_, v, 1); }
    double GetSizeCoefficient() override { return sizeCoefficient_; }
    void SetSizeCoefficient(double v) override { change(sizeCoefficient_, v, 32); }
    int32_t GetSliderPos() override { return sliderPos_; }
    // -1 has all bits set, so a slider move matches every mask a listener may test for.
    void SetSliderPos(int32_t v) override { change(sliderPos_, v, -1); }
    void Save(pug::xml_node& node, bool resolve) override;
    void Load(const pug::xml_node& node, bool resolve) override;
    IStreakOptions* Clone() override;
    void CopyFrom(IStreakOptions* other) override;
    void Reset() override;

private:
    // Stores before firing, so a listener that reads the getters during the event finds the new
    // value. Comparison is exact, and a NaN never equals itself, so setting one fires each time. T
    // is deduced from both arguments, so field and value must have the same type.
    template <typename T>
    void change(T& field, T value, int32_t bits)
    {
        if (field == value)
            return;
        field = value;
        Fire(this, bits, nullptr);
    }
    const char* getPath(std::string& stored, int32_t kind, bool resolve);
    void setPath(std::string& stored, const char* path, int32_t kind, bool resolve, int32_t bits);

    bool eyeOn_ = false;
    int32_t radius_ = 128;
    int32_t angles_ = 6;
    double threshold_ = 5.0;
    int32_t clusterSize_ = 2;
    double brightness_ = 2.0;
    double sizeCoefficient_ = 1.0;
    int32_t sliderPos_ = 4;
    // Both paths have their slashes normalised when set or copied. An empty string means that no
    // image is chosen.
    std::string cameraPath_;
    std::string eyePath_ = "occluderEye.png";
};
