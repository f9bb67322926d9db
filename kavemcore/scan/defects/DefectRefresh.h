#pragma once
// An area of a photo followed into the stone, and the refresh of a defect
// from its areas. The area's outline is traced and reduced, the camera ray
// through its centre is refracted at the facet it enters, and the outline
// projected onto that facet is swept along the refracted ray into a prism.
// The refresh locates the point nearest to the rays of a defect's areas,
// keeps the areas that pass near it and intersects their prisms.
//
// Rays (surface point, direction, facet normal) are in model coordinates;
// every polyhedron and point a DF_BODY holds is in world coordinates, where
// the model figure is drawn.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/Task.h"

#include <cstdint>
#include <vector>

class COUNTED_CALLBACK_LIST;
class DF_AREA;
class DF_DEFECT;
class DF_PHOTO;
class FIGURE_ENTRY;
class POLYHEDRON;
class PROPERTY_SET;

// One boundary edge of an area: an inside pixel and its outside neighbour.
struct AREA_EDGE {
    int x;
    int y;
    int outsideX;
    int outsideY;
};

// The boundary of the area's rectangles from the pixel of the smallest
// left (at the bottom of its rectangle), its left neighbour outside; the
// start edge comes first and again last. Empty without rectangles.
KAVEM_API std::vector<AREA_EDGE> TraceAreaEdges(const DF_AREA& area);
// The same over any list of boxes (Gr_box, inclusive pixels).
KAVEM_API std::vector<AREA_EDGE> TraceBoxEdges(const PtrArray& boxes);
// The outline polygon in half-pixel units: the edges but the last, each
// as (x + outsideX, y + outsideY), trailing repeats dropped while more than
// two points remain, reduced within the tolerance. Empty below 2 points.
KAVEM_API std::vector<DEVORU2> AreaOutlinePolygon(const std::vector<AREA_EDGE>& edges, double tolerance);

// The side of the photo's square picture in pixels: that of its
// resolution id, 512 for an unknown one.
KAVEM_API int DefectPhotoPixels(const DF_PHOTO& photo);
// The same for a resolution id.
KAVEM_API int DefectResolutionPixels(int resolution);
// The model figure's placement; the identity without a figure.
KAVEM_API BASIS DefectModelPlacement(const FIGURE_ENTRY* model);

// The prism of a ring of n points swept by offset: vertices 0..n-1 the
// ring, n..2n-1 the ring moved by offset (vertex n + k behind k); side k
// the quadrilateral (k, k+1, n+k+1, n+k), side n the near ring reversed,
// side n+1 the far ring; the ring runs the other way round first when it
// would turn its caps inward, so every side plane faces out. Null below 3
// points or beyond 16-bit counts.
KAVEM_API POLYHEDRON* MakeRingPrism(const std::vector<DEVORU>& ring, const DEVORU& offset);

// Gives the area a new prism body (world coordinates, the entry point as
// its point) and the refracted ray of its centre, from the photo's camera
// and the model figure's polyhedron and placement; parameters 14
// "Linearize (delta)" and 15 "Contour magn". The old body goes and the ray
// is reset first; an area without rectangles, an outline of 2 points or
// fewer, or a centre ray beside the stone gets no body. Flag bit 0 is set
// in every case; answers the area's flags.
KAVEM_API uint32_t ComputeAreaPrism(DF_AREA* area, DF_PHOTO* photo, COUNTED_CALLBACK_LIST* parameters,
                                    FIGURE_ENTRY* model);

// The refresh of a defect as a cooperative task: each step computes at
// most one area prism or one intersection.
class KAVEM_API DF_REFRESH_TASK : public TASK {
public:
    // References on the defect and the parameters; the model is borrowed.
    DF_REFRESH_TASK(DF_DEFECT* defect, FIGURE_ENTRY* model, PROPERTY_SET* parameters);
    ~DF_REFRESH_TASK() override;

    // 1 when done. A computed, unchanged defect is done at once.
    int step() override;

    DF_DEFECT* defect;
    FIGURE_ENTRY* model;
    PROPERTY_SET* parameters;
    int state = 1;  // 1 start, 2 area prisms, 3 moved prisms, 4 intersection
    int index = 0;
    PtrArray prisms;         // POLYHEDRON, owned: moved copies, world coordinates
    PtrArray kept;           // DF_AREA, no references: areas near the centre
    DEVORU centre{0, 0, 0};  // model coordinates
    double maxDistance;      // parameter 31 "Defect offset(mm)"
    bool emptied = false;    // an intersection was empty: no body

private:
    void locateCentre();
    void moveKeptPrism();
    void finish();
};

KAVEM_API DF_REFRESH_TASK* MakeDefectRefreshTask(DF_DEFECT* defect, FIGURE_ENTRY* model, PROPERTY_SET* parameters);
