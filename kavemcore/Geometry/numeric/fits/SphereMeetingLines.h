#pragma once
// The smallest sphere that every line of a set passes through or touches,
// grown over a support of up to four lines as the enclosing sphere of
// points is. Lines carry unit directions.

#include "Geometry/numeric/SpacePrimitives.h"
#include "devoru/Devoru.h"

// The sphere on the common perpendicular of two lines (radius 0 where they
// cross); for lines parallel within 1e-12, on the feet of the origin's
// perpendiculars.
void SphereBetweenTwoLines(const LINE3& a, const LINE3& b, DEVORU& centre, double& r2);
// Spheres meeting three and four lines: from the point nearest to the lines
// in least squares, the sphere of the feet of the perpendiculars is taken
// while it shrinks, at most 25 rounds. Three parallel lines give the circle
// through the feet of the origin's perpendiculars. False, writing nothing,
// when no sphere was found. rounds, when given, receives the number of
// spheres made (the last one not taken unless the rounds ran out).
bool SphereMeetingThreeLines(const LINE3& a, const LINE3& b, const LINE3& c, DEVORU& centre, double& r2,
                             int* rounds = nullptr);
bool SphereMeetingFourLines(const LINE3& a, const LINE3& b, const LINE3& c, const LINE3& d, DEVORU& centre,
                            double& r2, int* rounds = nullptr);

// Invalid for fewer than two lines. The rounds end when no line lies
// outside, when the farthest line is already in the support, when a round
// does not enlarge the sphere (which then stays), or after 4 count + 10
// rounds.
SPHERE_RESULT MinimalSphereMeetingLines(const LINE3* lines, unsigned count);
