#pragma once
// What the figure menus and the planning processes do to figures:
// duplicating with layers and defects, resetting the placement, the
// standard crystal, pulling one side of a fragment out into a prism (the
// fragment's pull record keeping the geometry before it) and the side
// facing down. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class FIGURE_ENTRY;
class OBJECT;
class POLYHEDRON;
class POLYHEDRON_ENTRY;

// Refreshes the panels that show a fragment after one of the edits below
// (the crystal folder installs its panels' refresh at start-up); null
// refreshes none.
typedef void (*FRAGMENT_PANELS_REFRESH)(OBJECT* fragment);
KAVEM_API void SetFragmentPanelsRefresh(FRAGMENT_PANELS_REFRESH refresh);

// "Duplicate all": a copy of the figure's geometry with its placement and
// name, every layer and group defect cloned onto it. Null for a figure
// without geometry.
KAVEM_API FIGURE_ENTRY* DuplicateFigure(FIGURE_ENTRY* figure);
// "Reset basis": the figure moved back to the identity placement.
KAVEM_API void ResetFigureBasis(FIGURE_ENTRY* figure);
// "Crystal (8)": an octahedron of face distances 3.0 turned 45 degrees
// about z.
KAVEM_API FIGURE_ENTRY* MakeCrystal8();
// "Create octahedron": that crystal as a new figure of the project,
// announced to the scenes and panels; the project is modified.
KAVEM_API FIGURE_ENTRY* CreateOctahedronFigure();

// Largest counts a polyhedron can hold.
enum : int { POLYHEDRON_COUNT_LIMIT = 65535 };

// The polyhedron with side d pulled out: side d becomes a loop of k new
// vertices, each of its edges a new four-sided side; the new vertices lie
// where the pull parameters put them. Null when a count would pass
// POLYHEDRON_COUNT_LIMIT or d is not a side with a loop.
KAVEM_API POLYHEDRON* PulledPolyhedron(const POLYHEDRON& polyhedron, int d, const double p[4]);

// The top face of side d lifted by h: each loop vertex b becomes
// c' + width (b - c') + h, c' being the loop's centre shifted by posX along
// u = unit(h x e) and posY along h x u (e the axis after h's largest
// component, signed like it).
KAVEM_API void PlaceSideTop(DEVORU* out, const POLYHEDRON& polyhedron, int d, const DEVORU& h, double posX,
                            double posY, double width);

class OBJECT_LAYER;

// A new fragment with a copy of the figure's polyhedron, its placement and
// default colour; null for a figure without geometry.
KAVEM_API POLYHEDRON_ENTRY* MakeFragmentFromFigure(FIGURE_ENTRY* figure);
// A fragment target takes a copy of the figure's polyhedron and placement,
// its geometry before going to the pull record; another target gets a new
// fragment. Answers the fragment changed or made.
KAVEM_API POLYHEDRON_ENTRY* ReplaceFragmentGeometry(OBJECT* target, FIGURE_ENTRY* figure);
// Cuts the fragment by the layer's first plane (the second when second is
// not 0), the plane taken through the layer's figure placement into the
// fragment's frame; the geometry before goes to the pull record. 0 when
// nothing is left (the fragment unchanged).
KAVEM_API int CutFragmentByLayer(POLYHEDRON_ENTRY* fragment, OBJECT_LAYER* layer, int second);

// Pulls side d (clamped to the sides present) of the fragment with the
// parameters p1..p4; the geometry before goes to the pull record. A pull
// that would pass the count limit is refused with a message. Answers 1
// when the fragment changed.
KAVEM_API int PullFragmentSide(POLYHEDRON_ENTRY* fragment, double p1, double p2, double p3, double p4, int d);
// New parameters for the pending pull: the new vertices and the mass
// recomputed. 0, nothing changed, without a pull record or side.
KAVEM_API int AdjustSidePull(POLYHEDRON_ENTRY* fragment, double p1, double p2, double p3, double p4);
// Restores the geometry before the last edit and drops the pull record;
// 0 without one.
KAVEM_API int CancelSidePull(POLYHEDRON_ENTRY* fragment);

// The side facing world -z most squarely: among sides whose normal meets
// the downward direction (in the figure's frame) above 0.98, the one of
// largest area; -1 when none.
KAVEM_API int FacingSideIndex(FIGURE_ENTRY* figure);

// The most a figure vertex lies beyond the world plane (n, o): the largest
// n | x + o over its vertices in world coordinates.
KAVEM_API double FigureDepthBelowPlane(FIGURE_ENTRY* figure, const PLANE& plane);
// The plane that the fragment rests on when it lies on its lowest side:
// among the sides facing world -z (normal above 0.98 along it, in the
// fragment's frame) whose vertices lie within tolerance of the lowest
// point, the plane with that direction as normal just beyond their
// lowest-lying vertex. Answers 1 when such a side exists (the plane
// written either way).
KAVEM_API int SupportPlaneUnderFragment(PLANE& plane, FIGURE_ENTRY* fragment, double tolerance);
// Prints every vertex that lies off its side's plane by more than 1e-10:
// "<vertex>'th point in side <side>". Answers how many were printed.
KAVEM_API int CheckSidePlanarity(FIGURE_ENTRY* figure);

// Undoable "Change figure side color": side gets the colour. 0 for a side
// outside the figure.
KAVEM_API int SetFigureSideColourUndoable(FIGURE_ENTRY* figure, int side, int colour);
// Undoable "Figure position": the figure moved by the motion.
KAVEM_API int SetFigurePositionUndoable(FIGURE_ENTRY* figure, const BASIS& motion);
