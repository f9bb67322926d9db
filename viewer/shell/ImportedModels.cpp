#include "viewer/shell/ImportedModels.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/shell/ModelPolyhedra.h"

#include <memory>

namespace {

constexpr int SCAN_KINDS[3] = {6, 5, 4};

Kavem::KavemModel* ModelOf(Kavem::IQueryGuid* object)
{
    auto* model = dynamic_cast<Kavem::KavemModel*>(object);
    return model && model->getScannedModel() ? model : nullptr;
}

void Mark(Kavem::KavemModel* model, int kind, uint32_t value)
{
    // The engine hands its models out read-only; the marker is the one
    // field the viewer keeps in them.
    if (const Kavem::GeometricModel* geometric = model->getScannedModel()->getGeometricModel(kind))
        const_cast<Kavem::GeometricModel*>(geometric)->colour = value;
}

}  // namespace

bool SetScanModelsField(Kavem::IQueryGuid* object, uint32_t value)
{
    Kavem::KavemModel* model = ModelOf(object);
    if (!model)
        return false;
    for (int kind : SCAN_KINDS)
        Mark(model, kind, value);
    return true;
}

bool TransformScanModels(Kavem::IQueryGuid* object, const CONFORM& transform)
{
    Kavem::KavemModel* model = ModelOf(object);
    if (!model)
        return false;
    for (int kind : SCAN_KINDS) {
        const Kavem::GeometricModel* geometric = model->getScannedModel()->getGeometricModel(kind);
        std::unique_ptr<POLYHEDRON> placed(geometric ? MakePlacedPolyhedron(geometric) : nullptr);
        if (!placed)
            continue;
        model->setModelFigure(kind, placed.get(), &transform);
        Mark(model, kind, SCAN_MODEL_MOVED);
    }
    return SetScanModelsField(object, SCAN_MODEL_MOVED);
}

bool ResetScanModels(Kavem::IQueryGuid* object, const POLYHEDRON& polyhedron)
{
    Kavem::KavemModel* model = ModelOf(object);
    if (!model)
        return false;
    for (int kind : SCAN_KINDS) {
        model->setModelFigure(kind, &polyhedron, nullptr);
        Mark(model, kind, SCAN_MODEL_MOVED);
    }
    return true;
}
