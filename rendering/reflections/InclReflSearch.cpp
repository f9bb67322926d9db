/*
 * Finds which inclusions can be seen through a facet, directly or after mirroring at other facets.
 * BuildFacetReflections aims a ray at the facet's centre, SearchFacetReflections refracts it into
 * the stone, and SearchReflectionsThrough follows it recursively, with one level of depth less at
 * each mirror. Reflections start at the inclusion and are moved plane by plane back to the entry
 * facet, adding up travel, while windows are clipped to each outline and dimmed on the way. Views
 * are built last, once the collection no longer changes.
 */
#include "rendering/reflections/InclReflSearch.h"

#include "gemrender/FacetOptics.h"
#include "gemrender/scene/Scene.h"
#include "gemrender/trace/ProjectedStone.h"
#include "rendering/Inclusion.h"
#include "rendering/InclusionMesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace gemrender {

namespace {

// Twice the signed area of (a, b, p): positive when p is left of a->b.
double SideOf(const Otrezok& s, double u, double v)
{
    return (s.x2 - s.x1) * (v - s.y1) - (s.y2 - s.y1) * (u - s.x1);
}

// The plane across d: e1 = d x k, e2 = d x e1, k the axis d leans on least.
struct Across {
    // The vectors are not normalised, so extents can be compared only when they were made with the
    // same Across.
    DEVORU e1, e2;
    explicit Across(const DEVORU& d)
    {
        const double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        // Taking the axis with the smallest component keeps k from being parallel to d, which
        // would make both cross products zero. For d = (0, 0, 1) the tie between x and y goes to
        // y: k = (0, 1, 0), e1 = (-1, 0, 0), e2 = (0, -1, 0).
        DEVORU k;
        if (ay > ax)
            k = ax < az ? DEVORU(1, 0, 0) : DEVORU(0, 0, 1);
        else
            k = ay < az ? DEVORU(0, 1, 0) : DEVORU(0, 0, 1);
        e1 = d & k;
        e2 = d & e1;
    }
};

// Bounding box of points seen along d. It starts inverted, so an extent without points overlaps
// nothing.
struct Extent {
    double lo[2] = {INFINITY, INFINITY};
    double hi[2] = {-INFINITY, -INFINITY};

    void Add(const Across& b, const DEVORU& p)
    {
        const double q[2] = {p | b.e2, p | b.e1};
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], q[i]);
            hi[i] = std::max(hi[i], q[i]);
        }
    }
    bool Overlaps(const Extent& o) const
    {
        // The comparisons are strict: boxes that merely touch do not overlap.
        return lo[0] < o.hi[0] && hi[0] > o.lo[0] && lo[1] < o.hi[1] && hi[1] > o.lo[1];
    }
};

Extent FacetExtent(const Across& b, const ProjectedStone& stone, int facet)
{
    Extent e;
    // Indices outside the vertex array are passed over. The facet number itself is not checked
    // here; the callers keep it in range.
    for (int32_t i : stone.facets[static_cast<size_t>(facet)].loop)
        if (i >= 0 && static_cast<size_t>(i) < stone.vertices.size())
            e.Add(b, stone.vertices[static_cast<size_t>(i)]);
    return e;
}

PLANE FacetPlane(const ProjectedStone& stone, int facet)
{
    const ProjectedFacet& f = stone.facets[static_cast<size_t>(facet)];
    return PLANE(f.normal, f.offset);
}

// Reflections of the window moved onto the plane along d; those that miss
// the outline are deleted. False when none is left.
bool KeepOverlapping(CInclReflInFacet& window, const PLANE& plane, const OList& outline, const DEVORU& d)
{
    for (CInclRefl* r = window.First(); r;) {
        // The successor is read first, because r may be unlinked and deleted below.
        CInclRefl* next = CInclReflInFacet::Next(r);
        ProjectReflectionOntoPlane(*r, plane, d);
        if (!ReflectionOverlapsOutline(*r, plane, outline)) {
            window.UnlinkKeep(r);
            delete r;
        }
        r = next;
    }
    return !window.IsEmpty();
}

}  // namespace

CInclRefl* ClipInclusionToFacet(const OList& outline, const PLANE& plane, const TEXTURED_POLYHEDRON& geometry,
                                const DEVORU& d)
{
    if (outline.IsEmpty())
        return nullptr;
    const DEVORU& N = plane.normal;
    // In the search d runs into the stone against the facet's normal, so t is negative there.
    const double t = N | d;
    // A grazing ray never reaches the plane: no reflection.
    if (t == 0 || !std::isfinite(t))
        return nullptr;

    // The sphere's centre moved along d onto the plane: the plane equation gives N | centre +
    // plane.d = 0 for the result.
    const DEVORU centre = geometry.centre - ((N | geometry.centre) + plane.d) / t * d;
    // The radius grows as the ray gets more oblique and takes the sign of t. With radius 1 and t =
    // -0.5 it is -2: a centre 3 outside an edge (-3) is rejected, one 1 outside (-1) is kept.
    const double radius = geometry.radius / t;
    double u = 0, v = 0;
    KeepDominantPlane(N, centre, u, v);
    for (const TarlItem* i = outline.first; i; i = i->next) {
        const auto& s = static_cast<const Otrezok&>(*i);
        const double length = std::sqrt((s.x2 - s.x1) * (s.x2 - s.x1) + (s.y2 - s.y1) * (s.y2 - s.y1));
        // An edge of no length has no side and would divide by zero.
        if (length == 0)
            continue;
        if (radius >= SideOf(s, u, v) / length)
            return nullptr;
    }

    auto* reflection = new CInclRefl;
    // Maps an inclusion vertex to its one CInclVertex, so faces that meet there share it. Loops 5,
    // 7, 9, 5 and 9, 7, 2, 9 give the faces 0, 1, 2 and 2, 1, 3.
    std::vector<CInclVertex*> made(geometry.vertices.size(), nullptr);
    for (size_t f = 0; f < geometry.sides.size(); ++f) {
        const InclusionSide& side = geometry.sides[f];
        // Loops are closed, so a triangle has four entries; fewer than four means fewer than three
        // corners.
        if ((side.normal | d) >= 0 || side.loop.size() < 4)
            continue;
        const int32_t n = static_cast<int32_t>(side.loop.size() - 1);
        bool inRange = true;
        // The whole loop is checked before anything is allocated, so a rejected face leaves
        // neither a face nor stray vertices behind.
        for (int32_t j = 0; j < n; ++j)
            inRange = inRange && side.loop[j] >= 0 && static_cast<size_t>(side.loop[j]) < made.size();
        if (!inRange)
            continue;
        auto* face = new InclReflFace;
        AllocateFace(*face, n);
        const auto* texture = f < geometry.textureCoordinates.size() ? &geometry.textureCoordinates[f] : nullptr;
        for (int32_t j = 0; j < n; ++j) {
            CInclVertex*& vertex = made[static_cast<size_t>(side.loop[j])];
            if (!vertex) {
                vertex = new CInclVertex;
                vertex->position = vertex->source = geometry.vertices[static_cast<size_t>(side.loop[j])];
                // Appending assigns the number that cornerIndex reads below, so it has to come
                // first. The vertex also joins the test chain, which therefore holds just the
                // vertices of front faces.
                reflection->AppendVertex(vertex);
                reflection->AppendTestVertex(vertex);
            }
            face->cornerIndex[j] = vertex->number;
            if (texture && static_cast<size_t>(j) < texture->size()) {
                face->texcoords[2 * j] = (*texture)[j].first;
                face->texcoords[2 * j + 1] = (*texture)[j].second;
            }
        }
        face->normal[0] = side.normal.x;
        face->normal[1] = side.normal.y;
        face->normal[2] = side.normal.z;
        reflection->AppendFace(face);
    }
    reflection->direction = d;
    return reflection;
}

void ProjectReflectionOntoPlane(CInclRefl& reflection, const PLANE& plane, const DEVORU& d)
{
    const double t = plane.normal | d;
    if (t == 0)
        return;
    const double k = 1 / t;
    // For the plane z = 0 with normal (0, 0, 1) and d = (0, 0, -1), a vertex at z = -3 has m = -3
    // and k = -1: it moves to z = 0 and travel grows by 3. The source stays as it was, and
    // repeated calls for successive planes sum up the path.
    for (CInclVertex* v = reflection.firstVertex; v; v = v->next) {
        const double m = (plane.normal | v->position) + plane.d;
        v->position = v->position - (m * k) * d;
        v->travel += m * k;
    }
}

bool ReflectionOverlapsOutline(const CInclRefl& reflection, const PLANE& plane, const OList& outline)
{
    if (outline.IsEmpty() || !reflection.firstTest)
        return false;
    // Each edge needs at least one vertex on its left or on its line, though not the same vertex
    // for each. The test can thus keep a reflection that lies just off a corner, but it drops
    // those wholly beyond one edge.
    for (const TarlItem* i = outline.first; i; i = i->next) {
        const auto& s = static_cast<const Otrezok&>(*i);
        bool inside = false;
        for (const CInclVertex* v = reflection.firstTest; v && !inside; v = v->nextTest) {
            double u = 0, w = 0;
            KeepDominantPlane(plane.normal, v->position, u, w);
            inside = SideOf(s, u, w) >= 0;
        }
        if (!inside)
            return false;
    }
    return true;
}

void SearchReflectionsThrough(int a, const ProjectedStone& stone, IInclusionArray* inclusions, const DEVORU& d,
                              int b, CInclReflCollectionList& out, double n)
{
    if (a < 0 || static_cast<size_t>(a) >= stone.facets.size())
        return;
    // Things that meet along the ray overlap when seen along d, so this one basis serves for cheap
    // box tests of inclusions and mirror facets alike.
    const Across across(d);
    const Extent extentA = FacetExtent(across, stone, a);
    const PLANE planeA = FacetPlane(stone, a);
    ZOList outline, pool;
    FacetOutline2D(outline, stone.facets[static_cast<size_t>(a)].loop, planeA.normal, stone.vertices, pool);

    auto window = std::make_unique<CInclReflInFacet>();
    const int count = inclusions ? inclusions->Count() : 0;
    for (int i = 0; i < count; ++i) {
        CInclusion* inclusion = inclusions->GetAt(i);
        if (!inclusion || !inclusion->IsEnabled() || !inclusion->GetPlacedMesh())
            continue;
        const TEXTURED_POLYHEDRON& mesh = *inclusion->GetPlacedMesh();
        Extent extent;
        for (const DEVORU& p : mesh.vertices)
            extent.Add(across, p);
        // The box test comes before clipping to spare building faces for inclusions far from the
        // facet.
        if (!extent.Overlaps(extentA))
            continue;
        std::unique_ptr<CInclRefl> r(ClipInclusionToFacet(outline, planeA, mesh, d));
        if (!r)
            continue;
        // The overlap test reads positions as points of the plane, so the vertices have to be
        // moved there first.
        ProjectReflectionOntoPlane(*r, planeA, d);
        if (!ReflectionOverlapsOutline(*r, planeA, outline))
            continue;
        r->inclusionIndex = i;
        r->optics = inclusion->GetMaterial();
        window->Append(r.release());
    }
    if (!window->IsEmpty()) {
        // The direct window is the facet's full outline. Its depthLeft is never changed on the way
        // back up, so depth minus depthLeft gives the number of mirrorings.
        window->window = std::make_unique<ZRList>();
        LiftOntoPlane(planeA, *window->window, outline);
        window->depthLeft = b;
        window->intensity = 1.0f;
        out.Append(window.release());
    }
    if (b <= 0)
        return;

    for (int j = 0; j < static_cast<int>(stone.facets.size()); ++j) {
        const PLANE planeJ = FacetPlane(stone, j);
        const double s = d | planeJ.normal;
        // Only facets whose normal leans along d can be met from inside. This also excludes facet
        // a itself when d enters through it.
        if (s <= 0 || !FacetExtent(across, stone, j).Overlaps(extentA))
            continue;
        // Reflection at a unit normal keeps the length: d = (0.6, 0, 0.8) and normal (0, 0, 1)
        // give s = 0.8 and (0.6, 0, -0.8).
        const DEVORU mirrored = d - (2 * s) * planeJ.normal;
        CInclReflCollectionList deeper;
        SearchReflectionsThrough(j, stone, inclusions, mirrored, b - 1, deeper, n);
        const float R = static_cast<float>(FacetFresnelReflectance(planeJ, d, n));
        while (CInclReflInFacet* w = deeper.First()) {
            deeper.UnlinkKeep(w);
            // From here held owns the unlinked window, so the continue below deletes it along with
            // its reflections.
            std::unique_ptr<CInclReflInFacet> held(w);
            // The reflections lie on facet j's plane now and move on to a's plane along d, not
            // along mirrored, because this is the stretch between the two facets.
            if (!KeepOverlapping(*w, planeA, outline, d))
                continue;
            // Stays empty when the window has no loop or gives no segments; the record is still
            // appended, and its view then comes out empty.
            auto clipped = std::make_unique<ZRList>();
            if (w->window && !w->window->IsEmpty()) {
                ProjectLoopOntoPlane(planeA, *w->window, d);
                ZOList moved, common;
                if (LoopToPlaneSegments(planeA, moved, *w->window)) {
                    // Facet j's normal points along d and a's against it, so j's loop arrives on
                    // a's plane turning the other way. Reversing it matches the outline's
                    // direction before the two are intersected.
                    ZOList::Reverse(moved);
                    ZOList::IntersectOutlines(outline, moved, common);
                    RList lifted;
                    LiftOntoPlane(planeA, lifted, common);
                    ChainEdgeLoop(*clipped, lifted);
                }
            }
            w->window = std::move(clipped);
            // Each mirror on the path multiplies in its own reflectance as the recursion unwinds.
            w->intensity *= R;
            out.Append(held.release());
        }
    }
}

void SearchFacetReflections(const DEVORU& v, int facet, CInclReflCollectionList& out, const ProjectedStone& stone,
                            IInclusionArray* inclusions, int depth, double n, double L)
{
    if (facet < 0 || static_cast<size_t>(facet) >= stone.facets.size())
        return;
    const DEVORU& N = stone.facets[static_cast<size_t>(facet)].normal;
    const double u = v | N;
    // Snell's law: the part of v along the facet is divided by n, and the normal part is chosen to
    // give unit length. With n = 2, a tangential part of 0.6 becomes 0.3 and the normal part about
    // -0.954. For tt >= 1 no normal part is added.
    DEVORU t = (v - u * N) * (1 / n);
    const double tt = t | t;
    if (tt < 1)
        t = t - std::sqrt(1 - tt) * N;
    const float T = static_cast<float>(1 - FresnelReflectance(u, n));
    SearchReflectionsThrough(facet, stone, inclusions, t, depth, out, n);
    // Scales every window in out, so out has to arrive empty or earlier windows would be dimmed
    // again.
    for (CInclReflInFacet* w = out.First(); w; w = CInclReflCollectionList::Next(w)) {
        w->intensity = T * w->intensity;
        w->eyeDistance = L;
    }
    out.facet = facet;
}

std::unique_ptr<CInclReflCollectionList> BuildFacetReflections(const ProjectedStone& centreStone, int facet,
                                                               const DEVORU& eyeOffset,
                                                               const ProjectedStone& placedStone,
                                                               IInclusionArray* inclusions, int depth, double n)
{
    if (facet < 0 || static_cast<size_t>(facet) >= centreStone.facets.size())
        return nullptr;
    const std::vector<int32_t>& loop = centreStone.facets[static_cast<size_t>(facet)].loop;
    // The loop is closed: its last entry repeats the first.
    const size_t corners = loop.size() > 1 ? loop.size() - 1 : loop.size();
    // Leaving out the repeated entry keeps the first corner from counting twice in the mean.
    // Indices out of range are skipped, and with none usable the centre stays at the origin.
    DEVORU c(0, 0, 0);
    size_t used = 0;
    for (size_t i = 0; i < corners; ++i) {
        if (loop[i] < 0 || static_cast<size_t>(loop[i]) >= centreStone.vertices.size())
            continue;
        c = c + centreStone.vertices[static_cast<size_t>(loop[i])];
        ++used;
    }
    if (used)
        c = c * (1.0 / static_cast<double>(used));
    DEVORU v = c + eyeOffset;
    const double L = std::sqrt(v | v);
    // A zero vector is left as it is instead of being divided by its length.
    if (L * L != 0)
        v = v * (1 / L);

    auto collection = std::make_unique<CInclReflCollectionList>();
    // The centre came from centreStone but the search uses the same facet number in placedStone,
    // so both must number their facets alike.
    SearchFacetReflections(v, facet, *collection, placedStone, inclusions, depth, n, L);
    // The depth must be the one used for the search, since the views derive their reflection
    // counts from it.
    collection->BuildViews(depth);
    if (collection->IsEmpty())
        return nullptr;
    return collection;
}

}  // namespace gemrender
