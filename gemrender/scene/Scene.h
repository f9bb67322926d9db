// The render scene: the one object through which the gem renderer's parts
// meet. It holds the stone, the lighting, the camera, the inclusions, the
// colour pipeline and the tracing parameters.
#pragma once

#include "devoru/Devoru.h"

#include <cstdint>

// The rendering plug-in's inclusion and mesh.
class CInclusion;
struct TEXTURED_POLYHEDRON;

namespace gemrender {

class TestLight;
class RenderBody;
class Objective;
class ETAS_par;
class NonLinTrans3d;
class CIECAM97s;
class TarlList;

// Eye distance, eye angle (radians) and stereo mode; owned by the document.
struct Camera {
    double eyeDistance = 0;
    double eyeAngle = 0;
    int32_t stereoMode = 0;
};

// The stone's inclusions; the array owns its items.
class IInclusionArray {
public:
    virtual int Count() const = 0;
    // Null for an index outside the array.
    virtual CInclusion* GetAt(int index) = 0;
    virtual CInclusion* GetAt2(int index) = 0;
    // Destroys every item and sets the placement to the identity.
    virtual void Clear() = 0;
    // A new item from a mesh under the array's placement, appended.
    virtual CInclusion* AddFromRecord(const TEXTURED_POLYHEDRON& record) = 0;
    virtual CInclusion* AddNew() = 0;
    virtual uint8_t IsEnabled() const = 0;
    virtual void SetEnabled(uint8_t enabled) = 0;
    // Every item composes the placement into its own.
    virtual void MoveAll(const CONFORM& placement) = 0;
    virtual void MoveAll2(const CONFORM& placement) = 0;
    // Every item places its view data, keeping its own placement.
    virtual void PlaceAll(const CONFORM& placement) = 0;
    virtual ~IInclusionArray() = default;
};

class Scene {
public:
    virtual double* AdaptColour(double out[3], double X, double Y, double Z, int32_t kind) = 0;
    virtual ~Scene() = default;

    virtual TestLight* GetLighting() = 0;
    virtual RenderBody* GetRenderBody() = 0;
    virtual IInclusionArray* GetInclusions() = 0;
    virtual void* GetRayPathProbe() = 0;
    virtual void* GetAuxiliarySolid() = 0;
    virtual Camera* GetCamera() = 0;
    virtual Objective* GetObjective() = 0;
    virtual ETAS_par* GetEtasParams() = 0;
    virtual double* GetPerspective() = 0;
    virtual void SetLighting(TestLight* lighting) = 0;
    virtual void SetRenderBody(RenderBody* body) = 0;
    virtual void SetInclusions(IInclusionArray* inclusions) = 0;
    virtual void SetRayPathProbe(void* probe) = 0;
    virtual void SetAuxiliarySolid(void* solid) = 0;
    virtual void SetCamera(Camera* camera) = 0;
    virtual void SetPerspective(double* pair) = 0;
    virtual uint32_t GetReflectionDepth() = 0;
    virtual int32_t GetLastDepth() = 0;
    virtual uint32_t GetFirstDepth() = 0;
    virtual int32_t GetChannelMode() = 0;
    virtual uint32_t GetDisplayFlags() = 0;
    virtual int32_t GetTraceOptions() = 0;
    virtual int32_t GetRenderMode() = 0;
    virtual double GetGamma() = 0;
    virtual double GetReservedFactor2() = 0;
    virtual double GetScale() = 0;
    virtual double GetReservedFactor1() = 0;
    virtual double GetMinSplitArea() = 0;
    virtual double GetPolygonGrowth() = 0;
    virtual void GetSmoothing(double& value, int32_t& count, uint32_t& limit) = 0;
    virtual void GetDefaultOutputMatrix(double out[9]) = 0;
    virtual void GetOutputMatrixPreset(int32_t& out) = 0;
    virtual void GetOutputMatrix(double out[9]) = 0;
    virtual uint32_t GetIlluminant() = 0;
    virtual int32_t GetLightSizeKind() = 0;
    virtual uint32_t GetTransformKind() = 0;
    virtual uint32_t GetSpectralResolution() = 0;
    virtual uint8_t GetNoDispersion() = 0;
    virtual uint8_t GetOptionB() = 0;
    virtual int32_t GetEtasMeasure() = 0;
    virtual double GetAdaptation() = 0;
    virtual int32_t GetOutputMode() = 0;
    virtual void* GetExtraObject() = 0;
    virtual CIECAM97s* GetAppearanceModel() = 0;
    virtual NonLinTrans3d* GetOutputTransform() = 0;
    virtual void MarkChanged() = 0;
    virtual void SetReflectionDepth(uint32_t depth) = 0;
    virtual void SetLastDepth(int32_t depth) = 0;
    virtual void SetFirstDepth(uint32_t depth) = 0;
    virtual void SetChannelMode(int32_t mode) = 0;
    virtual void SetDisplayFlags(uint32_t flags) = 0;
    virtual void SetTraceOptions(int32_t options) = 0;
    virtual void SetDisplayMode(int32_t mode) = 0;
    virtual void SetRenderMode(int32_t mode) = 0;
    virtual void SetGamma(double gamma) = 0;
    virtual void SetReservedFactor2(double v) = 0;
    virtual void SetScale(double v) = 0;
    virtual void SetReservedFactor1(double v) = 0;
    virtual void SetMinSplitArea(double v) = 0;
    virtual void SetPolygonGrowth(double v) = 0;
    virtual void SetSmoothing(double value, int32_t count, uint32_t limit) = 0;
    virtual void SetOutputMatrixPreset(int32_t index) = 0;
    virtual void SetOutputMatrix(const double m[9]) = 0;
    virtual void SetIlluminant(uint32_t index) = 0;
    virtual void SetTestPattern(int32_t squares, double level) = 0;
    virtual void SetLightSizeKind(int32_t kind) = 0;
    virtual void SetTransformKind(uint32_t kind) = 0;
    virtual void SetSpectralResolution(uint32_t mode) = 0;
    virtual void SetNoDispersion(uint8_t v) = 0;
    virtual void SetOptionB(uint8_t v) = 0;
    virtual void SetEtasMeasure(int32_t v) = 0;
    virtual void SetAdaptation(double v) = 0;
    virtual void SetOutputMode(int32_t v) = 0;
    virtual void SetExtraObject(void* object) = 0;
    virtual void SetAppearanceModel(CIECAM97s* model) = 0;
    virtual void MarkChanged2() = 0;
    virtual void RequestCancel() = 0;
    virtual void GetViewPair(double out[2]) = 0;
    virtual double* ToDisplayColour(double out[3], const NonLinTrans3d* transform, const double xyz[3]) = 0;
    virtual double* XyzToDisplay(double out[3], const double xyz[3]) = 0;
    virtual const double* GetWhiteSums() = 0;
    virtual const double* GetMatchingTable() = 0;
    virtual const int* GetWavelengths() = 0;
    virtual uint32_t GetWavelengthCount() = 0;
    virtual void SetPrimaryReceiver(void* receiver) = 0;
    virtual void* GetPrimaryReceiver() = 0;
    virtual void SetAlternativeReceiver(void* receiver) = 0;
    virtual void* GetAlternativeReceiver() = 0;
    virtual TarlList* GetAuxList() = 0;
    virtual uint8_t IsModified() = 0;
    virtual void SetModified(uint8_t modified) = 0;
    virtual uint32_t GetSettingC() = 0;
    virtual void SetSettingC(uint32_t v) = 0;
    virtual uint8_t GetSettingD() = 0;
    virtual void SetSettingD(uint8_t v) = 0;
    virtual uint32_t GetSettingE() = 0;
    virtual void SetSettingE(uint32_t v) = 0;
    virtual uint32_t* GetSettingBlock() = 0;
    virtual void SetSettingBlock(const uint32_t block[6]) = 0;
};

// A new scene owned by the caller; null when it cannot be made.
Scene* CreateScene();

// The sRGB transfer function.
double SrgbEncode(double x);
// The scene's output curve: sRGB in output mode 1, else the power gamma.
void ApplyOutputCurve(Scene& scene, double r, double g, double b, double out[3]);
// The sideways eye shift of the views: floor(tan(angle) d 20 + 0.5) 0.1.
double CameraShift(const Camera& camera);
// Perspective projection of a point with the view pair (eye distance,
// shift); a point at or behind the eye uses the factor 1000.
DEVORU ProjectPoint(const DEVORU& point, const double viewPair[2]);

}  // namespace gemrender
