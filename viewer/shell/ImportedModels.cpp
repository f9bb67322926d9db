/*
 * Works on a model being brought into the open stone: replaces and marks its scanned figures,
 * lists its solutions and hands over its inclusions. The scan operations go through ModelOf, which
 * refuses objects without a scan, and through Mark, which tags one kind. Solutions only gain tree
 * items, whereas an inclusion moves in the engine first and then in both trees, so the trees
 * follow what the engine accepted.
 */
#include "viewer/shell/ImportedModels.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemModelImp.h"
#include "api/KavemObjects.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"

#include <memory>

namespace {

constexpr int SCAN_KINDS[3] = {6, 5, 4};

Kavem::KavemModel* ModelOf(Kavem::IQueryGuid* object)
{
    // A null object fails the cast like one of another type. Callers may use getScannedModel()
    // without a test once this returns a model.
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
    // True says that there are scanned models, not that any of the three kinds was present.
    return true;
}

bool TransformScanModels(Kavem::IQueryGuid* object, const CONFORM& transform)
{
    Kavem::KavemModel* model = ModelOf(object);
    if (!model)
        return false;
    for (int kind : SCAN_KINDS) {
        const Kavem::GeometricModel* geometric = model->getScannedModel()->getGeometricModel(kind);
        // Built before setModelFigure replaces the figure it is derived from, and freed at the end
        // of each turn.
        std::unique_ptr<POLYHEDRON> placed(geometric ? MakePlacedPolyhedron(geometric) : nullptr);
        if (!placed)
            continue;
        model->setModelFigure(kind, placed.get(), &transform);
        // Mark looks the model up again, so the value goes to whatever model now stands under this
        // kind.
        Mark(model, kind, SCAN_MODEL_MOVED);
    }
    // Marks once more over all kinds, which also reaches a model skipped above because no
    // polyhedron could be made of it.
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

void VisitItem(TreeItem* item, void* visitor)
{
    // The pointer is read back as a Visitor, so it must point at the visitor's Visitor part. The
    // traversal reaches the children itself; passing true would visit them more than once.
    item->Accept(static_cast<Visitor*>(visitor), false);
}

bool ListImportedSolutions(TreeModel* tree, Kavem::KavemModel* imported, const CONFORM* move)
{
    if (!tree || !imported)
        return false;
    const std::vector<Kavem::Solution*> solutions = CollectEngineItems(imported->solutions());
    if (solutions.empty())
        return true;
    ModelTreeItem* top = tree->GetTopItem();
    SolutionsTreeItem* groups = top ? top->GetSolutions() : nullptr;
    if (!groups)
        return false;
    SolutionsGroupTreeItem* group = nullptr;
    // A later import joins the group an earlier one made, instead of adding a second group of that
    // name.
    for (SolutionsGroupTreeItem* present : groups->Groups())
        if (present->GetName() == "Imported") {
            group = present;
            break;
        }
    if (!group) {
        group = new SolutionsGroupTreeItem(top->GetModel());
        group->SetName("Imported");
        groups->AddGroup(group);
    }
    for (Kavem::Solution* solution : solutions) {
        if (move) {
            // The solution's diamonds and layers, through a passing item.
            SolutionTreeItem passing(solution);
            MoveObjectVisitor mover(move);
            passing.Accept(&mover, true);
        }
        auto* item = new SolutionTreeItem(solution);
        item->SetOwner(group->GetOwner());
        group->InsertSolution(item);
    }
    return true;
}

bool IsExcludedFromImport(Kavem::Inclusion* inclusion)
{
    return !inclusion || !inclusion->getOptimizationInclusion();
}

bool ImportRecognition(TreeModel* target, ModelTreeItem* source, bool apply, const CONFORM& transform)
{
    if (!source || !target)
        return false;
    ModelTreeItem* top = target->GetTopItem();
    auto* from = dynamic_cast<Kavem::KavemModelImp*>(source->GetModel());
    auto* to = top ? dynamic_cast<Kavem::KavemModelImp*>(top->GetModel()) : nullptr;
    if (!from || !to)
        return false;
    // Placement comes before the hand-over: afterwards the source item no longer lists the moved
    // inclusions and the traversal would miss them.
    if (apply) {
        RecognitionVisitor visitor(&transform);
        TraverseTreeItems(&VisitItem, source, &visitor);
    }
    // Within one model there is nothing to hand over, only the placement to apply.
    if (from == to)
        return true;
    for (Kavem::Inclusion* inclusion : CollectEngineItems(from->inclusions())) {
        // An inclusion the engine does not move keeps its place in both trees. Of 5 inclusions,
        // with 1 excluded and 1 refused, 3 go over.
        if (IsExcludedFromImport(inclusion) || !from->moveInclusionTo(inclusion, *to))
            continue;
        source->GetInclusions()->DropEngineInclusion(inclusion);
        top->GetInclusions()->AddEngineInclusion(inclusion);
    }
    return true;
}
