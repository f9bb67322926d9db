/*
 * Implements the plane similarity and its rotation convention, the 2 x 2 product, the line value,
 * and copying and sorting of index lists.
 */
#include "Geometry/base/PlaneRecords.h"

#include <algorithm>

PLANE_SIMILARITY& PLANE_SIMILARITY::set(double s, const DEVORU2& r, const DEVORU2& t)
{
    scale = s;
    rotation = r;
    shift = t;
    return *this;
}

DEVORU2 PLANE_SIMILARITY::apply(const DEVORU2& p) const
{
    return DEVORU2(scale * (rotation.x * p.x + rotation.y * p.y) + shift.x,
                   scale * (rotation.x * p.y - rotation.y * p.x) + shift.y);
}

DEVORU2 RotateDevoru2(const DEVORU2& r, const DEVORU2& v)
{
    // With r = (cos t, -sin t) this is the usual counter-clockwise turn by t.
    return DEVORU2(r.x * v.x + r.y * v.y, r.x * v.y - r.y * v.x);
}

DEVORU4 Matrix2Product(const DEVORU4& a, const DEVORU4& b)
{
    return DEVORU4(a.x * b.x + a.y * b.z, a.x * b.y + a.y * b.w, a.z * b.x + a.w * b.z, a.z * b.y + a.w * b.w);
}

double LineValue2D(const LINE2& line, const DEVORU2& p) { return line.normal.x * p.x + line.normal.y * p.y + line.c; }

INDEX_LIST& INDEX_LIST::operator=(const INDEX_LIST& other)
{
    // Resizing keeps no contents, so a self-copy must leave before it.
    if (&other == this)
        return *this;
    resize(other.count);
    std::copy(other.data, other.data + other.count, data);
    return *this;
}

ARRAY_VIEW<int>& SortIndicesAscending(ARRAY_VIEW<int>& out, int* indices, int n)
{
    for (int i = 1; i < n; ++i) {
        const int v = indices[i];
        int j = i;
        for (; j > 0 && indices[j - 1] > v; --j)
            indices[j] = indices[j - 1];
        indices[j] = v;
    }
    // out refers to the caller's array rather than a copy, so that array must outlive the view.
    out.data = indices;
    out.count = n;
    return out;
}
