/*
 * Finds how a second body appears in a stone's facet by following the line of sight backwards from
 * the eye, into the stone and out to the body. The body's silhouette is projected along the
 * current direction onto a facet's plane, clipped to that facet and carried back towards the eye
 * as a loop with an intensity. Each crossing or reflection on the way multiplies the intensity by
 * its Fresnel share. The signed distances serve the test for touching, which decides between the
 * two entry functions.
 */
#include "gemrender/overlays/LightImages.h"

#include "gemrender/FacetOptics.h"
#include "gemrender/Tarl.h"
#include "gemrender/trace/ProjectedStone.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gemrender {

namespace {

PLANE planeOf(const ProjectedFacet& f) { return PLANE(f.normal, f.offset); }

// Extents of points on two axes.
struct Extent {
    // Starts inverted, so an extent without points overlaps nothing.
    double lo[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double hi[2] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    void add(const DEVORU& p, const DEVORU axes[2])
    {
        for (int k = 0; k < 2; ++k) {
            const double x = p | axes[k];
            lo[k] = std::min(lo[k], x);
            hi[k] = std::max(hi[k], x);
        }
    }
    bool overlaps(const Extent& o) const
    {
        return lo[0] < o.hi[0] && o.lo[0] < hi[0] && lo[1] < o.hi[1] && o.lo[1] < hi[1];
    }
};

// e2 and e1 of v: e1 = v x k with k the axis of v's smallest component,
// e2 = v x e1.
void viewAxes(const DEVORU& v, DEVORU axes[2])
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    // Taking the axis furthest from v keeps v x k away from zero. The results are not of unit
    // length, which is enough because extents are only compared on the same pair of axes. For v =
    // (0, 0, 1), k is the x axis, e1 = (0, 1, 0) and e2 = (-1, 0, 0).
    const DEVORU k = ax <= ay && ax <= az ? DEVORU(1, 0, 0) : ay <= az ? DEVORU(0, 1, 0) : DEVORU(0, 0, 1);
    const DEVORU e1 = v & k;
    axes[0] = v & e1;
    axes[1] = e1;
}

Extent facetExtent(const ProjectedStone& stone, int f, const DEVORU axes[2])
{
    Extent e;
    for (int32_t i : stone.facets[f].loop)
        e.add(stone.vertices[i], axes);
    return e;
}

// The pieces of outline (2D on facet f's plane, reversed first when asked)
// inside facet f, lifted back onto its plane as images of the intensity.
void clipToFacet(const ProjectedStone& stone, int f, ZOList& outline, bool reverse, float intensity,
                 LightImageList& out)
{
    const ProjectedFacet& facet = stone.facets[f];
    const PLANE plane = planeOf(facet);
    // A loop wound one way about the line of sight is wound the other way about a normal that
    // opposes it. Callers ask for the reversal when the images land on such a facet, so that both
    // outlines turn alike for the intersection.
    if (reverse)
        ZOList::Reverse(outline);
    ZOList own, pool, cut;
    FacetOutline2D(own, facet.loop, facet.normal, stone.vertices, pool);
    ZOList::IntersectOutlines(own, outline, cut);
    // Each round takes one contour out of cut, so one outline can give several images.
    while (cut.first) {
        ZOList piece;
        ZOList::ChainContour(piece, cut);
        if (piece.count < 3)
            continue;
        auto image = std::make_unique<LightImage>();
        LiftOntoPlane(plane, *image, piece);
        image->intensity = intensity;
        out.Append(image.release());
    }
}

// Moves every image of from onto facet f's plane as its clipped pieces.
void clipAllToFacet(const ProjectedStone& stone, int f, LightImageList& from, bool reverse, LightImageList& out)
{
    const PLANE plane = planeOf(stone.facets[f]);
    while (LightImage* image = from.First()) {
        // Unlinked before owned takes it over, so that only one owner frees it; from ends up
        // empty.
        from.UnlinkKeep(image);
        std::unique_ptr<LightImage> owned(image);
        ZOList segments;
        if (!LoopToPlaneSegments(plane, segments, *owned))
            continue;
        clipToFacet(stone, f, segments, reverse, owned->intensity, out);
    }
}

float transmitted(const PLANE& plane, const DEVORU& arriving, double n)
{
    return float(1 - FacetFresnelReflectance(plane, -arriving, n));
}

}  // namespace

double FacetSignedDistance(const ProjectedFacet& facet, const std::vector<DEVORU>& vertices, const DEVORU& P)
{
    // The loop repeats its first vertex at the end, so this is the number of edges; an empty loop
    // gives -1 and the answer 0.
    const int n = int(facet.loop.size()) - 1;
    const DEVORU& N = facet.normal;
    const double h = (N | P) + facet.offset;
    if (n < 1)
        return 0;
    auto start = [&](int k) { return vertices[facet.loop[k]]; };
    auto end = [&](int k) { return vertices[facet.loop[k + 1]]; };
    int nearest = 0;
    double m = std::numeric_limits<double>::infinity();
    for (int k = 0; k < n; ++k) {
        const double d = Rebro(start(k), end(k)).DistanceSquared(P);
        if (d < m)
            m = d, nearest = k;
    }
    // At a vertex, the edge meeting it whose direction turns furthest from
    // the vertex's way to P decides the side.
    const DEVORU a = start(nearest), b = end(nearest);
    const double t = (P - a) | (b - a), len2 = (b - a) | (b - a);
    if (t <= 0 || t >= len2) {
        const int other = t <= 0 ? (nearest + n - 1) % n : (nearest + 1) % n;
        const DEVORU vertex = t <= 0 ? a : b;
        const DEVORU w = P - vertex;
        // Cosine times its magnitude sorts angles as the cosine does, without a square root.
        auto signedCos2 = [&](int k) {
            const DEVORU d = end(k) - start(k);
            const double c = d | w, dd = (d | d) * (w | w);
            return dd > 0 ? c * std::fabs(c) / dd : 0.0;
        };
        if (signedCos2(other) < signedCos2(nearest))
            nearest = other;
    }
    // The loop's winding about N tells on which side of an edge the facet is.
    DEVORU area(0, 0, 0);
    for (int k = 0; k < n; ++k)
        area = area + (start(k) & end(k));
    const double winding = (area | N) >= 0 ? 1 : -1;
    const DEVORU e = end(nearest) - start(nearest);
    const bool inside = winding * ((e & (P - end(nearest))) | N) > 0;
    // Outside the facet the value equals m + 1e-8 * (m - h * h). Two facets sharing the nearest
    // edge have the same m, and the small term lets the one with the larger |h| win in
    // StoneSignedDistance and give the sign. With m = 1, h = 0.8 gives 1 + 0.36e-8, which beats
    // the -(1 + 0.64e-8) of h = -0.6.
    const double value = inside ? h * h : m * 1.00000001 - 1e-8 * h * h;
    return h < 0 ? -value : value;
}

double StoneSignedDistance(const ProjectedStone& stone, const DEVORU& P)
{
    double best = 0;
    bool any = false;
    for (const ProjectedFacet& f : stone.facets) {
        const double d = FacetSignedDistance(f, stone.vertices, P);
        if (!any || std::fabs(d) < std::fabs(best))
            best = d, any = true;
    }
    return best;
}

DEVORU RefractAtPlane(const DEVORU& v, const PLANE& plane, double x)
{
    const DEVORU& N = plane.normal;
    const double g = v | N;
    // The part along the plane is divided by x when v goes with the normal, multiplied when it
    // goes against it; the normal part is then rebuilt to keep the length. For N = (0, 0, 1), v =
    // (0.6, 0, 0.8) and x = 2 the result is about (0.3, 0, 0.954). For x = 0.5 the part along the
    // plane would be 1.2, longer than v, and no ray passes.
    const DEVORU t = g >= 0 ? (v - g * N) / x : (v - g * N) * x;
    const double a = (v | v) - (t | t);
    if (a <= 0)
        return DEVORU(0, 0, 0);
    return g >= 0 ? t + std::sqrt(a) * N : t - std::sqrt(a) * N;
}

std::unique_ptr<LightImage> ProjectSilhouette(const ProjectedStone& body, const DEVORU& direction,
                                              const PLANE& plane)
{
    std::vector<std::pair<int32_t, int32_t>> edges;
    for (const ProjectedFacet& f : body.facets) {
        if (!((f.normal | direction) > 0))
            continue;
        for (size_t k = 0; k + 1 < f.loop.size(); ++k) {
            const std::pair<int32_t, int32_t> e(f.loop[k], f.loop[k + 1]);
            // Neighbouring facets run along their shared edge in opposite directions, so an edge
            // met again in reverse lies inside the outline and is removed. One face of a cube
            // leaves 4 edges, two adjoining faces 8 - 2 = 6.
            const auto reverse = std::find(edges.begin(), edges.end(), std::make_pair(e.second, e.first));
            if (reverse != edges.end())
                edges.erase(reverse);
            else
                edges.push_back(e);
        }
    }
    RList loose;
    for (const auto& e : edges)
        loose.Append(new Rebro(body.vertices[e.first], body.vertices[e.second]));
    auto image = std::make_unique<LightImage>();
    ChainEdgeLoop(*image, loose);
    if (!image->first)
        return nullptr;
    ProjectLoopOntoPlane(plane, *image, direction);
    return image;
}

void TraceLightImagesThrough(int a, const ProjectedStone& stone, const ProjectedStone& solid, const DEVORU& v,
                             int depth, LightImageList& out, double n)
{
    if (a < 0 || a >= int(stone.facets.size()))
        return;
    DEVORU axes[2];
    viewAxes(v, axes);
    const Extent own = facetExtent(stone, a, axes);
    const PLANE plane = planeOf(stone.facets[a]);
    LightImageList local;
    Extent body;
    for (const DEVORU& p : solid.vertices)
        body.add(p, axes);
    if (own.overlaps(body))
        if (std::unique_ptr<LightImage> image = ProjectSilhouette(solid, v, plane))
            local.Append(image.release());
    if (depth > 0) {
        for (int j = 0; j < int(stone.facets.size()); ++j) {
            const ProjectedFacet& f = stone.facets[j];
            const double c = v | f.normal;
            // v runs inwards from facet a, so c is negative there and a never reflects into
            // itself.
            if (!(c > 0) || !facetExtent(stone, j, axes).overlaps(own))
                continue;
            LightImageList reflected;
            // Follows v mirrored in facet j. The images come back lying on j, are weakened by its
            // reflectance and then moved along v to facet a. With depth 2 a path has at most two
            // reflections.
            TraceLightImagesThrough(j, stone, solid, v - 2 * c * f.normal, depth - 1, reflected, n);
            const double R = FacetFresnelReflectance(planeOf(f), v, n);
            while (LightImage* image = reflected.First()) {
                reflected.UnlinkKeep(image);
                image->intensity = float(image->intensity * R);
                ProjectLoopOntoPlane(plane, *image, v);
                local.Append(image);
            }
        }
    }
    clipAllToFacet(stone, a, local, true, out);
}

void TraceLightImagesInside(int i, const ProjectedStone& stone, const ProjectedStone& solid, const DEVORU& t,
                            int depth, LightImageList& out, double n)
{
    if (i < 0 || i >= int(stone.facets.size()))
        return;
    const PLANE plane = planeOf(stone.facets[i]);
    const float T = transmitted(plane, t, n);
    // The refracted direction still points out towards the eye; negated, it leads from the facet
    // into the stone.
    const DEVORU r = -RefractAtPlane(t, plane, n);
    // A list of its own, so that T does not weaken images that out already holds.
    LightImageList images;
    TraceLightImagesThrough(i, stone, solid, r, depth, images, n);
    for (LightImage* image = images.First(); image; image = LightImageList::Next(image))
        image->intensity *= T;
    TarlList::MoveAllTo(images, out);
}

void TraceLightImagesOutside(int i, const ProjectedStone& stone, const ProjectedStone& solid, const DEVORU& t,
                             LightImageList& out, double n)
{
    if (i < 0 || i >= int(stone.facets.size()) || solid.vertices.empty())
        return;
    const PLANE plane = planeOf(stone.facets[i]);
    const float T = transmitted(plane, t, n);
    const DEVORU r = -RefractAtPlane(t, plane, n);
    DEVORU centre(0, 0, 0);
    for (const DEVORU& p : solid.vertices)
        centre = centre + p;
    centre = centre / double(solid.vertices.size());
    LightImageList local;
    for (int j = 0; j < int(stone.facets.size()); ++j) {
        const ProjectedFacet& f = stone.facets[j];
        const PLANE pj = planeOf(f);
        // Looks for the solid only through facets that r leaves by and that have the solid's
        // centre on their outer side.
        if ((f.normal | centre) + f.offset < 0 || !((r | f.normal) > 0))
            continue;
        const DEVORU d = RefractAtPlane(r, pj, 1 / n);
        // RefractAtPlane answers an exact zero vector for total reflection, so comparing with 0 is
        // enough.
        if ((d | d) == 0)
            continue;
        std::unique_ptr<LightImage> silhouette = ProjectSilhouette(solid, d, pj);
        if (!silhouette)
            continue;
        const float w = transmitted(pj, d, n);
        ZOList segments;
        const bool made = LoopToPlaneSegments(pj, segments, *silhouette);
        silhouette.reset();
        // Not reversed, since d and facet j's normal point the same way; the clip to facet i below
        // is.
        if (made)
            clipToFacet(stone, j, segments, false, w, local);
    }
    for (LightImage* image = local.First(); image; image = LightImageList::Next(image)) {
        ProjectLoopOntoPlane(plane, *image, r);
        // The intensity already holds the share w of the far facet: w = 0.9 and T = 0.8 leave
        // 0.72.
        image->intensity *= T;
    }
    clipAllToFacet(stone, i, local, true, out);
}

}  // namespace gemrender
