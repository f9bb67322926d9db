#pragma once
// The vertex of a point set that lies deepest inside a polyhedron, with the
// surface point nearest to it and the outward normal there. Every answered
// point is cached: a cached point at distance r from a new one bounds the
// new one's signed distance from below by its own distance minus r, so a
// point whose bound lies above the best answer is skipped without a query.
//
// Signed distances are negative inside, positive outside; smaller is
// deeper. The cache only grows: make one finder for one set-up over one
// point set and drop it afterwards. One thread at a time.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

class POLYHEDRON;

// -sqrt(-x) below 0, sqrt(x) above 1e-32, 0 in between.
KAVEM_API double SignedSqrt(double x);
// The component of b along a: (a | b) / (a | a) a. A zero a has no
// direction: that is reported through debug_printf with the caller's label
// (naming the call site) and the zero vector is answered.
KAVEM_API DEVORU ProjectOnto(const DEVORU& a, const DEVORU& b, const char* label);

class KAVEM_API SurfaceDistanceFinder {
public:
    // The surface stays the caller's and must outlive the finder.
    explicit SurfaceDistanceFinder(const POLYHEDRON* polyhedron);
    SurfaceDistanceFinder(const SurfaceDistanceFinder&) = delete;
    SurfaceDistanceFinder& operator=(const SurfaceDistanceFinder&) = delete;

    // The nearest surface feature of one point: outward normal, signed
    // distance and surface point. No cache, no best answer. False when the
    // surface gives no feature.
    bool query(const DEVORU& point, DEVORU& normal, double& distance, DEVORU& surfacePoint) const;
    // Caches the point's answer unless the cache rules it out; true when
    // it became the new best answer (strictly deeper), and then the
    // outputs describe it.
    bool offerPoint(DEVORU& normal, double* distance, DEVORU* surfacePoint, const DEVORU& point);
    // Offers every vertex of the polyhedron, mapped by the placement when
    // given. True when one of them became the best answer; the outputs
    // then describe the deepest of them (vertex: the mapped position). The
    // best answer carries over between calls.
    bool deepestVertex(DEVORU& normal, double* distance, DEVORU* surfacePoint, DEVORU* vertex,
                       const POLYHEDRON& polyhedron, const CONFORM* placement);

    bool hasBest() const { return hasBest_; }
    double bestDistance() const { return bestDistance_; }
    const DEVORU& bestNormal() const { return bestNormal_; }
    const DEVORU& bestPoint() const { return bestPoint_; }
    const DEVORU& bestSurfacePoint() const { return bestSurfacePoint_; }
    // Points answered so far.
    int cacheSize() const { return static_cast<int>(cache_.size()); }

private:
    struct CacheEntry {
        DEVORU point;
        double distance;
        DEVORU surfacePoint;
    };

    // True when a cached answer proves the point cannot beat the best.
    bool ruledOut(const DEVORU& point) const;
    // Cache test, query and cache entry; true when the point is the new
    // best (stored).
    bool offer(const DEVORU& point);

    const POLYHEDRON* polyhedron_;
    std::vector<CacheEntry> cache_;
    bool hasBest_ = false;
    double bestDistance_ = 0;
    DEVORU bestNormal_{0, 0, 0};
    DEVORU bestPoint_{0, 0, 0};
    DEVORU bestSurfacePoint_{0, 0, 0};
};
