#pragma once
// The engine's current object and the notifications of created, deleted
// and changed objects and of selection transforms: each raises its engine
// event and tells the window controls linked to WindowControlList.
//
// Main thread only, except GetCurrentObject and SetCurrentObject, which
// any thread may call.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"  // WINDOW_CONTROL_TYPE
#include "mainlib/Object.h"

// What the notifications ask of a window control. The window control
// panel implements it; the list holds the panels as objects of type
// WINDOW_CONTROL_TYPE.
class KAVEM_API WINDOW_CONTROL_ROWS {
public:
    // Adds (or refreshes) the object's row and redraws the rows.
    virtual void addEntry(OBJECT* object) = 0;
    // Removes every row of the object.
    virtual void removeEntries(OBJECT* object) = 0;
    // Refreshes the rows that show the object.
    virtual void refreshEntries(OBJECT* object) = 0;
    // 1 while the control is the active one (its panels switch pressed).
    virtual int isActive() const = 0;
    // The transform of a selection, applied to the active control's
    // selection, and its end.
    virtual void applyTransform(const CONFORM& conform) = 0;
    virtual void finishTransform() = 0;

protected:
    ~WINDOW_CONTROL_ROWS() = default;
};

// Every window control is linked to it.
KAVEM_API extern OBJECT WindowControlList;

// Makes the object the current one (null: none), not keeping it alive,
// and raises EVENT_CURRENT_OBJECT with it.
KAVEM_API void SetCurrentObject(OBJECT* object);
// The current object; null once it was deleted.
KAVEM_API OBJECT* GetCurrentObject();
// The current object, or without one the first scene panel.
KAVEM_API OBJECT* GetOrFindCurrentObject();

// Every window control adds the object's row, EVENT_OBJECT_CREATED is
// raised and an empty deferred call wakes the main loop.
KAVEM_API void RaiseObjectCreated(OBJECT* object);
KAVEM_API void RaiseObjectCreatedAlias(OBJECT* object);
KAVEM_API void NotifyObjectCreated(OBJECT* object);
// Every window control removes the object's rows, then
// EVENT_OBJECT_DELETED is raised.
KAVEM_API void RaiseObjectDeleted(OBJECT* object);
KAVEM_API void NotifyObjectDeleted(OBJECT* object);
// EVENT_OBJECT_CHANGED is raised, then every window control refreshes the
// object's rows.
KAVEM_API void RaiseObjectChanged(OBJECT* object);
// Lets the areas below the desktop announce new objects through
// RaiseObjectCreated (AnnounceObjectCreated, mainlib/Events.h).
KAVEM_API void InstallObjectEvents();

// Posts the transform as a deferred call: its first pass raises
// EVENT_TRANSFORM_START with the conform and lets the active window
// controls apply it; the second raises EVENT_TRANSFORM_END and lets them
// finish. IsTransformRunning is 1 from the call to the end.
KAVEM_API void TransformSelection(const CONFORM& conform);
KAVEM_API int IsTransformRunning();
