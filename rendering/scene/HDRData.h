// The data object through which the renderer document talks to the HDR
// library: the library's environment and extension data attach to it, and
// it carries two view placements and a few rendering values.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IRadiel.h"

#include "devoru/Devoru.h"
#include "gemrender/Polyhedron.h"

namespace gemrender {

class IDCSceneDoc;

class CHDRData : public IHDRData {
public:
    // Asks the library for this object's extension data.
    CHDRData(IDCSceneDoc* document, IRadiel* library);
    ~CHDRData();
    CHDRData(const CHDRData&) = delete;
    CHDRData& operator=(const CHDRData&) = delete;

    int32_t GetVersion() override { return 31; }
    int32_t GetKind() override { return 1; }
    IEnvironment* GetEnvironment() override { return environment_; }
    void SetEnvironment(IEnvironment* env) override;
    const POLYHEDRON* GetPolyhedron() override;
    CONFORM* GetViewA() override { return &viewA_; }
    double CallCrystalOperation() override;
    double GetValueA() override { return valueA_; }
    double GetValueB() override { return valueB_; }
    CONFORM* GetViewB() override { return &viewB_; }
    IObserverImage* GetObserverImage() override { return observerImage_.get(); }
    void SetObserverImage(IObserverImage* image) override { observerImage_ = image; }
    uint8_t GetFlag() override { return flag_; }
    int32_t GetStereoMode() override;
    double GetCameraShift() override;
    IHDRExData* GetHDRExData() override { return exData_; }
    void SetFlag(uint8_t flag) override { flag_ = flag; }
    int32_t GetCountA() override { return countA_; }
    int32_t GetCountB() override { return countB_; }
    void SetValueA(double v) override { valueA_ = v; }
    void SetValueB(double v) override;
    IObserverImage* GetObserverImage2() override { return GetObserverImage(); }

    double ValueC() const { return valueC_; }

private:
    void* reserved_ = nullptr;
    IEnvironment* environment_ = nullptr;
    IHDRExData* exData_ = nullptr;
    uint8_t flag_ = 1;
    IDCSceneDoc* document_;
    CONFORM viewA_;
    CONFORM viewB_;
    double valueA_ = 0;
    double valueB_ = 0;
    double valueC_ = 1.0;
    int32_t countA_ = 0;
    int32_t countB_ = 0;
    qvl::SmartPtr<IObserverImage> observerImage_;
};

}  // namespace gemrender
