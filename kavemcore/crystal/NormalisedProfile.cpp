/*
 * Keeps the raw points in two parallel arrays sorted by x, and builds the piecewise-linear
 * function anew from a scaled copy of y after each change. The public calls take the lock, and
 * rebuildLocked relies on its caller holding it.
 */
#include "crystal/NormalisedProfile.h"

#include <algorithm>
#include <cstddef>

void NormalisedProfile::setEnds(double x0, double x1)
{
    SingleLock lock(&section_, 1);
    xs_ = {x0, x1};
    ys_ = {0.0, 0.0};
    rebuildLocked();
}

void NormalisedProfile::addPoint(double x, double y)
{
    SingleLock lock(&section_, 1);
    const auto at = std::upper_bound(xs_.begin(), xs_.end(), x);
    const std::ptrdiff_t index = at - xs_.begin();
    xs_.insert(at, x);
    ys_.insert(ys_.begin() + index, y);
    rebuildLocked();
}

double NormalisedProfile::value(double x)
{
    SingleLock lock(&section_, 1);
    return function_.value(x);
}

void NormalisedProfile::rebuild()
{
    SingleLock lock(&section_, 1);
    rebuildLocked();
}

int NormalisedProfile::pointCount()
{
    SingleLock lock(&section_, 1);
    return static_cast<int>(xs_.size());
}

void NormalisedProfile::rebuildLocked()
{
    const size_t n = xs_.size();
    double low = 0, scale = 1;
    if (n >= 3) {
        // Inner y values 2, 5 and 4 give low 2 and scale 1/3, so the function gets 0, 1 and 2/3. A
        // nearly flat range keeps scale 1, which avoids dividing by almost zero.
        const auto [lo, hi] = std::minmax_element(ys_.begin() + 1, ys_.end() - 1);
        low = *lo;
        if (*hi - *lo > 1e-6)
            scale = 1 / (*hi - *lo);
    }
    std::vector<double> working(n);
    for (size_t i = 0; i < n; ++i)
        working[i] = (ys_[i] - low) * scale;
    if (n) {
        working.front() = 0;
        working.back() = 0;
    }
    function_.build(xs_.data(), working.data(), static_cast<int>(n), false);
}
