#pragma once
// Figure and body intersections of the developer panels (the body test and
// the intersect objects panel), the turn of a polyhedron onto a side, and
// the `testnet` console command.
//
// Main thread only.

#include "KavemApi.h"

class FIGURE_ENTRY;
class MESH_TASK_SETTINGS;
class OBJECT;
class POLYHEDRON;
class POLYHEDRON_ENTRY;
class BODY_OBJECT;
struct FaceMesh;

// A new body holding the mesh of the figure's polyhedron in the figure's
// own coordinates (its placement not applied); null for anything but a
// figure with geometry.
KAVEM_API BODY_OBJECT* MakeFigureBody(OBJECT* figure);

// Steps the mesh intersection of a and b to its end and answers the result
// as a polyhedron (null for an empty result). The job is deleted in every
// case; a throw while it runs prints where it happened through the print
// routine and is passed on.
KAVEM_API POLYHEDRON* IntersectBodyMeshes(const FaceMesh& a, const FaceMesh& b, MESH_TASK_SETTINGS* settings = nullptr);

// The body test's intersect action: a and b must be bodies with meshes
// (else null, nothing printed); the result becomes a new "Fragment %i" at
// the identity placement. A throw is reported with "Error in Intersect
// bodies\n" and adds no figure.
KAVEM_API POLYHEDRON_ENTRY* IntersectBodyObjects(OBJECT* a, OBJECT* b, MESH_TASK_SETTINGS* settings = nullptr);

// A new polyhedron turned about the origin so that the side's outward
// normal points along +z; a plain copy for a side out of range.
KAVEM_API POLYHEDRON* TurnToSide(const POLYHEDRON& polyhedron, int side);

struct FIGURE_CUT_OPTIONS {
    bool turnDiamond = false;      // turn the diamond onto its first coloured side
    bool centerFromModel = false;  // keep the model's placement for the result
    bool resize = false;           // grow the diamond by fraction in volume
    bool touchingColour = true;    // touching faces in swatch, else the model's side colours
    double fraction = 0.05;
    int swatch = 0;
};

// Told the stage text as each stage starts; "" at the end.
typedef void (*CUT_STATUS)(void* argument, const char* text);

// The diamond brought into the model's frame and intersected with the
// model; the result is a new "Fragment %i" in the diamond's colour whose
// faces lying on a model side take the touching colour. Null, with no
// figure added, when either is no figure with geometry or nothing is left.
KAVEM_API POLYHEDRON_ENTRY* CutDiamondByModel(FIGURE_ENTRY* model, FIGURE_ENTRY* diamond,
                                              const FIGURE_CUT_OPTIONS& options, CUT_STATUS status = nullptr,
                                              void* argument = nullptr);

// `testnet` [a [b [f]]]: the test surface of a x b cells (20 x 30 by
// default) with heights 4 - 2(u² + v²), or 2(u² + v²) for "-", added as a
// fragment figure at the identity. Bad sizes print why and add nothing.
KAVEM_API int TestNetCommand(int argc, char** argv);
