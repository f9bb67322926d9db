#pragma once
// Caches of points with their distances to a model's surface, answering
// "is this point inside?" from earlier answers where they prove it: a point
// whose distance to the surface is known decides every point of a ball
// around it. Most recently used entries come first; a bounded cache
// recycles its least recently used entry. Not for two threads at once.
//
// The inside testers built on them: CachedSurfaceTester puts a box and,
// optionally, a convex-hull test in front of a DistanceCache; TesterArray
// holds one surface tester per inclusion body.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "glue_vc/PtrArray.h"

#include <memory>

class POLYHEDRON;
class SurfaceTesterChoice;

// The most entries a cache made with a capacity below 1 ("no limit")
// keeps: answers never depend on the cache, and an unbounded one grows on
// every miss and is scanned linearly. Near a model's surface the scan of
// more entries costs more than the hits they add save.
constexpr int DISTANCE_CACHE_BOUND = 512;

// The number of entries a cache of the given capacity keeps at most.
constexpr int DistanceCacheLimit(int capacity)
{
    return capacity < 1 ? DISTANCE_CACHE_BOUND : capacity;
}

// Entries hold the signed squared distance (negative inside).
class KAVEM_API DistanceCache : public PtrArray {
public:
    // capacity below 1: DISTANCE_CACHE_BOUND. The model is not owned.
    DistanceCache(const POLYHEDRON* model, int capacity);
    ~DistanceCache() override;
    bool isInside(const DEVORU& point);

    const POLYHEDRON* model;
    int capacity;
};

// The surface moved outwards by offset (inwards when negative); entries
// hold the signed distance, exactly 0 when its square lies within 1e-32.
class KAVEM_API OffsetDistanceCache : public PtrArray {
public:
    OffsetDistanceCache(const POLYHEDRON* model, double offset, int capacity);
    ~OffsetDistanceCache() override;
    // True when the point's signed distance to the model is below the
    // offset.
    bool isInside(const DEVORU& point);

    const POLYHEDRON* model;
    int capacity;
    double offset;
};

// "Outside the model?" by the model's vertex box, then (with useHull) a
// DistanceCache over the model's convex hull, then one over the model. Box,
// hull and caches are made on the first query that needs them. The model
// must neither move nor change while the tester lives; it is not owned.
class KAVEM_API CachedSurfaceTester {
public:
    CachedSurfaceTester(const POLYHEDRON* model, int useHull, int capacity);
    CachedSurfaceTester(const CachedSurfaceTester&) = delete;
    CachedSurfaceTester& operator=(const CachedSurfaceTester&) = delete;
    ~CachedSurfaceTester();

    // True when the point lies outside the model; always true for a null
    // model or one without vertices.
    bool isOutside(const DEVORU& point);

    DistanceCache* modelCache = nullptr;
    const POLYHEDRON* model;
    int useHull;
    int capacity;
    DistanceCache* hullCache = nullptr;
    POLYHEDRON* hull = nullptr;  // null also when the model has no hull
    bool boxReady = false;
    double minX = 0, minY = 0, minZ = 0;
    double maxX = 0, maxY = 0, maxZ = 0;
};

// Something an owner hangs on a tester entry; deleted with the entry.
class KAVEM_API TesterExtra {
public:
    virtual ~TesterExtra() = default;
};

// One entry per non-convex inclusion body.
struct TesterEntry {
    POLYHEDRON* body;             // not owned
    std::unique_ptr<TesterExtra> extra;  // may be null
    std::unique_ptr<SurfaceTesterChoice> tester;
};

// A PtrArray of owned TesterEntry records.
class KAVEM_API TesterArray : public PtrArray {
public:
    TesterArray() = default;
    ~TesterArray() override;

    // Appends an entry that takes the tester and the extra object; answers
    // the new count.
    int addTester(POLYHEDRON* body, SurfaceTesterChoice* tester, TesterExtra* extra = nullptr);
    // Entry i; null outside the range.
    TesterEntry* entry(int i) const { return static_cast<TesterEntry*>(get(i)); }
    // Destroys every entry in index order (tester, extra object, record),
    // then frees the slots: count and capacity become 0.
    void clear();
};
