#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// An event shared by sysdeck's Notification and the renderer's thread
// pools: a state word with a mutex and a condition variable. Multi-waits register an eventfd with it; every
// signal writes to the registered descriptors.
class SysEvent {
public:
    using Clock = std::chrono::steady_clock;

    SysEvent(bool signalled, bool manualReset) : signalled_(signalled), manual_(manualReset) {}
    SysEvent(const SysEvent&) = delete;
    SysEvent& operator=(const SysEvent&) = delete;

    void set();
    void reset();
    // Waits until signalled or the deadline passes (no deadline: forever);
    // true when signalled, clearing an automatic-reset event.
    bool wait(const Clock::time_point* deadline);
    // Takes the event when signalled (clearing an automatic-reset one).
    bool tryTake();
    // Looks without taking.
    bool isSignalled();

    void attach(int fd);
    void detach(int fd);

    // For waits on all of several events: lock() the mutexes of all of them
    // in address order, then test and take with the *Locked calls.
    std::mutex& mutex() { return mutex_; }
    bool isSignalledLocked() const { return signalled_; }
    void takeLocked() { if (!manual_) signalled_ = false; }

private:
    void notifyLocked();

    std::mutex mutex_;
    std::condition_variable changed_;
    bool signalled_;
    const bool manual_;
    std::vector<int> fds_;
};

// Writes 1 to an eventfd; makes it readable.
void PokeEventFd(int fd);
// Reads an eventfd's counter back to 0.
void DrainEventFd(int fd);

// Waits on a fixed set of events, attached once for all its waits.
class EventWaitSet {
public:
    EventWaitSet(SysEvent* const* events, int n);
    ~EventWaitSet();
    EventWaitSet(const EventWaitSet&) = delete;
    EventWaitSet& operator=(const EventWaitSet&) = delete;

    // Without limit, as WaitAnyEvent and WaitAllEvents below.
    int WaitAny();
    void WaitAll();

private:
    void drain();
    void sleep();

    std::vector<SysEvent*> events_;
    std::vector<SysEvent*> order_;  // distinct, in address order
    int fd_ = -1;
};

// Waits without limit until one of the n events is signalled and returns
// the lowest such index, taking that event (an automatic-reset one is
// cleared). Any number of events.
int WaitAnyEvent(SysEvent* const* events, int n);
// Waits without limit until all n events are signalled at once and takes
// them together.
void WaitAllEvents(SysEvent* const* events, int n);
