// The inclusion reflections of a facet drawn into the HDR receiver, and the
// facet pass's link to the reflection search and drawing.
#pragma once

#include <cstdint>

namespace gemrender {

class FacetReflections;
class Scene1;
struct FacetPass;
struct TraceSetup;

struct TravelKey {
    int32_t index;
    float key;
};

// Sorts keys[first..last] in place into descending key order (quicksort,
// the first element of each part as pivot).
void SortByTravel(TravelKey* keys, int first, int last);
// Moves the keys not below the pivot keys[first] before it and the others
// after it; the pivot's final place.
int SortByTravelPartition(TravelKey* keys, int first, int last);

// The windows of the facet's collection whose reflection count is the
// pass's level, each between CopyRegion and PasteRegion, their reflections
// farthest first. Nothing unless the scene has a primary receiver and no
// alternative one.
void DrawFacetReflections(Scene1& scene, const TraceSetup& setup, const FacetPass& pass, int facet);

// The search and drawing of this file, for Scene1::SetFacetReflections.
FacetReflections& InclusionReflections();

}  // namespace gemrender
