/*
 * Cuts a facet of the stone into the polygons through which an eye point sees one path of
 * reflections, each tagged with the facet where that path ends. The four entry functions at the
 * end go through enterIsotropic or enterAnisotropic, which take the facet's outline, move the eye
 * point by refraction and pass both to SplitPolygonByFacets. That function calls itself with the
 * eye mirrored in each facet hit and carries the deeper loops back. Edges circulate through the
 * caller's pool, so a loop is emptied into it before it is deleted.
 */
#include "gemrender/trace/FacetSplit.h"

#include "gemrender/Crystal.h"
#include "gemrender/Geometry.h"
#include "gemrender/trace/Polygons.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <vector>

namespace gemrender {

namespace {

// Every loop of the list back to the pool, the loops themselves deleted.
void recycle(RListList& loops, RList& pool)
{
    // The edges leave first, so that Clear finds only empty loops to delete.
    for (TarlItem* l = loops.first; l; l = l->next)
        TarlList::MoveAllTo(*static_cast<RList*>(l), pool);
    loops.Clear();
}

// A new loop holding the edges of polygon, tagged.
RList* takeLoop(RList& polygon, int32_t tag)
{
    // Without memory the answer is null and polygon keeps its edges.
    RList* loop = new (std::nothrow) RList();
    if (!loop)
        return nullptr;
    TarlList::MoveAllTo(polygon, *loop);
    loop->cursor = loop->first;
    loop->info = tag;
    return loop;
}

std::vector<DEVORU> startsOf(const RList& loop)
{
    std::vector<DEVORU> out;
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        out.push_back(e->start);
    return out;
}

}  // namespace

// Adds to output the parts of polygon, lying on facet i, through which e sees the other facets,
// followed over up to depth further reflections. Tags set at deeper levels are kept on the way
// back. polygon may come back emptied, so callers return only what is left of it to the pool.
void SplitPolygonByFacets(RList& polygon, int i, const FacetPlaneTable& planes, const ProjectedStone& stone,
                          const DEVORU& e, int depth, LightSizeDependence* model, RList& pool, RListList& output,
                          double b, double a)
{
    const std::vector<PLANE> sides = PyramidSidePlanes(polygon, e, b);
    // Nothing is added in this case, not even the polygon itself.
    if (sides.size() < 3)
        return;
    const PLANE target = planes.Plane(i);
    const int before = output.count;
    RList piece;
    for (int j = 0; j < stone.facetCount; ++j) {
        const ProjectedFacet& f = stone.facets[j];
        const double D = (f.normal | e) + f.offset;
        // With b = 1, a facet with D = -0.5 goes on and one with D = 0.2 is skipped; with b = -1
        // the signs swap. This also skips the facet just reflected from, since mirroring the eye
        // in it turns D into -D.
        if (b * D > -1e-6)
            continue;
        FacetEdgeList(piece, stone, j, pool);
        for (auto s = sides.rbegin(); s != sides.rend() && piece.first; ++s)
            RList::ClipByPlanePooled(*s, piece, pool);
        if (piece.count <= 2) {
            TarlList::MoveAllTo(piece, pool);
            continue;
        }
        const PLANE facetPlane(f.normal, f.offset);
        // With a = 0 every piece goes deeper while depth lasts. Otherwise a small piece ends its
        // path here: with a = 0.01 and an area of 0.004 it is kept as seen on facet j, even at
        // depth 3.
        if (depth > 0 && (a == 0 || a < LoopArea(piece))) {
            // Deeper pieces come back on facet j, where the mirrored eye saw
            // them, and are carried along the eye's lines onto facet i.
            const DEVORU mirrored = e - 2 * D * f.normal;
            // Holds the deeper loops while they still lie on facet j, so that they join output
            // only once projected. For the plane z = 1 (normal 0, 0, 1, offset -1) and e at the
            // origin, D is -1 and the mirrored eye is (0, 0, 2).
            RListList temp;
            if (model) {
                RListList subs;
                model->SplitByLampsThroughFacet(piece, e, facetPlane, subs, pool);
                for (TarlItem* l = subs.first; l; l = l->next)
                    SplitPolygonByFacets(*static_cast<RList*>(l), j, planes, stone, mirrored, depth - 1, model, pool,
                                         temp, b, a);
                recycle(subs, pool);
            } else {
                SplitPolygonByFacets(piece, j, planes, stone, mirrored, depth - 1, model, pool, temp, b, a);
            }
            TarlList::MoveAllTo(piece, pool);
            for (TarlItem* l = temp.first; l;) {
                RList* loop = static_cast<RList*>(l);
                // Read before the loop is handled, as the loop may be deleted below.
                l = l->next;
                if (ProjectPolygonFromPoint(e, target, *loop)) {
                    // A loop is turned round once for each level it is carried back; a piece
                    // projected directly is not.
                    RList::Reverse(*loop);
                    continue;
                }
                // No finite image: the piece is dropped.
                TarlList::MoveAllTo(*loop, pool);
                temp.UnlinkKeep(loop);
                delete loop;
            }
            TarlList::MoveAllTo(temp, output);
            continue;
        }
        if (model) {
            RListList subs;
            model->SplitByLampsThroughFacet(piece, e, facetPlane, subs, pool);
            TarlList::MoveAllTo(piece, pool);
            while (subs.first) {
                RList* loop = static_cast<RList*>(subs.first);
                subs.UnlinkKeep(loop);
                if (ProjectPolygonFromPoint(e, target, *loop)) {
                    loop->info = j;
                    output.InsertAfterCursor(loop);
                } else {
                    TarlList::MoveAllTo(*loop, pool);
                    delete loop;
                }
            }
            continue;
        }
        if (!ProjectPolygonFromPoint(e, target, piece)) {
            TarlList::MoveAllTo(piece, pool);
            continue;
        }
        if (RList* loop = takeLoop(piece, j))
            output.Append(loop);
    }
    // If no facet gave a loop, the polygon itself is the result, tagged i. In a deeper call i is
    // the facet just hit, so a piece whose reflection finds nothing still comes back as a path
    // ending there. The count on entry is compared because output may already hold loops of other
    // polygons.
    if (output.count == before)
        if (RList* loop = takeLoop(polygon, i)) {
            RList::Reverse(*loop);
            output.Append(loop);
        }
}

namespace {

// The isotropic facet entry with the index that the model path refracts
// with and the wavelength and dispersion flag of the crystal's entry test.
void enterIsotropic(const DEVORU& P, RListList& output, int k, const ProjectedStone& stone, int depth,
                    const CCrystal& crystal, const FacetPlaneTable& planes, LightSizeDependence* model, RList& pool,
                    double index, int wavelength, bool noDispersion, double b, double a)
{
    const ProjectedFacet& f = stone.facets[k];
    const PLANE plane(f.normal, f.offset);
    RList L;
    FacetEdgeList(L, stone, k, pool);
    if (model) {
        const DEVORU mirrored = MirrorPoint(P, plane);
        RListList temp;
        model->SplitByLamps(L, mirrored, plane, temp, pool);
        // For b = -1 the point is negated, refracted and negated back in b * moved; for b = 1
        // neither product changes it.
        DEVORU moved = b * P;
        if (RefractPointThroughPlane(plane, moved, index)) {
            for (TarlItem* l = temp.first; l; l = l->next) {
                RList& polygon = *static_cast<RList*>(l);
                SplitPolygonByFacets(polygon, k, planes, stone, b * moved, depth, model, pool, output, b, a);
                TarlList::MoveAllTo(polygon, pool);
            }
            recycle(temp, pool);
        } else {
            // If the point cannot be refracted, the model's pieces become the result unsplit.
            // Loops that output held before the call land in temp and are recycled.
            TarlList::Swap(temp, output);
            recycle(temp, pool);
        }
    } else {
        DEVORU moved = b * P;
        const std::vector<DEVORU> points = startsOf(L);
        // Without a model the crystal moves the point itself and index is not used; when it
        // answers false, no loop is added.
        if (crystal.ShiftByIndex(points, f.normal, moved, wavelength, noDispersion))
            SplitPolygonByFacets(L, k, planes, stone, b * moved, depth, nullptr, pool, output, b, a);
    }
    TarlList::MoveAllTo(L, pool);
    for (TarlItem* l = output.first; l; l = l->next)
        RList::MergeCollinear(*static_cast<RList*>(l));
}

// The anisotropic facet entry; check is the last argument of the crystal's
// second test.
void enterAnisotropic(const ProjectedStone& stone, int k, const DEVORU& P, int depth, const CCrystal& crystal,
                      const void* exitData, const FacetPlaneTable& planes, RList& pool, RListList& output,
                      int wavelength, bool noDispersion, intptr_t check, double b, double a)
{
    const ProjectedFacet& f = stone.facets[k];
    const PLANE plane(f.normal, f.offset);
    RList L;
    FacetEdgeList(L, stone, k, pool);
    DEVORU Q = b * P;
    if (!crystal.ShiftByIndex(startsOf(L), f.normal, Q, wavelength, noDispersion)) {
        TarlList::MoveAllTo(L, pool);
        return;
    }
    RListList T;
    SplitPolygonByFacets(L, k, planes, stone, b * Q, depth, nullptr, pool, T, b, a);
    TarlList::MoveAllTo(L, pool);
    while (T.first) {
        RList* G = static_cast<RList*>(T.first);
        T.UnlinkKeep(G);
        // Set from P anew for each loop, because CheckPath receives its address.
        DEVORU q = b * P;
        // A loop kept here retains its tag. One that passes the check is cut again at depth 0, so
        // its parts are tagged with the facet seen directly from the new point, or k when none is.
        // With a = 0 every loop is checked.
        if (LoopArea(*G) < a ||
            !crystal.CheckPath(reinterpret_cast<intptr_t>(G), reinterpret_cast<intptr_t>(&plane),
                               reinterpret_cast<intptr_t>(&q), reinterpret_cast<intptr_t>(exitData), check)) {
            output.Append(G);
            continue;
        }
        RList::Reverse(*G);
        SplitPolygonByFacets(*G, k, planes, stone, b * q, 0, nullptr, pool, output, b, a);
        TarlList::MoveAllTo(*G, pool);
        delete G;
    }
}

}  // namespace

void TraceInsideFromFacet(const DEVORU& P, RListList& output, int k, const ProjectedStone& stone, int depth,
                          const CCrystal& crystal, const FacetPlaneTable& planes, LightSizeDependence* model,
                          RList& pool, int w, double b, double a)
{
    // The index is asked for at wavelength 0, while w itself reaches only the crystal's entry
    // test.
    enterIsotropic(P, output, k, stone, depth, crystal, planes, model, pool, crystal.GetRefractiveIndex(0, w != 0),
                   w, false, b, a);
}

void TraceThroughEntryFacet(const ProjectedStone& stone, int k, const DEVORU& P, int depth, const CCrystal& crystal,
                            void* exitData, const FacetPlaneTable& planes, RList& pool, RListList& output, int w,
                            double b, double a)
{
    // w serves twice, as the wavelength and as the last argument of CheckPath.
    enterAnisotropic(stone, k, P, depth, crystal, exitData, planes, pool, output, w, false, w, b, a);
}

void EnterFacetIsotropic(const DEVORU& E, RListList& output, int k, const ProjectedStone& stone, int depth,
                         const CCrystal& crystal, const FacetPlaneTable& planes, LightSizeDependence* model,
                         RList& pool, int wavelength, bool noDispersion, double s, double minArea)
{
    enterIsotropic(E, output, k, stone, depth, crystal, planes, model, pool,
                   crystal.GetRefractiveIndex(wavelength, noDispersion), wavelength, noDispersion, s, minArea);
}

void EnterFacetAnisotropic(const ProjectedStone& stone, int k, const DEVORU& E, int depth, const CCrystal& crystal,
                           const DEVORU& viewDirection, const FacetPlaneTable& planes, RList& pool,
                           RListList& output, int wavelength, bool noDispersion, double s, double minArea)
{
    // viewDirection is handed on by address and reaches CheckPath as its exit data.
    enterAnisotropic(stone, k, E, depth, crystal, &viewDirection, planes, pool, output, wavelength, noDispersion,
                     noDispersion ? 1 : 0, s, minArea);
}

}  // namespace gemrender
