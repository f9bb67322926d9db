/*
 * Answers whether points lie inside or outside a polyhedron, and how far they are from its
 * surface, from signed distances. MakeSurfaceInside turns the bits of SurfaceOptionWord into a
 * tester over a distance object, which the tester then owns and frees. The holder classes further
 * down choose between such a tester and the older cached ones when they are constructed, and put
 * off costly parts such as the convex hull until a point needs them. A failed distance call
 * travels up as a false return, which the holders over these testers answer as a plain no.
 */
#include "optimise/SurfaceTesters.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "optimise/DistanceCacheWalk.h"
#include "optimise/DistanceCaches.h"
#include "document/InclusionTree.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/OptionWords.h"
#include "optimise/SurfaceGuards.h"
#include "optimise/WorldModelCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool OwnSurfaceDistance::Distance(double* out, const DEVORU* points, int count)
{
    if (!model_)
        return false;
    for (int i = 0; i < count; ++i) {
        // The squared distance carries the sign, so the root is taken of its magnitude and the
        // sign put back: -4 gives -2, 9 gives 3.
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

const DEVORU* OwnSurfaceInside::entryPoint(int i) const
{
    if (i < 0 || i >= entries_.getCount())
        return nullptr;
    return &static_cast<const CacheEntry*>(entries_.get(i))->point;
}

void OwnSurfaceInside::SetModel(const POLYHEDRON* model)
{
    // The entries hold distances to the previous model and would give wrong answers for the new
    // one. The plain form never fills the list, so it has nothing to drop.
    if (cached_)
        FreeCacheEntries(entries_);
    distance_->SetModel(model);
}

bool OwnSurfaceInside::Inside(bool* out, const DEVORU* points, int count)
{
    // Stops at the first point that is not inside: with bound 0 and distances -1, 2, -3 the third
    // is never computed. No points at all answer true.
    for (int i = 0; i < count; ++i) {
        if (cached_) {
            // The look-up answers negative for a failed distance, 0 for not inside and positive
            // for inside. The bound is handed in on every call and the entries are not cleared by
            // SetBound.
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
        // A distance equal to the bound passes here, and it passes in Outside as well.
        if (d > bound_) {
            *out = false;
            return true;
        }
    }
    *out = true;
    return true;
}

// Computes a fresh distance for every point it reaches, even in the cached form. It is not the
// negation of Inside: at bound 0, two points with distances -1 and 1 make both answers false.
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

namespace {

// A distance object by the word: the module's, guarded, when bit asks for
// it and the module gives one, else the engine's own. *raw gets the
// module's object (or null).
SurfaceDistance* SurfaceTestersDistance(bool outside, ISurfaceDistance** raw = nullptr)
{
    auto* given = outside ? static_cast<ISurfaceDistance*>(QuerySurfaceInterface(IID_ISurfaceDistance)) : nullptr;
    // The wrapper made below frees the module's object, so *raw is only borrowed and must not be
    // used after the returned distance is freed.
    if (raw)
        *raw = given;
    if (given)
        return new GuardedSurfaceDistance(given, true);
    return new OwnSurfaceDistance;
}

}  // namespace

SurfaceInside* MakeSurfaceInside(const POLYHEDRON* model, int capacity)
{
    // Read once, so that all the choices below come from the same value even if the option changes
    // meanwhile.
    const uint32_t word = SurfaceOptionWord;
    SurfaceInside* inside = nullptr;
    if (!(word & 1)) {
        inside = new OwnSurfaceInside(new OwnSurfaceDistance, true, capacity);
    } else if (auto* outside = (word & 2) ? static_cast<ISurfaceInside*>(QuerySurfaceInterface(IID_ISurfaceInside))
                                          : nullptr) {
        // The module's own inside test replaces the whole chain, so the capacity and bits 2 to 5
        // play no part here.
        inside = new GuardedSurfaceInside(outside, true);
    } else {
        // Also reached when bit 1 is set but the module gives no inside test. Word 1 gives the
        // cached test over the own distance, word 5 the plain one, word 9 the cached one over the
        // module's distance.
        SurfaceDistance* distance = SurfaceTestersDistance(word & 8);
        if (word & 0x10) {
            ISurfaceDistance* raw = nullptr;
            SurfaceDistance* slave = SurfaceTestersDistance(word & 0x20, &raw);
            // The debugger is asked for only when the second distance really came from the module.
            // Word 0x11 compares two own distances without one.
            IOptimizationDebugger* debugger =
                raw ? static_cast<IOptimizationDebugger*>(QuerySurfaceInterface(IID_IOptimizationDebugger)) : nullptr;
            distance = new SurfaceDistanceComparator(distance, slave, new GuardedDebugger(debugger), raw);
        }
        inside = new OwnSurfaceInside(distance, !(word & 4), capacity);
    }
    inside->SetModel(model);
    return inside;
}

bool MaxSurfaceDistance(double* out, const POLYHEDRON* model, const POLYHEDRON* other)
{
    if (!model || !other || other->vertexCount <= 0 || !other->vertices)
        return false;
    auto* outside = static_cast<ISurfaceDistance*>(QuerySurfaceInterface(IID_ISurfaceDistance));
    if (!outside)
        return false;
    // The guarded wrapper triangulates and frees the module's object; a
    // model it cannot triangulate answers false, as the module cannot take it.
    auto* distance = new GuardedSurfaceDistance(outside, true);
    distance->SetModel(model);
    bool done = false;
    // Known only after SetModel. A wrapper that fell back to the engine's own distance would not
    // give the module's answer, so nothing is measured then.
    if (!distance->usesOwn()) {
        std::vector<double> distances(static_cast<size_t>(other->vertexCount), 0.0);
        done = distance->Distance(distances.data(), other->vertices, other->vertexCount);
        if (done) {
            double largest = 0;
            // Vertices inside the model have negative distances, so the size counts: 0.5 and -2
            // give 2.
            for (const double d : distances)
                largest = std::max(largest, std::fabs(d));
            *out = largest;
        }
    }
    distance->Free();
    return done;
}

BoxedOutsideTester::BoxedOutsideTester(const POLYHEDRON* model, int useHull, int capacity)
    : model_(model), useHull_(useHull), capacity_(capacity)
{
}

BoxedOutsideTester::~BoxedOutsideTester()
{
    if (inner_)
        inner_->Free();
    // The hull's tester was given a pointer to hull_, so it goes before the hull itself.
    if (hullInside_)
        hullInside_->Free();
    delete hull_;
}

bool BoxedOutsideTester::isOutside(const DEVORU& p)
{
    if (!boxReady_) {
        // boxReady_ stays false here, so an empty model is checked again on the next call. Once
        // built, the box is kept, and the model's vertices must not move afterwards.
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
    // A point exactly on a face of the box is not settled here and goes on to the slower tests.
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
        // The hull contains the whole model, so outside the hull means outside the model. A point
        // within the hull may still lie in a hollow and needs the model's own test.
        if (outside)
            return true;
    }
    if (!inner_)
        inner_ = MakeSurfaceInside(model_, capacity_);
    if (!inner_->Outside(&outside, &p, 1))
        return false;
    // The bound is still 0, so a point exactly on the surface counts as outside.
    return outside;
}

SurfaceTesterChoice::SurfaceTesterChoice(const POLYHEDRON* model, int useHull, int capacity)
{
    // Just one of the two pointers is set, and the destructor and isOutside rely on the other
    // staying null. MakeSurfaceInside reads the word again when the boxed tester first needs it.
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
    // cache_ is set exactly when the older tester was chosen, so it serves as the switch here.
    if (cache_)
        return cache_->isInside(point);
    if (!inner_)
        inner_ = MakeSurfaceInside(model_, capacity_);
    bool inside = false;
    return inner_->Inside(&inside, &point, 1) && inside;
}

// The record tests against its own copy of the polyhedron, so later changes to the model do not
// reach this tester.
PooledOutsideTester::PooledOutsideTester(const POLYHEDRON* model) : record_(AcquireWorldModel(model, CONFORM()))
{
}

PooledOutsideTester::~PooledOutsideTester()
{
    ReleaseWorldModel(record_);
}

bool PooledOutsideTester::test(const DEVORU& point)
{
    return !record_ || !record_->tester || record_->tester->isOutside(point);
}
