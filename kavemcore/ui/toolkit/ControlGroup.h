#pragma once
// Control groups: a block of controls, edit fields and nested blocks, each
// at an offset from the block's origin, built once and then moved onto a
// panel, placed at an origin or walked as a whole.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

#include <vector>

class Control;
class EDIT;
class EDIT_PANEL;
class SLIDER_FIELD;

// Places one control: the box is its current size moved to its place.
typedef void (*GROUP_PLACE_FN)(Control* control, const Gr_box& box, void* user);
// Visits one control.
typedef void (*GROUP_VISIT_FN)(Control* control, void* user);

// What a block nested in a group provides.
class KAVEM_API GROUP_COMPONENT {
public:
    virtual ~GROUP_COMPONENT() = default;
    // Onto the panel's window (off every window for null).
    virtual void attach(EDIT_PANEL* panel) = 0;
    // Its controls placed from the origin (x, y).
    virtual void layOut(GROUP_PLACE_FN fn, int x, int y, void* user) = 0;
    // Every control visited.
    virtual void leave(GROUP_VISIT_FN fn, void* user) = 0;
};

class KAVEM_API CONTROL_GROUP : public GROUP_COMPONENT {
public:
    template <class T>
    struct Entry {
        T* member;
        int dx;
        int dy;
    };

    CONTROL_GROUP() = default;
    CONTROL_GROUP(const CONTROL_GROUP&) = delete;
    CONTROL_GROUP& operator=(const CONTROL_GROUP&) = delete;
    // Forgets its entries; the members stay with their panels.
    ~CONTROL_GROUP() override = default;

    void addControl(Control* control, int dx, int dy);
    // The field, and its text box as a control at the same offset.
    void addEdit(EDIT* field, int dx, int dy);
    // The field's edit part as addEdit; its bar and arrows right of the
    // text box (dx + its width), the arrows at their height relative to
    // the bar.
    void addSliderField(SLIDER_FIELD* field, int dx, int dy);
    void addGroup(GROUP_COMPONENT* group, int dx, int dy);

    // Detaches every control, moves every field into the panel's focus
    // ring (out of its former panel's), gives every control the panel's
    // window (none for null), attaches them again, then passes the panel
    // to every nested group.
    void attachToPanel(EDIT_PANEL* panel);
    // fn (when given) for every control with its box at (x + dx, y + dy);
    // nested groups laid out at their offsets either way.
    void forEachWithRect(GROUP_PLACE_FN fn, int x, int y, void* user);
    // fn (when given) for every control; then every nested group.
    void forEach(GROUP_VISIT_FN fn, void* user);

    void attach(EDIT_PANEL* panel) override { attachToPanel(panel); }
    void layOut(GROUP_PLACE_FN fn, int x, int y, void* user) override { forEachWithRect(fn, x, y, user); }
    void leave(GROUP_VISIT_FN fn, void* user) override { forEach(fn, user); }

    std::vector<Entry<Control>> controls;
    std::vector<Entry<EDIT>> edits;
    std::vector<Entry<GROUP_COMPONENT>> groups;
};
