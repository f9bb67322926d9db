// The environment and its panorama options.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/environment/PanoramaOptions.h"

#include <string>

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
