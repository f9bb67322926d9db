#include "gemrender/trace/ProjectedStone.h"

#include "gemrender/Geometry.h"
#include "gemrender/Polyhedron.h"

#include <cmath>
#include <new>

namespace gemrender {

namespace {

template <class Source>
void project(const Source& source, const CONFORM& c, ProjectedStone& out)
{
    out.vertices.clear();
    for (const DEVORU& p : source.vertices)
        out.vertices.push_back(c.scale * c.spin(p) + c.shift);
    out.vertexCount = int32_t(out.vertices.size());
}

void placeFacet(const DEVORU& normal, double offset, const CONFORM& c, ProjectedFacet& f)
{
    f.normal = c.spin(normal);
    f.offset = c.scale * offset - (f.normal | c.shift);
}

}  // namespace

void ProjectStone(const POLYHEDRON& p, const CONFORM& placement, ProjectedStone& out)
{
    project(p, placement, out);
    out.bones.clear();
    for (const PolyBone& b : p.bones)
        out.bones.push_back({b.first, b.second, b.firstSide, b.secondSide});
    out.boneCount = int32_t(out.bones.size());
    out.facets.assign(p.sides.size(), ProjectedFacet());
    for (size_t j = 0; j < p.sides.size(); ++j) {
        const PolySide& s = p.sides[j];
        ProjectedFacet& f = out.facets[j];
        placeFacet(s.plane.normal, s.plane.d, placement, f);
        // The polyhedron's loops repeat their first index already.
        f.loop.assign(s.loop.begin(), s.loop.end());
        if (!f.loop.empty() && f.loop.front() != f.loop.back())
            f.loop.push_back(f.loop.front());
    }
    out.facetCount = int32_t(out.facets.size());
}

void ReprojectStone(const ProjectedStone& stone, const CONFORM& placement, ProjectedStone& out)
{
    ProjectedStone result;
    project(stone, placement, result);
    result.bones = stone.bones;
    result.boneCount = stone.boneCount;
    result.facets = stone.facets;
    for (size_t j = 0; j < stone.facets.size(); ++j)
        placeFacet(stone.facets[j].normal, stone.facets[j].offset, placement, result.facets[j]);
    result.facetCount = stone.facetCount;
    out = std::move(result);
}

void FreeProjectedStone(ProjectedStone& stone) { stone = ProjectedStone(); }

FacetPlaneTable BuildFacetPlanes(const ProjectedStone& stone)
{
    std::vector<std::vector<PLANE>> table(stone.facets.size());
    for (size_t j = 0; j < stone.facets.size(); ++j) {
        const ProjectedFacet& f = stone.facets[j];
        auto build = [&](bool skipShort) {
            std::vector<PLANE>& planes = table[j];
            planes.clear();
            planes.push_back(PLANE(f.normal, f.offset));
            for (size_t k = 1; k < f.loop.size(); ++k) {
                const DEVORU& a = stone.vertices[f.loop[k - 1]];
                const DEVORU& b = stone.vertices[f.loop[k]];
                DEVORU e = b - a;
                const double len2 = e | e;
                if (skipShort) {
                    if (len2 < 0.00000001)
                        continue;
                    e = e / std::sqrt(len2);
                } else {
                    setLength(e, 1);
                }
                const DEVORU n = e & f.normal;
                planes.push_back(PLANE(n, -(n | b)));
            }
            return int(planes.size()) - 1;
        };
        if (build(true) < 3)
            build(false);
    }
    return FacetPlaneTable::FromPlanes(table);
}

void FreeFacetPlanes(FacetPlaneTable& planes) { planes = FacetPlaneTable(); }

void FacetEdgeList(RList& list, const ProjectedStone& stone, int facet, RList& pool)
{
    const std::vector<int32_t>& loop = stone.facets[facet].loop;
    const int n = loop.empty() ? 0 : int(loop.size()) - 1;
    RList::TakeFromPool(pool, unsigned(n), list);
    int k = 0;
    for (Rebro* e = list.First(); e; e = RList::Next(e), ++k) {
        e->start = stone.vertices[loop[k]];
        e->end = stone.vertices[loop[k + 1]];
    }
}

void KeepDominantPlane(const DEVORU& N, const DEVORU& p, double& u, double& v)
{
    const double ax = std::fabs(N.x), ay = std::fabs(N.y), az = std::fabs(N.z);
    if (ax >= ay && ax >= az) {
        if (N.x > 0)
            u = p.y, v = p.z;
        else
            u = p.z, v = p.y;
    } else if (ay >= ax && ay >= az) {
        if (N.y > 0)
            u = p.z, v = p.x;
        else
            u = p.x, v = p.z;
    } else if (N.z > 0) {
        u = p.x, v = p.y;
    } else {
        u = p.y, v = p.x;
    }
}

namespace {

// The point of the plane whose KeepDominantPlane coordinates are (u, v).
DEVORU liftPoint(const PLANE& plane, double u, double v)
{
    const DEVORU& N = plane.normal;
    const double ax = std::fabs(N.x), ay = std::fabs(N.y), az = std::fabs(N.z);
    if (ax >= ay && ax >= az) {
        const double y = N.x > 0 ? u : v, z = N.x > 0 ? v : u;
        return DEVORU(-(N.y * y + N.z * z + plane.d) / N.x, y, z);
    }
    if (ay >= ax && ay >= az) {
        const double z = N.y > 0 ? u : v, x = N.y > 0 ? v : u;
        return DEVORU(x, -(N.x * x + N.z * z + plane.d) / N.y, z);
    }
    const double x = N.z > 0 ? u : v, y = N.z > 0 ? v : u;
    return DEVORU(x, y, -(N.x * x + N.y * y + plane.d) / N.z);
}

}  // namespace

void LiftOntoPlane(const PLANE& plane, RList& list, const OList& source)
{
    RList::Resize(list, source.count);
    Rebro* e = list.First();
    for (const TarlItem* t = source.first; t && e; t = t->next, e = RList::Next(e)) {
        const auto* s = static_cast<const Otrezok*>(t);
        e->start = liftPoint(plane, s->x1, s->y1);
        e->end = liftPoint(plane, s->x2, s->y2);
    }
}

void ProjectLoopOntoPlane(const PLANE& plane, RList& loop, const DEVORU& v)
{
    const double g = plane.normal | v;
    Rebro* first = loop.First();
    Rebro* e = first;
    for (; e; e = RList::Next(e)) {
        e->end = e->end - ((plane.normal | e->end) + plane.d) / g * v;
        if (Rebro* next = RList::Next(e))
            next->start = e->end;
        else
            first->start = e->end;
    }
}

bool LoopToPlaneSegments(const PLANE& plane, OList& out, const RList& loop)
{
    OList pool;
    if (!RefillFromPool<Otrezok>(out, pool, int(loop.count))) {
        TarlList::MoveAllTo(pool, out);
        return false;
    }
    Otrezok* s = static_cast<Otrezok*>(out.first);
    for (const Rebro* e = loop.First(); e; e = RList::Next(e), s = static_cast<Otrezok*>(s->next)) {
        KeepDominantPlane(plane.normal, e->start, s->x1, s->y1);
        KeepDominantPlane(plane.normal, e->end, s->x2, s->y2);
    }
    pool.Clear();
    return true;
}

void FacetOutline2D(OList& list, const std::vector<int32_t>& loop, const DEVORU& N,
                    const std::vector<DEVORU>& points, OList& pool)
{
    auto kept = [&](const DEVORU& p, double& u, double& v) { KeepDominantPlane(N, p, u, v); };
    const int n = loop.empty() ? 0 : int(loop.size()) - 1;
    if (!RefillFromPool<Otrezok>(list, pool, n))
        return;
    int k = 0;
    for (TarlItem* t = list.first; t; t = t->next, ++k) {
        auto* s = static_cast<Otrezok*>(t);
        kept(points[loop[k]], s->x1, s->y1);
        kept(points[loop[k + 1]], s->x2, s->y2);
    }
}

}  // namespace gemrender
