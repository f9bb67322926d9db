#pragma once
// The contour capture: over a list of photo requests (the motor targets of
// each photo) it takes each photo once, through a cached photo station,
// traces the stone's contour inside the photo frame at its level, shows
// photo and contour through its owner and finds the stone's edges at given
// rows in the photo pipeline's columns.
//
// Any one thread at a time; made on any thread (what it reads of the
// station runs on the main thread).

#include "KavemApi.h"

class CACHED_PHOTO_STATION;
class CONTOUR;
class DISTORTION_MAP;
class MotorTargetList;
class PHOTO_IMAGE;

// The owner's display of a photo and its contour (either may be null);
// called on the capture's thread.
typedef void (*CONTOUR_CAPTURE_DISPLAY)(void* owner, const PHOTO_IMAGE* photo, const CONTOUR* contour);

class KAVEM_API CONTOUR_CAPTURE {
public:
    // Over the cache (owned): photos traced at base + the level set;
    // columns moved by offsetX, then through the map (null: none; not
    // owned) when correcting.
    CONTOUR_CAPTURE(CACHED_PHOTO_STATION* cache, int base, double offsetX, DISTORTION_MAP* map,
                    CONTOUR_CAPTURE_DISPLAY display = nullptr, void* owner = nullptr);
    ~CONTOUR_CAPTURE();
    CONTOUR_CAPTURE(const CONTOUR_CAPTURE&) = delete;
    CONTOUR_CAPTURE& operator=(const CONTOUR_CAPTURE&) = delete;

    // The level relative to the base, kept for the following photos.
    void setLevel(int level);
    int level() const { return level_; }
    // The number of photo requests.
    int count() const;

    // For each of the n rows of photo index, the mean left and right
    // columns of the stone (the 21 rows round(row) - 10 ... + 10 with
    // contour points, corrected, the 70 % of widths nearest the mean
    // kept; 0 and 0 for a row without points). False, both 0 on every
    // row, when the photo was not delivered or no contour was traced.
    // flags: none yet (0).
    bool edgesAtRows(double* left, double* right, const double* rows, int n, int index, int flags);
    // The stone's width at each of the n rows on every photo of the list:
    // out[i x n + k] for photo i and row k (0 where none). Answers the
    // number of photos measured.
    int measureWidths(double* out, const double* rows, int n);
    // Per row the mean of its widths over the photos (the 70 % nearest
    // their mean kept; all of them when too few to trim), 0 for a row no
    // photo measured. Answers the number of rows with widths.
    int meanWidths(double* out, const double* rows, int n);
    // The measurement both the capture and the width measurer make: the
    // edges, and with kept the number of samples kept per row; corrected
    // or as traced; with axisCos the cosine of the stone's incline per row
    // (ContourBandEdges).
    bool bandEdges(double* left, double* right, int* kept, const double* rows, int n, int index, bool corrected,
                   double* axisCos = nullptr);
    // Deletes the capture with its cache.
    void release() { delete this; }

private:
    CACHED_PHOTO_STATION* cache_;
    int base_;
    int level_ = 0;
    double offsetX_;
    DISTORTION_MAP* map_;
    CONTOUR_CAPTURE_DISPLAY display_;
    void* owner_;
    int frame_[4] = {0, 0, 0, 0};  // left, top, right and bottom of the photo frame
};

// A capture over the requests (copied), photographed with the marking
// panel's camera and level (without one the current photo device, level
// 100), the current zoom's horizontal photo offset (its negated centre
// offset) and its photo transformation. Null for a negative count or
// missing requests.
KAVEM_API CONTOUR_CAPTURE* MakeContourCapture(const MotorTargetList* requests, int count,
                                              CONTOUR_CAPTURE_DISPLAY display, void* owner);
