#include "mainlib/MainThreadCalls.h"

#include "mainlib/Format.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "sysdeck/Sync.h"

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <string>

namespace {

// These outlive the exit handlers: a worker that was served last may still
// be leaving their waits while the process ends.
// Guards the handler map; held while a handler runs.
CriticalSection& gDispatcherLock = *new CriticalSection;
// Held by a calling thread for the whole of its call.
CriticalSection& gRequestLock = *new CriticalSection;
// Signalled when the waiting call was served (automatic reset).
Notification& gCompletion = *new Notification(0, 0, nullptr);
// Key -> handler; made on the first registration.
HashTable* gHandlers = nullptr;

struct Request {
    void* key;
    const char* eventName;
    void* data;
};

// The request slot and its state.
std::mutex gSlotMutex;
Request gSlot{};
bool gPending = false;  // stored and not yet taken by the main thread
bool gStopped = false;

// Releases the caller when the call is over, also when the handler throws.
struct Completion {
    Completion() = default;
    Completion(const Completion&) = delete;
    Completion& operator=(const Completion&) = delete;
    ~Completion() { gCompletion.SetEvent(); }
};

struct RunRecord {
    MAIN_THREAD_ROUTINE routine;
    void* argument;
};

void RunRoutine(void*, const char*, void* data)
{
    const RunRecord* record = static_cast<const RunRecord*>(data);
    if (record->routine)
        record->routine(record->argument);
}

void* const kRunOnMainThreadKey = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

void CallFormatted(void* key, const char* eventName, const char* format, va_list arguments)
{
    std::string text;
    FormatToString(text, format, arguments);
    CallOnMainThread(key, eventName, text.data());
}

}  // namespace

void RegisterMainThreadHandler(void* key, MAIN_THREAD_HANDLER handler)
{
    SingleLock hold(&gDispatcherLock, 1);
    if (!gHandlers) {
        gHandlers = new HashTable;
        gHandlers->usePointerKeys();
    }
    gHandlers->insert(reinterpret_cast<uintptr_t>(key), reinterpret_cast<uintptr_t>(handler));
}

void UnregisterMainThreadHandler(void* key)
{
    SingleLock hold(&gDispatcherLock, 1);
    if (gHandlers)
        gHandlers->remove(reinterpret_cast<uintptr_t>(key));
}

void CallRegisteredHandler(void* key, const char* eventName, void* data)
{
    SingleLock hold(&gDispatcherLock, 1);
    if (!gHandlers)
        return;
    auto handler = reinterpret_cast<MAIN_THREAD_HANDLER>(gHandlers->lookup(reinterpret_cast<uintptr_t>(key)));
    if (handler)
        handler(key, eventName, data);
}

void CallOnMainThread(void* key, const char* eventName, void* data)
{
    if (IsMainThread()) {
        CallRegisteredHandler(key, eventName, data);
        return;
    }
    SingleLock request(&gRequestLock, 1);
    {
        std::lock_guard<std::mutex> hold(gSlotMutex);
        if (gStopped)
            return;
        gSlot = Request{key, eventName, data};
        gPending = true;
        WAKEUP_EVENTS[WAKE_MARSHALLED_CALL].SetEvent();
    }
    SingleLock served(&gCompletion, 1);
}

void RunMarshalledCall()
{
    Request request;
    {
        std::lock_guard<std::mutex> hold(gSlotMutex);
        if (!gPending)
            return;
        request = gSlot;
        gPending = false;
    }
    Completion completion;
    CallRegisteredHandler(request.key, request.eventName, request.data);
}

void StopMarshalledCalls()
{
    std::lock_guard<std::mutex> hold(gSlotMutex);
    gStopped = true;
    if (gPending) {
        gPending = false;
        gCompletion.SetEvent();
    }
}

void SendMainThreadMessage(void* key, const char* text)
{
    CallOnMainThread(key, "message", const_cast<char*>(text));
}

void SendMainThreadLog(void* key, void* data)
{
    CallOnMainThread(key, "InternalLog", data);
}

void SendMainThreadLogf(void* key, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CallFormatted(key, "InternalLog", format, arguments);
    va_end(arguments);
}

void SendMainThreadText(void* key, void* data)
{
    CallOnMainThread(key, "InternalText", data);
}

void SendMainThreadTextf(void* key, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CallFormatted(key, "InternalText", format, arguments);
    va_end(arguments);
}

void SendMainThreadSolution(void* key, int first, int second)
{
    int record[2] = {second, first};
    CallOnMainThread(key, "InternalSolution", record);
}

int RunOnMainThread(MAIN_THREAD_ROUTINE routine, void* argument)
{
    RunRecord record{routine, argument};
    CallOnMainThread(kRunOnMainThreadKey, "-1", &record);
    return 0;
}

void RegisterRunOnMainThreadHandler()
{
    RegisterMainThreadHandler(kRunOnMainThreadKey, &RunRoutine);
}

void DeleteOnMainThread(OBJECT* object)
{
    if (!object)
        return;
    if (!IsMainThread()) {
        struct Held {
            OBJECT* object;
            bool gone;
        } held{object, false};
        RunOnMainThread(
            [](void* data) {
                auto* h = static_cast<Held*>(data);
                delete h->object;
                h->gone = true;
            },
            &held);
        if (held.gone)
            return;
    }
    delete object;
}
