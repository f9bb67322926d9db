#pragma once
// Body helpers of the user diamond's rebuilds.

#include "Geometry/Body.h"

// Cuts the body by the plane (keeping n | p + d <= 0); the new sides carry
// mark. The cut-off part is collected in a temporary body and destroyed.
// Answers the body.
BODY& CutBodyByMarkedPlane(BODY* body, const PLANE* plane, int mark);
