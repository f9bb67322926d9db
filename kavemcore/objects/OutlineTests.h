#pragma once
// The workbench's outline-in-layer tests: a 32-point cut outline made from
// four shape parameters (w, p1, p2, p3) is placed in a layer's section
// polygon for the largest area while the parameters move between a From
// and a To set; the result is shown as a thin prism figure in the layer's
// plane. The first test searches the parameters one at a time with the
// outline placements, the second runs the contour-sector search on the
// blend of the From and To outlines.
//
// Sets are four doubles; fromTo is From then To. A transform (a, b, u, v)
// takes (x, y) to (a x - b y + u, b x + a y + v). Each test keeps one
// figure: made on its first successful run, only moved by later ones, and
// left as it was by a failed run.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class POLYHEDRON;
class OBJECT;

// The in-plane axes of a plane of normal n: with k the axis of n's largest
// component (y over x only when larger, z over both only when larger), the
// unit u = n x h for h the unit vector of axis k + 1 (mod 3) signed as
// n[k], and v = n x u.
KAVEM_API void OutlinePlaneFrame(const DEVORU& n, DEVORU& u, DEVORU& v);

// Twice the signed area of the closed polygon.
KAVEM_API double outlineAreaSum(int n, const DEVORU2* points);

// The prism of the outline in the plane (unit normal n, offset d): 2n
// vertices 0.0001 above and below the plane, 3n bones, n ring sides and
// the two caps. Points are taken from the last to the first.
KAVEM_API POLYHEDRON* BuildOutlinePrism(int n, const DEVORU2* points, const PLANE& plane);

// The first test: 1 with the result set and the transform written and the
// figure shown, 0 when nothing was found.
KAVEM_API int OutlineLayerTest(const double* fromTo, double* result, int regionCount, const DEVORU2* region,
                               const PLANE& layerPlane, const BASIS& layerPlacement, double* transform);
// The parameter search of the first test; true when a placement was found.
KAVEM_API bool searchOutlineParameters(int regionCount, const DEVORU2* region, double h, double eps,
                                       const double* from, const double* to, double* transform, double* result);
// The outlines of s0 and s1 blended for the largest placed area: that
// area (0 when nothing was found) with its transform and the ratio.
KAVEM_API double blendOutlinePair(int regionCount, const DEVORU2* region, double h, double eps, const double* s0,
                                  const double* s1, double* transform, double* ratio);
// p3 stepped from s0's to s1's in five steps: the largest placed area.
KAVEM_API double scanOutlineLast(int regionCount, const DEVORU2* region, double h, double eps, const double* s0,
                                 const double* s1, double* transform, double* ratio);

// The second test: 1 with the figure shown, 0 when no sector improved on
// the start.
KAVEM_API int OutlineSectorTest(const double* fromTo, double* result, int regionCount, const DEVORU2* region,
                                const PLANE& layerPlane, const BASIS& layerPlacement);
// The shown result set, and the six variables of the best sector; true
// when a solved sector beat the start value.
KAVEM_API bool sectorOutlineParameters(int regionCount, const DEVORU2* region, const double* from, const double* to,
                                       double* result, double* variables);
// Thirty-two sectors over the blend of the From and To outlines: the best
// placed area sum, at least the start value sqrt(area of From); variables
// (starting at the identity placement) are written and improved set only
// when a solved sector beat it.
KAVEM_API double sectorOutlineSearch(int regionCount, const DEVORU2* region, double h, double eps, const double* from,
                                     const double* to, double* variables, bool* improved);

// The figures the two tests keep (null before the first success or once
// deleted); released with the project and when the engine shuts down.
KAVEM_API OBJECT* OutlineTestFigure(int test);
KAVEM_API void ReleaseOutlineTestFigures();
