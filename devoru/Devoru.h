// Geometry value types of the vector library: vectors, matrices, planes,
// plane lines and polygons, rotations and coordinate maps.
//
// All types are plain values. Default constructors leave the components
// uninitialised; start from a singleton when zero is needed. No operation
// checks for degenerate input: a division by a zero length gives infinite or
// NaN components, which are passed on.
//
// Operators: `|` is the dot product (and the matrix product), `&` the cross
// product, `a >> b` composes two maps into p -> a(b(p)).
#pragma once

#include <cmath>

#define DEVORU_API __attribute__((visibility("default")))

struct DEVORU;
class DEVORU2;
struct MATRIX;
struct PLANE;
class LINE2;
struct TRIANGLE2;
struct POLYGON2;
struct SPIN;
class CONFORM;
class BASIS;
class SIMILARITY;

// ---------------------------------------------------------------------------
// Three-dimensional vector. Its arithmetic is inline so that every user
// compiles its own copy; fix and project live in the library.

struct DEVORU {
    double x, y, z;

    DEVORU() = default;
    constexpr DEVORU(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    // This vector scaled to length len (a zero vector gives NaN components).
    DEVORU_API DEVORU fix(double len) const;
    // The projection of u onto the direction of this vector.
    DEVORU_API DEVORU project(const DEVORU& u) const;

    // A unit vector perpendicular to this one; (1, 0, 0) for the zero vector.
    DEVORU_API DEVORU orthogonal() const;
    // Rescale to Euclidean length, |x| + |y| + |z|, or largest |component|
    // len; a vector whose measure is 0 stays as it is.
    DEVORU_API DEVORU& setLength(double len);
    DEVORU_API DEVORU& setL1Length(double len);
    DEVORU_API DEVORU& setMaxNorm(double len);
};

inline DEVORU operator+(const DEVORU& a, const DEVORU& b) { return DEVORU(a.x + b.x, a.y + b.y, a.z + b.z); }
inline DEVORU operator-(const DEVORU& a, const DEVORU& b) { return DEVORU(a.x - b.x, a.y - b.y, a.z - b.z); }
inline DEVORU operator-(const DEVORU& a) { return DEVORU(-a.x, -a.y, -a.z); }
inline DEVORU operator*(const DEVORU& v, double s) { return DEVORU(v.x * s, v.y * s, v.z * s); }
inline DEVORU operator*(double s, const DEVORU& v) { return DEVORU(s * v.x, s * v.y, s * v.z); }
inline DEVORU operator/(const DEVORU& v, double s) { return DEVORU(v.x / s, v.y / s, v.z / s); }
inline double operator|(const DEVORU& a, const DEVORU& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline DEVORU operator&(const DEVORU& a, const DEVORU& b)
{
    return DEVORU(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline double abs(const DEVORU& v) { return std::sqrt(v | v); }

// ---------------------------------------------------------------------------
// Two-dimensional vector.

class DEVORU_API DEVORU2 {
public:
    double x, y;

    DEVORU2() = default;
    DEVORU2(const DEVORU2&) = default;
    DEVORU2& operator=(const DEVORU2&) = default;
    DEVORU2(double x, double y);

    DEVORU2 operator+() const;
    DEVORU2 operator-() const;
    DEVORU2& operator+=(const DEVORU2& v);
    DEVORU2& operator-=(const DEVORU2& v);
    DEVORU2& operator*=(double s);
    DEVORU2& operator/=(double s);

    double abs() const;
    // This vector scaled to length len.
    DEVORU2 fix(double len) const;
    // The projection of u onto the direction of this vector.
    DEVORU2 project(const DEVORU2& u) const;

    // The rescalings leave a vector whose measure is 0 as it is.
    DEVORU2& setLength(double len);
    DEVORU2& setL1Length(double len);
    DEVORU2& setMaxNorm(double len);
    // (cos a, -sin a); angle in degrees when inDegrees is set.
    DEVORU2& setAngle(double angle, bool inDegrees);
    // atan2(-y, x): the inverse of setAngle in radians.
    double angle() const;
};

DEVORU_API double abs(const DEVORU2& v);

// |x| + |y| (+ |z|) and the largest |component|.
DEVORU_API double L1Norm(const DEVORU& v);
DEVORU_API double MaxNorm(const DEVORU& v);
DEVORU_API double L1Norm2(const DEVORU2& v);
DEVORU_API double MaxNorm2(const DEVORU2& v);
// The largest (smallest) of three values; the first of equal ones.
DEVORU_API const double* MaxOf3(const double& p, const double& q, const double& r);
DEVORU_API const double* MinOf3(const double& p, const double& q, const double& r);
DEVORU_API DEVORU2 operator+(const DEVORU2& a, const DEVORU2& b);
DEVORU_API DEVORU2 operator-(const DEVORU2& a, const DEVORU2& b);
DEVORU_API DEVORU2 operator*(const DEVORU2& v, double s);
DEVORU_API DEVORU2 operator*(double s, const DEVORU2& v);
DEVORU_API DEVORU2 operator/(const DEVORU2& v, double s);
DEVORU_API double operator|(const DEVORU2& a, const DEVORU2& b);
// Positive when b lies counter-clockwise of a.
DEVORU_API double operator&(const DEVORU2& a, const DEVORU2& b);
// Exact comparison of both components: 1 or 0.
DEVORU_API int operator==(const DEVORU2& a, const DEVORU2& b);
DEVORU_API int operator!=(const DEVORU2& a, const DEVORU2& b);

// ---------------------------------------------------------------------------
// 3 x 3 matrix stored by rows; multiplies a column vector from the left.

struct DEVORU_API MATRIX {
    double m[3][3];

    MATRIX() = default;
    MATRIX(const MATRIX&) = default;
    MATRIX& operator=(const MATRIX&) = default;
    MATRIX(const DEVORU& row0, const DEVORU& row1, const DEVORU& row2);
    MATRIX(double m00, double m01, double m02,
           double m10, double m11, double m12,
           double m20, double m21, double m22);
    // The rotation matrix of a spin (also applied to spins of other length).
    explicit MATRIX(const SPIN& q);

    // Matrix of cofactors, not transposed: the inverse is comp()
    // transposed divided by det.
    MATRIX comp() const;
};

DEVORU_API DEVORU operator|(const MATRIX& a, const DEVORU& v);
DEVORU_API MATRIX operator|(const MATRIX& a, const MATRIX& b);
DEVORU_API MATRIX operator*(double s, const MATRIX& a);
DEVORU_API double det(const MATRIX& a);

// ---------------------------------------------------------------------------
// Plane { p : normal | p + d = 0 }; normal | p + d > 0 is the positive side.

struct DEVORU_API PLANE {
    DEVORU normal;
    double d;

    PLANE() = default;
    PLANE(const DEVORU& normal, double d);
    // The same plane with the opposite positive side.
    PLANE operator-() const;

    // Projections and reflections leave their argument as it is when the
    // normal is zero.
    // normal | p + d (in units of |normal|).
    double distance(const DEVORU& p) const;
    // The plane through three points, with a unit normal even for
    // degenerate triangles, lying midway between their extremes.
    PLANE& setThrough(const DEVORU& a, const DEVORU& b, const DEVORU& c);
    DEVORU projectPoint(const DEVORU& p) const;
    DEVORU reflectPoint(const DEVORU& p) const;
    PLANE reflectPlane(const PLANE& q) const;
};

// ---------------------------------------------------------------------------
// Plane line { p : normal | p + c = 0 }.

class DEVORU_API LINE2 {
public:
    DEVORU2 normal;
    double c;

    LINE2() = default;
    LINE2(const DEVORU2& normal, double c);
    // The line through p1 and p2 with a unit normal pointing to the right of
    // p1 -> p2 (points on the left give negative values).
    LINE2(const DEVORU2& p1, const DEVORU2& p2);

    // Normal (b.y - a.y, a.x - b.x) of length 1, or (1, 0) for equal
    // points; offset -(normal | a).
    LINE2& setThrough(const DEVORU2& a, const DEVORU2& b);
};

// Crossing point of two lines; (0, 0) for parallel lines.
DEVORU_API DEVORU2 lines_intersect(const LINE2& a, const LINE2& b);

// 1 for a positive value, 0 for zero, -1 otherwise (NaN included).
DEVORU_API int fsgn(double v);

// ---------------------------------------------------------------------------
// Plane triangle as its three edge lines. Triangles made by threeangulation
// have unit normals pointing out, so the inside is where all three line
// values are negative.

struct TRIANGLE2 {
    LINE2 edges[3];
};

// Planar polygon prepared once for point tests.
struct POLYGON2 {
    DEVORU2* vertices;
    // Edge k runs from vertex k-1 (cyclically) to vertex k, with the unit
    // normal pointing out of a counter-clockwise polygon.
    LINE2* edges;
    int convex;
    TRIANGLE2* triangles;
    int vertexCount;
    int triangleCount;
    TRIANGLE2** triangleList;
    int* vertexIndices;
    DEVORU uAxis, vAxis;
    double uMin, vMin, uMax, vMax;
    int flags;  // bit 0: vertices set; bit 1: edges, convexity and triangles
};

// Signed area: positive for a counter-clockwise polygon, 0 when n <= 2.
DEVORU_API double polygonArea(const DEVORU2* v, int n);
// 1 when every pair of consecutive edge normals turns counter-clockwise or
// not at all; reads only the edges and the vertex count.
DEVORU_API int is_convex(const POLYGON2& p);
// Cuts a counter-clockwise simple polygon into triangles by ear clipping.
// out needs room for n - 2 triangles; returns the number written.
DEVORU_API int threeangulation(TRIANGLE2* out, const DEVORU2* v, int n);

// ---------------------------------------------------------------------------
// Rotation as the quaternion w + x i + y j + z k.

struct DEVORU_API SPIN {
    double w, x, y, z;

    SPIN() = default;
    SPIN(const SPIN&) = default;
    SPIN& operator=(const SPIN&) = default;
    // Turn by angle about axis (normalised here; a zero axis gives NaN).
    SPIN(const DEVORU& axis, double angle);

    // Conjugate: the inverse rotation of a unit spin.
    SPIN operator~() const;
    // The inverse rotation as (-w, x, y, z): the negated conjugate, which
    // turns vectors exactly as the conjugate does.
    SPIN inverted() const;
    // R v.
    DEVORU operator()(const DEVORU& v) const;
    // R^T M R.
    MATRIX operator()(const MATRIX& m) const;

    // Degenerate input gives the identity rather than NaN.
    // (1, 0, 0, 0).
    SPIN& setIdentity();
    // Turn by angle about axis; the identity for a zero axis.
    SPIN& setAxisAngle(const DEVORU& axis, double angle);
    // The four values over their norm; the identity when all are 0.
    SPIN& setComponents(double w_, double x_, double y_, double z_);
    // The shortest rotation taking direction a to direction b; a half turn
    // about a.orthogonal() for opposite directions.
    SPIN& setRotation(const DEVORU& a, const DEVORU& b);
    // The rotation taking the coordinate axes to e0, e1, e2: its matrix
    // has them as columns, so getAxes writes (e0.x, e1.x, e2.x), ...
    SPIN& setAxes(const DEVORU& e0, const DEVORU& e1, const DEVORU& e2);
    // The rows of the rotation matrix (those of MATRIX(*this)).
    void getAxes(DEVORU& r0, DEVORU& r1, DEVORU& r2) const;
    // The unit axis, (1, 0, 0) when there is none.
    DEVORU axis() const;
    // 2 acos(w); 0 when |w| >= 1.
    double angle() const;
    // out = the unit spin of s's rotation (s taken over its norm): from
    // 2 acos(w) and the unit (x, y, z), or (1, 0, 0), by setAxisAngle; the
    // identity for a zero spin. normalizedCopy rebuilds it from axis() and
    // angle(): w = cos(angle / 2), (x, y, z) = sin(angle / 2) axis.
    static SPIN& normalized(SPIN& out, const SPIN& s);
    static SPIN& normalizedCopy(SPIN& out, const SPIN& s);
};

// Hamilton product: as rotations, b first, then a. Not renormalised.
DEVORU_API SPIN operator*(const SPIN& a, const SPIN& b);

// ---------------------------------------------------------------------------
// Conformal map p -> scale * R(spin) p + shift.

class DEVORU_API CONFORM {
public:
    SPIN spin;
    DEVORU shift;
    double scale;

    // The identity: spin (1, 0, 0, 0), shift 0, scale 1.
    CONFORM();
    CONFORM(const SPIN& spin, const DEVORU& shift, double scale);
    CONFORM(const CONFORM&) = default;
    CONFORM& operator=(const CONFORM&) = default;

    CONFORM operator~() const;
    DEVORU operator()(const DEVORU& p) const;
    // Image of a plane: points on it map onto the image plane.
    PLANE operator()(const PLANE& p) const;
};

// p -> a(b(p)), spin normalised.
DEVORU_API CONFORM operator>>(const CONFORM& a, const CONFORM& b);
// The map turned by s about its own origin (spin not renormalised).
DEVORU_API CONFORM operator>>(const SPIN& s, const CONFORM& c);
// The map shifted by v.
DEVORU_API CONFORM operator>>(const DEVORU& v, const CONFORM& c);
// Scaling by d before the map.
DEVORU_API CONFORM operator>>(double d, const CONFORM& c);

// ---------------------------------------------------------------------------
// A conformal map that records which parts were applied:
// bit 0 rotation, bit 1 shift, bit 2 scale.

class DEVORU_API BASIS : public CONFORM {
public:
    int flags;

    // The identity, flags 0.
    BASIS();
    BASIS(const CONFORM& c, int flags);
    BASIS(const SPIN& spin, const DEVORU& shift, double scale, int flags);
    BASIS(const BASIS&) = default;
    BASIS& operator=(const BASIS&) = default;
};

DEVORU_API BASIS operator>>(const BASIS& a, const BASIS& b);
DEVORU_API BASIS operator>>(const SPIN& s, const BASIS& b);
DEVORU_API BASIS operator>>(const DEVORU& v, const BASIS& b);
DEVORU_API BASIS operator>>(double d, const BASIS& b);
// Blends for interpolating placements; both drop the scale and the flags.
DEVORU_API BASIS operator+(const BASIS& a, const BASIS& b);
DEVORU_API BASIS operator*(double t, const BASIS& b);

// ---------------------------------------------------------------------------
// Map p -> matrix p + shift, for applying one map to many points.

class DEVORU_API SIMILARITY {
public:
    MATRIX matrix;
    DEVORU shift;

    SIMILARITY() = default;
    SIMILARITY(const SIMILARITY&) = default;
    SIMILARITY& operator=(const SIMILARITY&) = default;
    explicit SIMILARITY(const CONFORM& c);

    DEVORU operator()(const DEVORU& p) const;
};

// ---------------------------------------------------------------------------
// Rotations from directions.

// The rotation turning the unit direction from onto the unit direction to.
// For (nearly) equal or opposite directions it turns by 0 or pi about axis,
// or about a perpendicular of from when axis is null.
DEVORU_API void getspin(SPIN& out, const DEVORU& from, const DEVORU& to, const DEVORU* axis);
// The rotation turning a1 onto b1 and then, about b1, a2 as far as possible
// onto b2.
DEVORU_API SPIN MakeSpin(const DEVORU& a1, const DEVORU& a2, const DEVORU& b1, const DEVORU& b2);
// e1 (unit) and e2 (of the length of v) completing v to the right-handed
// orthogonal frame (e1, e2, v).
DEVORU_API void supplement_reper(const DEVORU& v, DEVORU& e1, DEVORU& e2);

// ---------------------------------------------------------------------------
// Shared constants, built on first use and kept at fixed addresses.

DEVORU_API const DEVORU& getZeroDevoru();
DEVORU_API const DEVORU2& getZeroDevoru2();
DEVORU_API const MATRIX& getZeroMatrix();
DEVORU_API const SPIN& getIdentitySpin();
DEVORU_API const BASIS& getIdentityBasis();
