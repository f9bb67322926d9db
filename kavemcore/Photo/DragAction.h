#pragma once
// DRAG_ACTION: an object the user drags from a panel onto a target to
// apply an action there. The drag runs on the object drag of ObjectDrag.h;
// at the release the drop target calls apply, and the end of the drag
// calls finish exactly once.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

enum : int {
    DRAG_ACTION_TYPE = 1326,  // 0x052E
};

class KAVEM_API DRAG_ACTION : public OBJECT {
public:
    DRAG_ACTION() : OBJECT(0) {}
    int getType() const override;

    // Applies the action to target; true when something was applied.
    // Nothing here.
    virtual bool apply(OBJECT* target);
    // Records that the action was applied; nothing here.
    virtual void markApplied(void* argument);
    // The end of the drag; here the action deletes itself.
    virtual void finish();
};

// 1 for a non-null object of type DRAG_ACTION_TYPE.
KAVEM_API int IsDragAction(const OBJECT* object);

// Starts dragging the action; when the drag ends (after the drop was
// offered) its finish runs. Answers the action; when the drag cannot
// start (another drag runs, no desktop takes the mouse) finish runs at
// once and the answer is null, so the action never outlives its drag.
KAVEM_API DRAG_ACTION* StartActionDrag(DRAG_ACTION* action);
