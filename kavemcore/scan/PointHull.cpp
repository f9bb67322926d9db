/*
 * Builds a convex hull by starting from a tetrahedron of far-apart points and adding the remaining
 * points one at a time. For each point, HULL_BUILD::add measures every face and gathers the
 * connected region that sees the point; cone then replaces that region by triangles running from
 * its horizon to the point, after repair has made the horizon a single loop where needed. Removed
 * faces are pooled for reuse. At the end IncrementalConvexHull deletes the faces that are not on
 * the hull and moves the others into the caller's list, from which HullPlanesOfPoints copies the
 * planes.
 */
#include "scan/PointHull.h"

#include "Geometry/numeric/hull/HullFaces.h"

#include <cmath>
#include <vector>

namespace {

using FACES = std::vector<HULL_FACE*>;

// owned holds every face made, hull those on the current hull and free those ready for reuse.
// Nothing here deletes faces, so the user of the struct must go through owned at the end.
struct HULL_BUILD {
    const DEVORU* points;
    FACES hull;
    FACES free;
    std::vector<HULL_FACE*> owned;

    // A reused face still has its old corners, links and key, so the caller must set them all.
    HULL_FACE* make()
    {
        if (!free.empty()) {
            HULL_FACE* f = free.back();
            free.pop_back();
            return f;
        }
        owned.push_back(new HULL_FACE);
        return owned.back();
    }

    // Steps from edge j of face d to the next horizon edge (around the
    // region whose faces are marked 1); false past the step limit.
    static bool nextHorizonEdge(HULL_FACE*& d, int& j, size_t limit)
    {
        // Edge j runs from corner j+1 to corner j+2, so edge j+1 starts where it ends. While the
        // face across is also in the region, the walk crosses over and takes the edge after the
        // shared one, turning about the same corner until an outside face is met.
        j = (j + 1) % 3;
        for (size_t steps = 0; d->neighbours[j]->key == 1; ++steps) {
            if (steps > limit)
                return false;
            const int back = d->backLinks[j];
            d = d->neighbours[j];
            j = (back + 1) % 3;
        }
        return true;
    }

    // Makes the region's horizon one loop: keeps only the outside faces
    // joined to the nearest one. False on broken links.
    bool repair(FACES& region)
    {
        int horizon = 0;
        HULL_FACE* first = nullptr;
        int firstEdge = 0;
        for (HULL_FACE* f : region)
            for (int k = 0; k < 3; ++k)
                if (f->neighbours[k]->key != 1) {
                    if (!first)
                        first = f, firstEdge = k;
                    ++horizon;
                }
        // A loop has at least three edges, so fewer than six horizon edges cannot form two loops.
        if (horizon < 6)
            return true;
        // A walk longer than the number of face edges cannot be a closed loop over sound links, so
        // the limit stops endless circling.
        const size_t limit = 3 * (hull.size() + region.size()) + 3;
        HULL_FACE* d = first;
        int j = firstEdge;
        int loop = 0;
        do {
            ++loop;
            if (!nextHorizonEdge(d, j, limit) || static_cast<size_t>(loop) > limit)
                return false;
        } while (d != first || j != firstEdge);
        if (loop == horizon)
            return true;
        // The outside is in several parts; the part kept is the one containing the face the point
        // lies farthest behind, for example distance -3 rather than -1.
        HULL_FACE* seed = nullptr;
        for (HULL_FACE* f : hull)
            if (f->key == 0 && (!seed || f->distance < seed->distance))
                seed = f;
        if (!seed)
            return false;
        FACES kept{seed};
        seed->key = 2;
        for (size_t i = 0; i < kept.size(); ++i)
            for (HULL_FACE* nb : kept[i]->neighbours)
                if (nb->key == 0) {
                    nb->key = 2;
                    kept.push_back(nb);
                }
        // Outside parts the seed did not reach join the region even when their faces do not see
        // the point.
        for (HULL_FACE* f : hull)
            if (f->key == 0) {
                f->key = 1;
                region.push_back(f);
            }
        // The region's faces leave hull and the kept ones go back to key 0, the mark by which cone
        // finds the horizon.
        FACES order;
        for (HULL_FACE* f : hull)
            if (f->key == 2) {
                f->key = 0;
                order.push_back(f);
            }
        hull.swap(order);
        return true;
    }

    // Replaces the region by the cone of faces from its horizon to point p.
    bool cone(int p, FACES& region)
    {
        HULL_FACE* first = nullptr;
        int firstEdge = 0;
        for (HULL_FACE* f : region) {
            for (int k = 0; k < 3 && !first; ++k)
                if (f->neighbours[k]->key == 0)
                    first = f, firstEdge = k;
            if (first)
                break;
        }
        if (!first)
            return false;
        const size_t limit = 3 * (hull.size() + region.size()) + 3;
        FACES made;
        HULL_FACE* d = first;
        int j = firstEdge;
        do {
            // d is the region face and e the remaining face at this horizon edge. Only e's links
            // change, so the walk can still rely on the links among the region's faces.
            HULL_FACE* e = d->neighbours[j];
            const int eSlot = d->backLinks[j];
            HULL_FACE* f = make();
            f->key = 0;
            // Taking the edge in d's direction keeps the corners outward: with j = 0 the new face
            // is d's corner 1, d's corner 2, then p.
            f->corners[0] = d->corners[(j + 1) % 3];
            f->corners[1] = d->corners[(j + 2) % 3];
            f->corners[2] = p;
            f->neighbours[2] = e;
            f->backLinks[2] = eSlot;
            e->neighbours[eSlot] = f;
            e->backLinks[eSlot] = 2;
            // Both planes vanish on the shared edge, so any blend contains it, and these weights
            // make it vanish at p too: with o = 2 and g = -1 the value there is 2 * -1 - (-1) * 2
            // = 0. When p lies in e's plane, g is 0 and the new face gets e's plane.
            const double o = d->distance, g = e->distance;
            PLANE q(o * e->plane.normal - g * d->plane.normal, o * e->plane.d - g * d->plane.d);
            // If the two normals cancel, the plane stays zero, which HullPlanesOfPoints looks for.
            const double length = abs(q.normal);
            if (length > 0)
                q = PLANE(q.normal / length, q.d / length);
            f->plane = q;
            // Neighbouring new faces share the edge from a horizon corner to p: slot 0 of the
            // earlier face and slot 1 of the later.
            if (!made.empty()) {
                HULL_FACE* prev = made.back();
                prev->neighbours[0] = f, prev->backLinks[0] = 1;
                f->neighbours[1] = prev, f->backLinks[1] = 0;
            }
            made.push_back(f);
            if (made.size() > limit || !nextHorizonEdge(d, j, limit))
                return false;
        } while (d != first || j != firstEdge);
        HULL_FACE* last = made.back();
        last->neighbours[0] = made.front(), last->backLinks[0] = 1;
        made.front()->neighbours[1] = last, made.front()->backLinks[1] = 0;
        FACES order;
        for (HULL_FACE* f : hull)
            if (f->key == 0)
                order.push_back(f);
        order.insert(order.end(), made.begin(), made.end());
        hull.swap(order);
        // The region is released only now, because the walk above was still reading its faces
        // while make handed out others.
        free.insert(free.end(), region.begin(), region.end());
        return true;
    }

    // True without any change when the point is inside or on the hull. After false the links may
    // be half changed, so the build must stop.
    bool add(int p)
    {
        const DEVORU& x = points[p];
        HULL_FACE* top = nullptr;
        for (HULL_FACE* f : hull) {
            f->key = 0;
            f->distance = (f->plane.normal | x) + f->plane.d;
            if (f->distance > 0 && (!top || f->distance > top->distance))
                top = f;
        }
        if (!top)
            return true;
        FACES region{top};
        top->key = 1;
        for (size_t i = 0; i < region.size(); ++i)
            for (HULL_FACE* nb : region[i]->neighbours)
                if (nb->distance > 0 && nb->key == 0) {
                    nb->key = 1;
                    region.push_back(nb);
                }
        // Three joined triangles have at most 9 - 4 = 5 horizon edges, so a region that small
        // needs no repair.
        if (region.size() > 3 && !repair(region))
            return false;
        return cone(p, region);
    }
};

double Sq(const DEVORU& v) { return v | v; }

// Index of the first point of largest score among places from.. of order.
template <class Score>
void SwapBest(std::vector<unsigned>& order, unsigned place, Score score, double& best)
{
    unsigned at = place;
    // Starting below 0 lets a score of 0 win, so best comes back as 0 when all remaining points
    // are degenerate.
    best = -1;
    for (unsigned i = place; i < order.size(); ++i) {
        const double s = score(order[i]);
        if (s > best)
            best = s, at = i;
    }
    std::swap(order[place], order[at]);
}

}  // namespace

void IncrementalConvexHull(unsigned n, const DEVORU* points, LIST& hull)
{
    hull.deleteAll();
    if (n < 4 || !points)
        return;
    for (unsigned i = 0; i < n; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return;
    std::vector<unsigned> order(n);
    for (unsigned i = 0; i < n; ++i)
        order[i] = i;
    double best = 0;
    {
        unsigned at = 0;
        for (unsigned i = 0; i < n; ++i)
            if (points[order[i]].x > points[order[at]].x)
                at = i;
        std::swap(order[0], order[at]);
    }
    const DEVORU p1 = points[order[0]];
    SwapBest(
        order, 1, [&](unsigned i) { return Sq(points[i] - p1); }, best);
    const DEVORU p2 = points[order[1]];
    const DEVORU d = p2 - p1;
    SwapBest(
        order, 2, [&](unsigned i) { return Sq(d & (points[i] - p1)); }, best);
    // order[2] is the point farthest from the line, so a zero product here means that all points
    // are collinear.
    DEVORU normal = d & (points[order[2]] - p1);
    if (normal.x == 0 && normal.y == 0 && normal.z == 0)
        return;
    normal = normal / abs(normal);
    SwapBest(
        order, 3, [&](unsigned i) { return std::fabs(normal | (points[i] - p1)); }, best);
    if (best == 0)
        return;
    // The first three points must turn so that their normal points away from the fourth; swapping
    // two of them reverses it.
    if ((normal | (points[order[3]] - p1)) > 0)
        std::swap(order[0], order[1]);

    HULL_BUILD build{points, {}, {}, {}};
    // Row k lists the corners of the face without seed point k, in outward order. The face across
    // from a corner is therefore the one lacking that corner, which gives both the neighbour and,
    // by finding k in its row, the back link.
    static const int kCorners[4][3] = {{3, 2, 1}, {2, 3, 0}, {1, 0, 3}, {0, 1, 2}};
    HULL_FACE* tetra[4];
    for (HULL_FACE*& f : tetra)
        f = build.make();
    for (int k = 0; k < 4; ++k) {
        HULL_FACE* f = tetra[k];
        for (int c = 0; c < 3; ++c) {
            const int seed = kCorners[k][c];
            f->corners[c] = static_cast<int>(order[seed]);
            f->neighbours[c] = tetra[seed];
            for (int b = 0; b < 3; ++b)
                if (kCorners[seed][b] == k)
                    f->backLinks[c] = b;
        }
        f->plane.setThrough(points[f->corners[0]], points[f->corners[1]], points[f->corners[2]]);
        build.hull.push_back(f);
    }
    bool ok = true;
    for (unsigned i = 4; i < n && ok; ++i)
        ok = build.add(static_cast<int>(order[i]));
    // A mark the build does not use, so every owned face without it, including all faces after a
    // failure, is deleted.
    constexpr int kKept = 3;
    if (ok)
        for (HULL_FACE* f : build.hull)
            f->key = kKept;
    for (HULL_FACE* f : build.owned)
        if (f->key != kKept)
            delete f;
    if (ok)
        for (HULL_FACE* f : build.hull) {
            f->key = 0;
            hull.addLast(f);
        }
}

RECORD32_BUFFER& HullPlanesOfPoints(const DEVORU* points, int n, RECORD32_BUFFER& planes)
{
    LIST hull;
    IncrementalConvexHull(n > 0 ? static_cast<unsigned>(n) : 0u, points, hull);
    planes.setCount(hull.listSize);
    uint32_t k = 0;
    bool zero = false;
    for (LIST_ITEM* item = hull.fPtr; item; item = item->nextPtr) {
        const PLANE& p = static_cast<HULL_FACE*>(item)->plane;
        zero = zero || (p.normal.x == 0 && p.normal.y == 0 && p.normal.z == 0);
        planes.data[k++] = p;
    }
    // One zero normal is enough to replace the whole result, not just that face.
    if (zero)
        ConvexHullPlanes(points, n, planes);
    return planes;
}
