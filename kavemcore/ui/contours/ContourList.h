#pragma once
// The engine's list of contours: every contour that awakes joins it, and
// the contour control panel shows it.

#include "KavemApi.h"
#include "mainlib/Object.h"

class CONTOUR;

// The list: its links lead to the contours, newest first.
KAVEM_API extern OBJECT ContourList;

// Links the contour into the list (once; null is ignored) and into the
// open contour control panel's list.
KAVEM_API void AddContourToControl(CONTOUR* contour);
// The contours of the list, oldest first, into out (up to max); answers
// how many the list holds.
KAVEM_API int ListedContours(CONTOUR** out, int max);
// Makes every contour's awake add it to the list (start-up).
KAVEM_API void InstallContourList();

// The photo transformation the contour checks and the photo step apply to
// contour points: the answer of the source the marking panel installs, or
// null while none is installed or it has none.
class DISTORTION_MAP;
using CONTOUR_PHOTO_TRANSFORM_SOURCE = DISTORTION_MAP* (*)();
KAVEM_API DISTORTION_MAP* GetContourPhotoTransform();
KAVEM_API void SetContourPhotoTransform(CONTOUR_PHOTO_TRANSFORM_SOURCE source);
