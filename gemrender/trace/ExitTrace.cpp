/*
 * Follows rays inside the stone from facet to facet and records the light that leaves at each hit.
 * The polygon tracers share traceExits, which refracts an eye ray in and carries the polygon's
 * corners along; the light tracers share traceLight, which starts from a given point, direction
 * and weight. Both fill per-passage arrays first and the compact segment list afterwards, within
 * the capacities the record states. TraceCentrePath collects facet numbers only, a path that
 * TraceChannelAlongPath can then follow with another index.
 */
#include "gemrender/trace/ExitTrace.h"

#include "gemrender/FacetOptics.h"
#include "gemrender/RenderPass.h"
#include "gemrender/trace/Polygons.h"

#include <algorithm>
#include <cmath>

namespace gemrender {

namespace {

// A ray is followed only while its remaining weight is above this value.
constexpr double kFollowWeight = 0.05;
constexpr double kRecordWeight = 0.005;
// The least cosine accepted on a prescribed path; below it the ray runs along the plane or away
// from it, and the division for the hit would be useless.
constexpr double kPathCosine = 1e-5;

DEVORU unit(const DEVORU& v)
{
    const double l = std::sqrt(v | v);
    return l > 0 ? (1 / l) * v : DEVORU(0, 0, 0);
}

// The facet that the ray from q along t meets first in list order, or -1.
int nextFacet(const FacetPlaneTable& planes, int current, const DEVORU& q, const DEVORU& t, DEVORU& hit)
{
    // No distances are compared. In a convex stone a ray leaves through one facet, and on a shared
    // edge the lower number wins.
    for (int j = 0; j < planes.Count(); ++j) {
        if (j == current)
            continue;
        const PLANE p = planes.Plane(j);
        const double c = t | p.normal;
        if (!(c > 0))
            continue;
        // Planes satisfy (normal | x) + d = 0 with normals pointing outward. For normal (0,0,1), d
        // = -2 and q at the origin, a ray straight up gets step 2.
        const DEVORU h = q + (-((p.normal | q) + p.d) / c) * t;
        if (planes.Inside(j, h)) {
            hit = h;
            return j;
        }
    }
    return -1;
}

// Whether an exit of weight e from a polygon of doubled area A seen from
// distance D is bright enough to be seen.
bool visible(double A, double D, double e)
{
    // The factor is 2 x 180 / pi, so theta is the full angle in degrees of a disc of area A: A =
    // pi at D = 100 gives about 1.15.
    const double theta = std::atan2(std::sqrt(std::max(A, 0.0) / M_PI), D) * 114.59155902616465;
    const double v = std::min(1.0, 1000 * FlashVisibility(0.5 / theta));
    return v * e >= 0.1;
}

// An exit of the extra passages: its segment entry.
int recordSegment(TraceBufferSet& rec, double e, const DEVORU& q, const DEVORU& out)
{
    // The caller has checked the passage number against the segment capacity, and this index
    // cannot run ahead of it, since a passage adds at most one segment.
    const int s = rec.segmentsFilled++;
    rec.segmentFlags[s] = 1;
    rec.segmentWeights[s] = e;
    rec.segmentExitPoints[s] = q;
    rec.segmentExitDirections[s] = out;
    return s;
}

// Without a path the next facet is searched for; with one it is taken from the list. Answers 1
// when at least one exit was recorded, else 0.
int traceExits(const ExitTraceInput& in, const FacetPlaneTable& planes, const std::vector<int>* path,
               TraceBufferSet& rec)
{
    rec.filled = 0;
    rec.segmentsFilled = 0;
    // The starting corners must already lie in scratch; they are copied, so scratch itself stays
    // unchanged.
    const int nc = std::min<int>(rec.deliveredCount, int(rec.scratch.size()));
    const PLANE entry = planes.Plane(in.facet);
    DEVORU t = RefractIn(in.ray, entry.normal, in.index);
    double w = 1 - FresnelReflectance(in.ray | entry.normal, in.index);
    std::vector<DEVORU> corners(rec.scratch.begin(), rec.scratch.begin() + nc);
    std::vector<DEVORU> rays(nc, t);
    // In corner mode 1 each corner gets its own refracted ray; otherwise all corners move along
    // the centre ray.
    if (in.cornerMode == 1)
        for (int k = 0; k < nc; ++k)
            rays[k] = RefractIn(unit(corners[k] + in.eyeOffset), entry.normal, in.index);
    DEVORU q = in.centre;
    int current = in.facet;
    int recorded = 0;
    const int total = in.passages + in.extraPassages;
    for (int i = 0; i < total && w > kFollowWeight; ++i) {
        const bool phase1 = i < in.passages;
        // Stops at the record's capacity, even when more passages were asked for.
        if (phase1 ? i >= rec.polygons : i - in.passages >= rec.segments)
            break;
        DEVORU hit;
        int j;
        if (path) {
            if (i >= int(path->size()))
                break;
            j = (*path)[i];
            const PLANE p = planes.Plane(j);
            const double c = t | p.normal;
            if (c < kPathCosine)
                break;
            // The hit is on the facet's plane but is not tested against its outline, so a channel
            // that bends differently still follows the prescribed facets.
            hit = q + (-((p.normal | q) + p.d) / c) * t;
        } else {
            j = nextFacet(planes, current, q, t, hit);
            if (j < 0)
                break;
        }
        const PLANE p = planes.Plane(j);
        const DEVORU N = p.normal;
        const double c = t | N;
        // Exponential loss over this passage: absorption 0.1 over length 5 leaves about 0.61 of w.
        // It needs the old q, so it comes before q moves.
        if (in.absorption != 0)
            w *= std::exp(-in.absorption * std::sqrt((hit - q) | (hit - q)));
        q = hit;
        // The corners onto the facet's plane.
        for (int k = 0; k < nc; ++k) {
            const DEVORU& r = in.cornerMode == 1 ? rays[k] : t;
            const double g = r | N;
            // A corner ray parallel to the plane has no meeting point, so that corner stays where
            // it is.
            if (g != 0)
                corners[k] = corners[k] + (-((N | corners[k]) + p.d) / g) * r;
        }
        const double R = FresnelReflectance(c, in.index);
        DEVORU out;
        if (R < 1 && RefractOut(t, N, in.index, out)) {
            const double e = (1 - R) * w;
            // Passages before level are traced and weakened but not recorded. With w = 0.9 and R =
            // 0.2, e is 0.72 and 0.18 travels on.
            if (e > kRecordWeight && i >= in.level && (!(in.options & 2) || visible(in.area, in.eyeDistance, e))) {
                ++recorded;
                if (phase1) {
                    rec.exitFlags[i] = 1;
                    rec.oddPassageFlags[i] = uint8_t(i & 1);
                    rec.exitWeights[i] = e;
                    rec.exitPoints[i] = q;
                    for (int k = 0; k < nc; ++k) {
                        rec.nearCorners[i][k] = corners[k];
                        DEVORU dk;
                        if (in.cornerMode == 1) {
                            // A corner ray can be totally reflected where the centre ray still
                            // gets out; it then borrows the centre's exit direction.
                            if (!RefractOut(rays[k], N, in.index, dk))
                                dk = out;
                            dk = unit(dk);
                        } else {
                            // S lies eyeDistance behind the exit point, shifted away from the
                            // corner by spread. A corner 1 to the side of q, with distance 100 and
                            // spread 1, gets a direction of 2 sideways to 100 forward.
                            const DEVORU S = q - in.eyeDistance * out - in.spread * unit(corners[k] - q);
                            dk = unit(corners[k] - S);
                        }
                        rec.exitDirections[i][k] = dk;
                    }
                } else {
                    recordSegment(rec, e, q, out);
                }
            } else if (phase1) {
                // Clears what an earlier trace left, so entries below filled have a current flag.
                rec.exitFlags[i] = 0;
            }
            w *= R;
        } else if (phase1) {
            rec.exitFlags[i] = 0;
            // At total reflection the weight is kept whole.
            if (R < 1)
                w *= R;
        }
        if (phase1)
            rec.filled = i + 1;
        // Mirrors the ray by reversing its normal part: (0.6, 0, 0.8) on normal (0, 0, 1) becomes
        // (0.6, 0, -0.8).
        t = t - (2 * c) * N;
        if (in.cornerMode == 1)
            for (DEVORU& r : rays)
                r = r - (2 * (r | N)) * N;
        current = j;
    }
    return recorded > 0 ? 1 : 0;
}

void traceLight(const DEVORU& start, const DEVORU& direction, double w, const FacetPlaneTable& planes, int a,
                int b, double index, TraceBufferSet& rec, const std::function<void(double, double[3])>* absorbed)
{
    rec.filled = 0;
    rec.segmentsFilled = 0;
    DEVORU q = start, t = direction;
    // The start belongs to no facet, so none is skipped in the first search.
    int current = -1;
    double travelled = 0;
    const int total = std::max(a, 0) + std::max(b, 0);
    for (int i = 0; i < total && w > kFollowWeight; ++i) {
        const bool phase1 = i < a;
        if (phase1 ? i >= rec.polygons : i - a >= rec.segments)
            break;
        DEVORU hit;
        const int j = nextFacet(planes, current, q, t, hit);
        if (j < 0)
            break;
        // Adds up the whole way from the start. Absorption is left to the callback, which gets
        // this length, and does not reduce w.
        travelled += std::sqrt((hit - q) | (hit - q));
        q = hit;
        const DEVORU N = planes.Plane(j).normal;
        const double c = t | N;
        const double R = FresnelReflectance(c, index);
        DEVORU out;
        if (phase1) {
            rec.exitFlags[i] = 0;
            rec.filled = i + 1;
        }
        if (R < 1 && RefractOut(t, N, index, out)) {
            const double e = (1 - R) * w;
            if (e > kRecordWeight) {
                double colour[3] = {0, 0, 0};
                if (absorbed)
                    (*absorbed)(travelled, colour);
                const DEVORU C(colour[0], colour[1], colour[2]);
                if (phase1) {
                    rec.exitFlags[i] = 1;
                    rec.oddPassageFlags[i] = uint8_t(i & 1);
                    rec.exitWeights[i] = e;
                    rec.exitPoints[i] = q;
                    // A light has a single ray, so only corner slot 0 is filled.
                    if (!rec.nearCorners[i].empty()) {
                        rec.nearCorners[i][0] = q;
                        rec.exitDirections[i][0] = out;
                    }
                    if (absorbed)
                        rec.absorbedColours[i] = C;
                } else {
                    const int s = recordSegment(rec, e, q, out);
                    if (absorbed)
                        rec.segmentColours[s] = C;
                }
            }
            w *= R;
        }
        t = t - (2 * c) * N;
        current = j;
    }
}

}  // namespace

// Expects unit vectors, with d running against N. A tangential part of 0.6 at n = 2 becomes 0.3,
// and the normal part is restored to -sqrt(1 - 0.09), about -0.954.
DEVORU RefractIn(const DEVORU& d, const DEVORU& N, double n)
{
    const double u = d | N;
    DEVORU t = (1 / n) * (d - u * N);
    const double s = t | t;
    if (s < 1)
        t = t - std::sqrt(1 - s) * N;
    return t;
}

bool RefractOut(const DEVORU& t, const DEVORU& N, double n, DEVORU& out)
{
    const double c = t | N;
    out = n * (t - c * N);
    const double s = out | out;
    // Total reflection: at n = 2 a tangential 0.6 grows to 1.2 and fails, while 0.3 gives 0.6 with
    // normal part 0.8. The negated test also refuses NaN. On failure out holds only the tangential
    // part.
    if (!(s < 1))
        return false;
    out = out + std::sqrt(1 - s) * N;
    return true;
}

// Ignores weights, so the path may be longer than a tracer follows; it ends after m facets or when
// no facet is met.
int TraceCentrePath(const DEVORU& eyeOffset, int facet, const FacetPlaneTable& planes, int m,
                    std::vector<int>& path, const DEVORU& centre, double index)
{
    path.clear();
    DEVORU t = RefractIn(unit(centre + eyeOffset), planes.Plane(facet).normal, index);
    DEVORU q = centre;
    int current = facet;
    for (int i = 0; i < m; ++i) {
        DEVORU hit;
        const int j = nextFacet(planes, current, q, t, hit);
        if (j < 0)
            break;
        path.push_back(j);
        q = hit;
        const DEVORU N = planes.Plane(j).normal;
        t = t - (2 * (t | N)) * N;
        current = j;
    }
    return int(path.size());
}

int TracePolygonExits(const ExitTraceInput& in, const FacetPlaneTable& planes, TraceBufferSet& record)
{
    return traceExits(in, planes, nullptr, record);
}

// The path must hold valid facet numbers of the same table; the trace ends when it is used up.
int TraceChannelAlongPath(const ExitTraceInput& in, const FacetPlaneTable& planes, const std::vector<int>& path,
                          TraceBufferSet& record)
{
    return traceExits(in, planes, &path, record);
}

void TraceLightAtPoint(const DEVORU& start, const DEVORU& direction, double weight, const FacetPlaneTable& planes,
                       int a, int b, double index, TraceBufferSet& record)
{
    traceLight(start, direction, weight, planes, a, b, index, record, nullptr);
}

void TraceAbsorbingLightAtPoint(const DEVORU& start, const DEVORU& direction, double weight,
                                const FacetPlaneTable& planes, int a, int b, double index, TraceBufferSet& record,
                                const std::function<void(double, double[3])>& absorbed)
{
    // An empty function becomes null, so it is not called and the record's colour arrays are left
    // alone.
    traceLight(start, direction, weight, planes, a, b, index, record, absorbed ? &absorbed : nullptr);
}

}  // namespace gemrender
