#pragma once
// Contours traced from photo objects, and the brightness edges of photo
// rows and columns that the station's hardware and tuning tools look for.

#include "KavemApi.h"

class CONTOUR;
class OBJECT;

// The pixels of a PHOTO (512 x 512) or a PHOTO_IMAGE (its own size); null,
// with width and height 0, for anything else or an image without pixels.
KAVEM_API unsigned char* GetPhotoBuffer(int& width, int& height, const OBJECT* image);

// A new contour of the bright region of a PHOTO or PHOTO_IMAGE inside the
// margins at the threshold, moved by the offsets, its source factor the
// image's (4 for a PHOTO) and linked to the image's FULL_BASIS when it has
// one. Any other object (or none) gives a contour without points, status 0.
KAVEM_API CONTOUR* NewContourFromImage(const OBJECT* image, int left, int right, int top, int bottom, int threshold,
                                       int offsetX, int offsetY);

// For each of the n lines (rows or columns) the positions of the largest
// rise and fall of d = p[i - 1] - p[i + 1] along it, the first of equals,
// 0 when there is none, into first[k] and second[k] (either may be null),
// and their mean into out[k]. A line outside the image gives 0s.
// Row scans run from from + 2 to width - margin - 2 (exclusive), column
// scans from from + 2 to height - margin - 2. 0 for an image that is
// neither PHOTO nor PHOTO_IMAGE, else 1.
KAVEM_API int FindRowEdges(double* out, int* first, int* second, const OBJECT* image, const int* rows, int n,
                           int from, int margin);
KAVEM_API int FindColumnEdges(double* out, int* first, int* second, const OBJECT* image, const int* columns, int n,
                              int from, int margin);
// The same on a PHOTO only, scanning from from + 1 to end - 2, and
// writing 255 into the photo at first, second and the truncated midpoint
// of each line.
KAVEM_API int FindRowEdgesMarked(double* out, int* first, int* second, OBJECT* photo, const int* rows, int n,
                                 int from, int end);
KAVEM_API int FindColumnEdgesMarked(double* out, int* first, int* second, OBJECT* photo, const int* columns, int n,
                                    int from, int end);
