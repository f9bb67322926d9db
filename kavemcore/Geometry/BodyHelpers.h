#pragma once
// Body helpers of the rebuilds and outline clips: marked plane cuts and
// the clean-up after a series of them.

#include "Geometry/Body.h"

// Cuts the body by the plane (keeping n | p + d <= 0); the new sides carry
// mark. The cut-off part is collected in a temporary body and destroyed.
// Answers the body.
BODY& CutBodyByMarkedPlane(BODY* body, const PLANE* plane, int mark);

// After a series of plane cuts: a cut through an existing corner leaves a
// second vertex there; every bone shorter than 1e-9 is collapsed and the
// sides left without area are removed.
void MergeCoincidentCorners(BODY& body);
