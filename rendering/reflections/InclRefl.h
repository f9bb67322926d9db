// The inclusion reflections of one facet: per facet a collection of
// windows, per window the inclusions seen through it, per inclusion its
// front faces with their vertices moved onto the facet plane. After the
// search every record builds a flat view of itself, which the drawing hands
// to the HDR receiver; the views point into their records and are rebuilt,
// never shared.
#pragma once

#include "devoru/Devoru.h"
#include "gemrender/Crystal.h"
#include "gemrender/Tarl.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "radiel/IDiamondHDRRenderer.h"

#include <array>
#include <memory>
#include <vector>

namespace gemrender {

// A vertex of a reflected inclusion; owned by its reflection's first chain.
struct CInclVertex {
    virtual ~CInclVertex() = default;

    DEVORU position{0, 0, 0};  // on the facet plane
    double travel = 0;         // signed distance moved along the ray
    DEVORU source{0, 0, 0};    // as the inclusion gave it
    int32_t number = 0;        // index within the reflection
    CInclVertex* prev = nullptr;
    CInclVertex* next = nullptr;
    CInclVertex* prevTest = nullptr;
    CInclVertex* nextTest = nullptr;
};

// A face's index and texture arrays freed and n of each made (none for
// n <= 0); cornerCount = n.
void AllocateFace(InclReflFace& face, int32_t n);
void FreeFace(InclReflFace* face);

class CInclRefl : public TarlItem {
public:
    CInclRefl();
    ~CInclRefl() override;

    // Null does nothing. The first vertex gets number 0, later ones the
    // previous last number + 1.
    void AppendVertex(CInclVertex* vertex);
    void AppendTestVertex(CInclVertex* vertex);
    // Takes the face (allocated with new, arrays by AllocateFace).
    void AppendFace(InclReflFace* face);
    void ClearVertices();
    void ClearFaces();
    // The view from the vertices and faces: one corner per face corner, the
    // face's indices turned into corner indices. A face naming a vertex
    // number outside the reflection is left out of the view. Building again
    // starts from the vertex numbers; clearing the faces frees the view.
    void BuildView();

    InclReflView view;
    int32_t inclusionIndex = 0;
    InclusionMedium optics;
    CInclVertex* firstVertex = nullptr;
    CInclVertex* lastVertex = nullptr;
    int32_t vertexCount = 0;
    CInclVertex* firstTest = nullptr;
    CInclVertex* lastTest = nullptr;
    int32_t testCount = 0;
    InclReflFace* firstFace = nullptr;
    InclReflFace* lastFace = nullptr;
    int32_t faceTotal = 0;
    DEVORU direction{0, 0, 0};

private:
    void freeView();

    std::vector<InclReflCorner> corners_;
    std::vector<std::array<double, 3>> sources_;
    std::vector<InclReflFace*> faces_;
    std::vector<int32_t> cornerVertex_;  // the vertex number of each corner
};

// One window: a list of CInclRefl.
class CInclReflInFacet : public List<CInclRefl> {
public:
    CInclReflInFacet() = default;
    ~CInclReflInFacet() override;

    // Views of the reflections, the outline and its extreme points, weight,
    // distance and reflectionCount = depth - depthLeft. Nothing (outline
    // and refls empty) without a window, a reflection or an edge.
    void BuildView(int32_t searchDepth);

    InclReflWindowView view;
    std::unique_ptr<ZRList> window;
    int32_t depthLeft = 0;
    float intensity = 0.0f;
    double eyeDistance = 0.0;

private:
    void freeView();

    std::vector<float> outline_;
    std::vector<InclReflView*> refls_;
};

// The windows of one facet: a list of CInclReflInFacet.
class CInclReflCollectionList : public List<CInclReflInFacet> {
public:
    ~CInclReflCollectionList() override;

    void BuildViews(int32_t searchDepth);

    int32_t facet = 0;
    int32_t viewCount = 0;
    InclReflWindowView** views = nullptr;

private:
    std::vector<InclReflWindowView*> views_;
};

}  // namespace gemrender
