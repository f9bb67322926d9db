#pragma once
// Caches of points with their distances to a model's surface, answering
// "is this point inside?" from earlier answers where they prove it: a point
// whose distance to the surface is known decides every point of a ball
// around it. Most recently used entries come first; a bounded cache
// recycles its least recently used entry. Not for two threads at once.

#include "devoru/Devoru.h"
#include "mainlib/PtrArray.h"

class POLYHEDRON;

// Entries hold the signed squared distance (negative inside).
class DistanceCache : public PtrArray {
public:
    // capacity below 1: no limit. The model is not owned.
    DistanceCache(const POLYHEDRON* model, int capacity);
    ~DistanceCache() override;
    bool isInside(const DEVORU& point);

    const POLYHEDRON* model;
    int capacity;
};

// The surface moved outwards by offset (inwards when negative); entries
// hold the signed distance.
class OffsetDistanceCache : public PtrArray {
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
