/*
 * Both pivots share one plan: intersect the edges with the half-space's boundary, choose one
 * crossing, move the apex there and turn the other edges. They differ only in the rule that picks
 * the crossing. The work before the last step uses local arrays, which is why a failed pivot
 * leaves the cone as it was.
 */
#include "optimise/search/ConePivots.h"

#include <cmath>

namespace {

// Crossings of every edge with the boundary of h: steps t and points p;
// cand marks the edges that reach it at t >= 0 (a parallel edge has t 0
// and is none).
template <int D>
void ConePivotCrossings(const EDGE_CONE<D>& cone, const HALF_SPACE_D<D>& h, double (&t)[D], double (&p)[D][D],
                        bool (&cand)[D])
{
    const double f = h.valueAt(cone.apex);
    for (int i = 0; i < D; ++i) {
        double den = 0;
        for (int k = 0; k < D; ++k)
            den += h.a[k] * cone.edges[i][k];
        cand[i] = false;
        t[i] = 0;
        // The negated test also catches a NaN slope. p[i] stays unset here, and t 0 keeps
        // ConePivotApply from reading it.
        if (!(std::fabs(den) >= 1e-6))
            continue;
        // With f = 2 and den = -0.5 the crossing is at t = 4, ahead; with den = 0.5 it is at -4,
        // behind the apex.
        t[i] = -f / den;
        for (int k = 0; k < D; ++k)
            p[i][k] = cone.apex[k] + t[i] * cone.edges[i][k];
        cand[i] = t[i] >= 0;
    }
}

// Moves the apex to crossing best and re-aims the other edges.
template <int D>
void ConePivotApply(EDGE_CONE<D>& cone, int best, const double (&t)[D], const double (&p)[D][D])
{
    // The apex moves first, since the new directions are measured from it.
    for (int k = 0; k < D; ++k)
        cone.apex[k] = p[best][k];
    for (int j = 0; j < D; ++j) {
        if (j == best || t[j] == 0 || std::isnan(t[j]))
            continue;
        double d[D];
        double len2 = 0;
        for (int k = 0; k < D; ++k) {
            // A crossing behind the old apex gives the direction away from it. With the old apex
            // at the origin, crossing best at (2, 0) and crossing j at (0, -3), d is (2, 3), a sum
            // of positive multiples of both old edges, so it stays within the old cone.
            d[k] = t[j] > 0 ? p[j][k] - cone.apex[k] : cone.apex[k] - p[j][k];
            len2 += d[k] * d[k];
        }
        // Coinciding crossings give no direction, so the edge keeps its old one.
        if (len2 == 0)
            continue;
        const double s = 1.0 / std::sqrt(len2);
        for (int k = 0; k < D; ++k)
            cone.edges[j][k] = d[k] * s;
    }
}

template <int D>
double ConePivotDot(const double* a, const double* b)
{
    double v = 0;
    for (int k = 0; k < D; ++k)
        v += a[k] * b[k];
    return v;
}

}  // namespace

template <int D>
int pivotCone(EDGE_CONE<D>* cone, const HALF_SPACE_D<D>& h)
{
    double t[D], p[D][D];
    bool cand[D];
    ConePivotCrossings(*cone, h, t, p, cand);
    int best = -1;
    double bestFirst = 0, bestLen2 = 0;
    for (int i = 0; i < D; ++i) {
        if (!cand[i])
            continue;
        const double len2 = ConePivotDot<D>(p[i], p[i]);
        if (best < 0 || p[i][0] > bestFirst || (p[i][0] == bestFirst && len2 < bestLen2)) {
            best = i;
            bestFirst = p[i][0];
            bestLen2 = len2;
        }
    }
    if (best < 0)
        return 0;
    ConePivotApply(*cone, best, t, p);
    return 1;
}

template <int D>
int pivotConeToward(EDGE_CONE<D>* cone, const HALF_SPACE_D<D>& h, const double* c)
{
    double t[D], p[D][D];
    bool cand[D];
    ConePivotCrossings(*cone, h, t, p, cand);
    int best = -1;
    double bestValue = 0, bestSlope = 0;
    for (int i = 0; i < D; ++i) {
        if (!cand[i])
            continue;
        const double value = ConePivotDot<D>(c, p[i]);
        const double slope = ConePivotDot<D>(c, cone->edges[i]);
        if (best < 0 || value > bestValue || (value == bestValue && slope < bestSlope)) {
            best = i;
            bestValue = value;
            bestSlope = slope;
        }
    }
    if (best < 0)
        return 0;
    ConePivotApply(*cone, best, t, p);
    return 1;
}

template KAVEM_API int pivotCone<3>(EDGE_CONE<3>*, const HALF_SPACE_D<3>&);
template KAVEM_API int pivotCone<4>(EDGE_CONE<4>*, const HALF_SPACE_D<4>&);
template KAVEM_API int pivotConeToward<6>(EDGE_CONE<6>*, const HALF_SPACE_D<6>&, const double*);
template KAVEM_API int pivotConeToward<8>(EDGE_CONE<8>*, const HALF_SPACE_D<8>&, const double*);
