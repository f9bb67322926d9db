/*
 * Runs the obstacle collectors over the objects linked to a holder and moves their results into
 * one set of vorn restrictions; the installer registers this function as the callback for
 * placements. Planes, points and spheres replace what the target held, while inclusion pieces and
 * convex bodies are appended, so a reused target accumulates bodies.
 */
#include "scan/VornRestrictionCollector.h"

#include "scan/ObstacleCollectors.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "appraise/VornPlacement.h"
#include "glue_vc/PtrArray.h"

#include <memory>

void CollectVornRestrictions(VornRestrictions& out, OBJECT* holder, const BASIS& frame, int kind)
{
    if (!holder)
        return;
    int count = 0;
    const std::unique_ptr<PLANE[]> planes(CollectLayerPlanes(&count, holder, frame));
    if (planes)
        out.layerPlanes.assign(planes.get(), planes.get() + count);

    PtrArray pieces;
    CollectNonConvexInclusionPieces(pieces, holder, frame, kind);
    for (int i = 0; i < pieces.getCount(); ++i)
        out.inclusionPolyhedra.emplace_back(static_cast<POLYHEDRON*>(pieces.get(i)));

    PtrArray bodies, owners;
    CollectBodies(bodies, owners, holder, frame, kind);
    for (int i = 0; i < bodies.getCount(); ++i) {
        // Bodies and sources are pushed in pairs, so an index in one list finds its partner in the
        // other.
        out.convexBodies.push_back(static_cast<POLYHEDRON*>(bodies.get(i)));
        out.convexSources.push_back(owners.get(i));
    }

    int spheres = 0, points = 0;
    DEVORU *centres = nullptr, *pointArray = nullptr;
    double* radii = nullptr;
    CollectPointsAndSpheres(&spheres, &points, &centres, &radii, &pointArray, holder, frame, kind);
    if (pointArray)
        out.points.assign(pointArray, pointArray + points);
    // Copied only when both arrays exist, which keeps centres and radii equal in length.
    if (centres && radii) {
        out.sphereCentres.assign(centres, centres + spheres);
        out.sphereRadii.assign(radii, radii + spheres);
    }
    // Must come after the copies above, which read these arrays.
    FreePointsAndSpheres(centres, radii, pointArray);
}

void InstallVornRestrictionCollector()
{
    SetVornRestrictionCollector(&CollectVornRestrictions);
}
