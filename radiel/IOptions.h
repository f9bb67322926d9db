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

class IPaperOptions;

// Makes the paper's square float RGB picture from the paper options.
class IPaperGenerator : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 1
    virtual void Reset() = 0;
    // Rows of N x 3 floats, N = GetTextureName; null when none can be made.
    virtual float* GetPixels(IPaperOptions* options) = 0;
};

// The sheet of paper under the stone.
class IPaperOptions : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 1
    virtual bool GetShowPaper() = 0;
    virtual void SetShowPaper(bool on) = 0;
    virtual const char* GetTexturePath() = 0;
    // A name of no existing file stores "".
    virtual void SetTexturePath(const char* path) = 0;
    virtual double GetPaperSize() = 0;
    virtual void SetPaperSize(double v) = 0;
    virtual double GetDistance() = 0;
    virtual void SetDistance(double v) = 0;
    virtual double GetPaperColorRed() = 0;
    virtual void SetPaperColorRed(double v) = 0;
    virtual double GetPaperColorGreen() = 0;
    virtual void SetPaperColorGreen(double v) = 0;
    virtual double GetPaperColorBlue() = 0;
    virtual void SetPaperColorBlue(double v) = 0;
    virtual bool GetIsGridGeneratingOn() = 0;
    virtual void SetIsGridGeneratingOn(bool on) = 0;
    virtual double GetGridStep() = 0;
    virtual void SetGridStep(double v) = 0;
    virtual double GetGridThickness() = 0;
    virtual void SetGridThickness(double v) = 0;
    virtual double GetGridColorRed() = 0;
    virtual void SetGridColorRed(double v) = 0;
    virtual double GetGridColorGreen() = 0;
    virtual void SetGridColorGreen(double v) = 0;
    virtual double GetGridColorBlue() = 0;
    virtual void SetGridColorBlue(double v) = 0;
    // The side of the square paper texture in pixels.
    virtual int32_t GetTextureName() = 0;
    virtual void SetTextureName(int32_t v) = 0;
    // 0 with the picture's size; 2 (outputs untouched) when unreadable.
    virtual int32_t GetImageSize(const char* path, int32_t* width, int32_t* height) = 0;
    virtual void Save(pug::xml_node& node) = 0;
    // Throws qvl::Exception("PaperColor") or ("GridColor") when missing.
    virtual void Load(const pug::xml_node& node) = 0;
    virtual bool GetGrayscale() = 0;
    virtual void SetGrayscale(bool on) = 0;
    virtual IPaperOptions* Clone() = 0;
    virtual void CopyFrom(IPaperOptions* other) = 0;
    virtual bool GetAutoDistance() = 0;
    virtual void SetAutoDistance(bool on) = 0;
    virtual double GetMinimumDistance() = 0;
    virtual void SetMinimumDistance(double v) = 0;
    // Count 0; the caller counts it up.
    virtual IPaperGenerator* CreatePaperGenerator() = 0;
    virtual double GetMultiplyCoeff() = 0;
    virtual void SetMultiplyCoeff(double v) = 0;
    virtual IHDRData* GetOwner() = 0;
};
