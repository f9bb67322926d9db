#pragma once
// The outline curves of the pear, oval and marquise cuts that need no
// skeleton type: the guarded power, the superellipse, the drop curve and
// the pear outline built on it. Points are plain (x, y) pairs of the
// caller's; nothing is written before a routine knows it can finish.

namespace fancy {

struct OutlinePoint {
    double x = 0, y = 0;
};

// x^y for x >= 0: 1 when y = 0, 0 when x = 0 or when the result would fall
// below 1e-300.
double guardedPow(double x, double y);

// n points of the superellipse |x/a|^e + |y/b|^e = 1, e = 2/(1 - s), at
// angle steps of 6.283185307/n from start. 0 (nothing written) for
// s < -1, s >= 0.995 or no array; else 1.
int superellipseOutline(int n, double start, double a, double b, double s, OutlinePoint* out);

// The drop curve in its own frame (axis along y, round end towards +y,
// point at (0, -c), half-width 1): 0 built, 2 the point angle can not be
// built, 3 squareness out of range. points may be null to test only.
int dropCurve(double a, double b, double c, double pointAngle, OutlinePoint* points, int n);

// 64 points of a drop with its round part c and length L (widths of 2):
// 0 built, 1 the round part is longer than the stone, 3 a negative round
// part, else what dropCurve answers. Point 0 ends at (0, 1). points may be
// null to test only.
int pearOutline(OutlinePoint* points, double L, double pointAngleOffset, double c, double squareness);

// pearOutline without its final shift: 3 when 2c + 1 < 0, 1 when the drop
// is shorter than its round part, else what dropCurve answers.
int dropOutline(OutlinePoint* points, double a, double b, double c, double d);

}  // namespace fancy
