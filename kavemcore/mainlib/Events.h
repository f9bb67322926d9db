#pragma once
// Engine events: listeners register a handler for an event code under a
// key, and RaiseEvent calls every handler of the code with an argument.
// One recursive lock guards the table and is held while handlers run, so
// handlers run one at a time and may raise further events themselves.

#include "KavemApi.h"

typedef void (*EVENT_HANDLER)(void* key, void* argument);

// Event codes raised by the engine runtime.
enum : int {
    EVENT_CURRENT_OBJECT = 0x1F01,  // the current object changed; argument: the new one or null
    EVENT_OBJECT_CHANGED = 0x1F15,  // an object changed; argument: the object
    EVENT_QUEUE_REFRESH = 0x1F16,  // a batch of deferred calls has run its first pass
    EVENT_TRANSFORM_START = 0x1F17,  // a selection transform is applied; argument: the CONFORM
    EVENT_TRANSFORM_END = 0x1F18,  // the selection transform was applied; argument: null
    EVENT_OBJECT_CREATED = 0x1F19,  // argument: the new object
    EVENT_OBJECT_DELETED = 0x1F1A,  // argument: the object, its rows already gone
    EVENT_PHOTO_COMMAND = 0x1F1B,  // a photo command went to the photo panels; argument: int* code
};

// Stores handler under key for the code, replacing the key's previous
// handler. A null handler is ignored.
KAVEM_API void AddEventListener(int code, void* key, EVENT_HANDLER handler);
// Removes key from the code's listeners; nothing when it is absent.
KAVEM_API void RemoveEventListener(int code, void* key);
// Calls handler(key, argument) for every listener of the code and answers
// 0. A listener removed by an earlier handler of the same raise is not
// called; one added during the raise may or may not be.
KAVEM_API int RaiseEvent(int code, void* argument);
// Whether the code has a listener now (so that a raise can skip making
// its argument).
KAVEM_API bool HasEventListeners(int code);

class OBJECT;
// Announces a new object from an area below the desktop: through the
// announcer the desktop installs (its RaiseObjectCreated), else by raising
// EVENT_OBJECT_CREATED alone.
KAVEM_API void AnnounceObjectCreated(OBJECT* object);
KAVEM_API void SetObjectCreatedAnnouncer(void (*announcer)(OBJECT* object));

// Passes a photo command code to the open photo panels (6 refreshes live
// video; 2 and 9 come from Shift+F11 and F11) and raises
// EVENT_PHOTO_COMMAND with a pointer to the code.
KAVEM_API void RunPhotoPanelCommand(int code);

// Not 0 while a photo panel shows live video; the main loop reads it every
// turn. Main thread only.
KAVEM_API extern int LiveVideoFlag;
