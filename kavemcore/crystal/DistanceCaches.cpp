/*
 * Decides whether a point is inside a surface, measuring the distance when no stored entry settles
 * it. Both isInside methods hand LookUp their own test, measurement and verdict, and LookUp
 * searches, reorders and fills the list, so a query can change the cache. Entries are untyped
 * pointers in the base array, which is why each destructor frees them through FreeEntries.
 */
#include "crystal/DistanceCaches.h"

#include "Geometry/PolyhedronDistance.h"

#include <cmath>

namespace {

struct CacheEntry {
    DEVORU point;
    double value;
};

// The walk shared by both caches. decide(entry, point) answers 1 inside,
// 0 outside, -1 undecided; a deciding entry moves to the front. On a miss
// the entry (new, or the last one recycled when the cache is full) takes
// the point and measure(point), goes to the front and answers through
// verdict(value).
template <class DECIDE, class MEASURE, class VERDICT>
bool LookUp(PtrArray& entries, int capacity, const DEVORU& point, DECIDE decide, MEASURE measure, VERDICT verdict)
{
    for (int i = 0; i < entries.getCount(); ++i) {
        const int answer = decide(*static_cast<CacheEntry*>(entries.get(i)), point);
        if (answer >= 0) {
            if (i > 0)
                entries.moveToFront(i);
            return answer == 1;
        }
    }
    CacheEntry* entry = nullptr;
    // Taking the last entry out before the insert below keeps the count from passing the capacity.
    if (capacity >= 1 && entries.getCount() >= capacity)
        entry = static_cast<CacheEntry*>(entries.removeAt(entries.getCount() - 1));
    if (!entry)
        entry = new CacheEntry;
    entry->point = point;
    entry->value = measure(point);
    entries.insert(entry, 0);
    return verdict(entry->value);
}

void FreeEntries(PtrArray& entries)
{
    for (int i = 0; i < entries.getCount(); ++i)
        delete static_cast<CacheEntry*>(entries.get(i));
    entries.clear();
}

}  // namespace

DistanceCache::DistanceCache(const POLYHEDRON* m, int c) : model(m), capacity(c) {}

DistanceCache::~DistanceCache()
{
    FreeEntries(*this);
}

bool DistanceCache::isInside(const DEVORU& point)
{
    return LookUp(
        *this, capacity, point,
        [](const CacheEntry& e, const DEVORU& p) {
            const DEVORU v = p - e.point;
            // Squared like the stored value, so no root is needed. An entry of -4 lies 2 deep: a
            // point 1.5 away gives 2.25 < 4 and is inside, one exactly 2 away stays undecided.
            const double s = v | v;
            if (e.value >= 0 && s <= e.value)
                return 0;
            if (e.value < 0 && s < -e.value)
                return 1;
            return -1;
        },
        [this](const DEVORU& p) { return PointDistanceToPolyhedron(model, p); },
        [](double value) { return value < 0; });
}

OffsetDistanceCache::OffsetDistanceCache(const POLYHEDRON* m, double o, int c) : model(m), capacity(c), offset(o) {}

OffsetDistanceCache::~OffsetDistanceCache()
{
    FreeEntries(*this);
}

bool OffsetDistanceCache::isInside(const DEVORU& point)
{
    return LookUp(
        *this, capacity, point,
        [this](const CacheEntry& entry, const DEVORU& p) {
            // With offset 5, an entry of 3 gives -2, so points less than 2 away are still below 5;
            // an entry of 8 gives 3, so points up to 3 away are not.
            const double e = entry.value - offset;
            const double r = abs(p - entry.point);
            if (e >= 0 && r <= e)
                return 0;
            if (e < 0 && r < -e)
                return 1;
            return -1;
        },
        [this](const DEVORU& p) {
            // The measurement is a signed square: the root is taken of its size and the sign put
            // back, with values within 1e-32 of zero stored as 0.
            const double t = PointDistanceToPolyhedron(model, p);
            if (t > 1e-32)
                return std::sqrt(t);
            if (t < -1e-32)
                return -std::sqrt(-t);
            return 0.0;
        },
        [this](double value) { return value < offset; });
}
