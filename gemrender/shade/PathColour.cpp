/*
 * Computes the light that reaches the eye along a known path through a crystal, as a three-channel
 * colour. TracePathSpectral runs once per wavelength, or once in all, through TracePathScalar or
 * TracePathPolarized, then weights and normalises the results. The polarised version follows the
 * eye ray inwards and, at each facet where light can enter, sends a light ray back along the same
 * facets with SplitPolarizedRay. TraceCrystalRay stands apart: it needs no stored path but splits
 * rays recursively and finds the next facet itself.
 */
#include "gemrender/shade/PathColour.h"

#include "gemrender/Crystal.h"
#include "gemrender/FacetOptics.h"
#include "gemrender/Geometry.h"
#include "gemrender/Lighting.h"
#include "gemrender/Ray.h"
#include "gemrender/RenderBody.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace gemrender {

namespace {

// The first three values of a facet are its outward unit normal; the fourth, used in
// TraceCrystalRay, is the plane constant.
DEVORU normalOf(const double* facet) { return DEVORU(facet[0], facet[1], facet[2]); }

}  // namespace

// Adds two waves of equal frequency as complex numbers. Amplitudes 1 and 1 with phases 0 and pi/2
// give 1.414 and pi/4. A negative input amplitude counts as a half-turn of phase; the result is
// never negative. Inputs are passed by value, so the outputs may be the same variables.
void AddPhasors(double& amplitude, double& phase, double a, double pa, double c, double pc)
{
    const double re = a * std::cos(pa) + c * std::cos(pc);
    const double im = a * std::sin(pa) + c * std::sin(pc);
    amplitude = std::sqrt(re * re + im * im);
    phase = std::atan2(im, re);
}

// Re-expresses the ray in axes perpendicular (s) and parallel (p) to the plane of incidence,
// without changing the wave itself. Here & is the cross product and | the dot product.
void AlignPolarizationFrame(const DEVORU& N, PolarizedRay& ray)
{
    DEVORU s = N & ray.direction;
    // At normal incidence there is no plane of incidence and s cannot be normalised. The present
    // axes serve as well as any others, so they stay.
    if (std::fabs(s.x) < 1e-9 && std::fabs(s.y) < 1e-9 && std::fabs(s.z) < 1e-9)
        return;
    setLength(s, 1);
    const DEVORU p = ray.direction & s;
    // Copies are needed because the first AddPhasors overwrites amplitude1 and phase1, which the
    // second still has to read.
    const double A1 = ray.amplitude1, A2 = ray.amplitude2, f1 = ray.phase1, f2 = ray.phase2;
    AddPhasors(ray.amplitude1, ray.phase1, A1 * (ray.axis1 | s), f1, A2 * (ray.axis2 | s), f2);
    AddPhasors(ray.amplitude2, ray.phase2, A1 * (ray.axis1 | p), f1, A2 * (ray.axis2 | p), f2);
    ray.axis1 = s;
    ray.axis2 = p;
}

// Splits a ray at a facet whose normal points out of the crystal; n is the crystal's index against
// the outside. The sign of u tells the side: u >= 0 means the ray is leaving. The input is copied
// before the outputs are reset.
void SplitPolarizedRay(const PolarizedRay& input, double n, const DEVORU& Nin, PolarizedRay& reflected,
                       PolarizedRay& transmitted)
{
    PolarizedRay ray = input;
    AlignPolarizationFrame(Nin, ray);
    const DEVORU& d = ray.direction;
    const double u = d | Nin;
    reflected = PolarizedRay();
    transmitted = PolarizedRay();
    reflected.direction = d - 2 * u * Nin;
    reflected.axis1 = ray.axis1;
    reflected.axis2 = reflected.direction & ray.axis1;
    reflected.phase1 = transmitted.phase1 = ray.phase1;
    reflected.phase2 = transmitted.phase2 = ray.phase2;
    DEVORU N = Nin;
    double c;
    DEVORU T;
    if (u >= 0) {
        c = u;
        T = (d - u * Nin) * n;
    } else {
        c = -u;
        T = (d - u * Nin) / n;
        N = -Nin;
    }
    // Squared sine of the refracted angle. With n = 2.4, a ray leaving at 30 degrees has 0.5 * 2.4
    // = 1.2, so L = 1.44 and it is totally reflected; at 20 degrees L is about 0.67 and it gets
    // out.
    const double L = T | T;
    // On this branch transmitted keeps its default values apart from the phases, so its direction
    // must not be used.
    if (L >= 1) {
        reflected.amplitude1 = ray.amplitude1;
        reflected.amplitude2 = ray.amplitude2;
        const double delta = std::atan2(std::sqrt(L - 1), c);
        reflected.phase2 = ray.phase2 - 2 * delta;
        reflected.phase1 = ray.phase1 - 2 * delta / (n * n);
        if (reflected.phase1 < 0)
            reflected.phase1 += 2 * M_PI;
        if (reflected.phase2 < 0)
            reflected.phase2 += 2 * M_PI;
        return;
    }
    const double ct = std::sqrt(1 - L);
    const double r1 = (ct - n * c) / (ct + n * c);
    const double r2 = (c - n * ct) / (n * ct + c);
    reflected.amplitude1 = r1 * ray.amplitude1;
    reflected.amplitude2 = r2 * ray.amplitude2;
    // Whatever is not reflected passes on: a coefficient of 0.6 leaves an amplitude of 0.8, and
    // the squares add up to 1. The test keeps rounding from putting a negative number under the
    // root.
    transmitted.amplitude1 = r1 * r1 < 1 ? std::sqrt(1 - r1 * r1) * ray.amplitude1 : 0;
    transmitted.amplitude2 = r2 * r2 < 1 ? std::sqrt(1 - r2 * r2) * ray.amplitude2 : 0;
    transmitted.direction = T + ct * N;
    transmitted.axis1 = ray.axis1;
    transmitted.axis2 = transmitted.direction & ray.axis1;
}

// Returns the radiance towards the eye for one wavelength and one polarisation, chosen by A1 and
// A2 as (1, 0) or (0, 1). A closed entry facet gives 0 straight away.
double TracePathPolarized(const PathInputs& in, int resolution, int wavelength, int entryFacet, const DEVORU& d,
                          const Path& path, DEVORU P, double A1, double A2)
{
    const SideRecord& entrySide = in.sides[entryFacet];
    if (!entrySide.open)
        return 0;
    const double U = in.lighting->GetOffset(), B = in.lighting->GetBrightness();
    const double k = in.crystal->blendFactor;
    const double alpha = in.crystal->GetAbsorption(wavelength, resolution);
    const double n = in.crystal->GetRefractiveIndex(wavelength, in.noDispersion);
    const DEVORU N0 = normalOf(in.facets[entryFacet]);
    const double c = d | N0;
    // Refracts the eye ray into the crystal: the tangential part shrinks by n, and the rest points
    // against the outward normal.
    DEVORU J = (d - c * N0) / n;
    if ((J | J) < 1)
        J = J - std::sqrt(1 - (J | J)) * N0;
    DEVORU u, w;
    CompleteFrame(d, u, w);
    PolarizedRay eye(d, u, w, A1, A2), r, t;
    SplitPolarizedRay(eye, n, N0, r, t);
    double result = 0;
    if (!in.skipSurface) {
        const double H = r.Intensity() * (1 - k);
        result = (in.lighting->GetRadiance(resolution, wavelength, P, d - 2 * c * N0) + U) * H + U * k;
        if (entrySide.glow > 0.001)
            result += B * H * entrySide.glow;
    }
    // Positions follow the stored path, while J is bent with this wavelength's index. Dispersion
    // thus changes exit directions and energies, but not the sequence of facets.
    for (int I = 0; I < path.steps; ++I) {
        P = P + path.lengths[I] * path.directions[I];
        const int f = path.facets[I];
        const DEVORU Nf = normalOf(in.facets[f]);
        const double b = J | Nf;
        DEVORU E = (J - b * Nf) * n;
        // Beyond 1 the ray is totally reflected at this facet, so no outside light can join the
        // path here.
        if ((E | E) <= 1) {
            E = E + std::sqrt(1 - (E | E)) * Nf;
            const DEVORU D = -E;
            DEVORU a1, a2;
            if (A1 == 0) {
                a2 = D & DEVORU(1, 0, 0);
                a1 = D & a2;
            } else if (A2 == 0) {
                a1 = DEVORU(0, 1, 0) & D;
                a2 = D & a1;
            } else {
                const SPIN s = SpinBetween(DEVORU(0, 0, 1), D);
                a2 = s(DEVORU(0, 1, 0));
                a1 = s(DEVORU(1, 0, 0));
            }
            PolarizedRay light(D, a1, a2, A1, A2), refl, trans;
            double total = 0;
            for (int i = I; i >= 0; --i) {
                SplitPolarizedRay(light, n, normalOf(in.facets[path.facets[i]]), refl, trans);
                light = i == I ? trans : refl;
                total += path.lengths[i];
            }
            SplitPolarizedRay(light, n, N0, refl, trans);
            double energy = trans.Intensity();
            // Absorption acts once, over the whole length inside: alpha 0.1 over a length of 5
            // leaves exp(-0.5), about 61 percent.
            if (alpha != 0)
                energy *= std::exp(-alpha * total);
            const SideRecord& side = in.sides[f];
            if (side.open)
                result += (in.lighting->GetRadiance(resolution, wavelength, P, E) + U) * energy * (1 - k) + U * k;
            if (side.glow > 0.001)
                result += B * energy * (1 - k) * side.glow;
        }
        // The path goes on by reflection whether or not light entered here. This must come last,
        // since E was derived from the unreflected J.
        J = J - 2 * b * Nf;
    }
    return result;
}

// Adds the radiance of a path to three channels. Dividing by weightSums makes a constant radiance
// of 1 come out as 1 in each channel, so the sums must belong to the same weights.
void TracePathSpectral(unsigned flags, const PathInputs& in, int entryFacet, const DEVORU& P, const DEVORU& d,
                       const Path& path, double colour[3], PathStatistics* stats, int resolution,
                       const double weightSums[3], const double* weights, const int* wavelengths, int count)
{
    colour[0] = colour[1] = colour[2] = 0;
    const bool first = flags & FIRST_POLARISATION, second = flags & SECOND_POLARISATION;
    TraceSpectrum sp;
    sp.resolution = resolution;
    sp.noDispersion = in.noDispersion;
    sp.skipSurface = in.skipSurface;
    auto scalar = [&](int wavelength, PathStatistics* s, DEVORU* directions, int steps) {
        sp.wavelength = wavelength;
        return TracePathScalar(d, entryFacet, sp, in.facets, in.sides, steps, path.directions, path.lengths,
                               path.facets, *in.crystal, *in.lighting, s, directions, P);
    };
    // Each wavelength gets its statistics in a separate record, so that they can be scaled by its
    // own weight before they join the total.
    std::unique_ptr<PathStatistics> temp;
    if (stats && !first && !second)
        temp = std::make_unique<PathStatistics>(stats->capacity, stats->binWidth);
    if (flags & SEVERAL_WAVELENGTHS) {
        // Direction lists hold 300 steps: longer paths are compared that far.
        DEVORU firstDirs[kMaxDispersionSteps], lastDirs[kMaxDispersionSteps];
        int firstExit = -1, lastExit = -1;
        for (int i = 0; i < count; ++i) {
            const double* w = weights + 3 * i;
            if (first) {
                const double r = TracePathPolarized(in, resolution, wavelengths[i], entryFacet, d, path, P, 1, 0);
                for (int ch = 0; ch < 3; ++ch)
                    colour[ch] += r * w[ch];
            }
            if (second) {
                const double r = TracePathPolarized(in, resolution, wavelengths[i], entryFacet, d, path, P, 0, 1);
                for (int ch = 0; ch < 3; ++ch)
                    colour[ch] += r * w[ch];
            }
            if (!first && !second) {
                DEVORU* dirs = nullptr;
                if (stats && i == 0)
                    dirs = firstDirs;
                else if (stats && i == count - 1)
                    dirs = lastDirs;
                const int steps = dirs ? std::min(path.steps, kMaxDispersionSteps) : path.steps;
                const double r = scalar(wavelengths[i], temp.get(), dirs, steps);
                for (int ch = 0; ch < 3; ++ch)
                    colour[ch] += r * w[ch];
                if (temp) {
                    if (i == 0)
                        firstExit = temp->lastExitStep;
                    if (i == count - 1)
                        lastExit = temp->lastExitStep;
                    // Scaled by the middle weight, the y column, so the statistics follow
                    // brightness. The exit step has to be read from temp before this record is
                    // reused.
                    temp->Scale(w[1]);
                    stats->Add(*temp);
                }
            }
        }
        if (first && second) {
            for (int ch = 0; ch < 3; ++ch)
                colour[ch] /= 2 * weightSums[ch];
            if (stats && weightSums[1] != 0)
                stats->Scale(1 / (2 * weightSums[1]));
        } else {
            for (int ch = 0; ch < 3; ++ch)
                colour[ch] /= weightSums[ch];
            if (stats && !first && !second) {
                if (weightSums[1] != 0)
                    stats->Scale(1 / weightSums[1]);
                // Compares only steps that both end wavelengths reached and both arrays hold:
                // exits at 7 and 5 stop at 5. If either ray never left, the limit is -1 and the
                // loop does not run.
                const int last = std::min({firstExit, lastExit, kMaxDispersionSteps - 1,
                                           int(stats->exitEnergy.size()) - 1});
                double bestWeighted = 0, bestUpward = 0;
                for (int j = 0; j <= last; ++j) {
                    // Rounding can push the dot product of two equal directions just above 1,
                    // where acos returns NaN.
                    const double cosine = std::clamp(firstDirs[j] | lastDirs[j], -1.0, 1.0);
                    const double theta = std::acos(cosine) * 180 / M_PI;
                    // Picks the largest angle times energy, not the largest angle: 2 degrees at
                    // 0.1 beats 5 degrees at 0.03.
                    if (theta * stats->exitEnergy[j] > bestWeighted) {
                        bestWeighted = theta * stats->exitEnergy[j];
                        stats->angleAtMaximum = theta;
                    }
                    if (theta * stats->upwardExitEnergy[j] > bestUpward)
                        bestUpward = theta * stats->upwardExitEnergy[j];
                }
                stats->largestWeightedAngle = bestWeighted;
                stats->largestUpwardWeightedAngle = bestUpward;
            }
        }
        return;
    }
    // Without several wavelengths one trace with wavelength 0 serves all three channels, so the
    // result is grey. weights and weightSums are not read on this branch.
    if (first) {
        const double r = TracePathPolarized(in, resolution, 0, entryFacet, d, path, P, 1, 0);
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] += r;
    }
    if (second) {
        const double r = TracePathPolarized(in, resolution, 0, entryFacet, d, path, P, 0, 1);
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] += r;
    }
    if (!first && !second) {
        const double r = scalar(0, temp.get(), nullptr, path.steps);
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] += r;
        if (temp) {
            temp->Scale(r);
            stats->Add(*temp);
        }
    }
    // Unpolarised light is the mean of the two polarisations, so the sum is halved only when both
    // ran.
    if (first && second)
        for (int ch = 0; ch < 3; ++ch)
            colour[ch] /= 2;
}

double TraceCrystalRay(int depth, int facet, const PathInputs& in, DEVORU P, const CRay& ray, int resolution,
                       PathStatistics* stats)
{
    if (in.crystal->GetKind() == 0)
        return 0;
    CRay out[3];
    const double* plane = in.facets[facet];
    in.crystal->SplitRayEx(ray, &out[0], &out[1], &out[2], reinterpret_cast<intptr_t>(plane), 0, 0);
    const double U = in.lighting->GetOffset(), B = in.lighting->GetBrightness();
    double result = 0;
    const SideRecord& side = in.sides[facet];
    if (!in.skipSurface && side.open) {
        result = (in.lighting->GetRadiance(resolution, ray.wavelength, P, out[0].direction) + U) * out[0].intensity;
        if (side.glow > 0.001)
            result += B * side.glow * out[0].intensity;
        if (stats) {
            stats->Reset();
            stats->surfaceReflectance = result;
        }
    }
    if (depth <= 0)
        return result;
    // Written as a negated comparison, the test below also drops a NaN intensity.
    for (int k = 1; k <= 2; ++k) {
        CRay& r = out[k];
        if (!(r.intensity > 0.01))
            continue;
        int best = -1;
        double bestDistance = 0;
        // The facet list ends with a null pointer.
        for (int j = 0; in.facets[j]; ++j) {
            const DEVORU N = normalOf(in.facets[j]);
            const double c = r.direction | N;
            // Skips facets that the ray runs away from or nearly along, which also avoids dividing
            // by a tiny c. In a convex body the nearest remaining plane is the one hit.
            if (c < 0.01)
                continue;
            // Distance to the plane N.P + d = 0. With N = (0, 0, 1), d = -2, P at height 0.5 and c
            // = 0.5, it is 1.5 / 0.5 = 3.
            const double t = -((N | P) + in.facets[j][3]) / c;
            if (best < 0 || t < bestDistance) {
                best = j;
                bestDistance = t;
            }
        }
        if (best < 0)
            continue;
        // Attenuation comes before the second limit test, so that test sees the intensity arriving
        // at the next facet. The recursion gets no statistics, because it would reset the caller's
        // record.
        in.crystal->AttenuateRay(&r, bestDistance, resolution);
        if (r.intensity > 0.01)
            result += TraceCrystalRay(depth - 1, best, in, P + bestDistance * r.direction, r, resolution, nullptr);
    }
    return result;
}

}  // namespace gemrender
