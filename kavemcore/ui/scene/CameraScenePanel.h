#pragma once
// CAMERA_SCENE_PANEL: the scene of a "Scene" panel. It answers the scene
// operations for its host panel: the host's scene view, photo and scale,
// the scene objects in the host's overlay columns, handles on them, and
// the point read-out under the mouse.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/ScenePanels.h"

#include <vector>

class SCENE_HOST_PANEL;
class SCENE_LENS;
class SCENE_STRIP_HOST;

enum : int {
    CAMERA_SCENE_PANEL_TYPE = 0x2201,
    SCENE_VALUE_STRIP_HOST = 2,
    SCENE_VALUE_MOUSE_X = 6,
    SCENE_VALUE_MOUSE_Y = 7,
    SCENE_VALUE_PLACEMENT_CHANGE = 21,
    SCENE_VALUE_PLACEMENT_RESET = 22,
    SCENE_VALUE_REFRESH_BUTTONS = 59,
    SCENE_VALUE_HOVER = 69,
    SCENE_VALUE_DRAGGED = 70,
    // Scene-object event: value 3 of a handle (a boolean argument).
    SCENE_OBJECT_EVENT_HANDLE = 520,
};

class WINDOW_MOUSE_EVENT;

// Value 69 while value 70 holds a dragged object: the drop event and the
// list that the scene objects taking the object join.
struct SceneDragOver {
    WINDOW_MOUSE_EVENT* event;
    std::vector<OBJECT*>* accepting;
};

// A handle on one scene object; answers 0 and does nothing once the
// object is gone.
class KAVEM_API SCENE_OBJECT_HANDLE : public SCENE_HANDLE {
public:
    explicit SCENE_OBJECT_HANDLE(SCENE_OBJECT* object);

    int isVisible() override;
    void setVisible(int on) override;
    int isSelected() override;
    void setSelected(int on) override;
    OBJECT* engineObject() override;
    int getValue(int id, int type, void* buffer) override;
    int setValue(int id, int type, void* buffer) override;

    SCENE_OBJECT* object();

private:
    OBJECT_REF ref_;
};

// Several handles: visible or selected when any member is; writes go to
// every member. Deleting the set deletes its handles.
class KAVEM_API SCENE_OBJECT_SET : public SCENE_HANDLE {
public:
    SCENE_OBJECT_SET() = default;
    ~SCENE_OBJECT_SET() override;
    void add(SCENE_OBJECT_HANDLE* handle);
    int count() const { return static_cast<int>(handles_.size()); }

    int isVisible() override;
    void setVisible(int on) override;
    int isSelected() override;
    void setSelected(int on) override;
    OBJECT* engineObject() override;
    int getValue(int id, int type, void* buffer) override;
    int setValue(int id, int type, void* buffer) override;

private:
    std::vector<SCENE_OBJECT_HANDLE*> handles_;
};

class KAVEM_API CAMERA_SCENE_PANEL : public SCENE_PANEL {
public:
    explicit CAMERA_SCENE_PANEL(SCENE_HOST_PANEL* host);
    // Deletes every object linked to the anchor.
    ~CAMERA_SCENE_PANEL() override;

    int getType() const override;
    const char* getTypeName() const override;

    OBJECT* getPanel() override;
    // The scene view's photo.
    OBJECT* getPicture() override;
    ViewChannelTable* getConversions() override;
    double getScale() override;
    double setScale(double scale) override;
    BASIS* getBasis() override;
    void refresh() override;
    // In the column the host chooses.
    SCENE_OBJECT* addObject(OBJECT* object) override;
    int removeObject(OBJECT* object) override;
    // Prints that it is not built; does nothing.
    void removeControl(OBJECT* strip) override;
    void updateLayout() override;
    // A handle, or a set when the object is shown more than once; with
    // create an object not shown is added. Null when none.
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override;
    SCENE_HANDLE* getSelection() override;
    // Own values: 2 the strip host (pointer, type 5 only); 6, 7 the mouse
    // point (centred picture coordinates); 38, 39 the pixel sizes; 22
    // (written) every current scene object gets a null placement unless
    // the host's Deactivate button is pressed; 57 (written, pointer) links
    // the object to the anchor, so that it goes with the scene.
    int getValue(int id, int type, void* buffer) override;
    int setValue(int id, int type, void* buffer) override;

    // "value (X,-Y)" for the mouse point into the host's right status
    // label: the photo pixel under it (0 outside the photo). A point on a
    // lens is left to the lens.
    void showPointReadout();
    // The first lens layer of the scene view, or null.
    SCENE_LENS* findLens();

    SCENE_HOST_PANEL* host;
    double pixelWidth = 0;
    double pixelHeight = 0;
    int mouseX = 0;
    int mouseY = 0;
    OBJECT anchor;

private:
    OBJECT_REF dragged_;
    SCENE_HANDLE* collect(bool (*match)(SCENE_OBJECT* object, OBJECT* engineObject), OBJECT* engineObject);

    ViewChannelTable* conversions_;
};

// The strip host a scene gives as its value 2 (null when it gives none);
// with partner set, the host's partner when it is linked.
KAVEM_API SCENE_STRIP_HOST* GetSceneStripHost(SCENE_PANEL* scene, int partner);
