#pragma once
// The "PHOTO" panel: the photo files of the working folder (ScanPhotoFolder)
// in a list, the project's own highlighted, with a preview of the chosen
// one, "Add" and "Remove" for the project's photo list and a name button
// that drags the chosen name onto a scene. Reached from the "Inner" menu's
// "Photo...".
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;
class EDIT;
class IMAGE_VIEW;
class LIST_CONTROL;
class LIST_MODEL;
class PHOTO_NAME;
class TOGGLE_BUTTON;

enum : int {
    PHOTO_LIST_PANEL_SIDE = 256,
    PHOTO_LIST_PROJECT_TEXT = 180,        // the row colours of a project photo
    PHOTO_LIST_PROJECT_BACKGROUND = 251,
};

// Every open photo list panel is linked to it.
KAVEM_API extern OBJECT PhotoListPanelRegistry;

class KAVEM_API PHOTO_LIST_PANEL : public EDIT_PANEL {
public:
    // 256 x 256, 66 pixels left of and 8 above (x, y), linked to the
    // registry; filled from the photo file registry.
    PHOTO_LIST_PANEL(int x, int y);
    ~PHOTO_LIST_PANEL() override;

    // The rows again: each registry entry in order, a project photo in
    // colours 180 on 251, any other only while "All" is on.
    void refresh();
    // The deferred selection handler: the first chosen file is shown,
    // "Add" is enabled exactly when a chosen file is outside the project
    // and "Remove" when one is inside.
    void selectionChanged();
    // Names the panel's photo name; unless "Preview:" is on and the current
    // object shows it, the file's photo (a 512 x 512 photo bitmap or raw
    // file) is previewed at one quarter, a name that does not read (or
    // none) as a black photo. The name button shows the name.
    void showPhoto(const char* name);
    // The chosen files into or out of the project's list; the panels are
    // refreshed when anything changed.
    void addChosen();
    void removeChosen();

    TOGGLE_BUTTON* all = nullptr;
    TOGGLE_BUTTON* previewToCurrent = nullptr;
    LIST_MODEL* rows = nullptr;
    LIST_CONTROL* list = nullptr;
    IMAGE_VIEW* preview = nullptr;
    BITMAP_CONTROL* nameButton = nullptr;
    EDIT* mask = nullptr;
    BITMAP_CONTROL* addButton = nullptr;
    BITMAP_CONTROL* removeButton = nullptr;
    PHOTO_NAME* photoName = nullptr;
};

// Scans the folder when it never was, then opens a panel at the stored
// panel position 0 and shows it.
KAVEM_API PHOTO_LIST_PANEL* OpenPhotoListPanel();
// refresh and a redraw of every open panel.
KAVEM_API void RefreshOpenPhotoListPanels();
// Hands a photo name to the current object: a scene's photo (or a photo
// object itself) takes a new photo name and loads it (with null: is
// cleared). 0 without a current object that shows photos, else 1.
KAVEM_API int ShowPhotoInCurrentObject(const char* name);
// The "Photo..." item and the panels' refresh of the photo lists.
KAVEM_API void InstallPhotoListPanel();
