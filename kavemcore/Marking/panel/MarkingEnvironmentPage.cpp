// The Env page of the marking-out panel: the environment bag, its list
// with the members' colour states, and the buttons that edit them.
#include "Marking/panel/MarkingOutPanel.h"

#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Inclusion3D.h"
#include "document/Layer.h"
#include "mainlib/Bitmap8.h"
#include "Marking/panel/InclusionMenus.h"
#include "Marking/inclusions/InclusionTools.h"
#include "Marking/process/RunContext.h"
#include "Marking/process/ProcessValues.h"
#include "Device/PanelPositions.h"
#include "document/Bag.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The page's callbacks are registered with the panel's own pointer as their argument, so the cast
// back must name exactly MarkingOutPanel.
MarkingOutPanel* EnvPagePanel(void* p)
{
    return static_cast<MarkingOutPanel*>(p);
}

// Serves both as the list's drop filter and as the test in dropOnEnvironment, so the two agree on
// what may join. Null is refused before the type tests run.
bool EnvPageAccepts(OBJECT* object)
{
    return object && (IsFigure(object) || IsGroupDefect(object) || IsLayer(object) || IsInclusion3D(object));
}

// Second colour byte of a row by the member's state.
int EnvPageRowColour(uint32_t flags)
{
    // The low two bits of a member's value are its state and bit 4 is its selection, so the mask
    // makes the colour independent of the selection. A value of 6 is a selected member in state 2
    // and gives 210; states 0 and 3 both fall to 254.
    switch (flags & 3) {
    case 1:
        return 228;
    case 2:
        return 210;
    default:
        return 254;
    }
}

void EnvPageSelection(void* p)
{
    EnvPagePanel(p)->environmentSelectionChanged();
}

// Mask 3 covers both state bits, so this button and the next two replace the whole state and leave
// the selection bit alone.
int EnvPageGray(void* p)
{
    EnvPagePanel(p)->setEnvironmentState(3, 0);
    return 0;
}
int EnvPageRed(void* p)
{
    EnvPagePanel(p)->setEnvironmentState(3, 1);
    return 0;
}
int EnvPageGreen(void* p)
{
    EnvPagePanel(p)->setEnvironmentState(3, 2);
    return 0;
}
int EnvPageRemove(void* p)
{
    EnvPagePanel(p)->removeSelectedEnvironment();
    return 0;
}
// Selecting in the list changes the rows only; the call after it copies their selection into the
// bag's values, which the state and remove buttons work from.
int EnvPageSelectAll(void* p)
{
    auto* panel = EnvPagePanel(p);
    panel->environmentList()->setAllSelected(LIST_SELECT_ALL);
    panel->environmentSelectionChanged();
    return 0;
}
int EnvPageSelectNone(void* p)
{
    auto* panel = EnvPagePanel(p);
    panel->environmentList()->setAllSelected(LIST_SELECT_NONE);
    panel->environmentSelectionChanged();
    return 0;
}

// "3D-Inclusion": the sphere menu below the button; its choice joins the
// environment.
int EnvPageSphereMenu(void* p)
{
    // The button's box is relative to its window, so the window's origin is added, and the menu
    // opens one unit below the button: a box bottom of 259 in a window whose top is 100 gives 360.
    // Without the button or the window the menu opens at the mouse.
    auto* panel = EnvPagePanel(p);
    int left = 0, top = 0, right = 0, bottom = 0;
    Control* button = panel->findControl("create3Dsphere");
    DesktopWindow* w = panel->getWindow();
    if (!button || !w) {
        ShowPopupMenuAtMouse(&FillGradeSphereMenu, nullptr);
        return 0;
    }
    button->getBox(&left, &top, &right, &bottom);
    ShowPopupMenu(&FillGradeSphereMenu, nullptr, w->left + left, w->top + bottom + 1);
    return 0;
}

// While the drag is still in progress released is 0 and dropOnEnvironment only counts what it
// would take; the bag changes on release. Anything dragged that is not a list model answers 0.
int EnvPageDrop(void* p, OBJECT* dragged, LIST_NODE*, int released)
{
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    return EnvPagePanel(p)->dropOnEnvironment(static_cast<LIST_MODEL*>(dragged), released != 0);
}

// A negative colour makes an ordinary text button. A colour of 0 or more makes a plain swatch: the
// look is taken off and both colours are set alike.
BUTTON* EnvPageButton(DesktopWindow* w, int x, int y, int width, const char* text, int colour, WIDGET_CALLBACK fn,
                      void* argument)
{
    auto* b = new BUTTON(w, x, y, width, 20, nullptr, fn, argument);
    if (text)
        b->setText(text);
    if (colour >= 0) {
        b->setLook(nullptr);
        b->setColors(colour, colour);
    }
    return b;
}

// The colours of a layer member: the first byte grey, the others red (or
// green for state 2).
void EnvPageLayerColours(OBJECT_LAYER* layer, uint32_t state)
{
    layer->colour1 = NearestPaletteIndex(184, 184, 184);
    // State 0 also lands on red, which matches setEnvironmentState storing 1 for a layer that is
    // asked to turn gray.
    const int c = state == 2 ? NearestPaletteIndex(85, 255, 85) : NearestPaletteIndex(255, 85, 85);
    layer->colour2 = c;
    layer->colour3 = c;
}

// Adds the object, or gives a member showing it the flags.
void EnvPagePut(BAG* bag, OBJECT* object, uint32_t flags)
{
    // Members are compared by address, so an object gets one place in the bag however often it is
    // put. The value is replaced and not merged: a member at 6 that is put again with 4 loses its
    // state 2.
    for (int i = 0; i < bag->count(); ++i)
        if (bag->object(i) == object) {
            bag->setValue(i, flags);
            return;
        }
    bag->add(object, flags);
}

bool EnvPageTargetAccepts(OBJECT* object)
{
    return object && (IsDiamondEntry(object) || IsLayer(object));
}

int EnvPageTargetDrop(void* p, OBJECT* dragged, LIST_NODE*, int released)
{
    if (!dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    return EnvPagePanel(p)->dropOnTargets(static_cast<LIST_MODEL*>(dragged), released != 0);
}

int EnvPageRemoveTargets(void* p)
{
    EnvPagePanel(p)->removeSelectedTargets();
    return 0;
}
int EnvPageSelectTargets(void* p)
{
    // The list control exists only while its page is shown, hence the test. The selection is read
    // later from the target rows by removeSelectedTargets.
    if (LIST_CONTROL* list = EnvPagePanel(p)->targetList())
        list->setAllSelected(LIST_SELECT_ALL);
    return 0;
}
int EnvPageClearTargets(void* p)
{
    if (LIST_CONTROL* list = EnvPagePanel(p)->targetList())
        list->setAllSelected(LIST_SELECT_NONE);
    return 0;
}

int EnvPageOther(void* p)
{
    EnvPagePanel(p)->openAdditionalData();
    return 0;
}

// The field takes fewer kinds than the list does: plain figures and layers can be dropped on the
// list but not chosen here. A chosen bag becomes the environment itself, while other objects are
// wrapped in one by newEnvironment.
int EnvPageFieldAccepts(const OBJECT* object)
{
    return IsGroupDefect(object) || IsBag(object) || IsInclusion3D(object);
}

// Choosing in "environObject": the field takes the object.
void EnvPageFieldChosen(void* p, OBJECT* object)
{
    auto* panel = EnvPagePanel(p);
    // The field must be set first, because newEnvironment reads the object to wrap from it.
    // Passing true makes the chosen object the new bag's first member, already selected.
    panel->setFieldObject("environObject", object);
    panel->newEnvironment(true);
}

}  // namespace

// Makes each list only if it is absent, so showing the page twice keeps the existing controls. The
// row models are members of the panel and outlive the controls, so a list that is made again shows
// the rows left in its model.
void MarkingOutPanel::showEnvironmentList(bool on)
{
    // The lists' rows and frames belong to the window, not to a page: the
    // lists live while their page is shown.
    if (!on) {
        envList_.reset();
        targetList_.reset();
        return;
    }
    if (!envList_) {
        envList_ = std::make_unique<LIST_CONTROL>(this, 80, 34, 168, 10, nullptr);
        envList_->setModel(&envRows_);
        envList_->setCallback(&EnvPageSelection, this);
        envList_->setDropHandler(&EnvPageDrop, this);
        envList_->addDropFilter(&EnvPageAccepts);
    }
    if (!targetList_) {
        // The control does not exist yet, so this fills the rows only and the new list starts with
        // the current targets.
        refreshTargetList();
        targetList_ = std::make_unique<LIST_CONTROL>(this, 10, 34, 66, 10, nullptr);
        targetList_->setModel(&targetRows_);
        targetList_->setDropHandler(&EnvPageTargetDrop, this);
        targetList_->addDropFilter(&EnvPageTargetAccepts);
    }
}

// Places the buttons and the field; the two lists come from showEnvironmentList. The lower row is
// laid out edge to edge: swatches at 78, 94 and 110, each 16 wide, then Remove at 126 with width
// 106, then the toggle at 232, ending at 248 like the list above it (80 + 168). A changed width
// has to be carried through the row.
void MarkingOutPanel::buildEnvironmentPage(DesktopWindow* w)
{
    addControl(EnvPageButton(w, 78, 198, 16, nullptr, NearestPaletteIndex(184, 184, 184), &EnvPageGray, this),
               "grayEnviron");
    addControl(EnvPageButton(w, 94, 198, 16, nullptr, NearestPaletteIndex(255, 85, 85), &EnvPageRed, this),
               "redEnviron");
    addControl(EnvPageButton(w, 110, 198, 16, nullptr, NearestPaletteIndex(85, 255, 85), &EnvPageGreen, this),
               "greenEnviron");
    addControl(EnvPageButton(w, 126, 198, 106, "Remove", -1, &EnvPageRemove, this), "clearEnviron");
    addControl(new TOGGLE_BUTTON(w, 0, 232, 198, 16, 20, &EnvPageSelectAll, &EnvPageSelectNone, this),
               "selectEnviron");
    addControl(EnvPageButton(w, 78, 239, 170, "3D-Inclusion", -1, &EnvPageSphereMenu, this), "create3Dsphere");
    addControl(EnvPageButton(w, 8, 198, 52, "Remove", -1, &EnvPageRemoveTargets, this), "clearMarkadv");
    addControl(new TOGGLE_BUTTON(w, 0, 60, 198, 16, 20, &EnvPageSelectTargets, &EnvPageClearTargets, this),
               "selectMarkadv");
    addControl(EnvPageButton(w, 8, 219, 68, "Other...", -1, &EnvPageOther, this), "dataUI");
    // The combo starts on the object held so far and is registered under the name that the
    // environment methods read and write.
    envField_ = new OBJECT_COMBO(this, 78, 219, 170);
    envField_->addFilter(&EnvPageFieldAccepts);
    envField_->setSelectCallback(&EnvPageFieldChosen, this);
    envField_->select(getFieldObject("environObject"), false, false);
    addValueField(envField_, "environObject");
}

void MarkingOutPanel::refreshTargetList()
{
    // The rows are rebuilt from targets_, which stays the master list. A target whose object is
    // gone gets no row but keeps its entry, so row numbers and indexes in targets_ can differ.
    targetRows_.clear();
    for (TARGET& t : targets_)
        if (OBJECT* o = t.ref->get())
            targetRows_.add(o);
    if (targetList_)
        targetList_->refresh();
}

void MarkingOutPanel::removeSelectedTargets()
{
    // The selection is collected as objects, not as row numbers, because targets_ may hold entries
    // without a row. Entries whose object is gone are dropped on the way. With targets A, a dead
    // one and B, and A selected, only B is left.
    std::vector<OBJECT*> gone;
    for (LIST_NODE* n = targetRows_.firstSelected(); n; n = targetRows_.nextSelected(n))
        gone.push_back(n->getObject());
    for (size_t i = 0; i < targets_.size();) {
        OBJECT* o = targets_[i].ref->get();
        if (!o || std::find(gone.begin(), gone.end(), o) != gone.end()) {
            // The next entry moves into place i, so the index advances only when nothing was
            // erased.
            targets_.erase(targets_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    refreshTargetList();
    refreshResultView();
}

// Answers how many dragged objects are acceptable, including those already among the targets, so
// that the query during the drag and the final drop give the same number.
int MarkingOutPanel::dropOnTargets(LIST_MODEL* dragged, bool perform)
{
    int taken = 0;
    for (LIST_NODE* n = dragged->firstSelected(); n; n = dragged->nextSelected(n)) {
        OBJECT* o = n->getObject();
        if (!EnvPageTargetAccepts(o))
            continue;
        ++taken;
        if (!perform)
            continue;
        // An object already in targets_ is not added a second time.
        bool listed = false;
        for (TARGET& t : targets_)
            listed = listed || t.ref->get() == o;
        if (!listed)
            addTarget(o, 0);
    }
    if (perform && taken)
        refreshTargetList();
    return taken;
}

OPTIMIZATION_ENVIRONMENT_CACHE* MarkingOutPanel::getOptimizationEnvironmentCache(bool dropFirst)
{
    if (dropFirst)
        dropOptimizationEnvironmentCache();
    // Called for its effect, not its result: it may turn the current rows into the environment bag
    // before the cache is used.
    getEnvironObject();
    // The panel owns the cache and the answer is not null. A pointer from an earlier call dies
    // when dropFirst is true.
    if (!envCache_)
        envCache_ = std::make_unique<OPTIMIZATION_ENVIRONMENT_CACHE>();
    return envCache_.get();
}

void MarkingOutPanel::dropOptimizationEnvironmentCache()
{
    envCache_.reset();
}

void MarkingOutPanel::updateOptimizationEnvironmentCache(bool rebuild)
{
    getOptimizationEnvironmentCache(rebuild)->update(this);
}

// Does not create a cache. The answer is null until getOptimizationEnvironmentCache or
// updateOptimizationEnvironmentCache has made one.
OPTIMIZATION_ENVIRONMENT* MarkingOutPanel::buildOptimizationEnvironment()
{
    return envCache_ ? envCache_->snapshot() : nullptr;
}

void MarkingOutPanel::openAdditionalData()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* view = new PROCESS_VALUES_VIEW(processValues());
    OpenValuesPanel(view, "Additional data", x, y, 65);
    view->release();  // the panel holds its own
}

// Answers the held bag, else builds one from the rows and stores it in the field, else null when
// there are no rows. A held object that is not a bag is not wrapped here; that is the work of
// newEnvironment.
BAG* MarkingOutPanel::getEnvironObject()
{
    OBJECT* held = getFieldObject("environObject");
    if (IsBag(held))
        return static_cast<BAG*>(held);
    LIST_NODE* first = envRows_.first();
    if (!first)
        return nullptr;
    auto* bag = static_cast<BAG*>(NewRootBag());
    if (OBJECT* o = first->getObject())
        bag->setName(o->getName());
    // Only the selection is carried over from the rows, as bit 4; the new members start in state
    // 0.
    for (LIST_NODE* n = first; n; n = n->next)
        if (OBJECT* o = n->getObject())
            bag->add(o, n->selected ? 4 : 0);
    setFieldObject("environObject", bag);
    return bag;
}

// A bag, or nothing, is published under the name "Environment" as it stands. Any other held object
// is replaced in the field by a new bag that bears its name.
void MarkingOutPanel::newEnvironment(bool selectAdded)
{
    OBJECT* held = getFieldObject("environObject");
    if (!held || IsBag(held)) {
        SetNamedObject("Environment", held);
        refreshEnvironmentList();
        return;
    }
    auto* bag = static_cast<BAG*>(NewRootBag());
    bag->setName(held->getName());
    // With selectAdded false the bag stays empty: addToEnvironment and dropOnEnvironment then put
    // the object in themselves, with their own flags.
    if (selectAdded)
        bag->add(held, 4);
    setFieldObject("environObject", bag);
    if (envField_)
        envField_->removeFromHistory(held);
    SetNamedObject("Environment", bag);
    refreshEnvironmentList();
}

// The object joins selected whatever the flags say: flags of 2 are stored as 6, while an
// inclusion's colour code gets the plain 2. With rebuild false the closing refresh is left out, so
// a run of additions needs a refresh at its end.
void MarkingOutPanel::addToEnvironment(OBJECT* object, uint32_t flags, bool rebuild)
{
    if (rebuild)
        newEnvironment(true);
    if (object) {
        BAG* bag = getEnvironObject();
        if (!bag) {
            // There is neither a bag nor a row to build one from, so the object is put in the
            // field to lend the new bag its name; the put below makes it a member.
            setFieldObject("environObject", object);
            newEnvironment(false);
            bag = getEnvironObject();
        }
        if (bag) {
            EnvPagePut(bag, object, flags | 4);
            if (IsInclusion3D(object))
                SetInclusionColorCode(static_cast<INCLUSION_3D*>(object), flags);
        }
    }
    if (rebuild)
        refreshEnvironmentList();
}

// The bag is the source and the rows are derived from it, in bag order. Members whose object is
// gone are removed from the bag here, without advancing the index, since the next member takes the
// freed place.
void MarkingOutPanel::refreshEnvironmentList()
{
    envRows_.clear();
    OBJECT* held = getFieldObject("environObject");
    if (IsBag(held)) {
        auto* bag = static_cast<BAG*>(held);
        for (int i = 0; i < bag->count();) {
            OBJECT* o = bag->object(i);
            if (!o) {
                bag->removeAt(i);
                continue;
            }
            const uint32_t flags = bag->value(i);
            LIST_NODE* node = envRows_.add(o);
            if (node) {
                // Carries bit 4 back into the row; environmentSelectionChanged does the reverse. A
                // value of 5 gives a selected row in colour 228.
                node->selected = (flags & 4) ? 1 : 0;
                node->setColors(180, EnvPageRowColour(flags));
            }
            ++i;
        }
    }
    if (envList_)
        envList_->refresh();
}

// Copies the rows' selection into bit 4 of the bag's values and leaves the state bits: 2 becomes 6
// when selected, and 6 becomes 2 when not.
void MarkingOutPanel::environmentSelectionChanged()
{
    OBJECT* held = getFieldObject("environObject");
    if (!IsBag(held))
        return;
    auto* bag = static_cast<BAG*>(held);
    LIST_NODE* n = envRows_.first();
    for (int i = 0; i < bag->count() && n; ++i) {
        OBJECT* o = bag->object(i);
        // Rows and members run in the same order, but a member may lack a row. The row is
        // therefore advanced only on a match, which keeps the two walks in step.
        if (!o || o != n->getObject())
            continue;
        const uint32_t v = bag->value(i);
        bag->setValue(i, n->selected ? v | 4u : v & ~4u);
        n = n->next;
    }
}

// Changes the bits in mask for the selected members and keeps the rest. A member at 5, given mask
// 3 and state 2, ends at 2 | 4 = 6.
void MarkingOutPanel::setEnvironmentState(uint32_t mask, uint32_t state)
{
    OBJECT* held = getFieldObject("environObject");
    if (!IsBag(held))
        return;
    // The selection is read from the bag below, so the rows' current selection has to be copied
    // there first.
    environmentSelectionChanged();
    auto* bag = static_cast<BAG*>(held);
    for (int i = 0; i < bag->count(); ++i) {
        OBJECT* o = bag->object(i);
        const uint32_t old = bag->value(i);
        if (!o || !(old & 4))
            continue;
        uint32_t s = state & mask;
        if (IsLayer(o)) {
            EnvPageLayerColours(static_cast<OBJECT_LAYER*>(o), s);
            if (s == 0)
                s = 1;  // a layer has no gray state
        } else if (IsInclusion3D(o)) {
            SetInclusionColorCode(static_cast<INCLUSION_3D*>(o), s);
        }
        bag->setValue(i, s | (old & ~mask));
        // Reported after the new value is stored, so a listener that reads the bag finds the new
        // state.
        RaiseObjectChanged(o);
    }
    refreshEnvironmentList();
}

// The members leave the bag; their objects are not deleted here. Members whose object is gone are
// passed over in the loop and pruned by the refresh that follows.
void MarkingOutPanel::removeSelectedEnvironment()
{
    OBJECT* held = getFieldObject("environObject");
    if (!IsBag(held))
        return;
    environmentSelectionChanged();
    auto* bag = static_cast<BAG*>(held);
    for (int i = 0; i < bag->count();) {
        if (bag->object(i) && (bag->value(i) & 4))
            bag->removeAt(i);
        else
            ++i;
    }
    refreshEnvironmentList();
}

int MarkingOutPanel::dropOnEnvironment(LIST_MODEL* dragged, bool perform)
{
    // Collected before anything is changed, so a query and a real drop answer the same count.
    std::vector<OBJECT*> taken;
    for (LIST_NODE* n = dragged->firstSelected(); n; n = dragged->nextSelected(n))
        if (OBJECT* o = n->getObject(); EnvPageAccepts(o))
            taken.push_back(o);
    if (!perform || taken.empty())
        return static_cast<int>(taken.size());
    BAG* bag = getEnvironObject();
    if (!bag) {
        // The first object only gives the new bag its name; the loop below adds it along with the
        // others.
        setFieldObject("environObject", taken.front());
        newEnvironment(false);
        bag = getEnvironObject();
    }
    // A layer starts at 5, selected in state 1, because it has no gray state; other objects start
    // at 4. Dropping an object that is already a member resets its state this way too.
    if (bag)
        for (OBJECT* o : taken)
            EnvPagePut(bag, o, IsLayer(o) ? 4 | 1 : 4);
    refreshEnvironmentList();
    return static_cast<int>(taken.size());
}
