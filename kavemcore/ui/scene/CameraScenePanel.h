#pragma once
// CAMERA_SCENE_PANEL: the scene of a "Scene" panel. It answers the scene
// operations for its host panel: the host's scene view, photo and scale,
// the scene objects in the host's overlay columns, handles on them, and
// the point read-out under the mouse.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"

#include <cstdint>
#include <vector>

class MENU;
class PhotoDevice;
class SCENE_HOST_PANEL;
class SCENE_LENS;
class SCENE_STRIP_HOST;

enum : int {
    CAMERA_SCENE_PANEL_TYPE = 0x2201,
    SCENE_VALUE_STRIP_HOST = 2,
    SCENE_VALUE_CONTEXT_MENU = 3,
    SCENE_VALUE_BASIS_STATE = 9,
    SCENE_VALUE_FOREIGN_HANDLER = 14,
    SCENE_VALUE_CLAIM = 19,
    SCENE_VALUE_PLACEMENT_CHANGE = 21,
    SCENE_VALUE_PLACEMENT_RESET = 22,
    SCENE_VALUE_STOP_DISPATCH = 56,
    SCENE_VALUE_REFRESH_BUTTONS = 59,
    SCENE_VALUE_HOVER_SINK = 60,
    SCENE_VALUE_CLIP = 61,
    SCENE_VALUE_VIEW_BOX = 62,
    SCENE_VALUE_CLIPPED_VIEW_BOX = 63,
    SCENE_VALUE_MENU_CONTRIBUTOR = 71,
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

// Flag bits of a camera scene (value 20 is the whole word).
enum : uint32_t {
    CAMERA_SCENE_MOVE_OBJECT = 1u << 1,    // 16
    CAMERA_SCENE_BRIGHTNESS = 1u << 2,     // 17
    CAMERA_SCENE_SELECT = 1u << 3,         // 18
    CAMERA_SCENE_CLAIMED = 1u << 4,        // 19
    CAMERA_SCENE_AUTO_SELECT = 1u << 5,    // 12
    CAMERA_SCENE_DRAG_BITS = (1u << 6) | (1u << 13) | (1u << 15),
    CAMERA_SCENE_PRESS_TAKEN = 1u << 11,   // 24
    CAMERA_SCENE_FRAME2 = 1u << 12,        // 26
    CAMERA_SCENE_FRAME3 = 1u << 14,        // 27
    CAMERA_SCENE_AS_MOTOR = 1u << 16,      // 28
    CAMERA_SCENE_LINKED = 1u << 17,        // 29
    CAMERA_SCENE_CURSOR_SET = 1u << 19,    // 41
    CAMERA_SCENE_PHOTO_OFFSET = 1u << 20,  // 44
    CAMERA_SCENE_FLAG45 = 1u << 21,        // 45
    CAMERA_SCENE_STOP = 1u << 22,          // 56
    CAMERA_SCENE_OVERLAY_ON = 1u << 23,    // 60
};

// What value 71 hands a scene: an object that adds its items to the
// context menu of a click (collected by the scene objects the click
// reaches). Counted: retain and release.
class KAVEM_API SCENE_MENU_CONTRIBUTOR {
public:
    virtual void retain() = 0;
    virtual void release() = 0;
    // Adds the contributor's items to the menu.
    virtual void fillMenu(MENU* menu) = 0;
    virtual const char* name() = 0;

protected:
    virtual ~SCENE_MENU_CONTRIBUTOR() = default;
};

// The record value 14 takes: a handler the scene registers on a scene
// object for one mouse event (codes 768-774 stand for events 513-519).
typedef int (*SCENE_FOREIGN_FUNCTION)(int code, void* eventArgument, void* argument);
struct SCENE_FOREIGN_HANDLER {
    SCENE_FOREIGN_FUNCTION function;
    SCENE_OBJECT* object;
    SCENE_HANDLER_RELEASE release;
    void* argument;
    int code;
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
    // A photo command (kinds of ScenePhotoCommands.h) on the image, null
    // for the scene's photo: the image's command runs unless it is the
    // photo and the photo is hidden; a command on the photo other than a
    // save also runs on the shown lenses with photos of their own. After
    // kinds 0, 1, 2, 5, 6, 7 and 9 on the shown photo the lenses rebuild;
    // 0 and 2 set the placement to the inverse of the photo's camera
    // position, 6 and 9 to the inverse of its transform (with value 53 the
    // marking panel first builds a contour of the photo, and a transform
    // not of mode 2 sounds the move error); the view repaints and, while
    // the scene is current and the kind not 7, SCENE_EVENT_PHOTO is raised.
    void photoCommand(OBJECT* image, int kind) override;
    // Prints that it is not built; does nothing.
    void removeControl(OBJECT* strip) override;
    void updateLayout() override;
    // A handle, or a set when the object is shown more than once; with
    // create an object not shown is added. Null when none.
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override;
    SCENE_HANDLE* getSelection() override;
    // Own values: 30 (written, text) saves the scene picture to the file as
    // a bitmap with its photo block and, when written, the host keeps the
    // path (refused when not written); 2 the strip host (pointer, type 5 only); 6, 7 the mouse
    // point (centred picture coordinates); 38, 39 the pixel sizes; 22
    // (written) every current scene object gets a null placement unless
    // the host's Deactivate button is pressed; 57 (written, pointer) links
    // the object to the anchor, so that it goes with the scene.
    int getValue(int id, int type, void* buffer) override;
    int setValue(int id, int type, void* buffer) override;

    // The context menu (value 3): "Select" and "Visualization" while the
    // host shows scene objects, "Photo", "Create lens" and "Mouse".
    void fillContextMenu(MENU* menu);
    // One mouse event (value 13): the scene objects reached by rank get
    // its events, the menu contributors they hand in open one popup, the
    // automatic selection runs, and a right press opens the lens's or the
    // scene's menu once per press.
    void mouseEvent(const SCENE_MOUSE_RECORD& record);
    // One hover pass (value 69): the claiming objects draw into a new
    // list; when it differs from what the overlay holds the overlay takes
    // it and the scene is refreshed.
    void hoverPass(const SCENE_MOUSE_RECORD& record);
    void releaseMenuContributors();
    // Opens the contributors' popup: one fills it, several get a submenu
    // each under their name.
    void showMenuContributors();
    // A lens of size x size pixels and the resolution, centred on the
    // mouse point; null for a resolution not in the table.
    SCENE_LENS* createLens(int size, int resolutionId);
    // The lens under the mouse point (not hidden), or null.
    SCENE_LENS* lensAtMouse();

    uint32_t flags = 0;
    // The sink of the hover pass that runs; null between passes.
    LINE_LABEL_SINK* overlayPointer = nullptr;
    Gr_box* clip = nullptr;
    PhotoDevice* photoSource = nullptr;
    // The embedded overlay drawn while value 60 is on.
    LINE_LABEL_OVERLAY overlay;
    std::vector<SCENE_MENU_CONTRIBUTOR*> contributors;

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

// Reads the file (by its extension) into the scene's photo: on success the
// photo takes the file's name and, when the file carries a camera
// placement, the scene's placement becomes its inverse (flags 0); then the
// scene's photo command 7 runs. A file that cannot be read changes
// nothing: false.
KAVEM_API bool LoadScenePhoto(SCENE_PANEL* scene, const char* path);

// The strip host a scene gives as its value 2 (null when it gives none);
// with partner set, the host's partner when it is linked.
KAVEM_API SCENE_STRIP_HOST* GetSceneStripHost(SCENE_PANEL* scene, int partner);
