/*
 * Sets a layer's position from points placed on the stone's surface, by fitting the layer's middle
 * plane to them. A left press adds a point or takes hold of one, the pointer pass drags it, and
 * the right press offers removal or closing. Changed points post a fit, and only the last fit of a
 * burst moves the layer. The overlay is its own drawer: it paints the points and, with the info
 * button down, the masses and tilt. Closing is posted as well, because it deletes the overlay. The
 * command and contributor at the end are the menu offer that starts the tuning.
 */
#include "ui/scene/LayerHandleOverlay.h"

#include "Device/MarkingPanelView.h"
#include "Geometry/numeric/fits/StationFits.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/LayerFit.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "document/PolyhedronTools.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/BusyCursor.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/LayerSceneObject.h"
#include "ui/scene/SceneControlRow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kInfoX = 130, kActiveX = 156, kCloseX = 182;
const char* const kInfoIcons[2] = {"System\\InfoS0.bmp", "System\\InfoS1.bmp"};
const char* const kActiveIcons[2] = {"System\\ActoS0.bmp", "System\\ActoS1.bmp"};

LAYER_HANDLE_OVERLAY* HandleOverlayOf(void* data)
{
    return dynamic_cast<LAYER_HANDLE_OVERLAY*>(static_cast<OBJECT*>(data));
}

LAYER_HANDLE_OVERLAY* HandleOverlayRef(void* data)
{
    return dynamic_cast<LAYER_HANDLE_OVERLAY*>(static_cast<OBJECT_REF*>(data)->get());
}

FIGURE_ENTRY* HandleLayerFigure(OBJECT_LAYER* layer)
{
    OBJECT* figure = layer ? FindOwnerFigure(layer) : nullptr;
    auto* entry = IsFigure(figure) ? static_cast<FIGURE_ENTRY*>(figure) : nullptr;
    // The hit test and the fit need the stone's sides and placement, so a figure without a placed
    // polyhedron counts as none. The pointer test and the left press then do nothing.
    return entry && entry->placed && entry->placed->polyhedron ? entry : nullptr;
}

void SendHandleNone(SCENE_PANEL* scene, int id)
{
    scene->setValue(id, PROPERTY_NONE, nullptr);
}

void SendHandleFlag(SCENE_PANEL* scene, int id, int on)
{
    scene->setValue(id, PROPERTY_BOOL, &on);
}

int HandleOverlayEvent(int code, void* argument, void*, void* overlay)
{
    auto* o = static_cast<LAYER_HANDLE_OVERLAY*>(overlay);
    const auto* mouse = static_cast<const SCENE_MOUSE_POINT*>(argument);
    if (!mouse)
        return 0;
    switch (code) {
    case 513:
        return o->onPointerTest(*mouse);
    case 514:
        return o->onLeftPress(*mouse);
    case 515:
        return o->onRightPress(*mouse);
    case 517:
        return o->onLeftRelease(*mouse);
    default:
        return 0;
    }
}

// The posted update: a fit only for the last one of a burst.
void RunHandleFit(void* data)
{
    LAYER_HANDLE_OVERLAY* o = HandleOverlayRef(data);
    if (!o)
        return;
    // postUpdate counted this call when posting it. After three quick drags the counter is 3; the
    // calls bring it to 2, 1 and 0, and only the third one fits, with the newest points.
    if (o->pendingFits > 0)
        --o->pendingFits;
    if (o->pendingFits)
        return;
    o->fitLayer();
    o->repaint = 4;
    TellMarkingPanelToUpdate();
}

void RunHandleRepaint(void* data)
{
    if (LAYER_HANDLE_OVERLAY* o = HandleOverlayRef(data))
        o->repaint = 4;
}

void EndHandleRepaint(void* data)
{
    // Handed to PostCallEx as the second function beside the fit or the repaint, with the same
    // reference; it takes back the repaint request they raise.
    if (LAYER_HANDLE_OVERLAY* o = HandleOverlayRef(data))
        o->repaint = 0;
}

int PostHandleRepaint(void* overlay)
{
    HandleOverlayOf(overlay)->postUpdate(false);
    return 0;
}

// A menu item's hold on the overlay (by reference) and a point's index;
// lives as long as the menu.
struct HandleMenuItem : OBJECT {
    HandleMenuItem(LAYER_HANDLE_OVERLAY* overlay, int index)
        : OBJECT(OBJECT_DELETE_UNLINKED), overlay(overlay), index(index)
    {
    }
    OBJECT_REF overlay;
    int index;
};

void RemoveLayerHandlePoint(void* data)
{
    auto* removal = static_cast<HandleMenuItem*>(data);
    if (LAYER_HANDLE_OVERLAY* o = dynamic_cast<LAYER_HANDLE_OVERLAY*>(removal->overlay.get()))
        o->removePoint(removal->index);
}

void CloseFromMenu(void* data)
{
    auto* item = static_cast<HandleMenuItem*>(data);
    if (LAYER_HANDLE_OVERLAY* o = dynamic_cast<LAYER_HANDLE_OVERLAY*>(item->overlay.get()))
        CloseLayerHandle(o);
}

void CloseHandleNow(void* data)
{
    LAYER_HANDLE_OVERLAY* o = HandleOverlayRef(data);
    if (!o)
        return;
    // The order matters: the drawer leaves the view and the owner hears of the removal while the
    // overlay is still whole. The shown pointer is cleared before the tuning object is deleted, so
    // the overlay never holds a dead one, and the overlay itself goes last.
    o->release();
    o->notifyOwner(nullptr, SCENE_OWNER_REMOVING);
    o->notifyOwner(nullptr, SCENE_OWNER_REMOVED);
    o->notifyOwner(nullptr, SCENE_OWNER_STATE);
    OBJECT* tuning = IsLayerTuningObject(o->shown) ? o->shown : nullptr;
    o->shown = nullptr;
    delete tuning;
    delete o;
}

struct HandleMenuArgument {
    LAYER_HANDLE_OVERLAY* overlay;
    const SCENE_MOUSE_POINT* mouse;
};

void FillOverlayMenu(MENU* menu, void* argument)
{
    const auto* a = static_cast<const HandleMenuArgument*>(argument);
    a->overlay->fillMenu(menu, *a->mouse);
}

void DrawHandleCross(CANVAS& canvas, int x, int y)
{
    canvas.line(x - 5, y, x + 5, y);
    canvas.line(x, y - 5, x, y + 5);
}

}  // namespace

// ---- Overlay ----------------------------------------------------------------------------

LAYER_HANDLE_OVERLAY::LAYER_HANDLE_OVERLAY()
{
    // The overlay goes into the second data slot, which HandleOverlayEvent receives as its last
    // parameter. The codes must match the cases of its switch.
    for (int code : {513, 514, 517, 515})
        addHandler(code, &HandleOverlayEvent, nullptr, this, nullptr, nullptr);
}

LAYER_HANDLE_OVERLAY::~LAYER_HANDLE_OVERLAY()
{
    delete objectCombo;
    delete closeButton;
    delete infoButton;
    delete activeButton;
}

int LAYER_HANDLE_OVERLAY::getType() const
{
    return LAYER_HANDLE_OVERLAY_TYPE;
}

void LAYER_HANDLE_OVERLAY::getRowSize(int* width, int* height)
{
    *width = 260;
    *height = 20;
}

void LAYER_HANDLE_OVERLAY::createControls(OBJECT* host)
{
    DesktopWindow* window = SceneRowWindow(host);
    if (!window)
        return;
    const int x = stripLeft, y = stripTop;
    // Only a host with edit fields gets the combo. Elsewhere objectCombo stays null, which the
    // other methods test for.
    if (auto* fields = dynamic_cast<EDIT_PANEL*>(host)) {
        objectCombo = new OBJECT_COMBO(nullptr, x, y, 128);
        objectCombo->setHeight(20);
        objectCombo->textBox->window = window;
        fields->linkEdit(objectCombo);
    }
    infoButton = new TOGGLE_BUTTON(window, 0, x + kInfoX, y, 24, 20, &PostHandleRepaint, &PostHandleRepaint, this);
    SetControlHoverIcons(infoButton, kInfoIcons[0], kInfoIcons[1]);
    // The owner may supply a radio group, through which the active button can be linked with those
    // of other rows; without a callback the group stays null.
    RADIO_GROUP* group = nullptr;
    if (callback)
        callBack(&group, SCENE_OWNER_RADIO_GROUP);
    activeButton = new GROUP_BUTTON(window, group, nullptr, x + kActiveX, y, 24, 20, &PostHandleRepaint, &PostHandleRepaint,
                                    nullptr, this);
    SetControlHoverIcons(activeButton, kActiveIcons[0], kActiveIcons[1]);
    closeButton = new BITMAP_CONTROL(window, x + kCloseX, y, 76, 20,
                                     [](void* o) { return CloseLayerHandle(HandleOverlayOf(o)), 0; }, this);
    closeButton->setText("Close");
    repaint = 0;
    dragState = 0;
}

void LAYER_HANDLE_OVERLAY::attachHost(OBJECT* host)
{
    Control* const controls[3] = {infoButton, activeButton, closeButton};
    AttachRowControls(host, objectCombo, controls, 3);
}

void LAYER_HANDLE_OVERLAY::forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user)
{
    if (!fn)
        return;
    const int x = stripLeft, y = stripTop;
    if (objectCombo)
        fn(objectCombo->textBox, Gr_box{x, y, x + 127, y + 19}, user);
    if (infoButton)
        fn(infoButton, Gr_box{x + kInfoX, y, x + kInfoX + 23, y + 19}, user);
    if (activeButton)
        fn(activeButton, Gr_box{x + kActiveX, y, x + kActiveX + 23, y + 19}, user);
    if (closeButton)
        fn(closeButton, Gr_box{x + kCloseX, y, x + kCloseX + 75, y + 19}, user);
}

void LAYER_HANDLE_OVERLAY::forEachControl(SCENE_STRIP_FN fn, void* user)
{
    if (!fn)
        return;
    for (Control* c : {objectCombo ? static_cast<Control*>(objectCombo->textBox) : nullptr,
                       static_cast<Control*>(infoButton), static_cast<Control*>(activeButton),
                       static_cast<Control*>(closeButton)})
        if (c)
            fn(c, user);
}

void LAYER_HANDLE_OVERLAY::syncState()
{
    if (objectCombo) {
        objectCombo->setObject(shown);
        objectCombo->updateText();
    }
    setActive(true);
}

void LAYER_HANDLE_OVERLAY::setActive(bool on)
{
    // The owner is told only of a real change, so repeated calls from syncState do not announce
    // the drawer twice.
    if (on == drawerShown_)
        return;
    drawerShown_ = on;
    notifyOwner(static_cast<SCENE_DRAWER*>(this), on ? SCENE_OWNER_ACTIVE : SCENE_OWNER_INACTIVE);
    notifyOwner(nullptr, SCENE_OWNER_STATE);
}

void LAYER_HANDLE_OVERLAY::notifyIfActive() {}

void LAYER_HANDLE_OVERLAY::release()
{
    // The owner is told only if the drawer is in the view, so a second release is silent.
    if (drawerShown_)
        notifyOwner(static_cast<SCENE_DRAWER*>(this), SCENE_OWNER_INACTIVE);
    drawerShown_ = false;
}

bool LAYER_HANDLE_OVERLAY::isActive() const
{
    // Active means that the button is down and the overlay takes the pointer. This is separate
    // from drawerShown_: the points can be on view while the overlay is not active.
    return activeButton && activeButton->isChecked();
}

int LAYER_HANDLE_OVERLAY::stateFlags() const
{
    return isActive() ? 0x4F : 0x47;
}

void LAYER_HANDLE_OVERLAY::setStateFlags(int bits)
{
    // Bit 4 says that the caller means the active state, bit 8 which state it wants: 0xC asks for
    // active, 0x4 for inactive, and without bit 4 nothing happens. The button is clicked only when
    // the state differs, as a click on a matching one would be a needless change.
    if ((bits & 4) && activeButton && isActive() != ((bits & 8) != 0))
        activeButton->click();
}

void LAYER_HANDLE_OVERLAY::select(bool on)
{
    if (activeButton && isActive() != on)
        activeButton->click();
}

SCENE_DRAWER* LAYER_HANDLE_OVERLAY::drawer(SCENE_DRAWER*)
{
    return this;
}

int LAYER_HANDLE_OVERLAY::order()
{
    return 0;
}

int LAYER_HANDLE_OVERLAY::needsRepaint()
{
    return repaint;
}

OBJECT_LAYER* LAYER_HANDLE_OVERLAY::layer() const
{
    return IsLayerTuningObject(shown) ? static_cast<LAYER_TUNING_OBJECT*>(shown)->layer() : nullptr;
}

int LAYER_HANDLE_OVERLAY::pointUnderMouse(const SCENE_MOUSE_POINT& mouse) const
{
    const DEVORU origin(mouse.x, mouse.y, mouse.z);
    for (size_t i = 0; i < points.size(); ++i) {
        const DEVORU v = points[i].position - origin;
        // The distance is taken across the ray, with no division by the direction's length, so the
        // direction has to be a unit vector. The first point within 5 pixels wins, which gives
        // overlapping points a fixed order.
        if (abs(v - mouse.direction * (v | mouse.direction)) <= 5 * mouse.pixel)
            return static_cast<int>(i);
    }
    return -1;
}

bool LAYER_HANDLE_OVERLAY::rayHit(const SCENE_MOUSE_POINT& mouse, DEVORU* at, DEVORU* normal) const
{
    FIGURE_ENTRY* figure = HandleLayerFigure(layer());
    if (!figure)
        return false;
    const DEVORU origin(mouse.x, mouse.y, mouse.z);
    // The side is searched along the reversed direction, the point below is computed along the
    // direction itself. Both describe the same line, so t may have either sign.
    const int side = FigureSideHit(*figure, origin, -mouse.direction);
    const POLYHEDRON& stone = *figure->placed->polyhedron;
    if (side < 0 || side >= stone.sideCount)
        return false;
    BASIS placement;
    figure->getBasis(placement);
    const PLANE& local = stone.sides[side].plane;
    const DEVORU n = placement.spin(local.normal);
    // Planes are kept as n * x + d = 0. Under the placement d is scaled and then reduced by the
    // shift along the turned normal: with scale 2, d = -3 and a shift of 1 along n, the offset is
    // -7 and the plane lies at 7, which is 2 * 3 + 1.
    const double offset = placement.scale * local.d - (n | placement.shift);
    const double along = n | mouse.direction;
    // A ray nearly parallel to the side has no usable intersection, and the division below would
    // blow up.
    if (std::fabs(along) <= 1e-8)
        return false;
    const double t = (-offset - (n | origin)) / along;
    *at = origin + mouse.direction * t;
    *normal = n;
    return true;
}

int LAYER_HANDLE_OVERLAY::onPointerTest(const SCENE_MOUSE_POINT& mouse)
{
    SCENE_PANEL* scene = getScene();
    if (!isActive() || !HandleLayerFigure(layer()) || !scene)
        return 0;
    if (dragState & 1) {
        // Bit 0 of dragState marks a drag, the bits above hold the index plus one: point 2 is
        // stored as 7, and (7 >> 1) - 1 gives 2 again.
        const int index = (dragState >> 1) - 1;
        DEVORU at, normal;
        // When the ray leaves the stone during a drag, the point stays at its last place on the
        // surface and the drag goes on.
        if (index < 0 || index >= static_cast<int>(points.size()) || !rayHit(mouse, &at, &normal))
            return 0;
        points[index] = {at, normal};
        postUpdate(true);
    } else if (pointUnderMouse(mouse) < 0) {
        // Without a drag only a point under the pointer is claimed; hovering elsewhere is left to
        // others.
        return 0;
    }
    SendHandleNone(scene, SCENE_VALUE_CLAIM);
    void* cursor = const_cast<MOUSE_CURSOR*>(GetCursorShape(BUSY_CURSOR_ARROW));
    scene->setValue(SCENE_VALUE_CURSOR, PROPERTY_POINTER, &cursor);
    return 1;
}

int LAYER_HANDLE_OVERLAY::onLeftPress(const SCENE_MOUSE_POINT& mouse)
{
    SCENE_PANEL* scene = getScene();
    DEVORU at, normal;
    if (!isActive() || !HandleLayerFigure(layer()) || !scene || !rayHit(mouse, &at, &normal))
        return 0;
    int index = pointUnderMouse(mouse);
    // A press near an existing point takes hold of it without a fit, since nothing has moved yet.
    // Otherwise a new point is added, unless the limit is reached, and the same press can go on to
    // drag it.
    if (index < 0) {
        if (static_cast<int>(points.size()) >= LAYER_HANDLE_MAX_POINTS)
            return 0;
        points.push_back({at, normal});
        index = static_cast<int>(points.size()) - 1;
        postUpdate(true);
    }
    dragState = 1 | ((index + 1) << 1);
    SendHandleNone(scene, SCENE_VALUE_STOP_DISPATCH);
    SendHandleFlag(scene, SCENE_VALUE_MENU_OPEN, 1);
    return 1;
}

int LAYER_HANDLE_OVERLAY::onLeftRelease(const SCENE_MOUSE_POINT&)
{
    if (!(dragState & 1))
        return 0;
    // Cleared before the scene is looked up, so the drag ends even when the overlay has no scene
    // any more.
    dragState = 0;
    if (SCENE_PANEL* scene = getScene()) {
        SendHandleNone(scene, SCENE_VALUE_STOP_DISPATCH);
        SendHandleFlag(scene, SCENE_VALUE_MENU_OPEN, 0);
    }
    return 1;
}

int LAYER_HANDLE_OVERLAY::onRightPress(const SCENE_MOUSE_POINT& mouse)
{
    DEVORU at, normal;
    if (pointUnderMouse(mouse) < 0 && !rayHit(mouse, &at, &normal))
        return 0;
    // The argument and the mouse point belong to this call, so the menu has to be filled before
    // ShowPopupMenuAtMouse returns. The items therefore keep the overlay reference and the index,
    // not this argument.
    HandleMenuArgument argument{this, &mouse};
    ShowPopupMenuAtMouse(&FillOverlayMenu, &argument);
    return 1;
}

void LAYER_HANDLE_OVERLAY::fillMenu(MENU* menu, const SCENE_MOUSE_POINT& mouse)
{
    const int index = pointUnderMouse(mouse);
    if (index >= 0) {
        auto* removal = new HandleMenuItem(this, index);
        menu->addDependent(removal);
        menu->addItem(&RemoveLayerHandlePoint, removal, "Remove point", 0);
    }
    OBJECT_LAYER* target = layer();
    // Closing is offered only where the press also meets a part of the layer. The item has no
    // point, hence the index -1.
    if (target && (LayerFitTest(target, mouse) & LAYER_FIT_PART_MASK)) {
        if (index >= 0)
            menu->addSeparator();
        auto* item = new HandleMenuItem(this, -1);
        menu->addDependent(item);
        menu->addItem(&CloseFromMenu, item, "Close handle layer position", 0);
    }
    if (SCENE_PANEL* scene = getScene()) {
        SendHandleNone(scene, SCENE_VALUE_STOP_DISPATCH);
        void* opened = menu;
        scene->setValue(SCENE_VALUE_MENU_OPENED, PROPERTY_POINTER, &opened);
    }
}

void LAYER_HANDLE_OVERLAY::fitLayer()
{
    OBJECT_LAYER* target = layer();
    FIGURE_ENTRY* figure = HandleLayerFigure(target);
    if (!figure || points.empty())
        return;
    SCENE_PANEL* scene = getScene();
    const BASIS* view = scene ? scene->getBasis() : nullptr;
    const DEVORU up(0, 0, 1);
    PLANE fitted;
    if (points.size() == 1) {
        // One point fixes only the position. The normal is the view's z axis turned back into
        // scene coordinates, or the scene's own z axis without a view.
        const DEVORU n = view ? (~view->spin)(up) : up;
        fitted = PLANE(n, -(n | points[0].position));
    } else if (points.size() == 2) {
        if (!view)
            return;
        const DEVORU q0 = (*view)(points[0].position), q1 = (*view)(points[1].position);
        // Two points fix the tilt as seen in the view: the plane is turned about the view's x axis
        // until it follows their line. A spin holds half the angle, hence the division: a rise of
        // 1 over a width of 1 is 45 degrees and gives a = 22.5 degrees. The difference in depth,
        // x, plays no part.
        const double a = std::atan2(q1.z - q0.z, q1.y - q0.y) / 2;
        SPIN r;
        r.w = std::cos(a);
        r.x = std::sin(a);
        r.y = 0;
        r.z = 0;
        const DEVORU n = ((~view->spin) * r)(up);
        fitted = PLANE(n, -(n | points[0].position));
    } else {
        std::vector<DEVORU> at;
        for (const LayerHandlePoint& p : points)
            at.push_back(p.position);
        // From three points on the plane is the least-squares one. If no plane can be fitted the
        // layer stays as it was.
        if (!LeastSquaresPlane(fitted, at.data(), static_cast<int>(at.size())))
            return;
    }
    BASIS placement;
    figure->getBasis(placement);
    // The points are in scene coordinates, the layer's planes in the stone's, so the fitted plane
    // is taken back through the inverse placement.
    const PLANE local = (~static_cast<const CONFORM&>(placement))(fitted);
    // Half the distance between the layer's planes, kept through the fit: with d values 1.0 and
    // 1.4, h is 0.2, and a fitted d of 3.0 gives 2.8 and 3.2. The sign of h also keeps their
    // order.
    const double h = (target->plane2.d - target->plane1.d) / 2;
    target->plane1 = PLANE(local.normal, local.d - h);
    target->plane2 = PLANE(local.normal, local.d + h);
    target->update();
}

void LAYER_HANDLE_OVERLAY::postUpdate(bool fit)
{
    // Counted once for each posted fit, as RunHandleFit takes one off each time it finds the
    // overlay. A plain repaint must not be counted, or the last fit would be held back.
    if (fit)
        ++pendingFits;
    PostCallEx(fit ? &RunHandleFit : &RunHandleRepaint, &EndHandleRepaint, new OBJECT_REF(this), 1);
}

void LAYER_HANDLE_OVERLAY::removePoint(int index)
{
    if (index < 0 || index >= static_cast<int>(points.size()))
        return;
    points.erase(points.begin() + index);
    // Erasing shifts the later points down, so an index kept for a drag could mean another point.
    dragState = 0;
    postUpdate(true);
}

void LAYER_HANDLE_OVERLAY::draw(CANVAS& canvas, const CONFORM& view, double a, double b, double c, double d)
{
    const int bright = NearestPaletteIndex(255, 255, 0), dark = NearestPaletteIndex(127, 127, 0);
    for (const LayerHandlePoint& p : points) {
        const DEVORU q = view(p.position);
        // The view's x axis points to the viewer, so points on sides facing the viewer are bright
        // yellow and those on the far side dark.
        canvas.setColor(view.spin(p.normal).x > 0 ? bright : dark, CANVAS_SET);
        // View y runs to the right and view z upwards, while canvas rows count downwards, hence
        // the minus. With a = b = 10, c = 320 and d = 240, a point at y 2 and z 3 is drawn at
        // (340, 210).
        DrawHandleCross(canvas, static_cast<int>(std::lround(c + a * q.y)), static_cast<int>(std::lround(d - b * q.z)));
    }
    OBJECT_LAYER* target = layer();
    double m1 = 0, ms = 0, m2 = 0;
    // The crosses are already drawn; the figures also need the info button down, a layer, and
    // masses that could be worked out.
    if (!infoButton || !infoButton->isChecked() || !target || !target->masses(&m1, &ms, &m2))
        return;
    char text[96];
    const struct {
        const char* format;
        double value;
        int colour;
    } lines[4] = {{"Stone: %.2f ct", m1 + ms + m2, target->colour1},
                  {"Part 1: %.2f ct", m1, target->colour2},
                  {"Saw: %.2f ct", ms, target->colour1},
                  {"Part 2: %.2f ct", m2, target->colour3}};
    for (int i = 0; i < 4; ++i) {
        std::snprintf(text, sizeof text, lines[i].format, lines[i].value);
        canvas.text(640, 10 + 18 * i, text, nullptr, lines[i].colour);
    }
    std::snprintf(text, sizeof text, "Tilt: %.2f\xB0", LayerTiltDegrees(*target));
    // The row after the four above: 10 + 18 * 4 = 82.
    canvas.text(640, 82, text, nullptr, target->colour1);
}

void CloseLayerHandle(LAYER_HANDLE_OVERLAY* overlay)
{
    // Posted, not done at once: the Close button's own click leads here, and the overlay's
    // destructor deletes that button. The reference lets the call find out whether the overlay
    // still exists.
    if (overlay)
        PostCall(&CloseHandleNow, nullptr, new OBJECT_REF(overlay));
}

SCENE_OBJECT* NewLayerHandleOverlay()
{
    return new LAYER_HANDLE_OVERLAY;
}

// ---- The layer row's offer ---------------------------------------------------------------------

LayerHandleCommand::LayerHandleCommand(LayerSceneObject* row, int flags) : OBJECT(flags), row_(row) {}

const char* LayerHandleCommand::getName() const
{
    return "Set layer position by handle";
}

LayerSceneObject* LayerHandleCommand::row() const
{
    // Null once the reference no longer leads to a layer row, so callers test the result.
    return dynamic_cast<LayerSceneObject*>(row_.get());
}

namespace {

void StartTuningNow(void* data)
{
    if (auto* row = dynamic_cast<LayerSceneObject*>(static_cast<OBJECT_REF*>(data)->get()))
        StartLayerTuning(row);
}

void ExecuteCommand(void* command)
{
    static_cast<LayerHandleCommand*>(command)->execute();
}

class LAYER_MENU_CONTRIBUTOR final : public SCENE_MENU_CONTRIBUTOR {
public:
    LAYER_MENU_CONTRIBUTOR(LayerSceneObject* row, int parts) : command_(row)
    {
        const OBJECT_LAYER* shown = row ? row->layer() : nullptr;
        const char* layerName = shown ? shown->getName() : nullptr;
        // The name is copied, so it stays valid when the layer is renamed or deleted while the
        // contributor is held.
        name_ = layerName && *layerName ? layerName : "noname";
        hit_.parts = parts;
    }
    void retain() override { ++count_; }
    void release() override
    {
        if (--count_ == 0)
            delete this;
    }
    // The command's item; the copy it runs lives as long as the menu.
    void fillMenu(MENU* menu) override
    {
        // The member command_ would go with the contributor, which can be released while the menu
        // is still open, so the item gets a command of its own that depends on the menu.
        auto* command = new LayerHandleCommand(command_.row(), OBJECT_DELETE_UNLINKED);
        menu->addDependent(command);
        menu->addItem(&ExecuteCommand, command, command->getName(), 0);
    }
    const char* name() override { return name_.c_str(); }

private:
    ~LAYER_MENU_CONTRIBUTOR() override = default;

    // The creator holds the first count and gives it up with release. The private destructor
    // leaves release as the way to delete the object.
    std::atomic<int> count_{1};
    std::string name_;
    LayerHitRecord hit_;
    LayerHandleCommand command_;
};

}  // namespace

void LayerHandleCommand::execute()
{
    // The tuning starts from a posted call, after the menu's own callback has returned. The row is
    // looked up again there, and nothing starts if it has gone.
    if (LayerSceneObject* shown = row())
        PostCall(&StartTuningNow, nullptr, new OBJECT_REF(shown));
}

SCENE_MENU_CONTRIBUTOR* NewLayerMenuContributor(LayerSceneObject* row, int parts)
{
    return new LAYER_MENU_CONTRIBUTOR(row, parts);
}
