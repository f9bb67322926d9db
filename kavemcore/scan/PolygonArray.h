#pragma once
// The engine's polygons and polygon arrays behind the interfaces it hands
// out.

#include "Geometry/numeric/plane/PolygonArray.h"

#include <vector>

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
    // n empty slots (none for n <= 0) for set to fill.
    explicit POLYGON_ARRAY(int n);
    // Takes over the polygon (null is not added).
    void add(IPolygon3D* polygon);
    // Takes over the polygon into slot i, freeing one held there; false
    // for a null polygon or i outside the slots (the caller keeps it).
    bool set(IPolygon3D* polygon, int i);
    int getCount() const override;
    IPolygon3D* getPolygon(int i) override;
    void free() override;

private:
    ~POLYGON_ARRAY();
    std::vector<IPolygon3D*> polygons_;
};
