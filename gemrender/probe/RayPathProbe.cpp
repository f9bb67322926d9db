/*
 * Shows the paths of the probe's light beams through the stone, band by band. DrawRayPaths empties
 * the scene's beam lists, has TraceProbeBeam fill them for one source after another, and then
 * draws them with blending on. TraceProbeBeam builds a square of light around the target and picks
 * the tracer by polarisation and kind of crystal. Drawing projects the stored points in place, so
 * the lists have to be traced anew before each picture.
 */
#include "gemrender/probe/RayPathProbe.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/GraphicInterface.h"
#include "gemrender/Ray.h"
#include "gemrender/RenderBody.h"
#include "gemrender/colour/Colour.h"
#include "gemrender/geometry/EdgeLoops.h"
#include "gemrender/probe/BeamTracing.h"
#include "gemrender/scene/Scene1.h"
#include "gemrender/trace/ProjectedStone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>

namespace gemrender {

namespace {

// Point k of near and point k of far are joined by a side when drawn, so both must run round in
// the same order. If memory runs out the beam is left out silently.
void addBeam(PolyRayList& list, const DEVORU near[4], const DEVORU far[4], double share, double intensity)
{
    std::unique_ptr<DEVORU[]> points(new (std::nothrow) DEVORU[8]);
    if (!points)
        return;
    for (int k = 0; k < 4; ++k) {
        points[k] = near[k];
        points[4 + k] = far[k];
    }
    if (PolyRay* beam = new (std::nothrow) PolyRay(std::move(points), 4, share, intensity))
        list.InsertAfterCursor(beam);
}

}  // namespace

// Expects dir to have length 1 and lists to hold kProbeBands entries. New beams are added to
// whatever earlier sources left there.
void TraceProbeBeam(const DEVORU& dir, const RayPathProbe& probe, const DEVORU& T, const uint8_t enabled[kProbeBands],
                    const int wavelengths[kProbeBands], const CCrystal& crystal, const DEVORU& axis, bool showIncoming,
                    const FacetPlaneTable& planes, PolyRayList* lists, bool noDispersion)
{
    double size = 0, threshold = 0;
    int depth = 0;
    probe.BeamSize(size, threshold, depth);
    depth = std::clamp(depth, 0, kMaxProbeDepth);
    const BeamLimits limits{threshold, probe.StraightLength()};
    // Makes the plane's value 0 at T, negative on the side the light comes from and positive
    // beyond.
    const double offset0 = -(dir | T);
    const PLANE lightPlane(dir, offset0);
    DEVORU a, b;
    CompleteFrame(dir, a, b);
    // Half the size to each side of T: a size of 10 gives corners 5 away along both axes.
    a = a * (size / 2);
    b = b * (size / 2);
    const DEVORU corners[4] = {T + a + b, T - a + b, T - a - b, T + a - b};
    RList square;
    for (int k = 0; k < 4; ++k)
        square.Append(new Rebro(corners[k], corners[(k + 1) % 4]));
    // Gives 0 for no polarisation, 1 for A, 2 for B and 3 for both; 0 goes to the ray-based
    // tracers, the rest to the polarised one.
    const int mode = (probe.PolarisationA() ? 1 : 0) + (probe.PolarisationB() ? 2 : 0);
    // Two states at this amplitude have intensity 0.5 each, 1 together, the same as a single state
    // of amplitude 1.
    const double h = std::sqrt(0.5);
    RList pool;
    for (int band = 0; band < kProbeBands; ++band) {
        if (!enabled[band])
            continue;
        PolyRayList& list = lists[band];
        // The list may already hold beams of other sources, so growth, not emptiness, tells
        // whether this beam met the stone.
        const int before = list.count;
        const double n = crystal.GetRefractiveIndex(wavelengths[band], noDispersion);
        if (mode == 0) {
            const CRay ray(dir, wavelengths[band], 1.0);
            if (crystal.GetKind() != 0)
                TraceBeamRaysAnisotropic(ray, planes, crystal, lightPlane, square, axis, depth, pool, list,
                                         noDispersion, limits);
            else
                TraceBeamRays(planes, crystal, lightPlane, square, ray, depth, pool, list, noDispersion, limits);
        } else if (mode == 1) {
            TraceBeamPolarized(planes, lightPlane, square, dir, depth, list, n, 1, 0, 0, 0, limits);
        } else if (mode == 2) {
            TraceBeamPolarized(planes, lightPlane, square, dir, depth, list, n, 0, 0, 0, 1, limits);
        } else {
            TraceBeamPolarized(planes, lightPlane, square, dir, depth, list, n, h, 0, 0, h, limits);
        }
        if (list.count == before) {
            // Nothing was traced, so the beam is shown running straight on from the square at the
            // target with its full share.
            MakeBeamAlong(dir, square, list, 1, 1, limits.length);
        } else if (showIncoming) {
            double m = 1e10;
            int k = 0;
            // Skips the beams of earlier sources by position, then finds the point of the direct
            // beams that lies furthest back towards the light.
            for (const PolyRay* beam = list.First(); beam; beam = PolyRayList::Next(beam), ++k)
                if (k >= before && beam->direct)
                    for (int i = 0; i < 2 * beam->count; ++i)
                        m = std::min(m, (dir | beam->points[i]) + offset0);
            if (m < 1e10) {
                DEVORU near[4], far[4];
                for (int c = 0; c < 4; ++c) {
                    near[c] = corners[c] + m * dir;
                    // The far end is three times as wide and four sizes further back: with size 10
                    // and m = -6 the near square lies at -6 and the far one, 30 wide, at -46.
                    far[c] = T + 3 * (corners[c] - T) + (m - 4 * size) * dir;
                }
                // The negative share keeps this beam from getting a label.
                addBeam(list, near, far, -1, 1);
            }
        }
    }
}

void DrawRayPaths(GraphicInterface& target, Scene1& scene, const ProjectedStone& stone, const CONFORM& view)
{
    const auto* probe = static_cast<const RayPathProbe*>(scene.GetRayPathProbe());
    RenderBody* body = scene.GetRenderBody();
    // Leaving here comes before any change to the target's state or to the lists.
    if (!probe || !body || !body->Crystal())
        return;
    double viewPair[2] = {0, 0};
    scene.GetViewPair(viewPair);
    uint8_t enabled[kProbeBands] = {};
    double weights[3][kProbeBands] = {};
    int indices[kProbeBands] = {};
    probe->BandSetup(enabled, weights[0], weights[1], weights[2], indices);
    // A band's wavelength index picks from the scene's wavelengths; 0 (the
    // crystal's mean index) without one.
    int wavelengths[kProbeBands] = {};
    const int* table = scene.GetWavelengths();
    const int count = int(scene.GetWavelengthCount());
    for (int b = 0; b < kProbeBands; ++b)
        wavelengths[b] = table && indices[b] >= 0 && indices[b] < count ? table[indices[b]] : 0;

    target.EnableDepthTest();
    target.DepthAlways();
    target.EnableBlend();
    target.BlendFunc(1, 1);
    const FacetPlaneTable planes = BuildFacetPlanes(stone);
    // Every source adds its beams to the same lists, cleared once.
    PolyRayList* lists = &scene.RayPathList(0);
    for (int b = 0; b < kProbeBands; ++b)
        scene.RayPathList(b).Clear();
    const DEVORU axis = body->Axis();
    for (int s = probe->SourceCount() - 1; s >= 0; --s) {
        DEVORU S(0, 0, 0), T(0, 0, 0);
        probe->SourcePoint(s, S);
        probe->TargetPoint(T);
        S = view(S);
        T = view(T);
        // Source and target are both in view space by now. A source lying on the target has no
        // direction and would divide by zero below.
        const DEVORU d = T - S;
        if ((d | d) == 0)
            continue;
        TraceProbeBeam(d / abs(d), *probe, T, enabled, wavelengths, *body->Crystal(), axis, probe->ShowIncoming(),
                       planes, lists, scene.GetNoDispersion());
    }

    const double gamma = scene.GetGamma();
    const int labelled = probe->LabelledBand();
    for (int b = 0; b < kProbeBands; ++b) {
        if (!enabled[b])
            continue;
        for (PolyRay* beam = scene.RayPathList(b).First(); beam; beam = PolyRayList::Next(beam)) {
            const int n = beam->count;
            // These are the list's own points, so the projection below overwrites x and y for
            // good; z keeps its view-space value.
            DEVORU* p = beam->points.get();
            target.Color(float(SafePow(weights[0][b] * beam->intensity, gamma)),
                         float(SafePow(weights[1][b] * beam->intensity, gamma)),
                         float(SafePow(weights[2][b] * beam->intensity, gamma)));
            // Both polygons are drawn in perspective, as the stone is.
            for (int i = 0; i < 2 * n; ++i) {
                const DEVORU q = ProjectPoint(p[i], viewPair);
                p[i].x = q.x;
                p[i].y = q.y;
            }
            auto vertex = [&](const DEVORU& v) { target.Vertex3(float(v.x), float(v.y), float(v.z)); };
            target.BeginPolygon();
            for (int j = n - 1; j >= 0; --j)
                vertex(p[j]);
            target.End();
            // The sides between the two polygons. The first pair is repeated to close the ring: n
            // = 4 takes five pairs and gives four sides.
            target.BeginQuadStrip();
            for (int j = 0; j < n; ++j) {
                vertex(p[j]);
                vertex(p[n + j]);
            }
            vertex(p[0]);
            vertex(p[n]);
            target.End();
            if (probe->ClosingLine()) {
                target.BeginLines();
                vertex(p[0]);
                vertex(p[n]);
                target.End();
            }
            if (b == labelled && beam->share >= 0) {
                const DEVORU along = p[n] - p[0];
                // A beam longer than 10 gets its label 2 units from its start, a shorter one at
                // its middle: 30 long puts it at 2, 6 long at 3.
                const DEVORU at = (along | along) > 100 ? p[0] + 2 * (along / abs(along)) : p[0] + 0.5 * along;
                char text[32];
                std::snprintf(text, sizeof text, "%2.0f%%",
                              100 * (probe->LabelByIntensity() ? beam->intensity : beam->share));
                // White stays set after this, which does no harm to the next beam because each one
                // sets its own colour first.
                target.Color(1, 1, 1);
                target.Text3D(float(at.x), float(at.y), float(at.z), text);
            }
        }
    }
    target.DisableBlend();
}

}  // namespace gemrender
