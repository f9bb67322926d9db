#pragma once
// Links of different photo blocks combined into chains, and the measures
// the defect finder names and sorts its results by: the spread of a link,
// the mismatch between a defect's body and an area's prism, and the
// extents of a polyhedron on several directions.
//
// Area directions are in model coordinates, the polyhedra in world
// coordinates (see DefectRefresh.h); the spread turns the directions by the
// model's placement and measures in the world frame.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"
#include "scan/defects/CountedObject.h"

class DF_AREA;
class DF_BLOCK_SET;
class DF_DEFECT;
class POLYHEDRON;

// The blocks and links taken so far and the defect combining their areas.
class KAVEM_API DF_CHAIN : public COUNTED_OBJECT {
public:
    DF_CHAIN() = default;
    // Releases the defect, every block and every link.
    ~DF_CHAIN() override;

    // A new chain (count 0) holding a reference to the other's defect and
    // to each of its blocks and links, in order.
    static DF_CHAIN* copy(const DF_CHAIN& other);
    // Appends to candidates, one reference each, a copy of this chain for
    // every block of the set after its last block and every link of that
    // block, in order; an empty chain starts at the first block, a chain
    // whose last block is not in the set has no extension.
    void extendInto(PtrArray& candidates, const DF_BLOCK_SET& set) const;

    PtrArray blocks;              // DF_PHOTO_BLOCK, in the order of the set
    PtrArray links;               // DF_DEFECT, one per block
    DF_DEFECT* defect = nullptr;  // the first link, or the combination of all
};

// The long diagonal of the parallelogram the prisms of the link's first
// and last areas cut across each other; 1e6 when an area or its body is
// missing or they look the same way.
KAVEM_API double ChainSpread(const DF_DEFECT& link, const BASIS& placement);
// The width of the area's prism along w made perpendicular to u (w itself
// when parallel to u); 0 without a polyhedron.
KAVEM_API double PrismWidthAcross(const DF_AREA& area, const DEVORU& u, const DEVORU& w);
// How badly the defect's result body and the area's prism overlap across
// the area's direction, in [0, 1]; 1 when either has no polyhedron.
KAVEM_API double AreaMismatch(const DF_DEFECT& defect, const DF_AREA& area);
// The smallest and largest dot products of the vertices with each of the
// count directions; nothing for a polyhedron without vertices.
KAVEM_API void ProjectExtents(const POLYHEDRON& polyhedron, const DEVORU* directions, double* minima, double* maxima,
                              int count);
