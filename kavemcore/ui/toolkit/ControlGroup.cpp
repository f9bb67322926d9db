/*
 * Collects controls, edit fields and nested groups with their offsets and then handles them as one
 * block. The add methods append to three vectors, and an edit's text box also goes into the
 * control list, so the walks reach it without looking at the edits. Attaching and both walks
 * handle the group's own controls first, then pass the request on to the nested groups.
 */
#include "ui/toolkit/ControlGroup.h"

#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValueFields.h"

void CONTROL_GROUP::addControl(Control* control, int dx, int dy)
{
    controls.push_back({control, dx, dy});
}

void CONTROL_GROUP::addEdit(EDIT* field, int dx, int dy)
{
    edits.push_back({field, dx, dy});
    addControl(field->textBox, dx, dy);
}

void CONTROL_GROUP::addSliderField(SLIDER_FIELD* field, int dx, int dy)
{
    addEdit(field, dx, dy);
    const int x = dx + field->textBox->width();
    SLIDER_BAR* bar = field->bar;
    // The thumb's top is the reference height: with dy 10, the thumb at 30 and the up arrow at 14,
    // the arrow gets the offset 10 + 14 - 30 = -6.
    const int barTop = bar->thumb->box.top;
    addControl(bar->thumb, x, dy);
    addControl(bar->up, x, dy + bar->up->box.top - barTop);
    addControl(bar->down, x, dy + bar->down->box.top - barTop);
}

void CONTROL_GROUP::addGroup(GROUP_COMPONENT* group, int dx, int dy)
{
    groups.push_back({group, dx, dy});
}

void CONTROL_GROUP::attachToPanel(EDIT_PANEL* panel)
{
    // Controls are detached while their window field still names the old window; the field changes
    // only between this loop and the attach loop.
    for (const auto& e : controls)
        e.member->detach();
    for (const auto& e : edits) {
        if (e.member->owner)
            e.member->owner->unlinkEdit(e.member);
        e.member->owner = panel;
        if (panel)
            panel->linkEdit(e.member);
    }
    DesktopWindow* window = panel ? panel->getWindow() : nullptr;
    for (const auto& e : controls)
        e.member->window = window;
    for (const auto& e : controls)
        e.member->attach();
    for (const auto& e : groups)
        e.member->attach(panel);
}

void CONTROL_GROUP::forEachWithRect(GROUP_PLACE_FN fn, int x, int y, void* user)
{
    if (fn)
        for (const auto& e : controls) {
            const Control* c = e.member;
            Gr_box box;
            box.left = x + e.dx;
            box.top = y + e.dy;
            box.right = box.left + c->box.right - c->box.left;
            box.bottom = box.top + c->box.bottom - c->box.top;
            fn(e.member, box, user);
        }
    for (const auto& e : groups)
        e.member->layOut(fn, x + e.dx, y + e.dy, user);
}

void CONTROL_GROUP::forEach(GROUP_VISIT_FN fn, void* user)
{
    if (fn)
        for (const auto& e : controls)
            fn(e.member, user);
    for (const auto& e : groups)
        e.member->leave(fn, user);
}
