#pragma once
// The engine's own lock: a recursive mutex (the thread that holds it may
// lock it again) and a scoped lock on it.

#include "KavemApi.h"

#include <memory>
#include <mutex>

class KAVEM_API Mutex {
public:
    Mutex();
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    ~Mutex();

private:
    friend class MutexLock;
    std::unique_ptr<std::recursive_timed_mutex> section_;
};

// Holds a Mutex from lock to unlock, and unlocks it when destroyed. Belongs
// to the thread that made it.
class KAVEM_API MutexLock {
public:
    // lockNow != 0: locks at once, waiting as long as it takes.
    MutexLock(Mutex* mutex, int lockNow);
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;
    ~MutexLock();

    // A timeout of no limit.
    static constexpr unsigned long kNoLimit = 0xFFFFFFFFul;

    // Waits at most timeout ms (kNoLimit: no limit); non-zero when the
    // mutex is held afterwards (at once when this lock already holds it),
    // 0 on time-out or without a mutex.
    int lock(unsigned long timeout);
    // Releases the mutex when this lock holds it.
    void unlock();

private:
    Mutex* mutex_;
    bool held_;
};
