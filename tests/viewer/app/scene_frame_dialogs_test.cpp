// The scene frame's dialogs as the program wires them: render options,
// colour and light, the inclusion statistics and the scene selector. A
// modal-dialog hook stands in for the user: it records each dialog and
// answers it without showing it.

#include "GuiTestSupport.h"

#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/InclusionDistancePanel.h"
#include "viewer/scene/SceneFrame.h"
#include "viewer/scene/SceneItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/MainFrame.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/dialogs/SmallDialogs.h"

#include "api/KavemModelImp.h"

#include <gtest/gtest.h>

#include <wx/choice.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the scene frame's menu commands and checks what the dialogs they open leave behind in the
// frame's scenes, its tree and the manager. Command sends a menu event to the frame; when the
// handler then asks for a modal dialog, the registered hook notes its title and calls the test's
// act, which works the dialog's controls and returns the modal result. SetUp builds the frame over
// the fixture's own manager and tree, so a test sets act first, issues the command and then reads
// the scenes directly.
class FakeUser final : public wxModalDialogHook {
public:
    int Enter(wxDialog* dialog) override
    {
        dialogs.push_back(dialog->GetTitle().utf8_string());
        // wxWidgets takes any answer but wxID_NONE as the result of ShowModal and skips the
        // display. With no act set the dialog is cancelled, so a command cannot leave the test
        // waiting for input.
        return act ? act(dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

    std::function<int(wxDialog*)> act;
    std::vector<std::string> dialogs;
};

// Counts how often the scenes' render modes were stored in the work mode.
class StoringHost final : public SceneHost {
public:
    int GetSceneWorkMode() const override { return 0; }
    bool BroadcastSceneEvent(int, intptr_t) override { return true; }
    void StoreSceneRenderModes() override { ++stored; }
    int stored = 0;
};

class SceneFrameDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
        // The main frame is needed as the parent. When there is none the test is skipped with
        // frame_ still null.
        if (!app || !app->GetMainFrame())
            GTEST_SKIP() << "no display";
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
        tree_.ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
        // Two containers: the statistics test expects exactly this count.
        tree_.AddInclusionFromContainer(new C3DInclusionContainer());
        tree_.AddInclusionFromContainer(new C3DInclusionContainer());
        frame_ = new SceneFrame2(app->GetMainFrame(), "dialogs", &manager_, &tree_, {[] { return 0; }, [](int) {}});
        frame_->Show();
        user_.Register();
    }
    void TearDown() override
    {
        // Modal hooks are registered for the whole process, so this one must not stay behind for
        // other tests.
        user_.Unregister();
        if (!frame_)
            return;
        frame_->DestroyChildren();
        // The frame was given pointers to manager_ and tree_, and wxWidgets deletes top-level
        // windows late. It has to be gone before those members are destroyed.
        DestroyAndWait(frame_);
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        // The event is handled before this returns, so the dialog has already been answered when
        // Command comes back.
        frame_->ProcessWindowEvent(event);
    }

    SceneManager manager_;
    TreeModel tree_;
    SceneFrame2* frame_ = nullptr;
    FakeUser user_;
};

TEST_F(SceneFrameDialogsTest, RenderOptionsApplyToTheActiveOrEveryScene)
{
    struct Case {
        const char* what;
        int answer;
        bool allViews;
        Scene* active;
        std::vector<int> expected;  // models' render mode of scenes 0 to 3
        int stored;
    };
    StoringHost host;
    manager_.SetHost(&host);
    // The cancel row also picks mode 5 and calls Accept; its unchanged scenes show that the modal
    // result decides. The modes are stored once per OK, even when all four scenes change.
    const Case cases[] = {
        {"cancel", wxID_CANCEL, true, frame_->GetView(1), {0, 0, 0, 0}, 0},
        {"active view", wxID_OK, false, frame_->GetView(1), {0, 5, 0, 0}, 1},
        {"all views", wxID_OK, true, frame_->GetView(1), {5, 5, 5, 5}, 1},
        {"none active: the first", wxID_OK, false, nullptr, {5, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, so a 5 can only come from this one.
        for (int i = 0; i < 4; ++i)
            frame_->GetView(i)->GetCamera()->SetRenderMode(0, 0);
        manager_.SetActiveScene(c.active);
        host.stored = 0;
        user_.act = [&c](wxDialog* dialog) -> int {
            auto* options = dynamic_cast<CRenderOptions*>(dialog);
            if (!options)
                return wxID_CANCEL;
            options->GetChoice(CRenderOptions::ID_MODE_0)->SetSelection(5);
            options->GetRadioButton(c.allViews ? 1 : 0)->SetValue(true);
            options->Accept();
            return c.answer;
        };
        Command(SceneFrame2::CMD_RENDER_SETTINGS);
        ASSERT_EQ(user_.dialogs, std::vector<std::string>{"Render options"});
        user_.dialogs.clear();
        std::vector<int> modes;
        for (int i = 0; i < 4; ++i)
            modes.push_back(frame_->GetView(i)->GetCamera()->GetRenderMode(0));
        EXPECT_EQ(modes, c.expected);
        EXPECT_EQ(host.stored, c.stored);
    }
    manager_.SetActiveScene(frame_->GetView(0));
    // host is a local of this test and manager_ outlives it.
    manager_.SetHost(nullptr);
}

TEST_F(SceneFrameDialogsTest, ColourAndLightWorksOnTheFramesScenes)
{
    user_.act = [](wxDialog* dialog) -> int {
        auto* light = dynamic_cast<CColorAndLightDlg*>(dialog);
        if (!light || !light->IsReady())
            return wxID_CANCEL;
        // The slider counts in hundredths: 150 becomes a brightness of 1.5.
        light->GetSlider(CColorAndLightDlg::ID_LIGHT_1)->SetValue(150);
        light->Apply();
        return wxID_OK;
    };
    Command(SceneFrame2::CMD_COLOR_AND_LIGHT);
    ASSERT_EQ(user_.dialogs.size(), 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(frame_->GetView(i)->GetCamera()->solidBrightness, 1.5) << i;
}

TEST_F(SceneFrameDialogsTest, InclusionStatisticsCountTheFramesTree)
{
    std::string shown;
    user_.act = [&shown](wxDialog* dialog) -> int {
        // If either cast fails, shown stays unset and the comparison with "2" fails.
        if (dynamic_cast<CInclusionStatInfo*>(dialog))
            if (auto* count = dynamic_cast<wxStaticText*>(dialog->FindWindow(1369)))
                shown = count->GetLabel().utf8_string();
        return wxID_OK;
    };
    Command(SceneFrame2::CMD_INCLUSION_STATISTICS);
    ASSERT_EQ(user_.dialogs.size(), 1u);
    EXPECT_EQ(shown, "2");
}

TEST_F(SceneFrameDialogsTest, TheFramesOwnSelectorChoosesTheScene)
{
    auto* selector = dynamic_cast<CSceneSelector*>(frame_->GetSceneSelector());
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetParent(), frame_);
    EXPECT_FALSE(selector->IsShown());
    // Only in one-scene mode does a choice change the scene.
    auto click = [selector](int id) {
        auto* radio = dynamic_cast<wxRadioButton*>(selector->FindWindow(id));
        ASSERT_NE(radio, nullptr);
        // SetValue sends no event in wxWidgets, so the click is completed by hand below.
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    };
    click(CSceneSelector::ID_SCENE_3);
    // The condition is never true: this uses up the whole wait, giving a wrong change time to
    // appear.
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(frame_->GetShownScene(), 0);
    frame_->SetSceneMode(0);
    ASSERT_EQ(frame_->GetSceneMode(), 0);
    click(CSceneSelector::ID_SCENE_4);
    // ID_SCENE_4 stands for index 3. The change is waited for here, not expected at once.
    EXPECT_TRUE(RunUntil([this] { return frame_->GetShownScene() == 3; }, 1000));
    EXPECT_EQ(manager_.GetActiveScene(), frame_->GetView(3));
}

}  // namespace
