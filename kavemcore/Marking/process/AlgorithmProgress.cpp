/*
 * Keeps a tree of weighted fractions and shows the root's total as status text. A change at a node
 * recomputes that node, then each ancestor up to the root, whose report runs the display on the
 * main thread. The nodes share the root's mutex through clones of its factory, and a hold covers
 * one node's step at a time, so totals may move between steps. A child that finishes or loses its
 * last reference is deleted by its parent.
 */
#include "Marking/process/AlgorithmProgress.h"

#include "C/Thread/Mutex.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/process/RunMessages.h"
#include "glue_vc/Clock.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"

#include <cstdio>

namespace {

class ProgressMutexLock : public PROGRESS_LOCK {
public:
    explicit ProgressMutexLock(Mutex* mutex) : lock_(mutex, 0) {}
    bool lock() override { return lock_.lock(MutexLock::kNoLimit) != 0; }
    void unlock() override { lock_.unlock(); }

private:
    MutexLock lock_;
};

// One step under the tree's mutex (none without a factory).
class ProgressHold {
public:
    explicit ProgressHold(MUTEX_FACTORY* factory) : lock_(factory ? factory->newLock() : nullptr, {factory})
    {
        if (lock_)
            lock_->lock();
    }
    ProgressHold(const ProgressHold&) = delete;
    ProgressHold& operator=(const ProgressHold&) = delete;

private:
    // The factory unlocks a held lock and deletes it.
    struct LOCK_DESTROY {
        MUTEX_FACTORY* factory;
        void operator()(PROGRESS_LOCK* lock) const { factory->destroyLock(lock); }
    };
    std::unique_ptr<PROGRESS_LOCK, LOCK_DESTROY> lock_;
};

struct ProgressStatus {
    OBJECT_REF* panel;
    ALGORITHM_PROGRESS* root;
};

// The text is made from the root's total when the call runs, not when it
// was asked for: reports from several threads may arrive out of order, and
// the last one shown must be the latest total.
void ProgressSetStatus(void* argument)
{
    auto* s = static_cast<ProgressStatus*>(argument);
    MARKING_HOST* panel = MarkingHostOf(s->panel->get());
    if (!panel)
        return;
    char text[128];
    ALGORITHM_PROGRESS::statusText(text, sizeof text, s->root->totalFraction(),
                                   (GetMicroseconds() - s->root->startTime) * 1e-6);
    panel->setProcessStatus(text);
}

}  // namespace

// ---- MUTEX_FACTORY ------------------------------------------------------------------------

MUTEX_FACTORY::MUTEX_FACTORY(Mutex* mutex, bool shared)
    : own_(shared ? nullptr : new Mutex), mutex_(shared ? mutex : own_.get()), shared_(shared)
{
}

MUTEX_FACTORY::~MUTEX_FACTORY() = default;

MUTEX_FACTORY* MUTEX_FACTORY::clone() const
{
    // An unshared clone ignores the mutex passed here, because the constructor then makes its own.
    return new MUTEX_FACTORY(mutex_, shared_);
}

void MUTEX_FACTORY::destroy()
{
    delete this;
}

PROGRESS_LOCK* MUTEX_FACTORY::newLock()
{
    return new ProgressMutexLock(mutex_);
}

void MUTEX_FACTORY::destroyLock(PROGRESS_LOCK* lock)
{
    delete lock;  // the scoped lock unlocks when held
}

// ---- PROGRESS_NODE ------------------------------------------------------------------------

PROGRESS_NODE::PROGRESS_NODE(PROGRESS_NODE* parent, MUTEX_FACTORY* factory) : parent_(parent), factory_(factory) {}

PROGRESS_NODE::~PROGRESS_NODE() = default;

int PROGRESS_NODE::AddRef()
{
    return refs_.fetch_add(1) + 1;
}

int PROGRESS_NODE::Release()
{
    // fetch_sub gives the count before the change, so left is this caller's own result and can be
    // returned after the node is gone.
    const int left = refs_.fetch_sub(1) - 1;
    if (left == 0) {
        // A child let go without finish leaves its parent as finish does.
        if (parent_)
            parent_->childFinished(this);
        else
            delete this;
    }
    return left;
}

int PROGRESS_NODE::query(int, void** out)
{
    if (out)
        *out = nullptr;
    return -1;
}

int PROGRESS_NODE::query2(int, void** out)
{
    if (out)
        *out = nullptr;
    return -1;
}

IAlgorithmProgress* PROGRESS_NODE::addChild(double weight)
{
    auto* child = new PROGRESS_NODE(this, factory_ ? factory_->clone() : nullptr);
    ProgressHold hold(factory_.get());
    entries_.push_back(Entry{child, weight});
    return child;
}

void PROGRESS_NODE::finish()
{
    if (parent_)
        parent_->childFinished(this);
}

void PROGRESS_NODE::childFinished(PROGRESS_NODE* child)
{
    {
        ProgressHold hold(factory_.get());
        // The entry is kept with a null child, so its weight goes on counting as done.
        for (Entry& e : entries_)
            if (e.child == child)
                e.child = nullptr;
        recompute();
    }
    delete child;
    propagate(this);
}

void PROGRESS_NODE::setProgress(double fraction)
{
    {
        ProgressHold hold(factory_.get());
        own_ = fraction;
        recompute();
    }
    // On the root the total changes without a report, as there is no parent to propagate to.
    if (parent_)
        propagate(parent_);
}

void PROGRESS_NODE::report(double) {}

double PROGRESS_NODE::totalFraction()
{
    ProgressHold hold(factory_.get());
    return total_;
}

// Finished children are counted too, since their entries are never erased.
int PROGRESS_NODE::entryCount()
{
    ProgressHold hold(factory_.get());
    return static_cast<int>(entries_.size());
}

void PROGRESS_NODE::recompute()
{
    if (entries_.empty()) {
        total_ = own_;
        return;
    }
    double w = 0, a = 0;
    for (const Entry& e : entries_) {
        w += e.weight;
        a += e.weight * (e.child ? e.child->total_ : 1.0);
    }
    if (w < 1) {
        a += (1 - w) * own_;
        w = 1;
    }
    total_ = a / w;
}

void PROGRESS_NODE::propagate(PROGRESS_NODE* node)
{
    PROGRESS_NODE* root = node;
    double total = 0;
    for (PROGRESS_NODE* n = node; n; n = n->parent_) {
        ProgressHold hold(n->factory_.get());
        n->recompute();
        total = n->total_;
        root = n;
    }
    // The mutex must be free here: the root's report waits for the main thread, which takes the
    // same mutex in totalFraction, so a held one would block both.
    root->report(total);
}

// ---- ALGORITHM_PROGRESS -------------------------------------------------------------------

ALGORITHM_PROGRESS::ALGORITHM_PROGRESS(MARKING_HOST* panel)
    : PROGRESS_NODE(nullptr, nullptr),
      startTime(GetMicroseconds()),
      mutex_(std::make_unique<Mutex>()),
      panel_(std::make_unique<OBJECT_REF>(panel ? panel->hostPanel() : nullptr))
{
    // Set here because the base is built before mutex_ exists. It is shared so that children lock
    // the same mutex, as recompute reads their totals under the parent's hold.
    factory_.reset(new MUTEX_FACTORY(mutex_.get(), true));
}

ALGORITHM_PROGRESS::~ALGORITHM_PROGRESS()
{
    // factory_ belongs to the base and would otherwise outlive the mutex it points to.
    factory_.reset();
    // The panel's reference belongs to the main thread.
    if (IsMainThread())
        panel_.reset();
    else
        PostCallEx(nullptr, nullptr, panel_.release(), 1);
    mutex_.reset();
}

void ALGORITHM_PROGRESS::statusText(char* out, size_t size, double x, double elapsed)
{
    // The whole time is estimated as elapsed / x: 30 seconds at 0.25 give 120. The lower bound on
    // x keeps the division away from zero.
    if (x > 1e-6 && elapsed > 1) {
        char done[32], whole[32];
        FormatDuration(done, elapsed);
        FormatDuration(whole, elapsed / x);
        std::snprintf(out, size, "Processing %.0f %% (%s from %s)", x * 100, done, whole);
    } else {
        std::snprintf(out, size, "Processing %.0f %%", x * 100);
    }
}

void ALGORITHM_PROGRESS::report(double)
{
    // status lives on this stack, so the call must have run before report returns.
    ProgressStatus status{panel_.get(), this};
    RunOnMainThread(&ProgressSetStatus, &status);
}
