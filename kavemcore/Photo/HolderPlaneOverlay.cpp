#include "Photo/HolderPlaneOverlay.h"

#include "Device/StationState.h"
#include "Photo/SceneRotationTool.h"
#include "Photo/ScenePanels.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ScreenBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kHolderIconName = "System\\IHolderPlane.bmp";
constexpr int kHolderValueClaim = 19;    // the pointer pass is claimed
constexpr int kHolderValueStop = 56;     // the dispatch stops
constexpr int kHolderValueClipBox = 61;  // pointer to the repaint box while drawing
constexpr int kHolderTextColour = 210;
constexpr int kHolderIconRoom = 68;      // from the icon's left edge to the box's right edge
constexpr double kHolderFineFactor = 0.02;

int HolderFallbackLineColour() { return NearestPaletteIndex(255, 85, 0); }

void HolderSendNothing(SCENE_PANEL* scene, int id) { scene->setValue(id, PROPERTY_NONE, nullptr); }

void HolderSendFlag(SCENE_PANEL* scene, int id, int on) { scene->setValue(id, PROPERTY_BOOL, &on); }

void HolderShowCursor(SCENE_PANEL* scene)
{
    HolderSendNothing(scene, kHolderValueClaim);
    void* cursor = const_cast<MOUSE_CURSOR*>(HolderPlaneCursor());
    scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &cursor);
}

void HolderRefreshScene(SCENE_PANEL* scene)
{
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

int HolderHandler(int code, void* argument, void*, void* overlay)
{
    auto* o = static_cast<HOLDER_PLANE_OVERLAY*>(overlay);
    auto* point = static_cast<SCENE_MOUSE_POINT*>(argument);
    switch (code) {
    case 513:
        return o->onPointerTest(point);
    case 514:
        return o->onLeftPress(point);
    case 517:
        return o->onLeftRelease(point);
    default:
        return 0;
    }
}

// The difference while dragging: mm above 0.01, micrometres above 1e-6,
// else nothing.
void HolderDifferenceText(double difference, char* out, size_t size)
{
    if (std::fabs(difference) > 0.01)
        std::snprintf(out, size, "%.3f mm", difference);
    else if (std::fabs(difference) > 1e-6)
        std::snprintf(out, size, "%.2f mkm", difference * 1000);
    else
        out[0] = 0;
}

// An up-and-down arrow with a bar across its middle: '#' the figure.
const char* const kHolderCursorRows[32] = {
    "................................", "................................", "...............##...............",
    "..............####..............", ".............######.............", "............########............",
    "...........##########...........", "..........############..........", "...............##...............",
    "...............##...............", "...............##...............", "...............##...............",
    "...............##...............", "...............##...............", "....########################....",
    "....########################....", "....########################....", "....########################....",
    "...............##...............", "...............##...............", "...............##...............",
    "...............##...............", "...............##...............", "...............##...............",
    "..........############..........", "...........##########...........", "............########............",
    ".............######.............", "..............####..............", "...............##...............",
    "................................", "................................"};

struct HOLDER_CURSOR_TEMPLATE {
    unsigned char bytes[32 * 32];
    HOLDER_CURSOR_TEMPLATE()
    {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                bytes[y * 32 + x] = kHolderCursorRows[y][x] == '#' ? SCENE_CURSOR_FIGURE : 0;
    }
};

constexpr int kHolderCursorColour = 255;

}  // namespace

PLANE ReadIndicatorHolderPlane()
{
    PLANE plane;
    GetHolderPlane(&plane);
    return plane.normal.z > 0 ? -plane : plane;
}

const unsigned char* HolderPlaneCursorTemplate()
{
    static const HOLDER_CURSOR_TEMPLATE t;
    return t.bytes;
}

const MOUSE_CURSOR* HolderPlaneCursor()
{
    return BuildSceneCursor(HolderPlaneCursorTemplate(), kHolderCursorColour, 0, 0, 0);
}

HOLDER_PLANE_OVERLAY::~HOLDER_PLANE_OVERLAY()
{
    ReleaseScreenBitmap(icon_);
}

int HOLDER_PLANE_OVERLAY::getType() const { return HOLDER_PLANE_OVERLAY_TYPE; }

SCENE_DRAWER* HOLDER_PLANE_OVERLAY::drawer(SCENE_DRAWER*) { return this; }

int HOLDER_PLANE_OVERLAY::stateFlags() const { return 0x4F; }

void HOLDER_PLANE_OVERLAY::setStateFlags(int) {}

void HOLDER_PLANE_OVERLAY::getRowSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
}

void HOLDER_PLANE_OVERLAY::createControls(OBJECT*)
{
    if (!handlersAdded_) {
        for (int code : {513, 514, 517})
            addHandler(code, &HolderHandler, nullptr, this, nullptr, nullptr);
        handlersAdded_ = true;
    }
    if (!icon_)
        useIcon(LoadScreenBitmap(kHolderIconName));
}

void HOLDER_PLANE_OVERLAY::useIcon(ScreenBitmap* icon)
{
    ReleaseScreenBitmap(icon_);
    icon_ = icon;
    // The colours are read from rows 1-3 of column 0: a smaller picture
    // counts as none.
    const GRAY_IMAGE* pixels = icon_ ? icon_->pixels.get() : nullptr;
    if (icon_ && (!pixels || !pixels->pixels() || pixels->height < 4 || pixels->width < 2)) {
        ReleaseScreenBitmap(icon_);
        icon_ = nullptr;
    }
}

void HOLDER_PLANE_OVERLAY::syncState() { setActive(true); }

void HOLDER_PLANE_OVERLAY::setActive(bool on)
{
    if (on)
        referencePlane = ReadIndicatorHolderPlane();
    notifyOwner(static_cast<SCENE_DRAWER*>(this), on ? 3 : SCENE_OWNER_INACTIVE);
    notifyOwner(nullptr, SCENE_OWNER_STATE);
}

void HOLDER_PLANE_OVERLAY::release() { notifyOwner(static_cast<SCENE_DRAWER*>(this), SCENE_OWNER_INACTIVE); }

int HOLDER_PLANE_OVERLAY::lineColour() const
{
    return icon_ ? icon_->pixels->pixels()[1 * icon_->pixels->width] : HolderFallbackLineColour();
}

int HOLDER_PLANE_OVERLAY::textColour() const
{
    return icon_ ? icon_->pixels->pixels()[2 * icon_->pixels->width] : kHolderTextColour;
}

int HOLDER_PLANE_OVERLAY::differenceColour() const
{
    return icon_ ? icon_->pixels->pixels()[3 * icon_->pixels->width] : kHolderTextColour;
}

void HOLDER_PLANE_OVERLAY::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    const PLANE plane = ReadIndicatorHolderPlane();
    const DEVORU placed = view(plane.normal * -plane.d);
    const int Q = static_cast<int>(std::lround(d - b * placed.z));
    SCENE_PANEL* scene = getScene();
    Gr_box* box = nullptr;
    if (!scene || scene->getValue(kHolderValueClipBox, PROPERTY_POINTER, &box) != 0 || !box)
        return;
    drawn_ = true;
    view_ = view;
    a_ = a, b_ = b, c_ = c, d_ = d;
    const int R = box->right, L = box->left, U = R - kHolderIconRoom;
    const FontMetrics* font = GetDefaultFont();

    char height[64];
    std::snprintf(height, sizeof height, "%.3f mm", plane.d - referencePlane.d + 0.0);
    const int W = font->textWidth(height);
    canvas.text(R - W - kHolderIconRoom, Q - 8, height, font, textColour());
    int E = R - W - kHolderIconRoom;
    if (dragState & DRAGGING) {
        const double D = plane.d - pressPlane.d;
        char difference[64];
        HolderDifferenceText(D, difference, sizeof difference);
        const int W2 = font->textWidth(difference);
        if (difference[0])
            canvas.text(U - W2, D >= 0 ? Q - 26 : Q + 10, difference, font, differenceColour());
        E = U - std::max(W, W2);
    }
    canvas.setColor(lineColour(), CANVAS_SET);
    canvas.line(L + 5, Q, E - 2, Q);

    if (icon_) {
        const int w = icon_->pixels->width, h = icon_->pixels->height, half = (w - 1) / 2, top = Q - h / 2;
        const unsigned char* pixels = icon_->pixels->pixels();
        const int transparent = pixels[0];
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < half; ++i) {
                const int left = pixels[r * w + 1 + i], right = pixels[r * w + half + 1 + i];
                if (left != transparent) {
                    canvas.setColor(left, CANVAS_SET);
                    canvas.putPixel(U + i, top + r);
                }
                if (right != transparent) {
                    canvas.setColor(right, CANVAS_SET);
                    canvas.putPixel(U + half + 2 + i, top + r);
                }
            }
        gripX = U, gripY = top, gripHalf = half, gripHeight = h;
    } else {
        for (int x : {U, U + 34}) {
            canvas.line(x, Q - 16, x + 31, Q - 16);
            canvas.line(x + 31, Q - 16, x + 31, Q + 15);
            canvas.line(x + 31, Q + 15, x, Q + 15);
            canvas.line(x, Q + 15, x, Q - 16);
        }
        gripX = U, gripY = Q - 16, gripHalf = 32, gripHeight = 32;
    }
}

int HOLDER_PLANE_OVERLAY::gripAt(int mx, int my) const
{
    const int h = gripHeight;
    if (gripX <= mx && mx < gripX + 2 * h + 4 && gripY <= my && my < gripY + h)
        return std::min((mx - gripX) / (h + 2), 3);
    if (3 <= mx && mx < gripX && std::abs(my - (gripY + h / 2)) < 4)
        return 0;
    return -1;
}

bool HOLDER_PLANE_OVERLAY::drawingPoint(const SCENE_MOUSE_POINT* point, int* x, int* y) const
{
    if (!drawn_ || !point)
        return false;
    // The event's model point lies on the view's picture plane: placed
    // and projected as the last draw did, it is the mouse in the drawing.
    const DEVORU q = view_(DEVORU(point->x, point->y, point->z));
    *x = static_cast<int>(std::lround(c_ + a_ * q.y));
    *y = static_cast<int>(std::lround(d_ - b_ * q.z));
    return true;
}

// Without a drag: a grip claims the pass and shows the holder cursor.
// While dragging with the left button down: the press plane moved by the
// ray's vertical movement (2 % of it in the fine mode), turned so that
// its normal points up, is stored and the settings event raised; without
// the button the drag ends. Both show the holder cursor and refresh.
int HOLDER_PLANE_OVERLAY::onPointerTest(SCENE_MOUSE_POINT* point)
{
    SCENE_PANEL* scene = getScene();
    if (!scene || !point || !point->record)
        return 0;
    if (!(dragState & DRAGGING)) {
        int x = 0, y = 0;
        if (!drawingPoint(point, &x, &y) || gripAt(x, y) < 0)
            return 0;
        HolderShowCursor(scene);
        return 1;
    }
    if (point->record->buttons & 0x04) {
        const double delta = point->z - pressRayZ;
        const int mode = (dragState >> 1) & 3;
        PLANE moved(pressPlane.normal, pressPlane.d + (mode == 1 ? kHolderFineFactor * delta : delta));
        if (moved.normal.z < 0)
            moved = -moved;
        const double value[4] = {moved.normal.x, moved.normal.y, moved.normal.z, moved.d};
        SetHolderPlane(value);
        RaiseEvent(HOLDER_PLANE_EVENT, nullptr);
    } else {
        endDrag(scene);
    }
    HolderShowCursor(scene);
    HolderRefreshScene(scene);
    return 0;
}

int HOLDER_PLANE_OVERLAY::onLeftPress(SCENE_MOUSE_POINT* point)
{
    SCENE_PANEL* scene = getScene();
    int x = 0, y = 0;
    if (!scene || !drawingPoint(point, &x, &y))
        return 0;
    const int mode = gripAt(x, y);
    if (mode < 0)
        return 0;
    dragState = mode * 2 + DRAGGING;
    pressRayZ = point->z;
    pressPlane = ReadIndicatorHolderPlane();
    HolderSendNothing(scene, kHolderValueStop);
    HolderSendFlag(scene, SCENE_VALUE_MENU_OPEN, 1);
    return 1;
}

void HOLDER_PLANE_OVERLAY::endDrag(SCENE_PANEL* scene)
{
    dragState = 0;
    // The view's own mouse handling was held off for the drag.
    HolderSendFlag(scene, SCENE_VALUE_MENU_OPEN, 0);
}

int HOLDER_PLANE_OVERLAY::onLeftRelease(SCENE_MOUSE_POINT*)
{
    SCENE_PANEL* scene = getScene();
    if (!(dragState & DRAGGING)) {
        return 0;
    }
    if (!scene) {
        dragState = 0;
        return 1;
    }
    HolderSendNothing(scene, kHolderValueStop);
    endDrag(scene);
    HolderRefreshScene(scene);
    return 1;
}

int IsHolderPlaneObject(const OBJECT* object) { return object == &HolderPlaneObject ? 1 : 0; }

SCENE_OBJECT* NewHolderPlaneOverlay() { return new HOLDER_PLANE_OVERLAY; }

void RegisterHolderPlaneOverlay()
{
    RegisterSceneObjectFactory(&NewHolderPlaneOverlay, HOLDER_PLANE_OVERLAY_TYPE, &IsHolderPlaneObject);
}
