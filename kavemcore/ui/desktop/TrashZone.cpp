/*
 * Turns a drop of list or bag objects into a deletion that runs later from the main loop. onDrop
 * collects the objects as links of a temporary set; while a button is held the set only decides
 * the cursor, and on release it goes to a posted call. A separate part gives DeleteObject three
 * callbacks: one collects the views of an object, one raises the deletion event and one refreshes
 * the views. They are in use only after InstallObjectDeletionViews has run.
 */
#include "ui/desktop/TrashZone.h"

#include "Photo/ObjectDrag.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MouseChain.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/SystemServices.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/ObjectField.h"

#include <vector>

namespace {

// Bits 0 and 2 count as held: with buttons 4 the drop only sets the cursor, with buttons 2 alone
// it is handled as a release.
constexpr int kTrashZoneHeldButtons = 0x5;
constexpr uint32_t kTrashZoneKeptBit = 0x1;

void* (*gTrashZonePaletteLookup)() = nullptr;

// Asked anew on each click, whereas the constructor asks once to set WIDGET_DISABLED; a lookup
// replaced later does not change that flag.
void* TrashZonePaletteRoutine()
{
    return gTrashZonePaletteLookup ? gTrashZonePaletteLookup() : GetPaletteInitFunction();
}

int TrashZoneClicked(void*)
{
    if (void* routine = TrashZonePaletteRoutine())
        reinterpret_cast<int (*)()>(routine)();
    return 1;
}

void TrashZoneToggleAuto(void*)
{
    SetDesktopAutoHide(GetDesktopAutoHide() ? 0 : 1);
}

void TrashZoneFillMenu(MENU* menu, void*)
{
    menu->addCheckItem(&TrashZoneToggleAuto, nullptr, "Auto", GetDesktopAutoHide() ? 1 : 0);
}

// The posted deletion: the set goes after its batch.
void TrashZoneDelete(void* set)
{
    DeleteObject(static_cast<OBJECT*>(set));
}

// The objects a drop of the source would delete, linked to set; false for
// a source the zone does not take.
bool TrashZoneGather(OBJECT* source, OBJECT* set)
{
    if (!source)
        return false;
    if (source->getType() == LIST_MODEL_TYPE) {
        auto* model = static_cast<LIST_MODEL*>(source);
        // An object selected through two nodes is linked once. Nodes without an object or with the
        // kept bit are passed over, so true can come with an empty set.
        for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n))
            if (OBJECT* object = n->getObject(); object && !(n->ownFlags & kTrashZoneKeptBit) && !FindLinkTo(set, object))
                LinkObjects(set, object);
        return true;
    }
    auto* bag = source->getType() == CALLBACK_BAG_OBJECT_TYPE ? dynamic_cast<BAG*>(source) : nullptr;
    if (!bag)
        return false;
    for (int i = 0; i < bag->count(); ++i)
        if (OBJECT* object = bag->object(i); object && !(bag->value(i) & kTrashZoneKeptBit) && !FindLinkTo(set, object))
            LinkObjects(set, object);
    return true;
}

MOUSE_CURSOR MakeDeletionCursor()
{
    MOUSE_CURSOR c = *GetDropCursor(0);
    unsigned char* mask = c.planes;
    // Each plane is 32 x 32 bytes: the mask first, the image 1024 bytes further on.
    unsigned char* image = c.planes + 32 * 32;
    // A cross below right of the arrow, white inside a black edge.
    for (int i = 0; i < 11; ++i)
        for (int d = -1; d <= 1; ++d)
            for (int x : {9 + i + d, 19 - i + d}) {
                const int y = 10 + i;
                if (x < 0 || x >= 32)
                    continue;
                mask[y * 32 + x] = 0xFF;
                // The centre of a stroke (d 0) is written white in any case; an edge pixel turns
                // black only where no white is yet, so the strokes do not cut each other where
                // they cross, at x 14 in row 15.
                if (d == 0 || image[y * 32 + x] != 0xFF)
                    image[y * 32 + x] = d == 0 ? 0xFF : 0x00;
            }
    return c;
}

// ---- the views of a deleted object --------------------------------------------------------------

void TrashZoneLinkView(OBJECT* view, OBJECT* views)
{
    if (view && !FindLinkTo(view, views))
        LinkObjects(views, view);
}

void DeletionViewsGather(OBJECT* object, OBJECT* views)
{
    // The views are gathered here first and linked after the lock's block has ended, so that no
    // link is added while the object's own links are being walked.
    std::vector<OBJECT*> found;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = object->firstLink(); l; l = l->next()) {
            OBJECT* t = l->target();
            if (!t)
                continue;
            if (t->getType() == LIST_NODE_TYPE) {
                // A node stands for its whole model: each list control on that model counts as a
                // view of the object.
                auto* node = dynamic_cast<LIST_NODE*>(t);
                LIST_MODEL* model = node ? node->model : nullptr;
                for (LIST_CONTROL* list = model ? model->firstList() : nullptr; list; list = model->nextList(list))
                    found.push_back(list);
            } else if (t->getType() == OBJECT_FIELD_TYPE) {
                found.push_back(t);
            }
        }
    }
    for (OBJECT* view : found)
        TrashZoneLinkView(view, views);
}

void DeletionViewsUpdate(OBJECT* view)
{
    if (view->getType() == LIST_CONTROL_TYPE) {
        if (auto* list = dynamic_cast<LIST_CONTROL*>(view))
            list->refresh();
    } else if (view->getType() == OBJECT_FIELD_TYPE) {
        if (auto* field = dynamic_cast<OBJECT_FIELD*>(view)) {
            field->updateText();
            field->refreshIfChanged();
        }
    }
}

const OBJECT_DELETION_VIEWS kTrashZoneDeletionViews = {&DeletionViewsGather, &RaiseObjectDeleted,
                                                       &DeletionViewsUpdate};

}  // namespace

TRASH_ZONE::TRASH_ZONE(DesktopWindow* parent, int x, int y, int width, int height)
    : BITMAP_CONTROL(parent, x, y, width, height, &TrashZoneClicked, nullptr)
{
    argument = this;
    setColors(0, 0);
    setContextMenu(&TrashZoneFillMenu);
    if (!TrashZonePaletteRoutine())
        flags |= WIDGET_DISABLED;
}

int TRASH_ZONE::onDrop(WINDOW_MOUSE_EVENT* event)
{
    auto* set = new OBJECT(0);
    if (!TrashZoneGather(GetDraggedObject(), set)) {
        delete set;
        return 0;
    }
    const bool any = set->firstLink() != nullptr;
    if (event->buttons & kTrashZoneHeldButtons) {
        delete set;
        if (any)
            SetMouseCursor(GetDeletionCursor());
        return any ? 1 : 0;
    }
    if (!any) {
        delete set;
        return 0;
    }
    // The posted call receives the set, so this path, unlike the ones above, must not delete it.
    PostCall(&TrashZoneDelete, nullptr, set);
    flash();
    return 1;
}

void TRASH_ZONE::flash()
{
    const uint8_t kept[2] = {background[0], background[1]};
    auto show = [this](int value) {
        background[0] = background[1] = static_cast<uint8_t>(value);
        redraw();
    };
    // With a first colour byte of 0 this loop draws nothing, and the other three make 32 + 32 + 1
    // = 65 redraws.
    for (int v = kept[0]; v >= 1; --v)
        show(v);
    for (int v = 0; v <= 31; ++v)
        show(v);
    for (int v = 32; v >= 1; --v)
        show(v);
    for (int v = 0; v <= kept[0]; ++v)
        show(v);
    background[0] = kept[0];
    background[1] = kept[1];
}

const MOUSE_CURSOR* GetDeletionCursor()
{
    // Built on the first call; later calls answer the same pointer, which callers must not delete.
    static const MOUSE_CURSOR cursor = MakeDeletionCursor();
    return &cursor;
}

void SetTrashZonePaletteLookup(void* (*lookup)())
{
    gTrashZonePaletteLookup = lookup;
}

void InstallObjectDeletionViews()
{
    SetObjectDeletionViews(&kTrashZoneDeletionViews);
}
