#pragma once
// A scene's control surface and the area that hosts it. The current scene
// offers its control object through OBJECT::query(SCENE_QUERY_CONTROL) and
// the object it shows through OBJECT::query(SCENE_QUERY_SHOWN); a host
// area (a scene-object-list member) attaches the control object, which
// then places its controls through the host's child callbacks.
//
// Main thread only.

#include "KavemApi.h"

class Control;
class DesktopWindow;
struct Gr_box;

enum : int {
    SCENE_QUERY_CONTROL = 0x0202,  // out: SCENE_CONTROL_OBJECT*
    SCENE_QUERY_SHOWN = 0x000A,    // out: OBJECT* shown by the scene
};

// Adds a control to the host's area with its box on the area's content
// (null: the control's own box), or removes it; view is the host's.
typedef int (*SCENE_CHILD_ADD)(Control* control, const Gr_box* box, void* view);
typedef void (*SCENE_CHILD_REMOVE)(Control* control, void* view);

class SCENE_OBJECT_LIST_MEMBER;

class KAVEM_API SCENE_CONTROL_OBJECT {
public:
    virtual ~SCENE_CONTROL_OBJECT() = default;
    // Takes the host: its controls go into the window through the add
    // callback. 1 when attached; 0 when it refuses.
    virtual int attach(SCENE_OBJECT_LIST_MEMBER* host, DesktopWindow* window, SCENE_CHILD_ADD add,
                       SCENE_CHILD_REMOVE remove, void* view) = 0;
    // Takes its controls back; the host is forgotten.
    virtual void detach() = 0;
    virtual void refresh() = 0;
};

// The host side: attaching and detaching a control object, and what the
// control object may ask of the area.
class KAVEM_API SCENE_OBJECT_LIST_MEMBER {
public:
    virtual ~SCENE_OBJECT_LIST_MEMBER() = default;
    // 1 when the control object took the area.
    virtual int attachControl(SCENE_CONTROL_OBJECT* control) = 0;
    virtual void detachControl(SCENE_CONTROL_OBJECT* control) = 0;
    virtual void redrawAll() = 0;
    virtual void setContentSize(int width, int height) = 0;
    // Moves the child areas lying wholly inside the box by (dx, dy).
    virtual void offsetChildrenInRect(const Gr_box& box, int dx, int dy) = 0;
};
