// A host scene for the tests: it keeps the environment it is given and
// answers nothing else.
#pragma once

#include "radiel/IEnvironment.h"
#include "radiel/IHDRData.h"

#include <algorithm>

class HostData : public IHDRData {
public:
    // Drops the environment while the members still exist. Inside a destructor the virtual call
    // reaches this class's own SetEnvironment, not an override in a derived scene.
    ~HostData() { SetEnvironment(nullptr); }
    int32_t GetVersion() override { return 31; }
    int32_t GetKind() override { return 1; }
    IEnvironment* GetEnvironment() override { return env_.get(); }
    // The smart pointer keeps the environment, so a test may let its own pointer go once the scene
    // has it.
    void SetEnvironment(IEnvironment* env) override { env_ = env; }
    const gemrender::PolyhedronArrays* GetPolyhedron() override { return nullptr; }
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

// The host's illumination source: a gamma and a colour matrix pair that
// the tests set; `hasMatrices` false writes no matrices.
class TestIlluminationSource : public IIlluminationSource {
public:
    int Kind() override { return 2; }
    bool IsModifiedAny() override { return false; }
    // Nothing is cleared, as IsModifiedAny stays false; the count lets a test see how often it was
    // called.
    void ClearModified() override { ++refreshes; }
    gemrender::TestLight* GetLighting() override { return nullptr; }
    gemrender::NonLinTrans3d* GetColourTransform() override { return nullptr; }
    void DrawLighting(gemrender::TestLight*, float* const*, int32_t, int32_t, gemrender::NonLinTrans3d*) override {}
    void GetGamma(double& g) override { g = gamma; }
    void GetColourMatrices(double M[9], double Minv[9]) override
    {
        // Without matrices both arrays keep whatever the caller put in them, which lets a test see
        // the caller's own defaults.
        if (!hasMatrices)
            return;
        std::copy(m, m + 9, M);
        std::copy(minv, minv + 9, Minv);
    }

    // This is 1 / 2.2, used as an exponent: 0.5 becomes about 0.73.
    double gamma = 0.45454545454545453;
    bool hasMatrices = true;
    // Identity matrices to start with. The two arrays are independent, so a test that changes m
    // has to set the matching minv itself.
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double minv[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int refreshes = 0;
};
