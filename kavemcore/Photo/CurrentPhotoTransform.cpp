#include "Photo/CurrentPhotoTransform.h"

DISTORTION_MAP* GetCurrentPhotoTransform()
{
    // The zoom system holds the transformation of each zoom; until it is
    // created there is none.
    return nullptr;
}
