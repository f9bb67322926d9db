#pragma once
// Placements given as three turns in degrees, as older project records
// store them.

#include "devoru/Devoru.h"

// (turn about x by ax) * (turn about y by ay) * (turn about z by az), then
// the shift and the scale.
CONFORM PlacementFromAngles(double ax, double ay, double az, double sx, double sy, double sz, double scale);
