/*
 * Intersects a model with those contour prisms it sticks out of, taking the largest excess first.
 * Each prism is reduced to its edge lines and side planes, against which the model's vertices are
 * measured. The excesses are squared distances kept in a sorted list, and after a cut only the
 * entry at the front is measured again.
 */
#include "scan/PrismCut.h"

#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/MeshIntersection.h"

#include <algorithm>
#include <cmath>
#include <memory>

void PRISM_EDGES::init(const FaceMesh& prism, int place)
{
    index = place;
    const int n = prism.nv / 2;
    points.assign(n, DEVORU(0, 0, 0));
    directions.assign(n, DEVORU(0, 0, 0));
    faces.assign(n, PLANE(DEVORU(0, 0, 0), 0));
    for (int i = 0; i < n; ++i) {
        points[i] = prism.vertices[2 * i];
        DEVORU d = prism.vertices[2 * i + 1] - prism.vertices[2 * i];
        const double length = abs(d);
        // A zero-length edge keeps its zero direction, which avoids a division by zero.
        directions[i] = length > 0 ? d / length : d;
        // With four edges, edge 0 takes side 3 and edge 2 takes side 1.
        const int side = i ? i - 1 : n - 1;
        if (side >= 0 && side < prism.ns)
            faces[i] = prism.sides[side].plane;
    }
}

double PrismSignedDistance(const PRISM_EDGES& prism, const DEVORU& p)
{
    const int n = prism.count();
    if (n == 0)
        return 1e300;
    // Gives the squared distance from p to the infinite line of edge i, by Pythagoras, and the
    // foot of the perpendicular. It needs a unit direction.
    auto line = [&](int i, DEVORU& foot) {
        const DEVORU v = p - prism.points[i];
        const double t = v | prism.directions[i];
        foot = prism.points[i] + t * prism.directions[i];
        return (v | v) - t * t;
    };
    DEVORU prevFoot;
    double prevS = line(n - 1, prevFoot);
    double result = prevS;
    int nearest = n - 1;
    bool nearestIsEdge = true;
    for (int i = 0; i < n; ++i) {
        DEVORU foot;
        const double s = line(i, foot);
        const DEVORU gap = prevFoot - foot;
        const double m = gap | gap;
        // True when p projects between the two edge lines, so the face is nearer than either edge.
        // With m = 4 and prevS = 2, s = 2 passes and the plane distance counts; s = 10 fails, as
        // 10 > 6, and the edge is tried.
        if (s + m >= prevS && s <= m + prevS) {
            const PLANE& f = prism.faces[i];
            const double u = (f.normal | p) + f.d;
            if (std::fabs(result) > u * u) {
                result = u * std::fabs(u);
                nearestIsEdge = false;
            }
        } else if (s < std::fabs(result)) {
            result = s;
            nearest = i;
            nearestIsEdge = true;
        }
        prevFoot = foot;
        prevS = s;
    }
    if (nearestIsEdge) {
        const int b = nearest + 1 < n ? nearest + 1 : 0;
        // An edge distance starts out positive, as outside. The turn between the faces on either
        // side of the edge picks the edges where it has to be negative.
        if (((prism.faces[nearest].normal & prism.faces[b].normal) | prism.directions[nearest]) > 0)
            result = -result;
    }
    return result;
}

namespace {

struct EXCESS {
    double excess;
    int prism;  // place in the edge records
};

double Excess(const PRISM_EDGES& prism, const DEVORU* vertices, int count, PRISM_CUT_STATS& stats)
{
    // Starting from 0 makes a model wholly inside a prism give 0, which never passes the limit.
    double worst = 0;
    for (int v = 0; v < count; ++v)
        worst = std::fmax(worst, PrismSignedDistance(prism, vertices[v]));
    stats.evaluations += count;
    return worst;
}

}  // namespace

POLYHEDRON* CutModelByContourPrisms(const POLYHEDRON& model, int count, FaceMesh* const* prisms, double tolerance,
                                    PRISM_CUT_STATS* stats)
{
    PRISM_CUT_STATS local;
    PRISM_CUT_STATS& s = stats ? *stats : local;
    const double limit = tolerance * tolerance;
    std::vector<PRISM_EDGES> edges;
    std::vector<EXCESS> list;
    for (int i = 0; i < count; ++i) {
        if (!prisms || !prisms[i])
            continue;
        PRISM_EDGES e;
        e.init(*prisms[i], i);
        const double excess = Excess(e, model.vertices, model.vertexCount, s);
        if (excess > limit) {
            // The entry stores a place in edges, not in prisms, as skipped prisms have no record;
            // the record's index leads back to the caller's array.
            list.push_back({excess, static_cast<int>(edges.size())});
            edges.push_back(std::move(e));
        }
    }
    if (list.empty())
        return nullptr;
    std::stable_sort(list.begin(), list.end(), [](const EXCESS& a, const EXCESS& b) { return a.excess > b.excess; });

    std::unique_ptr<FaceMesh, void (*)(FaceMesh*)> mesh(MakeFaceMesh(model), DeleteFaceMesh);
    for (;;) {
        const FaceMesh& prism = *prisms[edges[list.front().prism].index];
        FaceMesh* cut = nullptr;
        std::unique_ptr<MESH_INTERSECTION_TASK> task(StartMeshIntersection(*mesh, prism, &cut));
        while (task->step() != 1) {
        }
        // The task goes before the mesh it was started on is replaced.
        task.reset();
        mesh.reset(cut);
        ++s.intersections;
        list.erase(list.begin());
        if (list.empty())
            break;
        list.front().excess = Excess(edges[list.front().prism], mesh->vertices, mesh->nv, s);
        // Old excesses serve as upper estimates, since a cut only removes material. If the front
        // of 9, 7, 4 now measures 5, the list becomes 7, 5, 4 and the 7 is measured next; a front
        // that stays ahead is the worst.
        while (list.size() > 1 && list[0].excess < list[1].excess) {
            const EXCESS moved = list[0];
            size_t place = 1;
            while (place < list.size() && list[place].excess > moved.excess)
                ++place;
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), moved);
            list.erase(list.begin());
            list.front().excess = Excess(edges[list.front().prism], mesh->vertices, mesh->nv, s);
        }
        if (!(list.front().excess >= limit))
            break;
    }
    return FaceMeshToPolyhedron(mesh.get());
}
