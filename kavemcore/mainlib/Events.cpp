/*
 * Maps event codes to listener tables and calls the handlers of a code when it is raised. The map
 * has two levels: a code leads to a HashTable, which leads from a listener's key to its handler,
 * stored as an integer. Adding, removing, raising and asking all go through the one table under
 * its lock, which a raise keeps while handlers run. New objects take a separate path: an installed
 * announcer is called in place of the raise.
 */
#include "mainlib/Events.h"
#include "glue_vc/HookTable.h"

#include "mainlib/HashTable.h"
#include "sysdeck/Sync.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

int LiveVideoFlag = 0;

namespace {

// Event code -> HashTable of key -> handler. Made on the first
// registration; both live as long as the process.
struct EventTable {
    CriticalSection section;
    HashTable* codes = nullptr;
};

EventTable& Table()
{
    static EventTable* table = new EventTable;
    return *table;
}

uintptr_t HandlerValue(EVENT_HANDLER handler)
{
    return reinterpret_cast<uintptr_t>(handler);
}

EVENT_HANDLER HandlerOf(uintptr_t value)
{
    return reinterpret_cast<EVENT_HANDLER>(value);
}

}  // namespace

void AddEventListener(int code, void* key, EVENT_HANDLER handler)
{
    if (!handler)
        return;
    EventTable& t = Table();
    SingleLock hold(&t.section, 1);
    if (!t.codes) {
        t.codes = new HashTable;
        t.codes->useIntKeys();
    }
    // A lookup that finds nothing gives 0, which reads here as a null table, so the first listener
    // of a code makes its table.
    auto* listeners = reinterpret_cast<HashTable*>(t.codes->lookup(static_cast<uintptr_t>(code)));
    if (!listeners) {
        listeners = new HashTable;
        listeners->usePointerKeys();
        t.codes->insert(static_cast<uintptr_t>(code), reinterpret_cast<uintptr_t>(listeners));
    }
    listeners->insert(reinterpret_cast<uintptr_t>(key), HandlerValue(handler));
}

void RemoveEventListener(int code, void* key)
{
    EventTable& t = Table();
    SingleLock hold(&t.section, 1);
    if (!t.codes)
        return;
    // Only the key goes; a table left empty stays in place. RaiseEvent relies on this, since it
    // keeps using its table pointer while handlers remove listeners.
    auto* listeners = reinterpret_cast<HashTable*>(t.codes->lookup(static_cast<uintptr_t>(code)));
    if (listeners)
        listeners->remove(reinterpret_cast<uintptr_t>(key));
}

int RaiseEvent(int code, void* argument)
{
    EventTable& t = Table();
    SingleLock hold(&t.section, 1);
    if (!t.codes)
        return 0;
    auto* listeners = reinterpret_cast<HashTable*>(t.codes->lookup(static_cast<uintptr_t>(code)));
    if (!listeners || listeners->getCount() == 0)
        return 0;
    // Handlers may add or remove listeners of this code: walk a copy of the
    // keys and look each one up again before calling it.
    std::vector<uintptr_t> keys;
    keys.reserve(static_cast<size_t>(listeners->getCount()));
    HashTable::Iterator it;
    listeners->beginIteration(it);
    uintptr_t key = 0;
    while (listeners->next(it, &key, nullptr))
        keys.push_back(key);
    for (uintptr_t k : keys) {
        // The fresh lookup gives 0 for a key removed since the copy was made, and the new handler
        // for a key that was registered again meanwhile.
        EVENT_HANDLER handler = HandlerOf(listeners->lookup(k));
        if (handler)
            handler(reinterpret_cast<void*>(k), argument);
    }
    return 0;
}

// The answer holds only for the moment of the call: the lock is released on return, and another
// thread may then add or remove a listener.
bool HasEventListeners(int code)
{
    EventTable& t = Table();
    SingleLock hold(&t.section, 1);
    const auto* listeners = t.codes ? reinterpret_cast<HashTable*>(t.codes->lookup(static_cast<uintptr_t>(code))) : nullptr;
    return listeners && listeners->getCount() > 0;
}

void RunPhotoPanelCommand(int code)
{
    // Handlers get the address of this function's own parameter, so the pointer is good only
    // during the raise; a handler that needs the code later has to copy the value.
    RaiseEvent(EVENT_PHOTO_COMMAND, &code);
}

namespace {
std::atomic<void (*)(OBJECT*)> gObjectCreatedAnnouncer{nullptr};
}

void SetObjectCreatedAnnouncer(void (*announcer)(OBJECT* object))
{
    gObjectCreatedAnnouncer.store(announcer);
}

const HookEntry kHookObjectCreatedAnnouncer("ObjectCreatedAnnouncer", [] { return gObjectCreatedAnnouncer.load() != nullptr; });

void AnnounceObjectCreated(OBJECT* object)
{
    // The pointer is loaded once and that copy is both tested and called, so a change to null from
    // another thread cannot slip in between. With an announcer set, no event is raised here; that
    // is left to the announcer.
    if (void (*announce)(OBJECT*) = gObjectCreatedAnnouncer.load())
        announce(object);
    else
        RaiseEvent(EVENT_OBJECT_CREATED, object);
}
