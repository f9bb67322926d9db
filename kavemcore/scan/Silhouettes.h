#pragma once
// Plane polygon services of the model building from outlines.

#include "devoru/Devoru.h"

// Thins a closed polygon of count points (the first not repeated at the
// end) at tolerance d: clusters of points closer than d merge, spikes that
// turn back within d are cut and self-crossings are cut off. count is
// updated; answers the number of points removed. Fewer than 4 points are
// left alone.
int ThinPolygonPoints(int& count, DEVORU2* points, double d);
