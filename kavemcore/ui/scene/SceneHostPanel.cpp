/*
 * Builds the scene panel and keeps its parts in step: the tool bar, the picture view, and below a
 * splitter the strips with the rows of the scene objects. Object events add, refresh or remove
 * rows, and the rows ask for drawers, layout or redraws through one request callback. The tool bar
 * follows a mode value of the zoom system. A row's controls sit in the panel's own strip view or,
 * while linked, in a partner host's, so strip changes go through the showing host. After adding or
 * removing objects the caller must lay out the strips and redraw the view.
 */
#include "ui/scene/SceneHostPanel.h"
#include "Photo/OutlineOverlay.h"

#include "mainlib/MouseChain.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/DragMouse.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/MainLoop.h"
#include "mainlib/BusyCursor.h"
#include "document/Bag.h"
#include "Photo/SceneRotationTool.h"
#include "Photo/ObjectDrag.h"
#include "Photo/DragAction.h"
#include "Device/PanelPositions.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoName.h"
#include "Photo/SceneBasis.h"
#include "Photo/SceneObjects.h"
#include "Photo/SceneView.h"
#include "Photo/ZoomSystem.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/Object.h"
#include "mainlib/SharedPicture.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/photo/CameraPanel.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneBasisMenus.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/SplitView.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <cstdio>

// Each row gives a mode and its button ids from left to right, closed by 0; the row with mode 0
// closes the table. The loops have no other bound, so both end marks must stay.
const SceneToolBarLayout SceneToolBarLayouts[] = {
    {176, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0}},
    {177, {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 11, 12, 13, 0}},
    {178, {3, 6, 7, 8, 11, 13, 16, 0}},
    {181, {6, 7, 8, 12, 18, 0}},
    {179, {2, 5, 6, 7, 8, 9, 10, 14, 15, 17, 12, 18, 0}},
    {0, {0}},
};

namespace {

struct ToolButtonText {
    const char* prefix;
    const char* caption;
    const char* hint;
};

// By tool-button id; 9 is the magnification field, 12 is never made.
const ToolButtonText kToolButtons[SCENE_TOOL_BUTTON_COUNT + 1] = {
    {nullptr, nullptr, nullptr},
    {"ActwS", "Work", "Activate scene"},
    {"MoveS", "Move", "Open move panel"},
    {"FrmeS", "Frame", "Show green frame"},
    {"VisaS", "All", "Visualize all objects"},
    {"ActsS", "", "Deactivate objects"},
    {"ClerS", "Bcgrd", "Remove photo from scene"},
    {"PhotS", "Photo", "Snapshot photo"},
    {"CamrS", "Camera", "Camera on/off"},
    {nullptr, nullptr, "Reset basis to photo"},
    {"ToolS", "Tool", "Select mouse tool"},
    {"HoldS", "Holder", "Set holder plane by handle"},
    {nullptr, nullptr, nullptr},
    {"LMSS", "Scan LM", "Scan Laser Mapping Model"},
    {"Msmot", "Motor", "Automatic rotate motor"},
    {"Mspht", "Photo", "Automatic load photo to scene"},
    {"PhotS", "Series", "Scan photo series"},
    {"Lphs", "Series", "Load photo series"},
    {"PRRS", "Report", "Print Rough Report"},
};

// The icon's corner inside its 56 x 40 button; the caption centred at
// the bottom, below it.
constexpr int kIconX = 16;
// Measured from the top of the button, like kIconX from its left side.
constexpr int kIconY = 3;
constexpr int kCaptionLook = 19;

// One radio group for the Work buttons of every scene panel: one panel
// at a time is active.
RADIO_GROUP* SceneRadioGroup()
{
    static RADIO_GROUP* group = new RADIO_GROUP(1);
    return group;
}

// showToolButtonState() changes the look without painting, so the redraw has to follow it. Leaving
// a button empties the hint text.
int OnToolButtonHover(int event, void*, void* data, void*)
{
    auto* d = static_cast<SceneToolButton*>(data);
    d->panel->showToolButtonState(event, d);
    d->button->redraw();
    d->panel->setHintText(event == CONTROL_MOUSE_ENTER ? d->hint.c_str() : "");
    return 0;
}

void PlaceControl(Control* control, const Gr_box& box, void*)
{
    // The box is set before the control is attached, so it does not show at its old place first.
    control->setBox(box);
    control->attach();
}

void DetachControl(Control* control, void*)
{
    control->detach();
}

OBJECT* NewScenePanel()
{
    return new SCENE_HOST_PANEL;
}

// The photo of a loaded scene from the file its photo name gives; cleared
// when there is no name or the file cannot be read. The name comes from the
// project: one with a drive letter is refused.
void ReadScenePhoto(PHOTO_IMAGE& photo)
{
    const char* name = nullptr;
    if (OBJECT_LINK* l = photo.findLinkOfType(PHOTO_NAME_TYPE))
        name = l->target()->getName();
    // A refused name becomes null and so takes the same way as a missing one: the photo is
    // cleared.
    if (name && *name && platform::hasDriveLetter(name)) {
        error_printf("Drive letters have no meaning here: %s\n", name);
        name = nullptr;
    }
    if (!name || !*name || !ReadPhotoFile(nullptr, name, &photo, PHOTO_FILE_BY_NAME))
        photo.clear();
}

// A button that was not made counts as not pressed.
bool Checked(const BITMAP_CONTROL* b)
{
    return b && (b->flags & WIDGET_PRESSED) != 0;
}

// The control leaves the window until the view places it.
void AddStripControl(Control* control, const Gr_box& box, void* view)
{
    control->detach();
    static_cast<SCROLL_VIEW*>(view)->addChild(control, &box);
}

void RemoveStripControl(Control* control, void* view)
{
    static_cast<SCROLL_VIEW*>(view)->removeChild(control);
}

// A pane of the splitter takes its new box, bars included, and lays its
// content out.
void LayOutPane(Control* pane, const Gr_box& box, int, void*)
{
    auto* view = static_cast<SCROLL_VIEW*>(pane);
    // Both bars are taken off before the layout, so that those of the old size do not count in the
    // new one.
    view->flags &= ~(SCROLL_VIEW_HORIZONTAL_BAR | SCROLL_VIEW_VERTICAL_BAR);
    view->setBox(box);
    view->layout();
}

// The view asks its panel: 128 activate, 129 active?, 130 the scene, 131
// the pen colour.
int ViewOwner(SCENE_VIEW_WINDOW* view, uint32_t, void* value, int code)
{
    // The view passes no panel, as its owner value is 0, so the panel is found by searching the
    // panel list for the one with this view. The list stays locked during the search. A view whose
    // panel is not in the list gets 0, meaning unanswered.
    SCENE_HOST_PANEL* panel = nullptr;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = PanelList.firstLink(); l && !panel; l = l->next())
        if (SCENE_HOST_PANEL* p = AsSceneHostPanel(l->target()); p && p->view() == view)
            panel = p;
    if (!panel)
        return 0;
    switch (code) {
    case SCENE_VIEW_MAKE_CURRENT:
        // Activation goes through a click on the Work button, so it takes the same path as the
        // user's own click. An active panel is not clicked again.
        if (!panel->isActive())
            panel->toolButton(1)->click();
        return 1;
    case SCENE_VIEW_IS_CURRENT:
        *static_cast<int*>(value) = panel->isActive() ? 1 : 0;
        return 1;
    case SCENE_VIEW_GET_PANEL:
        *static_cast<SCENE_PANEL**>(value) = panel->scene();
        return 1;
    case SCENE_VIEW_DRAW_COLOUR:
        *static_cast<uint8_t*>(value) = view->drawColor;
        return 1;
    default:
        return 0;
    }
}

int DropOnView(void* panel, WINDOW_MOUSE_EVENT* event)
{
    // Column -1 stands for no particular column; placeSceneObject() clamps it to column 0.
    return AcceptDroppedSelection(static_cast<SCENE_HOST_PANEL*>(panel), -1, GetDraggedObject(), event->buttons);
}

void DragOverView(void* panel, WINDOW_MOUSE_EVENT* event)
{
    OnObjectDragOver(static_cast<SCENE_HOST_PANEL*>(panel), GetDraggedObject(), event);
}

}  // namespace

SCENE_HOST_PANEL::SCENE_HOST_PANEL(int x, int y)
{
    build(x, y);
}

SCENE_HOST_PANEL::SCENE_HOST_PANEL()
{
    build(0, 0);
}

// Both constructors share this, and its order matters. The window controls come first, then the
// view and strips, then the scene and splitter that use them. The later buttons must exist before
// the tool bar groups are formed, and the zoom system must be held before the first tool bar is
// chosen.
void SCENE_HOST_PANEL::build(int x, int y)
{
    PANEL_WINDOW* w = getWindow();
    w->style |= WINDOW_STYLE_RESIZE_LEFT | WINDOW_STYLE_RESIZE_TOP | WINDOW_STYLE_RESIZE_RIGHT |
                WINDOW_STYLE_RESIZE_BOTTOM;
    w->minWidth = 128;
    setRect(x, y, 256, 256);
    setTitle("Scene");

    createToolButtons();
    // From here toolBarBottom_ includes the row of tool buttons; onLayout() counts it into the
    // window's minimum height.
    toolBarBottom_ += SCENE_TOOL_BUTTON_HEIGHT;

    struct Box {
        int x, y, w, h, anchor;
    };
    const Box frames[] = {{4, 68, 248, 160, ANCHOR_RIGHT | ANCHOR_BOTTOM},
                          {4, 232, 140, 20, ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM},
                          {146, 232, 106, 20, ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM}};
    for (const Box& b : frames) {
        auto* f = new FRAME(w, b.x, b.y, b.w, b.h);
        f->setAnchor(b.anchor);
        f->attach();
        frames_.push_back(f);
    }
    leftStatus_ = new TEXT_LABEL(w, 6, 234, "");
    leftStatus_->setBounds(6, 234, 136, 16);
    leftStatus_->setAnchor(ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);
    rightStatus_ = new TEXT_LABEL(w, 148, 234, "");
    rightStatus_->setBounds(148, 234, 102, 16);
    rightStatus_->setAnchor(ANCHOR_LEFT | ANCHOR_TOP | ANCHOR_RIGHT | ANCHOR_BOTTOM);

    view_ = new SCENE_VIEW_WINDOW(w, 5, 69, 246, 127);
    view_->setAnchor(ANCHOR_RIGHT);
    view_->attach();
    view_->setOwner(&ViewOwner, 0);
    overlayView_ = new SCROLL_VIEW(w, 5, 200, 246, 27);
    overlayView_->setContentSize(256, 128);
    overlayView_->setAnchor(ANCHOR_RIGHT | ANCHOR_BOTTOM);
    overlayView_->attach();
    view_->setDropCallback(&DropOnView, this);
    view_->setOtherDropCallback(&DragOverView, this);
    overlayView_->setDropCallback(&DropOnView, this);
    // This group belongs to one panel and serves the current buttons of its rows, which get it
    // through request 7. It is separate from the group that all Work buttons share.
    radioGroup_ = new RADIO_GROUP(1);
    stripHost_ = new SCENE_PANEL_STRIP_HOST(this);
    scene_ = new CAMERA_SCENE_PANEL(this);
    scene_->overlay.callback = &OnSceneObjectRequest;
    scene_->overlay.callbackValue = this;
    // The outline overlay draws first and takes no row (nor a place in
    // the stored object list).
    outline_ = new OutlineOverlay;
    outline_->callback = &OnSceneObjectRequest;
    outline_->callbackValue = this;
    view_->addDrawer(outline_, false);
    // Put into the list directly, without placeSceneObject(), so no strip space is reserved for it
    // here. From then on it is treated like the other entries, including deletion with the panel.
    overlays_.push_back(MakeSceneRotationTool(&OnSceneObjectRequest, this));
    // Reset basis: a click resets by the scene's option, its menu offers
    // both resets and the options; the Move button's menu is the scene's
    // move menu (the scene, its click argument, is set with the menus).
    resetBasis_->setClickCallback([](void* s) { return ResetSceneBasis(static_cast<SCENE_PANEL*>(s)), 1; }, scene_);
    resetBasis_->setContextMenu(&FillBasisResetMenu);
    buttons_[2]->setContextMenu(&FillPhotoMenu);
    // The bar at 196 between the view (69-195) and the strips (200-226).
    splitter_ = new SPLITTER(w, 5, 69, 246, 158);
    splitter_->setBounds(5, 196, 246, SPLITTER_THICKNESS);
    splitter_->setPane(1, view_);
    splitter_->setPane(2, overlayView_);
    splitter_->flags |= SPLITTER_PANE1_SHOWN | SPLITTER_PANE2_SHOWN;
    splitter_->setLayoutCallback(&LayOutPane);
    splitter_->setAnchor(ANCHOR_RIGHT);
    splitter_->attach();
    // The transform is changed in a copy and takes effect when it is handed back. The zoom shown
    // in the magnification field is read afterwards, so it matches the transform in use.
    VIEW_TRANSFORM t = view_->viewTransform();
    t.setPictureSize(512, 512);
    // The camera's capture as the photo frame settings keep it, so that a
    // photo shows before the next capture broadcast.
    SetCaptureFromFrameSettings(t);
    view_->setViewTransform(t);
    view_->flags |= 0x400;
    double zoom = 1;
    view_->viewTransform().getZoom(&zoom);
    magnification_->setValue(zoom);

    // The panel is registered by its plain pointer. A listener added here needs its removal in the
    // destructor, or the event would later call into a deleted panel.
    AddEventListener(EVENT_CAMERA_SWITCHED, this, &OnCameraDisplay);
    AddEventListener(EVENT_OBJECT_CREATED, this, &OnObjectCreated);
    AddEventListener(EVENT_OBJECT_DELETED, this, &OnObjectDeleted);
    AddEventListener(EVENT_OBJECT_CHANGED, this, &OnObjectChanged);
    AddEventListener(EVENT_TRANSFORM_START, this, &OnTransformStart);
    AddEventListener(EVENT_TRANSFORM_END, this, &OnTransformEnd);
    AddEventListener(EVENT_PHOTO_COMMAND, this, &OnPhotoCommand);

    // Off screen until a layout shows them.
    const int offScreen[] = {15, 14, 16, 17, 18};
    // These ids occur in some layouts only. They are made here and taken off the window at once,
    // since makeToolBarGroup() passes over an id whose button does not exist yet.
    for (int id : offScreen) {
        BITMAP_CONTROL* b = id == 14 || id == 15
                                ? static_cast<BITMAP_CONTROL*>(new TOGGLE_BUTTON(
                                      w, 0, -100, 28, SCENE_TOOL_BUTTON_WIDTH, SCENE_TOOL_BUTTON_HEIGHT, nullptr,
                                      nullptr, this))
                                : new BITMAP_CONTROL(w, -100, 28, SCENE_TOOL_BUTTON_WIDTH, SCENE_TOOL_BUTTON_HEIGHT);
        makeButton(id, b)->detach();
    }
    // Auto-motor (14) and Auto-photo (15) switch the scenes' automatic mode.
    static_cast<TOGGLE_BUTTON*>(buttons_[14])->setClickCallback([](void*) { return SetSceneAutomaticMode(2), 1; }, this);
    static_cast<TOGGLE_BUTTON*>(buttons_[15])->setClickCallback([](void*) { return SetSceneAutomaticMode(1), 1; }, this);
    for (int id : {14, 15})
        static_cast<TOGGLE_BUTTON*>(buttons_[id])->setUncheckCallback([](void*) { return SetSceneAutomaticMode(0), 1; });
    WireSceneToolBar(this);

    ConnectSceneMenuButtons(this);
    buildToolBarGroups();
    onLayout();
    // Without a zoom system the panel still works: selectToolBar() then takes the default mode,
    // and no change notices arrive.
    zoomSystem_ = AcquireZoomSystem();
    if (zoomSystem_)
        zoomSystem_->advise(reinterpret_cast<PROPERTY_CALLBACK>(&OnZoomValue), this);
    selectToolBar(SCENE_MODE_VALUE, 2);
}

// Incoming calls are cut off first, then strips shown elsewhere are fetched back, then the objects
// and controls go. Parts that refer to others are deleted before them, such as the tool bar groups
// before the buttons they hold.
SCENE_HOST_PANEL::~SCENE_HOST_PANEL()
{
    if (zoomSystem_) {
        zoomSystem_->unadvise(reinterpret_cast<PROPERTY_CALLBACK>(&OnZoomValue), this);
        zoomSystem_->release();
    }
    RemoveEventListener(EVENT_CAMERA_SWITCHED, this);
    RemoveEventListener(EVENT_OBJECT_CREATED, this);
    RemoveEventListener(EVENT_OBJECT_DELETED, this);
    RemoveEventListener(EVENT_OBJECT_CHANGED, this);
    RemoveEventListener(EVENT_TRANSFORM_START, this);
    RemoveEventListener(EVENT_TRANSFORM_END, this);
    RemoveEventListener(EVENT_PHOTO_COMMAND, this);
    // unlink() moves the strips back and clears both ends, so it is used only when the partner is
    // a panel's host that points back here. Otherwise this end simply forgets the partner.
    if (stripHost_->partner) {
        if (auto* other = dynamic_cast<SCENE_PANEL_STRIP_HOST*>(stripHost_->partner); other && other->partner == stripHost_)
            stripHost_->unlink();
        else
            stripHost_->partner = nullptr;
    }
    // Panels linked to this one lose their partner.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
        if (SCENE_HOST_PANEL* p = AsSceneHostPanel(l->target()); p && p != this && p->stripHost_->partner == stripHost_)
            p->stripHost_->unlink();
    // removeSceneObject() takes the object off the list, which is what ends the loop. It must come
    // before the deletion, because it still detaches the object's controls from the host showing
    // them.
    while (!overlays_.empty()) {
        SCENE_OBJECT* o = overlays_.back();
        o->release();
        removeSceneObject(o);
        delete o;
    }
    for (CONTROL_GROUP* g : groups_)
        delete g;
    for (int id = 1; id <= SCENE_TOOL_BUTTON_COUNT; ++id) {
        // The button goes before its descriptor, since its hover handlers carry a pointer to the
        // descriptor.
        delete buttons_[id];
        delete descriptors_[id];
    }
    delete resetBasis_;
    // The view outlives the outline by a few lines, so the outline leaves the view's drawers
    // before it is deleted.
    view_->removeDrawer(outline_);
    delete outline_;
    delete scene_;
    delete view_;
    delete splitter_;
    delete overlayView_;
    delete radioGroup_;
    delete stripHost_;
    delete leftStatus_;
    delete rightStatus_;
    for (Control* f : frames_)
        delete f;
}

// Answers the placement query with a new mover for this panel's scene. Other ids, or a null result
// pointer, go to the base class.
int SCENE_HOST_PANEL::query(int id, void** out)
{
    if (id != QUERY_PLACEMENT_MOVER || !out)
        return NAMED_PANEL::query(id, out);
    *out = NewScenePlacementMover(scene_);
    return 1;
}

int SCENE_HOST_PANEL::getType() const
{
    return SCENE_HOST_PANEL_TYPE;
}

void SCENE_HOST_PANEL::onLayout()
{
    NAMED_PANEL::onLayout();
    PANEL_WINDOW* w = getWindow();
    // Without the splitter there is nothing to place yet; build() calls this itself once all parts
    // exist.
    if (!w || !splitter_)
        return;
    const int width = w->right - w->left + 1;
    const int height = w->bottom - w->top + 1;
    // Boxes are inclusive, hence the + 1 in the sizes. A window of 256 x 256 gives 5, 69, 250,
    // 226, the same area that build() starts with. The bar may move from 3 below its top to 2
    // above its bottom.
    const Gr_box area{5, 69, width - 6, height - 30};
    splitter_->setDragArea(area);
    splitter_->setLimits(Gr_box{area.left, area.top + 3, area.right, area.bottom - 2});
    splitter_->setBounds(area.left, splitter_->box.top, area.right - area.left + 1, SPLITTER_THICKNESS);
    splitter_->place(area.left, splitter_->box.top + (SPLITTER_THICKNESS + 1) / 2);
    // Ties the minimum height to the present height of the view, so the window cannot be made so
    // low that the view above the bar is cut.
    w->minHeight = (splitter_->box.top - view_->box.top) + toolBarBottom_ + 2;
}

// Gives a button its caption, icons, hint and hover handling and files it under its id. The icon
// names come from the prefix: id 2 gives System\MoveS0.bmp for rest and System\MoveS1.bmp for the
// pointer. The id must lie within kToolButtons, as it is used unchecked as an index.
BITMAP_CONTROL* SCENE_HOST_PANEL::makeButton(int id, BITMAP_CONTROL* button)
{
    const ToolButtonText& t = kToolButtons[id];
    auto* d = new SceneToolButton;
    char name[80];
    std::snprintf(name, sizeof name, "System\\%s0%s", t.prefix ? t.prefix : "", ".bmp");
    d->normalIcon = name;
    std::snprintf(name, sizeof name, "System\\%s1%s", t.prefix ? t.prefix : "", ".bmp");
    d->highlightIcon = name;
    d->hint = t.hint ? t.hint : "";
    d->button = button;
    d->panel = this;
    auto* caption = new CONTROL_TEXT(t.caption ? t.caption : "");
    caption->alignment = kCaptionLook;
    button->setTextObject(caption);
    button->setColors(184, 184);
    button->addEventHandler(CONTROL_MOUSE_ENTER, &OnToolButtonHover, d, nullptr, nullptr);
    button->addEventHandler(CONTROL_MOUSE_LEAVE, &OnToolButtonHover, d, nullptr, nullptr);
    buttons_[id] = button;
    descriptors_[id] = d;
    // The resting look is set as if the pointer had just left, so the look is defined in one place
    // only.
    showToolButtonState(CONTROL_MOUSE_LEAVE, d);
    return button;
}

// The positions are only a start: the groups move the controls to the places of the chosen layout.
// The magnification field and its reset button have no id of their own in buttons_ and are kept in
// separate members.
void SCENE_HOST_PANEL::createToolButtons()
{
    PANEL_WINDOW* w = getWindow();
    const int W = SCENE_TOOL_BUTTON_WIDTH;
    const int H = SCENE_TOOL_BUTTON_HEIGHT;
    const int Y = SCENE_TOOL_BAR_Y;
    auto toggle = [&](int x) { return new TOGGLE_BUTTON(w, 0, x, Y, W, H, nullptr, nullptr, this); };
    auto plain = [&](int x) { return new BITMAP_CONTROL(w, x, Y, W, H); };
    makeButton(1, new GROUP_BUTTON(w, SceneRadioGroup(), nullptr, 4, Y, W, H, nullptr, nullptr, nullptr, this));
    makeButton(2, plain(60));
    makeButton(3, new TOGGLE_BUTTON(
                      w, 0, 116, Y, W, H,
                      [](void* p) { return SetSceneFramesShown(static_cast<SCENE_HOST_PANEL*>(p), 1), 1; },
                      [](void* p) { return SetSceneFramesShown(static_cast<SCENE_HOST_PANEL*>(p), 0), 1; }, this));
    makeButton(4, toggle(175));
    makeButton(5, toggle(231));
    makeButton(6, toggle(290));
    makeButton(7, plain(346));
    makeButton(8, toggle(402));
    magnification_ = new NUMBER_EDIT(this, 461, Y, 48);
    magnification_->setDecimals(2);
    resetBasis_ = new BITMAP_CONTROL(w, 469, 51, 32, 16);
    makeButton(10, new TOGGLE_BUTTON(
                       w, 0, 520, Y, W, H, [](void*) { return SetSceneMouseTool(1), 1; },
                       [](void*) { return SetSceneMouseTool(0), 1; }, this));
    makeButton(11, toggle(579));
    makeButton(13, plain(638));
    // The camera may be on already when the panel is made; later changes arrive through
    // OnCameraDisplay().
    if (CameraSwitch())
        buttons_[8]->flags |= WIDGET_PRESSED;
}

// Each id takes one button width from x = 4, so with 56 wide buttons the starts are 4, 60, 116 and
// so on. Id 12 takes no room. Id 9 places two controls, the field and the reset button: in layout
// 176 its slot starts at 452, the field at 456 and the button at 464. An id without a button
// leaves a gap.
CONTROL_GROUP* SCENE_HOST_PANEL::makeToolBarGroup(const int* ids) const
{
    auto* g = new CONTROL_GROUP;
    int x = 4;
    for (const int* id = ids; *id; ++id) {
        if (*id == 12)
            continue;
        if (*id == 9) {
            g->addEdit(magnification_, x + 4, SCENE_TOOL_BAR_Y);
            g->addControl(resetBasis_, x + 12, 51);
        } else if (*id > 0 && *id <= SCENE_TOOL_BUTTON_COUNT && buttons_[*id]) {
            g->addControl(buttons_[*id], x, SCENE_TOOL_BAR_Y);
        }
        x += SCENE_TOOL_BUTTON_WIDTH;
    }
    return g;
}

void SCENE_HOST_PANEL::buildToolBarGroups()
{
    // groups_ and groupModes_ run in parallel: the same index gives a group and its mode, which
    // selectToolBar() and currentMode() rely on.
    for (const SceneToolBarLayout* row = SceneToolBarLayouts; row->mode; ++row) {
        groups_.push_back(makeToolBarGroup(row->ids));
        groupModes_.push_back(row->mode);
    }
    // Every tool control off the window until its layout shows it.
    for (CONTROL_GROUP* g : groups_)
        g->forEach(&DetachControl, nullptr);
}

// The highlight icon depends on the pointer alone, but the highlight colours also stay on a
// pressed button. The colour word holds two colours, the first in the low byte and the second in
// the next. Nothing is painted here; callers redraw when the button is on screen.
void SCENE_HOST_PANEL::showToolButtonState(int event, SceneToolButton* d)
{
    const bool hot = event == CONTROL_MOUSE_ENTER;
    d->highlighted = hot;
    d->colourWord = hot || Checked(d->button) ? SCENE_TOOL_HIGHLIGHT : 0;
    d->button->setPictureFile((hot ? d->highlightIcon : d->normalIcon).c_str(), 0, kIconX, kIconY);
    if (BITMAP_PICTURE* icon = d->button->getPicture())
        icon->flags &= ~PICTURE_TEXT_FOLLOWS;
    if (CONTROL_TEXT* caption = d->button->getTextObject()) {
        if (d->colourWord)
            caption->setColors(d->colourWord & 0xFF, d->colourWord >> 8);
        else
            caption->setColors(178, 178);
    }
    d->button->layout();
}

void SCENE_HOST_PANEL::setHintText(const char* text)
{
    leftStatus_->setText(text ? text : "");
    leftStatus_->redraw();
}

void SCENE_HOST_PANEL::setStatusText(const char* text)
{
    rightStatus_->setText(text ? text : "");
    rightStatus_->redraw();
}

const char* SCENE_HOST_PANEL::hintText() const
{
    return leftStatus_->getText();
}

const char* SCENE_HOST_PANEL::statusText() const
{
    return rightStatus_->getText();
}

bool SCENE_HOST_PANEL::isActive() const
{
    return Checked(buttons_[1]);
}

// Also called for changes of other zoom-system values, which the first test drops. A mode without
// a layout leaves the tool bar empty.
void SCENE_HOST_PANEL::selectToolBar(int id, int type)
{
    if (id != SCENE_MODE_VALUE || type != 2)
        return;
    int mode = SCENE_MODE_DEFAULT;
    // The default is set again after a failed read, so that nothing the call may have left in mode
    // is used.
    if (!zoomSystem_ || zoomSystem_->getValue(SCENE_MODE_VALUE, 2, &mode) != 0)
        mode = SCENE_MODE_DEFAULT;
    CONTROL_GROUP* next = nullptr;
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groupModes_[i] == mode)
            next = groups_[i];
    if (next != current_) {
        // The layouts share buttons, so the old group must leave before the new one is placed. The
        // other way round, the shared buttons would be taken off again just after they were put in
        // place.
        if (current_)
            current_->forEach(&DetachControl, nullptr);
        current_ = next;
        if (current_)
            current_->forEachWithRect(&PlaceControl, 0, 0, nullptr);
    }
    show(1);
}

// The mode of the layout on screen, which need not be the zoom system's value; 0 when no layout is
// shown.
int SCENE_HOST_PANEL::currentMode() const
{
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i] == current_)
            return groupModes_[i];
    return 0;
}

BITMAP_CONTROL* SCENE_HOST_PANEL::toolButton(int id) const
{
    return id >= 1 && id <= SCENE_TOOL_BUTTON_COUNT ? buttons_[id] : nullptr;
}

SceneToolButton* SCENE_HOST_PANEL::descriptor(int id) const
{
    return id >= 1 && id <= SCENE_TOOL_BUTTON_COUNT ? descriptors_[id] : nullptr;
}

void SCENE_HOST_PANEL::OnZoomValue(void* panel, int id, int type)
{
    static_cast<SCENE_HOST_PANEL*>(panel)->selectToolBar(id, type);
}

void SCENE_HOST_PANEL::OnCameraDisplay(void* panel, void*)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    BITMAP_CONTROL* camera = p->buttons_[8];
    // The pressed bit is flipped directly, not by a click, so following the camera's state does
    // not send a new camera command. When both agree already nothing is repainted.
    if (Checked(camera) != (CameraSwitch() != 0)) {
        camera->flags ^= WIDGET_PRESSED;
        camera->redraw();
    }
}

// Returns null when there is no object or no scene object can be made for it. The row is first
// built in this panel's own strip view and, when a partner shows the strips, moved over to it. The
// caller then calls relayoutOverlays() and requestViewRedraw(), once for a whole batch.
SCENE_OBJECT* SCENE_HOST_PANEL::addSceneObject(OBJECT* object, int column)
{
    SCENE_OBJECT* o = object ? CreateSceneObjectFor(object) : nullptr;
    if (!o)
        return nullptr;
    placeSceneObject(o, object, column);
    o->syncState();
    overlays_.push_back(o);
    if (SCENE_STRIP_HOST* showing = showingHost(); showing != stripHost_) {
        stripHost_->detach(o);
        showing->attach(o);
    } else {
        revealStrip(o);
    }
    return o;
}

// Makes room for a new row by moving the splitter up, then scrolls to what is still hidden. A row
// 40 high in a viewport of 27 wants 40 + 4 - 27 = 17 more. The view above keeps at least 32, so
// with the bar at 196 and the view at 69 the move is at most 95.
void SCENE_HOST_PANEL::revealStrip(const SCENE_OBJECT* o)
{
    // A strip without height has nothing to reveal.
    const int height = o->stripBottom - o->stripTop + 1;
    if (height <= 0)
        return;
    const int wanting = height + 4 - overlayView_->viewportHeight();
    const Gr_box bar = splitter_->box;
    const int room = bar.top - view_->box.top - 32;
    // moveTo() is given the middle of the bar, so the shift is taken from there.
    if (const int up = std::min(wanting, room); up > 0)
        splitter_->moveTo((bar.left + bar.right + 1) / 2, (bar.top + bar.bottom + 1) / 2 - up);
    const Gr_box& seen = overlayView_->visible;
    if (o->stripBottom + 2 > seen.bottom)
        overlayView_->scrollBy(0, o->stripBottom + 2 - seen.bottom);
    else if (o->stripTop - 2 < seen.top)
        overlayView_->scrollBy(0, o->stripTop - 2 - seen.top);
}

// Appends the row at the bottom of its column and makes its controls. Strip boxes are inclusive: a
// row 100 wide and 20 high at top 2 covers 2 to 21, and the next row starts at 24, which leaves a
// gap of 2. An object without height takes no space, and a column out of range is clamped.
void SCENE_HOST_PANEL::placeSceneObject(SCENE_OBJECT* o, OBJECT* object, int column)
{
    column = std::clamp(column, 0, SCENE_COLUMN_COUNT - 1);
    int w = 0, h = 0;
    o->getRowSize(&w, &h);
    o->column = column;
    o->shown = object;
    o->callback = &OnSceneObjectRequest;
    o->callbackValue = this;
    o->stripLeft = column * SCENE_COLUMN_WIDTH + 2;
    o->stripTop = columnHeights_[column];
    o->stripRight = column * SCENE_COLUMN_WIDTH + w + 1;
    o->stripBottom = o->stripTop + h - 1;
    if (h != 0)
        columnHeights_[column] += h + 2;
    o->createControls(this);
    o->forEachControlRect(&AddStripControl, overlayView_);
    overlayView_->layout();  // the controls at their places before they draw
}

// Takes the object out of the strips and closes the gap, but neither releases nor deletes it; that
// stays with the caller. An object that is not in the list is ignored.
void SCENE_HOST_PANEL::removeSceneObject(SCENE_OBJECT* object)
{
    const auto it = std::find(overlays_.begin(), overlays_.end(), object);
    if (it == overlays_.end())
        return;
    const int column = std::clamp(object->column, 0, SCENE_COLUMN_COUNT - 1);
    // Kept from before the column shrinks, because the box of controls to move below reaches down
    // to the old end of the column.
    const int oldHeight = columnHeights_[column];
    showingHost()->detach(object);
    overlays_.erase(it);
    const int top = object->stripTop, bottom = object->stripBottom;
    // The height and gap that placeSceneObject() added: for a strip from 2 to 21 this is 21 - 2 +
    // 3 = 22. An object without height has its bottom one above its top and gives 0.
    const int d = bottom == top - 1 ? 0 : bottom - top + 3;
    if (d == 0)
        return;
    // This moves the stored boxes of the rows below; offsetStrips() then moves their controls by
    // the same amount. Both are needed, or the next removal would work with places that no longer
    // match the screen.
    for (SCENE_OBJECT* o : overlays_)
        if (o->column == column && o->stripBottom >= top) {
            o->stripTop -= d;
            o->stripBottom -= d;
        }
    columnHeights_[column] -= d;
    showingHost()->offsetStrips(Gr_box{object->stripLeft, top, object->stripRight, oldHeight}, 0, -d);
}

int SCENE_HOST_PANEL::removeSceneObjectsOf(OBJECT* object)
{
    if (!object)
        return 0;
    // Collected first, because removeSceneObject() changes the list that is being searched. One
    // object may have several rows in the panel, and all of them go.
    std::vector<SCENE_OBJECT*> gone;
    for (SCENE_OBJECT* o : overlays_)
        if (o->shown == object)
            gone.push_back(o);
    for (SCENE_OBJECT* o : gone) {
        o->release();
        removeSceneObject(o);
        delete o;
    }
    return static_cast<int>(gone.size());
}

void SCENE_HOST_PANEL::refreshSceneObjectsOf(OBJECT* object)
{
    // A copy is walked, since a notified object can send requests that change overlays_ and would
    // upset a loop over the list itself.
    const std::vector<SCENE_OBJECT*> list = overlays_;
    for (SCENE_OBJECT* o : list)
        if (o->shown == object)
            o->notifyIfActive();
}

// The height is that of the tallest column, the width reaches to the right end of the last column
// in use. A height of 2 means an empty column: with heights 2, 46 and 2 the content is two columns
// wide and 46 high, plus 2 for the margin in the width.
void SCENE_HOST_PANEL::updateOverlayContentSize()
{
    int height = 2;
    int width = 2;
    for (int c = 0; c < SCENE_COLUMN_COUNT; ++c) {
        height = std::max(height, columnHeights_[c]);
        if (columnHeights_[c] > 2)
            width = SCENE_COLUMN_WIDTH * (c + 1);
    }
    showingHost()->setContentSize(width + 2, height);
}

void SCENE_HOST_PANEL::relayoutOverlays()
{
    updateOverlayContentSize();
    showingHost()->redraw();
}

// While linked, the partner shows this panel's strips, so changes to the strips have to go through
// this and not straight to stripHost_.
SCENE_STRIP_HOST* SCENE_HOST_PANEL::showingHost() const
{
    return stripHost_->partner ? stripHost_->partner : stripHost_;
}

SCENE_PANEL_STRIP_HOST::~SCENE_PANEL_STRIP_HOST() = default;

int SCENE_PANEL_STRIP_HOST::isUnlinked()
{
    return partner ? 0 : 1;
}

// Moves the controls of this panel's rows into the other host and joins the two ends. The objects
// stay in this panel's list; only the place where they show changes. Linking to null or to itself
// does nothing.
void SCENE_PANEL_STRIP_HOST::link(SCENE_STRIP_HOST* other)
{
    if (!other || other == this)
        return;
    for (SCENE_OBJECT* o : panel->overlays()) {
        detach(o);
        other->attach(o);
    }
    partner = other;
    other->partner = this;
    other->setContentSize(panel->overlayView()->contentWidth, panel->overlayView()->contentHeight);
}

// Brings the controls back and clears both ends. The partner is needed for the detaching, so its
// pointer is given up last.
void SCENE_PANEL_STRIP_HOST::unlink()
{
    if (!partner)
        return;
    for (SCENE_OBJECT* o : panel->overlays()) {
        partner->detach(o);
        attach(o);
    }
    partner->partner = nullptr;
    partner = nullptr;
    setContentSize(panel->overlayView()->contentWidth, panel->overlayView()->contentHeight);
}

void SCENE_PANEL_STRIP_HOST::redraw()
{
    // A new content size may have shown, hidden or widened the bars.
    panel->overlayView()->redrawAll();
}

void SCENE_PANEL_STRIP_HOST::setContentSize(int width, int height)
{
    // The layout follows at once, as a new size can change which scroll bars are needed.
    panel->overlayView()->setContentSize(width, height);
    panel->overlayView()->layout();
}

void SCENE_PANEL_STRIP_HOST::offsetStrips(const Gr_box& box, int dx, int dy)
{
    panel->overlayView()->offsetChildrenInRect(box, dx, dy);
}

void SCENE_PANEL_STRIP_HOST::attach(SCENE_OBJECT* object)
{
    // The controls must be on the host's window before they are placed in its strip view. detach()
    // goes the opposite way: out of the view first, then off the window.
    object->attachHost(panel);
    object->forEachControlRect(&AddStripControl, panel->overlayView());
}

void SCENE_PANEL_STRIP_HOST::detach(SCENE_OBJECT* object)
{
    object->forEachControl(&RemoveStripControl, panel->overlayView());
    object->attachHost(nullptr);
}

void SCENE_HOST_PANEL::requestViewRedraw()
{
    view_->invalidate();
}

void SCENE_HOST_PANEL::OnObjectCreated(void* panel, void* object)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    // Not every created object can be shown in a scene; for those no row is made and nothing is
    // redrawn. Column -1 is clamped to 0.
    if (p->addSceneObject(static_cast<OBJECT*>(object), -1)) {
        p->relayoutOverlays();
        p->requestViewRedraw();
    }
}

void SCENE_HOST_PANEL::OnObjectDeleted(void* panel, void* object)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    if (p->removeSceneObjectsOf(static_cast<OBJECT*>(object)) > 0) {
        p->relayoutOverlays();
        p->requestViewRedraw();
    }
}

void SCENE_HOST_PANEL::OnObjectChanged(void* panel, void* object)
{
    static_cast<SCENE_HOST_PANEL*>(panel)->refreshSceneObjectsOf(static_cast<OBJECT*>(object));
}

// Each panel hears this event, but only the active one passes it to its scene, so a transform does
// not move the scenes of other panels. The scene gets the address of the pointer, as
// PROPERTY_POINTER values are passed by address.
void SCENE_HOST_PANEL::OnTransformStart(void* panel, void* conform)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    if (p->isActive())
        p->scene_->setValue(SCENE_VALUE_PLACEMENT_CHANGE, PROPERTY_POINTER, &conform);
}

void SCENE_HOST_PANEL::OnTransformEnd(void* panel, void*)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    if (p->isActive())
        p->scene_->setValue(SCENE_VALUE_PLACEMENT_RESET, PROPERTY_NONE, nullptr);
}

void SCENE_HOST_PANEL::OnPhotoCommand(void* panel, void* code)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    if (p->isActive() && code)
        p->scene_->photoCommand(nullptr, *static_cast<int*>(code));
}

// Completes a panel after loading: the objects are brought up to date first, so the strip size
// fits their rows, then the old picture is painted over and the photo read again from its file.
void SCENE_HOST_PANEL::awake()
{
    for (SCENE_OBJECT* o : overlays_) {
        o->syncState();
        o->awake();
    }
    updateOverlayContentSize();
    if (SHARED_PICTURE* picture = view_->picture) {
        // The reference keeps the shared picture alive while its image is filled.
        picture->addRef();
        if (GRAY_IMAGE* image = picture->image())
            IMAGE_CANVAS(image).fill(184);
        picture->release();
    }
    ReadScenePhoto(view_->photo);
    view_->flags |= 0x60;
    scene_->setValue(SCENE_VALUE_REFRESH_BUTTONS, PROPERTY_NONE, nullptr);
    NAMED_PANEL::awake();
    selectToolBar(SCENE_MODE_VALUE, 2);
}

// The single way from a scene object or the scene's overlay back to the panel. data is an input
// for the drawer requests and a place for the answer for 7 to 10. Returns 1 for a known request,
// even when data is null and nothing was done, and 0 for an unknown one or without a panel.
intptr_t OnSceneObjectRequest(SCENE_OBJECT* object, void* panel, void* data, int kind)
{
    auto* p = static_cast<SCENE_HOST_PANEL*>(panel);
    if (!p)
        return 0;
    switch (kind) {
    case 1:
        // Only takes the object off the panel. An object that removes itself sends this first and
        // deletes itself afterwards, so it must not be deleted here.
        p->removeSceneObject(object);
        return 1;
    case 2:
    case 3:
        // Requests 2 and 3 both add the drawer and differ only in the second argument, which is
        // true for 2.
        if (data)
            p->view()->addDrawer(static_cast<SCENE_DRAWER*>(data), kind == 2);
        return 1;
    case 4:
        if (data)
            p->view()->removeDrawer(static_cast<SCENE_DRAWER*>(data));
        return 1;
    case 5:
        p->requestViewRedraw();
        return 1;
    case 6:
        p->relayoutOverlays();
        return 1;
    case 7:
        if (data)
            *static_cast<RADIO_GROUP**>(data) = p->radioGroup();
        return 1;
    case 8:
        if (data)
            *static_cast<uint8_t*>(data) = SCENE_STRIP_BACKGROUND;
        return 1;
    case 9:
        if (data)
            *static_cast<SCENE_PANEL**>(data) = p->scene();
        return 1;
    case 10:
        if (data)
            *static_cast<uint8_t*>(data) = p->view()->drawColor;
        return 1;
    default:
        return 0;
    }
}

void SCENE_HOST_PANEL::setSceneImagePath(const char* path, int code)
{
    // Null becomes an empty path, for which the menu shows "Save scene image" without a name.
    sceneImagePath_ = path ? path : "";
    sceneImageCode_ = code;
}

void SCENE_HOST_PANEL::setPhotoName(const char* path, int code)
{
    SetImageName(&view_->photo, path);
    photoCode_ = code;
}

SCENE_HOST_PANEL* AsSceneHostPanel(OBJECT* object)
{
    // The type must match exactly; anything else, null included, gives null, so callers can pass
    // any object.
    return object && object->getType() == SCENE_HOST_PANEL_TYPE ? static_cast<SCENE_HOST_PANEL*>(object)
                                                                 : nullptr;
}

// Switching on shows frames 1 and 3 and leaves the others as they are. Switching off clears frame
// 2 and flag 45 as well, so no frame of this set stays behind.
void SetSceneFramesShown(SCENE_HOST_PANEL* panel, int on)
{
    SCENE_PANEL* scene = panel->scene();
    WriteSceneFlag(scene, SCENE_VALUE_FRAME1, on);
    WriteSceneFlag(scene, SCENE_VALUE_FRAME3, on);
    if (!on) {
        WriteSceneFlag(scene, SCENE_VALUE_FRAME2, 0);
        WriteSceneFlag(scene, SCENE_VALUE_FLAG45, 0);
    }
    scene->refresh();
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// Sets frames 1 and 3 from the capture size, centred on 256 in units of 1/512. With 768 x 576 the
// halves are 384 and 288, so frame 1 runs from -123 to 635 and from -27 to 539, 5 inside the
// capture on each side. Frame 3 ends 5 higher at the bottom, at 534.
void SetFramePerScene(SCENE_HOST_PANEL* panel)
{
    // Used when the frame settings cannot be attached.
    int width = 768, height = 576;
    PhotoFrameSettingsRef settings;
    if (settings.attach())
        settings.getCaptureSize(&width, &height);
    const int w = width / 2, h = height / 2;
    PhotoFrameNotifier notifier(1);
    if (notifier.attach()) {
        notifier.setFrame1((261 - w) / 512.0, (261 - h) / 512.0, (w + 251) / 512.0, (h + 251) / 512.0);
        notifier.setFrame3((261 - w) / 512.0, (261 - h) / 512.0, (w + 251) / 512.0, (h + 246) / 512.0);
    }
    SetSceneFramesShown(panel, 1);
}

void SetSceneAutomaticMode(int mode)
{
    SendValueToScenePanels(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &mode);
    // Sent as a second round, so the buttons are refreshed when all scenes have the new mode.
    SendValueToScenePanels(SCENE_VALUE_REFRESH_BUTTONS, PROPERTY_NONE, nullptr);
}

// The tool is switched in all scene panels, and they are refreshed only after both values have
// reached every one of them.
void SetSceneMouseTool(int on)
{
    SendValueToScenePanels(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &on);
    SendValueToScenePanels(SCENE_VALUE_REFRESH_BUTTONS, PROPERTY_NONE, nullptr);
    ForEachScenePanel(
        [](OBJECT* panel, void*) {
            if (SCENE_PANEL* scene = AsScenePanel(panel))
                scene->refresh();
            return 0;
        },
        nullptr);
    PostCallEx(nullptr, nullptr, nullptr, 0);
}

// Opens an empty scene panel at the panel position. Taking 128 off x centres the 256 wide window
// on that point. Unlike a loaded panel, it starts with a cleared photo and with auto select on.
SCENE_HOST_PANEL* CreateScenePanel()
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, 0);
    auto* panel = new SCENE_HOST_PANEL(x - 128, y - 8);
    SCENE_VIEW_WINDOW* view = panel->view();
    view->flags &= ~0x400;
    RepaintDesktop();
    panel->show(1);
    view->photo.clear();
    view->flags |= 0x60;
    view->invalidate();
    PhotoFrameSettingsRef frames;
    // Without frame settings the view keeps the transform that build() gave it.
    if (frames.attach()) {
        int cx = 0, cy = 0, cw = 0, ch = 0;
        frames.getCaptureOffset(&cx, &cy);
        frames.getCaptureSize(&cw, &ch);
        VIEW_TRANSFORM t = view->viewTransform();
        t.setCapture(cx, cy, cw, ch, frames.getCaptureMode());
        t.setPictureRect(cx, cy, cw, ch);
        view->setViewTransform(t);
        view->flags |= SCENE_VIEW_INVALID | SCENE_VIEW_KEEP_CACHE | SCENE_VIEW_FULL_REPAINT;
    }
    WriteSceneFlag(panel->scene(), 12, 1);  // auto select
    panel->scene()->setValue(SCENE_VALUE_REFRESH_BUTTONS, PROPERTY_NONE, nullptr);
    PostCallEx(nullptr, nullptr, nullptr, 0);
    return panel;
}

void RegisterScenePanelType()
{
    static bool done = false;
    // Further calls do nothing, so the type and the workspace action are registered once.
    if (done)
        return;
    done = true;
    RegisterObjectType(&NewScenePanel, SCENE_HOST_PANEL_TYPE, "Scene", 0);
    SetWorkspaceAction("Create scene", [] { CreateScenePanel(); }, "A new scene panel at the mouse");
}

// Serves both the drag and the drop: it returns how many selected objects could be shown, and
// queues them only when a button was released. A drag of anything but a list model gives 0.
int AcceptDroppedSelection(SCENE_HOST_PANEL* panel, int column, OBJECT* dragged, int buttons)
{
    if (!panel || !dragged || dragged->getType() != LIST_MODEL_TYPE)
        return 0;
    // Released means that the high bit is set while its low partner is clear: 0x100 counts, 0x101
    // does not, and the same holds for 0x400 and 0x404.
    const bool released = ((buttons & 0x101) == 0x100) || ((buttons & 0x404) == 0x400);
    auto* model = static_cast<LIST_MODEL*>(dragged);
    BAG* bag = released ? new BAG : nullptr;
    // Entry 0 is the panel itself, so the deferred call can tell whether it still exists; the
    // objects start at 1, each with its column as value.
    if (bag)
        bag->add(panel, 0);
    int count = 0;
    for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n)) {
        OBJECT* object = n->getObject();
        if (!object || !CanShowInScene(object))
            continue;
        ++count;
        if (bag)
            bag->add(object, static_cast<uint32_t>(column));
    }
    // The rows are added later, outside the mouse handling. A bag that is not queued is deleted
    // here, and without a release it is null, for which delete does nothing.
    if (bag && count > 0)
        PostCallEx(&AddDroppedObjects, nullptr, bag, 1);
    else
        delete bag;
    return count;
}

void AddDroppedObjects(void* data)
{
    auto* bag = static_cast<BAG*>(data);
    // The panel may have gone between the drop and this call; then the objects are dropped as
    // well. Objects that have gone meanwhile are passed over one by one.
    SCENE_HOST_PANEL* panel = AsSceneHostPanel(bag->object(0));
    if (!panel)
        return;
    for (int i = 1; i < bag->count(); ++i)
        if (OBJECT* object = bag->object(i))
            panel->addSceneObject(object, static_cast<int>(bag->value(i)));
    // Once for the whole drop, after the last row is in.
    panel->relayoutOverlays();
    panel->requestViewRedraw();
}

// Asks the scene which objects under the pointer would take the dragged action and shows the
// action's cursor if there are any, else the arrow. Returns their number, or 0 when the dragged
// object is not a drag action.
int OnObjectDragOver(SCENE_HOST_PANEL* panel, OBJECT* dragged, WINDOW_MOUSE_EVENT* event)
{
    if (!panel || !IsDragAction(dragged))
        return 0;
    std::vector<OBJECT*> accepting;
    SceneDragOver over{event, &accepting};
    SCENE_PANEL* scene = panel->scene();
    void* pointer = dragged;
    scene->setValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &pointer);
    pointer = &over;
    scene->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &pointer);
    // The user object is taken back before returning, so the scene does not keep a pointer to an
    // object that may be gone after the drag.
    pointer = nullptr;
    scene->setValue(SCENE_VALUE_USER_OBJECT, PROPERTY_POINTER, &pointer);
    SetMouseCursor(accepting.empty() ? GetCursorShape(BUSY_CURSOR_ARROW) : GetDragActionCursor());
    return static_cast<int>(accepting.size());
}
