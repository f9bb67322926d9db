#pragma once
// What the model tree needs of the clarity estimator: a diamond item is a
// target with its engine diamond, the value its done message carries and
// its clarity result; the estimator grades it now or on a worker thread.
// The estimator's maker is installed by the code that provides one;
// without it no estimator can be made.

#include "viewer/automation/BlwInterface.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class WorkSpace;
namespace Kavem {
class Diamond;
}

// One graded inclusion: its grade index (-1 when grading failed) and line.
struct ClarityLine {
    int32_t grade = -1;
    std::string text;
};

// A diamond's clarity texts. Workers write it under its lock; while busy
// a worker holds it.
struct ClarityResult {
    std::mutex lock;
    std::vector<ClarityLine> lines;  // worst first
    std::string summary;             // empty until estimated
    std::string appraiserText;       // the diamond's grade by the current appraiser
    std::string clarityName;         // "IF" or the assumed grade
    bool busy = false;
};

// A diamond of the model tree, asked on the GUI thread only.
class IClarityTarget {
public:
    virtual Kavem::Diamond* GetClarityDiamond() = 0;
    // The value the done message carries.
    virtual intptr_t GetClarityOwner() = 0;
    virtual std::shared_ptr<ClarityResult> GetClarityResult() = 0;

protected:
    ~IClarityTarget() = default;
};

// The done message's host event: window message 1041 with this wParam.
enum : int { HOST_EVENT_CLARITY_DONE = 0x10010 };

constexpr GUID IID_IClarityEstimator = MakeGuid("{D52A3DBC-0E6D-4982-9D34-F89F751172D3}");

class IClarityEstimator : public IBlwInterface {
public:
    // Grades the target now; true when its result is complete.
    virtual bool Estimate(IClarityTarget* target) = 0;
    // Grades the target on a worker thread of its own, which posts the done
    // message to the main window; false when no worker was started.
    virtual bool EstimateAsync(IClarityTarget* target) = 0;
};

using ClarityEstimatorMaker = IClarityEstimator* (*)(WorkSpace* workspace);
void SetClarityEstimatorMaker(ClarityEstimatorMaker maker);
// A new estimator over the workspace's open model, with one reference for
// the caller; null when none can be made.
IClarityEstimator* MakeClarityEstimator(WorkSpace* workspace);

// Asks the running workers to stop, without posting, and waits for them
// (a document closes); nothing without a provider.
using ClarityWorkersStopper = void (*)();
void SetClarityWorkersStopper(ClarityWorkersStopper stopper);
void StopClarityWorkers();
