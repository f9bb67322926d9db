#pragma once
// The action sphere (type 0x0B01): the live video window of the desktop
// with its camera picture, title-bar buttons and record "AS03", which also
// carries a 3-D scene view for its window control; and the window control: a panel that lists the scene's objects in rows of
// 24 pixels, scrolls them, makes its scene the active one and adds
// lenses. Window controls are linked to WindowControlList and stored as
// record "WC01" after the panel record. Each has a companion scene panel
// through which the rest of the engine reaches the scene.
//
// Main thread only.

#include "KavemApi.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "scan/Scene3D.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"

#include <memory>
#include <string>
#include <vector>

class BITMAP_CONTROL;
class IMAGE_CANVAS;
class PANEL;
class PHOTO_OVERLAY;
class PICTURE_CONTROL;
class PHOTO_VIEW;
class PHOTO_VIEW_CONTROL;
class TEXT_LABEL;
class CLIP_AREA;
class GROUP_BUTTON;
class IMAGE_BUTTON;
class RADIO_GROUP;
class SCROLL_BAR;
class TOGGLE_BUTTON;
class WIDGET;
class WINDOW_CONTROL;
class WINDOW_ROW;

enum : int {
    SCENE_WINDOW_TYPE = 0x0B01,
    ACTION_SPHERE_TYPE = SCENE_WINDOW_TYPE,
    PHOTO_CONTROL_PANEL_TYPE = 0x0423,
    LIVE_VIDEO_RESOLUTIONS = 8,
    WINDOW_ROW_HEIGHT = 24,
    SCENE_FIELD = 16,        // model units across a scene picture
    SCENE_BACKGROUND = 255,  // the scene form's background colour
    WINDOW_CONTROL_WIDTH = 290,
};

// The photo resolutions of a live video window by index: width = height.
KAVEM_API int LiveVideoSide(int index);

// A window of the desktop with a 3-D scene view for its window control,
// and a live photo source shown by a video view. The live video window
// (made at a resolution, or by the project reader) has a title bar of
// buttons: window menu, size, live video switch "V", the title field
// "SCREEN Control %i" and hide; its size is picture + (2, 26). The scene
// form (any size, a "Window control" button) is the older reader's action
// window and the desktop's "Scene window".
class KAVEM_API ACTION_SPHERE : public SYSTEM_PANEL {
public:
    // The scene form. Linked to WindowObjectsRoot.
    ACTION_SPHERE(int left, int top, int width, int height, const char* title);
    // A live video window at (left, top), numbered by the process-wide
    // counter, fitted to the resolution index.
    ACTION_SPHERE(int left, int top, int resolution);
    // For the project reader: the controls and source; awake joins the set.
    ACTION_SPHERE();
    // Leaves the set; its window controls and the source go first.
    ~ACTION_SPHERE() override;

    int getType() const override;
    const char* getTypeName() const override;
    // The name label's text; the title while it is empty.
    const char* getName() const override;
    // The name label takes the text (null: empty) and is redrawn.
    void setName(const char* name) override;
    // The window base's size + both texts + one reference + 8n + 352.
    int getSize(STREAM& stream) override;
    // "AS02" or "AS03"; a bad resolution index, picture size or filter
    // count throws the stream error before anything changes.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;
    // Fits the picture to the area (width + dx - 2) x (height + dy - 26):
    // the largest resolution inside it; 0 when none fits.
    int resizeBy(int dx, int dy) override;
    int inDragArea(int x, int y) override;

    // A window control opened at (its left, its top + 8) with the row count.
    WINDOW_CONTROL* openControl(int rows = 5);
    // The first window control (or another panel) of the window, not its
    // photo control panel; null when none.
    PANEL* controlPanel() const;
    // Every photo control panel of the window shows the scale.
    void updatePhotoPanels();
    // Leaves the set, destroys the control panel and the window.
    void close();
    // The size button's step: the next resolution after the present one.
    void stepSize();
    // Resizes to a picture of side s, repainting what it uncovered.
    void chooseSize(int side);
    // The live video switch is on.
    bool isLive() const;
    // The device's picture into the source photo and a redraw (live
    // refresh); false when no photo was taken.
    bool takeLivePicture();
    bool isLiveVideo() const { return videoView != nullptr; }
    // Draws the painters of the scene's figure views under the camera:
    // the picture's shorter side spans SCENE_FIELD model units at lens zoom
    // 1, centred.
    void drawScene(IMAGE_CANVAS& canvas);
    // The scene's picture anew: the scene form's on its background, the
    // live window's over its photo.
    void redrawScene();
    // A click on pixel (x, y) of the scene form's picture: the ray from the
    // camera through it goes to the view click handlers of the window's
    // controls; the scene is redrawn when one took it (answer 1), else 0.
    int clickScene(int x, int y);

    SCENE_VIEW view;
    SCENE_3D scene;
    std::string title;
    std::string nameText;
    BASIS placement;
    int kind = 0;
    int sizes[2] = {256, 256};
    int resolution = 2;
    std::unique_ptr<PHOTO_VIEW> source;
    std::unique_ptr<PHOTO_VIEW_CONTROL> videoView;
    BITMAP_CONTROL* controlButton = nullptr;
    BITMAP_CONTROL* menuButton = nullptr;
    BITMAP_CONTROL* sizeButton = nullptr;
    GROUP_BUTTON* liveSwitch = nullptr;
    BITMAP_CONTROL* titleField = nullptr;
    BITMAP_CONTROL* hideButton = nullptr;
    std::unique_ptr<PICTURE_CONTROL> scenePicture;  // the scene form's picture
    std::unique_ptr<PHOTO_OVERLAY> sceneOverlay;  // the live window's figures

private:
    void buildLiveControls();
    void fitScenePicture();
    void fitPicture(int width, int height);
    // Pixels per model unit on a canvas of that size.
    double pixelScale(int width, int height);
    BASIS storedPosition;  // the camera position of the record read
};

using SCENE_WINDOW = ACTION_SPHERE;

// A live video window whose left edge is 128 pixels left of the mouse and
// top 8 above, at resolution index 2, brought to the front.
KAVEM_API ACTION_SPHERE* OpenLiveVideoWindow();
// The live video windows, oldest first.
KAVEM_API std::vector<ACTION_SPHERE*> LiveVideoWindows();
// The engine-wide group of the live video switches (capacity 1).
KAVEM_API RADIO_GROUP* LiveVideoSwitchGroup();
// The "SCREEN Control %i" counter's next number (tests).
KAVEM_API int NextLiveVideoNumber();
// The live video windows' type, the live refresh (photo command 6), the
// setXlat command and the chip panel's photo windows.
KAVEM_API void InstallLiveVideoWindows();

// The window control's face to the scene framework.
class KAVEM_API WINDOW_CONTROL_SCENE : public SCENE_PANEL {
public:
    explicit WINDOW_CONTROL_SCENE(WINDOW_CONTROL* control);

    OBJECT* getPanel() override;
    OBJECT* getPicture() override;
    // The lens zoom (GetViewZoom); setting it rescales the view.
    double getScale() override;
    double setScale(double scale) override;
    // The view's update flags gain 4.
    void refresh() override;
    // The object's row, shown, and the scene redrawn; no scene object is
    // made (null).
    SCENE_OBJECT* addObject(OBJECT* object) override;

    void addRow(OBJECT* object);
    void removeRows(OBJECT* object);
    // "Remove SAC not yet implemented\n" through the print function.
    void removeCommand();
    // Property 1: view flag bit 3; 38 and 39: the view's two settings (256
    // without a view). Other ids answer 0 and set nothing.
    int getProperty(int id) const;
    void setProperty(int id, int value);

    WINDOW_CONTROL* control;
};

// Decides whether a factory makes a row for an object (nonzero: it does),
// and makes it: the new row, which the control then owns; null makes none.
using WINDOW_ROW_TEST = int (*)(const OBJECT* object);
using WINDOW_ROW_FACTORY = WINDOW_ROW* (*)(WINDOW_CONTROL* control, OBJECT* object);
// Appends a pair to the registry; the first test that accepts wins.
KAVEM_API void RegisterWindowRowFactory(WINDOW_ROW_FACTORY factory, WINDOW_ROW_TEST test);

class KAVEM_API WINDOW_CONTROL : public EDIT_PANEL, public WINDOW_CONTROL_ROWS {
public:
    // 290 x (rows x 24 + 72) at (x - 160, y - 8), titled by the scene
    // window's title without its first seven characters, with the two axis
    // rows; its panels switch is pressed.
    WINDOW_CONTROL(SCENE_WINDOW* sceneWindow, int x, int y, int rows);
    // For the project reader: read lays it out.
    WINDOW_CONTROL();
    ~WINDOW_CONTROL() override;

    int getType() const override;
    const char* getTypeName() const override;
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;
    // "Load Photo Series" (the station's photo series command; nothing
    // without one), then the panel's items.
    void fillSystemMenu(MENU* menu) override;

    // WINDOW_CONTROL_ROWS
    void addEntry(OBJECT* object) override;
    void removeEntries(OBJECT* object) override;
    void refreshEntries(OBJECT* object) override;
    int isActive() const override { return active; }
    void applyTransform(const CONFORM& conform) override;
    void finishTransform() override;

    // The row of the object (a link object stands for its target), made by
    // the first factory that accepts it; null for null or none. made tells
    // whether it is new.
    WINDOW_ROW* findOrAddEntry(OBJECT* object, bool* made = nullptr);
    int hasRow(OBJECT* object) const;
    // Refused when the first row would come below the container's top or,
    // upwards, the last row above its bottom: 0; else 1.
    int scrollBy(int dy);
    void updateScrollBar();
    // The scroll bar was dragged by delta pixels.
    void scrollDragged(int* delta);
    // A new lens of magnification m x m as a row.
    void addLens(double m);
    // The y of the next row.
    int nextRowY() const { return listBottom; }
    int containerTop() const;
    int containerBottom() const;  // exclusive
    const std::vector<WINDOW_ROW*>& getRows() const { return rows; }
    SCENE_WINDOW* getSceneWindow() const { return sceneWindow; }
    SCENE_3D* scene() const { return sceneWindow ? &sceneWindow->scene : nullptr; }

    std::unique_ptr<RADIO_GROUP> rowGroup;
    std::vector<WINDOW_ROW*> rows;  // ring order
    int listTop = 64;
    int listBottom = 64;
    SCROLL_BAR* scrollBar = nullptr;
    int active = 0;
    std::unique_ptr<CLIP_AREA> rowContainer;
    SCENE_VIEW* view = nullptr;
    GROUP_BUTTON* panelsSwitch = nullptr;
    WIDGET* movement = nullptr;
    TOGGLE_BUTTON* grid = nullptr;
    TOGGLE_BUTTON* showAll = nullptr;
    IMAGE_BUTTON* up = nullptr;
    IMAGE_BUTTON* down = nullptr;
    std::unique_ptr<WINDOW_CONTROL_SCENE> scenePanel;

private:
    void buildControls();
    void buildRowArea(int rowCount);
    void attachScene(SCENE_WINDOW* window);
    void deleteRow(WINDOW_ROW* row);
    SCENE_WINDOW* sceneWindow = nullptr;
    int storedActive = 0;
};

// The title a window control takes from its scene window's title: without
// its first seven characters, empty when shorter.
KAVEM_API std::string WindowControlTitle(const char* sceneTitle);
// The open window controls, oldest first.
KAVEM_API std::vector<WINDOW_CONTROL*> OpenWindowControls();
// The engine-wide group of the panels switches.
KAVEM_API RADIO_GROUP* WindowControlGroup();
// Registers the window-control type, the row factories, the builders of
// older project files' action windows and the desktop "Scene window" item.
KAVEM_API void InstallWindowControls();
