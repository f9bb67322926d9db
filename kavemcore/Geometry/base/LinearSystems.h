#pragma once
// Direct solvers for two, three and four linear equations. Each eliminates
// its last unknown by the row with the largest coefficient of it and hands
// the rest to the next smaller solver. Singularity is found by exact zero
// tests; a failed solve writes nothing.

#include "Geometry/base/MatrixN.h"

// a[i] = (a_i0, a_i1, b_i) for a_i0 x0 + a_i1 x1 = b_i.
struct LINEAR_SYSTEM2 {
    double a[2][3];

    bool solve(double& x0, double& x1) const;
    // Reads a_10 as a_01.
    bool solveSymmetric(double& x0, double& x1) const;
};

// a[i] = (a_i0, a_i1, a_i2, b_i).
struct LINEAR_SYSTEM3 {
    double a[3][4];

    bool solve(double& x0, double& x1, double& x2) const;
    // Reads only the upper triangle of the coefficients; reports nothing.
    void solveSymmetric(double& x0, double& x1, double& x2) const;
};

// a[i] = (a_i0, a_i1, a_i2, a_i3, b_i).
struct LINEAR_SYSTEM4 {
    double a[4][5];

    bool solve(double& x0, double& x1, double& x2, double& x3) const;
};
