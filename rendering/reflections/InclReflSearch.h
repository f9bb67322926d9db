// Steps of the inclusion reflection search: an inclusion's front faces cut
// out as a reflection when its bounding sphere can be seen through a facet,
// the reflection moved onto a facet plane along a ray, and the test whether
// it can lie inside the facet's outline.
#pragma once

#include "rendering/reflections/InclRefl.h"

struct TEXTURED_POLYHEDRON;

namespace gemrender {

class IInclusionArray;
struct ProjectedStone;

// The reflection of an inclusion seen along d through a facet with the
// given two-dimensional outline (KeepDominantPlane's coordinates of the
// facet plane): its faces turned back along d with more than two corners,
// each inclusion vertex one shared CInclVertex in order of first use. Null
// for an empty outline, a ray parallel to the plane, or a bounding sphere
// wholly outside one edge. A reflection without faces is still returned.
CInclRefl* ClipInclusionToFacet(const OList& outline, const PLANE& plane, const TEXTURED_POLYHEDRON& geometry,
                                const DEVORU& d);

// Every vertex moved along d onto the plane, travel adding the signed
// distance moved. A direction parallel to the plane moves nothing.
void ProjectReflectionOntoPlane(CInclRefl& reflection, const PLANE& plane, const DEVORU& d);

// False when the outline or the test chain is empty or every test vertex
// lies outside one of the outline's edges.
bool ReflectionOverlapsOutline(const CInclRefl& reflection, const PLANE& plane, const OList& outline);

// The windows of facet a seen along d inside the stone, and, with depth
// left b > 0, those after each mirror facet the ray can meet, clipped to a's
// outline, appended to out. Rejected windows and reflections are deleted.
void SearchReflectionsThrough(int a, const ProjectedStone& stone, IInclusionArray* inclusions, const DEVORU& d,
                              int b, CInclReflCollectionList& out, double n);

// The entry step: the unit eye ray v refracted into the stone at the facet,
// the search, then every window's intensity times the entry transmission
// and its eye distance L.
void SearchFacetReflections(const DEVORU& v, int facet, CInclReflCollectionList& out, const ProjectedStone& stone,
                            IInclusionArray* inclusions, int depth, double n, double L);

// One facet's collection with its views: the ray from the eye (eyeOffset
// from the origin) to the facet's centre in centreStone, searched through
// placedStone up to depth reflections. Null when no window was found.
std::unique_ptr<CInclReflCollectionList> BuildFacetReflections(const ProjectedStone& centreStone, int facet,
                                                               const DEVORU& eyeOffset,
                                                               const ProjectedStone& placedStone,
                                                               IInclusionArray* inclusions, int depth, double n);

}  // namespace gemrender
