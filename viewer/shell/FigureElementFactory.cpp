#include "viewer/shell/FigureElementFactory.h"

#include "api/KavemObjects.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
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
        return outline;
    });
}
