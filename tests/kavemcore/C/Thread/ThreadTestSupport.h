#pragma once
// Helpers of the worker-thread tests.

#include "sysdeck/Sync.h"

#include <pthread.h>

#include <string>

namespace thread_test {

// A manual-reset gate that tasks wait at until the test opens it.
class Gate {
public:
    void open() { event_.SetEvent(); }
    // Waits at most timeout ms; true when open.
    bool pass(unsigned int timeout = WAIT_INFINITE)
    {
        SingleLock wait(&event_, 0);
        return wait.Lock(timeout) != 0;
    }

private:
    Notification event_{0, 1, nullptr};
};

// The name the system knows the calling thread by.
inline std::string SystemThreadName()
{
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

}  // namespace thread_test
