#pragma once
// The photo flip run: the flips of both turning axes measured from three
// photos of the stone in the current scene (as it stands, after motor 1
// turned by 180 degrees, after motor 2 turned by -180 degrees). A half
// turn mirrors the stone about the axis, so the mean of its edges before
// and after gives the axis's position in the picture.

#include "KavemApi.h"

class ENGINE_SYSTEM;

// Receives kind 1 with the vertical flip value, then kind 2 with the
// horizontal one (pixels from the picture's middle to the axis).
using PHOTO_FLIP_REPORT = void (*)(int kind, double* value, void* data);

enum : int {
    PHOTO_FLIP_DONE = 0,
    PHOTO_FLIP_NO_SCENE = -1,      // no current scene panel, or no picture
    PHOTO_FLIP_NO_POSITIONS = -3,  // the positions of motors 1 and 2 unread
};

// Takes the three photos (the scene's picture and two copies of it), moves
// motors 1 and 2 back to their start with finalWait as the last move's
// wait, finds the edges on five rows and five columns round the middle of
// the second photo frame, marks them in the picture (176 the edges, 255
// the middles) and reports both values. With apply the current zoom's
// flips change by minus the values from their rounded old values
// (AdjustZoomFlips). The copies are deleted on every return. engine null:
// the global one. Any thread; the photos are taken on the main thread.
KAVEM_API int RunPhotoFlipCalibration(int apply, bool finalWait, ENGINE_SYSTEM* engine, PHOTO_FLIP_REPORT report,
                                      void* data);
