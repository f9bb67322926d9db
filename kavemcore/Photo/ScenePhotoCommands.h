#pragma once
// The photo commands that scenes run on one image object (a PHOTO or a
// PHOTO_IMAGE): take a photo, clear, load or save it by its name, and keep
// its camera position; and the alternate camera basis that a scene with a
// photo source of its own puts on the photos it takes.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class OBJECT;
class SCENE_PANEL;

enum : int {
    PHOTO_KIND_SNAPSHOT = 0,
    PHOTO_KIND_CLEAR = 1,
    PHOTO_KIND_LOAD = 2,
    PHOTO_KIND_SAVE = 3,
    PHOTO_KIND_SNAPSHOT_NO_SETTLE = 6,
    PHOTO_KIND_LOADED = 7,
    PHOTO_KIND_BASIS_CHANGED = 8,
    PHOTO_KIND_TAKE = 9,
    SCENE_VALUE_PHOTO_SOURCE = 55,
};

// The placement edited as "Alternate camera basis"; the identity at start.
KAVEM_API extern BASIS AlternateCameraBasis;

// The file name of an image's photo commands: its photo name, else
// "IMAGE_0.BMP".
KAVEM_API const char* PhotoCommandFileName(const OBJECT* image);

// One photo command on one image for a scene (null: none), at the offset
// (dx, dy) from the image's own: kinds 0, 9 (settle wait) and 6 (none)
// take a photo (a PHOTO the full frame, a PHOTO_IMAGE through the scene's
// photo source, value 55, or the default device); 1 clears the pixels and
// unlinks the camera positions; 2 reads the named file, 3 writes it as a
// photo bitmap. The scene's conversions run after kinds 0 and 6 (option
// flag 2) and 2 (flag 1). After kinds 0, 6, 8 and 9 the image's camera
// position is the identity, or, when the scene has a photo source of its
// own, the inverse of AlternateCameraBasis. 0 for a null image, else 1.
KAVEM_API int RunPhotoCommandOnImage(OBJECT* image, int kind, SCENE_PANEL* scene, double dx, double dy);
