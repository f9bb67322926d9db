/*
 * Adapts the obstacle collectors to the function table from which crystal-figure contexts build
 * their restrictions. The wrappers only pass arguments on, and callers can either read the table
 * or install it.
 */
#include "scan/FigureRestrictionCollector.h"

#include "scan/ObstacleCollectors.h"
#include "crystal/FigurePomarel.h"

namespace {

int ConvexBodies(PtrArray& bodies, PtrArray& sources, OBJECT* set, const BASIS& placement, int kind)
{
    return CollectBodies(bodies, sources, set, placement, kind);
}

void PointsAndSpheres(int* sphereCount, int* pointCount, DEVORU** centres, double** radii, DEVORU** points,
                      OBJECT* set, const BASIS& placement, int kind)
{
    CollectPointsAndSpheres(sphereCount, pointCount, centres, radii, points, set, placement, kind);
}

POLYHEDRON* ObstacleBody(PomarelContext& context, OBJECT* set, const BASIS& placement, int kind)
{
    // Bones from the merge reach the context through this sink, which lives only for the call.
    CONTEXT_BONE_SINK sink(context);
    return MergeNonConvexInclusionPieces(sink, set, placement, kind);
}

PLANE* LayerPlanes(int* count, OBJECT* set, const BASIS& placement, const DEVORU& reference)
{
    return CollectLayerPlanes(count, set, placement, &reference);
}

// Entries are positional. The installed pointer relies on the table's static storage.
const FIGURE_RESTRICTION_BUILDERS kBuilders = {&ConvexBodies, &PointsAndSpheres, &FreePointsAndSpheres,
                                               &ObstacleBody, &LayerPlanes};

}  // namespace

const FIGURE_RESTRICTION_BUILDERS& ObstacleCollectorBuilders()
{
    return kBuilders;
}

void InstallFigureRestrictionCollector()
{
    InstallFigureRestrictionBuilders(&kBuilders);
}
