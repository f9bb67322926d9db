/*
 * Runs the ACTION_SPHERE window in two forms: one paints the scene's figures into its own picture,
 * the other shows a camera photo through a PHOTO_VIEW with the same figures laid over it. Whether
 * videoView exists decides the path a redraw takes. Live windows belong to a shared set, through
 * which the setXlat command and the global live flag find them, and joining it also starts
 * listening for photo commands. A window restored from a record is built by the default
 * constructor, filled by read and joined to the set by awake. Size changes of the live form go
 * through resizeBy, which keeps window, frame, mode and scale in step.
 */
#include "ui/scene/WindowControl.h"

#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/StreamFields.h"
#include "document/TypeRegistry.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "mainlib/GrayImage.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MouseChain.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/ScreenRect.h"
#include "mainlib/StationSettings.h"
#include "mainlib/Stream.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "Photo/PHOTO/Photo.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoName.h"
#include "Photo/SceneObjects.h"
#include "ui/defects/ChipPanel.h"
#include "ui/figures/AnglePanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/painters/ContourPainters.h"
#include "ui/painters/FigurePainter.h"
#include "ui/desktop/MinimisedIcons.h"
#include "ui/toolkit/Panel.h"
#include "ui/scene/PhotoControlPanel.h"
#include "Photo/PhotoImage.h"
#include "ui/photo/PhotoViews.h"
#include "ui/toolkit/PictureControl.h"
#include "ui/desktop/ScreenImageSave.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// write stores these as bytes and read compares them as a little-endian number. The last character
// is the highest byte, so a higher final digit gives a larger number and >= works as a version
// test.
constexpr char kLiveVideoTag[4] = {'A', 'S', '0', '3'};
constexpr uint32_t kLiveVideoTagAS02 = 0x32305341;  // "AS02" as a little-endian number
constexpr uint32_t kLiveVideoTagAS03 = 0x33305341;
// The order is part of the saved record: write stores the index and read checks the size against
// this table. Reordering the entries would make stored windows unreadable.
constexpr int kLiveVideoSides[LIVE_VIDEO_RESOLUTIONS] = {512, 768, 256, 384, 128, 192, 1024, 64};
constexpr int kLiveVideoMaxFilters = 1024;
// With these margins a 256 picture needs a window of 258 by 282.
constexpr int kLiveVideoFrameX = 2;   // window width - picture width
constexpr int kLiveVideoFrameY = 26;  // window height - picture height
constexpr int kLiveVideoStartResolution = 2;

int gLiveVideoNumber = 1;
constexpr int kScenePictureTop = 26;  // below the scene form's caption button

// The scene's figures over the live window's photo: drawn whenever the
// scene asks for an update, which the drawing answers.
class SceneFiguresOverlay : public PHOTO_OVERLAY {
public:
    explicit SceneFiguresOverlay(ACTION_SPHERE* w) : window(w) {}
    int changed() override { return window->scene.updateFlags != 0; }
    void draw(IMAGE_CANVAS& canvas) override { window->drawScene(canvas); }
    ACTION_SPHERE* window;
};

// The scene form's picture: a left press is a click into the scene.
class ScenePictureControl : public PICTURE_CONTROL {
public:
    ScenePictureControl(ACTION_SPHERE* w, int x, int y) : PICTURE_CONTROL(w, x, y), window(w) {}
    int onMouse(WINDOW_MOUSE_EVENT* event) override
    {
        // Both bits together mean the button is down and has just changed, the moment of the
        // press. Dragging with the button held lacks the second bit.
        if ((event->buttons & (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED)) != (MOUSE_LEFT_DOWN | MOUSE_LEFT_CHANGED))
            return 0;
        // The event's position is made relative to the control's box, since clickScene expects
        // picture pixels.
        window->clickScene(event->x - box.left, event->y - box.top);
        return 1;
    }
    ACTION_SPHERE* window;
};

std::vector<ACTION_SPHERE*>& LiveVideoSet()
{
    static std::vector<ACTION_SPHERE*> set;
    return set;
}

void LiveVideoPhotoCommand(void* window, void* argument);

void LeaveLiveVideoSet(ACTION_SPHERE* window)
{
    // close and the destructor both come here, so the second pass finds no entry and the erase
    // removes nothing.
    RemoveEventListener(EVENT_PHOTO_COMMAND, window);
    auto& set = LiveVideoSet();
    set.erase(std::remove(set.begin(), set.end(), window), set.end());
}

void JoinLiveVideoSet(ACTION_SPHERE* window)
{
    auto& set = LiveVideoSet();
    // The listener is added together with the entry, so a window that joins twice still has one of
    // each.
    if (std::find(set.begin(), set.end(), window) == set.end()) {
        set.push_back(window);
        AddEventListener(EVENT_PHOTO_COMMAND, window, &LiveVideoPhotoCommand);
    }
}

void UpdateLiveVideoFlag()
{
    // Recomputed from the whole set, so a window that is going away must have left the set before
    // this runs.
    LiveVideoFlag = 0;
    for (ACTION_SPHERE* w : LiveVideoSet())
        if (w->isLive())
            LiveVideoFlag = 1;
    // The loop keeps turning while the flag is set.
    if (LiveVideoFlag)
        WAKEUP_EVENTS[WAKE_LIVE_VIDEO].SetEvent();
}

std::unique_ptr<PHOTO_VIEW> MakeLiveVideoSource()
{
    PHOTO_VIEW_SETUP setup{};
    // 0.1 holds unless GetZoomFactor writes another value. It gives a camera scale of 0.1 * 0.5 /
    // 2 = 0.025, which the view doubles to 0.05.
    double zoom = 0.1;
    GetZoomFactor(&zoom);
    // The view doubles the camera scale.
    setup.cameraScale = zoom * 0.5 / 2;
    auto source = std::make_unique<PHOTO_VIEW>(setup);
    source->mode = kLiveVideoStartResolution;
    // The live picture shows where the first photo frame lies.
    source->displayFlags = PHOTO_VIEW_SHOW_FRAME;
    // Mode and frame size must name the same table entry; index 2 stands for 256.
    source->frameWidth = source->frameHeight = kLiveVideoSides[kLiveVideoStartResolution];
    return source;
}

OBJECT* LiveVideoPhotoName(const PHOTO* photo)
{
    // The lock covers both the search and the reading of the link's target.
    LINK_LOCK lock;
    OBJECT_LINK* link = photo ? photo->findLinkOfType(PHOTO_NAME_TYPE) : nullptr;
    return link ? link->target() : nullptr;
}

int LiveVideoMenuClicked(void* window);
int LiveVideoSizeClicked(void* window)
{
    static_cast<ACTION_SPHERE*>(window)->stepSize();
    return 0;
}

int LiveVideoSwitchedOn(void*)
{
    // Both callbacks of the live switch come here. Recomputing the flag from all windows makes it
    // unimportant which way the switch went.
    UpdateLiveVideoFlag();
    return 0;
}

int LiveVideoHideClicked(void* window)
{
    MinimizeWindowObject(static_cast<ACTION_SPHERE*>(window));
    return 0;
}

void LiveVideoSizeChosen(void* window, int side)
{
    static_cast<ACTION_SPHERE*>(window)->chooseSize(side);
}

void FillLiveVideoSizeMenu(MENU* menu, void* window)
{
    // Sorted for the menu, unlike kLiveVideoSides. Each value must also occur in that table,
    // because resizeBy settles only on sizes found there.
    static const int kSides[] = {64, 128, 192, 256, 384, 512, 768, 1024};
    for (int s : kSides) {
        char text[32];
        std::snprintf(text, sizeof text, "%ix%i", s, s);
        menu->addValueItem(&LiveVideoSizeChosen, window, s, text, 0);
    }
}

void LiveVideoBringControl(void* window)
{
    if (PANEL* panel = static_cast<ACTION_SPHERE*>(window)->controlPanel())
        FlashPanel(panel);
}

void LiveVideoControlToMouse(void* window)
{
    PANEL* panel = static_cast<ACTION_SPHERE*>(window)->controlPanel();
    DesktopWindow* w = panel ? panel->getWindow() : nullptr;
    if (!w)
        return;
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    // Centres the panel on the mouse with its bottom edge at the mouse. With width 200, left 50
    // and mouse x 400 the shift is 400 - 100 - 50 = 250, so left becomes 300 and the middle 400.
    MoveWindowBy(w, x - w->width / 2 - w->left, y - w->height - w->top);
    FlashPanel(panel);
}

void LiveVideoNewControl(void* window, int rows)
{
    static_cast<ACTION_SPHERE*>(window)->openControl(rows);
}

void LiveVideoClose(void* window)
{
    static_cast<ACTION_SPHERE*>(window)->close();
}

void LiveVideoMinimize(void* window)
{
    MinimizeWindowObject(static_cast<ACTION_SPHERE*>(window));
}

void LiveVideoOpenPhotoPanel(void* window)
{
    OpenPhotoPanel(static_cast<ACTION_SPHERE*>(window));
}

void FillLiveVideoMenu(MENU* menu, void* argument)
{
    auto* window = static_cast<ACTION_SPHERE*>(argument);
    // While a control panel is linked the menu only brings it back; otherwise it offers to make
    // one with a chosen number of rows.
    if (window->controlPanel()) {
        menu->addItem(&LiveVideoBringControl, window, "Control panel", 0);
        menu->addItem(&LiveVideoControlToMouse, window, "Control panel (mouse)", 0);
    } else {
        for (int rows : {6, 5, 4, 3}) {
            char text[32];
            std::snprintf(text, sizeof text, "Control panel (%i)", rows);
            menu->addValueItem(&LiveVideoNewControl, window, rows, text, 0);
        }
    }
    menu->addItem(&LiveVideoClose, window, "Close", 0);
    menu->addItem(&LiveVideoMinimize, window, "Minimize", 0);
    char size[64];
    std::snprintf(size, sizeof size, "Size x = %i, y = %i", window->source->frameWidth, window->source->frameHeight);
    menu->addItem(nullptr, nullptr, size, MENU_ITEM_DISABLED);
    if (PHOTO* photo = window->source->photo) {
        const char* name = photo->getName();
        menu->addItem(&LiveVideoOpenPhotoPanel, window, name && *name ? name : "PHOTO", MENU_ITEM_EMPHASISED);
    }
}

int LiveVideoMenuClicked(void* argument)
{
    auto* window = static_cast<ACTION_SPHERE*>(argument);
    // The menu button covers rows 1 to 24 of the window, so 25 is the first row below it.
    ShowPopupMenu(&FillLiveVideoMenu, window, window->left + 1, window->top + 25);
    return 0;
}

BITMAP_CONTROL* LiveVideoButton(ACTION_SPHERE* window, int x, const char* picture, WIDGET_CALLBACK click,
                                const char* tip)
{
    auto* button = new BITMAP_CONTROL(window, x, 1, 24, 24, click, window);
    button->setPictureFileIndexed(picture, 2, 4, 4);
    button->tipText = tip;
    button->attach();
    return button;
}

OBJECT* NewLiveVideoWindow()
{
    return new ACTION_SPHERE;
}

// Photo command 6 takes the camera's picture into a live window.
void LiveVideoPhotoCommand(void* window, void* argument)
{
    auto* w = static_cast<ACTION_SPHERE*>(window);
    // Each window in the set hears the command, but only one whose live switch is on takes the
    // picture. A null argument is ignored.
    if (argument && *static_cast<int*>(argument) == 6 && w->isLive())
        w->takeLivePicture();
}

// setXlat w l1 [l2 [l3]]: the translation table of the live video window
// named w.
int LiveVideoSetXlat(int argc, char** argv)
{
    // argv[0] is the command and argv[1] the window, so at least one number must follow. For
    // "setXlat w 10 200" argc is 4 and MakeXlatTable gets two values from argv[2] on. The first
    // window with that name is the one changed.
    if (argc < 3)
        return 0;
    for (ACTION_SPHERE* w : LiveVideoSet()) {
        const char* name = w->getName();
        if (name && StrCompareNoCase(name, argv[1]) == 0) {
            unsigned char table[PHOTO_XLAT_SIZE];
            MakeXlatTable(table, argc - 2, argv + 2);
            w->source->setXlatTable(table);
            w->source->changeFlags = PHOTO_VIEW_ALL_CHANGED;
            RefreshPhotoViews();
            return 0;
        }
    }
    return 0;
}

CommandBinding gLiveVideoBindings{"setXlat", &LiveVideoSetXlat};

int LiveVideoOpenControl(void* window)
{
    static_cast<ACTION_SPHERE*>(window)->openControl();
    return 0;
}

// The chip panel's active photo window and the row of its pile.
OBJECT* ActiveLiveWindow()
{
    for (ACTION_SPHERE* window : LiveVideoWindows())
        if (window->isLive())
            return window;
    return nullptr;
}

void ShowInLiveWindow(OBJECT* window, OBJECT* object)
{
    auto* sphere = static_cast<ACTION_SPHERE*>(window);
    // The linked panel may be of another class, in which case nothing is added. hasRow keeps an
    // object from being listed twice, and the window comes to the front in either case.
    if (auto* control = dynamic_cast<WINDOW_CONTROL*>(sphere->controlPanel()))
        if (!control->hasRow(object))
            control->addEntry(object);
    sphere->bringToFront();
}

}  // namespace

int LiveVideoSide(int index)
{
    // An index outside the table gives 0, which the live constructor takes as "keep the starting
    // size".
    return index >= 0 && index < LIVE_VIDEO_RESOLUTIONS ? kLiveVideoSides[index] : 0;
}

RADIO_GROUP* LiveVideoSwitchGroup()
{
    // One group for all windows, so that their live switches belong together.
    static RADIO_GROUP group(1);
    return &group;
}

std::vector<ACTION_SPHERE*> LiveVideoWindows()
{
    // The caller gets a copy, so windows may join or leave the set during its loop. The copy does
    // not keep the windows themselves alive.
    return LiveVideoSet();
}

int NextLiveVideoNumber()
{
    return gLiveVideoNumber;
}

// ---- ACTION_SPHERE ----------------------------------------------------------------------------

ACTION_SPHERE::ACTION_SPHERE(int left, int top, int width, int height, const char* text)
    : SYSTEM_PANEL(left, top, width, height), title(text ? text : ""), source(MakeLiveVideoSource())
{
    // This form still gets a source, because the record methods read and write it, but no video
    // view, and it does not join the live set.
    setText(title.c_str());
    LinkObjects(&WindowObjectsRoot, this);
    LinkObjects(this, source->photo);
    controlButton = MakeCaptionButton(this, 4, 4, 120, 20, "Window control", &LiveVideoOpenControl, this,
                                      "Open the list of the scene's objects");
    scenePicture = std::make_unique<ScenePictureControl>(this, 1, kScenePictureTop);
    fitScenePicture();
}

ACTION_SPHERE::ACTION_SPHERE(int left, int top, int resolutionIndex)
    : SYSTEM_PANEL(left, top, kLiveVideoSides[kLiveVideoStartResolution] + kLiveVideoFrameX,
                   kLiveVideoSides[kLiveVideoStartResolution] + kLiveVideoFrameY),
      source(MakeLiveVideoSource())
{
    // The title must be set before buildLiveControls copies it into the title field. The number
    // rises with each window made by this constructor; restored windows do not use it up.
    char text[48];
    std::snprintf(text, sizeof text, "SCREEN Control %i", gLiveVideoNumber++);
    title = text;
    setText(title.c_str());
    LinkObjects(&WindowObjectsRoot, this);
    // The photo goes with the window's records, its name object with it.
    LinkObjects(this, source->photo);
    ResetPhotoPosition(this);
    buildLiveControls();
    JoinLiveVideoSet(this);
    // The controls must exist by now, since resizeBy leads to fitPicture, which moves them. The
    // default 256 needs no resize.
    const int side = LiveVideoSide(resolutionIndex);
    if (side && side != width - kLiveVideoFrameX)
        resizeBy(side + kLiveVideoFrameX - width, side + kLiveVideoFrameY - height);
}

ACTION_SPHERE::ACTION_SPHERE()
    : SYSTEM_PANEL(0, 0, kLiveVideoSides[kLiveVideoStartResolution] + kLiveVideoFrameX,
                   kLiveVideoSides[kLiveVideoStartResolution] + kLiveVideoFrameY),
      source(MakeLiveVideoSource())
{
    // Used by the type registry to rebuild a saved window. It does not join the live set here;
    // awake does that once the record is in.
    LinkObjects(&WindowObjectsRoot, this);
    LinkObjects(this, source->photo);
    ResetPhotoPosition(this);
    buildLiveControls();
}

void ACTION_SPHERE::buildLiveControls()
{
    // The strip fits the starting width of 258: buttons of 24 pixels at 1, 25 and 49, the title
    // from 73 to 233, and the hide button up to 257. fitPicture moves the last two when the width
    // changes.
    menuButton = LiveVideoButton(this, 1, "System\\Ridpnl.bmp", &LiveVideoMenuClicked, "Window menu");
    sizeButton = LiveVideoButton(this, 25, "System\\Lens.bmp", &LiveVideoSizeClicked,
                                 "Next picture size; right click: the sizes");
    sizeButton->setContextMenu(&FillLiveVideoSizeMenu);
    liveSwitch = new GROUP_BUTTON(this, LiveVideoSwitchGroup(), nullptr, 49, 1, 24, 24, &LiveVideoSwitchedOn,
                                  &LiveVideoSwitchedOn, nullptr, this);
    liveSwitch->setPictureFile("System\\Video.bmp", 1, 1, 4);
    liveSwitch->setText("V");
    liveSwitch->tipText = "Live video";
    liveSwitch->attach();
    titleField = new BITMAP_CONTROL(this, 73, 1, 160, 24);
    titleField->setText(title.c_str());
    titleField->attach();
    hideButton = LiveVideoButton(this, 233, "System\\Hidepnl.bmp", &LiveVideoHideClicked, "Minimise the window");
    const int side = source->frameWidth;
    videoView = std::make_unique<PHOTO_VIEW_CONTROL>(this, 1, 25, side, side, source.get());
    sceneOverlay = std::make_unique<SceneFiguresOverlay>(this);
    source->addOverlay(sceneOverlay.get());
}

void ACTION_SPHERE::fitScenePicture()
{
    if (!scenePicture)
        return;
    // The limits of 1 keep the image size positive in a tiny window. A window of 400 by 300 gives
    // 398 by 273.
    scenePicture->setImage(new GRAY_IMAGE(std::max(width - 2, 1), std::max(height - kScenePictureTop - 1, 1)));
    redrawScene();
}

void ACTION_SPHERE::drawScene(IMAGE_CANVAS& canvas)
{
    // Cleared before the early return, so that an empty scene also counts as drawn. Otherwise
    // SceneFiguresOverlay would go on reporting a change.
    scene.updateFlags = 0;
    VIEW_OBJECT* head = scene.head(false);
    if (!head)
        return;
    CANVAS_VIEW_PAINTER out(canvas);
    const double k = pixelScale(canvas.width, canvas.height);
    // One scale serves both axes, and the middle of the canvas becomes the origin.
    out.a = out.b = k;
    out.c = canvas.width * 0.5;
    out.d = canvas.height * 0.5;
    VIEW_OBJECT* v = head;
    // The list may close into a ring or end in null, and the loop stops at either. head is known
    // to exist, so it is drawn before the test.
    do {
        if (v->kind == VIEW_FIGURE)
            DrawFigurePainters(*static_cast<FIGURE_VIEW*>(v), out, view.camera, k, k, out.c, out.d, nullptr);
        else
            DrawSceneViewObject(*v, out, view.camera, k, k, out.c, out.d, this);
        v = v->next;
    } while (v && v != head);
}

double ACTION_SPHERE::pixelScale(int w, int h)
{
    // The smaller side sets the scale: at zoom 1 SCENE_FIELD units span it. A zoom of 0 or below
    // counts as 1. drawScene and clickScene must both use this scale, or clicks would miss what is
    // drawn.
    const double zoom = GetViewZoom(&view);
    return (zoom > 0 ? zoom : 1.0) * std::min(w, h) / static_cast<double>(SCENE_FIELD);
}

int ACTION_SPHERE::clickScene(int x, int y)
{
    const GRAY_IMAGE* picture = scenePicture ? scenePicture->getImage() : nullptr;
    // Presses beyond the picture's edge are refused, and the result 0 says that nothing took the
    // click.
    if (!picture || x < 0 || y < 0 || x >= picture->width || y >= picture->height)
        return 0;
    // Camera coordinates: picture x along y, picture y down z; the eye looks
    // along -x. The ray starts far behind the scene and runs back to the eye.
    const double k = pixelScale(picture->width, picture->height);
    // Undoes the mapping of drawScene. In a 400 by 300 picture with k = 2, a click at (300, 50)
    // gives y = (300 - 200) / 2 = 50 and z = -(50 - 150) / 2 = 50.
    const DEVORU behind(-1000.0 * static_cast<double>(SCENE_FIELD), (x - picture->width * 0.5) / k,
                        -(y - picture->height * 0.5) / k);
    const CONFORM toWorld = ~static_cast<const CONFORM&>(view.camera);
    VIEW_CLICK click;
    click.point = toWorld(behind);
    // Subtracting two transformed points cancels the camera's shift and leaves its turning.
    // Dividing by the length gives a unit vector even if the transform scales.
    const DEVORU ahead = toWorld(behind + DEVORU(-1, 0, 0)) - click.point;
    click.direction = ahead * (1 / abs(ahead));
    // The controls of this window are asked in turn; the first that answers 1 ends the search.
    for (WINDOW_CONTROL* c : OpenWindowControls())
        if (c->getSceneWindow() == this && RaiseViewClick(c->scenePanel.get(), VIEW_CLICK_KIND, click) == 1) {
            redrawScene();
            return 1;
        }
    return 0;
}

void ACTION_SPHERE::redrawScene()
{
    // In the live form the figures are an overlay on the photo view, so marking the source changed
    // and refreshing is enough.
    if (videoView) {
        source->changeFlags = PHOTO_VIEW_ALL_CHANGED;
        RefreshPhotoViews();
        return;
    }
    GRAY_IMAGE* picture = scenePicture ? scenePicture->getImage() : nullptr;
    if (!picture || !picture->pixels())
        return;
    IMAGE_CANVAS canvas(picture);
    // The background has to be laid first, because drawScene only adds figures and would leave the
    // old ones standing.
    canvas.fill(SCENE_BACKGROUND);
    drawScene(canvas);
    scenePicture->redraw();
}

ACTION_SPHERE::~ACTION_SPHERE()
{
    // Asked first, because isLive() reads the switch, which is deleted further down.
    const bool wasLive = isLive();
    LeaveLiveVideoSet(this);
    // Collected before anything is destroyed, so that the list being walked is not the one that
    // loses its panels.
    std::vector<WINDOW_CONTROL*> mine;
    for (WINDOW_CONTROL* c : OpenWindowControls())
        if (c->getSceneWindow() == this)
            mine.push_back(c);
    for (WINDOW_CONTROL* c : mine)
        PANEL::destroy(c);
    DetachPhotoPanels(this);
    // The view was given a plain pointer to source, so it goes before source does.
    videoView.reset();
    scenePicture.reset();
    sceneOverlay.reset();
    source.reset();
    // The switch leaves the group with its control.
    DeleteWindowControls(this);
    // The controls are deleted by now. With a null switch isLive() answers false and does not
    // touch a deleted object.
    controlButton = menuButton = sizeButton = titleField = hideButton = nullptr;
    liveSwitch = nullptr;
    if (wasLive)
        UpdateLiveVideoFlag();
}

int ACTION_SPHERE::getType() const
{
    return ACTION_SPHERE_TYPE;
}

const char* ACTION_SPHERE::getTypeName() const
{
    return "ACTION_SPHERE";
}

const char* ACTION_SPHERE::getName() const
{
    // A given name wins and the title stands in for an empty one, so setName(nullptr) brings the
    // title back.
    return nameText.empty() ? title.c_str() : nameText.c_str();
}

void ACTION_SPHERE::setName(const char* name)
{
    nameText = name ? name : "";
    redraw();
}

bool ACTION_SPHERE::isLive() const
{
    // The scene form has no switch and therefore does not count as live.
    return liveSwitch && liveSwitch->isChecked();
}

int ACTION_SPHERE::inDragArea(int x, int y)
{
    if (!isLiveVideo())
        return SYSTEM_PANEL::inDragArea(x, y);
    // The strip between the buttons: at width 258 it is x from 74 to 232 and y from 2 to 25.
    return x > 73 && x < width - 25 && y > 1 && y < 26;
}

WINDOW_CONTROL* ACTION_SPHERE::openControl(int rows)
{
    auto* c = new WINDOW_CONTROL(this, left, top + 8, rows);
    c->show(1);
    return c;
}

PANEL* ACTION_SPHERE::controlPanel() const
{
    LINK_LOCK lock;
    for (OBJECT_LINK* l = firstLink(); l; l = l->next()) {
        if (l->kind() != LINK_TO_CHILD)
            continue;
        // The photo control panel can also be a child, so it is passed over by type. The first
        // other panel among the children is the answer.
        const int type = l->target()->getType();
        if (IsPanelTypeCode(type) && type != PHOTO_CONTROL_PANEL_TYPE)
            if (auto* panel = dynamic_cast<PANEL*>(l->target()))
                return panel;
    }
    return nullptr;
}

void ACTION_SPHERE::updatePhotoPanels()
{
    ShowPhotoPanelsScale(this);
}

void ACTION_SPHERE::close()
{
    // Leaving the set first stops photo commands from reaching a window that is being taken down.
    LeaveLiveVideoSet(this);
    ScreenRect* uncovered = nullptr;
    if (PANEL* panel = controlPanel())
        PANEL::destroyNow(panel, &uncovered);
    // The window's visible rectangles must be copied while it still exists; they join those
    // uncovered by the control panel.
    copyVisibleRects(&uncovered);
    // From here on no member may be used. The background is painted from the local list once the
    // window is gone, and then the list is freed.
    delete this;
    PaintDesktopBackground(&uncovered);
    DeleteScreenRects(&uncovered);
}

void ACTION_SPHERE::fitPicture(int pictureWidth, int pictureHeight)
{
    if (!videoView)
        return;
    const int w = width;
    hideButton->setBounds(w - 25, 1, 24, 24);
    // At width 258 this gives 73 and a title 160 wide. At width 66 the hide button sits at 41, so
    // the title starts at 40 and shrinks to 1 pixel.
    const int titleLeft = std::min(73, std::max(w - 25 - 1, 0));
    titleField->setBounds(titleLeft, 1, std::max(w - 25 - titleLeft, 1), 24);
    videoView->setImage(new GRAY_IMAGE(pictureWidth, pictureHeight));
    source->changeFlags = PHOTO_VIEW_ALL_CHANGED;
    RefreshPhotoViews();
}

int ACTION_SPHERE::resizeBy(int dx, int dy)
{
    if (!isLiveVideo()) {
        const int resized = SYSTEM_PANEL::resizeBy(dx, dy);
        fitScenePicture();
        return resized;
    }
    // The sums are made in 64 bits so that a very large dx or dy cannot overflow.
    const long long areaX = static_cast<long long>(width) + dx - kLiveVideoFrameX;
    const long long areaY = static_cast<long long>(height) + dy - kLiveVideoFrameY;
    int best = -1;
    // Picks the largest side that fits both ways. From 258 by 282 with dx 100 and dy 50 the room
    // is 356 by 306, so 256 is chosen. If not even 64 fits, the result is 0 and the window stays
    // as it was.
    for (int i = LIVE_VIDEO_RESOLUTIONS - 1; i >= 0; --i) {
        const int s = kLiveVideoSides[i];
        if (s <= areaX && s <= areaY && (best < 0 || s > kLiveVideoSides[best]))
            best = i;
    }
    if (best < 0)
        return 0;
    const int side = kLiveVideoSides[best];
    SYSTEM_PANEL::resizeBy(side + kLiveVideoFrameX - width, side + kLiveVideoFrameY - height);
    // Scale and setup vector grow with the frame, so the picture keeps its framing: going from 256
    // to 512 doubles both.
    const double factor = source->frameWidth > 0 ? double(side) / source->frameWidth : 1.0;
    source->scale *= factor;
    source->setupVector = source->setupVector * factor;
    source->mode = best;
    source->frameWidth = source->frameHeight = side;
    // Must follow the base class's resize, because fitPicture places the hide button and the title
    // by the new width.
    fitPicture(side, side);
    updatePhotoPanels();
    return 1;
}

void ACTION_SPHERE::stepSize()
{
    int next = width - 2;
    // The cases are window widths, picture side plus 2: 258 is the 256 picture and moves on to
    // 384. After 1024 the steps begin again at 128, and an unlisted width asks for the size it
    // has.
    switch (width) {
    case 130: next = 192; break;
    case 194: next = 256; break;
    case 258: next = 384; break;
    case 386: next = 512; break;
    case 514: next = 768; break;
    case 770: next = 1024; break;
    case 1026: next = 128; break;
    default: break;
    }
    chooseSize(next);
}

void ACTION_SPHERE::chooseSize(int side)
{
    // One difference serves both axes because the picture is square. Going from width 258 to side
    // 384 gives 384 - 258 + 2 = 128, hence a width of 386.
    const int d = side - width + 2;
    if (!resizeBy(d, d))
        return;
    // The area it left or took is repainted at the turn's end.
    RepaintDesktop();
    redraw();
}

bool ACTION_SPHERE::takeLivePicture()
{
    if (!GetPhotoDevice() || !source->photo)
        return false;
    // Only the answer 1 counts as a picture taken; after any other the view is not marked as
    // changed.
    if (TakeFullPhoto(source->photo, 0) != 1)
        return false;
    source->changeFlags = PHOTO_VIEW_ALL_CHANGED;
    RefreshPhotoViews();
    return true;
}

// ---- Record -----------------------------------------------------------------------------------

int ACTION_SPHERE::getSize(STREAM& stream)
{
    // Must agree with write: a field added there has to be counted here too. The 8 is the two
    // 32-bit words of each filter entry.
    return SYSTEM_PANEL::getSize(stream) + stream.sizeofString(title.c_str()) +
           stream.sizeofString(nameText.c_str()) + stream.sizeofObjectRef(LiveVideoPhotoName(source->photo)) +
           8 * static_cast<int>(source->channels->entries.size()) + 352;
}

void ACTION_SPHERE::write(STREAM& stream)
{
    SYSTEM_PANEL::write(stream);
    // The order of these writes is the record's format, and read must take the fields in the same
    // order.
    stream.write(kLiveVideoTag, 4);
    WriteI32(stream, source->mode);
    WriteI32(stream, source->frameWidth);
    WriteI32(stream, source->frameHeight);
    stream.writeObjectRef(LiveVideoPhotoName(source->photo));
    stream.writeString(title.c_str());
    stream.writeString(nameText.c_str());
    const FULL_BASIS* position = FindLinkedFullBasis(this);
    // A window without a linked position stores a default BASIS, so the record's layout does not
    // change.
    WriteBasis(stream, position ? position->placement : BASIS());
    stream.write(source->xlat, PHOTO_XLAT_SIZE);
    const ViewChannelTable& filters = *source->channels;
    WriteU32(stream, filters.options[0]);
    WriteU32(stream, filters.options[1]);
    WriteI32(stream, static_cast<int32_t>(filters.entries.size()));
    for (const VIEW_CHANNEL& e : filters.entries) {
        WriteI32(stream, e.kind);
        WriteI32(stream, e.flags);
    }
}

void ACTION_SPHERE::read(STREAM& stream)
{
    SYSTEM_PANEL::read(stream);
    const uint32_t tag = ReadU32(stream);
    const int index = ReadI32(stream);
    const int sizeX = ReadI32(stream);
    const int sizeY = ReadI32(stream);
    // The index is checked before it is used as a subscript. The stored size must then match the
    // table and be square: index 2 is accepted only with 256 by 256.
    if (index < 0 || index >= LIVE_VIDEO_RESOLUTIONS || sizeX != kLiveVideoSides[index] || sizeY != sizeX)
        ThrowStreamError();
    OBJECT* photoName = nullptr;
    stream.readObjectRef(photoName);
    char* text = nullptr;
    stream.readString(text);
    std::string storedTitle = text ? text : "";
    // The string read belongs to this method, so it is copied and freed. text goes back to null
    // before the next read.
    delete[] text;
    text = nullptr;
    stream.readString(text);
    std::string storedName = text ? text : "";
    delete[] text;
    const BASIS position = ReadBasis(stream);
    unsigned char table[PHOTO_XLAT_SIZE];
    // Older records are shorter: AS02 has the translation table but no filters, and a smaller tag
    // has neither. What is absent leaves the window's present values alone.
    const bool hasTable = tag >= kLiveVideoTagAS02;
    if (hasTable)
        stream.read(table, PHOTO_XLAT_SIZE);
    const bool hasFilters = tag >= kLiveVideoTagAS03;
    ViewChannelTable filters;
    if (hasFilters) {
        filters.options[0] = ReadU32(stream);
        filters.options[1] = ReadU32(stream);
        const int n = ReadI32(stream);
        // The count is checked before the loop, so a damaged record cannot ask for an endless
        // list.
        if (n < 0 || n > kLiveVideoMaxFilters)
            ThrowStreamError();
        filters.entries.clear();
        for (int i = 0; i < n; ++i) {
            VIEW_CHANNEL e{};
            e.kind = ReadI32(stream);
            e.flags = ReadI32(stream);
            filters.entries.push_back(e);
        }
    }
    // The whole record is in.
    title = std::move(storedTitle);
    nameText = std::move(storedName);
    setText(title.c_str());
    if (titleField)
        titleField->setText(title.c_str());
    // Kept in a member as well, because awake applies the same position a second time.
    storedPosition = position;
    SetPhotoPosition(this, &storedPosition);
    if (hasTable)
        source->setXlatTable(table);
    if (hasFilters)
        *source->channels = filters;
    // The name object is linked only if it has the right type and no link to it exists yet, which
    // avoids a second link.
    if (photoName && photoName->getType() == PHOTO_NAME_TYPE && !FindLinkTo(source->photo, photoName))
        LinkObjects(source->photo, photoName);
    const int side = kLiveVideoSides[index];
    // The same rescaling as in resizeBy, from the frame the constructor set up to the stored one.
    const double factor = source->frameWidth > 0 ? double(side) / source->frameWidth : 1.0;
    source->scale *= factor;
    source->setupVector = source->setupVector * factor;
    source->mode = index;
    source->frameWidth = source->frameHeight = side;
    if (isLiveVideo()) {
        // The right and bottom edges are inclusive, hence the - 1: left 10 and side 256 give a
        // right edge of 267 and a width of 258.
        setBounds(left, top, left + side + kLiveVideoFrameX - 1, top + side + kLiveVideoFrameY - 1);
        fitPicture(side, side);
    }
}

void ACTION_SPHERE::awake()
{
    JoinLiveVideoSet(this);
    // The camera positions a project gave back give way to the record's.
    SetPhotoPosition(this, &storedPosition);
    // Added to the flags already set, so changes noted earlier are not lost.
    source->changeFlags |= PHOTO_VIEW_DRAWING;
    // Photos are not read by name: the photo stays as the record left it.
    if (const char* name = LiveVideoPhotoName(source->photo) ? source->photo->getName() : nullptr) {
        // Static, so the message appears once per run however many windows wake.
        static bool told = false;
        if (!told)
            message_printf("The live video window keeps its photo; photo %s is not read by name\n", name);
        told = true;
    }
    SYSTEM_PANEL::awake();
}

// ---- Opening and installing -------------------------------------------------------------------

ACTION_SPHERE* OpenLiveVideoWindow()
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    // Puts the mouse about halfway across the 258-pixel window and 8 pixels down, within its top
    // strip.
    auto* window = new ACTION_SPHERE(x - 128, y - 8, kLiveVideoStartResolution);
    window->redraw();
    window->bringToFront();
    return window;
}

void InstallLiveVideoWindows()
{
    // Makes repeated calls harmless: a second one registers nothing. The mark is set before the
    // work, so a call made during installation returns at once too.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterObjectType(&NewLiveVideoWindow, ACTION_SPHERE_TYPE, "Action Sphere", 0);
    SetWorkspaceAction("Create screen", [] { OpenLiveVideoWindow(); },
                       "A live video window at the mouse, showing the camera's picture");
    InstallPhotoControlPanel();
    InstallScreenImageSave();
    // Gives the chip panel two functions, one to find the live window and one to show an object in
    // it.
    SetChipPhotoWindows({&ActiveLiveWindow, &ShowInLiveWindow});
}
