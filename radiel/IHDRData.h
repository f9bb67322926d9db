// The scene description the rendering plug-in hands to the HDR library,
// defined once for both sides. The operations stand in the plug-in's order;
// where the library relies on a place (5, 11, 12, 16, 22) the operation is
// the one the library expects there: the stone's polyhedron, the observer
// image and the HDR extension data.
#pragma once

#include "radiel/RefCount.h"

#include <cstdint>

class CONFORM;
namespace gemrender {
class POLYHEDRON;
}

class IEnvironment;
class IObserverImage;

class IHDRData;

// The HDR library's extension data of one scene. The last three operations
// come after the library's own slots; each does nothing while no renderer
// is attached.
class IHDRExData : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 7
    virtual IHDRData* GetOwner() = 0;
    // Asks the renderer to render again; its answer, 0 without one.
    virtual int32_t Refresh() = 0;
    // The renderer's scene settings take the distance, are marked changed
    // and rendered again.
    virtual void SetLightingDistance(double distance) = 0;
    // Hands the stored observer settings (brightness, enable flag, image)
    // to the renderer again and refreshes; the refresh's answer.
    virtual int32_t ReapplyObserver() = 0;
};

// The host document as the environment sees it (its illumination source).
class IIlluminationSource {
public:
    virtual ~IIlluminationSource() = default;
};

class IHDRData {
public:
    virtual int32_t GetVersion() = 0;                          // 1: 31
    virtual int32_t GetKind() = 0;                             // 2: 1
    virtual IEnvironment* GetEnvironment() = 0;                // 3: not counted for the caller
    virtual void SetEnvironment(IEnvironment* env) = 0;        // 4: keeps a counted reference
    virtual const gemrender::POLYHEDRON* GetPolyhedron() = 0;  // 5: the stone's, or null
    virtual CONFORM* GetViewA() = 0;                           // 6
    virtual double CallCrystalOperation() = 0;                 // 7: the stone's refractive index
    virtual double GetValueA() = 0;                            // 8
    virtual double GetValueB() = 0;                            // 9
    virtual CONFORM* GetViewB() = 0;                           // 10
    virtual IObserverImage* GetObserverImage() = 0;            // 11
    virtual void SetObserverImage(IObserverImage* image) = 0;  // 12: counted
    virtual uint8_t GetFlag() = 0;                             // 13
    virtual int32_t GetStereoMode() = 0;                       // 14
    virtual double GetCameraShift() = 0;                       // 15
    virtual IHDRExData* GetHDRExData() = 0;                    // 16: not counted for the caller
    virtual void SetFlag(uint8_t flag) = 0;                    // 17
    virtual int32_t GetCountA() = 0;                           // 18
    virtual int32_t GetCountB() = 0;                           // 19
    virtual void SetValueA(double v) = 0;                      // 20
    virtual void SetValueB(double v) = 0;                      // 21: passed on to the environment
    virtual IObserverImage* GetObserverImage2() = 0;           // 22

protected:
    ~IHDRData() = default;
};
