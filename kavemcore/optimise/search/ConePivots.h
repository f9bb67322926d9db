#pragma once
// Pivots of a pointed cone onto a half-space.
//
// A cone of dimension D is an apex and D edge directions; it stands for an
// outer approximation of a convex set whose optimum is the apex. A pivot
// moves the apex along one edge onto the boundary of a half-space the apex
// violates and re-aims the other edges at their own crossings, in place and
// without allocating.

#include "KavemApi.h"

// D edge directions of D doubles each (edge 0 first), then the apex.
template <int D>
struct EDGE_CONE {
    double edges[D][D];
    double apex[D];
};

// value(x) = a.x + b; the allowed side is value <= 0.
template <int D>
struct HALF_SPACE_D {
    double a[D];
    double b;

    double valueAt(const double* x) const
    {
        double v = b;
        for (int k = 0; k < D; ++k)
            v += a[k] * x[k];
        return v;
    }
};

// Moves the apex to the crossing of an edge with the half-space's boundary
// that has the largest first coordinate (on equal ones the crossing nearer
// the origin, then the lower edge). 1 after a pivot; 0, cone unchanged,
// when no edge reaches the boundary ahead of the apex (edges within 1e-6 of
// parallel to it never do).
template <int D>
KAVEM_API int pivotCone(EDGE_CONE<D>* cone, const HALF_SPACE_D<D>& h);
// As pivotCone, the crossing with the largest c.x winning (on equal ones
// the edge with the smaller c.e before the pivot, then the lower edge).
template <int D>
KAVEM_API int pivotConeToward(EDGE_CONE<D>* cone, const HALF_SPACE_D<D>& h, const double* c);

extern template int pivotCone<3>(EDGE_CONE<3>*, const HALF_SPACE_D<3>&);
extern template int pivotCone<4>(EDGE_CONE<4>*, const HALF_SPACE_D<4>&);
extern template int pivotConeToward<6>(EDGE_CONE<6>*, const HALF_SPACE_D<6>&, const double*);
extern template int pivotConeToward<8>(EDGE_CONE<8>*, const HALF_SPACE_D<8>&, const double*);
