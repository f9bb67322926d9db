/*
 * Builds contours from photo pixels and finds, along chosen rows or columns, the two places where
 * brightness changes most. GetPhotoBuffer turns either image class into a bare pointer and size
 * for the contour maker and the unmarked scans. The edge functions differ in image check, scan
 * range and direction; FindEdges walks the lines, ScanLine examines one and Store writes its
 * results. The marked variants also change the photo's pixels, so a later scan sees the marks.
 */
#include "Photo/PhotoContours.h"

#include "Photo/PHOTO/Photo.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "Photo/PhotoImage.h"

#include <algorithm>

namespace {

// Both positions start at 0, which is also the answer for a line without an edge; an edge that is
// found lies at 1 or more.
struct LINE_EDGES {
    int first = 0;
    int second = 0;
};

// Line `line` of the image, pixel i at pixels[offset(line, i)].
template <class AT>
LINE_EDGES ScanLine(AT at, int start, int end, int length)
{
    LINE_EDGES e;
    // The difference reads pixels i - 1 and i + 1, so i is held to 1 .. length - 2 whatever range
    // is asked for.
    start = std::max(start, 1);
    end = std::min(end, length - 1);
    int rise = 0, fall = 0;
    for (int i = start; i < end; ++i) {
        // Positive where the line gets darker: pixels 200, 120, 50 give 150 at the middle one, a
        // candidate for first. Brightening gives a negative d, a candidate for second. Strict
        // comparisons keep the earliest of equals.
        const int d = at(i - 1) - at(i + 1);
        if (d > rise) {
            rise = d;
            e.first = i;
        } else if (d < fall) {
            fall = d;
            e.second = i;
        }
    }
    return e;
}

void Store(double* out, int* first, int* second, int k, const LINE_EDGES& e)
{
    if (first)
        first[k] = e.first;
    if (second)
        second[k] = e.second;
    // Halves survive here: edges 10 and 13 store 11.5, whereas the mark in FindEdges goes to 11.
    if (out)
        out[k] = (e.first + e.second) / 2.0;
}

// rows: lines are rows (i runs along x); else columns.
int FindEdges(double* out, int* first, int* second, unsigned char* pixels, int width, int height, const int* lines,
              int n, int start, int end, bool rows, bool mark)
{
    for (int k = 0; k < n; ++k) {
        const int line = lines[k];
        const int across = rows ? height : width, along = rows ? width : height;
        LINE_EDGES e;
        // A null buffer or a line outside the image skips the scan, and zeros are stored for it.
        if (pixels && line >= 0 && line < across) {
            auto index = [&](int i) {
                return rows ? static_cast<size_t>(line) * width + i : static_cast<size_t>(i) * width + line;
            };
            e = ScanLine([&](int i) { return static_cast<int>(pixels[index(i)]); }, start, end, along);
            // Marks are written after the line has been scanned, so they cannot change its own
            // result.
            if (mark) {
                const int middle = (e.first + e.second) / 2;
                for (int i : {e.first, e.second, middle})
                    if (i >= 0 && i < along)
                        pixels[index(i)] = 255;
            }
        }
        Store(out, first, second, k, e);
    }
    return 1;
}

}  // namespace

unsigned char* GetPhotoBuffer(int& width, int& height, const OBJECT* image)
{
    // Cleared first, because callers pass uninitialised variables and compute with them even when
    // no pixels come back.
    width = height = 0;
    if (!image)
        return nullptr;
    if (image->getType() == PHOTO_TYPE) {
        width = height = PHOTO_SIDE;
        return static_cast<const PHOTO*>(image)->pixels.get();
    }
    if (image->getType() == PHOTO_IMAGE_TYPE) {
        const auto* p = static_cast<const PHOTO_IMAGE*>(image);
        unsigned char* pixels = p->getPixels();
        if (pixels) {
            width = p->width;
            height = p->height;
        }
        return pixels;
    }
    return nullptr;
}

CONTOUR* NewContourFromImage(const OBJECT* image, int left, int right, int top, int bottom, int threshold, int offsetX,
                             int offsetY)
{
    int width = 0, height = 0;
    const unsigned char* pixels = GetPhotoBuffer(width, height, image);
    if (!pixels)
        return new CONTOUR;
    // Pixels came back, so the type is one of the two GetPhotoBuffer knows, and the cast is valid
    // for whatever is not a PHOTO.
    const int factor =
        image->getType() == PHOTO_TYPE ? STANDARD_PHOTO_RESOLUTION : static_cast<const PHOTO_IMAGE*>(image)->resolution;
    CONTOUR* contour =
        new CONTOUR(pixels, width, height, left, right, top, bottom, threshold, offsetX, offsetY, factor);
    if (FULL_BASIS* basis = FindLinkedFullBasis(image))
        LinkObjects(contour, basis);
    return contour;
}

int FindRowEdges(double* out, int* first, int* second, const OBJECT* image, const int* rows, int n, int from,
                 int margin)
{
    int width, height;
    unsigned char* pixels = GetPhotoBuffer(width, height, image);
    if (!image || (image->getType() != PHOTO_TYPE && image->getType() != PHOTO_IMAGE_TYPE))
        return 0;
    // With width 512, from 10 and margin 10 the scan covers 12 to 499.
    return FindEdges(out, first, second, pixels, width, height, rows, n, from + 2, width - margin - 2, true, false);
}

int FindColumnEdges(double* out, int* first, int* second, const OBJECT* image, const int* columns, int n, int from,
                    int margin)
{
    int width, height;
    unsigned char* pixels = GetPhotoBuffer(width, height, image);
    if (!image || (image->getType() != PHOTO_TYPE && image->getType() != PHOTO_IMAGE_TYPE))
        return 0;
    return FindEdges(out, first, second, pixels, width, height, columns, n, from + 2, height - margin - 2, false,
                     false);
}

int FindRowEdgesMarked(double* out, int* first, int* second, OBJECT* photo, const int* rows, int n, int from, int end)
{
    if (!photo || photo->getType() != PHOTO_TYPE)
        return 0;
    // Here end is a position, not a margin: from 10 and end 100 examine 11 to 97.
    return FindEdges(out, first, second, static_cast<PHOTO*>(photo)->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, rows, n,
                     from + 1, end - 2, true, true);
}

int FindColumnEdgesMarked(double* out, int* first, int* second, OBJECT* photo, const int* columns, int n, int from,
                          int end)
{
    if (!photo || photo->getType() != PHOTO_TYPE)
        return 0;
    return FindEdges(out, first, second, static_cast<PHOTO*>(photo)->pixels.get(), PHOTO_SIDE, PHOTO_SIDE, columns, n,
                     from + 1, end - 2, false, true);
}
