#pragma once
// Calls handed over to the engine main thread. A listener registers a
// handler under a key of its own (usually its address); any thread then
// calls it with an event name and one data pointer, and waits until the
// handler has run on the main thread. Calls from different threads are
// served one after the other, one per turn of the main loop.
//
// The caller of a handler waits without time-out while the loop runs, so
// the main thread must never wait for a thread that may be inside
// CallOnMainThread. Once the loop is stopped, calls waiting and new ones
// return at once without running a handler.

#include "KavemApi.h"
#include "mainlib/TerminalOutput.h"

// Receives (key, event name, data) on the main thread.
typedef void (*MAIN_THREAD_HANDLER)(void* key, const char* eventName, void* data);
// A routine run on the main thread by RunOnMainThread.
typedef void (*MAIN_THREAD_ROUTINE)(void* argument);

// Stores the handler under key, replacing an earlier one.
KAVEM_API void RegisterMainThreadHandler(void* key, MAIN_THREAD_HANDLER handler);
KAVEM_API void UnregisterMainThreadHandler(void* key);
// Calls the handler of key on the calling thread; nothing for an unknown
// key. The handlers' lock is held while it runs: a handler must not wait
// for a thread that registers or unregisters a handler.
KAVEM_API void CallRegisteredHandler(void* key, const char* eventName, void* data);

// On the main thread CallRegisteredHandler at once; on any other thread
// the main loop runs it, and the call returns when it has run (or found no
// handler). The data stay the caller's.
KAVEM_API void CallOnMainThread(void* key, const char* eventName, void* data);
// The main loop's part: serves the call waiting, if any. An error thrown
// by the handler is thrown on after the caller was released.
KAVEM_API void RunMarshalledCall();
// Ends the service for good (the loop has stopped): the call waiting and
// every later one return without a handler.
KAVEM_API void StopMarshalledCalls();

// Shorthands of CallOnMainThread.
// "message" with the text.
KAVEM_API void SendMainThreadMessage(void* key, const char* text);
// "InternalLog" with the data.
KAVEM_API void SendMainThreadLog(void* key, void* data);
// "InternalLog" with the formatted text.
KAVEM_API void SendMainThreadLogf(void* key, const char* format, ...) KAVEM_PRINTF(2, 3);
// "InternalText" with the data.
KAVEM_API void SendMainThreadText(void* key, void* data);
// "InternalText" with the formatted text.
KAVEM_API void SendMainThreadTextf(void* key, const char* format, ...) KAVEM_PRINTF(2, 3);
// "InternalSolution" with the address of the two ints {second, first}.
KAVEM_API void SendMainThreadSolution(void* key, int first, int second);

// routine (argument) on the main thread, through the handler of key -1
// (event name "-1"); answers 0.
KAVEM_API int RunOnMainThread(MAIN_THREAD_ROUTINE routine, void* argument);
// Registers that handler (start-up).
KAVEM_API void RegisterRunOnMainThreadHandler();

class OBJECT;
// Deletes the object on the main thread, where the object graph it links
// into lives (here when no main loop serves calls any more); on the main
// thread at once.
KAVEM_API void DeleteOnMainThread(OBJECT* object);
// The deleter of an owner that a worker may drop last.
struct MainThreadDelete {
    void operator()(OBJECT* object) const { DeleteOnMainThread(object); }
};
