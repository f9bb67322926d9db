/*
 * Gives the buttons and the magnification field of a scene panel's tool bar their behaviour.
 * WireSceneToolBar binds them to small callbacks, several of which post their work to the main
 * loop with a reference to the panel, so a panel closed in between is skipped. A new magnification
 * takes three steps: OnSceneMagnificationChanged checks that it fits, ApplySceneMagnification sets
 * it and requests a full repaint, and EndSceneMagnification withdraws that request.
 */
#include "ui/scene/SceneHostPanel.h"

#include "Photo/PhotoSeries.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneObjects.h"
#include "Photo/SceneView.h"
#include "document/PropertySet.h"
#include "glue_vc/HookTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/Object.h"
#include "ui/photo/CameraPanel.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/settings/RoughReportChoice.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double kMinSceneMagnification = 0.01;
constexpr double kMaxSceneMagnification = 10;

SCENE_ROUGH_REPORT_PRINTER gRoughReportPrinter = nullptr;

// The test reads the pointer when it is called, so a printer installed later counts as well.
const HookEntry kHookSceneRoughReportPrinter("SceneRoughReportPrinter", [] { return gRoughReportPrinter != nullptr; });

SCENE_HOST_PANEL* ToolBarPanel(void* argument)
{
    return static_cast<SCENE_HOST_PANEL*>(argument);
}

// The panel of a posted call's reference; null once it went.
SCENE_HOST_PANEL* ToolBarPostedPanel(void* data)
{
    return AsSceneHostPanel(static_cast<OBJECT_REF*>(data)->get());
}

// Each posted call gets a reference of its own, handed over to PostCall; the routines here just
// read through it.
void ToolBarPost(DEFERRED_ROUTINE first, DEFERRED_ROUTINE second, SCENE_HOST_PANEL* panel)
{
    PostCall(first, second, new OBJECT_REF(panel));
}

// The wanted state is a template parameter because a deferred routine receives a single pointer,
// and that already carries the panel.
template <int On>
void PhotoHiddenLater(void* data)
{
    if (SCENE_HOST_PANEL* p = ToolBarPostedPanel(data))
        SetScenePhotoHidden(p, On);
}

void VisualizedLater(void* data)
{
    if (SCENE_HOST_PANEL* p = ToolBarPostedPanel(data))
        SetSceneObjectsVisualized(p);
}

void SnapshotLater(void* data)
{
    if (SCENE_HOST_PANEL* p = ToolBarPostedPanel(data))
        p->scene()->photoCommand(nullptr, 0);
}

void MagnificationLater(void* data)
{
    if (SCENE_HOST_PANEL* p = ToolBarPostedPanel(data))
        ApplySceneMagnification(p);
}

void MagnificationEnded(void* data)
{
    if (SCENE_HOST_PANEL* p = ToolBarPostedPanel(data))
        EndSceneMagnification(p);
}

// The Work button: pressed, the scene becomes the current object. A
// second click leaves no current object; a release by the radio group
// (another panel became active, its button already holds the group) only
// changes the look.
int WorkPressed(void* argument)
{
    SetCurrentObject(ToolBarPanel(argument)->scene());
    ShowSceneActiveLook(ToolBarPanel(argument), true);
    return 1;
}

int WorkReleased(void* argument)
{
    SCENE_HOST_PANEL* panel = ToolBarPanel(argument);
    auto* work = static_cast<GROUP_BUTTON*>(panel->toolButton(1));
    // An empty selection means a second click on this button. When another panel's button holds
    // the group, clearing here could wipe out the current object which that button's press has
    // set.
    if (!work->link.group || !work->link.group->selected(0))
        SetCurrentObject(nullptr);
    ShowSceneActiveLook(panel, false);
    return 1;
}

// Serves both press and release, because the posted routine reads the button's state itself when
// it runs. After two quick clicks both calls therefore apply the final state.
int AllToggled(void* argument)
{
    ToolBarPost(&VisualizedLater, nullptr, ToolBarPanel(argument));
    return 1;
}

template <int On>
int BackgroundToggled(void* argument)
{
    ToolBarPost(&PhotoHiddenLater<On>, nullptr, ToolBarPanel(argument));
    return 1;
}

int SnapshotClicked(void* argument)
{
    ToolBarPost(&SnapshotLater, nullptr, ToolBarPanel(argument));
    return 1;
}

int CameraToggled(void*)
{
    return ToggleCameraOverlay(nullptr);
}

template <int On>
int HolderToggled(void* argument)
{
    SetHolderPlaneByHandle(ToolBarPanel(argument), On);
    return 1;
}

int LoadSeriesClicked(void*)
{
    RunPhotoSeriesCommand();
    return 1;
}

int ReportClicked(void*)
{
    PrintRoughReportFromScene();
    return 1;
}

void MagnificationCommitted(void* argument)
{
    OnSceneMagnificationChanged(ToolBarPanel(argument));
}

// The cast is unchecked, so the button must really be a toggle. The panel is given once, with the
// click callback, and the off callbacks expect the same argument.
void SetToolBarToggle(BITMAP_CONTROL* button, WIDGET_CALLBACK on, WIDGET_CALLBACK off, SCENE_HOST_PANEL* panel)
{
    auto* toggle = static_cast<TOGGLE_BUTTON*>(button);
    toggle->setClickCallback(on, panel);
    toggle->setUncheckCallback(off);
}

}  // namespace

// The numbers pick buttons that the panel has already built: 1 must be a group button and 4, 6, 8
// and 11 toggles. Callbacks receive the panel as a plain pointer, so it must outlive its buttons'
// clicks.
void WireSceneToolBar(SCENE_HOST_PANEL* panel)
{
    auto* work = static_cast<GROUP_BUTTON*>(panel->toolButton(1));
    work->setClickCallback(&WorkPressed, panel);
    work->uncheckCallback = &WorkReleased;
    SetToolBarToggle(panel->toolButton(4), &AllToggled, &AllToggled, panel);
    SetToolBarToggle(panel->toolButton(6), &BackgroundToggled<1>, &BackgroundToggled<0>, panel);
    panel->toolButton(7)->setClickCallback(&SnapshotClicked, panel);
    SetToolBarToggle(panel->toolButton(8), &CameraToggled, &CameraToggled, panel);
    SetToolBarToggle(panel->toolButton(11), &HolderToggled<1>, &HolderToggled<0>, panel);
    panel->toolButton(17)->setClickCallback(&LoadSeriesClicked, panel);
    panel->toolButton(18)->setClickCallback(&ReportClicked, panel);
    panel->magnification()->setChangeCallback(&MagnificationCommitted, panel);
    ShowSceneActiveLook(panel, false);
}

// In both states the text's second colour equals the title's own, 201 or 184, so the two have to
// change together.
void ShowSceneActiveLook(SCENE_HOST_PANEL* panel, bool active)
{
    BITMAP_CONTROL* title = panel->title;
    if (!title)
        return;
    if (active)
        title->setColors(201, 201);
    else
        title->setColors(184, 184);
    if (CONTROL_TEXT* text = title->getTextObject())
        active ? text->setColors(251, 201) : text->setColors(176, 184);
    panel->redrawTitle();
}

void SetSceneObjectsVisualized(SCENE_HOST_PANEL* panel)
{
    const bool on = (panel->toolButton(4)->flags & WIDGET_PRESSED) != 0;
    // The loop runs over its own copy of the list, so setActive may change the panel's overlays
    // meanwhile.
    const std::vector<SCENE_OBJECT*> list = panel->overlays();
    for (SCENE_OBJECT* o : list)
        o->setActive(on);
}

// The photo stays loaded. The flag makes the next repaint fill its place with the background and
// keeps it out of an EPS export.
void SetScenePhotoHidden(SCENE_HOST_PANEL* panel, int on)
{
    SCENE_VIEW_WINDOW* view = panel->view();
    if (on)
        view->flags |= SCENE_VIEW_PHOTO_HIDDEN;
    else
        view->flags &= ~SCENE_VIEW_PHOTO_HIDDEN;
    view->invalidate();
}

void SetHolderPlaneByHandle(SCENE_HOST_PANEL* panel, int on)
{
    SCENE_PANEL* scene = panel->scene();
    scene->setValue(SCENE_VALUE_HOLDER_PLANE, PROPERTY_INT, &on);
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

double ClampSceneMagnification(double value)
{
    // The negated comparison also catches NaN. For example 0.001 gives 0.01, 2 stays 2 and 25
    // gives 10.
    if (!(value >= kMinSceneMagnification))  // NaN too
        return kMinSceneMagnification;
    return std::min(value, kMaxSceneMagnification);
}

void WarnSceneOutOfMemory(const char* more)
{
    std::string text = "Out of memory for complete operation.\n";
    text += more ? more : "";
    ShowMessage("Warning !", text.c_str(), "OK", nullptr, nullptr);
}

// Tries the clamped zoom on a copy of the transform first. If that does not fit, the field returns
// to the view's present zoom and nothing is posted, so the view is left untouched.
bool OnSceneMagnificationChanged(SCENE_HOST_PANEL* panel)
{
    SCENE_VIEW_WINDOW* view = panel->view();
    VIEW_TRANSFORM next = view->viewTransform();
    next.setZoom(ClampSceneMagnification(panel->magnification()->getValue()));
    if (!panel->viewChangeFits(next)) {
        double zoom = 1;
        view->viewTransform().getZoom(&zoom);
        panel->magnification()->setValue(zoom);
        WarnSceneOutOfMemory("Decrease 'magn' value.");
        return false;
    }
    ToolBarPost(&MagnificationLater, &MagnificationEnded, panel);
    return true;
}

void ApplySceneMagnification(SCENE_HOST_PANEL* panel)
{
    NUMBER_EDIT* field = panel->magnification();
    // Read again from the field, so a value entered after the call was posted is the one applied;
    // the clamped number is then shown.
    const double zoom = ClampSceneMagnification(field->getValue());
    field->setValue(zoom);
    SCENE_VIEW_WINDOW* view = panel->view();
    VIEW_TRANSFORM t = view->viewTransform();
    t.setZoom(zoom);
    view->setViewTransform(t);
    view->flags |= SCENE_VIEW_FULL_REPAINT | SCENE_VIEW_INVALID | SCENE_VIEW_REDRAW_ALL;
}

void EndSceneMagnification(SCENE_HOST_PANEL* panel)
{
    // update clears this flag itself after a full repaint; clearing it here covers the case where
    // no repaint used it.
    panel->view()->flags &= ~SCENE_VIEW_FULL_REPAINT;
}

void SetSceneRoughReportPrinter(SCENE_ROUGH_REPORT_PRINTER printer)
{
    gRoughReportPrinter = printer;
}

void PrintRoughReportFromScene()
{
    int32_t category = -1;
    std::string name;
    ReadStoredRoughReportChoice(&category, &name);
    // An empty stored name is passed as null.
    if (gRoughReportPrinter)
        gRoughReportPrinter(false, name.empty() ? nullptr : name.c_str());
}
