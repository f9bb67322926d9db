#pragma once
// The rows of a window control, one per shown object: a name field, a
// show button, the "Activization" button, a trace button, a remove button
// and a panel button, each 20 x 20 at the row's y + 2. The row makes the
// object's view object and adds it to the scene or takes it out. Rows are
// never stored. FIGURE_PAIR pairs a figure row's view with a second
// figure.
//
// Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"
#include "scan/Scene3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLIP_AREA;
class FIGURE_ENTRY;
class Control;
class GROUP_BUTTON;
class MENU;
class BITMAP_CONTROL;
class TOGGLE_BUTTON;
class WIDGET;
class WINDOW_CONTROL;

enum : int {
    WINDOW_ROW_TYPE = 0x0800,
    FIGURE_ROW_TYPE = 0x0801,
    AXIS_ROW_TYPE = 0x0802,
    GROUP_DEFECT_ROW_TYPE = 0x0803,
    PLANE_ROW_TYPE = 0x0804,
    PROGRAM_ROW_TYPE = 0x0805,
    CONTOUR_ROW_TYPE = 0x0806,
    LENS_ROW_TYPE = 0x0807,
    LIGHT_ROW_TYPE = 0x0808,
    FIGURE_PAIR_TYPE = 0x0620,
    ROW_HIGHLIGHT_COLOUR = 252,
    ROW_FIGURE_COLOUR = 201,
    ROW_CONTOUR_COLOUR = 210,
    ROW_TRACE_COLOUR = 244,
};

// The two-state 20 x 20 picture of the row buttons: border 176, inner
// ring 184, fill 201; the pressed state adds a white check mark.
KAVEM_API const uint8_t* RowButtonPixels();

class KAVEM_API FIGURE_PAIR : public OBJECT {
public:
    // Linked to the global object registry and to the figure.
    explicit FIGURE_PAIR(OBJECT* figure);
    int getType() const override;
    const char* getTypeName() const override;

    // Each getter first drops the references whose link went.
    OBJECT* getFirst();
    OBJECT* getSecond();
    FIGURE_VIEW* getView();
    void setView(FIGURE_VIEW* view);
    // Unlinks the old, links the new (null: none); the view gets its
    // geometry.
    void setFirst(OBJECT* figure);

private:
    void dropGone();
    OBJECT* first = nullptr;
    OBJECT* second = nullptr;
    FIGURE_VIEW* view = nullptr;
};

// For every pair with a view and both figures, the view gets the first
// figure's geometry again.
KAVEM_API void RefreshFigurePairs();

class KAVEM_API WINDOW_ROW : public OBJECT {
public:
    WINDOW_ROW(WINDOW_CONTROL* control, OBJECT* object, const char* activeTip);
    // Removes its view objects and its controls.
    ~WINDOW_ROW() override;

    int getType() const override;
    // The name field shows the object's name again.
    void awake() override;

    // Presses the show button unless it is pressed.
    virtual void show();
    virtual void toggleView() = 0;
    virtual void clickShow();
    virtual int isShown() const;
    virtual void highlightOn();
    virtual void highlightOff();
    virtual void toggleTrace() {}
    virtual void getBasis(BASIS& out);
    virtual void setBasis(const BASIS& basis);
    virtual void setBasisFlags(int flags);
    virtual void setY(int y);
    virtual int getY() const { return y; }
    // (null, 0) here.
    virtual void getState(OBJECT** pair, int* flags);
    virtual void setState(OBJECT* pair, int flags);
    // The link menu of the activization button; nothing here.
    virtual void fillLinkMenu(MENU* menu);

    // Removes every row of the object from the control.
    void remove();
    WINDOW_CONTROL* getControl() const { return control; }

    SCENE_3D* scene;
    GROUP_BUTTON* activeButton;
    OBJECT* object;  // not owned
    int highlighted = 0;
    CLIP_AREA* container;
    BITMAP_CONTROL* nameLabel = nullptr;  // the object's name
    TOGGLE_BUTTON* showButton;
    TOGGLE_BUTTON* traceButton = nullptr;
    WIDGET* removeButton;
    WIDGET* panelButton = nullptr;

protected:
    // Adds the control to the container at its place.
    void place(Control* control);
    // The view object shown, removed from the scene and deleted.
    void dropView(VIEW_OBJECT*& view);
    void addView(VIEW_OBJECT* view);
    WINDOW_CONTROL* control;
    int y;
};

class KAVEM_API FIGURE_ROW : public WINDOW_ROW {
public:
    FIGURE_ROW(WINDOW_CONTROL* control, OBJECT* figure);
    ~FIGURE_ROW() override;
    int getType() const override;

    void toggleView() override;
    void highlightOn() override;
    void highlightOff() override;
    void toggleTrace() override;
    void getBasis(BASIS& out) override;
    void setBasis(const BASIS& basis) override;
    void getState(OBJECT** pair, int* flags) override;
    void setState(OBJECT* pair, int flags) override;
    void fillLinkMenu(MENU* menu) override;

    // The display mode's ray bits (0-3), handed to the bound view.
    void setRay(int ray);
    void setDisplayMode(int mode);
    void setRefraction(double r);
    void setReflections(int n);
    // The show button's menu: pair figures, "Simple figure", and the
    // "Light: %s", "Trace: %s" and "Ray: %s" submenus.
    void fillShowMenu(MENU* menu);
    void fillTraceMenu(MENU* menu);
    void fillPanelMenu(MENU* menu);
    // Gives the figure the rotation of an octahedron orientation (0-5:
    // "1+", "1-", "2+", "2-", "3+", "3-"), keeping its shift and scale;
    // the figure's dependants follow.
    void orient(int index);

    std::unique_ptr<FIGURE_PAIR> pair;
    int viewMode = 0;  // 0 normal, 1 simple, 2 simple restored
    FIGURE_VIEW* view = nullptr;
    RAY_TRACE_VIEW* trace = nullptr;
    double refraction = 1.0;
    int reflections = 0;
    int displayMode = 0;
    int traceColour = ROW_TRACE_COLOUR;
};

class KAVEM_API AXIS_ROW : public WINDOW_ROW {
public:
    AXIS_ROW(WINDOW_CONTROL* control, OBJECT* axis);
    ~AXIS_ROW() override;
    int getType() const override;
    void toggleView() override;
    void getBasis(BASIS& out) override;
    // Composes the basis with the stored one.
    void setBasis(const BASIS& basis) override;
    void fillLinkMenu(MENU* menu) override;

    VIEW_OBJECT* view = nullptr;
    BASIS basis;
};

// Layers (a layer view in the layer's two plane colours, both the
// highlight colour while highlighted; "Control panel" on the panel button)
// and group defects (a view with a refraction index that the trace button
// switches between 1 and the global index; the panel button opens the
// defect's panel).
class KAVEM_API SHAPE_ROW : public WINDOW_ROW {
public:
    SHAPE_ROW(WINDOW_CONTROL* control, OBJECT* object, VIEW_OBJECT_KIND kind);
    ~SHAPE_ROW() override;
    int getType() const override;
    void toggleView() override;
    void highlightOn() override;
    void highlightOff() override;
    void toggleTrace() override;
    // Layers: window controls and "Axis", or "Not objects for link".
    void fillLinkMenu(MENU* menu) override;
    void fillPanelMenu(MENU* menu);

    VIEW_OBJECT_KIND kind;
    SHADED_VIEW* view = nullptr;
    double refraction = 1.0;

private:
    void colour();
};

// Contours, lenses, piles (a program view of its chips on this scene
// window, highlighted with the row) and lights: a coloured view; the panel
// button opens the lens panel for lenses, the "Contour display" menu
// of the engine's contour options for contours and a menu with "Control
// panel" (the light panel) for lights.
class KAVEM_API SIMPLE_ROW : public WINDOW_ROW {
public:
    SIMPLE_ROW(WINDOW_CONTROL* control, OBJECT* object, VIEW_OBJECT_KIND kind);
    ~SIMPLE_ROW() override;
    int getType() const override;
    void toggleView() override;
    void highlightOn() override;
    void highlightOff() override;
    // Lenses: the size is the basis scale, the position fractions move by
    // the shift (y against the second component), kept in [0, 1]. Lights
    // move by the basis and compute their rays.
    void setBasis(const BASIS& basis) override;
    // Piles: the pile's drawing mode (4 while dragged, 0 after).
    void setBasisFlags(int flags) override;
    // Contours: the switches of ContourDisplayOptions.
    void fillPanelMenu(MENU* menu);

    VIEW_OBJECT_KIND kind;
    SHADED_VIEW* view = nullptr;

private:
    int normalColour() const;
    void colour();
};

// The rotations of the octahedron orientations, 0-5 as FIGURE_ROW::orient.
KAVEM_API SPIN OrientationRotation(int index);
// The figure turned about its own position to orientation index (0-5).
KAVEM_API void OrientFigureBy(FIGURE_ENTRY* figure, int index);

// The figures linked to the figure registry root, in link order.
KAVEM_API std::vector<OBJECT*> RegistryFigures();
// Links child under parent, or, when parent holds it already, removes
// those links.
KAVEM_API void ToggleLinkedChild(OBJECT* parent, OBJECT* child);
// MENU_ITEM_EMPHASISED when parent holds child, else 0.
KAVEM_API int LinkedChildFlags(OBJECT* parent, OBJECT* child);

// 1 for type codes 0x0800-0x08FF.
KAVEM_API int IsWindowRow(const OBJECT* object);
// The row factories: figures, layers, group defects, contours, lenses,
// piles and lights.
KAVEM_API void RegisterWindowRowFactories();
// The display-mode names.
KAVEM_API const char* RayModeName(int value);
KAVEM_API const char* LightModeName(int value);
KAVEM_API const char* TraceModelName(int value);
