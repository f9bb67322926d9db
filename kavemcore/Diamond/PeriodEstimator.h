#pragma once
// Estimates the period and phase of periodic events from their time
// stamps. The last 20 stamps are kept in a ring with the period estimate
// made at each; an interval counts when it lies within half a period of a
// whole number of periods of the estimate of its first stamp.

#include "KavemApi.h"

class KAVEM_API PeriodEstimator {
public:
    static constexpr int RING = 20;

    PeriodEstimator(double phase, double period);
    PeriodEstimator(const PeriodEstimator&) = delete;
    PeriodEstimator& operator=(const PeriodEstimator&) = delete;
    virtual ~PeriodEstimator();

    virtual double getPeriod() const { return period_; }
    // A time at which an event is expected.
    virtual double getPhase() const { return phase_; }
    virtual void addTimeStamp(double t);

    int sampleCount() const { return sampleCount_; }
    int writeIndex() const { return writeIndex_; }
    // Ring slot i (0..19) as stored.
    double storedTime(int i) const { return times_[i]; }
    double storedPeriod(int i) const { return periods_[i]; }

private:
    double periods_[RING] = {};
    double times_[RING] = {};
    int sampleCount_ = 0;
    int writeIndex_ = 0;
    double period_;
    double phase_;
};

// A new estimator with those starting values and empty rings.
KAVEM_API PeriodEstimator* MakePeriodEstimator(double phase, double period);
