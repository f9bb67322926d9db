/*
 * Keeps a document's engine models and viewer inclusions in step with the tree items that show
 * them. A creation message adds a model and its item; adding or removing an inclusion changes the
 * first engine model and the list here, then tells the host through the scene manager's workspace.
 * Without a first model, inclusion changes are ignored and no lookup table is built.
 */
#include "viewer/shell/TreeModel.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/Desktop.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/PolishedSideTable.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/WorkSpace.h"

#include <algorithm>
#include <cstring>

TreeModel::TreeModel() : root_(new RootTreeItem(this)) {}

TreeModel::~TreeModel()
{
    // Every model's panel closes: the desktop repaints once, at the end.
    const DesktopRepaintHold repaint;
    delete root_;
    root_ = nullptr;
    for (Kavem::KavemModel* model : models_)
        Kavem::KavemModel::destroy(model);
    models_.clear();
    known_.clear();
    while (!inclusions_.empty()) {
        CKavemVitrelInclusion* inclusion = inclusions_.back();
        inclusions_.pop_back();
        // The container pointer is read from the inclusion, so the release has to come after this
        // deletion.
        delete inclusion->getContainer();
        inclusion->Release();
    }
    delete lookup_;
}

void TreeModel::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message || message->GetTypeID() != MSG_MODEL_CREATED)
        return;
    Kavem::KavemModel* model = static_cast<Kavem::MessageKavemModelCreated*>(message)->getModel();
    // A repeated report fails the insert, so a model gets one item and is destroyed once.
    if (!model || !known_.insert(model).second)
        return;
    models_.push_back(model);
    root_->AddModel(model);
}

ModelTreeItem* TreeModel::GetTopItem() const
{
    return root_->FirstModel();
}

SceneItem* TreeModel::GetRootSceneItem() const
{
    return root_;
}

POLYHEDRON* TreeModel::GetAuxModel(int index) const
{
    return index >= 0 && index < 3 ? auxModels_[static_cast<size_t>(index)].get() : nullptr;
}

void TreeModel::SetAuxModels(POLYHEDRON* const* models)
{
    // A null array clears all three slots. The entries passed must be new objects, since each
    // reset deletes the one held.
    for (size_t i = 0; i < auxModels_.size(); ++i)
        auxModels_[i].reset(models ? models[i] : nullptr);
}

PolishedSideTable* TreeModel::GetLookup()
{
    // Built at the first request and then kept: a later SetPlacement does not refresh it, only
    // BuildLookup does, which also invalidates pointers returned earlier.
    if (!lookup_)
        BuildLookup();
    return lookup_;
}

void TreeModel::BuildLookup()
{
    delete lookup_;
    lookup_ = nullptr;
    if (models_.empty() || !models_.front())
        return;
    POLYHEDRON* polyhedron = MakePlacedPolyhedron(GetObjectGeometricModel(models_.front(), 3));
    // An empty polyhedron stands in when none could be made, so the table still exists and
    // GetLookup does not rebuild it at each call.
    lookup_ = new PolishedSideTable(polyhedron ? polyhedron : new POLYHEDRON());
}

bool TreeModel::HasInclusion(Kavem::Inclusion* inclusion) const
{
    auto* viewer = dynamic_cast<CKavemVitrelInclusion*>(inclusion);
    if (!viewer || models_.empty() || !viewer->getContainer())
        return false;
    // Identity is the container's id, not its address: another container object with the same 16
    // bytes counts as present.
    const GUID& id = viewer->getContainer()->GetInstanceId();
    for (CKavemVitrelInclusion* listed : inclusions_)
        if (listed->getContainer() && std::memcmp(&listed->getContainer()->GetInstanceId(), &id, sizeof id) == 0)
            return true;
    return false;
}

void TreeModel::AddInclusionFromContainer(C3DInclusionContainer* container)
{
    if (!container || models_.empty())
        return;
    AddInclusion(new CKavemVitrelInclusion(container));
}

void TreeModel::AddInclusion(CKavemVitrelInclusion* inclusion)
{
    if (!inclusion || models_.empty() || !models_.front())
        return;
    models_.front()->insertInclusion(inclusion, -1);
    inclusions_.push_back(inclusion);
    if (ModelTreeItem* top = GetTopItem())
        top->GetInclusions()->AddContainer(inclusion->getContainer());
    BroadcastInclusion(INCLUSION_ADDED, inclusion->getContainer());
}

void TreeModel::RemoveInclusion(C3DInclusionContainer* container)
{
    if (models_.empty() || !models_.front())
        return;
    auto it = std::find_if(inclusions_.begin(), inclusions_.end(),
                           [&](CKavemVitrelInclusion* inclusion) { return inclusion->getContainer() == container; });
    if (it == inclusions_.end())
        return;
    // Copied out first, because the erase invalidates the iterator.
    CKavemVitrelInclusion* inclusion = *it;
    models_.front()->removeInclusion(inclusion);
    inclusions_.erase(it);
    inclusion->Release();
    BroadcastInclusion(INCLUSION_REMOVED, container);
}

bool TreeModel::BroadcastEvent(int code, intptr_t parameter)
{
    WorkSpace* workspace = sceneManager_ ? sceneManager_->GetWorkSpace() : nullptr;
    return workspace && workspace->BroadcastEvent(code, parameter);
}

void TreeModel::BroadcastInclusion(int action, const C3DInclusionContainer* container)
{
    if (!container)
        return;
    // Four bytes of action, then the 16-byte id; a removal starts with the value 1. The host gets
    // the address of this stack buffer, so a receiver that keeps the data must copy it during the
    // call.
    uint8_t record[20];
    const int32_t code = action;
    std::memcpy(record, &code, 4);
    std::memcpy(record + 4, &container->GetInstanceId(), 16);
    BroadcastEvent(HOST_EVENT_INCLUSION, reinterpret_cast<intptr_t>(record));
}

HeldTreeUpdates::HeldTreeUpdates(TreeModel* tree) : tree_(tree)
{
    // The pointer is kept for the destructor's matching message, so the tree must outlive this
    // object.
    if (tree_) {
        MessageDisableGuiUpdate hold;
        tree_->NotifyTreeObservers(&hold);
    }
}

HeldTreeUpdates::~HeldTreeUpdates()
{
    if (tree_) {
        MessageEnableGuiUpdate release;
        tree_->NotifyTreeObservers(&release);
    }
}
