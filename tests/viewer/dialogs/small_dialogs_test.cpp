// The appraiser, colour-and-light, render-option, scene-selector and
// information dialogs, driven without their modal loops.

#include "DialogTestSupport.h"

#include "viewer/automation/AppraiserAgentContract.h"
#include "viewer/automation/VitrelPluginContract.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the dialogs without a user: a test builds one on the fixture's parent frame, changes its
// controls, then calls it or sends it an event by hand and checks the agent, camera or scene
// behind it. Two fakes stand in for the automation root and the appraiser agent, and record what a
// dialog asks of them. Scenes come from MakeScenes, which has to run before a dialog that reads
// them is constructed. The frame is shared by the helper dialogs of a test and torn down after it.
class FakeAgent : public IAppraiserAgent {
public:
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    // Clears the out pointer and reports failure, so FakeRoot::GetInterface is the one way a
    // dialog gets hold of this agent.
    int QueryImpl(const GUID*, void** out) override
    {
        *out = nullptr;
        return -1;
    }
    int GetDiamondAppraiserCount() override { return 0; }
    int GetSelectedDiamondAppraiser() override { return -1; }
    bool SelectDiamondAppraiser(int) override { return false; }
    const char* GetDiamondAppraiserName(int) override { return nullptr; }
    int GetAllocationCount() override { return static_cast<int>(names.size()); }
    int GetSelectedAllocation() override { return selected; }
    // Logs the call before changing the selection, so a test can tell a selection that was written
    // back from one that was already there.
    bool SelectAllocation(int index) override
    {
        selections.push_back(index);
        selected = index;
        return true;
    }
    const char* GetAllocationLabel(int index) override
    {
        // The pointer belongs to the string in names and goes stale if names is changed while a
        // dialog still uses it.
        return index >= 0 && index < static_cast<int>(names.size()) ? names[index].c_str() : nullptr;
    }
    const char* GetAllocationAppraiserName(int) override { return nullptr; }
    const char* GetAllocationPartnerName(int) override { return nullptr; }
    const char* GetGradingSource() override { return ""; }
    const char* GetGradingText2() override { return ""; }
    bool ImportGradingAppraisers() override { return false; }
    bool ShowAppraiserPanel(bool) override { return false; }

    std::vector<std::string> names;
    int selected = -1;
    std::vector<int> selections;
    // The 1 stands for the test's own reference. Release never deletes, because the agents live on
    // the stack.
    int count = 1;
};

class FakeRoot : public IVitrelAutomation {
public:
    int AddRef() override { return 1; }
    int Release() override { return 1; }
    int GetVersion() override { return 1; }
    // Hands out the agent without raising its count, so a count above 1 comes from the dialog
    // taking its own reference.
    bool GetInterface(const GUID& id, void** out) override
    {
        // On refusal the out pointer is left untouched; the caller has to go by the return value.
        if (!(id == IID_IAppraiserAgent) || !agent)
            return false;
        *out = static_cast<IAppraiserAgent*>(agent);
        return true;
    }
    FakeAgent* agent = nullptr;
};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp with frame still null. TearDown runs even then, hence its
        // null check.
        if (!DialogAppRunning())
            GTEST_SKIP() << "no display";
        frame = new wxFrame(nullptr, wxID_ANY, "parent");
        frame->Show();
    }
    void TearDown() override
    {
        if (!frame)
            return;
        // Child windows go first, while their parent still exists.
        frame->DestroyChildren();
        frame->Destroy();
        // Destroy on a top-level window only marks it for deletion at idle time. The condition
        // never holds, so events are pumped for the whole limit and the frame is gone before the
        // next test.
        RunUntil([] { return false; }, 10);
    }
    // A manager with n recording scenes, the first active.
    void MakeScenes(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The vector owns the scenes and the manager gets bare pointers. Each scene has its
            // own allocation, so those pointers stay good when the vector grows.
            scenes.push_back(std::make_unique<RecordingScene>());
            manager.AddScene(scenes.back().get());
        }
    }
    wxFrame* frame = nullptr;
    SceneManager manager;
    std::vector<std::unique_ptr<RecordingScene>> scenes;
};

TEST_F(DialogTest, AppraiserDialogListsAndSelectsTheAgentsPairs)
{
    FakeAgent agent;
    agent.names = {"GIA | Final", "Own | Final"};
    agent.selected = 1;
    FakeRoot root;
    root.agent = &agent;
    {
        // The inner block ends the dialog before the agent's count is checked again, which shows
        // that the destructor gives the reference back.
        CAppraiserDlg dialog(frame, &root);
        EXPECT_EQ(agent.count, 2);  // held while the dialog lives
        wxChoice* list = dialog.GetAppraisers();
        ASSERT_EQ(list->GetCount(), 2u);
        EXPECT_EQ(list->GetString(0), "GIA | Final");
        EXPECT_EQ(list->GetSelection(), 1);
        // FindWindow's result is used unchecked: these three controls must exist in the dialog
        // even though they are hidden.
        EXPECT_FALSE(dialog.FindWindow(CAppraiserDlg::ID_EDIT)->IsShown());
        EXPECT_FALSE(dialog.FindWindow(CAppraiserDlg::ID_PRICE_LISTS)->IsShown());
        EXPECT_FALSE(dialog.FindWindow(CAppraiserDlg::ID_PRICE_LABEL)->IsShown());
        // Setting a wxChoice from code sends no event, so the single 0 logged afterwards comes
        // from Accept.
        list->SetSelection(0);
        dialog.Accept();
        EXPECT_EQ(agent.selections, std::vector<int>{0});
    }
    EXPECT_EQ(agent.count, 1);
}

TEST_F(DialogTest, AppraiserDialogWithoutAppraisersStaysEmpty)
{
    FakeAgent empty;
    FakeRoot withEmpty;
    withEmpty.agent = &empty;
    FakeRoot withoutAgent;
    // Three ways to have nothing to list: an agent without pairs, a root without an agent, and no
    // root. The casts give the list one element type, which the loop needs.
    for (IVitrelAutomation* root : {static_cast<IVitrelAutomation*>(&withEmpty),
                                    static_cast<IVitrelAutomation*>(&withoutAgent), static_cast<IVitrelAutomation*>(nullptr)}) {
        CAppraiserDlg dialog(frame, root);
        EXPECT_EQ(dialog.GetAppraisers()->GetCount(), 0u);
        dialog.Accept();
    }
    // With an empty list Accept must not pass on the control's "no selection" index.
    EXPECT_TRUE(empty.selections.empty());
}

TEST_F(DialogTest, ColourAndLightStartsFromTheFirstCameraAndAppliesToEveryView)
{
    MakeScenes(3);
    scenes[0]->camera.solidBrightness = 0.5;
    scenes[0]->camera.transparentBrightness = 1.234;
    scenes[0]->camera.brightness = 1.5;
    scenes[0]->camera.backgroundColour[0] = 0.5;
    CColorAndLightDlg dialog(&manager, frame);
    ASSERT_TRUE(dialog.IsReady());
    // The sliders hold hundredths with the rest cut off: 0.5 gives 50 and 1.234 gives 123.
    EXPECT_EQ(dialog.GetSlider(1012)->GetValue(), 50);
    EXPECT_EQ(dialog.GetSlider(1013)->GetValue(), 123);
    EXPECT_EQ(dialog.GetSlider(1011)->GetValue(), 150);
    EXPECT_EQ(dialog.GetSlider(1011)->GetMin(), 20);
    EXPECT_EQ(dialog.GetSlider(1011)->GetMax(), 180);
    EXPECT_EQ(dialog.GetColour()[1], 127);  // 0.5 × 255.01 truncated

    // Releasing a slider applies at once, to every view.
    dialog.GetSlider(1013)->SetValue(80);
    // SetValue moves the thumb silently, so the release is made by hand. As a command event it
    // climbs from the slider to the dialog.
    wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, 1013);
    release.SetEventObject(dialog.GetSlider(1013));
    dialog.GetSlider(1013)->GetEventHandler()->ProcessEvent(release);
    for (auto& scene : scenes) {
        // Applying writes the whole state of the dialog, not just the moved slider. The colour
        // passes through 8 bits on the way, so 0.5 comes back as 127/255, about 0.498.
        EXPECT_DOUBLE_EQ(scene->camera.transparentBrightness, 0.8);
        EXPECT_DOUBLE_EQ(scene->camera.solidBrightness, 0.5);
        EXPECT_DOUBLE_EQ(scene->camera.brightness, 1.5);
        EXPECT_DOUBLE_EQ(scene->camera.backgroundColour[2], 127 / 255.0);
        EXPECT_EQ(scene->refreshes, 1);
    }
    dialog.SetColour(255, 0, 51);
    // Components are divided by 255: 51 becomes 0.2. Setting the colour also applies at once,
    // hence the second refresh.
    EXPECT_DOUBLE_EQ(scenes[2]->camera.backgroundColour[0], 1.0);
    EXPECT_DOUBLE_EQ(scenes[2]->camera.backgroundColour[2], 0.2);
    EXPECT_EQ(scenes[2]->refreshes, 2);
}

TEST_F(DialogTest, ColourAndLightWithoutViewsIsNotReady)
{
    CColorAndLightDlg none(nullptr, frame);
    EXPECT_FALSE(none.IsReady());
    CColorAndLightDlg empty(&manager, frame);
    EXPECT_FALSE(empty.IsReady());
    empty.Apply();  // nothing to write, no fault
}

TEST_F(DialogTest, RenderOptionsFillFromAndWriteBackToTheCamera)
{
    SceneCamera camera;
    // Every slot gets a different mode, so two controls wired to each other's slot would show up.
    // Slot 0 belongs to choice 1102, slots 1 to 3 to 1073 to 1075, and slot 4 to 1103.
    camera.SetRenderMode(0, 1);
    camera.SetRenderMode(1, 2);
    camera.SetRenderMode(2, 3);
    camera.SetRenderMode(3, 4);
    camera.renderModes[4] = 5;
    CRenderOptions dialog(frame);
    EXPECT_FALSE(dialog.SetCamera(nullptr));
    ASSERT_TRUE(dialog.SetCamera(&camera));
    EXPECT_EQ(dialog.GetChoice(1102)->GetSelection(), 1);
    EXPECT_EQ(dialog.GetChoice(1073)->GetSelection(), 2);
    EXPECT_EQ(dialog.GetChoice(1074)->GetSelection(), 3);
    EXPECT_EQ(dialog.GetChoice(1075)->GetSelection(), 4);
    EXPECT_EQ(dialog.GetChoice(1103)->GetSelection(), 5);
    EXPECT_EQ(dialog.GetRadio(), 1);

    dialog.GetChoice(1075)->SetSelection(7);
    dialog.GetChoice(1103)->SetSelection(0);
    dialog.GetRadioButton(0)->SetValue(true);
    dialog.Accept();
    EXPECT_EQ(camera.GetRenderMode(3), 7);
    EXPECT_EQ(camera.renderModes[4], 0);
    // A slot whose control was not touched keeps its mode through Accept.
    EXPECT_EQ(camera.GetRenderMode(0), 1);
    EXPECT_EQ(dialog.GetRadio(), 0);
}

TEST_F(DialogTest, RenderOptionsReachAllViewsOrTheActiveOne)
{
    MakeScenes(3);
    // The middle scene is made active, so code that simply took the first or the last one would
    // fail.
    manager.SetActiveScene(scenes[1].get());
    SceneCamera working;
    working.SetRenderMode(2, 6);
    for (bool all : {false, true}) {
        for (auto& scene : scenes) {
            // Both passes use the same scenes, so modes and refresh counts start again from zero
            // in each.
            scene->camera.SetRenderMode(2, 0);
            scene->refreshes = 0;
        }
        ApplyRenderOptions(&manager, working, all);
        for (int i = 0; i < 3; ++i) {
            const bool reached = all || i == 1;
            EXPECT_EQ(scenes[i]->camera.GetRenderMode(2), reached ? 6 : 0) << all << i;
            // Every scene hears the final refresh; a reached one also its own.
            EXPECT_EQ(scenes[i]->refreshes, reached ? 2 : 1) << all << i;
        }
    }
    SceneManager empty;
    EXPECT_FALSE(RunRenderOptions(&empty, frame));
}

TEST_F(DialogTest, SceneSelectorPostsItsCommandAndActivatesTheScene)
{
    MakeScenes(4);
    // Overriding QueueEvent catches the posted command at once, without an event loop. The queue
    // owns what it is given, so the event is deleted here.
    struct Recorder : wxEvtHandler {
        void QueueEvent(wxEvent* event) override
        {
            commands.push_back(event->GetId());
            chosen.push_back(static_cast<wxCommandEvent*>(event)->GetInt());
            delete event;
        }
        std::vector<int> commands;
        std::vector<int> chosen;
    } main;
    auto* selector = new CSceneSelector(frame, &main);
    auto* third = wxDynamicCast(selector->FindWindow(CSceneSelector::ID_SCENE_3), wxRadioButton);
    ASSERT_NE(third, nullptr);
    // SetValue checks the button but sends nothing; the click event is built separately.
    third->SetValue(true);
    wxCommandEvent click(wxEVT_RADIOBUTTON, CSceneSelector::ID_SCENE_3);
    click.SetEventObject(third);
    third->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(main.commands, std::vector<int>{1424});
    // The command carries a zero-based index, so the third button sends 2, which later picks
    // scenes[2].
    EXPECT_EQ(main.chosen, std::vector<int>{2});
    EXPECT_EQ(selector->GetSelected(), 2);
    ActivateSelectedScene(&manager, *selector);
    EXPECT_EQ(manager.GetActiveScene(), scenes[2].get());
    selector->Destroy();
}

TEST_F(DialogTest, InfoBoxIsOneWindowAndRestoresTheCursor)
{
    // The busy cursor is a nested, process-wide count; a leftover from earlier would spoil the
    // checks below.
    EXPECT_FALSE(wxIsBusy());
    {
        CInfoDlg info(frame);
        info.SetText("Processing inclusions\nplease wait...");
        info.Show();
        wxDialog* window = info.GetWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->IsShown());
        EXPECT_TRUE(wxIsBusy());
        info.SetText("second");
        info.Show();
        EXPECT_EQ(info.GetWindow(), window);
        auto* text = wxDynamicCast(window->FindWindow(CInfoDlg::ID_TEXT), wxStaticText);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetLabel(), "second");
        info.Hide();
        EXPECT_FALSE(wxIsBusy());  // one Hide undoes both Shows
        EXPECT_FALSE(window->IsShown());
        // Left shown on purpose, so that the destructor has a window and a busy cursor to undo.
        info.Show();
        EXPECT_TRUE(wxIsBusy());
    }
    EXPECT_FALSE(wxIsBusy());  // the destructor takes the box down
}

}  // namespace
