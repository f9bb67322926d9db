#pragma once
// The movement tool: buttons and sliders that rotate, move and scale an
// object by steps. An owner (a scene view) makes one, places its controls
// in one of its panels and gets every step as a CONFORM through its
// callback. The working tool lives with the desktop's widgets, which
// install its maker; without them MakeMovementTool answers the tool that
// does nothing.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Desktop.h"

class CONFORM;
class EDIT_PANEL;
class STREAM;

// Places one control at its box (the control's own size moved).
typedef void (*MOVEMENT_PLACE_FN)(Control* control, const Gr_box& box, void* data);
typedef void (*MOVEMENT_VISIT_FN)(Control* control, void* data);
// One step for the owner to apply.
typedef void (*MOVEMENT_STEP_FN)(const CONFORM& step, void* data);

// The interface with empty operations, zero size and a refused callback.
class KAVEM_API MOVEMENT_TOOL {
public:
    MOVEMENT_TOOL() = default;
    MOVEMENT_TOOL(const MOVEMENT_TOOL&) = delete;
    MOVEMENT_TOOL& operator=(const MOVEMENT_TOOL&) = delete;
    virtual ~MOVEMENT_TOOL() = default;

    // Makes the controls on the panel's window.
    virtual void create(EDIT_PANEL* panel) { (void)panel; }
    // Every control onto the panel's window (off every window for null).
    virtual void attach(EDIT_PANEL* panel) { (void)panel; }
    // place (control, box, data) for every control from the origin (x, y).
    virtual void layout(MOVEMENT_PLACE_FN place, int x, int y, void* data)
    {
        (void)place, (void)x, (void)y, (void)data;
    }
    virtual void forEachControl(MOVEMENT_VISIT_FN visit, void* data) { (void)visit, (void)data; }
    virtual void getSize(int* width, int* height)
    {
        *width = 0;
        *height = 0;
    }
    virtual void release() { delete this; }
    // The owner's step receiver and its count of steps still being applied
    // (null: never busy); 1 when taken.
    virtual int setCallback(MOVEMENT_STEP_FN step, void* data, int* busy)
    {
        (void)step, (void)data, (void)busy;
        return 0;
    }
    virtual void write(STREAM& stream) { (void)stream; }
    virtual void read(STREAM& stream) { (void)stream; }
    virtual int recordSize() { return 0; }
    virtual void hook() {}
};

// The installed maker's tool, else a new MOVEMENT_TOOL. The caller
// releases it.
KAVEM_API MOVEMENT_TOOL* MakeMovementTool();
// Installed by the desktop (null: none).
KAVEM_API void SetMovementToolMaker(MOVEMENT_TOOL* (*maker)());
