#pragma once
// The callbacks of the photo frame editors: each stores its frame, has the
// scenes showing it redrawn on the next turn of the main loop and tells the
// engine that the photo frames changed. Main thread.

#include "KavemApi.h"

// The first (green), second (yellow) and third photo frame from left, top,
// right and bottom in pixels; raise events 7938 and 7964; answer 1. The
// third frame's bottom is kept within 0..511.
KAVEM_API int SetGreenFramePixels(int left, int top, int right, int bottom);
KAVEM_API int SetYellowFramePixels(int left, int top, int right, int bottom);
KAVEM_API int SetFrame3Bottom(int left, int top, int right, int bottom);
