/*
 * Holds outlines as copied points and collects polygon pointers in an array that owns them.
 * Polygons enter through add or set, and freeing the array frees each one it still holds. Both
 * classes delete themselves in free and have private destructors, so they must be created with
 * new.
 */
#include "scan/PolygonArray.h"

// A null pointer or a count of zero or less gives an empty polygon.
OUTLINE_POLYGON::OUTLINE_POLYGON(const DEVORU* points, int count)
    : points_(points, points + (count > 0 && points ? count : 0))
{
}

int OUTLINE_POLYGON::getCount() const
{
    return static_cast<int>(points_.size());
}

const DEVORU* OUTLINE_POLYGON::getPoint(int i) const
{
    return i >= 0 && i < getCount() ? &points_[static_cast<size_t>(i)] : nullptr;
}

DEVORU* OUTLINE_POLYGON::getPoint(int i)
{
    return i >= 0 && i < getCount() ? &points_[static_cast<size_t>(i)] : nullptr;
}

void OUTLINE_POLYGON::free()
{
    delete this;
}

POLYGON_ARRAY::POLYGON_ARRAY(int n) : polygons_(static_cast<size_t>(n > 0 ? n : 0), nullptr) {}

void POLYGON_ARRAY::add(IPolygon3D* polygon)
{
    if (polygon)
        polygons_.push_back(polygon);
}

bool POLYGON_ARRAY::set(IPolygon3D* polygon, int i)
{
    if (!polygon || i < 0 || i >= getCount())
        return false;
    IPolygon3D*& slot = polygons_[static_cast<size_t>(i)];
    // Setting the polygon a slot already holds must not free it, or the slot would keep a dangling
    // pointer.
    if (slot && slot != polygon)
        slot->free();
    slot = polygon;
    return true;
}

int POLYGON_ARRAY::getCount() const
{
    return static_cast<int>(polygons_.size());
}

IPolygon3D* POLYGON_ARRAY::getPolygon(int i)
{
    return i >= 0 && i < getCount() ? polygons_[static_cast<size_t>(i)] : nullptr;
}

void POLYGON_ARRAY::free()
{
    delete this;
}

POLYGON_ARRAY::~POLYGON_ARRAY()
{
    for (IPolygon3D* p : polygons_)
        if (p)
            p->free();
}
