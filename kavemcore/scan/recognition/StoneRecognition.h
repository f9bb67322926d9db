#pragma once
// The stone recognition run: a polyhedral model of a stone from the
// silhouette contours photographed around it, lying table down on the
// holder. The shape code of the run's parameters chooses the way: 13 a
// rough model from the contour outlines, simplified; 21 a sample model
// fitted to the silhouettes; any other the polished-stone recognition with
// its report.

#include "KavemApi.h"

#include <cstdint>

class BODY;
class LinkList;
class PARAMETER_BAG;
class POLYHEDRON;
class PROJECTION_SET;

// Run parameters of the run itself.
enum : int {
    RECOGNITION_SAMPLE_TOLERANCE = 23,
    RECOGNITION_HOLDER_PLANE = 28,  // 28-31: normal x, y, z and offset
    RECOGNITION_START_TIME = 33,
    RECOGNITION_SHAPE_ROUGH = 13,
    RECOGNITION_SHAPE_SAMPLE = 21,
};

// The model of the stone from the contours (a list of the project's
// contour objects) and the run's parameters; a new polyhedron the caller
// owns, or null. Null, without a message, when the holder plane (28-31)
// is not complete.
KAVEM_API POLYHEDRON* RecognizeStone(const LinkList* contours, PARAMETER_BAG& bag);

// The polished-stone step: parameter 33 the start, the outside call, and
// the report into the bag of parameter 34 when there is one.
KAVEM_API bool RunPolishedRecognition(PROJECTION_SET& projections, PARAMETER_BAG& bag, BODY& result);

// Parameters 28-31 into plane; false at the first one missing.
KAVEM_API bool ReadHolderPlane(PARAMETER_BAG& bag, double plane[4]);

// The body as a polyhedron whose side loops start at their smaller index
// (sides of class 0, 9, 10 and 11 at their larger one); the loops stay
// when the side count changes in the conversion. Null when the body gives
// no sides.
KAVEM_API POLYHEDRON* NormalizeSideLoops(BODY& body);

// Turns a closed loop (first index repeated at its end) left by one:
// [a, b, c, a] becomes [b, c, a, b].
KAVEM_API void RotateSideLoop(uint16_t* loop);
