/*
 * Bends, mirrors and intersects rays at stone sides and finds the point nearest to a set of lines.
 * NearestPointToRefractedRays joins these steps: it finds the side a view ray meets, refracts the
 * direction there, starts a line at the crossing and hands the collected lines to the
 * least-squares solver. The formulas rely on unit plane normals and unit line directions.
 */
#include "crystal/StoneRays.h"

#include "mainlib/TerminalOutput.h"
#include "mainlib/Workspace.h"
#include "Geometry/polyhedron/SidePolygons.h"

#include <cmath>
#include <vector>

int RefractDirection(DEVORU& out, const DEVORU& v, const DEVORU& n, double index)
{
    // The part of v along the side is divided by index, and the part along n is then chosen to
    // keep the length of v. For a unit v with tangential part 0.6, index 2 gives 0.3 and a
    // radicand of 0.91; index 0.5 gives 1.2 and -0.44, so there is no refracted ray. The result
    // points to the side n points to.
    const DEVORU t = (v - n * (v | n)) / index;
    const double radicand = (v | v) - (t | t);
    if (!(radicand >= 0))  // total internal reflection, or not a number
        return 0;
    out = t + n * std::sqrt(radicand);
    return 1;
}

int RefractThroughSide(DEVORU& out, const DEVORU& v, const PLANE& side, double index)
{
    return RefractDirection(out, v, side.normal, index);
}

int ReflectDirection(DEVORU& out, const DEVORU& v, const PLANE& side)
{
    const double vn = v | side.normal;
    // Only a direction running against the normal is reflected; otherwise out keeps its old value.
    if (!(vn < 0))
        return 0;
    out = v - side.normal * (2 * vn);
    return 1;
}

void MirrorPointInPlane(DEVORU& out, const DEVORU& x, const PLANE& plane)
{
    // The inner bracket is the signed distance to the plane. For normal (0, 0, 1), d = -2 and a
    // point at z = 5 it is 3, so the image lies at z = -1.
    out = x - plane.normal * (2 * ((plane.normal | x) + plane.d));
}

void IntersectLineWithPlane(DEVORU& out, const DEVORU& x, const DEVORU& dir, const PLANE& plane)
{
    // The direction may have any length but must not run parallel to the plane, where the divisor
    // is 0.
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
        // This is the foot of the perpendicular from the coordinate origin, the same whichever
        // point of the line was given.
        const DEVORU r = lines[i].point - u * (u | lines[i].point);
        const double uc[3] = {u.x, u.y, u.z};
        const double rc[3] = {r.x, r.y, r.z};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col)
                m.m[row][col] += w * ((row == col ? 1.0 : 0.0) - uc[row] * uc[col]);
            b[row] += w * rc[row];
        }
    }
    // Parallel directions leave the determinant at rounding noise rather
    // than exactly 0: measured against the scale of M (trace 2 sum w).
    const double d = det(m);
    const double scale = (m.m[0][0] + m.m[1][1] + m.m[2][2]) / 2;
    // Lines along the x and y axes with weight 1 give M = diag(1, 1, 2), determinant 2 and scale
    // 2, and pass. A single line, or none at all, gives determinant 0 and is refused here.
    if (!(std::fabs(d) > 1e-12 * scale * scale * scale))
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

int NearestPointToLines(DEVORU& out, const RAY_LINE* lines, int count)
{
    return NearestPointToWeightedLines(out, lines, nullptr, count);
}

int RayCrossesSide(const DEVORU vertices[], const DEVORU& origin, const DEVORU& dir, const POLY_SIDE& side)
{
    const int length = SideLoopLength(side.loop);
    if (length < 4)
        return 0;
    // The loop's last entry is left out, so a length of 4 yields a triangle. The copy is needed
    // because clipping erases vertices.
    std::vector<uint16_t> loop(side.loop, side.loop + length - 1);
    const DEVORU& n = side.plane.normal;
    // r strictly inside the triangle (a, b, c) wound like the side.
    auto inside = [&](const DEVORU& r, const DEVORU& a, const DEVORU& b, const DEVORU& c) {
        return (n | ((a - r) & (b - r))) > 0 && (n | ((b - r) & (c - r))) > 0 && (n | ((c - r) & (a - r))) > 0;
    };
    while (loop.size() >= 3) {
        const int j = static_cast<int>(loop.size());
        int ear = -1;
        for (int i = 0; i < j && ear < 0; ++i) {
            const DEVORU& a = vertices[loop[i]];
            const DEVORU& b = vertices[loop[(i + 1) % j]];
            const DEVORU& c = vertices[loop[(i + j - 1) % j]];
            bool empty = true;
            for (int r = 0; r < j && empty; ++r)
                if (r != i && r != (i + 1) % j && r != (i + j - 1) % j)
                    empty = !inside(vertices[loop[r]], a, b, c);
            if (empty)
                ear = i;
        }
        if (ear < 0)
            return 0;  // a degenerate loop: no ear to clip
        const DEVORU e = vertices[loop[ear]] - origin;
        const DEVORU f = vertices[loop[(ear + 1) % j]] - origin;
        const DEVORU g = vertices[loop[(ear + j - 1) % j]] - origin;
        // The three products are non-negative when dir lies within the cone from origin over the
        // triangle; a ray through an edge counts. Reversing dir flips the signs, so the crossing
        // must go outwards. No distance along dir is checked.
        if (((e & f) | dir) >= 0 && ((f & g) | dir) >= 0 && ((g & e) | dir) >= 0)
            return 1;
        // Each miss removes one vertex, so a loop of six is tested as at most four triangles.
        loop.erase(loop.begin() + ear);
    }
    return 0;
}

int NearestPointToRefractedRays(DEVORU& out, POLYHEDRON& stone, const RAY_LINE* views, int* flags, RAY_LINE* refracted,
                                PLANE* planes, int count)
{
    const double index = GetRefractiveIndex();
    std::vector<RAY_LINE> lines;
    for (int i = 0; i < count; ++i) {
        // Flags work both ways: 0 on entry skips the view, and on return 0 also marks a view that
        // met no side or could not be refracted. The refracted and planes slots of such views are
        // not written.
        if (flags && flags[i] == 0)
            continue;
        const DEVORU& p = views[i].point;
        const DEVORU& dir = views[i].direction;
        int side = -1;
        for (int s = 0; s < stone.sideCount && side < 0; ++s) {
            double t = 0;
            if (IntersectRayWithSide(&t, &stone, s, dir, p))
                side = s;
        }
        if (side < 0) {
            message_printf("Ray is not in polyhedron.\n");
            if (flags)
                flags[i] = 0;
            continue;
        }
        const PLANE& plane = stone.sides[side].plane;
        DEVORU u(0, 0, 0);
        if (!RefractDirection(u, dir, plane.normal, index)) {
            // No light from inside leaves along this view.
            if (flags)
                flags[i] = 0;
            continue;
        }
        if (flags)
            flags[i] = 1;
        // Refraction keeps the length of the view direction, while the solver's projection needs a
        // unit vector.
        u = u / abs(u);
        RAY_LINE line{p, u};
        IntersectLineWithPlane(line.point, p, dir, plane);
        if (refracted)
            refracted[i] = line;
        if (planes)
            planes[i] = plane;
        lines.push_back(line);
    }
    // A result of 0 can also mean too few or parallel lines; the flags and output arrays are
    // already updated by then.
    return NearestPointToLines(out, lines.data(), static_cast<int>(lines.size()));
}
