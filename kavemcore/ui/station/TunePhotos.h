#pragma once
// What the tuning run's photo-series tasks take from outside the station
// panels: a photo taker that turns one motor and photographs, and the
// marking panel's photo contours, both reached through hooks that the
// marking area installs at start-up; and the options of the run that owns
// the tasks.

#include "KavemApi.h"

#include <cstdint>
#include <vector>

class CALLBACK_LIST;
class CONTOUR;
class OBJECT;

// A photo taker's status.
enum : int {
    TUNE_PHOTO_PENDING = 0,  // asked, not there yet
    TUNE_PHOTO_TAKEN = 1,    // a new photo contour
    TUNE_PHOTO_EXISTS = 2,   // the photo taken before at that position
    TUNE_PHOTO_FAILED = 3,   // the move, the photo or the trace failed
};

// Turns its motor relative to the motor's position at creation and takes
// a photo contour there. One request at a time; any one thread at a time.
class KAVEM_API TUNE_PHOTO_TAKER {
public:
    // Asks for a photo with the motor at its start + angle (radians); the
    // status then reads pending until it is there. False while a request
    // is pending.
    virtual bool take(double angle) = 0;
    // The last request's status (pending, taken, exists or failed).
    virtual int status() = 0;
    // The last request's photo contour once taken or existing, else null.
    // The photos are the caller's: the taker never deletes one.
    virtual CONTOUR* photo() = 0;
    // Ends a pending request and deletes the taker.
    virtual void release() = 0;

protected:
    virtual ~TUNE_PHOTO_TAKER() = default;
};

struct KAVEM_API TUNE_MARKING_HOOKS {
    // A taker for the motor whose photos are traced at the contour level
    // plus level; null when no photo can be taken.
    TUNE_PHOTO_TAKER* (*makePhotoTaker)(int level, int motor) = nullptr;
    // Appends the marking panel's photo contours.
    void (*collectContours)(std::vector<OBJECT*>& out) = nullptr;
    // Builds the current zoom's photo transformation from the current
    // object's photo of a calibration grid (its argument unused); 1 when
    // one was made.
    int (*makeGridTransformation)(void* unused) = nullptr;
};
KAVEM_API void SetTuneMarkingHooks(const TUNE_MARKING_HOOKS& hooks);
KAVEM_API const TUNE_MARKING_HOOKS& TuneMarkingHooks();

// The hooks' answers: null, nothing appended, without them. Any thread:
// both run on the main thread, a worker waiting for them.
KAVEM_API TUNE_PHOTO_TAKER* MakePhotoTaker(int level, int motor);
KAVEM_API void CollectMarkingContours(std::vector<OBJECT*>& out);
// The "Make" button of the tune panel: the hook's grid transformation; 0
// without the hook. Main thread.
KAVEM_API int MakeGridPhotoTransformation();

// Option flags of the tuning run, as its panel's check boxes set them.
enum : uint32_t {
    TUNE_USE_REMOVE_CONTOURS = 0x400,          // every series' photos deleted when done
    TUNE_USE_ONLY_5_LINES = 0x20000,           // five lines per band, not nine
    TUNE_USE_PHOTO_TRANSFORMATION = 0x40000,   // edge points through the photo transformation
    TUNE_USE_SHAFT_BEAT = 0x1000000,           // the vertical flip covers a full turn
    TUNE_USE_HOLDER_DEVIATION = 0x2000000,     // holder deviation from the vertical flip
    TUNE_USE_MARKING_CONTOURS = 0x4000000,     // the vertical flip on the marking panel's contours
};

// What the tasks read of the run that owns them.
struct KAVEM_API TUNE_RUN_OPTIONS {
    int imagesNumber = 1;  // the run's photos per turn
    uint32_t flags = TUNE_USE_REMOVE_CONTOURS;
    // The zoom system the run's panel is attached to (its gauge widths);
    // null without a panel or zoom system. Not owned.
    CALLBACK_LIST* panelZoom = nullptr;
    // The panel's value fields "imagesNumber" and "modelEps"; negative
    // when the panel has none.
    int panelImages = -1;
    double modelEps = -1;
    // The yellow frame (the second photo frame) as insets of the 512-pixel
    // square: left, top, right, bottom.
    int yellowFrame[4] = {5, 5, 5, 5};
    // The current zoom's camera pixel offsets x and y (its negated centre
    // offsets) and its level, rounded.
    double cameraOffset[2] = {0, 0};
    int levelBase = 0;

    bool has(uint32_t flag) const { return (flags & flag) != 0; }
};
// The frame, offsets and level from the photo frame settings and the
// current zoom (without one the offsets and level stay). Main thread.
KAVEM_API void ReadTuneStationValues(TUNE_RUN_OPTIONS& run);

// Deletes the objects together with their dependants, the views told.
// Any thread: the deletion runs on the main thread.
KAVEM_API void DeleteObjectsTogether(const std::vector<OBJECT*>& objects);
