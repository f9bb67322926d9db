#include "viewer/shell/FigureElementFactory.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "api/KavemObjects.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

namespace {

class FigureViewportElementFactory final : public DefaultVisitor {
public:
    void VisitModel(ModelTreeItem* item) override { made = new GeometricModelElement(item, item->GetModel()); }
    void VisitInclusions(InclusionsTreeItem* item) override { made = new DefectsElement(item); }
    void VisitLayer(LayerTreeItem* item) override { made = new LayerElement(item, item->GetLayer()); }
    void VisitSolution(SolutionTreeItem* item) override { made = new SolutionElement(item); }
    void VisitDiamond(DiamondTreeItem* item) override { made = new DiamondElement(item, item->GetDiamond()); }
    void VisitPoint(PointTreeItem* item) override { made = new PointElement(item, item->GetPoint()); }

    FigureViewportElement* made = nullptr;
};

// The diamond item marked current in the tree.
class CurrentDiamondFinder final : public DefaultVisitor {
public:
    void VisitDiamond(DiamondTreeItem* item) override
    {
        if (!found && item->IsCurrentItem())
            found = item;
    }
    DiamondTreeItem* found = nullptr;
};

}  // namespace

FigureViewportElement* MakeFigureElement(TreeItem* item)
{
    if (!item)
        return nullptr;
    FigureViewportElementFactory factory;
    item->Accept(&factory, false);
    return factory.made;
}

void InstallFigureElements()
{
    SetFigureModelAccess({GetObjectGeometricModel, MakeModelPolyhedron});
    SetFigureElementFactory([](SceneItem* item) { return MakeFigureElement(dynamic_cast<TreeItem*>(item)); });
    // Over posed photos: the last immersion body when there are several,
    // else the stone. The model keeps them.
    SetPhotoOutlineSource([](SceneManager* manager) {
        PhotoModelOutline outline;
        WorkSpace* workspace = manager ? manager->GetWorkSpace() : nullptr;
        CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
        CVitrelModel* model = document ? document->GetModel() : nullptr;
        if (!model)
            return outline;
        const int bodies = model->GetBodyCount();
        const POLYHEDRON* outer = bodies > 1 ? model->GetBodyPolyhedron(bodies - 1) : model->GetPolyhedron(3);
        if (outer)
            outline.outer = std::shared_ptr<const POLYHEDRON>(outer, [](const POLYHEDRON*) {});
        // In work mode 2 with an immersion: the current diamond seen
        // through the last body, with that body's index.
        if (workspace->GetCurrentWorkMode() == 2 && bodies > 1 && document->GetTreeModel()->GetRootItem()) {
            CurrentDiamondFinder finder;
            document->GetTreeModel()->GetRootItem()->Accept(&finder, true);
            POLYHEDRON* diamond =
                finder.found ? MakePlacedPolyhedron(GetObjectGeometricModel(finder.found->GetDiamond(), 2)) : nullptr;
            if (diamond) {
                outline.diamond = std::shared_ptr<const POLYHEDRON>(diamond);
                outline.through = std::shared_ptr<const POLYHEDRON>(model->GetBodyPolyhedron(bodies - 1),
                                                                    [](const POLYHEDRON*) {});
                outline.refractiveIndex = model->GetBodyRefractiveIndex(bodies - 1);
            }
        }
        return outline;
    });
}
