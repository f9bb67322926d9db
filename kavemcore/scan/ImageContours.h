#pragma once
// Contours traced from grey photo images (PHOTO_IMAGE): the stone's
// silhouette as one CONTOUR, or one CONTOUR per closed loop of the window
// for the marking process. Each contour keeps the image's resolution id
// and is linked to the camera placement (FULL_BASIS) linked to the image.

#include "KavemApi.h"
#include "Geometry/ImageTracer.h"

#include <cstdint>

class CONTOUR;
class OBJECT;

// Takes the contours of ContourFromLoops, one at a time; each belongs to
// the receiver from then on.
class CONTOUR_RECEIVER {
public:
    virtual ~CONTOUR_RECEIVER() = default;
    virtual void receive(CONTOUR* contour) = 0;
};

// A new contour from n points (x, y pairs in sixteenths of a pixel) over
// an image (PHOTO_IMAGE or PHOTO): its resolution id, status 1, the frame
// of the margins moved by the offsets, the points rounded to whole pixels
// and moved by the offsets with a 4-bit fraction table, and the link to
// the image's FULL_BASIS. Points that do not fit a contour (more than
// 65535, or beyond 16 bits) give status 0 and no points.
KAVEM_API CONTOUR* ContourFromPoints(int n, const int32_t* points, const OBJECT* image, int left, int right,
                                     int top, int bottom, int offsetX, int offsetY);

// The silhouette of the image inside the margins, or null when the object
// is not a PHOTO_IMAGE. A window without object pixels, or a boundary that
// cannot be closed, gives status 0 and no points.
KAVEM_API CONTOUR* MakeImageContour(const OBJECT* image, CONTOUR_THRESHOLD& threshold,
                                    const CONTOUR_MARGINS& margins);
// The same with all side options off.
KAVEM_API CONTOUR* MakeImageContourWithMargins(const OBJECT* image, int left, int right, int top, int bottom,
                                               CONTOUR_THRESHOLD& threshold, int offsetX, int offsetY);
// The same with a constant threshold t.
KAVEM_API CONTOUR* MakeImageContourWithThreshold(const OBJECT* image, int left, int right, int top, int bottom,
                                                 int t, int offsetX, int offsetY);

// One contour per closed loop of the window (FindSimilarLoops), shifted
// by the image's place in its resolution's frame, handed to the receiver;
// returns the contour of all loops together, or null for a non-image or
// when no loop has an edge.
KAVEM_API CONTOUR* ContourFromLoops(CONTOUR_RECEIVER& receiver, const OBJECT* image, int left, int right, int top,
                                    int bottom, CONTOUR_THRESHOLD& threshold, int offsetX, int offsetY);
