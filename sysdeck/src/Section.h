#pragma once

#include "sysdeck/Sync.h"

#include <atomic>
#include <mutex>
#include <thread>

// A recursive section: a mutex taken by the first entry and given up by
// the last, with its owner thread and entry count. Internal to the library,
// though nested in an exported class. Only the owner changes the count, so
// that it enters again and leaves an inner entry without the mutex.
struct __attribute__((visibility("hidden"))) CriticalSection::Impl {
    std::timed_mutex mutex;
    std::atomic<std::thread::id> owner{};
    unsigned long count = 0;

    void enter();
    // Enters unless it is still held elsewhere after ms milliseconds.
    bool enterWithin(unsigned long ms);
    // Leaves once; false (and nothing changes) when the calling thread
    // does not hold it.
    bool leave();
};

// Gives the scoped locks the section's implementation.
class SectionAccess {
public:
    using Impl = CriticalSection::Impl;
    static Impl* impl(CriticalSection* section) {
        return section ? section->impl_ : nullptr;
    }
};
