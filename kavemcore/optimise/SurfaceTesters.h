#pragma once
// Inside and distance tests of points against a model, with the
// implementation chosen by SurfaceOptionWord: the engine's own distance
// computation with or without a ball cache, and the holders that choose
// between these testers and the older ones of the distance caches by bit 0
// of the word (read when the holder is made). Distances are signed:
// negative inside, in model units. Models are not owned and must outlive
// the testers; no tester is for two threads at once.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"

class CachedSurfaceTester;
class DistanceCache;
class POLYHEDRON;
struct WorldModelRecord;

// Signed distances of points to a model's surface.
class KAVEM_API SurfaceDistance {
public:
    virtual int version() = 0;
    virtual void SetModel(const POLYHEDRON* model) = 0;
    // One signed distance per point; false when they could not be had.
    virtual bool Distance(double* out, const DEVORU* points, int count) = 0;
    // Releases the object.
    virtual void Free() = 0;

protected:
    virtual ~SurfaceDistance() = default;
};

// Whether points lie within a bound of a model's inside.
class KAVEM_API SurfaceInside {
public:
    virtual int version() = 0;
    virtual void SetModel(const POLYHEDRON* model) = 0;
    // The distance up to which a point counts as inside (initially 0).
    virtual void SetBound(double bound) = 0;
    // *out: every point lies inside. False when a distance could not be
    // had (*out then undefined).
    virtual bool Inside(bool* out, const DEVORU* points, int count) = 0;
    // *out: every point lies at the bound or beyond.
    virtual bool Outside(bool* out, const DEVORU* points, int count) = 0;
    // Releases the object and what it owns.
    virtual void Free() = 0;

protected:
    virtual ~SurfaceInside() = default;
};

// The engine's own distance: the signed square root of the squared
// distance, 0 within 1e-100; false without a model.
class KAVEM_API OwnSurfaceDistance final : public SurfaceDistance {
public:
    int version() override { return 1; }
    void SetModel(const POLYHEDRON* model) override { model_ = model; }
    bool Distance(double* out, const DEVORU* points, int count) override;
    void Free() override { delete this; }

private:
    const POLYHEDRON* model_ = nullptr;
};

// The engine's own inside test over a distance object it owns. The cached
// form keeps balls of computed distances, most recently used first; a
// capacity below 1 keeps DISTANCE_CACHE_BOUND of them.
class KAVEM_API OwnSurfaceInside final : public SurfaceInside {
public:
    // Takes the distance object; cached or plain by the flag.
    OwnSurfaceInside(SurfaceDistance* distance, bool cached, int capacity);

    int version() override { return 1; }
    // The cached form forgets every entry first.
    void SetModel(const POLYHEDRON* model) override;
    void SetBound(double bound) override { bound_ = bound; }
    bool Inside(bool* out, const DEVORU* points, int count) override;
    bool Outside(bool* out, const DEVORU* points, int count) override;
    void Free() override { delete this; }

    bool cached() const { return cached_; }
    SurfaceDistance* distance() const { return distance_; }
    // Entries of the ball cache, most recently used first.
    int entryCount() const { return entries_.getCount(); }
    // The point of entry i, or null.
    const DEVORU* entryPoint(int i) const;

private:
    ~OwnSurfaceInside() override;

    SurfaceDistance* distance_;
    PtrArray entries_;
    double bound_ = 0;
    int capacity_;
    bool cached_;
};

// A new inside test of the model chosen by SurfaceOptionWord S, the model
// already set; the caller calls Free. Bit 0 clear: the cached own test.
// Else the surface module's inside test (bit 1), or the own test, plain
// with bit 2, over the module's distance (bit 3) or the own one; bit 4
// compares that distance with a second (the module's with bit 5, and its
// debugger). What the module does not give is the engine's own.
KAVEM_API SurfaceInside* MakeSurfaceInside(const POLYHEDRON* model, int capacity);

// The largest absolute distance of other's vertices from model's surface,
// by the surface module's distance; false without the module, when the
// model cannot be triangulated, when other has no vertices or the
// distances fail (*out unchanged).
KAVEM_API bool MaxSurfaceDistance(double* out, const POLYHEDRON* model, const POLYHEDRON* other);

// "Outside the model?" by the vertex box, then (with the hull flag) the
// model's convex hull, then the model, through MakeSurfaceInside testers
// made on first need.
class KAVEM_API BoxedOutsideTester {
public:
    BoxedOutsideTester(const POLYHEDRON* model, int useHull, int capacity);
    BoxedOutsideTester(const BoxedOutsideTester&) = delete;
    BoxedOutsideTester& operator=(const BoxedOutsideTester&) = delete;
    ~BoxedOutsideTester();

    // A failed inner call answers "not outside".
    bool isOutside(const DEVORU& point);

    SurfaceInside* modelInside() const { return inner_; }
    SurfaceInside* hullInside() const { return hullInside_; }

private:
    const POLYHEDRON* model_;
    int useHull_;
    int capacity_;
    SurfaceInside* inner_ = nullptr;
    POLYHEDRON* hull_ = nullptr;
    SurfaceInside* hullInside_ = nullptr;
    bool hullMade_ = false;
    bool boxReady_ = false;
    DEVORU min_{0, 0, 0};
    DEVORU max_{0, 0, 0};
};

// One of the two outside testers of a model: BoxedOutsideTester when bit 0
// of SurfaceOptionWord is set at construction, else CachedSurfaceTester.
class KAVEM_API SurfaceTesterChoice {
public:
    SurfaceTesterChoice(const POLYHEDRON* model, int useHull, int capacity);
    SurfaceTesterChoice(const SurfaceTesterChoice&) = delete;
    SurfaceTesterChoice& operator=(const SurfaceTesterChoice&) = delete;
    ~SurfaceTesterChoice();

    // True when the point lies outside the model, and when no tester is
    // held.
    bool isOutside(const DEVORU& point);
    bool accepts(const DEVORU& point) { return isOutside(point); }

    CachedSurfaceTester* cachedTester() const { return cached_; }
    BoxedOutsideTester* boxedTester() const { return boxed_; }

private:
    CachedSurfaceTester* cached_ = nullptr;
    BoxedOutsideTester* boxed_ = nullptr;
};

// One of the two inside testers of a model, chosen by bit 0 of
// SurfaceOptionWord at construction: a MakeSurfaceInside tester made on
// first use (bit set), else a DistanceCache.
class KAVEM_API InsideTesterChoice {
public:
    InsideTesterChoice(const POLYHEDRON* model, int capacity);
    InsideTesterChoice(const InsideTesterChoice&) = delete;
    InsideTesterChoice& operator=(const InsideTesterChoice&) = delete;
    ~InsideTesterChoice();

    // True when the point lies inside the model (false when the inner call
    // fails).
    bool isInside(const DEVORU& point);

    DistanceCache* distanceCache() const { return cache_; }
    SurfaceInside* surfaceInside() const { return inner_; }

private:
    const POLYHEDRON* model_;
    int capacity_;
    bool useNew_;
    DistanceCache* cache_ = nullptr;
    SurfaceInside* inner_ = nullptr;
};

// An outside tester of the model in its own placement, taken from the
// world model cache and handed back when destroyed.
class KAVEM_API PooledOutsideTester {
public:
    explicit PooledOutsideTester(const POLYHEDRON* model);
    PooledOutsideTester(const PooledOutsideTester&) = delete;
    PooledOutsideTester& operator=(const PooledOutsideTester&) = delete;
    ~PooledOutsideTester();

    // True when the point lies outside the model, and when the cache gave
    // no tester.
    bool test(const DEVORU& point);

    WorldModelRecord* record() const { return record_; }

private:
    WorldModelRecord* record_;
};
