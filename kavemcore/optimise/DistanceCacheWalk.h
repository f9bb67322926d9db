#pragma once
// The walk shared by the ball caches of the inside tests: entries of a
// point and its measured value in a PtrArray, most recently used first.

#include "optimise/DistanceCaches.h"

struct CacheEntry {
    DEVORU point;
    double value;
};

// decide(entry, point) answers 1 inside, 0 outside, -1 undecided; a
// deciding entry moves to the front and its answer is returned. On a miss
// measure(point, value) gives the value (false: the answer is -1 and the
// cache stays as it was); the entry (new, or the last one recycled when
// DistanceCacheLimit(capacity) entries are held) takes the point and the
// value, goes to the front and answers verdict(value) (1 or 0).
template <class DECIDE, class MEASURE, class VERDICT>
int CacheLookUp(PtrArray& entries, int capacity, const DEVORU& point, DECIDE decide, MEASURE measure,
                VERDICT verdict)
{
    for (int i = 0; i < entries.getCount(); ++i) {
        const int answer = decide(*static_cast<CacheEntry*>(entries.get(i)), point);
        if (answer >= 0) {
            if (i > 0)
                entries.moveToFront(i);
            return answer;
        }
    }
    double value = 0;
    if (!measure(point, value))
        return -1;
    CacheEntry* entry = nullptr;
    if (entries.getCount() >= DistanceCacheLimit(capacity))
        entry = static_cast<CacheEntry*>(entries.removeAt(entries.getCount() - 1));
    if (!entry)
        entry = new CacheEntry;
    entry->point = point;
    entry->value = value;
    entries.insert(entry, 0);
    return verdict(value) ? 1 : 0;
}

// Deletes every entry and frees the slots.
inline void FreeCacheEntries(PtrArray& entries)
{
    for (int i = 0; i < entries.getCount(); ++i)
        delete static_cast<CacheEntry*>(entries.get(i));
    entries.clear();
}

// The ball rule of signed distances v against a bound: outside when
// v - bound >= 0 and the point lies within v - bound of the entry's point;
// inside when v - bound < 0 and it lies strictly within bound - v.
inline int DecideByDistance(const CacheEntry& entry, const DEVORU& p, double bound)
{
    const double e = entry.value - bound;
    const double r = abs(p - entry.point);
    if (e >= 0 && r <= e)
        return 0;
    if (e < 0 && r < -e)
        return 1;
    return -1;
}
