#pragma once

#include "sysdeck/Sync.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A recursive section: owner thread and entry count. Internal to the
// library, though nested in an exported class. Only the owner changes the
// count while it holds the section, so that it enters again and leaves an
// inner entry without the mutex; taking and giving up the section (count
// to and from 0) happen under the mutex, which the waiters wait on.
struct __attribute__((visibility("hidden"))) CriticalSection::Impl {
    std::mutex mutex;
    std::condition_variable freed;
    std::atomic<std::thread::id> owner{};
    std::atomic<unsigned long> count{0};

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
