#pragma once
// What the checks before a marking run want to let it start: a parameter
// appraiser that keeps every diamond in its group and has optimisation
// intervals, and an optimisation appraiser; installed while the object
// lives. PressProcessRun clicks "processRun" and turns the loop once, in
// which the checks post the run. WaitForRunWorkers serves the workers'
// main-thread calls until every run worker has ended (a worker still
// ending would race with the next test and with the program's exit).

#include "GradingStub.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/PreviousObjectsDialog.h"
#include "mainlib/MainThreadCalls.h"
#include "LoopTestSupport.h"
#include "SanitizerSlowdown.h"
#include "appraise/AppraiserRegistry.h"
#include "ui/toolkit/Widgets.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Panel.h"

#include <chrono>

namespace marking_test {

class InGroupIntervals : public vt_test::GradingStub {
public:
    int query(int& inout, int kind, DIAMOND_PRICE*) override
    {
        if (kind != KIND_CUT_SELECTION)
            return 0;
        inout = 0;
        return 1;
    }
    int reservedB() override { return 1; }
};

class PassingRunChecks {
public:
    // Contours other tests left in the engine's list are not offered for
    // deletion: the autodelete dialog is not shown.
    PassingRunChecks() : options_(AutoDeleteOptions())
    {
        SetCurrentParameterAppraiser(&intervals_);
        SetOptimizationAppraiserValue(&appraiser_);
        SetAutoDeleteOptions(AUTO_DELETE_NO_DIALOG);
    }
    ~PassingRunChecks()
    {
        SetCurrentParameterAppraiser(nullptr);
        SetOptimizationAppraiserValue(nullptr);
        SetAutoDeleteOptions(options_);
    }
    PassingRunChecks(const PassingRunChecks&) = delete;
    PassingRunChecks& operator=(const PassingRunChecks&) = delete;

private:
    uint32_t options_;
    InGroupIntervals intervals_;
    vt_test::GradingStub appraiser_;
};

template <class Panel>
void PressProcessRun(Panel* panel)
{
    static_cast<WIDGET*>(panel->findControl("processRun"))->click();
    loop_test::TurnRunner runner;
    runner.run(1);
}

// The photos to load: the folder the browser shows is chosen (the chain
// goes on); false when no browser asks.
inline bool ChoosePhotoFolder()
{
    FILE_BROWSER* found = nullptr;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(l->target()))
                found = b;
    }
    if (!found)
        return false;
    found->okButton->click();
    return true;
}

// When a run that began now should have ended: 20 s of a release build.
inline std::chrono::steady_clock::time_point RunDeadline()
{
    return std::chrono::steady_clock::now() +
           std::chrono::milliseconds(static_cast<long long>(20000 * test_support::kSanitizerSlowdown));
}

inline bool WaitForRunWorkers()
{
    const auto end = RunDeadline();
    while (ProcessRunWorkerCount() > 0 && std::chrono::steady_clock::now() < end)
        RunMarshalledCall();
    return ProcessRunWorkerCount() == 0;
}

}  // namespace marking_test
