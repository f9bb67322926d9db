#pragma once
// Superellipse outlines for the girdles of the built-in cuts. A shape value
// e in [-1, 0.995) selects the exponent n = 2 / (1 - e): 0 an ellipse, -1 a
// rhombus, towards 0.995 an ever squarer outline. For an angle th,
// rho(th) = (|sin th|^n + |cos th|^n)^(1/n). A shape outside that range
// (not-a-number included) is refused and nothing is written.

#include "KavemApi.h"
#include "devoru/Devoru.h"

// a^b as exp(b ln a): 1 for b = 0, 0 for a = 0 and when b ln a < -300.
KAVEM_API double PowerOrZero(double a, double b);
// (a cos th / rho, b sin th / rho): 1, or 0 with nothing written.
KAVEM_API int SuperellipsePoint(double* x, double* y, double theta, double a, double b, double e);
// count points, point i at th = 2 pi i / count: the superellipse point of
// semi-axes a (along x) and b (along y) turned by rotation about the z
// axis, at height z. 0 for a bad shape; 1 without writing for a null
// array or count <= 0.
KAVEM_API int SuperellipseRing(DEVORU* out, int count, double rotation, double z, double a, double b, double e);
// count >= 2 points of a rounded corner over the angle span: point i at
// phi = span i / (count - 1), with s = sin phi / rho(phi) and
// c = cos phi / rho(phi): x = (X - dx)(1 - s) + dx c,
// y = (Y - dy)(1 - c) + dy s. 0 for a bad shape or count; 1 without
// writing for a null array.
KAVEM_API int SuperellipseCornerArc(DEVORU2* out, int count, double span, double halfX, double halfY, double dx,
                                    double dy, double e);
