#pragma once
// A closed mirror-symmetric outline with a blunt rounded head and a
// pointed tail: the head a quarter superellipse on each side, the tail an
// elliptic arc meeting its mirror image at the tip under a given
// half-angle. Points run clockwise seen from +z with y up, from the top
// (0, head) over (1, 0) to the tip (0, -L) and back up the other side.
//
// Results: 0 done; 1 negative tail length; 2 tip angle of 90 degrees or
// more, or a tail too short for it (tan(angle) L <= 2); 3 a squareness
// outside its range or a negative head. Nothing is written unless 0.

#include "devoru/Devoru.h"

#include <cstdint>

enum : int { POINTED_OUTLINE_POINTS = 32 };

// head A (the top at y = A), squareness term S, tail length L, tip
// half-angle (radians); n a positive multiple of 4 points into out
// (anything else answers 3).
int32_t PointedOutline(double head, double squareness, double pointLength, double tipAngle, int32_t n, DEVORU2* out);
// The halves form: tail length 2 x pointHalf, head 2 x headHalf,
// squareness 2 x squarenessHalf, the tip angle asin(2L / (L^2 + 1)) +
// angleOffset; 32 points.
int32_t PointedOutlineFromHalves(double pointHalf, double angleOffset, double headHalf, double squarenessHalf,
                                 DEVORU2* out);
// Head 2 x headHalf + 1 and tail 2 x ratio - head, shifted so that the top
// lies at y = 1; 32 points.
int32_t PointedOutlineUnitTop(double ratio, double angleOffset, double headHalf, double squarenessHalf, DEVORU2* out);
// Length-to-width ratio, head fraction and offset, squareness half, tip
// angle offset: the outline of the given width and length ratio x width,
// centred on y = 0 (top at ratio x width / 2).
int32_t PointedOutlineScaled(double ratio, double headFraction, double headOffset, double squarenessHalf,
                             double angleOffset, double width, int32_t n, DEVORU2* out);

// x^y for x >= 0 that underflows to 0 (below 1e-300) instead of to a
// denormal: 1 for y = 0, 0 for x = 0.
double PositivePow(double x, double y);
