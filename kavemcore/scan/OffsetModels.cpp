/*
 * Builds an offset model by shifting bounding planes and cutting a box with them, so the result is
 * a fresh polyhedron and not an edited copy. ModelAtOffset does this in the model's own units;
 * PlacedModelAtOffset converts the distance, calls it and maps the result through a basis.
 */
#include "scan/OffsetModels.h"

#include "Device/PlacementCollectors.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/numeric/hull/HullFaces.h"
#include "document/Figures.h"
#include "optimise/PolyhedronBuilders.h"
#include "Geometry/polyhedron/BodyConversions.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// With r = 5, parameter 10 at 1.2 gives 6 and parameter 32 is not read; parameter 10 at 0.8 is
// ignored, and parameter 32 at 7 then gives 7.
double ModelExtent(DIAMOND_PRICE& model)
{
    double r = 0;
    if (!model.getValue(1, &r))
        r = model.size();
    double factor = 0;
    double other = 0;
    if (model.getValue(10, &factor) && factor > 1)
        r *= factor;
    else if (model.getValue(32, &other) && other > r)
        r = other;
    return r;
}

}  // namespace

POLYHEDRON* ModelAtOffset(DIAMOND_PRICE& model, double x)
{
    // Owns the temporary clone until return, since shape may point into it.
    std::unique_ptr<DIAMOND_PRICE> built;
    DIAMOND_PRICE* shape = &model;
    if (model.vertexCount == 0) {
        built.reset(model.cloneSelf());
        if (!built || built->vertexCount == 0)
            return nullptr;
        shape = built.get();
    }
    const double r = ModelExtent(model);
    std::vector<PLANE> planes;
    CONVEX_BONE_FLAGS* convex = shape->sideCount > 0 ? shape->convexBoneFlags() : nullptr;
    if (convex && convex->allConvex) {
        for (int i = 0; i < shape->sideCount; ++i)
            planes.push_back(shape->sides[i].plane);
        const DEVORU n0 = shape->sides[0].plane.normal;
        // Starting at 0 keeps g from being positive. With n0 = (0, 0, 1), lowest vertex z = -3 and
        // x = 0.5, the added plane has d = -3.5 and keeps z >= -3.5.
        double g = 0;
        for (int v = 0; v < shape->vertexCount; ++v)
            g = std::min(g, n0 | shape->vertices[v]);
        for (PLANE& plane : planes)
            plane.d -= x;
        // Added after the loop because its d already includes x; earlier it would be shifted
        // twice.
        planes.push_back(PLANE(-n0, g - x));
    } else {
        RECORD32_BUFFER hull;
        ConvexHullPlanes(shape->vertices, shape->vertexCount, hull);
        if (hull.count == 0)
            return nullptr;
        planes.assign(hull.data, hull.data + hull.count);
        for (PLANE& plane : planes)
            plane.d -= x;
    }
    std::unique_ptr<POLYHEDRON> box(MakeBoxModel(r));
    if (!box)
        return nullptr;
    return CutPolyhedron(*box, static_cast<int>(planes.size()), planes.data());
}

POLYHEDRON* FigureModelAtSize(DIAMOND_ENTRY& figure, double x)
{
    return figure.model ? ModelAtOffset(*figure.model, x) : nullptr;
}

POLYHEDRON* PlacedModelAtOffset(DIAMOND_PRICE& model, const BASIS* basis, double x)
{
    // The basis scales the result afterwards: x = 0.2 at scale 2 becomes 0.1 here and measures 0.2
    // once mapped. A zero scale leaves x undivided.
    if (basis && basis->scale != 0)
        x /= basis->scale;
    POLYHEDRON* result = ModelAtOffset(model, x);
    if (!result || !basis || IsIdentityConform(*basis))
        return result;
    for (int v = 0; v < result->vertexCount; ++v)
        result->vertices[v] = (*basis)(result->vertices[v]);
    // The vertices were changed in place, so planes and cached geometry from before the mapping no
    // longer fit them.
    result->computeSidePlanes();
    result->dropGeometryCaches();
    return result;
}
