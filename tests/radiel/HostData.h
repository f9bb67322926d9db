// A host scene for the tests: it keeps the environment it is given and
// answers nothing else.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"

class HostData : public IHDRData {
public:
    ~HostData() { SetEnvironment(nullptr); }
    int32_t GetVersion() override { return 31; }
    int32_t GetKind() override { return 1; }
    IEnvironment* GetEnvironment() override { return env_.get(); }
    void SetEnvironment(IEnvironment* env) override { env_ = env; }
    const gemrender::POLYHEDRON* GetPolyhedron() override { return nullptr; }
    CONFORM* GetViewA() override { return nullptr; }
    double CallCrystalOperation() override { return 0; }
    double GetValueA() override { return 0; }
    double GetValueB() override { return 0; }
    CONFORM* GetViewB() override { return nullptr; }
    IObserverImage* GetObserverImage() override { return nullptr; }
    void SetObserverImage(IObserverImage*) override {}
    uint8_t GetFlag() override { return 0; }
    int32_t GetStereoMode() override { return 0; }
    double GetCameraShift() override { return 0; }
    IHDRExData* GetHDRExData() override { return nullptr; }
    void SetFlag(uint8_t) override {}
    int32_t GetCountA() override { return 0; }
    int32_t GetCountB() override { return 0; }
    void SetValueA(double) override {}
    void SetValueB(double) override {}
    IObserverImage* GetObserverImage2() override { return nullptr; }

private:
    qvl::SmartPtr<IEnvironment> env_;
};
