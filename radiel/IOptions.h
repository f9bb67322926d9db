// The option objects of a scene's HDR extension data: rendering options
// and caustics options. Setters that change a value fire event bits to the
// object's subscribers.
#pragma once

#include "radiel/RefCount.h"

#include <cstdint>

namespace pug {
class xml_node;
}

class IHDRData;

class IRenderingOptions : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 5
    virtual bool GetIsBloomOn() = 0;
    virtual void SetIsBloomOn(bool on) = 0;
    virtual bool GetIsAntialiasingOn() = 0;
    virtual void SetIsAntialiasingOn(bool on) = 0;
    virtual double GetExposureMultiplier() = 0;
    // Fires 1 when the value changes by more than the machine epsilon.
    virtual void SetExposureMultiplier(double v) = 0;
    virtual double GetExposureMultiplierStep() = 0;
    virtual void SetExposureMultiplierStep(double v) = 0;
    virtual void Save(pug::xml_node& node) = 0;
    virtual void Load(const pug::xml_node& node) = 0;
    // Values above 2 (as unsigned) become 1.
    virtual void SetAntialiasingQuality(uint32_t quality) = 0;
    virtual int32_t GetAntialiasingQuality() = 0;
    virtual bool GetIsStarsOn() = 0;
    virtual void SetIsStarsOn(bool on) = 0;
    // Values of 2 or more (as unsigned) become 0.
    virtual void SetStarsQuality(uint32_t quality) = 0;
    virtual int32_t GetStarsQuality() = 0;
    virtual bool GetGrayscale() = 0;
    // Fires 2 on a change.
    virtual void SetGrayscale(bool on) = 0;
    virtual void Reset() = 0;
    virtual void SetFlagA(bool on) = 0;
    virtual bool GetFlagA() = 0;  // always false
    virtual void SetFlagB(bool on) = 0;
    virtual bool GetFlagB() = 0;  // always false
};

class IRenderingOptions5 : public IRenderingOptions {};

class ICausticsOptions : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 1
    virtual bool GetBlur() = 0;
    // Fires 1 on a change.
    virtual void SetBlur(bool on) = 0;
    virtual int32_t GetSliderPos() = 0;
    virtual void SetSliderPos(int32_t pos) = 0;
    virtual double GetBlurCoeff() = 0;
    // Fires 2 on a change.
    virtual void SetBlurCoeff(double v) = 0;
    // The dominant light's azimuth and elevation as last refreshed; the
    // setters do nothing.
    virtual double GetLightAngle1() = 0;
    virtual void SetLightAngle1(double v) = 0;
    virtual double GetLightAngle2() = 0;
    virtual void SetLightAngle2(double v) = 0;
    virtual void Save(pug::xml_node& node) = 0;
    virtual void Load(const pug::xml_node& node) = 0;
    // Count 0; the caller counts it up.
    virtual ICausticsOptions* Clone() = 0;
    virtual void CopyFrom(ICausticsOptions* other) = 0;
    virtual void Reset() = 0;
    virtual IHDRData* GetOwner() = 0;
};

class ICausticsOptions2 : public ICausticsOptions {};

// The star-streak effect and its occluder images. The path getters and
// setters resolve stored names through the texture libraries when asked.
class IStreakOptions : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 1
    virtual const char* GetOccluderCameraPath(bool resolve) = 0;
    virtual void SetOccluderCameraPath(const char* path, bool resolve) = 0;
    virtual const char* GetOccluderEyePath(bool resolve) = 0;
    virtual void SetOccluderEyePath(const char* path, bool resolve) = 0;
    virtual int32_t GetRadius() = 0;
    virtual void SetRadius(int32_t v) = 0;
    virtual double GetThreshold() = 0;
    virtual void SetThreshold(double v) = 0;
    virtual bool GetEyeOn() = 0;
    virtual void SetEyeOn(bool on) = 0;
    virtual int32_t GetNumberOfAngles() = 0;
    virtual void SetNumberOfAngles(int32_t v) = 0;
    virtual int32_t GetClusterSize() = 0;
    virtual void SetClusterSize(int32_t v) = 0;
    virtual double GetBrightnessCoefficient() = 0;
    virtual void SetBrightnessCoefficient(double v) = 0;
    virtual double GetSizeCoefficient() = 0;
    virtual void SetSizeCoefficient(double v) = 0;
    virtual int32_t GetSliderPos() = 0;
    virtual void SetSliderPos(int32_t v) = 0;
    virtual void Save(pug::xml_node& node, bool resolve) = 0;
    virtual void Load(const pug::xml_node& node, bool resolve) = 0;
    virtual IStreakOptions* Clone() = 0;
    virtual void CopyFrom(IStreakOptions* other) = 0;
    virtual void Reset() = 0;
};
