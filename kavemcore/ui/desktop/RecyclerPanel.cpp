/*
 * Shows the recycled objects in any number of panels and moves objects into the recycler. The
 * lasting record is the set of links from RecycleList; each panel has its own list model, filled
 * from those links when opened and kept in step by RecyclerAddToPanels and
 * RecyclerRemoveFromPanels. A drop gathers the dragged selection in a holder object, and
 * MoveToRecycler, run later through PostCallEx, cuts each object out of its lists, its owner and
 * the figure root before linking it to RecycleList. Rows can change without redrawing, so a batch
 * ends with one refresh.
 */
#include "ui/desktop/RecyclerPanel.h"

#include "Photo/ObjectDrag.h"
#include "crystal/Recycler.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "mainlib/ScreenOutput.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 136;
constexpr int kHeight = 196;
constexpr int kHeldButtons = 0x5;
constexpr int kRecyclerPanelAltFlags = 0x30;
constexpr int kRecyclableType = 0x1200;

std::vector<RECYCLER_PANEL*> RecyclerPanels()
{
    return PanelsOfTypeAs<RECYCLER_PANEL>(RECYCLER_PANEL_TYPE);
}

void RemoveFromPanels(OBJECT* object)
{
    RecyclerRemoveFromPanels(object, 0);
}

void RefreshPanels()
{
    for (RECYCLER_PANEL* panel : RecyclerPanels())
        panel->refresh();
}

void SelectionChanged(void* panel)
{
    static_cast<RECYCLER_PANEL*>(panel)->showSelection();
}

int StartListDrag(void* model)
{
    return StartObjectDrag(static_cast<OBJECT*>(model), nullptr, nullptr);
}

// A layer or group defect leaves its owner figure with its placement kept
// in world terms.
void DetachFromOwner(OBJECT* object)
{
    if (!IsLayer(object) && !IsGroupDefect(object))
        return;
    auto* owner = static_cast<FIGURE_ENTRY*>(FindOwnerFigure(object));
    if (!owner)
        return;
    // The owner's placement is worked into the object's own before the link is cut, since
    // FindOwnerFigure could not find the owner afterwards. An owner without placed data counts as
    // having the default BASIS.
    const CONFORM ownerPlacement(owner->placed ? owner->placed->placement : BASIS());
    if (IsLayer(object)) {
        static_cast<OBJECT_LAYER*>(object)->setFromPlanes(ownerPlacement);
    } else if (IsGroupDefect(object)) {
        auto* defect = static_cast<GROUP_DEFECT*>(object);
        defect->placement = BASIS(ownerPlacement >> CONFORM(defect->placement), defect->placement.flags);
    }
    UnlinkObjects(owner, object);
}

// The list nodes showing the object, and the lists that show them.
void TakeOutOfLists(OBJECT* object, std::vector<LIST_CONTROL*>& lists)
{
    // Collected first and deleted in a second pass, because deleting a node changes the links
    // being walked.
    std::vector<LIST_NODE*> nodes;
    for (OBJECT* t : LinkTargets(object))
        if (t->getType() == LIST_NODE_TYPE)
            nodes.push_back(static_cast<LIST_NODE*>(t));
    for (LIST_NODE* node : nodes) {
        // The controls are found through node->model, so this has to come before the delete.
        // Nothing is redrawn here: the caller refreshes the controls gathered in lists, each
        // entered once.
        if (LIST_MODEL* model = node->model)
            for (LIST_CONTROL* l = model->firstList(); l; l = model->nextList(l))
                if (std::find(lists.begin(), lists.end(), l) == lists.end())
                    lists.push_back(l);
        delete node;
    }
}

void Dropped(void* data)
{
    MoveToRecycler(static_cast<OBJECT*>(data));
}

}  // namespace

int IsRecyclable(const OBJECT* object)
{
    if (!object)
        return 0;
    const int type = object->getType();
    return type == kRecyclableType || IsContour(object) || IsLayer(object) || IsGroupDefect(object) ||
                   IsFigure(object)
               ? 1
               : 0;
}

RECYCLER_PANEL::RECYCLER_PANEL(int x, int y) : EDIT_PANEL(nullptr, x, y, kWidth, kHeight, "RECYCLER")
{
    // The model is made first, since the list is set to it and the drag button passes it to
    // StartListDrag as its argument.
    objects = new LIST_MODEL();
    list = new LIST_CONTROL(this, 10, 34, 118, 8, nullptr);
    list->setModel(objects);
    list->setCallback(&SelectionChanged, this);
    drop = new DROP_AREA(window, 8, 34, 118, 124);
    drop->setHandler(&DropOnRecycler);
    drop->setTarget(this);
    dragButton = new IMAGE_BUTTON(window, nullptr, 8, 164, 100, 24, &StartListDrag, nullptr, nullptr, objects);
    dragButton->tipText = "Drag the selected objects back into the scene";
    selectToggle = new TOGGLE_BUTTON(window, 0, 108, 164, 16, 24, &PressSelectAll, &PressSelectNone, list);
    selectToggle->tipText = "Select all recycled objects or none";
    dragButton->attach();
    selectToggle->attach();
}

RECYCLER_PANEL::~RECYCLER_PANEL()
{
    // The list goes before the model it shows.
    delete drop;
    delete list;
    delete objects;
}

int RECYCLER_PANEL::getType() const
{
    return RECYCLER_PANEL_TYPE;
}

void RECYCLER_PANEL::addObject(OBJECT* object, bool refresh)
{
    if (!IsRecyclable(object))
        return;
    // An object has at most one row per panel, so adding it again changes no row.
    bool listed = false;
    for (LIST_NODE* n = objects->first(); n && !listed; n = n->next)
        listed = n->getObject() == object;
    if (!listed)
        objects->add(object);
    if (refresh)
        this->refresh();
}

void RECYCLER_PANEL::removeObject(OBJECT* object, bool refresh)
{
    objects->remove(object);
    if (refresh)
        this->refresh();
}

void RECYCLER_PANEL::refresh()
{
    list->refresh();
    list->updateScrollBar();
    showSelection();
}

void RECYCLER_PANEL::showSelection()
{
    // No selection clears the caption, one object shows its name cut to 31 bytes, and more show a
    // count padded to eight places, so 12 gives six spaces and then "12 items".
    int selected = 0;
    OBJECT* one = nullptr;
    for (LIST_NODE* n = objects->firstSelected(); n; n = objects->nextSelected(n)) {
        ++selected;
        one = n->getObject();
    }
    char text[32] = "";
    if (selected > 1)
        std::snprintf(text, sizeof text, "%8i items", selected);
    else if (selected == 1 && one)
        std::snprintf(text, sizeof text, "%s", GetObjectName(one) ? GetObjectName(one) : "");
    dragButton->setText(text);
}

RECYCLER_PANEL* OpenRecycler()
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new RECYCLER_PANEL(x - kWidth / 2, y - 8);
    for (OBJECT* object : LinkTargets(&RecycleList))
        panel->addObject(object, false);
    panel->refresh();
    panel->show(1);
    return panel;
}

void RecyclerAddToPanels(OBJECT* object, int refresh)
{
    for (RECYCLER_PANEL* panel : RecyclerPanels())
        panel->addObject(object, refresh != 0);
}

void RecyclerRemoveFromPanels(OBJECT* object, int refresh)
{
    for (RECYCLER_PANEL* panel : RecyclerPanels())
        panel->removeObject(object, refresh != 0);
}

int MoveToRecycler(OBJECT* holder)
{
    if (!holder)
        return 0;
    std::vector<LIST_CONTROL*> lists;
    int moved = 0;
    for (OBJECT* object : LinkTargets(holder)) {
        // Unlinked before the checks, so the holder also lets go of objects that are skipped as
        // already recycled or not recyclable.
        UnlinkObjects(holder, object);
        if (IsInRecycler(object) || !IsRecyclable(object))
            continue;
        // Every list showing it is redrawn below; the recycler's own rows
        // are refilled by the refresh.
        std::vector<LIST_CONTROL*> shown;
        // Has to run before RecyclerAddToPanels, or it would delete the rows just added there. The
        // deleted event follows while the object is still linked to its owner and the figure root,
        // so handlers can still find them.
        TakeOutOfLists(object, shown);
        RaiseObjectDeleted(object);
        DetachFromOwner(object);
        UnlinkObjects(&FiguresRoot, object);
        LinkObjects(&RecycleList, object);
        for (LIST_CONTROL* l : shown)
            if (std::find(lists.begin(), lists.end(), l) == lists.end())
                lists.push_back(l);
        RecyclerAddToPanels(object, 0);
        ++moved;
    }
    for (LIST_CONTROL* l : lists) {
        l->refresh();
        l->updateScrollBar();
    }
    if (moved)
        RefreshPanels();
    return moved;
}

int DropOnRecycler(DROP_AREA* area, OBJECT* dragged, int flags)
{
    (void)area;
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    // With a button still down this is just a hover: the cursor changes and nothing moves.
    if (flags & kHeldButtons) {
        SetMouseCursor(GetDropCursor((getkeyflags() & kRecyclerPanelAltFlags) ? 1 : 0));
        return 1;
    }
    // MoveToRecycler deletes nodes of the very model walked here, so the selection is first fixed
    // in a holder and the move is posted for later. With nothing selected the holder stays empty
    // and nothing moves.
    auto* holder = new OBJECT(0);
    auto* model = static_cast<LIST_MODEL*>(dragged);
    for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n))
        if (OBJECT* object = n->getObject())
            LinkObjects(holder, object);
    PostCallEx(&Dropped, nullptr, holder, 1);
    return 1;
}

void RaiseRecyclerEvent(OBJECT* object)
{
    RaiseEvent(RECYCLER_EVENT, object);
}

void InstallRecyclerPanelHooks()
{
    // The first hook takes rows out without redrawing, the second redraws the open panels, so
    // several removals can share one redraw.
    SetRecyclerPanelHooks(&RemoveFromPanels, &RefreshPanels);
}
