/*
 * Turns traced outlines of photo images into CONTOUR objects. The silhouette functions narrow down
 * to MakeImageContour, which traces the pixels into a TRACED_CONTOUR, while ContourFromLoops
 * collects the edges of each closed loop and passes them as points to ContourFromPoints. Both
 * paths end in NewContour, which copies the traced fields and links the contour to the image's
 * FULL_BASIS. Coordinates stay in sixteenths of a pixel until the points are stored.
 */
#include "scan/ImageContours.h"

#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoContours.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Photo/PhotoImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The type is checked before the static_cast, so null or an object of another type gives null.
const PHOTO_IMAGE* AsPhotoImage(const OBJECT* object)
{
    return object && object->getType() == PHOTO_IMAGE_TYPE ? static_cast<const PHOTO_IMAGE*>(object) : nullptr;
}

// An image that is not a PHOTO_IMAGE has no resolution field to read here and gets the standard
// id.
int ResolutionOf(const OBJECT* image)
{
    const PHOTO_IMAGE* photoImage = AsPhotoImage(image);
    return photoImage ? photoImage->resolution : STANDARD_PHOTO_RESOLUTION;
}

// A new contour of the traced fields, linked as the image is.
CONTOUR* NewContour(const OBJECT* image, const TRACED_CONTOUR& traced)
{
    auto* contour = new CONTOUR;
    contour->sourceFactor = ResolutionOf(image);
    for (int k = 0; k < 4; ++k)
        contour->frame[k] = traced.frame[k];
    // The status is the tracer's verdict, so a refused trace still yields a CONTOUR, with its
    // frame and link but status 0.
    contour->status = traced.valid;
    contour->points = traced.points;
    contour->subpixel = traced.fractions;
    if (image)
        if (FULL_BASIS* basis = FindLinkedFullBasis(image))
            LinkObjects(contour, basis);
    return contour;
}

// 16 (c/2 - w/2 + f - offset) cut toward zero, kept within int.
int32_t Shift16(int c, int w, double f, int offset)
{
    // The two halves are integer divisions done separately, so odd sizes lose their half pixel.
    // With c = 512, w = 301, f = 0.25 and offset = 10 this is 16 x (256 - 150 + 0.25 - 10) = 1540.
    const double v = 16.0 * (static_cast<double>(c / 2 - w / 2) + f - offset);
    if (!std::isfinite(v))
        return 0;
    // The limits are applied while the value is still a double, because converting a double
    // outside the int32_t range is undefined.
    return static_cast<int32_t>(std::fmax(std::fmin(std::trunc(v), 2147483647.0), -2147483648.0));
}

void AppendStarts(std::vector<int32_t>& xy, const CONTOUR_EDGE_LIST& loop, int32_t sx, int32_t sy)
{
    // Only the start of each edge is taken, as each edge's end is left to the start of the next.
    for (CONTOUR_EDGE* e = loop.firstEdge(); e; e = CONTOUR_EDGE_LIST::nextEdge(e)) {
        // Far beyond a contour's range; stored as such, never wrapped.
        const int64_t x = static_cast<int64_t>(e->startX) + sx, y = static_cast<int64_t>(e->startY) + sy;
        // The sum is made in 64 bits and cannot overflow. A clamped value is about 67 million
        // pixels, far past the 16 bits a contour can hold, so the store refuses it instead of
        // keeping a wrong point.
        xy.push_back(static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN / 2, INT32_MAX / 2)));
        xy.push_back(static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN / 2, INT32_MAX / 2)));
    }
}

// The margins with all side options off.
CONTOUR_MARGINS Margins(int left, int right, int top, int bottom, int offsetX, int offsetY)
{
    CONTOUR_MARGINS m;
    m.left = left;
    m.right = right;
    m.top = top;
    m.bottom = bottom;
    m.offsetX = offsetX;
    m.offsetY = offsetY;
    return m;
}

}  // namespace

CONTOUR* ContourFromPoints(int n, const int32_t* points, const OBJECT* image, int left, int right, int top,
                           int bottom, int offsetX, int offsetY)
{
    int width = 0, height = 0;
    // Only the width and height are wanted here, for the frame; the returned pixels are not used.
    GetPhotoBuffer(width, height, image);
    TRACED_CONTOUR traced;
    SetTracedFrame(traced, width, height, Margins(left, right, top, bottom, offsetX, offsetY));
    // Must be set before the points are stored, since the store turns it to 0 for points that do
    // not fit; setting it afterwards would hide that refusal.
    traced.valid = 1;
    StoreTracedPoints(traced, n, points, offsetX, offsetY, 4);
    return NewContour(image, traced);
}

CONTOUR* MakeImageContour(const OBJECT* image, CONTOUR_THRESHOLD& threshold, const CONTOUR_MARGINS& margins)
{
    const PHOTO_IMAGE* photoImage = AsPhotoImage(image);
    if (!photoImage)
        return nullptr;
    // Done before the tracing, which then uses the threshold as corrected for this image. It acts
    // on the caller's own object.
    threshold.correct(image);
    int width = 0, height = 0;
    const unsigned char* pixels = GetPhotoBuffer(width, height, image);
    TRACED_CONTOUR traced;
    if (pixels) {
        TraceImageContour(traced, pixels, width, height, threshold, margins);
    } else {
        // Without pixels the frame comes from the sizes recorded in the image, and the caller gets
        // a contour of status 0, not null.
        SetTracedFrame(traced, photoImage->width, photoImage->height, margins);
        traced.valid = 0;
    }
    return NewContour(image, traced);
}

CONTOUR* MakeImageContourWithMargins(const OBJECT* image, int left, int right, int top, int bottom,
                                     CONTOUR_THRESHOLD& threshold, int offsetX, int offsetY)
{
    return MakeImageContour(image, threshold, Margins(left, right, top, bottom, offsetX, offsetY));
}

CONTOUR* MakeImageContourWithThreshold(const OBJECT* image, int left, int right, int top, int bottom, int t,
                                       int offsetX, int offsetY)
{
    // The threshold lives only for this call, so any correction made to it is lost afterwards.
    CONSTANT_THRESHOLD threshold(t);
    return MakeImageContourWithMargins(image, left, right, top, bottom, threshold, offsetX, offsetY);
}

CONTOUR* ContourFromLoops(CONTOUR_RECEIVER& receiver, const OBJECT* image, int left, int right, int top, int bottom,
                          CONTOUR_THRESHOLD& threshold, int offsetX, int offsetY)
{
    const PHOTO_IMAGE* photoImage = AsPhotoImage(image);
    if (!photoImage)
        return nullptr;
    int width = 0, height = 0;
    const unsigned char* pixels = GetPhotoBuffer(width, height, image);
    LIST loops;
    FindSimilarLoops(pixels, width, height, left, right, top, bottom, threshold, loops);

    int size = 512;
    // A resolution id for which no size is found is treated as a frame of 512.
    if (!GetPhotoResolutionSize(size, photoImage->resolution))
        size = 512;
    // Moves loop coordinates from the image's own pixels to its place in the frame of its
    // resolution. The shift is the same for every loop, so it is computed once.
    const int32_t sx = Shift16(size, photoImage->width, photoImage->offsetX, offsetX);
    const int32_t sy = Shift16(size, photoImage->height, photoImage->offsetY, offsetY);

    std::vector<int32_t> all;
    // Each loop becomes its own contour, handed over at once, and its points are also appended to
    // the common list. A loop without edges still reaches the receiver, as a contour of no points.
    for (LIST_ITEM* item = loops.fPtr; item; item = item->nextPtr) {
        const auto& loop = *static_cast<CONTOUR_EDGE_LIST*>(item);
        std::vector<int32_t> xy;
        AppendStarts(xy, loop, sx, sy);
        receiver.receive(ContourFromPoints(static_cast<int>(xy.size() / 2), xy.data(), image, left, right, top,
                                           bottom, offsetX, offsetY));
        all.insert(all.end(), xy.begin(), xy.end());
    }
    if (all.empty())
        return nullptr;
    const size_t n = all.size() / 2;
    // A count past the contour limit is refused by the store, not wrapped.
    const int count = n > static_cast<size_t>(TRACED_POINT_LIMIT) ? TRACED_POINT_LIMIT + 1 : static_cast<int>(n);
    // Over the limit the count alone makes the store refuse, so no points are passed. The receiver
    // has its separate contours by then in either case.
    return ContourFromPoints(count, count > TRACED_POINT_LIMIT ? nullptr : all.data(), image, left, right, top,
                             bottom, offsetX, offsetY);
}
