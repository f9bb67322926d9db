#include "crystal/StoneRays.h"

#include <cmath>

void RefractDirection(DEVORU& out, const DEVORU& v, const DEVORU& n, double index)
{
    const DEVORU t = (v - n * (v | n)) / index;
    out = t + n * std::sqrt((v | v) - (t | t));
}

int RefractThroughSide(DEVORU& out, const DEVORU& v, const PLANE& side, double index)
{
    const DEVORU& n = side.normal;
    const DEVORU t = (v - n * (v | n)) / index;
    const double radicand = (v | v) - (t | t);
    if (radicand < 0)
        return 0;
    out = t + n * std::sqrt(radicand);
    return 1;
}

int ReflectDirection(DEVORU& out, const DEVORU& v, const PLANE& side)
{
    const double vn = v | side.normal;
    if (!(vn < 0))
        return 0;
    out = v - side.normal * (2 * vn);
    return 1;
}

void MirrorPointInPlane(DEVORU& out, const DEVORU& x, const PLANE& plane)
{
    out = x - plane.normal * (2 * ((plane.normal | x) + plane.d));
}

void IntersectLineWithPlane(DEVORU& out, const DEVORU& x, const DEVORU& dir, const PLANE& plane)
{
    out = x - dir * (((plane.normal | x) + plane.d) / (plane.normal | dir));
}

int NearestPointToWeightedLines(DEVORU& out, const RAY_LINE* lines, const double* weights, int count)
{
    // M = sum w (I - u u^T), b = sum w (p - u (u | p)).
    MATRIX m(0, 0, 0, 0, 0, 0, 0, 0, 0);
    double b[3] = {};
    for (int i = 0; i < count; ++i) {
        const double w = weights ? weights[i] : 1.0;
        const DEVORU& u = lines[i].direction;
        const DEVORU r = lines[i].point - u * (u | lines[i].point);
        const double uc[3] = {u.x, u.y, u.z};
        const double rc[3] = {r.x, r.y, r.z};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                m.m[row][col] += w * ((row == col ? 1.0 : 0.0) - uc[row] * uc[col]);
            b[row] += w * rc[row];
        }
    }
    const double d = det(m);
    if (d == 0 || std::isnan(d))
        return 0;
    // Cramer's rule: column k replaced by b.
    double x[3];
    for (int k = 0; k < 3; ++k) {
        MATRIX a = m;
        for (int row = 0; row < 3; ++row)
            a.m[row][k] = b[row];
        x[k] = det(a) / d;
    }
    out = DEVORU(x[0], x[1], x[2]);
    return 1;
}
