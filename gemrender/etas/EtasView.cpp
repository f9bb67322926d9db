/*
 * Traces cones of light through a stone's crown facets, stores them in the scene's auxiliary list
 * and draws a transformed copy of them on every call. EtasDrawCones is the entry for drawing: it
 * builds an EtasRun and asks EtasViewCones for the cones, which runs EtasGenerateCones first when
 * the stored list is stale. Stored cones are untouched by the view transform, so turning the view
 * needs no new trace by itself. The run refers to the scene's own record, so the sums and the
 * cleared recompute flag written during a rebuild outlast the call.
 */
#include "gemrender/etas/EtasView.h"

#include "gemrender/Crystal.h"
#include "gemrender/Geometry.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Lighting.h"
#include "gemrender/RenderBody.h"
#include "gemrender/RenderPass.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/FacetPass.h"

#include <GL/gl.h>

#include <atomic>
#include <cmath>
#include <new>

namespace gemrender {

namespace {

// One counter for all scenes of the process, hence atomic.
std::atomic<uint64_t> rebuilds{0};

DEVORU viewUnit(const DEVORU& v)
{
    const double l = abs(v);
    // A zero vector comes back as it is rather than being divided by zero.
    return l > 0 ? v / l : v;
}

// The angle of the observer's head seen from the stone.
double headAngle(const TestLight* lighting)
{
    // An angle of 0 makes EtasDrawCones leave out the white head circle.
    if (!lighting)
        return 0;
    return std::atan2(lighting->GetFlaggedLightValue(), lighting->ObserverDistance());
}

// (x k, y k) with k = 1e6 / (1e6 - z), or 1000 at and beyond 1e6.
void emit(GraphicInterface& target, const DEVORU& v)
{
    // A point at z = 0 keeps its size; one at z = 500000 is doubled, as k = 1000000 / 500000.
    const double w = 1000000 - v.z;
    const double k = w > 0 ? 1000000 / w : 1000;
    target.Vertex2(float(v.x * k), float(v.y * k));
}

// A circle of polar angle v about the stone's z axis on the sphere, as 36
// segments; a segment whose midpoint is behind the eye is left out.
void drawCircle(GraphicInterface& target, const ETAS_par& par, const CONFORM& view, double v, double E)
{
    const double R = par.sphereRadius;
    auto at = [&](int k) {
        const double phi = k * M_PI / 18;
        return view(DEVORU(R * std::sin(v) * std::cos(phi), R * std::sin(v) * std::sin(phi), R * std::cos(v)));
    };
    target.BeginLines();
    DEVORU p = at(0);
    for (int k = 1; k <= 36; ++k) {
        const DEVORU q = at(k);
        const DEVORU m = (p + q) / 2;
        // The sum is the dot product of m with (0, 0, E) - m, positive where the sphere faces an
        // eye on the z axis. With E = 1000, m = (0, 0, 100) gives 90000 and is drawn; m = (0, 0,
        // -100) gives -110000 and is not.
        if (par.keepBehind || -m.x * m.x - m.y * m.y + m.z * (E - m.z) > 0) {
            emit(target, p);
            emit(target, q);
        }
        p = q;
    }
    target.End();
}

}  // namespace

// The settings are copies, so later edits of the record do not reach a run already built.
// headConeCosine is not filled here; EtasGenerateCones sets it before tracing.
EtasRun::EtasRun(ETAS_par& record, const Objective* objective) : par(record)
{
    settings.cone.sphereRadius = par.sphereRadius;
    settings.cone.minFlashSize = par.minFlashSize;
    settings.cone.defocus = par.defocus;
    settings.cone.sizeWeighting = par.sizeWeighting;
    settings.cone.focusDistance = objective ? objective->focusDistance : 600;
    settings.maxDepth = par.maxDepth;
    settings.minIntensity = par.minIntensity;
    settings.exitGain = par.exitGain;
    settings.offsetFarPoints = par.offsetFarPoints;
    settings.weightExponent = par.weightExponent;
}

uint64_t EtasRebuildCount() { return rebuilds.load(); }

void EtasTraceFacets(Scene1& scene, const EtasSettings& settings, const TraceSetup& setup, ConeList& out,
                     RList& pool, int mode, const DEVORU& viewDirection)
{
    const RenderBody* body = scene.GetRenderBody();
    const CCrystal* crystal = body ? body->Crystal() : nullptr;
    if (!crystal || !setup.stone || !setup.planes || setup.stone->facetCount <= 0)
        return;
    const ProjectedStone& stone = *setup.stone;
    EtasSettings s = settings;
    // Facet 0 serves as the table; the facetCount check above makes this read valid.
    s.tableNormal = stone.facets[0].normal;
    const Objective* objective = scene.GetObjective();
    const EtasTrace trace{s,     stone, *setup.planes, viewDirection, pool, (mode & ETAS_KEYS) != 0,
                          scene.GetMinSplitArea(), objective ? objective->minFlashArea : 0};
    // E is the eye's position, while EtasGenerateCones passes the unit direction to it as
    // viewDirection.
    const DEVORU& E = setup.viewDirection;
    for (int i = 0; i < stone.facetCount; ++i) {
        const ProjectedFacet& f = stone.facets[i];
        // For unit normals this drops facets inclined more than about 80 degrees to the table, cos
        // 80 being about 0.1736.
        if ((f.normal | s.tableNormal) < 0.1736)
            continue;
        // The eye must stand at least 0.01 in front of the facet's plane.
        if ((setup.planes->Plane(i).normal | E) + setup.planes->Plane(i).d < 0.01)
            continue;
        ConeList local;
        EtasEnterFacet(trace, *crystal, i, E, local);
        TarlList::MoveAllTo(local, out);
    }
}

// The order of steps matters. Cones of the untilted stone enter the cache and the pair map first,
// so that the tilted ones can be matched against them. The tilted cones stay in their own list
// until the statistics are done, which keeps them out of EtasConeStatistics.
void EtasGenerateCones(Scene1& scene, EtasRun& run, const TraceSetup& setup, TarlList& cache)
{
    ETAS_par& par = run.par;
    const DEVORU E0 = setup.viewDirection;
    const DEVORU d = viewUnit(E0);
    DEVORU u, w;
    CompleteFrame(d, u, w);
    u = viewUnit(u);
    // Path keys are needed only to pair the two passes, so the first pass asks for them only when
    // a second one follows.
    const bool tilt = par.tiltPass && par.lightMode == 0;
    const int mode = tilt ? ETAS_WHITE | ETAS_KEYS : ETAS_WHITE;
    // Must precede the traces, because EtasTraceFacets works on its own copy of the settings.
    run.settings.headConeCosine = std::cos(headAngle(scene.GetLighting()));
    // Half the angle between the eyes: a separation of 60 at distance 300 gives atan(0.1), about
    // 5.7 degrees.
    const double a = std::atan2(par.eyeSeparation / 2, par.observerDistance);

    RList pool;
    ConeList work, tilted;
    EtasTraceFacets(scene, run.settings, setup, work, pool, mode, d);
    TarlList::MoveAllTo(work, cache);
    if (tilt && setup.stone) {
        SPIN turn;
        turn.setAxisAngle(u, par.tiltAngle * M_PI / 180);
        ProjectedStone turned;
        // Only the stone turns, about the origin and without scaling; the second set-up keeps the
        // same eye E0.
        ReprojectStone(*setup.stone, CONFORM(turn, DEVORU(0, 0, 0), 1), turned);
        const FacetPlaneTable planes = BuildFacetPlanes(turned);
        const TraceSetup second{&turned, &planes, E0};
        EtasTraceFacets(scene, run.settings, second, tilted, pool, ETAS_WHITE | ETAS_KEYS, d);
        EtasPairList(run.pairs, cache);
        for (TarlItem* item = tilted.first; item; item = item->next)
            EtasPairCone(run.pairs, *static_cast<Cone*>(item), 2);
    }
    EtasConeStatistics(cache, par);
    const Objective* objective = scene.GetObjective();
    // A default objective stands in when the scene has none.
    const Objective fresh;
    EtasTiltStatistics(run.pairs, par, EtasTiltScale(par, objective ? *objective : fresh, a));
    TarlList::MoveAllTo(tilted, cache);
    par.recompute = 0;
}

void EtasViewCones(Scene1& scene, EtasRun& run, const ProjectedStone& stone, const CONFORM& view, ConeList& out)
{
    ETAS_par& par = run.par;
    TarlList* cache = scene.GetAuxList();
    if (!cache)
        return;
    // An empty cache counts as stale, so a stone that yields no cones is traced again at every
    // call.
    if (par.recompute || !cache->first) {
        DEVORU eye(0, 0, par.observerDistance);
        if (const Camera* camera = scene.GetCamera()) {
            // For a stereo view the eye swings about the y axis, by -eyeAngle in mode 1 and
            // +eyeAngle in mode 2.
            if (camera->stereoMode == 1)
                eye = SPIN(DEVORU(0, 1, 0), -camera->eyeAngle)(eye);
            else if (camera->stereoMode == 2)
                eye = SPIN(DEVORU(0, 1, 0), camera->eyeAngle)(eye);
        }
        const FacetPlaneTable planes = BuildFacetPlanes(stone);
        const TraceSetup setup{&stone, &planes, eye};
        // EtasGenerateCones appends, so the old cones must go first, and the pairs with them.
        cache->Clear();
        run.pairs.clear();
        EtasGenerateCones(scene, run, setup, *cache);
        ++rebuilds;
    }
    for (TarlItem* item = cache->first; item; item = item->next) {
        const Cone& C = *static_cast<const Cone*>(item);
        if (C.hidden)
            continue;
        const DEVORU p = view(C.centre);
        // Same facing test as in drawCircle, with the eye at 1e10, so it comes close to asking for
        // p.z >= 0: (100, 0, 1) is kept, (0, 0, -1) dropped.
        if (!((10000000000.0 - p.z) * p.z - p.x * p.x - p.y * p.y >= 0 || par.keepBehind))
            continue;
        Cone* copy = new (std::nothrow) Cone();
        // When memory runs out, the cones placed so far remain in out.
        if (!copy)
            return;
        copy->centre = p;
        // The loop below counts on the copy's own vertexCount, so the resize comes first.
        copy->ResizePoints(C.vertexCount);
        copy->kind = C.kind;
        copy->intensity = C.intensity;
        copy->weight = C.weight;
        copy->upward = C.upward;
        copy->colour = C.colour;
        copy->sweep = C.sweep;
        for (int i = copy->vertexCount - 1; i >= 0; --i) {
            copy->nearPoints[i] = view(C.nearPoints[i]);
            copy->farPoints[i] = view(C.farPoints[i]);
        }
        out.Append(copy);
    }
}

void EtasDrawCones(Scene1& scene, const ProjectedStone& stone, const CONFORM& view, GraphicInterface& target)
{
    ETAS_par* record = scene.GetEtasParams();
    if (!record)
        return;
    const Objective* objective = scene.GetObjective();
    EtasRun run(*record, objective);
    const ETAS_par& par = run.par;
    const double B = objective ? objective->brightnessFactor : 1;
    const double g = scene.GetGamma();
    const Camera* camera = scene.GetCamera();
    const double E = 100 * (camera ? camera->eyeDistance : 0);

    target.DisableCullFace();
    target.DisableDepthTest();
    target.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Colours are summed without a depth test, so overlapping cones brighten each other and their
    // drawing order does not matter.
    target.EnableBlend();
    target.BlendFunc(GL_ONE, GL_ONE);

    ConeList cones;
    EtasViewCones(scene, run, stone, view, cones);
    const double T = std::fabs(par.tiltAngle * M_PI / 180);
    // Indexed by kind 1 to 4. Kind 0 is never drawn, and a kind that neither branch below handles
    // stays white.
    static const double kKindColours[5][3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, 0}};
    for (const Cone* c = cones.First(); c; c = ConeList::Next(c)) {
        if (c->intensity < par.minIntensity || c->kind == 0 || ((c->kind == 5 || c->kind == 6) && !par.tiltPass))
            continue;
        double rgb[3] = {1, 1, 1};
        if (c->kind == 5) {
            // The sweep in units of the tilt angle sets the colour: P = 0.25 gives (0, 0.25,
            // 0.75), P = 2 gives (0.67, 0.33, 0), and from 3 on it is pure red.
            const double P = c->sweep / T;
            if (P <= 1)
                rgb[0] = 0, rgb[1] = P, rgb[2] = 1 - P;
            else if (P < 3)
                rgb[0] = P / 3, rgb[1] = 1 - P / 3, rgb[2] = 0;
            else
                rgb[0] = 1, rgb[1] = 0, rgb[2] = 0;
        } else if (c->kind >= 1 && c->kind <= 4) {
            for (int k = 0; k < 3; ++k) {
                double v = kKindColours[c->kind][k];
                if (par.scaleByIntensity)
                    v *= c->weight * c->intensity * B;
                rgb[k] = SafePow(v, g);
            }
        }
        target.Color(float(rgb[0]), float(rgb[1]), float(rgb[2]));
        target.BeginPolygon();
        for (int i = c->vertexCount - 1; i >= 0; --i)
            emit(target, c->farPoints[i]);
        target.End();
    }

    if (par.drawCircles) {
        const double a = headAngle(scene.GetLighting());
        if (a > 1e-6) {
            target.Color(1, 1, 1);
            drawCircle(target, par, view, a, E);
        }
        // One circle for each 10 degrees: green on the table's half, yellow at the equator, red
        // beyond.
        for (int v = 10; v <= 170; v += 10) {
            if (v < 90)
                target.Color(0, 0.5f, 0);
            else if (v == 90)
                target.Color(0.5f, 0.5f, 0);
            else
                target.Color(0.5f, 0, 0);
            drawCircle(target, par, view, v * M_PI / 180, E);
        }
    }
    target.DisableBlend();
}

}  // namespace gemrender
