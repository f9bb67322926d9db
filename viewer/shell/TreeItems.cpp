#include "viewer/shell/TreeItems.h"

#include "api/InclusionImp.h"
#include "api/KavemNames.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/ShellMessages.h"
#include "viewer/shell/TreeModel.h"

#include <wx/colordlg.h>

#include <algorithm>
#include <cstdio>

namespace {

// The string, loaded once for the run.
const std::string& KeptString(int id)
{
    static std::vector<std::pair<int, std::string>> kept;
    for (const auto& [keptId, text] : kept)
        if (keptId == id)
            return text;
    kept.emplace_back(id, LoadResourceString(id));
    return kept.back().second;
}

template <class T>
std::vector<TreeItem*> AsItems(const std::vector<T*>& items)
{
    return std::vector<TreeItem*>(items.begin(), items.end());
}

const Kavem::GeometricModel* EngineInclusionModel(Kavem::Inclusion* inclusion)
{
    if (auto* engine = dynamic_cast<Kavem::InclusionImp*>(inclusion))
        return engine->getGeometricModel();
    return nullptr;
}

}  // namespace

std::string EngineInclusionName(Kavem::Inclusion* inclusion)
{
    if (auto* engine = dynamic_cast<Kavem::InclusionImp*>(inclusion))
        return engine->name();
    if (auto* viewer = dynamic_cast<CKavemVitrelInclusion*>(inclusion)) {
        Kavem::String name;
        viewer->getName(name);
        return static_cast<const char*>(name);
    }
    return {};
}

std::vector<DEVORU> PlacedVertices(const Kavem::GeometricModel& model)
{
    SIMILARITY placement;
    placement.matrix = model.transform;
    placement.shift = model.shift;
    std::vector<DEVORU> points;
    points.reserve(model.vertices.size());
    for (const DEVORU& vertex : model.vertices)
        points.push_back(placement(vertex));
    return points;
}

TreeModel* TreeOfItem(TreeItem* item)
{
    while (item && !dynamic_cast<ModelTreeItem*>(item))
        item = item->GetOwner();
    auto* model = static_cast<ModelTreeItem*>(item);
    return model && model->GetRoot() ? model->GetRoot()->GetTree() : nullptr;
}

void BroadcastFromItem(TreeItem* item, int code, intptr_t parameter)
{
    if (TreeModel* tree = TreeOfItem(item))
        tree->BroadcastEvent(code, parameter);
}

// ---- Root -----------------------------------------------------------------------

RootTreeItem::~RootTreeItem()
{
    for (ModelTreeItem* model : models_)
        delete model;
}

ModelTreeItem* RootTreeItem::AddModel(Kavem::KavemModel* model)
{
    auto* item = new ModelTreeItem(model, this);
    TreeItem* after = models_.empty() ? nullptr : models_.back();
    models_.push_back(item);
    Send(new MessageTIAdded(item, after, this));
    return item;
}

void RootTreeItem::RemoveModel(Kavem::KavemModel* model)
{
    auto it = std::find_if(models_.begin(), models_.end(), [&](ModelTreeItem* item) { return item->GetModel() == model; });
    if (it == models_.end())
        return;
    ModelTreeItem* item = *it;
    models_.erase(it);
    Send(new MessageTIDeleted(item, this));
    delete item;
}

std::vector<TreeItem*> RootTreeItem::GetChildren() const
{
    return AsItems(models_);
}

void RootTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitRoot(this);
    if (recurse)
        AcceptChildren(visitor);
}

// ---- Scan and points -------------------------------------------------------------

std::string ScanTreeItem::GetName() const
{
    return KeptString(STRING_TREE_SCAN);
}

void ScanTreeItem::Accept(Visitor* visitor, bool)
{
    visitor->VisitScan(this);
}

void PointTreeItem::Accept(Visitor* visitor, bool)
{
    visitor->VisitPoint(this);
}

// ---- Inclusions ------------------------------------------------------------------

InclusionTreeItem::InclusionTreeItem(Kavem::Inclusion* inclusion) : inclusion_(inclusion)
{
    if (const Kavem::GeometricModel* model = EngineInclusionModel(inclusion))
        positions_ = PlacedVertices(*model);
    // The positions do not move: the point items keep their addresses.
    for (size_t i = 0; i < positions_.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Point %i", static_cast<int>(i + 1));
        points_.push_back(new PointTreeItem(&positions_[i], name));
    }
}

InclusionTreeItem::InclusionTreeItem(C3DInclusionContainer* container) : container_(container) {}

InclusionTreeItem::~InclusionTreeItem()
{
    for (PointTreeItem* point : points_)
        delete point;
}

std::string InclusionTreeItem::GetName() const
{
    if (inclusion_)
        return EngineInclusionName(inclusion_);
    return container_ ? container_->GetName() : std::string();
}

void InclusionTreeItem::SetName(const std::string& name)
{
    if (auto* engine = dynamic_cast<Kavem::InclusionImp*>(inclusion_))
        engine->setName(name.c_str());
    else if (auto* viewer = dynamic_cast<CKavemVitrelInclusion*>(inclusion_))
        viewer->setName(name.c_str());
    else
        TreeItem::SetName(name);
}

bool InclusionTreeItem::CanDo(int operation)
{
    return operation == TREE_OP_DELETE && inclusion_;
}

void InclusionTreeItem::Do(int operation)
{
    if (operation != TREE_OP_DELETE || !inclusion_)
        return;
    for (PointTreeItem* point : points_) {
        Send(new MessageTIDeleted(point, this));
        delete point;
    }
    points_.clear();
    // The owner deletes this item: nothing of it is touched afterwards.
    if (auto* owner = dynamic_cast<InclusionsTreeItem*>(GetOwner()))
        owner->RemoveByEngineInclusion(inclusion_);
}

std::vector<TreeItem*> InclusionTreeItem::GetChildren() const
{
    return AsItems(points_);
}

void InclusionTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitInclusion(this);
    if (recurse)
        AcceptChildren(visitor);
}

InclusionsTreeItem::InclusionsTreeItem(Kavem::KavemModel* model) : model_(model)
{
    for (Kavem::Inclusion* inclusion : CollectEngineItems(model_->inclusions())) {
        auto* item = new InclusionTreeItem(inclusion);
        item->SetOwner(this);
        for (PointTreeItem* point : item->GetPointItems())
            point->SetOwner(this);
        items_.push_back(item);
    }
    model_->AddObserver(ObserverFace());
}

InclusionsTreeItem::~InclusionsTreeItem()
{
    model_->RemoveObserver(ObserverFace());
    for (InclusionTreeItem* item : items_)
        delete item;
}

std::string InclusionsTreeItem::GetName() const
{
    return KeptString(STRING_TREE_INCLUSIONS);
}

std::vector<TreeItem*> InclusionsTreeItem::GetChildren() const
{
    return AsItems(items_);
}

void InclusionsTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitInclusions(this);
    if (recurse)
        AcceptChildren(visitor);
}

InclusionTreeItem* InclusionsTreeItem::Append(InclusionTreeItem* item)
{
    item->SetOwner(this);
    items_.push_back(item);
    Send(new MessageTIAdded(item, nullptr, this));
    PostMainWindowCommand(CMD_INCLUSIONS_CHANGED);
    return item;
}

InclusionTreeItem* InclusionsTreeItem::AddEngineInclusion(Kavem::Inclusion* inclusion)
{
    return Append(new InclusionTreeItem(inclusion));
}

InclusionTreeItem* InclusionsTreeItem::AddContainer(C3DInclusionContainer* container)
{
    return Append(new InclusionTreeItem(container));
}

void InclusionsTreeItem::RemoveItem(std::vector<InclusionTreeItem*>::iterator at)
{
    InclusionTreeItem* item = *at;
    Send(new MessageTIDeleted(item, this));
    items_.erase(at);
    delete item;
}

void InclusionsTreeItem::RemoveByEngineInclusion(Kavem::Inclusion* inclusion)
{
    DropEngineInclusion(inclusion);
    model_->removeInclusion(inclusion);
}

void InclusionsTreeItem::DropEngineInclusion(Kavem::Inclusion* inclusion)
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](InclusionTreeItem* item) { return item->GetInclusion() == inclusion; });
    if (it != items_.end())
        RemoveItem(it);
    PostMainWindowCommand(CMD_INCLUSIONS_CHANGED);
}

void InclusionsTreeItem::RemoveByContainer(C3DInclusionContainer* container)
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](InclusionTreeItem* item) { return item->GetContainer() == container; });
    if (it != items_.end())
        RemoveItem(it);
    PostMainWindowCommand(CMD_INCLUSIONS_CHANGED);
}

// ---- Solutions -------------------------------------------------------------------

namespace {

std::vector<SolutionTreeItem*> Filtered(const std::vector<SolutionTreeItem*>& items, int filter)
{
    if (filter == 0)
        return items;
    std::vector<SolutionTreeItem*> chosen;
    if (filter & 2)
        for (SolutionTreeItem* item : items)
            if (item->IsSelected())
                chosen.push_back(item);
    return chosen;
}

}  // namespace

SolutionsGroupTreeItem::SolutionsGroupTreeItem(Kavem::KavemModel* model) : model_(model)
{
    model_->AddObserver(ObserverFace());
}

SolutionsGroupTreeItem::~SolutionsGroupTreeItem()
{
    model_->RemoveObserver(ObserverFace());
    for (SolutionTreeItem* item : items_)
        delete item;
}

std::vector<TreeItem*> SolutionsGroupTreeItem::GetChildren() const
{
    return AsItems(items_);
}

void SolutionsGroupTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitSolutionsGroup(this);
    if (recurse)
        AcceptChildren(visitor);
}

std::vector<SolutionTreeItem*>::iterator SolutionsGroupTreeItem::PlaceOf(SolutionTreeItem* item)
{
    const double price = item->GetTotalPrice();
    item->SetPlacedPrice(price);
    return std::partition_point(items_.begin(), items_.end(),
                                [price](SolutionTreeItem* other) { return !(other->GetPlacedPrice() <= price); });
}

void SolutionsGroupTreeItem::InsertSolution(SolutionTreeItem* item)
{
    auto at = items_.insert(PlaceOf(item), item);
    if (!item->GetOwner())
        item->SetOwner(GetOwner());
    TreeItem* before = at == items_.begin() ? nullptr : *(at - 1);
    Send(new MessageTIAdded(item, before, this));
}

void SolutionsGroupTreeItem::RemoveSolution(Kavem::Solution* solution)
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](SolutionTreeItem* item) { return item->GetSolution() == solution; });
    if (it != items_.end()) {
        SolutionTreeItem* item = *it;
        items_.erase(it);
        Send(new MessageTIDeleted(item, this));
        delete item;
    }
    PostMainWindowCommand(CMD_SOLUTIONS_CHANGED);
}

void SolutionsGroupTreeItem::RemoveAll()
{
    while (!items_.empty()) {
        SolutionTreeItem* item = items_.back();
        items_.pop_back();
        Send(new MessageTIDeleted(item, this));
        delete item;
    }
    PostMainWindowCommand(CMD_SOLUTIONS_CHANGED);
}

std::vector<SolutionTreeItem*> SolutionsGroupTreeItem::GetSolutionItems(int filter) const
{
    return Filtered(items_, filter);
}

SolutionsTreeItem::SolutionsTreeItem(Kavem::KavemModel* model) : model_(model)
{
    const std::vector<Kavem::Solution*> solutions = CollectEngineItems(model_->solutions());
    if (!solutions.empty()) {
        RenumberSolutions(model_);
        auto* group = new SolutionsGroupTreeItem(model_);
        for (Kavem::Solution* solution : solutions) {
            auto* item = new SolutionTreeItem(solution);
            group->InsertSolution(item);
            item->SetOwner(this);
        }
        group->SetName("Loaded solutions");
        group->SetOwner(this);
        groups_.push_back(group);
    }
    model_->AddObserver(ObserverFace());
}

SolutionsTreeItem::~SolutionsTreeItem()
{
    model_->RemoveObserver(ObserverFace());
    for (SolutionsGroupTreeItem* group : groups_)
        delete group;
}

std::string SolutionsTreeItem::GetName() const
{
    return KeptString(STRING_TREE_SOLUTIONS);
}

std::vector<TreeItem*> SolutionsTreeItem::GetChildren() const
{
    return AsItems(groups_);
}

void SolutionsTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitSolutions(this);
    if (recurse)
        AcceptChildren(visitor);
}

void SolutionsTreeItem::AddGroup(SolutionsGroupTreeItem* group)
{
    TreeItem* after = groups_.empty() ? nullptr : groups_.back();
    groups_.push_back(group);
    group->SetOwner(this);
    Send(new MessageTIAdded(group, after, this));
}

void SolutionsTreeItem::RemoveGroup(SolutionsGroupTreeItem* group)
{
    auto it = std::find(groups_.begin(), groups_.end(), group);
    if (it == groups_.end())
        return;
    group->RemoveAll();
    Send(new MessageTIDeleted(group, this));
    groups_.erase(it);
    delete group;
}

void SolutionsTreeItem::RemoveSolution(Kavem::Solution* solution)
{
    const std::vector<SolutionsGroupTreeItem*> groups = groups_;
    for (SolutionsGroupTreeItem* group : groups)
        group->RemoveSolution(solution);
}

SolutionTreeItem* SolutionsTreeItem::FindSolutionItem(Kavem::Solution* solution) const
{
    SolutionTreeItem* best = nullptr;
    for (SolutionTreeItem* item : GetSolutionItems(0)) {
        if (solution && item->GetSolution() == solution)
            return item;
        if (!solution && (!best || item->GetTotalPrice() > best->GetTotalPrice()))
            best = item;
    }
    return best;
}

std::vector<SolutionTreeItem*> SolutionsTreeItem::GetSolutionItems(int filter) const
{
    std::vector<SolutionTreeItem*> all;
    for (SolutionsGroupTreeItem* group : groups_) {
        const std::vector<SolutionTreeItem*> items = group->GetSolutionItems(filter);
        all.insert(all.end(), items.begin(), items.end());
    }
    return all;
}

// ---- Model -----------------------------------------------------------------------

ModelTreeItem::ModelTreeItem(Kavem::KavemModel* model, RootTreeItem* root)
    : model_(model), root_(root), scan_(new ScanTreeItem()), inclusions_(new InclusionsTreeItem(model)),
      solutions_(new SolutionsTreeItem(model))
{
    solutions_->SetOwner(this);
    model_->AddObserver(ObserverFace());
}

ModelTreeItem::~ModelTreeItem()
{
    model_->RemoveObserver(ObserverFace());
    delete solutions_;
    delete inclusions_;
    delete scan_;
}

std::string ModelTreeItem::GetName() const
{
    Kavem::String name;
    model_->getName(name);
    return static_cast<const char*>(name);
}

std::string ModelTreeItem::GetLabel() const
{
    std::string label = GetName();
    if (GetInfoLevel() != 1) {
        char mass[48];
        std::snprintf(mass, sizeof mass, " %.2f ct", model_->modelMass());
        label += mass;
    }
    return label;
}

void ModelTreeItem::SetName(const std::string& name)
{
    model_->setName(name.c_str());
}

void ModelTreeItem::Do(int operation)
{
    if (operation != TREE_OP_COLOR)
        return;
    Kavem::ScannedModel* scanned = model_->getScannedModel();
    const Kavem::GeometricModel* source = scanned ? scanned->getGeometricModel(5) : nullptr;
    if (!source)
        return;
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(wxColour(source->colour & 0xFF, (source->colour >> 8) & 0xFF, (source->colour >> 16) & 0xFF));
    wxColourDialog dialog(nullptr, &data);
    if (dialog.ShowModal() != wxID_OK)
        return;
    const wxColour chosen = dialog.GetColourData().GetColour();
    const uint32_t colour = chosen.Red() | chosen.Green() << 8 | chosen.Blue() << 16;
    for (int kind : {1, 2, 3})
        if (const Kavem::GeometricModel* model = scanned->getGeometricModel(kind))
            const_cast<Kavem::GeometricModel*>(model)->colour = colour;
    MessageUpdateTreeItem update(this);
    UpdateAllObservers(nullptr, &update);
}

std::vector<TreeItem*> ModelTreeItem::GetChildren() const
{
    return {scan_, inclusions_, solutions_};
}

void ModelTreeItem::Accept(Visitor* visitor, bool recurse)
{
    visitor->VisitModel(this);
    if (recurse)
        AcceptChildren(visitor);
}

std::vector<SolutionTreeItem*> ModelTreeItem::GetSolutionItems(int filter) const
{
    return solutions_->GetSolutionItems(filter);
}

SolutionsGroupTreeItem* ModelTreeItem::AddSolutionsGroup(const std::string& text)
{
    Kavem::String name;
    model_->getNameChecker()->makeUniqueName(text.c_str(), name);
    auto* group = new SolutionsGroupTreeItem(model_);
    group->SetName(static_cast<const char*>(name));
    solutions_->AddGroup(group);
    return group;
}
