/*
 * Ties an action's lifetime to its drag: the drag's end callback, or a failed start, calls finish.
 */
#include "Photo/DragAction.h"

#include "Photo/ObjectDrag.h"

namespace {
void DragActionEnd(void* data)
{
    if (data)
        static_cast<DRAG_ACTION*>(data)->finish();
}
}  // namespace

int DRAG_ACTION::getType() const
{
    return DRAG_ACTION_TYPE;
}

bool DRAG_ACTION::apply(OBJECT*)
{
    return false;
}

void DRAG_ACTION::markApplied(void*)
{
}

void DRAG_ACTION::finish()
{
    // The action must therefore come from new, and nothing may touch it after finish.
    delete this;
}

int IsDragAction(const OBJECT* object)
{
    return object && object->getType() == DRAG_ACTION_TYPE ? 1 : 0;
}

DRAG_ACTION* StartActionDrag(DRAG_ACTION* action)
{
    if (!action)
        return nullptr;
    if (!StartDragEx(action, DragActionEnd, action)) {
        action->finish();
        return nullptr;
    }
    return action;
}
