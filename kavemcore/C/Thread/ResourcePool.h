#pragma once
// Small synchronisation classes of the engine: an event and a counted
// resource that threads take shares of.

#include "C/Thread/Mutex.h"
#include "KavemApi.h"

#include <memory>
#include <vector>

class Notification;

// An event object owned until destroy or destruction.
class KAVEM_API EngineEvent {
public:
    // name may be null; a name is local to the process.
    EngineEvent(int initiallySignalled, int manualReset, const char* name);
    EngineEvent(const EngineEvent&) = delete;
    EngineEvent& operator=(const EngineEvent&) = delete;
    ~EngineEvent();

    // Non-zero on success; 0 once destroyed.
    int set();
    int reset();
    // Frees the event; later calls do nothing.
    void destroy();

private:
    struct Event;
    std::unique_ptr<Event> event_;
};

// A resource of a fixed capacity that threads take amounts of. Any thread.
class KAVEM_API ResourcePool {
public:
    explicit ResourcePool(int capacity = 1);
    ResourcePool(const ResourcePool&) = delete;
    ResourcePool& operator=(const ResourcePool&) = delete;
    ~ResourcePool();

    // Takes amount, waiting at most timeout ms (-1: no limit) until it
    // fits: amount when granted, with the seconds waited in *waitedSeconds
    // (may be null); 0 on time-out. An amount above the capacity is refused
    // at once.
    int acquire(int amount, long timeout, double* waitedSeconds);
    // Gives amount back and wakes the waiters whose amount now fits.
    void release(int amount);

private:
    struct Waiter {
        int amount;
        Notification* event;
    };

    Mutex mutex_;
    int capacity_;
    int inUse_;
    std::vector<Waiter*> waiters_;
};

// An amount of a pool held from acquire to destruction (or reset).
class KAVEM_API ResourceLock {
public:
    // acquireNow != 0: acquires at once, waiting as long as it takes.
    ResourceLock(ResourcePool* pool, int amount, int acquireNow);
    ResourceLock(const ResourceLock&) = delete;
    ResourceLock& operator=(const ResourceLock&) = delete;
    // Releases what it holds.
    ~ResourceLock();

    // amount + 1 when the amount is held (at once when it already was) or
    // when there is nothing to hold (no pool, amount 0); 0 on time-out.
    int acquire(long timeout, double* waitedSeconds);
    // Releases what it holds, then acquires amount of pool as acquire does.
    int reset(ResourcePool* pool, int amount, long timeout, double* waitedSeconds);

private:
    int held_;
    int amount_;
    ResourcePool* pool_;
};
