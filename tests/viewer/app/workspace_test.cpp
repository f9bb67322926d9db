// The workspace: work modes, panels, host events and idle time.

#include "TestPanels.h"

#include "viewer/automation/Functor.h"
#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a WorkSpace with test panels and scenes that write what happens to them into one shared
// journal. The fixture registers factories for panels 4, 7 and 10, and setting a work mode makes
// the workspace open, keep or drop panels through them. Tests clear the journal just before the
// step they examine, then compare its lines, the open panel ids and the values the panels and
// scenes received. The factory list is static and outlives a workspace, so it is cleared before
// and after each test.
class WorkSpaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkSpace::ClearPanelFactories();
        WorkSpace::RegisterPanelFactory(&tree_, 4);
        WorkSpace::RegisterPanelFactory(&photo_, 7);
        WorkSpace::RegisterPanelFactory(&parametric_, 10);
        workspace_ = std::make_unique<WorkSpace>();
    }
    void TearDown() override
    {
        // The workspace goes first, while the factories that made its panels are still registered.
        workspace_.reset();
        WorkSpace::ClearPanelFactories();
    }

    // Keeps the workspace's own order, which the tests compare: panel 7, kept from mode 1, stands
    // before 10 and 4, which mode 2 adds.
    std::vector<int> OpenIds() const
    {
        std::vector<int> ids;
        for (IVitrelPanel* panel : workspace_->GetOpenPanels())
            ids.push_back(panel->GetId());
        return ids;
    }

    // Declared before the factories that refer to it, so it is destroyed after them.
    Journal journal_;
    TestPanelFactory tree_{4, journal_};
    TestPanelFactory photo_{7, journal_};
    TestPanelFactory parametric_{10, journal_};
    std::unique_ptr<WorkSpace> workspace_;
};

TEST_F(WorkSpaceTest, StartsWithoutModeOrPanels)
{
    // -1 means that no mode is set; the seven modes have the indexes 0 to 6.
    EXPECT_EQ(workspace_->GetCurrentWorkMode(), -1);
    EXPECT_EQ(workspace_->GetWorkModeCount(), 7);
    EXPECT_EQ(workspace_->GetWorkMode(-1), nullptr);
    EXPECT_TRUE(OpenIds().empty());
    EXPECT_NE(workspace_->GetAppraiserDataContainer(), nullptr);
    ASSERT_NE(workspace_->GetAutomation(), nullptr);
    EXPECT_EQ(workspace_->GetAutomation()->GetWorkSpace(), workspace_.get());
    EXPECT_EQ(workspace_->GetSceneManager()->GetWorkSpace(), workspace_.get());
}

TEST_F(WorkSpaceTest, ModeTwoAfterModeOneKeepsThePhotoPanel)
{
    ASSERT_EQ(workspace_->SetWorkMode(1), 1);
    IVitrelPanel* photo = workspace_->FindPanel(7);
    ASSERT_NE(photo, nullptr);
    journal_.clear();

    ASSERT_EQ(workspace_->SetWorkMode(2), 2);
    // The same pointer shows that the panel was carried over, not closed and made again.
    EXPECT_EQ(workspace_->FindPanel(7), photo);
    EXPECT_EQ(OpenIds(), (std::vector<int>{7, 10, 4}));
    // Each new panel is created and initialised before the next one is created, and nothing is
    // logged for panel 7 ahead of them.
    EXPECT_EQ(journal_.lines[0], "create 10");
    EXPECT_EQ(journal_.lines[1], "init 10");
    EXPECT_EQ(journal_.lines[2], "create 4");
    // The new panels got the bar states of their mode.
    EXPECT_EQ(tree_.last->barState.dockBarId, DOCK_BAR_LEFT);
    EXPECT_EQ(tree_.last->barState.height, 270);
}

TEST_F(WorkSpaceTest, LeavingAModeClosesOrHidesItsPanels)
{
    workspace_->SetWorkMode(2);
    journal_.clear();
    workspace_->SetWorkMode(3);
    EXPECT_EQ(OpenIds(), (std::vector<int>{10, 4}));
    // Mode 3 also uses panels 10 and 4, so only 7 has to go, and it goes before anything else is
    // logged.
    EXPECT_EQ(journal_.lines.front(), "close 7");

    // A panel that stays alive is hidden and forgotten, not closed.
    TestPanelFactory alivePhoto(7, journal_, true);
    WorkSpace::ClearPanelFactories();
    WorkSpace::RegisterPanelFactory(&alivePhoto, 7);
    workspace_->SetWorkMode(1);
    IVitrelPanel* kept = workspace_->FindPanel(7);
    ASSERT_NE(kept, nullptr);
    journal_.clear();
    workspace_->SetWorkMode(0);
    EXPECT_TRUE(OpenIds().empty());
    EXPECT_EQ(journal_.lines.front(), "hide 7");
    // The workspace has let go of the hidden panel without destroying it, so the test must delete
    // it.
    delete kept;
}

TEST_F(WorkSpaceTest, OutOfRangeChangesNothing)
{
    workspace_->SetWorkMode(2);
    const std::vector<int> before = OpenIds();
    journal_.clear();
    // 7 is the first index past the end. A refused index must leave the mode, the panels and the
    // journal alone.
    for (int index : {-1, 7, 100}) {
        EXPECT_EQ(workspace_->SetWorkMode(index), -1) << index;
        EXPECT_EQ(workspace_->GetCurrentWorkMode(), 2);
        EXPECT_EQ(OpenIds(), before);
    }
    EXPECT_TRUE(journal_.lines.empty());
    // -2 is no error: it answers with the current mode, here 2.
    EXPECT_EQ(workspace_->SetWorkMode(-2), 2);
}

TEST_F(WorkSpaceTest, ModeChangeBroadcastsItsRecord)
{
    workspace_->SetWorkMode(2);
    // GetWorkMode gives access to the workspace's own descriptor, so these values are in force
    // when mode 3 is set.
    workspace_->GetWorkMode(3)->modeState = 6;
    workspace_->GetWorkMode(3)->modeSubState = 2;
    // Panel 4 belongs to both mode 2 and mode 3, so this pointer stays valid across the change.
    TestPanel* tree = tree_.last;
    workspace_->SetWorkMode(3);
    ASSERT_FALSE(tree->events.empty());
    EXPECT_EQ(tree->events.back(), HOST_EVENT_WORK_MODE);
    // After a 0 come the new mode's index 3 and the state 6 and substate 2 written above.
    EXPECT_EQ(tree->modeRecord, (std::vector<int32_t>{0, 3, 6, 2}));
}

TEST_F(WorkSpaceTest, ModeSetsTheScenesViewParameters)
{
    TestScene scenes[5] = {{"s0", journal_}, {"s1", journal_}, {"s2", journal_}, {"s3", journal_}, {"s4", journal_}};
    for (TestScene& scene : scenes)
        workspace_->GetSceneManager()->AddScene(&scene);
    workspace_->SetWorkMode(4);
    // A mode has sixteen per-scene values, enough for four scenes with four each; the fifth scene
    // has none of its own.
    EXPECT_EQ(std::vector<int>(scenes[2].view, scenes[2].view + 4), (std::vector<int>{0, 6, 0, 2}));
    EXPECT_EQ(std::vector<int>(scenes[3].view, scenes[3].view + 4), (std::vector<int>{0, 1, 0, 5}));
    // Scenes beyond the fourth take the view values.
    EXPECT_EQ(std::vector<int>(scenes[4].view, scenes[4].view + 4), (std::vector<int>{3, 1, 1, 2}));
    EXPECT_EQ(journal_.lines.back(), "s4 refresh 0");
    // Titles count from 1, so the scene at index 0 is "Scene 1".
    EXPECT_EQ(scenes[0].title, "Scene 1");
    EXPECT_TRUE(scenes[0].active);
    workspace_->SetWorkMode(0);
    // The scenes are local and die before the workspace does, so they are taken out of its manager
    // first.
    for (TestScene& scene : scenes)
        workspace_->GetSceneManager()->RemoveScene(&scene);
}

TEST_F(WorkSpaceTest, BroadcastOrderAndSwitch)
{
    workspace_->SetWorkMode(2);  // panels 7, 10, 4
    TestScene scene("scene", journal_);
    workspace_->GetSceneManager()->AddScene(&scene);
    journal_.clear();

    int runs = 0;
    IFunctor* functor = MakeFunctor([&] { journal_.add("functor"); ++runs; });
    // The broadcast gives up one reference after running the functor. Without this second one the
    // functor would be gone before the Release below, whose 0 shows that exactly one was dropped.
    functor->AddRef();  // the test's own reference
    workspace_->BroadcastEvent(65538, reinterpret_cast<intptr_t>(functor));
    // Panels hear the event in the reverse of their opening order 7, 10, 4, then the scene, and
    // the functor runs last.
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"panel 4 event 65538", "panel 10 event 65538",
                                                        "panel 7 event 65538", "scene event 65538", "functor"}));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(functor->Release(), 0);  // the broadcast dropped the event's reference

    journal_.clear();
    workspace_->SetBroadcasting(false);
    workspace_->BroadcastEvent(3, 0);
    EXPECT_TRUE(journal_.lines.empty());
    workspace_->SetBroadcasting(true);
    workspace_->GetSceneManager()->RemoveScene(&scene);
}

TEST_F(WorkSpaceTest, IdleAsksEveryPanel)
{
    workspace_->SetWorkMode(2);
    EXPECT_FALSE(workspace_->OnIdle(1));
    // One panel that wants idle time is enough, even though the other two do not ask for it.
    photo_.last->wantsIdle = true;
    EXPECT_TRUE(workspace_->OnIdle(1));
}

TEST_F(WorkSpaceTest, IdleMessageListenerAsksForMoreIdleTime)
{
    struct Busy : IOnMessageListener {
        bool OnMessage(int, const GUID*, intptr_t value) override
        {
            *reinterpret_cast<int32_t*>(value) = 1;
            return true;
        }
    } busy;
    CVitrelMessageCenterImpl* center = workspace_->GetAutomation()->GetMessageCenter();
    ASSERT_NE(center, nullptr);
    // No mode is set, so there are no open panels, and the later true can only come from the
    // listener, which writes 1 through the address in the message value.
    EXPECT_FALSE(workspace_->OnIdle(1));
    center->AddListener(&busy, CHANNEL_HOST, &IDLE_MESSAGE);
    EXPECT_TRUE(workspace_->OnIdle(1));
    // The listener is a local object, so it must leave the center before the test ends.
    center->RemoveListenerEverywhere(&busy);
}

TEST_F(WorkSpaceTest, PanelsShowAndClose)
{
    workspace_->SetWorkMode(0);
    EXPECT_TRUE(workspace_->ShowPanel(10));
    // False means that nothing was newly opened, not that the panel is missing; the id list below
    // still holds 10 just once.
    EXPECT_FALSE(workspace_->ShowPanel(10));  // already open: shown again
    EXPECT_FALSE(workspace_->ShowPanel(8));   // no factory
    EXPECT_EQ(OpenIds(), (std::vector<int>{10}));
    // The mode records its open panels.
    ASSERT_EQ(workspace_->GetWorkMode(0)->panels.size(), 1u);
    EXPECT_EQ(workspace_->GetWorkMode(0)->panels[0].panelId, 10);
    EXPECT_TRUE(workspace_->ClosePanel(10));
    EXPECT_FALSE(workspace_->ClosePanel(10));
    EXPECT_TRUE(workspace_->GetWorkMode(0)->panels.empty());
}

TEST_F(WorkSpaceTest, ProjectModeIsAddedAndDropped)
{
    workspace_->SetWorkMode(1);
    CWorkModeDescriptor project;
    project.panels.push_back(DefaultProjectPanelInfo(4));
    // The project's mode goes behind the seven others as index 7 and becomes current at once, so
    // mode 1's panel 7 gives way to panel 4.
    EXPECT_EQ(workspace_->AddProjectWorkMode(project), 7);
    EXPECT_EQ(workspace_->GetCurrentWorkMode(), 7);
    EXPECT_EQ(OpenIds(), (std::vector<int>{4}));
    workspace_->DropProjectWorkMode();
    EXPECT_EQ(workspace_->GetWorkModeCount(), 7);
    // Dropping it leads to mode 0, not back to mode 1, which was current before.
    EXPECT_EQ(workspace_->GetCurrentWorkMode(), 0);
}

TEST(WorkSpaceProperties, OnlyTheFlagIsKnown)
{
    WorkSpace workspace;
    // Starts at 9, so that reading 0 proves that GetProperty wrote the value.
    uint8_t value = 9;
    EXPECT_TRUE(workspace.GetProperty(WORKSPACE_PROPERTY_FLAG, value));
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(workspace.SetProperty(WORKSPACE_PROPERTY_FLAG, 1));
    EXPECT_TRUE(workspace.GetProperty(WORKSPACE_PROPERTY_FLAG, value));
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(workspace.SetProperty(0x80001, 1));
    EXPECT_EQ(workspace.GetButton(0), nullptr);
}

}  // namespace
