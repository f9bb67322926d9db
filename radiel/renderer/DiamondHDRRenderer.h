// The diamond HDR renderer: draws one stone in an HDR environment into the
// off-screen targets (environment, paper, the traced light paths through
// the gemstone sub-renderer, the surface reflection, the background) and
// hands back the tone-mapped 24-bit image.
#pragma once

#include "devoru/Devoru.h"
#include "radiel/IDiamondHDRRenderer.h"
#include "radiel/effects/Caustics.h"
#include "radiel/renderer/CausticsGeometry.h"
#include "radiel/renderer/HDRRenderer.h"

#include <cstdint>
#include <memory>

class IEnvironment;
class CObserverImage;
class IInclusionTextureManager;

namespace radiel {

class CDiamondHDRRenderer;

// What draws the stone for the renderer: the light paths of one traced
// group at a time and the surface.
class IDiamondHDRSubRenderer : public qvl::SmartObject {
public:
    QVL_SMART_OBJECT_COUNT
    virtual int BeginPaths() = 0;
    virtual int EndPaths() = 0;
    virtual int DrawSurface() = 0;
    // mode 0 white, 1 one channel (index 0 blue, 1 green, 2 red), 2-4
    // dispersion with 20, 40 or 80 samples (index the sample).
    virtual int DrawFacetPaths(int tag, const gemrender::TraceBuffers& record, int mode, int index) = 0;
};

class CDiamondHDRSubRendererGemstone : public IDiamondHDRSubRenderer {
public:
    explicit CDiamondHDRSubRendererGemstone(CDiamondHDRRenderer* renderer) : renderer_(renderer) {}
    int BeginPaths() override;
    int EndPaths() override;
    int DrawSurface() override;
    int DrawFacetPaths(int tag, const gemrender::TraceBuffers& record, int mode, int index) override;

private:
    CDiamondHDRRenderer* renderer_;
};

// The light the stone throws onto the paper: its shadow, the light its
// facets mirror and the traced caustics, gathered in target 1, blurred by
// how far the light travelled, and multiplied into the paper of target 0.
class CDiamondHDRSubRendererCaustics : public IDiamondHDRSubRenderer {
public:
    explicit CDiamondHDRSubRendererCaustics(CDiamondHDRRenderer* renderer) : renderer_(renderer) {}
    int BeginPaths() override;
    int EndPaths() override;
    int DrawSurface() override;
    int DrawFacetPaths(int tag, const gemrender::TraceBuffers& record, int mode, int index) override;
    // Follows the scene's caustics options from now on.
    void UpdateOptions(ICausticsOptions* options, IHDRData* data) { effect.Init(options, data); }

    CausticBins bins;
    PaperGeometry paper;
    Defocus defocus;
    Caustics effect;
    // Beam frame to world (stone model x light rotation) and back.
    double beamToWorld[16];
    double worldToBeam[16];
    // The paper's corners in the world frame (after EndPaths) and normal.
    DEVORU worldCorners[4];
    DEVORU worldNormal{0, 0, 1};

private:
    // Matrices, beam frame and paper geometry of a caustics pass.
    void setUp();
    // The paper's world corners by the paper transform; answers its side.
    double paperCorners(DEVORU corners[4]) const;
    void resetState();
    void drawSurfacePipeline();
    void composite();

    CDiamondHDRRenderer* renderer_;
    bool planeLogged_ = false;
};

// Whether a face of the given normal and centre is turned towards the eye
// (cosine to the view below -0.001).
bool FaceTurnedToEye(const DEVORU& normal, const DEVORU& centre, const DEVORU& eye);

// Eye, toe-in angle and projections of a view (H the half-height at the
// stone, D the viewing distance, S the eye separation).
struct ViewGeometry {
    double H = 1, D = 10, S = 0;
    int eye = 0;

    DEVORU EyePosition() const;
    // Degrees, computed in single precision; negated for eye 2.
    float ToeInAngle() const;
    // Frustum (left, right, bottom, top, near, far) for a size; R > 0 uses
    // the environment radius.
    void Perspective(int w, int h, double R, double frustum[6]) const;
    void OrthoBox(int w, int h, double box[6]) const;
};

class CDiamondHDRRenderer : public IDiamondHDRRenderer, public CHDRRenderer, public qvl::SmartObject {
public:
    CDiamondHDRRenderer();
    ~CDiamondHDRRenderer() override;
    QVL_COUNTED_OBJECT

    int32_t GetRendererKind() override { return 6; }
    int32_t IsIdle() override { return targets.IsActive() ? 0 : 1; }
    int32_t SetHDRData(IHDRData* data) override;
    int32_t GetHDRData(IHDRData** out) override;
    int32_t Prepare(int32_t width, int32_t height) override;
    int32_t DrawEnvironment() override;
    int32_t Present(double reserved, int32_t handle) override;
    int32_t ReadImage(double reserved, uint8_t* buffer) override;
    // Without a current sub-renderer nothing is drawn.
    void DrawFacetPaths(int32_t tag, const gemrender::TraceBuffers& record, int32_t mode, int32_t index) override;

    int32_t Command(int32_t code, int32_t argument, int32_t reserved) override;
    // 1 without a current sub-renderer.
    int32_t DrawSurface() override;
    // The inclusion operations paint a region of the stone image through
    // targets 2 (working copy) and 1 (one inclusion). Outside an open frame
    // they draw nothing and answer 1; without an environment 2; else 0.
    int32_t CopyRegion(const InclusionRegion* region) override;
    int32_t PasteRegion(const InclusionRegion* region) override;
    int32_t DrawInclusionMesh(const InclusionMesh* mesh, const InclusionLight* light, float alpha) override;
    int32_t SelectInclusionProgram(const int32_t* slot, const double* colour, int32_t, float defocusAlpha) override;
    int32_t CommitInclusionMesh(const InclusionMesh* mesh, int32_t) override;
    int32_t DrawInclusionFace(const InclusionFace* face, const double* parameters) override;
    int32_t DrawInclusionFaceLit(const InclusionFace* face, const double* parameters,
                                 const gemrender::TraceBuffers* paths) override;
    int32_t Unsupported() override { return 2; }
    int32_t DrawWireframe() override;
    int32_t CompositeBackground(const double colour[3], float opacity) override;
    int32_t ClearWithColour(const double colour[3]) override;
    int32_t SetLightingOverride(int32_t enabled, const double colour[3]) override;
    int32_t GetMaximumImageSize(uint32_t* width, uint32_t* height, bool perImage) override;
    int32_t DrawInclusionMeshTinted(const InclusionMesh* mesh, const InclusionLight* light, float alpha,
                                    const double* multiplier) override;
    int32_t DrawInclusionFaceTinted(const InclusionFace* face, const double* parameters,
                                    const double* multiplier) override;
    int32_t DrawInclusionFaceLitTinted(const InclusionFace* face, const double* parameters,
                                       const gemrender::TraceBuffers* paths, const double* multiplier) override;

    // What the sub-renderers read.
    ViewGeometry Geometry() const;
    // The stone program's uniforms and textures of a path or surface run
    // (view matrix, panorama, observer, paper); false without environment.
    bool SetStoneUniforms(const CShaderProgram& program, bool pathProgram);
    void UnbindStoneTextures();
    // Hands the scene's caustics options to the caustics sub-renderer.
    void UpdateCausticsOptions();
    IPaperOptions* paperOptions() const;
    // M of the paper: toe-in, view rotation when asked, a quarter turn
    // about x, the paper's height.
    void paperTransform(bool withView, double m[16]) const;
    // The stone's facets in black with alpha 1 (hides the paper behind).
    void drawSilhouette();
    // The perspective projection of a size into GL's projection matrix.
    void loadProjection(int width, int height) const;

    std::shared_ptr<CShaderProgram> stoneProgram;
    std::shared_ptr<CShaderProgram> stoneProgram2;
    std::shared_ptr<CShaderProgram> inclusionProgram;
    std::shared_ptr<CShaderProgram> inclusionSourceProgram;
    int alphaLocation = -1, waveLengthLocation = -1, rgbTryLocation = -1, rgbILocation = -1;
    int inclusionLocations[7] = {-1, -1, -1, -1, -1, -1, -1};
    bool inclusionUniformsFetched = false;
    qvl::SmartPtr<IDiamondHDRSubRenderer> gemstoneSubRenderer;
    qvl::SmartPtr<CDiamondHDRSubRendererCaustics> causticsSubRenderer;
    qvl::SmartPtr<IDiamondHDRSubRenderer> currentSubRenderer;
    double stoneMatrix[16];
    SPIN viewSpin;
    double viewMatrix[16];
    float viewMatrixF[16];
    int32_t internalWidth = 0, internalHeight = 0;
    double cameraMatrix[16];
    double stoneCameraMatrix[16];
    double internalBox[6], imageBox[6];
    double panoramaRadius = 0;
    float panoramaRadiusSquared = 0;
    double boxMidDepth = 0;
    // Projections for the image and the internal size, and each times the
    // camera matrix.
    double imageProjection[16];
    double imageViewProjection[16];
    double internalViewProjection[16];
    // Regions copied and not yet pasted: their pushed projections.
    int openRegions = 0;

private:
    int prepare(int width, int height);
    float supersampling() const;
    void prepareEnvironment(IEnvironment* environment);
    void prepareGeometry();
    void checkFeatures();
    bool paperShown() const;
    void drawPaper(bool withView);
    void prepareStoneDrawing();
    void prepareInclusionDrawing();
    int endFrame();
    // 1 outside an open frame, 2 without an environment, else 0.
    int inclusionCheck() const;
    IInclusionTextureManager* inclusionTextures() const;
    // The environment's hemisphere colour around a face normal (turned by
    // the view), times multiplier when given.
    void faceHemisphere(const double normal[3], const double* multiplier, double out[3]) const;
    // One polygon over the face's corners with the destination pixels as
    // texture coordinates.
    void drawInclusionPolygon(const InclusionFace& face, const double colour[3], double alpha) const;
    int drawMesh(const InclusionMesh* mesh, const InclusionLight* light, float alpha, const double* multiplier);
    int drawFace(const InclusionFace* face, const double* parameters, const double* multiplier);
    int drawFaceLit(const InclusionFace* face, const double* parameters, const gemrender::TraceBuffers* paths,
                    const double* multiplier);
    void applyStereo(uint8_t* buffer) const;
    int PostProcessFrame() override { return RunPostProcessing(); }
    void FinishReadImage(uint8_t* buffer) override { applyStereo(buffer); }
};

}  // namespace radiel
