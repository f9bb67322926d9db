// The environment object: the lighting around the stone, with its panorama
// options.
#pragma once

#include "devoru/Devoru.h"
#include "radiel/IHDRData.h"
#include "radiel/RefCount.h"

namespace pug {
class xml_node;
}

// How the environment's panorama is made. Setters fire event bits to the
// options' subscribers (see PanoramaOptionsImpl).
class IPanoramaOptions : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 5
    virtual bool GetShowPanorama() = 0;
    virtual void SetShowPanorama(bool show) = 0;
    virtual int32_t GetPanoramaWidth() = 0;
    // False (unchanged) outside 2..50000.
    virtual bool SetPanoramaWidth(int32_t width) = 0;
    virtual int32_t GetPanoramaHeight() = 0;
    virtual double GetPanoramaRadiusValue() = 0;
    virtual bool SetPanoramaRadiusChecked(double radius) = 0;
    virtual void SetExternalHDREnabled(bool on) = 0;
    virtual bool GetExternalHDREnabled() = 0;
    // Null when there is none.
    virtual const char* GetPanoramaPath() = 0;
    // False (path emptied) when the file does not exist.
    virtual bool SetPanoramaPath(const char* path) = 0;
    virtual double GetIncreaseLightThreshold() = 0;
    virtual void SetIncreaseLightThreshold(double v) = 0;
    virtual double GetIncreaseLightsCoeffs() = 0;
    virtual void SetIncreaseLightsCoeffs(double v) = 0;
    virtual void SetApplyGammaCorrection(bool on) = 0;
    virtual bool GetApplyGammaCorrection() = 0;
    virtual void SetHemisphereEnabled(bool on) = 0;
    virtual bool GetHemisphereEnabled() = 0;
    virtual int32_t GetHemisphereBorderCount() = 0;
    // Inserted in angle order; answers position.
    virtual int32_t AddHemisphereBorder(int32_t position, double angle, const double color[3], double cosinePower,
                                        double multiplier) = 0;
    virtual void RemoveHemisphereBorder(int32_t index) = 0;
    // Null for an index out of range.
    virtual const double* GetHemisphereBorderColor(int32_t index) = 0;
    virtual void SetHemisphereBorderColor(int32_t index, const double color[3]) = 0;
    virtual double GetHemisphereBorderCosinePower(int32_t index) = 0;
    virtual void SetHemisphereBorderCosinePower(int32_t index, double v) = 0;
    virtual double GetHemisphereBorderMultiplier(int32_t index) = 0;
    virtual void SetHemisphereBorderMultiplier(int32_t index, double v) = 0;
    virtual double GetHemisphereBorderAngle(int32_t index) = 0;
    virtual void SetHemisphereBorderAngle(int32_t index, double v) = 0;
    virtual void SetLightSourcesEnabled(bool on) = 0;
    virtual bool GetLightSourcesEnabled() = 0;
    virtual void SetLightSourceDiameter(double v) = 0;
    virtual void SetLightSourceIntervalParallel(double v) = 0;
    virtual void SetLightSourceIntervalMeridian(double v) = 0;
    virtual void SetLightSourcePupilSize(double v) = 0;
    virtual void SetEnableIlluminationPresets(bool on) = 0;
    virtual bool GetEnableIlluminationPresets() = 0;
    virtual double GetLightSourceDiameter() = 0;
    virtual double GetLightSourceIntervalParallel() = 0;
    virtual double GetLightSourceIntervalMeridian() = 0;
    virtual double GetLightSourcePupilSize() = 0;
    virtual double GetLightSourceColorMultiplier() = 0;
    virtual void SetLightSourceColorMultiplier(double v) = 0;
    virtual bool GetLightSourceIsLightsInUpperHemisphereOnly() = 0;
    virtual void SetLightSourceIsLightsInUpperHemisphereOnly(bool on) = 0;
    virtual int32_t GetCubeMapSize() = 0;
    virtual void SetCubeMapSize(int32_t size) = 0;
    virtual bool GetAutoCubeMapSize() = 0;
    virtual void SetAutoCubeMapSize(bool on) = 0;
    virtual void SaveToXml(pug::xml_node& element) = 0;
    // Throws qvl::Exception("HemisphereBorder") when the border count does
    // not match the borders stored.
    virtual void LoadFromXml(const pug::xml_node& element, int32_t version) = 0;
    virtual IPanoramaOptions* Clone() = 0;
    virtual bool GetGrayscale() = 0;
    virtual void SetGrayscale(bool on) = 0;
    virtual double GetFocusDistance() = 0;
    virtual void SetFocusDistance(double distance) = 0;
    virtual double GetPanoramaRadius() = 0;
    virtual void SetPanoramaRadius(double radius) = 0;
    virtual IIlluminationSource* GetIlluminationSource() = 0;
    virtual IPanoramaOptions* SetIlluminationSource(IIlluminationSource* source) = 0;
    virtual double GetMultiplyCoeff() = 0;
    virtual void SetMultiplyCoeff(double v) = 0;
    virtual void AnnounceIlluminationSourceChange() = 0;
    virtual void AnnounceIlluminationChange() = 0;
    virtual void UseIlluminationPresetsOnly(double radius) = 0;
    virtual int32_t GetSelectedZone() = 0;
    virtual IPanoramaOptions* SetSelectedZone(int32_t zone) = 0;
    virtual int32_t GetSelectedPeg() = 0;
    virtual IPanoramaOptions* SetSelectedPeg(int32_t peg) = 0;
};

class IPanoramaOptionsSingleLight : public IPanoramaOptions {
public:
    virtual void SetSingleLightEnabled(bool on) = 0;
    // Always false.
    virtual bool GetSingleLightEnabled() = 0;
    virtual void SetSingleLightColor(const double color[3]) = 0;
    virtual const double* GetSingleLightColor() = 0;
    virtual void SetSingleLightIntensity(double v) = 0;
    virtual double GetSingleLightIntensity() = 0;
    virtual void SetSingleLightDiameter(double v) = 0;
    virtual double GetSingleLightDiameter() = 0;
    virtual void SetSingleLightElevation(double v) = 0;
    virtual double GetSingleLightElevation() = 0;
    virtual void SetSingleLightAzimuth(double v) = 0;
    virtual double GetSingleLightAzimuth() = 0;
};

// The lighting around the stone: an HDR panorama made from its options,
// its cube-map texture and the light queries of the renderers.
class IEnvironment : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 4
    virtual IIlluminationSource* GetIlluminationSource() = 0;
    // Stores the source (not counted) and passes it to the options.
    virtual void SetIlluminationSource(IIlluminationSource* source) = 0;
    virtual void RefreshIllumination() = 0;
    virtual void AnnounceIlluminationChange() = 0;
    // These bring the panorama up to date first; 0 / null without one.
    virtual int32_t GetPanoramaWidth() = 0;
    virtual int32_t GetPanoramaHeight() = 0;
    virtual int32_t GetKind() = 0;
    virtual float* GetPanoramaPixels() = 0;
    // 2 when a cube map exists; else builds it (context current): 0.
    virtual int32_t CreateCubeMap() = 0;
    // -1 without a cube map or with the panorama hidden.
    virtual int32_t GetCubeMapTexture() = 0;
    virtual int32_t GetCubeFaceTexture(int32_t face) = 0;
    virtual int32_t GetUserTag() = 0;
    virtual void SetUserTag(int32_t tag) = 0;
    // Not counted for the caller.
    virtual IPanoramaOptionsSingleLight* GetPanoramaOptions() = 0;
    virtual void SetPanoramaOptions(IPanoramaOptionsSingleLight* options) = 0;
    virtual void Invalidate() = 0;
    virtual void SaveToXml(pug::xml_node& node) = 0;
    // Throws qvl::Exception("Panorama") without a "Panorama" element.
    virtual void LoadFromXml(const pug::xml_node& node, int32_t version) = 0;
    // BGR floats, width x width/2; null when none can be made.
    virtual float* GetPreviewPixels(int32_t width) = 0;
    virtual IEnvironment* Clone() = 0;
    // 2 when no cube map exists; else refills it: 0.
    virtual int32_t UpdateCubeMap() = 0;
    virtual bool IsInvalid() = 0;
    virtual void GetHemisphereColor(const DEVORU& direction, double out[3]) = 0;
    virtual void GetDirectionColor(const DEVORU& direction, double out[3]) = 0;
    virtual void GetDominantLightDirection(DEVORU& out) = 0;
    // The rotation carrying the dominant light onto +z, and its inverse.
    virtual void GetDominantLightFrame(CONFORM& toLight, CONFORM& fromLight) = 0;
    virtual void Reserved(void* unused) = 0;
    virtual void GetSkyIrradiance(double out[3]) = 0;
    virtual void SetSkyIrradiance(const double value[3]) = 0;
    virtual void SetHemisphereColorOverride(bool on, const double* color) = 0;
    virtual void SetDirectionColorOverride(bool on, const double* color) = 0;
    virtual bool HasDominantLight() = 0;
    virtual void GetDominantLightColor(double out[3]) = 0;
    virtual void GetDominantLightAngles(double out[3]) = 0;
    virtual bool SavePanoramaHdr(const char* path) = 0;
    virtual int32_t GetPanoramaFormatCount() = 0;
    virtual const char* GetPanoramaFormatMask(int32_t index) = 0;
    virtual const char* GetPanoramaFormatName(int32_t index) = 0;
};

class IEnvironment2 : public IEnvironment {};
class IEnvironment3 : public IEnvironment2 {};

// The photograph of the person looking at the stone.
class IObserverImage : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 1
    virtual double GetBrightness() = 0;
    virtual void SetBrightness(double brightness) = 0;
    virtual const char* GetImagePath() = 0;
    // Loads the photograph; false keeps the old path and pixels.
    virtual bool SetImagePath(const char* path) = 0;
    // Body measurements: real height, eye column and row, shoulder row (in
    // pixels from the top left) and head tilt in degrees.
    virtual float GetHeight() = 0;
    virtual void SetHeight(double height) = 0;
    virtual int32_t GetEyesX() = 0;
    virtual void SetEyesX(int32_t x) = 0;
    virtual int32_t GetEyesY() = 0;
    virtual void SetEyesY(int32_t y) = 0;
    virtual int32_t GetShoulders() = 0;
    virtual void SetShoulders(int32_t row) = 0;
    virtual float GetHeadAngle() = 0;
    virtual void SetHeadAngle(double degrees) = 0;
    virtual int32_t GetImageWidth() = 0;
    virtual int32_t GetImageHeight() = 0;
    // RGBA floats, bottom row first; null without a photograph.
    virtual const float* GetImagePixels() = 0;
    virtual void SaveToXml(pug::xml_node& element) = 0;
    // Throws "Viewer" when that child is missing.
    virtual bool LoadFromXml(const pug::xml_node& element, int32_t version) = 0;
    virtual IObserverImage* Clone() = 0;
    // Either switch turns the photograph grey; the override is not stored.
    virtual bool GetGrayscale() = 0;
    virtual void SetGrayscale(bool on) = 0;
    virtual bool GetGrayscaleOverride() = 0;
    virtual void SetGrayscaleOverride(bool on) = 0;
    virtual void SetChanged(bool changed) = 0;
    virtual bool IsChanged() = 0;
};
