#include "Diamond/PeriodEstimator.h"

#include "Diamond/SampleStatistics.h"
#include "glue_vc/Numbers.h"

#include <cmath>
#include <memory>

namespace {

struct ReleaseStatistics {
    void operator()(SampleStatistics* s) const { s->release(); }
};
using Statistics = std::unique_ptr<SampleStatistics, ReleaseStatistics>;

}  // namespace

PeriodEstimator::PeriodEstimator(double phase, double period) : period_(period), phase_(phase) {}

PeriodEstimator::~PeriodEstimator() = default;

void PeriodEstimator::addTimeStamp(double t)
{
    times_[writeIndex_] = t;
    if (sampleCount_ < RING)
        ++sampleCount_;

    // The kept stamps in time order: the oldest is at writeIndex once the
    // ring is full, at 0 before.
    const int oldest = sampleCount_ == RING ? (writeIndex_ + 1) % RING : 0;
    Statistics intervals(MakeSampleStatistics());
    if (!intervals)
        return;
    for (int k = 1; k < sampleCount_; ++k) {
        const int previous = (oldest + k - 1) % RING;
        const int current = (oldest + k) % RING;
        const double p = periods_[previous];
        const double span = times_[current] - times_[previous];
        const double periods = p > 1e-6 ? span / p : 0;
        if (!(periods > 0.5))
            continue;
        const int whole = RoundNearest(periods);
        if (whole > 0 && std::fabs(periods - whole) < 0.5)
            intervals->add(span / whole);
    }
    const double mean = intervals->mean();
    periods_[writeIndex_] = mean < 1e-6 ? period_ : mean;
    writeIndex_ = (writeIndex_ + 1) % RING;

    Statistics estimates(MakeStoredSampleStatistics());
    Statistics kept(MakeStoredSampleStatistics());
    if (!estimates || !kept)
        return;
    for (int i = 0; i < sampleCount_; ++i)
        if (periods_[i] > 1e-6)
            estimates->add(periods_[i]);
    TrimSampleStatistics(kept.get(), estimates.get(), 0.3);
    const double b = kept->mean();
    if (!(b > 1e-6))
        return;
    if (std::fabs(period_ / b - 1) > 0.001)
        period_ = b;
    double residuals = 0;
    for (int i = 0; i < sampleCount_; ++i) {
        const double s = times_[i] - t;
        residuals += s - b * RoundNearest(s / b);
    }
    phase_ = t + residuals / sampleCount_;
}

PeriodEstimator* MakePeriodEstimator(double phase, double period)
{
    return new PeriodEstimator(phase, period);
}
