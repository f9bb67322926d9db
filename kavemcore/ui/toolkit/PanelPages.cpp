/*
 * Keeps groups of controls that go on and off their window as one, and switches a panel between
 * such groups. Each list carries its own shown flag and a link to its parent, so a nested list
 * appears only when its own flag and those of its ancestors are set. PAGE_SWITCHER drives the
 * lists through the pages that own them: it hides them, then shows one. Hidden lists must be told
 * of size changes through moveBy.
 */
#include "ui/toolkit/PanelPages.h"

#include "mainlib/Desktop.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"

#include <algorithm>

namespace {

// The anchored edges of the box follow (dx, dy).
void Follow(Control* c, int dx, int dy)
{
    // Bit 0x10 enables following; bits 1, 2, 4 and 8 select left, top, right and bottom. Both
    // sides together shift the box, one alone stretches it: left 10, right 29 with only bit 4 and
    // dx 5 becomes 10 to 34, width 25, as edges are inclusive.
    if (!(c->anchor & 0x10))
        return;
    Gr_box b = c->box;
    if (c->anchor & 1)
        b.left += dx;
    if (c->anchor & 2)
        b.top += dy;
    if (c->anchor & 4)
        b.right += dx;
    if (c->anchor & 8)
        b.bottom += dy;
    c->setBounds(b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
}

// A page holds several controls: room for a few at the first.
void Append(std::vector<PAGE_CONTROLS::Entry>& entries, const PAGE_CONTROLS::Entry& entry)
{
    if (entries.empty())
        entries.reserve(8);
    entries.push_back(entry);
}

}  // namespace

// ---- PAGE_CONTROLS ---------------------------------------------------------------------------------

void PAGE_CONTROLS::addControl(Control* control)
{
    if (control)
        Append(entries, Entry{control, PAGE_ENTRY_CONTROL});
}

void PAGE_CONTROLS::addEdit(EDIT* field)
{
    if (field)
        Append(entries, Entry{field, PAGE_ENTRY_EDIT});
}

void PAGE_CONTROLS::addNested(PAGE_CONTROLS* list)
{
    // A list holding itself would make showAll and hideAll recurse without end.
    if (!list || list == this)
        return;
    list->parent = this;
    Append(entries, Entry{list, PAGE_ENTRY_NESTED});
}

int PAGE_CONTROLS::remove(const void* object)
{
    const auto it =
        std::find_if(entries.begin(), entries.end(), [object](const Entry& e) { return e.object == object; });
    if (it == entries.end())
        return 0;
    // Erases the first match only; an object added twice needs two calls.
    entries.erase(it);
    return 1;
}

bool PAGE_CONTROLS::holds(const void* object) const
{
    return std::any_of(entries.begin(), entries.end(), [object](const Entry& e) { return e.object == object; });
}

bool PAGE_CONTROLS::ancestorHidden() const
{
    for (const PAGE_CONTROLS* p = parent; p; p = p->parent)
        if (!p->shown)
            return true;
    return false;
}

void PAGE_CONTROLS::showAll()
{
    // The flag is set even under a hidden ancestor, so that the ancestor's showAll later brings
    // this list along.
    shown = 1;
    if (ancestorHidden())
        return;
    for (const Entry& e : entries) {
        switch (e.kind) {
        case PAGE_ENTRY_CONTROL:
            static_cast<Control*>(e.object)->attach();
            break;
        case PAGE_ENTRY_EDIT:
            static_cast<EDIT*>(e.object)->attach();
            break;
        case PAGE_ENTRY_NESTED: {
            auto* nested = static_cast<PAGE_CONTROLS*>(e.object);
            if (nested->shown)
                nested->showAll();
            break;
        }
        }
    }
}

void PAGE_CONTROLS::hideAll()
{
    for (const Entry& e : entries) {
        switch (e.kind) {
        case PAGE_ENTRY_CONTROL:
            static_cast<Control*>(e.object)->detach();
            break;
        case PAGE_ENTRY_EDIT:
            static_cast<EDIT*>(e.object)->detach();
            break;
        case PAGE_ENTRY_NESTED: {
            auto* nested = static_cast<PAGE_CONTROLS*>(e.object);
            // The recursive hideAll clears the nested flag, so it is put back. Of two nested
            // lists, one shown and one hidden, only the first returns with the parent.
            const int kept = nested->shown;
            nested->hideAll();
            nested->shown = kept;
            break;
        }
        }
    }
    shown = 0;
}

void PAGE_CONTROLS::moveBy(int dx, int dy)
{
    // Attached controls are moved by the window itself; moving them here too would apply the
    // change twice.
    if (shown || (dx == 0 && dy == 0))
        return;
    for (const Entry& e : entries) {
        if (e.kind == PAGE_ENTRY_CONTROL)
            Follow(static_cast<Control*>(e.object), dx, dy);
        else if (e.kind == PAGE_ENTRY_EDIT)
            Follow(static_cast<EDIT*>(e.object)->textBox, dx, dy);
    }
}

void PAGE_CONTROLS::redrawAll()
{
    for (const Entry& e : entries) {
        if (e.kind == PAGE_ENTRY_CONTROL) {
            static_cast<Control*>(e.object)->redraw();
        } else if (e.kind == PAGE_ENTRY_EDIT) {
            static_cast<EDIT*>(e.object)->textBox->redraw();
        } else if (e.kind == PAGE_ENTRY_NESTED) {
            auto* nested = static_cast<PAGE_CONTROLS*>(e.object);
            if (nested->shown)
                nested->redrawAll();
        }
    }
}

// ---- PANEL_PAGE ------------------------------------------------------------------------------------

PANEL_PAGE::PANEL_PAGE(PAGE_SWITCHER* switcher, PAGE_CONTROLS* controls) : switcher(switcher), controls(controls) {}

PANEL_PAGE::~PANEL_PAGE() = default;

void PANEL_PAGE::setControls(PAGE_CONTROLS* list)
{
    // Resetting the unique_ptr to the pointer it already holds would delete the list and keep a
    // dangling pointer.
    if (list != controls.get())
        controls.reset(list);
}

void PANEL_PAGE::setOnShow(PAGE_SHOWN fn, void* arg)
{
    onShow = fn;
    onShowArg = arg;
}

// ---- PAGE_SWITCHER ---------------------------------------------------------------------------------

void PAGE_SWITCHER::showPage(PANEL_PAGE* page)
{
    // Hiding comes before showing because the requested page is normally in the list too. Element
    // 0 is skipped as it only names the current page, and it is not updated here.
    if (pages)
        for (size_t i = 1; i < pages->size(); ++i)
            if (PANEL_PAGE* p = (*pages)[i])
                p->controls->hideAll();
    if (page && page->controls)
        page->controls->showAll();
    if (window)
        window->redraw();
}
