#pragma once
// The photo transformation of the current zoom: the map that corrects the
// camera's pictures, kept by the station's zoom system.

#include "KavemApi.h"

class DISTORTION_MAP;

// The transformation of the current zoom; null without a zoom system or
// when the zoom has none.
KAVEM_API DISTORTION_MAP* GetCurrentPhotoTransform();
// Hands the transformation to the current zoom (zoom value 22, which takes
// it): 0 without a zoom system, else the write's answer (1 refused). A
// transformation no zoom took is deleted.
KAVEM_API int SetCurrentPhotoTransform(DISTORTION_MAP* transform);

// `phtrans` x y: prints "Transformation: (U) -> x y -> (T); abs (|T.x - x|
// |T.y - y|)" with T the point mapped by the current photo transformation
// and U the point mapped back (both 0 without one).
KAVEM_API int PhotoTransformCommand(int argc, char** argv);
