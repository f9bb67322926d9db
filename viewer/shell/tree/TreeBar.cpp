/*
 * Shows the tree model's items as rows of a wxTreeCtrl and turns what the user does to those rows
 * into changes of the items and scenes. TreeViewport observes the model, its root and each item
 * that has a row; the messages they send come in through OnUpdate, which edits rows at once and
 * repaints when updates are enabled. TreeBar owns the viewport, translates window events into
 * calls on it and handles the teardown. In the other direction, a selection change sets
 * visibility, moves the active mark and activates a solution. The flag syncing_ separates
 * selection changes made by this code from those made by the user.
 */
#include "viewer/shell/tree/TreeBar.h"

#include "viewer/automation/GuiMessageBox.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <wx/app.h>
#include <wx/aui/aui.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The bar's own id, 0xF199, is above what window ids may be here.
enum : int { TREE_BAR_ID = wxID_ANY };

// Ties a row to its item. The control deletes this object together with the row, but the item
// itself belongs to the model and is not freed here.
class RowData final : public wxTreeItemData {
public:
    explicit RowData(TreeItem* item) : item(item) {}
    TreeItem* item;
};

// Depth first over the item and its children.
void Walk(TreeItem* item, const std::function<void(TreeItem*)>& visit)
{
    if (!item)
        return;
    using Visit = std::function<void(TreeItem*)>;
    // TraverseTreeItems takes a plain function and a data pointer, so the callable travels as that
    // pointer and the captureless lambda calls it. The const_cast only lets it pass as void*; the
    // lambda puts the const back.
    TraverseTreeItems([](TreeItem* each, void* data) { (*static_cast<const Visit*>(data))(each); }, item,
                      const_cast<Visit*>(&visit));
}

// Tells the item's observers that its looks changed. The viewport answers in OnUpdate by
// refreshing the item's row, so callers set the new state before announcing it.
void Announce(TreeItem* item)
{
    MessageUpdateTreeItem update(item);
    item->NotifyObservers(&update);
}

// The items under the owner (at any depth) whose owner it is, each once:
// a solution is listed in several groups of its owner.
std::vector<TreeItem*> OwnedChildren(TreeItem* owner)
{
    std::vector<TreeItem*> owned;
    for (TreeItem* child : owner->GetChildren())
        Walk(child, [&](TreeItem* item) {
            // An item deeper down that belongs to another owner is passed over, but the walk still
            // goes on below it.
            if (item->GetOwner() == owner && std::find(owned.begin(), owned.end(), item) == owned.end())
                owned.push_back(item);
        });
    return owned;
}

// The same-kind child of the solution at the position found holds in its own
// solution (diamonds among diamonds, layers among layers).
TreeItem* Counterpart(TreeItem* found, TreeItem* solution, bool diamonds)
{
    auto sameKind = [diamonds](TreeItem* item) {
        TIConvertorVisitor kind(item);
        return diamonds ? kind.diamond != nullptr : kind.layer != nullptr;
    };
    // The position counts only direct children of the same kind. If the owner holds a layer,
    // diamond D0 and diamond D1, then D1 has index 1 and the answer is the second diamond of the
    // other solution, wherever its layers stand. The result is null when that solution has too
    // few.
    TreeItem* from = found->GetOwner();
    if (!from)
        return nullptr;
    int index = -1, at = 0;
    for (TreeItem* child : from->GetChildren()) {
        if (!sameKind(child))
            continue;
        if (child == found) {
            index = at;
            break;
        }
        ++at;
    }
    // Still -1 when found is not among its owner's direct children, so there is no position to
    // carry over.
    if (index < 0)
        return nullptr;
    at = 0;
    for (TreeItem* child : solution->GetChildren()) {
        if (!sameKind(child))
            continue;
        if (at++ == index)
            return child;
    }
    return nullptr;
}

// Each picture is drawn as it is needed: 0 none, 1 hidden (an open circle),
// 2 shown (a filled circle), 4 active (a filled red circle); the others
// repeat the shown one.
wxBitmap TreeImage(int index)
{
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (index != 0) {
        const bool filled = index != 1;
        dc.SetPen(wxPen(wxColour(40, 40, 40)));
        dc.SetBrush(!filled ? *wxTRANSPARENT_BRUSH
                            : wxBrush(index == 4 ? wxColour(255, 80, 80) : wxColour(60, 140, 60)));
        dc.DrawCircle(8, 8, 5);
    }
    // The bitmap must be released from the drawing context before it is handed out, since a
    // selected bitmap may not be used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

}  // namespace

// Gives the text colour packed as red in the low byte, then green, then blue, or -1 for the
// control's default. The mark wins over everything: 0x5050FF is red 255, green 80, blue 80, the
// same as the active picture. An item's own colour is used only below a visible solution.
int32_t TreeRowColour(const TreeItem* item, bool parentIsVisibleSolution)
{
    if (item->GetStateFlag())
        return 0x5050FF;
    if (!item->HasColour() || !parentIsVisibleSolution)
        return -1;
    const uint32_t colour = item->GetColour();
    int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
    const double brightness = 0.298 * r + 0.588 * g + 0.11 * b;
    // Bright colours are scaled down to stay readable on a light background. For 200, 200, 200 the
    // brightness is 199.2, the factor about 0.351, and each part becomes 70. Colours at 70 or less
    // pass unchanged.
    if (brightness > 70) {
        const double factor = 70 / brightness;
        r = static_cast<int>(r * factor);
        g = static_cast<int>(g * factor);
        b = static_cast<int>(b * factor);
    }
    return r | (g << 8) | (b << 16);
}

// The caller owns the list. White is the mask colour, so the background of each picture is
// transparent and picture 0 shows nothing at all.
wxImageList* MakeTreeImages()
{
    auto* images = new wxImageList(16, 16, true, 20);
    for (int i = 0; i < 20; ++i)
        images->Add(TreeImage(i), *wxWHITE);
    return images;
}

// ---- TreeViewport ------------------------------------------------------------

TreeViewport::TreeViewport(wxTreeCtrl* control) : control_(control)
{
    // The root row carries no item; it exists so that top-level rows have a parent to hang from.
    if (control_ && !control_->GetRootItem().IsOk())
        control_->AddRoot(wxString());
}

TreeViewport::~TreeViewport()
{
    // Detaching takes this observer off the model and the items, which would otherwise keep a
    // pointer to a deleted object.
    AttachModel(nullptr);
}

bool TreeViewport::QueryGuid(const GUID& id, void** out)
{
    if (id == Kavem::IID_IQueryGuid || id == IID_IObserver) {
        *out = static_cast<Kavem::IObserver*>(this);
        return true;
    }
    *out = nullptr;
    return false;
}

SceneManager* TreeViewport::Scenes() const
{
    return model_ ? model_->GetSceneManager() : nullptr;
}

// Registers with an item at most once, however many rows show it, because observed_ decides
// whether AddObserver or RemoveObserver is called at all.
void TreeViewport::Observe(TreeItem* item, bool on)
{
    if (on) {
        if (observed_.insert(item).second)
            item->AddObserver(this);
    } else if (observed_.erase(item)) {
        item->RemoveObserver(this);
    }
}

void TreeViewport::RemoveAllRows()
{
    if (model_ && model_->GetRootItem())
        for (TreeItem* child : model_->GetRootItem()->GetChildren())
            RemoveRows(child);
    // The loop runs over a copy because Observe erases from observed_. This pass also releases the
    // root, which is observed but has no row.
    for (TreeItem* item : std::vector<TreeItem*>(observed_.begin(), observed_.end()))
        Observe(item, false);
    if (control_)
        control_->DeleteChildren(control_->GetRootItem());
}

void TreeViewport::AttachModel(TreeModel* model)
{
    // The old model has to be released while model_ still points to it, since RemoveAllRows
    // reaches the items through it.
    if (model_) {
        RemoveAllRows();
        model_->RemoveObserver(this);
    }
    model_ = model;
    menuItem_ = nullptr;
    if (!model_)
        return;
    model_->AddObserver(this);
    RootTreeItem* root = model_->GetRootItem();
    // The root gets no row of its own, so InsertRow never registers it and it has to be observed
    // here.
    Observe(root, true);
    if (!control_)
        return;
    for (TreeItem* child : root->GetChildren()) {
        const wxTreeItemId row = InsertRow(child, wxTreeItemId(), wxTreeItemId(), false);
        InsertChildRows(child, row);
    }
    Repaint();
}

// Null for an invalid row and for one without data, such as the hidden root. RefreshRow relies on
// this to see that a top-level row has no parent item.
TreeItem* TreeViewport::ItemOf(const wxTreeItemId& row) const
{
    if (!control_ || !row.IsOk())
        return nullptr;
    auto* data = static_cast<RowData*>(control_->GetItemData(row));
    return data ? data->item : nullptr;
}

// Searches the rows depth first and returns the first one that shows the item, or an invalid id.
// There is no index, so the cost grows with the number of rows.
wxTreeItemId TreeViewport::FindRow(const TreeItem* item) const
{
    if (!control_ || !item)
        return wxTreeItemId();
    std::function<wxTreeItemId(const wxTreeItemId&)> search = [&](const wxTreeItemId& parent) -> wxTreeItemId {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId row = control_->GetFirstChild(parent, cookie); row.IsOk();
             row = control_->GetNextChild(parent, cookie)) {
            if (ItemOf(row) == item)
                return row;
            if (const wxTreeItemId found = search(row); found.IsOk())
                return found;
        }
        return wxTreeItemId();
    };
    return search(control_->GetRootItem());
}

// Places the row first under its parent, right after a given row, or last, in that order of
// precedence. An invalid parent means the top level. The control must exist. Pictures start as -1
// and are set by RefreshRow once the row is in place, because the colour depends on the parent
// row.
wxTreeItemId TreeViewport::InsertRow(TreeItem* item, const wxTreeItemId& parent, const wxTreeItemId& after, bool first)
{
    const wxTreeItemId under = parent.IsOk() ? parent : control_->GetRootItem();
    const wxString label = wxString::FromUTF8(item->GetLabel());
    wxTreeItemId row;
    if (first)
        row = control_->InsertItem(under, 0, label, -1, -1, new RowData(item));
    else if (after.IsOk())
        row = control_->InsertItem(under, after, label, -1, -1, new RowData(item));
    else
        row = control_->AppendItem(under, label, -1, -1, new RowData(item));
    Observe(item, true);
    RefreshRow(item, row);
    return row;
}

void TreeViewport::InsertChildRows(TreeItem* item, const wxTreeItemId& row)
{
    for (TreeItem* child : item->GetChildren()) {
        const wxTreeItemId childRow = InsertRow(child, row, wxTreeItemId(), false);
        if (child->HasChildren())
            InsertChildRows(child, childRow);
    }
}

// Children go first: deleting a row also deletes the rows below it, and menuItem_ is cleared only
// for an item whose row can still be found. The item is read here, so it must still be alive.
void TreeViewport::RemoveRows(TreeItem* item)
{
    for (TreeItem* child : item->GetChildren())
        RemoveRows(child);
    const wxTreeItemId row = FindRow(item);
    if (row.IsOk()) {
        if (menuItem_ == item)
            menuItem_ = nullptr;
        control_->Delete(row);
    }
    Observe(item, false);
}

void TreeViewport::RefreshRow(TreeItem* item, const wxTreeItemId& row)
{
    if (!row.IsOk())
        return;
    SceneManager* scenes = Scenes();
    // The picture depends on the active scene, so a change of scene makes the pictures of all rows
    // stale.
    IconChoser chooser(scenes, scenes ? scenes->GetActiveScene() : nullptr);
    chooser.Accept(item);
    control_->SetItemImage(row, chooser.GetImage(), wxTreeItemIcon_Normal);
    control_->SetItemImage(row, chooser.GetImage(), wxTreeItemIcon_Selected);
    control_->SetItemText(row, wxString::FromUTF8(item->GetLabel()));
    const wxTreeItemId parent = control_->GetItemParent(row);
    TreeItem* parentItem = ItemOf(parent);
    // The item's own colour applies only if the parent row is its owner, is a solution and
    // currently has picture 2. This reads the picture stored in the parent row, so the parent must
    // have been refreshed before its children.
    const bool visibleSolution = parentItem && item->GetOwner() == parentItem &&
                                 TIConvertorVisitor(parentItem).solution != nullptr &&
                                 control_->GetItemImage(parent, wxTreeItemIcon_Normal) == 2 &&
                                 control_->GetItemImage(parent, wxTreeItemIcon_Selected) == 2;
    const int32_t colour = TreeRowColour(item, visibleSolution);
    control_->SetItemTextColour(row, colour < 0 ? control_->GetForegroundColour()
                                                : wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
}

// Refreshes the item before its children, because a child's colour is taken from its parent's
// current picture.
void TreeViewport::RefreshRows(TreeItem* item)
{
    if (!item)
        return;
    RefreshRow(item, FindRow(item));
    for (TreeItem* child : item->GetChildren())
        RefreshRows(child);
}

// Copies the control's selection into the items' own flags, which DeleteSelected reads later.
void TreeViewport::SyncSelection()
{
    if (!control_)
        return;
    std::function<void(const wxTreeItemId&)> sync = [&](const wxTreeItemId& parent) {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId row = control_->GetFirstChild(parent, cookie); row.IsOk();
             row = control_->GetNextChild(parent, cookie)) {
            if (TreeItem* item = ItemOf(row))
                item->SetSelected(control_->IsSelected(row));
            sync(row);
        }
    };
    // SetSelected may send a message that comes back to OnUpdate; while the flag is set, TreeBar
    // ignores any selection event that follows.
    syncing_ = true;
    sync(control_->GetRootItem());
    syncing_ = false;
}

void TreeViewport::Repaint()
{
    if (!control_)
        return;
    control_->Refresh(true);
    ++repaints_;
    dirty_ = false;
}

void TreeViewport::OnUpdate(Kavem::ISubject* subject, Kavem::IMessage* message)
{
    if (!message)
        return;
    // Handled before the test for the control, so that observed_ drops a dying item even when the
    // windows are gone. Only the pointer is forgotten; nothing more is called on the item.
    if (message->GetTypeID() == MSG_BEFORE_MODEL_DELETE) {
        if (auto* item = dynamic_cast<TreeItem*>(subject)) {
            observed_.erase(item);
            if (menuItem_ == item)
                menuItem_ = nullptr;
        }
        return;
    }
    if (!control_)
        return;
    switch (message->GetTypeID()) {
    case MSG_SOLUTION_CHANGED:
        // An item's message is passed on to the model's observers, and this viewport is one of
        // them. The test for the model as sender keeps the message from being sent round again.
        if (model_ && subject != static_cast<Kavem::ISubject*>(model_))
            model_->UpdateAllObservers(nullptr, message);
        break;
    case MSG_DISABLE_GUI_UPDATE:
        // This is a flag and not a count, so a single enabling message ends any number of
        // disabling ones.
        updatesEnabled_ = 0;
        break;
    case MSG_ENABLE_GUI_UPDATE:
        updatesEnabled_ = 1;
        break;
    case MSG_TI_ADDED:
        if (auto* added = dynamic_cast<MessageTIAdded*>(message)) {
            const wxTreeItemId parent = added->parent ? FindRow(added->parent) : wxTreeItemId();
            const wxTreeItemId after = added->after ? FindRow(added->after) : wxTreeItemId();
            // Without a preceding item, or when that item has no row, the new row goes to the
            // front. Its whole subtree is then added, so one message is enough for a branch.
            const wxTreeItemId row = InsertRow(added->item, parent, after, !after.IsOk());
            InsertChildRows(added->item, row);
            dirty_ = true;
        }
        break;
    case MSG_TI_DELETED:
        if (auto* deleted = dynamic_cast<MessageTIDeleted*>(message)) {
            RemoveRows(deleted->item);
            dirty_ = true;
        }
        break;
    case MSG_TI_VISIBILITY_CHANGED:
    case MSG_UPDATE_TREE_ITEM: {
        SceneItem* changed = nullptr;
        if (auto* visibility = dynamic_cast<MessageTIVisibilityChanged*>(message))
            changed = visibility->item;
        else if (auto* update = dynamic_cast<MessageUpdateTreeItem*>(message))
            changed = update->item;
        // Both messages name a SceneItem; one that is not a tree item has no row and is ignored.
        if (auto* item = dynamic_cast<TreeItem*>(changed)) {
            RefreshRow(item, FindRow(item));
            dirty_ = true;
        }
        break;
    }
    case MSG_TI_SELECTION_CHANGED:
        if (auto* changed = dynamic_cast<MessageTISelectionChanged*>(message)) {
            const wxTreeItemId row = FindRow(changed->item);
            // The row is touched only when it differs from the message, and under syncing_, so
            // that a selection set by the program is not handled as a click.
            if (row.IsOk() && control_->IsSelected(row) != (changed->selected != 0)) {
                syncing_ = true;
                control_->SelectItem(row, changed->selected != 0);
                syncing_ = false;
            }
            dirty_ = true;
        }
        break;
    case MSG_EXPAND_TREE_ITEM:
        if (auto* expand = dynamic_cast<MessageExpandTreeItem*>(message)) {
            const wxTreeItemId row = FindRow(expand->item);
            if (row.IsOk() && control_->ItemHasChildren(row)) {
                if (expand->expand)
                    control_->Expand(row);
                else
                    control_->Collapse(row);
            }
            dirty_ = true;
        }
        break;
    case MSG_ACTIVE_SCENE_CHANGED:
        if (model_)
            RefreshRows(model_->GetRootItem());
        dirty_ = true;
        break;
    default:
        break;
    }
    // Changes made while updates are off leave dirty_ set. The message that enables them reaches
    // this line too, so a batch of changes ends in one repaint.
    if (updatesEnabled_ && dirty_)
        Repaint();
}

// Compares addresses and never reads the item passed in, so it can be asked about a pointer whose
// item may already have been deleted.
bool TreeViewport::Contains(const TreeItem* item) const
{
    bool found = false;
    if (model_ && item)
        Walk(model_->GetRootItem(), [&](TreeItem* each) { found = found || each == item; });
    return found;
}

// Works in three stages: visibility by the clicked item's present state, then the active mark,
// then the solution to activate. newItem is null when rows were only deselected; in that case
// visibility, mark and active solution stay as they are.
void TreeViewport::OnSelectionChanged(TreeItem* oldItem, TreeItem* newItem, bool ctrl, bool alt)
{
    HeldTreeUpdates held(model_);
    SyncSelection();
    SceneManager* scenes = Scenes();
    // Collects the other items whose visibility is changed here, so that their rows and everything
    // below them can be refreshed at the end.
    std::vector<TreeItem*> remembered;
    if (newItem && scenes) {
        switch (scenes->GetVisibility(newItem, nullptr)) {
        case 0:
            if (ctrl)
                scenes->SetVisibility(newItem, nullptr, 1);
            break;
        case 1:
            // With exclusive children, a plain click swaps and Ctrl adds. If A is 0 and B is 1,
            // clicking B sets A to 1 and B to 0; with Ctrl, A stays 0 as well. A further Ctrl
            // click on B, now 0, sets it back to 1.
            if (TreeItem* owner = newItem->GetOwner(); owner && owner->HasExclusiveChildren() && !ctrl) {
                for (TreeItem* sibling : OwnedChildren(owner))
                    if (scenes->GetVisibility(sibling, nullptr) == 0) {
                        scenes->SetVisibility(sibling, nullptr, 1);
                        remembered.push_back(sibling);
                    }
            }
            scenes->SetVisibility(newItem, nullptr, 0);
            break;
        case 2: {
            const TIConvertorVisitor kind(newItem);
            TreeItem* solution = newItem->GetOwner();
            // A diamond or layer in state 2 brings its solution forward: every item of the
            // solution's owner that is in state 0 goes to 1, then the solution goes to 0. The
            // order matters, as the solution is itself one of those items.
            if ((kind.diamond || kind.layer) && solution) {
                if (TreeItem* group = solution->GetOwner())
                    for (TreeItem* other : OwnedChildren(group))
                        if (scenes->GetVisibility(other, nullptr) == 0) {
                            scenes->SetVisibility(other, nullptr, 1);
                            remembered.push_back(other);
                        }
                scenes->SetVisibility(solution, nullptr, 0);
                remembered.push_back(solution);
            }
            if (ctrl)
                scenes->SetVisibility(newItem, nullptr, 1);
            break;
        }
        case 3: {
            const TIConvertorVisitor kind(newItem);
            if ((kind.diamond || kind.inclusion) && !alt)
                scenes->SetVisibility(newItem, nullptr, 2);
            break;
        }
        default:
            break;
        }
    }

    // The active mark.
    TreeItem* found = nullptr;
    if (model_)
        Walk(model_->GetRootItem(), [&](TreeItem* item) {
            if (item->GetStateFlag())
                found = item;
        });
    // decide false leaves the mark alone; decide true with active null removes it. A diamond,
    // layer or inclusion takes the mark. Clicking a solution keeps a mark on its own diamond or
    // layer, and otherwise moves it to the same place: from the second diamond of A to the second
    // of B, or to nothing if B has just one. Any other item clears it.
    bool decide = newItem != nullptr;
    TreeItem* active = nullptr;
    if (decide) {
        const TIConvertorVisitor kind(newItem);
        if (kind.diamond || kind.layer || kind.inclusion) {
            active = newItem;
        } else if (!found) {
            decide = false;
        } else if (kind.solution) {
            const TIConvertorVisitor was(found);
            if ((was.diamond || was.layer) && found->GetOwner() == newItem)
                decide = false;
            else if (was.diamond || was.layer)
                active = Counterpart(found, newItem, was.diamond != nullptr);
        }
    }
    if (decide && active != found) {
        // The old mark is cleared before the new one is set, so there are never two while the
        // observers are being told.
        if (found) {
            found->SetStateFlag(false);
            Announce(found);
        }
        if (active) {
            active->SetStateFlag(true);
            Announce(active);
        }
    }
    // The second argument is the item that held the mark before this call, even if the mark has
    // just moved.
    if (scenes)
        scenes->OnItemSelected(newItem, found);
    for (TreeItem* item : remembered)
        RefreshRows(item);
    RefreshRows(oldItem);
    RefreshRows(newItem);

    if (newItem) {
        const TIConvertorVisitor kind(newItem);
        // A diamond or layer stands for the solution that owns it. An inclusion or any other item
        // gives null, and the active solution is left unchanged.
        TreeItem* solutionItem = kind.solution ? newItem : (kind.diamond || kind.layer) ? newItem->GetOwner() : nullptr;
        auto* solution = dynamic_cast<SolutionTreeItem*>(solutionItem);
        WorkSpace* workspace = scenes ? scenes->GetWorkSpace() : nullptr;
        if (solution && workspace && workspace->GetDocument() && workspace->GetDocument()->GetModel())
            workspace->GetDocument()->GetModel()->ActivateSolutionOf(solution->GetSolution());
    }
}

// Swaps states 0 and 1, or 2 and 3, in the active scene only, whereas selection passes no
// particular scene.
void TreeViewport::FlipInActiveScene(TreeItem* item)
{
    SceneManager* scenes = Scenes();
    Scene* active = scenes ? scenes->GetActiveScene() : nullptr;
    if (!item || !active)
        return;
    HeldTreeUpdates held(model_);
    static const int FLIPPED[4] = {1, 0, 3, 2};
    const int state = scenes->GetVisibility(item, active);
    // Any other state has no entry in the table and is left alone.
    if (state >= 0 && state <= 3)
        scenes->SetVisibility(item, active, FLIPPED[state]);
}

// Choosing the scene that is already active turns it off, so a command works as a switch. An index
// beyond the present scenes does nothing.
void TreeViewport::ToggleScene(int index)
{
    SceneManager* scenes = Scenes();
    if (!scenes || index < 0 || index >= scenes->GetSceneCount())
        return;
    Scene* scene = scenes->GetScene(index);
    if (scenes->GetActiveScene() == scene)
        scenes->DeactivateScene(scene);
    else
        scenes->SetActiveScene(scene);
}

bool TreeViewport::IsSceneCommandEnabled(int index) const
{
    SceneManager* scenes = Scenes();
    return scenes && index >= 0 && index < scenes->GetSceneCount();
}

bool TreeViewport::IsSceneCommandChecked(int index) const
{
    // The enabled test comes first because it also proves that there is a scene manager to call.
    return IsSceneCommandEnabled(index) && Scenes()->GetActiveScene() == Scenes()->GetScene(index);
}

// Editing starts from the item's name, which can differ from the label the row shows.
std::string TreeViewport::BeginEdit(TreeItem* item)
{
    return item ? item->GetName() : std::string();
}

// An exception from SetName counts as a refusal: the row is left untouched and the result is
// false. On success the row gets the label, read again after the change.
bool TreeViewport::EndEdit(TreeItem* item, const std::string& text)
{
    if (!item)
        return false;
    try {
        item->SetName(text);
    } catch (...) {
        return false;
    }
    const wxTreeItemId row = FindRow(item);
    if (row.IsOk())
        control_->SetItemText(row, wxString::FromUTF8(item->GetLabel()));
    Repaint();
    return true;
}

void TreeViewport::DeleteSelected()
{
    // The items are gathered before any is deleted, since deleting changes the tree being walked.
    std::vector<TreeItem*> kept;
    if (model_)
        Walk(model_->GetRootItem(), [&](TreeItem* item) {
            if (item->IsSelected() && item->CanDo(TREE_OP_DELETE))
                kept.push_back(item);
        });
    char question[128];
    std::snprintf(question, sizeof question, "Dou you really want to delete %d items?", static_cast<int>(kept.size()));
    if (VitrelMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    for (TreeItem* item : kept)
        if (Contains(item))
            item->Do(TREE_OP_DELETE);
}

// The operation is the distance from the first command: CMD_TREE_OPERATION_FIRST + 2 runs
// operation 2. The remembered item must still be in the tree.
void TreeViewport::RunMenuCommand(int command)
{
    if (menuItem_ && command >= CMD_TREE_OPERATION_FIRST && command <= CMD_TREE_MENU_LAST && Contains(menuItem_))
        menuItem_->Do(command - CMD_TREE_OPERATION_FIRST);
}

// ---- TreeBar -----------------------------------------------------------------

TreeBar::TreeBar(wxAuiManager& manager, wxWindow* frame)
    : bar_(new VitrelPanelBar(manager, frame, TREE_BAR_ID, "Tree"))
{
    bar_->SetSizes(wxSize(230, 170), wxSize(230, 170), wxSize(230, 170));
    control_ = new wxTreeCtrl(bar_, TREE_CONTROL_ID, wxDefaultPosition, wxDefaultSize,
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS | wxTR_MULTIPLE | wxTR_HIDE_ROOT);
    images_ = MakeTreeImages();
    // SetImageList leaves ownership with the caller, so the destructor deletes the list.
    control_->SetImageList(images_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(control_, 1, wxEXPAND);
    bar_->SetSizer(sizer);
    SetBar(bar_);
    viewport_ = new TreeViewport(control_);
    // The windows may go with the main frame before the panel is closed.
    control_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        // Destroy events of child windows, such as the label's edit box, also travel up to this
        // handler. Only the control's own may clear the pointers.
        if (event.GetEventObject() == control_) {
            viewport_->control_ = nullptr;
            control_ = nullptr;
        }
    });
    bar_->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        event.Skip();
        if (event.GetEventObject() == bar_)
            bar_ = nullptr;
    });

    control_->Bind(wxEVT_TREE_SEL_CHANGED, &TreeBar::OnSelChanged, this);
    control_->Bind(wxEVT_LEFT_DOWN, &TreeBar::OnLeftDown, this);
    control_->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &TreeBar::OnRightClick, this);
    control_->Bind(wxEVT_TREE_KEY_DOWN, &TreeBar::OnKeyDown, this);
    control_->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &TreeBar::OnBeginEdit, this);
    control_->Bind(wxEVT_TREE_END_LABEL_EDIT, &TreeBar::OnEndEdit, this);
    // The context menu pops up on the control, so its commands arrive here.
    control_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { viewport_->RunMenuCommand(event.GetId()); },
                   CMD_TREE_OPERATION_FIRST, CMD_TREE_MENU_LAST);
    bar_->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { viewport_->ToggleScene(event.GetId() - CMD_SCENE_SELECT_FIRST); },
               CMD_SCENE_SELECT_FIRST, CMD_SCENE_SELECT_FIRST + 3);
    bar_->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        const int index = event.GetId() - CMD_SCENE_SELECT_FIRST;
        event.Enable(viewport_->IsSceneCommandEnabled(index));
        event.Check(viewport_->IsSceneCommandChecked(index));
    }, CMD_SCENE_SELECT_FIRST, CMD_SCENE_SELECT_FIRST + 3);
    manager.Update();
}

// Frees what the windows do not own. The bar and the control are destroyed in Close or along with
// the frame.
TreeBar::~TreeBar()
{
    delete viewport_;
    delete images_;
}

void TreeBar::SetDocument(CVitrelDoc* document)
{
    TreeModel* model = document ? document->GetTreeModel() : nullptr;
    viewport_->AttachModel(model);
    // The remembered row ids belong to rows that AttachModel has just deleted. They must go before
    // OpenOnCurrentItem selects a row, because OnSelChanged compares against them.
    lastSelection_.clear();
    if (!GetOwner() && model && model->GetSceneManager())
        SetOwner(model->GetSceneManager()->GetWorkSpace());
    OpenOnCurrentItem();
}

void TreeBar::OpenOnCurrentItem()
{
    TreeModel* model = viewport_->GetModel();
    if (!model || !model->GetRootItem() || !control_)
        return;
    // The current item, else the first diamond (the project's planned
    // stone): its row is opened and, when nothing was current, selected as
    // a click would, so the scenes show it at once.
    struct Found {
        TreeItem* current = nullptr;
        DiamondTreeItem* diamond = nullptr;
    } found;
    TraverseTreeItems(
        [](TreeItem* item, void* data) {
            auto* found = static_cast<Found*>(data);
            if (!found->current && item->IsCurrentItem())
                found->current = item;
            if (!found->diamond)
                found->diamond = dynamic_cast<DiamondTreeItem*>(item);
        },
        model->GetRootItem(), &found);
    TreeItem* item = found.current ? found.current : found.diamond;
    const wxTreeItemId row = viewport_->FindRow(item);
    if (!row.IsOk())
        return;
    control_->EnsureVisible(row);
    // syncing_ is not set here, so SelectItem sends an event that runs the full selection
    // handling. When there is a current item, its row is only scrolled into view.
    if (!found.current && !control_->IsSelected(row)) {
        control_->UnselectAll();
        control_->SelectItem(row);
    }
}

// The model is detached while the control still exists, then the pointers are cleared before the
// bar is destroyed, so that no handler uses a dying window. The panel deletes itself last and must
// not be touched by the caller afterwards; it has to be created with new.
void TreeBar::Close()
{
    SetDocument(nullptr);
    if (bar_) {
        wxAuiManager& manager = bar_->GetManager();
        VitrelPanelBar* bar = bar_;
        bar_ = nullptr;
        control_ = nullptr;
        viewport_->control_ = nullptr;
        bar->Destroy();
        manager.Update();
    }
    delete this;
}

// The control allows several selected rows, so the change is found by comparing with the last
// selection. From {A} to {B} gives new B and old A; from {A} to {A, B} gives new B and no old row.
void TreeBar::OnSelChanged(wxTreeEvent& event)
{
    if (viewport_->syncing_)
        return;
    wxArrayTreeItemIds selected;
    control_->GetSelections(selected);
    const std::vector<wxTreeItemId> now(selected.begin(), selected.end());
    auto missingFrom = [](const std::vector<wxTreeItemId>& from, const std::vector<wxTreeItemId>& in) {
        for (const wxTreeItemId& row : from)
            if (std::find(in.begin(), in.end(), row) == in.end())
                return row;
        return wxTreeItemId();
    };
    wxTreeItemId newRow = missingFrom(now, lastSelection_);
    // Going from {A, B} to {B} adds no row, so the event's own row is taken as the new one if it
    // is still selected; A is then the old one.
    if (!newRow.IsOk() && event.GetItem().IsOk() && control_->IsSelected(event.GetItem()))
        newRow = event.GetItem();
    const wxTreeItemId oldRow = missingFrom(lastSelection_, now);
    lastSelection_ = now;
    viewport_->OnSelectionChanged(viewport_->ItemOf(oldRow), viewport_->ItemOf(newRow), wxGetKeyState(WXK_CONTROL),
                                  wxGetKeyState(WXK_ALT));
}

void TreeBar::OnLeftDown(wxMouseEvent& event)
{
    // Skipping lets the control go on with its normal click handling, including selection.
    event.Skip();
    int flags = 0;
    const wxTreeItemId row = control_->HitTest(event.GetPosition(), flags);
    if (row.IsOk() && (flags & wxTREE_HITTEST_ONITEMICON) && event.AltDown())
        viewport_->FlipInActiveScene(viewport_->ItemOf(row));
}

void TreeBar::OnRightClick(wxTreeEvent& event)
{
    TreeItem* item = viewport_->ItemOf(event.GetItem());
    if (!item)
        return;
    wxMenu* menu = item->CreateContextMenu();
    if (!menu)
        return;
    // Stored before the menu opens, because the chosen command brings only its id to
    // RunMenuCommand.
    viewport_->SetMenuItem(item);
    control_->PopupMenu(menu, event.GetPoint());
    delete menu;
}

void TreeBar::OnKeyDown(wxTreeEvent& event)
{
    if (event.GetKeyCode() == WXK_DELETE)
        viewport_->DeleteSelected();
    else
        event.Skip();
}

void TreeBar::OnBeginEdit(wxTreeEvent& event)
{
    TreeItem* item = viewport_->ItemOf(event.GetItem());
    const wxString name = wxString::FromUTF8(viewport_->BeginEdit(item));
    // Covers both orders of events: an edit box created after this event takes its text from the
    // row, and one that already exists is filled directly.
    control_->SetItemText(event.GetItem(), name);
    if (wxTextCtrl* edit = control_->GetEditControl())
        edit->SetValue(name);
}

void TreeBar::OnEndEdit(wxTreeEvent& event)
{
    TreeItem* item = viewport_->ItemOf(event.GetItem());
    // The row shows the item's label, whatever was typed.
    event.Veto();
    if (!event.IsEditCancelled())
        viewport_->EndEdit(item, event.GetLabel().utf8_string());
    // Replaces the bare name that OnBeginEdit put into the row, also after a cancelled edit or a
    // refused name.
    if (item)
        control_->SetItemText(event.GetItem(), wxString::FromUTF8(item->GetLabel()));
}

// Needs the main frame to be the application's top window; otherwise the result is null. The panel
// made here lives until its Close.
IVitrelPanel* FTreePanel::Create()
{
    auto* frame = dynamic_cast<CMainFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    if (!frame)
        return nullptr;
    return new TreeBar(frame->GetAuiManager(), frame);
}
