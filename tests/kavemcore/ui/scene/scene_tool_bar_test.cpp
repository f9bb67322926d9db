// The "Scene" panel's tool-bar buttons and its magnification field.

#include "SceneHostSupport.h"
#include "FigurePanelsSupport.h"

#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoSeries.h"
#include "Photo/SceneObjects.h"
#include "Photo/ScenePanels.h"
#include "Photo/SceneView.h"
#include "Photo/ZoomSystem.h"
#include "document/PropertySet.h"
#include "mainlib/Events.h"
#include "mainlib/Registry.h"
#include "mainlib/StationRoot.h"
#include "ui/photo/CameraPanel.h"
#include "ui/scene/CameraScenePanel.h"
#include "ui/scene/SceneHostPanel.h"
#include "ui/scene/SceneViewWindow.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace scene_tool_bar_test {

// Two different numbers: the factories below recognise a shown object by the first, and the scene
// objects they make report the second.
constexpr int kShownType = 0x7E41;
constexpr int kActiveObjectType = 0x7E42;

class ShownObject : public OBJECT {
public:
    int getType() const override { return kShownType; }
};

// Keeps what setActive was told.
class ActiveSceneObject : public SCENE_OBJECT {
public:
    int getType() const override { return kActiveObjectType; }
    void setActive(bool on) override { actives.push_back(on); }
    std::vector<bool> actives;
};

// Each test gets one panel at the top left, not yet shown; a test that reads pixels has to show it
// first. The automatic mode, memory limit, current object and camera switch are process-wide, so
// TearDown sets them back.
class SceneToolBarTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = new SCENE_HOST_PANEL(0, 0);
    }
    void TearDown() override
    {
        SetSceneAutomaticMode(0);
        SetPhotoMemoryLimit(16);
        SetCurrentObject(nullptr);
        // The call flips the switch, hence the question first.
        if (CameraSwitch())
            ToggleCameraOverlay(nullptr);
        PanelTest::TearDown();
        // Runs work that clicks have posted but no turn has served yet, after the panels are gone,
        // so that it does not spill into the next test.
        RunTurns(10);
    }
    int flag(int id) { return ReadSceneFlag(panel->scene(), id); }
    BITMAP_CONTROL* button(int id) { return panel->toolButton(id); }
    // Starts at 0, so a getZoom that wrote nothing would show up as a zoom no test expects.
    double zoom()
    {
        double z = 0;
        panel->view()->viewTransform().getZoom(&z);
        return z;
    }
    // Typed into the field and committed.
    void typeMagnification(double value)
    {
        // Setting the value alone only changes the field. The callback is what carries it on to
        // the view, as a commit by the user would.
        panel->magnification()->setValue(value);
        panel->magnification()->fireCallback();
    }
    // How many pixels of the title label have the colour.
    int titlePixels(int colour)
    {
        // Paints the desktop into memory first, then counts over the label's box. The box is
        // relative to the window and includes its right and bottom edges, hence the <= in both
        // loops.
        RepaintDesktop();
        PaintWholeDesktop();
        const DesktopWindow* w = panel->getWindow();
        const Gr_box& t = panel->title->box;
        int n = 0;
        for (int y = t.top; y <= t.bottom; ++y)
            for (int x = t.left; x <= t.right; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    }
    SCENE_HOST_PANEL* panel = nullptr;
};

TEST_F(SceneToolBarTest, FrameOffHidesFourFramesOnShowsTwo)
{
    // All four frame flags start on, so the first click is seen to clear each of them rather than
    // to find them clear.
    for (int id : {10, 26, 27, 45})
        WriteSceneFlag(panel->scene(), id, 1);
    // The pressed flag is set by hand so that the first click counts as switching off and the
    // second as switching on. Only 10 and 27 come back; 26 and 45 stay off.
    auto* frame = static_cast<TOGGLE_BUTTON*>(panel->toolButton(3));
    frame->flags |= WIDGET_PRESSED;
    frame->click();  // off
    for (int id : {10, 26, 27, 45})
        EXPECT_EQ(0, flag(id)) << id;
    frame->click();  // on
    EXPECT_EQ(1, flag(10));
    EXPECT_EQ(1, flag(27));
    EXPECT_EQ(0, flag(26));
    EXPECT_EQ(0, flag(45));
}

TEST_F(SceneToolBarTest, FramePerSceneCentresTheFramesOnTheCapture)
{
    PhotoFrameSettings* settings = GetPhotoFrameSettings();
    // A full copy, put back before the first expectation. The results are checked on another copy,
    // so a failure leaves no changed settings behind.
    const PhotoFrameSettings kept = *settings;
    settings->captureWidth = 768;
    settings->captureHeight = 576;
    SetFramePerScene(panel);
    const PhotoFrameSettings now = *settings;
    *settings = kept;
    // The capture is centred on the 512 pixel reference and drawn in by 5: (512 - 768) / 2 = -128
    // gives -123 on the left and 635 on the right. For the height, (512 - 576) / 2 = -32 gives -27
    // and 539. Frame 3 ends another 5 higher, at 534.
    EXPECT_EQ(-123 / 512.0, now.frame1.left);
    EXPECT_EQ(-27 / 512.0, now.frame1.top);
    EXPECT_EQ(635 / 512.0, now.frame1.right);
    EXPECT_EQ(539 / 512.0, now.frame1.bottom);
    EXPECT_EQ(534 / 512.0, now.frame3.bottom);
    EXPECT_EQ(1, flag(10));
    EXPECT_EQ(1, flag(27));
}

TEST_F(SceneToolBarTest, AutoButtonsSetTheModeAndFollowInEveryPanel)
{
    auto* other = new SCENE_HOST_PANEL(300, 0);
    struct Case {
        int id, mode;
    };
    // Button 15 stands for mode 1 and button 14 for mode 2. The second panel is never clicked, yet
    // its button has to follow.
    for (const Case& c : {Case{15, 1}, Case{14, 2}}) {
        auto* b = static_cast<TOGGLE_BUTTON*>(panel->toolButton(c.id));
        ASSERT_NE(nullptr, b);
        b->click();
        // Set to -1 so that a value that was not answered cannot pass for mode 0.
        int mode = -1;
        panel->scene()->getValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &mode);
        EXPECT_EQ(c.mode, mode) << c.id;
        EXPECT_TRUE(static_cast<TOGGLE_BUTTON*>(other->toolButton(c.id))->isChecked()) << c.id;
        if (b->isChecked())
            b->click();
        panel->scene()->getValue(SCENE_VALUE_DRAW_FIELD, PROPERTY_INT, &mode);
        EXPECT_EQ(0, mode) << c.id;
    }
}

TEST_F(SceneToolBarTest, WorkMakesTheSceneCurrentUntilASecondClick)
{
    panel->show(1);
    // The count of plain face pixels before any click. After the second click the same number must
    // come back, which shows that the title was repainted whole.
    const int inactiveFace = titlePixels(184);
    EXPECT_EQ(0, titlePixels(201));
    int raised = 0;
    // The listener has no captures and gets its counter through the pointer, which also identifies
    // it when it is removed.
    AddEventListener(EVENT_CURRENT_OBJECT, &raised, [](void* n, void*) { ++*static_cast<int*>(n); });
    button(1)->click();
    EXPECT_TRUE(panel->isActive());
    EXPECT_EQ(panel->scene(), GetCurrentObject());
    EXPECT_EQ(1, raised);
    EXPECT_GT(titlePixels(201), inactiveFace / 2) << "the active face";
    EXPECT_GT(titlePixels(251), 10) << "the active title text";
    button(1)->click();
    // The counter is a local, so the listener has to go before the test ends.
    RemoveEventListener(EVENT_CURRENT_OBJECT, &raised);
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(nullptr, GetCurrentObject());
    EXPECT_EQ(0, titlePixels(201));
    EXPECT_EQ(inactiveFace, titlePixels(184));
    EXPECT_GT(titlePixels(176), 10) << "the title text";
}

TEST_F(SceneToolBarTest, AnotherPanelsWorkOnlyReleasesThisOne)
{
    auto* other = new SCENE_HOST_PANEL(300, 0);
    button(1)->click();
    // Pressing Work here releases the first panel's button through the group. If that release
    // cleared the current object, as a second click does, the new panel's scene would be lost.
    other->toolButton(1)->click();
    EXPECT_FALSE(panel->isActive());
    EXPECT_TRUE(other->isActive());
    EXPECT_EQ(other->scene(), GetCurrentObject()) << "the release by the group keeps the new current object";
    // Read from the label and not from the screen, since neither panel is shown: 201 is the active
    // face, 184 the plain one.
    int colour[2] = {};
    panel->title->getColors(&colour[0], &colour[1]);
    EXPECT_EQ(184, colour[0]);
    other->title->getColors(&colour[0], &colour[1]);
    EXPECT_EQ(201, colour[0]);
}

TEST_F(SceneToolBarTest, AllActivatesOrDeactivatesEveryObjectOneTurnLater)
{
    // The factory stays registered for the whole process, so a repeated run must not add it twice.
    // Its predicate accepts only ShownObject, which keeps it out of the other tests' way.
    static bool registered = false;
    if (!registered)
        RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new ActiveSceneObject; }, kActiveObjectType,
                                   [](const OBJECT* o) { return o && o->getType() == kShownType ? 1 : 0; });
    registered = true;
    ShownObject a, b;
    // The casts hold because the factory matching these objects makes nothing but
    // ActiveSceneObject.
    auto* first = static_cast<ActiveSceneObject*>(panel->addSceneObject(&a, 0));
    auto* second = static_cast<ActiveSceneObject*>(panel->addSceneObject(&b, 1));
    ASSERT_TRUE(first && second);
    button(4)->click();
    EXPECT_TRUE(first->actives.empty()) << "posted, not run in the click";
    RunTurns(10);
    // Comparing the whole record also proves that each object was told exactly once.
    EXPECT_EQ(first->actives, std::vector<bool>{true});
    EXPECT_EQ(second->actives, std::vector<bool>{true});
    button(4)->click();
    RunTurns(10);
    EXPECT_EQ(first->actives, (std::vector<bool>{true, false}));
    EXPECT_EQ(second->actives, (std::vector<bool>{true, false}));
    // Both shown objects are locals, while the panel lives on until TearDown, so they leave the
    // scene first.
    panel->removeSceneObjectsOf(&a);
    panel->removeSceneObjectsOf(&b);
}

TEST_F(SceneToolBarTest, BackgroundHidesThePhotoOneTurnLater)
{
    SCENE_VIEW_WINDOW* view = panel->view();
    button(6)->click();
    EXPECT_EQ(0u, view->flags & SCENE_VIEW_PHOTO_HIDDEN);
    RunTurns(10);
    EXPECT_NE(0u, view->flags & SCENE_VIEW_PHOTO_HIDDEN);
    button(6)->click();
    RunTurns(10);
    EXPECT_EQ(0u, view->flags & SCENE_VIEW_PHOTO_HIDDEN);
    // A panel closed before its turn is left alone.
    button(6)->click();
    // The click has posted work for this panel. The turns below must get through it without
    // touching the destroyed object.
    PANEL::destroy(panel);
    panel = nullptr;
    RunTurns(10);
}

TEST_F(SceneToolBarTest, CameraSwitchesTheDisplayAndEveryPanelsButtonFollows)
{
    auto* other = new SCENE_HOST_PANEL(300, 0);
    // The switch is shared by all panels, so the test first makes sure that it starts off.
    ASSERT_EQ(0, CameraSwitch());
    auto* camera = static_cast<TOGGLE_BUTTON*>(button(8));
    camera->click();
    EXPECT_EQ(1, CameraSwitch());
    EXPECT_TRUE(camera->isChecked());
    EXPECT_TRUE(static_cast<TOGGLE_BUTTON*>(other->toolButton(8))->isChecked());
    camera->click();
    EXPECT_EQ(0, CameraSwitch());
    EXPECT_FALSE(static_cast<TOGGLE_BUTTON*>(other->toolButton(8))->isChecked());
}

// The holder-plane handle as a scene object while the test takes it.
bool gTakeHolderPlane = false;

TEST_F(SceneToolBarTest, HolderSetsTheHolderPlaneHandle)
{
    static bool registered = false;
    if (!registered)
        RegisterSceneObjectFactory([]() -> SCENE_OBJECT* { return new ActiveSceneObject; }, kActiveObjectType,
                                   [](const OBJECT* o) { return gTakeHolderPlane && o == &HolderPlaneObject ? 1 : 0; });
    registered = true;
    gTakeHolderPlane = true;
    auto holder = [&] {
        int on = -1;
        panel->scene()->getValue(SCENE_VALUE_HOLDER_PLANE, PROPERTY_INT, &on);
        return on;
    };
    button(11)->click();
    EXPECT_EQ(1, holder());
    EXPECT_TRUE(static_cast<TOGGLE_BUTTON*>(button(11))->isChecked());
    button(11)->click();
    EXPECT_EQ(0, holder());
    // Clearing the value is not enough; the scene object made for the handle has to leave the
    // scene too.
    EXPECT_TRUE(scene_host_support::ShownObjects(panel).empty());
    gTakeHolderPlane = false;
}

TEST_F(SceneToolBarTest, TheMagnificationIsClampedAndAppliedOneTurnLater)
{
    // Raised so that zoom 10 is not turned down for lack of memory, which is the subject of the
    // next test.
    SetPhotoMemoryLimit(1024);
    struct Case {
        double typed, zoom;
    };
    // Typed values are held between 0.01 and 10: 0 and -3 go up to 0.01, 20 comes down to 10, and
    // 2.5 passes unchanged. The field has to show the held value too, not what was typed.
    for (const Case& c : {Case{0, 0.01}, Case{-3, 0.01}, Case{20, 10}, Case{2.5, 2.5}}) {
        typeMagnification(c.typed);
        RunTurns(10);
        EXPECT_DOUBLE_EQ(c.zoom, zoom()) << c.typed;
        EXPECT_DOUBLE_EQ(c.zoom, panel->magnification()->getValue()) << c.typed;
        EXPECT_EQ(0u, panel->view()->flags & SCENE_VIEW_FULL_REPAINT) << "the full repaint ended";
    }
}

// 512 x 512 at zoom 1: zoom 6 grows the need by 18,350,080 bytes, beyond
// 16 MB; 5.5 by 15,335,424.
TEST_F(SceneToolBarTest, AMagnificationBeyondThePhotoMemoryIsRefused)
{
    SetPhotoMemoryLimit(16);
    // The growth is counted from the present zoom, so the test fixes size and zoom first. At zoom
    // z the need is (1 + 2 * z * z) * 262,144 bytes: 3 units at zoom 1 and 73 at zoom 6, 70 more.
    VIEW_TRANSFORM t = panel->view()->viewTransform();
    t.setPictureSize(512, 512);
    t.setCaptureSize(512, 512);
    t.setZoom(1);
    panel->view()->setViewTransform(t);
    typeMagnification(6);
    RunTurns(10);
    EXPECT_DOUBLE_EQ(1, zoom());
    EXPECT_DOUBLE_EQ(1, panel->magnification()->getValue()) << "the field shows the zoom again";
    EXPECT_EQ(MessageLines(),
              (std::vector<std::string>{"Out of memory for complete operation.", "Decrease 'magn' value."}));
    // The refused attempt left zoom 1 in place, so the growth is 61.5 - 3 = 58.5 units, just under
    // the limit.
    typeMagnification(5.5);
    RunTurns(10);
    EXPECT_DOUBLE_EQ(5.5, zoom());
}

TEST_F(SceneToolBarTest, LoadSeriesRunsTheStationsSeriesCommand)
{
    // Static because the command is a lambda without captures; set to 0 again since it would keep
    // its count over a repeated run.
    static int runs = 0;
    runs = 0;
    SetPhotoSeriesCommand([] { ++runs; });
    button(17)->click();
    SetPhotoSeriesCommand(nullptr);
    EXPECT_EQ(1, runs);
    button(17)->click();  // without a command: nothing
    EXPECT_EQ(1, runs);
}

// The report printed without preview, with the template the preview
// stored last; none when the stored name is beyond 4096 bytes.
TEST_F(SceneToolBarTest, ReportPrintsWithTheStoredTemplate)
{
    static std::vector<std::string> printed;
    printed.clear();
    // A null name means that no template was found, and is logged as (none).
    SetSceneRoughReportPrinter([](bool preview, const char* name) {
        printed.push_back(std::string(preview ? "preview " : "print ") + (name ? name : "(none)"));
        return 1;
    });
    const char* root = "Software\\SceneToolBarTest";
    SetRegistryRoot(root);
    const std::string key = std::string(root) + "\\ReportParameters";
    // Removes the stored parameters. It runs before the first click as well as at the end, so
    // leftovers of an interrupted run cannot supply a template.
    auto clear = [&] {
        Registry registry;
        if (registry.open(0, root, 0)) {
            registry.deleteTree("ReportParameters");
            registry.close();
        }
    };
    clear();
    button(18)->click();
    {
        Registry registry;
        ASSERT_TRUE(registry.create(0, key.c_str(), 0));
        registry.writeDword(1, "RoughReportCategory");
        registry.writeString("Rough.rtf", "RoughReportTemplateFileName");
        registry.close();
    }
    button(18)->click();
    {
        Registry registry;
        ASSERT_TRUE(registry.create(0, key.c_str(), 0));
        // 5000 characters are over the limit, so this click has to report no template rather than
        // a shortened name.
        registry.writeString(std::string(5000, 'a').c_str(), "RoughReportTemplateFileName");
        registry.close();
    }
    button(18)->click();
    clear();
    SetRegistryRoot(nullptr);
    SetSceneRoughReportPrinter(nullptr);
    // The record below still has three entries, which shows that this click printed nothing.
    button(18)->click();  // without a printer: nothing
    EXPECT_EQ(printed, (std::vector<std::string>{"print (none)", "print Rough.rtf", "print (none)"}));
}

}  // namespace scene_tool_bar_test
