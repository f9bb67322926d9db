#pragma once
// Placements built from the station's stored angles and shifts.

#include "KavemApi.h"
#include "devoru/Devoru.h"

// values: Az, Ay, Ax in degrees, then X, Y, Z. The rotation turns about z
// by Az first, then about y by Ay, then about x by Ax; shift (X, Y, Z),
// scale 1, flags 0.
KAVEM_API void MakeExportBasis(BASIS& out, const double* values);
