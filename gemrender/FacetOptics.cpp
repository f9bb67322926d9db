/*
 * Follows a ray from the eye into a stone bounded by plane facets and sums the light that reaches
 * it by surface reflection and through each exit. The facet table stores every facet as a run of
 * planes, the facet's own first and its edges after it, and the tracers walk these runs directly.
 * TraceFacetRay searches for the next facet as it goes. FindReflectionPath records such a path
 * without any energy, and TracePathScalar then runs the energy along the recorded path, optionally
 * filling the statistics. Both energy tracers share the entry step, the Fresnel split and the exit
 * term.
 */
#include "gemrender/FacetOptics.h"

#include "gemrender/Crystal.h"
#include "gemrender/Geometry.h"
#include "gemrender/Lighting.h"
#include "gemrender/Polyhedron.h"
#include "gemrender/RenderBody.h"
#include "gemrender/geometry/EdgeLoops.h"

#include <algorithm>
#include <cmath>

namespace gemrender {

namespace {

// Ends a run of planes. A component of a unit normal cannot reach 2, so the value cannot be taken
// for a plane as long as the normals are unit vectors.
constexpr double kSentinel = 2.0;
// Tracing stops once less than this is left inside. With n = 2.417, perpendicular hits and no
// other loss, 0.828 enters and falls to 0.142, 0.024 and 0.004, so a fourth hit is not followed.
constexpr double kLeastEnergy = 0.01;
constexpr double kGlowLimit = 0.001;
// cos 80 degrees: exits counted as upward.
constexpr double kUpward = 0.1736;

DEVORU normalOf(const double* facet) { return DEVORU(facet[0], facet[1], facet[2]); }

double planeValue(const double* plane, const DEVORU& p) { return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3]; }

bool insideEdges(const double* facet, const DEVORU& X)
{
    // Starts behind the facet's own plane. A point exactly on an edge counts as inside, so a hit
    // on a shared edge is not lost between two facets.
    for (const double* e = facet + 4; e[0] != kSentinel; e += 4)
        if (planeValue(e, X) > 0)
            return false;
    return true;
}

// The first facet in table order, other than current, that the ray P + t J
// (t > 0) leaves through: its index with b = J | N and q, the plane value
// over b (minus the segment length), and the hit point; -1 when none.
int findExit(const double* const* facets, int current, const DEVORU& P, const DEVORU& J, double& b, double& q,
             DEVORU& X)
{
    for (int i = 0; facets[i]; ++i) {
        if (i == current)
            continue;
        const double* f = facets[i];
        const double bi = J | normalOf(f);
        // Leaves out facets the ray runs along or away from, and keeps the division below from
        // meeting zero.
        if (!(bi > 0))
            continue;
        const double qi = planeValue(f, P) / bi;
        // The plane value along the ray is value(P) + t b, which is zero at t = -q. For the plane
        // x = 1, P at the origin and J = (1, 0, 0), the value is -1, q is -1 and the hit is (1, 0,
        // 0).
        const DEVORU Xi = P - qi * J;
        if (insideEdges(f, Xi)) {
            b = bi;
            q = qi;
            X = Xi;
            return i;
        }
    }
    return -1;
}

// The state after the ray from the eye met the entry facet.
struct Entry {
    // Lighting offset, blend factor, absorption, refractive index and brightness, fetched once
    // because they stay the same for the whole trace.
    double U, k, alpha, n, B;
    double H;  // reflected share before the blend factor
    double G;  // energy inside
    DEVORU J;  // inner direction
    double result;
};

Entry enter(const CCrystal& crystal, const DEVORU& d, const double* facet, const SideRecord& side,
            const IDCLighting& lighting, const TraceSpectrum& sp, const DEVORU& P)
{
    Entry e;
    e.U = lighting.GetOffset();
    e.k = crystal.blendFactor;
    e.alpha = crystal.GetAbsorption(sp.wavelength, sp.resolution);
    e.n = crystal.GetRefractiveIndex(sp.wavelength, sp.noDispersion);
    e.B = lighting.GetBrightness();
    const DEVORU N = normalOf(facet);
    const double c = d | N;
    if (side.typed) {
        e.H = 1 - side.typedWeight;
        // Nothing enters through a typed side: with no energy inside, the tracers' loops stop at
        // their first energy check.
        e.G = 0;
    } else {
        e.H = FresnelReflectance(c, e.n);
        e.G = 1 - e.H;
    }
    const DEVORU Rd = d - 2 * c * N;
    // Snell's law: the part of d along the facet shrinks by n, and the inward normal part restores
    // unit length. With n = 2.4 a tangential 0.6 becomes 0.25, and the normal part is 0.968.
    e.J = (d - c * N) / e.n;
    const double j2 = e.J | e.J;
    if (j2 < 1)
        e.J = e.J - std::sqrt(1 - j2) * N;
    e.result = 0;
    if (!sp.skipSurface) {
        // The share k of the energy is exchanged for the lighting's offset, here and at each exit.
        const double H = e.H * (1 - e.k);
        e.result = (lighting.GetRadiance(sp.resolution, sp.wavelength, P, Rd) + e.U) * H + e.U * e.k;
        if (side.glow > kGlowLimit)
            e.result += e.B * H * side.glow;
    }
    return e;
}

// What leaves through an open or glowing exit facet.
double exitTerm(const Entry& e, const SideRecord& side, const IDCLighting& lighting, const TraceSpectrum& sp,
                const DEVORU& P, const DEVORU& E, double H)
{
    double r = 0;
    if (side.open)
        r += (lighting.GetRadiance(sp.resolution, sp.wavelength, P, E) + e.U) * H * (1 - e.k) + e.U * e.k;
    if (side.glow > kGlowLimit)
        r += e.B * H * (1 - e.k) * side.glow;
    return r;
}

// E leaving through normal N: completed to a unit direction when it can.
bool completeExit(DEVORU& E, const DEVORU& N)
{
    // E arrives as the tangential part already multiplied by n. For n = 2.4, an inner 0.3 gives
    // 0.72 and a normal part of 0.694; an inner 0.5 gives 1.2, which is total reflection, and E
    // stays as it was.
    const double e2 = E | E;
    if (e2 > 1)
        return false;
    E = E + std::sqrt(1 - e2) * N;
    return true;
}

void book(PathStatistics& s, int step, double energy, bool upward, double pathLength)
{
    s.exitEnergy[step] += energy;
    if (upward)
        s.upwardExitEnergy[step] += energy;
    if (s.binWidth > 0) {
        // An energy-weighted sum in units of bins, not yet divided by the energy. A length of 2.5
        // at width 1 adds 2.5 times the energy here and the plain energy to bin 2.
        s.meanPathLength += energy * pathLength / s.binWidth;
        const double bin = std::floor(pathLength / s.binWidth);
        if (bin < PathStatistics::kBins)
            s.bins[int(bin)] += energy;
        else
            s.overflow += energy;
    }
}

}  // namespace

// --- facet table -------------------------------------------------------------

FacetPlaneTable::FacetPlaneTable(const POLYHEDRON& p)
{
    // Offsets are kept first because planes_ may move in memory while it grows. Pointers are taken
    // only when it is complete, and it must not grow afterwards.
    std::vector<size_t> starts;
    for (const PolySide& s : p.sides) {
        starts.push_back(planes_.size());
        const PLANE& q = s.plane;
        planes_.insert(planes_.end(), {q.normal.x, q.normal.y, q.normal.z, q.d});
        // The pairs do not wrap round, so the closing edge is included only if the loop repeats
        // its first vertex at the end.
        for (size_t k = 0; k + 1 < s.loop.size(); ++k) {
            const DEVORU a = p.vertices[s.loop[k]], b = p.vertices[s.loop[k + 1]];
            // The cross product of edge and facet normal lies in the facet and points out of it
            // for a loop running counterclockwise seen from outside. That is the side on which the
            // edge tests reject a point.
            DEVORU e = (b - a) & q.normal;
            const double len = abs(e);
            if (len == 0)
                continue;
            e = e / len;
            planes_.insert(planes_.end(), {e.x, e.y, e.z, -(e | a)});
        }
        planes_.insert(planes_.end(), {kSentinel, 0, 0, 0});
    }
    for (size_t start : starts)
        facets_.push_back(planes_.data() + start);
    // The null pointer ends the table; findExit has no other count of the facets.
    facets_.push_back(nullptr);
}

// Each list must begin with the facet's own plane, followed by its edge planes with normals
// pointing outwards, since the readers skip the first plane when testing edges.
FacetPlaneTable FacetPlaneTable::FromPlanes(const std::vector<std::vector<PLANE>>& facets)
{
    FacetPlaneTable t;
    t.facets_.clear();
    std::vector<size_t> starts;
    for (const std::vector<PLANE>& planes : facets) {
        starts.push_back(t.planes_.size());
        for (const PLANE& q : planes)
            t.planes_.insert(t.planes_.end(), {q.normal.x, q.normal.y, q.normal.z, q.d});
        t.planes_.insert(t.planes_.end(), {kSentinel, 0, 0, 0});
    }
    for (size_t start : starts)
        t.facets_.push_back(t.planes_.data() + start);
    t.facets_.push_back(nullptr);
    return t;
}

PLANE FacetPlaneTable::Plane(int j) const
{
    const double* f = facets_[j];
    return PLANE(DEVORU(f[0], f[1], f[2]), f[3]);
}

bool FacetPlaneTable::Inside(int j, const DEVORU& p) const
{
    // Tests the edges only; how far p lies off the facet's plane is not considered.
    for (const double* q = facets_[j] + 4; q[0] != kSentinel; q += 4)
        if (q[0] * p.x + q[1] * p.y + q[2] * p.z + q[3] > 0)
            return false;
    return true;
}

// --- statistics ----------------------------------------------------------------

PathStatistics::PathStatistics(int n, double w)
    : capacity(n), exitEnergy(n > 0 ? n : 0, 0.0), upwardExitEnergy(n > 0 ? n : 0, 0.0), binWidth(w)
{
}

void PathStatistics::Reset()
{
    // Capacity and bin width are kept, so the same object can serve the next path.
    std::fill(exitEnergy.begin(), exitEnergy.end(), 0.0);
    std::fill(upwardExitEnergy.begin(), upwardExitEnergy.end(), 0.0);
    surfaceReflectance = meanPathLength = overflow = 0;
    std::fill(std::begin(bins), std::end(bins), 0.0);
    angleAtMaximum = largestWeightedAngle = largestUpwardWeightedAngle = 0;
}

void PathStatistics::Scale(double f)
{
    for (double& v : exitEnergy)
        v *= f;
    for (double& v : upwardExitEnergy)
        v *= f;
    for (double& v : bins)
        v *= f;
    overflow *= f;
    meanPathLength *= f;
    surfaceReflectance *= f;
    angleAtMaximum *= f;
    largestWeightedAngle *= f;
    largestUpwardWeightedAngle *= f;
}

void PathStatistics::Add(const PathStatistics& o)
{
    // Steps that only one of the two objects has are left out; the array lengths here do not
    // change.
    for (size_t i = 0; i < exitEnergy.size() && i < o.exitEnergy.size(); ++i) {
        exitEnergy[i] += o.exitEnergy[i];
        upwardExitEnergy[i] += o.upwardExitEnergy[i];
    }
    for (int b = 0; b < kBins; ++b)
        bins[b] += o.bins[b];
    overflow += o.overflow;
    meanPathLength += o.meanPathLength;
    surfaceReflectance += o.surfaceReflectance;
    angleAtMaximum += o.angleAtMaximum;
    largestWeightedAngle += o.largestWeightedAngle;
    largestUpwardWeightedAngle += o.largestUpwardWeightedAngle;
}

void PathStatistics::Release()
{
    // The capacity stays as it was, and TracePathScalar relies on it to bound its steps, so a
    // released object must not be passed there.
    exitEnergy = {};
    upwardExitEnergy = {};
}

// --- optics ----------------------------------------------------------------------

double FresnelReflectance(double c, double n)
{
    // The sign of c tells the direction: above 0 the ray leaves the stone, otherwise it enters. s
    // becomes the squared sine on the far side. Leaving with c = 0.8 and n = 2.4 gives 0.36 * 5.76
    // = 2.07, total reflection; entering with c = -1 gives 0.17.
    double s = 1 - c * c;
    s = c > 0 ? s * n * n : s / (n * n);
    if (s >= 1)
        return 1;
    const double t = std::sqrt(1 - s);
    const double a = std::fabs(c);
    const double r1 = (n * a - t) / (t + n * a);
    const double r2 = (a - n * t) / (n * t + a);
    // Mean of the two polarisations. They trade formulas between entering and leaving, which does
    // not change the mean.
    return (r1 * r1 + r2 * r2) / 2;
}

double FacetFresnelReflectance(const PLANE& plane, const DEVORU& direction, double n)
{
    return FresnelReflectance(direction | plane.normal, n);
}

DEVORU RefractThroughFacet(const DEVORU& d, const PLANE& plane, double eta)
{
    return RefractDevoru(d, plane.normal, eta);
}

// --- tracers -----------------------------------------------------------------------

double TraceFacetRay(const CCrystal& crystal, const DEVORU& d, int maxBounces, int entryFacet,
                     const double* const* facets, const SideRecord* sides, const IDCLighting& lighting,
                     const TraceSpectrum& sp, DEVORU P)
{
    if (!sides[entryFacet].open)
        return 0;
    const double* entry = facets[entryFacet];
    const double c = d | normalOf(entry);
    // Slides P along d onto the entry plane, so that the first segment is measured from the
    // surface. TracePathScalar does not do this and takes P as given.
    if (c != 0)
        P = P - (planeValue(entry, P) / c) * d;
    Entry e = enter(crystal, d, entry, sides[entryFacet], lighting, sp, P);
    double G = e.G;
    DEVORU J = e.J;
    int current = entryFacet;
    for (int step = 0; step < maxBounces; ++step) {
        G *= 1 - e.k;
        if (G < kLeastEnergy)
            break;
        double b, q;
        DEVORU X;
        const int i = findExit(facets, current, P, J, b, q, X);
        if (i < 0)
            break;
        // q is minus the segment length, so this is a loss: absorption 0.1 over length 2 gives
        // exp(-0.2) = 0.819.
        if (e.alpha != 0)
            G *= std::exp(e.alpha * q);
        const DEVORU N = normalOf(facets[i]);
        const double S = FresnelReflectance(b, e.n);
        const double H = (1 - S) * G;
        G *= S;
        P = X;
        // Must be taken before J is mirrored in the next statement, as it needs the direction
        // arriving at the facet.
        DEVORU E = (J - b * N) * e.n;
        J = J - 2 * b * N;
        const SideRecord& side = sides[i];
        if (S < 1 && !side.typed) {
            if (completeExit(E, N))
                e.result += exitTerm(e, side, lighting, sp, P, E, H);
        } else if (side.typed) {
            G *= 1 - side.typedWeight;
        }
        current = i;
    }
    return e.result;
}

int FindReflectionPath(DEVORU* outDirections, int entryFacet, const double* const* facets, int maxSteps,
                       double* outLengths, int* outFacets, DEVORU P, DEVORU d)
{
    if (!facets[0])
        return 0;
    int current = entryFacet;
    int steps = 0;
    for (; steps < maxSteps; ++steps) {
        double b, q;
        DEVORU X;
        const int i = findExit(facets, current, P, d, b, q, X);
        if (i < 0)
            break;
        // A true length only if d is a unit vector. d is the direction inside the stone, already
        // refracted, and the three output arrays need room for maxSteps entries.
        const double w = -q;
        outFacets[steps] = i;
        outLengths[steps] = w;
        outDirections[steps] = d;
        P = P + w * d;
        d = d - 2 * b * normalOf(facets[i]);
        current = i;
    }
    return steps;
}

double TracePathScalar(const DEVORU& d, int entryFacet, const TraceSpectrum& sp, const double* const* facets,
                       const SideRecord* sides, int steps, const DEVORU* pathDirections, const double* pathLengths,
                       const int* pathFacets, const CCrystal& crystal, const IDCLighting& lighting,
                       PathStatistics* stats, DEVORU* exitDirections, DEVORU P)
{
    if (!sides[entryFacet].open)
        return 0;
    Entry e = enter(crystal, d, facets[entryFacet], sides[entryFacet], lighting, sp, P);
    if (stats) {
        stats->Reset();
        stats->surfaceReflectance = e.H;
    }
    double G = e.G;
    DEVORU J = e.J;
    // Energy for the statistics, which unlike G leaves out absorption and the blend factor.
    double X = 1 - e.H;
    double pathLength = 0;
    bool upward = false;
    int last = -1;
    const DEVORU N0 = facets[0] ? normalOf(facets[0]) : DEVORU(0, 0, 0);
    // book uses the step as an index into arrays of this size.
    if (stats)
        steps = std::min(steps, stats->capacity);
    for (int i = 0; i < steps; ++i) {
        G *= 1 - e.k;
        if (G < kLeastEnergy)
            break;
        last = i;
        // The position follows the recorded path, while J is refracted with this trace's own index
        // and mirrored separately, so the two directions may differ slightly.
        P = P + pathLengths[i] * pathDirections[i];
        pathLength += pathLengths[i];
        const int f = pathFacets[i];
        const DEVORU N = normalOf(facets[f]);
        const double b = J | N;
        if (e.alpha != 0)
            G *= std::exp(-e.alpha * pathLengths[i]);
        // Judged by the exit facet's normal against that of facet 0, not by the direction of the
        // leaving ray.
        upward = (N0 | N) >= kUpward;
        const double S = FresnelReflectance(b, e.n);
        const SideRecord& side = sides[f];
        if (S < 1 && !side.typed) {
            DEVORU E = (J - b * N) * e.n;
            if (completeExit(E, N)) {
                const double H = (1 - S) * G;
                e.result += exitTerm(e, side, lighting, sp, P, E, H);
                if (stats) {
                    stats->lastExitStep = i;
                    book(*stats, i, (1 - S) * X, upward, pathLength);
                }
            }
            if (exitDirections) {
                setLength(E, 1);
                exitDirections[i] = E;
            }
            G *= S;
            X *= S;
        } else {
            if (side.typed) {
                G *= 1 - side.typedWeight;
                X *= 1 - side.typedWeight;
            }
            if (exitDirections) {
                // With no refracted ray to report, the direction along the facet is given instead.
                // Entries after an early stop are not written.
                DEVORU E = J - b * N;
                setLength(E, 1);
                exitDirections[i] = E;
            }
        }
        J = J - 2 * b * N;
    }
    // Energy still inside is credited to the last step reached. If 0.8 entered and the only hit
    // reflected 0.25 of it, 0.6 was booked as leaving and the remaining 0.2 is added here.
    if (stats && last >= 0)
        book(*stats, last, X, upward, pathLength);
    return e.result;
}

}  // namespace gemrender
