// The scene controller: drag motions, the tools' first chance at input,
// wheel zoom, the overlay's parallax keys, the fixed diamond views, tool
// modes and the stereo and active-scene toggles.

#include "GuiTestSupport.h"
#include "TestPanels.h"

#include "viewer/automation/AutoSceneManager.h"
#include "viewer/gem/InclusionContour.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/CommandMenu.h"
#include "viewer/scene/SceneController.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/scene/SceneViewport.h"
#include "viewer/scene/TitleMenu.h"
#include "viewer/shell/CustomContextMenu.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace scene_controller_test {

// Fixes the drag arithmetic apart from any scene: a rotation of 0.02 radians a pixel, a scale
// change of 0.01 a pixel and a move of 1/256 unit a pixel. Screen y grows downwards, so vertical
// moves change sign on the way to the view.
TEST(MouseDragMotionTest, RotateScaleAndMoveByTheDrag)
{
    struct Case {
        const char* what;
        int setting;
        uint32_t flags;
        int dx, dy;
        CONFORM expected;
    };
    const SPIN id = getIdentitySpin();
    // Traced through the rows: 10 pixels across turn 10 * 0.02 = 0.2 about the y axis, and 5 down
    // turn 0.1 about x, applied in that order of factors. With Ctrl, 10 and -10 give 1 + (10 + 10)
    // * 0.01 = 1.2, while 0 and 10 give 0.9. Ctrl with Shift moves and scales together. Setting 2
    // with Shift yields the identity, so such a drag leaves the conform alone.
    const Case cases[] = {
        {"rotate right", 1, 0, 10, 0, CONFORM(SPIN(DEVORU(0, 1, 0), 0.2), DEVORU(0, 0, 0), 1)},
        {"rotate both", 1, 0, 10, 5,
         CONFORM(SPIN(DEVORU(0, 1, 0), 0.2) * SPIN(DEVORU(1, 0, 0), 0.1), DEVORU(0, 0, 0), 1)},
        {"ctrl scales", 1, VT_MK_CONTROL, 10, -10, CONFORM(id, DEVORU(0, 0, 0), 1.2)},
        {"shift moves", 1, VT_MK_SHIFT, 256, 0, CONFORM(id, DEVORU(1, 0, 0), 1)},
        {"ctrl and shift", 1, VT_MK_SHIFT | VT_MK_CONTROL, 0, 10, CONFORM(id, DEVORU(0, -10 / 256.0, 0), 0.9)},
        {"move", 0, 0, 256, 512, CONFORM(id, DEVORU(1, -2, 0), 1)},
        {"move the viewport", 2, VT_MK_SHIFT, 30, 40, CONFORM(id, DEVORU(0, 0, 0), 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CONFORM motion = MouseDragMotion(c.setting, c.flags, c.dx, c.dy);
        // The origin and the three unit points pin down a turn, scale and shift completely, so
        // comparing their images compares the whole motion without depending on how its fields are
        // stored.
        for (const DEVORU& p : {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)})
            EXPECT_LT(abs(motion(p) - c.expected(p)), 1e-12);
    }
}

// The arguments are the diamond's x side, its table normal, the point to centre and the view that
// is read and rewritten. The spin and shift are replaced, while the scale the user has zoomed to
// stays.
TEST(AlignViewToDiamondTest, TheFirstSideFacesAwayAndTheOriginIsCentred)
{
    // A diamond turned about a slanted axis, its table normal (0, 0, 1).
    const SPIN placement(DEVORU(1, 2, 0.5), 0.8);
    // The origin lies well away from zero and the view starts with a shift of 5 on each axis, so
    // the centring check below fails if the old shift is kept or added to.
    const DEVORU origin(0.3, -0.2, 1.5);
    CONFORM view(getIdentitySpin(), DEVORU(5, 5, 5), 0.15);
    // The factors 2 and 3 make the sides longer than unit length: directions must be normalised
    // inside, or the exact comparisons below would not hold.
    ASSERT_TRUE(AlignViewToDiamond(placement(DEVORU(1, 0, 0)) * 2, placement(DEVORU(0, 0, 1)) * 3, origin, view));
    EXPECT_LT(abs(view.spin(placement(DEVORU(0, 0, 1))) - DEVORU(0, 0, -1)), 1e-12);
    EXPECT_LT(abs(view.spin(placement(DEVORU(1, 0, 0))) - DEVORU(1, 0, 0)), 1e-12);
    EXPECT_LT(abs(view(origin)), 1e-12);
    EXPECT_EQ(view.scale, 0.15);
    CONFORM untouched = view;
    // A zero normal gives no direction to align to. The call reports false, and the caller may go
    // on using the view it passed in.
    EXPECT_FALSE(AlignViewToDiamond(DEVORU(1, 0, 0), DEVORU(0, 0, 0), origin, untouched));
    EXPECT_EQ(untouched.shift.x, view.shift.x);
}

// Steps may be larger than the set and may start with no current photo, so the result has to be
// brought into range by a true modulo for circular sets and by clamping for the others.
TEST(SteppedPhotoIndexTest, CircularSetsWrapOthersStopAtTheirEnds)
{
    struct Case {
        int current, count, step;
        bool circular;
        int expected;
    };
    // For a circular set of 10, 3 - 25 = -22 wraps to 8, not to the negative remainder that C++
    // gives for -22 % 10. The open set stops at 0. A current index of -1 means no photo yet, so
    // one step forward lands on 0. An empty set answers -1 whatever the step.
    const Case cases[] = {
        {0, 10, -1, true, 9}, {0, 10, -1, false, 0}, {9, 10, 1, true, 0}, {9, 10, 1, false, 9},
        {5, 10, 2, false, 7}, {3, 10, -25, true, 8}, {3, 10, -25, false, 0}, {-1, 4, 1, false, 0},
        {2, 0, 1, true, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SteppedPhotoIndex(c.current, c.count, c.step, c.circular), c.expected)
            << c.current << " + " << c.step << " of " << c.count << (c.circular ? " circular" : "");
}

// A scene that keeps the integer a host event points to.
class PointingScene final : public TestScene {
public:
    using TestScene::TestScene;
    // The integer is copied out during the call, since the sender's variable need not outlive the
    // event.
    void OnEvent(int code, intptr_t parameter) override
    {
        TestScene::OnEvent(code, parameter);
        // The parameter is read as an address for this code alone; other events may carry a plain
        // number there, and dereferencing that would crash.
        if (code == 1025)
            values.push_back(*reinterpret_cast<const int*>(parameter));
    }
    std::vector<int> values;
};

// A tool that takes every mouse message while taking is set.
class TakingTool final : public IVitrelCustomTool, public IVitrelCustomInput {
public:
    // The counts are constants because the tool is a plain member of the fixture: a Release must
    // never delete it.
    int AddRef() override { return 2; }
    int Release() override { return 1; }
    int GetVersion() override { return 1; }
    int GetKind() override { return 3; }
    const GUID* GetGuid() override { return &id_; }
    void OnEvent(int, intptr_t) override {}
    // One object plays both roles, so whatever reaches the input interface is recorded in the same
    // lists the tests read.
    IVitrelCustomInput* GetInput() override { return this; }
    const char* GetName() override { return "taking"; }
    // The message is recorded before the answer is given, so a test can tell a message that was
    // offered and declined from one that never arrived.
    bool OnMouse(uint32_t message, uint32_t, int x, int y, ISceneContext*, void* extra) override
    {
        seen.push_back(message);
        points.emplace_back(x, y);
        // The wheel's delta comes through the extra pointer. The value stays until another message
        // brings one, so it shows the last wheel turn the tool was given.
        if (extra)
            wheel = *static_cast<int*>(extra);
        return taking;
    }
    bool OnKey(uint32_t message, uint32_t, uint32_t, uint32_t) override
    {
        seen.push_back(message);
        return taking;
    }
    bool OnSetCursor(uint32_t message) override
    {
        seen.push_back(message);
        return taking;
    }
    // The single switch for mouse, key and cursor messages alike. Starting as false, the tool
    // watches without stopping the controller's own handling.
    bool taking = false;
    int wheel = 0;
    std::vector<uint32_t> seen;
    std::vector<std::pair<int, int>> points;

private:
    // Kept as a member because GetGuid hands out its address, which has to stay valid as long as
    // the tool does.
    GUID id_ = MakeGuid("{00000009-0000-0000-0000-000000000000}");
};

// A diamond item of a tree whose frame the test chooses.
class DiamondNode final : public TreeItem {
public:
    int GetDefaultVisibility() const override { return 2; }
    bool HasChildren() const override { return false; }
    std::vector<TreeItem*> GetChildren() const override { return {}; }
    void Accept(Visitor* visitor, bool) override { visitor->VisitDefault(this); }
    bool IsDiamond() const override { return true; }
    // Without sides the outputs are left untouched, so a caller must look at the result before
    // using them. The frame is turned against the axes on purpose: the table normal lies along x
    // and the centre is at (2, 0, 0), so an aligned view differs visibly from the starting one.
    bool GetDiamondFrame(DEVORU* x, DEVORU* n, DEVORU* o) const override
    {
        if (!hasSides)
            return false;
        *x = DEVORU(0, 1, 0);
        *n = DEVORU(1, 0, 0);
        *o = DEVORU(2, 0, 0);
        return true;
    }
    bool hasSides = true;
};

// Holds the root without owning it and may have none. Notifications are dropped, since no
// observers are attached here.
class OneItemTree final : public SceneTree {
public:
    SceneItem* GetRootSceneItem() const override { return root; }
    void NotifyTreeObservers(Kavem::IMessage*) override {}
    SceneItem* root = nullptr;
};

// Members are built in the order they are declared, and the viewport and controller take the
// addresses of the scene and manager, so those come first. The journal precedes the scenes that
// write to it for the same reason.
class SceneControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The other scene goes in first so that the scene under test is not the active one at the
        // start, and a press has an activation to show.
        manager_.AddScene(&other_);
        manager_.AddScene(&scene_);
        // Setting 1 makes a plain drag turn the camera, which is the motion the drag tests count
        // on.
        manager_.SetMouseSetting(1);
        // The drag state lives outside the fixture and survives from one test to the next, so it
        // is put back before each one.
        SceneDragState() = 0;
        journal_.clear();
    }
    void TearDown() override { manager_.SetTreeModel(nullptr); }
    CONFORM View() { return viewport_.GetCamera().GetConform(); }

    Journal journal_;
    TestScene other_{"other", journal_};
    PointingScene scene_{"scene", journal_};
    SceneManager manager_;
    SceneViewport viewport_{&scene_, &manager_};
    CommandCounter commands_;
    SceneController controller_{&viewport_, nullptr, &commands_};
    TakingTool tool_;
};

// Follows the drag state through three mouse modes. The default mode gives 3 during the drag and 0
// after it, mode 3 gives 2 and then 1, and mode 5 gives 4 and keeps it after the release.
TEST_F(SceneControllerTest, ALeftDragActivatesTheSceneAndTurnsItsCamera)
{
    // The manager turns the scene's camera (the scene answers its own).
    scene_.camera.SetConform(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 0.15));
    controller_.OnLButtonDown(VT_MK_LBUTTON, 100, 100);
    EXPECT_TRUE(controller_.IsDragArmed());
    EXPECT_EQ(manager_.GetActiveScene(), &scene_);
    EXPECT_EQ(SceneDragState(), 3);
    // Quality falls to 0 while the drag is under way and returns to 2 on release, so a release
    // that fails to arrive would leave the picture coarse.
    EXPECT_EQ(viewport_.GetCamera().renderQuality, 0);
    controller_.OnMouseMove(VT_MK_LBUTTON, 110, 100);
    const SPIN turned = scene_.camera.GetConform().spin;
    // 10 pixels at 0.02 radians each.
    EXPECT_NEAR(turned.angle(), 0.2, 1e-12);
    EXPECT_FALSE(manager_.GetMoveObjects());
    // A move without the button does nothing and disarms.
    controller_.OnMouseMove(0, 150, 100);
    EXPECT_FALSE(controller_.IsDragArmed());
    EXPECT_NEAR(scene_.camera.GetConform().spin.angle(), 0.2, 1e-12);
    // The last point is still that of the real drag at 110. Had the move without a button advanced
    // it to 150, the next motion would be measured from the wrong place.
    EXPECT_EQ(viewport_.lastPoint[0], 110);
    controller_.OnLButtonUp(0, 150, 100);
    EXPECT_EQ(SceneDragState(), 0);
    EXPECT_EQ(viewport_.GetCamera().renderQuality, 2);

    // In mode 3 the same gesture moves objects instead of the view, which the manager reports
    // through its move-objects flag.
    manager_.SetMouseMode(3);
    controller_.OnLButtonDown(VT_MK_LBUTTON, 0, 0);
    EXPECT_EQ(SceneDragState(), 2);
    controller_.OnMouseMove(VT_MK_LBUTTON, 0, 3);
    EXPECT_TRUE(manager_.GetMoveObjects());
    controller_.OnLButtonUp(0, 0, 3);
    EXPECT_EQ(SceneDragState(), 1);
    manager_.SetMouseMode(5);
    controller_.OnLButtonDown(VT_MK_LBUTTON, 0, 0);
    EXPECT_EQ(SceneDragState(), 4);
    controller_.OnLButtonUp(0, 0, 0);
    EXPECT_EQ(SceneDragState(), 4);  // the band's state stays until the next press
}

// A taken press must leave no trace in the controller: no armed drag, no drag state, no change of
// active scene and no drop in quality. Otherwise the tool's own gesture would also turn the view.
TEST_F(SceneControllerTest, AToolThatTakesThePressStopsTheDrag)
{
    manager_.GetAutoSceneManager()->AddSceneTool(&tool_, 0);
    tool_.taking = true;
    controller_.OnLButtonDown(VT_MK_LBUTTON, 4, 5);
    EXPECT_FALSE(controller_.IsDragArmed());
    EXPECT_EQ(SceneDragState(), 0);
    EXPECT_NE(manager_.GetActiveScene(), &scene_);
    controller_.OnMouseMove(VT_MK_LBUTTON, 40, 5);
    controller_.OnLButtonUp(0, 40, 5);
    controller_.OnLButtonDblClk(0, 40, 5);
    // The four calls arrive in the order made: press 513, move 512, release 514 and double click
    // 515. The tool sees the later ones although no drag was armed by the press.
    EXPECT_EQ(tool_.seen, (std::vector<uint32_t>{513, 512, 514, 515}));
    EXPECT_EQ(viewport_.GetCamera().renderQuality, 2);
    // With the first extra button down the tools do not see the move.
    tool_.seen.clear();
    controller_.OnMouseMove(VT_MK_XBUTTON1, 1, 1);
    EXPECT_TRUE(tool_.seen.empty());
    // The tool is declared after the manager and so destroyed before it; taking it out here keeps
    // the manager from holding the address of a dead tool.
    manager_.GetAutoSceneManager()->RemoveSceneTool(&tool_);
}

// The wheel does not zoom by itself but posts a command, 33006 forward and 33005 backward, and
// only if no tool took the turn first.
TEST_F(SceneControllerTest, TheWheelPostsZoomCommands)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int delta;
        bool toolTakes;
        std::vector<int> posted;
    };
    // With the right button held the turn skips the tools and posts its command twice. The third
    // row shows both: the tool is set to take everything, yet two commands go out.
    const Case cases[] = {
        {"forward", 0, 120, false, {33006}},
        {"backward", 0, -120, false, {33005}},
        {"right button held", VT_MK_RBUTTON, -120, true, {33005, 33005}},
        {"a tool takes it", 0, 120, true, {}},
    };
    manager_.GetAutoSceneManager()->AddSceneTool(&tool_, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        commands_.commands.clear();
        tool_.seen.clear();
        tool_.taking = c.toolTakes;
        // The event counts as handled in each row, even where a tool took it and nothing was
        // posted.
        EXPECT_TRUE(controller_.OnMouseWheel(c.flags, c.delta, 10, 20));
        EXPECT_EQ(commands_.commands, c.posted);
        EXPECT_EQ(tool_.seen.empty(), (c.flags & VT_MK_RBUTTON) != 0);  // unseen with the right button held
    }
    // The last row left this value. The third row's -120 never reached the tool, and the second
    // row's -120 was overwritten.
    EXPECT_EQ(tool_.wheel, 120);
    manager_.GetAutoSceneManager()->RemoveSceneTool(&tool_);
}

// Key 38 raises the vertical offset by one up to 31 and key 40 lowers it down to -1. The first
// offset, 7 here, is never touched.
TEST_F(SceneControllerTest, CtrlArrowsShiftTheOverlayParallaxWithinItsRange)
{
    struct Case {
        uint32_t key;
        bool control;
        int before, after;
    };
    // Each limit is tried from one step inside and from the limit itself: 30 goes to 31 and 31
    // stays, 0 goes to -1 and -1 stays. The last two rows lack Ctrl or an arrow key, so 5 stays 5.
    const Case cases[] = {
        {38, true, 30, 31}, {38, true, 31, 31}, {40, true, 0, -1}, {40, true, -1, -1}, {38, false, 5, 5}, {65, true, 5, 5},
    };
    CSceneContext& context = viewport_.GetSceneContext();
    // Both conditions are needed before the keys act: a stereo state that is on and camera mode 2.
    // The checks after the loop take away one at a time.
    context.SetStereoState(2);
    viewport_.GetCamera().mode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.before));
        context.SetOverlayOffset(7, c.before);
        // The key is reported as not handled even when it moved the overlay.
        EXPECT_FALSE(controller_.OnKeyDown(c.key, 1, 0, c.control));
        EXPECT_EQ(context.GetOverlayOffset(), std::make_pair(7, c.after));
    }
    // Not while stereo is blocked, nor in a 3D view.
    context.SetOverlayOffset(7, 5);
    manager_.GetAutoSceneManager()->AddStereoBlock();
    controller_.OnKeyDown(38, 1, 0, true);
    // The block has to go before the next key, or the camera mode alone would not be what holds
    // the offset.
    manager_.GetAutoSceneManager()->RemoveStereoBlock();
    viewport_.GetCamera().mode = 1;
    controller_.OnKeyDown(38, 1, 0, true);
    // One check covers both keys: had either acted, the offset would no longer be 5.
    EXPECT_EQ(context.GetOverlayOffset().second, 5);
    // The tools see the key; one that takes it stops the default.
    manager_.GetAutoSceneManager()->AddSceneTool(&tool_, 0);
    tool_.taking = true;
    EXPECT_TRUE(controller_.OnKeyDown(65, 1, 0, false));
    EXPECT_TRUE(controller_.OnKeyUp(65, 1, 0));
    EXPECT_EQ(tool_.seen, (std::vector<uint32_t>{256, 257}));
    manager_.GetAutoSceneManager()->RemoveSceneTool(&tool_);
}

// With this render mode set, a view command also sends the scene event 1025 with the address of
// the view's number, which PointingScene collects.
TEST_F(SceneControllerTest, DiamondViewsInTheLiveRenderTellTheScene)
{
    viewport_.GetCamera().SetRenderMode(1, 7);
    viewport_.GetCamera().SetConform(CONFORM(getIdentitySpin(), DEVORU(1, 2, 3), 0.5));
    controller_.OnDiamondView(33146);
    controller_.OnDiamondView(33149);
    // The number is the command's distance from 33146, so 33149 sends 3.
    EXPECT_EQ(scene_.values, (std::vector<int>{0, 3}));
    const CONFORM view = View();
    // A quarter turn, pi / 2. The view command replaces the spin but keeps the shift and scale set
    // above.
    EXPECT_NEAR(view.spin.angle(), 1.570796326795, 1e-12);
    EXPECT_EQ(view.shift.y, 2);
    EXPECT_EQ(view.scale, 0.5);
}

// Walks through the conditions in turn: a tree model, a current diamond in it and a frame from
// that diamond. The view changes only when the three are met, but the refresh needs no more than
// the tree.
TEST_F(SceneControllerTest, DiamondViewsAlignToTheCurrentDiamond)
{
    const CONFORM start(SPIN(DEVORU(0, 1, 1), 0.4), DEVORU(1, 2, 3), 0.5);
    viewport_.GetCamera().SetConform(start);
    controller_.OnDiamondView(33147);  // no document: nothing
    EXPECT_EQ(View().shift.x, 1);
    EXPECT_TRUE(scene_.photoCacheLevels.empty());  // and no refresh

    DiamondNode diamond;
    OneItemTree tree;
    tree.root = &diamond;
    manager_.SetTreeModel(&tree);
    controller_.OnDiamondView(33147);  // not the current item: the view stays
    EXPECT_EQ(View().shift.x, 1);
    // The state flag is what makes the diamond the current item; the frame is still withheld, so
    // the missing frame alone explains the next unchanged view.
    diamond.SetStateFlag(true);
    diamond.hasSides = false;
    controller_.OnDiamondView(33147);
    EXPECT_EQ(View().shift.x, 1);
    diamond.hasSides = true;
    controller_.OnDiamondView(33147);
    const CONFORM view = View();
    // The frame's normal (1, 0, 0) now points along -z and its centre (2, 0, 0) falls on the
    // origin, as AlignViewToDiamond lays down.
    EXPECT_LT(abs(view.spin(DEVORU(1, 0, 0)) - DEVORU(0, 0, -1)), 1e-12);
    EXPECT_LT(abs(view(DEVORU(2, 0, 0))), 1e-12);
    EXPECT_EQ(view.scale, 0.5);
    // Every view with a document open asked for a refresh.
    EXPECT_EQ(scene_.photoCacheLevels, (std::vector<int>{0, 0, 0}));
    // The tree and the diamond are locals of this body and die before TearDown runs, so the
    // manager must let go of them here.
    manager_.SetTreeModel(nullptr);
}

// The rows run in order on one manager, and each starts from the state the row before it left.
TEST_F(SceneControllerTest, ToolModesAndTheActiveSceneToggle)
{
    struct Case {
        int command;
        int mode, setting, shooter;
    };
    // 32847 to 32851 choose a mode and a mouse setting, while 32893 and 33210 change the mode and
    // leave the setting at 2. 32852 touches neither: it flips the shooter setting between 7 and 8,
    // so its second use, in mode 5, brings 7 back.
    const Case cases[] = {
        {32847, 3, 1, 7}, {32848, 4, 1, 7}, {32849, 4, 1, 7}, {32850, 4, 0, 7},
        {32851, 4, 2, 7}, {32852, 4, 2, 8}, {32893, 6, 2, 8}, {33210, 5, 2, 8}, {32852, 5, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        controller_.OnToolMode(c.command);
        EXPECT_EQ(manager_.GetMouseMode(), c.mode);
        EXPECT_EQ(manager_.GetMouseSetting(), c.setting);
        EXPECT_EQ(manager_.GetShooterSetting(), c.shooter);
        // A mode command shows as checked once it has run. The shooter toggle is checked only
        // while its setting is 8, which makes the last row the one unchecked case.
        EXPECT_EQ(controller_.IsToolModeChecked(c.command), c.command != 32852 || c.shooter == 8);
    }
    // The first toggle makes this viewport's scene active and the second leaves no scene active;
    // it does not go back to an earlier one.
    controller_.OnToggleActiveScene();
    EXPECT_EQ(manager_.GetActiveScene(), &scene_);
    controller_.OnToggleActiveScene();
    EXPECT_EQ(manager_.GetActiveScene(), nullptr);

    // A viewport may have no manager. The commands then do nothing, and the wheel still counts as
    // handled but posts no zoom.
    SceneViewport lone(&scene_, nullptr);
    SceneController without(&lone, nullptr, &commands_);
    without.OnToolMode(32847);
    EXPECT_FALSE(without.IsToolModeChecked(32848));
    EXPECT_TRUE(without.OnMouseWheel(0, 120, 1, 1));
    EXPECT_TRUE(commands_.commands.empty());
}

// The result of ProcessEvent decides the cursor: false lets the view set its own, true leaves the
// one the tool has set.
TEST_F(SceneControllerTest, AToolThatSetsTheCursorKeepsIt)
{
    wxSetCursorEvent leave;
    EXPECT_FALSE(controller_.ProcessEvent(leave));  // no tool: the view's cursor
    manager_.GetAutoSceneManager()->AddSceneTool(&tool_, 0);
    wxSetCursorEvent ignored;
    EXPECT_FALSE(controller_.ProcessEvent(ignored));  // the tool leaves it
    tool_.taking = true;
    wxSetCursorEvent keep;
    EXPECT_TRUE(controller_.ProcessEvent(keep));
    // Two entries for three events: the first was sent before the tool was added.
    EXPECT_EQ(tool_.seen, (std::vector<uint32_t>{VT_WM_SETCURSOR, VT_WM_SETCURSOR}));
    manager_.GetAutoSceneManager()->RemoveSceneTool(&tool_);
}

TEST_F(SceneControllerTest, LiveRenderMenusShowTheLightingAndTheViews)
{
    std::vector<std::vector<std::string>> shown;
    wxPoint at(-1, -1);
    // The tracker stands in for showing the menu and owns what it is given, so it deletes each
    // menu after copying the labels. Nothing waits for a user's choice.
    controller_.SetMenuTracker([&](CommandMenu* menu, const wxPoint& point) {
        std::vector<std::string> labels;
        for (wxMenuItem* item : menu->GetMenuItems())
            labels.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
        shown.push_back(labels);
        at = point;
        delete menu;
    });
    controller_.OnRButtonDown(5, 6);
    // Without the live render: the scene's own menu.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Zoom In", "Zoom Out", "-", "Diamond View", "-", "Render mode...",
                                                  "Colour and light..."}));
    shown.clear();
    // The views popup is disabled at first, and either of two render settings enables it, 5 under
    // 3 or 7 under 1.
    EXPECT_FALSE(controller_.IsPopupEnabled(SceneController::CMD_POPUP_VIEWS));
    viewport_.GetCamera().SetRenderMode(3, 5);
    EXPECT_TRUE(controller_.IsPopupEnabled(SceneController::CMD_POPUP_VIEWS));
    // The 5 is replaced first, so the next check rests on the second setting alone.
    viewport_.GetCamera().SetRenderMode(3, 0);
    viewport_.GetCamera().SetRenderMode(1, 7);
    EXPECT_TRUE(controller_.IsPopupEnabled(SceneController::CMD_POPUP_VIEWS));
    EXPECT_TRUE(controller_.IsPopupEnabled(SceneController::CMD_POPUP_OTHER));
    controller_.OnRButtonDown(5, 6);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], (std::vector<std::string>{"Lighting", "Diamond View"}));
    EXPECT_EQ(at, wxPoint(5, 6));
    controller_.OnPopupMenu(SceneController::CMD_POPUP_VIEWS);
    controller_.OnPopupMenu(SceneController::CMD_POPUP_LIGHTING);
    controller_.OnPopupMenu(SceneController::CMD_POPUP_OTHER);
    // The right click accounts for one menu, so the three popup commands have added two.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Top view (crown)", "Bottom view (pavilion)", "Side view, table up",
                                                  "Side view, table down"}));
    EXPECT_EQ(shown[2].size(), 11u);
    EXPECT_EQ(shown[2][5], "-");
}

// Blocks from several sources add up, and the command must release only the one it took itself.
// Were it to clear the blocked state outright, a plug-in that still needs stereo off would lose
// its block.
TEST(SceneControllerStereoTest, TheStereoCommandTogglesItsOwnBlock)
{
    ListeningWorkSpace listening;
    SceneManager* manager = listening.Get()->GetSceneManager();
    Journal journal;
    TestScene scene{"s", journal};
    manager->AddScene(&scene);
    SceneViewport viewport(&scene, manager);
    SceneController controller(&viewport, nullptr, nullptr);
    CVitrelAutoSceneManager* face = manager->GetAutoSceneManager();
    IStereoBlocker* plugin = face->CreateStereoBlocker();
    // The blocker holds its block until the matching Release below.
    plugin->AddRef();
    controller.OnToggleStereo();
    controller.OnToggleStereo();
    EXPECT_TRUE(face->IsStereoBlocked());  // the plug-in's block holds
    plugin->Release();
    // The state clears as soon as the plug-in lets go, which shows that the second toggle had
    // already given up the controller's own block.
    EXPECT_FALSE(face->IsStereoBlocked());
    controller.OnToggleStereo();
    EXPECT_TRUE(face->IsStereoBlocked());
    // Gives the command's block back, so none is left when the test ends.
    controller.OnToggleStereo();
    // The workspace is declared first and outlives the scene, so the scene has to leave the
    // manager before it is destroyed.
    manager->RemoveScene(&scene);
}

}  // namespace

namespace scene_controller_test {

// Titles are disabled entries with ids of their own, and the menu can tell from an id which title
// it is, counted from 0, or -1 for an ordinary entry.
TEST(TitleMenuTest, TheFirstTitleStartsTheMenuAndALaterOneANewGroup)
{
    CTitleMenu menu;
    EXPECT_TRUE(menu.AddTitle("Tools"));
    menu.Append(40001, "one");
    EXPECT_TRUE(menu.AddTitle("Plug-in"));
    const wxMenuItemList& items = menu.GetMenuItems();
    // Fatal, because the iterator below walks over exactly four items: title, entry, separator,
    // title.
    ASSERT_EQ(items.size(), 4u);
    auto it = items.begin();
    const wxMenuItem* first = *it++;
    EXPECT_EQ(first->GetItemLabelText(), "Tools");
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_EQ(menu.TitleIndexOf(first->GetId()), 0);
    EXPECT_EQ((*it++)->GetId(), 40001);
    EXPECT_TRUE((*it++)->IsSeparator());
    const wxMenuItem* second = *it;
    EXPECT_EQ(second->GetItemLabelText(), "Plug-in");
    EXPECT_FALSE(second->IsEnabled());
    EXPECT_EQ(menu.TitleIndexOf(second->GetId()), 1);
    EXPECT_EQ(menu.TitleIndexOf(40001), -1);
}

// What a plug-in's entry in the viewport's custom menu runs.
class MenuTarget final : public ICustomMenuTarget {
public:
    // Keeps the first field of the key rather than the pointer, so the record does not depend on
    // how long the key lives.
    int32_t OnMenuCommand(const GUID* key) override
    {
        keys.push_back(key->data1);
        return 5;
    }
    std::vector<uint32_t> keys;
};

// Adds a second viewport and controller over the same scene and manager. The inherited viewport is
// constructed before the menu maker is installed here, so the menu tests use their own.
class CustomMenuControllerTest : public SceneControllerTest {
protected:
    void SetUp() override
    {
        SceneControllerTest::SetUp();
        // The maker is static and shared by the viewports, so it must be in place before the next
        // line creates the one whose menu is tested.
        SceneViewport::SetCustomMenuMaker([]() -> ICustomContextMenu* { return new CCustomContextMenu; });
        menuViewport_ = std::make_unique<SceneViewport>(&scene_, &manager_);
        menuController_ = std::make_unique<SceneController>(menuViewport_.get(), nullptr, &commands_);
        menu_ = menuViewport_->GetCustomMenu();
        ASSERT_NE(menu_, nullptr);
        menu_->SetCommandTarget(&target_, nullptr);
        const GUID section{100, 0, 0, {}};
        menu_->AddSection("Tool", &section);
        // The keys differ in their first field, which is what the target records, so the tests can
        // tell which entry ran.
        for (uint32_t key : {1u, 2u}) {
            const GUID entry{key, 0, 0, {}};
            menu_->AddItem(0, "entry", &entry, 0, 0, 0);
        }
    }
    // Sends the command through the event table instead of calling the handler, so the result also
    // tells whether the number lies in the controller's range.
    bool Dispatch(int command)
    {
        wxCommandEvent event(wxEVT_MENU, command);
        return menuController_->ProcessEvent(event);
    }

    std::unique_ptr<SceneViewport> menuViewport_;
    std::unique_ptr<SceneController> menuController_;
    ICustomContextMenu* menu_ = nullptr;
    MenuTarget target_;
};

// Command numbers count up from 33628 by serial, and sections use up serials too. With the section
// at 0 the entries get 1 and 2, hence 33629 and 33630.
TEST_F(CustomMenuControllerTest, CustomMenuCommandsReachTheViewportsMenu)
{
    // The section takes serial 0: the entries are 33629 and 33630.
    EXPECT_TRUE(Dispatch(33630));
    EXPECT_TRUE(Dispatch(33629));
    EXPECT_EQ(target_.keys, (std::vector<uint32_t>{2, 1}));
    // The whole range is the controller's; a number without an entry runs
    // nothing.
    EXPECT_TRUE(Dispatch(34627));
    EXPECT_EQ(target_.keys.size(), 2u);
    EXPECT_FALSE(Dispatch(34628));
    // Without a menu nothing runs and nothing breaks.
    SceneViewport::SetCustomMenuMaker(nullptr);
    SceneViewport bare(&scene_, &manager_);
    SceneController controller(&bare, nullptr, &commands_);
    EXPECT_EQ(controller.OnCustomMenuCommand(33629), 0);
    // Puts the maker back, since it is static and the null set above would otherwise stay in
    // force.
    SceneViewport::SetCustomMenuMaker([]() -> ICustomContextMenu* { return new CCustomContextMenu; });
}

// While a shown menu has entries pending, moves are kept from the tools. The next press clears
// them before the tools are asked, so the tool receives that same press.
TEST_F(CustomMenuControllerTest, PendingEntriesHideMovesFromToolsUntilTheNextPress)
{
    manager_.GetAutoSceneManager()->AddSceneTool(&tool_, 0);
    menu_->Show(0, 0, nullptr);
    ASSERT_TRUE(menu_->WasShown());
    menuController_->OnMouseMove(0, 5, 5);
    EXPECT_TRUE(tool_.seen.empty());
    // The next press drops the pending entries; then the tools see it.
    menuController_->OnLButtonDown(VT_MK_LBUTTON, 5, 5);
    EXPECT_FALSE(menu_->WasShown());
    EXPECT_EQ(menu_->GetSectionCount(), 0);
    menuController_->OnMouseMove(VT_MK_LBUTTON, 6, 5);
    // The press 513 comes first, so the earlier move is missing from the record and the later one
    // is present.
    EXPECT_EQ(tool_.seen, (std::vector<uint32_t>{513, 512}));
    menuController_->OnLButtonUp(0, 6, 5);
    // A menu that was never shown keeps its entries at a press.
    const GUID section{7, 0, 0, {}};
    menu_->AddSection("Again", &section);
    menuController_->OnLButtonDown(VT_MK_LBUTTON, 5, 5);
    EXPECT_EQ(menu_->GetSectionCount(), 1);
    menuController_->OnLButtonUp(0, 5, 5);
    manager_.GetAutoSceneManager()->RemoveSceneTool(&tool_);
}

// A scene over a photo (the model's current one) and an overlay contour.
class PhotoScene final : public TestScene {
public:
    using TestScene::TestScene;
    // Asks the model at each call, so a photo change made by a drag is seen at once. Without a
    // model there is no image.
    IPhotoItem* GetImage() override { return model ? model->GetActivePhoto() : nullptr; }
    IInclusionContour* Get2DOverlay() const override { return overlay; }
    void GetScrollPosition(int* x, int* y) const override
    {
        *x = scroll[0];
        *y = scroll[1];
    }
    // The model and the overlay are borrowed: whoever sets them must keep them alive or set them
    // back to null.
    CVitrelModel* model = nullptr;
    IInclusionContour* overlay = nullptr;
    int scroll[2] = {0, 0};
};

// The workspace's side as the viewport asks it: the open model and the
// current work mode's state.
class PhotoHost final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return 0; }
    bool BroadcastSceneEvent(int, intptr_t) override { return true; }
    int GetSceneModeState() const override { return modeState; }
    IVitrelModel* GetSceneModel() const override { return model; }
    // Tests change this to switch the behaviour of a posed photo; 2 is the state in which the
    // photo holds the camera.
    int modeState = 2;
    IVitrelModel* model = nullptr;
};

// Builds an open document with ten posed photos and photo 0 current. Ten entries leave room to
// tell a wrapped index from a clamped one.
class PhotoDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        document_ = new CVitrelDoc(workspace_.Get());
        model_ = document_->GetModel();
        set_ = CreatePhotoCollection();
        for (int i = 0; i < 10; ++i) {
            CPhotoItem* photo = CreatePhotoItem();
            // The position is what makes the photo a posed one, and such a photo holds the camera
            // during a drag.
            photo->SetPosition(CONFORM(getIdentitySpin(), DEVORU(0, 0, 0), 1.0));
            set_->Add(photo);  // takes the reference
        }
        model_->AddPhotoCollection(set_);
        model_->SetActivePhotoCollection(set_);
        model_->SetActivePhoto(0, -1);
        host_.model = model_;
        manager_.SetHost(&host_);
        manager_.AddScene(&scene_);
        manager_.SetMouseSetting(1);
        scene_.model = model_;
        SceneDragState() = 0;
    }
    void TearDown() override
    {
        // The scene leaves the manager before the document goes, because its image comes from the
        // document's model.
        manager_.RemoveScene(&scene_);
        delete document_;
    }
    int Current() { return model_->GetActivePhotoIndex(); }

    ListeningWorkSpace workspace_;
    CVitrelDoc* document_ = nullptr;
    CVitrelModel* model_ = nullptr;
    CPhotoCollection* set_ = nullptr;
    PhotoHost host_;
    Journal journal_;
    PhotoScene scene_{"photo", journal_};
    SceneManager manager_;
    SceneViewport viewport_{&scene_, &manager_};
    SceneController controller_{&viewport_, nullptr, nullptr};
};

// Four pixels make one step and the division drops the rest: 3 / 4 = 0, -7 / 4 = -1, 20 / 4 = 5.
// From photo 0 the circular set goes to 9 and then to (9 + 5) % 10 = 4, while the open set stays
// at 0 and goes on to 5.
TEST_F(PhotoDragTest, ASidewaysDragStepsThroughTheSetByAQuarterOfItsPixels)
{
    for (bool circular : {true, false}) {
        SCOPED_TRACE(circular ? "circular" : "open");
        set_->SetRepeat(circular ? 1 : 0);
        model_->SetActivePhoto(0, -1);
        const CONFORM start = scene_.camera.GetConform();
        controller_.OnLButtonDown(VT_MK_LBUTTON, 100, 100);
        // A move too short for a step leaves the reference point at 100, so slow drags add up
        // instead of being lost.
        controller_.OnMouseMove(VT_MK_LBUTTON, 103, 100);  // 3 pixels: no step
        EXPECT_EQ(Current(), 0);
        controller_.OnMouseMove(VT_MK_LBUTTON, 93, 100);  // -7 from the last step's point: one back
        EXPECT_EQ(Current(), circular ? 9 : 0);
        // The reference point is now 93, even where the step back was stopped at the first photo:
        // measured from 100, the 13 pixels would give three steps instead of five.
        controller_.OnMouseMove(VT_MK_LBUTTON, 113, 100);  // +20: five on
        EXPECT_EQ(Current(), circular ? 4 : 5);
        controller_.OnLButtonUp(0, 113, 100);
        // The posed photos hold the camera.
        EXPECT_LT(abs(scene_.camera.GetConform().spin(DEVORU(1, 0, 0)) - start.spin(DEVORU(1, 0, 0))), 1e-12);
    }
}

// The step hook answers whether a panel took the entries. If it says no, the controller falls back
// to stepping the model's photo.
TEST_F(PhotoDragTest, AnOpenPhotoPanelTakesTheStepsAndBringsItsPhotoBackOnRelease)
{
    std::vector<int> steps;
    int reselected = 0;
    bool open = true;
    PhotoPanelDrag hooks;
    hooks.step = [&](int entries) {
        if (open)
            steps.push_back(entries);
        return open;
    };
    hooks.reselect = [&] { ++reselected; };
    SetPhotoPanelDrag(hooks);
    controller_.OnLButtonDown(VT_MK_LBUTTON, 100, 100);
    controller_.OnMouseMove(VT_MK_LBUTTON, 113, 100);  // +13: three entries
    EXPECT_EQ(steps, std::vector<int>{3});
    EXPECT_EQ(Current(), 0);  // the panel's selection moved, not the model's photo
    controller_.OnLButtonUp(0, 113, 100);
    // The release asks the panel to select its photo again, once for the drag.
    EXPECT_EQ(reselected, 1);
    // Without a panel the model steps itself.
    open = false;
    controller_.OnLButtonDown(VT_MK_LBUTTON, 100, 100);
    controller_.OnMouseMove(VT_MK_LBUTTON, 108, 100);
    // 8 / 4 = 2 steps, now made on the model.
    EXPECT_EQ(Current(), 2);
    controller_.OnLButtonUp(0, 108, 100);
    // The hooks capture this body's locals by reference and are held outside it, so they must be
    // cleared before the body ends.
    SetPhotoPanelDrag({});
}

// The same 8 pixel move is made in each row and gives two steps or none, depending on the buttons,
// the mouse setting and the overlay.
TEST_F(PhotoDragTest, OnlyTheArmedLeftButtonOrTheSecondExtraButtonStep)
{
    struct Case {
        const char* what;
        int setting;
        uint32_t flags;
        bool press, overlay;
        int expected;
    };
    // The left button needs an armed drag, the second extra button does not. Shift blocks the
    // steps under setting 1 but not under setting 2, and an overlay blocks them even for an armed
    // left drag.
    const Case cases[] = {
        {"left, armed", 1, VT_MK_LBUTTON, true, false, 2},
        {"left, not armed", 1, VT_MK_LBUTTON, false, false, 0},
        {"second extra button", 2, VT_MK_XBUTTON2, false, false, 2},
        {"first extra button", 2, VT_MK_XBUTTON1, false, false, 0},
        {"mouse setting 0", 0, VT_MK_LBUTTON, true, false, 0},
        {"rotate with Shift", 1, VT_MK_LBUTTON | VT_MK_SHIFT, true, false, 0},
        {"move the viewport with Shift", 2, VT_MK_LBUTTON | VT_MK_SHIFT, true, false, 2},
        {"an overlay over the photo", 1, VT_MK_LBUTTON, true, true, 0},
    };
    // Declared outside the loop because the scene keeps its address between rows; the scene drops
    // it again after the loop.
    CInclusionContour contour;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model_->SetActivePhoto(0, -1);
        manager_.SetMouseSetting(c.setting);
        scene_.overlay = c.overlay ? &contour : nullptr;
        // Without a press the last point is set by hand. Otherwise it would still hold the
        // previous row's end, and the move would not measure 8 pixels.
        if (c.press)
            controller_.OnLButtonDown(VT_MK_LBUTTON, 50, 50);
        else
            viewport_.lastPoint[0] = 50;
        controller_.OnMouseMove(c.flags, 58, 50);
        EXPECT_EQ(Current(), c.expected);
        // Released in each row, so a drag armed by one row cannot leak into the next, which
        // matters most for the row that is not armed.
        controller_.OnLButtonUp(0, 58, 50);
    }
    scene_.overlay = nullptr;
}

TEST_F(PhotoDragTest, ThePosedPhotoFreesTheCameraInModeStates8And9)
{
    // In this state a posed photo no longer holds the camera, so the drag reaches it as an
    // ordinary move.
    host_.modeState = 8;
    manager_.SetMouseSetting(0);  // moves: no photo steps
    const CONFORM start = scene_.camera.GetConform();
    controller_.OnLButtonDown(VT_MK_LBUTTON, 10, 10);
    // 256 pixels make a full unit of movement in MouseDragMotion, far above the threshold below.
    controller_.OnMouseMove(VT_MK_LBUTTON, 266, 10);
    EXPECT_EQ(Current(), 0);
    EXPECT_GT(abs(scene_.camera.GetConform().shift - start.shift), 1e-6);  // the camera moved
    controller_.OnLButtonUp(0, 266, 10);
}

// The contour works in logical coordinates, client plus scroll, while the controller is given
// client ones. An unequal scroll of 10 and 20 would expose swapped or forgotten offsets.
TEST_F(PhotoDragTest, AnEditedContourTakesThePressAndMovesItsPointOnRelease)
{
    CInclusionContour contour;
    contour.AddPoint(50, 60, -1);
    contour.AddPoint(90, 60, -1);
    contour.SetMode(CInclusionContour::MODE_EDIT);
    scene_.overlay = &contour;
    scene_.scroll[0] = 10;
    scene_.scroll[1] = 20;
    const CONFORM start = scene_.camera.GetConform();
    // Over the first point at its logical place (client plus scroll).
    controller_.OnMouseMove(0, 40, 40);
    EXPECT_EQ(contour.GetEditState(), CInclusionContour::EDIT_MOVE);
    // Drops refreshes caused so far, so the check after the press counts the press's own.
    scene_.photoCacheLevels.clear();
    controller_.OnLButtonDown(VT_MK_LBUTTON, 40, 40);
    EXPECT_EQ(SceneDragState(), 0);  // no drag starts
    EXPECT_EQ(scene_.photoCacheLevels, std::vector<int>{0});
    controller_.OnMouseMove(VT_MK_LBUTTON, 70, 90);
    controller_.OnLButtonUp(0, 70, 90);
    ASSERT_EQ(contour.GetPointCount(), 2);
    // The release at client (70, 90) is (80, 110) once the scroll is added. The point count and
    // the second point stay as they were.
    EXPECT_EQ(contour.GetPoint(0)->x, 80);
    EXPECT_EQ(contour.GetPoint(0)->y, 110);
    EXPECT_EQ(contour.GetPoint(1)->x, 90);
    EXPECT_EQ(Current(), 0);  // the contour's drag steps no photo
    EXPECT_LT(abs(scene_.camera.GetConform().shift - start.shift), 1e-12);
    // Out of edit mode the press starts a drag again.
    contour.SetMode(0);
    controller_.OnLButtonDown(VT_MK_LBUTTON, 40, 40);
    EXPECT_EQ(SceneDragState(), 3);
    controller_.OnLButtonUp(0, 40, 40);
    scene_.overlay = nullptr;
}

// The workspace stand-in for the manual-optimisation commands.
class OptionHost final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return 0; }
    bool BroadcastSceneEvent(int, intptr_t) override { return true; }
    // Gives a value other than zero for the chosen option, so a disabled command cannot be put
    // down to an unset option.
    int GetWorkspaceOption(int id) const override { return id == option ? 3 : 0; }
    int option = 0;
};

// Each of the three commands is enabled by one workspace option of its own. Having a handler is a
// separate matter: 32854 can be enabled although nothing takes it.
TEST(ManualOptimizationCommandTest, EnabledByTheWorkspacesOptionsAndDoNothing)
{
    ListeningWorkSpace listening;
    WorkSpace* workspace = listening.Get();
    SceneManager* manager = workspace->GetSceneManager();
    Journal journal;
    TestScene scene{"s", journal};
    manager->AddScene(&scene);
    SceneViewport viewport(&scene, manager);
    SceneController controller(&viewport, nullptr, nullptr);
    auto enabled = [&](int command) {
        wxUpdateUIEvent event(command);
        controller.ProcessEvent(event);
        // Both parts are needed: the first tells that a handler gave an answer at all, the second
        // what the answer was.
        return event.GetSetEnabled() && event.GetEnabled();
    };
    auto taken = [&](int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        return controller.ProcessEvent(event);
    };
    for (int command : {32853, 32854, 32855})
        EXPECT_FALSE(enabled(command)) << command;  // unset options read 0
    struct Case {
        int option, command;
    };
    // Option 2 goes with 32853, 7 with 32854 and 5 with 32855. Asking for the three commands each
    // time shows that an option enables its own and no other.
    for (const Case c : {Case{2, 32853}, Case{7, 32854}, Case{5, 32855}}) {
        SCOPED_TRACE(c.command);
        workspace->SetOption(c.option, 1);
        EXPECT_EQ(workspace->GetOption(c.option), 1);
        for (int command : {32853, 32854, 32855})
            EXPECT_EQ(enabled(command), command == c.command) << command;
        // Back to 0, so that the next row has a single option set.
        workspace->SetOption(c.option, 0);
    }
    EXPECT_TRUE(taken(32853));
    EXPECT_FALSE(taken(32854));  // no handler
    EXPECT_TRUE(taken(32855));
    manager->RemoveScene(&scene);

    // A host that is no workspace enables nothing.
    SceneManager lone;
    OptionHost host;
    // Option 2 would enable 32853 if it came from a workspace, so the refusal below rests on the
    // kind of host alone.
    host.option = 2;
    lone.SetHost(&host);
    SceneViewport loneViewport(&scene, &lone);
    SceneController loneController(&loneViewport, nullptr, nullptr);
    wxUpdateUIEvent event(32853);
    loneController.ProcessEvent(event);
    EXPECT_FALSE(event.GetSetEnabled() && event.GetEnabled());
}

}  // namespace
