#pragma once
// A reference plane refined from facet planes fitted to a rotation scan,
// the pixel-contour checks of a series and the photo facing a view angle.

#include "devoru/Devoru.h"

#include <vector>

class CONTOUR;
class LinkList;

// Carves a cube of half size 100 by the lower (key 2), extra (key 4) and
// upper (key 5) facet planes and fits the plane to the lowest corners of
// the lower facets (eight of each list) or to the carved vertices within
// 0.1 of it (eight nearest at most); with offsetOnly only d moves. Answers
// 0 for a fit on eight points, 1 on another number, 2 when nothing could
// be fitted (the plane unchanged).
int CarveAndFitScanPlane(const std::vector<PLANE>& lower, const std::vector<PLANE>& extra,
                         const std::vector<PLANE>& upper, PLANE& plane, bool offsetOnly);

// At least 99 points and no x step above 3 pixels (closing step aside).
bool IsSmoothContour(const CONTOUR& contour);
// More than 9 points and a step above 3 pixels in x or y (closing aside).
bool ContourHasJump(const CONTOUR& contour);
// Over the CONTOURs of the list (other objects ignored).
bool AllContoursSmooth(const LinkList& contours);
int CountContoursWithJumps(const LinkList& contours);

// The photo (0 .. photoCount - 1) of a full-turn series that shows the
// stone from angle (radians, [0, 2 pi)), from the first half of the
// profile's points around the rotation axis.
unsigned PhotoIndexForAngle(double angle, unsigned pointCount, const DEVORU2* profile, unsigned photoCount);
