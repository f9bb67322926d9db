#include "optimise/SurfaceTesters.h"

#include "Geometry/DIAMOND/Polyhedron.h"
#include "Geometry/PolyhedronDistance.h"
#include "crystal/DistanceCacheWalk.h"
#include "crystal/DistanceCaches.h"
#include "document/InclusionTree.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"

#include <cmath>

bool OwnSurfaceDistance::Distance(double* out, const DEVORU* points, int count)
{
    if (!model_)
        return false;
    for (int i = 0; i < count; ++i) {
        const double d2 = PointDistanceToPolyhedron(model_, points[i]);
        out[i] = d2 < -1e-100 ? -std::sqrt(-d2) : d2 > 1e-100 ? std::sqrt(d2) : 0.0;
    }
    return true;
}

OwnSurfaceInside::OwnSurfaceInside(SurfaceDistance* distance, bool cached, int capacity)
    : distance_(distance), capacity_(capacity), cached_(cached)
{
}

OwnSurfaceInside::~OwnSurfaceInside()
{
    FreeCacheEntries(entries_);
    if (distance_)
        distance_->Free();
}

void OwnSurfaceInside::SetModel(const POLYHEDRON* model)
{
    if (cached_)
        FreeCacheEntries(entries_);
    distance_->SetModel(model);
}

bool OwnSurfaceInside::Inside(bool* out, const DEVORU* points, int count)
{
    for (int i = 0; i < count; ++i) {
        if (cached_) {
            const int answer = CacheLookUp(
                entries_, capacity_, points[i],
                [this](const CacheEntry& e, const DEVORU& p) { return DecideByDistance(e, p, bound_); },
                [this](const DEVORU& p, double& value) { return distance_->Distance(&value, &p, 1); },
                [this](double value) { return value < bound_; });
            if (answer < 0)
                return false;
            if (answer == 0) {
                *out = false;
                return true;
            }
            continue;
        }
        double d = 0;
        if (!distance_->Distance(&d, &points[i], 1))
            return false;
        if (d > bound_) {
            *out = false;
            return true;
        }
    }
    *out = true;
    return true;
}

bool OwnSurfaceInside::Outside(bool* out, const DEVORU* points, int count)
{
    for (int i = 0; i < count; ++i) {
        double d = 0;
        if (!distance_->Distance(&d, &points[i], 1))
            return false;
        if (d < bound_) {
            *out = false;
            return true;
        }
    }
    *out = true;
    return true;
}

SurfaceInside* MakeSurfaceInside(const POLYHEDRON* model, int capacity)
{
    const uint32_t word = SurfaceOptionWord;
    // The outside distances are asked for (a missing module is reported);
    // the engine's own serve until their guarded tester is built.
    if ((word & 1) && (word & 8))
        SurfaceStationOrNotice();
    const bool cached = !(word & 1) || !(word & 4);
    SurfaceInside* inside = new OwnSurfaceInside(new OwnSurfaceDistance, cached, capacity);
    inside->SetModel(model);
    return inside;
}

BoxedOutsideTester::BoxedOutsideTester(const POLYHEDRON* model, int useHull, int capacity)
    : model_(model), useHull_(useHull), capacity_(capacity)
{
}

BoxedOutsideTester::~BoxedOutsideTester()
{
    if (inner_)
        inner_->Free();
    if (hullInside_)
        hullInside_->Free();
    delete hull_;
}

bool BoxedOutsideTester::isOutside(const DEVORU& p)
{
    if (!boxReady_) {
        if (!model_ || model_->vertexCount == 0 || !model_->vertices)
            return true;
        min_ = max_ = model_->vertices[0];
        for (int i = 1; i < model_->vertexCount; ++i) {
            const DEVORU& v = model_->vertices[i];
            min_ = DEVORU(std::min(min_.x, v.x), std::min(min_.y, v.y), std::min(min_.z, v.z));
            max_ = DEVORU(std::max(max_.x, v.x), std::max(max_.y, v.y), std::max(max_.z, v.z));
        }
        boxReady_ = true;
    }
    if (p.x < min_.x || p.x > max_.x || p.y < min_.y || p.y > max_.y || p.z < min_.z || p.z > max_.z)
        return true;
    bool outside = false;
    if (useHull_) {
        if (!hullMade_) {
            hull_ = ConvexHullOfDiamond(model_);
            hullInside_ = MakeSurfaceInside(hull_, capacity_);
            hullMade_ = true;
        }
        if (!hullInside_->Outside(&outside, &p, 1))
            return false;
        if (outside)
            return true;
    }
    if (!inner_)
        inner_ = MakeSurfaceInside(model_, capacity_);
    if (!inner_->Outside(&outside, &p, 1))
        return false;
    return outside;
}

SurfaceTesterChoice::SurfaceTesterChoice(const POLYHEDRON* model, int useHull, int capacity)
{
    if (SurfaceOptionWord & 1)
        boxed_ = new BoxedOutsideTester(model, useHull, capacity);
    else
        cached_ = new CachedSurfaceTester(model, useHull, capacity);
}

SurfaceTesterChoice::~SurfaceTesterChoice()
{
    delete cached_;
    delete boxed_;
}

bool SurfaceTesterChoice::isOutside(const DEVORU& point)
{
    if (boxed_)
        return boxed_->isOutside(point);
    if (cached_)
        return cached_->isOutside(point);
    return true;
}

InsideTesterChoice::InsideTesterChoice(const POLYHEDRON* model, int capacity)
    : model_(model), capacity_(capacity), useNew_(SurfaceOptionWord & 1)
{
    if (!useNew_)
        cache_ = new DistanceCache(model, capacity);
}

InsideTesterChoice::~InsideTesterChoice()
{
    delete cache_;
    if (inner_)
        inner_->Free();
}

bool InsideTesterChoice::isInside(const DEVORU& point)
{
    if (cache_)
        return cache_->isInside(point);
    if (!inner_)
        inner_ = MakeSurfaceInside(model_, capacity_);
    bool inside = false;
    return inner_->Inside(&inside, &point, 1) && inside;
}
