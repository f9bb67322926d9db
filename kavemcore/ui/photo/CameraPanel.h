#pragma once
// The camera panel (type 1062, "Camera"): the camera switch, the photo
// commands sent to the open photo windows, saving the current photo with
// the overwrite question, the magnification and the photo filter chain.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <memory>

class GRAPH_VIEW;
class INT_SLIDER;
class LIST_CONTROL;
class LIST_MODEL;
class NUMBER_EDIT;
class OBJECT_COMBO;
class OBJECT;
class TOGGLE_BUTTON;
class VALUES_PANEL;
class ViewChannelTable;

enum : int {
    CAMERA_PANEL_TYPE = 1062,
    EVENT_CAMERA_SWITCHED = 0x1F03,
    PHOTO_COMMAND_CLEAR = 1,
    PHOTO_COMMAND_LOAD = 2,
    PHOTO_COMMAND_SAVE = 3,
    PHOTO_COMMAND_TAKE = 9,
};

// The camera switch, 0 at start.
KAVEM_API int CameraSwitch();
// Flips the switch, hands it to the engine system and to the current photo
// device's camera (value 0x0A100002) when there are such, then raises
// 0x1F03 with the argument. Answers 1.
KAVEM_API int ToggleCameraOverlay(void* argument);

// Queues a deferred call that passes the code to every open photo window.
KAVEM_API void PostPhotoCommand(int code);
// Saves the current object's photo under its name: asks first when the
// file exists, else creates it empty and posts the save command; tells of a
// name that cannot be created. Without a current photo nothing happens.
KAVEM_API void SavePhotoWithPrompt();
// The current object's photo: a scene panel's picture, the object itself
// when it is a photo or a photo image; else null.
KAVEM_API OBJECT* CurrentCameraPhoto();
// The values panel "Photo driver" on the current photo device's driver
// settings, at the default panel position; null when the driver offers
// none (or there is no device).
KAVEM_API VALUES_PANEL* OpenPhotoDriverSettings();

// The magnification shown for a scale (3.90625 / scale; 0 for a scale at
// or below 1e-8), and the scale of a typed magnification (below 2 or not a
// number counts as 2).
KAVEM_API double MagnificationOfScale(double scale);
KAVEM_API double ScaleOfMagnification(double value);

// The brightness profile of the current photo at column c of a view w
// wide, along the photo area's first row (last: false) or last row, over
// 255; 0 without a current photo.
KAVEM_API double CameraProfileValue(int column, int width, bool last);

// The name of a filter kind; "?" for a kind without one.
KAVEM_API const char* FilterKindName(int kind);
// Copies marks[i] into bit 0 of entry i's flags, over the rows and entries
// both have.
KAVEM_API void CopyFilterMarks(ViewChannelTable& chain, const int* marks, int count);
// Every marked entry's kind becomes (kind + 1) mod 20.
KAVEM_API void CycleMarkedFilters(ViewChannelTable& chain);
// The chain the panel edits: the current scene panel's conversions, else
// the photo device's chain.
KAVEM_API ViewChannelTable& CameraFilterChain();

class KAVEM_API CAMERA_PANEL : public NAMED_PANEL {
public:
    CAMERA_PANEL(int x, int y);
    ~CAMERA_PANEL() override;
    int getType() const override;  // 1062

    // The switch toggle follows the camera switch; the photo, the graph,
    // the chain and the magnification are shown anew.
    void refresh();
    // 3.90625 / the current scene panel's scale (0 without one).
    void refreshMagnification();
    // The list anew from the chain: one row per entry, named by its kind
    // and marked with the entry's bit 0; the chain's toggles follow it.
    void rebuildFilters();
    // The toggles' states and the rows' marks into the chain.
    void storeFilterMarks();

    TOGGLE_BUTTON* camera;
    OBJECT_COMBO* photoField;  // the current object's photo
    NUMBER_EDIT* magnification;
    TOGGLE_BUTTON* chainSwitches[2];
    GRAPH_VIEW* graph;
    INT_SLIDER* levels[2];  // the first (127) and second (200) reference level
    std::unique_ptr<LIST_MODEL> filters;
    LIST_CONTROL* filterList;
    std::unique_ptr<OBJECT> rowNames;  // the rows' name objects are linked to it
};

// Shows the open camera panel, else makes one at the remembered position
// of 1062 moved by (-112, -8). The factory of the registered kind.
KAVEM_API CAMERA_PANEL* OpenCameraPanel();
// Registers the kind 1062 "Camera".
KAVEM_API void RegisterCameraPanelKind();
