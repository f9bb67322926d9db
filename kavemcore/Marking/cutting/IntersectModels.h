#pragma once
// The "Intersect 3 Models" panel: up to three rough models cut at once by
// one instrument (a layer's plane, or a diamond grown by a distance), with
// undo and redo of the models' geometry and of the marking environment's
// inclusions, and the clipping of every 3D inclusion to the model.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>
#include <vector>

class BAG;
class BUTTON;
class FIGURE_ENTRY;
class IInclusion;
class NUMBER_EDIT;
class OBJECT_COMBO;
class PLACED_POLYHEDRON;
class POLYHEDRON;
class TOGGLE_BUTTON;
struct INTERSECT_UNDO_RECORD;

// 1 for a layer, for a figure whose polyhedron is convex; else 0.
KAVEM_API int IsAcceptableInstrument(const OBJECT* object);
// The figure's geometry replaced by a copy of the placed polyhedron, its
// layers updated and the change told; nothing when either is null or the
// figure is no fragment.
KAVEM_API void InstallModelGeometry(FIGURE_ENTRY* figure, const PLACED_POLYHEDRON* placed);
// The marking panel's environment takes the bag's objects with their
// values; objects leaving it are announced as deleted, new ones as created.
// Nothing without a marking panel or a bag.
KAVEM_API void SetMarkingEnvironment(BAG* bag);
// The part of an inclusion tree inside the clip body (given in the tree's
// frame); null when nothing of it is left. The engine's spherical body (32
// vertices, 60 bones, 30 sides) that touches the clip body stays whole.
KAVEM_API IInclusion* ClipInclusionGeometry(const IInclusion* node, const POLYHEDRON& clip);

class KAVEM_API INTERSECT_MODELS_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x - 128, y - 8), titled "Intersect 3 Models".
    INTERSECT_MODELS_PANEL(int x, int y);
    ~INTERSECT_MODELS_PANEL() override;

    void updateButtons();
    void intersect();
    // "Undo" (true) and "Redo" (false).
    void swapState(bool undo);
    // "Inclusion": asks before inclusions outside the model are deleted.
    void clipInclusions();
    // Every 3D inclusion clipped to the figure, those left without geometry
    // or outside it deleted.
    void clipInclusionsTo(FIGURE_ENTRY* figure);
    // The model of the highest filled slot; null when none.
    FIGURE_ENTRY* lastModel() const;

    OBJECT_COMBO* models[3];
    OBJECT_COMBO* instrument;
    NUMBER_EDIT* distance;
    TOGGLE_BUTTON* removeOutside;
    BUTTON* undo;
    BUTTON* redo;
    BUTTON* cut;
    BUTTON* inclusion;
    std::vector<std::unique_ptr<INTERSECT_UNDO_RECORD>> undoList, redoList;
    OBJECT_REF clipFigure;  // the figure a pending question clips to

private:
    void prepareModels(FIGURE_ENTRY* out[3], std::unique_ptr<BAG>& bag);
    PLACED_POLYHEDRON* cutModel(FIGURE_ENTRY* model);
    std::unique_ptr<INTERSECT_UNDO_RECORD> record(FIGURE_ENTRY* const prepared[3], std::unique_ptr<BAG> bag);
};

// At the screen centre, the slots filled from the marking panel's step
// objects and the instrument with the object named "Layer1".
KAVEM_API INTERSECT_MODELS_PANEL* OpenIntersectModelsPanel();
// "Intersect 3 models..." of the inner tools menu.
KAVEM_API void InstallIntersectModelsItem();
