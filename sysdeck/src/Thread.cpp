#include "sysdeck/Sync.h"

#include <cerrno>
#include <memory>
#include <new>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

class WorkerThread {
public:
    WorkerThread(ThreadFunction function, void* argument) : function_(function), argument_(argument) {}

    static void* main(void* self)
    {
        std::unique_ptr<WorkerThread> thread(static_cast<WorkerThread*>(self));
        lowerPriority();
        thread->function_(thread->argument_);
        return nullptr;
    }

private:
    // One nice step below the thread that started it; best effort.
    static void lowerPriority()
    {
        const id_t tid = static_cast<id_t>(::gettid());
        errno = 0;
        const int nice = ::getpriority(PRIO_PROCESS, tid);
        if (errno == 0 && nice < 19)
            ::setpriority(PRIO_PROCESS, tid, nice + 1);
    }

    ThreadFunction function_;
    void* argument_;
};

WorkerThread* BeginThread(ThreadFunction function, void* argument)
{
    if (!function)
        return nullptr;
    WorkerThread* thread = new (std::nothrow) WorkerThread(function, argument);
    if (!thread)
        return nullptr;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete thread;
        return nullptr;
    }
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t id;
    const int rc = pthread_create(&id, &attr, &WorkerThread::main, thread);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete thread;
        return nullptr;
    }
    return thread;
}
