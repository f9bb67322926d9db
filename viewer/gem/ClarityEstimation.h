#pragma once
// The clarity estimator over the workspace's open model. What grading
// reads (the diamond's placed polyhedron, the inclusions' polyhedra, kinds,
// names and appraiser texts, the refractive index) is copied on the GUI
// thread; a worker grades the copies and writes only the diamond's shared
// result, so a document closed or edited meanwhile is never read by it.
// Closing a document stops and waits for the running workers.

#include "viewer/gem/ClarityEstimator.h"

class WorkSpace;
struct ClarityInput;

class CClarityEstimator final : public TBlwRefCounted<IClarityEstimator> {
public:
    explicit CClarityEstimator(WorkSpace* workspace) : workspace_(workspace) {}

    int QueryImpl(const GUID* id, void** out) override;
    bool Estimate(IClarityTarget* target) override;
    bool EstimateAsync(IClarityTarget* target) override;

    // Installs the maker and the workers' stopper.
    static void Install();
    // Asks every worker to stop and waits until none runs.
    static void StopWorkers();
    // Workers running now.
    static int RunningWorkers();

private:
    enum Prepared { PREPARE_FAILED, PREPARE_DONE, PREPARE_INPUT };
    // GUI thread: the diamond's appraiser text, then the copies.
    Prepared Prepare(IClarityTarget* target, ClarityInput* input);

    WorkSpace* workspace_;
};
