/*
 * Turns window events into tool calls, photo steps and camera or object motion. A mouse event is
 * offered to the scene tools first, in scrolled coordinates; if none takes it, the viewport's
 * begin, drag and end steps run in window coordinates. Those steps share the last point and one
 * drag state, which decides whether a move stretches a rubber band, moves objects or moves the
 * view. Motion is not applied here but sent through the scene manager as a message. Menu commands
 * set the manager's modes or the camera directly, and update handlers read the same state back.
 */
#include "viewer/scene/SceneController.h"

#include "viewer/automation/CustomMenuContract.h"
#include "viewer/automation/VitrelModelFace.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/photo/IPhotoItem.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/scene/CommandMenu.h"
#include "viewer/scene/Scene.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/scene/SceneViewport.h"

#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// One state for all viewports. While dragging, 4 stretches the rubber band, 2 moves objects and 3
// moves the view; a release turns 2 into 1 and 3 into 0, which ViewportDrag ignores.
int& SceneDragState()
{
    static int state = 0;
    return state;
}

// Gives the motion for one mouse step, not for the whole drag. Under setting 1, dx 10 alone turns
// by 0.2 radians about y; with Control, dx 10 and dy -10 scale by 1.2; with Shift, dx 128 shifts
// by 0.5. Control and Shift together do both. Setting 0 shifts whatever the keys, and another
// setting yields the identity.
CONFORM MouseDragMotion(int mouseSetting, uint32_t flags, int dx, int dy)
{
    CONFORM motion(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
    const bool shift = flags & VT_MK_SHIFT, control = flags & VT_MK_CONTROL;
    // Window y grows downwards, so dy is negated to make the motion follow the mouse.
    const DEVORU move = DEVORU(dx, -dy, 0) / 256.0;
    if (mouseSetting == 1) {
        if (!shift && !control)
            motion.spin = SPIN(DEVORU(0, 1, 0), dx * 0.02) * SPIN(DEVORU(1, 0, 0), dy * 0.02);
        if (control)
            motion.scale = 1 + (dx - dy) * 0.01;
        if (shift)
            motion.shift = move;
    } else if (mouseSetting == 0) {
        motion.shift = move;
    }
    return motion;
}

// Returns -1 for an empty set. With 5 photos, index 4 and step 3, the circular form gives 7 % 5 =
// 2 and the other stops at 4.
int SteppedPhotoIndex(int current, int count, int step, bool circular)
{
    if (count <= 0)
        return -1;
    // The sum is formed in 64 bits so that a large step cannot overflow.
    const long long index = static_cast<long long>(current) + step;
    // The remainder of a negative number is negative in C++, so count is added before the second
    // remainder: index -1 of 5 becomes 4.
    if (circular)
        return static_cast<int>(((index % count) + count) % count);
    return static_cast<int>(std::clamp<long long>(index, 0, count - 1));
}

namespace {

// The rotation taking the unit direction from onto to (about axis when
// they are opposite).
SPIN TurnOnto(const DEVORU& from, const DEVORU& to, const DEVORU& axis)
{
    SPIN turn = getIdentitySpin();
    // A zero-length axis gives no direction to turn about, so null is passed in its place.
    getspin(turn, from, to, abs(axis) > 0 ? &axis : nullptr);
    return turn;
}

}  // namespace

// Builds a view in which the normal points along (0,0,-1), the x axis along (1,0,0) and the origin
// falls on zero, all before the spin already in view is applied. The scale is kept and the old
// shift discarded. If either axis has no length, view is left untouched and the result is false.
bool AlignViewToDiamond(const DEVORU& xAxis, const DEVORU& normal, const DEVORU& origin, CONFORM& view)
{
    const double le = abs(xAxis), ln = abs(normal);
    if (!(le > 0) || !(ln > 0))
        return false;
    const DEVORU e = xAxis / le, n = normal / ln;
    const DEVORU down(0, 0, -1);
    // This axis is perpendicular to both directions. It vanishes when the normal is already
    // parallel to down, and must then stay undivided.
    DEVORU a = down & n;
    if (abs(a) > 0)
        a = a / abs(a);
    const SPIN p = TurnOnto(n, down, a);
    // The second turn starts from where the first one has put the x axis, so p has to be found
    // before q and stand to its right in the product.
    const SPIN q = TurnOnto(p(e), DEVORU(1, 0, 0), a);
    CONFORM turned(view.spin * q * p, DEVORU(0, 0, 0), view.scale);
    // With the shift still zero, turned(origin) is where the origin would land; the negative of
    // that brings it to zero.
    turned.shift = DEVORU(0, 0, 0) - turned(origin);
    view = turned;
    return true;
}

// ---- The drag steps of the viewport ---------------------------------------------------

void SceneViewport::ClientToLogical(int& x, int& y) const
{
    int sx = 0, sy = 0;
    if (scene_)
        scene_->GetScrollPosition(&sx, &sy);
    // A window x of 40 with the scene scrolled by 100 becomes 140. Without a scene the point stays
    // as it is.
    x += sx;
    y += sy;
}

namespace {

// The scene's overlay contour while it is being edited, else null.
IInclusionContour* EditedContour(Scene* scene)
{
    IInclusionContour* contour = scene ? scene->Get2DOverlay() : nullptr;
    return contour && contour->GetEditState() != 0 ? contour : nullptr;
}

}  // namespace

// Chooses what the following moves will do. The press point is recorded in window coordinates even
// without a manager, and the scene is made active before any mode is looked at. Mode 5 comes
// before the contour, so a rubber band can be started while a contour is being edited.
void SceneViewport::ViewportBeginDrag(uint32_t flags, int x, int y)
{
    pressPoint[0] = lastPoint[0] = x;
    pressPoint[1] = lastPoint[1] = y;
    pressFlags = flags;
    if (!manager_)
        return;
    if (scene_ && manager_->GetActiveScene() != scene_)
        manager_->SetActiveScene(scene_);
    if (manager_->GetMouseMode() == 5) {
        SceneDragState() = 4;
        return;
    }
    if (IInclusionContour* contour = EditedContour(scene_)) {
        int lx = x, ly = y;
        ClientToLogical(lx, ly);
        contour->GetMouseHandler()->OnButtonDown(flags, lx, ly);
        MessageSceneNeedRefresh refresh(0);
        OnUpdate(nullptr, &refresh);
        return;
    }
    // Mouse mode 3 drags objects and any other mode reaching this line drags the view. Quality
    // stays at 0 until ViewportEndDrag puts it back to 2.
    SceneDragState() = manager_->GetMouseMode() == 3 ? 2 : 3;
    camera_.renderQuality = 0;
}

// True when the displayed photo has a position of its own and the host is in neither state 8 nor
// 9; a drag must then leave the view alone. Without a host the state counts as 0, so the photo
// holds the camera. manager_ must not be null, which ViewportDrag checks beforehand.
bool SceneViewport::PhotoHoldsCamera() const
{
    IPhotoItem* photo = scene_ ? scene_->GetImage() : nullptr;
    if (!photo || !photo->HasPosition())
        return false;
    SceneHost* host = manager_->GetHost();
    const int state = host ? host->GetSceneModeState() : 0;
    return state != 8 && state != 9;
}

namespace {

// The hooks live in a function static, so one set serves all viewports.
PhotoPanelDrag& PanelDrag()
{
    static PhotoPanelDrag hooks;
    return hooks;
}

}  // namespace

// Replaces both hooks at once. A hook left empty is skipped by the callers.
void SetPhotoPanelDrag(PhotoPanelDrag hooks)
{
    PanelDrag() = std::move(hooks);
}

// The panel's hook is asked first, and a true answer ends the step. Otherwise the active
// collection of the host's model is stepped, wrapping round only if that collection repeats. Needs
// a manager; a missing host, model or collection, or an empty one, changes nothing.
void SceneViewport::StepPhoto(int step)
{
    if (PanelDrag().step && PanelDrag().step(step))
        return;
    SceneHost* host = manager_->GetHost();
    IVitrelModel* model = host ? host->GetSceneModel() : nullptr;
    if (!model)
        return;
    CPhotoCollection* set = model->GetPhotoCollection(model->GetActivePhotoCollectionIndex());
    const int count = set ? set->GetCount() : 0;
    if (count > 0)
        model->SetActivePhoto(SteppedPhotoIndex(model->GetActivePhotoIndex(), count, step, set->GetRepeat()), -1);
}

// Works through the rubber band, then the contour or photo, and last the object or view motion. An
// earlier part does not stop the later ones unless a photo holds the camera. armed says that the
// left press was not taken by a tool.
void SceneViewport::ViewportDrag(uint32_t flags, int x, int y, bool armed)
{
    if (!manager_ || !scene_)
        return;
    if (!manager_->GetActiveScene())
        manager_->SetActiveScene(scene_);
    int& state = SceneDragState();
    if (state == 4) {
        // The band is drawn by inversion, so inverting the old rectangle again removes it. This
        // has to happen before lastPoint is overwritten.
        InvertRubberBand(pressPoint[0], pressPoint[1], lastPoint[0], lastPoint[1]);
        lastPoint[0] = x;
        lastPoint[1] = y;
        InvertRubberBand(pressPoint[0], pressPoint[1], x, y);
    }
    if (IInclusionContour* overlay = scene_->Get2DOverlay()) {
        if (overlay->GetEditState() != 0) {
            int lx = x, ly = y;
            ClientToLogical(lx, ly);
            overlay->GetMouseHandler()->OnMouseMove(flags, lx, ly);
        }
        if (PhotoHoldsCamera())
            return;
    } else if (scene_->GetImage()) {
        const bool stepping = ((flags & VT_MK_LBUTTON) && armed) || (flags & VT_MK_XBUTTON2);
        const int setting = manager_->GetMouseSetting();
        const int dx = x - lastPoint[0];
        // Setting 0, and setting 1 with Shift, are shifting drags and do not step photos. At least
        // 4 pixels are needed because dx / 4 would otherwise be 0. Shorter moves leave lastPoint
        // alone and so add up.
        if (stepping && setting != 0 && !(setting == 1 && (flags & VT_MK_SHIFT)) && std::abs(dx) > 3) {
            // The division drops the remainder: dx -9 steps back by 2, and the odd pixel is lost
            // as lastPoint moves to x.
            StepPhoto(dx / 4);
            lastPoint[0] = x;
            lastPoint[1] = y;
        }
        if (PhotoHoldsCamera())
            return;
    }
    if ((state != 2 && state != 3) || !(flags & VT_MK_LBUTTON))
        return;
    // Measured again from lastPoint: after a photo step both differences are 0, so the same
    // movement does not also turn the view.
    const int dx = x - lastPoint[0], dy = y - lastPoint[1];
    if (dx != 0 || dy != 0) {
        const CONFORM motion = MouseDragMotion(manager_->GetMouseSetting(), flags, dx, dy);
        // Set before the message goes out, so that whoever handles it can tell an object drag from
        // a view drag. The message holds only a pointer to motion, which lives until the end of
        // this block.
        manager_->SetMoveObjects(state == 2);
        MessageMoveObjectByMouse move(scene_, &motion);
        manager_->OnUpdate(nullptr, &move);
    }
    // Moving the reference point on makes each message carry just the movement since the last one.
    lastPoint[0] = x;
    lastPoint[1] = y;
}

void SceneViewport::ViewportEndDrag(uint32_t flags, int x, int y)
{
    // The contour moves its point on the release.
    if (IInclusionContour* contour = EditedContour(scene_)) {
        int lx = x, ly = y;
        ClientToLogical(lx, ly);
        contour->GetMouseHandler()->OnButtonUp(flags, lx, ly);
    }
    // With a photo displayed, the panel may bring its selection up to date once the drag is over.
    if (scene_ && scene_->GetImage() && PanelDrag().reselect)
        PanelDrag().reselect();
    int& state = SceneDragState();
    if (state == 2)
        state = 1;
    else if (state == 3)
        state = 0;
    // Quality is raised before the refresh, so the redraw it asks for already uses the full
    // setting.
    camera_.renderQuality = 2;
    MessageSceneNeedRefresh refresh(0);
    OnUpdate(nullptr, &refresh);
}

// The tools' answer is not passed on; the result is true in any case.
bool SceneViewport::ViewportMouseLeave()
{
    if (manager_)
        manager_->SceneToolsMouse(VT_WM_MOUSELEAVE, 0, 0, 0, &sceneContext_, nullptr);
    return true;
}

// ---- Controller -----------------------------------------------------------------------

SceneController::SceneController(SceneViewport* viewport, wxWindow* window, wxEvtHandler* commands)
    : viewport_(viewport), window_(window), commands_(commands)
{
    // The handlers use viewport_ without testing it, so it must be valid for as long as they can
    // run. The window and the command handler may be null.
    BindWindowEvents();
}

SceneManager* SceneController::Manager() const
{
    return viewport_->GetManager();
}

// QueueEvent takes ownership of the event and delivers it later from the event loop, so the
// command has not run when this returns. Without a command handler it is dropped.
void SceneController::PostCommand(int command)
{
    if (commands_)
        commands_->QueueEvent(new wxCommandEvent(wxEVT_MENU, command));
}

// While this holds, OnMouseMove keeps moves from the tools; the next left press clears the menu.
bool SceneController::CustomMenuPending() const
{
    ICustomContextMenu* menu = viewport_->GetCustomMenu();
    return menu && menu->WasShown();
}

int32_t SceneController::OnCustomMenuCommand(int command)
{
    ICustomContextMenu* menu = viewport_->GetCustomMenu();
    return menu ? menu->OnCommand(command) : 0;
}

// Ends a pending custom menu, then offers the press to the tools. Only a press they decline arms
// the drag and reaches the viewport.
void SceneController::OnLButtonDown(uint32_t flags, int x, int y)
{
    // Capture keeps moves and the release coming when the mouse leaves the window during a drag.
    if (window_ && !window_->HasCapture())
        window_->CaptureMouse();
    if (CustomMenuPending())
        viewport_->GetCustomMenu()->Clear();
    // The tools get the scrolled point, while the viewport gets the window point and converts it
    // itself where needed. Passing it the converted one would add the scroll twice.
    int lx = x, ly = y;
    viewport_->ClientToLogical(lx, ly);
    SceneManager* manager = Manager();
    if (manager && manager->SceneToolsMouse(VT_WM_LBUTTONDOWN, flags, lx, ly, &viewport_->GetSceneContext(), nullptr)) {
        dragArmed_ = false;
        return;
    }
    dragArmed_ = true;
    viewport_->ViewportBeginDrag(flags, x, y);
}

void SceneController::OnMouseMove(uint32_t flags, int x, int y)
{
    // Keys go to the focused window, so hovering is enough for the tools to receive them.
    if (window_ && wxWindow::FindFocus() != window_)
        window_->SetFocus();
    SceneManager* manager = Manager();
    // With the first extra button held or a custom menu pending, the tools are passed over and the
    // move goes straight to the viewport.
    if (manager && !(flags & VT_MK_XBUTTON1) && !CustomMenuPending()) {
        int lx = x, ly = y;
        viewport_->ClientToLogical(lx, ly);
        if (manager->SceneToolsMouse(VT_WM_MOUSEMOVE, flags, lx, ly, &viewport_->GetSceneContext(), nullptr))
            return;
    }
    // Disarms the drag when the left button is found up, even if its release was never seen here.
    if (!(flags & VT_MK_LBUTTON))
        dragArmed_ = false;
    viewport_->ViewportDrag(flags, x, y, dragArmed_);
}

void SceneController::OnLButtonUp(uint32_t flags, int x, int y)
{
    // Released before the tools are asked, so a tool taking the event cannot leave the mouse
    // captured. The test is needed because releasing a capture that is not held is an error in
    // wxWidgets.
    if (window_ && window_->HasCapture())
        window_->ReleaseMouse();
    int lx = x, ly = y;
    viewport_->ClientToLogical(lx, ly);
    SceneManager* manager = Manager();
    if (manager && manager->SceneToolsMouse(VT_WM_LBUTTONUP, flags, lx, ly, &viewport_->GetSceneContext(), nullptr))
        return;
    dragArmed_ = false;
    viewport_->ViewportEndDrag(flags, x, y);
}

void SceneController::OnLButtonDblClk(uint32_t flags, int x, int y)
{
    viewport_->ClientToLogical(x, y);
    if (SceneManager* manager = Manager())
        manager->SceneToolsMouse(VT_WM_LBUTTONDBLCLK, flags, x, y, &viewport_->GetSceneContext(), nullptr);
}

// A false result means the point lies outside the window and the event should go on to other
// handlers. Inside, the tools may use the rotation, and a zoom command is posted if they decline.
bool SceneController::OnMouseWheel(uint32_t flags, int delta, int x, int y)
{
    if (window_) {
        const wxSize size = window_->GetClientSize();
        if (x < 0 || y < 0 || x > size.x || y > size.y)
            return false;
    }
    const int zoom = delta >= 0 ? CMD_ZOOM_OUT : CMD_ZOOM_IN;
    // With the right button held the tools are not asked and one wheel event zooms two steps.
    if (flags & VT_MK_RBUTTON) {
        PostCommand(zoom);
        PostCommand(zoom);
        return true;
    }
    SceneManager* manager = Manager();
    if (!manager)
        return true;
    viewport_->ClientToLogical(x, y);
    if (!manager->SceneToolsMouse(VT_WM_MOUSEWHEEL, 0, x, y, &viewport_->GetSceneContext(), &delta))
        PostCommand(zoom);
    return true;
}

// The standard cursor is restored unless a tool handles the leaving itself.
void SceneController::OnMouseLeave()
{
    SceneManager* manager = Manager();
    if (manager && manager->SceneToolsMouse(VT_WM_MOUSELEAVE, 0, 0, 0, &viewport_->GetSceneContext(), nullptr))
        return;
    if (window_)
        window_->SetCursor(*wxSTANDARD_CURSOR);
}

// In a 2D view with stereo state 2, Control with up or down moves the second overlay offset by
// one. The same key still goes to the tools afterwards. Without a manager the key counts as
// handled.
bool SceneController::OnKeyDown(uint32_t key, uint32_t repeat, uint32_t flags, bool control)
{
    SceneManager* manager = Manager();
    if (!manager)
        return true;
    CSceneContext& context = viewport_->GetSceneContext();
    if (!manager->IsStereoBlocked() && context.GetStereoState() == 2 && viewport_->GetCamera().mode != 1) {
        auto [first, second] = context.GetOverlayOffset();
        // The limits are tested before the step, so the offset runs from -1 to 31: at 30 one more
        // step up is allowed, at 31 none.
        if (control && key == 38 && second <= 30)
            ++second;
        else if (control && key == 40 && second >= 0)
            --second;
        context.SetOverlayOffset(first, second);
        if (window_)
            window_->Refresh(false);
    }
    return manager->SceneToolsKey(VT_WM_KEYDOWN, key, repeat, flags);
}

bool SceneController::OnKeyUp(uint32_t key, uint32_t repeat, uint32_t flags)
{
    SceneManager* manager = Manager();
    return !manager || manager->SceneToolsKey(VT_WM_KEYUP, key, repeat, flags);
}

// The cases here, those in IsToolModeChecked and the command list in BindWindowEvents belong
// together; a new tool command needs an entry in all three.
void SceneController::OnToolMode(int command)
{
    SceneManager* manager = Manager();
    if (!manager)
        return;
    switch (command) {
    case 32847: manager->SetMouseMode(3); break;
    case 32848: manager->SetMouseMode(4); break;
    case 32849: manager->SetMouseSetting(1); break;
    case 32850: manager->SetMouseSetting(0); break;
    case 32851: manager->SetMouseSetting(2); break;
    // A toggle between 8 and 7; any value other than 8 turns into 8.
    case 32852: manager->SetShooterSetting(manager->GetShooterSetting() == 8 ? 7 : 8); break;
    case CMD_INCLUSION_SELECT: manager->SetMouseMode(6); break;
    case CMD_INCLUSION_SELECTION: manager->SetMouseMode(5); break;
    default: break;
    }
}

bool SceneController::IsToolModeChecked(int command) const
{
    const SceneManager* manager = Manager();
    if (!manager)
        return false;
    switch (command) {
    case 32847: return manager->GetMouseMode() == 3;
    case 32848: return manager->GetMouseMode() == 4;
    case 32849: return manager->GetMouseSetting() == 1;
    case 32850: return manager->GetMouseSetting() == 0;
    case 32851: return manager->GetMouseSetting() == 2;
    case 32852: return manager->GetShooterSetting() == 8;
    case CMD_INCLUSION_SELECT: return manager->GetMouseMode() == 6;
    case CMD_INCLUSION_SELECTION: return manager->GetMouseMode() == 5;
    default: return false;
    }
}

// Turns the view about x by the angle for the command, number 0 being half a turn. In render mode
// 7 of channel 1 the spin is set as it is; otherwise it is applied on top of the alignment to the
// current diamond. If there is no tree the call ends without a refresh; if there is no usable
// diamond frame the camera stays as it was.
void SceneController::OnDiamondView(int command)
{
    // The angles as written, not full-precision pi.
    static const double ANGLES[4] = {3.14159265359, 0.0, 1.570796326795, -1.570796326795};
    const int index = command - CMD_DIAMOND_VIEW_FIRST;
    if (index < 0 || index > 3)
        return;
    SceneCamera& camera = viewport_->GetCamera();
    CONFORM view = camera.GetConform();
    view.spin = SPIN(DEVORU(1, 0, 0), ANGLES[index]);
    if (camera.GetRenderMode(1) == 7) {
        // The scene receives the address of this local, so the number can be read only during the
        // call.
        int viewIndex = index;
        if (Scene* scene = viewport_->GetScene())
            scene->OnEvent(HOST_EVENT_DIAMOND_VIEW, reinterpret_cast<intptr_t>(&viewIndex));
        camera.SetConform(view);
    } else {
        SceneManager* manager = Manager();
        SceneTree* tree = manager ? manager->GetTreeModel() : nullptr;
        if (!tree)
            return;
        SceneItem* root = tree->GetRootSceneItem();
        SceneItem* diamond = root ? FindCurrentDiamond(root) : nullptr;
        DEVORU xAxis(0, 0, 0), normal(0, 0, 0), origin(0, 0, 0);
        if (diamond && diamond->GetDiamondFrame(&xAxis, &normal, &origin) &&
            AlignViewToDiamond(xAxis, normal, origin, view))
            camera.SetConform(view);
    }
    MessageSceneNeedRefresh refresh(0);
    viewport_->OnUpdate(nullptr, &refresh);
}

void SceneController::OnToggleActiveScene()
{
    SceneManager* manager = Manager();
    Scene* scene = viewport_->GetScene();
    if (!manager || !scene)
        return;
    if (manager->GetActiveScene() == scene)
        manager->DeactivateScene(scene);
    else
        manager->SetActiveScene(scene);
}

void SceneController::OnToggleStereo()
{
    SceneManager* manager = Manager();
    if (!manager || !manager->GetWorkSpace())
        return;
    manager->GetAutoSceneManager()->ToggleOwnStereoBlock();
    if (window_)
        window_->Refresh(false);
}

// Maps 32853, 32854 and 32855 to workspace options 2, 7 and 5. Another command, or no workspace or
// host, gives false.
bool SceneController::IsManualOptimizationEnabled(int command) const
{
    const SceneManager* manager = Manager();
    const SceneHost* host = manager && manager->GetWorkSpace() ? manager->GetHost() : nullptr;
    if (!host)
        return false;
    const int option = command == 32853 ? 2 : command == 32854 ? 7 : command == 32855 ? 5 : -1;
    return option >= 0 && host->GetWorkspaceOption(option) != 0;
}

void SceneController::OnRButtonDown(int x, int y)
{
    // Tested before a menu is made, because nothing in this method would delete one that has no
    // tracker to go to.
    if (!tracker_)
        return;
    tracker_(viewport_->GetCamera().GetRenderMode(1) == 7 ? MakeSceneContextMenu() : MakeSceneViewMenu(), wxPoint(x, y));
}

void SceneController::OnPopupMenu(int command)
{
    CommandMenu* menu = command == CMD_POPUP_VIEWS ? MakeDiamondViewMenu()
                   : command == CMD_POPUP_LIGHTING ? MakeLightingMenu()
                                                   : nullptr;
    if (!menu)
        return;
    // The menu already exists here, so without a tracker it must be deleted; with one it is handed
    // over and not touched again.
    if (!tracker_) {
        delete menu;
        return;
    }
    // A menu command carries no position, so the popup opens at the present mouse position in
    // window coordinates.
    const wxPoint at = window_ ? window_->ScreenToClient(wxGetMousePosition()) : wxPoint(0, 0);
    tracker_(menu, at);
}

// Only the views popup depends on the camera: it needs mode 7 in channel 1 or mode 5 in channel 3.
// The other commands are enabled throughout.
bool SceneController::IsPopupEnabled(int command)
{
    const SceneCamera& camera = viewport_->GetCamera();
    return command != CMD_POPUP_VIEWS || camera.GetRenderMode(1) == 7 || camera.GetRenderMode(3) == 5;
}

// ---- Window events --------------------------------------------------------------------

uint32_t SceneController::FlagsOf(const wxMouseEvent& event)
{
    uint32_t flags = 0;
    if (event.LeftIsDown())
        flags |= VT_MK_LBUTTON;
    if (event.RightIsDown())
        flags |= VT_MK_RBUTTON;
    if (event.ShiftDown())
        flags |= VT_MK_SHIFT;
    if (event.ControlDown())
        flags |= VT_MK_CONTROL;
    if (event.MiddleIsDown())
        flags |= VT_MK_MBUTTON;
    if (event.Aux1IsDown())
        flags |= VT_MK_XBUTTON1;
    if (event.Aux2IsDown())
        flags |= VT_MK_XBUTTON2;
    return flags;
}

namespace {

// The Windows virtual-key number that scene tools receive for the toolkit's
// key code.
uint32_t KeyNumber(const wxKeyEvent& event)
{
    // The toolkit's arrow codes lie above 255 and need their own cases. Codes from 1 to 255 pass
    // unchanged, so the letter A stays 65; the rest, such as function keys, become 0.
    switch (event.GetKeyCode()) {
    case WXK_LEFT: return 37;
    case WXK_UP: return 38;
    case WXK_RIGHT: return 39;
    case WXK_DOWN: return 40;
    default: {
        const int code = event.GetKeyCode();
        return code > 0 && code < 256 ? static_cast<uint32_t>(code) : 0;
    }
    }
}

}  // namespace

// Called once, from the constructor. A handler that returns without Skip ends the event, so each
// Skip below marks a case where others should still see it.
void SceneController::BindWindowEvents()
{
    // Button presses go on to the view too (they stop its spin test).
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        OnLButtonDown(FlagsOf(event), event.GetX(), event.GetY());
        event.Skip();
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { OnLButtonUp(FlagsOf(event), event.GetX(), event.GetY()); });
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { OnLButtonDblClk(FlagsOf(event), event.GetX(), event.GetY()); });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { OnMouseMove(FlagsOf(event), event.GetX(), event.GetY()); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        if (!OnMouseWheel(FlagsOf(event), event.GetWheelRotation(), event.GetX(), event.GetY()))
            event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { OnMouseLeave(); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        OnRButtonDown(event.GetX(), event.GetY());
        event.Skip();
    });
    // Empty handlers swallow these events.
    Bind(wxEVT_RIGHT_UP, [](wxMouseEvent&) {});
    Bind(wxEVT_AUX1_DOWN, [](wxMouseEvent&) {});
    Bind(wxEVT_AUX2_DOWN, [](wxMouseEvent&) {});
    // wxWidgets expects a window that captures the mouse to handle the loss of capture, and
    // asserts otherwise.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    // A tool that sets the cursor keeps it; else the view's own.
    Bind(wxEVT_SET_CURSOR, [this](wxSetCursorEvent& event) {
        SceneManager* manager = Manager();
        if (!manager || !manager->SceneToolsSetCursor(VT_WM_SETCURSOR))
            event.Skip();
    });
    // The tools receive a fixed repeat count of 1 and flags of 0. A key they decline is passed on.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (!OnKeyDown(KeyNumber(event), 1, 0, event.ControlDown()))
            event.Skip();
    });
    Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        if (!OnKeyUp(KeyNumber(event), 1, 0))
            event.Skip();
    });

    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToggleActiveScene(); }, CMD_TOGGLE_ACTIVE_SCENE);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        SceneManager* manager = Manager();
        // The scene is tested for null because a viewport without one would otherwise match a
        // manager without an active scene.
        event.Check(manager && viewport_->GetScene() && manager->GetActiveScene() == viewport_->GetScene());
    }, CMD_TOGGLE_ACTIVE_SCENE);
    for (int command : {32847, 32848, 32849, 32850, 32851, 32852, 32893, 33210}) {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnToolMode(event.GetId()); }, command);
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
            // Without a manager the check mark is left as it was rather than cleared.
            if (Manager())
                event.Check(IsToolModeChecked(event.GetId()));
        }, command);
    }
    // 32853 and 32855 are taken and do nothing; 32854 has no handler.
    for (int command : {32853, 32855})
        Bind(wxEVT_MENU, [](wxCommandEvent&) {}, command);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsManualOptimizationEnabled(event.GetId())); },
         CMD_MANUAL_OPTIMIZATION_FIRST, CMD_MANUAL_OPTIMIZATION_LAST);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnDiamondView(event.GetId()); }, CMD_DIAMOND_VIEW_FIRST,
         CMD_DIAMOND_VIEW_LAST);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnToggleStereo(); }, CMD_TOGGLE_STEREO);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnPopupMenu(event.GetId()); }, CMD_POPUP_VIEWS, CMD_POPUP_OTHER);
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) { OnCustomMenuCommand(event.GetId()); }, CMD_CUSTOM_MENU_FIRST,
         CMD_CUSTOM_MENU_LAST);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Enable(IsPopupEnabled(event.GetId())); },
         CMD_POPUP_VIEWS, CMD_POPUP_OTHER);
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        SceneManager* manager = Manager();
        // Without a workspace the item keeps its last state. Otherwise it can be used only when
        // the camera has stereo set and switching is not blocked.
        if (!manager || !manager->GetWorkSpace())
            return;
        CVitrelAutoSceneManager* face = manager->GetAutoSceneManager();
        event.Check(face->IsStereoActive());
        event.Enable(viewport_->GetCamera().stereo != 0 && !face->IsStereoSwitchBlocked());
    }, CMD_TOGGLE_STEREO);
}
