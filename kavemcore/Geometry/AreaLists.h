#pragma once
// Connected areas of marked pixels as lists of rectangles, with their
// centroids and pixel counts, and their tracking from image to image
// through a series by position and shape.
//
// Grey images are 512 x 512 bytes; their axis 1 is the row and axis 2 the
// column. Label masks are u32 with a stride; their axis 1 is the column
// (x) and axis 2 the row (y). Areas are 8-connected: pixels touching at a
// corner belong together. Lists are found by halving rectangles until each
// part is uniform, so large empty or full regions cost one scan.

#include "Geometry/base/List.h"

#include <cstdint>
#include <vector>

class AREA_RECT : public LIST_ITEM {
public:
    AREA_RECT(int start1, int start2, int length1, int length2)
        : start1(start1), start2(start2), length1(length1), length2(length2)
    {
    }
    int start1, start2, length1, length2;
};

// The union of its rectangles, which never overlap.
class AREA : public LIST {
public:
    // Sums of the pixels' axis-1 and axis-2 coordinates; once the list is
    // finished, the truncated centroid coordinates.
    int64_t sum1 = 0;
    int64_t sum2 = 0;
    int pixels = 0;
    double centroid1 = 0;
    double centroid2 = 0;
};

// A list of AREA items, ordered by pixel count (ascending) when found.
class AREA_LIST : public LIST {};

class AREA_MATCH : public LIST_ITEM {
public:
    AREA_MATCH(int number, AREA* earlier, AREA* later) : number(number), earlier(earlier), later(later) {}
    int number;
    AREA* earlier;  // not owned
    AREA* later;    // not owned
};

// One rectangle as four ints.
struct AREA_RECT_RECORD {
    int32_t start1, start2, length1, length2;
};

// One area of a track at one image.
struct AREA_TRACK_RECORD {
    std::vector<AREA_RECT_RECORD> rects;
    double centroid1 = 0;
    double centroid2 = 0;
    int pixels = 0;
};
using AREA_TRACK_OUT = std::vector<AREA_TRACK_RECORD>;

constexpr int AREA_IMAGE_SIDE = 512;
constexpr int AREA_IMAGE_BYTES = AREA_IMAGE_SIDE * AREA_IMAGE_SIDE;

// The areas of the zero pixels of a grey image (row stride 512) inside the
// rectangle, which the call takes over; null when there is none.
AREA_LIST* FindAreas(const uint8_t* image, AREA_RECT* rect);
// The areas of the non-zero pixels of a mask inside the rectangle (only
// read); null when there is none.
AREA_LIST* FindMaskAreas(const uint32_t* mask, const AREA_RECT& rect, int stride);

// Where the capture's first frame lies: the four margins of a 512-pixel
// square. The photo pipeline installs its settings; without a source
// every margin is 5.
using FRAME_MARGIN_SOURCE = void (*)(int* left, int* top, int* right, int* bottom);
void SetFrameMarginSource(FRAME_MARGIN_SOURCE source);

// The areas of the pixels at or above the threshold inside the frame
// margins; the image is changed in place (inside the margins every pixel
// becomes 1 below the threshold and 0 otherwise). Each area's sums become
// its truncated centroid, its centroids the exact ones. Null when there is
// none.
AREA_LIST* FindImageAreas(uint8_t* image, int threshold);
// The areas of the mask's rectangle (x0, y0, width, height): centroids
// offset + mean, sums those truncated, rectangles moved by the offset.
AREA_LIST* FindMaskAreaList(const uint32_t* mask, int x0, int y0, int width, int height, int offsetX, int offsetY,
                            int stride);
AREA_LIST* CopyAreaList(const AREA_LIST* list);
void DeleteAreaList(AREA_LIST* list);

// With both moved so that their integer centroids coincide: 0 for the same
// shape, 1 for no overlap.
double AreaShapeDistance(const AREA& a, const AREA& b);
// For each earlier area of at most maxPixels pixels, the later one of at
// most maxPixels whose integer centroid lies within the shifts and whose
// shape distance is smallest, at most maxDistance and below 1. Null when
// either list is null or empty.
LIST* MatchAreas(const AREA_LIST* earlier, const AREA_LIST* later, int maxShift1, int maxShift2, int maxPixels,
                 double maxDistance);

// Follows areas from list to list: each track holds one snapshot per list
// since it began. A track ends at the first list in which no area
// continues it.
class AREA_TRACKER {
public:
    AREA_TRACKER() = default;
    AREA_TRACKER(const AREA_TRACKER&) = delete;
    AREA_TRACKER& operator=(const AREA_TRACKER&) = delete;
    ~AREA_TRACKER();

    // Takes the list over. The first call only keeps it (true when it is
    // not null); later calls match it against the one before: false for
    // null.
    bool add(AREA_LIST* list, double maxDistance, int maxShift1, int maxShift2, int maxPixels);
    // One array per track, one record per snapshot; each snapshot hands
    // its rectangles over. Answers the track count.
    int exportTracks(std::vector<AREA_TRACK_OUT>& out);
    int trackCount() const { return static_cast<int>(tracks_.listSize); }
    // Back to no list and no tracks.
    void reset();

private:
    class SNAPSHOT;
    class TRACK;
    void extend(LIST* matches);
    void prune(AREA_LIST* current);

    bool started_ = false;
    AREA_LIST* previous_ = nullptr;
    LIST tracks_;
};

// A series of grey images through one 512 x 512 buffer.
class AREA_SERIES {
public:
    AREA_SERIES() : buffer_(AREA_IMAGE_BYTES) {}

    uint8_t* buffer() { return buffer_.data(); }
    // The buffer's areas start the series; true when there were any.
    bool first(int threshold);
    // The buffer's areas continue it; false when there are none.
    bool next(int threshold, double maxDistance, int maxShift2, int maxShift1, int maxPixels);
    int exportTracks(std::vector<AREA_TRACK_OUT>& out) { return tracker_.exportTracks(out); }
    int imagesSeen() const { return images_; }

private:
    std::vector<uint8_t> buffer_;
    AREA_TRACKER tracker_;
    int images_ = 0;
};

struct AREA_TRACK_PARAMS {
    int threshold;
    double maxDistance;
    int maxShift2;
    int maxShift1;
    int maxPixels;
};
// Fills the buffer with image number index; 0 when there is none.
using AREA_IMAGE_SOURCE = int (*)(uint8_t* buffer, void* context, int index);

// Images 0, 1, ... from the source until it has none or one has no
// areas; answers the track count.
int TrackAreasFromSource(std::vector<AREA_TRACK_OUT>& out, const AREA_TRACK_PARAMS& params, AREA_IMAGE_SOURCE fill,
                         void* context);
// Images from raw 262144-byte files named by argv[0], argv[2], ... (the
// entries below argc). The series stops at the first file that cannot be
// read in full, named on the terminal text stream. Answers the track count.
int TrackAreasFromFiles(std::vector<AREA_TRACK_OUT>& out, int threshold, double maxDistance, int maxShift2,
                        int maxShift1, int maxPixels, int argc, const char* const* argv);
