/*
 * Answers inside and outside questions about a polyhedron with as few distance measurements as it
 * can. Both caches hand CacheLookUp three steps: decide from a stored entry, measure on a miss,
 * and turn the measured value into an answer. CachedSurfaceTester asks the cheapest question
 * first, the vertex box, then the hull if wanted, then the model, and stops at the first that says
 * outside. TesterArray manages the ownership of its records.
 */
#include "optimise/DistanceCaches.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Geometry/polyhedron/PolyhedronDistance.h"
#include "optimise/DistanceCacheWalk.h"
#include "document/InclusionTree.h"
#include "optimise/SurfaceTesters.h"

#include <cmath>

DistanceCache::DistanceCache(const POLYHEDRON* m, int c) : model(m), capacity(c) {}

DistanceCache::~DistanceCache()
{
    FreeCacheEntries(*this);
}

bool DistanceCache::isInside(const DEVORU& point)
{
    return CacheLookUp(
               *this, capacity, point,
               [](const CacheEntry& e, const DEVORU& p) {
                   // Entries hold squared distances, so squares are compared and no root is taken.
                   // A value of 4 (distance 2, outside) decides points with s up to 4; a value of
                   // -4 needs s below 4, since a point exactly on that ball may lie on the
                   // surface, which counts as outside.
                   const DEVORU v = p - e.point;
                   const double s = v | v;
                   if (e.value >= 0 && s <= e.value)
                       return 0;
                   if (e.value < 0 && s < -e.value)
                       return 1;
                   return -1;
               },
               [this](const DEVORU& p, double& value) {
                   value = PointDistanceToPolyhedron(model, p);
                   return true;
               },
               [](double value) { return value < 0; }) == 1;
}

OffsetDistanceCache::OffsetDistanceCache(const POLYHEDRON* m, double o, int c) : model(m), capacity(c), offset(o) {}

OffsetDistanceCache::~OffsetDistanceCache()
{
    FreeCacheEntries(*this);
}

bool OffsetDistanceCache::isInside(const DEVORU& point)
{
    // With offset 0.1, an entry of value 0.5 answers outside for points within 0.4 of it, and one
    // of value -0.2 answers inside for points closer than 0.3.
    return CacheLookUp(
               *this, capacity, point,
               [this](const CacheEntry& entry, const DEVORU& p) { return DecideByDistance(entry, p, offset); },
               [this](const DEVORU& p, double& value) {
                   const double t = PointDistanceToPolyhedron(model, p);
                   // The root is taken of the magnitude and the sign put back, as std::sqrt of a
                   // negative number is NaN: t = -0.25 gives -0.5.
                   value = t > 1e-32 ? std::sqrt(t) : t < -1e-32 ? -std::sqrt(-t) : 0.0;
                   return true;
               },
               [this](double value) { return value < offset; }) == 1;
}

CachedSurfaceTester::CachedSurfaceTester(const POLYHEDRON* m, int h, int c) : model(m), useHull(h), capacity(c) {}

CachedSurfaceTester::~CachedSurfaceTester()
{
    delete modelCache;
    delete hullCache;
    delete hull;
}

bool CachedSurfaceTester::isOutside(const DEVORU& p)
{
    if (!boxReady) {
        if (!model || model->vertexCount == 0 || !model->vertices)
            return true;
        const DEVORU& first = model->vertices[0];
        minX = maxX = first.x;
        minY = maxY = first.y;
        minZ = maxZ = first.z;
        for (int i = 1; i < model->vertexCount; ++i) {
            const DEVORU& v = model->vertices[i];
            // One else-if per axis is enough because both limits start at the first vertex: a
            // value below the minimum cannot also exceed the maximum.
            if (v.x < minX)
                minX = v.x;
            else if (v.x > maxX)
                maxX = v.x;
            if (v.y < minY)
                minY = v.y;
            else if (v.y > maxY)
                maxY = v.y;
            if (v.z < minZ)
                minZ = v.z;
            else if (v.z > maxZ)
                maxZ = v.z;
        }
        boxReady = true;
    }
    if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY || p.z < minZ || p.z > maxZ)
        return true;
    if (useHull) {
        // The test is on hullCache because hull may stay null; a test on hull would then build the
        // hull and a new cache on every query.
        if (!hullCache) {
            // A model without a hull (flat) has no inside: the cache over
            // null answers "outside" for every point.
            hull = ConvexHullOfDiamond(model);
            hullCache = new DistanceCache(hull, capacity);
        }
        if (!hullCache->isInside(p))
            return true;
    }
    if (!modelCache)
        modelCache = new DistanceCache(model, capacity);
    return !modelCache->isInside(p);
}

TesterArray::~TesterArray()
{
    clear();
}

int TesterArray::addTester(POLYHEDRON* body, SurfaceTesterChoice* tester, TesterExtra* extra)
{
    return add(
        new TesterEntry{body, std::unique_ptr<TesterExtra>(extra), std::unique_ptr<SurfaceTesterChoice>(tester)});
}

void TesterArray::clear()
{
    for (int i = 0; i < getCount(); ++i) {
        delete entry(i);
    }
    PtrArray::clear();
}
