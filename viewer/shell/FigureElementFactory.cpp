/*
 * Connects the scene drawing to the viewer's tree, document and engine models.
 * InstallFigureElements registers callbacks for figure elements, model access, the clarity page,
 * the photo outline and the refraction body. Callbacks that get no workspace or manager use the
 * latest entry of a shared list, which InstallFigureElements extends and ForgetFigureWorkSpace
 * shortens, so a workspace must be forgotten before it is destroyed. Bodies go out as shared
 * pointers that either own a newly made polyhedron or merely lend one the model keeps.
 */
#include "viewer/shell/FigureElementFactory.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/DiamondImp.h"
#include "api/InclusionImp.h"
#include "api/KavemObjects.h"
#include "viewer/gem/ClarityEstimator.h"
#include "viewer/scene/ClarityReport.h"
#include "viewer/scene/FigureElements.h"
#include "viewer/scene/PhotoDisplay.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/scene/ZoneCalc.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <algorithm>
#include <vector>

namespace {

// Accept calls back the Visit method for the item's type, and the element lands in made, which
// stays null unless one of these overrides runs. Use one factory per item: a second visit would
// overwrite the pointer and lose the first element.
class FigureViewportElementFactory final : public DefaultVisitor {
public:
    void VisitModel(ModelTreeItem* item) override { made = new GeometricModelElement(item, item->GetModel()); }
    void VisitInclusions(InclusionsTreeItem* item) override { made = new DefectsElement(item); }
    void VisitInclusion(InclusionTreeItem* item) override
    {
        made = new DefectElement(item, item->GetInclusion(), item->GetContainer());
    }
    void VisitLayer(LayerTreeItem* item) override { made = new LayerElement(item, item->GetLayer()); }
    void VisitSolution(SolutionTreeItem* item) override { made = new SolutionElement(item); }
    void VisitDiamond(DiamondTreeItem* item) override { made = new DiamondElement(item, item->GetDiamond()); }
    void VisitPoint(PointTreeItem* item) override { made = new PointElement(item, item->GetPoint()); }

    FigureViewportElement* made = nullptr;
};

// The workspaces alive, oldest first; the scenes draw for the latest.
std::vector<WorkSpace*>& LiveWorkSpaces()
{
    // Built on first use, so callers do not depend on the initialization order of statics. The
    // list has no lock of its own.
    static std::vector<WorkSpace*> workspaces;
    return workspaces;
}

WorkSpace* FigureWorkSpace()
{
    // With two workspaces installed the second one answers; once it is forgotten the first one
    // answers again.
    return LiveWorkSpaces().empty() ? nullptr : LiveWorkSpaces().back();
}

DiamondTreeItem* CurrentDiamondUnder(TreeItem* item)
{
    // The cast gives null for a missing result as well as for an item of another type.
    return dynamic_cast<DiamondTreeItem*>(FindCurrentDiamond(static_cast<SceneItem*>(item)));
}

const Kavem::GeometricModel* DefectModel(Kavem::IQueryGuid* defect)
{
    // Only an engine inclusion has a model to give; null and other objects yield null.
    auto* engine = dynamic_cast<Kavem::InclusionImp*>(defect);
    return engine ? engine->getGeometricModel() : nullptr;
}

// The stone (the model keeps it) or the current diamond, made for this
// drawing.
std::shared_ptr<const POLYHEDRON> LentBody(int defectsMode, double* index)
{
    WorkSpace* workspace = FigureWorkSpace();
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    TreeModel* tree = document ? document->GetTreeModel() : nullptr;
    // Modes other than 4 and 5 lend no body, and the caller's index is then left as it was.
    if (!tree || (defectsMode != 4 && defectsMode != 5))
        return nullptr;
    std::shared_ptr<const POLYHEDRON> body;
    if (defectsMode == 4) {
        // The empty deleter keeps the shared pointer from freeing the model's polyhedron. It also
        // means that holding the pointer does not keep the stone alive.
        if (const POLYHEDRON* stone = document->GetModel() ? document->GetModel()->GetPolyhedron(3) : nullptr)
            body = std::shared_ptr<const POLYHEDRON>(stone, [](const POLYHEDRON*) {});
    } else if (DiamondTreeItem* diamond = CurrentDiamondUnder(tree->GetRootItem())) {
        auto* engine = dynamic_cast<Kavem::DiamondImp*>(diamond->GetDiamond());
        const Kavem::GeometricModel* model = engine ? engine->getGeometricModel() : nullptr;
        // This polyhedron is newly made, so the shared pointer owns it and frees it with the last
        // holder.
        if (model && !IsEmptyGeometricModel(model))
            body = std::shared_ptr<const POLYHEDRON>(MakePlacedPolyhedron(model));
    }
    // Both modes report the document's crystal index, and only when there is a body to go with it.
    if (body)
        *index = document->GetCrystal().GetRefractiveIndex();
    return body;
}

}  // namespace

FigureViewportElement* MakeFigureElement(TreeItem* item)
{
    if (!item)
        return nullptr;
    FigureViewportElementFactory factory;
    // With false the visit stops at this item, so at most one element is made.
    item->Accept(&factory, false);
    return factory.made;
}

ClarityReportPage MakeClarityReportPage(WorkSpace* workspace)
{
    ClarityReportPage page;
    CVitrelDoc* document = workspace ? workspace->GetDocument() : nullptr;
    if (!document)
        return page;
    // The flags are set as each stage is reached, so an early return tells the page whether the
    // document, the diamond or the grading is what it lacks.
    page.document = true;
    DiamondTreeItem* diamond = CurrentDiamondUnder(document->GetTreeModel()->GetRootItem());
    if (!diamond)
        return page;
    page.diamond = true;
    page.name = diamond->GetLabel();
    const std::shared_ptr<ClarityResult> result = diamond->GetClarityResult();
    bool grade = false;
    {
        // Held only for this look. The estimator takes the same lock to write its result, and
        // std::mutex is not recursive, so keeping it across Estimate would deadlock.
        std::lock_guard<std::mutex> hold(result->lock);
        if (result->busy) {
            page.evaluating = true;
            return page;
        }
        // An empty summary stands for a result not graded yet.
        grade = result->summary.empty();
    }
    if (grade) {
        // Graded now on this thread; the result is written under its lock.
        IClarityEstimator* estimator = MakeClarityEstimator(workspace);
        const bool done = estimator && estimator->Estimate(diamond);
        if (estimator)
            estimator->Release();
        if (!done) {
            page.evaluating = true;
            return page;
        }
    }
    // The state is tested again because another thread may have begun a new evaluation since the
    // lock was last held. The texts are copied under the lock, so the page stays valid after it is
    // released.
    std::lock_guard<std::mutex> hold(result->lock);
    if (result->busy || result->summary.empty()) {
        page.evaluating = true;
        return page;
    }
    page.summary = result->summary;
    for (const ClarityLine& line : result->lines)
        page.lines.push_back(line.text);
    return page;
}

void InstallFigureElements(WorkSpace* workspace)
{
    // A null workspace adds nothing to the list, but the callbacks are still installed.
    if (workspace)
        LiveWorkSpaces().push_back(workspace);
    FigureModelAccess access;
    access.geometricModel = GetObjectGeometricModel;
    access.modelPolyhedron = MakeModelPolyhedron;
    access.zones = [](SceneItem* item) -> ZoneCalc::ZoneModel* {
        auto* diamond = dynamic_cast<DiamondTreeItem*>(item);
        return diamond ? diamond->GetZones() : nullptr;
    };
    access.defectModel = DefectModel;
    access.workMode = [] {
        WorkSpace* current = FigureWorkSpace();
        return current ? current->GetCurrentWorkMode() : 0;
    };
    // True without a workspace or layout, the same as the layout's own starting value.
    access.engineGeometry = [] {
        WorkSpace* current = FigureWorkSpace();
        return !current || !current->GetLayout() || current->GetLayout()->GetEngineGeometry() != 0;
    };
    SetFigureModelAccess(std::move(access));
    // A scene item that is not a tree item becomes null here, for which MakeFigureElement makes no
    // element.
    SetFigureElementFactory([](SceneItem* item) { return MakeFigureElement(dynamic_cast<TreeItem*>(item)); });
    SetClarityReportSource([] { return MakeClarityReportPage(FigureWorkSpace()); });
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
        // With 3 bodies the outline is body 2, the last; with 1 or none it is the stone's
        // polyhedron.
        const POLYHEDRON* outer = bodies > 1 ? model->GetBodyPolyhedron(bodies - 1) : model->GetPolyhedron(3);
        if (outer)
            outline.outer = std::shared_ptr<const POLYHEDRON>(outer, [](const POLYHEDRON*) {});
        // In work mode 2: the current diamond seen through the outlined
        // body (the last immersion body, else the stone itself), with that
        // body's index (the stone's own for the stone).
        if (workspace->GetCurrentWorkMode() == 2 && outer) {
            DiamondTreeItem* current = CurrentDiamondUnder(document->GetTreeModel()->GetRootItem());
            POLYHEDRON* diamond =
                current ? MakePlacedPolyhedron(GetObjectGeometricModel(current->GetDiamond(), 2)) : nullptr;
            if (diamond) {
                // The diamond is made for this outline and owned by it, while through shares the
                // lent outer body.
                outline.diamond = std::shared_ptr<const POLYHEDRON>(diamond);
                outline.through = outline.outer;
                // Follows the choice of outer: 3 bodies take the index of body 2, a single one
                // that of body 0.
                outline.refractiveIndex = model->GetBodyRefractiveIndex(bodies > 1 ? bodies - 1 : 0);
            }
        }
        return outline;
    });
    SceneView::SetRefractionBodyMaker(LentBody);
}

void ForgetFigureWorkSpace(WorkSpace* workspace)
{
    std::vector<WorkSpace*>& live = LiveWorkSpaces();
    // Removes every entry of the workspace, even if it was installed twice; an unknown one changes
    // nothing. The callbacks stay installed and use their fallbacks once the list is empty.
    live.erase(std::remove(live.begin(), live.end(), workspace), live.end());
}
