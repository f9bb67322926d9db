// The environment object: the lighting around the stone, with its panorama
// options.
#pragma once

#include "radiel/IHDRData.h"
#include "radiel/RefCount.h"

class IPanoramaOptions : public IRefCount {
public:
    virtual void SetIlluminationSource(IIlluminationSource* source) = 0;
    virtual double GetFocusDistance() = 0;
    virtual void SetFocusDistance(double distance) = 0;
};

class IEnvironment : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;
    virtual IIlluminationSource* GetIlluminationSource() = 0;
    // Stores the source (not counted) and passes it to the options.
    virtual void SetIlluminationSource(IIlluminationSource* source) = 0;
    virtual int32_t GetKind() = 0;
    virtual int32_t GetUserTag() = 0;
    virtual void SetUserTag(int32_t tag) = 0;
    // Not counted for the caller.
    virtual IPanoramaOptions* GetPanoramaOptions() = 0;
    virtual void Invalidate() = 0;
    virtual bool IsInvalid() = 0;
};

// The photograph of the person looking at the stone.
class IObserverImage : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 1
    virtual double GetBrightness() = 0;
    virtual void SetBrightness(double brightness) = 0;
    virtual const char* GetImagePath() = 0;
    // Loads the photograph; false keeps the old path and pixels.
    virtual bool SetImagePath(const char* path) = 0;
    // RGBA floats, bottom row first; null without a photograph.
    virtual const float* GetImagePixels() = 0;
    virtual void SetChanged(bool changed) = 0;
    virtual bool IsChanged() = 0;
};
