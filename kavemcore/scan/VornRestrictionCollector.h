#pragma once
// The restrictions of a vorn placement gathered from document objects by
// the obstacle collectors.

#include "KavemApi.h"

class BASIS;
class OBJECT;
struct VornRestrictions;

// Fills out from the objects linked to holder, every piece carried by frame
// (into the rough's frame): the planes of the layers (without a reference
// point: each layer's plane 1 reversed), a carried copy of every
// non-convex piece of the 3-D inclusions as an inclusion body, the figures'
// polyhedra and the convex pieces as convex bodies with their objects as
// sources, and the points and spheres. kind chooses the inclusions' view.
KAVEM_API void CollectVornRestrictions(VornRestrictions& out, OBJECT* holder, const BASIS& frame, int kind);

// Makes CollectVornRestrictions the collector of every vorn placement.
KAVEM_API void InstallVornRestrictionCollector();
