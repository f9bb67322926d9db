/*
 * Cuts polygons along the borders of the lamps' light and computes the light of a ray reflected
 * inside the stone. One plane cut does the work both for the cone seen straight from a point and
 * for the lamp's outline refracted through a facet, with edges circulating between the loops and
 * the caller's pool. The two models share a base that walks the scene's lamps and gathers the
 * pieces. For ray light, one model hands its path to a spectral evaluation, while the other builds
 * a path and integrates one grey value over it.
 */
#include "gemrender/trace/LightSize.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/Lighting.h"
#include "gemrender/Ray.h"
#include "gemrender/RenderBody.h"
#include "gemrender/scene/Scene.h"
#include "gemrender/shade/PathColour.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/trace/ProjectedStone.h"
#include "gemrender/trace/Polygons.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace gemrender {

// Both halves come from the same original, so the loop is copied into second before either clip
// changes it. With fewer than 3 edges nothing happens and second stays as it was.
void SplitLoopByPlane(RList& loop, RList& second, const PLANE& plane, RList& pool)
{
    if (loop.count < 3)
        return;
    TarlList::MoveAllTo(second, pool);
    TarlList::MoveLastNTo(pool, second, loop.count);
    while (second.count < loop.count) {
        Rebro* e = new (std::nothrow) Rebro();
        if (!e)
            return;
        second.Append(e);
    }
    for (Rebro *a = loop.First(), *b = second.First(); a; a = RList::Next(a), b = RList::Next(b)) {
        b->start = a->start;
        b->end = a->end;
        b->info = a->info;
    }
    second.cursor = second.first;
    RList::ClipByPlanePooled(plane, loop, pool);
    RList::MergeCollinear(loop);
    // Returning here leaves second as the full unclipped copy, which cutStep hands back as the
    // polygon.
    if (loop.count < 3)
        return;
    RList::ClipByPlanePooled(PLANE(-plane.normal, -plane.d), second, pool);
    RList::MergeCollinear(second);
}

namespace {

// One plane of a lamp's cut: false when the polygon lay wholly outside it
// (it gets its copy back and the cutting ends); a cut-off piece of 3 edges
// or more joins the pieces.
bool cutStep(RList& polygon, RList& work, const PLANE& plane, RListList& pieces, RList& pool)
{
    SplitLoopByPlane(polygon, work, plane, pool);
    if (polygon.count < 3) {
        TarlList::MoveAllTo(polygon, pool);
        TarlList::MoveAllTo(work, polygon);
        polygon.cursor = polygon.first;
        return false;
    }
    if (work.count < 3) {
        TarlList::MoveAllTo(work, pool);
    } else if (RList* piece = new (std::nothrow) RList()) {
        TarlList::MoveAllTo(work, *piece);
        piece->cursor = piece->first;
        piece->info = polygon.info;
        pieces.Append(piece);
    }
    return true;
}

}  // namespace

// The cone is approximated by up to 16 planes through P and points on the lamp's rim. The first
// plane that has the whole remaining polygon outside ends the cutting; pieces cut off by earlier
// planes stay in the list.
void CutByLampCone(RList& polygon, const DEVORU& P, const Light& lamp, RListList& pieces, RList& pool)
{
    if (polygon.count < 3)
        return;
    const DEVORU& d = lamp.direction;
    const DEVORU C = lamp.distance * d;
    const DEVORU M = RList::Centroid(polygon);
    const double f = (M - P) | d;
    if (!(f >= 1e-6))
        return;
    const double t = (lamp.distance - (d | P)) / f;
    const DEVORU H = P + t * (M - P);
    DEVORU u = H - C;
    // H is where the line from P through the centroid meets the lamp's plane. The first rim point
    // lies on that side of the lamp, so a polygon outside the cone tends to fail the first plane.
    // With H at the lamp's centre any perpendicular direction serves.
    if ((u | u) < 1e-12)
        u = orthogonal(d);
    if (!isZero(u))
        setLength(u, lamp.radius);
    HaltonSequence sequence(2);
    double previous = 0;
    RList work;
    for (int k = 0; k < 16; ++k) {
        const DEVORU R = C + u;
        const DEVORU w = R - P;
        // P + kk * w is the foot of the lamp centre C on the line from P to R, so n is
        // perpendicular to that line and points away from C. The plane holds P and R and has C on
        // its negative side, which the polygon keeps.
        const double kk = (w | (C - P)) / (w | w);
        const DEVORU n = P + kk * w - C;
        if (!cutStep(polygon, work, PLANE(n, -(n | P)), pieces, pool)) {
            TarlList::MoveAllTo(work, pool);
            return;
        }
        // The sequence gives absolute fractions of a turn, but u is turned from where it stands,
        // hence the difference. Values 0.5 and then 0.25 turn it by 180 and then by -90 degrees.
        const double v = sequence.Next();
        u = SPIN(d, (v - previous) * 2 * M_PI)(u);
        previous = v;
    }
}

bool RefractionPointOnPlane(const DEVORU& A, const PLANE& plane, const DEVORU& B, double n, DEVORU& out)
{
    const DEVORU& N = plane.normal;
    const double a = (N | A) + plane.d, b = (N | B) + plane.d;
    if (!(b < 0 && a > 0))
        return false;
    const DEVORU FB = B - b * N, FA = A - a * N;
    const DEVORU h = FA - FB;
    const double q = h | h;
    // The small-angle solution; b is negative, so k exceeds 1 and the point falls between the feet
    // of B and A. With a = 1, b = -1 and n = 2, k is 3: a third of the way from FB to FA. The
    // normal must have unit length.
    double k = 1 - a * n / b;
    if (q < 1e-6 || std::fabs(n * n - 1) < 0.0001) {
        out = FB + h / k;
        return true;
    }
    // With k' = k / (k - 1), Snell's law squared becomes H * k * k - G * k' * k' = 1. Both factors
    // divide by q and n * n - 1, so the shortcut above has to take the cases where either is near
    // 0.
    const double G = a * a * n * n / (q * (n * n - 1));
    const double H = b * b / (q * (n * n - 1));
    // Each round replaces that curve by its tangent at the present k' (slope j, intercept i) and
    // solves it together with k' = k / (k - 1); the larger root of the quadratic is the new k. For
    // a = 1, b = -1, n = 2 and q = 1 the first round moves k from 3 to about 3.34.
    for (int it = 0; it < 5; ++it) {
        k = k / (k - 1);
        const double r = std::sqrt((k * G * k + 1) / H);
        const double j = H * r / (G * k);
        const double i = k - r * j;
        const double m = (i - j - 1) / 2;
        const double L = std::sqrt(m * m + j * i);
        k = (L - m) / j;
    }
    out = FB + h / k;
    return true;
}

namespace {

// The scene is held by reference, so it must outlive the model.
class ModelBase : public LightSizeDependence {
public:
    explicit ModelBase(Scene& scene) : scene_(scene) {}

    void SplitByLamps(RList& polygon, const DEVORU& P, const PLANE&, RListList& output, RList& pool) override
    {
        splitByCones(polygon, output, pool, [&](RList&, DEVORU& eye) {
            eye = P;
            return true;
        });
    }

protected:
    bool colourMode() const { return (scene_.GetDisplayFlags() & 32) != 0; }
    const CCrystal* crystal() const
    {
        RenderBody* body = scene_.GetRenderBody();
        return body ? body->Crystal() : nullptr;
    }
    double defaultIndex() const { return crystal() ? crystal()->GetRefractiveIndex(0, true) : 1.0; }
    // False, with the colour cleared, when the scene lacks a stone, its
    // crystal or the lighting.
    bool rayInputs(const TracedRayRecord& ray, RayColourRecord& out, PathInputs& in)
    {
        // Cleared before the checks, so a ray that cannot be evaluated comes out black.
        out.colour[0] = out.colour[1] = out.colour[2] = 0;
        RenderBody* body = scene_.GetRenderBody();
        if (!body || !body->Crystal() || !scene_.GetLighting() || !ray.table || ray.entryFacet < 0 ||
            ray.entryFacet >= ray.table->Count() || ray.entryFacet >= int(body->Sides().size()))
            return false;
        in.facets = ray.table->Facets();
        in.sides = body->Sides().data();
        in.crystal = body->Crystal();
        in.lighting = scene_.GetLighting();
        in.noDispersion = scene_.GetNoDispersion() != 0;
        in.skipSurface = scene_.GetOptionB() != 0;
        return true;
    }

    // The polygon as a new loop after the output's cursor; then for each
    // lamp that is on, last lamp first, every loop of the output is cut by
    // cutLoop (loop, lamp, pieces), and the pieces of one lamp join the
    // output after it has cut every loop.
    template <class CutLoop>
    void splitEachLamp(RList& polygon, RListList& output, CutLoop cutLoop)
    {
        RList* loop = new (std::nothrow) RList();
        if (!loop)
            return;
        // The edges move to the output before the scene is asked for its lighting, so without
        // lamps the polygon is kept whole. The caller's polygon ends up empty, except when no loop
        // could be allocated.
        TarlList::MoveAllTo(polygon, *loop);
        loop->cursor = loop->first;
        output.InsertAfterCursor(loop);
        TestLight* lighting = scene_.GetLighting();
        if (!lighting)
            return;
        for (int l = lighting->LightCount() - 1; l >= 0; --l) {
            const Light& lamp = lighting->GetLight(l);
            if (!(lamp.flags & 1))
                continue;
            // Loops that were in the output before the call are cut too, and the pieces of one
            // lamp are cut again by the lamps after it: two lamps that split whatever they meet in
            // two make four loops of one polygon.
            RListList pieces;
            for (TarlItem* p = output.first; p; p = p->next)
                cutLoop(*static_cast<RList*>(p), lamp, pieces);
            TarlList::MoveAllTo(pieces, output);
        }
    }

    // The lamp cones seen from the eye that eyeFor gives (no cut when it
    // answers false).
    template <class EyeFor>
    void splitByCones(RList& polygon, RListList& output, RList& pool, EyeFor eyeFor)
    {
        splitEachLamp(polygon, output, [&](RList& target, const Light& lamp, RListList& pieces) {
            DEVORU eye;
            if (eyeFor(target, eye))
                CutByLampCone(target, eye, lamp, pieces, pool);
        });
    }

    Scene& scene_;
};

std::vector<DEVORU> lightStartsOf(const RList& loop)
{
    std::vector<DEVORU> out;
    for (const Rebro* e = loop.First(); e; e = RList::Next(e))
        out.push_back(e->start);
    return out;
}

// Outside colour mode a facet split uses one refractive index per lamp; in colour mode it repeats
// the cut over a range of wavelengths.
class LightSizeDependence1 : public ModelBase {
public:
    using ModelBase::ModelBase;

    void SplitByLampsThroughFacet(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output,
                                  RList& pool) override
    {
        if (colourMode())
            perWavelength(polygon, P, facet, output, pool);
        else
            refractedLampImages(polygon, P, facet, output, pool);
    }

    // The eye seen through the entry facet looks at the ray's start; the
    // path of that direction is evaluated with the scene's spectrum.
    void ComputeRayLight(TracedRayRecord& ray, RayColourRecord& out) override
    {
        PathInputs in;
        const Camera* camera = scene_.GetCamera();
        if (!rayInputs(ray, out, in) || !camera)
            return;
        const double n = in.crystal->GetRefractiveIndex(0, true);
        const PLANE entry = ray.table->Plane(ray.entryFacet);
        DEVORU eye(0, 0, camera->eyeDistance);
        // A point that cannot be refracted stays where it is.
        RefractPointThroughPlane(entry, eye, n);
        DEVORU inner = ray.start - eye;
        setLength(inner, 1);
        const int steps = FindReflectionPath(ray.directions, ray.entryFacet, in.facets,
                                             std::min(ray.maxSteps, kMaxDispersionSteps), ray.lengths, ray.facets,
                                             ray.start, inner);
        const DEVORU outer = -RefractDevoru(-inner, entry.normal, n);
        const Path path{steps, ray.directions, ray.lengths, ray.facets};
        TracePathSpectral(scene_.GetDisplayFlags(), in, ray.entryFacet, ray.start, outer, path, out.colour,
                          out.statistics, int(scene_.GetSpectralResolution()), scene_.GetWhiteSums(),
                          scene_.GetMatchingTable(), scene_.GetWavelengths(), int(scene_.GetWavelengthCount()));
    }

private:
    void perWavelength(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output, RList& pool)
    {
        const CCrystal* c = crystal();
        const bool noDispersion = scene_.GetNoDispersion() != 0;
        splitEachLamp(polygon, output, [&](RList& target, const Light& lamp, RListList& pieces) {
            if (!c)
                return;
            // Makes up to 20 cuts per lamp, each on what the former ones left of the loop. The eye
            // starts again from P because ShiftByIndex moves it; a wavelength whose shift fails
            // cuts nothing.
            for (int wl = 380; wl <= 760; wl += 20) {
                DEVORU eye = P;
                if (c->ShiftByIndex(lightStartsOf(target), facet.normal, eye, wl, noDispersion))
                    CutByLampCone(target, eye, lamp, pieces, pool);
            }
        });
    }

    void refractedLampImages(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output, RList& pool)
    {
        const double n = defaultIndex();
        const Light* planesOf = nullptr;
        bool usable = false;
        PLANE planes[16];
        RList work;
        splitEachLamp(polygon, output, [&](RList& target, const Light& lamp, RListList& pieces) {
            // P, facet and n stay fixed during the call and the lamps come one after another, so
            // one cached set of planes is enough.
            if (planesOf != &lamp) {
                planesOf = &lamp;
                usable = imagePlanes(lamp, P, facet, n, planes);
            }
            if (!usable || target.count < 3)
                return;
            DEVORU mean(0, 0, 0);
            for (const Rebro* e = target.First(); e; e = RList::Next(e))
                mean = mean + e->start;
            mean = mean / double(target.count);
            // Starts with the plane that gives the mean vertex the largest value, so a polygon
            // clearly outside the image is usually handed back at once instead of being shaved by
            // other planes first. With start = 14 the order is 14, 15, 0, 1 and on to 13.
            int start = 0;
            double best = (planes[0].normal | mean) + planes[0].d;
            for (int i = 1; i < 16; ++i) {
                const double v = (planes[i].normal | mean) + planes[i].d;
                if (v > best) {
                    best = v;
                    start = i;
                }
            }
            for (int s = 0; s < 16; ++s)
                if (!cutStep(target, work, planes[(start + s) % 16], pieces, pool))
                    break;
            TarlList::MoveAllTo(work, pool);
        });
    }

    // The 16 planes through the refracted rim of the lamp's circumscribed
    // 16-gon, parallel to the facet normal; false when a rim point cannot
    // be refracted.
    static bool imagePlanes(const Light& lamp, const DEVORU& P, const PLANE& facet, double n, PLANE planes[16])
    {
        const DEVORU& d = lamp.direction;
        const DEVORU C = lamp.distance * d;
        DEVORU u = orthogonal(d);
        // 1 / cos(pi / 16) is about 1.02: the corners lie just outside the disc so that the sides
        // of the 16-gon touch it.
        setLength(u, lamp.radius / std::cos(M_PI / 16));
        DEVORU X[16];
        for (int i = 0; i < 16; ++i) {
            if (!RefractionPointOnPlane(C + u, facet, P, n, X[i]))
                return false;
            u = SPIN(d, M_PI / 8)(u);
        }
        for (int i = 0; i < 16; ++i) {
            // For i = 0 the previous corner is 15. The way the corners run round the rim decides
            // which side of the plane is negative, so the sign of the spin and the operand order
            // here belong together.
            const DEVORU normal = (X[i] - X[(i + 15) % 16]) & facet.normal;
            planes[i] = PLANE(normal, -(normal | X[i]));
        }
        return true;
    }
};

class LightSizeDependence2 : public ModelBase {
public:
    using ModelBase::ModelBase;

    void SplitByLampsThroughFacet(RList& polygon, const DEVORU& P, const PLANE& facet, RListList& output,
                                  RList& pool) override
    {
        // In colour mode this model does not split through the facet; the
        // polygon still goes to the output whole, so nothing is lost.
        const bool split = !colourMode();
        const double n = defaultIndex();
        splitByCones(polygon, output, pool, [&](RList&, DEVORU& eye) {
            // The refraction overwrites the eye, so each loop and lamp begins again from P.
            eye = P;
            return split && RefractPointThroughPlane(facet, eye, n);
        });
    }

    // Grey light integrated along the reflection path of the eye.
    void ComputeRayLight(TracedRayRecord& ray, RayColourRecord& out) override
    {
        PathInputs in;
        if (!rayInputs(ray, out, in))
            return;
        TraceSpectrum spectrum;
        spectrum.noDispersion = in.noDispersion;
        spectrum.skipSurface = in.skipSurface;
        const PathLightInputs light{ray.table, in.sides, in.crystal, in.lighting, &spectrum};
        const double v = ComputeRayLightAlongPath(scene_, light, ray.start, ray.entryFacet,
                                                  std::min(ray.maxSteps, kMaxDispersionSteps), out.statistics);
        out.colour[0] = out.colour[1] = out.colour[2] = v;
    }
};

}  // namespace

// Null also results when memory runs out.
std::unique_ptr<LightSizeDependence> MakeLightSizeDependence(Scene& scene, int kind)
{
    if (kind == 1)
        return std::unique_ptr<LightSizeDependence>(new (std::nothrow) LightSizeDependence1(scene));
    if (kind == 2)
        return std::unique_ptr<LightSizeDependence>(new (std::nothrow) LightSizeDependence2(scene));
    return nullptr;
}

}  // namespace gemrender

namespace gemrender {

namespace {

DEVORU lightUnit(DEVORU v)
{
    setLength(v, 1);
    return v;
}

// Weight w leaving after path length L at step i.
void bookExit(PathStatistics& s, int i, double w, double L)
{
    if (i >= 0 && i < int(s.exitEnergy.size()))
        s.exitEnergy[i] += w;
    // A weighted sum: the weights of one path total the share that entered the stone, not 1.
    s.meanPathLength += w * L;
    if (s.binWidth > 0) {
        // With a bin width of 0.5, a length of 1.3 goes to bin 2.
        const double bin = std::floor(L / s.binWidth);
        if (bin >= PathStatistics::kBins)
            s.overflow += w;
        else if (bin >= 0)
            s.bins[int(bin)] += w;
    }
}

}  // namespace

// dir must have unit length for t to be a length. The four vectors of path grow together, so an
// index means the same step in each.
void BuildReflectionPath(const DEVORU& S0, DEVORU dir, int entryFacet, int maxSteps, DEVORU eye,
                         const FacetPlaneTable& planes, ReflectionPath& path)
{
    path = ReflectionPath();
    DEVORU S = S0;
    int current = entryFacet;
    for (int step = 0; step < maxSteps; ++step) {
        int hit = -1;
        double t = 0;
        for (int j = 0; j < planes.Count(); ++j) {
            if (j == current)
                continue;
            const PLANE p = planes.Plane(j);
            const double c = p.normal | dir;
            if (!(c > 0))
                continue;
            const double tj = -((p.normal | S) + p.d) / c;
            // The first facet that contains its crossing point wins, without a search for the
            // nearest. That relies on a convex stone, where facets compete just at shared edges.
            if (planes.Inside(j, S + tj * dir)) {
                hit = j;
                t = tj;
                break;
            }
        }
        if (hit < 0)
            return;
        const PLANE p = planes.Plane(hit);
        const DEVORU H = S + t * dir;
        // Keeps eye and ray in line: if the eye lay on the line through S along dir, its image
        // lies on the line through H along the reflected direction.
        eye = MirrorPoint(eye, p);
        path.hits.push_back(H);
        path.eyes.push_back(eye);
        path.lengths.push_back(t);
        path.facets.push_back(hit);
        dir = dir - 2 * (p.normal | dir) * p.normal;
        S = H;
        current = hit;
    }
}

double IntegratePathLight(const PathLightInputs& in, const ReflectionPath& path, const DEVORU& S, int entryFacet,
                          DEVORU Q, PathStatistics* stats)
{
    const SideRecord& entrySide = in.sides[entryFacet];
    if (!entrySide.open)
        return 0;
    const TraceSpectrum& sp = *in.spectrum;
    const double c0 = in.crystal->blendFactor;
    const double a = in.crystal->GetAbsorption(sp.wavelength, sp.resolution);
    const double n = in.crystal->GetRefractiveIndex(sp.wavelength, sp.noDispersion);
    const double A = in.lighting->GetOffset();
    const double emission = in.lighting->GetBrightness();
    auto lamp = [&](const DEVORU& at, const DEVORU& from) {
        return in.lighting->GetRadiance(sp.resolution, sp.wavelength, at, from);
    };
    const PLANE entry = in.planes->Plane(entryFacet);
    const DEVORU& N = entry.normal;

    DEVORU v = lightUnit(S - Q);
    const double w = v | N;
    const double R = FresnelReflectance(w, n), T = 1 - R;
    // c0 blends the lit value with the plain offset A: at 0 this gives R * (lamp + A), at 1 it
    // gives A alone.
    double result = (lamp(S, v - 2 * w * N) + A) * R * (1 - c0) + c0 * A;
    if (entrySide.glow > 0.001)
        result += emission * R * (1 - c0) * entrySide.glow;
    if (stats) {
        stats->Reset();
        stats->surfaceReflectance = R;
    }
    if (!RefractPointThroughPlane(entry, Q, n))
        return result;
    v = lightUnit(S - Q);
    double I = (v | N) * T / w;
    double E = T;
    double L = 0;
    int last = -1;
    for (int i = 0; i < path.Steps(); ++i) {
        // Each step loses the blended share, and the walk ends once less than a hundredth is left.
        // last then still names the previous step.
        I *= 1 - c0;
        if (I < 0.01)
            break;
        last = i;
        if (a != 0)
            I *= std::exp(-a * path.lengths[i]);
        L += path.lengths[i];
        const PLANE facet = in.planes->Plane(path.facets[i]);
        const DEVORU& Nf = facet.normal;
        const double x = v | Nf;
        const double Rf = FresnelReflectance(x, n);
        if (Rf < 1) {
            DEVORU eye = path.eyes[i];
            RefractPointThroughPlane(facet, eye, n);
            const DEVORU vOut = lightUnit(path.hits[i] - eye);
            const double Iout = (vOut | Nf) * (1 - Rf) * I / x;
            const SideRecord& side = in.sides[path.facets[i]];
            if (side.open)
                result += (lamp(path.hits[i], vOut) + A) * Iout * (1 - c0) + c0 * A;
            if (side.glow > 0.001)
                result += emission * Iout * (1 - c0) * side.glow;
            if (stats)
                bookExit(*stats, i, (1 - Rf) * E, L);
            E *= Rf;
            I *= Rf;
        }
        v = v - 2 * (v | Nf) * Nf;
    }
    // The energy still inside is booked at the last step walked, so the weights of the path add up
    // to T.
    if (stats && last >= 0)
        bookExit(*stats, last, E, L);
    return result;
}

double ComputeRayLightAlongPath(Scene& scene, const PathLightInputs& in, const DEVORU& S, int entryFacet,
                                int maxSteps, PathStatistics* statistics)
{
    const Camera* camera = scene.GetCamera();
    if (!camera)
        return 0;
    // The path is built with this one index, while IntegratePathLight asks for the index at the
    // spectrum's wavelength.
    const double n = in.crystal->GetRefractiveIndex(0, true);
    DEVORU V(0, 0, camera->eyeDistance);
    // A point that cannot be refracted stays where it is.
    RefractPointThroughPlane(in.planes->Plane(entryFacet), V, n);
    ReflectionPath path;
    BuildReflectionPath(S, lightUnit(S - V), entryFacet, maxSteps, V, *in.planes, path);
    return IntegratePathLight(in, path, S, entryFacet, V, statistics);
}

}  // namespace gemrender
