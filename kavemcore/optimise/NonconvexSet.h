#pragma once
// A non-convex obstacle as the cut-plan optimiser sees it: a list of convex
// bodies, each a null-terminated list of half-space planes with a value.

#include "KavemApi.h"

struct PLANE;

class KAVEM_API NonconvexSet {
public:
    NonconvexSet() = default;
    NonconvexSet(const NonconvexSet&) = delete;
    NonconvexSet& operator=(const NonconvexSet&) = delete;

    virtual int count() const = 0;
    // The planes of body i, ending in a null; null outside 0 .. count - 1.
    virtual PLANE* const* planes(int i) const = 0;
    // The value of body i; 0 outside 0 .. count - 1.
    virtual double value(int i) const = 0;
    virtual ~NonconvexSet() = default;
};
