#pragma once
// Facet smoothing of scanned bodies: patches of small, nearly coplanar
// sides facing the body's +z direction become single flat sides.

#include "Geometry/Body.h"

// Trims the body to its support hull (support planes with tolerance 1e-5
// cutting a cube of half size 256 with threshold p3) after scaling it by p4
// about its centroid, then merges patches: a patch is grown from the side
// facing +z best while its spread along its mean direction stays within
// p2, and is flattened by a plane cut through its deepest vertex when no
// vertex outside it lies more than p2 above that plane, else replaced by
// one facet through its deepest boundary vertex (folds of the boundary
// removed): a boundary vertex above the facet slides down a bone of its
// two neighbours that crosses it, or is joined to its projection by wall
// sides. A patch whose boundary is not one loop passing each vertex once
// is not replaced. A pass that does not lower the side count is undone.
// Side keys are the state: 0 or more may still join a patch, negative is
// frozen (the trim's cuts are frozen from the start). p1 is the callers'
// switch and is not used here. The support planes reorder the body's
// vertex list and overwrite the vertices' planeValue.
void SmoothBodyFacets(BODY& body, double p1, double p2, double p3, double p4);
