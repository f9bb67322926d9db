/*
 * Condenses traced light cones into the figures of an ETAS_par record. Two passes share one
 * accumulator: the first sums the sufficiently bright cones of a trace, the second the extra area
 * swept between the two cones of a path. Enter first-trace cones into the pair map before tilted
 * ones, since an entry already holding a tilted cone accepts no first one. Both passes also write
 * to the cones, and the tilt pass replaces kinds and polygons, so cones shared by both belong in
 * the cone statistics beforehand.
 */
#include "gemrender/etas/EtasStatistics.h"

#include "gemrender/RenderPass.h"
#include "gemrender/trace/Polygons.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gemrender {

namespace {

// The visibility factor of a cone.
double visibilityFactor(const ETAS_par& par, const Cone& c)
{
    // Rises linearly, then saturates: visibility 0.0004 gives 0.4, and from 0.001 upwards the
    // factor stays 1.
    return par.weightByVisibility ? std::min(1.0, 1000 * c.visibility) : 1.0;
}

double farArea(const Cone& c) { return PolygonArea(c.vertexCount, c.farPoints.get()); }

// Area and flux sums by kind (1 crown, 2 pavilion, 3 head, 4 girdle), the
// crown's upward part and its flux by flash area and by flash size.
struct KindSums {
    double area[5] = {}, flux[5] = {};
    double upwardArea = 0, upwardFlux = 0, crownFluxByFlash = 0, crownFluxBySize = 0;

    // A cone of the kind with area A, intensity I, factor f; the upward
    // flux takes the factor fUp.
    void Add(int kind, bool upward, double A, double I, double f, double fUp, double flashArea)
    {
        // Kinds 5 and 6, which the tilt pass assigns, stop here and add to no sum.
        if (kind < 1 || kind > 4)
            return;
        area[kind] += A;
        flux[kind] += A * I * f;
        if (kind != 1)
            return;
        crownFluxByFlash += A * I * f * flashArea;
        // The root turns the flash area into a length, whose influence the clamp limits: area 9
        // gives 3, counted as about 2.79.
        crownFluxBySize += A * I * f * EtasSoftClamp(std::sqrt(flashArea));
        if (upward) {
            upwardArea += A;
            upwardFlux += A * I * fUp;
        }
    }
};

}  // namespace

void EtasPairCone(EtasPairMap& pairs, Cone& cone, int which)
{
    if (!cone.pathKey)
        return;
    EtasPair& pair = pairs[cone.pathKey->facets];
    if (which == 1) {
        if (!pair.first && !pair.second)
            pair.first = &cone;
    } else {
        pair.second = &cone;
    }
}

void EtasPairList(EtasPairMap& pairs, const TarlList& cones)
{
    for (TarlItem* item = cones.first; item; item = item->next)
        EtasPairCone(pairs, *static_cast<Cone*>(item), 1);
}

double EtasSoftClamp(double x)
{
    if (x < 2)
        return x;
    // A logistic curve joined on at x = 2, where the bracket is 0 and the slope is 2.2 * (20 / 11)
    // / 4 = 1, so neither value nor slope jumps.
    return 2 + 2.2 * (0.5 - 1 / (1 + std::exp((x - 2) * 20 / 11)));
}

void EtasConeStatistics(const TarlList& cones, ETAS_par& par)
{
    par.ResetResults();
    const double t = par.minIntensity;
    if (!cones.first || t > 1)
        return;
    KindSums sums;
    double upwardBins[7] = {};
    static const double kLimits[6] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    double flashNumerator = 0, flashDenominator = 0;
    for (TarlItem* item = cones.first; item; item = item->next) {
        Cone& c = *static_cast<Cone*>(item);
        // Counted ahead of the brightness test, so surface reflections that become hidden still
        // enter the denominator.
        if (c.surfaceReflection)
            flashDenominator += c.flashArea;
        const double I = c.intensity, f = visibilityFactor(par, c);
        if (I * f < t) {
            c.hidden = 1;
            continue;
        }
        const double A = farArea(c) * c.weight;
        sums.Add(c.kind, c.upward, A, I, f, 1, c.flashArea);
        if (c.kind == 1) {
            flashNumerator += I * f * c.weight * c.flashArea;
            if (c.upward) {
                int bin = 0;
                // Stops at the first limit not below I: 0.2 lands in bin 1, 0.25 in bin 2,
                // anything above 0.6 in bin 6.
                while (bin < 6 && I > kLimits[bin])
                    ++bin;
                upwardBins[bin] += A;
            }
        }
    }
    if (sums.upwardArea != 0)
        for (double& b : upwardBins)
            b *= 100 / sums.upwardArea;
    // 100 over the sphere's surface 4 * pi * R * R, so unweighted areas come out as percentages of
    // the whole sphere.
    const double K = 25 / (M_PI * par.sphereRadius * par.sphereRadius);
    par.crownArea = K * sums.area[1];
    par.upwardArea = K * sums.upwardArea;
    par.pavilionArea = K * sums.area[2];
    par.headArea = K * sums.area[3];
    par.girdleArea = K * sums.area[4];
    par.crownFlux = K * sums.flux[1];
    par.crownFluxByFlash = K * sums.crownFluxByFlash;
    par.crownFluxBySize = K * sums.crownFluxBySize;
    par.upwardFlux = K * sums.upwardFlux;
    par.pavilionFlux = K * sums.flux[2];
    par.headFlux = K * sums.flux[3];
    par.girdleFlux = K * sums.flux[4];
    std::copy(upwardBins, upwardBins + 7, par.upwardHistogram);
    // Without a surface reflection there is nothing to compare with.
    par.flashRatio = flashDenominator != 0 ? flashNumerator / flashDenominator
                                           : std::numeric_limits<double>::quiet_NaN();
}

double EtasTiltScale(const ETAS_par& par, const Objective& objective, double a)
{
    const double R = par.sphereRadius, D = par.observerDistance, m = par.minFlashSize;
    const double X = par.offsetFarPoints ? objective.minFlashArea * R / D : 0;
    // 2 * a * R is the arc that twice the half-angle spans on the sphere. With a = 0.05, R = 2000,
    // D = 500, m = 5 and X = 0 the result is 200 * (30 + 10) = 8000.
    return 2 * a * R * (6 * (R + D) / D + 2 * (m + X));
}

void EtasTiltStatistics(EtasPairMap& pairs, ETAS_par& par, double s)
{
    KindSums sums;
    for (auto& [key, pair] : pairs) {
        Cone* A = pair.first;
        Cone* B = pair.second;
        if (!A || !B) {
            if (A)
                A->kind = 6;
            if (B)
                B->kind = 6;
            continue;
        }
        // Centres this far apart (400 at radius 2000) do not count as one moving flash; both cones
        // stay unchanged and add nothing.
        if (abs(A->centre - B->centre) >= 0.2 * par.sphereRadius)
            continue;
        const double I = A->intensity, f = visibilityFactor(par, *A);
        if (I * f < par.minIntensity) {
            A->hidden = 1;
            B->hidden = 1;
            continue;
        }
        const std::vector<DEVORU> a(A->farPoints.get(), A->farPoints.get() + A->vertexCount);
        const std::vector<DEVORU> b(B->farPoints.get(), B->farPoints.get() + B->vertexCount);
        const PointPolygon swept = BridgePolygons(a, b, A->centre, B->centre, DEVORU(0, 0, 0));
        if (swept.failed)
            continue;
        // Only the gain over the first polygon counts, times the mean weight: swept 50, first 30,
        // weights 1 and 0.5 give 20 * 0.75 = 15.
        const double dS = (swept.area - farArea(*A)) * (A->weight + B->weight) / 2;
        sums.Add(A->kind, A->upward, dS, I, f, f, A->flashArea);
        const int n = int(swept.points.size());
        B->ResizePoints(n);
        if (B->vertexCount == n) {
            std::copy(swept.points.begin(), swept.points.end(), B->farPoints.get());
            std::copy(swept.points.begin(), swept.points.end(), B->nearPoints.get());
        }
        B->kind = 5;
        const double la = abs(A->centre), lb = abs(B->centre);
        const double cosine = la > 0 && lb > 0 ? ((A->centre | B->centre) / (la * lb)) : 1;
        // Rounding can push the cosine of nearly parallel directions just past 1, where acos would
        // give NaN.
        B->sweep = std::acos(std::clamp(cosine, -1.0, 1.0));
    }
    auto store = [s](double v) { return s != 0 ? v / s : 0; };
    par.tiltCrownArea = store(sums.area[1]);
    par.tiltUpwardArea = store(sums.upwardArea);
    par.tiltPavilionArea = store(sums.area[2]);
    par.tiltHeadArea = store(sums.area[3]);
    par.tiltGirdleArea = store(sums.area[4]);
    par.tiltCrownFlux = store(sums.flux[1]);
    par.tiltUpwardFlux = store(sums.upwardFlux);
    par.tiltPavilionFlux = store(sums.flux[2]);
    par.tiltHeadFlux = store(sums.flux[3]);
    par.tiltGirdleFlux = store(sums.flux[4]);
    par.tiltCrownFluxByFlash = store(sums.crownFluxByFlash);
    par.tiltCrownFluxBySize = store(sums.crownFluxBySize);
}

}  // namespace gemrender
