#pragma once
// The contour traced from a scene's photo as the marking panel's contour
// settings say (null scene: the current one); null without the maker, a
// marking panel or a photo. The marking code installs the maker at
// start-up. Main thread only.

#include "KavemApi.h"

class CONTOUR;
class SCENE_PANEL;

typedef CONTOUR* (*PHOTO_CONTOUR_MAKER)(SCENE_PANEL* scene);
// Installs the maker (null: none); answers the previous one.
KAVEM_API PHOTO_CONTOUR_MAKER SetPhotoContourMaker(PHOTO_CONTOUR_MAKER maker);
KAVEM_API CONTOUR* MakeContourFromCurrentPhoto();
