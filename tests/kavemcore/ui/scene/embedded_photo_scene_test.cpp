// A photo scene embedded in a station-like panel: the pointer read-out
// through the desktop, the lens read-out, the Shift read-out, the active
// choice with the title control, and the popups of a right click.

#include "FigurePanelsSupport.h"
#include "ModifierKeys.h"

#include "Photo/ObjectDrag.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoScenePanel.h"
#include "Photo/SceneObjects.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/MainLoop.h"
#include "ui/scene/EmbeddedPhotoScene.h"
#include "ui/scene/SceneLens.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/station/ScanPolishedPanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DragMouse.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace embedded_photo_scene_test {

// Keeps only the last text. The pointer from getText is good until the next setText.
class Text : public TextSink {
public:
    void setText(const char* text) override { value = text; }
    const char* getText() override { return value.c_str(); }
    std::string value;
};

// Keeps every state in order, so a test can check how many were sent as well as the last one.
class State : public StateSink {
public:
    void setState(int s) override { states.push_back(s); }
    std::vector<int> states;
};

// A panel as the station's photo panels make one: a title control, a
// 300 x 300 scene view and the photo scene over it with three sinks.
class PhotoTestPanel : public PANEL {
public:
    PhotoTestPanel(int x, int y) : PANEL(nullptr, x, y, 330, 370, "Photo test")
    {
        DesktopWindow* w = getWindow();
        titleControl = new BITMAP_CONTROL(w, 10, 24, 300, 16);
        titleControl->setText("Photo");
        titleControl->attach();
        view = new SCENE_VIEW_WINDOW(w, 10, 44, 300, 300);
        // This is a copy of the view's transform, so the changes take effect only through
        // setViewTransform below. Zoom 1 makes one picture pixel one screen pixel, which screenX
        // and screenY count on.
        VIEW_TRANSFORM t = view->viewTransform();
        t.setPictureRect(0, 0, 512, 512);
        t.setZoom(1.0);
        view->setViewTransform(t);
        view->attach();
        // The scene gets the addresses of the three sinks and writes to them later, so they are
        // members that live as long as the panel.
        embedded = std::make_unique<EMBEDDED_PHOTO_SCENE>(view, &title, &status, &basis, titleControl);
    }
    // The scene goes before the window's controls.
    ~PhotoTestPanel() override { embedded.reset(); }

    PHOTO_SCENE_PANEL* scene() { return embedded->scene(); }
    // The screen point of a centred picture point (no scrolling).
    int screenX(int x) { return getWindow()->left + view->box.left + x + 256; }
    // Point 0 is the middle of the 512 pixel picture and -256 its top edge. The view shows 300
    // pixels from there, so only points from -256 to 43 lie inside it. Screen y runs down, while
    // the read-out's y runs up.
    int screenY(int y) { return getWindow()->top + view->box.top + y + 256; }

    Text title, status;
    State basis;
    BITMAP_CONTROL* titleControl;
    SCENE_VIEW_WINDOW* view;
    std::unique_ptr<EMBEDDED_PHOTO_SCENE> embedded;
};

// A strip of one control in the colour of the object it shows.
constexpr int kColouredType = 0x7E61;
// An object with nothing but a colour, so that reading one screen pixel tells which strip was
// drawn there.
class Coloured : public OBJECT {
public:
    explicit Coloured(int colour) : colour(colour) {}
    int getType() const override { return kColouredType; }
    int colour;
};

class ColourStrip : public SCENE_OBJECT {
public:
    // The strip owns its control, which exists only after createControls; until then deleting the
    // null pointer does nothing.
    ~ColourStrip() override { delete control; }
    int getType() const override { return 0x7E60; }
    void getRowSize(int* w, int* h) override { *w = 100, *h = 20; }
    // The host has to be a PANEL and the shown object a Coloured. The factory in stripView sees to
    // the second by accepting only kColouredType.
    void createControls(OBJECT* host) override
    {
        control = new BITMAP_CONTROL(static_cast<PANEL*>(host)->getWindow(), 0, 0, 100, 20);
        const int c = static_cast<Coloured*>(shown)->colour;
        // Normal and pressed colours are the same, so the pixel read does not depend on the
        // control's state.
        control->setColors(c, c);
    }
    // Hands out the strip's whole box as the control's rectangle, since the one control fills the
    // row. Before createControls there is nothing to report.
    void forEachControlRect(SCENE_STRIP_RECT_FN fn, void* user) override
    {
        if (control)
            fn(control, Gr_box{stripLeft, stripTop, stripRight, stripBottom}, user);
    }
    void forEachControl(SCENE_STRIP_FN fn, void* user) override
    {
        if (control)
            fn(control, user);
    }
    BITMAP_CONTROL* control = nullptr;
};

// Runs the embedded scene in a real panel on the desktop, over a photo of one grey value. Tests
// either send mouse events through the desktop or set the scene's values directly, then read the
// sinks or the screen.
class EmbeddedPhotoSceneTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // The frame settings are shared by the whole program, so they are copied here and put back
        // in TearDown.
        saved_ = *GetPhotoFrameSettings();
        PhotoFrameSettings* f = GetPhotoFrameSettings();
        // Set before the panel is made, so that its view starts with a 512 x 512 capture at offset
        // 0, the size the fill below writes.
        f->captureWidth = f->captureHeight = 512;
        f->captureX = f->captureY = 0;
        panel = new PhotoTestPanel(40, 30);
        // Every pixel is 77, which is why the read-outs in these tests begin with 77 wherever the
        // pointer is.
        std::memset(panel->view->photo.getPixels(), 77, 512 * 512);
        RepaintDesktop();
        panel->show(1);
        RunUntilIdle();
    }
    void TearDown() override
    {
        // The correction hook and the held Shift key are not part of the panel and would carry
        // over into the next test.
        SetPhotoSceneCorrection(nullptr);
        desktop_test::SetModifiers(KMOD_NONE);
        PanelTest::TearDown();
        *GetPhotoFrameSettings() = saved_;
    }
    // Goes the whole way through the desktop to the view, so it needs the panel shown and the
    // point inside the visible part of the picture.
    void move(int x, int y) { Send(desktop_test::Mouse(panel->screenX(x), panel->screenY(y), 0, 0, 1, 0)); }
    // Skips the desktop and writes to the scene itself. The moved value carries no data and comes
    // last, so that both new coordinates are in place when the scene makes its text.
    void readout(int x, int y)
    {
        panel->scene()->setValue(SCENE_VALUE_MOUSE_X, PROPERTY_INT, &x);
        panel->scene()->setValue(SCENE_VALUE_MOUSE_Y, PROPERTY_INT, &y);
        panel->scene()->setValue(SCENE_VALUE_MOUSE_MOVED, PROPERTY_NONE, nullptr);
    }
    // Adds a square lens to the view by its top left corner and size: (-20, -20) with size 41
    // covers -20 to 20 on both axes, centred on 0.
    SCENE_LENS* lens(int x, int y, int size)
    {
        auto* l = new SCENE_LENS(panel->view, 4);
        l->softMagnify = 2;
        l->setBox(x, y, size, size);
        panel->view->addLayer(l);
        return l;
    }
    // The scene's strips in a 150 x 90 view of a panel of their own
    // (ColourStrip for the Coloured objects), the panel shown.
    SCROLL_VIEW* stripView(PANEL*& holder)
    {
        // The factory list is shared and has no removal, so this registration is made once however
        // many tests ask for strips.
        static bool registered = false;
        if (!registered)
            RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new ColourStrip; }, 0x7E60,
                                       [](const OBJECT* o) { return o && o->getType() == kColouredType ? 1 : 0; });
        registered = true;
        // The panel is handed back through holder. The caller detaches the strip view from the
        // scene before destroying it.
        holder = new PANEL(nullptr, 420, 30, 200, 120, "Strips");
        auto* strips = new SCROLL_VIEW(holder->getWindow(), 5, 24, 150, 90);
        strips->setContentSize(150, 90);
        strips->attach();
        panel->embedded->setStripView(strips, holder);
        holder->show(1);
        return strips;
    }
    PhotoFrameSettings saved_;
    PhotoTestPanel* panel = nullptr;
};

TEST_F(EmbeddedPhotoSceneTest, ThePointerOverTheGreyPhotoPutsItsPixelInTheStatusSink)
{
    // 40 pixels above the middle is -40 on the screen and 40 in the read-out.
    move(-100, -40);
    EXPECT_EQ("77 (-100,40)", panel->status.value);
    move(-256, -256);
    EXPECT_EQ("77 (-256,256)", panel->status.value) << "the photo's corner";
    // The repaints write value 9 as well: the state follows them.
    panel->basis.states.clear();
    // Setting the value once has to give exactly one state, so the list is compared and not just
    // its last entry.
    int on = 1;
    ASSERT_EQ(0, panel->scene()->setValue(9, PROPERTY_BOOL, &on));
    EXPECT_EQ(std::vector<int>{1}, panel->basis.states) << "no placement on the photo";
}

TEST_F(EmbeddedPhotoSceneTest, ALensBorderCountsAsInsideAndAHiddenLensNeverAnswers)
{
    // Covers -20 to 20, so 20 is the last column inside and 21 the first outside. The "x2.0" part
    // of the text shows that the lens gave the answer.
    SCENE_LENS* over = lens(-20, -20, 41);
    readout(20, 0);  // the right border
    EXPECT_EQ("77 (11,0) x2.0, noise 0.0", panel->status.value) << "20 pixels out at x2";
    readout(21, 0);
    EXPECT_EQ("77 (21,0)", panel->status.value);
    over->flags |= LENS_HIDDEN;
    // The same point that the lens answered before, now read straight from the photo.
    readout(20, 0);
    EXPECT_EQ("77 (20,0)", panel->status.value);
    panel->view->removeLayer(over);
}

TEST_F(EmbeddedPhotoSceneTest, ShiftAddsTheCorrectionOrSaysItIsMissing)
{
    // Where the key state cannot be set, Shift would never be seen as held, so the test is skipped
    // instead of failing.
    if (!desktop_test::SetModifiers(KMOD_LSHIFT))
        GTEST_SKIP() << "no key state";
    readout(10, -5);
    EXPECT_EQ("77 (10,5) 2D not available", panel->status.value);
    // The numbers after the pixel are the shift itself, 0.500 and -0.250, not the shifted point
    // 10.5 and 4.75.
    SetPhotoSceneCorrection([](double& x, double& y) {
        x += 0.5;
        y -= 0.25;
        return true;
    });
    readout(10, -5);
    EXPECT_EQ("77 (10,5) 0.500 -0.250", panel->status.value);
}

TEST_F(EmbeddedPhotoSceneTest, OneSceneIsActiveAtATimeAndItsTitleShowsIt)
{
    auto* second = new PhotoTestPanel(400, 30);
    int on = 1;
    // Value 47 is the active choice. Setting it also makes the scene the current object and
    // recolours its title control.
    ASSERT_EQ(0, panel->scene()->setValue(47, PROPERTY_BOOL, &on));
    EXPECT_EQ(panel->scene(), GetCurrentObject());
    int normal = 0, pressed = 0;
    panel->titleControl->getColors(&normal, &pressed);
    EXPECT_EQ(201, normal);
    EXPECT_EQ(201, pressed);
    EXPECT_EQ(251, panel->titleControl->getTextObject()->colour[0]);
    // The text's second colour equals the control's own colour in both states: 201 when active,
    // 184 when not.
    EXPECT_EQ(201, panel->titleControl->getTextObject()->colour[1]);

    ASSERT_EQ(0, second->scene()->setValue(47, PROPERTY_BOOL, &on));
    EXPECT_EQ(second->scene(), GetCurrentObject());
    // Starts at 1, so the check fails if getValue writes nothing.
    int active = 1;
    panel->scene()->getValue(47, PROPERTY_BOOL, &active);
    EXPECT_EQ(0, active) << "the choice holds one";
    panel->titleControl->getColors(&normal, &pressed);
    EXPECT_EQ(184, normal);
    EXPECT_EQ(184, pressed);
    EXPECT_EQ(176, panel->titleControl->getTextObject()->colour[0]);
    EXPECT_EQ(184, panel->titleControl->getTextObject()->colour[1]);

    // A left click in the first view makes it current again.
    Send(desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kLeftPress));
    Send(desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kLeftRelease));
    EXPECT_EQ(panel->scene(), GetCurrentObject());
    EXPECT_EQ(1, panel->scene()->active);
    EXPECT_EQ(0, second->scene()->active);
    // The current object is kept outside the panels, so the choice is dropped before this scene
    // goes.
    SetCurrentObject(nullptr);
}

TEST_F(EmbeddedPhotoSceneTest, ARightClickOpensTheScenesMenuOrTheLenssOne)
{
    move(0, 0);
    Send(desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kRightPress));
    ASSERT_EQ(1, GetPopupMenuCount());
    auto* basis = dynamic_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem("Basis"));
    ASSERT_NE(nullptr, basis);
    ASSERT_EQ(GetPopupMenu(0)->getItem(0), basis) << "Basis first";
    auto* create = dynamic_cast<SUBMENU_ITEM*>(GetPopupMenu(0)->findItem("Create lens"));
    ASSERT_NE(nullptr, create);
    // The lens items are in the submenu, which has to be opened before they can be found.
    MENU* lenses = create->openSubmenu();
    ASSERT_NE(nullptr, lenses);
    lenses->findItem("4x Lens 250")->click();
    Send(desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kRightRelease));
    // With no popup left open, the count of 1 after the next right click can only be the new menu.
    CloseAllPopupMenus();
    RunUntilIdle();
    ASSERT_EQ(1u, panel->view->layers.size());
    EXPECT_DOUBLE_EQ(4.0, panel->view->layers[0]->softMagnify);

    // The same point as before, but the new lens now lies under it, so the click belongs to the
    // lens.
    move(0, 0);
    Send(desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kRightPress));
    ASSERT_EQ(1, GetPopupMenuCount()) << "one popup per click";
    EXPECT_NE(nullptr, GetPopupMenu(0)->findItem("Lens options...")) << "over the lens, its menu";
    Send(desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kRightRelease));
    CloseAllPopupMenus();
}

TEST_F(EmbeddedPhotoSceneTest, AColourDroppedOnTheViewBecomesTheScenesColour)
{
    COLOR_DRAG_OBJECT colour;
    const int red = NearestPaletteIndex(255, 0, 0);
    colour.set(red, 0);
    ASSERT_EQ(1, StartDrag(&colour));
    WINDOW_MOUSE_EVENT held = desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kLeftHeld);
    // The drop is offered first with the button held and then on release, as in a real drag; only
    // the release has to be taken.
    OfferDrop(&held);
    WINDOW_MOUSE_EVENT release = desktop_test::Mouse(panel->screenX(0), panel->screenY(0), desktop_test::kLeftRelease);
    EXPECT_EQ(1, OfferDrop(&release));
    FinishDrag();
    int rgb = 0;
    ASSERT_EQ(0, panel->scene()->getValue(32, PROPERTY_INT, &rgb));
    // The value holds red in the low byte, then green, then blue. The palette may have no exact
    // 255, 0, 0, so the nearest entries are compared instead of the numbers.
    EXPECT_EQ(red, NearestPaletteIndex(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

TEST_F(EmbeddedPhotoSceneTest, RemovingTheMiddleStripRedrawsTheThirdWhereTheSecondWas)
{
    PANEL* holder = nullptr;
    SCROLL_VIEW* strips = stripView(holder);
    Coloured a(40), b(80), c(120);
    for (Coloured* o : {&a, &b, &c})
        ASSERT_NE(nullptr, panel->scene()->addObject(o));
    panel->scene()->updateLayout();
    RepaintDesktop();
    RunUntilIdle();
    DesktopWindow* w = holder->getWindow();
    // The middle of strip row i (each 20 high, 2 apart, from the top).
    auto at = [&](int row) { return Pixel(w->left + strips->box.left + 50, w->top + strips->box.top + 22 * row + 10); };
    ASSERT_EQ(40, at(0));
    ASSERT_EQ(80, at(1));
    ASSERT_EQ(120, at(2));

    // The event is raised while b still exists, and nothing calls removeObject for it: the scene
    // has to drop the strip by itself.
    RaiseEvent(EVENT_OBJECT_DELETED, &b);
    RepaintDesktop();
    RunUntilIdle();
    EXPECT_EQ(40, at(0)) << "the first stays";
    EXPECT_EQ(120, at(1)) << "the third 22 pixels higher";
    EXPECT_NE(120, at(2));
    EXPECT_NE(80, at(2));
    // Two strips of 20 with 2 pixels after each: 2 * 22.
    EXPECT_EQ(44, panel->scene()->columnHeight());
    // Loops over a copy, because removeObject changes the scene's own list. The strips have to go
    // before the local objects they show.
    for (SCENE_OBJECT* o : std::vector<SCENE_OBJECT*>(panel->scene()->objects))
        panel->scene()->removeObject(o->shown);
    // The scene lets go of the view and its panel before they are destroyed.
    panel->embedded->setStripView(nullptr, nullptr);
    PANEL::destroy(holder);
}

// A strip that goes makes the content shorter: the vertical bar's thumb
// grows at once, the screen showing the view as a whole repaint of its
// window does.
TEST_F(EmbeddedPhotoSceneTest, AStripThatGoesResizesTheBarsThumbOnTheScreen)
{
    PANEL* holder = nullptr;
    SCROLL_VIEW* strips = stripView(holder);
    Coloured a(40), b(80), c(120), d(160), e(200), f(220);
    for (Coloured* o : {&a, &b, &c, &d, &e, &f})
        ASSERT_NE(nullptr, panel->scene()->addObject(o));
    panel->scene()->updateLayout();
    RepaintDesktop();
    RunUntilIdle();
    // Paints what is still pending, so that everything painted after the event comes from the
    // event itself.
    PaintDesktopDamage();
    ASSERT_TRUE(strips->hasVerticalBar());
    // Six strips of 22 make 132 pixels in a view 90 high. With five the content is 110, so a
    // larger share is visible and the thumb must be longer.
    const int thumb = strips->verticalBar->thumbEnd - strips->verticalBar->thumbStart;

    RaiseEvent(EVENT_OBJECT_DELETED, &b);
    PaintDesktopDamage();
    ASSERT_TRUE(strips->hasVerticalBar()) << "five strips of 22 are higher than 90";
    EXPECT_GT(strips->verticalBar->thumbEnd - strips->verticalBar->thumbStart, thumb);
    // The box is the strip view's own, 150 x 90 from (5, 24), with its last column and row
    // included, hence the -1.
    EXPECT_EQ(0, StalePixels(holder->getWindow(), Gr_box{5, 24, 5 + 150 - 1, 24 + 90 - 1}));
    for (SCENE_OBJECT* o : std::vector<SCENE_OBJECT*>(panel->scene()->objects))
        panel->scene()->removeObject(o->shown);
    panel->embedded->setStripView(nullptr, nullptr);
    PANEL::destroy(holder);
}

TEST_F(EmbeddedPhotoSceneTest, TheScanPolishedDiamondPanelHoldsNoSceneViewOfOurs)
{
    SCAN_POLISHED_PANEL* scan = OpenScanPolishedDiamondPanel();
    ASSERT_NE(nullptr, scan);
    int views = 0;
    if (Control* first = scan->getWindow()->getFirstControl()) {
        Control* c = first;
        // The control list may end in null or lead back to the first control, and both stop the
        // loop. The test comes after the body so that the first control is counted too.
        do {
            views += dynamic_cast<SCENE_VIEW_WINDOW*>(c) ? 1 : 0;
            c = c->next;
        } while (c && c != first);
    }
    EXPECT_EQ(0, views);
    PANEL::destroy(scan);
}

}  // namespace embedded_photo_scene_test
