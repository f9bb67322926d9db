#pragma once
// What a run's source object data makes for a placement process: the
// placement environment over the rough and its restrictions, and the
// testers it hands out (how far a placed diamond can grow in the rough).

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <cstdint>

class DIAMOND_PRICE;
class PlacementTester;

// A tester that also keeps the diamond below a bounding plane.
class KAVEM_API IBoundTester {
public:
    virtual void free() = 0;
    virtual void setModel(DIAMOND_PRICE* model) = 0;
    virtual void setPoints(const DEVORU* vertices, uint16_t count) = 0;
    virtual void reserved() {}
    // As PlacementTester::largestScale, below the plane.
    virtual bool largestScale(double* factor, const CONFORM& placement, const PLANE& bound, double floor) = 0;

protected:
    ~IBoundTester() = default;
};

class KAVEM_API IPlacementEnvironment {
public:
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual void release() = 0;
    // A new tester (the caller frees it), or null.
    virtual PlacementTester* makeTester() = 0;
    virtual IBoundTester* makeBoundTester() = 0;

protected:
    ~IPlacementEnvironment() = default;
};
