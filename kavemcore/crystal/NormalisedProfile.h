#pragma once
// Sample points (x, y) kept sorted by x and read back as a piecewise-linear
// function whose inner values are scaled into 0..1 and whose two end values
// are 0. Filled and read by the photo sharpness search on its own thread:
// every operation holds the profile's critical section.

#include "KavemApi.h"
#include "optimise/PiecewiseLinear.h"

#include "sysdeck/Sync.h"

#include <vector>

class KAVEM_API NormalisedProfile {
public:
    NormalisedProfile() = default;
    NormalisedProfile(const NormalisedProfile&) = delete;
    NormalisedProfile& operator=(const NormalisedProfile&) = delete;

    // The points become (x0, 0) and (x1, 0).
    void setEnds(double x0, double x1);
    // Inserts the point after every point with the same or a smaller x.
    void addPoint(double x, double y);
    // The function at x; 0 without points or past every segment.
    double value(double x);
    // Builds the function from the points: inner y scaled by the range of
    // the inner points (when wider than 1e-6) and moved to start at 0, the
    // end values 0. The stored points stay as they are.
    void rebuild();

    int pointCount();

private:
    void rebuildLocked();

    CriticalSection section_;
    PiecewiseLinearFunction function_;
    std::vector<double> xs_;
    std::vector<double> ys_;
};
