/*
 * Keeps a scene's picture, made of photo, objects, frames and lenses, in an off-screen palette
 * image and shows the visible part of it. Changes set flags or post deferred calls; on the queue's
 * refresh event update repaints the marked area and redraws the window, where draw merely copies.
 * Positions occur as window pixels, zoomed picture pixels and unzoomed picture pixels, the last
 * also counted from the picture's centre. Deferred calls name a view by pointer and serial number
 * and check both before touching it. Files are written either from the finished picture or by
 * running the drawers again on a text canvas.
 */
#include "ui/scene/SceneViewWindow.h"

#include "Device/CameraGeometry.h"
#include "Photo/CurrentPhotoTransform.h"
#include "Photo/ObjectDrag.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneObjects.h"
#include "Photo/SceneWriters.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "glue_vc/Files.h"
#include "glue_vc/Numbers.h"
#include "glue_vc/Version.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MouseChain.h"
#include "mainlib/SharedPicture.h"
#include "mainlib/StationSettings.h"
#include "ui/desktop/MouseDrag.h"
#include "ui/scene/SceneLens.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// The windows alive, each with its serial number (a deferred call made for
// one window never reaches another that took its address).
std::map<const SCENE_VIEW_WINDOW*, uint64_t>& LiveViews()
{
    static std::map<const SCENE_VIEW_WINDOW*, uint64_t> views;
    return views;
}

// Starts at 1, so the serial 0 of an idle lens drag matches no registered view.
uint64_t gNextSerial = 1;

// The pointer is used as a map key and is not dereferenced, so it may be stale. If a view with
// serial 5 is deleted and a new one takes its address with serial 6, a call made for 5 is turned
// away.
bool IsView(const SCENE_VIEW_WINDOW* view, uint64_t serial)
{
    const auto it = LiveViews().find(view);
    return it != LiveViews().end() && it->second == serial;
}

// getValue answers 0 on success. A missing panel or a failed read gives the fallback.
double ReadDouble(SCENE_PANEL* panel, int id, double fallback)
{
    double v = fallback;
    return panel && panel->getValue(id, PROPERTY_DOUBLE, &v) == 0 ? v : fallback;
}

bool ReadFlag(SCENE_PANEL* panel, int id)
{
    int v = 0;
    return panel && panel->getValue(id, PROPERTY_BOOL, &v) == 0 && v != 0;
}

// The picture size W x H and zoom z of a transformation.
struct Layout {
    // The picture rectangle, then the capture, both in unzoomed pixels. A W of 640 at z 2 makes
    // resizePicture allocate a picture 1280 wide.
    int px, py, W, H;
    int cx, cy, w, h, mode;
    double z;

    explicit Layout(const VIEW_TRANSFORM& t)
    {
        t.getPictureRect(&px, &py, &W, &H);
        t.getCapture(&cx, &cy, &w, &h, &mode);
        t.getZoom(&z);
    }
};

// The rotation normalised, with components below 1e-64 set to 0.
SPIN CleanRotation(const SPIN& rotation)
{
    SPIN out;
    SPIN::normalized(out, rotation);
    for (double* c : {&out.w, &out.x, &out.y, &out.z})
        if (std::fabs(*c) < 1e-64)
            *c = 0.0;
    return out;
}

// Bit 0 of a draw scale: the camera-base matrix for zoom, scale and pixel
// scale M = z s k 256 and N = M / pixel length x.
void SetScaleMatrix(DRAW_SCALE& scale, double M, double N, double ay)
{
    // The camera flips are taken as 1: the camera geometry keeps none.
    const double c = GetEngineCameraGeometry().cameraBase;
    // Tells the drawers that the matrix is filled in. While no flag is set, the callers pass them
    // a null scale instead.
    scale.flags |= 1;
    scale.matrix[0] = std::fabs(N) * c;
    scale.matrix[1] = N;
    scale.matrix[2] = M * ay;
    scale.matrix[3] = std::fabs(N) * c;
}

// Copies from the source picture canvas the part of a w x h block whose
// top-left corner lies at (x, y) of dest that falls inside (left, top,
// right, bottom) of dest.
void CopyClipped(IMAGE_CANVAS& dest, const IMAGE_CANVAS& source, int x, int y, int left, int top, int right,
                 int bottom)
{
    // All bounds are inclusive. A source 100 wide at x -20, clipped to columns 0 to 639, gives x0
    // 0 and x1 79: 80 columns, read from source column 20 on.
    const int x0 = std::max(x, left);
    const int y0 = std::max(y, top);
    const int x1 = std::min(x + source.width - 1, right);
    const int y1 = std::min(y + source.height - 1, bottom);
    if (x0 > x1 || y0 > y1)
        return;
    dest.copyRect(x0, y0, source, x0 - x, y0 - y, x1 - x0 + 1, y1 - y0 + 1);
}

// ---- Mouse handling and lens drags ---------------------------------------------------------

// The one lens drag of the program: the view dragged in, its serial, the
// grab offset (desktop pixels) and the capture; no capture when none runs.
struct LensDrag {
    SCENE_VIEW_WINDOW* view = nullptr;
    uint64_t serial = 0;
    int grabX = 0;
    int grabY = 0;
    MOUSE_FILTER* capture = nullptr;
};
LensDrag gLensDrag;

// Also called from within the capture's own callback, which therefore returns at once: the filter
// that invoked it is deleted by then.
void EndLensDrag()
{
    delete gLensDrag.capture;
    gLensDrag = LensDrag();
}

// A deferred lens move: the lens (a reference held) to the corner, unless
// its view is gone or no longer holds it.
class LensMove : public OBJECT {
public:
    LensMove(SCENE_VIEW_WINDOW* view, uint64_t serial, SCENE_LENS* lens, int x, int y)
        : OBJECT(0), view(view), serial(serial), lens(lens), x(x), y(y)
    {
        // Keeps the lens in existence until the move has been dealt with. The destructor gives the
        // reference back whether run moved the lens or returned early.
        lens->addRef();
    }
    ~LensMove() override { lens->release(); }

    static void run(void* data)
    {
        auto* move = static_cast<LensMove*>(data);
        SCENE_VIEW_WINDOW* view = move->view;
        // The order matters: the view's layers may be read only once the view is known to be
        // alive.
        if (!IsView(view, move->serial) ||
            std::find(view->layers.begin(), view->layers.end(), move->lens) == view->layers.end())
            return;
        SCENE_LENS* lens = move->lens;
        // Box corners are inclusive, hence the + 1: a box from 10 to 109 is 100 wide. The size is
        // passed on unchanged.
        lens->setBox(move->x, move->y, lens->box[2] - lens->box[0] + 1, lens->box[3] - lens->box[1] + 1);
        view->invalidate();
    }

    SCENE_VIEW_WINDOW* view;
    uint64_t serial;
    SCENE_LENS* lens;
    int x, y;
};

// A deferred repaint of a view that may be gone.
class ViewInvalidate : public OBJECT {
public:
    ViewInvalidate(SCENE_VIEW_WINDOW* view, uint64_t serial) : OBJECT(0), view(view), serial(serial) {}
    static void run(void* data)
    {
        auto* call = static_cast<ViewInvalidate*>(data);
        if (IsView(call->view, call->serial))
            call->view->invalidate();
    }
    SCENE_VIEW_WINDOW* view;
    uint64_t serial;
};

}  // namespace

// Carries one change of the visible area through areaFirst and areaSecond. The box is in unzoomed
// picture pixels; storeOnly means the whole picture was already painted, so only the box has to be
// remembered.
struct SCENE_VIEW_WINDOW::AREA_CALL {
    SCENE_VIEW_WINDOW* view;
    uint64_t serial;
    Gr_box box;
    bool storeOnly;
};

// Tests the address alone, without the serial number, so it answers whether a view lives there
// now, not whether it is the same one as before.
int IsLiveSceneView(const SCENE_VIEW_WINDOW* view)
{
    return view && LiveViews().count(view) ? 1 : 0;
}

SCENE_VIEW_WINDOW::SCENE_VIEW_WINDOW(DesktopWindow* parent, int x, int y, int width, int height)
    : SCROLL_VIEW(parent, x, y, width, height),
      picture(new SHARED_PICTURE(width, height)),
      drawColor(static_cast<uint8_t>(NearestPaletteIndex(255, 0, 255)))
{
    background = 176;
    photo.resize(512, 512);
    photo.clear();
    double zoom = 1.0;
    GetZoomFactor(&zoom);
    placement = BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), zoom, 0);
    // Has to precede anything that posts a deferred call, because those read the view's serial
    // from this map.
    LiveViews()[this] = gNextSerial++;
    AddEventListener(EVENT_QUEUE_REFRESH, this, &SCENE_VIEW_WINDOW::refreshHandler);
    addEventHandler(CONTROL_MOUSE_OVER, &SCENE_VIEW_WINDOW::controlEvent, this, nullptr, nullptr);
    addEventHandler(CONTROL_MOUSE_LEAVE, &SCENE_VIEW_WINDOW::controlEvent, this, nullptr, nullptr);
}

SCENE_VIEW_WINDOW::~SCENE_VIEW_WINDOW()
{
    // A running drag holds a plain pointer to this view, and its capture would go on receiving
    // mouse events.
    if (gLensDrag.capture && gLensDrag.view == this)
        EndLensDrag();
    RemoveEventListener(EVENT_QUEUE_REFRESH, this);
    // From here on, calls still waiting for this view fail IsView and do nothing.
    LiveViews().erase(this);
    DeleteCountedImage(photoCache);
    photoCache = nullptr;
    picture->release();
    // The member list is emptied before the lenses are detached, so a detach that leads back to
    // this view finds no layers and cannot disturb the loop.
    const std::vector<SCENE_LENS*> lenses = layers;
    layers.clear();
    for (SCENE_LENS* lens : lenses)
        lens->detach();
}

void SCENE_VIEW_WINDOW::refreshHandler(void* key, void*)
{
    static_cast<SCENE_VIEW_WINDOW*>(key)->update();
}

// Passes hovering on to the owning scene panel. Without a panel it returns 0; on leaving it sends
// value 25 and builds no mouse record.
int SCENE_VIEW_WINDOW::controlEvent(int event, void* parameter, void* data, void*)
{
    auto* view = static_cast<SCENE_VIEW_WINDOW*>(data);
    SCENE_PANEL* panel = view->getOwner();
    if (!panel)
        return 0;
    if (event == CONTROL_MOUSE_LEAVE) {
        panel->setValue(25, PROPERTY_NONE, nullptr);
        return 1;
    }
    const auto* e = static_cast<const WINDOW_MOUSE_EVENT*>(parameter);
    SCENE_MOUSE_RECORD record;
    view->centredPoint(e->x, e->y, &record.x, &record.y);
    record.buttons = e->buttons;
    // The low two key bits are kept and 0x10 is added when the mouse moved: key flags 1 with dx 3
    // give 0x11.
    record.flags = static_cast<uint8_t>((e->keyFlags & 3) | (e->dx || e->dy ? 0x10 : 0));
    // The scene reads the point with the event (unless it keeps its own).
    if (!ReadFlag(panel, SCENE_VALUE_OWN_POINTER)) {
        panel->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &record.x);
        panel->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &record.y);
    }
    // The panel receives the address of a pointer to a local record, valid only during the
    // setValue calls, so it must not be kept.
    SCENE_MOUSE_RECORD* pointer = &record;
    panel->setValue(SCENE_VALUE_MOUSE_RECORD, PROPERTY_POINTER, &pointer);
    if (!(e->buttons & MOUSE_ANY_DOWN))
        panel->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &pointer);
    return 1;
}

// Turns a window point into unzoomed pixels from the picture's centre. With visible.left 100,
// box.left 10, x 60, z 2 and W 640 the result is (100 + 60 - 10) / 2 - 320 = -245. A zoom that is
// zero, negative or NaN counts as 1, which avoids the division by zero.
void SCENE_VIEW_WINDOW::centredPoint(int x, int y, int* outX, int* outY) const
{
    int W = 0, H = 0;
    viewTransform().getPictureSize(&W, &H);
    double z = 1;
    viewTransform().getZoom(&z);
    if (!(z > 0))
        z = 1;
    *outX = RoundNearest((visible.left + x - box.left) / z) - W / 2;
    *outY = RoundNearest((visible.top + y - box.top) / z) - H / 2;
}


int SCENE_VIEW_WINDOW::lensDragEvent(INPUT_EVENT* event, void*)
{
    const auto* e = dynamic_cast<const WINDOW_MOUSE_EVENT*>(event);
    // Anything but a mouse event with a button held ends the drag, the release of the button
    // included.
    if (!e || !(e->buttons & MOUSE_ANY_DOWN)) {
        EndLensDrag();
        return 1;
    }
    SCENE_VIEW_WINDOW* view = gLensDrag.view;
    if (!IsView(view, gLensDrag.serial) || view->layers.empty())
        return 1;
    // onMouse brought the grabbed lens to the front, so the dragged lens is found at index 0.
    SCENE_LENS* lens = view->layers[0];
    const Layout l(view->viewTransform());
    const double z = l.z > 0 ? l.z : 1.0;
    // Subtracting the grab offset leaves the lens's corner rather than the mouse point. The offset
    // contains the window's origin as well, which cancels the desktop position in these events.
    int a = RoundNearest((view->visible.left + e->x - view->box.left - gLensDrag.grabX) / z);
    int b = RoundNearest((view->visible.top + e->y - view->box.top - gLensDrag.grabY) / z);
    // At least 4 pixels of the lens stay over the picture.
    const int lw = lens->box[2] - lens->box[0] + 1, lh = lens->box[3] - lens->box[1] + 1;
    // For a lens 100 wide, a = -120 becomes -96, leaving picture columns 0 to 3 covered. With W
    // 640 the other end stops at 636, covering 636 to 639.
    if (a + lw < 4)
        a = 4 - lw;
    else if (a + 4 > l.W)
        a = l.W - 4;
    if (b + lh < 4)
        b = 4 - lh;
    else if (b + 4 > l.H)
        b = l.H - 4;
    // Lens boxes are stored relative to the picture's centre, so the corner is converted back
    // before it is compared and posted.
    const int x = a - l.W / 2, y = b - l.H / 2;
    if (x == lens->box[0] && y == lens->box[1])
        return 1;
    PostCallEx(&LensMove::run, nullptr, new LensMove(view, gLensDrag.serial, lens, x, y), 1);
    return 1;
}

const SCENE_VIEW_WINDOW* SceneViewLensDrag()
{
    return gLensDrag.capture ? gLensDrag.view : nullptr;
}

// Without a button it scrolls and reports the pointer. With one, an open menu or a blocked scene
// ends the handling; otherwise the scene is made current if asked for, a lens under the mouse is
// grabbed, and the desktop's drag is what remains.
int SCENE_VIEW_WINDOW::onMouse(WINDOW_MOUSE_EVENT* e)
{
    SCENE_PANEL* panel = getOwner();
    const Layout l(viewTransform());
    const double z = l.z > 0 ? l.z : 1.0;
    const int hw = l.W / 2, hh = l.H / 2;
    if (!(e->buttons & MOUSE_ANY_DOWN)) {
        if (e->wheel) {
            // With button bit 0x02 set the wheel scrolls sideways, otherwise up or down.
            if (e->buttons & 0x02)
                scrollBy(e->wheel, 0);
            else
                scrollBy(0, -e->wheel);
            redrawAll();
        }
        if (ReadFlag(panel, SCENE_VALUE_OWN_POINTER))
            return 1;
        if (panel) {
            int x = 0, y = 0;
            centredPoint(e->x, e->y, &x, &y);
            panel->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &x);
            panel->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &y);
            panel->setValue(SCENE_VALUE_MOUSE_MOVED, PROPERTY_NONE, nullptr);
        }
        return 1;
    }
    if (ReadFlag(panel, SCENE_VALUE_MENU_OPEN))
        return 1;
    int blocked = 0;
    // A failed read counts as not blocked, whatever it left in the variable.
    if (!panel || panel->getValue(SCENE_VALUE_MOUSE_BLOCKED, PROPERTY_BOOL, &blocked))
        blocked = 0;
    // These key bits invert the setting: while one is held a blocked scene reacts and an unblocked
    // one ignores the mouse.
    if (e->keyFlags & 0x30)
        blocked = !blocked;
    if (blocked)
        return 1;
    if ((e->buttons & MOUSE_ANY_BUTTON) == 0x404 && ownerCallback) {
        int current = 0;
        // The owner is asked first, so a view that is already current is not made current again.
        // An owner that does not answer the question counts as not current.
        if (!ownerCallback(this, ownerData, &current, SCENE_VIEW_IS_CURRENT) || !current)
            ownerCallback(this, ownerData, nullptr, SCENE_VIEW_MAKE_CURRENT);
    }
    // Searched from the first lens, which is painted on top, so overlapping lenses answer in the
    // order seen.
    for (size_t i = 0; i < layers.size(); ++i) {
        SCENE_LENS* lens = layers[i];
        if (lens->flags & LENS_HIDDEN)
            continue;
        // From centred box to window pixels: box[0] -50, W 640, z 2, visible.left 200 and box.left
        // 10 give (-50 + 320) * 2 + 10 - 200 = 350.
        const int lx1 = RoundNearest((lens->box[0] + hw) * z) + box.left - visible.left;
        const int ly1 = RoundNearest((lens->box[1] + hh) * z) + box.top - visible.top;
        const int lx2 = RoundNearest((lens->box[2] + hw) * z) + box.left - visible.left;
        const int ly2 = RoundNearest((lens->box[3] + hh) * z) + box.top - visible.top;
        if (e->x < lx1 || e->x > lx2 || e->y < ly1 || e->y > ly2)
            continue;
        // A lens that does not take the mouse still ends the search. The press goes to the
        // desktop's drag and not to a lens beneath it.
        if (!(lens->flags & LENS_MOUSE_MOVES))
            break;
        // Moving the lens to the front puts it on top in repaint and is what lets lensDragEvent
        // rely on index 0.
        if (i > 0) {
            layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
            layers.insert(layers.begin(), lens);
        }
        if (gLensDrag.capture)
            return 1;
        MOUSE_SOURCE* chain = GetDesktopMouseChain();
        if (!chain)
            return 1;
        const int windowLeft = window ? window->left : 0, windowTop = window ? window->top : 0;
        gLensDrag.view = this;
        gLensDrag.serial = LiveViews()[this];
        // The distance from the lens's corner to the mouse, plus the window's origin. With the
        // corner at window column 350 and the mouse at 370 it is 20 plus the window's left.
        gLensDrag.grabX = windowLeft + e->x + visible.left - RoundNearest((lens->box[0] + hw) * z) - box.left;
        gLensDrag.grabY = windowTop + e->y + visible.top - RoundNearest((lens->box[1] + hh) * z) - box.top;
        // The layers may have changed places, so the view needs a repaint even if the mouse never
        // moves.
        PostCallEx(&ViewInvalidate::run, nullptr, new ViewInvalidate(this, gLensDrag.serial), 1);
        gLensDrag.capture = new MOUSE_FILTER(&SCENE_VIEW_WINDOW::lensDragEvent, chain);
        return 2;
    }
    // The desktop's default: the selection turns with the drag.
    return StartMouseDrag();
}

void SCENE_VIEW_WINDOW::setOwner(SCENE_VIEW_OWNER callback, uint32_t data)
{
    ownerCallback = callback;
    ownerData = data;
}

SCENE_PANEL* SCENE_VIEW_WINDOW::getOwner()
{
    if (!ownerCallback)
        return nullptr;
    // Stays null when the owner callback does not fill it in, so callers have to test the result.
    SCENE_PANEL* panel = nullptr;
    ownerCallback(this, ownerData, &panel, SCENE_VIEW_GET_PANEL);
    return panel;
}

void SCENE_VIEW_WINDOW::setViewTransform(const VIEW_TRANSFORM& t)
{
    int oldW, oldH;
    // Read before the record changes; afterwards the old capture size could no longer be compared.
    viewTransform().getCaptureSize(&oldW, &oldH);
    const int changed = record.setViewTransform(t);
    int cx, cy, w, h, mode;
    t.getCapture(&cx, &cy, &w, &h, &mode);
    photo.offsetX = cx;
    photo.offsetY = cy;
    // Only a new, non-negative capture size reallocates the photo. That clears its pixels, while a
    // mere shift of the capture keeps them.
    if (w >= 0 && h >= 0 && (w != oldW || h != oldH)) {
        photo.resize(w, h);
        photo.clear();
        rebuildPhotoCache();
    }
    if (changed) {
        // The picture must have its new size before the visible area is worked out and the bars
        // are redrawn.
        resizePicture();
        visibleAreaChanged();
        redrawBars();
    }
}

// Counts pixels: the photo once plain and once zoomed, plus the zoomed picture. A 512 x 512
// capture and a 640 x 480 picture at z 2 give 262144 * 5 + 4 * 307200 = 2539520. The products are
// formed in double, so large sizes do not overflow int.
int64_t SCENE_VIEW_WINDOW::memoryNeeded(const VIEW_TRANSFORM& t)
{
    const Layout l(t);
    const double z2 = l.z * l.z;
    return static_cast<int64_t>(std::floor(static_cast<double>(l.w) * l.h * (z2 + 1.0) +
                                           z2 * static_cast<double>(l.W) * l.H + 0.5));
}

void SCENE_VIEW_WINDOW::resizePicture()
{
    const Layout l(viewTransform());
    // Gives up this view's hold only; draw and repaint take their own reference while they work on
    // a picture.
    picture->release();
    // A size beyond int (refused by the memory budget before) gives none.
    const int w = std::max(RoundNearest(l.W * l.z), 0);
    const int h = std::max(RoundNearest(l.H * l.z), 0);
    setContentSize(w, h);
    picture = new SHARED_PICTURE(w, h);
    // The photo cache and the lens pictures depend on the zoom too, so they follow each resize.
    rebuildPhotoCache();
    for (SCENE_LENS* lens : layers)
        lens->rebuildPicture();
}

void SCENE_VIEW_WINDOW::rebuildPhotoCache()
{
    double z = 1.0;
    viewTransform().getZoom(&z);
    const int w = std::max(RoundNearest(photo.width * z), 0);
    const int h = std::max(RoundNearest(photo.height * z), 0);
    // A cache of the right size is kept with its contents and not marked stale here. A newly
    // allocated one is marked, as nothing has been drawn into it yet.
    if (photoCache && (flags & SCENE_VIEW_KEEP_CACHE) && photoCache->width == w && photoCache->height == h)
        return;
    DeleteCountedImage(photoCache);
    photoCache = nullptr;
    if ((flags & SCENE_VIEW_KEEP_CACHE) && w > 0 && h > 0) {
        photoCache = NewCountedImage(w, h);
        flags |= SCENE_VIEW_CACHE_STALE;
    }
}

// Null and repeated drawers are ignored. A repeat leaves the first registration as it was, even if
// alsoForLayers differs this time.
void SCENE_VIEW_WINDOW::addDrawer(SCENE_DRAWER* drawer, bool alsoForLayers)
{
    if (!drawer || std::find(drawers.begin(), drawers.end(), drawer) != drawers.end())
        return;
    drawers.push_back(drawer);
    if (alsoForLayers)
        layerDrawers.push_back(drawer);
}

void SCENE_VIEW_WINDOW::removeDrawer(SCENE_DRAWER* drawer)
{
    drawers.erase(std::remove(drawers.begin(), drawers.end(), drawer), drawers.end());
    layerDrawers.erase(std::remove(layerDrawers.begin(), layerDrawers.end(), drawer), layerDrawers.end());
}

// A new lens goes to the end of the list and so lies beneath the others.
void SCENE_VIEW_WINDOW::addLayer(SCENE_LENS* lens)
{
    if (lens)
        layers.push_back(lens);
}

void SCENE_VIEW_WINDOW::removeLayer(SCENE_LENS* lens)
{
    const auto at = std::find(layers.begin(), layers.end(), lens);
    if (at == layers.end())
        return;
    // Taken out of the list first, so the view no longer knows the lens when detach runs.
    layers.erase(at);
    lens->detach();
}

void SCENE_VIEW_WINDOW::update()
{
    bool needed = (flags & SCENE_VIEW_INVALID) != 0;
    // The drawers are asked only while no reason for a repaint is known, and the first yes ends
    // the questions.
    for (size_t i = 0; !needed && i < drawers.size(); ++i)
        needed = drawers[i]->needsRepaint() != 0;
    if (needed) {
        // Marks the placements handed to the drawers as belonging to a screen repaint; it is reset
        // to 0 below. savePicture draws its text formats outside this span and does not add the
        // bit.
        placement.flags |= 0x10;
        SCENE_PANEL* panel = getOwner();
        int W, H;
        viewTransform().getPictureSize(&W, &H);
        int on = 1;
        if (panel)
            panel->setValue(SCENE_VALUE_REPAINTING, PROPERTY_BOOL, &on);
        if (flags & SCENE_VIEW_FULL_REPAINT) {
            repaint(0, 0, W - 1, H - 1);
            // A full repaint uses up its request and leaves the whole picture valid, so later
            // scrolling needs no new painting.
            flags = (flags | SCENE_VIEW_COMPLETE) & ~SCENE_VIEW_FULL_REPAINT;
        } else {
            const Gr_box& b = visibleBox;
            repaint(b.left, b.top, b.right, b.bottom);
            // A partial repaint completes the picture only if the visible box covers all of it,
            // for 640 x 480 from 0, 0 to 639, 479. Otherwise the parts outside are out of date.
            if (b.left <= 0 && b.top <= 0 && b.right >= W - 1 && b.bottom >= H - 1)
                flags |= SCENE_VIEW_COMPLETE;
            else
                flags &= ~SCENE_VIEW_COMPLETE;
        }
        on = 0;
        if (panel)
            panel->setValue(SCENE_VALUE_REPAINTING, PROPERTY_BOOL, &on);
        placement.flags = 0;
        flags &= ~SCENE_VIEW_INVALID;
    } else if (!(flags & (SCENE_VIEW_REDRAW | SCENE_VIEW_REDRAW_ALL))) {
        return;
    }
    if (flags & SCENE_VIEW_REDRAW_ALL)
        redrawAll();
    else
        redraw();
    flags &= ~(SCENE_VIEW_REDRAW | SCENE_VIEW_REDRAW_ALL);
}

void SCENE_VIEW_WINDOW::visibleAreaChanged()
{
    const Layout l(viewTransform());
    if (!(l.z > 0))
        return;
    // One zoomed pixel is added on each side, so picture pixels cut by the window's edge are
    // included. At z 2 a visible span of 101 to 299 gives columns 50 to 150.
    Gr_box b{RoundNearest((visible.left - 1) / l.z), RoundNearest((visible.top - 1) / l.z),
             RoundNearest((visible.right + 1) / l.z), RoundNearest((visible.bottom + 1) / l.z)};
    b.left = std::max(b.left, 0);
    b.top = std::max(b.top, 0);
    b.right = std::min(b.right, l.W - 1);
    b.bottom = std::min(b.bottom, l.H - 1);
    auto* call = new AREA_CALL{this, LiveViews()[this], b, (flags & SCENE_VIEW_COMPLETE) != 0};
    PostCallEx(&SCENE_VIEW_WINDOW::areaFirst, &SCENE_VIEW_WINDOW::areaSecond, call, 0);
    if (!call->storeOnly)
        flags |= SCENE_VIEW_COMPLETE;
}

void SCENE_VIEW_WINDOW::areaFirst(void* data)
{
    const auto* call = static_cast<const AREA_CALL*>(data);
    SCENE_VIEW_WINDOW* view = call->view;
    if (!IsView(view, call->serial))
        return;
    // The full repaint flag is set before invalidate, so that the update which follows paints the
    // whole picture and not just the box.
    if (!call->storeOnly)
        view->flags |= SCENE_VIEW_FULL_REPAINT;
    view->visibleBox = call->box;
    if (!call->storeOnly)
        view->invalidate();
}

void SCENE_VIEW_WINDOW::areaSecond(void* data)
{
    auto* call = static_cast<AREA_CALL*>(data);
    // Withdraws the request if no update has used it. The record is deleted in either case, also
    // when the view has gone.
    if (IsView(call->view, call->serial))
        call->view->flags &= ~SCENE_VIEW_FULL_REPAINT;
    delete call;
}

void SCENE_VIEW_WINDOW::draw(IMAGE_CANVAS* canvas)
{
    SHARED_PICTURE* held = picture;
    // Keeps this picture in existence until the copy is done, even if the view replaces its own.
    held->addRef();
    // The bounds are inclusive and may reach past the content: content 640 wide with 600 to 899
    // visible shows 639 - 600 + 1 = 40 columns.
    const int shownW = std::min(visible.right, contentWidth - 1) - visible.left + 1;
    const int shownH = std::min(visible.bottom, contentHeight - 1) - visible.top + 1;
    const IMAGE_CANVAS source(held->image());
    if (shownW > 0 && shownH > 0)
        canvas->copyRect(0, 0, source, visible.left, visible.top, shownW, shownH);
    canvas->setColor(184, CANVAS_SET);
    const int w = std::max(shownW, 0);
    const int h = std::max(shownH, 0);
    // The right strip stops at the shown height and the lower strip spans the full width, so
    // together they cover the rest of the canvas without overlapping.
    if (canvas->width > w)
        canvas->fillRect(w, 0, canvas->width - 1, h - 1);
    if (canvas->height > h)
        canvas->fillRect(0, h, canvas->width - 1, canvas->height - 1);
    paintChildren(canvas);
    held->release();
}

// Repaints an inclusive box given in unzoomed picture pixels. Lens contents are prepared in their
// own pictures first; then photo, objects and frames are painted into the main picture, and the
// lens pictures are copied over them last.
void SCENE_VIEW_WINDOW::repaint(int x1, int y1, int x2, int y2)
{
    SHARED_PICTURE* held = picture;
    held->addRef();
    const Layout l(viewTransform());
    const int W = l.W, H = l.H;
    const double z = l.z;
    if (W < 1 || H < 1 || !(z > 0) || !held->image()->data) {
        held->release();
        return;
    }
    // The far corner is clamped against the near one, so the box keeps at least one pixel.
    x1 = std::clamp(x1, 0, W - 1);
    y1 = std::clamp(y1, 0, H - 1);
    x2 = std::clamp(x2, x1, W - 1);
    y2 = std::clamp(y2, y1, H - 1);
    const int zx1 = RoundNearest(x1 * z), zy1 = RoundNearest(y1 * z);
    // The last zoomed pixel belonging to x2: at z 2 columns 10 to 19 become 20 to 39, with no gap
    // to a neighbouring box that starts at 40.
    const int zx2 = RoundNearest((x2 + 1) * z - 1), zy2 = RoundNearest((y2 + 1) * z - 1);
    IMAGE_CANVAS C(held->image());
    // C addresses the whole picture, S just the box being repainted.
    IMAGE_CANVAS S(C, zx1, zy1, zx2, zy2);
    const unsigned char* greys = GreyToPaletteMap();

    SCENE_PANEL* panel = getOwner();
    const double lengthX = ReadDouble(panel, SCENE_VALUE_PIXEL_X, 256.0);
    const double lengthY = ReadDouble(panel, SCENE_VALUE_PIXEL_Y, 256.0);
    const bool wantMatrix = ReadFlag(panel, SCENE_VALUE_DRAW_BIT11);
    const bool wantTransform = ReadFlag(panel, SCENE_VALUE_DRAW_BIT12);
    const bool tuned = ReadFlag(panel, SCENE_VALUE_TUNED_OFFSET);
    const double k = pixelScale;
    const double s = placement.scale;
    DRAW_SCALE scale;
    scale.stepX = scale.stepY = 1.0 / (z * k);
    const double ax = InversePixelLength(lengthX);
    const double ay = InversePixelLength(lengthY);
    // With z 2, s 1 and k 1 this is 512; N converts it with the inverse pixel length of x.
    const double M = z * s * k * 256.0;
    const double N = M * ax;
    if (wantMatrix)
        SetScaleMatrix(scale, M, N, ay);
    if (wantTransform) {
        scale.flags |= 2;
        scale.photoTransform = GetCurrentPhotoTransform();
    }
    const DRAW_SCALE* scaleArg = scale.flags ? &scale : nullptr;
    if ((flags & SCENE_VIEW_TELL_OWNER) && panel)
        panel->setValue(SCENE_VALUE_REPAINT_STARTS, PROPERTY_NONE, nullptr);
    const SPIN rotation = CleanRotation(placement.spin);

    // Lenses, from the last to the first.
    for (size_t n = layers.size(); n-- > 0;) {
        SCENE_LENS* lens = layers[n];
        if (lens->flags & LENS_HIDDEN)
            continue;
        // Lens boxes count from the picture's centre, so half the picture size brings them into
        // the coordinates of the box.
        const int bx1 = lens->box[0] + W / 2, by1 = lens->box[1] + H / 2;
        const int bx2 = lens->box[2] + W / 2, by2 = lens->box[3] + H / 2;
        if (std::max(bx1, x1) > std::min(bx2, x2) || std::max(by1, y1) > std::min(by2, y2))
            continue;
        SHARED_PICTURE* lensPicture = lens->picture;
        lensPicture->addRef();
        IMAGE_CANVAS L(lensPicture->image());
        const double m = lens->softMagnify;
        const double r = lens->resolutionFactor;
        double lensScale = z * m;
        const PHOTO_IMAGE* source = &lens->ownPhoto;
        double pointX = lens->ownPhoto.width / 2.0, pointY = lens->ownPhoto.height / 2.0;
        // A lens without a photo of its own shows the view's photo, so its scale also takes in the
        // resolution factor and pixel scale, and its centre follows the capture and the lens
        // offset.
        if (!(lens->flags & LENS_SELF_PHOTO)) {
            source = &photo;
            lensScale = lensScale * r / k;
            pointX = l.w / 2 + W / 2 + l.px - l.cx + lens->offsetX;
            pointY = l.h / 2 + H / 2 + l.py - l.cy + lens->offsetY;
            // Passed on here because the view's own stale mark is cleared further down, when its
            // cache is redrawn; after that the lenses could not learn of the new photo.
            if (flags & SCENE_VIEW_CACHE_STALE)
                lens->flags |= LENS_PICTURE_STALE;
        }
        auto drawPhoto = (lens->flags & LENS_INTERPOLATE) ? &ShowImageMagnified : &DrawPhotoImage;
        if ((lens->flags & LENS_PHOTO_CACHE) && lens->photoCache) {
            if (lens->flags & LENS_PICTURE_STALE) {
                IMAGE_CANVAS cache(lens->photoCache);
                drawPhoto(&cache, source, pointX, pointY, lensScale, greys);
                lens->flags &= ~LENS_PICTURE_STALE;
            }
            // The cache is copied and not drawn on directly, since the layer drawers paint over L
            // and the cached photo has to stay free of their marks.
            L.copyRect(0, 0, IMAGE_CANVAS(lens->photoCache), 0, 0, lens->photoCache->width,
                       lens->photoCache->height);
        } else {
            drawPhoto(&L, source, pointX, pointY, lensScale, greys);
        }
        const double q = m * r / k;
        const double ox = lens->offsetX, oy = lens->offsetY;
        const BASIS lensPlacement(rotation,
                                  placement.shift * (z * m * r) +
                                      DEVORU(0, -z * ox * q * ax, z * oy * q * ay),
                                  z * m * r * s, placement.flags | 1);
        OFFSET_CANVAS lensCanvas(L, (l.px + W / 2) * q * z, (l.py + H / 2) * q * z);
        // The lens changes the scale for its own drawers; the copy restores it for the next lens
        // and for the main picture.
        const DRAW_SCALE saved = scale;
        scale.flags &= ~1;
        if (scale.flags & 2) {
            scale.centreX += ox;
            scale.centreY += oy;
            // Inside the lens the magnification and resolution factor replace the pixel scale: z
            // 2, m 3 and r 1 give a step of 1/6.
            scale.stepX = scale.stepY = 1.0 / (z * m * r);
        }
        for (SCENE_DRAWER* drawer : layerDrawers)
            drawer->drawScaled(lensCanvas, lensPlacement, lengthX, lengthY, L.width / 2, L.height / 2,
                               scale.flags ? &scale : nullptr);
        scale = saved;
        lens->drawDecorations(L);
        // An 8 x 8 mark in the lower left corner, columns 3 to 10, shows that a matrix or tuned
        // offset is in force.
        if (wantMatrix || tuned) {
            L.setColor(228, CANVAS_SET);
            L.fillRect(3, L.height - 11, 10, L.height - 4);
        }
        lensPicture->release();
    }

    // The photo and the background around it.
    if (flags & SCENE_VIEW_PHOTO_HIDDEN) {
        S.fill(background);
    } else {
        // The photo's corner in the picture: W 640, a capture 512 wide and no offsets give 320 -
        // 256 = 64, so the photo covers columns 64 to 575.
        const int X0 = W / 2 + l.cx - l.w / 2 - l.px;
        const int Y0 = H / 2 + l.cy - l.h / 2 - l.py;
        const int X1 = std::max(X0, x1), Y1 = std::max(Y0, y1);
        const int X2 = std::min(X0 + l.w - 1, x2), Y2 = std::min(Y0 + l.h - 1, y2);
        if (X1 > X2 || Y1 > Y2) {
            S.fill(background);
        } else {
            const int t = RoundNearest(X1 * z), u = RoundNearest(Y1 * z);
            const int r = RoundNearest((X2 + 1) * z - 1), b = RoundNearest((Y2 + 1) * z - 1);
            if (!photo.getPixels() || (flags & SCENE_VIEW_NO_PHOTO)) {
                C.setColor(noPhotoColor, CANVAS_SET);
                C.fillRect(t, u, r, b);
            } else if ((flags & SCENE_VIEW_KEEP_CACHE) && photoCache) {
                // The whole photo is drawn into the cache once, at the present zoom; later
                // repaints copy from it until it is marked stale.
                if (flags & SCENE_VIEW_CACHE_STALE) {
                    IMAGE_CANVAS cache(photoCache);
                    DrawPhotoImage(&cache, &photo, photo.width / 2.0, photo.height / 2.0, z, greys);
                    flags &= ~SCENE_VIEW_CACHE_STALE;
                }
                // The cache begins at the photo's corner, not the picture's. With X0 64 and z 2
                // that is column 128, so picture column 200 comes from cache column 72.
                const int left = RoundNearest(X0 * z), top = RoundNearest(Y0 * z);
                C.copyRect(t, u, IMAGE_CANVAS(photoCache), t - left, u - top, r - t + 1, b - u + 1);
            } else {
                IMAGE_CANVAS box(C, t, u, r, b);
                // Passes the photo point at the middle of the drawn part. For X0 64, z 2 and
                // columns 128 to 1151 it is 1280 / 4 - 64 = 256, the middle of a photo 512 wide.
                DrawPhotoImage(&box, &photo, (t + r + 1) / (2 * z) - X0, (u + b + 1) / (2 * z) - Y0, z, greys);
            }
            // Four strips surround the photo: left and right over the full height of the box,
            // above and below only between them.
            C.setColor(background, CANVAS_SET);
            if (t > zx1)
                C.fillRect(zx1, zy1, t - 1, zy2);
            if (r < zx2)
                C.fillRect(r + 1, zy1, zx2, zy2);
            if (u > zy1)
                C.fillRect(t, zy1, r, u - 1);
            if (b < zy2)
                C.fillRect(t, b + 1, r, zy2);
        }
    }

    // The scene objects in three passes.
    const BASIS objects(rotation, placement.shift * (z * k), z * k * s, placement.flags | 1);
    // The tuned photo offset of value 44 is 0: the camera geometry keeps none.
    const double originX = (x1 + l.px) * z - 1, originY = (y1 + l.py) * z - 1;
    // The shift lets the drawers keep using whole-picture coordinates while they paint into the
    // box.
    OFFSET_CANVAS D(S, originX, originY);
    Gr_box zoomed{zx1, zy1, zx2, zy2};
    Gr_box* zoomedBox = &zoomed;
    if (panel)
        panel->setValue(SCENE_VALUE_REPAINT_BOX, PROPERTY_POINTER, &zoomedBox);
    const double centreX = C.width / 2, centreY = C.height / 2;
    for (int pass = 0; pass < 3; ++pass)
        for (SCENE_DRAWER* drawer : drawers) {
            const int o = drawer->order();
            // Order values below 1 come first, then 1, then those above 1. Within a pass the
            // drawers keep the sequence in which they were added.
            if ((pass == 0 && o < 1) || (pass == 1 && o == 1) || (pass == 2 && o > 1))
                drawer->drawScaled(D, objects, lengthX, lengthY, centreX, centreY, scaleArg);
        }
    if (panel) {
        // The box is a local variable, so the panel's pointer to it is withdrawn as soon as the
        // drawers have finished.
        void* none = nullptr;
        panel->setValue(SCENE_VALUE_REPAINT_BOX, PROPERTY_POINTER, &none);
    }

    // The frames and the holder line.
    PhotoFrameSettingsRef frames;
    if (frames.attach()) {
        int Sw, Sh;
        frames.getFrameScale(&Sw, &Sh);
        // Centres the frame area in the picture. With Sw 512, W 640, k and z 1 and no offsets the
        // origin is -64, so frame column 0 lands on picture column 64.
        const double fOriginX = ((Sw / 2) * k + x1 + l.px - W / 2) * z;
        const double fOriginY = ((Sh / 2) * k + y1 + l.py - H / 2) * z;
        OFFSET_CANVAS F(S, fOriginX, fOriginY);
        // Frame sides are stored as fractions of these sizes: at Sw 512, z 2 and k 1 a left side
        // of 0.25 lies at 256.
        const double FW = Sw * z * k, FH = Sh * z * k;
        if (ReadFlag(panel, SCENE_VALUE_FRAME2)) {
            const PHOTO_FRAME& f = frames.getFrame2();
            const double left = f.left * FW, top = f.top * FH, right = f.right * FW, bottom = f.bottom * FH;
            F.setColor(254, CANVAS_SET);
            F.lineReal(left, 0, left, FH);
            F.lineReal(0, top, FW, top);
            F.lineReal(right, 0, right, FH);
            F.lineReal(0, bottom, FW, bottom);
            const double mid = (top + bottom) / 2;
            F.dottedLineReal(0, mid, FW, mid);
        }
        int colour = 210;
        int rgb = 0;
        // The colour is packed with red in the high byte, so 0xFF8000 is read as 255, 128, 0. If
        // the value cannot be read, palette entry 210 stays.
        if (panel && panel->getValue(SCENE_VALUE_COLOUR, PROPERTY_INT, &rgb) == 0)
            colour = NearestPaletteIndex((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
        const bool frame1 = ReadFlag(panel, SCENE_VALUE_FRAME1);
        const bool frame3 = ReadFlag(panel, SCENE_VALUE_FRAME3);
        const bool holder = ReadFlag(panel, SCENE_VALUE_FLAG45);
        if (frame1 || frame3 || holder) {
            const PHOTO_FRAME& f1 = frames.getFrame1();
            const PHOTO_FRAME& f3 = frames.getFrame3();
            if (holder) {
                // Each height projected through the placement onto D, then
                // drawn across frame 1 on the frame canvas.
                const double hh = GetHolderLevel(), ht = GetHolderHeight();
                F.setColor(201, CANVAS_SET);
                // The level itself is drawn solid and the two others dotted: level 10 and height 3
                // give lines at 10, 7 and 13.
                const double heights[3] = {hh, hh - ht, hh + ht};
                for (int i = 0; i < 3; ++i) {
                    const DEVORU q = objects(DEVORU(0, 0, heights[i]));
                    // Rows grow downwards, so a greater height gives a smaller row.
                    const double yD = centreY - q.z * 256.0 * ay;
                    // Subtracting D's origin gives the row within the box and adding F's origin
                    // expresses the same row in frame coordinates, so the line meets the objects
                    // drawn through D.
                    const double yF = yD - originY + fOriginY;
                    if (i == 0)
                        F.lineReal(f1.left * FW, yF, f1.right * FW, yF);
                    else
                        F.dottedLineReal(f1.left * FW, yF, f1.right * FW, yF);
                }
            }
            F.setColor(colour, CANVAS_SET);
            if (frame1)
                F.frameRect(static_cast<int>(f1.left * FW), static_cast<int>(f1.top * FH),
                            static_cast<int>(f1.right * FW), static_cast<int>(f1.bottom * FH));
            if (frame3) {
                // Of frame 3 only the lower edge is shown, between the sides of frame 1.
                const double y = f3.bottom * FH;
                F.dottedLineReal(f1.left * FW, y, f1.right * FW, y);
            }
        }
    }

    // The lens pictures over everything, the first lens on top.
    for (size_t n = layers.size(); n-- > 0;) {
        SCENE_LENS* lens = layers[n];
        if (lens->flags & LENS_HIDDEN)
            continue;
        const int bx1 = lens->box[0] + W / 2, by1 = lens->box[1] + H / 2;
        if (std::max(bx1, x1) > std::min(lens->box[2] + W / 2, x2) ||
            std::max(by1, y1) > std::min(lens->box[3] + H / 2, y2))
            continue;
        const IMAGE_CANVAS L(lens->picture->image());
        // Clipped to the repainted box, because the picture outside it has not been renewed in
        // this call.
        CopyClipped(C, L, RoundNearest(bx1 * z), RoundNearest(by1 * z), zx1, zy1, zx2, zy2);
    }
    held->release();
}

// ---- Picture and photo files ----------------------------------------------------------------

namespace {

// The values have to agree with the SCENE_FILE codes that the file commands pass in as kind.
enum : int {
    PICTURE_BITMAP = 3,
    PICTURE_SVG = 4,
    PICTURE_EPS = 5,
    PHOTO_SAVE_BITMAP = 3,
    PHOTO_SAVE_JPEG = 17,
    PICTURE_BLOCK_SIZE = 160,
    PICTURE_BANNER_SIZE = 80,
};

void PutLE32(unsigned char* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutDouble(unsigned char*& at, double v)
{
    // The bytes are copied in the machine's own order, unlike the integers, which PutLE32 always
    // writes lowest byte first.
    std::memcpy(at, &v, 8);
    at += 8;
}

// The "PB01" block of a scene picture: the placement's inverse (picture
// back to model coordinates) and the version banner.
void ComposePictureBlock(unsigned char* block, const BASIS& placement)
{
    // The layout is fixed: size at 0, tag at 4, the number 4 at 8, eight doubles from 12 to 75, a
    // zero at 76 and the banner from 80 to 159. Any change must keep these offsets and the total
    // of 160.
    std::memset(block, 0, PICTURE_BLOCK_SIZE);
    PutLE32(block, PICTURE_BLOCK_SIZE);
    std::memcpy(block + 4, "PB01", 4);
    PutLE32(block + 8, 4);
    const CONFORM inverse = ~static_cast<const CONFORM&>(placement);
    unsigned char* at = block + 12;
    const SPIN& r = placement.spin;
    // Negating x, y and z inverts a rotation of unit length.
    for (double v : {r.w, -r.x, -r.y, -r.z})
        PutDouble(at, v);
    for (double v : {inverse.shift.x, inverse.shift.y, inverse.shift.z})
        PutDouble(at, v);
    PutDouble(at, inverse.scale);
    PutLE32(block + 76, 0);
    ComposeVersionBanner(reinterpret_cast<char*>(block + 80), PICTURE_BANNER_SIZE);
}

void AppendText(const char* text, void* out)
{
    static_cast<std::string*>(out)->append(text);
}

}  // namespace

// A bitmap is the off-screen picture as painted, at its zoom and with its lenses. SVG and EPS run
// the drawers again on a text canvas, without lenses or frames.
int SCENE_VIEW_WINDOW::savePicture(const char* path, int kind)
{
    if (kind != PICTURE_BITMAP && kind != PICTURE_SVG && kind != PICTURE_EPS)
        return -1;
    if (!path || !*path)
        return -2;
    if (kind == PICTURE_BITMAP) {
        // An incomplete picture holds current pixels only in the visible part, so it is painted
        // whole before saving. A complete one still gets an update, which brings in pending
        // changes.
        if (!(flags & SCENE_VIEW_COMPLETE)) {
            flags |= SCENE_VIEW_FULL_REPAINT | SCENE_VIEW_INVALID;
            update();
            flags &= ~SCENE_VIEW_FULL_REPAINT;
        } else {
            update();
        }
        SHARED_PICTURE* held = picture;
        held->addRef();
        unsigned char block[PICTURE_BLOCK_SIZE];
        ComposePictureBlock(block, placement);
        const GRAY_IMAGE* image = held->image();
        const int written = image && image->pixels()
                                ? WriteBitmap8(image->pixels(), nullptr, path, image->width, image->height, block,
                                               PICTURE_BLOCK_SIZE)
                                : 0;
        held->release();
        return written ? 0 : -2;
    }
    // The text is gathered first and replaces the file whole.
    std::string text;
    const GRAY_IMAGE* image = picture->image();
    const int width = image ? image->width : 0;
    const int height = image ? image->height : 0;
    SCENE_TEXT_CANVAS* writer = nullptr;
    // For EPS both pointers name the same writer. For SVG this one stays null, and the photo is
    // left out.
    EPS_WRITER* eps = nullptr;
    if (kind == PICTURE_SVG)
        writer = CreateSvgWriter(path, width, height, &AppendText, &text);
    else
        writer = eps = CreateEpsWriter(path, width, height, &AppendText, &text);
    if (!writer)
        return -1;
    SCENE_PANEL* panel = getOwner();
    const double lengthX = ReadDouble(panel, SCENE_VALUE_PIXEL_X, 256.0);
    const double lengthY = ReadDouble(panel, SCENE_VALUE_PIXEL_Y, 256.0);
    double z = 1.0;
    viewTransform().getZoom(&z);
    const double k = pixelScale;
    const double s = placement.scale;
    DRAW_SCALE scale;
    if (ReadFlag(panel, SCENE_VALUE_DRAW_BIT11)) {
        const double M = z * s * k * 256.0;
        SetScaleMatrix(scale, M, M * InversePixelLength(lengthX), InversePixelLength(lengthY));
    }
    const BASIS objects(CleanRotation(placement.spin), placement.shift * (z * k), z * k * s, placement.flags | 1);
    // Written before the objects are drawn, so they lie over the photo.
    if (eps && !(flags & SCENE_VIEW_PHOTO_HIDDEN) && photo.getPixels())
        EpsWriteImage(eps, photo.getPixels(), photo.width, photo.height);
    // The drawers run in list order here, without the three passes of repaint.
    for (SCENE_DRAWER* drawer : drawers)
        drawer->drawScaled(*writer, objects, lengthX, lengthY, width / 2, height / 2, scale.flags ? &scale : nullptr);
    // Destroyed before the text is used, so that anything it appends while closing is part of the
    // file.
    delete writer;
    return ReplaceFileContents(path, text.data(), text.size()) ? 0 : -2;
}

// Writes the photo's own pixels, without zoom, objects or lenses. Kinds other than 3 and 17 are
// refused before any file is touched.
int SCENE_VIEW_WINDOW::savePhoto(const char* path, int kind)
{
    int fileKind = 0;
    if (kind == PHOTO_SAVE_BITMAP)
        fileKind = PHOTO_FILE_BITMAP;
    else if (kind == PHOTO_SAVE_JPEG)
        fileKind = PHOTO_FILE_JPEG;
    else
        return -1;
    return WritePhotoFile(path, &photo, fileKind) ? 0 : -2;
}
