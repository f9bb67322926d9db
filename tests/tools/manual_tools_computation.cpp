// A test computation for the manual-tools worker, preloaded into the engine
// host: each job waits about two seconds of a release build's time (or
// until it is cancelled) and answers a copy of the marking panel's current
// marking as its result. A sanitizer build waits as many times longer as it
// is slower, so that a test still sees the busy cursor during the wait.

#include "Device/ManualTools.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/solution/Marking.h"
#include "SanitizerSlowdown.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

class WAITING_COMPUTATION : public MANUAL_TOOLS_COMPUTATION {
public:
    explicit WAITING_COMPUTATION(MARKING* marking) : marking_(marking) {}
    void cancel() override { cancelled_ = true; }
    void run() override
    {
        const int steps = static_cast<int>(40 * test_support::kSanitizerSlowdown);
        for (int i = 0; i < steps && !cancelled_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    OBJECT* result() override { return cancelled_ ? nullptr : marking_.get(); }
    void release() override { delete this; }

private:
    std::unique_ptr<MARKING> marking_;
    std::atomic<bool> cancelled_{false};
};

MANUAL_TOOLS_COMPUTATION* MakeWaitingComputation(OBJECT*, OBJECT*)
{
    MarkingOutPanel* panel = GetMarkingPanel();
    MARKING* marking = panel ? panel->getCurrentMarkingCopy() : nullptr;
    return marking ? new WAITING_COMPUTATION(marking) : nullptr;
}

__attribute__((constructor)) void InstallWaitingComputation()
{
    SetManualToolsMaker(&MakeWaitingComputation);
}

}  // namespace
