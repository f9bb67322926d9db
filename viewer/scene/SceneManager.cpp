/*
 * Keeps the list of open scenes and passes host events, tree messages and camera motions on to
 * them. A message from the scene tree arrives in OnUpdate, which turns motions into ApplyMotion
 * calls and keeps the manager's observer registrations in step with items added or deleted.
 * ApplyMotion and OnItemSelected work with rotations carried from one camera's coordinates through
 * model space into another's. Visibility is held as three sets of item addresses on top of each
 * item's own default, so an entry must go when its item does. Scenes, tree and host are borrowed
 * pointers that nothing here deletes.
 */
#include "viewer/scene/SceneManager.h"

#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneItem.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

// The scene stays owned by its caller, which must call RemoveScene before it dies. Activation
// comes after the renumbering, so the scene has its title when SetActive reaches it.
void SceneManager::AddScene(Scene* scene)
{
    scenes_.push_back(scene);
    RenumberScenes(0);
    if (scenes_.size() == 1 && !activeScene_)
        SetActiveScene(scene);
}

void SceneManager::RemoveScene(Scene* scene)
{
    // The pointer is dropped without a SetActive call or an announcement: SceneView calls this
    // from its destructor, when the scene is already being taken down.
    if (activeScene_ == scene)
        activeScene_ = nullptr;
    auto it = std::find(scenes_.begin(), scenes_.end(), scene);
    if (it != scenes_.end())
        scenes_.erase(it);
    // The scenes behind the removed one move up, so every title is written again: with the second
    // of three gone, "Scene 3" becomes "Scene 2".
    RenumberScenes(0);
}

int SceneManager::IndexOfScene(const Scene* scene) const
{
    auto it = std::find(scenes_.begin(), scenes_.end(), scene);
    return it == scenes_.end() ? -1 : static_cast<int>(it - scenes_.begin());
}

SceneManager::SceneManager() : face_(new CVitrelAutoSceneManager(this)) {}

// The tree goes first, because its items hold this manager as an uncounted observer and would
// otherwise keep a dangling pointer. The face is reference counted and may outlive the manager, so
// it is detached before the manager's own reference is dropped.
SceneManager::~SceneManager()
{
    SetTreeModel(nullptr);
    face_->Detach();
    face_->Release();
}

void SceneManager::SetBusy(bool on)
{
    if (host_)
        host_->SetSceneBusy(on);
}

bool SceneManager::IsStereoSwitchedOn()
{
    return host_ && host_->IsSceneStereoOn();
}

namespace {

bool SubtreeHolds(const SceneItem* root, const SceneItem* item)
{
    if (root == item)
        return true;
    for (const SceneItem* child : root->GetSceneChildren())
        if (SubtreeHolds(child, item))
            return true;
    return false;
}

}  // namespace

// The answer is a state, not a position: -1 without a tree or root item, 1 when the item is in the
// tree, 0 when it is not. Items are compared by address, so a pointer that is not in the tree is
// never dereferenced.
int SceneManager::FindTreeItem(const SceneItem* item)
{
    const SceneItem* root = tree_ ? tree_->GetRootSceneItem() : nullptr;
    if (!root)
        return -1;
    return SubtreeHolds(root, item) ? 1 : 0;
}

void SceneManager::AnnounceActiveScene()
{
    if (!tree_)
        return;
    // Release gives up the creator's reference once the observers have been told, so the message
    // must not be used after it.
    auto* message = new MessageActiveSceneChanged(tree_);
    tree_->NotifyTreeObservers(message);
    message->Release();
}

// The old scene is switched off before the new one is switched on. During both SetActive calls
// GetActiveScene still gives the old scene; the announcement comes last, so its observers read the
// new one. Choosing the scene that is already active does nothing.
void SceneManager::SetActiveScene(Scene* scene)
{
    if (scene == activeScene_)
        return;
    if (activeScene_)
        activeScene_->SetActive(false);
    if (scene)
        scene->SetActive(true);
    activeScene_ = scene;
    AnnounceActiveScene();
}

// Clears the active scene whichever scene is passed, null included, and announces it on each call.
void SceneManager::DeactivateScene(Scene* scene)
{
    if (scene)
        scene->SetActive(false);
    activeScene_ = nullptr;
    AnnounceActiveScene();
}

// Registers or unregisters the manager at the item and at everything below it. AddRef keeps no
// count here, so a registration does not keep the manager alive and has to be undone explicitly.
void SceneManager::Observe(SceneItem* item, bool on)
{
    if (on)
        item->GetSubject()->AddObserver(this);
    else
        item->GetSubject()->RemoveObserver(this);
    for (SceneItem* child : item->GetSceneChildren())
        Observe(child, on);
}

void SceneManager::SetTreeModel(SceneTree* tree)
{
    if (tree == tree_)
        return;
    // The old tree must still be alive at this point, since its items are walked to unregister.
    // SceneManager's destructor relies on this by passing null.
    if (tree_ && tree_->GetRootSceneItem())
        Observe(tree_->GetRootSceneItem(), false);
    tree_ = tree;
    if (tree_ && tree_->GetRootSceneItem())
        Observe(tree_->GetRootSceneItem(), true);
}

bool SceneManager::QueryGuid(const GUID& id, void** out)
{
    if (id == IID_IObserver) {
        *out = static_cast<Kavem::IObserver*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

// The sets are keyed by address and nothing else, so the whole subtree is cleaned while its child
// links can still be followed.
void SceneManager::ForgetVisibility(SceneItem* item)
{
    hiddenItems_.erase(item);
    shownItems_.erase(item);
    shownByDefaultHiddenItems_.erase(item);
    for (SceneItem* child : item->GetSceneChildren())
        ForgetVisibility(child);
}

// The static casts trust the type id of the message, so each id must come with its own message
// class. Messages about items are checked with dynamic_cast instead, because several classes may
// carry an item. Unknown ids are ignored.
void SceneManager::OnUpdate(Kavem::ISubject*, Kavem::IMessage* message)
{
    if (!message)
        return;
    switch (message->GetTypeID()) {
    case MSG_MOVE_PANEL_MODEL: {
        auto* move = static_cast<MessageMovePanelModel*>(message);
        if (!activeScene_) {
            ShowPlainMessageBox("Not found active scene for modifying viewport", "Vitrel", MB_OK);
            return;
        }
        if (move->motion)
            ApplyMotion(activeScene_, *move->motion);
        break;
    }
    case MSG_MOVE_OBJECT_BY_MOUSE: {
        auto* move = static_cast<MessageMoveObjectByMouse*>(message);
        // The message names its own scene, so a mouse motion works even when no scene is active;
        // SceneView's spin test sends its turns this way.
        if (move->scene && move->motion)
            ApplyMotion(move->scene, *move->motion);
        break;
    }
    case MSG_SCENE_ITEM_ADDED:
        if (auto* carried = dynamic_cast<SceneItemMessage*>(message); carried && carried->GetSceneItem())
            carried->GetSceneItem()->GetSubject()->AddObserver(this);
        break;
    case MSG_SCENE_ITEM_DELETED:
        if (auto* carried = dynamic_cast<SceneItemMessage*>(message); carried && carried->GetSceneItem()) {
            carried->GetSceneItem()->GetSubject()->RemoveObserver(this);
            // An item at a reused address starts from its default.
            ForgetVisibility(carried->GetSceneItem());
        }
        break;
    case MSG_SCENE_NEED_REFRESH:
        RefreshScenes(static_cast<MessageSceneNeedRefresh*>(message)->parameter);
        break;
    default:
        break;
    }
}

namespace {

// The first item of the subtree, depth first, that is the current one.
SceneItem* FindCurrentItem(SceneItem* item)
{
    if (item->IsCurrentItem())
        return item;
    for (SceneItem* child : item->GetSceneChildren())
        if (SceneItem* found = FindCurrentItem(child))
            return found;
    return nullptr;
}

// The rotation r s r^-1.
SPIN Conjugate(const SPIN& r, const SPIN& s)
{
    return r * s * ~r;
}

}  // namespace

// The motion is given in this camera's view coordinates. With r the view's rotation and m the
// motion's, r^-1 m r is the same turn in model coordinates, the common ground for moving an item
// or turning another camera. A moved item also gets its shift turned back and divided by the view
// scale: at scale 2 a shift of 0.4 on the view is 0.2 in the model.
void SceneManager::ApplyMotion(Scene* scene, const CONFORM& motion)
{
    SceneCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera)
        return;
    const CONFORM view = camera->GetConform();
    const SPIN inverse = ~view.spin;
    const SPIN local = inverse * motion.spin * view.spin;
    if (moveObjects_) {
        const CONFORM model(local, inverse(motion.shift) / view.scale, motion.scale);
        SceneItem* current = tree_ && tree_->GetRootSceneItem() ? FindCurrentItem(tree_->GetRootSceneItem()) : nullptr;
        if (current)
            current->MoveObject(model);
        return;
    }
    camera->ApplyConform(motion);
    scene->NeedRefresh(0);
    const int n = GetSceneCount();
    // The fourth scene turns alone when there are four or more, and the last scene in the list
    // never follows another. With four scenes, turning the first also turns the second and third.
    if (n == 1 || (n >= 4 && IndexOfScene(scene) == 3))
        return;
    for (int i = 0; i + 1 < n; ++i) {
        Scene* other = GetScene(i);
        SceneCamera* otherCamera = other->GetCamera();
        if (other == scene || !otherCamera)
            continue;
        const SPIN ri = otherCamera->GetConform().spin;
        // The model-space turn is carried into the other camera's coordinates. Scale follows too,
        // but the shift is zero, so panning one scene leaves the others where they are.
        otherCamera->ApplyConform(CONFORM(Conjugate(ri, local), DEVORU(0, 0, 0), motion.scale));
        if (!other->IsCameraFixed())
            other->NeedRefresh(0);
    }
}

// Figures are tried in the order of kinds 0 to 6, and the box covers the first one with vertices,
// not all of them. On false the caller's bounds are left untouched.
bool GetModelBounds(Kavem::ScannedModel* model, ModelBounds* bounds)
{
    if (!model)
        return false;
    for (int kind = 0; kind <= 6; ++kind) {
        const Kavem::GeometricModel* figure = model->getGeometricModel(kind);
        if (!figure || figure->vertices.empty())
            continue;
        bool first = true;
        for (const DEVORU& vertex : figure->vertices) {
            const DEVORU p = figure->transform | vertex;
            const DEVORU placed(p.x + figure->shift.x, p.y + figure->shift.y, p.z + figure->shift.z);
            // The first vertex sets both corners. Growing the box from its zero default would pull
            // in the origin: vertices with x from 5 to 8 would give a low x of 0.
            if (first) {
                bounds->low = bounds->high = placed;
                first = false;
                continue;
            }
            bounds->low = DEVORU(std::min(bounds->low.x, placed.x), std::min(bounds->low.y, placed.y),
                                 std::min(bounds->low.z, placed.z));
            bounds->high = DEVORU(std::max(bounds->high.x, placed.x), std::max(bounds->high.y, placed.y),
                                  std::max(bounds->high.z, placed.z));
        }
        // Corners (0, 0, 0) and (2, 4, 4) give the centre (1, 2, 2) and the diagonal 6.
        bounds->offset = (bounds->low + bounds->high) / 2.0;
        bounds->size = abs(bounds->high - bounds->low);
        return true;
    }
    return false;
}

void SceneManager::CenterOnObject(const CONFORM& target)
{
    for (Scene* scene : scenes_) {
        SceneCamera* camera = scene->GetCamera();
        if (!camera)
            continue;
        const CONFORM view = camera->GetConform();
        // The target's shift is in model coordinates, so each camera turns and scales it by its
        // own view: (1, 0, 0) at scale 3 without rotation becomes (3, 0, 0). The identity spin
        // keeps each view's orientation.
        camera->ApplyConform(CONFORM(getIdentitySpin(), view.spin(target.shift) * view.scale, target.scale));
        if (!scene->IsCameraFixed())
            scene->NeedRefresh(0);
    }
}

void SceneManager::RenumberScenes(int first)
{
    for (size_t i = static_cast<size_t>(std::max(first, 0)); i < scenes_.size(); ++i)
        scenes_[i]->SetTitle("Scene " + std::to_string(i + 1));
}

void SceneManager::OnEvent(int code, intptr_t parameter)
{
    for (Scene* scene : scenes_)
        scene->OnEvent(code, parameter);
    // The unsigned cast also keeps negative codes from the tools, as -1 becomes a very large
    // number. Codes such as 0x10007 reach the scenes alone.
    if (static_cast<unsigned>(code) <= 0x7fff)
        face_->EventToTools(code, parameter);
}

void SceneManager::RefreshScenes(int parameter)
{
    for (Scene* scene : scenes_)
        scene->NeedRefresh(parameter);
}

// An item is in at most one of the three sets, because SetVisibility moves it between the first
// two and uses the third for the other pair of states.
int SceneManager::GetVisibility(const SceneItem* item, const Scene*) const
{
    if (hiddenItems_.count(item))
        return SceneItem::HIDDEN_OFF;
    if (shownItems_.count(item))
        return SceneItem::SHOWN_DEFAULT;
    if (shownByDefaultHiddenItems_.count(item))
        return SceneItem::SHOWN_ON;
    return item->GetDefaultVisibility();
}

bool SceneManager::IsEffectivelyVisible(const SceneItem* item, const Scene* scene) const
{
    // The walk follows visibility parents, which need not be the tree parents. A null item counts
    // as visible, which is also how the walk ends.
    for (; item; item = item->GetVisibilityParent()) {
        const int state = GetVisibility(item, scene);
        if (state == SceneItem::HIDDEN_DEFAULT || state == SceneItem::HIDDEN_OFF)
            return false;
    }
    return true;
}

namespace {

// The item, then its descendants depth first.
void CollectSubtreeItems(SceneItem* item, std::vector<SceneItem*>& items)
{
    items.push_back(item);
    for (SceneItem* child : item->GetSceneChildren())
        CollectSubtreeItems(child, items);
}

}  // namespace

// Hiding an item changes what is seen of its descendants although their own states stay the same.
// The effective visibility of the whole subtree is therefore recorded per scene before the change
// and compared after it. A child that is itself switched off stays invisible when its parent is
// shown again and gets no message.
int SceneManager::SetVisibility(SceneItem* item, const Scene* scene, int state)
{
    const int old = GetVisibility(item, scene);
    if (old == state)
        return old;
    std::vector<SceneItem*> subtree;
    CollectSubtreeItems(item, subtree);
    std::map<std::pair<SceneItem*, Scene*>, bool> before;
    for (Scene* each : scenes_)
        for (SceneItem* member : subtree)
            before[{member, each}] = IsEffectivelyVisible(member, each);

    // States come in two pairs: SHOWN_DEFAULT with HIDDEN_OFF, and HIDDEN_DEFAULT with SHOWN_ON. A
    // request that crosses from one pair to the other stores nothing.
    if (old == SceneItem::HIDDEN_OFF && state == SceneItem::SHOWN_DEFAULT) {
        hiddenItems_.erase(item);
        shownItems_.insert(item);
    } else if (old == SceneItem::SHOWN_DEFAULT && state == SceneItem::HIDDEN_OFF) {
        shownItems_.erase(item);
        hiddenItems_.insert(item);
    } else if (old != SceneItem::SHOWN_DEFAULT && old != SceneItem::HIDDEN_OFF) {
        if (state == SceneItem::SHOWN_ON)
            shownByDefaultHiddenItems_.insert(item);
        else if (state == SceneItem::HIDDEN_DEFAULT)
            shownByDefaultHiddenItems_.erase(item);
    }

    // The sets are already updated here, so an observer that asks for the visibility gets the new
    // answer. The map is ordered by address, so the messages follow no tree order.
    for (const auto& [key, visible] : before) {
        const bool now = IsEffectivelyVisible(key.first, key.second);
        if (now == visible)
            continue;
        auto* message = new MessageTISceneEffVisibilityChanged(key.first, key.second, now ? 1 : 0);
        key.first->NotifyObservers(message);
        message->Release();
    }
    auto* changed = new MessageTIVisibilityChanged(item);
    item->NotifyObservers(changed);
    changed->Release();
    return old;
}

namespace {

// The rotation taking the unit direction from onto to, about to x from.
SPIN TurnOnto(const DEVORU& from, const DEVORU& to)
{
    SPIN turn = getIdentitySpin();
    const DEVORU axis = to & from;
    getspin(turn, from, to, &axis);
    return turn;
}

}  // namespace

void SceneManager::OnItemSelected(SceneItem* item, SceneItem* previous)
{
    if (!item || !host_)
        return;
    const int HOST_EVENT_SELECTION = 1281;
    switch (host_->GetSceneWorkMode()) {
    case 2:
        if (item->IsDiamond())
            host_->BroadcastSceneEvent(HOST_EVENT_SELECTION, 0);
        break;
    case 4: {
        DEVORU a(0, 0, 0);
        if (!item->IsDiamond() || !item->GetDiamondAxis(&a) || scenes_.empty() || !scenes_[0]->GetCamera())
            break;
        // Scene 0's rotation is read before the loop, which changes that camera. The correction q
        // is worked out in scene 0's view and k is the same turn in model coordinates; for scene 0
        // the conjugate gives back q itself.
        const SPIN r0 = scenes_[0]->GetCamera()->GetConform().spin;
        DEVORU e = r0(a);
        e = e / abs(e);
        const DEVORU up(0, 1, 0);
        // Within 0.01 of a cosine of 1, about 8 degrees, the axis counts as upright already and no
        // turn is made.
        const SPIN q = std::fabs(1 - (e | up)) > 0.01 ? TurnOnto(e, up) : getIdentitySpin();
        const SPIN k = ~r0 * q * r0;
        for (size_t i = 0; i < scenes_.size(); ++i) {
            SceneCamera* camera = scenes_[i]->GetCamera();
            if (!camera)
                continue;
            const SPIN ri = camera->GetConform().spin;
            if (i != 3) {
                camera->ApplyConform(CONFORM(Conjugate(ri, k), DEVORU(0, 0, 0), 1.0));
                continue;
            }
            // The fourth scene looks along the diamond's axis instead of showing it upright, so
            // its turn is computed from its own view and takes the axis onto z. When the axis is
            // already that close, there is neither a turn nor an event.
            DEVORU e3 = ri(a);
            e3 = e3 / abs(e3);
            const DEVORU view(0, 0, 1);
            if (std::fabs(1 - (e3 | view)) < 0.01)
                break;
            camera->ApplyConform(CONFORM(TurnOnto(e3, view), DEVORU(0, 0, 0), 1.0));
            scenes_[i]->OnEvent(HOST_EVENT_SELECTION, 0);
        }
        break;
    }
    case 5:
        // The previous item counts as well, so the fourth scene also hears when the selection
        // moves from a diamond to something else.
        if (scenes_.size() >= 4 && (item->IsDiamond() || (previous && previous->IsDiamond())))
            scenes_[3]->OnEvent(HOST_EVENT_SELECTION, 0);
        break;
    default:
        break;
    }
}
