// Face set checks, components and point distance.
#include "Geometry/numeric/space/FaceChecks.h"

#include "Geometry/base/PlanePrimitives.h"
#include "Geometry/base/GrowableArray.h"
#include "Geometry/numeric/plane/PlaneProjection.h"

#include <algorithm>
#include <cmath>
#include <vector>

void FACE_SET::check(FACE_SET_REPORTER& r) const
{
    const unsigned pointCount = static_cast<unsigned>(points.count);
    const unsigned faceCount = static_cast<unsigned>(faces.count);
    r.begin(points.count, faces.count);
    const double tol = r.planeTolerance();
    const double amin = r.minArea();
    // Faces below three corners or with a point number out of range stay
    // out of the volume.
    std::vector<char> skip(static_cast<size_t>(faces.count), 0);
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        const int c = f.count;
        if (c <= 2) {
            r.vertexNumIsTooSmall(i, c);
            skip[static_cast<size_t>(i)] = 1;
            continue;
        }
        // For c corners the array holds the closed corner loop in 0..c, the neighbour face of each
        // edge in c + 1..2c and, c places further on, the number of that same edge within the
        // neighbour. A triangle uses 0..3, 4..6 and 7..9.
        const int* ring = f.indices.data;
        if (ring[0] != ring[c])
            r.vertexIndexIsDiffer(i, ring[0], ring[c]);
        bool bad = false;
        for (int j = 0; j < c; ++j) {
            // As unsigned a negative number becomes huge, so one comparison covers both ends of
            // the range. The continue below keeps points from being read with it.
            if (static_cast<unsigned>(ring[j]) >= pointCount) {
                r.vertexIndexIsTooBig(i, j);
                bad = true;
                skip[static_cast<size_t>(i)] = 1;
                continue;
            }
            if (ring[j] == ring[j + 1])
                r.vertexIndexIsEqual(i, j);
            const double e = (f.plane.normal | points.data[ring[j]]) + f.plane.d;
            if (std::fabs(e) > tol)
                r.vertexOffPlane(i, j, e);
        }
        // The convexity and area checks work on the face's points, so a face with a bad number
        // stops here; its neighbour entries are not looked at either.
        if (bad)
            continue;
        if (!f.isConvex(points.data))
            r.trianTestBad(i);
        const double a = f.area(points.data);
        if (a < amin)
            r.smallArea(i, a);
        for (int pos = c + 1; pos <= 2 * c; ++pos) {
            const int k = pos - c - 1;
            const int nb = ring[pos];
            if (nb == -1) {
                r.facetIndexIsUndef(i, pos);
                continue;
            }
            if (static_cast<unsigned>(nb) >= faceCount) {
                r.facetIndexIsTooBig(i, pos, nb);
                continue;
            }
            const FACE& g = faces.data[nb];
            const int m = ring[pos + c];
            if (m == -1) {
                r.indexIndexIsUndef(i, pos);
                continue;
            }
            if (static_cast<unsigned>(m) >= static_cast<unsigned>(g.count)) {
                r.indexIndexIsTooBig(i, pos + c, m, g.count);
                continue;
            }
            // Two faces that share an edge run along it in opposite directions, so the start of
            // edge k is the end of edge m. The closed loop makes m + 1 readable for the last edge
            // too.
            if (ring[k] != g.indices.data[m + 1] || ring[k + 1] != g.indices.data[m])
                r.neighbourIsBad(i, pos, m);
        }
    }
    double v = 0;
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        if (skip[static_cast<size_t>(i)])
            continue;
        DEVORU cross(0, 0, 0);
        // The corners are taken modulo the count and not from the closing entry, which may differ,
        // as reported above. With the later corner as first factor, the products sum to -2 area
        // times the normal for corners running counterclockwise about it.
        for (int j = 0; j < f.count; ++j)
            cross = cross + (points.data[f.indices.data[(j + 1) % f.count]] & points.data[f.indices.data[j]]);
        v += f.plane.d * (f.plane.normal | cross);
    }
    // For a unit cube with a corner at the origin, the side x = 1 has d = -1 and a normal product
    // of -2, which adds 2; the sides through the origin have d = 0, so the sum is 6 and the volume
    // 1. Outward normals thus give a positive value.
    v /= 6;
    if (v < 0)
        r.volumeNegative(v);
    r.end();
}

void FACE_SET::splitComponents(LIST& list) const
{
    list.deleteAll();
    const int n = faces.count;
    if (n < 2)
        return;
    const unsigned faceCount = static_cast<unsigned>(n);
    std::vector<int> label(static_cast<size_t>(n), 0);
    INDEX_BUFFER work(0, 0);
    auto pushNeighbours = [&](int face) {
        const FACE& f = faces.data[face];
        for (int j = 0; j < f.count; ++j) {
            const int nb = f.neighbours()[j];
            // A face may be queued more than once before its turn; it then simply gets the same
            // number again.
            if (static_cast<unsigned>(nb) < faceCount && label[static_cast<size_t>(nb)] == 0)
                *work.addNew() = static_cast<unsigned>(nb);
        }
    };
    int k = 0;
    int first = 0;
    for (;;) {
        while (first < n && label[static_cast<size_t>(first)] != 0)
            ++first;
        if (first == n)
            break;
        ++k;
        label[static_cast<size_t>(first)] = k;
        pushNeighbours(first);
        while (work.count > 0) {
            const int face = static_cast<int>(work.data[0]);
            label[static_cast<size_t>(face)] = k;
            pushNeighbours(face);
            // Removes entry 0 by moving the last one into its place. The order of visits does not
            // matter, as the whole component gets one number.
            work.data[0] = work.data[work.count - 1];
            --work.count;
        }
    }
    if (k <= 1)
        return;
    std::vector<int> newNumber(static_cast<size_t>(points.count));
    for (int part = 1; part <= k; ++part) {
        FACE_SET_ITEM* item = new FACE_SET_ITEM;
        list.addLast(item);
        FACE_SET& out = item->faceSet;
        int faceTotal = 0;
        for (int i = 0; i < n; ++i)
            faceTotal += label[static_cast<size_t>(i)] == part;
        // newNumber goes through two stages: -1 for points this part does not use and 0 for used
        // ones, then the 0s become consecutive numbers in the old order. Used points 2, 5 and 7
        // become 0, 1 and 2.
        std::fill(newNumber.begin(), newNumber.end(), -1);
        out.faces.resize(faceTotal);
        int nf = 0;
        for (int i = 0; i < n; ++i) {
            if (label[static_cast<size_t>(i)] != part)
                continue;
            out.faces.data[nf++] = faces.data[i];
            const FACE& f = faces.data[i];
            for (int j = 0; j < f.count; ++j) {
                const unsigned p = static_cast<unsigned>(f.indices.data[j]);
                if (p < newNumber.size())
                    newNumber[p] = 0;
            }
        }
        int np = 0;
        for (int& number : newNumber)
            if (number == 0)
                number = np++;
        out.points.resize(np);
        for (int p = 0; p < points.count; ++p)
            if (newNumber[static_cast<size_t>(p)] >= 0)
                out.points.data[newNumber[static_cast<size_t>(p)]] = points.data[p];
        for (int i = 0; i < out.faces.count; ++i) {
            FACE& f = out.faces.data[i];
            for (int j = 0; j < f.count; ++j) {
                const unsigned p = static_cast<unsigned>(f.indices.data[j]);
                f.indices.data[j] = p < newNumber.size() ? newNumber[p] : -1;
            }
        }
        // The copied neighbour entries still carry face numbers of the undivided set, so the links
        // have to be made anew.
        out.linkNeighbours();
    }
}

namespace {

// The sign of the distance across the edge of face i whose neighbour is
// nb; +1 without a neighbour (an open surface has no inside).
double EdgeSign(const FACE_SET& set, int i, int nb, const DEVORU& x)
{
    if (static_cast<unsigned>(nb) >= static_cast<unsigned>(set.faces.count))
        return 1;
    const PLANE& a = set.faces.data[i].plane;
    const PLANE& b = set.faces.data[nb].plane;
    // The sum of both plane values is 0 on a plane through the shared edge that lies midway
    // between the two faces, so both have a say in the side. Beyond the cube edge x = 1, y = 1,
    // the point (2, 2) gives 1 + 1 and the sign +1.
    return ((a.normal + b.normal) | x) + (a.d + b.d) >= 0 ? 1 : -1;
}

} // namespace

bool FACE_SET::signedDistance(const DEVORU& x, double& distance, int& vertex, int& edge, int& face) const
{
    vertex = edge = face = -1;
    // s is the smallest squared distance so far. Edges and their end points are searched first,
    // faces may then beat them, and the sign is worked out last from the kind of winner.
    double s = 1e300;
    const DEVORU* p = points.data;
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        if (f.count < 2)
            continue;
        const int* ring = f.indices.data;
        for (int j = 0; j < f.count; ++j) {
            // An inner edge appears in two faces and is measured at the one with the lower number:
            // shared by 2 and 5, it is taken at 2 and skipped at 5. A missing neighbour of -1 is
            // huge as unsigned, so open edges are measured.
            if (static_cast<unsigned>(f.neighbours()[j]) < static_cast<unsigned>(i))
                continue;
            const DEVORU& t = p[ring[j]];
            const DEVORU& o = p[ring[j + 1]];
            const DEVORU e = o - t;
            const double u = e | e;
            if (u == 0)
                continue;
            const DEVORU xt = x - t;
            const double v = e | xt;
            const double c = xt | xt;
            if (v > 0 && v >= u) {
                const DEVORU xo = x - o;
                const double ee = xo | xo;
                if (ee == 0) {
                    distance = 0;
                    vertex = ring[j + 1];
                    edge = face = -1;
                    return true;
                }
                if (ee < s) {
                    s = ee;
                    vertex = ring[j + 1];
                    edge = face = -1;
                }
            } else if (v > 0) {
                // Pythagoras, with v * v / u the squared part of xt along the edge. For an edge of
                // length 4 and xt 1 along and 3 across it, u = 16, v = 4, c = 10 and cc = 10 - 1 =
                // 9.
                const double cc = c - v * v / u;
                if (cc == 0) {
                    distance = 0;
                    vertex = -1;
                    edge = j;
                    face = i;
                    return true;
                }
                if (cc < s) {
                    s = cc;
                    vertex = -1;
                    edge = j;
                    face = i;
                }
            } else {
                if (c == 0) {
                    distance = 0;
                    vertex = ring[j];
                    edge = face = -1;
                    return true;
                }
                if (c < s) {
                    s = c;
                    vertex = ring[j];
                    edge = face = -1;
                }
            }
        }
    }
    if (vertex == -1 && edge == -1)
        return false;
    DEVORU2_ARRAY ring2;
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        if (f.count <= 2)
            continue;
        const double g = (f.plane.normal | x) + f.plane.d;
        if (!(g * g < s))
            continue;
        f.projectAxis2D(p, ring2);
        const DEVORU2 q = SelectPlaneProjection(f.plane.normal)(f.plane.projectPoint(x));
        // A face counts only when the foot of the perpendicular falls inside its polygon.
        // Elsewhere its nearest point is on its border, which the edge search has covered.
        if (PointInPolygon2D(q, ring2.data, ring2.count)) {
            s = g * g;
            vertex = edge = -1;
            face = i;
            if (g == 0) {
                distance = 0;
                return true;
            }
        }
    }
    if (vertex == -1 && edge == -1) {
        const PLANE& pl = faces.data[face].plane;
        distance = (pl.normal | x) + pl.d;
        return true;
    }
    if (edge != -1) {
        const int nb = faces.data[face].neighbours()[edge];
        distance = EdgeSign(*this, face, nb, x) * std::sqrt(s);
        return true;
    }
    // A vertex: the sign comes from the faces along the edge leaving it
    // that is closest to perpendicular to x - P.
    const DEVORU& pv = p[vertex];
    double best = 2;
    int bestFace = -1, bestEdge = -1;
    for (int i = 0; i < faces.count; ++i) {
        const FACE& f = faces.data[i];
        if (f.count < 2)
            continue;
        for (int j = 0; j < f.count; ++j) {
            if (f.indices.data[j] != vertex)
                continue;
            const DEVORU e = p[f.indices.data[j + 1]] - pv;
            const double ee = e | e;
            if (ee == 0)
                continue;
            const double dot = e | (x - pv);
            // This is the squared cosine between the edge and x - P, at most 1 apart from
            // rounding, so the first usable edge beats the start value 2. s is not 0 here, since
            // exact hits have returned earlier.
            const double value = dot * dot / (ee * s);
            if (value < best) {
                best = value;
                bestFace = i;
                bestEdge = j;
            }
        }
    }
    const double sign = bestFace < 0 ? 1 : EdgeSign(*this, bestFace, faces.data[bestFace].neighbours()[bestEdge], x);
    distance = sign * std::sqrt(s);
    edge = face = -1;
    return true;
}
