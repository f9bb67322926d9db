#pragma once
// How far a marking run's algorithms are: a tree of weighted progress
// nodes under one root that the run publishes in its context as
// "AlgorithmProgress". Every node reports its own fraction done; the
// fraction of a node is computed bottom-up from its children, and each
// change that reaches the root shows "Processing %.0f %%" (with the times
// after the first second) in the marking panel's status field.
//
// Nodes are reported on from worker threads: every read or change of a
// tree's fractions and entries is made under the root's one mutex, taken
// around each step; the root's report runs with it released.

#include "KavemApi.h"

#include <atomic>
#include <memory>
#include <vector>

class Mutex;
class MARKING_HOST;
class OBJECT_REF;

// A lock made by a MUTEX_FACTORY on its mutex, not held when made.
class KAVEM_API PROGRESS_LOCK {
public:
    virtual ~PROGRESS_LOCK() = default;
    // Waits without limit; true when held.
    virtual bool lock() = 0;
    virtual void unlock() = 0;
};

class KAVEM_API MUTEX_FACTORY {
public:
    // shared: the factory and its clones use mutex, which stays the
    // caller's; otherwise the factory owns a new mutex.
    MUTEX_FACTORY(Mutex* mutex, bool shared);
    MUTEX_FACTORY(const MUTEX_FACTORY&) = delete;
    MUTEX_FACTORY& operator=(const MUTEX_FACTORY&) = delete;

    // A new factory over the same mutex when this one is shared, else one
    // owning a new mutex.
    virtual MUTEX_FACTORY* clone() const;
    // Deletes the factory (and its mutex when it owns it).
    virtual void destroy();
    virtual PROGRESS_LOCK* newLock();
    // Unlocks the lock when held and deletes it.
    virtual void destroyLock(PROGRESS_LOCK* lock);

protected:
    virtual ~MUTEX_FACTORY();

private:
    std::unique_ptr<Mutex> own_;  // null when shared
    Mutex* mutex_;                // own_'s, else the caller's
    bool shared_;
};

// The progress interface the algorithms see, reference counted.
class KAVEM_API IAlgorithmProgress {
public:
    virtual int AddRef() = 0;
    // At 0 the node deletes itself (a child first leaves its parent, its
    // entry then counting as complete).
    virtual int Release() = 0;
    virtual ~IAlgorithmProgress() = default;
    // Nothing is offered: -1.
    virtual int query(int id, void** out) = 0;
    virtual int query2(int id, void** out) = 0;
    // A new child of the weight (the caller owns its reference).
    virtual IAlgorithmProgress* addChild(double weight) = 0;
    // The node is done: it leaves its parent, its entry counting as
    // complete, and is deleted. Nothing on the root.
    virtual void finish() = 0;
    // The node's own fraction done (0-1); a child's change reaches the root.
    virtual void setProgress(double fraction) = 0;
    // The root shows the fraction; a child does nothing.
    virtual void report(double fraction) = 0;
    virtual void reserved() = 0;
};

class KAVEM_API PROGRESS_NODE : public IAlgorithmProgress {
public:
    // Count 1, no entries, own and total 0; the factory is the node's
    // (destroyed with it; null for none).
    PROGRESS_NODE(PROGRESS_NODE* parent, MUTEX_FACTORY* factory);
    // Frees its entry array and its factory, never its children.
    ~PROGRESS_NODE() override;

    int AddRef() override;
    int Release() override;
    int query(int id, void** out) override;
    int query2(int id, void** out) override;
    IAlgorithmProgress* addChild(double weight) override;
    void finish() override;
    void setProgress(double fraction) override;
    void report(double fraction) override;
    void reserved() override {}

    // The node's total fraction, read under the mutex.
    double totalFraction();
    int entryCount();

    struct Entry {
        PROGRESS_NODE* child;  // null once finished
        double weight;
    };

protected:
    // The total from the entries and the own fraction (mutex held).
    void recompute();
    // Each ancestor from node up recomputes under the mutex; the root
    // then reports its total.
    static void propagate(PROGRESS_NODE* node);
    // The child's entry cleared and the child deleted; then propagated.
    void childFinished(PROGRESS_NODE* child);

    std::atomic<int> refs_{1};
    std::vector<Entry> entries_;
    PROGRESS_NODE* parent_;
    double own_ = 0;
    double total_ = 0;
    struct FACTORY_DESTROY {
        void operator()(MUTEX_FACTORY* factory) const { factory->destroy(); }
    };
    std::unique_ptr<MUTEX_FACTORY, FACTORY_DESTROY> factory_;
};

// The root of a run: its own mutex, a reference to the marking panel and
// the start time.
class KAVEM_API ALGORITHM_PROGRESS : public PROGRESS_NODE {
public:
    // Main thread (the panel's reference is made here; null: none).
    explicit ALGORITHM_PROGRESS(MARKING_HOST* panel);
    ~ALGORITHM_PROGRESS() override;

    // Hands the status text of the current total to the panel on the main
    // thread, waiting until it is set; nothing when the panel has gone.
    void report(double fraction) override;

    // The status text for the fraction after elapsed seconds.
    static void statusText(char* out, size_t size, double fraction, double elapsed);

    double startTime;  // microseconds (GetMicroseconds)

private:
    std::unique_ptr<Mutex> mutex_;
    // Deleted on the main thread.
    std::unique_ptr<OBJECT_REF> panel_;
};
