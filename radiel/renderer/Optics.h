// Small numeric routines of the renderers: Fresnel reflectance, mirror
// directions, plane and polygon measures, 4 x 4 matrix chores (column by
// column, as OpenGL stores them), and the reference sphere's quads and
// latitude rings.
#pragma once

#include <cstdint>
#include <vector>

namespace radiel {

// Unpolarised reflectance at an interface of relative index eta; c <= 0:
// light from outside, c > 0: from inside. 1 under total reflection.
double FresnelReflectance(double c, double eta);

// 2 (s.n) n - s of the normalised inputs; out[3] = 1.
void MirrorDirection(const double s[3], const double n[3], double out[4]);
// 2 (a.n) n - a, n as given; normalised when longer than 1e-7.
void MirrorDirectionF(const float a[3], const float n[3], float out[3]);

// Where the ray from p along the unit direction m leaves a sphere of
// radius^2 about the origin (single precision): p + t m with
// t = sqrt(disc) - p.m, or p itself when the line misses it (disc <= 0).
void CarryToSphere(const double p[3], const double m[3], float radiusSquared, double out[3]);

double Determinant3(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                    double z3);
// The plane A x + B y + C z + 1 = 0 through three points, normalised to
// (a, b, c, d); false (plane untouched) when the points' determinant is 0.
bool PlaneThroughPoints(const double p1[3], const double p2[3], const double p3[3], double plane[4]);
double DistanceToPlane(const double p[3], const double plane[4]);
double PointDistance(const double a[3], const double b[3]);
// Heron's formula; a negative product from rounding counts as 0.
double TriangleArea(const double a[3], const double b[3], const double c[3]);
// points: count x 3 doubles; a fan from point 0.
double PolygonArea(const double* points, int count);
double CosineToPolygon(const double v[3], const double* points);
void Normalise(double v[3]);
// (0, 0) when the length is within the float epsilon.
void NormaliseInPlane(double v[2]);
void NormaliseF(float v[3]);

// out = M (x, y, z, 1), divided by the fourth component.
void TransformPoint4(const double m[16], const double p[3], double out[3]);
void Transpose4(const double m[16], double out[16]);
void Copy4(const double m[16], double out[16]);
void Identity4(double m[16]);
// out = a b (out may be either operand).
void Multiply4(const double a[16], const double b[16], double out[16]);
// False (out untouched) for a singular matrix.
bool Invert4(const double m[16], double out[16]);
// The upper-left 3 x 3 block with zero translation and 1 in the corner.
void RotationPart4(const double m[16], double out[16]);

// Quads of a sphere of radius rho into positions and normals (the same
// float count each, capacity in bytes): 0 when the sphere fits, 1 when the
// space ran out first.
int32_t BuildSphereQuads(float rho, int32_t slices, int32_t stacks, float* positions, float* normals,
                         uint32_t capacity);

struct Ring {
    float colour[3] = {0, 0, 0};
    uint32_t count = 0;
    std::vector<float> points;
    std::vector<float> normals;

    // count points of the latitude theta on a sphere of radius rho.
    bool Build(double theta, int32_t count, float rho);
    // Whether segment i (point i to i + 1) is drawn for view: its normal
    // faces away from it (dot <= 0.01).
    bool SegmentShown(uint32_t i, const float view[3]) const;
    // The shown segments as lines in colour^gamma.
    void Draw(const float view[3], double gamma) const;
};

struct RingSet {
    std::vector<Ring> rings;

    // 17 rings at 80, 70, ..., -80 degrees.
    bool Build(int32_t countPerRing, double radius);
    void Draw(const float view[3], double gamma) const;
    void Clear() { rings.clear(); }
};

}  // namespace radiel
