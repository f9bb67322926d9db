// The sphere renderer: the sphere around the stone in an orthographic view,
// the environment on its inside, the light paths and facet reflections
// carried onto it, the outline, the viewer's marker and latitude rings;
// tone-mapped into two targets at the image size.
#pragma once

#include "devoru/Devoru.h"
#include "radiel/IETASRenderer.h"
#include "radiel/renderer/HDRRenderer.h"
#include "radiel/renderer/Optics.h"

#include <cstdint>
#include <memory>
#include <vector>

class IEnvironment;
class CObserverImage;

namespace radiel {

// Where a facet vertex's reflection lands on the sphere and how strong it
// is: d = unit(V - eye), r the mirror direction of d at the unit normal n,
// alpha = Fresnel (d.n, eta), V carried along r.
struct FacetReflectionVertex {
    double point[3];
    double alpha;
};
FacetReflectionVertex ReflectFacetVertex(const double V[3], const double n[3], const double eye[3], double eta,
                                         float radiusSquared);

// The screen side (min(width, height) / 1024, in single precision) times
// 360000 / D / H below 8: paths are also drawn as points.
bool PointOutlineNeeded(int width, int height, double D, double halfHeight);

class CETASRenderer : public IETASRenderer3, public CHDRRenderer, public qvl::SmartObject {
public:
    CETASRenderer();
    ~CETASRenderer() override;
    QVL_COUNTED_OBJECT

    int32_t GetRendererKind() override { return 3; }
    int32_t IsIdle() override { return targets.IsActive() ? 0 : 1; }
    int32_t SetHDRData(IHDRData* scene) override;
    int32_t GetHDRData(IHDRData** out) override;
    // 2 without environment or parameter object (kept in errorState).
    int32_t Prepare(int32_t width, int32_t height) override;
    int32_t DrawEnvironment() override;
    int32_t Present(double reserved, int32_t handle) override;
    int32_t ReadImage(double reserved, uint8_t* buffer) override;
    void DrawFacetPaths(int32_t tag, const gemrender::TraceBuffers& record, int32_t mode, int32_t index) override;
    int32_t SetETASParameters(IETASParameters* p) override
    {
        parameters = p;
        return 0;
    }
    int32_t GetETASParameters(IETASParameters** out) override
    {
        if (out)
            *out = parameters;
        return 0;
    }
    int32_t Command(int32_t code, int32_t list, int32_t step) override;
    int32_t DrawWireframe() override;
    int32_t DrawFacetReflections() override;
    int32_t SetEnvironmentAlpha(double) override
    {
        environmentAlpha = 1.0;
        return 0;
    }
    int32_t GetMaximumImageSize(uint32_t* width, uint32_t* height, bool perImage) override;

    IETASParameters* parameters = nullptr;
    std::shared_ptr<CShaderProgram> sphereProgram;
    std::shared_ptr<CShaderProgram> pathProgram;
    double poseMatrix[16];
    double inversePoseMatrix[16];
    float viewMatrix[16];  // row by row, uniform "LightMat"
    SPIN viewSpin;
    double environmentAlpha = 1.0;
    float cachedRadius = -1;
    double sphereCentre[3] = {0, 0, 0};
    float radius = 0, radiusSquared = 0;
    double viewHalfHeight = 1;
    double viewingDistance = 10;
    float savedModelView[16];
    double stoneMatrix[16];
    double viewDirection[3] = {0, 0, -1};
    double eyePosition[3] = {0, 0, 10};
    std::vector<float> spherePositions, sphereNormals;
    std::vector<float> markerPositions, markerNormals;
    RingSet rings;
    bool pointOutline = false;
    bool pathsBegun = false;
    bool pathProgramInUse = false;
    unsigned pathList = 0, ringList = 0;
    float pointSize = 1, lineWidth = 1;
    int stippleFactor = 1;

private:
    int prepare(int width, int height);
    void buildMeshes();
    void drawRings();
    int displayList(int list, int step);
    // The stone's facets (loop and plane), drawn or read under stoneMatrix.
    template <class Each>
    int eachFacet(Each each);
};

}  // namespace radiel
