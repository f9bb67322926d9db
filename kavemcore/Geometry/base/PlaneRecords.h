#pragma once
// Small records shared by the plane shape fits: the plane similarity,
// four- and six-double vectors, fixed line arrays and arrays with inline
// room for small counts.

#include "Geometry/base/Arrays.h"
#include "Geometry/base/SmallArray.h"
#include "devoru/Devoru.h"

// A turn, a scaling and a shift: p -> s R p + shift, with the rotation
// stored as (cos t, -sin t) (DEVORU2::setAngle). The default is the
// identity, not yet valid.
struct PLANE_SIMILARITY {
    double scale = 1;
    DEVORU2 rotation{1, 0};
    DEVORU2 shift{0, 0};
    int valid = 0;

    PLANE_SIMILARITY() = default;

    // Sets the map; valid is left as it is.
    PLANE_SIMILARITY& set(double s, const DEVORU2& r, const DEVORU2& t);
    // (s (r.x p.x + r.y p.y) + shift.x, s (r.x p.y - r.y p.x) + shift.y).
    DEVORU2 apply(const DEVORU2& p) const;
};

// v turned by a rotation in the setAngle convention:
// (r.x v.x + r.y v.y, r.x v.y - r.y v.x).
DEVORU2 RotateDevoru2(const DEVORU2& rotation, const DEVORU2& v);

// Four doubles: a point of a four-parameter search space, or a 2 x 2
// matrix stored by rows (x y / z w).
struct DEVORU4 {
    double x, y, z, w;

    DEVORU4() = default;
    constexpr DEVORU4(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}
    // All four set to value.
    explicit constexpr DEVORU4(double value) : x(value), y(value), z(value), w(value) {}

    DEVORU4& operator+=(const DEVORU4& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        w += v.w;
        return *this;
    }
    DEVORU4& operator-=(const DEVORU4& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        w -= v.w;
        return *this;
    }
    DEVORU4& operator*=(double k)
    {
        x *= k;
        y *= k;
        z *= k;
        w *= k;
        return *this;
    }
    // k times this vector.
    DEVORU4 scaled(double k) const { return DEVORU4(k * x, k * y, k * z, k * w); }
    // The sum of the four products.
    double dot(const DEVORU4& v) const { return x * v.x + y * v.y + z * v.z + w * v.w; }
};

// Six doubles: a point or direction of a six-parameter search space.
struct DEVORU6 {
    double v[6];

    DEVORU6() = default;
    // All six set to value.
    explicit constexpr DEVORU6(double value) : v{value, value, value, value, value, value} {}
    // The six components in order.
    constexpr DEVORU6(double a, double b, double c, double d, double e, double f) : v{a, b, c, d, e, f} {}

    // Multiplies every component by f.
    DEVORU6& scale(double f)
    {
        for (int i = 0; i < 6; ++i)
            v[i] *= f;
        return *this;
    }

    DEVORU6& operator-=(const DEVORU6& o)
    {
        for (int i = 0; i < 6; ++i)
            v[i] -= o.v[i];
        return *this;
    }
};

// The product a b of two 2 x 2 matrices stored by rows.
DEVORU4 Matrix2Product(const DEVORU4& a, const DEVORU4& b);

// a x + b y + c of a line; records that begin with a LINE2 pass their
// line.
double LineValue2D(const LINE2& line, const DEVORU2& p);

// Plane lines in a fixed array.
typedef FIXED_ARRAY<LINE2> LINE2_ARRAY;

// Plane points with inline room for 64: counts up to 64 use the room
// inside the object, larger ones a heap block. Resizing keeps no contents.
class DEVORU2_SMALL_ARRAY : public SMALL_ARRAY<DEVORU2, 64> {
public:
    explicit DEVORU2_SMALL_ARRAY(int n = 0) { resize(n); }
};

// Indices with inline room for five. Resizing keeps no contents;
// assignment copies the entries.
class INDEX_LIST : public SMALL_ARRAY<int, 5> {
public:
    explicit INDEX_LIST(int n = 0) { resize(n); }
    INDEX_LIST& operator=(const INDEX_LIST& other);
};

// Sorts n ints ascending in place by straight insertion (equal values keep
// their order); out becomes (indices, n).
ARRAY_VIEW<int>& SortIndicesAscending(ARRAY_VIEW<int>& out, int* indices, int n);
