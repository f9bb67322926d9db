#pragma once
// Scene objects: one per engine object shown in a scene, made by the
// factory registered for it, with the drawer that draws it into the scene
// view. Factories are registered at engine start-up; the later
// registration wins. Main thread only.

#include "KavemApi.h"
#include "devoru/Devoru.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class CANVAS;
class Control;
class DesktopWindow;
class FontMetrics;
class SCENE_OBJECT;
class SCENE_PANEL;
struct Gr_box;
struct MOUSE_CURSOR;

// What a scene view hands its drawers with each draw: how zoomed picture
// positions turn into photo pixels. flags bit 0: matrix (a 2 x 2 scale
// matrix) is valid; bit 1: photoTransform (the camera's current photo
// transformation) is.
struct DRAW_SCALE {
    int32_t flags = 0;
    double matrix[4] = {0, 0, 0, 0};
    void* photoTransform = nullptr;
    double centreX = 256.0;  // the photo pixel at the centre of what is drawn
    double centreY = 256.0;
    double stepX = 1.0;  // photo pixels per zoomed pixel
    double stepY = 1.0;
};

// Draws a shown object. The view placement maps a model point P to
// Q = scale R(P) + shift; the screen point is (c + a Q.y, d - b Q.z).
class KAVEM_API SCENE_DRAWER {
public:
    SCENE_DRAWER() = default;
    SCENE_DRAWER(const SCENE_DRAWER&) = delete;
    SCENE_DRAWER& operator=(const SCENE_DRAWER&) = delete;

    // Answers 0.
    virtual int query(int id, void** out);
    virtual void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) = 0;
    // Answers 0.
    virtual int queryMore(int id, void** out);
    virtual ~SCENE_DRAWER();
    virtual void reserved();
    // Non-zero when the drawer wants the scene picture repainted; 0 here.
    virtual int needsRepaint();
    // The pass it draws in: below 1 first, 1 second, above 1 last; 0 here.
    virtual int order();
    // The scene view's draw: the placement, the camera's pixel lengths,
    // the drawing centre and the scale record (null when it holds
    // nothing). Here draw with a = 256 / pixelLengthX, b = 256 /
    // pixelLengthY (each 256,000,000 for a length not above 1e-6).
    virtual void drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                            double centreX, double centreY, const DRAW_SCALE* scale);
};

// 1 / length, or 1,000,000 when |length| is not above 1e-6.
KAVEM_API double InversePixelLength(double length);

// Where a scene view draws its objects: a palette colour, points and
// lines in screen pixels (solid, or in the view's second style for hidden
// edges), and the projection of a placed model point. The projection
// values (a, b, c, d) give the screen point (c + a Q.y, d - b Q.z) of the
// placed point Q.
class KAVEM_API SCENE_VIEW_PAINTER {
public:
    SCENE_VIEW_PAINTER() = default;
    SCENE_VIEW_PAINTER(const SCENE_VIEW_PAINTER&) = delete;
    SCENE_VIEW_PAINTER& operator=(const SCENE_VIEW_PAINTER&) = delete;
    virtual ~SCENE_VIEW_PAINTER();

    virtual void setColour(int index) = 0;
    virtual void point(int x, int y) = 0;
    virtual void line(double x0, double y0, double x1, double y1) = 0;
    virtual void secondLine(double x0, double y0, double x1, double y1) = 0;
    // n points joined in order; here as n - 1 solid lines.
    virtual void polyline(const double* xy, int n);
    // The placed point Q = placement(p) on the screen.
    virtual void project(const CONFORM& placement, const DEVORU& p, double* x, double* y);
    // One filled pixel row from left to right; here a solid line.
    virtual void span(int y, int left, int right);
    // The box with inclusive corners; here one span per row.
    virtual void fillRect(int left, int top, int right, int bottom);
    // An integer line; here a solid line.
    virtual void intLine(int x0, int y0, int x1, int y1);
    // Text with its top-left corner at (x, y) in the font (null: the
    // default) and colour; here nothing (the painter has no glyphs).
    virtual void text(int x, int y, const char* text, const FontMetrics* font, int colour);

    double a = 1, b = 1, c = 0, d = 0;
    // The drawing area in pixels from (0, 0); 0 while not known.
    int width = 0, height = 0;
};

// A scene view painter over a canvas: lines in real coordinates, second
// lines dotted (one pixel in four), spans as integer lines. A picture
// canvas gives its size.
class KAVEM_API CANVAS_VIEW_PAINTER : public SCENE_VIEW_PAINTER {
public:
    explicit CANVAS_VIEW_PAINTER(CANVAS& canvas);

    void setColour(int index) override;
    void point(int x, int y) override;
    void line(double x0, double y0, double x1, double y1) override;
    void secondLine(double x0, double y0, double x1, double y1) override;
    void span(int y, int left, int right) override;
    void fillRect(int left, int top, int right, int bottom) override;
    void intLine(int x0, int y0, int x1, int y1) override;
    void text(int x, int y, const char* text, const FontMetrics* font, int colour) override;

    CANVAS& canvas;
};

// A pick ray in world coordinates with the view's pick tolerance.
struct KAVEM_API SCENE_PICK {
    DEVORU origin{0, 0, 0};
    DEVORU direction{1, 0, 0};
    double tolerance = 0;
};

// The queries and commands a scene view answers its objects, by (code,
// group). Both answer 0 when the view does not know the pair.
class KAVEM_API SCENE_VIEW_HOST {
public:
    virtual ~SCENE_VIEW_HOST();
    virtual intptr_t query(int code, int group, void* argument) = 0;
    virtual intptr_t command(int code, int group, void* argument) = 0;
};

enum : int {
    SCENE_QUERY_PICKING = 58,      // group 2: 1 while the view picks objects
    SCENE_QUERY_INFO_BOX = 60,     // group 5: the view's SCENE_INFO_BOX*, or 0
    SCENE_QUERY_SELECT_TOOL = 70,  // group 5: the view's SCENE_SELECTION_TOOL*, or 0
    SCENE_COMMAND_POINTER = 40,    // group 5: argument the pointer shape
    SCENE_COMMAND_REFRESH = 19,    // group 8
    SCENE_COMMAND_INTERACT = 71,   // group 5: argument the interaction; 0 taken
    SCENE_COMMAND_POPUP_DONE = 56,  // group 8, then SCENE_COMMAND_POPUP_END group 5
    SCENE_COMMAND_POPUP_END = 23,
};

// A view's box of text lines about the objects under the pointer.
class KAVEM_API SCENE_INFO_BOX {
public:
    virtual ~SCENE_INFO_BOX();
    virtual void addLine(const char* text, int colour) = 0;
    virtual void finish() = 0;
};

// A view's selection tool: whether it takes an object, and taking it.
class KAVEM_API SCENE_SELECTION_TOOL {
public:
    virtual ~SCENE_SELECTION_TOOL();
    virtual bool accepts(OBJECT* object) = 0;
    virtual void take(OBJECT* object) = 0;
};

// Pointer messages handed to scene objects.
enum : int {
    SCENE_POINTER_PRESS = 513,
    SCENE_POINTER_RELEASE = 514,
    SCENE_POINTER_DOUBLE_CLICK = 515,
    SCENE_POINTER_PICK = 521,
};

// Flags word of a scene object.
enum : uint32_t {
    SCENE_OBJECT_SELECTED = 0x1,
    SCENE_OBJECT_MARKED = 0x2,
};

// (object, user value, data, kind): what a scene object asks its view.
typedef intptr_t (*SCENE_OBJECT_CALLBACK)(SCENE_OBJECT* object, void* user, void* data, int kind);
// (object, view, pick, message flags): 1 when handled.
typedef int (*SCENE_POINTER_HANDLER)(SCENE_OBJECT* object, SCENE_VIEW_HOST* view, const SCENE_PICK& pick,
                                     int flags);

// (event code, event argument, data 1, data 2): non-zero when taken.
typedef int (*SCENE_EVENT_HANDLER)(int code, void* argument, void* data1, void* data2);
// Called with its data when the handler's object goes.
typedef void (*SCENE_HANDLER_RELEASE)(void* data);

// What a scene object tells or asks its scene through the callback.
enum : int {
    SCENE_OWNER_REMOVING = 1,    // first step of the removal
    SCENE_OWNER_ACTIVE = 2,      // data: the drawer to add to the view
    SCENE_OWNER_INACTIVE = 4,    // data: the drawer to take out
    SCENE_OWNER_STATE = 5,       // the object's state changed
    SCENE_OWNER_REMOVED = 6,     // second step of the removal
    SCENE_OWNER_RADIO_GROUP = 7,  // data: a pointer the scene fills
    SCENE_OWNER_SCENE = 9,       // data: a SCENE_PANEL* the scene fills
};

// A strip control with its box in the strip host's content, or alone.
typedef void (*SCENE_STRIP_RECT_FN)(Control* control, const Gr_box& box, void* user);
typedef void (*SCENE_STRIP_FN)(Control* control, void* user);

enum : int {
    PLAIN_SCENE_OBJECT_TYPE = 8448,  // scene objects without a control strip
};

class KAVEM_API SCENE_OBJECT : public OBJECT {
public:
    SCENE_OBJECT() = default;
    // Runs the release function of every handler that has one.
    ~SCENE_OBJECT() override;

    // The scene-object type code; each kind has its own.
    int getType() const override = 0;
    // The drawer to add to the scene view: the object's own, or a new one
    // owned by the caller; an existing drawer passed in comes back as it
    // is. Null for an object that draws nothing.
    virtual SCENE_DRAWER* drawer(SCENE_DRAWER* existing);

    // 5, plus 2 when selected and 8 when marked.
    virtual int stateFlags() const;
    // Bit 1 sets the selected flag, bit 3 the marked flag.
    virtual void setStateFlags(int bits);
    // Copies the shown object's placement; answers the marked bit. Here the
    // identity.
    virtual bool getPlacement(BASIS& out);
    // Applies a move (null: the move ended without one). Nothing here.
    virtual void applyPlacement(const BASIS* transform);
    // Draws the shown object under the view placement. Nothing here.
    virtual void drawInView(SCENE_VIEW_PAINTER& view, const BASIS& viewPlacement, double pixelScale);
    // The drawing state of the shown object; 0 here.
    virtual int drawState() const;
    // Sets or clears the selected bit.
    virtual void select(bool on);
    // Builds the object's row controls in the window of the view's object
    // list at (x, y). Nothing here.
    virtual void attachRow(DesktopWindow* window, int x, int y);

    // The control strip a scene panel stacks in its columns: its size
    // (260 x 20 here; 0 x -2 takes no room), its controls made on the host
    // panel, moved to another host (null: none), visited with their boxes
    // (from the strip box's corner) or alone. Nothing here.
    virtual void getRowSize(int* width, int* height);
    virtual void createControls(OBJECT* host);
    virtual void attachHost(OBJECT* host);
    virtual void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user);
    virtual void forEachControl(SCENE_STRIP_FN fn, void* user);
    // The strip shows the object's state. Nothing here.
    virtual void syncState();
    // Hooks the drawer into the view (on) or out. Nothing here.
    virtual void setActive(bool on);
    // The shown object changed: an active object tells its owner (kind 5).
    // Nothing here.
    virtual void notifyIfActive();
    // Unhooks the object's drawer before the object goes. Nothing here.
    virtual void release();

    // The callback with its user value; 0 without one.
    intptr_t callBack(void* data, int kind);
    // The same, as the scene's notice.
    void notifyOwner(void* data, int kind) { callBack(data, kind); }
    // The scene that holds the object (asked through the callback); null
    // without a callback.
    SCENE_PANEL* getScene();

    // Puts a handler for the event code before the earlier ones; release
    // (releaseData) runs when the object goes.
    void addHandler(int code, SCENE_EVENT_HANDLER handler, void* data1, void* data2, SCENE_HANDLER_RELEASE release,
                    void* releaseData);
    // The code's handlers from the newest until one answers non-zero;
    // answers that, 0 when none took it.
    int dispatch(int code, void* argument);
    // Registers a handler for a pointer message (a later one replaces it).
    void addPointerHandler(int message, SCENE_POINTER_HANDLER handler);
    // The message's handler's answer; 0 without one.
    int handlePointer(int message, SCENE_VIEW_HOST* view, const SCENE_PICK& pick, int flags);

    OBJECT* shown = nullptr;  // the engine object shown; not owned
    uint32_t objectFlags = 0;
    // The column of the strip and its box (inclusive) in the host's content.
    int column = 0;
    int stripLeft = 0;
    int stripTop = 0;
    int stripRight = -1;
    int stripBottom = -1;
    SCENE_OBJECT_CALLBACK callback = nullptr;
    void* callbackValue = nullptr;

private:
    struct POINTER_ENTRY {
        int message;
        SCENE_POINTER_HANDLER handler;
    };
    POINTER_ENTRY handlers_[8] = {};
    int handlerCount_ = 0;
    struct EVENT_LISTS;
    EVENT_LISTS* eventLists_ = nullptr;  // made on first use
};

// A scene object without a control strip (0 x -2): it only draws.
class KAVEM_API PLAIN_SCENE_OBJECT : public SCENE_OBJECT {
public:
    int getType() const override;
    void getRowSize(int* width, int* height) override;
};

// The drawer of a scene object that draws itself (drawInView): each draw
// hands it a canvas painter with the projection values and the placement.
class KAVEM_API SCENE_OBJECT_DRAWER : public SCENE_DRAWER {
public:
    explicit SCENE_OBJECT_DRAWER(SCENE_OBJECT* object) : object_(object) {}
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;

private:
    SCENE_OBJECT* object_;
};

// Where lines (model coordinates) and labels are put in: clear answers
// whether anything was held; a style n > 0 draws a line n + 1 pixels
// wide; changed marks the end of a filling; begin (time-out in ms)
// answers true when the lists may be used, end gives them back.
class KAVEM_API LINE_LABEL_SINK {
public:
    virtual ~LINE_LABEL_SINK();
    virtual int clear() = 0;
    virtual void addStyledLine(const DEVORU& a, const DEVORU& b, int colour, int flag, int style) = 0;
    virtual void addLine(const DEVORU& a, const DEVORU& b, int colour, int flag) = 0;
    virtual void changed() = 0;
    virtual void addLabel(const char* text, int colour) = 0;
    virtual bool begin(int timeoutMs) = 0;
    virtual int end() = 0;
};

// Line flag bits: bit 0 hidden (dotted), bits 1-4 the style.
struct LINE_LABEL_LINE {
    DEVORU a;
    DEVORU b;
    int32_t colour;
    uint8_t flags;
};
struct LINE_LABEL_TEXT {
    std::string text;
    int32_t colour;
};

// A sink that keeps what it is given: lines (style and flag in the flag
// byte) and labels; begin answers true, changed and end do nothing.
class KAVEM_API LINE_LABEL_LIST : public LINE_LABEL_SINK {
public:
    int clear() override;
    void addStyledLine(const DEVORU& a, const DEVORU& b, int colour, int flag, int style) override;
    void addLine(const DEVORU& a, const DEVORU& b, int colour, int flag) override;
    void changed() override {}
    void addLabel(const char* text, int colour) override;
    bool begin(int) override { return true; }
    int end() override { return 1; }
    // Same counts, points within 1e-8, the same colour (low byte), flag
    // byte and texts, in order.
    bool sameAs(const LINE_LABEL_LIST& other) const;
    // Clears the sink and hands it every line (styled when it has a
    // style) and label, colours as their low byte.
    void copyTo(LINE_LABEL_SINK& sink) const;

    std::vector<LINE_LABEL_LINE> lines;
    std::vector<LINE_LABEL_TEXT> labels;
};

// A plain scene object holding lines and labels that it draws over the
// scene view. Filling and drawing may run on different threads; a draw
// waits at most 1 ms for the lists and draws nothing without them.
class KAVEM_API LINE_LABEL_OVERLAY : public PLAIN_SCENE_OBJECT, public LINE_LABEL_LIST, public SCENE_DRAWER {
public:
    LINE_LABEL_OVERLAY() = default;
    ~LINE_LABEL_OVERLAY() override;

    void changed() override;
    bool begin(int timeoutMs) override;
    int end() override;

    SCENE_DRAWER* drawer(SCENE_DRAWER* existing) override;
    // 4 while the lists changed since the last draw, else 0.
    int needsRepaint() override;
    // Through drawScaled with the view's scale a, b as pixel lengths.
    void draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d) override;
    // Lines through the placement onto (centre + Q.y / length, centre -
    // Q.z / length) per 256; labels from (10, 10) (the scene's drawing box
    // corner + 10 when it gives one, value 61), 18 pixels apart.
    void drawScaled(CANVAS& canvas, const BASIS& placement, double pixelLengthX, double pixelLengthY,
                    double centreX, double centreY, const DRAW_SCALE* scale) override;
    // Answers whether the last draw could take the lists.
    bool drewLast() const { return drewLast_; }

private:
    std::recursive_timed_mutex lock_;
    uint32_t changed_ = 0;
    bool drewLast_ = false;
};

// Places the control rows of a scene's objects; the base does nothing.
class KAVEM_API SCENE_STRIP_HOST : public OBJECT {
public:
    // 0 here.
    virtual int isUnlinked();
    virtual void link(SCENE_STRIP_HOST* other);
    virtual void unlink();
    virtual void redraw();
    virtual void setContentSize(int width, int height);
    virtual void offsetStrips(const Gr_box& box, int dx, int dy);
    virtual void attach(SCENE_OBJECT* object);
    virtual void detach(SCENE_OBJECT* object);

    SCENE_STRIP_HOST* partner = nullptr;
};

// The order of a scene's objects: state bit 0x08 (stateFlags) first, then
// by the shown object: layer handle 10, layer 20, 3-D inclusion 21,
// diamond entry 30, figure 40, else 50. Negative, 0 or positive.
KAVEM_API int CompareSceneObjects(const SCENE_OBJECT* a, const SCENE_OBJECT* b);
// The kind rank of that order: layer handle 10, layer 20, 3-D inclusion
// 21, diamond entry 30, figure 40, anything else 50.
KAVEM_API int SceneObjectRank(const SCENE_OBJECT* object);

// Fills the shared scene cursor from a template of 32 x 32 bytes: 0 is
// transparent, other bytes are drawn as they are, except 0xFA-0xFE,
// drawn as NOT c4, 0, NOT c1, NOT c2 and NOT c3. Answers the cursor (a
// scene shows it through value 40).
KAVEM_API const MOUSE_CURSOR* BuildSceneCursor(const unsigned char* pattern, int c1, int c2, int c3, int c4);

using SCENE_OBJECT_CREATOR = SCENE_OBJECT* (*)();
using SCENE_OBJECT_ACCEPTS = int (*)(const OBJECT* object);

// Appends a factory record.
KAVEM_API void RegisterSceneObjectFactory(SCENE_OBJECT_CREATOR create, int typeCode, SCENE_OBJECT_ACCEPTS accepts);
// The scene object of the last factory whose test accepts the object, with
// the object as its shown one; null when none accepts.
KAVEM_API SCENE_OBJECT* CreateSceneObjectFor(OBJECT* object);
// The same through the first factory that accepts the object.
KAVEM_API SCENE_OBJECT* CreateFirstSceneObjectFor(OBJECT* object);
// The object of the last factory of the type code; null when none has it.
KAVEM_API SCENE_OBJECT* CreateSceneObjectByType(int typeCode);
KAVEM_API bool CanShowInScene(const OBJECT* object);
// True for an object whose type code lies in 8448..8703; false for null.
KAVEM_API bool IsSceneObject(const OBJECT* object);
