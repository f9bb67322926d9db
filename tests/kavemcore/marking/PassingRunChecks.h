#pragma once
// What the checks before a marking run want to let it start: a parameter
// appraiser that keeps every diamond in its group and has optimisation
// intervals, and an optimisation appraiser; installed while the object
// lives. PressProcessRun clicks "processRun" and turns the loop once, in
// which the checks post the run.

#include "GradingStub.h"
#include "LoopTestSupport.h"
#include "appraise/AppraiserRegistry.h"
#include "ui/Widgets.h"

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
    PassingRunChecks()
    {
        SetCurrentParameterAppraiser(&intervals_);
        SetOptimizationAppraiserValue(&appraiser_);
    }
    ~PassingRunChecks()
    {
        SetCurrentParameterAppraiser(nullptr);
        SetOptimizationAppraiserValue(nullptr);
    }
    PassingRunChecks(const PassingRunChecks&) = delete;
    PassingRunChecks& operator=(const PassingRunChecks&) = delete;

private:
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

}  // namespace marking_test
