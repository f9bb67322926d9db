/*
 * Draws a placed stone as lines and filled facets from its vertices, edges and facet planes. One
 * pass over the edges draws hidden ones at once, or leaves them to a trace through the facing
 * facets, and sets visible ones aside until the highlights are filled. The traces share one pool
 * of edges, which starts empty in each DrawWireFrame call and gets a facet's edges back once its
 * pieces are drawn. Vertices keep the stone's own z, so perspective changes only x and y.
 */
#include "gemrender/render/WireFrame.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/FacetSplit.h"
#include "gemrender/trace/ProjectedStone.h"

#include <vector>

namespace gemrender {

namespace {

constexpr float kDim = 0.7f;

// Puts the eye into the facet's plane equation and asks for at least 0.01, so a facet seen edge-on
// counts as turned away. With normal (0, 0, 1), d = -5 and the eye at z = 100 the value is 95 and
// the facet faces the eye.
bool facesEye(const FacetPlaneTable& planes, int i, const DEVORU& eye)
{
    const PLANE p = planes.Plane(i);
    return (p.normal | eye) + p.d >= 0.01;
}

void vertex(GraphicInterface& g, const DEVORU& projected, double z)
{
    g.Vertex3(float(projected.x), float(projected.y), float(z));
}

// The pieces of the view through facet i, split by the stone's facets.
void viewThrough(const ProjectedStone& stone, int i, const DEVORU& eye, int depth, const CCrystal& crystal,
                 const FacetPlaneTable& planes, RList& pool, RListList& out, bool noDispersion)
{
    if (crystal.GetKind() != 0)
        TraceThroughEntryFacet(stone, i, eye, depth, crystal, nullptr, planes, pool, out, noDispersion, 1, 0.01);
    else
        TraceInsideFromFacet(eye, out, i, stone, depth, crystal, planes, nullptr, pool, noDispersion, 1, 0.01);
}

// Unlinks one loop at a time until none comes back. A loop's edges must move to the pool before
// the loop is deleted, so that the next trace can draw on them.
void recycle(RListList& list, RList& pool)
{
    while (RList* loop = static_cast<RList*>(TarlList::UnlinkCurrentKeep(list))) {
        TarlList::MoveAllTo(*loop, pool);
        delete loop;
    }
}

const std::vector<int>& referenceFacets(int cutCode)
{
    // A list may hold at most three facets, because DrawWireFrame takes a colour for each from a
    // table of three. A list of one, such as 115 for code 268, uses the first colour alone.
    static const std::vector<int> c260{47, 55, 39}, c263{47, 39, 28}, c265{54, 39, 55}, c268{115}, other{55};
    switch (cutCode) {
    case 260:
        return c260;
    case 263:
        return c263;
    case 265:
        return c265;
    case 268:
        return c268;
    default:
        return other;
    }
}

}  // namespace

// Walks the facets facing the eye: f gives its own outline, and each other one serves as a window
// in which pieces showing f are sought. With reflections, f can therefore appear even when it is
// turned away itself. An f outside the stone draws nothing, so callers may pass fixed facet
// numbers.
void DrawFacetHighlight(const double viewPair[2], const DEVORU& eye, int f, const ProjectedStone& stone,
                        const FacetPlaneTable& planes, const CCrystal& crystal, RList& pool,
                        GraphicInterface& target, bool withReflections, bool noDispersion)
{
    if (f < 0 || f >= stone.facetCount)
        return;
    for (int i = 0; i < planes.Count() && i < stone.facetCount; ++i) {
        if (!facesEye(planes, i, eye))
            continue;
        if (i == f) {
            const auto& loop = stone.facets[f].loop;
            target.BeginPolygon();
            // The loop ends with its first vertex again, so starting at 1 sends each corner once:
            // a, b, c, a goes out as b, c, a.
            for (size_t k = 1; k < loop.size(); ++k) {
                const DEVORU& v = stone.vertices[loop[k]];
                vertex(target, ProjectPoint(v, viewPair), v.z);
            }
            target.End();
        } else if (withReflections) {
            RListList pieces;
            TraceInsideFromFacet(eye, pieces, i, stone, 0, crystal, planes, nullptr, pool, noDispersion, 1, 0.01);
            for (const TarlItem* l = pieces.first; l; l = l->next) {
                const RList& outline = *static_cast<const RList*>(l);
                // A piece's info is the facet seen in it; pieces showing other facets are not
                // drawn but still go back to the pool below.
                if (outline.info != f)
                    continue;
                target.BeginPolygon();
                for (const Rebro* e = outline.First(); e; e = RList::Next(e))
                    vertex(target, ProjectPoint(e->start, viewPair), e->start.z);
                target.End();
            }
            recycle(pieces, pool);
        }
    }
}

void DrawWireFrame(GraphicInterface& target, Scene1& scene, const ProjectedStone& stone, const float edgeColour[3])
{
    RenderBody* body = scene.GetRenderBody();
    const Camera* camera = scene.GetCamera();
    if (!body || !body->Crystal() || !camera)
        return;
    const CCrystal& crystal = *body->Crystal();
    double viewPair[2] = {0, 0};
    scene.GetViewPair(viewPair);
    const DEVORU E(0, 0, camera->eyeDistance);
    std::vector<DEVORU> projected;
    for (const DEVORU& v : stone.vertices)
        projected.push_back(ProjectPoint(v, viewPair));
    // The sum of cross products is twice the signed area of the projected outline, so
    // counterclockwise means facing. (0,0), (1,0), (1,1) gives 1, the reverse order gives -1, and
    // an outline collapsed to a line gives 0 and does not face.
    std::vector<bool> facing(stone.facetCount);
    for (int i = 0; i < stone.facetCount; ++i) {
        const auto& loop = stone.facets[i].loop;
        double sum = 0;
        for (size_t k = 0; k + 1 < loop.size(); ++k) {
            const DEVORU& a = projected[loop[k]];
            const DEVORU& b = projected[loop[k + 1]];
            sum += a.x * b.y - a.y * b.x;
        }
        facing[i] = sum > 0;
    }
    const uint32_t flags = scene.GetDisplayFlags();
    const bool seeThrough = flags & 8;
    const auto& bones = body->Bones();
    auto boneColour = [&](size_t b, float f) {
        // Edges beyond the body's own list take the caller's colour.
        const float* c = b < bones.size() ? bones[b].values : edgeColour;
        target.Color(f * c[0], f * c[1], f * c[2]);
    };
    // An edge's facet number outside the stone, such as -1, counts as not facing instead of
    // indexing the vector.
    auto faces = [&](int facet) { return facet >= 0 && facet < stone.facetCount && facing[facet]; };
    target.DisableBlend();
    target.EnableLineStipple();
    target.BeginLines();
    std::vector<size_t> front;
    for (size_t b = 0; b < stone.bones.size(); ++b) {
        const auto& bone = stone.bones[b];
        // One facing neighbour is enough, so silhouette edges are front edges. Only their indexes
        // are kept here, because the batch now open is stippled.
        if (faces(bone[2]) || faces(bone[3])) {
            front.push_back(b);
        } else if (!seeThrough) {
            boneColour(b, kDim);
            vertex(target, projected[bone[0]], stone.vertices[bone[0]].z);
            vertex(target, projected[bone[1]], stone.vertices[bone[1]].z);
        }
    }
    FacetPlaneTable planes = BuildFacetPlanes(stone);
    RList pool;
    if (seeThrough) {
        target.Color(kDim * edgeColour[0], kDim * edgeColour[1], kDim * edgeColour[2]);
        for (int i = 0; i < stone.facetCount && i < planes.Count(); ++i) {
            if (!facesEye(planes, i, E))
                continue;
            RListList pieces;
            viewThrough(stone, i, E, int(scene.GetReflectionDepth()), crystal, planes, pool, pieces,
                        scene.GetNoDispersion() != 0);
            // An edge met in both directions passes the test below in one of them: (2,0) to (1,5)
            // is drawn since 2 > 1, while (1,5) to (2,0) is skipped.
            for (const TarlItem* l = pieces.first; l; l = l->next)
                for (const Rebro* e = static_cast<const RList*>(l)->First(); e; e = RList::Next(e)) {
                    // Each edge once, from its greater end.
                    if (!(e->start.x > e->end.x || (e->start.x == e->end.x && e->start.y > e->end.y)))
                        continue;
                    vertex(target, ProjectPoint(e->start, viewPair), e->start.z);
                    vertex(target, ProjectPoint(e->end, viewPair), e->end.z);
                }
            recycle(pieces, pool);
        }
    }
    target.End();
    const bool noDispersion = scene.GetNoDispersion() != 0;
    if (flags & 16) {
        static const float colours[3][3] = {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        const std::vector<int>& facets = referenceFacets(body->cutCode);
        for (size_t k = 0; k < facets.size(); ++k) {
            target.DisableCullFace();
            target.Color(colours[k][0], colours[k][1], colours[k][2]);
            DrawFacetHighlight(viewPair, E, facets[k], stone, planes, crystal, pool, target, true, noDispersion);
        }
    }
    const auto& sides = body->Sides();
    for (int i = 0; i < int(sides.size()); ++i) {
        // A nonzero mark selects the side for filling in its own colour. Without reflections it
        // shows only if the facet itself faces the eye.
        if (!sides[i].reserved)
            continue;
        target.DisableCullFace();
        target.Color(sides[i].values[0], sides[i].values[1], sides[i].values[2]);
        DrawFacetHighlight(viewPair, E, i, stone, planes, crystal, pool, target, false, noDispersion);
    }
    target.DisableLineStipple();
    target.BeginLines();
    for (size_t b : front) {
        const auto& bone = stone.bones[b];
        boneColour(b, 1);
        vertex(target, projected[bone[0]], stone.vertices[bone[0]].z);
        vertex(target, projected[bone[1]], stone.vertices[bone[1]].z);
    }
    target.End();
}

}  // namespace gemrender
