#pragma once
// The segmentation task: one grey photo of a photo block becomes the
// areas of that photo (DF_AREA, appended to its area list). The photo is
// cropped to a window, up to five numbered conversions run on it, then the
// areas come either from a grey-level window and its connected regions or
// from region growing. Each step does one piece: a conversion, the mask,
// the region search or the filtering.

#include "KavemApi.h"
#include "mainlib/Task.h"

#include <cstdint>
#include <memory>

class AREA_SET;
class ByteBuffer;
class COUNTED_CALLBACK_LIST;
class DF_PHOTO;
class IMAGE_AREA;
class PHOTO_IMAGE;

class KAVEM_API PHOTO_SEGMENTATION_TASK : public TASK {
public:
    // Holds the photo and the parameters; gives the photo the image's
    // resolution and camera placement (the identity without a linked
    // FULL_BASIS) and copies the window's pixels. Check buffersReady().
    PHOTO_SEGMENTATION_TASK(DF_PHOTO* photo, const PHOTO_IMAGE& image, COUNTED_CALLBACK_LIST* parameters);
    // Releases the photo and the parameters, frees both buffers and an
    // area set still owned (a task stopped between the search and the
    // filtering).
    ~PHOTO_SEGMENTATION_TASK() override;

    // 1 when done: after the filtering of the level window's areas, or
    // after the region growing.
    int step() override;
    bool buffersReady() const;
    int windowWidth() const { return right - left + 1; }
    int windowHeight() const { return bottom - top + 1; }
    int32_t* currentPixels() const;
    int32_t* workPixels() const;

    COUNTED_CALLBACK_LIST* parameters;
    int left;  // the window in photo pixels, inclusive
    int top;
    int right;
    int bottom;
    ByteBuffer* current;  // window pixels as 32-bit ints, row by row
    ByteBuffer* work;
    DF_PHOTO* photo;
    int state = 1;                      // 1-5 conversions, 6 mask, 7 search, 8 filter, 10 growing
    std::unique_ptr<AREA_SET> areaSet;  // between the search and the filtering
    int originX = 0;                    // the window's corner in the camera frame
    int originY = 0;
};

// A new task for the photo, or null when the image has no pixels, is
// smaller than 5 x 5 or its buffers cannot be had.
KAVEM_API PHOTO_SEGMENTATION_TASK* MakePhotoSegmentationTask(DF_PHOTO* photo, const PHOTO_IMAGE* image,
                                                            COUNTED_CALLBACK_LIST* parameters);

// True when a pixel of the area's boxes lies in [lo, hi] in the window
// buffer of w x h levels, row by row, whose corner is photo pixel (left,
// top).
KAVEM_API bool AreaReachesLevels(const int32_t* grey, int w, int h, int left, int top, const IMAGE_AREA& area, int lo,
                                 int hi);

// The colour index of a grey level shared by every segmentation of the
// process: 192 + (counter mod 64) on its first use, the counter then
// incremented; 0 outside 0..255. Any thread.
KAVEM_API int SegmentationColour(int level);
// Forgets every assigned colour and sets the counter to 0.
KAVEM_API void ResetSegmentationColours();
