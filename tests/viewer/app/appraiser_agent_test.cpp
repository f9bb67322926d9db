// The appraiser agent: allocations of the engine's parameter appraisers,
// selecting and remembering one, the default appraiser and the grading
// editor's import.

#include "GradeNamesAppraiser.h"

#include "api/AppraiserContainers.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ParameterAppraiser.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/AppraiserAgent.h"
#include "viewer/automation/ShellProfile.h"
#include "viewer/shell/VitrelApp.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Commands and host events posted to the main window, in order.
class PostRecorder : public wxEvtHandler {
public:
    // Stands in for wxEvtHandler's queue: an event is recorded at the moment it is posted and is
    // not dispatched, so the tests need no running event loop. Menu events become {"command", id}
    // and host messages {"event", wParam}; other kinds leave no entry.
    void QueueEvent(wxEvent* event) override
    {
        if (event->GetEventType() == wxEVT_MENU)
            posted.push_back({"command", event->GetId()});
        else if (auto* message = dynamic_cast<HostMessageEvent*>(event))
            posted.push_back({"event", static_cast<int>(message->wParam())});
        // QueueEvent takes ownership of a heap event, so the override has to free it here,
        // recorded or not.
        delete event;
    }
    std::vector<std::pair<std::string, int>> posted;
};

// The deleter given to the registry beside the appraiser. The cast must name the pointer type that
// was turned into void*, which is ParameterAppraiser* at both places that register one.
void DeleteAppraiser(void* appraiser)
{
    delete static_cast<ParameterAppraiser*>(appraiser);
}

// A grading editor's manager listing fixed names.
class FakeManager final : public IDiamondGradingDataManager {
public:
    // Counting does not delete: the manager is a member of the fixture, so a Release down to 0
    // must leave it standing. A count of 0 after an import means that the references taken were
    // given back.
    int AddRef() override { return ++count; }
    int Release() override { return --count; }
    bool Load(const char*) override { return loads; }
    int GetNameCount() override { return static_cast<int>(names.size()); }
    // The text belongs to names and stays valid until that vector changes. The index is not
    // checked, so callers must keep below GetNameCount.
    const char* GetName(int index) override { return names[static_cast<size_t>(index)].c_str(); }

    int count = 0;
    bool loads = true;
    std::vector<std::string> names;
};
// The agent takes a plain function without a context argument, so MakeFakeManager finds the
// manager through this pointer. It must be set before an import runs.
FakeManager* gManager = nullptr;
// Hands out a reference that is already counted; the caller owes one Release.
IDiamondGradingDataManager* MakeFakeManager()
{
    gManager->AddRef();
    return gManager;
}

// The root's agent: the program's root extension installs one; without
// the program, the test does.
CAppraiserAgent* AgentOf(CVitrelAutomation* root)
{
    // Asked first, so that a root which already has an agent keeps it and Install runs just for a
    // root without one.
    CAppraiserAgent* agent = CAppraiserAgent::FromRoot(root);
    return agent ? agent : CAppraiserAgent::Install(root);
}

const std::pair<std::string, int> COMMAND_CHANGED{"command", CMD_APPRAISERS_CHANGED};
const std::pair<std::string, int> EVENT_SELECTED{"event", HOST_EVENT_ALLOCATION_SELECTED};

// Three parameter appraisers: "MYGIA" names "Partner" as its associated
// appraiser, "Partner" and "Lone" name none. The root has an agent.
class AppraiserAgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The appraiser list is shared by the whole process, and the tests count on finding
        // exactly their own three. Skipping returns before root_ is set, which is how TearDown
        // knows that there is nothing to undo.
        if (ParameterAppraiserCount() != 0)
            GTEST_SKIP() << "parameter appraisers are loaded already";
        // The tests overwrite this profile entry and the main window, so both are kept here for
        // TearDown to put back.
        savedName_ = GetProfileString("Allocation", "Selected appraiser");
        savedWindow_ = GetMainWindow();
        SetMainWindow(&recorder_);
        auto* mygia = new ParameterAppraiser(81, "MYGIA");
        mygia->setAssociatedAppraiser("Partner");
        // The order matters: the first one added becomes the current appraiser. The pointer is
        // passed twice, as the appraiser and as the argument for DeleteAppraiser.
        for (ParameterAppraiser* appraiser : {mygia, new ParameterAppraiser(82, "Partner"), new ParameterAppraiser(83, "Lone")})
            AddParameterAppraiser(appraiser, &DeleteAppraiser, appraiser);
        root_ = new CVitrelAutomation(nullptr);
        agent_ = AgentOf(root_);
        ASSERT_NE(agent_, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when nothing was saved or created.
        if (!root_)
            return;
        // The root goes while the appraisers still exist. The window and the profile entry are
        // restored last, so that anything posted or written during the shutdown still meets the
        // recorder and is then overwritten.
        root_->UnloadPlugins();
        root_->Release();
        DestroyAllParameterAppraisers();
        SetMainWindow(savedWindow_);
        WriteProfileString("Allocation", "Selected appraiser", savedName_);
    }
    // Looks the position up by name, so the tests need not assume an order in the list. A missing
    // name gives -1, which SelectAllocation refuses instead of picking another entry.
    int IndexOf(const std::string& name) const
    {
        for (int i = 0; i < agent_->GetAllocationCount(); ++i)
            if (agent_->GetAllocationAppraiserName(i) == name)
                return i;
        return -1;
    }
    // An empty text means either no current appraiser or one without a name, which is why the
    // nameless test compares pointers.
    std::string Current() const { return CurrentParameterAppraiser() ? CurrentParameterAppraiser()->title() : ""; }
    std::string Optimisation() const { return OptimizationAppraiser() ? OptimizationAppraiser()->title() : ""; }

    PostRecorder recorder_;
    wxEvtHandler* savedWindow_ = nullptr;
    std::string savedName_;
    CVitrelAutomation* root_ = nullptr;
    CAppraiserAgent* agent_ = nullptr;
};

TEST_F(AppraiserAgentTest, ListsEveryAppraiserWithItsPartnerAndTheCurrentPair)
{
    void* face = nullptr;
    ASSERT_TRUE(root_->GetInterface(IID_IAppraiserAgent, &face));
    // An object with several bases can have a different address for each, so the agent is cast to
    // the interface before it is compared with the untyped pointer.
    EXPECT_EQ(face, static_cast<IBlwInterface*>(agent_));

    ASSERT_EQ(agent_->GetAllocationCount(), 3);
    const int mygia = IndexOf("MYGIA");
    EXPECT_STREQ(agent_->GetAllocationLabel(mygia), "MYGIA | Partner");
    EXPECT_STREQ(agent_->GetAllocationPartnerName(mygia), "Partner");
    // An appraiser that names no partner is paired with itself.
    EXPECT_STREQ(agent_->GetAllocationLabel(IndexOf("Lone")), "Lone | Lone");
    // The first one added is current with itself as optimisation appraiser:
    // no entry forms that pair, so nothing is selected yet.
    EXPECT_EQ(agent_->GetSelectedAllocation(), -1);
    // With three entries the valid indices are 0 to 2; 3 and -1 give null, not an empty text.
    EXPECT_EQ(agent_->GetAllocationLabel(3), nullptr);
    EXPECT_EQ(agent_->GetAllocationAppraiserName(-1), nullptr);
    EXPECT_EQ(agent_->GetDiamondAppraiserCount(), 0);
    EXPECT_FALSE(agent_->SelectDiamondAppraiser(0));
    EXPECT_FALSE(agent_->ShowAppraiserPanel(true));  // no workspace
}

TEST_F(AppraiserAgentTest, SelectingMakesThePairCurrentRemembersAndNotifies)
{
    const int lone = IndexOf("Lone");
    ASSERT_TRUE(agent_->SelectAllocation(lone));
    EXPECT_EQ(agent_->GetSelectedAllocation(), lone);
    EXPECT_EQ(Current(), "Lone");
    // Lone is its own partner and fills both roles; MYGIA below brings in Partner for the second
    // one.
    EXPECT_EQ(Optimisation(), "Lone");
    EXPECT_EQ(GetProfileString("Allocation", "Selected appraiser"), "Lone");
    // The whole record is compared, so a missing, extra or swapped post fails too: the command
    // comes before the event.
    EXPECT_EQ(recorder_.posted, (std::vector<std::pair<std::string, int>>{COMMAND_CHANGED, EVENT_SELECTED}));

    ASSERT_TRUE(agent_->SelectAllocation(IndexOf("MYGIA")));
    EXPECT_EQ(Current(), "MYGIA");
    EXPECT_EQ(Optimisation(), "Partner");

    // A fresh agent finds the current pair.
    CAppraiserAgent fresh(root_);
    EXPECT_EQ(fresh.GetSelectedAllocation(), IndexOf("MYGIA"));

    // Emptied so that the refused indices can be seen to post nothing.
    recorder_.posted.clear();
    EXPECT_FALSE(agent_->SelectAllocation(3));
    EXPECT_FALSE(agent_->SelectAllocation(-1));
    EXPECT_TRUE(recorder_.posted.empty());
    EXPECT_EQ(agent_->GetSelectedAllocation(), IndexOf("MYGIA"));
}

TEST_F(AppraiserAgentTest, SelectsByNameAndRestoresTheRememberedName)
{
    ASSERT_TRUE(agent_->SelectAllocation(IndexOf("Partner")));
    EXPECT_FALSE(SelectAllocationByName(root_, "mygia"));  // exact names only
    EXPECT_FALSE(SelectAllocationByName(root_, "Unknown"));
    // A failed search leaves the earlier selection in place.
    EXPECT_EQ(agent_->GetSelectedAllocation(), IndexOf("Partner"));

    // Replaces the name that selecting Partner has just stored.
    WriteProfileString("Allocation", "Selected appraiser", "Unknown");
    EXPECT_FALSE(RestoreSelectedAllocation(root_));
    EXPECT_EQ(Current(), "Partner");

    WriteProfileString("Allocation", "Selected appraiser", "MYGIA");
    EXPECT_TRUE(RestoreSelectedAllocation(root_));
    EXPECT_EQ(agent_->GetSelectedAllocation(), IndexOf("MYGIA"));
    EXPECT_EQ(Current(), "MYGIA");
}

TEST_F(AppraiserAgentTest, TheDefaultAppraiserIsSelectedWithoutBeingRemembered)
{
    // A name other than the default's, so that a default which stored itself would show in the
    // check below.
    WriteProfileString("Allocation", "Selected appraiser", "Lone");
    ASSERT_TRUE(SelectDefaultAppraiser(root_));
    EXPECT_EQ(agent_->GetSelectedAllocation(), IndexOf("MYGIA"));
    EXPECT_EQ(Current(), "MYGIA");
    EXPECT_EQ(Optimisation(), "Partner");
    EXPECT_EQ(GetProfileString("Allocation", "Selected appraiser"), "Lone");
    EXPECT_TRUE(recorder_.posted.empty());
}

TEST_F(AppraiserAgentTest, AnAppraiserWithoutANameIsAppliedButNotRemembered)
{
    auto* nameless = new ParameterAppraiser(84, "");
    AddParameterAppraiser(nameless, &DeleteAppraiser, nameless);
    // The appraiser was added after the agent was made, so the agent has to read the list again.
    agent_->RefreshAllocations();
    ASSERT_EQ(agent_->GetAllocationCount(), 4);
    WriteProfileString("Allocation", "Selected appraiser", "Lone");

    ASSERT_TRUE(agent_->SelectAllocation(3));
    EXPECT_EQ(agent_->GetSelectedAllocation(), 3);
    EXPECT_EQ(CurrentParameterAppraiser(), nameless);
    EXPECT_EQ(GetProfileString("Allocation", "Selected appraiser"), "Lone");
    EXPECT_EQ(recorder_.posted, (std::vector<std::pair<std::string, int>>{COMMAND_CHANGED, EVENT_SELECTED}));

    Kavem::IParameterAppraiserContainer* container = Kavem::IParameterAppraiserContainer::MakeContainer();
    // The answer differs from the agent's: SelectAllocation gave true for this same nameless
    // entry. The two results must not be taken for one another.
    EXPECT_FALSE(ApplyAllocation(container, container->get(3), nullptr));
    EXPECT_TRUE(ApplyAllocation(container, container->get(IndexOf("Lone")), nullptr));
    container->Release();
}

TEST(AppraiserAgentEmptyTest, WithoutAppraisersThereIsNothingToSelect)
{
    if (ParameterAppraiserCount() != 0)
        GTEST_SKIP() << "parameter appraisers are loaded already";
    auto* root = new CVitrelAutomation(nullptr);
    CAppraiserAgent* agent = AgentOf(root);
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->GetAllocationCount(), 0);
    EXPECT_EQ(agent->GetSelectedAllocation(), -1);
    EXPECT_FALSE(agent->SelectAllocation(0));
    EXPECT_FALSE(SelectDefaultAppraiser(root));
    root->UnloadPlugins();
    root->Release();
}

class AppraiserImportTest : public AppraiserAgentTest {
protected:
    void SetUp() override
    {
        AppraiserAgentTest::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function alone. Without
        // this test the code below would go on with a null agent_.
        if (IsSkipped() || HasFatalFailure())
            return;
        gManager = &manager_;
        agent_->SetGradingManagerEntry(&MakeFakeManager);
        ASSERT_TRUE(agent_->SelectAllocation(IndexOf("MYGIA")));
        // Drops the posts made by selecting MYGIA, so that the tests see those of the import
        // alone.
        recorder_.posted.clear();
    }
    FakeManager manager_;
};

TEST_F(AppraiserImportTest, AnImportChangingNothingKeepsTheSelection)
{
    // No loaded appraiser has this name: the import succeeds but has nothing to take out, and the
    // kept event is posted in place of the changed and selected ones.
    manager_.names = {"Not loaded"};
    ASSERT_TRUE(agent_->ImportGradingAppraisers());
    EXPECT_EQ(agent_->GetAllocationCount(), 3);
    EXPECT_EQ(agent_->GetSelectedAllocation(), IndexOf("MYGIA"));
    EXPECT_EQ(recorder_.posted, (std::vector<std::pair<std::string, int>>{
                                    COMMAND_CHANGED, {"event", HOST_EVENT_ALLOCATIONS_KEPT}}));
    EXPECT_EQ(manager_.count, 0);
}

TEST_F(AppraiserImportTest, AnImportRemovesTheListedAppraisersAndAnnouncesTheNewList)
{
    manager_.names = {"Lone"};
    ASSERT_TRUE(agent_->ImportGradingAppraisers());
    EXPECT_EQ(agent_->GetAllocationCount(), 2);
    EXPECT_EQ(IndexOf("Lone"), -1);
    EXPECT_EQ(FindParameterAppraiser("Lone"), nullptr);
    // Listeners hear of the new list before the selection, whose index refers to that list.
    EXPECT_EQ(recorder_.posted, (std::vector<std::pair<std::string, int>>{
                                    COMMAND_CHANGED, {"event", HOST_EVENT_ALLOCATIONS_CHANGED}, EVENT_SELECTED}));
    EXPECT_EQ(manager_.count, 0);
}

TEST_F(AppraiserImportTest, NoEditorNoLoadOrNoNamesImportNothing)
{
    manager_.names = {"Lone"};
    // First a manager that does not load, then one that loads but lists nothing. Both early exits
    // must still release it, as the count of 0 shows.
    manager_.loads = false;
    EXPECT_FALSE(agent_->ImportGradingAppraisers());
    manager_.loads = true;
    manager_.names.clear();
    EXPECT_FALSE(agent_->ImportGradingAppraisers());
    EXPECT_EQ(manager_.count, 0);

    // The editor library is not loaded in the test program.
    agent_->SetGradingManagerEntry(nullptr);
    EXPECT_EQ(CAppraiserAgent::FindGradingManagerEntry(), nullptr);
    EXPECT_FALSE(agent_->ImportGradingAppraisers());
    EXPECT_EQ(agent_->GetAllocationCount(), 3);
    EXPECT_TRUE(recorder_.posted.empty());
}

TEST(AppraiserAgentProgramTest, TheProgramsRootHasAnAgent)
{
    auto* app = dynamic_cast<CVitrelApp*>(wxTheApp);
    if (!app || !app->GetWorkSpace())
        GTEST_SKIP() << "no display";
    // FromRoot without the fallback of AgentOf, since installing an agent here would hide that the
    // program had none.
    CAppraiserAgent* agent = CAppraiserAgent::FromRoot(app->GetWorkSpace()->GetAutomation());
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->ShowAppraiserPanel(false));
}

TEST(FindAppraiserValueIndexTest, FindsTheOneBasedIndexOfAClarityName)
{
    GradeNamesAppraiser made(58, "Clarity names test");  // IF, VS1, VS2
    Kavem::IAppraiserContainer* container = Kavem::IAppraiserContainer::MakeContainer();
    const Kavem::IAppraiser* appraiser = nullptr;
    for (int i = 0; i < container->count(); ++i)
        if (container->get(i)->number() == 58)
            appraiser = container->get(i);
    ASSERT_NE(appraiser, nullptr);
    // Positions count from 1, so VS2, the third name, gives 3. An expected 0 marks a text that
    // must not be found: the match is case-sensitive, and an empty text matches nothing.
    const std::pair<const char*, int> cases[] = {{"IF", 1}, {"VS2", 3}, {"vs2", 0}, {"D", 0}, {"", 0}};
    for (const auto& [text, expected] : cases) {
        // A value that no search returns; finding it unchanged shows that a failed search leaves
        // the output alone.
        int index = -7;
        EXPECT_EQ(FindAppraiserValueIndex(appraiser, text, &index), expected != 0) << text;
        EXPECT_EQ(index, expected ? expected : -7) << text;
    }
    EXPECT_FALSE(FindAppraiserValueIndex(nullptr, "IF", nullptr));
    container->Release();
}

}  // namespace
