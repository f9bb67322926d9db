#pragma once
// The picture and photo file commands of a "Scene" panel: save the scene
// picture, save the camera photo and load a photo, each in a quick form
// that reuses the path and format of last time (falling back to its
// dialog) and a dialog form. A failed write or read in a dialog shows a
// "Warning !" box and keeps the dialog open; the path and format code are
// stored only after a success.
//
// Main thread only.

#include "KavemApi.h"

class FILE_BROWSER;
class SCENE_HOST_PANEL;

// Format codes of the filters.
enum : int {
    SCENE_FILE_BITMAP = 3,
    SCENE_FILE_SVG = 4,
    SCENE_FILE_EPS = 5,
    SCENE_FILE_JPEG = 17,
};

// "Save image from <name>": bmp (3), EPS (5), SVG (4).
KAVEM_API FILE_BROWSER* SaveSceneImageDialog(SCENE_HOST_PANEL* panel);
// "Save photo from <name>": bmp (3), JPEG (17).
KAVEM_API FILE_BROWSER* SaveScenePhotoDialog(SCENE_HOST_PANEL* panel);
// "Load photo to <name>" with the photo file filters and "Open".
KAVEM_API FILE_BROWSER* LoadScenePhotoDialog(SCENE_HOST_PANEL* panel);

// The picture export (SCENE_VIEW_WINDOW::savePicture) and the photo write
// of a path and code, storing them after success; 0, or the failed
// write's -1 (format) or -2 (file).
KAVEM_API int SaveSceneImageAs(SCENE_HOST_PANEL* panel, const char* path, int code);
KAVEM_API int SaveScenePhotoAs(SCENE_HOST_PANEL* panel, const char* path, int code);

// The quick forms: 0 when written or read, else the dialog opened (and
// its answer is the failure).
KAVEM_API int SaveSceneImage(SCENE_HOST_PANEL* panel);
KAVEM_API int SaveScenePhoto(SCENE_HOST_PANEL* panel);
KAVEM_API int LoadScenePhotoAgain(SCENE_HOST_PANEL* panel);
