#pragma once
// The point of the plane whose largest absolute line value over a set of
// lines is smallest, and that value: with unit normals, the centre and
// radius of the smallest circle that meets every line.

#include "Geometry/base/Circles.h"
#include "devoru/Devoru.h"

// Exchange method in (x, y, r) from the point of equal values of a first
// triple of pairwise non-parallel lines, at most count rounds. Two lines
// give their crossing with radius 0. valid (found) is 0 for fewer than two
// lines, parallel lines, fewer than three directions among three or more
// lines, and when the rounds run out.
CIRCLE2 MinimaxCircleOfLines2D(const LINE2* lines, int count);
