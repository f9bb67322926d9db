/*
 * Computes reflection, plane, polygon and matrix quantities on arrays owned by the caller, and
 * builds and draws the geometry of a reference sphere. The free functions keep no state between
 * calls. Matrices store row r of column c at index 4 * c + r, and the matrix routines that build a
 * result element by element do so in local storage, so the output may overlap an input. Ring and
 * RingSet are the stateful part: Build fills their vertex arrays, and Draw then sends the visible
 * segments to the current GL context.
 */
#include "radiel/renderer/Optics.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace radiel {

// By Snell's law k is the squared sine of the refracted angle, and k >= 1 means no refracted ray
// exists. For eta = 1.5 and c = 0.5, k = 0.75 * 2.25 = 1.6875, so the result is 1. For c = -1, k =
// 0 and t = 1, the two amplitudes are 0.2 and -0.2, and the result is 0.04.
double FresnelReflectance(double c, double eta)
{
    double k = 1 - c * c;
    if (c > 0)
        k *= eta * eta;
    else
        k /= eta * eta;
    if (k >= 1)
        return 1;
    const double t = std::sqrt(1 - k);
    const double a = std::fabs(c);
    // The two polarisation amplitudes. Swapping the media only exchanges which polarisation each
    // expression stands for, so their mean square serves both directions.
    const double r1 = (eta * a - t) / (t + eta * a);
    const double r2 = (a - eta * t) / (eta * t + a);
    return (r1 * r1 + r2 * r2) / 2;
}

namespace {

template <class T>
T dot3(const T* a, const T* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

// s points away from the surface, as the result does: s along (1, 0, 1) with n = (0, 0, 1) gives a
// direction along (-1, 0, 1). Neither input may have zero length, since both go through Normalise.
void MirrorDirection(const double s[3], const double n[3], double out[4])
{
    double sh[3] = {s[0], s[1], s[2]};
    double nh[3] = {n[0], n[1], n[2]};
    Normalise(sh);
    Normalise(nh);
    const double d = dot3(sh, nh);
    for (int i = 0; i < 3; ++i)
        out[i] = 2 * d * nh[i] - sh[i];
    out[3] = 1;
}

// n must already have unit length, because the final scaling cannot repair the direction. For a =
// (1, 0, 1), n = (0, 0, 2) gives (-1, 0, 7) before scaling, where a unit n gives (-1, 0, 1).
void MirrorDirectionF(const float a[3], const float n[3], float out[3])
{
    const float d = dot3(a, n);
    for (int i = 0; i < 3; ++i)
        out[i] = 2 * d * n[i] - a[i];
    const float length = std::sqrt(dot3(out, out));
    if (length > 1e-7f)
        for (int i = 0; i < 3; ++i)
            out[i] /= length;
}

void CarryToSphere(const double p[3], const double m[3], float radiusSquared, double out[3])
{
    // Solves t * t + 2 * v * t + c = 0, which assumes m has unit length, and takes the larger
    // root. From p = (1, 0, 0) along m = (1, 0, 0) with radiusSquared 4: v = 1, c = -3, disc = 4,
    // t = 1, giving (2, 0, 0). From (3, 0, 0) t is -1, a step backwards to the same point.
    const float v = float(p[0] * m[0] + p[1] * m[1] + p[2] * m[2]);
    const float c = float(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - radiusSquared;
    const float disc = v * v - c;
    const float t = disc > 0 ? std::sqrt(disc) - v : 0.0f;
    for (int i = 0; i < 3; ++i)
        out[i] = p[i] + double(t) * m[i];
}

double Determinant3(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                    double z3)
{
    return x1 * (y2 * z3 - z2 * y3) - y1 * (x2 * z3 - z2 * x3) + z1 * (x2 * y3 - y2 * x3);
}

// Cramer's rule for A x + B y + C z = -1. That form cannot express a plane through the origin, so
// such points give D = 0 and are refused, as collinear ones are. For (1, 0, 2), (0, 1, 2), (0, 0,
// 2): D = 2, A = B = 0, C = -0.5, and the plane is (0, 0, -1, 2). The last term is positive, so
// the normal points to the origin's side.
bool PlaneThroughPoints(const double p1[3], const double p2[3], const double p3[3], double plane[4])
{
    const double D = Determinant3(p1[0], p1[1], p1[2], p2[0], p2[1], p2[2], p3[0], p3[1], p3[2]);
    if (D == 0 || !std::isfinite(D))
        return false;
    const double A = -Determinant3(1, p1[1], p1[2], 1, p2[1], p2[2], 1, p3[1], p3[2]) / D;
    const double B = -Determinant3(p1[0], 1, p1[2], p2[0], 1, p2[2], p3[0], 1, p3[2]) / D;
    const double C = -Determinant3(p1[0], p1[1], 1, p2[0], p2[1], 1, p3[0], p3[1], 1) / D;
    const double length = std::sqrt(A * A + B * B + C * C);
    if (length == 0)
        return false;
    plane[0] = A / length;
    plane[1] = B / length;
    plane[2] = C / length;
    plane[3] = 1 / length;
    return true;
}

// A true distance only for a unit normal, as PlaneThroughPoints delivers: (0, 0, 5) against (0, 0,
// -1, 2) gives |-5 + 2| = 3.
double DistanceToPlane(const double p[3], const double plane[4]) { return std::fabs(dot3(p, plane) + plane[3]); }

double PointDistance(const double a[3], const double b[3])
{
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(dot3(d, d));
}

double TriangleArea(const double a[3], const double b[3], const double c[3])
{
    const double x = PointDistance(a, b), y = PointDistance(b, c), z = PointDistance(c, a);
    const double s = (x + y + z) / 2;
    return std::sqrt(std::max(0.0, s * (s - x) * (s - y) * (s - z)));
}

// Triangle areas carry no sign, so the fan is exact for flat convex polygons but overcounts where
// an outline turns inwards. Fewer than 3 points give 0.
double PolygonArea(const double* points, int count)
{
    double area = 0;
    for (int k = 1; k + 1 < count; ++k)
        area += TriangleArea(points, points + 3 * k, points + 3 * (k + 1));
    return area;
}

// The normal comes from the first three points alone, so they must not be collinear. The absolute
// value makes the winding of the polygon irrelevant.
double CosineToPolygon(const double v[3], const double* p)
{
    const double e1[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    const double e2[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    double u[3] = {v[0], v[1], v[2]};
    Normalise(n);
    Normalise(u);
    return std::fabs(dot3(u, n));
}

// Needs a nonzero vector, as 0 / 0 yields NaN. NormaliseInPlane and NormaliseF return zeros for
// tiny lengths instead.
void Normalise(double v[3])
{
    const double length = std::sqrt(dot3(v, v));
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

void NormaliseInPlane(double v[2])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    if (std::fabs(length) <= 1.192092896e-07) {
        v[0] = v[1] = 0;
        return;
    }
    v[0] /= length;
    v[1] /= length;
}

void NormaliseF(float v[3])
{
    const float length = std::sqrt(dot3(v, v));
    if (std::fabs(length) <= 1.192092896e-07f) {
        v[0] = v[1] = v[2] = 0;
        return;
    }
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

void TransformPoint4(const double m[16], const double p[3], double out[3])
{
    double r[4];
    for (int row = 0; row < 4; ++row)
        r[row] = m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row];
    for (int i = 0; i < 3; ++i)
        out[i] = r[i] / r[3];
}

void Transpose4(const double m[16], double out[16])
{
    double t[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[4 * c + r] = m[4 * r + c];
    std::copy(t, t + 16, out);
}

void Copy4(const double m[16], double out[16]) { std::copy(m, m + 16, out); }

// Scale or shear within the 3 x 3 block is kept, so the result is a pure rotation only if that
// block was one.
void RotationPart4(const double m[16], double out[16])
{
    double r[16] = {};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[4 * c + row] = m[4 * c + row];
    r[15] = 1;
    std::copy(r, r + 16, out);
}

int32_t BuildSphereQuads(float rho, int32_t slices, int32_t stacks, float* positions, float* normals,
                         uint32_t capacity)
{
    // Counts floats, not bytes. A quad takes 4 vertices x 3 floats = 12 in each array, so 36
    // slices by 18 stacks need 648 quads, or 31104 bytes per array.
    uint32_t available = capacity / 4;
    if (slices <= 0 || stacks <= 0)
        return 0;
    const float dPhi = 180.0f / float(stacks);
    const float dLambda = 360.0f / float(slices);
    const float toRadians = float(M_PI / 180.0);
    float phi = -90.0f;
    float lambda = 0.0f;
    auto vertex = [&](float l, float p) {
        const float nx = std::cos(l * toRadians) * std::cos(p * toRadians);
        const float ny = std::sin(l * toRadians) * std::cos(p * toRadians);
        const float nz = std::sin(p * toRadians);
        *normals++ = nx;
        *normals++ = ny;
        *normals++ = nz;
        *positions++ = rho * nx;
        *positions++ = rho * ny;
        *positions++ = rho * nz;
    };
    // Counted quads stop the walk even where float steps miss 90 or 360.
    for (int32_t slice = 0; slice < slices; ++slice) {
        for (int32_t stack = 0; stack < stacks; ++stack) {
            // Tested before anything is written, so no quad is cut short, and those already
            // written stay valid when the result is 1.
            if (available < 12)
                return 1;
            // Up one meridian and down the next, which is clockwise seen from outside the sphere.
            // At the poles two corners practically coincide.
            vertex(lambda, phi);
            vertex(lambda, phi + dPhi);
            vertex(lambda + dLambda, phi + dPhi);
            vertex(lambda + dLambda, phi);
            available -= 12;
            phi += dPhi;
        }
        lambda += dLambda;
        // Restarting from exactly -90 keeps the rounding error of one slice out of the next.
        phi = -90.0f;
    }
    return 0;
}

bool Ring::Build(double theta, int32_t n, float rho)
{
    points.clear();
    normals.clear();
    count = 0;
    if (n <= 0)
        return true;
    try {
        points.resize(size_t(n) * 3);
        normals.resize(size_t(n) * 3);
    } catch (const std::bad_alloc&) {
        points.clear();
        normals.clear();
        return false;
    }
    // Set only after both arrays are allocated, so a failed Build leaves an empty ring that Draw
    // passes over.
    count = uint32_t(n);
    const double step = 2 * M_PI / n;
    const float t = float(theta);
    for (int32_t i = 0; i < n; ++i) {
        const float a = float(i * step);
        // Normals sit at the middle of each segment, not at its points. With n = 4, point 0 lies
        // at 0 degrees, point 1 at 90 and normal 0 at 45.
        const float b = float(i * step + step / 2);
        points[3 * size_t(i)] = rho * std::cos(t) * std::cos(a);
        points[3 * size_t(i) + 1] = rho * std::cos(t) * std::sin(a);
        points[3 * size_t(i) + 2] = rho * std::sin(t);
        float* m = &normals[3 * size_t(i)];
        m[0] = std::cos(t) * std::cos(b);
        m[1] = std::cos(t) * std::sin(b);
        m[2] = std::sin(t);
        NormaliseF(m);
    }
    return true;
}

bool Ring::SegmentShown(uint32_t i, const float view[3]) const
{
    return i < count && dot3(view, &normals[3 * size_t(i)]) <= 0.01f;
}

void Ring::Draw(const float view[3], double gamma) const
{
    glColor3d(std::pow(colour[0], gamma), std::pow(colour[1], gamma), std::pow(colour[2], gamma));
    glBegin(GL_LINES);
    for (uint32_t i = 0; i < count; ++i) {
        if (!SegmentShown(i, view))
            continue;
        // The wrap closes the ring: with 4 points, segment 3 runs from point 3 back to point 0.
        const uint32_t j = (i + 1) % count;
        glVertex3fv(&points[3 * size_t(i)]);
        glVertex3fv(&points[3 * size_t(j)]);
    }
    glEnd();
}

bool RingSet::Build(int32_t countPerRing, double radius)
{
    bool ok = true;
    try {
        rings.assign(17, Ring());
    } catch (const std::bad_alloc&) {
        rings.clear();
        return false;
    }
    for (int r = 0; r < 17; ++r) {
        const int degrees = 80 - 10 * r;
        Ring& ring = rings[size_t(r)];
        const float c[3][3] = {{0.5f, 0.5f, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}};
        // The equator, the northern rings and the southern rings each get their own colour.
        const float* colour = c[degrees == 0 ? 0 : degrees > 0 ? 1 : 2];
        std::copy(colour, colour + 3, ring.colour);
        // Build stands before && ok so that it still runs after an earlier ring has failed; the
        // other way round, one failure would leave the remaining rings empty.
        ok = ring.Build(degrees * M_PI / 180, countPerRing, float(radius)) && ok;
    }
    return ok;
}

void RingSet::Draw(const float view[3], double gamma) const
{
    for (const Ring& ring : rings)
        ring.Draw(view, gamma);
}

void Identity4(double m[16])
{
    std::fill(m, m + 16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
}

// With the column vectors of TransformPoint4, the product applies b to a point first and a second.
void Multiply4(const double a[16], const double b[16], double out[16])
{
    double r[16];
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a[4 * k + row] * b[4 * c + k];
            r[4 * c + row] = s;
        }
    std::copy(r, r + 16, out);
}

bool Invert4(const double m[16], double out[16])
{
    // Gauss-Jordan with partial pivoting on [m | I], rows of the matrix.
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c) {
            a[row][c] = m[4 * c + row];
            a[row][c + 4] = row == c ? 1 : 0;
        }
    for (int col = 0; col < 4; ++col) {
        // Taking the largest remaining entry limits rounding error and copes with a zero on the
        // diagonal. Only an exactly zero or non-finite pivot counts as singular, so a nearly
        // singular matrix still yields a result, possibly with huge entries.
        int pivot = col;
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        if (a[pivot][col] == 0 || !std::isfinite(a[pivot][col]))
            return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c)
                std::swap(a[pivot][c], a[col][c]);
        // Saved first because the loop overwrites a[col][col]; dividing by the element itself
        // would leave later columns unscaled. f below is held for the same reason.
        const double p = a[col][col];
        for (int c = 0; c < 8; ++c)
            a[col][c] /= p;
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            const double f = a[row][col];
            for (int c = 0; c < 8; ++c)
                a[row][c] -= f * a[col][c];
        }
    }
    // By now the left half is the identity and the right half the inverse. Writing out only here
    // leaves it untouched on failure and lets it be the same array as m.
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            out[4 * c + row] = a[row][c + 4];
    return true;
}

}  // namespace radiel
