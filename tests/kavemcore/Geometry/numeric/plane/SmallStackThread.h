#pragma once
// Runs a piece of work on a thread of its own with a small stack, to show
// that deep inputs need no deep call stack.

#include <pthread.h>

#include <cstddef>
#include <functional>

// Runs work on a new thread of stackBytes and waits for it; false when the
// thread could not be made.
inline bool RunOnSmallStack(size_t stackBytes, const std::function<void()>& work)
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    bool ok = pthread_attr_setstacksize(&attributes, stackBytes) == 0;
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ok = ok && pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&work)) == 0;
    if (ok)
        pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    return ok;
}
