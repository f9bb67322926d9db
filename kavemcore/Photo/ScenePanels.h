#pragma once
// The registry of scene panels: every scene panel links itself to
// SceneRoot while it lives, and ForEachScenePanel walks them. SCENE_PANEL
// is the face of a scene window that the rest of the engine talks to: the
// photo it shows, its photo conversion chain, its scale and its redraw.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "devoru/Devoru.h"

#include <cstdint>

class ViewChannelTable;
class SCENE_OBJECT;
class BASIS;
class CONFORM;
struct Gr_box;
class VIEW_TRANSFORM;
struct MOUSE_CURSOR;

enum : int {
    SCENE_PANEL_FIRST_TYPE = 0x2200,
    SCENE_PANEL_LAST_TYPE = 0x22FF,
};

// Scene panels are linked to it.
KAVEM_API extern OBJECT SceneRoot;

// Engine events of the scenes.
enum : int {
    SCENE_EVENT_PHOTO = 7938,   // a scene's photo or frames changed
    SCENE_EVENT_FRAMES = 7964,  // the photo frames changed
};

// The scene values the base answers (see SCENE_PANEL::getValue).
enum : int {
    SCENE_VALUE_DRAW_BIT11 = 1,
    SCENE_VALUE_FRAME1 = 10,
    SCENE_VALUE_CAPTURE_MODE = 11,
    SCENE_VALUE_MENU_OPENED = 23,
    SCENE_VALUE_MENU_OPEN = 24,
    SCENE_VALUE_FRAME2 = 26,
    SCENE_VALUE_FRAME3 = 27,
    SCENE_VALUE_DRAW_BIT12 = 36,
    SCENE_VALUE_HOLDER_PLANE = 37,
    SCENE_VALUE_PIXEL_X = 38,
    SCENE_VALUE_PIXEL_Y = 39,
    SCENE_VALUE_CURSOR = 40,
    SCENE_VALUE_CURSOR_SET = 41,
    SCENE_VALUE_CAPTURE_SIZE = 42,
    SCENE_VALUE_FLAG45 = 45,
    SCENE_VALUE_COLOUR = 46,
    SCENE_VALUE_DRAW_BIT0 = 51,
    SCENE_VALUE_DRAW_BIT1 = 52,
    SCENE_VALUE_DRAW_BIT2 = 53,
    SCENE_VALUE_ADD_OBJECT = 57,
    SCENE_VALUE_MOUSE_TOOL = 58,
    SCENE_VALUE_DRAW_FIELD = 64,
    SCENE_VALUE_MANUAL_TOOLS = 65,
    SCENE_VALUE_KEY = 66,
    SCENE_VALUE_DRAW2_BIT4 = 68,
    SCENE_VALUE_USER_OBJECT = 70,
};

// The station's drawing option words: SceneDrawFlags starts at 1,
// SceneDrawFlags2 at 0.
KAVEM_API extern uint32_t SceneDrawFlags;
KAVEM_API extern uint32_t SceneDrawFlags2;
// The scene colour's three bytes (the first is bits 16-23 of value 46);
// 0x00FF00 at start.
KAVEM_API extern uint8_t SceneColour[3];
// Stands for the holder plane in scenes (value 37).
KAVEM_API extern OBJECT HolderPlaneObject;
// The object stored through value 70; null once it was deleted.
KAVEM_API OBJECT* GetSceneUserObject();

// One scene object, or a set of them, as findSceneObjects and
// getSelection answer: visible is state bits 0 and 1, selected bits 2
// and 3. Values 1 (visible) and 2 (selected) read and write the same.
class KAVEM_API SCENE_HANDLE : public OBJECT {
public:
    virtual int isVisible() = 0;
    virtual void setVisible(int on) = 0;
    virtual int isSelected() = 0;
    virtual void setSelected(int on) = 0;
    // The engine object shown (a set: its first member's).
    virtual OBJECT* engineObject() = 0;
    virtual int getValue(int id, int type, void* buffer) = 0;
    virtual int setValue(int id, int type, void* buffer) = 0;
};

class KAVEM_API SCENE_PANEL : public OBJECT {
public:
    // Linked to SceneRoot.
    SCENE_PANEL();
    // Leaves SceneRoot.
    ~SCENE_PANEL() override;

    int getType() const override;  // 0x2200
    const char* getTypeName() const override;
    // The name of the hosting panel.
    const char* getName() const override;

    // The panel that hosts the scene; null here.
    virtual OBJECT* getPanel();
    // The photo the scene shows (a PHOTO_IMAGE); null here.
    virtual OBJECT* getPicture();
    // The conversions applied to photos taken or loaded into the scene;
    // null here.
    virtual ViewChannelTable* getConversions();
    // The scene's scale; 1 here.
    virtual double getScale();
    // Sets the scale and answers it; here the argument is ignored and 1
    // answered.
    virtual double setScale(double scale);
    // The scene's model placement; null here.
    virtual BASIS* getBasis();
    // Redraws the scene; nothing here.
    virtual void refresh();
    // Shows an engine object and answers the scene object made; null here.
    virtual SCENE_OBJECT* addObject(OBJECT* object);
    // Takes the object's scene objects out; 0 here.
    virtual int removeObject(OBJECT* object);
    // Takes a control strip out; nothing here.
    virtual void removeControl(OBJECT* strip);
    // Lays the object columns out again; nothing here.
    virtual void updateLayout();
    // Brings the view back to its start (area null: the whole picture; the
    // callers' modes are 0 and 7); nothing here.
    virtual void resetView(const Gr_box* area, int mode);
    // A new scene object for the object by the registered factories.
    SCENE_OBJECT* createSceneObject(OBJECT* object);
    // The scene objects showing the object (made when create is set and
    // there is none); the caller deletes the answer. Null here.
    virtual SCENE_HANDLE* findSceneObjects(OBJECT* object, int create);
    // The selected scene objects, null when none; the caller deletes it.
    // Null here.
    virtual SCENE_HANDLE* getSelection();
    // Runs a photo command on an image shown in the scene; nothing here.
    virtual void photoCommand(OBJECT* image, int kind);
    // Reads value id as the type asked (PropertySet.h types) into buffer:
    // 0 done, 1 refused. Kinds answer their own ids and hand the others
    // here. The base's ids (id, own type):
    //   1, 36, 51, 52, 53 bool: bits 11, 12, 0, 1, 2 of SceneDrawFlags;
    //   58 int: bit 6; 64 int: bits 26-27; 68 bool: bit 4 of
    //   SceneDrawFlags2; a write of these raises EVENT_SETTINGS_CHANGED.
    //   37 bool: the holder plane is shown; 38, 39 double: the camera's
    //   pixel sizes (read only); 46 int: the scene colour; 65 pointer: the
    //   manual-tools worker (read only); 70 pointer, in type 5 only: the
    //   scene's user object.
    //   Writes only: 23 pointer, the context menu opened (value 24 is true
    //   while it is open; answers 1); 40 pointer, a cursor picture (null:
    //   the busy cursor); 57 refused with a warning; 66 int, a key (Escape
    //   drops the selection).
    // Other ids are refused.
    virtual int getValue(int id, int type, void* buffer);
    virtual int setValue(int id, int type, void* buffer);
};

// The object as a scene panel; null for other objects.
KAVEM_API SCENE_PANEL* AsScenePanel(OBJECT* object);

// 1 for a non-null object of type code 0x2200-0x22FF.
KAVEM_API int IsScenePanel(const OBJECT* object);

// A scene's yes/no value; 0 for other objects and when the scene refuses
// it.
KAVEM_API int ReadSceneFlag(OBJECT* object, int id);
// Writes a scene's yes/no value: the scene's answer (0 done, 1 refused);
// 0 for other objects.
KAVEM_API int WriteSceneFlag(OBJECT* object, int id, int value);

// Answers non-zero to stop the walk.
typedef int (*SCENE_PANEL_VISITOR)(OBJECT* panel, void* user);

// Calls visit (panel, user) for each scene panel linked to SceneRoot, in
// link order, until one answers non-zero. Answers the number of panels
// visited, the stopping one included; a null visit only counts them.
KAVEM_API int ForEachScenePanel(SCENE_PANEL_VISITOR visit, void* user);
// The visitor that redraws each scene panel (refresh); never stops the walk.
KAVEM_API int RefreshScenePanelView(OBJECT* panel, void* user);

// setValue (id, type, buffer) on every scene panel; answers the number of
// panels.
KAVEM_API int SendValueToScenePanels(int id, int type, void* buffer);
// Negates boolean value id of the panel (a refused read or write is the
// answer), then redraws every scene panel for ids 1 and 36, else the
// panel, and wakes the main loop. 0 when done.
KAVEM_API int ToggleSceneValue(SCENE_PANEL* panel, int id);
// Redraws the scene panels whose boolean value id reads true, raises
// SCENE_EVENT_PHOTO and SCENE_EVENT_FRAMES and wakes the main loop.
KAVEM_API void RefreshScenePanelsShowing(int id);
// The same for the frames 1, 2 and 3 (values 10, 26, 27) and value 45.
KAVEM_API void RefreshFrame1Scenes();
KAVEM_API void RefreshFrame2Scenes();
KAVEM_API void RefreshFrame3Scenes();
KAVEM_API void RefreshFlag45Scenes();

// Move options 0-3 (0 an optimisation handles moves, 1 the scene basis
// stays, 2 a refused move sounds, 3 move only once); 2 and 3 are on at
// start. Get answers 0 for other numbers; set ignores them.
KAVEM_API int GetSceneMoveOption(int option);
KAVEM_API void SetSceneMoveOption(int option, int on);

// Adds the object to a context menu so that it lives as long as the menu
// (the desktop installs it; value 23 does nothing without it).
typedef void (*SCENE_MENU_DEPENDENT)(void* menu, OBJECT* object);
KAVEM_API void SetSceneMenuDependentAdder(SCENE_MENU_DEPENDENT adder);

class PLACEMENT_MOVER;
// The scene's placement P becomes P after the inverse of the motion
// (P o C^-1), flags bit 0 set. Nothing without a scene or a placement.
KAVEM_API void MoveScenePlacement(SCENE_PANEL* scene, const BASIS& motion);
// A mover of the scene's placement, owned by the caller; it moves nothing
// once the scene is gone.
KAVEM_API PLACEMENT_MOVER* NewScenePlacementMover(SCENE_PANEL* scene);

// The mouse-event record a scene view hands its scene (values 13 and 69):
// the mouse point (centred picture coordinates), the buttons word (0x101
// right press, 0x100 right release, 0x404 left press, 0x400 left release)
// and a flag byte (bits 4-5 the mouse moved; bits 0-1 raise the dispatch
// limits).
struct SCENE_MOUSE_RECORD {
    int x = 0;
    int y = 0;
    int buttons = 0;
    uint8_t flags = 0;
};
// What a scene object gets with a mouse event: the point in model space,
// the ray through it towards the viewer (a unit vector in model space),
// the model length of one picture pixel, and the record.
struct SCENE_MOUSE_POINT {
    double x = 0, y = 0, z = 0;
    const SCENE_MOUSE_RECORD* record = nullptr;
    DEVORU direction = DEVORU(1, 0, 0);
    double pixel = 1;
};
// The values through which a scene view reports the mouse.
enum : int {
    SCENE_VALUE_MOUSE_X = 6,
    SCENE_VALUE_MOUSE_Y = 7,
    SCENE_VALUE_MOUSE_MOVED = 8,
    SCENE_VALUE_MOUSE_RECORD = 13,
    SCENE_VALUE_MOUSE_HOVER = 69,
};
// Engine event: a scene's basis moved.
enum : int { SCENE_EVENT_BASIS_MOVED = 7952 };

// The model point under a scene point (scene pixels): the scene's pixel
// lengths (values 38, 39, used above 1e-6 in size) give the picture
// plane, the placement's inverse the model; the ray is the view's depth
// axis, the pixel length that of value 38 over the placement's scale.
KAVEM_API void SceneModelPoint(SCENE_PANEL* scene, const BASIS& placement, double x, double y,
                               SCENE_MOUSE_POINT* out);
// The basis state shown on a Reset-basis button: 1 without a photo or a
// camera placement on it; 2 when the scene basis undoes the photo's
// stored placement; 3 when it undoes the holder transform and the mode is
// 2; else 0.
KAVEM_API int SceneBasisState(SCENE_PANEL* scene);
// The palette index of a basis state's colour: dark red, olive, green,
// light green.
KAVEM_API int SceneBasisStateColour(int state);
// A placement change of the scene (value 21). When objects are given, the
// current ones (getPlacement true) take it in model coordinates, unless
// move options 0 and 3 are both on (then option 2 plays the move error
// sound); with any current object the scene basis stays. Otherwise,
// unless option 1 is on, the basis becomes change o basis (the change's
// scale dropped when the product exceeds 100), through
// ConstrainCameraPlacement with asMotor; the scene refreshes and
// SCENE_EVENT_BASIS_MOVED is raised. Answers whether the basis moved.
KAVEM_API bool ChangeScenePlacement(SCENE_PANEL* scene, const CONFORM& change, SCENE_OBJECT* const* objects,
                                    int count, bool asMotor);
// The photo frames under a scene's mouse point (centred picture
// coordinates, through the view's transformation), tried in the order 1,
// 3, 2 among those shown (shown[0] frame 1, [1] frame 3, [2] frame 2),
// frames 3 and 2 only while no bit of cursorBits is set in the flags;
// the edges found go to the scene as a cursor (value 40) through cursor.
// True when a frame drag took the event.
typedef const MOUSE_CURSOR* (*SCENE_EDGE_CURSOR)(int edges, void* data);
KAVEM_API bool HandleSceneFrames(SCENE_PANEL* scene, uint32_t* flags, const VIEW_TRANSFORM& t, int x, int y,
                                 int buttons, const bool shown[3], uint32_t cursorBits, SCENE_EDGE_CURSOR cursor,
                                 void* data);
// The click events of one scene object for a buttons word: 515 on a right
// press, 518 on a right release; then, when chosen or the object's state
// bit 6 is set: 514 and 516 on a left press (else 516 on a right press),
// 517 and 519 on a left release (else 519 on a right release).
KAVEM_API void DispatchSceneClick(SCENE_OBJECT* object, SCENE_MOUSE_POINT* point, int buttons, bool chosen);
// The end of a placement change (value 22): every current object gets a
// null placement.
KAVEM_API void EndScenePlacement(SCENE_OBJECT* const* objects, int count);

// Photo frame 1, 2 or 3 under the mouse at photo pixel (x, y) for a
// scene's flag word (drag running: bit 6, 13 or 15 by frame; 7-10 the
// left, top, right and bottom edge; 11 the press taken). Frame 1 grips an
// edge within 3 pixels inside its box, frame 3 only its bottom edge, frame
// 2 any of its lines; a left press starts the drag, which moves the
// gripped edges (a right or bottom edge dragged past the left or top one
// takes it along) and stores the frame for every scene; a left release
// ends it. edges answers the edges the cursor shows (EDGE_LEFT, EDGE_TOP,
// EDGE_RIGHT, EDGE_BOTTOM). True when the event belonged to a drag.
KAVEM_API bool HandleFrameMouse(int frame, uint32_t* flags, double x, double y, int buttons, int* edges);
