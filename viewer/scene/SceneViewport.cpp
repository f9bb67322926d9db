/*
 * Turns tree messages into a list of drawable elements and a decision to repaint. Adding a tree
 * walks its items from the root; the container asks the installed factory for an element per item
 * and keeps the shown ones in a separate list. Later messages add, drop, show or hide items, set
 * the dirty flag and go through Refresh, which waits while updates are held or the window is
 * absent. Both classes subscribe to each item's subject, so removal has to undo two registrations.
 */
#include "viewer/scene/SceneViewport.h"

#include "viewer/automation/CustomMenuContract.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"

#include <algorithm>

namespace {

FigureElementFactory& ElementFactory()
{
    // Built on first call, so a factory can be installed during static initialization of another
    // source file.
    static FigureElementFactory factory;
    return factory;
}

enum : uint32_t {
    MSG_SCANNED_MODEL_MOVED = 1580,
    MSG_SELECTION_CHANGED = 2554,
    MSG_UPDATE_ITEM = 2556,
};

// Hands out the pointer without counting a reference: AddRef and Release of both observers here do
// nothing, so their owner alone decides their lifetime.
bool AnswerObserver(Kavem::IObserver* self, const GUID& id, void** out)
{
    if (id == IID_IObserver) {
        *out = self;
        return true;
    }
    *out = nullptr;
    return false;
}

// The item that a message about one tree item carries, or null.
SceneItem* CarriedItem(Kavem::IMessage* message)
{
    auto* carried = dynamic_cast<SceneItemMessage*>(message);
    return carried ? carried->GetSceneItem() : nullptr;
}

}  // namespace

// The factory is consulted only when an item is added, so items already in a viewport keep the
// elements they have.
void SetFigureElementFactory(FigureElementFactory factory)
{
    ElementFactory() = std::move(factory);
}

const FigureElementFactory& GetFigureElementFactory()
{
    return ElementFactory();
}

// ---- Container -----------------------------------------------------------------------

FigureViewportContainer::~FigureViewportContainer() = default;

void FigureViewportContainer::AddElement(SceneItem* item)
{
    // The container subscribes even when the factory yields no element for the item, so the
    // removal of this observer never depends on there being one.
    item->GetSubject()->AddObserver(this);
    if (ElementFactory())
        if (FigureViewportElement* element = ElementFactory()(item)) {
            elements_.emplace_back(element);
            lastOf_[item] = element;
        }
}

void FigureViewportContainer::RemoveElement(SceneItem* item)
{
    item->GetSubject()->RemoveObserver(this);
    RemoveElements({item});
}

void FigureViewportContainer::RemoveElements(const std::unordered_set<const SceneItem*>& items)
{
    // The erase stands before "|| any" so that it runs for each item; the other way round, the
    // first hit would skip the rest. An item absent from this map has no element in the two lists
    // either.
    bool any = false;
    for (const SceneItem* item : items)
        any = lastOf_.erase(item) != 0 || any;
    if (!any)
        return;
    // The shown list holds plain pointers into the owned elements and reads them here, so it must
    // be purged before the elements are destroyed.
    std::erase_if(visible_, [&](FigureViewportElement* element) { return items.count(element->GetItem()) != 0; });
    std::erase_if(elements_, [&](const std::unique_ptr<FigureViewportElement>& element) {
        return items.count(element->GetItem()) != 0;
    });
}

bool FigureViewportContainer::ShowElement(SceneItem* item, bool show)
{
    if (show) {
        const auto last = lastOf_.find(item);
        if (last == lastOf_.end())
            return false;
        visible_.push_back(last->second);
        return true;
    }
    // Matches the element's own item, not IsFor, so hiding one member of a group leaves the
    // group's element shown.
    auto it = std::find_if(visible_.begin(), visible_.end(), [&](FigureViewportElement* e) { return e->GetItem() == item; });
    if (it == visible_.end())
        return false;
    visible_.erase(it);
    return true;
}

bool FigureViewportContainer::HasVisibleElement(const SceneItem* item) const
{
    return std::any_of(visible_.begin(), visible_.end(), [&](FigureViewportElement* e) { return e->IsFor(item); });
}

void FigureViewportContainer::Draw(void* context)
{
    if (!owner_)
        return;
    for (auto it = visible_.rbegin(); it != visible_.rend(); ++it)
        (*it)->Draw(context, owner_->GetCamera());
}

bool FigureViewportContainer::QueryGuid(const GUID& id, void** out)
{
    return AnswerObserver(this, id, out);
}

void FigureViewportContainer::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message || !owner_)
        return;
    if (message->GetTypeID() == MSG_SCANNED_MODEL_MOVED) {
        owner_->Invalidate();
    } else if (message->GetTypeID() == MSG_UPDATE_ITEM) {
        SceneItem* item = CarriedItem(message);
        // Hidden elements drop their caches too, so they don't come back with old geometry when
        // shown again.
        for (auto it = elements_.rbegin(); it != elements_.rend(); ++it)
            if ((*it)->GetItem() == item)
                (*it)->Invalidate();
        if (item && HasVisibleElement(item))
            owner_->Invalidate();
    }
}

// ---- Viewport ------------------------------------------------------------------------

namespace {
SceneViewport::CustomMenuMaker gCustomMenuMaker = nullptr;
}

void SceneViewport::SetCustomMenuMaker(CustomMenuMaker maker) { gCustomMenuMaker = maker; }

SceneViewport::SceneViewport(Scene* scene, SceneManager* manager) : scene_(scene), manager_(manager)
{
    camera_.ApplyConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 0.15));
    if (gCustomMenuMaker)
        customMenu_ = gCustomMenuMaker();
}

SceneViewport::~SceneViewport()
{
    // Unsubscribes from the tree and its items while the container still exists; the tree must
    // therefore outlive the viewport or be taken away first.
    SetTreeModel(nullptr);
    if (customMenu_)
        customMenu_->Release();
}

void SceneViewport::SetTreeModel(SceneTree* tree)
{
    if (tree == tree_)
        return;
    if (tree_) {
        if (tree_->GetRootSceneItem())
            RemoveSubtree(tree_->GetRootSceneItem());
        if (auto* subject = dynamic_cast<Kavem::ISubject*>(tree_))
            subject->RemoveObserver(this);
    }
    tree_ = tree;
    if (tree_) {
        if (auto* subject = dynamic_cast<Kavem::ISubject*>(tree_))
            subject->AddObserver(this);
        if (tree_->GetRootSceneItem())
            AddSubtree(tree_->GetRootSceneItem());
    }
}

void SceneViewport::AddSubtree(SceneItem* item)
{
    item->GetSubject()->AddObserver(this);
    container_.AddElement(item);
    // Without a manager each item counts as visible. Parents are shown before their children and
    // drawing runs backwards: a parent P with children A and B is drawn as B, A, P.
    if ((!manager_ || manager_->IsEffectivelyVisible(item, scene_)) && container_.ShowElement(item, true)) {
        dirty_ = true;
        Refresh();
    }
    for (SceneItem* child : item->GetSceneChildren())
        AddSubtree(child);
}

void SceneViewport::RemoveSubtree(SceneItem* item)
{
    // Collects the whole subtree first, so the container's lists are swept once instead of once
    // per item. The children must still be linked to the item at this point.
    std::unordered_set<const SceneItem*> gone;
    ForgetSubtree(item, gone);
    container_.RemoveElements(gone);
}

void SceneViewport::ForgetSubtree(SceneItem* item, std::unordered_set<const SceneItem*>& gone)
{
    item->GetSubject()->RemoveObserver(this);
    item->GetSubject()->RemoveObserver(&container_);
    gone.insert(item);
    // Only marks the change; the repaint is left to the caller, after the elements are gone.
    if (!manager_ || manager_->IsEffectivelyVisible(item, scene_))
        dirty_ = true;
    for (SceneItem* child : item->GetSceneChildren())
        ForgetSubtree(child, gone);
}

void SceneViewport::ShowItem(SceneItem* item)
{
    if (container_.ShowElement(item, true)) {
        dirty_ = true;
        Refresh();
    }
}

void SceneViewport::HideItem(SceneItem* item)
{
    if (container_.ShowElement(item, false)) {
        dirty_ = true;
        Refresh();
    }
}

void SceneViewport::Refresh()
{
    // A blocked call leaves the dirty flag set, so the change is not lost and the next Refresh
    // that gets through repaints for it.
    if (!dirty_ || updateLock_ != 0 || !hasWindow_)
        return;
    dirty_ = false;
    Invalidate();
}

bool SceneViewport::QueryGuid(const GUID& id, void** out)
{
    return AnswerObserver(this, id, out);
}

void SceneViewport::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message)
        return;
    switch (message->GetTypeID()) {
    case MSG_DISABLE_GUI_UPDATE:
        ++updateLock_;
        break;
    case MSG_ENABLE_GUI_UPDATE:
        // Holds nest: after two disable messages the first enable brings the count from 2 to 1 and
        // does nothing, the second reaches 0 and repaints once for the changes gathered meanwhile.
        if (--updateLock_ == 0)
            Refresh();
        break;
    case MSG_SCENE_ITEM_ADDED:
        if (SceneItem* item = CarriedItem(message))
            AddSubtree(item);
        break;
    case MSG_SCENE_ITEM_DELETED:
        if (SceneItem* item = CarriedItem(message))
            RemoveSubtree(item);
        Refresh();
        break;
    case MSG_TI_SCENE_EFF_VISIBILITY_CHANGED: {
        auto* changed = static_cast<MessageTISceneEffVisibilityChanged*>(message);
        // Effective visibility is kept per scene, so a change meant for another scene's window is
        // ignored.
        if (changed->scene != scene_)
            break;
        if (changed->visible)
            ShowItem(changed->item);
        else
            HideItem(changed->item);
        break;
    }
    case MSG_SELECTION_CHANGED:
        // A clarity report follows the current diamond.
        if (SceneItem* item = CarriedItem(message);
            (item && container_.HasVisibleElement(item)) || camera_.GetRenderMode(1) == 6) {
            dirty_ = true;
            Refresh();
        }
        break;
    case MSG_SCENE_NEED_REFRESH:
        dirty_ = true;
        // The photo cache is invalidated at once, even while updates are held; only the repaint
        // waits.
        if (scene_)
            scene_->InvalidatePhotoCache(static_cast<MessageSceneNeedRefresh*>(message)->parameter);
        Refresh();
        break;
    default:
        break;
    }
}
