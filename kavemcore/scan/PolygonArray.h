#pragma once
// Lists of space polygons handed out by the engine library: outlines and
// refracted views. Both interfaces are freed through their own free, so
// their memory is always allocated and released inside the library.

#include "KavemApi.h"
#include "devoru/Devoru.h"

#include <vector>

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

// The engine's polygon: a copy of the points it is made from.
class OUTLINE_POLYGON final : public IPolygon3D {
public:
    OUTLINE_POLYGON(const DEVORU* points, int count);
    int getCount() const override;
    const DEVORU* getPoint(int i) const override;
    DEVORU* getPoint(int i) override;
    void free() override;

private:
    ~OUTLINE_POLYGON() = default;
    std::vector<DEVORU> points_;
};

// The engine's array; it owns its polygons.
class POLYGON_ARRAY final : public IPolygonArray {
public:
    POLYGON_ARRAY() = default;
    // Takes over the polygon.
    void add(IPolygon3D* polygon);
    int getCount() const override;
    IPolygon3D* getPolygon(int i) override;
    void free() override;

private:
    ~POLYGON_ARRAY();
    std::vector<IPolygon3D*> polygons_;
};
