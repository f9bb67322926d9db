/*
 * Draws the light that a stone reflects and lets through, as polygons added up on the plane z = Z0
 * or on a sphere of radius Z0. Each lamp that is on is traced for blue, green and red at slightly
 * different indices. Distant lamps become parallel beams; near ones become cones from a virtual
 * source, which is moved at a refraction and mirrored at a reflection. At a facet the light is
 * split by reflectance: the part outside the stone is drawn, the part inside is traced on until
 * depth or intensity runs out. Loops borrow their edges from one shared pool and hand them back.
 */
#include "gemrender/overlays/LightRays.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"

#include <cmath>
#include <memory>
#include <vector>
#include <numbers>

namespace gemrender {

namespace {


// Edge planes of facet j, up to the end mark.
template <class Visit>
bool forEachEdgePlane(const FacetPlaneTable& planes, int j, Visit visit)
{
    // The first four numbers of the row are passed over and the edge planes follow in fours. A
    // component of a unit normal cannot be 2, so a 2 in first place can end the row.
    const double* p = planes.Facets()[j] + 4;
    for (; p[0] != 2.0; p += 4)
        if (!visit(PLANE(DEVORU(p[0], p[1], p[2]), p[3])))
            return false;
    return true;
}

// The loop clipped to facet j's edges; false when fewer than three edges
// are left.
bool clipToFacet(const FacetPlaneTable& planes, int j, RList& loop, RList& pool)
{
    return forEachEdgePlane(planes, j, [&](const PLANE& plane) {
        RList::ClipByPlanePooled(plane, loop, pool);
        return loop.count >= 3;
    }) && loop.count >= 3;
}

// True when some edge plane has no vertex on its inner side. False does not prove an overlap: this
// only spares the clipping of loops that plainly miss, and clipToFacet decides the rest.
bool loopOutsideFacet(const FacetPlaneTable& planes, int j, const RList& loop)
{
    return !forEachEdgePlane(planes, j, [&](const PLANE& plane) {
        for (const Rebro* e = loop.First(); e; e = RList::Next(e))
            if ((plane.normal | e->start) + plane.d < 0)
                return true;
        return false;
    });
}

// Sets every vertex: the start of edge k and the end of edge k - 1.
template <class Vertex>
void setVertices(RList& loop, Vertex vertex)
{
    // Starting from the closing edge keeps the loop closed. vertex is called once for each edge,
    // in list order, which the angle count in TraceDirectionalLightRays depends on.
    Rebro* last = loop.Last();
    for (Rebro* e = loop.First(); e; e = RList::Next(e)) {
        e->start = vertex(e->start);
        last->end = e->start;
        last = e;
    }
}

void setColour(const LightRayPass& pass, const double colour[3], double factor)
{
    pass.target.Color(float(SafePow(colour[0] * factor, pass.gamma)), float(SafePow(colour[1] * factor, pass.gamma)),
                      float(SafePow(colour[2] * factor, pass.gamma)));
}

// The point of the sphere of radius Z0 that V + s r reaches, when any.
bool ontoSphere(double Z0, const DEVORU& V, const DEVORU& r, DEVORU& out)
{
    // r has to be a unit vector. The larger root is the crossing ahead when V is inside the
    // sphere: Z0 = 5, V = (3, 0, 0) and r = (1, 0, 0) give e = 3, disc = 25 and a step of 2 to (5,
    // 0, 0). When the line misses, out keeps its value.
    const double e = r | V;
    const double disc = Z0 * Z0 + e * e - (V | V);
    if (disc < 0)
        return false;
    out = V + (std::sqrt(disc) - e) * r;
    return true;
}

void giveBack(RList& loop, RList& pool) { TarlList::MoveAllTo(loop, pool); }

}  // namespace

double LoopDiameter(const RList& loop)
{
    double best = 0;
    for (const Rebro* a = loop.First(); a; a = RList::Next(a))
        for (const Rebro* b = RList::Next(a); b; b = RList::Next(b)) {
            const DEVORU d = a->start - b->start;
            best = std::max(best, d | d);
        }
    return std::sqrt(best);
}

void MoveTowardsCentroid(const RList& loop, DEVORU& B, double s)
{
    if (!loop.count)
        return;
    DEVORU M(0, 0, 0);
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        M = M + e->start;
    M = M / double(loop.count);
    const double D = LoopDiameter(loop);
    if (s + D / 2 == 0)
        return;
    // Allows for the size of a lamp of radius s. Lines from the lamp's rim to the opposite rim of
    // a loop of half-width D / 2 cross at this fraction of the way, by similar triangles: s = 1
    // and D = 2 move B halfway, s = 0 leaves it in place.
    B = B + (M - B) * (s / (s + D / 2));
}

bool ShiftVirtualSource(const RList& loop, DEVORU& B, const DEVORU& u, double x)
{
    if (!loop.count)
        return false;
    double sum = 0;
    for (const Rebro* q = loop.First(); q; q = RList::Next(q)) {
        const DEVORU a = B - q->start;
        const double e = a | u;
        // By Snell's law the ray refracted at q, extended back, meets the line through B along u
        // at height sqrt(disc) above the surface instead of e. The vertices give different
        // heights, so the mean shift is used. For x = 1.5 and B straight above q at height 1, disc
        // is 2.25 and B rises by 0.5. A negative disc means total reflection at that vertex: the
        // answer is false and B stays unchanged.
        const double disc = (a | a) * (x * x - 1) + e * e;
        if (disc < 0)
            return false;
        sum += std::sqrt(disc) - e;
    }
    B = B + (sum / double(loop.count)) * u;
    return true;
}

void DrawConeProjection(const LightRayPass& pass, const DEVORU& Q, RList& loop, const double colour[3])
{
    // A vertex that is not above Q in z would project away from the plane or divide by almost
    // zero, so the whole piece is dropped.
    if (!pass.sphere)
        for (const Rebro* e = loop.First(); e; e = RList::Next(e))
            if ((e->start - Q).z < 0.0001)
                return;
    // Rewrites the caller's loop, so anything that still needs the loop has to use it first. On
    // the plane, Q = (0, 0, 0), V = (0.5, 0, 1) and Z0 = 10 give (5, 0, 10).
    setVertices(loop, [&](const DEVORU& V) {
        DEVORU w = V - Q;
        if (!pass.sphere)
            return V + w * ((pass.Z0 - V.z) / w.z);
        if ((w | w) > 0)
            w = w / abs(w);
        DEVORU out;
        return ontoSphere(pass.Z0, V, w, out) ? out : V;
    });
    setColour(pass, colour, 1);
    BeginFilled(pass.target, loop.count);
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        pass.target.Vertex2(float(e->start.x), float(e->start.y));
    pass.target.End();
}

void DrawBeamProjection(const LightRayPass& pass, RList& loop, const DEVORU& r, const double colour[3])
{
    setColour(pass, colour, 1);
    BeginFilled(pass.target, loop.count);
    if (!pass.sphere) {
        // Needs r.z other than 0; the callers draw only when it is above 0.01.
        setVertices(loop, [&](const DEVORU& V) { return V - r * ((V.z - pass.Z0) / r.z); });
        for (const Rebro* e = loop.First(); e; e = RList::Next(e))
            pass.target.Vertex2(float(e->start.x), float(e->start.y));
    } else {
        for (const Rebro* e = loop.First(); e; e = RList::Next(e)) {
            DEVORU p = e->start;
            ontoSphere(pass.Z0, e->start, r, p);
            pass.target.Vertex2(float(p.x), float(p.y));
        }
    }
    pass.target.End();
}

void TracePointLightInside(const LightRayPass& pass, int k, const RList& C, const DEVORU& Q, const DEVORU& d,
                           double n, double I, const double colour[3])
{
    // k counts the facet hits still allowed. Callers start with depth + 1, so depth 0 still lets
    // the light out once, and depth 2 allows two internal reflections before the last exit.
    if (k - 1 < 0)
        return;
    RList work;
    for (int j = pass.planes.Count() - 1; j >= 0; --j) {
        const PLANE plane = pass.planes.Plane(j);
        const DEVORU& N = plane.normal;
        const double g = (N | Q) + plane.d;
        // Keeps facets with the source on their inner side. The facet the light has just come from
        // is passed over, since a refracted or mirrored source lies on its outer side.
        if (g > -0.01)
            continue;
        RList::TakeFromPool(pass.pool, unsigned(C.count), work);
        bool reaches = true;
        Rebro* w = work.First();
        for (const Rebro* c = C.First(); c && w; c = RList::Next(c)) {
            const DEVORU v = c->end - Q;
            const double m = N | v;
            if (m < 1e-6) {
                reaches = false;
                break;
            }
            // The end of C's edge c is the end of work edge w.
            w->end = Q - (g / m) * v;
            Rebro* next = RList::Next(w) ? RList::Next(w) : work.First();
            next->start = w->end;
            w = RList::Next(w);
        }
        if (!reaches || loopOutsideFacet(pass.planes, j, work) || !clipToFacet(pass.planes, j, work, pass.pool)) {
            giveBack(work, pass.pool);
            continue;
        }
        const double R = FresnelReflectance(N | d, n) * I;
        // Has to come before the drawing, which overwrites work. The mirrored source lies as far
        // outside the facet as Q lies inside it.
        if (R > 0.01)
            TracePointLightInside(pass, k - 1, work, Q - 2 * g * N, d - 2 * (N | d) * N, n, R, colour);
        const double T = I - R;
        DEVORU shifted = Q;
        // Nothing is drawn when a vertex of the piece is totally reflected, as there is no shifted
        // source then.
        if (T > 0.01 && ShiftVirtualSource(work, shifted, -N, 1 / n)) {
            const double c[3] = {colour[0] * T, colour[1] * T, colour[2] * T};
            DrawConeProjection(pass, shifted, work, c);
        }
        giveBack(work, pass.pool);
    }
}

void TracePointLightRays(const LightRayPass& pass, const DEVORU& P, const DEVORU& d, double s, double I, double n,
                         const double colour[3])
{
    RList outline;
    for (int j = 0; j < pass.planes.Count(); ++j) {
        const PLANE plane = pass.planes.Plane(j);
        const DEVORU& N = plane.normal;
        const double value = (N | P) + plane.d;
        if (value < 0.0001)
            continue;
        FacetEdgeList(outline, pass.stone, j, pass.pool);
        const double R = FresnelReflectance(N | d, n) * I;
        const double T = I - R;
        if (T > 0.01) {
            DEVORU B = P;
            MoveTowardsCentroid(outline, B, s);
            // The entry refraction goes with N and n, the exit in TracePointLightInside with -N
            // and 1 / n. The outline is still in its place here; the reflection below rewrites it.
            if (ShiftVirtualSource(outline, B, N, n))
                TracePointLightInside(pass, pass.depth + 1, outline, B, RefractDevoru(d, N, n), n, T, colour);
        }
        if (N.z > 0.01) {
            const double c[3] = {colour[0] * R, colour[1] * R, colour[2] * R};
            // The reflected light spreads as if from the lamp mirrored in the facet's plane.
            DrawConeProjection(pass, P - 2 * value * N, outline, c);
        }
        giveBack(outline, pass.pool);
    }
}

namespace {

struct ExitPiece {
    int facet;
    std::unique_ptr<RList> loop;
};

// The beam moved along d onto each exit facet's plane and clipped to the
// facet, in facet order.
void splitBeamOnExitFacets(const LightRayPass& pass, const RList& beam, const DEVORU& d, std::vector<ExitPiece>& pieces)
{
    for (int j = 0; j < pass.planes.Count(); ++j) {
        const PLANE plane = pass.planes.Plane(j);
        const double c = plane.normal | d;
        if (c < 0.01)
            continue;
        RList work;
        RList::TakeFromPool(pass.pool, unsigned(beam.count), work);
        Rebro* w = work.First();
        for (const Rebro* e = beam.First(); e && w; e = RList::Next(e), w = RList::Next(w)) {
            // Slides the vertex along d to the plane; c of at least 0.01 bounds the step. With N =
            // (0, 0, 1), plane.d = -2 and d = (0.6, 0, 0.8), the origin moves by 2.5 d to (1.5, 0,
            // 2).
            w->end = e->end - (((plane.normal | e->end) + plane.d) / c) * d;
            Rebro* next = RList::Next(w) ? RList::Next(w) : work.First();
            next->start = w->end;
        }
        if (!clipToFacet(pass.planes, j, work, pass.pool)) {
            giveBack(work, pass.pool);
            continue;
        }
        auto piece = std::make_unique<RList>();
        TarlList::MoveAllTo(work, *piece);
        pieces.push_back({j, std::move(piece)});
    }
}

}  // namespace

void TraceDirectionalLightInside(const LightRayPass& pass, int k, const RList& beam, const DEVORU& d, double n,
                                 double I, const double colour[3])
{
    if (k - 1 < 0)
        return;
    std::vector<ExitPiece> pieces;
    splitBeamOnExitFacets(pass, beam, d, pieces);
    for (ExitPiece& exit : pieces) {
        RList* piece = exit.loop.get();
        const DEVORU N = pass.planes.Plane(exit.facet).normal;
        const double R = FresnelReflectance(N | d, n) * I;
        const DEVORU t = RefractDevoru(d, N, n);
        if (t.z > 0.01 && I - R > 0.01) {
            const double c[3] = {colour[0] * (I - R), colour[1] * (I - R), colour[2] * (I - R)};
            DrawBeamProjection(pass, *piece, t, c);
        }
        if (R > 0.01)
            TraceDirectionalLightInside(pass, k - 1, *piece, d - 2 * (N | d) * N, n, R, colour);
        giveBack(*piece, pass.pool);
    }
}

void TraceDirectionalLightRays(const LightRayPass& pass, const DEVORU& L, double s, double I, double n,
                               const double colour[3])
{
    const DEVORU d = -L;
    DEVORU u, v;
    CompleteFrame(L, u, v);
    RList loop;
    for (int j = 0; j < pass.planes.Count(); ++j) {
        const PLANE plane = pass.planes.Plane(j);
        const DEVORU& N = plane.normal;
        const double c = N | L;
        if (c < 0.01)
            continue;
        // The lamp's disc, moved along L onto the facet plane.
        RList::TakeFromPool(pass.pool, 32, loop);
        // Runs down from 31 to 0 over the 32 edges, in steps of pi / 16, which makes one full turn
        // of the disc of radius s. Each point then slides along L onto the plane, so a facet at a
        // slant gets a stretched outline.
        int k = 31;
        setVertices(loop, [&](const DEVORU&) {
            const double a = k-- * std::numbers::pi / 16;
            const DEVORU p = s * (std::cos(a) * u + std::sin(a) * v);
            return p - (((N | p) + plane.d) / c) * L;
        });
        if (!clipToFacet(pass.planes, j, loop, pass.pool)) {
            giveBack(loop, pass.pool);
            continue;
        }
        const double R = FresnelReflectance(N | d, n) * I;
        const DEVORU r = 2 * c * N - L;
        if (r.z > 0.01) {
            const double col[3] = {colour[0] * R, colour[1] * R, colour[2] * R};
            DrawBeamProjection(pass, loop, r, col);
        }
        const double T = I - R;
        if (T >= 0.01)
            TraceDirectionalLightInside(pass, pass.depth + 1, loop, RefractDevoru(d, N, n), n, T, colour);
        giveBack(loop, pass.pool);
    }
}

void DrawLightRays(Scene1& scene, const ProjectedStone& stone, const CONFORM& view, GraphicInterface& target)
{
    TestLight* lighting = scene.GetLighting();
    RenderBody* body = scene.GetRenderBody();
    const Camera* camera = scene.GetCamera();
    if (!lighting || !body || !body->Crystal() || !camera)
        return;
    const double n = body->Crystal()->GetRefractiveIndex(0, true);
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    RList pool;
    const LightRayPass pass{stone,        planes,          pool, target, (scene.GetChannelMode() & 64) != 0,
                            camera->eyeDistance, scene.GetGamma(), int(scene.GetFirstDepth())};
    // Mirroring and projecting can turn a loop's winding over, so both sides have to be drawn.
    target.DisableCullFace();
    target.EnableBlend();
    // Adds each polygon to what is there, so the order of lamps and bands does not matter. Where
    // the three bands coincide they sum to white; where refraction has spread them, colours show.
    target.BlendFunc(1, 1);
    struct Band {
        double index;
        double colour[3];
    };
    const Band bands[3] = {{n + 0.02, {0, 0, 1}}, {n, {0, 1, 0}}, {n - 0.02, {1, 0, 0}}};
    for (int i = lighting->LightCount() - 1; i >= 0; --i) {
        const Light& lamp = lighting->GetLight(i);
        if (!(lamp.flags & LIGHT_ON))
            continue;
        const double lon = lamp.azimuth * 0.017453292519943295, lat = lamp.elevation * 0.017453292519943295;
        // Azimuth 0 with elevation 0 is the z axis, elevation 90 the y axis. Only the view's spin
        // is applied, as L is a direction.
        const DEVORU L = view.spin(DEVORU(std::sin(lon) * std::cos(lat), std::sin(lat), std::cos(lon) * std::cos(lat)));
        for (const Band& b : bands) {
            // From 1000 on, a lamp counts as infinitely far and its distance is no longer used;
            // nearer ones shine from the point at that distance along L.
            if (lamp.distance >= 1000)
                TraceDirectionalLightRays(pass, L, lamp.radius, lamp.intensity, b.index, b.colour);
            else
                TracePointLightRays(pass, lamp.distance * L, -L, lamp.radius, lamp.intensity, b.index, b.colour);
        }
    }
    target.DisableBlend();
    if (pass.sphere) {
        target.EnableLineStipple();
        target.Color(1, 1, 1);
        target.BeginLineStrip();
        // 33 points in steps of pi / 16, the last on the first, close the sphere's outline.
        for (int k = 32; k >= 0; --k)
            target.Vertex2(float(pass.Z0 * std::cos(k * std::numbers::pi / 16)), float(pass.Z0 * std::sin(k * std::numbers::pi / 16)));
        target.End();
        target.DisableLineStipple();
    }
}

}  // namespace gemrender
