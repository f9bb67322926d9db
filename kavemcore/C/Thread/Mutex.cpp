#include "C/Thread/Mutex.h"

#include <chrono>

Mutex::Mutex() : section_(std::make_unique<std::recursive_timed_mutex>()) {}

Mutex::~Mutex() = default;

MutexLock::MutexLock(Mutex* mutex, int lockNow) : mutex_(mutex), held_(false)
{
    if (lockNow) {
        lock(kNoLimit);
    }
}

MutexLock::~MutexLock()
{
    unlock();
}

int MutexLock::lock(unsigned long timeout)
{
    if (held_) {
        return 1;
    }
    if (!mutex_) {
        return 0;
    }
    if (timeout == kNoLimit) {
        mutex_->section_->lock();
        held_ = true;
    } else {
        // A deadline on the system clock: its timed wait is the one that
        // thread checkers follow.
        held_ = mutex_->section_->try_lock_until(std::chrono::system_clock::now() +
                                                 std::chrono::milliseconds(timeout));
    }
    return held_ ? 1 : 0;
}

void MutexLock::unlock()
{
    if (held_) {
        held_ = false;
        mutex_->section_->unlock();
    }
}
