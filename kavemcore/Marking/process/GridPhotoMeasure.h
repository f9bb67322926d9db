#pragma once
// The photo transformation of the current zoom measured from the photo of
// a calibration grid shown by the current object.

#include "KavemApi.h"

class PROPERTY_SET;
class OBJECT;

// The measurement's parameters for the photo (a PHOTO_IMAGE) shown by the
// scene: ids 1 .. 9, 29, 30, 10 .. 12, 24 .. 28, 15 .. 18, 31 in this
// order; "Level" a marking-panel brightness sampler the caller deletes
// (null without the panel).
KAVEM_API void FillPhotoTransformationParameters(PROPERTY_SET& set, OBJECT* scene, OBJECT* photo);
// The deviations (ids 24 .. 28), the steps (15 .. 18) with the angle of
// the horizontal one, and the magnifier for 1, 0.5 and 0.25 mm grids.
KAVEM_API void PrintPhotoTransformationResults(PROPERTY_SET& set);
// The button callback (its argument unused): nothing without a photo in
// the current object; else the grid is measured, its contours added to
// the view, the deviations and magnifier printed and the result (null on
// failure) installed for the current zoom. 1 when a transformation was
// made, else 0. The console's `MakePhotoTransformation` runs it and says
// why when there was no photo or no transformation.
KAVEM_API int MeasurePhotoTransformation(void* unused);
