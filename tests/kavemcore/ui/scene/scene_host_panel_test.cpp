// The "Scene" panel: its type and menu item, the tool-bar layouts by the
// zoom system's station mode, the hover hints and icons, and the camera
// button following the camera switch.

#include "SceneHostSupport.h"
#include "FigurePanelsSupport.h"

#include "ui/desktop/MouseDrag.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/scene/SceneLens.h"
#include "ui/toolkit/Menu.h"
#include "mainlib/Bitmap8.h"
#include "document/ObjectNames.h"
#include "document/FullBasis.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/MouseChain.h"
#include "mainlib/BusyCursor.h"
#include "Photo/DragAction.h"
#include "devoru/Devoru.h"
#include "ui/toolkit/ListControl.h"
#include "mainlib/MainLoop.h"
#include "document/Figures.h"
#include "Photo/SceneObjects.h"
#include "Photo/ZoomSystem.h"
#include "mainlib/Events.h"
#include "document/TypeRegistry.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "mainlib/SharedPicture.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/photo/CameraPanel.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/desktop/Terminal.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoName.h"
#include "document/PropertySet.h"
#include "TempFolder.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/SplitView.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ControlGroup.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <map>
#include <vector>

namespace scene_host_panel_test {
using scene_host_support::ShownObjects;

// The base fixture for the scene panel tests; SceneColumnsTest and CameraSceneTest build on it
// through inheritance. It registers the panel type for each test and offers two maps keyed by left
// edge, one of what a panel shows and one of what a layout should show, so a single comparison
// checks order, spacing and identity of the buttons.
class ScenePanelTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first and the derived part after it; the derived fixtures below
        // keep the same order, so each can rely on what its parent has prepared.
        PanelTest::SetUp();
        RegisterScenePanelType();
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        // The zoom system is reached through a global accessor and would outlive the test. Setting
        // it to null here lets the next test start without one, which the first check of
        // ANewPanelShowsLayout176AndTheModeValueSwitchesIt depends on.
        SetZoomSystem(nullptr);
    }
    // The tool controls attached to the window, by their box's left edge.
    static std::map<int, Control*> ShownTools(SCENE_HOST_PANEL* panel)
    {
        // Two attached controls with the same left edge would share one key, and the later id
        // would replace the earlier. Overlapping buttons therefore show up as a missing entry when
        // the map is compared with Expected().
        std::map<int, Control*> out;
        // Ids run from 1 to SCENE_TOOL_BUTTON_COUNT inclusive. toolButton() answers null for an id
        // without a control, such as 12, so the null test has to come before isAttached().
        for (int id = 1; id <= SCENE_TOOL_BUTTON_COUNT; ++id)
            if (Control* b = panel->toolButton(id); b && b->isAttached())
                out[b->box.left] = b;
        return out;
    }
    // The left edges of the layout's buttons: 56 apart from 4, id 12 taking
    // no room; 9 is the magnification field.
    static std::map<int, Control*> Expected(SCENE_HOST_PANEL* panel, std::vector<int> ids)
    {
        // For the ids 6, 7, 8, 12, 18 the result is 6 at 4, 7 at 60, 8 at 116 and 18 at 172: id 12
        // is skipped before x moves on, so 18 follows directly after 8.
        std::map<int, Control*> out;
        int x = 4;
        for (int id : ids) {
            if (id == 12)
                continue;
            // The field under id 9 gets no entry because ShownTools() looks at tool buttons, yet x
            // still advances by 56 for it. The callers check the field separately through
            // magnification().
            if (id != 9)
                out[x] = panel->toolButton(id);
            x += 56;
        }
        return out;
    }
};

TEST_F(ScenePanelTest, TheTypeIsRegisteredAndCreateSceneOpensAPanelAtTheMouse)
{
    EXPECT_STREQ("Scene", GetTypeName(SCENE_HOST_PANEL_TYPE));
    OBJECT* made0 = CreateObjectOfType(SCENE_HOST_PANEL_TYPE);
    ASSERT_NE(nullptr, AsSceneHostPanel(made0));
    // This first panel goes before the action runs, so that panels() below finds just the one
    // panel that "Create scene" makes.
    PANEL::destroy(static_cast<PANEL*>(made0));
    WORKSPACE_ACTION create = FindWorkspaceAction("Create scene");
    ASSERT_NE(nullptr, create);
    create();
    const std::vector<OBJECT*> made = panels(SCENE_HOST_PANEL_TYPE);
    ASSERT_EQ(1u, made.size());
    const DesktopWindow* w = static_cast<SCENE_HOST_PANEL*>(made[0])->getWindow();
    // The window's edges are inclusive, hence the + 1: a window from 0 to 255 is 256 pixels wide.
    EXPECT_EQ(256, w->right - w->left + 1);
    EXPECT_EQ(256, w->bottom - w->top + 1);
}

TEST_F(ScenePanelTest, ANewPanelShowsLayout176AndTheModeValueSwitchesIt)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    EXPECT_EQ(176, panel->currentMode()) << "without a zoom system";
    EXPECT_EQ(Expected(panel, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}), ShownTools(panel));
    EXPECT_EQ(nullptr, panel->toolButton(12));
    EXPECT_TRUE(panel->magnification()->textBox->isAttached());
    // Id 9 is the ninth entry of layout 176, so eight places of 56 come before it: 4 + 448 = 452,
    // and the text box starts 4 further in, at 456. The reset button below starts at 464 and ends
    // at 495, which makes it 32 wide.
    EXPECT_EQ(4 + 8 * 56 + 4, panel->magnification()->textBox->box.left);
    EXPECT_EQ(Gr_box({4 + 8 * 56 + 12, 51, 4 + 8 * 56 + 12 + 31, 66}), panel->resetBasis()->box);
    PANEL::destroy(panel);

    // The zoom system has to exist before the second panel is made, since this part tests a panel
    // that takes its mode from it. The same panel then goes through every case, so each layout is
    // also tested as a change from the one before it, including from the empty layout 180 to 177.
    CreateZoomSystem();
    panel = new SCENE_HOST_PANEL(0, 0);
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    struct Case {
        int mode;
        std::vector<int> ids;
    };
    const Case cases[] = {{178, {3, 6, 7, 8, 11, 13, 16}},
                          {181, {6, 7, 8, 12, 18}},
                          {179, {2, 5, 6, 7, 8, 9, 10, 14, 15, 17, 12, 18}},
                          {180, {}},
                          {177, {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 11, 12, 13}},
                          {176, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A copy is needed because the case is const, while setValue() takes a pointer to a plain
        // int.
        int mode = c.mode;
        ASSERT_EQ(0, zoom->setValue(SCENE_MODE_VALUE, 2, &mode));
        // A mode without tools is reported as 0 and not as its own number: after 180 is set,
        // currentMode() answers 0.
        EXPECT_EQ(c.ids.empty() ? 0 : c.mode, panel->currentMode());
        EXPECT_EQ(Expected(panel, c.ids), ShownTools(panel));
        // The magnification field and the reset button share one condition: both are attached when
        // the layout holds id 9 and detached otherwise. Of the six cases that is so for 179, 177
        // and 176.
        const bool field = std::find(c.ids.begin(), c.ids.end(), 9) != c.ids.end();
        EXPECT_EQ(field, panel->magnification()->textBox->isAttached());
        EXPECT_EQ(field, panel->resetBasis()->isAttached());
    }
}

TEST_F(ScenePanelTest, AMissingControlKeepsItsRoomAndId12TakesNone)
{
    // The id list ends with 0. Walked by hand: 1 stands at 4, 19 leaves 60 empty, 2 stands at 116,
    // 12 takes nothing, and 3 stands at 172. An unknown id thus leaves a gap, while 12 closes up.
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    // 19 names no control, 12 none either.
    const int ids[] = {1, 19, 2, 12, 3, 0};
    CONTROL_GROUP* row = panel->makeToolBarGroup(ids);
    std::map<Control*, int> at;
    // Positions are collected per control, so the comparison doesn't depend on the order of the
    // group's entries. A null member added for id 19 or 12 would appear as an extra key and fail
    // the test.
    for (const auto& e : row->controls) {
        EXPECT_EQ(SCENE_TOOL_BAR_Y, e.dy);
        at[e.member] = e.dx;
    }
    const std::map<Control*, int> expected = {
        {panel->toolButton(1), 4}, {panel->toolButton(2), 4 + 2 * 56}, {panel->toolButton(3), 4 + 3 * 56}};
    EXPECT_EQ(expected, at);
    // The group belongs to the caller and is deleted while the panel that owns its buttons still
    // exists.
    delete row;
    PANEL::destroy(panel);
}

TEST_F(ScenePanelTest, AfterARefreshTheScenePictureStandsInTheViewBox)
{
    auto* panel = new SCENE_HOST_PANEL(20, 30);
    SCENE_VIEW_WINDOW* view = panel->view();
    // viewTransform() is changed through a local value and handed back with setViewTransform().
    // Picture and capture get the same 512 x 512 size, so one photo pixel covers one picture
    // pixel.
    VIEW_TRANSFORM t = view->viewTransform();
    t.setPictureRect(0, 0, 512, 512);
    t.setCapture(0, 0, 512, 512, 0);
    view->setViewTransform(t);
    // The pattern gives grey values from 20 to 219. Because 7 and 200 have no common factor, any
    // 200 neighbouring pixels of a row hold 200 different values, so a picture filled from the
    // photo can't look like a blank one.
    for (int y = 0; y < view->photo.height; ++y)
        for (int x = 0; x < view->photo.width; ++x)
            view->photo.getPixels()[y * view->photo.width + x] = static_cast<unsigned char>((x * 7 + y * 3) % 200 + 20);
    // The pixels were written straight into the photo's buffer, so the flag marks the view's
    // cached picture as out of date by hand. Otherwise the refresh might show what was cached
    // earlier.
    view->flags |= SCENE_VIEW_CACHE_STALE;
    RepaintDesktop();
    panel->show(1);
    RunUntilIdle();
    view->invalidate();
    // The order counts: the view is invalidated, the refresh event follows, and then the desktop
    // damage is painted. The screen is read after that last step, since until then it may still
    // hold the earlier pixels.
    RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    PaintDesktopDamage();
    // The picture is 512 x 512, so the view shows its bars inside its
    // 246 x 127 box and the picture's corner fills the rest from (5, 69).
    ASSERT_TRUE(view->hasHorizontalBar() && view->hasVerticalBar());
    // The bars take 16 pixels from each direction, so the box ends at 234 and 179. That leaves a
    // viewport of 230 x 111 pixels.
    EXPECT_EQ(Gr_box({5, 69, 5 + 246 - 16 - 1, 69 + 127 - 16 - 1}), view->box);
    EXPECT_EQ(0, view->visible.left);
    EXPECT_EQ(0, view->visible.top);
    const GRAY_IMAGE* picture = view->picture->image();
    const DesktopWindow* w = panel->getWindow();
    int differ = 0;
    std::vector<int> seen(256);
    for (int y = 0; y < view->viewportHeight(); ++y)
        for (int x = 0; x < view->viewportWidth(); ++x) {
            // The visible part starts at (0, 0), as checked above, so viewport pixel (x, y) is
            // also picture pixel (x, y). The row step is the picture's width and not the
            // viewport's.
            const unsigned char p = picture->pixels()[y * picture->width + x];
            seen[p] = 1;
            // Mismatches are counted and checked once after the loops, which gives one number for
            // a failure in place of thousands of messages.
            differ += Pixel(w->left + 5 + x, w->top + 69 + y) != p;
        }
    EXPECT_EQ(0, differ);
    // Equal pixels alone would also pass for a uniformly grey picture. More than 20 different
    // values show that real photo content was compared.
    EXPECT_GT(std::count(seen.begin(), seen.end(), 1), 20) << "the photo's pattern reached the picture";
    PANEL::destroy(panel);
}

TEST_F(ScenePanelTest, HoveringAButtonShowsItsHintAndHighlightedIcon)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    BITMAP_CONTROL* work = panel->toolButton(1);
    SceneToolButton* d = panel->descriptor(1);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("System\\ActwS0.bmp", d->normalIcon);
    EXPECT_EQ("System\\ActwS1.bmp", d->highlightIcon);
    // The later checks compare bitmap pointers, so they rest on a second load of the same file
    // name giving the same object that the button uses. The two loads made here are matched by the
    // two releases at the end of the test.
    ScreenBitmap* hot = LoadScreenBitmap("System\\ActwS1.bmp");
    ScreenBitmap* normal = LoadScreenBitmap("System\\ActwS0.bmp");
    ASSERT_NE(nullptr, hot);
    ASSERT_NE(nullptr, normal);

    work->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_STREQ("Activate scene", panel->hintText());
    EXPECT_EQ(hot, work->getPicture()->bitmap);
    EXPECT_EQ(SCENE_TOOL_HIGHLIGHT, d->colourWord);
    RepaintDesktop();
    panel->show(1);
    PaintDesktopDamage();
    // The icon's pixels on the screen, at its corner inside the button.
    const int x0 = panel->getWindow()->left + work->getPicture()->box.left + work->box.left;
    const int y0 = panel->getWindow()->top + work->getPicture()->box.top + work->box.top;
    int same = 0;
    for (int y = 0; y < hot->height; ++y)
        for (int x = 0; x < hot->width; ++x)
            same += Pixel(x0 + x, y0 + y) == hot->pixels->pixels()[y * hot->width + x];
    // Up to a tenth of the icon's pixels may differ from the screen. The product is formed before
    // the division, so the integer arithmetic doesn't round the limit to nothing.
    EXPECT_GT(same, hot->width * hot->height * 9 / 10);

    work->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_STREQ("", panel->hintText());
    EXPECT_EQ(normal, work->getPicture()->bitmap);
    EXPECT_EQ(0, d->colourWord);

    // Checked: leaving keeps the highlight colour word.
    work->flags |= WIDGET_PRESSED;
    // The pressed flag was set directly, with no click(), and the panel must already answer as
    // active. The next enter and leave then bring the normal icon back but leave the colour word
    // highlighted, unlike the unpressed case above.
    EXPECT_TRUE(panel->isActive());
    work->fire(CONTROL_MOUSE_ENTER, nullptr);
    work->fire(CONTROL_MOUSE_LEAVE, nullptr);
    EXPECT_EQ(normal, work->getPicture()->bitmap);
    EXPECT_EQ(SCENE_TOOL_HIGHLIGHT, d->colourWord);

    panel->toolButton(8)->fire(CONTROL_MOUSE_ENTER, nullptr);
    EXPECT_STREQ("Camera on/off", panel->hintText());
    ReleaseScreenBitmap(hot);
    ReleaseScreenBitmap(normal);
}

TEST_F(ScenePanelTest, TheSplitterDividesTheViewFromTheStripsAndFollowsTheWindow)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    // A view's box leaves out its scroll bars, so 16 is added for each bar that is present before
    // comparing. The view with its bars covers 5 to 250 and 69 to 195, which is 246 x 127.
    EXPECT_EQ(Gr_box({5, 69, 250, 195}), Gr_box({panel->view()->box.left, panel->view()->box.top,
                                                 panel->view()->box.right + (panel->view()->hasVerticalBar() ? 16 : 0),
                                                 panel->view()->box.bottom + (panel->view()->hasHorizontalBar() ? 16 : 0)}));
    EXPECT_EQ(5, panel->overlayView()->box.left);
    EXPECT_EQ(200, panel->overlayView()->box.top);
    // The view ends at 195, the splitter starts at 196 and the strips start at 200, so 4 rows lie
    // between the two views.
    EXPECT_EQ(196, panel->splitter()->box.top);
    EXPECT_EQ(196 - 69 + 98 + 2, panel->getWindow()->minHeight);
    panel->setRect(0, 0, 300, 356);
    panel->onLayout();
    // The drag area covers both views together. The limits lie inside it, 3 rows below its top and
    // 2 rows above its bottom, so the bar can't be pushed over either edge.
    EXPECT_EQ(Gr_box({5, 69, 294, 326}), panel->splitter()->dragArea);
    EXPECT_EQ(Gr_box({5, 72, 294, 324}), panel->splitter()->limits);
    // The boxes of the views without their bars.
    const auto outer = [](SCROLL_VIEW* v) {
        Gr_box b = v->box;
        b.right += v->hasVerticalBar() ? 16 : 0;
        b.bottom += v->hasHorizontalBar() ? 16 : 0;
        return b;
    };
    // The two views keep equal heights in the taller window: 69 to 195 and 200 to 326 are 127 rows
    // each.
    EXPECT_EQ(Gr_box({5, 69, 294, 195}), outer(panel->view()));
    EXPECT_EQ(Gr_box({5, 200, 294, 326}), outer(panel->overlayView()));
    // The bar dragged down: the view grows, the strips shrink.
    panel->splitter()->moveTo(5, 250);
    // The gap between the views keeps its 4 rows: it moves from 196..199 to 248..251, a shift of
    // 52. The y of 250 passed to moveTo() falls inside the new gap and is not its first row.
    EXPECT_EQ(195 + 52, outer(panel->view()).bottom);
    EXPECT_EQ(200 + 52, panel->overlayView()->box.top);
}

// Activity is exclusive across panels. The test reaches it by two routes, a click on tool button 1
// and a request from the view to its owner, and after each it checks that the other panel has
// given it up.
TEST_F(ScenePanelTest, OnePanelAtATimeIsActiveAndAClickIntoTheViewActivatesIt)
{
    auto* first = new SCENE_HOST_PANEL(0, 0);
    auto* second = new SCENE_HOST_PANEL(300, 0);
    first->toolButton(1)->click();
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(second->isActive());
    // The view asks its panel: 129 answers the state, 128 activates.
    SCENE_VIEW_WINDOW* view = second->view();
    // The start value of -1 is neither answer, so a callback that returned 1 without writing the
    // state would fail the check for 0.
    int active = -1;
    ASSERT_EQ(1, view->ownerCallback(view, view->ownerData, &active, SCENE_VIEW_IS_CURRENT));
    EXPECT_EQ(0, active);
    view->ownerCallback(view, view->ownerData, nullptr, SCENE_VIEW_MAKE_CURRENT);
    EXPECT_TRUE(second->isActive());
    EXPECT_FALSE(first->isActive());
    view->ownerCallback(view, view->ownerData, &active, SCENE_VIEW_IS_CURRENT);
    EXPECT_EQ(1, active);
    second->setStatusText("status");
    EXPECT_STREQ("status", second->statusText());
    second->toolButton(1)->flags &= ~WIDGET_PRESSED;
}

TEST_F(ScenePanelTest, TheCameraButtonFollowsTheCameraSwitch)
{
    auto* panel = new SCENE_HOST_PANEL(0, 0);
    // The camera switch is shared and its state at this point isn't assumed. The test compares
    // with the state found, and the second toggle puts that state back for whatever runs next.
    const bool before = CameraSwitch() != 0;
    BITMAP_CONTROL* camera = panel->toolButton(8);
    EXPECT_EQ(before, (camera->flags & WIDGET_PRESSED) != 0);
    ToggleCameraOverlay(nullptr);
    EXPECT_EQ(!before, (camera->flags & WIDGET_PRESSED) != 0);
    ToggleCameraOverlay(nullptr);
    EXPECT_EQ(before, (camera->flags & WIDGET_PRESSED) != 0);
}

// The Tool button switches every scene's mouse tool (value 58): checked
// 1, unchecked 0; the host panels' Tool buttons stay enabled.
TEST_F(ScenePanelTest, TheToolButtonSwitchesEverySceneMouseTool)
{
    auto* first = new SCENE_HOST_PANEL(0, 0);
    auto* second = new SCENE_HOST_PANEL(300, 0);
    // getValue() answers 0 on success. Any other result becomes -1 here, so a refused read can't
    // pass for "off".
    const auto mode = [](SCENE_HOST_PANEL* p) {
        int on = -1;
        return p->scene()->getValue(SCENE_VALUE_MOUSE_TOOL, PROPERTY_INT, &on) == 0 ? on : -1;
    };
    BITMAP_CONTROL* tool = first->toolButton(10);
    ASSERT_NE(nullptr, tool);
    tool->click();
    EXPECT_EQ(1, mode(first));
    // The click was made on the first panel's button, so a 1 here means that the second panel's
    // scene was reached as well. The second click returns both scenes to 0.
    EXPECT_EQ(1, mode(second));
    EXPECT_TRUE(second->toolButton(10)->isEnabled());
    tool->click();
    EXPECT_EQ(0, mode(first));
    EXPECT_EQ(0, mode(second));
}

}  // namespace scene_host_panel_test

namespace scene_host_panel_test {
using scene_host_support::ShownObjects;

// An engine object the test factory takes, with the strip height its
// scene object asks for.
constexpr int kStripObjectType = 0x7E21;
class StripObject : public OBJECT {
public:
    // The height may be 0. Such an object is still listed by the panel but takes no room in its
    // column and gets no control.
    explicit StripObject(int height) : height(height) {}
    int getType() const override { return kStripObjectType; }
    int height;
};

// One control as its strip, of the asked height.
class StripSceneObject : public SCENE_OBJECT {
public:
    // The scene object owns its control, so deleting it also deletes the control. Tests that
    // compare a strip's box must do so before the delete.
    ~StripSceneObject() override { delete control; }
    // This is the same code under which SceneColumnsTest::SetUp registers the factory for this
    // class.
    int getType() const override { return 0x7E22; }
    // The cast is unchecked. It holds because AcceptsStrip() lets just objects of kStripObjectType
    // reach this class.
    void getRowSize(int* width, int* height) override
    {
        *width = 100;
        *height = static_cast<StripObject*>(shown)->height;
    }
    void createControls(OBJECT* host) override
    {
        // The bounds are inclusive: a strip of height 20 at top 2 has bottom 21, and 21 - 2 + 1
        // gives 20 again. With height 0 the bottom lies above the top, no control is made, and the
        // null tests in the two walks below skip it.
        if (stripBottom >= stripTop)
            control = new Control(static_cast<SCENE_HOST_PANEL*>(host)->getWindow(), 0, 0, 100,
                                  stripBottom - stripTop + 1);
    }
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override
    {
        if (control && fn)
            fn(control, Gr_box{stripLeft, stripTop, stripRight, stripBottom}, user);
    }
    void forEachControl(SCENE_STRIP_FN fn, void* user) override
    {
        if (control && fn)
            fn(control, user);
    }
    void notifyIfActive() override { ++notified; }
    // Calls with a null placement are counted and others ignored. EVENT_TRANSFORM_END raised with
    // a null argument therefore adds 1.
    void applyPlacement(const BASIS* t) override { placements += t ? 0 : 1; }
    int placements = 0;
    // Release counts and frees nothing. An object taken out of the panel stays usable, so a test
    // can remove it, look at the remaining strips and delete it afterwards.
    void release() override { ++released; }
    Control* control = nullptr;
    int notified = 0;
    int released = 0;
};

// The factory's filter. It must cope with null and refuse foreign types, because getRowSize()
// casts the object without a check.
int AcceptsStrip(const OBJECT* o)
{
    return o && o->getType() == kStripObjectType;
}

class SceneColumnsTest : public ScenePanelTest {
protected:
    void SetUp() override
    {
        ScenePanelTest::SetUp();
        // SetUp() runs before each test, but the registration lasts for the whole process. The
        // static flag keeps the factory from being registered again, also when CameraSceneTest
        // calls this set-up.
        static bool registered = false;
        if (!registered)
            RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new StripSceneObject; }, 0x7E22, &AcceptsStrip);
        registered = true;
        // The panel is made after the factory is known. Tests that destroy it themselves set this
        // pointer to null afterwards, so that it doesn't point at a panel that is gone.
        panel = new SCENE_HOST_PANEL(0, 0);
    }
    // Adds the object through the panel and returns the scene object made for it. The cast relies
    // on the panel choosing the StripSceneObject factory, which holds for the StripObject type
    // that the parameter demands.
    StripSceneObject* add(StripObject& o, int column)
    {
        return static_cast<StripSceneObject*>(panel->addSceneObject(&o, column));
    }
    // Reads where the strip's control lies in the panel's own strip view. If the control isn't a
    // child of that view the test fails here, and the zero box that comes back doesn't hide it.
    Gr_box stripBox(StripSceneObject* s)
    {
        Gr_box b{};
        EXPECT_TRUE(panel->overlayView()->getChildRect(s->control, &b));
        return b;
    }
    SCENE_HOST_PANEL* panel = nullptr;
};

// The layout rule behind the numbers: a column starts at y 2 and each strip takes its height plus
// 2. Columns lie 262 apart, with the first at x 2. Removing a strip lifts those below it in the
// same column by that same amount.
TEST_F(SceneColumnsTest, ColumnsAreClampedAndStackTheirStrips)
{
    StripObject a(20), b(30), c(0);
    ASSERT_EQ(0u, ShownObjects(panel).size()) << "no strip objects of its own yet";
    panel->updateOverlayContentSize();
    EXPECT_EQ(Gr_box({0, 0, 3, 1}), Gr_box({0, 0, panel->overlayView()->contentWidth - 1,
                                             panel->overlayView()->contentHeight - 1}))
        << "4 x 2 with no strip";
    StripSceneObject* first = add(a, -1);
    ASSERT_NE(nullptr, first);
    // Column -1 was asked for and becomes 0; further down column 5 becomes 1, as there are two
    // columns.
    EXPECT_EQ(0, first->column);
    EXPECT_EQ(Gr_box({2, 2, 101, 21}), stripBox(first));
    StripSceneObject* second = add(b, 0);
    // The first strip ends at 21 and 2 rows stay free, so this one starts at 24 and ends at 53.
    // The column height is then 2 + 22 + 32 = 56.
    EXPECT_EQ(Gr_box({2, 24, 101, 53}), stripBox(second));
    EXPECT_EQ(56, panel->columnHeight(0));
    panel->updateOverlayContentSize();
    EXPECT_EQ(264, panel->overlayView()->contentWidth) << "column 0 only";
    EXPECT_EQ(56, panel->overlayView()->contentHeight);
    StripSceneObject* zero = add(c, 0);
    EXPECT_EQ(56, panel->columnHeight(0)) << "zero height takes no room";
    StripSceneObject* right = add(a, 5);
    EXPECT_EQ(1, right->column);
    // The second column starts at 2 + 262 = 264. Its first strip stands at y 2 again, since the
    // columns stack independently.
    EXPECT_EQ(Gr_box({264, 2, 363, 21}), stripBox(right));
    panel->updateOverlayContentSize();
    EXPECT_EQ(2 * 262 + 2, panel->overlayView()->contentWidth);

    // The top strip of column 0 goes: the lower one rises by 20 + 2.
    panel->removeSceneObject(first);
    EXPECT_EQ(Gr_box({2, 2, 101, 31}), stripBox(second));
    EXPECT_EQ(2, second->stripTop);
    // What remains is 2 + 32 = 34: the 56 from before less the 22 of the removed strip.
    EXPECT_EQ(34, panel->columnHeight(0));
    EXPECT_EQ(Gr_box({264, 2, 363, 21}), stripBox(right)) << "the other column stays";
    panel->removeSceneObject(zero);
    EXPECT_EQ(34, panel->columnHeight(0)) << "zero height frees nothing";
    panel->removeSceneObject(first);  // not listed any more: nothing
    EXPECT_EQ(34, panel->columnHeight(0));
    // Both objects have left the panel's list by now, so the test deletes them itself.
    delete first;
    delete zero;
}

TEST_F(SceneColumnsTest, EngineEventsAddRemoveAndRefreshTheObjects)
{
    StripObject a(20), other(20);
    // The other object is created first on purpose: its strip then lies above the one watched, and
    // deleting it later must make that strip rise.
    RaiseEvent(EVENT_OBJECT_CREATED, &other);
    RaiseEvent(EVENT_OBJECT_CREATED, &a);
    ASSERT_EQ(2u, ShownObjects(panel).size());
    auto* s = static_cast<StripSceneObject*>(ShownObjects(panel)[1]);
    EXPECT_EQ(&a, s->shown);
    // Two strips of height 20 give 2 + 22 + 22 = 46.
    EXPECT_EQ(46, panel->columnHeight(0));
    RaiseEvent(EVENT_OBJECT_CHANGED, &a);
    EXPECT_EQ(1, s->notified);
    RaiseEvent(EVENT_OBJECT_CHANGED, &other);
    // The change event went to the other object, so this count stays at 1: the notification
    // reaches the scene object that shows the changed one and not its neighbours.
    EXPECT_EQ(1, s->notified);
    RaiseEvent(EVENT_OBJECT_DELETED, &other);
    ASSERT_EQ(1u, ShownObjects(panel).size());
    EXPECT_EQ(Gr_box({2, 2, 101, 21}), stripBox(s)) << "risen";
    RaiseEvent(EVENT_OBJECT_DELETED, &a);
    EXPECT_TRUE(ShownObjects(panel).empty());
    EXPECT_EQ(2, panel->columnHeight(0));
    EXPECT_EQ(0, panel->overlayView()->childCount());
}

// A first strip makes the content fit upright: the vertical bar goes and
// the horizontal one widens over the corner. The screen then shows the
// strips as a whole repaint of the window does.
TEST_F(SceneColumnsTest, AStripThatTakesTheVerticalBarAwayRedrawsTheHorizontalBar)
{
    RepaintDesktop();
    panel->show(1);
    RunUntilIdle();
    // One complete paint comes before the strip is added, so the screen holds both bars. The
    // second paint below covers just the damage, and any part of the old vertical bar that isn't
    // marked as damage remains as a stale pixel.
    PaintDesktopDamage();
    SCROLL_VIEW* strips = panel->overlayView();
    ASSERT_TRUE(strips->hasHorizontalBar() && strips->hasVerticalBar());
    StripObject a(20);
    RaiseEvent(EVENT_OBJECT_CREATED, &a);
    PaintDesktopDamage();
    ASSERT_TRUE(strips->hasHorizontalBar());
    ASSERT_FALSE(strips->hasVerticalBar());
    // The viewport and the bar under it.
    const Gr_box area{strips->box.left, strips->box.top, strips->box.right, strips->box.bottom + SCROLL_BAR_WIDTH};
    EXPECT_EQ(0, StalePixels(panel->getWindow(), area));
}

// Goes through the codes a scene object sends to its panel: 7 fetches the radio group, 8 the
// background colour index, 2 adds a drawer, 4 removes one and 1 takes the calling object out of
// the panel.
TEST_F(SceneColumnsTest, TheOwnerCallbackServesTheSceneObjects)
{
    StripObject a(20);
    StripSceneObject* s = add(a, 0);
    RADIO_GROUP* group = nullptr;
    EXPECT_EQ(1, s->callBack(&group, 7));
    EXPECT_EQ(panel->radioGroup(), group);
    uint8_t background = 0;
    s->callBack(&background, 8);
    EXPECT_EQ(252, background);
    struct NullDrawer : SCENE_DRAWER {
        void draw(CANVAS&, const CONFORM&, double, double, double, double) override {}
    } drawer;
    s->callBack(&drawer, 2);
    // The repeated call is intended: a drawer already entered must not be listed twice, or the
    // view would draw it twice.
    s->callBack(&drawer, 2);
    EXPECT_EQ(1, std::count(panel->view()->drawers.begin(), panel->view()->drawers.end(), &drawer));
    EXPECT_EQ(1, std::count(panel->view()->layerDrawers.begin(), panel->view()->layerDrawers.end(), &drawer));
    s->callBack(&drawer, 4);
    EXPECT_EQ(0, std::count(panel->view()->drawers.begin(), panel->view()->drawers.end(), &drawer));
    // After this call the panel no longer lists the object, but the object itself still exists, so
    // the test deletes it at the end.
    s->callBack(nullptr, 1);
    EXPECT_TRUE(ShownObjects(panel).empty());
    delete s;
}

// A link changes where the strips are shown and not which panel lists them. Adding and removing
// still go through the first panel while the controls stand in the partner's view, and unlinking
// brings the remaining strips back to the first panel.
TEST_F(SceneColumnsTest, LinkingStripHostsMovesTheStripsToThePartnerAndBack)
{
    auto* other = new SCENE_HOST_PANEL(300, 0);
    StripObject a(20), b(30);
    StripSceneObject* first = add(a, 0);
    panel->updateOverlayContentSize();
    EXPECT_TRUE(panel->stripHost()->isUnlinked());
    panel->stripHost()->link(other->stripHost());
    EXPECT_FALSE(panel->stripHost()->isUnlinked());
    EXPECT_EQ(other->stripHost(), panel->showingHost());
    EXPECT_EQ(0, panel->overlayView()->childCount());
    ASSERT_EQ(1, other->overlayView()->childCount());
    Gr_box box{};
    EXPECT_TRUE(other->overlayView()->getChildRect(first->control, &box));
    EXPECT_EQ(Gr_box({2, 2, 101, 21}), box);
    EXPECT_EQ(264, other->overlayView()->contentWidth);
    // Added and removed while linked: in the partner's view.
    StripSceneObject* second = add(b, 0);
    EXPECT_TRUE(other->overlayView()->getChildRect(second->control, &box));
    EXPECT_EQ(Gr_box({2, 24, 101, 53}), box);
    panel->removeSceneObject(first);
    // The first strip went while the hosts were linked, so the second rises from 24 to 2 in the
    // partner's view, and its height of 30 puts the bottom at 31.
    EXPECT_TRUE(other->overlayView()->getChildRect(second->control, &box));
    EXPECT_EQ(Gr_box({2, 2, 101, 31}), box) << "risen in the partner's view";
    panel->stripHost()->unlink();
    EXPECT_TRUE(panel->stripHost()->isUnlinked());
    EXPECT_TRUE(other->stripHost()->isUnlinked());
    EXPECT_EQ(0, other->overlayView()->childCount());
    EXPECT_EQ(Gr_box({2, 2, 101, 31}), stripBox(second));
    delete first;

    // A panel that goes while linked leaves its partner unlinked.
    other->stripHost()->link(panel->stripHost());
    PANEL::destroy(other);
    EXPECT_TRUE(panel->stripHost()->isUnlinked());
}

// One engine object can be shown by several scene objects. The lookup answers a set when there are
// several, a single handle when there is one, and null when there is none and creation wasn't
// asked for. Handles are separate objects that the caller deletes.
TEST_F(SceneColumnsTest, FindSceneObjectsAnswersHandlesSetsAndAddsOnRequest)
{
    CAMERA_SCENE_PANEL* scene = panel->scene();
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(CAMERA_SCENE_PANEL_TYPE, scene->getType());
    EXPECT_EQ(panel, scene->getPanel());
    StripObject a(20), b(20);
    StripSceneObject* first = add(a, 0);
    StripSceneObject* second = add(a, 1);
    second->select(true);  // state bit 1: visible
    SCENE_HANDLE* both = scene->findSceneObjects(&a, 0);
    auto* set = dynamic_cast<SCENE_OBJECT_SET*>(both);
    ASSERT_NE(nullptr, set) << "shown twice: a set";
    EXPECT_EQ(2, set->count());
    EXPECT_EQ(&a, set->engineObject());
    // Just the second member was made visible, so a set counts as visible as soon as one member
    // is.
    EXPECT_EQ(1, set->isVisible()) << "either member";
    set->setSelected(1);
    EXPECT_TRUE(first->objectFlags & SCENE_OBJECT_MARKED);
    SCENE_HANDLE* selection = scene->getSelection();
    ASSERT_NE(nullptr, dynamic_cast<SCENE_OBJECT_SET*>(selection));
    // The selection is a handle of its own, apart from the set found before, so both are deleted.
    delete selection;
    delete both;

    EXPECT_EQ(nullptr, scene->findSceneObjects(&b, 0));
    EXPECT_EQ(2u, ShownObjects(panel).size()) << "nothing added without create";
    // The last argument 1 permits creation: the list grows from two to three and the answer is a
    // plain handle, as the object is now shown once.
    SCENE_HANDLE* made = scene->findSceneObjects(&b, 1);
    ASSERT_NE(nullptr, dynamic_cast<SCENE_OBJECT_HANDLE*>(made));
    ASSERT_EQ(3u, ShownObjects(panel).size());
    EXPECT_EQ(&b, made->engineObject());
    EXPECT_EQ(2 * 262 + 2, panel->overlayView()->contentWidth) << "columns laid out again";
    // The scene object goes: its handle answers 0 and does nothing.
    auto* gone = static_cast<StripSceneObject*>(ShownObjects(panel)[2]);
    panel->removeSceneObject(gone);
    delete gone;
    int on = 1;
    EXPECT_EQ(0, made->isVisible());
    EXPECT_EQ(0, made->getValue(1, PROPERTY_INT, &on));
    EXPECT_EQ(0, made->setValue(2, PROPERTY_INT, &on));
    EXPECT_EQ(nullptr, made->engineObject());
    delete made;
}

TEST_F(SceneColumnsTest, ObjectsOnTheAnchorGoWithTheScene)
{
    struct Counted : OBJECT {
        // The counter lives outside the object, so it can still be read after the object has been
        // deleted.
        explicit Counted(int* gone) : gone(gone) {}
        ~Counted() override { ++*gone; }
        int* gone;
    };
    int gone = 0;
    // A second scene is made directly on the panel and is owned by the test. Deleting it must not
    // need the panel's own scene to go.
    auto* scene = new CAMERA_SCENE_PANEL(panel);
    OBJECT* objects[2] = {new Counted(&gone), new Counted(&gone)};
    // The value is given by the address of the pointer, as for the other pointer values. From here
    // on the scene owns the two objects, and the test doesn't delete them.
    for (OBJECT* o : objects)
        EXPECT_EQ(0, scene->setValue(SCENE_VALUE_ADD_OBJECT, PROPERTY_POINTER, &o));
    OBJECT* none = nullptr;
    // A null object is accepted with the normal success answer and adds nothing, so the final
    // count remains 2.
    EXPECT_EQ(0, scene->setValue(SCENE_VALUE_ADD_OBJECT, PROPERTY_POINTER, &none));
    delete scene;
    EXPECT_EQ(2, gone);
}

// The mouse position is measured from the picture centre, so with a 512 x 512 picture 256 is added
// to get the photo pixel. The readout shows y with its sign turned.
TEST_F(SceneColumnsTest, ThePointReadoutShowsThePhotoPixelUnderTheMouse)
{
    SCENE_VIEW_WINDOW* view = panel->view();
    VIEW_TRANSFORM t = view->viewTransform();
    t.setPictureRect(0, 0, 512, 512);
    t.setCapture(0, 0, 512, 512, 0);
    view->setViewTransform(t);
    ASSERT_EQ(512, view->photo.width);
    view->photo.clear();
    // One single pixel is set, at row 20 and column 10. The second case lies one column beside it
    // and must read 0, which would reveal a shift by one.
    view->photo.getPixels()[20 * 512 + 10] = 77;
    CAMERA_SCENE_PANEL* scene = panel->scene();
    struct Case {
        int mx, my;
        const char* text;
    } cases[] = {
        {10 - 256, 20 - 256, "77 (10,-20)"},
        {11 - 256, 20 - 256, "0 (11,-20)"},
        {300, 0, "0 (556,-256)"},  // outside the photo
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, scene->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, const_cast<int*>(&c.mx)));
        EXPECT_EQ(0, scene->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, const_cast<int*>(&c.my)));
        scene->showPointReadout();
        EXPECT_STREQ(c.text, panel->statusText());
    }
}

TEST_F(SceneColumnsTest, TheStripHostIsThePointerValue2OfTheScene)
{
    CAMERA_SCENE_PANEL* scene = panel->scene();
    int narrow = 0;
    // A pointer doesn't fit the int offered here, so the scene refuses the read with 1 and a
    // caller must check the answer before using the result.
    EXPECT_EQ(1, scene->getValue(SCENE_VALUE_STRIP_HOST, PROPERTY_INT, &narrow)) << "a pointer, type 5 only";
    // With 0 as second argument the scene's own host is answered, with 1 the host that shows its
    // strips. The two agree until a link is made, after which the second is the partner.
    EXPECT_EQ(panel->stripHost(), GetSceneStripHost(scene, 0));
    EXPECT_EQ(panel->stripHost(), GetSceneStripHost(scene, 1));
    EXPECT_EQ(nullptr, GetSceneStripHost(nullptr, 1));
    auto* other = new SCENE_HOST_PANEL(300, 0);
    panel->stripHost()->link(other->stripHost());
    EXPECT_EQ(panel->stripHost(), GetSceneStripHost(scene, 0));
    EXPECT_EQ(other->stripHost(), GetSceneStripHost(scene, 1));
    PANEL::destroy(other);
}

TEST_F(SceneColumnsTest, ThePlacementEndReachesTheCurrentObjectsOnlyWhileActive)
{
    StripObject a(20);
    StripSceneObject* s = add(a, 0);
    s->objectFlags |= SCENE_OBJECT_MARKED;  // current
    auto* other = new SCENE_HOST_PANEL(300, 0);
    // The click on the other panel takes the active state away from this one. The object is marked
    // in both rounds, so activity is what decides whether the event reaches it.
    other->toolButton(1)->click();
    ASSERT_FALSE(panel->isActive());
    RaiseEvent(EVENT_TRANSFORM_END, nullptr);
    EXPECT_EQ(0, s->placements);
    panel->toolButton(1)->click();
    ASSERT_TRUE(panel->isActive());
    RaiseEvent(EVENT_TRANSFORM_END, nullptr);
    EXPECT_EQ(1, s->placements);
    PANEL::destroy(other);
}

TEST_F(SceneColumnsTest, AwakeReadsThePhotoItsNameGivesAndClearsItOtherwise)
{
    vt_test::TempFolder folder;
    PHOTO_IMAGE source;
    ASSERT_TRUE(source.resize(512, 512));
    source.clear();
    // The pixel value 90 is the mark that tells a successful read from the other outcomes.
    source.getPixels()[3] = 90;
    const std::string file = folder.file("scene.bmp");
    ASSERT_TRUE(WritePhotoFile(file.c_str(), &source, PHOTO_FILE_BITMAP));
    PHOTO_IMAGE& photo = panel->view()->photo;
    // Runs awake() with a given photo name and returns pixel 3. The pixel is set to 1 beforehand,
    // so the three outcomes can be told apart: 90 means the file was read, 0 that the photo was
    // cleared, and 1 that nothing happened.
    auto named = [&](const char* name) {
        auto* n = new PHOTO_NAME(name);
        LinkObjects(&photo, n);
        photo.getPixels()[3] = 1;
        panel->awake();
        const int pixel = photo.getPixel(3, 0);
        UnlinkObjects(&photo, n);  // the name goes with its last link
        return pixel;
    };
    ASSERT_TRUE(photo.resize(512, 512));
    EXPECT_EQ(90, named(file.c_str())) << "read";
    EXPECT_EQ(0, named(folder.file("missing.jpg").c_str())) << "a failed read clears the photo";
    Terminal* terminal = FindTerminal();
    // The line count is taken before the call, so that just the lines it adds are searched and an
    // older message can't satisfy the check.
    const int lines = terminal->getLineCount();
    EXPECT_EQ(0, named("C:\\photos\\scene.bmp"));
    bool refused = false;
    for (int i = lines; i < terminal->getLineCount(); ++i)
        refused |= std::string(terminal->getLineText(i)).find("Drive letters") != std::string::npos;
    EXPECT_TRUE(refused) << "refused with a message";
    photo.getPixels()[3] = 1;
    panel->awake();
    // With no name linked, awake() takes the same way out as after a failed read: the 1 written
    // just above is gone.
    EXPECT_EQ(0, photo.getPixel(3, 0)) << "no name: cleared";
}

TEST_F(SceneColumnsTest, ADroppedListAddsTheObjectsAFactoryTakesOnRelease)
{
    ASSERT_NE(nullptr, panel->view()->dropCallback);
    ASSERT_NE(nullptr, panel->overlayView()->dropCallback);
    StripObject a(20), b(30);
    OBJECT other(0);
    LIST_MODEL list;
    // Three entries cover the cases: one that is selected and taken by a factory, one that is
    // selected but of a type no factory here takes, and one that would be taken but isn't
    // selected.
    list.add(&a)->selected = 1;
    list.add(&other)->selected = 1;
    list.add(&b)->selected = 0;
    struct Case {
        int buttons;
        // The first three button words are not releases and may be accepted but must add nothing;
        // the last two are a left and a right release.
        bool released;
    } cases[] = {{0x4, false}, {0x404, false}, {0x101, false}, {0x400, true}, {0x100, true}};
    RunUntilIdle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        EXPECT_EQ(1, AcceptDroppedSelection(panel, -1, &list, c.buttons));
        // The deferred queue shows whether a call was posted: it stays empty for the first three
        // cases and holds work after a release. It was emptied before the loop, so leftovers can't
        // be mistaken for that work.
        EXPECT_EQ(c.released ? 0 : 1, IsDeferredQueueEmpty());
        RunUntilIdle();
    }
    // The two releases each add the first object, and nothing is added for the other two entries.
    // Column -1 has again become 0.
    ASSERT_EQ(2u, ShownObjects(panel).size()) << "one object per release";
    EXPECT_EQ(&a, ShownObjects(panel)[0]->shown);
    EXPECT_EQ(0, ShownObjects(panel)[0]->column);
    EXPECT_EQ(0, AcceptDroppedSelection(panel, -1, &other, 0x400)) << "not a list";
    // A drag action over the view: no scene object takes it here, the
    // cursor is the arrow.
    DRAG_ACTION action;
    WINDOW_MOUSE_EVENT over;
    // The cursor is reset to null before each call, so a cursor found afterwards was set by that
    // call.
    SetMouseCursor(nullptr);
    EXPECT_EQ(0, OnObjectDragOver(panel, &action, &over));
    EXPECT_EQ(GetCursorShape(BUSY_CURSOR_ARROW), GetMouseCursor());
    SetMouseCursor(nullptr);
    EXPECT_EQ(0, OnObjectDragOver(panel, &list, &over));
    EXPECT_EQ(nullptr, GetMouseCursor()) << "only drag actions are asked for";

    // Nothing acceptable: nothing posted.
    LIST_MODEL none;
    none.add(&other)->selected = 1;
    RunUntilIdle();
    EXPECT_EQ(0, AcceptDroppedSelection(panel, -1, &none, 0x400));
    EXPECT_EQ(1, IsDeferredQueueEmpty());
    // A panel closed before the call runs gets nothing.
    list.first()->selected = 0;
    // The selection moves from the first entry to the third. The unsuitable second entry stays
    // selected and must be passed over to reach it.
    list.first()->next->next->selected = 1;
    EXPECT_EQ(1, AcceptDroppedSelection(panel, 1, &list, 0x400));
    // The panel goes while the posted call is still waiting. Running the queue then checks that
    // the call finds its panel gone.
    PANEL::destroy(panel);
    panel = nullptr;
    RunUntilIdle();
}

// The mover is an object separate from the panel and may be kept after it. It multiplies the
// scene's placement by the inverse of the motion it is given, and the caller has to release it.
TEST_F(SceneColumnsTest, TheMoverOfInterface1319MovesTheScenePlacementByTheInverse)
{
    void* out = nullptr;
    ASSERT_EQ(1, panel->query(QUERY_PLACEMENT_MOVER, &out));
    auto* mover = static_cast<PLACEMENT_MOVER*>(out);
    // The pointer leads to the scene's own placement, so writing through it changes the scene and
    // the result of a move can be read from it.
    BASIS* placement = panel->scene()->getBasis();
    *placement = BASIS(SPIN().setIdentity(), DEVORU(1, 2, 3), 2.0, 0);
    // C: a shift by (4, 0, 0) at scale 2; P o C^-1 maps x to (x - 4) + P's shift.
    mover->move(BASIS(SPIN().setIdentity(), DEVORU(4, 0, 0), 2.0, 0));
    // Traced for x: undoing the motion gives (x - 4) / 2, and the placement makes that 2 * (x - 4)
    // / 2 + 1 = x - 3. The scales cancel to 1 and the shift is -3; y keeps its 2 because the
    // motion doesn't shift it.
    EXPECT_NEAR(1.0, placement->scale, 1e-12);
    EXPECT_NEAR(1 - 4, placement->shift.x, 1e-12);
    EXPECT_NEAR(2, placement->shift.y, 1e-12);
    EXPECT_EQ(1, placement->flags & 1);
    PANEL::destroy(panel);
    panel = nullptr;
    mover->move(BASIS());  // the scene is gone: nothing
    mover->release();
}

// ---- Camera scene values, menus and mouse dispatch ---------------------------------

// An engine object of a chosen type code; the dispatch ranks by it.
class RankedObject : public OBJECT {
public:
    explicit RankedObject(int type) : type(type) {}
    int getType() const override { return type; }
    const char* getName() const override { return name.c_str(); }
    // A null text is stored as an empty name, as a std::string can't be built from null.
    void setName(const char* text) override { name = text ? text : ""; }
    int type;
    std::string name;
};

// A contributor that adds one item under its name.
class TestContributor : public SCENE_MENU_CONTRIBUTOR {
public:
    // The name is kept as a bare pointer and must outlive the contributor; the tests pass
    // literals.
    explicit TestContributor(const char* name) : name_(name) {}
    // The references are counted and the object isn't freed at 0, since the tests keep
    // contributors on the stack. A count of 0 at the end means that retains and releases balance.
    void retain() override { ++count; }
    void release() override { --count; }
    void fillMenu(MENU* menu) override
    {
        ++fills;
        menu->addItem([](void*) {}, nullptr, name_, 0);
    }
    const char* name() override { return name_; }
    int count = 0;
    int fills = 0;

private:
    const char* name_;
};

// A scene object without a strip that logs its events; it can hand in a
// menu contributor, claim the event and draw a line into the hover sink.
class EventObject : public PLAIN_SCENE_OBJECT {
public:
    EventObject()
    {
        // Codes 513 to 521 share one function, and the object passes itself as the user pointer,
        // so the log shows which codes arrived and in what order.
        for (int code = 513; code <= 521; ++code)
            addHandler(code, &Log, this, nullptr, nullptr, nullptr);
    }
    int getType() const override { return 0x7E24; }
    // Records the event before doing anything else, then acts according to the fields a test has
    // set. The argument is read as a mouse point without a null test, so whoever dispatches an
    // event by hand has to supply one.
    static int Log(int code, void* argument, void* self, void*)
    {
        auto* o = static_cast<EventObject*>(self);
        o->log.push_back(code);
        o->lastPoint = *static_cast<SCENE_MOUSE_POINT*>(argument);
        SCENE_PANEL* scene = o->getScene();
        // The contributor is handed in at code 515 alone, so a left press, which gives 514 and
        // 516, doesn't bring up its menu.
        if (o->contributor && code == 515)
            scene->setValue(SCENE_VALUE_MENU_CONTRIBUTOR, PROPERTY_POINTER, &o->contributor);
        if (o->claims)
            scene->setValue(SCENE_VALUE_CLAIM, PROPERTY_NONE, nullptr);
        if (code == SCENE_POINTER_PICK && o->line) {
            LINE_LABEL_SINK* sink = nullptr;
            // The line goes in after the sink has been read with success and isn't null, because
            // the scene refuses this value when there is no hover pass and the overlay is off.
            if (scene->getValue(SCENE_VALUE_HOVER_SINK, PROPERTY_POINTER, &sink) == 0 && sink)
                sink->addLine(o->a, o->b, o->colour, 0);
        }
        return 0;
    }
    std::vector<int> log;
    SCENE_MOUSE_POINT lastPoint;
    SCENE_MENU_CONTRIBUTOR* contributor = nullptr;
    bool claims = false;
    bool line = false;
    DEVORU a{0, 0, 0}, b{0, 0, 0};
    int colour = 0;
};

// A null object gives null from the dynamic_cast and so the answer 0, without a test of its own.
int AcceptsRanked(const OBJECT* o)
{
    return dynamic_cast<const RankedObject*>(o) ? 1 : 0;
}

class CameraSceneTest : public SceneColumnsTest {
protected:
    void SetUp() override
    {
        SceneColumnsTest::SetUp();
        static bool registered = false;
        // The factory is added to the one registered by the parent fixture. The two filters accept
        // different classes, so a StripObject still gets a strip and a RankedObject gets an
        // EventObject.
        if (!registered)
            RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new EventObject; }, 0x7E24, &AcceptsRanked);
        registered = true;
        scene = panel->scene();
        CloseAllPopupMenus();
    }
    void TearDown() override
    {
        CloseAllPopupMenus();
        SceneColumnsTest::TearDown();
    }
    // Hides the parent's add(). The two switches become state bits: selected gives 2, marked gives
    // 8, and both together 10.
    EventObject* add(RankedObject& o, bool selected, bool marked)
    {
        auto* e = static_cast<EventObject*>(panel->addSceneObject(&o, 0));
        e->setStateFlags((selected ? 2 : 0) | (marked ? 8 : 0));
        return e;
    }
    // Sends one mouse event to the scene without the desktop. The button words used below are
    // 0x404 for a left press, 0x4 for a drag with the button held, 0x400 for its release, 0x101
    // for a right press and 0x100 for its release.
    void mouse(int x, int y, int buttons, int flagByte = 0)
    {
        // The position is written first and the record last, because the record is what starts the
        // dispatch and the position must be in place by then.
        scene->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &x);
        scene->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &y);
        SCENE_MOUSE_RECORD r{x, y, buttons, static_cast<uint8_t>(flagByte)};
        SCENE_MOUSE_RECORD* p = &r;
        ASSERT_EQ(0, scene->setValue(SCENE_VALUE_MOUSE_RECORD, PROPERTY_POINTER, &p));
    }
    // Collects the texts in menu order. Entries that aren't a MENU_ITEM are passed over, and a
    // missing text becomes an empty string.
    static std::vector<std::string> Items(MENU* menu)
    {
        std::vector<std::string> out;
        for (int i = 0; i < menu->getItemCount(); ++i)
            if (auto* item = dynamic_cast<MENU_ITEM*>(menu->getItem(i)))
                out.push_back(item->getText() ? item->getText() : "");
        return out;
    }
    // The submenu of the item of a fresh context menu, filled.
    MENU* submenu(MENU* top, const char* text)
    {
        // A missing item and an item that has no submenu both give null, which the callers test
        // before they use the menu.
        auto* item = dynamic_cast<SUBMENU_ITEM*>(top->findItem(text));
        return item ? item->openSubmenu() : nullptr;
    }
    CAMERA_SCENE_PANEL* scene = nullptr;
};

TEST_F(CameraSceneTest, TheContextMenuListsSelectAndVisualizationOnlyWithObjects)
{
    MENU* bare = new MENU(100, 100);
    ASSERT_EQ(0, scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &bare));
    EXPECT_EQ((std::vector<std::string>{"Basis", "Photo", "Create lens", "Mouse"}), Items(bare));
    // This menu was filled but not shown, so the test deletes it. The menus shown below go through
    // CloseAllPopupMenus().
    delete bare;

    RankedObject shown(0x7E25);
    shown.setName("stone");
    EventObject* e = add(shown, false, false);
    MENU* top = new MENU(100, 100);
    MENU* pointer = top;
    ASSERT_EQ(0, scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer));
    EXPECT_EQ((std::vector<std::string>{"Basis", "Select", "Visualization", "Photo", "Create lens", "Mouse"}),
              Items(top));
    top->show();
    MENU* select = submenu(top, "Select");
    ASSERT_NE(nullptr, select);
    EXPECT_EQ((std::vector<std::string>{"stone"}), Items(select));
    // Choosing it selects the object and shows it.
    select->findItem("stone")->click();
    // The object was added with no state bits at all, so the four low bits are all the work of the
    // click.
    EXPECT_EQ(0xF, e->stateFlags());
    CloseAllPopupMenus();

    top = new MENU(100, 100);
    pointer = top;
    scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer);
    top->show();
    MENU* photo = submenu(top, "Photo");
    ASSERT_NE(nullptr, photo);
    const std::vector<std::string> items = Items(photo);
    // Called without a callback, the walk serves as a count of the photo devices. The item is
    // expected just when there is a choice, so the test holds on machines with one device and with
    // several.
    EXPECT_EQ(ForEachPhotoDevice(nullptr, nullptr) > 1,
              std::find(items.begin(), items.end(), "Photo source") != items.end());
    EXPECT_NE(items.end(), std::find(items.begin(), items.end(), "Load photo..."));
    MENU* visual = submenu(top, "Visualization");
    ASSERT_NE(nullptr, visual);
    EXPECT_EQ((std::vector<std::string>{"stone", "Hide all objects"}), Items(visual));
    CloseAllPopupMenus();
}

TEST_F(CameraSceneTest, LensItemsMakeALensAtTheMouseAndAPostedSnapshotOfAClosedSceneDoesNothing)
{
    int x = 40, y = -20;
    scene->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &x);
    scene->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &y);
    MENU* top = new MENU(100, 100);
    MENU* pointer = top;
    scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer);
    top->show();
    MENU* lenses = submenu(top, "Create lens");
    ASSERT_NE(nullptr, lenses);
    EXPECT_EQ((std::vector<std::string>{"Lens 128 (Standard)", "Lens 256 (Standard)", "Lens 128 (Double)",
                                        "Lens 256 (Double)", "Lens 512 (Double)"}),
              Items(lenses));
    // Work posted earlier is run before the click, so the lens that appears after the next run can
    // be put down to this item.
    RunUntilIdle();
    lenses->findItem("Lens 512 (Double)")->click();
    EXPECT_TRUE(panel->view()->layers.empty()) << "a deferred call makes it";
    RunUntilIdle();
    ASSERT_EQ(1u, panel->view()->layers.size());
    SCENE_LENS* lens = panel->view()->layers[0];
    EXPECT_EQ(5, lens->resolutionId);
    // The lens is 512 wide and centred on the mouse at 40: 40 - 256 = -216 on the left and 40 +
    // 255 = 295 on the right. The box is inclusive, so that is 512 pixels.
    EXPECT_EQ(40 - 256, lens->box[0]);
    EXPECT_EQ(-20 - 256, lens->box[1]);
    EXPECT_EQ(40 + 255, lens->box[2]);
    EXPECT_EQ(-20 + 255, lens->box[3]);
    EXPECT_EQ(nullptr, scene->createLens(128, 99)) << "not in the table";

    top = new MENU(100, 100);
    pointer = top;
    scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer);
    top->show();
    // The click just posts the snapshot. Destroying the panel before the queue runs checks that
    // the waiting call doesn't use the scene any more.
    submenu(top, "Photo")->findItem("Snapshot")->click();
    PANEL::destroy(panel);
    panel = nullptr;
    RunUntilIdle();  // the scene is gone: nothing runs on it
}

TEST_F(CameraSceneTest, PointerValuesNeedType5AndTheViewBoxIsClipped)
{
    for (int id : {2, 3, 43, 55, 60, 61, 62, 63}) {
        SCOPED_TRACE(id);
        // An int stands ready to receive the value, but the ids of this list are pointers, so each
        // read must be refused with 1.
        int value = 0;
        EXPECT_EQ(1, scene->getValue(id, PROPERTY_INT, &value));
    }
    LINE_LABEL_SINK* sink = nullptr;
    EXPECT_EQ(1, scene->getValue(SCENE_VALUE_HOVER_SINK, PROPERTY_POINTER, &sink)) << "no pass, overlay off";
    int on = 1;
    // The same id has two uses: written as a boolean it switches the overlay on or off, read as a
    // pointer it gives the sink. Switching on also enters the overlay among the view's drawers,
    // once.
    ASSERT_EQ(0, scene->setValue(SCENE_VALUE_HOVER_SINK, PROPERTY_BOOL, &on));
    ASSERT_EQ(0, scene->getValue(SCENE_VALUE_HOVER_SINK, PROPERTY_POINTER, &sink));
    // The overlay has more than one base class, and its address may differ from base to base. The
    // casts choose the base that the other side of the comparison uses.
    EXPECT_EQ(static_cast<LINE_LABEL_SINK*>(&scene->overlay), sink);
    const std::vector<SCENE_DRAWER*>& drawers = panel->view()->drawers;
    EXPECT_EQ(1, std::count(drawers.begin(), drawers.end(), static_cast<SCENE_DRAWER*>(&scene->overlay)));
    on = 0;
    scene->setValue(SCENE_VALUE_HOVER_SINK, PROPERTY_BOOL, &on);
    EXPECT_EQ(0, std::count(drawers.begin(), drawers.end(), static_cast<SCENE_DRAWER*>(&scene->overlay)));

    double lensX = 0;
    EXPECT_EQ(1, scene->getValue(34, PROPERTY_DOUBLE, &lensX)) << "no lens";
    EXPECT_EQ(1, scene->getValue(35, PROPERTY_DOUBLE, &lensX));

    const int red = PaletteColor(NearestPaletteIndex(255, 0, 0));
    // Swaps the first and third bytes and leaves the middle one: 0x123456 becomes 0x563412. The
    // colour starts from a palette entry, so passing through the nearest palette index loses
    // nothing and the same value can be expected back.
    const int rgb = ((red >> 16) & 0xFF) | (red & 0xFF00) | ((red & 0xFF) << 16);
    int written = rgb, read = 0;
    ASSERT_EQ(0, scene->setValue(31, PROPERTY_INT, &written));
    ASSERT_EQ(0, scene->getValue(31, PROPERTY_INT, &read));
    EXPECT_EQ(rgb, read) << "a palette colour comes back";

    int box[4] = {};
    int* boxPointer = box;
    ASSERT_EQ(0, scene->getValue(SCENE_VALUE_VIEW_BOX, PROPERTY_POINTER, &boxPointer));
    // The box is copied because the same four ints are the target of the next reads.
    const std::vector<int> view(box, box + 4);
    // The clipped box is the overlap of view and clip. A clip 10 larger on each side leaves the
    // view as it is, while the narrow one below lies wholly inside and comes back itself.
    Gr_box wide{view[0] - 10, view[1] - 10, view[2] + 10, view[3] + 10};
    Gr_box* clip = &wide;
    scene->setValue(SCENE_VALUE_CLIP, PROPERTY_POINTER, &clip);
    scene->getValue(SCENE_VALUE_CLIPPED_VIEW_BOX, PROPERTY_POINTER, &boxPointer);
    EXPECT_EQ(view, std::vector<int>(box, box + 4)) << "a wider clip leaves it";
    Gr_box narrow{view[0] + 5, view[1] + 6, view[2] - 7, view[3] - 8};
    clip = &narrow;
    scene->setValue(SCENE_VALUE_CLIP, PROPERTY_POINTER, &clip);
    scene->getValue(SCENE_VALUE_CLIPPED_VIEW_BOX, PROPERTY_POINTER, &boxPointer);
    EXPECT_EQ((std::vector<int>{narrow.left, narrow.top, narrow.right, narrow.bottom}), std::vector<int>(box, box + 4));
    clip = nullptr;
    scene->setValue(SCENE_VALUE_CLIP, PROPERTY_POINTER, &clip);

    // Value 42 with width 0 changes nothing.
    int capture = 0, w = 0, h = 0, cx = 0, cy = 0, mode = 0;
    panel->view()->viewTransform().getCapture(&cx, &cy, &w, &h, &mode);
    // The size packs two numbers: the width in the low 16 bits and the height above them. This
    // value has height 300 and width 0 and must change nothing, though the call still reports
    // success.
    int size = 300 << 16;
    ASSERT_EQ(0, scene->setValue(SCENE_VALUE_CAPTURE_SIZE, PROPERTY_INT, &size));
    panel->view()->viewTransform().getCapture(&cx, &cy, &capture, &h, &mode);
    EXPECT_EQ(w, capture);
    // The shift binds before the or, so this is height 200 and width 300.
    size = 200 << 16 | 300;
    scene->setValue(SCENE_VALUE_CAPTURE_SIZE, PROPERTY_INT, &size);
    panel->view()->viewTransform().getCapture(&cx, &cy, &capture, &h, &mode);
    EXPECT_EQ(300, capture);
    EXPECT_EQ(200, h);
}

TEST_F(CameraSceneTest, ObjectsGetTheClickByRankAndContributorsStopTheWalk)
{
    // The objects are added in the order figure, handle, plain, which isn't the order of their
    // ranks 40, 10 and 150. The walk goes by rank, so the one with rank 150 comes last and misses
    // the event once a contributor has been handed in.
    RankedObject figure(0x0A05), handle(8203), plain(0x7E25);
    EventObject* f = add(figure, true, true);  // rank 40
    EventObject* h = add(handle, true, true);  // rank 10
    EventObject* p = add(plain, true, false);  // rank 150
    TestContributor menu("Figure");
    f->contributor = &menu;
    mouse(0, 0, 0x101);
    EXPECT_EQ((std::vector<int>{515}), h->log);
    EXPECT_EQ((std::vector<int>{515}), f->log);
    EXPECT_TRUE(p->log.empty()) << "rank 150 after a contributor";
    EXPECT_EQ(1, menu.fills) << "one contributor fills the popup";
    // The contributor must be let go by the end of the dispatch, as a menu filled directly doesn't
    // need it any longer.
    EXPECT_EQ(0, menu.count) << "released after the dispatch";
    EXPECT_EQ(1, GetPopupMenuCount());
    CloseAllPopupMenus();
    // A second right press of the same click opens nothing more; the
    // release ends the press.
    mouse(0, 0, 0x100);
    f->contributor = nullptr;
    for (EventObject* o : {f, h, p})
        o->log.clear();
    // Select on: a left press gives 514 and 516; the context menu opens
    // on a right press without contributors.
    int on = 1;
    scene->setValue(18, PROPERTY_BOOL, &on);
    mouse(0, 0, 0x404);
    EXPECT_EQ((std::vector<int>{514, 516}), h->log);
    // Without a contributor the walk isn't cut short, so now the object with rank 150 receives
    // both codes too.
    EXPECT_EQ((std::vector<int>{514, 516}), p->log);
    EXPECT_EQ(0, GetPopupMenuCount());
    mouse(0, 0, 0x101);
    ASSERT_EQ(1, GetPopupMenuCount());
    EXPECT_NE(nullptr, GetPopupMenu(0)->findItem("Create lens"));
    CloseAllPopupMenus();
    mouse(0, 0, 0x100);
}

TEST_F(CameraSceneTest, AutoSelectAndForeignHandlers)
{
    RankedObject a(0x7E25), b(0x7E25);
    EventObject* first = add(a, true, true);
    EventObject* second = add(b, true, true);
    first->claims = true;
    // Two objects would take the event, but value 12 is still off, so a movement without a button
    // reaches neither.
    mouse(0, 0, 0);
    EXPECT_TRUE(first->log.empty()) << "Auto select off: no 513";
    int on = 1;
    scene->setValue(12, PROPERTY_BOOL, &on);
    mouse(0, 0, 0);
    EXPECT_EQ((std::vector<int>{513}), first->log) << "one claim is enough without a press";
    EXPECT_TRUE(second->log.empty());

    // The list is static because the handler is a plain function pointer: a lambda can be turned
    // into one just when it captures nothing. It is cleared for the case that the test runs more
    // than once.
    static std::vector<int> codes;
    codes.clear();
    for (int code = 767; code <= 775; ++code) {
        // The record lives for one pass of the loop, while the handler runs after the loop.
        // setValue() must therefore have taken what it needs by the time it returns.
        SCENE_FOREIGN_HANDLER record{[](int c, void*, void*) {
                                         codes.push_back(c);
                                         return 0;
                                     },
                                     second, nullptr, nullptr, code};
        SCENE_FOREIGN_HANDLER* pointer = &record;
        ASSERT_EQ(0, scene->setValue(SCENE_VALUE_FOREIGN_HANDLER, PROPERTY_POINTER, &pointer));
    }
    // The object's own last point serves as argument, since Log() reads a point from it. Nine
    // events go out and seven codes come back: the records for 767 and 775 are accepted but don't
    // fire.
    for (int event = 512; event <= 520; ++event)
        second->dispatch(event, &second->lastPoint);
    EXPECT_EQ((std::vector<int>{768, 769, 770, 771, 772, 773, 774}), codes);
}

TEST_F(CameraSceneTest, FrameOneGripsWithinTwoPixelsOnlyWhileTheFrameButtonIsPressed)
{
    PhotoFrameNotifier notifier(0);
    ASSERT_EQ(1, notifier.attach());
    // Frames are kept as fractions of the photo size, so 100 / 512.0 stands for pixel 100. The
    // values are shared settings, which is why the reference attached further down reads what the
    // notifier has written.
    notifier.setFrame1(100 / 512.0, 100 / 512.0, 300 / 512.0, 300 / 512.0);
    // Picture, capture and photo share their centre: photo x = mouse + 256.
    VIEW_TRANSFORM t = panel->view()->viewTransform();
    t.setPictureRect(0, 0, 512, 512);
    t.setCapture(0, 0, 512, 512, 0);
    panel->view()->setViewTransform(t);
    RankedObject shown(0x7E25);
    EventObject* o = add(shown, true, true);
    int on = 1;
    scene->setValue(18, PROPERTY_BOOL, &on);
    BITMAP_CONTROL* frame = panel->toolButton(3);
    frame->flags &= ~WIDGET_PRESSED;
    // The point lies exactly on the frame's right edge at 300, so it isn't distance that keeps the
    // frame from gripping but the released button.
    mouse(300 - 256, 200 - 256, 0x404);
    EXPECT_EQ((std::vector<int>{514, 516}), o->log) << "the Frame button released: the objects";
    mouse(300 - 256, 200 - 256, 0x400);
    frame->flags |= WIDGET_PRESSED;
    o->log.clear();
    mouse(303 - 256, 200 - 256, 0x404);
    // Bit 6 is set while frame 1 is being dragged. At 303 the mouse is 3 pixels from the edge and
    // the click goes to the objects; at 302 it grips and the objects get nothing.
    EXPECT_FALSE(scene->flags & (1u << 6)) << "3 pixels out";
    EXPECT_FALSE(o->log.empty());
    mouse(303 - 256, 200 - 256, 0x400);
    o->log.clear();
    mouse(302 - 256, 200 - 256, 0x404);
    EXPECT_TRUE(scene->flags & (1u << 6)) << "2 pixels out grips the right edge";
    EXPECT_TRUE(o->log.empty()) << "the grip takes the event";
    mouse(50 - 256, 200 - 256, 0x4);  // dragged past the left edge
    mouse(50 - 256, 200 - 256, 0x400);
    EXPECT_FALSE(scene->flags & (1u << 6));
    PhotoFrameSettingsRef ref;
    ASSERT_EQ(1, ref.attach());
    // The right edge was dragged from 300 to 50, past the left edge at 100. The left edge is
    // carried along and the frame closes to zero width at 50; left and right don't change places.
    EXPECT_NEAR(50 / 512.0, ref.getFrame1().left, 1e-9);
    EXPECT_NEAR(50 / 512.0, ref.getFrame1().right, 1e-9) << "zero width at the mouse";
    // Moves frame 1 out of the way: its lines now lie near pixels 5 and 507, away from the points
    // used below.
    notifier.setFrame1(0.01, 0.01, 0.99, 0.99);
    frame->flags &= ~WIDGET_PRESSED;

    // Frame 3 (shown by value 27) grips only its bottom edge; frame 2
    // (value 26) any of its lines, also outside its box.
    notifier.setFrame3(100 / 512.0, 100 / 512.0, 300 / 512.0, 300 / 512.0);
    notifier.setFrame2(100 / 512.0, 100 / 512.0, 300 / 512.0, 300 / 512.0);
    scene->setValue(27, PROPERTY_BOOL, &on);
    mouse(300 - 256, 200 - 256, 0x404);
    EXPECT_FALSE(scene->flags & (1u << 15)) << "frame 3's right edge does not grip";
    mouse(300 - 256, 200 - 256, 0x400);
    // One pixel below the bottom edge at 300, so within the grip distance, and clear of the left
    // and right edges.
    mouse(200 - 256, 301 - 256, 0x404);
    EXPECT_TRUE(scene->flags & (1u << 15)) << "its bottom edge does";
    mouse(200 - 256, 350 - 256, 0x4);
    mouse(200 - 256, 350 - 256, 0x400);
    EXPECT_FALSE(scene->flags & (1u << 15));
    EXPECT_NEAR(350 / 512.0, ref.getFrame3().bottom, 1e-9);
    int off = 0;
    scene->setValue(27, PROPERTY_BOOL, &off);
    scene->setValue(26, PROPERTY_BOOL, &on);
    // The point is beside the left line at 100 but at y 450, well below the frame's bottom at 300:
    // for frame 2 the lines grip beyond its corners.
    mouse(101 - 256, 450 - 256, 0x404);
    EXPECT_TRUE(scene->flags & (1u << 13)) << "frame 2's left line, below its box";
    mouse(80 - 256, 450 - 256, 0x4);
    mouse(80 - 256, 450 - 256, 0x400);
    EXPECT_NEAR(80 / 512.0, ref.getFrame2().left, 1e-9);
    scene->setValue(26, PROPERTY_BOOL, &off);
    notifier.setFrame2(0.01, 0.01, 0.99, 0.99);
    notifier.setFrame3(0.01, 0.01, 0.99, 0.99);
}

TEST_F(CameraSceneTest, AHoverPassRefillsTheOverlayOnlyWhenItsLinesChange)
{
    RankedObject shown(0x7E25);
    EventObject* o = add(shown, true, true);
    o->claims = true;
    o->line = true;
    o->colour = NearestPaletteIndex(255, 255, 0);
    // Model points on the picture plane: y right, z up, 256 per length.
    o->a = DEVORU(0, -0.2, 0.1);
    o->b = DEVORU(0, 0.2, 0.1);
    SCENE_MOUSE_RECORD r{0, 0, 0, 0};
    SCENE_MOUSE_RECORD* p = &r;
    ASSERT_EQ(0, scene->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &p));
    EXPECT_EQ((std::vector<int>{SCENE_POINTER_PICK}), o->log);
    // One pass with a claim and a line leaves one line in the overlay and switches the overlay on.
    // The temporary pointer of the pass is null again afterwards.
    ASSERT_EQ(1u, scene->overlay.lines.size());
    EXPECT_EQ(4, scene->overlay.needsRepaint());
    EXPECT_TRUE(scene->flags & CAMERA_SCENE_OVERLAY_ON);
    EXPECT_EQ(nullptr, scene->overlayPointer);
    scene->overlay.changed();
    // needsRepaint stays 4 until a draw; a same pass changes nothing.
    scene->overlay.lines[0].colour |= 0x100;  // only the low byte counts
    scene->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &p);
    EXPECT_EQ(0x100, scene->overlay.lines[0].colour & 0x100) << "the same lines: not refilled";
    // Moving one end from 0.2 to 0.3 makes the lines differ, so the pass replaces them and the
    // marker disappears with the old line.
    o->b = DEVORU(0, 0.3, 0.1);
    scene->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &p);
    EXPECT_EQ(0, scene->overlay.lines[0].colour & 0x100) << "new lines refill it";
    EXPECT_NEAR(0.3, scene->overlay.lines[0].b.y, 1e-12);
}

TEST_F(CameraSceneTest, AfterAHoverPassTheNextRefreshShowsTheLineInTheView)
{
    auto* shownPanel = panel;
    VIEW_TRANSFORM t = shownPanel->view()->viewTransform();
    t.setPictureRect(0, 0, 512, 512);
    t.setCapture(0, 0, 512, 512, 0);
    shownPanel->view()->setViewTransform(t);
    // The photo is emptied so that the line stands on a plain ground and its colour can't come
    // from the picture.
    shownPanel->view()->photo.clear();
    shownPanel->view()->flags |= SCENE_VIEW_CACHE_STALE;
    RankedObject shown(0x7E25);
    EventObject* o = add(shown, true, true);
    o->claims = true;
    o->line = true;
    o->colour = NearestPaletteIndex(255, 255, 0);
    double length = 10;
    scene->setValue(SCENE_VALUE_PIXEL_X, PROPERTY_DOUBLE, &length);
    scene->setValue(SCENE_VALUE_PIXEL_Y, PROPERTY_DOUBLE, &length);
    // A horizontal segment 40 pixels above the picture centre, from x =
    // -200 to -120 (the top-left part that the view shows).
    SCENE_MOUSE_POINT from, to;
    const BASIS& placement = shownPanel->view()->placement;
    // The ends are worked out from mouse points through the view's placement, so the expected
    // screen position is known in advance: y -216 is row 40 of the picture and x runs from column
    // 56 to 136.
    SceneModelPoint(scene, placement, -200, -216, &from);
    SceneModelPoint(scene, placement, -120, -216, &to);
    o->a = DEVORU(from.x, from.y, from.z);
    o->b = DEVORU(to.x, to.y, to.z);
    RepaintDesktop();
    shownPanel->show(1);
    RunUntilIdle();
    SCENE_MOUSE_RECORD r{0, 0, 0, 0};
    SCENE_MOUSE_RECORD* p = &r;
    scene->setValue(SCENE_VALUE_MOUSE_HOVER, PROPERTY_POINTER, &p);
    // The hover pass just changes the overlay's lines. The refresh event, the idle run and the
    // damage paint then have to carry the change to the screen, in this order.
    RaiseEvent(EVENT_QUEUE_REFRESH, nullptr);
    RunUntilIdle();
    PaintDesktopDamage();
    const DesktopWindow* w = shownPanel->getWindow();
    const int y = w->top + 69 + (256 - 216);
    // The count runs over columns 58 to 134, which leaves out 2 pixels at either end: 77 columns.
    // A column counts once if either of two rows has the colour, and 70 hits are enough.
    int hits = 0;
    // Within a pixel of the mouse points it came from (the repaint's
    // origin rounds).
    for (int x = 256 - 200 + 2; x <= 256 - 120 - 2; ++x)
        hits += Pixel(w->left + 5 + x, y) == o->colour || Pixel(w->left + 5 + x, y + 1) == o->colour;
    EXPECT_TRUE(scene->overlay.drewLast());
    EXPECT_GE(hits, 70) << "the line's colour along its segment";
    EXPECT_NE(o->colour, Pixel(w->left + 5 + 100, y + 10)) << "not beside it";
}

TEST_F(CameraSceneTest, Value9ColoursTheResetBasisButtonByTheBasisState)
{
    PHOTO_IMAGE* photo = &panel->view()->photo;
    BITMAP_CONTROL* reset = panel->resetBasis();
    // Writes the value, reads the button's colours back and insists that normal and pressed agree.
    // The state is worked out anew at each call, so the caller changes photo or placement first.
    auto colourOf = [&]() {
        int on = 1;
        EXPECT_EQ(0, scene->setValue(SCENE_VALUE_BASIS_STATE, PROPERTY_BOOL, &on));
        int normal = 0, pressed = 0;
        reset->getColors(&normal, &pressed);
        EXPECT_EQ(normal, pressed);
        return normal;
    };
    EXPECT_EQ(NearestPaletteIndex(128, 128, 0), colourOf()) << "state 1: no camera placement";
    const BASIS camera(SPIN().setIdentity(), DEVORU(1, 2, 3), 1.0, 0);
    auto* full = new FULL_BASIS(camera);
    LinkObjects(photo, full);
    BASIS* basis = scene->getBasis();
    *basis = BASIS(SPIN().setIdentity(), DEVORU(0, 0, 0), 1.0, 0);
    EXPECT_EQ(NearestPaletteIndex(128, 0, 0), colourOf()) << "state 0";
    *basis = BASIS(~static_cast<const CONFORM&>(camera), 0);
    // The placement was set to the inverse of the camera's, so the two together give the identity.
    EXPECT_EQ(NearestPaletteIndex(0, 128, 0), colourOf()) << "state 2: the basis undoes the placement";
    full->setMode(2, 5, 7);
    BASIS transform;
    full->getTransform(&transform);
    *basis = BASIS(~static_cast<const CONFORM&>(transform), 0);
    // After setMode() the holder's own transform is the one matched, again by its inverse, and the
    // brighter green marks it.
    EXPECT_EQ(NearestPaletteIndex(0, 255, 0), colourOf()) << "state 3: the holder transform";
    UnlinkObjects(photo, full);
}

TEST_F(CameraSceneTest, LoadingAPhotoSetsThePlacementFromItsCameraPlacementAndAFailureKeepsAll)
{
    vt_test::TempFolder folder;
    PHOTO_IMAGE& photo = panel->view()->photo;
    photo.getPixels()[5] = 33;
    BASIS* basis = scene->getBasis();
    *basis = BASIS(SPIN().setIdentity(), DEVORU(4, 5, 6), 2.0, 3);
    // A copy is needed, as the pointer leads to the live placement that the load could change.
    const BASIS before = *basis;
    EXPECT_FALSE(LoadScenePhoto(scene, folder.file("missing.bmp").c_str()));
    EXPECT_EQ(33, photo.getPixel(5, 0));
    EXPECT_EQ(before.shift.x, basis->shift.x);
    EXPECT_EQ(3, basis->flags);

    // A bitmap without a photo block carries no camera placement.
    std::vector<unsigned char> plain(512 * 512, 0);
    plain[5] = 70;
    const std::string plainFile = folder.file("plain.bmp");
    ASSERT_TRUE(WriteBitmap8(plain.data(), nullptr, plainFile.c_str(), 512, 512, nullptr, 0));
    ASSERT_TRUE(LoadScenePhoto(scene, plainFile.c_str()));
    // The mark was written by raw buffer position, and the test doesn't rely on the row it is read
    // into. Either value in the file, 70 or 0, differs from the old 33, and that is enough to show
    // that the photo was replaced.
    EXPECT_NE(33, photo.getPixel(5, 0)) << "read";
    EXPECT_EQ(4, basis->shift.x) << "no camera placement: the basis stays";

    PHOTO_IMAGE placed;
    ASSERT_TRUE(placed.resize(512, 512));
    placed.clear();
    placed.getPixels()[5] = 80;
    LinkObjects(&placed, new FULL_BASIS(BASIS(SPIN().setIdentity(), DEVORU(1, 2, 3), 2.0, 1)));
    const std::string placedFile = folder.file("placed.bmp");
    ASSERT_TRUE(WritePhotoFile(placedFile.c_str(), &placed, PHOTO_FILE_BITMAP));
    ASSERT_TRUE(LoadScenePhoto(scene, placedFile.c_str()));
    EXPECT_EQ(80, photo.getPixel(5, 0));
    // The scene gets the inverse of the stored placement, which has scale 2 and shift (1, 2, 3):
    // the scale becomes 1/2 and the shift -1/2, -1 and -3/2. The flags are reset to 0 and not
    // taken over.
    EXPECT_NEAR(0.5, basis->scale, 1e-9);
    EXPECT_NEAR(-0.5, basis->shift.x, 1e-9);
    EXPECT_NEAR(-1.5, basis->shift.z, 1e-9);
    EXPECT_EQ(0, basis->flags);
    EXPECT_STREQ(placedFile.c_str(), GetObjectName(&photo));
}

TEST_F(CameraSceneTest, ARightClickInThePictureOpensTheMenuWhoseLensItemMakesALensAtThePointer)
{
    RepaintDesktop();
    panel->show(1);
    RunUntilIdle();
    const DesktopWindow* w = panel->getWindow();
    SCENE_VIEW_WINDOW* view = panel->view();
    // 100, 50 into the view: picture (100, 50), centred (100 - 256, 50 - 256).
    const int sx = w->left + view->box.left + 100, sy = w->top + view->box.top + 50;
    // A movement without a button goes first and sets the scene's mouse position. The right press
    // at the same spot then opens a menu whose lens item uses that position.
    Send(desktop_test::Mouse(sx, sy, desktop_test::kNoButton, 0, 1, 0));
    int x = 0, y = 0;
    scene->getValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &x);
    scene->getValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &y);
    EXPECT_EQ(100 - 256, x);
    EXPECT_EQ(50 - 256, y);
    EXPECT_EQ(0, GetPopupMenuCount());
    Send(desktop_test::Mouse(sx, sy, desktop_test::kRightPress));
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    EXPECT_EQ((std::vector<std::string>{"Basis", "Photo", "Create lens", "Mouse"}), Items(menu));
    auto* item = dynamic_cast<SUBMENU_ITEM*>(menu->findItem("Create lens"));
    ASSERT_NE(nullptr, item);
    MENU* lenses = item->openSubmenu();
    ASSERT_NE(nullptr, lenses);
    lenses->findItem("Lens 128 (Standard)")->click();
    RunUntilIdle();
    ASSERT_EQ(1u, view->layers.size());
    const SCENE_LENS* lens = view->layers[0];
    EXPECT_EQ(4, lens->resolutionId);
    // The pointer is at (-156, -206) from the centre, so a lens of 128 runs from -220 to -93
    // across and from -270 to -143 down, edges included.
    EXPECT_EQ(Gr_box({100 - 256 - 64, 50 - 256 - 64, 100 - 256 + 63, 50 - 256 + 63}),
              Gr_box({lens->box[0], lens->box[1], lens->box[2], lens->box[3]}))
        << "128 x 128, centred on the pointer";
    Send(desktop_test::Mouse(sx, sy, desktop_test::kRightRelease));
    CloseAllPopupMenus();
}

TEST_F(CameraSceneTest, TheLoadDialogWarnsAndStaysOpenOnAFileItCannotRead)
{
    vt_test::TempFolder folder;
    {
        // The inner block closes the stream at its end, so the file is written out before the
        // dialog tries to read it.
        std::ofstream bad(folder.file("bad.bmp"), std::ios::binary);
        bad << "not a bitmap";
    }
    PHOTO_IMAGE source;
    ASSERT_TRUE(source.resize(512, 512));
    source.clear();
    source.getPixels()[7] = 90;
    ASSERT_TRUE(WritePhotoFile(folder.file("good.bmp").c_str(), &source, PHOTO_FILE_BITMAP));
    PHOTO_IMAGE& photo = panel->view()->photo;
    photo.getPixels()[7] = 33;
    const double shiftBefore = scene->getBasis()->shift.x;

    MENU* top = new MENU(100, 100);
    MENU* pointer = top;
    scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer);
    top->show();
    submenu(top, "Photo")->findItem("Load photo...")->click();
    const auto browsers = desktop_test::OpenPanels<FILE_BROWSER>();
    ASSERT_EQ(1u, browsers.size());
    FILE_BROWSER* b = browsers.front();
    // Searching backwards from position 0 can match at the very start alone, so this tests the
    // beginning of the title and leaves the rest open.
    EXPECT_EQ(0, std::string(b->getTitle()).rfind("Load photo to ", 0));
    std::string where = folder.path();
    std::replace(where.begin(), where.end(), '/', '\\');
    FILE_BROWSER_VALUE v;
    // The value holds a bare pointer into the string, which therefore has to live until the
    // request below has returned.
    v.text = where.c_str();
    ASSERT_EQ(0, FileBrowserRequest(BROWSER_SET_FOLDER, b, &v, BROWSER_TEXT));
    b->nameField->setText("bad.bmp");
    b->okButton->click();
    const auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
    ASSERT_FALSE(boxes.empty());
    EXPECT_STREQ("Warning !", boxes.front()->getTitle());
    EXPECT_STREQ("Bad file name or disk error occured.", boxes.front()->getLine(0)->getText());
    EXPECT_EQ(1u, desktop_test::OpenPanels<FILE_BROWSER>().size()) << "the dialog stays";
    EXPECT_EQ(33, photo.getPixel(7, 0)) << "the photo unchanged";
    EXPECT_EQ(shiftBefore, scene->getBasis()->shift.x);
    // The warnings are destroyed before the next attempt; the dialog itself is still open and is
    // used again with another name.
    for (MESSAGE_BOX* box : boxes)
        PANEL::destroy(box);

    b->nameField->setText("good.bmp");
    b->okButton->click();
    // The photo is already read when the click returns, while the dialog is checked for having
    // gone after the queue has run.
    EXPECT_EQ(90, photo.getPixel(7, 0));
    RunUntilIdle();
    EXPECT_TRUE(desktop_test::OpenPanels<FILE_BROWSER>().empty());
}

TEST_F(CameraSceneTest, SeveralContributorsGetASubmenuEachUnderTheirName)
{
    RankedObject one(0x0A05), two(0x0A06);
    EventObject* a = add(one, true, true);
    EventObject* b = add(two, true, true);
    TestContributor first("First"), second("Second");
    a->contributor = &first;
    b->contributor = &second;
    // The last argument sets the record's flag byte. With it the walk doesn't stop at the first
    // contributor, so both end up in the popup, each as a submenu under its own name.
    mouse(0, 0, 0x101, 1);  // a pressed modifier: up to 30 contributors
    ASSERT_EQ(1, GetPopupMenuCount());
    MENU* menu = GetPopupMenu(0);
    EXPECT_EQ((std::vector<std::string>{"First", "Second"}), Items(menu));
    EXPECT_EQ(0, first.fills) << "filled when opened, never with a null menu";
    MENU* sub = submenu(menu, "Second");
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ((std::vector<std::string>{"Second"}), Items(sub));
    // A submenu is filled when it is opened, so the menu has to hold its contributors until it
    // closes. Both counts return to 0 after that, before the contributors on the stack go out of
    // scope.
    EXPECT_EQ(1, second.count) << "the menu keeps its contributors";
    CloseAllPopupMenus();
    EXPECT_EQ(0, first.count);
    EXPECT_EQ(0, second.count);
    mouse(0, 0, 0x100);
}

TEST_F(CameraSceneTest, PlainValuesReachTheLabelsTheButtonsAndTheFlagWord)
{
    const char* hint = "hint";
    // Value 4 replaces the hint and value 54 appends to it with "; " between the two texts.
    ASSERT_EQ(0, scene->setValue(4, PROPERTY_TEXT, &hint));
    const char* more = "more";
    scene->setValue(54, PROPERTY_TEXT, &more);
    EXPECT_STREQ("hint; more", panel->hintText());
    const char* status = "status";
    scene->setValue(5, PROPERTY_TEXT, &status);
    EXPECT_STREQ("status", panel->statusText());
    int number = 3;
    EXPECT_EQ(1, scene->setValue(5, PROPERTY_INT, &number)) << "not a text";

    // Boolean values that are flag bits, and the whole word.
    const struct {
        int id;
        uint32_t bit;
    } bits[] = {{12, 1u << 5}, {16, 1u << 1}, {18, 1u << 3}, {24, 1u << 11}, {26, 1u << 12},
                {27, 1u << 14}, {28, 1u << 16}, {29, 1u << 17}, {44, 1u << 20}, {45, 1u << 21}};
    // For each pair the test sets the value, looks at the flag bit directly, reads the value back
    // and clears it again, so no bit stays set for the checks that follow.
    for (const auto& b : bits) {
        SCOPED_TRACE(b.id);
        int on = 1, read = 0;
        ASSERT_EQ(0, scene->setValue(b.id, PROPERTY_BOOL, &on));
        EXPECT_TRUE(scene->flags & b.bit);
        ASSERT_EQ(0, scene->getValue(b.id, PROPERTY_BOOL, &read));
        EXPECT_EQ(1, read);
        on = 0;
        scene->setValue(b.id, PROPERTY_BOOL, &on);
        EXPECT_FALSE(scene->flags & b.bit);
    }
    // Five bits are set: 6, 11, 13 and 15 must be cleared by value 25, and bit 5 must survive,
    // which leaves 32.
    int word = (1 << 6) | (1 << 11) | (1 << 13) | (1 << 15) | (1 << 5);
    scene->setValue(20, PROPERTY_INT, &word);
    scene->setValue(25, PROPERTY_NONE, nullptr);
    int read = 0;
    scene->getValue(20, PROPERTY_INT, &read);
    EXPECT_EQ(1 << 5, read) << "25 ends the tracking bits";

    // Frame 1 follows the Frame button both ways.
    BITMAP_CONTROL* frame = panel->toolButton(3);
    int on = 1;
    // Value and button share one state: writing the value presses or releases the button, and
    // reading it answers what the button shows.
    scene->setValue(SCENE_VALUE_FRAME1, PROPERTY_BOOL, &on);
    EXPECT_TRUE(frame->flags & WIDGET_PRESSED);
    int shown = 0;
    scene->getValue(SCENE_VALUE_FRAME1, PROPERTY_BOOL, &shown);
    EXPECT_EQ(1, shown);
    on = 0;
    scene->setValue(SCENE_VALUE_FRAME1, PROPERTY_BOOL, &on);
    EXPECT_FALSE(frame->flags & WIDGET_PRESSED);

    // "Sight": a 64 x 64 lens on the picture centre, hidden and shown.
    on = 0;
    scene->setValue(33, PROPERTY_BOOL, &on);
    EXPECT_TRUE(panel->view()->layers.empty()) << "false without a lens does nothing";
    on = 1;
    scene->setValue(33, PROPERTY_BOOL, &on);
    ASSERT_EQ(1u, panel->view()->layers.size());
    SCENE_LENS* sight = panel->view()->layers[0];
    // A 64 x 64 box around the centre runs from -32 to 31, as the upper edges are inclusive.
    EXPECT_EQ(Gr_box({-32, -32, 31, 31}), Gr_box({sight->box[0], sight->box[1], sight->box[2], sight->box[3]}));
    scene->getValue(33, PROPERTY_BOOL, &shown);
    EXPECT_EQ(1, shown);
    on = 0;
    scene->setValue(33, PROPERTY_BOOL, &on);
    // Switching the sight off hides the lens and keeps it in the view's layers. That is why value
    // 34, refused when there is no lens, can still be read afterwards.
    EXPECT_TRUE(sight->flags & LENS_HIDDEN);
    double lensX = 0;
    ASSERT_EQ(0, scene->getValue(34, PROPERTY_DOUBLE, &lensX));
}

TEST_F(CameraSceneTest, TheMouseItemsHandTheirKeysToTheMouseModes)
{
    // GetMouseModes() gives access to the shared modes, and the clicks below change them. The copy
    // taken here is written back at the end, so later tests find the modes as they were.
    const MOUSE_MODES saved = GetMouseModes();
    const struct {
        const char* item;
        int horizontal, vertical;
    } cases[] = {{"1: Move x,y", 2, 3}, {"4: Rotate x,y", 6, 5}, {"8: Resize x, Move y", 7, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        MENU* top = new MENU(100, 100);
        MENU* pointer = top;
        scene->getValue(SCENE_VALUE_CONTEXT_MENU, PROPERTY_POINTER, &pointer);
        top->show();
        MENU* mouseMenu = submenu(top, "Mouse");
        ASSERT_NE(nullptr, mouseMenu);
        mouseMenu->findItem(c.item)->click();
        // Each item sets both directions at once. "8: Resize x, Move y" shows that they are
        // independent: horizontal becomes 7, while vertical is 3 as in "1: Move x,y".
        EXPECT_EQ(c.horizontal, GetMouseModes().horizontalMode);
        EXPECT_EQ(c.vertical, GetMouseModes().verticalMode);
        CloseAllPopupMenus();
    }
    GetMouseModes() = saved;
}

}  // namespace scene_host_panel_test
