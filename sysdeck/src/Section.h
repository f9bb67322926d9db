#pragma once

#include "sysdeck/Sync.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// A recursive section: owner thread and entry count under a mutex. Internal
// to the library, though nested in an exported class.
struct __attribute__((visibility("hidden"))) CriticalSection::Impl {
    std::mutex mutex;
    std::condition_variable freed;
    std::thread::id owner;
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
