#pragma once
// What the photo information and photo system panels read: grey levels of
// a photo at relative places of its first frame, the size of the profile
// graph, and the frame reports of the photo device (values, a counter and
// frame rates) handed to the open photo system panel.

#include "KavemApi.h"

#include <cstdint>

class OBJECT;
struct PHOTO_FRAME;

// 0 unless the photo is a PHOTO_IMAGE; else the pixel at column
// trunc((W - left - right inset) x + left), row trunc((H - top - bottom
// inset) y + top) of its first frame (0 outside the image), over 255.
KAVEM_API double SamplePhotoInFrame(double x, double y, const OBJECT* photo);

// The profile graph of the frame (relative): trunc(zoomX (right - left)
// 512) wide and trunc(zoomY 256) high, neither below 0.
KAVEM_API void PhotoInformationGraphSize(double zoomX, double zoomY, const PHOTO_FRAME& frame, int& width, int& height);

// One frame report as the photo system panel shows it.
struct PHOTO_FRAME_READOUTS {
    double value1;
    double value2;
    uint32_t counter;  // reports since start while a panel was open
    double rate100;    // frames per second over the last 100 reports
    double rate;       // 1 / the time since the report before
};
typedef void (*PHOTO_FRAME_SINK)(const PHOTO_FRAME_READOUTS& readouts, void* data);

// The open panel's sink; null when it closes (main thread).
KAVEM_API void SetPhotoFrameSink(PHOTO_FRAME_SINK sink, void* data);
// A frame's two values, from any thread: on the main thread at once, from
// another posted to the main loop with the time of the call. Without a
// sink nothing is counted.
KAVEM_API void ReportPhotoFrame(double value1, double value2);
