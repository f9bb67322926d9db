// The environment and its panorama options.
#pragma once

#include "radiel/IEnvironment.h"

class PanoramaOptionsImpl : public IPanoramaOptions, public qvl::SmartObject {
public:
    QVL_COUNTED_OBJECT
    void SetIlluminationSource(IIlluminationSource* source) override { source_ = source; }
    IIlluminationSource* IlluminationSource() const { return source_; }
    double GetFocusDistance() override { return focusDistance_; }
    void SetFocusDistance(double d) override { focusDistance_ = d; }

private:
    IIlluminationSource* source_ = nullptr;
    double focusDistance_ = 0;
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
    void Invalidate() override { invalid_ = true; }
    bool IsInvalid() override { return invalid_; }

private:
    IIlluminationSource* illuminationSource_ = nullptr;
    bool invalid_ = true;
    qvl::SmartPtr<PanoramaOptionsImpl> options_;
    int32_t kind_;
    int32_t userTag_ = 0;
};
