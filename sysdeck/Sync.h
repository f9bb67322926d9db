#pragma once

// sysdeck's events, critical sections, scoped locks, multi-waits and
// worker-thread start. Every class here owns one system object, made in
// its constructor and freed in its destructor; none can be copied.

#include "sysdeck/Export.h"

// Time-out meaning "wait as long as it takes".
inline constexpr unsigned long WAIT_INFINITE = 0xFFFFFFFFul;

// The engine clock's rate, its seconds per real second (1 at start): a
// timed wait on a notification or a multi-wait lasts timeout / scale real
// milliseconds. A scale that is not positive and finite counts as 1.
SYSDECK_API void SetWaitScale(double scale);
SYSDECK_API double GetWaitScale();
// The real microseconds a wait of ms engine milliseconds lasts.
SYSDECK_API long long ScaledWaitMicros(unsigned long ms);

class SysEvent;      // the system event behind a Notification
class WorkerThread;  // the thread object that BeginThread returns

// An event: signalled or not, reset by hand (manual reset) or by the wait
// that it ends (automatic reset). Engine code derives its own classes from
// it and relies on the order of the virtual functions below.
class SYSDECK_API Notification {
public:
    // name may be null. A named notification is local to the process.
    Notification(int initiallySignalled, int manualReset, const char* name);
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    // Signals the event; non-zero on success.
    virtual int SetEvent();
    // Clears the event; non-zero on success.
    virtual int ResetEvent();
    // 1 when signalled, else 0. A wait with time-out 0: testing a signalled
    // automatic-reset event clears it.
    virtual int GetState();
    virtual ~Notification();

    // A new manual-reset, non-signalled, unnamed notification, or null
    // when memory runs out.
    static Notification* MakeNotification();

    // The system event (null when it could not be made).
    SysEvent* GetCEvent() const;

protected:
    virtual void Set();
    virtual void Reset();

private:
    SysEvent* event_;
};

// A recursive critical section: the thread that holds it may enter it
// again. Entered and left only through the scoped locks below.
class SYSDECK_API CriticalSection {
public:
    CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
    ~CriticalSection();

private:
    friend class SectionAccess;
    struct Impl;
    Impl* impl_;
};

// A scoped lock on one critical section or one notification. It belongs to
// the thread that made it.
class SYSDECK_API SingleLock {
public:
    // lockNow != 0: enters the section at once, waiting as long as it takes.
    SingleLock(CriticalSection* section, int lockNow);
    // lockNow != 0: waits without limit for the event (clearing an
    // automatic-reset event).
    SingleLock(Notification* notification, int lockNow);
    SingleLock(const SingleLock&) = delete;
    SingleLock& operator=(const SingleLock&) = delete;
    // Leaves the section as often as this lock entered it.
    ~SingleLock();

    // A section is always entered, whatever the time-out (it counts the
    // entries). An event is waited for at most timeout ms (WAIT_INFINITE:
    // no limit); 0 when it was not signalled in time.
    int Lock(unsigned int timeout);
    // Leaves the section once when held (for an event nothing is
    // released); non-zero.
    int Unlock();
    // Non-zero while the lock holds its object.
    int IsLocked();

private:
    CriticalSection* section_;
    Notification* notification_;
    int entries_;
};

// A wait on several notifications at once, optionally also ending on
// window input of the host program (see SetHostInput below). Made only by
// the factories; freed by Destroy or delete. The factories copy the list;
// the notifications stay the caller's and must outlive the multi-wait.
class SYSDECK_API MultiLock {
public:
    // Results of Lock.
    static constexpr unsigned int FirstEvent = 0xABCD;  // + index; + n for window input
    static constexpr unsigned int TimedOut = 0xABBA;
    static constexpr unsigned int WaitFailed = 0xFFFFFFFF;

    // Waits up to timeout ms (WAIT_INFINITE: no limit) for one (waitAll 0)
    // or all of the events. Returns FirstEvent + i when event i ended the
    // wait (the lowest signalled index; an automatic-reset event is
    // cleared; with waitAll, FirstEvent once all were signalled together,
    // clearing the automatic-reset ones), FirstEvent + n when host input
    // ended it, TimedOut, or WaitFailed. Host input is looked at before the
    // events (also when waiting for all), so events left signalled never
    // keep the host waiting.
    virtual unsigned int Lock(unsigned long timeout, int waitAll) = 0;
    virtual ~MultiLock();

    // A descriptor for the host's own event loop: it turns readable when a
    // notification of this wait is signalled and stays readable while one
    // is (it is re-armed by Lock when it returns with events still
    // signalled), so the host comes back to wait again. After a ResetEvent
    // it may stay readable with nothing signalled until the next Lock.
    // Poll it for input only; never read, write or close it. Valid until the
    // multi-wait is destroyed.
    virtual int GetWaitDescriptor() const = 0;

    // A wait over the n notifications, without window input. Null when the
    // list or one of its notifications is missing, or on a system failure.
    static MultiLock* MakeMultiLock(Notification** list, int n);
    // The same, but the wait also ends on host input of the kinds in
    // wakeMask (255 = all input; 0 = none).
    static MultiLock* MakeWithMsg(Notification** list, int n, unsigned long wakeMask);
    // Deletes it; null is allowed.
    static void Destroy(MultiLock* lock);

    MultiLock(const MultiLock&) = delete;
    MultiLock& operator=(const MultiLock&) = delete;

protected:
    MultiLock() = default;
};

// ---- Host input ---------------------------------------------------------
//
// The program that loads the engine runs its own GUI loop. So that a
// MakeWithMsg wait of the engine ends when that loop has work, the host
// registers its input source on the thread that runs the loop (and calls
// the engine's waits); waits on other threads never see it.
//
//   descriptor  turns readable when input for the loop arrives: the
//               display connection, or one descriptor (epoll, timerfd)
//               that gathers all the loop's sources; -1 for none.
//   check       asked at the start of each wait and after each wake-up,
//               with the wait's wake mask: non-zero when input is already
//               pending that the descriptor does not show (events the
//               display library has queued, posted events, timers due).
//               May be null.
//
// Either one makes such a wait return FirstEvent + n. In the other
// direction, the host adds the engine wait's GetWaitDescriptor() to its
// loop and lets the engine run a turn when it is readable.
// With nothing registered, MakeWithMsg waits end on their events only.
typedef int (*HostInputCheck)(unsigned long wakeMask, void* context);

// Registers the calling thread's input source, replacing the one before;
// SetHostInput(-1, nullptr, nullptr) removes it. The descriptor stays the
// host's; remove it before closing it.
SYSDECK_API void SetHostInput(int descriptor, HostInputCheck check, void* context);

// ---- Named locks --------------------------------------------------------
//
// Scoped locks on two process-wide sections. They report misuse through
// DoAssert and go on as the user chose: locking twice reports and enters
// again, unlocking while not holding reports and does nothing, and a wait
// longer than the bound (30000 ms) reports the time-out and waits on. The
// lock counts its entries; its destructor leaves the section as often.
// A lock belongs to the thread that made it.

// Locks the cursor-queue section.
class SYSDECK_API CCursorQLock {
public:
    CCursorQLock();
    CCursorQLock(const CCursorQLock&) = delete;
    CCursorQLock& operator=(const CCursorQLock&) = delete;
    ~CCursorQLock();
    void Lock();
    void Unlock();

private:
    int entries_;
};

// Locks the screen-output section, held by every drawing into the frame
// buffer.
class SYSDECK_API CScreenOutputLock {
public:
    CScreenOutputLock();
    CScreenOutputLock(const CScreenOutputLock&) = delete;
    CScreenOutputLock& operator=(const CScreenOutputLock&) = delete;
    ~CScreenOutputLock();
    void Lock();
    void Unlock();

private:
    int entries_;
};

// Sets the named locks' bound in ms and returns the previous one (tests
// shorten it).
SYSDECK_API unsigned long SetNamedLockTimeout(unsigned long ms);

// ---- Worker threads -----------------------------------------------------

typedef unsigned int (*ThreadFunction)(void* argument);

// Starts function(argument) on a new detached thread with the default stack
// size, at a priority below the caller's (best effort). The returned thread
// object is an opaque handle that frees itself when the thread ends; the
// caller owns nothing. Null when the thread could not be started.
SYSDECK_API WorkerThread* BeginThread(ThreadFunction function, void* argument);
