// The environment and its panorama options.
#pragma once

#include "radiel/IEnvironment.h"

#include <string>

class PanoramaOptionsImpl : public IPanoramaOptions, public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    void SetIlluminationSource(IIlluminationSource* source) override { source_ = source; }
    IIlluminationSource* IlluminationSource() const { return source_; }
    double GetFocusDistance() override { return focusDistance_; }
    void SetFocusDistance(double d) override { focusDistance_ = d; }

    const std::string& PanoramaPath() const { return panoramaPath_; }
    void SetPanoramaPath(std::string path) { panoramaPath_ = std::move(path); }
    bool ExternalHDREnabled() const { return externalHDR_; }
    void SetExternalHDREnabled(bool on) { externalHDR_ = on; }
    bool IlluminationPresetsEnabled() const { return illuminationPresets_; }
    void SetEnableIlluminationPresets(bool on) { illuminationPresets_ = on; }
    bool LightSourcesEnabled() const { return lightSources_; }
    void SetLightSourcesEnabled(bool on) { lightSources_ = on; }
    double LightSourceColorMultiplier() const { return lightSourceColorMultiplier_; }
    void SetLightSourceColorMultiplier(double m) { lightSourceColorMultiplier_ = m; }
    bool UpperHemisphereOnly() const { return upperHemisphereOnly_; }
    void SetLightSourceIsLightsInUpperHemisphereOnly(bool on) { upperHemisphereOnly_ = on; }

private:
    IIlluminationSource* source_ = nullptr;
    double focusDistance_ = 0;
    std::string panoramaPath_;
    bool externalHDR_ = false;
    bool illuminationPresets_ = false;
    bool lightSources_ = false;
    double lightSourceColorMultiplier_ = 1.0;
    bool upperHemisphereOnly_ = false;
};

class EnvironmentImpl : public IEnvironment, public qvl::SmartObject {
public:
    explicit EnvironmentImpl(int32_t kind = 0);
    QVL_COUNTED_OBJECT
    int32_t GetVersion() override { return 4; }
    IIlluminationSource* GetIlluminationSource() override { return illuminationSource_; }
    void SetIlluminationSource(IIlluminationSource* source) override;
    int32_t GetKind() override { return kind_; }
    int32_t GetUserTag() override { return userTag_; }
    void SetUserTag(int32_t tag) override { userTag_ = tag; }
    IPanoramaOptions* GetPanoramaOptions() override { return options_.get(); }
    PanoramaOptionsImpl* Options() const { return options_.get(); }
    void Invalidate() override { invalid_ = true; }
    bool IsInvalid() override { return invalid_; }

private:
    IIlluminationSource* illuminationSource_ = nullptr;
    bool invalid_ = true;
    qvl::SmartPtr<PanoramaOptionsImpl> options_;
    int32_t kind_;
    int32_t userTag_ = 0;
};
