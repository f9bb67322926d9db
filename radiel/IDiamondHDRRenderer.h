// The HDR library's diamond renderer. One interface serves two callers: the
// gem renderer's facet pass draws its traced polygons through DrawFacetPaths
// and brackets a depth pass's inclusion reflections with Command (7, 8); the
// rendering plug-in holds counted renderers in its pool and drives the frame
// (Prepare, Command 0 ... 11, ReadImage). Defined once for both sides; the
// slots stand in the library's order, counting first.
#pragma once

#include "radiel/RefCount.h"

#include <cstddef>
#include <cstdint>

namespace gemrender {
struct TraceBuffers;
}

class IHDRData;

// Records of the inclusion reflections the facet pass hands over (render
// mode 4). Field order and widths are shared by both sides; pointers are
// pointer-sized, so the offsets below are those of this build.

// One corner of a reflected face: texture coordinates, the position on the
// facet plane and the distance travelled along the ray. A face's corners
// are read through this 24-byte record by every drawing operation.
struct InclReflCorner {
    float u, v;
    float x, y, z;
    float travel;
};
static_assert(sizeof(InclReflCorner) == 24, "corner record is 24 bytes");

// One front face of a reflected inclusion.
struct InclReflFace {
    int32_t cornerCount = 0;
    InclReflCorner* corners = nullptr;  // the owning reflection's corner array
    int32_t* cornerIndex = nullptr;     // vertex numbers, then corner indices
    double normal[3] = {0, 0, 0};
    uint8_t reserved[72] = {};          // neither set nor read
    float* texcoords = nullptr;         // cornerCount (u, v) pairs
    InclReflFace* prev = nullptr;
    InclReflFace* next = nullptr;
};
static_assert(offsetof(InclReflFace, corners) == 8 && offsetof(InclReflFace, normal) == 3 * sizeof(void*),
              "face record layout");
static_assert(offsetof(InclReflFace, texcoords) == offsetof(InclReflFace, reserved) + 72, "72 reserved bytes");
static_assert(offsetof(InclReflFace, next) == offsetof(InclReflFace, texcoords) + 2 * sizeof(void*),
              "face record layout");

// One inclusion seen through a window.
struct InclReflView {
    int32_t inclusion = 0;
    float meanTravel = 0;
    int32_t cornerTotal = 0;
    InclReflCorner* cornerData = nullptr;
    double (*cornerSource)[3] = nullptr;  // the corners' vertices as the inclusion gave them
    int32_t faceCount = 0;
    InclReflFace** faces = nullptr;
    void* owner = nullptr;
};
static_assert(offsetof(InclReflView, cornerTotal) == 8 && offsetof(InclReflView, cornerData) == 16 &&
                  offsetof(InclReflView, faces) == 16 + 3 * sizeof(void*),
              "reflection view layout");

// One window of a facet: the part of it through which inclusions are seen
// along one path of internal reflections.
struct InclReflWindowView {
    int32_t reflectionCount = 0;
    float weight = 0;
    double distance = 0;
    double minX[3] = {0, 0, 0};
    double maxX[3] = {0, 0, 0};
    double minY[3] = {0, 0, 0};
    double maxY[3] = {0, 0, 0};
    int32_t outlineCount = 0;
    float* outline = nullptr;  // outlineCount (x, y, z): the outline edges' start points
    int32_t reflCount = 0;
    InclReflView** refls = nullptr;
};
static_assert(offsetof(InclReflWindowView, minX) == 16 && offsetof(InclReflWindowView, outlineCount) == 112 &&
                  offsetof(InclReflWindowView, outline) == 112 + sizeof(void*),
              "window view layout");

// How a reflection or one of its faces is lit: the inclusion surface's
// three shading values (transparency, directed share, diffuse share), the
// mirror direction of the ray at the surface, and a colour. The face
// operations read the first three values as their parameters; read as the
// light of a whole reflection, its intensity is the diffuse share and its
// colour the colour (the transparency value is 0 for plain inclusions).
struct ReflectionShading {
    double shading[3] = {0, 0, 0};
    double mirror[3] = {0, 0, 0};
    double colour[3] = {0, 0, 0};
};
static_assert(sizeof(ReflectionShading) == 72, "shading record is nine doubles");

// The library's names for the same records.
using InclusionRegion = InclReflWindowView;
using InclusionMesh = InclReflView;
using InclusionFace = InclReflFace;
using InclusionLight = ReflectionShading;

// Operations shared with the light-cone renderer.
class IHDRRenderer : public IRefCount {
public:
    // 6 for the diamond renderer, 3 for the light-cone renderer.
    virtual int32_t GetRendererKind() = 0;
    // 1 when no frame is open, else 0.
    virtual int32_t IsIdle() = 0;
    // Attaches the scene data (not counted); null detaches. 0.
    virtual int32_t SetHDRData(IHDRData* data) = 0;
    virtual int32_t GetHDRData(IHDRData** out) = 0;
    // Targets, programs and geometry for one frame: 0; 1 while a frame is
    // open; 3 when the graphics memory is too small; another code on error.
    virtual int32_t Prepare(int32_t width, int32_t height) = 0;
    virtual int32_t DrawEnvironment() = 0;
    virtual int32_t Present(double reserved, int32_t handle) = 0;
    // The finished picture: 24-bit blue-green-red rows, bottom row first,
    // each padded to 4 bytes. 0 on success.
    virtual int32_t ReadImage(double reserved, uint8_t* buffer) = 0;
    // One finished polygon: counter (0 from the worker threads), the
    // polygon's path record, the spectral resolution and the channel.
    virtual void DrawFacetPaths(int32_t counter, const gemrender::TraceBuffers& record, int32_t resolution,
                                int32_t channel) = 0;

protected:
    ~IHDRRenderer() = default;
};

class IDiamondHDRRenderer : public IHDRRenderer {
public:
    // Frame commands: 0 begin, 1/3 choose a sub-renderer, 2/4 none, 5 begin
    // paths (with a value), 7 and 8 bracket the inclusion reflections of a
    // depth pass, 9 end paths, 11 end. 0 on success, 1 for an unknown code.
    virtual int32_t Command(int32_t code, int32_t argument, int32_t reserved) = 0;
    virtual int32_t DrawSurface() = 0;
    virtual int32_t CopyRegion(const InclusionRegion* region) = 0;
    virtual int32_t PasteRegion(const InclusionRegion* region) = 0;
    virtual int32_t DrawInclusionMesh(const InclusionMesh* mesh, const InclusionLight* light, float alpha) = 0;
    virtual int32_t SelectInclusionProgram(const int32_t* textureSlot, const double colour[3], int32_t reserved,
                                           float defocusAlpha) = 0;
    virtual int32_t CommitInclusionMesh(const InclusionMesh* mesh, int32_t reserved) = 0;
    virtual int32_t DrawInclusionFace(const InclusionFace* face, const double parameters[3]) = 0;
    virtual int32_t DrawInclusionFaceLit(const InclusionFace* face, const double parameters[3],
                                         const gemrender::TraceBuffers* paths) = 0;
    // Not offered: 2.
    virtual int32_t Unsupported() = 0;
    // Every facet outline in cyan at opacity 0.3.
    virtual int32_t DrawWireframe() = 0;
    virtual int32_t CompositeBackground(const double colour[3], float opacity) = 0;
    virtual int32_t ClearWithColour(const double colour[3]) = 0;
    virtual int32_t SetLightingOverride(int32_t enabled, const double colour[3]) = 0;
    // The largest square picture the device takes: 0; 1 while a frame is open.
    virtual int32_t GetMaximumImageSize(uint32_t* width, uint32_t* height, bool perImage) = 0;
    virtual int32_t DrawInclusionMeshTinted(const InclusionMesh* mesh, const InclusionLight* light, float alpha,
                                            const double multiplier[3]) = 0;
    virtual int32_t DrawInclusionFaceTinted(const InclusionFace* face, const double parameters[3],
                                            const double multiplier[3]) = 0;
    virtual int32_t DrawInclusionFaceLitTinted(const InclusionFace* face, const double parameters[3],
                                               const gemrender::TraceBuffers* paths,
                                               const double multiplier[3]) = 0;

protected:
    ~IDiamondHDRRenderer() = default;
};
