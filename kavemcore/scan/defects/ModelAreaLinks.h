#pragma once
// Linking the areas of a photo series through the model: every usable area
// becomes a cone, the prism its outline cuts through the stone along the
// refracted viewing direction; cones of successive photos link when they
// overlap across the plane of the two directions and share enough volume;
// chains that run through every photo become AREA_LINKs.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class AREA_SET;
class POLYHEDRON;
class PtrArray;

// One area followed into the stone; no body when it is not usable.
struct AREA_CONE {
    POLYHEDRON* body = nullptr;       // owned
    DEVORU direction{1, 0, 0};        // unit refracted viewing direction
    DEVORU point{0, 0, 0};            // the centre ray on the entry side's plane
    double volume = 0;
};

struct AREA_CONE_LIMITS {
    double polygonDelta = 1.0;  // outline simplification
    int squareFrom = 0;         // pixel counts of a usable area
    int squareTo = 400;
    double cosineLimit = -1;    // least |cos| of the viewing angle at the entry side
};

// Appends one cone per area of the set (model coordinates, the set's camera
// through the model's placement). The caches are permutations of the
// model's side indices, the side found moving to the front.
KAVEM_API void BuildAreaCones(std::vector<AREA_CONE>& cones, const AREA_SET& set, const BASIS& placement,
                              POLYHEDRON* model, std::vector<int>& entryCache, std::vector<int>& exitCache,
                              const AREA_CONE_LIMITS& limits);

// Appends the chains (one AREA_SET per photo, from the last photo to the
// first, each with a copy of that photo's area) to links, which owns them;
// answers their number. The sets are the photos in order.
KAVEM_API int LinkAreaSetsThroughModel(PtrArray& links, const std::vector<const AREA_SET*>& sets,
                                       const BASIS& placement, POLYHEDRON* model, double linearEqual,
                                       double volumeLimit, const AREA_CONE_LIMITS& limits);
