// The scene window: its OpenGL set-up (projection and lights), the mono
// fallback of a refused stereo mode, a context that cannot be made, the
// window mapping of model points, zoom and activation. Needs a display
// (skipped without one).

#include "GuiTestSupport.h"
#include "ToolkitComplaints.h"

#include "viewer/scene/CommandMenu.h"
#include "TestPanels.h"

#include "viewer/automation/MessageBoxes.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneLayers.h"
#include "viewer/scene/Scene3DDraw.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneView.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/VitrelApp.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/menu.h>

#include <GL/gl.h>

#include <cmath>
#include <future>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds one plain frame and one scene manager per test. Message boxes are answered at once and
// their texts kept in shown_, so a test can prove that the user was told something or nothing, and
// no box stops the run.
class SceneViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        // The skip returns from SetUp only. GoogleTest then leaves out the test body but still
        // calls TearDown, with frame_ null.
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        // The presenter captures this fixture, so TearDown has to take it away before the fixture
        // goes. Its IDOK answer stands for the user closing the box.
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int) {
            shown_.push_back(text);
            return IDOK;
        });
        frame_ = new wxFrame(nullptr, wxID_ANY, "scene", wxDefaultPosition, wxDefaultSize);
    }
    void TearDown() override
    {
        // Reached with a null frame after a skipped SetUp. Nothing was installed then, so there is
        // nothing to undo.
        if (!frame_)
            return;
        // The views refer to this fixture's scene manager: they go now, not
        // whenever the loop gets round to the frame's delayed deletion.
        frame_->DestroyChildren();
        DestroyAndWait(frame_);
        // The maker is set through a static function and would otherwise outlast the one test that
        // replaces it.
        SceneView::SetStereoSetterMaker(nullptr);
        SetMessageBoxPresenter(nullptr);
    }
    // A 400 x 300 view, shown, with its GL set up.
    SceneView* MakeView(int stereo = 0)
    {
        // Set before the view exists, so that whichever call first reads the mode through the
        // getter already finds the wanted one.
        stereo_ = stereo;
        auto* view = new SceneView(frame_, &manager_, nullptr,
                                   {[this] { return stereo_; }, [this](int mode) { stereo_ = mode; }});
        // The pixel numbers in the tests rest on this size: 300 rows show y from -1 to 1, which
        // makes 150 pixels to a unit, and 400 columns then show x from -4/3 to 4/3.
        frame_->SetClientSize(400, 300);
        view->SetSize(0, 0, 400, 300);
        frame_->Show();
        // wxWidgets can make a GL context current only on a window that is really on screen, so
        // the event loop runs until the view is shown at its full width. SetupOpenGL has to come
        // after this wait.
        RunUntil([view] { return view->IsShownOnScreen() && view->GetClientSize().x == 400; }, 2000);
        view->SetupOpenGL();
        return view;
    }

    wxFrame* frame_ = nullptr;
    SceneManager manager_;
    // The stereo setting behind the getter and setter given to each view. A view that cannot keep
    // the mode writes the one it fell back to in here.
    int stereo_ = 0;
    // Texts of the message boxes presented during the test, in order.
    std::vector<std::string> shown_;
};

TEST_F(SceneViewTest, ProjectionAndLightsAfterSetUp)
{
    SceneView* view = MakeView();
    ASSERT_TRUE(view->HasContext());
    EXPECT_TRUE(shown_.empty());
    GLdouble projection[16] = {};
    // OpenGL keeps matrices by columns, so elements 0, 5 and 10 are the x, y and z scales of an
    // orthographic projection: 2 / (8/3) = 0.75, 2 / 2 = 1 and -2 / 200 = -0.01.
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // x over -4/3..4/3, y over -1..1, depth over -100..100.
    EXPECT_NEAR(projection[0], 2.0 / (8.0 / 3.0), 1e-9);
    EXPECT_NEAR(projection[5], 1.0, 1e-9);
    EXPECT_NEAR(projection[10], -2.0 / 200.0, 1e-9);
    GLfloat position[4] = {}, diffuse[4] = {};
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(position[0], -10);
    EXPECT_FLOAT_EQ(position[1], 0);
    EXPECT_FLOAT_EQ(position[2], 10);
    // A w of 0 makes the light directional: the first three numbers are a direction, in eye
    // coordinates, and distance plays no part.
    EXPECT_FLOAT_EQ(position[3], 0);
    EXPECT_FLOAT_EQ(diffuse[0], 0.03f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT4));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    view->Draw3D();  // draws without elements
}

// Quad-buffer types need stereo buffers, which this display lacks.
TEST_F(SceneViewTest, ARefusedStereoModeFallsBackToMono)
{
    // Each round adds one more view to the same frame and manager. They all go together in
    // TearDown.
    for (int type : {4, 5}) {
        SCOPED_TRACE(type);
        SceneView* view = MakeView(type);
        EXPECT_TRUE(view->HasContext());
        EXPECT_EQ(view->GetCamera()->stereo, 0);
        // The camera and the stored setting must agree after the fallback, so the view has to
        // report mono through its setter too. No message box appears for it.
        EXPECT_EQ(stereo_, 0);
        EXPECT_TRUE(shown_.empty());
    }
}

TEST_F(SceneViewTest, WithoutAContextTheViewStaysWithoutOutput)
{
    // A maker that yields no setter leaves the view without a way to get a context, which stands
    // in for a failing OpenGL installation.
    SceneView::SetStereoSetterMaker([](wxGLCanvas*, wxGLContext**, int) { return nullptr; });
    SceneView* view = MakeView();
    EXPECT_FALSE(view->HasContext());
    EXPECT_EQ(shown_, std::vector<std::string>{"OpenGL initialization fails.\nSorry, the 3D-graphics output will be omitted."});
    // Drawing without a context has to be harmless, since repaints arrive whether or not the
    // set-up worked.
    view->Draw3D();
    // The view stays registered with the manager: it loses its output, not its place among the
    // scenes.
    EXPECT_EQ(manager_.GetSceneCount(), 1);
}

// A scene tool's white square, drawn through the anaglyph: the two eyes
// stand apart, so its left and right edges show one eye's colour only.
TEST_F(SceneViewTest, AnaglyphEyesShowTheToolsFiguresApart)
{
    SceneView* view = MakeView(1);
    ASSERT_TRUE(view->HasContext());
    EXPECT_EQ(view->GetCamera()->stereo, 1);
    EXPECT_EQ(stereo_, 1);
    // With a black background, any colour read back below comes from the square.
    std::fill(view->GetCamera()->backgroundColour, view->GetCamera()->backgroundColour + 3, 0.0);
    int passes = 0;
    // The tool is called once for each eye, so a single Draw3D gives two passes, and it has to add
    // its figure anew each time.
    view->SetTools3D([&passes](I3DSceneDraw& draw) {
        ++passes;
        // A failing ASSERT returns from this lambda only; the test itself goes on.
        ASSERT_NE(draw.Get3DContext(), nullptr);
        IRenderFacet* facet = draw.AddFigure()->AddFacet();
        // The corners run counterclockwise as seen from +z, in agreement with the normal set
        // below.
        for (const auto& corner : {DEVORU(-0.5, -0.5, 0), DEVORU(0.5, -0.5, 0), DEVORU(0.5, 0.5, 0), DEVORU(-0.5, 0.5, 0)})
            facet->AddVertex(&corner);
        const DEVORU normal(0, 0, 1);
        facet->SetNormal(&normal);
    });
    view->Draw3D();
    EXPECT_EQ(passes, 2);
    CSceneContext& context = view->GetViewport().GetSceneContext();
    EXPECT_EQ(context.GetKind(), 3);
    // Each eye has its own 3D context, and both cover the whole window: the anaglyph overlays full
    // pictures and does not split the area.
    for (int eye : {0, 1}) {
        EXPECT_EQ(context.Context3D(eye).GetCaptureStatus(), 0);
        int x, y, w, h;
        context.Get3DContextOf(eye)->GetViewportRect(&x, &y, &w, &h);
        EXPECT_EQ(w, 400);
        EXPECT_EQ(h, 300);
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(400) * 300 * 3);
    // The software renderer keeps the swapped frame in the back buffer.
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, as the buffer size of 400 * 300 * 3 bytes assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 400, 300, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // Sorts the lit pixels: red alone is seen by one eye, green or blue without red by the other,
    // and a mix by both. Black pixels count nowhere.
    int redOnly = 0, noRed = 0, both = 0;
    for (size_t i = 0; i < pixels.size(); i += 3) {
        const int r = pixels[i], g = pixels[i + 1], b = pixels[i + 2];
        redOnly += r > 0 && g == 0 && b == 0;
        noRed += r == 0 && (g > 0 || b > 0);
        both += r > 0 && (g > 0 || b > 0);
    }
    // The limits are deliberately loose. At 150 pixels to a unit the square covers about 150 x 150
    // = 22500 pixels, so 10000 shared ones leave room for the shift, while 100 on each side is
    // less than one column of its height.
    EXPECT_GE(redOnly, 100);
    EXPECT_GE(noRed, 100);
    EXPECT_GE(both, 100 * 100);
}

// The live render at full quality is supersampled, but eyes interlaced by
// rows are drawn directly: a square red for the first eye and green for the
// second shows alternating rows (averaged 2 x 2, or drawn without the
// stencil, they would mix or the second eye would cover every row).
TEST_F(SceneViewTest, InterlacedEyesKeepTheirRowsInTheFullQualityLiveRender)
{
    SceneView* view = MakeView(3);
    ASSERT_TRUE(view->HasContext());
    ASSERT_EQ(view->GetCamera()->stereo, 3);
    SceneCamera& camera = *view->GetCamera();
    std::fill(camera.backgroundColour, camera.backgroundColour + 3, 0.0);
    // Render mode 1 set to 7 is what makes a scene a live render; together with quality 2 it asks
    // for the path that would normally be supersampled.
    camera.SetRenderMode(1, 7);
    camera.renderQuality = 2;
    int passes = 0;
    view->SetTools3D([&passes](I3DSceneDraw& draw) {
        const float colours[2][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        IRenderFigure* figure = draw.AddFigure();
        // The counter runs on over both frames: passes 0 and 2 are red, 1 and 3 green. This holds
        // only while each frame draws exactly two eyes, the first one first, which the final count
        // of 4 confirms.
        figure->SetColour(colours[passes++ % 2]);
        IRenderFacet* facet = figure->AddFacet();
        for (const auto& corner : {DEVORU(-0.5, -0.5, 0), DEVORU(0.5, -0.5, 0), DEVORU(0.5, 0.5, 0), DEVORU(-0.5, 0.5, 0)})
            facet->AddVertex(&corner);
        const DEVORU normal(0, 0, 1);
        facet->SetNormal(&normal);
    });
    // The second frame shows that the row pattern does not depend on GL state being fresh:
    // anything left behind by the first would disturb it.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        SceneView::Frame shown;
        // DrawNow returns true when the view drew the picture itself, and then the frame holds its
        // size and its RGB bytes.
        ASSERT_TRUE(view->DrawNow(&shown));
        ASSERT_EQ(shown.width, 400);
        ASSERT_EQ(shown.height, 300);
        // The square's middle column, rows 100-199 of 300 (it spans 75-225).
        int red = 0, green = 0, alternating = 0;
        for (int row = 100; row < 200; ++row) {
            // Three bytes a pixel, at column 200 of each 400-pixel row: row 100 starts its pixel
            // at byte (100 * 400 + 200) * 3 = 120600.
            const unsigned char* p = &shown.rgb[(static_cast<size_t>(row) * 400 + 200) * 3];
            // The same column one row earlier in the buffer. It exists even in the first round,
            // because the loop starts at row 100.
            const unsigned char* above = p - 400 * 3;
            red += p[0] > p[1];
            green += p[1] > p[0];
            // Counts the changes of colour from row to row. All 100 rows must differ from their
            // predecessor, row 100 from row 99 included; 50 red and 50 green alone would also fit
            // two solid halves.
            alternating += (p[0] > p[1]) != (above[0] > above[1]);
        }
        EXPECT_EQ(red, 50);
        EXPECT_EQ(green, 50);
        EXPECT_EQ(alternating, 100);
    }
    // Two frames of two eyes. An extra supersampling pass or a skipped eye would show here.
    EXPECT_EQ(passes, 4);
}

TEST_F(SceneViewTest, WindowPointsZoomAndActivation)
{
    SceneView* view = MakeView();
    // An identity turn, no shift and scale 1 make model units equal to view units, so the pixels
    // below can be worked out by hand.
    view->GetCamera()->SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
    int x = 0, y = 0;
    ASSERT_TRUE(view->ProjectToWindow(DEVORU(0, 0, 0), &x, &y));
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    // From the centre (200, 150), one unit is 150 pixels: x = 200 + 150 = 350 and y = 150 - 150 =
    // 0, because window rows count downwards while model y goes up.
    view->ProjectToWindow(DEVORU(1, 1, 0), &x, &y);  // a corner of the unit square stays inside
    EXPECT_EQ(x, 350);
    EXPECT_EQ(y, 0);

    // One step multiplies the scale by the square root of 2, so two steps double it. Zooming out
    // divides by the same factor and leads back to 1 but for rounding, hence the tolerance.
    view->Zoom(true);
    EXPECT_NEAR(view->GetCamera()->GetConform().scale, std::sqrt(2.0), 1e-12);
    view->Zoom(false);
    EXPECT_NEAR(view->GetCamera()->GetConform().scale, 1.0, 1e-12);

    SceneView* second = MakeView();
    // Making another view does not take the activation away from the first.
    ASSERT_EQ(manager_.GetActiveScene(), view);
    wxCommandEvent activate(EVT_SCENE_VIEW_MESSAGE_1034);
    // The integer in the event chooses the action: 18 activates the view, while 17, used in a
    // later test, opens its context menu.
    activate.SetInt(18);
    second->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(manager_.GetActiveScene(), second);
    EXPECT_TRUE(second->IsActive());
    EXPECT_FALSE(view->IsActive());
}

}  // namespace

namespace {

// Compares two turns by what they do to the three axes, not by their stored numbers. A rotation is
// settled by the images of the axes, so two forms of the same turn count as equal.
bool SameTurn(const SPIN& a, const SPIN& b)
{
    for (const DEVORU& axis : {DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)})
        if (abs(a(axis) - b(axis)) > 1e-7)
            return false;
    return true;
}

// Holds the frame with four scenes under the program's main frame. Its stereo setting is a fixed 0
// whose setter does nothing, as these tests are about layout and commands.
class SceneFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        frame_ = new SceneFrame2(app->GetMainFrame(), "scenes", &manager_, nullptr,
                                 {[] { return 0; }, [](int) {}});
        frame_->Show();
        // The layout is taken as done once the fourth view is narrower than 512. Before that,
        // sizes and visibility are not settled.
        RunUntil([this] { return frame_->GetView(3)->GetSize().x < 512; }, 1000);
    }
    void TearDown() override
    {
        // Null after a skipped SetUp.
        if (!frame_)
            return;
        // The views refer to this fixture's scene manager: they go now, not
        // whenever the loop gets round to the frame's delayed deletion.
        frame_->DestroyChildren();
        DestroyAndWait(frame_);
    }

    SceneManager manager_;
    SceneFrame2* frame_ = nullptr;
};

TEST_F(SceneFrameTest, FourScenesInRowOrderWithTheirStartingTurns)
{
    ASSERT_EQ(manager_.GetSceneCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(manager_.GetScene(i), frame_->GetView(i));
    EXPECT_EQ(manager_.GetActiveScene(), frame_->GetView(0));
    EXPECT_EQ(frame_->GetSceneMode(), 3);
    // The starting turns: none, a quarter turn about y, a quarter turn about x, both in the
    // negative sense, and a sixth of a full turn about the diagonal (1, 1, 1).
    const SPIN starts[4] = {getIdentitySpin(), SPIN(DEVORU(0, 1, 0), -1.57079635), SPIN(DEVORU(1, 0, 0), -1.57079635),
                            SPIN(DEVORU(1, 1, 1), 1.0471975666666666)};
    for (int i = 0; i < 4; ++i) {
        const CONFORM view = frame_->GetView(i)->GetCamera()->GetConform();
        EXPECT_TRUE(SameTurn(view.spin, starts[i])) << i;
        EXPECT_NEAR(view.scale, 0.15, 1e-12);
        EXPECT_TRUE(frame_->GetView(i)->IsShown());
    }
}

// Makes its own frame instead of using the fixture, whose SetUp would have built the frame before
// the complaints are being collected.
TEST(SceneFrameToolkitTest, AFrameComesAndGoesWithoutToolkitComplaints)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetMainFrame())
        GTEST_SKIP() << "no display";
    SceneManager manager;
    // Has to exist before the frame and outlive its destruction, so that messages from both ends
    // of the frame's life are caught.
    ToolkitComplaints complaints;
    auto* frame = new SceneFrame2(app->GetMainFrame(), "scenes", &manager, nullptr, {[] { return 0; }, [](int) {}});
    frame->Show();
    RunUntil([frame] { return frame->GetView(3)->GetSize().x < 512; }, 1000);
    // The layer buttons' window ids are the toolkit's own.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < SceneView::LAYER_BUTTONS; ++b)
            EXPECT_LT(frame->GetView(i)->GetLayerButton(b)->GetId(), 0x7fff);
    // The views go while the local manager they refer to is still alive.
    frame->DestroyChildren();
    DestroyAndWait(frame);
    for (const std::string& message : complaints.messages)
        ADD_FAILURE() << message;
}

TEST_F(SceneFrameTest, OneSceneModeShowsTheActiveSceneAlone)
{
    // The active scene is chosen first, because one-scene mode shows whichever scene is active
    // when it is switched on.
    manager_.SetActiveScene(frame_->GetView(2));
    frame_->SetSceneMode(0);
    EXPECT_EQ(frame_->GetShownScene(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame_->GetView(i)->IsShown(), i == 2) << i;
    // The single view fills the whole client area of its parent, where it had a quarter of the
    // layout before.
    EXPECT_EQ(frame_->GetView(2)->GetSize(), frame_->GetView(2)->GetParent()->GetClientSize());

    // Activating scene 4 shows it instead; again leaves it active.
    wxCommandEvent activate(wxEVT_MENU, SceneFrame2::CMD_ACTIVATE_SCENE_FIRST + 3);
    frame_->GetEventHandler()->ProcessEvent(activate);
    // Sent twice on purpose: the command activates and must not act as a toggle that would leave
    // no scene active.
    frame_->GetEventHandler()->ProcessEvent(activate);
    EXPECT_EQ(manager_.GetActiveScene(), frame_->GetView(3));
    EXPECT_TRUE(frame_->GetView(3)->IsShown());
    EXPECT_FALSE(frame_->GetView(2)->IsShown());

    frame_->SetSceneMode(7);  // taken as 3: all four again
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(frame_->GetView(i)->IsShown()) << i;
}

TEST_F(SceneFrameTest, TwoScenesAndCustomModeAreNeverEnabled)
{
    // Runs in both usable modes, since the enabled state must be the same in each while the check
    // mark moves with the mode.
    for (unsigned mode : {3u, 0u}) {
        frame_->SetSceneMode(mode);
        for (int i = 0; i < 4; ++i) {
            // A fresh event for each command, because the handler leaves its answer in the event
            // itself.
            wxUpdateUIEvent update(SceneFrame2::CMD_SCENE_MODE_FIRST + i);
            frame_->GetEventHandler()->ProcessEvent(update);
            // Only mode 0 (one scene) and mode 3 (four scenes) can be chosen; 1 and 2 stay
            // disabled whatever is shown.
            EXPECT_EQ(update.GetEnabled(), i == 0 || i == 3) << mode << " " << i;
            EXPECT_EQ(update.GetChecked(), i == static_cast<int>(mode)) << mode << " " << i;
        }
    }
}

TEST_F(SceneFrameTest, ThePhotoListPageReplacesTheScenesAndGivesThemBack)
{
    // The same frame through its interface: SwitchView and SetPage both change the page, and
    // GetViewKind reports it.
    SceneFrameFace* face = frame_;
    EXPECT_FALSE(face->SwitchView(2));
    EXPECT_FALSE(frame_->SetPage(2));
    EXPECT_FALSE(frame_->SetPage(3));
    EXPECT_TRUE(frame_->SetPage(0));  // already shown
    // Without a photo list the page cannot be made: the scenes stay.
    EXPECT_FALSE(frame_->SetPage(1));
    EXPECT_EQ(face->GetViewKind(), 0);
    EXPECT_TRUE(frame_->GetView(0)->IsShownOnScreen());

    wxWindow* made = nullptr;
    // The maker stands in for the photo list with an empty panel made without an id of its own,
    // and keeps the pointer so that the test can look at it.
    SetScenePageMaker([&made](wxWindow* frame) { return made = new wxPanel(frame); });
    manager_.SetActiveScene(frame_->GetView(1));
    frame_->SetSceneMode(0);
    ASSERT_TRUE(face->SwitchView(1));
    ASSERT_NE(made, nullptr);
    // The panel was made with no particular id, so the frame must have given it this one.
    EXPECT_EQ(made->GetId(), SceneFrame2::PAGE_WINDOW_ID);
    EXPECT_TRUE(made->IsShown());
    // Scene 2 is hidden through its page, although it is still the active scene of the one-scene
    // layout.
    EXPECT_FALSE(frame_->GetView(1)->IsShownOnScreen());
    EXPECT_EQ(face->GetViewKind(), 1);
    // Scenes are not activated behind the page.
    wxCommandEvent activate(wxEVT_MENU, SceneFrame2::CMD_ACTIVATE_SCENE_FIRST + 3);
    frame_->GetEventHandler()->ProcessEvent(activate);
    // The command for scene 4 was sent while the page covers the scenes, and scene 2 is still
    // active.
    EXPECT_EQ(manager_.GetActiveScene(), frame_->GetView(1));
    wxUpdateUIEvent update(SceneFrame2::CMD_ACTIVATE_SCENE_FIRST);
    frame_->GetEventHandler()->ProcessEvent(update);
    EXPECT_FALSE(update.GetEnabled());

    ASSERT_TRUE(frame_->SetPage(0));
    EXPECT_FALSE(made->IsShown());
    EXPECT_TRUE(frame_->GetView(1)->IsShownOnScreen());  // the one-scene layout is back
    EXPECT_FALSE(frame_->GetView(0)->IsShown());
    ASSERT_TRUE(frame_->SetPage(1));  // made once
    // The pages beside the frame's dialogs (the scene selector).
    size_t pages = 0;
    for (wxWindow* child : frame_->GetChildren())
        pages += child->IsTopLevel() ? 0 : 1;
    // One page for the scenes and one for the photo list. Had the second SetPage(1) made another
    // panel, there would be three.
    EXPECT_EQ(pages, 2u);
    frame_->SetPage(0);
    // The maker is global and refers to a local variable, so it must not stay installed after this
    // test.
    SetScenePageMaker(nullptr);
}

// A workspace stand-in that keeps the frame's switches.
class SwitchHost final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return mode; }
    bool BroadcastSceneEvent(int, intptr_t) override { return true; }
    void SetLayoutViewSwitch(bool on) override { viewSwitches.push_back(on); }
    // Answers for the one code the frame's switch uses; any other reads as 0.
    int GetWorkspaceOption(int code) const override { return code == 0x80000 && option ? 1 : 0; }
    // Codes other than 0x80000 leave the option as it is.
    void SetWorkspaceOption(int code, int on) override { option = code == 0x80000 ? on != 0 : option; }
    bool GetLayoutSwitch(int which) const override { return which == 4 ? switch4 : switch2; }
    // Number 4 picks switch4, and any other number picks switch2.
    void SetLayoutSwitch(int which, bool on) override { (which == 4 ? switch4 : switch2) = on; }
    int mode = 0;
    // The two layout switches start out different, so a command that flips either of them is seen:
    // switch4 goes from false to true and switch2 from true to false.
    bool option = false, switch4 = false, switch2 = true;
    // Keeps each call in order, not just the last state, so that a missing or doubled call shows.
    std::vector<bool> viewSwitches;
};

TEST_F(SceneFrameTest, SwitchCommandsGoToTheLayoutAndTheWorkspace)
{
    SwitchHost host;
    // The manager keeps a pointer to this local host. It is taken away at the end of the test,
    // because the frame and its views live until TearDown.
    manager_.SetHost(&host);
    auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
    };
    // Asks the frame for a command's state the way the toolkit does for menus, and returns it as
    // (checked, enabled).
    auto update = [this](int id) {
        wxUpdateUIEvent event(id);
        frame_->GetEventHandler()->ProcessEvent(event);
        return std::make_pair(event.GetChecked(), event.GetEnabled());
    };
    // These two commands are not toggles: the first always switches on and the second off, as the
    // recorded pair shows.
    command(33408);
    command(33409);
    EXPECT_EQ(host.viewSwitches, (std::vector<bool>{true, false}));
    command(33627);
    EXPECT_TRUE(host.option);
    EXPECT_TRUE(update(33627).first);
    // The switch flips although the work mode is still 0. The mode governs the enabled state of
    // the menu entry, not the command itself.
    command(34715);
    EXPECT_TRUE(host.switch4);
    EXPECT_EQ(update(34715), std::make_pair(true, false));  // enabled only in work mode 1
    host.mode = 1;
    EXPECT_EQ(update(34715), std::make_pair(true, true));
    command(34716);
    EXPECT_FALSE(host.switch2);
    manager_.SetHost(nullptr);
}

TEST(WorkSpaceSwitchTest, TheWorkspaceKeepsTheFramesSwitches)
{
    ListeningWorkSpace listening;
    WorkSpace* workspace = listening.Get();
    // The tests go through the host interface, as the frame does, and then look at the workspace's
    // own accessors to see where the value ended up.
    SceneHost* host = workspace;
    host->SetWorkspaceOption(0x80000, 1);
    EXPECT_EQ(host->GetWorkspaceOption(0x80000), 1);
    uint8_t flag = 0;
    // The option 0x80000 is a flag among the workspace's properties, not one of its integer
    // options, so the same value can be read back as a byte.
    EXPECT_TRUE(workspace->GetProperty(0x80000, flag));
    EXPECT_EQ(flag, 1);
    host->SetWorkspaceOption(0x80000, 0);
    EXPECT_EQ(host->GetWorkspaceOption(0x80000), 0);
    // Other ids keep integers; an unset one reads 0.
    EXPECT_EQ(host->GetWorkspaceOption(7), 0);
    host->SetWorkspaceOption(7, 42);
    EXPECT_EQ(workspace->GetOption(7), 42);
    // Without a document there is no model to show photos of.
    EXPECT_EQ(host->GetSceneModel(), nullptr);
    EXPECT_EQ(host->GetSceneModeState(), workspace->GetLayout()->GetModeState());
    // The view switch ends up as the layout's option 6, as 0 or 1.
    host->SetLayoutViewSwitch(false);
    EXPECT_EQ(workspace->GetLayout()->GetOption6(), 0);
    host->SetLayoutViewSwitch(true);
    EXPECT_EQ(workspace->GetLayout()->GetOption6(), 1);
}

TEST_F(SceneFrameTest, TheSelectorsChoiceShowsThatSceneInOneSceneMode)
{
    wxCommandEvent chosen(wxEVT_MENU, SceneFrame2::CMD_SCENE_SELECTOR);
    // The chosen scene's index travels as the event's integer, counted from 0.
    chosen.SetInt(2);
    frame_->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(manager_.GetActiveScene(), frame_->GetView(0));  // four scenes: nothing
    frame_->SetSceneMode(0);
    // The same event is sent again: only the mode has changed, so the mode alone decides whether
    // the choice counts.
    frame_->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(manager_.GetActiveScene(), frame_->GetView(2));
    EXPECT_TRUE(frame_->GetView(2)->IsShown());
    EXPECT_FALSE(frame_->GetView(0)->IsShown());
    // There is no scene 9. The choice is dropped and the shown scene stays.
    chosen.SetInt(9);
    frame_->GetEventHandler()->ProcessEvent(chosen);
    EXPECT_EQ(frame_->GetShownScene(), 2);
    // Commands of other windows are taken and ignored while the frame is active.
    for (int id : {32861, 32875, 33014, 33016, 33220, 33500}) {
        wxCommandEvent ignored(wxEVT_MENU, id);
        // True means that some handler took the event, even though nothing visible follows from
        // it.
        EXPECT_TRUE(frame_->GetEventHandler()->ProcessEvent(ignored)) << id;
    }
}

}  // namespace

namespace {

TEST_F(SceneViewTest, TheSpinTestTurnsOnATimerUntilAKeyStopsIt)
{
    SceneView* view = MakeView();
    // Kept to prove at the end that the view really turned.
    const SPIN start = view->GetCamera()->GetConform().spin;
    wxCommandEvent spin(wxEVT_MENU, SceneView::CMD_SPIN_TEST);
    view->GetEventHandler()->ProcessEvent(spin);
    ASSERT_TRUE(view->IsSpinning());
    // The GUI keeps running while it turns.
    ASSERT_TRUE(RunUntil([view] { return view->SpinTurnsDone() >= 3; }, 2000));
    // The event carries no key code, so the stop does not depend on which key is pressed.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    view->GetEventHandler()->ProcessEvent(key);
    EXPECT_FALSE(view->IsSpinning());
    const int done = view->SpinTurnsDone();
    // The condition never becomes true, so the loop runs its full time. A timer still alive would
    // use it to add turns.
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(view->SpinTurnsDone(), done);
    // Some turn was not the identity (the steps are random, rarely all zero).
    for (int i = 0; i < 20; ++i)
        view->SpinStep();
    EXPECT_FALSE(SameTurn(start, view->GetCamera()->GetConform().spin));
}

}  // namespace

namespace {

TEST(SupersampleTest, EachPixelIsTheMeanOfItsBlock)
{
    // Two output pixels of two channels from a 4 x 2 image.
    const uint8_t large[] = {
        10, 0, 20, 1, 255, 7, 255, 7,   // row 0
        30, 2, 41, 3, 255, 7, 254, 8,   // row 1
    };
    uint8_t out[4] = {};
    // The sizes are those of the output: 2 x 1 pixels of 2 channels. The input is twice as wide
    // and high, which makes 4 * 2 = 8 bytes a row.
    AverageBlocks2x2(large, 2, 1, 2, out);
    // The mean is cut off, not rounded: 101 / 4 = 25.25 gives 25.
    EXPECT_EQ(out[0], (10 + 20 + 30 + 41) >> 2);
    EXPECT_EQ(out[1], (0 + 1 + 2 + 3) >> 2);
    // The sum is 1019 and the result 254. Adding up in a byte would overflow, so this pixel checks
    // that the sum is kept in a wider type.
    EXPECT_EQ(out[2], (255 * 3 + 254) >> 2);
    EXPECT_EQ(out[3], (7 * 3 + 8) >> 2);
}

TEST_F(SceneViewTest, SupersampledDrawingShowsTheBackground)
{
    SceneView* view = MakeView();
    ASSERT_TRUE(view->HasContext());
    view->GetCamera()->backgroundColour[0] = 1.0;
    // glGetError hands out recorded errors one at a time. Emptying them first makes sure that an
    // error found below comes from the supersampled drawing.
    while (glGetError() != GL_NO_ERROR) {
    }
    ASSERT_TRUE(view->Draw3DSupersampled());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    GLint viewport[4] = {};
    // Supersampling draws at twice the window's size, so the viewport has to be put back to 400 x
    // 300 for whatever draws next.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
}

}  // namespace

namespace {

TEST_F(SceneFrameTest, ViewParametersAreTheCamerasRenderModes)
{
    SceneView* view = frame_->GetView(3);
    view->SetViewParameter(1, 7);
    EXPECT_EQ(view->GetCamera()->GetRenderMode(1), 7);
    EXPECT_EQ(view->GetViewParameter(1), 7);
    view->SetViewParameter(1, 8);  // out of range: kept
    EXPECT_EQ(view->GetViewParameter(1), 7);
    // Set on the camera and read through the view: there is one store behind both, with no copy
    // that could fall behind.
    view->GetCamera()->SetRenderMode(3, 5);
    EXPECT_EQ(view->GetViewParameter(3), 5);
    EXPECT_EQ(view->GetViewParameter(4), 0);
    // Scene 4 counts as a live render because its mode 1 is 7. The other three have not been
    // switched over.
    ASSERT_EQ(frame_->GetLiveRenderScenes().size(), 1u);
}

TEST_F(SceneFrameTest, LightingPresetsGoToTheLiveRenderScenes)
{
    auto command = [this](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        frame_->GetEventHandler()->ProcessEvent(event);
    };
    // A preset is applied to live-render scenes only, so with none of them the command leaves
    // every scene at its starting lighting of 1.
    command(33044);  // no live render: nothing changes
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame_->GetView(i)->GetCamera()->lightingType, 1);

    frame_->GetView(1)->GetCamera()->SetRenderMode(1, 7);
    frame_->GetView(3)->GetCamera()->SetRenderMode(1, 7);
    ASSERT_EQ(frame_->GetLiveRenderScenes().size(), 2u);
    command(33044);
    // Command 33044 stands for preset 5. Both live renders take it, whether active or not, and
    // scene 1 is left alone.
    EXPECT_EQ(frame_->GetView(1)->GetCamera()->lightingType, 5);
    EXPECT_EQ(frame_->GetView(3)->GetCamera()->lightingType, 5);
    EXPECT_EQ(frame_->GetView(0)->GetCamera()->lightingType, 1);
    command(33046);  // maps to no preset
    EXPECT_EQ(frame_->GetView(1)->GetCamera()->lightingType, 5);

    wxUpdateUIEvent update(33044);
    frame_->GetEventHandler()->ProcessEvent(update);
    EXPECT_TRUE(update.GetChecked());
    EXPECT_TRUE(update.GetEnabled());
    wxUpdateUIEvent none(33046);
    frame_->GetEventHandler()->ProcessEvent(none);
    EXPECT_FALSE(none.GetEnabled());
    // The check mark follows the first live-render scene.
    frame_->GetView(3)->GetCamera()->lightingType = 1;
    wxUpdateUIEvent first(33044), second(33040);
    frame_->GetEventHandler()->ProcessEvent(first);
    frame_->GetEventHandler()->ProcessEvent(second);
    EXPECT_TRUE(first.GetChecked());
    EXPECT_FALSE(second.GetChecked());
    // The ids and the presets do not run in step, so the mapping has to be a table: 33041 gives 3
    // and 33047 gives 9. An id without a preset gives 0.
    for (const auto& [id, preset] : std::vector<std::pair<int, int>>{{33040, 1}, {33041, 3}, {33047, 9}, {33050, 10}, {33051, 0}})
        EXPECT_EQ(SceneFrame2::LightingPresetOf(id), preset) << id;
}

}  // namespace

namespace {

// Three layers of a square outline; layer 1 has none.
class TestLayers final : public SceneLayerSource {
public:
    TestLayers()
    {
        // The outline's vertex indices: the loop returns to vertex 0 to close the square, and
        // 0xFFFF ends the list.
        static const uint16_t loops[] = {0, 1, 2, 3, 0, 0xFFFF};
        square_ = std::make_unique<POLYHEDRON>(loops);
        const DEVORU corners[4] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0)};
        for (int i = 0; i < 4; ++i)
            square_->vertices[i] = corners[i];
        // The planes are worked out from the vertices, so this has to follow the loop that fills
        // them in.
        square_->computeSidePlanes();
    }
    bool LayersShown() const override { return shown; }
    int GetLayerCount() const override { return 3; }
    SceneLayerInfo GetLayer(int index) const override
    {
        SceneLayerInfo info;
        info.shown = true;
        // Layer 1 is reported as shown but without an outline, so a missing button can only be due
        // to the missing outline. The pointer is lent; square_ stays the owner.
        info.outline = index == 1 ? nullptr : square_.get();
        // The index is part of the name, so layer 2 reads "0.1232 ct" and a button carrying the
        // wrong layer's name is noticed.
        info.name = "0.123" + std::to_string(index) + " ct";
        info.anchor = DEVORU(0.1 * index, 0, 0);
        return info;
    }
    int GetSelectedLayer() const override { return selected; }
    // Only records the call and leaves the selection alone, so the test decides itself when the
    // selected layer changes.
    void ToggleLayer(int index) override { toggled.push_back(index); }

    bool shown = true;
    int selected = -1;
    std::vector<int> toggled;

private:
    std::unique_ptr<POLYHEDRON> square_;
};

TEST_F(SceneViewTest, LayerOutlinesAndTheirButtons)
{
    TestLayers layers;
    manager_.SetLayerSource(&layers);
    SceneView* view = MakeView();
    // The buttons are brought up to date by drawing, so every change to the layer source below is
    // followed by a Draw3D before the buttons are checked.
    view->Draw3D();
    // Layers 0 and 2 have outlines: their buttons carry their names.
    EXPECT_TRUE(view->GetLayerButton(0)->IsShown());
    EXPECT_FALSE(view->GetLayerButton(1)->IsShown());
    EXPECT_TRUE(view->GetLayerButton(2)->IsShown());
    EXPECT_EQ(view->GetLayerButton(2)->GetLabel(), "0.1232 ct");
    EXPECT_FALSE(view->GetLayerButton(2)->GetValue());
    for (int i = 3; i < SceneView::LAYER_BUTTONS; ++i)
        EXPECT_FALSE(view->GetLayerButton(i)->IsShown()) << i;

    // With layer 2 selected only it, reading "Unselect", checked.
    layers.selected = 2;
    view->Draw3D();
    EXPECT_FALSE(view->GetLayerButton(0)->IsShown());
    EXPECT_TRUE(view->GetLayerButton(2)->IsShown());
    EXPECT_EQ(view->GetLayerButton(2)->GetLabel(), "Unselect");
    EXPECT_TRUE(view->GetLayerButton(2)->GetValue());

    wxCommandEvent press(wxEVT_TOGGLEBUTTON, view->GetLayerButton(2)->GetId());
    // An event made by hand has no sender. It is filled in as the toolkit would do for a real
    // press, so that a handler can tell which button it was.
    press.SetEventObject(view->GetLayerButton(2));
    view->GetLayerButton(2)->GetEventHandler()->ProcessEvent(press);
    // The button hands over its layer's index, even while its label reads "Unselect".
    EXPECT_EQ(layers.toggled, std::vector<int>{2});

    // Another mode state: no buttons at all.
    layers.shown = false;
    view->Draw3D();
    EXPECT_FALSE(view->GetLayerButton(2)->IsShown());
    // The source is a local of this test, while the views live until TearDown.
    manager_.SetLayerSource(nullptr);
}

}  // namespace

namespace {

// Records the menu it would track instead of tracking it.
class MenuRecordingView final : public SceneView {
public:
    using SceneView::SceneView;
    std::vector<std::string> titles;
    // The commands of the first submenu in menu order, with 0 for a separator.
    std::vector<int> lightingIds;
    wxPoint point{-1, -1};

protected:
    // Takes the place of the call that would show the menu and wait for the user. The menu belongs
    // to this method once it is passed in, so everything needed is copied out before it is
    // deleted.
    void TrackContextMenu(CommandMenu* menu, const wxPoint& at) override
    {
        point = at;
        for (wxMenuItem* item : menu->GetMenuItems())
            titles.push_back(item->GetItemLabelText().ToStdString());
        // Each item stands for its command under an id the toolkit accepts.
        for (wxMenuItem* item : menu->GetMenuItems()[0]->GetSubMenu()->GetMenuItems()) {
            // Commands such as 33040 lie above 0x7fff = 32767, so an item carries a smaller id and
            // CommandOf leads back to the command.
            EXPECT_LT(item->GetId(), 0x7fff);
            lightingIds.push_back(item->IsSeparator() ? 0 : menu->CommandOf(item->GetId()));
        }
        delete menu;
    }
};

TEST_F(SceneViewTest, Message1034OpensTheContextMenuAtItsPoint)
{
    // Made directly and not through MakeView: the menu needs neither a drawn window nor OpenGL,
    // and the class is a different one.
    auto* view = new MenuRecordingView(frame_, &manager_, nullptr, {[] { return 0; }, [](int) {}});
    wxCommandEvent open(EVT_SCENE_VIEW_MESSAGE_1034);
    open.SetInt(17);
    view->GetEventHandler()->ProcessEvent(open);
    // Without a record in the event the menu opens at a fixed point.
    EXPECT_EQ(view->point, wxPoint(10, 10));
    // Checked before the second opening, which appends the same entries once more.
    EXPECT_EQ(view->titles, (std::vector<std::string>{"Lighting", "Diamond View"}));
    EXPECT_EQ(view->lightingIds, (std::vector<int>{33040, 33042, 33041, 33047, 33050, 0, 33043, 33044, 33045, 33048, 33049}));

    // Elements 1 and 2 of the record are the point, here x = 30 and y = 40.
    int32_t record[3] = {0, 30, 40};
    open.SetClientData(record);
    view->GetEventHandler()->ProcessEvent(open);
    EXPECT_EQ(view->point, wxPoint(30, 40));
}

}  // namespace

namespace {

TEST_F(SceneViewTest, TheViewportSeesTheWindowsCommandsFirst)
{
    SceneView* view = MakeView();
    // The viewport's handler is on top of the window's handler chain, so events sent to the window
    // meet it first.
    EXPECT_EQ(view->GetEventHandler(), view->GetViewportHandler());
    const double before = view->GetCamera()->GetConform().scale;
    int seen = 0;
    // The bound handler does not call Skip, so the event ends there and the view's own zoom never
    // sees it: the scale stays as it was.
    view->GetViewportHandler()->Bind(wxEVT_MENU, [&seen](wxCommandEvent&) { ++seen; }, SceneView::CMD_ZOOM_IN);
    wxCommandEvent zoom(wxEVT_MENU, SceneView::CMD_ZOOM_IN);
    view->GetEventHandler()->ProcessEvent(zoom);
    EXPECT_EQ(seen, 1);
    EXPECT_DOUBLE_EQ(view->GetCamera()->GetConform().scale, before);

    // What the viewport leaves goes on to the view's own handlers.
    wxCommandEvent zoomOut(wxEVT_MENU, SceneView::CMD_ZOOM_OUT);
    view->GetEventHandler()->ProcessEvent(zoomOut);
    EXPECT_NEAR(view->GetCamera()->GetConform().scale, before / std::sqrt(2.0), 1e-12);
}

TEST_F(SceneViewTest, ARepaintFindingTheLockHeldDrawsOnceItIsFree)
{
    SceneView* view = MakeView();
    ASSERT_TRUE(view->HasContext());
    int passes = 0;
    // Counts the tool calls, which come only when a frame is really drawn.
    view->SetTools3D([&passes](I3DSceneDraw&) { ++passes; });
    // Another thread fills images (the GUI thread itself may take the
    // recursive lock again).
    std::promise<void> held, done;
    // The thread takes the lock, reports through held that it has it, and keeps it until done is
    // set. The two promises fix the order without relying on timing.
    std::thread filler([&] {
        std::lock_guard<std::recursive_mutex> filling(view->GetLock());
        held.set_value();
        done.get_future().wait();
    });
    // Without this wait the repaint might come before the thread has the lock and would simply
    // draw.
    held.get_future().wait();
    view->Refresh(false);
    // Refresh only marks the window as needing a repaint; Update asks for it at once, while the
    // lock is held.
    view->Update();
    RunUntil([view] { return view->IsRepaintPending(); }, 500);
    EXPECT_TRUE(view->IsRepaintPending());
    // The repaint neither drew nor waited for the lock. Waiting would have hung the test, since
    // the GUI thread is the one that lets the other thread go.
    EXPECT_EQ(passes, 0);
    done.set_value();
    filler.join();
    // No further Refresh is sent: the pending repaint has to carry itself out once the lock is
    // free.
    EXPECT_TRUE(RunUntil([&passes, view] { return passes > 0 && !view->IsRepaintPending(); }, 2000));
}

// A document whose end is seen, holding the tree its windows show.
class WatchedDoc : public wxDocument {
public:
    explicit WatchedDoc(bool* gone) : gone_(gone) {}
    // Writes through the pointer, so the flag has to outlive the document.
    ~WatchedDoc() override { *gone_ = true; }
    // Ends with the document, so windows that show the tree must have let it go by then.
    TreeModel tree;

private:
    bool* gone_;
};

}  // namespace

TEST_F(SceneFrameTest, WithoutAWorkspaceTheSceneModeStays)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    // Starts with a value that no step below expects, so that reading 1 or 3 proves that it was
    // written.
    WriteProfileInt("WorkSpace", "SceneMode", 7);
    frame_->SetSceneMode(1);
    EXPECT_EQ(GetProfileInt("WorkSpace", "SceneMode", -1), 1);
    // A number beyond the known modes becomes 3, and it is the corrected number that is stored.
    frame_->SetSceneMode(9);
    EXPECT_EQ(frame_->GetSceneMode(), 3);
    EXPECT_EQ(GetProfileInt("WorkSpace", "SceneMode", -1), 3);

    auto* alone = new SceneFrame2(app->GetMainFrame(), "alone", nullptr, nullptr, {[] { return 0; }, [](int) {}});
    // Without a manager the request is refused altogether: the frame keeps its four scenes and the
    // stored mode is not touched.
    alone->SetSceneMode(0);
    EXPECT_EQ(alone->GetSceneMode(), 3);
    EXPECT_EQ(GetProfileInt("WorkSpace", "SceneMode", -1), 3);
    alone->Destroy();
}

namespace {

// Opens the frame on a document, with its first view already made. The tests end the frame or the
// document themselves, and gone_ tells when the document's destructor has run.
class SceneDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app_ = dynamic_cast<CVitrelApp*>(wxTheApp);
        if (!app_ || !app_->GetMainFrame())
            GTEST_SKIP() << "no display";
        doc_ = new WatchedDoc(&gone_);
        auto* first = new SceneDocView();
        // Also enters the view in the document's list, where the frame's other three join it.
        first->SetDocument(doc_);
        frame_ = new SceneFrame2(app_->GetMainFrame(), "doc", &manager_, &doc_->tree, {[] { return 0; }, [](int) {}},
                                 doc_, first);
        frame_->Show();
    }
    // Only gives the event loop a moment for deletions still under way; there is no frame to
    // destroy here, since each test has closed its own.
    void TearDown() override { RunUntil([] { return false; }, 20); }

    CVitrelApp* app_ = nullptr;
    SceneManager manager_;
    bool gone_ = false;
    WatchedDoc* doc_ = nullptr;
    SceneFrame2* frame_ = nullptr;
};

TEST_F(SceneDocTest, EachWindowIsAViewOfTheDocument)
{
    EXPECT_EQ(doc_->GetViews().GetCount(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(frame_->GetView(i)->GetDocument(), doc_) << i;
    // The frame's own document view is that of its first scene.
    EXPECT_EQ(frame_->GetView(), frame_->GetView(0)->GetDocView());
    // Closing the document takes its windows with it.
    ASSERT_TRUE(doc_->DeleteAllViews());
    EXPECT_TRUE(gone_);
    // The windows are deleted later than the document, from the event loop, so their leaving the
    // manager has to be waited for.
    EXPECT_TRUE(RunUntil([this] { return manager_.GetSceneCount() == 0; }, 2000));
}

TEST_F(SceneDocTest, CommandsOfTheDocumentReachTheActiveScenesController)
{
    wxView* view = frame_->GetView();
    wxCommandEvent rotate(wxEVT_MENU, 32849);
    // The command is sent to the document's view, not to a scene window, and still takes effect on
    // the scenes.
    EXPECT_TRUE(view->ProcessEvent(rotate));
    EXPECT_EQ(manager_.GetMouseSetting(), 1);
    // The active scene's controller answers: scene 3 toggles itself off.
    manager_.SetActiveScene(frame_->GetView(2));
    wxCommandEvent toggle(wxEVT_MENU, 32791);
    // Goes through the view of scene 1 although scene 3 is active: the receiver is looked up when
    // the command comes, not fixed to the view that takes it.
    EXPECT_TRUE(view->ProcessEvent(toggle));
    // Having no active scene is a permitted state.
    EXPECT_EQ(manager_.GetActiveScene(), nullptr);
    ASSERT_TRUE(frame_->Close(true));
    EXPECT_TRUE(RunUntil([this] { return gone_ && manager_.GetSceneCount() == 0; }, 2000));
}

TEST_F(SceneDocTest, ClosingTheFrameEndsTheDocumentAfterItsWindowsLetTheTreeGo)
{
    ASSERT_TRUE(frame_->Close(true));
    // Both ends are awaited together: the document is gone and all four scenes have left the
    // manager.
    EXPECT_TRUE(RunUntil([this] { return gone_ && manager_.GetSceneCount() == 0; }, 2000));
}

}  // namespace

namespace {

TEST_F(SceneViewTest, TheActiveSceneIsFramedInBlue)
{
    SceneView* view = MakeView();
    ASSERT_TRUE(view->HasContext());
    std::fill(view->GetCamera()->backgroundColour, view->GetCamera()->backgroundColour + 3, 0.0);
    // Reads one pixel of the back buffer, with GL coordinates that start at the bottom left.
    // Packing alignment 1 keeps the read within the three bytes.
    auto pixel = [](int x, int y) {
        unsigned char rgb[3] = {};
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return wxColour(rgb[0], rgb[1], rgb[2]);
    };
    const wxColour blue(50, 50, 250), black(0, 0, 0);
    view->SetActive(false);
    view->Draw3D();
    // Half-way up the left edge, away from the corners, so that only the left line of the frame
    // can colour it.
    EXPECT_EQ(pixel(0, 150), black);
    view->SetActive(true);
    view->Draw3D();
    // GL rows count from the bottom: window row 0 is GL row 299.
    EXPECT_EQ(pixel(0, 150), blue);    // left edge, one pixel
    EXPECT_EQ(pixel(1, 150), black);
    EXPECT_EQ(pixel(399, 150), blue);  // right edge, two pixels
    EXPECT_EQ(pixel(398, 150), blue);
    EXPECT_EQ(pixel(397, 150), black);
    EXPECT_EQ(pixel(200, 299), blue);  // top
    EXPECT_EQ(pixel(200, 298), black);
    EXPECT_EQ(pixel(200, 0), blue);    // bottom, two pixels
    EXPECT_EQ(pixel(200, 1), blue);
    EXPECT_EQ(pixel(200, 2), black);
}

// The HDR panel as the rendering plug-in makes it: a child window, shown
// from its creation, that records the host's events.
class RecordingPanel final : public IVitrelCustomPanel {
public:
    // The window is made as a child of the given parent and, as a plain wxWidgets child, is
    // visible at once.
    explicit RecordingPanel(wxWindow* parent) : window_(new wxWindow(parent, wxID_ANY)) {}
    int AddRef() override { return ++refs_; }
    // The last release destroys the window and then the object. The count is copied first, since
    // no member may be read after the delete.
    int Release() override
    {
        const int left = --refs_;
        if (left == 0) {
            window_->Destroy();
            delete this;
        }
        return left;
    }
    int GetVersion() override { return 1; }
    const GUID* GetGuid() override { return nullptr; }
    wxWindow* GetWnd() override { return window_; }
    // The parameter is a pointer to a number or null. The number is copied at once, as the pointer
    // need not stay valid after the call; null is kept as ~0u, which tells it apart from a real 0.
    void OnEvent(int code, intptr_t parameter) override
    {
        events.emplace_back(code, parameter ? *reinterpret_cast<const unsigned*>(parameter) : ~0u);
    }
    std::vector<std::pair<int, unsigned>> events;

private:
    wxWindow* window_;
    // Starts at 1: the reference that the maker hands to its caller.
    int refs_ = 1;
};

TEST_F(SceneViewTest, ANewHdrPanelTakesTheScenesLightingOnce)
{
    RecordingPanel* made = nullptr;
    // The program's maker (the rendering plug-in's panel) comes back for
    // the tests after this one.
    SceneView::HdrPanelMakerFn program =
        SceneView::SetHdrPanelMaker([&made](wxWindow* parent, SceneManager*) -> IVitrelCustomPanel* {
            return made = new RecordingPanel(parent);
        });
    SceneView* view = MakeView();
    const bool shown = view->ShowHdrPanel(true);
    // Put back before any ASSERT can leave the test, because the replacement refers to a local
    // variable.
    SceneView::SetHdrPanelMaker(std::move(program));
    ASSERT_TRUE(shown);
    ASSERT_NE(made, nullptr);
    const unsigned lighting = unsigned(view->GetCamera()->lightingType);
    // Being shown is event 2, without a parameter; 1026 follows with the number of the scene's
    // lighting.
    const std::vector<std::pair<int, unsigned>> first = {{2, ~0u}, {1026, lighting}};
    EXPECT_EQ(made->events, first);
    // Shown again while shown: nothing new; hidden and shown: set up again.
    ASSERT_TRUE(view->ShowHdrPanel(true));
    EXPECT_EQ(made->events, first);
    ASSERT_TRUE(view->ShowHdrPanel(false));
    ASSERT_TRUE(view->ShowHdrPanel(true));
    // The record runs on from the start: hiding adds event 3, and showing again repeats 2 and
    // 1026.
    const std::vector<std::pair<int, unsigned>> again = {{2, ~0u}, {1026, lighting}, {3, ~0u}, {2, ~0u}, {1026, lighting}};
    EXPECT_EQ(made->events, again);
}

// A panel maker for one test: counts its calls; the program's maker comes
// back for the tests after it.
struct PanelMaker {
    // Installs the replacement while the object is being built. The lambda captures this, so a
    // PanelMaker has to stay where it was made. With plugin false it answers null, as when there
    // is no rendering plug-in.
    explicit PanelMaker(bool plugin)
        : program(SceneView::SetHdrPanelMaker([this, plugin](wxWindow* parent, SceneManager*) -> IVitrelCustomPanel* {
              ++calls;
              return made = plugin ? new RecordingPanel(parent) : nullptr;
          }))
    {
    }
    // Runs even when an ASSERT ends the test early, so the replacement cannot leak into later
    // tests.
    ~PanelMaker() { SceneView::SetHdrPanelMaker(std::move(program)); }
    int calls = 0;
    RecordingPanel* made = nullptr;
    SceneView::HdrPanelMakerFn program;
};

TEST_F(SceneViewTest, TheLiveRenderIsThePanelsMadeOnceAndHiddenWhenTheLiveRenderEnds)
{
    PanelMaker maker(true);
    SceneView* view = MakeView();
    view->GetCamera()->SetRenderMode(1, 7);
    SceneView::Frame frame;
    // False means that the view drew nothing itself; asking for a frame is also what makes and
    // shows the panel.
    EXPECT_FALSE(view->DrawNow(&frame));  // the panel draws itself
    ASSERT_EQ(maker.calls, 1);
    ASSERT_NE(maker.made, nullptr);
    EXPECT_TRUE(view->IsLiveRenderPanel());
    EXPECT_EQ(maker.made->GetWnd()->GetSize(), view->GetClientSize());
    ASSERT_FALSE(maker.made->events.empty());
    EXPECT_EQ(maker.made->events.front().first, 2);
    // The zoom commands zoom the panel's picture, not the camera.
    const double scale = view->GetCamera()->GetConform().scale;
    // Emptied so that the list checked below holds just the zoom and host events.
    maker.made->events.clear();
    view->Zoom(true);
    view->Zoom(false);
    EXPECT_EQ(view->GetCamera()->GetConform().scale, scale);
    // The host's busy events, and an event not passed on.
    view->OnEvent(0x10007, 0);
    view->OnEvent(0x10008, 0);
    view->OnEvent(1027, 0);
    view->OnEvent(5, 0);
    // Zooming in and out arrive as 1027 with 0 and with 1. The host's 0x10007 becomes 0x8000 and
    // 0x10008 becomes 0x8001, each followed by 1281. The host's own 1027 and 5 leave no trace.
    const std::vector<std::pair<int, unsigned>> passed = {{1027, 0u},  {1027, 1u},    {0x8000, ~0u},
                                                          {1281, ~0u}, {0x8001, ~0u}, {1281, ~0u}};
    EXPECT_EQ(maker.made->events, passed);
    // The live render ends: the panel is hidden and the view draws.
    maker.made->events.clear();
    // Any other value in render mode 1 ends the live render; the next DrawNow notices it and hides
    // the panel.
    view->GetCamera()->SetRenderMode(1, 1);
    EXPECT_TRUE(view->DrawNow(&frame));
    EXPECT_FALSE(maker.made->GetWnd()->IsShown());
    EXPECT_FALSE(view->IsHdrPanelShown());
    // It starts again: the same panel, shown again.
    view->GetCamera()->SetRenderMode(1, 7);
    EXPECT_FALSE(view->DrawNow(&frame));
    // Hiding does not release the panel, so the maker is not called a second time.
    EXPECT_EQ(maker.calls, 1);
    EXPECT_TRUE(maker.made->GetWnd()->IsShown());
    ASSERT_GE(maker.made->events.size(), 2u);
    // The list was emptied before the live render ended, so it opens with the hiding, 3, followed
    // by the showing, 2.
    EXPECT_EQ(maker.made->events[0].first, 3);
    EXPECT_EQ(maker.made->events[1].first, 2);
}

TEST_F(SceneViewTest, WithoutTheRenderingPluginTheLiveRenderIsTheViewsOwn)
{
    PanelMaker maker(false);
    SceneView* view = MakeView();
    view->GetCamera()->SetRenderMode(1, 7);
    SceneView::Frame frame;
    // True, because the view falls back to drawing the live render itself when the maker yields no
    // panel.
    EXPECT_TRUE(view->DrawNow(&frame));
    EXPECT_TRUE(view->DrawNow(&frame));
    // Asked once: a missing plug-in is no error and is not asked again.
    EXPECT_EQ(maker.calls, 1);
    EXPECT_FALSE(view->HasRenderPanel());
    EXPECT_FALSE(view->IsHdrPanelShown());
}

}  // namespace
