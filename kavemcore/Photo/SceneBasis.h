#pragma once
// The scene basis outside the scene's own value writes: linked scenes
// that turn and move together, the basis changes queued on the main loop
// (turns, resets to the photo, the holder or the motors), and the photo
// combinations of two scenes (flips, turns, difference, copies).
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"

class FULL_BASIS;
class OBJECT;
class SCENE_PANEL;

// Scene values used here (yes/no): linked with the other scenes; the
// resets go through the holder (else per photo); a new photo sets the
// basis through the holder (else per photo).
enum : int {
    SCENE_VALUE_LINKED = 29,
    SCENE_VALUE_RESET_BY_HOLDER = 52,
    SCENE_VALUE_SET_BY_HOLDER = 53,
};

// ---- Linked scenes ----------------------------------------------------------------------

// Lists every scene whose value 29 reads true with its placement as it is
// now (the identity of scale 1 for a scene without one); the old list
// goes.
KAVEM_API void RebuildLinkedScenes();
// Carries a placement change of a listed, linked scene over to the other
// listed scenes: each X becomes remembered_X o remembered_S^-1 o current_S
// and is refreshed; when any changed, an empty deferred call wakes the
// loop. Nothing for a scene that is not linked, not listed or has no
// placement.
KAVEM_API void SyncLinkedScenes(SCENE_PANEL* scene);
// The number of scenes in the list (0 before the first rebuild).
KAVEM_API int LinkedSceneCount();

// ---- Basis changes -----------------------------------------------------------------------

enum : int {
    SCENE_BASIS_TURN = 0,        // the change's rotation goes before the old rotation
    SCENE_BASIS_KEEP_SCALE = 1,  // the change replaces the basis but the old scale stays
    SCENE_BASIS_REPLACE = 2,     // the change replaces the basis
};

// Queues the change on the main loop. When it runs and the scene still
// exists and has a basis, the basis changes by mode (other modes change
// nothing), then SCENE_EVENT_BASIS_MOVED is raised with the scene, the
// linked scenes follow and the scene refreshes. Changes queued before the
// loop runs apply in queue order. Nothing for a null scene.
KAVEM_API void PostSceneBasisChange(SCENE_PANEL* scene, int mode, const BASIS& change);

// The placement object (FULL_BASIS) linked to the scene's picture; null
// without a picture or placement.
KAVEM_API FULL_BASIS* ScenePhotoPlacement(SCENE_PANEL* scene);
// The basis that undoes a placement: its inverse with flags 0.
KAVEM_API BASIS InversePlacement(const CONFORM& placement);

// Resets to the photo's placement: through the holder its transform (the
// identity when the placement's mode bits are 0), else its stored basis;
// without a picture or placement to the motors. The inverse is queued
// with mode 2.
KAVEM_API void ResetSceneBasisFromPhoto(SCENE_PANEL* scene, bool throughHolder);
// ResetSceneBasisFromPhoto (the object as a scene, per photo).
KAVEM_API void ResetSceneBasisPerPhoto(OBJECT* object);
// ResetSceneBasisFromPhoto through the holder; when the photo's placement
// mode is not 2, the marking panel's contour of the photo is made and
// dropped and the move error sounds first.
KAVEM_API void ResetSceneBasisUsingHolder(OBJECT* object);
// The inverse of the station's camera-to-stage transform, queued with
// mode 2.
KAVEM_API void ResetSceneBasisToMotors(SCENE_PANEL* scene);
// Through the holder when the scene's value 52 reads true, else per photo.
KAVEM_API void ResetSceneBasis(OBJECT* object);
// Queues a turn (mode 0) by the rotation.
KAVEM_API void RotateSceneBasis(SCENE_PANEL* scene, const SPIN& rotation);
// Queues the identity with mode 1: rotation and shift reset, scale kept.
KAVEM_API void ResetSceneRotation(SCENE_PANEL* scene);

// ---- Photo combinations ------------------------------------------------------------------

enum : int {
    SCENE_COPY_BASIS = 3,
    SCENE_COPY_PHOTO = 4,
    SCENE_COPY_ALL = 5,
    SCENE_COMBINE_VERTICAL_FLIP = 6,
    SCENE_COMBINE_HORIZONTAL_FLIP = 7,
    SCENE_COMBINE_LINEAR_FLIP = 8,
    SCENE_COMBINE_ROTATE_90 = 9,
    SCENE_COMBINE_ROTATE_180 = 10,
    SCENE_COMBINE_DIFFERENCE = 11,
};

// Combines the source scene's picture into the scene's (both a PHOTO or a
// PHOTO_IMAGE): kinds 6-10 put the mean of the scene's picture and the
// source's mirrored (6 across the vertical centre line, 7 the horizontal
// one, 8 the station's mirror line) or turned (9 by 90 degrees, 10 by 180)
// picture; kind 11 the difference over the common part, raised by its
// minimum and cut at 255. Then the scene runs photo command 7. False, with
// nothing changed, without both scenes, an accepted picture on each or a
// known kind.
KAVEM_API bool CombineScenePhotos(SCENE_PANEL* scene, SCENE_PANEL* source, int kind);
// Copies from the source scene (what: 3 the basis, 4 the photo, 5 both):
// the basis as it is, the picture's pixels and, when the source's picture
// carries a placement, that placement instead of the scene picture's own;
// the scene runs photo command 7 after a photo copy and refreshes. False
// without both scenes or without the scene's basis.
KAVEM_API bool CopyFromCurrentScene(SCENE_PANEL* scene, SCENE_PANEL* source, int what);
