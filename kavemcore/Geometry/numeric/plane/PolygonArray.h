#pragma once
// Lists of space polygons handed out by the engine library: outlines and
// refracted views. Both interfaces are freed through their own free, so
// their memory is always allocated and released inside the library. Their
// virtual slots keep this order across the library boundary.

#include "KavemApi.h"
#include "devoru/Devoru.h"

// One polygon: a counted array of points, closing from the last point to
// the first.
class KAVEM_API IPolygon3D {
public:
    virtual int getCount() const = 0;
    // The address of point i; null outside 0 .. count - 1.
    virtual const DEVORU* getPoint(int i) const = 0;
    virtual DEVORU* getPoint(int i) = 0;
    // Frees the points and the polygon.
    virtual void free() = 0;

protected:
    ~IPolygon3D() = default;
};

class KAVEM_API IPolygonArray {
public:
    virtual int getCount() const = 0;
    // Polygon i; null outside 0 .. count - 1.
    virtual IPolygon3D* getPolygon(int i) = 0;
    // Frees every polygon, then the array.
    virtual void free() = 0;

protected:
    ~IPolygonArray() = default;
};
