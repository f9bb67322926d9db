// The scene's implementation.
#pragma once

#include "gemrender/RenderPass.h"
#include "gemrender/Tarl.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/scene/LightSizeDependence.h"
#include "gemrender/scene/Scene.h"

#include <atomic>
#include <memory>

namespace gemrender {

// Used here only through a pointer, so the declaration is enough and files that include this
// header need not see the class.
class FacetReflections;
// cat97 is a unique_ptr to this incomplete type. The constructor and destructor of Scene1
// therefore have to be defined where the full class is visible; an inline or defaulted one here
// would fail to compile in files that lack it.
class NLT_CAT97;

// Holds the settings and object pointers of one scene; most calls read or store a single field.
// Objects passed in as raw pointers are kept as pointers, so they must outlive their use here,
// while the unique_ptr members belong to the scene. Apart from the two atomics no field is
// guarded, so settings must not change while other threads read them. The atomics and unique_ptrs
// also make the class impossible to copy.
class Scene1 : public Scene {
public:
    Scene1();
    ~Scene1() override;

    double* AdaptColour(double out[3], double X, double Y, double Z, int32_t kind) override;

    TestLight* GetLighting() override { return lighting; }
    RenderBody* GetRenderBody() override { return renderBody; }
    IInclusionArray* GetInclusions() override { return inclusions; }
    void* GetRayPathProbe() override { return rayPathProbe; }
    void* GetAuxiliarySolid() override { return auxiliarySolid; }
    Camera* GetCamera() override { return camera; }
    // Lends the object: the unique_ptr stays the owner, so the caller must not delete it. The
    // result is null while the member is empty. GetEtasParams works the same way.
    Objective* GetObjective() override { return objective.get(); }
    ETAS_par* GetEtasParams() override { return etasParams.get(); }
    double* GetPerspective() override { return perspective; }
    void SetLighting(TestLight* l) override;
    void SetRenderBody(RenderBody* body) override { renderBody = body; }
    void SetInclusions(IInclusionArray* a) override { inclusions = a; }
    void SetRayPathProbe(void* probe) override { rayPathProbe = probe; }
    void SetAuxiliarySolid(void* solid) override { auxiliarySolid = solid; }
    void SetCamera(Camera* c) override { camera = c; }
    void SetPerspective(double* pair) override { perspective = pair; }
    uint32_t GetReflectionDepth() override { return reflectionDepth; }
    int32_t GetLastDepth() override { return lastDepth; }
    uint32_t GetFirstDepth() override { return firstDepth; }
    int32_t GetChannelMode() override { return channelMode; }
    uint32_t GetDisplayFlags() override { return displayFlags; }
    int32_t GetTraceOptions() override { return traceOptions; }
    int32_t GetRenderMode() override { return renderMode; }
    double GetGamma() override { return gamma; }
    double GetReservedFactor2() override { return reservedFactor2; }
    double GetScale() override { return scale; }
    double GetReservedFactor1() override { return reservedFactor1; }
    double GetMinSplitArea() override { return minSplitArea; }
    double GetPolygonGrowth() override { return polygonGrowth; }
    void GetSmoothing(double& value, int32_t& count, uint32_t& limit) override;
    void GetDefaultOutputMatrix(double out[9]) override;
    void GetOutputMatrixPreset(int32_t& out) override;
    void GetOutputMatrix(double out[9]) override;
    uint32_t GetIlluminant() override { return illuminant; }
    int32_t GetLightSizeKind() override { return lightSizeKind; }
    uint32_t GetTransformKind() override { return transformKind; }
    uint32_t GetSpectralResolution() override { return spectralResolution; }
    uint8_t GetNoDispersion() override { return noDispersion; }
    uint8_t GetOptionB() override { return optionB; }
    int32_t GetEtasMeasure() override { return etasMeasure; }
    double GetAdaptation() override { return adaptation; }
    int32_t GetOutputMode() override { return outputMode; }
    void* GetExtraObject() override { return extraObject; }
    CIECAM97s* GetAppearanceModel() override { return appearanceModel; }
    NonLinTrans3d* GetOutputTransform() override;
    // Sets the bit of value 2 and leaves the others alone: 5 becomes 7, and 7 stays 7, so repeated
    // calls change nothing more.
    void MarkChanged() override { displayFlags |= 2; }
    // Stores without touching displayFlags, unlike the two depth setters that follow. A caller
    // that needs the change recorded has to call MarkChanged as well.
    void SetReflectionDepth(uint32_t d) override { reflectionDepth = d; }
    // The comma runs mark() first and the assignment second. Old and new value are not compared,
    // so the bit is set even when the depth stays the same.
    void SetLastDepth(int32_t d) override { mark(), lastDepth = d; }
    void SetFirstDepth(uint32_t d) override { mark(), firstDepth = d; }
    void SetChannelMode(int32_t m) override { mark(), channelMode = m; }
    // Replaces the whole word, including the change bit. Passing 5 drops a pending mark, so a
    // caller that means to keep it must start from GetDisplayFlags and alter only its own bits.
    void SetDisplayFlags(uint32_t f) override { displayFlags = f; }
    void SetTraceOptions(int32_t o) override { traceOptions = o; }
    void SetDisplayMode(int32_t mode) override;
    void SetRenderMode(int32_t m) override { mark(), renderMode = m; }
    void SetGamma(double g) override { mark(), gamma = g; }
    void SetReservedFactor2(double v) override { mark(), reservedFactor2 = v; }
    void SetScale(double v) override { scale = v; }
    void SetReservedFactor1(double v) override { mark(), reservedFactor1 = v; }
    void SetMinSplitArea(double v) override { mark(), minSplitArea = v; }
    void SetPolygonGrowth(double v) override { mark(), polygonGrowth = v; }
    void SetSmoothing(double value, int32_t count, uint32_t limit) override;
    void SetOutputMatrixPreset(int32_t index) override;
    void SetOutputMatrix(const double m[9]) override;
    void SetIlluminant(uint32_t index) override;
    void SetTestPattern(int32_t squares, double level) override;
    void SetLightSizeKind(int32_t k) override { lightSizeKind = k; }
    void SetTransformKind(uint32_t k) override { transformKind = k; }
    void SetSpectralResolution(uint32_t mode) override;
    void SetNoDispersion(uint8_t v) override { noDispersion = v; }
    void SetOptionB(uint8_t v) override { optionB = v; }
    void SetEtasMeasure(int32_t v) override { etasMeasure = v; }
    void SetAdaptation(double v) override { adaptation = v; }
    void SetOutputMode(int32_t v) override { outputMode = v; }
    void SetExtraObject(void* o) override { extraObject = o; }
    // Redirects only the pointer that GetAppearanceModel hands out. ownAppearanceModel keeps its
    // value, so the previous model is not lost by the switch.
    void SetAppearanceModel(CIECAM97s* m) override { appearanceModel = m; }
    void MarkChanged2() override { displayFlags |= 2; }
    // Raises a flag and interrupts nothing by itself; a thread notices it when it next reads
    // CancelRequested. The flag stays up until ClearCancel.
    void RequestCancel() override { cancelRequested = 1; }
    void GetViewPair(double out[2]) override;
    double* ToDisplayColour(double out[3], const NonLinTrans3d* transform, const double xyz[3]) override;
    double* XyzToDisplay(double out[3], const double xyz[3]) override;
    const double* GetWhiteSums() override { return whiteSums; }
    const double* GetMatchingTable() override { return matchingTable; }
    const int* GetWavelengths() override { return wavelengths; }
    uint32_t GetWavelengthCount() override { return uint32_t(wavelengthCount); }
    void SetPrimaryReceiver(void* r) override { primaryReceiver = r; }
    void* GetPrimaryReceiver() override { return primaryReceiver; }
    void SetAlternativeReceiver(void* r) override { alternativeReceiver = r; }
    void* GetAlternativeReceiver() override { return alternativeReceiver; }
    // Gives the address of a member, so the result is never null and stays valid as long as the
    // scene does.
    TarlList* GetAuxList() override { return &auxList; }
    uint8_t IsModified() override;
    void SetModified(uint8_t m) override;
    uint32_t GetSettingC() override { return settingC; }
    void SetSettingC(uint32_t v) override { settingC = v; }
    uint8_t GetSettingD() override { return settingD; }
    void SetSettingD(uint8_t v) override { settingD = v; }
    uint32_t GetSettingE() override { return settingE; }
    void SetSettingE(uint32_t v) override { settingE = v; }
    // Hands out the live array of six values, not a copy. Writing through the pointer changes the
    // scene at once, without passing through SetSettingBlock.
    uint32_t* GetSettingBlock() override { return settingBlock; }
    // To the compiler the parameter is a plain pointer, so an array with fewer than six values is
    // not caught.
    void SetSettingBlock(const uint32_t block[6]) override;

    // Outside the interface: the trace driver's model, the cancel flag, the
    // adaptation state and the polygon counter of the multi-threaded pass.
    void SetLightSizeModel(std::unique_ptr<LightSizeDependence> model) { lightSizeModel = std::move(model); }
    // Null until a model has been set. SetLightSizeModel deletes the model it replaces, so a
    // pointer fetched earlier must not be used after that call.
    LightSizeDependence* GetLightSizeModel() const { return lightSizeModel.get(); }
    // A cancel request outlives the trace it was meant for. It has to be cleared before the next
    // trace starts, or that trace reads it as its own.
    void ClearCancel() { cancelRequested.store(0, std::memory_order_relaxed); }
    int32_t TestPatternSquares() const { return testPatternSquares; }
    double TestPatternLevel() const { return testPatternLevel; }
    // Relaxed order keeps the flag itself consistent between threads but orders no other memory. A
    // thread that reads 1 must not conclude that other writes of the requesting thread are visible
    // yet.
    uint32_t CancelRequested() const { return cancelRequested.load(std::memory_order_relaxed); }
    // Settings of the shading modes: the vertex angle of the smooth mode
    // (arc-minutes), the half-angle of the cone of directions (degrees) and
    // the path selector (negative: trace directly, else evaluate paths).
    double GetVertexAngle() const { return vertexAngle; }
    void SetVertexAngle(double v) { mark(), vertexAngle = v; }
    double GetConeAngle() const { return coneAngle; }
    void SetConeAngle(double v) { mark(), coneAngle = v; }
    int32_t GetPathSelector() const { return pathSelector; }
    // The aperture record of the aperture shading (borrowed, four doubles:
    // plane distance, unused, spot radius, aperture radius); null when
    // absent. Kept apart from the perspective pair, which holds two.
    const double* GetApertureRecord() const { return apertureRecord; }
    // Only the pointer is kept, so the four doubles must stay alive while the scene refers to
    // them. Editing them in place sets no change bit; call this again or MarkChanged after doing
    // so.
    void SetApertureRecord(const double* record) { mark(), apertureRecord = record; }
    void SetPathSelector(int32_t v) { mark(), pathSelector = v; }
    const double* AdaptationMatrix() const { return adaptationMatrix; }
    NLT_CAT97* Cat97() const { return cat97.get(); }
    // Dereferences without a test, so HasCallerWorkBuffer must have returned true first.
    TraceBufferSet& CallerWorkBuffer() { return *callerWorkBuffer; }
    bool HasCallerWorkBuffer() const { return callerWorkBuffer != nullptr; }
    // The band is not checked and must lie in 0 to 5. The reference lets the caller edit the
    // scene's own list.
    PolyRayList& RayPathList(int band) { return rayPathLists[band]; }
    // The inclusion reflections of the facet pass (borrowed); none without.
    FacetReflections* GetFacetReflections() const { return facetReflections; }
    void SetFacetReflections(FacetReflections* r) { facetReflections = r; }
    // Public so that the threads can advance it directly. An atomic increment gives each thread a
    // different number, which a plain integer would not guarantee. No member function here resets
    // it.
    std::atomic<int32_t> polygonCounter{0};

private:
    void mark() { displayFlags |= 2; }
    // A = adaptation in the cone space of the output mode; identity for
    // illuminant 0.
    void adaptationTransform(double A[9]) const;

    uint8_t modified = 1;
    TestLight* lighting = nullptr;
    PolyRayList rayPathLists[6];
    RenderBody* renderBody = nullptr;
    IInclusionArray* inclusions = nullptr;
    void* rayPathProbe = nullptr;
    void* auxiliarySolid = nullptr;
    Camera* camera = nullptr;
    double* perspective = nullptr;
    std::unique_ptr<Objective> objective;
    std::unique_ptr<ETAS_par> etasParams;
    // Has no initialiser, and neither do outputMatrix and adaptationMatrix. All three hold
    // indeterminate values until code writes them, so they must be filled before the first read.
    double defaultOutputMatrix[9];
    std::unique_ptr<LightSizeDependence> lightSizeModel;
    std::unique_ptr<NonLinTrans3d> outputTransform;
    std::unique_ptr<NLT_CAT97> cat97;
    uint32_t transformKind = 1;
    double outputMatrix[9];
    int32_t lightSizeKind = 0;
    double gamma = 0.454545;
    double scale = 1.0;
    double reservedFactor1 = 1.0;
    double minSplitArea = 0.01;
    double polygonGrowth = 0.001;
    double reservedFactor2 = 1.0;
    uint32_t firstDepth = 2;
    int32_t lastDepth = 8;
    uint32_t reflectionDepth = 1;
    double smoothingValue = 0.01;
    int32_t smoothingCount = 5;
    uint32_t smoothingLimit = 50;
    double testPatternLevel = 1.0;
    int32_t testPatternSquares = 0;
    // 7 includes the bit of value 2, so a new scene starts out marked as changed.
    uint32_t displayFlags = 7;
    int32_t channelMode = 4;
    // Set by the interface thread, read by the tracing threads.
    std::atomic<uint32_t> cancelRequested{0};
    int32_t renderMode = 4;
    uint32_t illuminant = 0;
    uint32_t spectralResolution = 2;
    // This pointer, the next two and wavelengthCount describe one sampling and must change
    // together. The matching table has three doubles per wavelength, so 20 wavelengths need 60 of
    // them.
    const double* whiteSums = nullptr;
    const double* matchingTable = nullptr;
    const int* wavelengths = nullptr;
    int wavelengthCount = 0;
    uint8_t noDispersion = 0;
    uint8_t optionB = 0;
    int32_t etasMeasure = -1;
    double adaptation = 0.95;
    int32_t outputMode = 2;
    void* extraObject = nullptr;
    // Owned, though SetAppearanceModel may put another in its place.
    CIECAM97s* appearanceModel = nullptr;
    // Keeps the scene's own model reachable after another has been put in appearanceModel. Release
    // has to go by this pointer, because the other may by then refer to a caller's object.
    CIECAM97s* ownAppearanceModel = nullptr;
    void* primaryReceiver = nullptr;
    void* alternativeReceiver = nullptr;
    std::unique_ptr<TraceBufferSet> callerWorkBuffer;
    TarlList auxList;
    int32_t traceOptions = 0;
    uint32_t settingC = 1;
    uint8_t settingD = 0;
    uint32_t settingE = 0;
    uint32_t settingBlock[6] = {};
    double adaptationMatrix[9];
    // In arc-minutes, so the default is half a degree.
    double vertexAngle = 30.0;
    double coneAngle = 0.0;
    // Negative, so a new scene traces directly until a path is selected.
    int32_t pathSelector = -1;
    const double* apertureRecord = nullptr;
    FacetReflections* facetReflections = nullptr;
};

}  // namespace gemrender
