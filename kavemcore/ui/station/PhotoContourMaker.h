#pragma once
// The contour traced from a scene's photo as the marking panel's contour
// settings say (null scene: the current one); null without the maker, a
// marking panel or a photo. The marking code installs the makers at
// start-up. Main thread only.

#include "KavemApi.h"

#include <vector>

class CONTOUR;
class SCENE_PANEL;

typedef CONTOUR* (*PHOTO_CONTOUR_MAKER)(SCENE_PANEL* scene);
// Installs the maker (null: none); answers the previous one.
KAVEM_API PHOTO_CONTOUR_MAKER SetPhotoContourMaker(PHOTO_CONTOUR_MAKER maker);
KAVEM_API CONTOUR* MakeContourFromCurrentPhoto();

// The same photo cut into one contour per separate outline, appended to
// the list (the caller deletes them), and the contour of all outlines
// together answered, registered as a test contour and carrying the camera
// pixel size as its halfSize; null as above.
typedef CONTOUR* (*GRID_CONTOUR_MAKER)(SCENE_PANEL* scene, std::vector<CONTOUR*>& list);
KAVEM_API GRID_CONTOUR_MAKER SetGridContourMaker(GRID_CONTOUR_MAKER maker);
KAVEM_API CONTOUR* MakeGridContoursFromCurrentPhoto(std::vector<CONTOUR*>& list);
