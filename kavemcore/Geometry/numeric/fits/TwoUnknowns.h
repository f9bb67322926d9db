#pragma once
// Overdetermined linear equations a u + b v + c ~ 0 in the two unknowns
// (u, v), each equation given as a DEVORU (a, b, c).

#include "Geometry/PlanePrimitives.h"
#include "devoru/Devoru.h"

// The least-squares solution of the n equations (rows (a, b) against
// right-hand sides -c). Invalid, point (0, 0), for n <= 1 and when the
// columns leave no unique solution.
POINT2_RESULT SolveTwoUnknownsL2(const DEVORU* equations, int n);
