#pragma once
// Overdetermined linear equations a u + b v + c ~ 0 in the two unknowns
// (u, v), each equation given as a DEVORU (a, b, c), solved in least
// squares, least absolute residuals (L1) and least sum of |residual|^p for
// p = 1 + 1/k, k = 3, 5, 7 or 9 (between L1 and L2).

#include "Geometry/base/PlanePrimitives.h"
#include "devoru/Devoru.h"

// The least-squares solution of the n equations (rows (a, b) against
// right-hand sides -c). Invalid, point (0, 0), for n <= 1 and when the
// columns leave no unique solution.
POINT2_RESULT SolveTwoUnknownsL2(const DEVORU* equations, int n);

// The solution with the least sum of |residual|; it satisfies two of the
// equations exactly, whose indexes go to first and second. Up to 18
// equations it walks pairs with the largest pivot; beyond, it descends by
// weighted medians along each pivot equation. Invalid for n <= 1, when all
// a and b are 0, or when no pair of equations meets.
POINT2_RESULT SolveTwoUnknownsL1(const DEVORU* equations, int n, int& first, int& second);
POINT2_RESULT SolveTwoUnknownsL1Simple(const DEVORU* equations, int n);

// The solution with the least sum of |residual|^(1 + 1/kind) for kind 3, 5,
// 7 or 9 (other kinds are invalid). Two equations give their common point,
// three and four a closed form and a one-dimensional dual search, more a
// descent of at most 50 line searches from the least-squares solution.
POINT2_RESULT SolveTwoUnknownsLp(int kind, const DEVORU* equations, int n);
POINT2_RESULT SolveTwoUnknownsP43(const DEVORU* equations, int n);
POINT2_RESULT SolveTwoUnknownsP65(const DEVORU* equations, int n);
POINT2_RESULT SolveTwoUnknownsP87(const DEVORU* equations, int n);
POINT2_RESULT SolveTwoUnknownsP109(const DEVORU* equations, int n);

// The signed kind-th root of x for kind 3, 5, 7 or 9 (9 for any other).
double SignedRootOfKind(int kind, double x);

// One damped Newton step from at along move: the move is halved (at most 30
// times) until the cost there does not rise; at and value take that point.
// False when no such point lies off at (the search has ended).
template <class P, class Cost>
bool HalvingNewtonStep(P& at, double& value, P move, Cost cost)
{
    for (int half = 0; half < 30; ++half, move = move * 0.5) {
        const P next = at + move;
        const double nextValue = cost(next);
        if (nextValue > value)
            continue;
        bool same = next.x == at.x && next.y == at.y;
        if constexpr (requires { at.z; })
            same = same && next.z == at.z;
        at = next;
        value = nextValue;
        return !same;
    }
    return false;
}
// The residuals at the least sum of |r_i|^(1 + 1/kind) of m linear
// equations with offsets c whose coefficient columns leave a
// two-dimensional null space with orthonormal basis z1, z2, z1 pointing
// against the least-squares residual: at the optimum the signed roots of
// the residuals lie in that space, and the best direction maximises
// |c . w| / ||w||_(kind + 1), found by a one-dimensional search. False when
// the search yields no direction.
bool LpResidualsOnNullSpace(int kind, const double* offsets, const double* z1, const double* z2, int m,
                            double* residuals);
