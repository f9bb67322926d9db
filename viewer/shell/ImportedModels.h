#pragma once
// Operations on a model imported into the open stone: the marker value of
// its scanned models of kinds 6, 5 and 4, moving those models by a
// placement (the import preview's recognition), listing its solutions in
// the open stone's tree and moving its inclusions into the open stone.

#include "devoru/Devoru.h"

#include <cstdint>

class POLYHEDRON;
class TreeItem;
class TreeModel;
class ModelTreeItem;
namespace Kavem {
class Inclusion;
class IQueryGuid;
class KavemModel;
}

// The marker every moved model carries.
constexpr uint32_t SCAN_MODEL_MOVED = 0xffff;

// Sets value into the marker field of the object's models of kinds 6, 5
// and 4 that exist. False without object or scanned models.
bool SetScanModelsField(Kavem::IQueryGuid* object, uint32_t value);
// Each model of kinds 6, 5 and 4 that exists is replaced by its placed
// polyhedron under the transform and marked. False without object or
// scanned models.
bool TransformScanModels(Kavem::IQueryGuid* object, const CONFORM& transform);
// The models of kinds 6, 5 and 4 become the polyhedron under the identity
// placement, marked. False without object, polyhedron or scanned models.
bool ResetScanModels(Kavem::IQueryGuid* object, const POLYHEDRON& polyhedron);

// Lets the item (not its children) accept visitor (a Visitor); the step
// of TraverseTreeItems.
void VisitItem(TreeItem* item, void* visitor);
// Lists the imported model's solutions under the group "Imported" of the
// tree's top model (made when missing), each first moved by move when
// given. False without tree or imported model or when the group cannot be
// had; true, tree untouched, when it has no solutions.
bool ListImportedSolutions(TreeModel* tree, Kavem::KavemModel* imported, const CONFORM* move);
// An inclusion that stays in its model on import: one without an engine
// defect (an empty inclusion, or a viewer inclusion, which its tree owns
// and the import takes on its own way).
bool IsExcludedFromImport(Kavem::Inclusion* inclusion);
// With apply set, the recognition's placement goes to every diamond,
// layer and inclusion of the source item and its descendants (depth
// first); then each inclusion of the source model not excluded from
// import moves to the end of the target's top model and of its
// inclusions item, the target model owning what the source owned. False
// without source item, target tree, top item or engine models.
bool ImportRecognition(TreeModel* target, ModelTreeItem* source, bool apply, const CONFORM& transform);
