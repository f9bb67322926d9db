// The view-mode agent: leaving and entering mode states (the hold and the
// busy answer, the photo list page, the posed picture made once, the
// refresh only on a change), its messages, and its leaving the message
// center when it goes.

#include "viewer/automation/MessageCenter.h"
#include "viewer/automation/ViewModeAgent.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/PhotoDisplay.h"
#include "QuietScene.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Runs a CViewModeAgent against fakes that note what it asks for. The agent calls FakeServices,
// which answers from a Record and logs into it, and reaches the two FakeScene objects the Record
// holds. A test sets the Record's inputs, applies a mode state or hands over a message, and then
// reads the logs and the agent's own state. Most of this goes straight to the agent; one test
// sends through a real message center, and the last one needs a running viewer.
class FakeScene final : public QuietScene {
public:
    void SetImages(IPhotoItem* image, const char*, IPhotoItem* second, bool) override
    {
        shown = image;
        partner = second;
        // Counts calls, since setting the same photo twice would leave the pointers unchanged and
        // go unnoticed.
        ++imageSets;
    }
    IPhotoItem* GetImage() override { return shown; }
    bool AlignCameraToImage(IPhotoItem* image, double) override
    {
        aligned = image;
        return true;
    }
    void SetImageZoom(double z) override { zoom = z; }

    IPhotoItem* shown = nullptr;
    IPhotoItem* partner = nullptr;
    IPhotoItem* aligned = nullptr;
    int imageSets = 0;
    // Starts away from 1.0, so that finding 1.0 later proves that SetImageZoom was called.
    double zoom = 0.5;
};

// Inputs and logs live outside the services because the agent takes ownership of those through a
// unique_ptr. The Record outlives the agent, so it can still be read after the agent is released.
// The defaults describe a viewer with a model, a view that can be fitted, stereo off and no
// current photo.
struct Record {
    int modeState = 0;
    int page = 0;
    std::vector<int> pagesShown, panelsShown, panelsClosed, commands;
    int resets = 0, fits = 0, refreshAll = 0, refreshViews = 0;
    bool hasModel = true;
    bool canFit = true;
    bool stereo = false;
    IPhotoItem* photo = nullptr;
    FakeScene scenes[2];
    int width = 320, height = 240;
};

class FakeServices final : public ViewModeServices {
public:
    explicit FakeServices(Record* r) : r_(r) {}
    bool HasModel() override { return r_->hasModel; }
    int GetModeState() override { return r_->modeState; }
    int GetPage() override { return r_->page; }
    // Changes the page as well as logging it, so the next GetPage answers with the page the agent
    // asked for. The saved page of 1 in the photo list test depends on this.
    void ShowPage(int page) override
    {
        r_->page = page;
        r_->pagesShown.push_back(page);
    }
    void ShowPanel(int id) override { r_->panelsShown.push_back(id); }
    void ClosePanel(int id) override { r_->panelsClosed.push_back(id); }
    void PostCommand(int id) override { r_->commands.push_back(id); }
    // The active scene is the first of the two; the second is there to show what reaches the
    // scenes beyond the active one.
    Scene* GetActiveScene() override { return &r_->scenes[0]; }
    int GetSceneCount() override { return 2; }
    Scene* GetScene(int index) override { return &r_->scenes[index]; }
    void GetActiveViewportSize(int* width, int* height) override
    {
        *width = r_->width;
        *height = r_->height;
    }
    IPhotoItem* GetCurrentPhoto() override { return r_->photo; }
    // Answers null, so a partner that reaches a scene cannot have come from here; in these tests
    // it comes from the photo itself.
    IPhotoItem* GetStereoStepPartner(IPhotoItem*) override { return nullptr; }
    bool IsStereoOutputOn() override { return r_->stereo; }
    void ResetView() override { ++r_->resets; }
    bool FitScenesToModel() override
    {
        ++r_->fits;
        return r_->canFit;
    }
    void RefreshAllScenes() override { ++r_->refreshAll; }
    void RefreshViews() override { ++r_->refreshViews; }

private:
    Record* r_;
};

// Holds one agent without a message center, so the tests call OnMessage themselves. TearDown
// releases the agent while r_ is still alive, which keeps the pointer inside FakeServices valid
// for as long as the agent may use it.
class ViewModeAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        agent_ = new CViewModeAgent(std::make_unique<FakeServices>(&r_), nullptr);
        agent_->AddRef();
    }
    void TearDown() override { agent_->Release(); }
    // The message carries the address of a 32-bit integer as its value, and the agent writes its
    // answer there. Because busy starts at 0, an agent that writes nothing counts as not busy.
    bool Busy()
    {
        int32_t busy = 0;
        agent_->OnMessage(2, &VIEW_MODE_MSG_BUSY, reinterpret_cast<intptr_t>(&busy));
        return busy != 0;
    }
    Record r_;
    CViewModeAgent* agent_ = nullptr;
};

TEST_F(ViewModeAgentTest, LeavingTheHoldStateClearsTheBusyAnswer)
{
    EXPECT_FALSE(Busy());
    agent_->ApplyModeState(3);
    EXPECT_TRUE(Busy());
    // The whole list is compared, so entering state 3 must post these two commands in this order
    // and no others.
    EXPECT_EQ(r_.commands, (std::vector<int>{33155, 32856}));
    agent_->ApplyModeState(0);
    EXPECT_FALSE(agent_->IsHolding());
    EXPECT_FALSE(Busy());
}

TEST_F(ViewModeAgentTest, PhotoBrowsingWithoutACurrentPhotoShowsThePhotoList)
{
    agent_->ApplyModeState(2);
    EXPECT_EQ(r_.pagesShown, std::vector<int>{1});
    // Leaving keeps the page in use and brings the scenes back.
    agent_->ApplyModeState(0);
    // Entry showed page 1, so GetPage answers 1 on leaving and that is what is saved; page 0 is
    // shown only after that. In the other order the saved page would be 0.
    EXPECT_EQ(agent_->GetSavedPage(), 1);
    EXPECT_EQ(r_.pagesShown, (std::vector<int>{1, 0}));
    EXPECT_EQ(r_.scenes[0].shown, nullptr);
}

TEST_F(ViewModeAgentTest, PhotoBrowsingOnTheScenesPageShowsTheCurrentPhoto)
{
    CPhotoItem* photo = CreatePhotoItem();
    CPhotoItem* partner = CreatePhotoItem();
    photo->SetStereoPartner(partner);
    r_.photo = photo;
    // The saved page is 0 when the scenes were shown on leaving state 2.
    agent_->ApplyModeState(2);
    EXPECT_EQ(r_.scenes[0].shown, nullptr);  // the photo list is shown
    r_.page = 0;                             // the user goes to the scenes
    // Leaving stores page 0, and that saved value decides the next entry: with the same current
    // photo, the first entry showed the list and this next one puts the photo in the scene.
    agent_->ApplyModeState(0);
    EXPECT_EQ(agent_->GetSavedPage(), 0);
    agent_->ApplyModeState(2);
    EXPECT_EQ(r_.scenes[0].shown, photo);
    EXPECT_EQ(r_.scenes[0].partner, nullptr);  // stereo output off
    // A step message shows it with its partner once stereo is on; the same
    // photo again is not set again.
    r_.stereo = true;
    // Makes the scene report no image, so message 257 has to set the photo again although it is
    // still the current one.
    r_.scenes[0].shown = nullptr;
    agent_->OnMessage(2, &VIEW_MODE_MSG_257, 0);
    EXPECT_EQ(r_.scenes[0].partner, partner);
    // Taken after message 257 has set the photo, so that message 258 finds it already shown and
    // must leave the count alone.
    const int sets = r_.scenes[0].imageSets;
    agent_->OnMessage(2, &VIEW_MODE_MSG_258, 0);
    EXPECT_EQ(r_.scenes[0].imageSets, sets);
    EXPECT_EQ(r_.refreshViews, 2);
    // 259 also aligns the second scene to a posed photo.
    photo->SetPosition(CONFORM(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 2, 3), 1.0));
    agent_->OnMessage(2, &VIEW_MODE_MSG_259, 0);
    EXPECT_EQ(r_.scenes[1].aligned, photo);
    // The link is cut while both items are alive, so neither is left pointing at a released one.
    photo->SetStereoPartner(nullptr);
    partner->Release();
    photo->Release();
}

// State 8 shows a picture the agent makes itself, as large as the active viewport, with a partner
// of its own type. Entering again must reuse both objects, and a new viewport size must change the
// picture in place.
TEST_F(ViewModeAgentTest, ThePosedPictureIsMadeOnce)
{
    agent_->ApplyModeState(8);
    CPhotoItem* item = agent_->GetPosedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(PhotoKindOf(item), PHOTO_KIND_POSED_PICTURE);
    EXPECT_EQ(item->GetWidth(), 320);
    EXPECT_EQ(item->GetHeight(), 240);
    ASSERT_NE(item->GetStereoPartner(), nullptr);
    EXPECT_EQ(item->GetStereoPartner()->GetTypeId(), PHOTO_TYPE_POSED_PARTNER);
    EXPECT_EQ(r_.scenes[0].shown, item);
    EXPECT_EQ(r_.scenes[0].partner, item->GetStereoPartner());
    EXPECT_DOUBLE_EQ(r_.scenes[0].zoom, 1.0);
    EXPECT_EQ(r_.pagesShown, std::vector<int>{0});
    item->Lock();
    // The address is kept only for comparison after the second entry and is not read through once
    // the item is unlocked. The same address means the pixel buffer was kept.
    const unsigned char* bits = item->GetBits();
    item->Unlock();
    const IPhotoItem* partner = item->GetStereoPartner();
    agent_->ApplyModeState(0);
    agent_->ApplyModeState(8);
    EXPECT_EQ(agent_->GetPosedItem(), item);
    item->Lock();
    EXPECT_EQ(item->GetBits(), bits);  // not resized
    item->Unlock();
    EXPECT_EQ(item->GetStereoPartner(), partner);
    // Another viewport size resizes it, partner kept.
    r_.width = 200;
    agent_->ApplyModeState(0);
    agent_->ApplyModeState(8);
    // Read through the pointer from the first entry, so the item itself went from 320 to 200 wide
    // and was not replaced by another.
    EXPECT_EQ(item->GetWidth(), 200);
    EXPECT_EQ(item->GetStereoPartner(), partner);
}

TEST_F(ViewModeAgentTest, Message770FitsOnlyInTheFittedStates)
{
    agent_->OnMessage(2, &VIEW_MODE_MSG_770, 0);
    // The three counters only go up, so a sum of 0 means that none of them moved.
    EXPECT_EQ(r_.fits + r_.resets + r_.refreshAll, 0);
    agent_->ApplyModeState(9);
    // Taken after entering state 9, so that any fitting done by the entry is not mistaken for the
    // message's.
    const int fits = r_.fits;
    agent_->OnMessage(2, &VIEW_MODE_MSG_770, 0);
    EXPECT_EQ(r_.fits, fits + 1);
    EXPECT_EQ(r_.refreshAll, 1);
    r_.canFit = false;
    agent_->ApplyModeState(1);  // leaving 9 resets
    EXPECT_EQ(r_.resets, 1);
    // State 1 also tries to fit, but canFit is now false: the resets go from 1 to 2 and refreshAll
    // stays at 1, so a failed fit does not refresh the scenes.
    agent_->OnMessage(2, &VIEW_MODE_MSG_770, 0);
    EXPECT_EQ(r_.resets, 2);  // no current object: the view is reset
    EXPECT_EQ(r_.refreshAll, 1);
}

TEST_F(ViewModeAgentTest, ReapplyingTheStateSendsNoRefresh)
{
    agent_->ApplyModeState(7);
    EXPECT_EQ(r_.panelsShown, std::vector<int>{33});
    EXPECT_EQ(r_.scenes[0].refreshes, 1);
    agent_->ApplyModeState(7);
    agent_->ApplyModeState(12);  // from 10 up: ignored
    EXPECT_EQ(r_.scenes[0].refreshes, 1);
    EXPECT_EQ(agent_->GetModeState(), 7);
    agent_->ApplyModeState(0);
    EXPECT_EQ(r_.panelsClosed, std::vector<int>{33});
}

TEST_F(ViewModeAgentTest, MessagesApplyTheWorkModesStateOnlyWithAModel)
{
    r_.modeState = 3;
    EXPECT_TRUE(agent_->OnMessage(2, &VIEW_MODE_MSG_LAYOUT, 0));
    EXPECT_EQ(agent_->GetModeState(), 3);
    r_.modeState = 0;
    // The answer is false although the state did go from 3 to 0, so the return value does not tell
    // whether a state was applied.
    EXPECT_FALSE(agent_->OnMessage(2, &VIEW_MODE_MSG_WORK_MODE, 0));
    EXPECT_EQ(agent_->GetModeState(), 0);
    r_.hasModel = false;
    // Differs from the agent's present state 0, so a state applied without a model would show.
    r_.modeState = 3;
    EXPECT_FALSE(agent_->OnMessage(2, &VIEW_MODE_MSG_LAYOUT, 0));
    EXPECT_EQ(agent_->GetModeState(), 0);
}

TEST(ViewModeAgentCenterTest, TheAgentLeavesTheCenterWhenItGoes)
{
    auto* center = new CVitrelMessageCenterImpl();
    center->AddRef();
    Record record;
    // The agent gets a real center here, and messages reach it through Send after Subscribe. State
    // 7 comes from the record, not from the message, and panel 33 shows that it was entered.
    auto* agent = new CViewModeAgent(std::make_unique<FakeServices>(&record), center);
    agent->AddRef();
    ASSERT_TRUE(agent->Subscribe());
    record.modeState = 7;
    center->Send(1, &VIEW_MODE_MSG_LAYOUT, 0);  // heard on any channel
    EXPECT_EQ(agent->GetModeState(), 7);
    EXPECT_EQ(record.panelsShown, std::vector<int>{33});
    agent->Release();
    // Nothing reaches the freed agent (it would enter state 3 and post).
    record.modeState = 3;
    center->Send(1, &VIEW_MODE_MSG_LAYOUT, 0);
    center->Send(2, &VIEW_MODE_MSG_WORK_MODE, 0);
    EXPECT_TRUE(record.commands.empty());
    center->Release();
}

TEST(ViewModeAgentRootTest, TheProgramsRootHoldsAnAgent)
{
    // Without a running application wxTheApp is null, the cast gives null too, and the test is
    // skipped.
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetWorkSpace() || !app->GetWorkSpace()->GetAutomation())
        GTEST_SKIP() << "no running viewer";
    EXPECT_EQ(CreateViewModeAgent(nullptr), nullptr);
    CViewModeAgent* agent = CreateViewModeAgent(app->GetWorkSpace()->GetAutomation());
    ASSERT_NE(agent, nullptr);
    agent->Release();
}

}  // namespace
