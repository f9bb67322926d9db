#pragma once
// The outline a body shows in a picture, the silhouettes of a body as a
// projection set, and the table cut of a polished model at the top of its
// silhouettes, kept, raised or dropped by the width of the cut face.

#include "Geometry/base/Arrays.h"
#include "devoru/Devoru.h"

#include <memory>

class BODY;
class RECON_SET;
class STORED_PROJECTION_SET;

// The view of a picture: the rotation's rows r0 (viewing direction), r1
// and r2 (the picture's axes), origin.y and origin.z added to the picture
// coordinates, and the scale.
struct PICTURE_VIEW {
    SPIN rotation;
    DEVORU origin;
    double scale;
};

// The outline of the body in the picture: its longest chain of outline
// edges from the lowest vertex, closed by the first point repeated; null
// when the body shows no outline.
std::unique_ptr<DEVORU2_ARRAY> bodyOutlinePolygon(const BODY& body, const PICTURE_VIEW& view);

// The body's outlines seen about the vertical axis at each angle (origin
// 0, scale 1) as a stored projection set with the frame.
std::unique_ptr<STORED_PROJECTION_SET> BodyProjectionSet(const BODY& body, const PLANE& frame, int count,
                                                         const double* angles);

// The reference table width W and step D of the polished recognition's
// table measurement; both 0 until it sets them.
double& ReferenceTableWidth();
double& ReferenceTableStep();

// Cuts the body at the height of the highest silhouette point of the set,
// the new face tagged code. With w the face's smallest width over 16
// directions: when 2 W > w the cut is raised by (2 - w / W) D for w > W,
// and dropped for w <= W. A set without points leaves the body as it is.
void adjustTableCut(const RECON_SET& reconSet, BODY& body, int code);
