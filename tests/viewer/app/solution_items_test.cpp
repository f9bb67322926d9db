// Solution items of the model tree: groups ordered by price, engine
// solutions coming and going, labels, commit, rollback and resync, the
// numbering of solutions and the item converter.

#include "CubePolyhedron.h"
#include "GradeNamesAppraiser.h"
#include "GuiTestSupport.h"
#include "TestPanels.h"

#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "api/KavemNames.h"
#include "api/OptimizationWrappers.h"
#include "api/DiamondImp.h"
#include "api/SolutionImp.h"
#include "api/AppraiserContainers.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "document/DiamondStorage.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/automation/VitrelSolution.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/scene/SceneCamera.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace solution_items_test {

// An engine solution over diamonds of the given (mass, price); the
// storages stay reachable for changes.
struct TestSolution {
    // The fixture gives this reference back with a single Release in TearDown.
    Kavem::SolutionImp* solution = nullptr;
    // The same objects that were handed to the marking, in the given order. They are not deleted
    // through this list.
    std::vector<DIAMOND_STORAGE*> diamonds;
};

// The number goes to the marking unchanged, so a test can also pass 0, a negative number or one
// that is already taken.
TestSolution MakeSolution(const std::vector<std::pair<double, double>>& diamonds, int number = -1)
{
    TestSolution made;
    auto* marking = new MARKING();
    for (const auto& [mass, price] : diamonds) {
        // Every diamond starts from the same default model and then has mass and price
        // overwritten, so expected totals come from the given pairs and not from the geometry.
        auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        stored->roundedMass = mass;
        stored->price = price;
        marking->addDiamond(stored);
        made.diamonds.push_back(stored);
    }
    marking->setNumber(number);
    made.solution = new Kavem::SolutionImp(marking, nullptr, nullptr, true);
    return made;
}

// Keeps the type id of each message it hears, in order of arrival. The count calls free nothing,
// so it can live on the stack or in a fixture, but it must be taken off its subject before it is
// destroyed.
class Counter final : public Kavem::IObserver {
public:
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    void OnUpdate(Kavem::ISubject*, Kavem::IMessage* message) override { types.push_back(message->GetTypeID()); }
    std::vector<uint32_t> types;
};

class SolutionItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = GetMainWindow();
        // From here on commands for the main window land in counter_, so this comes before the
        // tree hears its first message.
        SetMainWindow(&counter_);
        Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
        tree_->ObserverFace()->OnUpdate(nullptr, message);
        // The sender drops its own reference once the message is delivered. Other messages
        // obtained from make follow the same order: make, send, release.
        message->Release();
        // Read after the message, because that is how the tree gets its engine model.
        model_ = tree_->GetTopItem();
    }
    void TearDown() override
    {
        // The items go before the solutions they observe.
        tree_.reset();
        for (TestSolution& made : solutions_)
            made.solution->Release();
        SetMainWindow(saved_);
        // A presenter set by a test captures locals of the test body, which are gone by now, so it
        // must not stay installed.
        SetMessageBoxPresenter(nullptr);
    }
    // The reference points into solutions_ and holds only until the next Add, which may move the
    // elements. A caller that adds more has to copy out what it needs first. The entry is also
    // what makes TearDown release the solution.
    TestSolution& Add(const std::vector<std::pair<double, double>>& diamonds, int number = -1)
    {
        solutions_.push_back(MakeSolution(diamonds, number));
        return solutions_.back();
    }
    // Goes through the engine model, so all groups under the model hear of the solution, whereas
    // InsertSolution fills one group.
    void Announce(Kavem::Solution* solution)
    {
        Kavem::KavemModel* engine = model_->GetModel();
        Kavem::MessageSolutionAdded* message = Kavem::MessageSolutionAdded::make(solution, engine, nullptr);
        engine->UpdateAllObservers(nullptr, message);
        message->Release();
    }
    // Reads the rows in display order, so comparing with an expected list checks both content and
    // sorting.
    std::vector<Kavem::Solution*> Listed(SolutionsGroupTreeItem* group) const
    {
        std::vector<Kavem::Solution*> listed;
        for (SolutionTreeItem* item : group->Items())
            listed.push_back(item->GetSolution());
        return listed;
    }

    CommandCounter counter_;
    wxEvtHandler* saved_ = nullptr;
    std::vector<TestSolution> solutions_;
    std::unique_ptr<TreeModel> tree_ = std::make_unique<TreeModel>();
    // Belongs to tree_ and must not be used once TearDown has reset it.
    ModelTreeItem* model_ = nullptr;
};

TEST_F(SolutionItemsTest, GroupsListByPriceAndEqualPricesPutTheLaterFirst)
{
    // A solution counts with the sum of its diamonds: first has 200 + 100 and later has 300, a tie
    // that insertion order settles in favour of later. With 100, cheap comes last.
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
    Kavem::Solution* cheap = Add({{0.5, 100}}).solution;
    Kavem::Solution* first = Add({{0.5, 200}, {0.5, 100}}).solution;
    Kavem::Solution* later = Add({{1.0, 300}}).solution;
    for (Kavem::Solution* solution : {cheap, first, later})
        group->InsertSolution(new SolutionTreeItem(solution));
    EXPECT_EQ(Listed(group), (std::vector<Kavem::Solution*>{later, first, cheap}));
    // Null asks for no solution in particular and gets the top row, here the one listed first for
    // its price and late arrival.
    EXPECT_EQ(model_->GetSolutions()->FindSolutionItem(nullptr)->GetSolution(), later);
    EXPECT_EQ(model_->GetSolutions()->FindSolutionItem(cheap)->GetSolution(), cheap);
}

// Many prices, ties among them, inserted and announced in a mixed order:
// falling price, and of equal prices the later first, in both roads.
TEST_F(SolutionItemsTest, GroupsKeepFallingPriceWithTiesLaterFirstOverManyInserts)
{
    SolutionsGroupTreeItem* announced = model_->AddSolutionsGroup("Imported");
    std::vector<std::pair<double, Kavem::Solution*>> made;
    for (int i = 0; i < 60; ++i) {
        // 37 leaves 4 when divided by 11, so the prices run 0, 400, 800, 100 and so on. Eleven
        // different prices over 60 solutions give each price five or six holders.
        const double price = 100.0 * ((i * 37) % 11);
        made.emplace_back(price, Add({{0.5, price}}).solution);
        // The solution is announced while only the first group exists, so each one is sorted in
        // against those already listed.
        Announce(made.back().second);
    }
    // Made after the announcements: it lists only what it is given.
    SolutionsGroupTreeItem* inserted = model_->AddSolutionsGroup("Imported");
    for (const auto& [price, solution] : made)
        inserted->InsertSolution(new SolutionTreeItem(solution));
    // The list is reversed before the sort. A stable sort keeps that reversed order among equal
    // prices, which is exactly the later first; sorting the forward order would put the earlier
    // first.
    std::vector<std::pair<double, Kavem::Solution*>> expected(made.rbegin(), made.rend());
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Kavem::Solution*> order;
    for (const auto& entry : expected)
        order.push_back(entry.second);
    EXPECT_EQ(Listed(inserted), order);
    EXPECT_EQ(Listed(announced), order);
}

TEST_F(SolutionItemsTest, EngineSolutionsAreListedInEveryGroupAndDeletedFromAll)
{
    SolutionsGroupTreeItem* one = model_->AddSolutionsGroup("Imported");
    SolutionsGroupTreeItem* two = model_->AddSolutionsGroup("Imported");
    Kavem::Solution* solution = Add({{1.0, 500}}).solution;
    Kavem::Solution* other = Add({{1.0, 100}}).solution;
    // Each solution is announced once and must still turn up in both groups.
    Announce(solution);
    Announce(other);
    ASSERT_EQ(Listed(one), (std::vector<Kavem::Solution*>{solution, other}));
    ASSERT_EQ(Listed(two), (std::vector<Kavem::Solution*>{solution, other}));
    // The owner is the item above the groups, not the group the row stands in.
    EXPECT_EQ(one->Items()[0]->GetOwner(), model_->GetSolutions());

    // Delete on the item of one group removes it from both; the item is
    // gone when Do returns.
    one->Items()[0]->Do(TREE_OP_DELETE);
    EXPECT_EQ(Listed(one), std::vector<Kavem::Solution*>{other});
    EXPECT_EQ(Listed(two), std::vector<Kavem::Solution*>{other});
    // The counter is not cleared during the test, so these two commands are all that were sent
    // since SetUp, announcements included.
    EXPECT_EQ(counter_.commands, (std::vector<int>{CMD_SOLUTIONS_CHANGED, CMD_SOLUTIONS_CHANGED}));

    // The second way out: the message comes from the engine's side and no row was asked to delete.
    // Neither way may use up the test's own reference, because TearDown still releases both
    // solutions.
    Kavem::MessageSolutionDeleted* deleted = Kavem::MessageSolutionDeleted::make(other, model_->GetModel());
    model_->GetModel()->UpdateAllObservers(nullptr, deleted);
    deleted->Release();
    EXPECT_TRUE(one->Items().empty());
    EXPECT_TRUE(two->Items().empty());
}

TEST_F(SolutionItemsTest, GroupDeleteAsksFirst)
{
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
    std::vector<std::string> asked;
    int answer = IDNO;
    // The answer is captured by reference, so changing the variable changes the next reply without
    // installing another presenter.
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, int) {
        asked.push_back(text);
        return answer;
    });
    ASSERT_TRUE(group->CanDo(TREE_OP_DELETE));
    group->Do(TREE_OP_DELETE);
    // The question was asked once, and after the refusal the group is still there.
    EXPECT_EQ(asked, std::vector<std::string>{"Delete the Imported 1?"});
    EXPECT_EQ(model_->GetSolutions()->Groups().size(), 1u);
    answer = IDYES;
    // After a yes the group has left the list, so its pointer is not used again.
    group->Do(TREE_OP_DELETE);
    EXPECT_TRUE(model_->GetSolutions()->Groups().empty());
}

TEST_F(SolutionItemsTest, LabelsShowTheChangeSinceTheCommit)
{
    TestSolution& made = Add({{1.00, 4000}, {0.23, 567}});
    // A local item is destroyed when the test body ends, before TearDown releases the solution it
    // observes.
    SolutionTreeItem item(made.solution);
    const std::string name = item.GetName();
    // The label adds up both diamonds: 1.00 + 0.23 = 1.23 ct and 4000 + 567 = 4567.
    EXPECT_EQ(item.GetLabel(), name + ": 1.23 ct,  $4567");

    // The storages are changed directly, and the message below tells the item. The new totals are
    // 0.97 + 0.23 = 1.20 and 3833 + 567 = 4400, so the changes shown are -0.03 and -167.
    made.diamonds[0]->roundedMass = 0.97;
    made.diamonds[0]->price = 3833;
    Kavem::MessageSolutionWasChanged* changed = Kavem::MessageSolutionWasChanged::make(made.solution);
    made.solution->UpdateAllObservers(nullptr, changed);
    changed->Release();
    EXPECT_TRUE(item.IsModified());
    EXPECT_EQ(item.GetLabel(), name + "*: 1.20(-0.03) ct, $4400(-167)");
    // At level 1 the star, the price and the changes are left out, although the item is still
    // modified.
    item.SetInfoLevel(1);
    EXPECT_EQ(item.GetLabel(), name + ": 1.20 ct");
    item.SetInfoLevel(0);

    // The commit makes the present totals the new base, so the star and the changes disappear
    // while 1.20 and 4400 stay.
    EXPECT_TRUE(item.Commit());
    EXPECT_FALSE(item.IsModified());
    EXPECT_EQ(item.GetLabel(), name + ": 1.20 ct,  $4400");

    SolutionTreeItem numbered(Add({{1.0, 10}}, 7).solution);
    EXPECT_EQ(numbered.GetLabel().substr(0, 4), "# 7 ");

    auto* diamond = static_cast<DiamondTreeItem*>(item.GetChildren()[0]);
    // No appraiser is set up in this test, so the label stops after the comma and blank, where the
    // names of colour and clarity would follow.
    EXPECT_EQ(diamond->GetLabel(), diamond->GetName() + ": 0.97 ct (3833 $), ");
    diamond->SetInfoLevel(1);
    EXPECT_EQ(diamond->GetLabel(), diamond->GetName() + ": 0.97 ct");
}

TEST_F(SolutionItemsTest, ResyncKeepsOrReplacesTheChildren)
{
    TestSolution& made = Add({{1.0, 100}, {0.5, 50}});
    SolutionTreeItem item(made.solution);
    // The list holds pointers, so comparing with it later proves that the very same rows are there
    // and not just equal ones.
    const std::vector<TreeItem*> before = item.GetChildren();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_TRUE(before[0]->HasColour());
    EXPECT_EQ(before[0]->GetParent(), &item);

    // Same shape: the rows stay.
    Kavem::KavemOptimizationSolution* same = made.solution->getOptimizationSolution();
    item.Resync(same, false);
    // The optimisation solution came with a reference for the caller, which is given back once the
    // item has taken over what it needs.
    same->Release();
    EXPECT_EQ(item.GetChildren(), before);

    // Another shape: new rows, without a colour of their own.
    TestSolution& larger = Add({{1.0, 100}, {0.5, 50}, {0.2, 20}});
    Kavem::KavemOptimizationSolution* other = larger.solution->getOptimizationSolution();
    item.Resync(other, false);
    other->Release();
    ASSERT_EQ(item.GetChildren().size(), 3u);
    EXPECT_FALSE(item.GetChildren()[0]->HasColour());
    EXPECT_EQ(item.GetChildren()[2]->GetParent(), &item);

    // Rollback goes back to the stored shape.
    EXPECT_TRUE(item.Rollback());
    EXPECT_EQ(item.GetChildren().size(), 2u);
    item.Resync(nullptr, true);  // nothing
    EXPECT_EQ(item.GetChildren().size(), 2u);
}

// An engine solution of the host's own: no optimisation solution.
class HostSolution final : public Kavem::Solution {
public:
    // Each query is refused and the pointer nulled, so an item gets no further interface out of
    // this solution.
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // Observers are ignored, so an item on this solution is never told about a change.
    void AddObserver(Kavem::IObserver*) override {}
    void RemoveObserver(Kavem::IObserver*) override {}
    void UpdateAllObservers(Kavem::IObserver*, Kavem::IMessage*) override {}
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
};

TEST_F(SolutionItemsTest, RollbackWithoutAStoredSolutionChangesNothing)
{
    // Declared before the item and therefore destroyed after it, so the item's destructor still
    // finds its solution.
    HostSolution host;
    SolutionTreeItem item(&host);
    EXPECT_EQ(item.GetNumber(), -1);
    EXPECT_FALSE(item.Rollback());
    EXPECT_FALSE(item.Commit());
    EXPECT_TRUE(item.GetChildren().empty());
}

TEST_F(SolutionItemsTest, RenumberingMakesNumbersUniqueAndPositive)
{
    std::vector<Kavem::Solution*> list;
    Counter heard;
    // The list has a duplicate, a zero and a negative number, with 5 as the highest. One observer
    // listens to all five solutions.
    for (int number : {3, 0, 3, -1, 5}) {
        Kavem::Solution* solution = Add({{1.0, 1}}, number).solution;
        solution->AddObserver(&heard);
        list.push_back(solution);
    }
    // New numbers follow the highest one: the second 3 becomes 6, then the 0 becomes 7 and the -1
    // becomes 8. The list itself is not reordered.
    EXPECT_TRUE(RenumberSolutionList(list));
    std::vector<int> numbers;
    for (Kavem::Solution* solution : list)
        numbers.push_back(static_cast<Kavem::SolutionImp*>(solution)->marking()->getNumber());
    // The first 3 keeps its number and its later twin is renumbered first.
    EXPECT_EQ(numbers, (std::vector<int>{3, 7, 6, 8, 5}));
    // One message for each of the three changed numbers; the solutions that keep 3 and 5 say
    // nothing.
    EXPECT_EQ(heard.types, (std::vector<uint32_t>{MSG_SOLUTION_CHANGED, MSG_SOLUTION_CHANGED, MSG_SOLUTION_CHANGED}));
    // With all numbers unique and positive there is nothing to do, and the answer tells so.
    EXPECT_FALSE(RenumberSolutionList(list));
    // The solutions outlive this local observer, so it has to be taken off each of them.
    for (Kavem::Solution* solution : list)
        solution->RemoveObserver(&heard);
}

TEST_F(SolutionItemsTest, ConverterSetsOnlyThePointerOfTheKind)
{
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
    // The visitor is filled by its constructor, with no separate Accept. A group matches none of
    // the six pointers.
    TIConvertorVisitor ofGroup(group);
    // Made from two null pointers: it still has a name to show, but the visitor leaves even its
    // layer pointer null.
    LayerTreeItem empty(nullptr, nullptr);
    EXPECT_EQ(empty.GetName(), "Plane 1: Empty");
    TIConvertorVisitor ofEmptyLayer(&empty);
    for (const TIConvertorVisitor* visitor : {&ofGroup, &ofEmptyLayer}) {
        EXPECT_EQ(visitor->diamond, nullptr);
        EXPECT_EQ(visitor->model, nullptr);
        EXPECT_EQ(visitor->solutions, nullptr);
        EXPECT_EQ(visitor->solution, nullptr);
        EXPECT_EQ(visitor->layer, nullptr);
        EXPECT_EQ(visitor->inclusion, nullptr);
    }
    SolutionTreeItem item(Add({{1.0, 1}}).solution);
    TIConvertorVisitor ofSolution(&item);
    EXPECT_EQ(ofSolution.solution, &item);
    // A diamond row sets only its own pointer; the solution above it is not filled in.
    TIConvertorVisitor ofDiamond(item.GetChildren()[0]);
    EXPECT_EQ(ofDiamond.diamond, item.GetChildren()[0]);
    EXPECT_EQ(ofDiamond.solution, nullptr);
    TIConvertorVisitor ofModel(model_);
    EXPECT_EQ(ofModel.model, model_);
}

TEST_F(SolutionItemsTest, AChangedDiamondIsBroadcastThroughTheWorkspace)
{
    Journal journal;
    TestPanelFactory panels(7, journal);
    // The factories are static state of WorkSpace. They are cleared first so that no earlier one
    // takes part, and again at the end because panels is a local.
    WorkSpace::ClearPanelFactories();
    WorkSpace::RegisterPanelFactory(&panels, 7);
    WorkSpace workspace;
    // The panel has to exist before anything is sent, since its recorded events are what the test
    // reads.
    workspace.ShowPanel(7);
    // Links the tree to the workspace; without it the change would not get as far as the panel.
    tree_->SetSceneManager(workspace.GetSceneManager());
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
    TestSolution& made = Add({{1.0, 1}});
    group->InsertSolution(new SolutionTreeItem(made.solution));

    Kavem::MessageDiamondWasChanged* changed = Kavem::MessageDiamondWasChanged::make(made.solution->diamond(0));
    made.solution->diamond(0)->UpdateAllObservers(nullptr, changed);
    changed->Release();
    // The solution hears its diamond change too (1283, with its object).
    EXPECT_EQ(panels.last->events, (std::vector<int>{1283, 1281}));
    // The workspace is a local and goes before the tree does, so the link is cut here.
    tree_->SetSceneManager(nullptr);
    WorkSpace::ClearPanelFactories();
}

TEST_F(SolutionItemsTest, RecognitionVisitorPlacesDiamondsAndRefusesContainerInclusions)
{
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
    TestSolution& made = Add({{1.0, 1}, {0.5, 1}});
    group->InsertSolution(new SolutionTreeItem(made.solution));
    C3DInclusionContainer first, second;
    model_->GetInclusions()->AddContainer(&first);
    model_->GetInclusions()->AddContainer(&second);
    std::vector<std::string> shown;
    SetMessageBoxPresenter([&](const std::string& text, const std::string&, int) {
        shown.push_back(text);
        return IDOK;
    });

    // No rotation, a shift of (4, 5, 6) and scale 1, so the shift alone shows where a diamond was
    // placed.
    const CONFORM result(getIdentitySpin(), DEVORU(4, 5, 6), 1.0);
    RecognitionVisitor recognition(&result);
    // One pass from the root has to reach the diamonds under the group as well as the inclusions
    // of the model.
    tree_->GetRootItem()->Accept(&recognition, true);
    // One box for each of the two containers and none for the diamonds. Asserted because shown[0]
    // is read next.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("RecoVis-001"), std::string::npos);
    for (DIAMOND_STORAGE* diamond : made.diamonds)
        EXPECT_NEAR(abs(diamond->placement.shift - DEVORU(4, 5, 6)), 0.0, 1e-9);
    // The containers are locals, so their rows have to leave the model before the test body ends.
    model_->GetInclusions()->RemoveByContainer(&first);
    model_->GetInclusions()->RemoveByContainer(&second);
}

TEST_F(SolutionItemsTest, MoveVisitorMovesDiamondsAndAnnouncesThem)
{
    TestSolution& made = Add({{1.0, 1}});
    SolutionTreeItem item(made.solution);
    TreeItem* diamond = item.GetChildren()[0];
    Counter heard;
    diamond->AddObserver(&heard);
    // A copy, since the visitor changes the placement itself and only the difference is checked.
    const DEVORU before = made.diamonds[0]->placement.shift;
    const CONFORM shift(getIdentitySpin(), DEVORU(0, 0, 2), 1.0);
    MoveObjectVisitor move(&shift);
    // The visit starts at the solution, and true takes it down to the diamond below.
    item.Accept(&move, true);
    EXPECT_NEAR(made.diamonds[0]->placement.shift.z - before.z, 2.0, 1e-9);
    // Only the last message is looked at, so others may come before it.
    EXPECT_EQ(heard.types.back(), MSG_UPDATE_TREE_ITEM);
    diamond->RemoveObserver(&heard);
}

}  // namespace

namespace solution_items_test {

// An estimator that takes the diamonds it is allowed to.
class TestEstimator final : public TBlwRefCounted<IClarityEstimator> {
public:
    int QueryImpl(const GUID*, void** out) override
    {
        *out = nullptr;
        return -1;
    }
    bool Estimate(IClarityTarget*) override { return false; }
    // The count is tested before it is lowered: with accepted at 2, two calls succeed and the
    // third is refused. A refused call lowers it too, so a test sets it again before a request
    // that needs it.
    bool EstimateAsync(IClarityTarget*) override { return accepted-- > 0; }
    // The object is handed out with a reference added for the receiver. The workspace is not used,
    // so the maker also works for an item that has none.
    static IClarityEstimator* Make(WorkSpace*)
    {
        auto* estimator = new TestEstimator();
        estimator->AddRef();
        return estimator;
    }
    // Static because the item gets its estimator through the maker, and the test never holds the
    // object it would have to prepare.
    static inline int accepted = 0;
};

class GradingTest : public SolutionItemsTest {
protected:
    void SetUp() override
    {
        SolutionItemsTest::SetUp();
        SetClarityEstimatorMaker(nullptr);  // the application installs one
    }
    void TearDown() override
    {
        // The maker is global as well and must not reach the tests that follow.
        SetClarityEstimatorMaker(nullptr);
        SolutionItemsTest::TearDown();
    }
};

TEST_F(GradingTest, RequestsFollowTheStateTable)
{
    SolutionTreeItem item(Add({{1.0, 1}, {0.5, 1}}).solution);
    // Without an estimator request 3 cannot start one.
    EXPECT_FALSE(item.RequestGrading(3));
    EXPECT_EQ(item.GetGradingState(), SolutionTreeItem::NOT_GRADED);
    // Accepted in this state, but there is nothing to switch to and the state stays.
    EXPECT_TRUE(item.RequestGrading(1));
    EXPECT_EQ(item.GetGradingState(), SolutionTreeItem::NOT_GRADED);

    SetClarityEstimatorMaker(&TestEstimator::Make);
    TestEstimator::accepted = 1;  // refuses the second diamond
    // The first diamond had already been taken when the second was refused. The request fails as a
    // whole and the state is as before, so it can simply be repeated.
    EXPECT_FALSE(item.RequestGrading(3));
    EXPECT_EQ(item.GetGradingState(), SolutionTreeItem::NOT_GRADED);
    TestEstimator::accepted = 2;
    EXPECT_TRUE(item.RequestGrading(3));
    EXPECT_EQ(item.GetGradingState(), SolutionTreeItem::ESTIMATING);
    // While an estimate runs no request gets through, not even a repeat of the one that started
    // it.
    for (int request : {1, 2, 3, 4})
        EXPECT_FALSE(item.RequestGrading(request)) << request;

    // The estimate ends: without every third text nothing changes.
    auto* first = static_cast<DiamondTreeItem*>(item.GetChildren()[0]);
    auto* second = static_cast<DiamondTreeItem*>(item.GetChildren()[1]);
    first->GetClarityTexts().clarityName = "VS1";
    EXPECT_FALSE(item.ApplyEstimatedGrades());
    EXPECT_EQ(item.GetGradingState(), SolutionTreeItem::ESTIMATING);
    // The second diamond's text was the last one missing, and only now does the state move on.
    second->GetClarityTexts().clarityName = "SI2";
    EXPECT_TRUE(item.ApplyEstimatedGrades());
    EXPECT_EQ(item.GetGradingState(), SolutionTreeItem::ESTIMATED_SHOWN);

    // The rows continue from one another, so their order matters. Starting from the shown
    // estimate, request 2 changes nothing, 1 leads to state 4, 4 stays there, 5 is refused without
    // effect and 3 leads back to state 3.
    const struct {
        int request;
        bool answer;
        int state;
    } steps[] = {{2, true, 3}, {1, true, 4}, {4, true, 4}, {5, false, 4}, {3, true, 3}};
    for (const auto& step : steps) {
        EXPECT_EQ(item.RequestGrading(step.request), step.answer) << step.request;
        EXPECT_EQ(item.GetGradingState(), step.state) << step.request;
    }
}

}  // namespace

namespace solution_items_test {

// One diamond of 1.00 ct and price 250 in a tree joined to a workspace, whose container keeps the
// appraiser data that the grade tests set.
class GradeTextTest : public SolutionItemsTest {
protected:
    void SetUp() override
    {
        SolutionItemsTest::SetUp();
        tree_->SetSceneManager(workspace_.GetSceneManager());
        SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
        group->InsertSolution(new SolutionTreeItem(Add({{1.0, 250}}).solution));
        // Both pointers belong to the tree and lose their meaning when the base TearDown resets
        // it.
        solution_ = group->Items()[0];
        diamond_ = static_cast<DiamondTreeItem*>(solution_->GetChildren()[0]);
    }
    void TearDown() override
    {
        // The link is cut while the tree and the workspace both still exist.
        tree_->SetSceneManager(nullptr);
        SolutionItemsTest::TearDown();
    }
    // The appraiser's number with a kept clarity floor.
    void KeepFloor(int clarity)
    {
        Kavem::IAppraiserData* data = Kavem::IAppraiserData::MakeData(true);
        // The number is the key under which the record is looked up again, so it is set together
        // with the clarity before the record goes into the container.
        data->set(appraiser_.id(), Kavem::APPRAISER_KEY_NUMBER);
        data->set(clarity, Kavem::APPRAISER_KEY_CLARITY);
        workspace_.GetAppraiserDataContainer()->add(data);
        data->Release();
    }

    WorkSpace workspace_;
    GradeNamesAppraiser appraiser_;  // registered and current while it lives
    SolutionTreeItem* solution_ = nullptr;
    DiamondTreeItem* diamond_ = nullptr;
};

TEST_F(GradeTextTest, DiamondLabelCarriesColourAndClarityNames)
{
    // The label asks the appraiser afresh each time, so changing its clarity is enough and no
    // message is needed.
    appraiser_.clarity = 3;
    EXPECT_EQ(diamond_->GetLabel(), diamond_->GetName() + ": 1.00 ct (250 $),  E VS2");
    appraiser_.clarity = 7;  // no name: nothing after its blank
    EXPECT_EQ(diamond_->GetLabel(), diamond_->GetName() + ": 1.00 ct (250 $),  E ");
}

TEST_F(GradeTextTest, GradeIsFoundByNameAndFlooredByTheKeptData)
{
    struct Case {
        const char* text;
        int floor;  // -1: nothing kept, the appraiser's default (3) is added
        bool set;
        int clarity;
    } const cases[] = {
        {"vs2", 0, true, 2},     // third name, ignoring case: index 2
        {"IF", 1, true, 1},      // max(0, 1)
        {"VS1", -1, true, 3},    // max(1, default 3)
        {"SI1", 0, false, 1},    // no such name: unchanged
        {"", 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Back to 1 for every row, so that a 1 at the end of the last two rows shows that nothing
        // was set.
        appraiser_.clarity = 1;
        // Takes away the record of the row before, including the default one that a row with floor
        // -1 brings about. Without this a row would be floored by its predecessor.
        if (Kavem::IAppraiserData* kept = workspace_.GetAppraiserDataContainer()->get(appraiser_.id()))
            workspace_.GetAppraiserDataContainer()->remove(kept);
        if (c.floor >= 0)
            KeepFloor(c.floor);
        EXPECT_EQ(diamond_->SetGradeFromText(c.text), c.set);
        EXPECT_EQ(appraiser_.clarity, c.clarity);
    }
    // The grade it already has is not set again.
    appraiser_.sets = 0;
    // The last row left clarity 1 and floor 0. VS1 is index 1 and max(1, 0) is 1 again, so the
    // answer is true with no call to set.
    EXPECT_TRUE(diamond_->SetGradeFromText("VS1"));
    EXPECT_EQ(appraiser_.sets, 0);
}

TEST_F(GradeTextTest, EstimatedGradesReachTheDiamonds)
{
    // A floor of 0 raises no index, so the names alone decide the grades below.
    KeepFloor(0);
    SetClarityEstimatorMaker(&TestEstimator::Make);
    TestEstimator::accepted = 1;
    ASSERT_TRUE(solution_->RequestGrading(3));
    // Two texts with different grades show which one is in use: applying the estimate takes
    // clarityName, VS2 with index 2, and request 1 switches to appraiserText, VS1 with index 1.
    diamond_->GetClarityTexts().appraiserText = "VS1";
    diamond_->GetClarityTexts().clarityName = "VS2";
    EXPECT_TRUE(solution_->ApplyEstimatedGrades());
    EXPECT_EQ(appraiser_.clarity, 2);
    EXPECT_TRUE(solution_->RequestGrading(1));  // the other grades
    EXPECT_EQ(appraiser_.clarity, 1);
    // Done by hand because this fixture's TearDown, unlike the one of GradingTest, does not clear
    // the maker.
    SetClarityEstimatorMaker(nullptr);
}

}  // namespace

namespace solution_items_test {

// The automation object of a solution item, with the item's host events
// heard by a panel of the workspace.
class SolutionAutomationTest : public SolutionItemsTest {
protected:
    void SetUp() override
    {
        SolutionItemsTest::SetUp();
        workspace_ = std::make_unique<ListeningWorkSpace>();
        tree_->SetSceneManager(workspace_->Get()->GetSceneManager());
        group_ = model_->AddSolutionsGroup("Imported");
    }
    void TearDown() override
    {
        // The link is cut first, then the base destroys the tree, and the workspace goes last, so
        // the tree never points at a workspace that is gone.
        tree_->SetSceneManager(nullptr);
        SolutionItemsTest::TearDown();
        workspace_.reset();
    }
    // Adds a solution, lists it and finds its row by the solution, because the group sorts by
    // price and the new row can be anywhere. Null would mean that it was not listed; the tests use
    // the result unchecked. This hides the base's function of the same name.
    SolutionTreeItem* Listed(const std::vector<std::pair<double, double>>& diamonds, int number = -1)
    {
        group_->InsertSolution(new SolutionTreeItem(Add(diamonds, number).solution));
        for (SolutionTreeItem* item : group_->Items())
            if (item->GetSolution() == solutions_.back().solution)
                return item;
        return nullptr;
    }
    // The 1283 events heard, each with its object.
    std::vector<intptr_t> SolutionEvents() const
    {
        std::vector<intptr_t> heard;
        const TestPanel* panel = workspace_->Panel();
        // The panel keeps two lists in step: parameters[i] belongs to events[i].
        for (size_t i = 0; i < panel->events.size(); ++i)
            if (panel->events[i] == HOST_EVENT_SOLUTION_CHANGED)
                heard.push_back(panel->parameters[i]);
        return heard;
    }
    static intptr_t Parameter(IVitrelSolution* solution) { return reinterpret_cast<intptr_t>(solution); }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    SolutionsGroupTreeItem* group_ = nullptr;
};

TEST_F(SolutionAutomationTest, NumbersComeFromTheSolutionOrTheCounter)
{
    // The counter is shared by the automation objects, so it is reset to make the numbers
    // predictable. Numbers 0 and -1 draw from it and give 1, 2 and 3; the 7 is used as it is and
    // does not move the counter.
    CVitrelSolution::SetSolutionCounter(0);
    SolutionTreeItem* first = Listed({{1.0, 1}}, 0);
    SolutionTreeItem* numbered = Listed({{1.0, 1}}, 7);
    SolutionTreeItem* second = Listed({{1.0, 1}}, -1);
    SolutionTreeItem* third = Listed({{1.0, 1}}, 0);
    EXPECT_EQ(first->GetAutomation()->GetNumber(), 1);
    EXPECT_EQ(numbered->GetAutomation()->GetNumber(), 7);
    EXPECT_EQ(second->GetAutomation()->GetNumber(), 2);
    EXPECT_EQ(third->GetAutomation()->GetNumber(), 3);
    EXPECT_EQ(first->GetAutomation()->GetVersion(), 18);
    const IVitrelSolution::NumberRecord* record = numbered->GetAutomation()->GetNumberRecord(33);
    EXPECT_EQ(record->number, 7);
    EXPECT_EQ(record->value, 33);
}

TEST_F(SolutionAutomationTest, DiamondsByIndexAndTheTotals)
{
    SolutionTreeItem* item = Listed({{1.0, 400}, {0.25, 100}});
    CVitrelSolution* solution = item->GetAutomation();
    EXPECT_EQ(std::string(solution->GetName()), item->GetName());
    EXPECT_EQ(solution->GetDiamondCount(), 2);
    EXPECT_DOUBLE_EQ(solution->GetTotalMass(), 1.25);
    EXPECT_DOUBLE_EQ(solution->GetTotalPrice(), 500);
    EXPECT_DOUBLE_EQ(solution->GetDiamondMass(1), 0.25);
    EXPECT_DOUBLE_EQ(solution->GetDiamondPrice(0), 400);
    EXPECT_EQ(std::string(solution->GetDiamondName(1)), item->GetChildren()[1]->GetName());
    EXPECT_EQ(solution->GetDiamond(0), static_cast<DiamondTreeItem*>(item->GetChildren()[0])->GetDiamond());
    EXPECT_EQ(solution->GetEngineSolution(), item->GetSolution());
    EXPECT_EQ(solution->GetLayerCount(), 0);
    // Both indices lie just outside the two diamonds. The answer for a bad index depends on the
    // getter: zero for figures, null for objects and the name, "?" for the cut.
    for (int index : {-1, 2}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(solution->GetDiamondMass(index), 0.0);
        EXPECT_EQ(solution->GetDiamondPrice(index), 0.0);
        EXPECT_EQ(solution->GetDiamondName(index), nullptr);
        EXPECT_EQ(solution->GetDiamond(index), nullptr);
        EXPECT_EQ(solution->GetDiamondPolyhedron(index), nullptr);
        EXPECT_EQ(std::string(solution->GetDiamondCutName(index)), "?");
    }
    // A polyhedron for a later index first, then an earlier one.
    const POLYHEDRON* later = solution->GetDiamondPolyhedron(1);
    ASSERT_NE(later, nullptr);
    EXPECT_GT(later->volume(), 0.0);
    ASSERT_NE(solution->GetDiamondPolyhedron(0), nullptr);
    // Asking for index 1 again may replace the polyhedron behind later, so that pointer is not
    // used any more.
    EXPECT_GT(solution->GetDiamondPolyhedron(1)->volume(), 0.0);
    // Without an open model there is no yield and no weight.
    EXPECT_EQ(solution->GetYield(), 0.0);
    EXPECT_EQ(solution->GetMassChangeRatio(), 0.0);
    EXPECT_EQ(solution->GetTotalWeight(), 0.0);
}

TEST_F(SolutionAutomationTest, ColourNameAndAppraisalTexts)
{
    CVitrelSolution* solution = Listed({{1.0, 1}})->GetAutomation();
    EXPECT_FALSE(solution->HasColour());
    // Without a colour the answer is 0, which is also the value of black, so HasColour is needed
    // to tell the two apart.
    EXPECT_EQ(solution->GetColour(), 0u);
    solution->SetColour(0x000000FF);  // red, a colour of the engine's palette
    EXPECT_TRUE(solution->HasColour());
    EXPECT_EQ(solution->GetColour(), 0x000000FFu);
    solution->ClearColour();
    EXPECT_FALSE(solution->HasColour());

    EXPECT_TRUE(solution->SetName("Plan A"));
    EXPECT_EQ(std::string(solution->GetName()), "Plan A");

    // Without a current appraiser the texts are "?".
    EXPECT_EQ(std::string(solution->GetDiamondDataText1(0)), "?");
    // Creating it makes it the current appraiser, so the same call that gave "?" above now gives a
    // name.
    GradeNamesAppraiser appraiser;
    appraiser.clarity = 3;
    appraiser.colour = 1;
    EXPECT_EQ(std::string(solution->GetDiamondDataText1(0)), "VS2");
    EXPECT_EQ(std::string(solution->GetDiamondDataText2(0)), "D");
    // There is one diamond, so index 1 is out of range and gets "?" even with an appraiser.
    EXPECT_EQ(std::string(solution->GetDiamondDataText2(1)), "?");
    EXPECT_NE(solution->GetDiamondCutName(0), nullptr);
}

TEST_F(SolutionAutomationTest, StatesAndActionsGoToTheItemAndAreBroadcast)
{
    SolutionTreeItem* item = Listed({{1.0, 1}});
    CVitrelSolution* solution = item->GetAutomation();
    // 0 and 5 lie just outside the requests 1 to 4, and a refusal must not be broadcast.
    for (int state : {0, 5})
        EXPECT_FALSE(solution->SetState(state)) << state;
    EXPECT_TRUE(SolutionEvents().empty());

    EXPECT_TRUE(solution->SetState(1));  // nothing to do in state 1
    EXPECT_EQ(solution->GetState(), SolutionTreeItem::NOT_GRADED);
    // The event is sent because the request was accepted, even though the state is the same as
    // before.
    EXPECT_EQ(SolutionEvents(), std::vector<intptr_t>{Parameter(solution)});

    // An engine change marks the item and is broadcast with the object.
    Kavem::MessageSolutionWasChanged* changed = Kavem::MessageSolutionWasChanged::make(item->GetSolution());
    item->GetSolution()->UpdateAllObservers(nullptr, changed);
    changed->Release();
    EXPECT_TRUE(solution->GetItemFlagA());
    EXPECT_EQ(SolutionEvents().size(), 2u);

    EXPECT_TRUE(solution->ItemAction4());  // commit
    EXPECT_FALSE(solution->GetItemFlagA());
    EXPECT_FALSE(solution->GetItemFlagB());
    EXPECT_TRUE(solution->ItemAction3());  // rollback to the commit
    // Four events in all, each with the same object: the accepted state, the engine change, the
    // commit and the rollback.
    EXPECT_EQ(SolutionEvents(), std::vector<intptr_t>(4, Parameter(solution)));
    EXPECT_EQ(solution->GetMassChange(), 0.0);
    // Flag A is the modified mark of the item, and it can be set from outside too.
    solution->SetItemFlagA(true);
    EXPECT_TRUE(item->IsModified());
}

// A solution item of its own: an open model of a chosen rough mass, and
// a cube per polyhedron request (edge 1, 2, 3, ... in request order).
class FakeSolutionItem final : public VitrelSolutionItem {
public:
    explicit FakeSolutionItem(Kavem::Solution* solution) : solution_(solution) {}
    Kavem::Solution* GetSolution() const override { return solution_; }
    int GetGradingState() const override { return 0; }
    bool RequestGrading(int) override { return false; }
    bool RunAction(int) override { return false; }
    bool GetFlagA() const override { return false; }
    void SetFlagA(bool) override {}
    bool GetFlagB() const override { return false; }
    // A fixed change, so the ratio in the yield test depends on the rough mass alone.
    double GetMassChange() const override { return 0.5; }
    double GetPriceChange() const override { return 0; }
    bool GetOpenModel(double* roughMass, double* densityFactor) const override
    {
        *roughMass = roughMass_;
        *densityFactor = 3.5;
        return true;
    }
    // MakeCube takes half the edge: the first request passes 0.5 for edge 1 and volume 1, and the
    // next ones give volumes 8, 27 and 64. The volume thus tells which request made a cube.
    POLYHEDRON* MakeDiamondPolyhedron(Kavem::Diamond*) const override { return vt_test::MakeCube(++made_ / 2.0); }
    void BroadcastEvent(int, intptr_t) override {}

    double roughMass_ = 1.0;
    // Mutable because the request is const and still has to count.
    mutable int made_ = 0;

private:
    Kavem::Solution* solution_;
};

TEST_F(SolutionAutomationTest, YieldNeedsARoughOfAtLeastAMillionthOfACarat)
{
    FakeSolutionItem item(Add({{0.5, 1}, {0.25, 1}}).solution);
    // Made with new and freed by its own Release, which must answer 0 at the end. The item is a
    // local declared earlier and outlives it.
    auto* solution = new CVitrelSolution(&item);
    struct Case {
        double rough, yield, ratio;
    };
    // Yield is total mass over rough mass: 0.75 / 3 = 0.25, and 0.75 / 1e-6 = 0.75e6. The ratio
    // divides the change of 0.5 in the same way. At 5e-7 and 0 both answers are 0, which also
    // avoids dividing by zero; 1e-6 itself still counts.
    for (const Case& c : {Case{5e-7, 0, 0}, Case{0, 0, 0}, Case{1e-6, 0.75e6, 0.5e6}, Case{3.0, 0.25, 0.5 / 3}}) {
        SCOPED_TRACE(c.rough);
        item.roughMass_ = c.rough;
        // The tolerance grows with the expected value, so where 0 is expected nothing but 0
        // passes.
        EXPECT_NEAR(solution->GetYield(), c.yield, 1e-9 * c.yield);
        EXPECT_NEAR(solution->GetMassChangeRatio(), c.ratio, 1e-9 * c.ratio);
    }
    EXPECT_EQ(solution->Release(), 0);
}

TEST_F(SolutionAutomationTest, APolyhedronIsKeptUntilTheNextCallForItsIndex)
{
    FakeSolutionItem item(Add({{1.0, 1}, {1.0, 1}, {1.0, 1}}).solution);
    auto* solution = new CVitrelSolution(&item);
    // The highest index is asked for first, so a later call for a lower one must leave the
    // polyhedron already handed out in place.
    const POLYHEDRON* two = solution->GetDiamondPolyhedron(2);
    ASSERT_NE(two, nullptr);
    EXPECT_DOUBLE_EQ(two->volume(), 1.0);  // the first cube, edge 1
    const POLYHEDRON* zero = solution->GetDiamondPolyhedron(0);
    ASSERT_NE(zero, nullptr);
    EXPECT_DOUBLE_EQ(zero->volume(), 8.0);
    EXPECT_DOUBLE_EQ(two->volume(), 1.0);  // still the one handed out (AddressSanitizer checks it lives)
    // This call replaces the polyhedron kept for index 2, so the pointer two must not be used
    // after it; the one for index 0 is not affected.
    const POLYHEDRON* again = solution->GetDiamondPolyhedron(2);
    EXPECT_DOUBLE_EQ(again->volume(), 27.0);  // replaced by a new one
    EXPECT_DOUBLE_EQ(zero->volume(), 8.0);
    // Three calls made three cubes, so a repeated index is built anew and not served from what is
    // kept.
    EXPECT_EQ(item.made_, 3);
    // The weight of diamond 1: a new cube (edge 4) at density factor 3.5.
    EXPECT_DOUBLE_EQ(solution->GetDiamondWeight(1), 64.0 * 3.5 * 0.005);
    EXPECT_EQ(solution->Release(), 0);
}

TEST_F(SolutionAutomationTest, AReferenceOutlivingTheItemAnswersWithoutASolution)
{
    SolutionTreeItem* item = Listed({{1.0, 1}});
    CVitrelSolution* solution = item->GetAutomation();
    solution->AddRef();  // a plug-in keeps it
    // The item goes and the extra reference keeps the automation object alive, now without a
    // solution to ask.
    item->Do(TREE_OP_DELETE);
    EXPECT_EQ(std::string(solution->GetName()), "error");
    EXPECT_EQ(solution->GetDiamondCount(), 0);
    // Null here, whereas "?" answers a bad index while there is still a solution.
    EXPECT_EQ(solution->GetDiamondCutName(0), nullptr);
    EXPECT_EQ(solution->GetState(), 0);
    EXPECT_FALSE(solution->SetState(1));
    EXPECT_FALSE(solution->ItemAction3());
    EXPECT_FALSE(solution->SetName("Other"));
    EXPECT_EQ(solution->GetMassChange(), 0.0);
    // The test's reference was the last one, so the item gave its own back when it was deleted.
    EXPECT_EQ(solution->Release(), 0);
}

}  // namespace

namespace solution_items_test {

// The scene manager over the tree: what it observes and what it moves.
class SceneOverTreeTest : public SolutionItemsTest {
protected:
    void SetUp() override
    {
        SolutionItemsTest::SetUp();
        // The scene added first becomes the active one, and refreshes go out in the order of
        // adding.
        manager_.AddScene(&first_);
        manager_.AddScene(&second_);
        manager_.SetTreeModel(tree_.get());
        // The observer is attached last, so messages from the setup itself are not in heard_.
        tree_->AddObserver(&heard_);
    }
    void TearDown() override
    {
        // The observer and the scene manager leave while the tree still exists; the base TearDown
        // then destroys it.
        tree_->RemoveObserver(&heard_);
        manager_.SetTreeModel(nullptr);
        SolutionItemsTest::TearDown();
    }

    // Declared before the scenes because their constructors take it.
    Journal journal_;
    TestScene first_{"one", journal_};
    TestScene second_{"two", journal_};
    SceneManager manager_;
    Counter heard_;
};

TEST_F(SceneOverTreeTest, ActiveSceneChangesAreToldThroughTheTree)
{
    EXPECT_EQ(manager_.GetActiveScene(), &first_);
    manager_.SetActiveScene(&second_);
    // Deactivating the active scene is a change as well, hence the second message.
    manager_.DeactivateScene(&second_);
    EXPECT_EQ(heard_.types, (std::vector<uint32_t>{MSG_ACTIVE_SCENE_CHANGED, MSG_ACTIVE_SCENE_CHANGED}));
    manager_.SetActiveScene(&first_);
    // Cleared so that what follows shows the removal alone and not the activation just before it.
    heard_.types.clear();
    manager_.RemoveScene(&first_);  // no message
    EXPECT_TRUE(heard_.types.empty());
    EXPECT_EQ(manager_.GetActiveScene(), nullptr);
    EXPECT_EQ(second_.title, "Scene 1");
}

TEST_F(SceneOverTreeTest, AnnouncedItemsAreObservedAndTheirRefreshesReachTheScenes)
{
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");  // announced by the solutions item
    group->InsertSolution(new SolutionTreeItem(Add({{1.0, 1}}).solution));
    // Adding the group and the solution may have left lines of its own, so the journal starts
    // empty for the refresh.
    journal_.lines.clear();
    MessageSceneNeedRefresh refresh(3);
    // The refresh is sent from a solution row, not from the model, and each scene has to get it
    // exactly once.
    group->Items()[0]->UpdateAllObservers(nullptr, &refresh);
    EXPECT_EQ(journal_.lines, (std::vector<std::string>{"one refresh 3", "two refresh 3"}));
}

TEST_F(SceneOverTreeTest, MovingObjectsMovesOnlyTheCurrentDiamond)
{
    SolutionsGroupTreeItem* group = model_->AddSolutionsGroup("Imported");
    TestSolution& made = Add({{1.0, 1}, {0.5, 1}});
    group->InsertSolution(new SolutionTreeItem(made.solution));
    TreeItem* second = group->Items()[0]->GetChildren()[1];
    // Copies of both placements, since the motion changes the stored ones.
    const DEVORU before[2] = {made.diamonds[0]->placement.shift, made.diamonds[1]->placement.shift};
    const CONFORM camera = first_.camera.GetConform();
    // In this mode a motion is meant for the objects, so the camera has to stay where it is
    // throughout.
    manager_.SetMoveObjects(true);

    const CONFORM motion(getIdentitySpin(), DEVORU(0, 0, 1), 1.0);
    manager_.ApplyMotion(&first_, motion);  // no current item: nothing moves
    EXPECT_NEAR(abs(made.diamonds[1]->placement.shift - before[1]), 0.0, 1e-12);

    // The flag makes the second diamond the current item; no other call selects it.
    second->SetStateFlag(true);
    manager_.ApplyMotion(&first_, motion);
    // The same motion as before now shifts diamond 1 by 1 along z, while diamond 0 of the same
    // solution stays put.
    EXPECT_NEAR(abs(made.diamonds[0]->placement.shift - before[0]), 0.0, 1e-12);
    EXPECT_NEAR(made.diamonds[1]->placement.shift.z - before[1].z, 1.0, 1e-9);
    // Both shift and scale are compared, so a motion that reached the camera in either way would
    // show.
    EXPECT_NEAR(abs(first_.camera.GetConform().shift - camera.shift), 0.0, 1e-12);
    EXPECT_NEAR(first_.camera.GetConform().scale, camera.scale, 1e-12);
}

}  // namespace
