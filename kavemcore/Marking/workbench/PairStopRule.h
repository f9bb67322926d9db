#pragma once
// The stop rule of a search for the best pair of diamonds in one rough:
// from the thread time spent since the last improvement and from where the
// two masses lie against the price steps of their appraisal-by-size
// tables it decides whether the search should stop. Its three time
// thresholds are process-wide; the "SL control panel" shows and sets them.
//
// A rule serves one thread (it reads that thread's user time); the
// thresholds may be set from any thread.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <ctime>

class AppraisalBySizeTable;
class BITMAP_CONTROL;
class MARKING;
class NUMBER_EDIT;

enum : int { PAIR_STOP_TIME_COUNT = 3 };

// Threshold i (0..2: Time1..Time3) in seconds of thread user time;
// initially 10, 30 and 120.
KAVEM_API double PairStopTime(int i);
KAVEM_API void SetPairStopTime(int i, double seconds);

// The mass classes over a table of n steps s[1..n] (s[0] unused): for the
// first k with m <= 1.02 s[k], 2 when m < 0.85 s[k], 1 when m < 0.95 s[k],
// else 0; 1 above every step.
KAVEM_API int ClassifyMass(int n, const double* s, double m);
// The first s[k] (k >= 1) at or above m; s[0] when m exceeds them all.
KAVEM_API double NextStepUp(int n, const double* s, double m);
// m r[k - 1] for the first k in 1 .. n + 1 with m < s[k] (the table ends
// with s[n + 1] = 1e100); m r[n + 1] past that.
KAVEM_API double PriceAtMass(int n, const double* s, const double* r, double m);
KAVEM_API int ClassifyMass(const AppraisalBySizeTable& table, double m);
KAVEM_API double NextStepUp(const AppraisalBySizeTable& table, double m);
KAVEM_API double PriceAtMass(const AppraisalBySizeTable& table, double m);

class KAVEM_API STOP_RULE {
public:
    virtual bool update(const MARKING* marking);
    virtual bool shouldStop(const MARKING* marking);
    virtual ~STOP_RULE();
};

class KAVEM_API PAIR_STOP_RULE : public STOP_RULE {
public:
    explicit PAIR_STOP_RULE(bool sameMassMode);
    ~PAIR_STOP_RULE() override;

    // A new best marking: true when the search should go on.
    bool update(const MARKING* marking) override;
    // marking null: the best one.
    bool shouldStop(const MARKING* marking) override;

    const AppraisalBySizeTable* table(int i) const { return tables_[i]; }
    const MARKING* best() const { return best_; }
    double total() const { return total_; }
    double previousTotal() const { return previousTotal_; }
    double smallerMass() const { return smallerMass_; }
    // Tests: the thread user time the elapsed time is counted from.
    void setUserTime(double seconds) { userTime_ = seconds; }

private:
    void keepBest(const MARKING* marking);
    // Seconds since the last update.
    double elapsed() const;

    AppraisalBySizeTable* tables_[2] = {nullptr, nullptr};
    MARKING* best_ = nullptr;
    std::clock_t clock_ = 0;
    double userTime_ = 0;
    bool userTimeKnown_ = false;
    double previousTotal_ = 0;
    double total_ = 0;
    double smallerMass_ = 0;
    bool sameMassMode_;
};

KAVEM_API PAIR_STOP_RULE* MakePairStopRule(bool sameMassMode);
KAVEM_API void DeletePairStopRule(PAIR_STOP_RULE* rule);

// "SL control panel": the three thresholds and Apply.
class KAVEM_API SL_CONTROL_PANEL : public EDIT_PANEL {
public:
    SL_CONTROL_PANEL();
    ~SL_CONTROL_PANEL() override;
    // The fields' values become the thresholds.
    void apply();

    NUMBER_EDIT* times[PAIR_STOP_TIME_COUNT];
    BITMAP_CONTROL* applyButton;
};

// The component list's creator: a new panel, the desktop repainted, the
// panel shown; 1.
KAVEM_API int OpenSlControlPanel(void* data = nullptr);
// Start-up: the "SL control panel" kind.
KAVEM_API void InstallSlControlPanel();
