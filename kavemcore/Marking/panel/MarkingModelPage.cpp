/*
 * Builds the lists, check boxes and buttons that edit a marking model, and the floating panel that
 * shows them. The control callbacks receive the page as their argument and hand the user's action
 * to the model; after a selection or role change the check boxes are set again from the model. The
 * controls are made once and belong to the page, while a panel borrows them: it attaches them on
 * opening and detaches them on closing. Opening looks first for a panel on the same model and
 * flashes that one instead of making another.
 */
#include "Marking/panel/MarkingModelPage.h"

#include "Device/PanelPositions.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "document/DiamondStorage.h"
#include "document/Layer.h"
#include "Photo/ObjectDrag.h"
#include "glue_vc/Print.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/MouseInput.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <vector>

namespace {

MARKING_MODEL_PAGE* MmpPage(void* argument)
{
    return static_cast<MARKING_MODEL_PAGE*>(argument);
}

const char* MmpDiamondIcon(OBJECT_VIEW_ITEM* item, void* argument)
{
    // The name is returned in a static buffer that the next call overwrites, so it must be used
    // before another icon is asked for.
    static char name[32];
    MARKING_MODEL_PAGE* page = MmpPage(argument);
    int index = -1;
    // The item's position in the list is its diamond index, because refill adds the diamonds in
    // index order.
    for (int i = 0; i < page->diamondList->itemCount(); ++i)
        if (page->diamondList->itemAt(i) == item)
            index = i;
    MARKING_MODEL::rowIconName(page->model->roles(index), name, sizeof name);
    return name;
}

const char* MmpLayerIcon(OBJECT_VIEW_ITEM*, void*)
{
    return "System\\Mdl100.bmp";
}

void MmpSelected(OBJECT_VIEW_ITEM*, void* argument)
{
    MARKING_MODEL_PAGE* page = MmpPage(argument);
    // The selection of the whole list is copied, since one click can change several items in a
    // multiple-selection list.
    for (int i = 0; i < page->diamondList->itemCount(); ++i)
        page->model->setSelected(i, page->diamondList->itemAt(i)->isSelected());
    page->updateChecks();
}

bool MmpChecked(const CHECK_BOX* box)
{
    return (box->flags & WIDGET_PRESSED) != 0;
}

void MmpSetCheck(CHECK_BOX* box, bool on, bool enabled)
{
    box->flags = on ? box->flags | WIDGET_PRESSED : box->flags & ~WIDGET_PRESSED;
    box->enable(enabled);
}

// Checking "Use D1" or "Use D2" moves that role to the selected row; any
// other toggle gives every selected row the four check states.
int MmpRole(void* argument, CHECK_BOX* box, uint32_t role)
{
    MARKING_MODEL_PAGE* page = MmpPage(argument);
    if ((role == MARKING_ROLE_D1 || role == MARKING_ROLE_D2) && MmpChecked(box)) {
        page->model->checkRole(role, true);
    } else {
        // The boxes are read as they stand now. With D1 already checked and Fixed just switched
        // on, states is 0x1 | 0x4 = 0x5 and the changed role is 0x4.
        const uint32_t states = (MmpChecked(page->useD1) ? uint32_t(MARKING_ROLE_D1) : 0u) |
                                (MmpChecked(page->useD2) ? uint32_t(MARKING_ROLE_D2) : 0u) |
                                (MmpChecked(page->fixed) ? uint32_t(MARKING_ROLE_FIXED) : 0u) |
                                (MmpChecked(page->hide) ? uint32_t(MARKING_ROLE_HIDE) : 0u);
        page->model->applyRoles(states, role);
    }
    // The boxes are set again from the model, so they show the roles it holds rather than what was
    // clicked.
    page->updateChecks();
    return 0;
}

int MmpUseD1(void* a) { return MmpRole(a, MmpPage(a)->useD1, MARKING_ROLE_D1); }
int MmpUseD2(void* a) { return MmpRole(a, MmpPage(a)->useD2, MARKING_ROLE_D2); }
int MmpFixed(void* a) { return MmpRole(a, MmpPage(a)->fixed, MARKING_ROLE_FIXED); }
int MmpHide(void* a) { return MmpRole(a, MmpPage(a)->hide, MARKING_ROLE_HIDE); }

int MmpRemoveAll(void* a)
{
    MmpPage(a)->model->removeAll();
    return 0;
}

int MmpSelectAll(void* a)
{
    MmpPage(a)->model->selectAll();
    MmpPage(a)->updateChecks();
    return 0;
}

int MmpRemove(void* a)
{
    MmpPage(a)->model->removeSelected();
    MmpPage(a)->updateChecks();
    return 0;
}

// A list of objects dropped on the diamond list: the model takes the
// stored diamonds and diamond figures among the selected ones.
int MmpDrop(void* argument, WINDOW_MOUSE_EVENT* event)
{
    OBJECT* dragged = GetDraggedObject();
    // Anything but an object list answers 0; the cast below relies on this type check.
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    const auto* list = static_cast<LIST_MODEL*>(dragged);
    std::vector<OBJECT*> objects;
    for (LIST_NODE* n = list->firstSelected(); n; n = list->nextSelected(n))
        if (OBJECT* object = n->getObject())
            objects.push_back(object);
    const int answer = MmpPage(argument)->model->drop(objects, static_cast<uint32_t>(event->buttons));
    // The answer is capped at 2: five accepted objects give 2, while 0 and 1 pass unchanged.
    return answer >= 2 ? 2 : answer;
}

BITMAP_CONTROL* MmpButton(DesktopWindow* w, const char* text, WIDGET_CALLBACK fn, void* page, const char* tip)
{
    auto* button = new BITMAP_CONTROL(w, 0, 0, 112, 20, fn, page);
    button->setText(text);
    button->tipText = tip;
    return button;
}

void MmpPlaceInView(Control* control, const Gr_box& box, void* view)
{
    static_cast<SCROLL_VIEW*>(view)->addChild(control, &box);
}

void MmpDetach(Control* control, void*)
{
    control->detach();
}

}  // namespace

MARKING_MODEL_PAGE::~MARKING_MODEL_PAGE()
{
    if (!group_)
        return;
    // The control pointers are gathered first because the group's list goes with the group.
    // Deleting the group before the controls means it never holds a pointer to a deleted one.
    std::vector<Control*> controls;
    for (const auto& e : group_->controls)
        controls.push_back(e.member);
    delete group_;
    for (Control* c : controls)
        delete c;
}

void MARKING_MODEL_PAGE::getSize(int* width, int* height)
{
    *width = MARKING_PAGE_WIDTH;
    *height = MARKING_PAGE_HEIGHT;
}

void MARKING_MODEL_PAGE::build(EDIT_PANEL* panel)
{
    // The group doubles as the mark that the page is built: a later panel reuses the same
    // controls, and the other methods do nothing until it exists.
    if (group_)
        return;
    DesktopWindow* w = panel ? panel->getWindow() : nullptr;
    group_ = new CONTROL_GROUP;
    // Each frame is 2 larger than its list both ways and the list is placed 1 in from it, which
    // leaves a border of 1 all round.
    diamondFrame = new FRAME(w, 0, 0, 240, 84);
    diamondList = new OBJECT_VIEW(w, 0, 0, 238, 82);
    diamondList->setFlags(OBJECT_VIEW_MULTIPLE);
    diamondList->setIconCallback(&MmpDiamondIcon, this);
    diamondList->setCallback(&MmpSelected, this);
    diamondList->setDropCallback(&MmpDrop, this);
    layerFrame = new FRAME(w, 0, 0, 240, 44);
    layerList = new OBJECT_VIEW(w, 0, 0, 238, 42);
    layerList->setIconCallback(&MmpLayerIcon, this);
    // The handler reads the new state from the box itself, so one function serves as both
    // callbacks.
    useD1 = new CHECK_BOX(w, 0, 0, &MmpUseD1, &MmpUseD1, this, "Use D1");
    useD1->tipText = "The selected diamond is the first diamond of the programs";
    useD2 = new CHECK_BOX(w, 0, 0, &MmpUseD2, &MmpUseD2, this, "Use D2");
    useD2->tipText = "The selected diamond is the second diamond of the programs";
    fixed = new CHECK_BOX(w, 0, 0, &MmpFixed, &MmpFixed, this, "Fixed");
    fixed->tipText = "The optimisation keeps the selected diamonds";
    hide = new CHECK_BOX(w, 0, 0, &MmpHide, &MmpHide, this, "Hide");
    hide->tipText = "Hide the selected diamonds in the scenes";
    removeAllButton = MmpButton(w, "Remove all", &MmpRemoveAll, this, "Remove every diamond and layer");
    selectAllButton = MmpButton(w, "Select all", &MmpSelectAll, this, "Select every diamond");
    removeButton = MmpButton(w, "Remove", &MmpRemove, this, "Remove the selected diamonds");
    // Positions are relative to the page's corner. The diamond frame ends at 84, the layer frame
    // runs from 86 to 130, and the checks and buttons start at 138 in steps of 20, the height of a
    // button.
    group_->addControl(diamondFrame, 0, 0);
    group_->addControl(diamondList, 1, 1);
    group_->addControl(layerFrame, 0, 86);
    group_->addControl(layerList, 1, 87);
    group_->addControl(useD1, 0, 138);
    group_->addControl(useD2, 0, 158);
    group_->addControl(fixed, 0, 178);
    group_->addControl(hide, 0, 198);
    group_->addControl(removeAllButton, 128, 138);
    group_->addControl(selectAllButton, 128, 158);
    group_->addControl(removeButton, 128, 178);
    refill();
}

void MARKING_MODEL_PAGE::attach(EDIT_PANEL* panel)
{
    if (!group_)
        return;
    group_->attachToPanel(panel);
    if (panel && panel->getWindow()) {
        diamondList->layout();
        layerList->layout();
    } else {
        // Leaving a panel empties the lists, so they keep no items while the page is off screen;
        // the next panel's refill brings them back.
        diamondList->clear();
        layerList->clear();
    }
}

void MARKING_MODEL_PAGE::layOut(GROUP_PLACE_FN fn, int x, int y, void* user)
{
    if (!group_)
        return;
    group_->forEachWithRect(fn, x, y, user);
    placed_ = true;
}

void MARKING_MODEL_PAGE::leave(GROUP_VISIT_FN fn, void* user)
{
    if (group_)
        group_->forEach(fn, user);
}

void MARKING_MODEL_PAGE::refill()
{
    if (!group_)
        return;
    const MARKING& marking = model->current();
    diamondList->clear();
    for (int i = 0; i < marking.diamondCount(); ++i) {
        // Clearing the list dropped the items' selection flags, so they are restored from the
        // model, which keeps the selection by diamond index.
        OBJECT_VIEW_ITEM* item = diamondList->addItem(marking.getDiamond(i), false);
        if (model->selected(i))
            item->itemFlags |= OBJECT_ITEM_SELECTED;
    }
    layerList->clear();
    for (int i = 0; i < marking.layerCount(); ++i)
        layerList->addItem(marking.getLayer(i), false);
    // Layout is done only with a window and redrawing only while attached, so the lists can also
    // be refilled when the page is not on show.
    if (diamondList->getWindow()) {
        diamondList->layout();
        layerList->layout();
        if (diamondList->isAttached()) {
            diamondList->redrawAll();
            layerList->redrawAll();
        }
    }
    updateChecks();
}

void MARKING_MODEL_PAGE::updateChecks()
{
    if (!group_)
        return;
    int count = 0;
    uint32_t any = 0;
    // The loop is bounded by the current marking and not by the model's rows, which never shrink:
    // a selected row left beyond the last diamond is not counted.
    for (int i = 0; i < model->current().diamondCount(); ++i)
        if (model->selected(i)) {
            ++count;
            any |= model->roles(i);
        }
    // A box is checked when at least one selected diamond has the role. Two selected rows with
    // roles 0x1 and 0x4 give 0x5, so D1 and Fixed show checked, but D1 and D2 are disabled because
    // they need exactly one selected diamond. With nothing selected all four are unchecked and
    // disabled.
    MmpSetCheck(useD1, any & MARKING_ROLE_D1, count == 1);
    MmpSetCheck(useD2, any & MARKING_ROLE_D2, count == 1);
    MmpSetCheck(fixed, any & MARKING_ROLE_FIXED, count >= 1);
    MmpSetCheck(hide, any & MARKING_ROLE_HIDE, count >= 1);
}

// ---- "More diamonds" --------------------------------------------------------------

MORE_DIAMONDS_PANEL::MORE_DIAMONDS_PANEL(MARKING_MODEL* model_, MARKING_MODEL_PAGE* page_)
    : model(model_), page(page_), view(nullptr)
{
    int w = 0, h = 0;
    MARKING_MODEL_PAGE::getSize(&w, &h);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    // The panel is centred across the given position. The page gets a margin of 8 left, right and
    // below and 28 above for the title; a page 240 wide makes a panel 256 wide, starting 128 left
    // of x.
    setRect(x - (w + 16) / 2, y - 8, w + 16, h + 36);
    setTitle("More diamonds");
    view = new SCROLL_VIEW(getWindow(), 8, 28, w, h);
    // Build comes first because attaching and laying out do nothing without the group. The refill
    // at the end is needed when the page was built earlier, since build then returns at once and
    // the lists were emptied when the last panel closed.
    page->build(this);
    page->attach(this);
    page->layOut(&MmpPlaceInView, 0, 0, view);
    view->attach();
    page->refill();
}

MORE_DIAMONDS_PANEL::~MORE_DIAMONDS_PANEL()
{
    if (page) {
        // The page outlives the panel, so its controls are taken off before the scroll view that
        // shows them is deleted.
        page->unplace();
        page->leave(&MmpDetach, nullptr);
        page->attach(nullptr);
    }
    delete view;
}

MORE_DIAMONDS_PANEL* MakeMoreDiamondsPanel(MARKING_MODEL* model, MARKING_MODEL_PAGE* page)
{
    if (!model || !page)
        return nullptr;
    auto* panel = new MORE_DIAMONDS_PANEL(model, page);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// The panel's destructor still uses the page, so this must run while the model's page exists.
void CloseMoreDiamondsPanels(MARKING_MODEL* model)
{
    // The panels are gathered under the lock and destroyed after it, so the walk never steps on
    // from a link whose panel is already gone.
    std::vector<PANEL*> open;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && t->getType() == MORE_DIAMONDS_PANEL_TYPE)
                if (static_cast<MORE_DIAMONDS_PANEL*>(t)->model == model)
                    open.push_back(static_cast<PANEL*>(t));
    }
    for (PANEL* panel : open)
        PANEL::destroy(panel);
}

MORE_DIAMONDS_PANEL* OpenMoreDiamondsPanel()
{
    MarkingOutPanel* marking = GetMarkingPanel();
    if (!marking) {
        GetPrintFunction()("More diamonds: no marking panel is open.\n");
        return nullptr;
    }
    MARKING_MODEL* model = marking->markingModel();
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && t->getType() == MORE_DIAMONDS_PANEL_TYPE)
                if (auto* open = static_cast<MORE_DIAMONDS_PANEL*>(t); open->model == model) {
                    // Only a panel on this same model counts; one showing another model's page
                    // does not stop a new panel.
                    FlashPanel(open);
                    return open;
                }
    }
    // The page comes from the model, which makes it on first use, so reopening the panel shows the
    // same controls again.
    return MakeMoreDiamondsPanel(model, model->layout());
}

namespace {

void MmpOpenItem(void*)
{
    OpenMoreDiamondsPanel();
}

}  // namespace

void InstallMoreDiamondsItem()
{
    // Later calls return at once, so the desktop item is added a single time.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    AddDesktopOpenItem("More diamonds...", "The diamonds and layers of the marking panel's shown marking, with their roles",
                       &MmpOpenItem);
}
