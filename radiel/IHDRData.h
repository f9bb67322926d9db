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
struct PolyhedronArrays;
class TestLight;
class NonLinTrans3d;
}

class IEnvironment;
class IObserverImage;

class IHDRData;

class IInclusionTextureManager;
class IPaperOptions;
class IRenderingOptions5;
class IStreakOptions;
class ICausticsOptions;
class ICausticsOptions2;
class IEnvironment3;
class IHDRDataSerializer;
namespace pug {
class xml_node;
}

// The HDR library's extension data of one scene: the renderer-side option
// objects, the inclusion textures and the shared GL context. The getters
// do not count for the caller. The last three operations come after the
// library's own slots; each does nothing while no renderer is attached.
class IHDRExData : public IRefCount {
public:
    virtual int32_t GetVersion() = 0;  // 7
    virtual IHDRData* GetOwner() = 0;
    virtual void RefreshIllumination() = 0;
    virtual void ApplyIlluminationPresets(double radius) = 0;
    virtual IInclusionTextureManager* GetInclusionTextureManager() = 0;
    virtual IInclusionTextureManager* GetInclusionTextureManagerExt() = 0;
    virtual IPaperOptions* GetPaperOptions() = 0;
    virtual IRenderingOptions5* GetRenderingOptions() = 0;
    virtual IStreakOptions* GetStreakOptions() = 0;
    virtual void CopyStreakOptionsFrom(IStreakOptions* other) = 0;
    virtual void* GetSharedContext() = 0;
    virtual void SetSharedContext(void* context) = 0;
    virtual int32_t SaveToXml(pug::xml_node& element) = 0;
    // Throws the name of a missing "RenderingOptions" or "PaperOptions".
    virtual int32_t LoadFromXml(const pug::xml_node& element) = 0;
    // Events to the data's subscribers: bit 1, bit 2 with data, bit 4
    // (the scene changed).
    virtual void AnnounceEvent1() = 0;
    virtual void AnnounceEvent2(void* data) = 0;
    virtual void CopyPaperOptionsFrom(IPaperOptions* other) = 0;
    // Factories; count 0, null when they cannot allocate.
    virtual IObserverImage* CreateObserverImage() = 0;
    virtual IEnvironment3* CreateEnvironment() = 0;
    virtual IHDRDataSerializer* CreateHDRDataSerializer() = 0;
    virtual void AnnounceEvent4() = 0;
    virtual int32_t RestoreDefaults() = 0;
    virtual ICausticsOptions2* GetCausticsOptions() = 0;
    virtual ICausticsOptions2* GetCausticsOptions2() = 0;
    virtual void CopyCausticsOptionsFrom(ICausticsOptions* other) = 0;
    virtual IPaperOptions* GetPaperOptions2() = 0;
    virtual IRenderingOptions5* GetRenderingOptions2() = 0;
    virtual IStreakOptions* GetStreakOptions2() = 0;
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
// The library calls the lighting refresh (ClearModified), the lighting
// object, the colour transform it passes on, the gamma and the colour
// matrices. The lighting object's own operations belong to the host, so
// the library reaches its add to panorama through DrawLighting.
class IIlluminationSource {
public:
    virtual ~IIlluminationSource() = default;
    virtual int Kind() = 0;
    virtual bool IsModifiedAny() = 0;
    virtual void ClearModified() = 0;
    virtual gemrender::TestLight* GetLighting() = 0;
    virtual gemrender::NonLinTrans3d* GetColourTransform() = 0;
    // The lighting object's add to panorama: adds the lighting seen in
    // every direction into height rows of width float RGBA pixels (row i
    // at polar angle i pi / height) through the colour transform; nothing
    // when the lighting, the rows or the transform are missing.
    virtual void DrawLighting(gemrender::TestLight* lighting, float* const* rows, int32_t width, int32_t height,
                              gemrender::NonLinTrans3d* transform) = 0;
    // The host's colour-model gamma.
    virtual void GetGamma(double& gamma) = 0;
    // The images of the unit vectors under the colour model as columns,
    // and the inverse; both row by row. Nothing without a colour model.
    virtual void GetColourMatrices(double M[9], double Minv[9]) = 0;
};

class IHDRData {
public:
    virtual int32_t GetVersion() = 0;                          // 1: 31
    virtual int32_t GetKind() = 0;                             // 2: 1
    virtual IEnvironment* GetEnvironment() = 0;                // 3: not counted for the caller
    virtual void SetEnvironment(IEnvironment* env) = 0;        // 4: keeps a counted reference
    virtual const gemrender::PolyhedronArrays* GetPolyhedron() = 0;  // 5: the stone's, or null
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
