/*
 * Turns the engine's geometric models into polyhedra and chooses which model of an object to use.
 * The public makers differ in the map they hand to one copying routine: none, the model's own
 * placement, or a half turn. That routine checks sizes, then copies vertices, bones and sides into
 * a newly allocated polyhedron that the caller receives. The choice by kind tries an object's
 * models in a fixed order and returns a pointer into the object, not a copy.
 */
#include "viewer/shell/ModelPolyhedra.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/DiamondImp.h"
#include "api/InclusionImp.h"
#include "api/KavemObjects.h"
#include "api/LayerImp.h"
#include "viewer/automation/Logger.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr size_t MAX_COUNT = 65535;

POLYHEDRON* MakeMapped(const Kavem::GeometricModel& model, const SIMILARITY* map, bool allowEmpty)
{
    const size_t nv = model.vertices.size(), nb = model.bones.size(), ns = model.sides.size();
    if (nv == 0 && !allowEmpty)
        return nullptr;
    bool tooLarge = nv > MAX_COUNT || nb > MAX_COUNT || ns > MAX_COUNT;
    // The closing entry added to each loop counts too, so a side of 65534 vertices fits and one of
    // 65535 does not. The check comes before the allocation, so the early return has nothing to
    // free.
    for (const Kavem::PHSide& side : model.sides)
        tooLarge = tooLarge || side.vertices.size() + 1 > MAX_COUNT;
    if (tooLarge) {
        char text[160];
        std::snprintf(text, sizeof text, "A geometric model of %zu vertices, %zu edges and %zu sides is too large for a polyhedron",
                      nv, nb, ns);
        CurrentLogger()->Log("Vitrel", "Tree", text, LOG_ERROR, VERBOSITY_MINIMUM);
        return nullptr;
    }
    auto* polyhedron = new POLYHEDRON(static_cast<int>(nv), static_cast<int>(nb), static_cast<int>(ns));
    for (size_t i = 0; i < nv; ++i)
        polyhedron->vertices[i] = map ? (*map)(model.vertices[i]) : model.vertices[i];
    for (size_t i = 0; i < nb; ++i) {
        const Kavem::PHBone& bone = model.bones[i];
        polyhedron->bones[i] = {static_cast<uint16_t>(bone.vertex0), static_cast<uint16_t>(bone.vertex1),
                                static_cast<uint16_t>(bone.side0), static_cast<uint16_t>(bone.side1)};
    }
    for (size_t i = 0; i < ns; ++i) {
        const Kavem::PHSide& side = model.sides[i];
        PLANE plane = side.plane;
        // With planes as normal·p + d = 0, the turned normal is brought back to length 1 and its
        // old length s scales d. Example: scale 2, shift (0, 0, 3) and the plane z = 1 (d = -1)
        // give d = 2 * -1 - 3 = -5, the plane z = 5, where 2 * 1 + 3 puts its points.
        if (map) {
            const DEVORU turned = map->matrix | side.plane.normal;
            const double s = abs(turned);
            plane.normal = turned / s;
            plane.d = s * side.plane.d - (plane.normal | map->shift);
        }
        const size_t n = side.vertices.size();
        auto* loop = new uint16_t[n + 1];
        for (size_t j = 0; j < n; ++j)
            loop[j] = static_cast<uint16_t>(side.vertices[j]);
        // The loop is closed by repeating its first vertex: 4, 7, 9 is stored as 4, 7, 9, 4. A
        // side without vertices still gets one entry, 0.
        loop[n] = n > 0 ? loop[0] : 0;
        polyhedron->sides[i].loop = loop;
        polyhedron->sides[i].plane = plane;
    }
    return polyhedron;
}

// The model an object answers for one kind, without the fallbacks.
const Kavem::GeometricModel* ModelOfKind(Kavem::IQueryGuid* object, uint32_t kind)
{
    if (auto* model = dynamic_cast<Kavem::KavemModel*>(object))
        return kind >= 1 && kind <= 6 ? model->getScannedModel()->getGeometricModel(static_cast<int>(kind)) : nullptr;
    if (auto* scanned = dynamic_cast<Kavem::ScannedModel*>(object))
        return kind >= 1 && kind <= 6 ? scanned->getGeometricModel(static_cast<int>(kind)) : nullptr;
    // Diamonds, layers and inclusions have one model, answered as kind 1.
    if (kind != 1)
        return nullptr;
    if (auto* diamond = dynamic_cast<Kavem::DiamondImp*>(object))
        return diamond->getGeometricModel();
    if (auto* layer = dynamic_cast<Kavem::LayerImp*>(object))
        return layer->getGeometricModel();
    if (auto* inclusion = dynamic_cast<Kavem::InclusionImp*>(object))
        return inclusion->getGeometricModel();
    return nullptr;
}

const Kavem::GeometricModel* WithVertices(Kavem::IQueryGuid* object, uint32_t kind)
{
    const Kavem::GeometricModel* model = ModelOfKind(object, kind);
    return model && !model->vertices.empty() ? model : nullptr;
}

}  // namespace

bool IsEmptyGeometricModel(const Kavem::GeometricModel* model)
{
    return !model || model->vertices.empty();
}

POLYHEDRON* MakePolyhedronFromGeometricModel(const Kavem::GeometricModel* model, bool placed)
{
    if (!model)
        return nullptr;
    SIMILARITY placement;
    placement.matrix = model->transform;
    placement.shift = model->shift;
    return MakeMapped(*model, placed ? &placement : nullptr, false);
}

POLYHEDRON* MakeTurnedPolyhedron(const Kavem::GeometricModel* model)
{
    if (!model)
        return nullptr;
    // The turn has scale 1 and no shift, so (x, y, z) goes to (x, -y, -z) and a plane keeps its d.
    const SIMILARITY turn(CONFORM(SPIN(DEVORU(1, 0, 0), M_PI), DEVORU(0, 0, 0), 1.0));
    return MakeMapped(*model, &turn, true);
}

POLYHEDRON* MakeModelPolyhedron(const Kavem::GeometricModel* model, bool turned)
{
    return turned ? MakeTurnedPolyhedron(model) : MakePolyhedronFromGeometricModel(model, false);
}

POLYHEDRON* MakePlacedPolyhedron(const Kavem::GeometricModel* model)
{
    return MakePolyhedronFromGeometricModel(model, true);
}

const Kavem::GeometricModel* GetObjectGeometricModel(Kavem::IQueryGuid* object, uint32_t kind)
{
    if (!object)
        return nullptr;
    switch (kind) {
    case 0:
    case 3:
        if (const Kavem::GeometricModel* model = WithVertices(object, 3))
            return model;
        [[fallthrough]];
    case 2:
        if (const Kavem::GeometricModel* model = WithVertices(object, 2))
            return model;
        // The last resort is not tested for vertices, so the answer may be an empty model as well
        // as null. Diamonds, layers and inclusions end up here for kinds 0, 2 and 3, because they
        // answer kind 1 alone.
        return ModelOfKind(object, 1);
    case 1:
    case 4:
    case 5:
    case 6:
        return ModelOfKind(object, kind);
    default:
        return nullptr;
    }
}
