/*
 * Turns a list of items into rows of toggle buttons on a scroll view and keeps the item flags and
 * the toggles in step. The items hold the lasting state; the rows are derived from them, thrown
 * away and rebuilt by layout(), so a changed item list or view flag shows once layout() has run. A
 * click enters through the static row callbacks, which reach the view through the Row given as
 * their argument and end in select() or onActivate(). Rows point to items, so the rows have to go
 * before the items do.
 */
#include "ui/toolkit/ObjectView.h"

#include "document/ObjectNames.h"
#include "sysdeck/Input.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace {

constexpr int kRowHeight = 20;
constexpr int kIconSize = 20;
constexpr int kObjectViewCtrlFlags = 0xC;
constexpr const char* kDefaultIcon = "System\\DefIcon.bmp";

}  // namespace

OBJECT_VIEW_ITEM::OBJECT_VIEW_ITEM(OBJECT* object, int flagsGiven) : OBJECT_REF(object), itemFlags(flagsGiven) {}

OBJECT_VIEW_ITEM::~OBJECT_VIEW_ITEM()
{
    if (itemFlags & OBJECT_ITEM_OWNS_OBJECT) {
        // The pointer is fetched first because set(nullptr) drops it; the reference is let go
        // before the delete so that this item no longer refers to the object while it is being
        // destroyed.
        OBJECT* object = get();
        set(nullptr);
        delete object;
    }
}

OBJECT_VIEW::OBJECT_VIEW(DesktopWindow* window, int x, int y, int width, int height)
    : SCROLL_VIEW(window, x, y, width, height)
{
    background = 191;
}

OBJECT_VIEW::~OBJECT_VIEW()
{
    clear();
}

void OBJECT_VIEW::onSelect(OBJECT_VIEW_ITEM* item)
{
    if (selectCallback) {
        selectCallback(item, selectArg);
    }
}

void OBJECT_VIEW::onActivate(OBJECT_VIEW_ITEM* item)
{
    if (activateCallback) {
        activateCallback(item, activateArg);
    }
}

OBJECT_VIEW_ITEM* OBJECT_VIEW::addItem(OBJECT* object, bool ownsObject)
{
    auto* item = new OBJECT_VIEW_ITEM(object, OBJECT_ITEM_OWNED | (ownsObject ? OBJECT_ITEM_OWNS_OBJECT : 0));
    items.push_back(item);
    return item;
}

void OBJECT_VIEW::removeItem(OBJECT_VIEW_ITEM* item)
{
    // An item that is not in the list changes nothing. A row made earlier keeps its pointer to the
    // item, so layout() has to run before the caller deletes it.
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
}

void OBJECT_VIEW::clear()
{
    // The rows go first since they point to the items. Swapping the list out leaves the view empty
    // before the first item destructor runs, and items without the owned bit are left to whoever
    // made them.
    deleteRows();
    std::vector<OBJECT_VIEW_ITEM*> gone;
    gone.swap(items);
    for (OBJECT_VIEW_ITEM* item : gone) {
        if (item->itemFlags & OBJECT_ITEM_OWNED) {
            delete item;
        }
    }
}

void OBJECT_VIEW::deleteRows()
{
    std::vector<std::unique_ptr<Row>> gone;
    gone.swap(rows);
    // The records go in one pass: a view of many rows clears in linear time.
    std::unordered_set<const Control*> controls;
    for (auto& r : gone)
        for (TOGGLE_BUTTON* control : {r->icon, r->name})
            if (control)
                controls.insert(control);
    std::erase_if(children, [&controls](const Child& child) { return controls.count(child.control) != 0; });
    // By now the view has no child record for these controls. The Row records are freed last, when
    // gone leaves scope, because the toggles hold their addresses as callback arguments.
    for (auto& r : gone) {
        delete r->icon;
        delete r->name;
    }
}

void OBJECT_VIEW::layout()
{
    deleteRows();
    int x = 1;
    int y = 1;
    int right = 0;
    int bottom = 0;
    // The strip taken by a horizontal bar is added back, so that the bar coming or going does not
    // move the column breaks.
    const int fullHeight = height() + (hasHorizontalBar() ? SCROLL_BAR_WIDTH : 0);
    for (OBJECT_VIEW_ITEM* item : items) {
        // With a full height of 100, rows stand at y = 1, 21, 41 and 61; at 81 the test is 117 >=
        // 100, so the item starts a new column at y = 1, one pixel right of the widest extent so
        // far.
        if ((viewFlags & OBJECT_VIEW_WRAP) && y + 36 >= fullHeight) {
            x = right + 1;
            y = 1;
        }
        // Each Row has its own allocation, so the address given to the toggles stays valid when
        // rows grows and when the pointer is moved into it below.
        auto r = std::make_unique<Row>(Row{item, this, nullptr, nullptr});
        int rowX = x;
        if (!(viewFlags & OBJECT_VIEW_NO_ICONS)) {
            // The row's controls stand at content positions: detached, so
            // that nothing is drawn there, until the view places them.
            r->icon = new TOGGLE_BUTTON(getWindow(), item->itemFlags & OBJECT_ITEM_MARKED ? 1 : 0, rowX, y, kIconSize,
                                        kIconSize, RowOn, RowOff, r.get());
            r->icon->detach();
            const char* file = iconCallback ? iconCallback(item, iconArg) : nullptr;
            r->icon->setPictureFileIndexed(file ? file : kDefaultIcon, 1, 0, 0);
            r->icon->setLook(nullptr);
            rowX += kIconSize + 1;
        }
        if (!(viewFlags & OBJECT_VIEW_NO_NAMES)) {
            const char* name = GetObjectName(item->get());
            const int w = (name ? GetDefaultFont()->textWidth(name) : 0) + 4;
            // The toggle takes its state from the item's selected bit, which is how a selection
            // survives a rebuild.
            r->name = new TOGGLE_BUTTON(getWindow(), item->isSelected() ? 1 : 0, rowX, y, w, kRowHeight, RowOn,
                                        RowOff, r.get());
            r->name->detach();
            r->name->setText(name);
            if (CONTROL_TEXT* text = r->name->getTextObject()) {
                text->setColors(176, 178);
            }
            r->name->setColors(191, 187);
            r->name->setLook(nullptr);
            rowX += w + 1;
        }
        for (TOGGLE_BUTTON* control : {r->icon, r->name}) {
            if (control) {
                control->addEventHandler(CONTROL_DOUBLE_CLICK, RowActivated, r.get(), nullptr, nullptr);
                addChild(control, nullptr);
            }
        }
        right = std::max(right, rowX);
        bottom = std::max(bottom, y + kRowHeight);
        y += kRowHeight;
        rows.push_back(std::move(r));
    }
    setContentSize(right + 1, bottom + 1);
    SCROLL_VIEW::layout();
}

OBJECT_VIEW_ITEM* OBJECT_VIEW::itemAt(int i) const
{
    return i >= 0 && i < itemCount() ? items[static_cast<size_t>(i)] : nullptr;
}

OBJECT_VIEW_ITEM* OBJECT_VIEW::findItem(int* index, bool selectedOnly) const
{
    *index = -1;
    return findNextItem(index, selectedOnly);
}

OBJECT_VIEW_ITEM* OBJECT_VIEW::findNextItem(int* index, bool selectedOnly) const
{
    // The search starts one past *index, hence the -1 from findItem(); a smaller value would index
    // before the list. At the end *index is the item count, so a further call answers null again.
    for (int i = *index + 1; i < itemCount(); ++i) {
        if (!selectedOnly || items[static_cast<size_t>(i)]->isSelected()) {
            *index = i;
            return items[static_cast<size_t>(i)];
        }
    }
    *index = itemCount();
    return nullptr;
}

void OBJECT_VIEW::setIconCallback(OBJECT_VIEW_ICON fn, void* arg)
{
    iconCallback = fn;
    iconArg = arg;
}

void OBJECT_VIEW::setCallback(OBJECT_VIEW_CALLBACK fn, void* arg)
{
    selectCallback = fn;
    selectArg = arg;
}

void OBJECT_VIEW::setActivateCallback(OBJECT_VIEW_CALLBACK fn, void* arg)
{
    activateCallback = fn;
    activateArg = arg;
}

void OBJECT_VIEW::select(Row& r, bool on)
{
    // Either bit of the mask is enough to keep the other rows' selection, but only in a view that
    // has the multiple flag.
    if (!((viewFlags & OBJECT_VIEW_MULTIPLE) && (getkeyflags() & kObjectViewCtrlFlags))) {
        for (auto& other : rows) {
            if (other.get() != &r && other->item->isSelected()) {
                other->item->itemFlags &= ~OBJECT_ITEM_SELECTED;
                if (other->name && other->name->isChecked()) {
                    other->name->release();
                }
            }
        }
    }
    if (on) {
        r.item->itemFlags |= OBJECT_ITEM_SELECTED;
    } else {
        r.item->itemFlags &= ~OBJECT_ITEM_SELECTED;
    }
    // Both toggles follow the item, whichever one was clicked; the test skips a toggle that is
    // already in the wanted state.
    for (TOGGLE_BUTTON* control : {r.icon, r.name}) {
        if (control && control->isChecked() != on) {
            on ? control->press() : control->release();
        }
    }
    onSelect(on ? r.item : nullptr);
}

void OBJECT_VIEW::selectObject(OBJECT_VIEW_ITEM* item)
{
    // An item added since the last layout() has no row yet, so the call does nothing for it.
    for (auto& r : rows) {
        if (r->item == item) {
            select(*r, true);
            return;
        }
    }
}

void OBJECT_VIEW::setAllSelected(bool on)
{
    bool changed = false;
    for (OBJECT_VIEW_ITEM* item : items) {
        if (item->isSelected() != on) {
            // Only items whose state differs get here, so flipping the bit sets it to on: flags
            // 0x4 become 0x5 when selecting.
            item->itemFlags ^= OBJECT_ITEM_SELECTED;
            changed = true;
        }
    }
    if (changed) {
        layout();
        redraw();
        onSelect(nullptr);
    }
}

void OBJECT_VIEW::selectAll()
{
    setAllSelected(true);
}

void OBJECT_VIEW::deselectAll()
{
    setAllSelected(false);
}

int OBJECT_VIEW::RowOn(void* row)
{
    auto* r = static_cast<Row*>(row);
    r->view->select(*r, true);
    return 1;
}

int OBJECT_VIEW::RowOff(void* row)
{
    auto* r = static_cast<Row*>(row);
    r->view->select(*r, false);
    return 1;
}

int OBJECT_VIEW::RowActivated(int, void*, void* data, void*)
{
    auto* r = static_cast<Row*>(data);
    r->view->onActivate(r->item);
    return 1;
}
