// The model tree: the tree model and its engine models, the item base and
// its messages, the stone's items, inclusions and the polyhedra made from
// engine geometric models.

#include "GuiTestSupport.h"
#include "TestPanels.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "api/KavemModelImp.h"
#include "api/KavemNames.h"
#include "viewer/automation/HostMessages.h"
#include "viewer/automation/Logger.h"
#include "viewer/automation/VitrelAutomation.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/gem/PolishedSideTable.h"
#include "viewer/gem/VitrelInclusion.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/ModelPolyhedra.h"
#include "viewer/shell/TreeModel.h"
#include "viewer/shell/WorkSpace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tree_test {

// Every message an observer heard: type id and, for tree messages, the
// items they carry.
class Recorder final : public Kavem::IObserver {
public:
    // Offers no other interface: the output is set to null as well, so a caller that ignores the
    // result does not read a stale pointer.
    bool QueryGuid(const GUID&, void** out) override
    {
        *out = nullptr;
        return false;
    }
    // Only counts. Recorders are locals of the tests, so reaching zero must not delete them; the
    // number lets a test see how many registrations are held.
    uint32_t AddRef() override { return ++references; }
    uint32_t Release() override { return --references; }
    void OnUpdate(Kavem::ISubject*, Kavem::IMessage* message) override
    {
        // The type and the fields are copied out during the call, since the sender may release or
        // destroy the message as soon as it returns. The casts give null for other kinds of
        // message, which then leave just their type.
        types.push_back(message->GetTypeID());
        if (auto* added = dynamic_cast<MessageTIAdded*>(message))
            added_.push_back({added->item, added->after, added->parent});
        if (auto* selection = dynamic_cast<MessageTISelectionChanged*>(message))
            selections.push_back(selection->selected);
    }
    // The pointers are kept for comparison. A null after means that the new row goes first under
    // its parent.
    struct Added {
        TreeItem* item;
        TreeItem* after;
        TreeItem* parent;
    };
    std::vector<uint32_t> types;
    std::vector<Added> added_;
    std::vector<int32_t> selections;
    uint32_t references = 0;
};

// Sends the creation message as the engine would, without a subject, and returns the reference
// that make gave us. The tree must have taken what it needs by the time OnUpdate returns.
void Announce(TreeModel& tree, Kavem::KavemModel* model)
{
    Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(model);
    tree.ObserverFace()->OnUpdate(nullptr, message);
    message->Release();
}

std::vector<std::string> Names(const std::vector<TreeItem*>& items)
{
    std::vector<std::string> names;
    for (TreeItem* item : items)
        names.push_back(item->GetName());
    return names;
}

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        tree_ = std::make_unique<TreeModel>();
        tree_->SetSceneManager(workspace_->Get()->GetSceneManager());
        saved_ = GetMainWindow();
        // The main window is global state, so the old one is saved first. While the counter stands
        // in for it, the commands the tree posts are recorded in order.
        SetMainWindow(&counter_);
    }
    void TearDown() override
    {
        // Put back first: counter_ dies with the fixture and must not stay registered, and
        // commands posted while the tree is deleted are no longer counted. The tree then goes
        // before the workspace, whose scene manager it uses.
        SetMainWindow(saved_);
        tree_.reset();
        workspace_.reset();
    }
    TestPanel* Panel() const { return workspace_->Panel(); }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    std::unique_ptr<TreeModel> tree_;
    CommandCounter counter_;
    wxEvtHandler* saved_ = nullptr;
};

TEST_F(TreeTest, EngineModelsBecomeModelItemsInCreationOrder)
{
    Recorder recorder;
    tree_->GetRootItem()->AddObserver(&recorder);
    EXPECT_EQ(tree_->GetTopItem(), nullptr);
    Kavem::KavemModel* first = Kavem::KavemModel::make();
    Kavem::KavemModel* second = Kavem::KavemModel::make();
    Announce(*tree_, first);
    Announce(*tree_, second);

    const std::vector<TreeItem*> items = tree_->GetRootItem()->GetChildren();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(tree_->GetTopItem(), items[0]);
    EXPECT_EQ(static_cast<ModelTreeItem*>(items[0])->GetModel(), first);
    EXPECT_EQ(static_cast<ModelTreeItem*>(items[1])->GetModel(), second);
    EXPECT_EQ(Names(items[0]->GetChildren()), (std::vector<std::string>{"Scan", "Inclusions", "Solutions"}));
    ASSERT_EQ(recorder.added_.size(), 2u);
    EXPECT_EQ(recorder.added_[0].after, nullptr);
    // The second model is placed after the first, which is how creation order turns into row
    // order.
    EXPECT_EQ(recorder.added_[1].after, items[0]);
    EXPECT_EQ(recorder.added_[1].parent, tree_->GetRootItem());

    // The mass only at full information.
    const std::string name = items[0]->GetName();
    // A model without any geometry weighs nothing, and the mass is written with two decimals. Info
    // level 1, set below, reduces the label to the bare name.
    EXPECT_EQ(items[0]->GetLabel(), name + " 0.00 ct");
    items[0]->SetInfoLevel(1);
    EXPECT_EQ(items[0]->GetLabel(), name);
    // The recorder is a local while the tree lives until TearDown, so it has to be unregistered
    // before the test ends.
    tree_->GetRootItem()->RemoveObserver(&recorder);

    // Other messages are ignored.
    Kavem::MessageScannedModelMoved* other = Kavem::MessageScannedModelMoved::make();
    tree_->ObserverFace()->OnUpdate(nullptr, other);
    other->Release();
    EXPECT_EQ(tree_->GetRootItem()->GetChildren().size(), 2u);
}

TEST_F(TreeTest, ObserversAndSelection)
{
    ScanTreeItem item;
    Recorder twice, sender;
    item.AddObserver(&twice);
    item.AddObserver(&twice);
    item.AddObserver(&sender);
    // Registering twice is not merged: the observer is referenced twice and, as shown below, hears
    // each message twice.
    EXPECT_EQ(twice.references, 2u);

    MessageUpdateTreeItem update(&item);
    // The first argument names the observer to leave out, so that the one who caused a change does
    // not get its own message back.
    item.UpdateAllObservers(&sender, &update);
    EXPECT_EQ(twice.types, (std::vector<uint32_t>{MSG_UPDATE_TREE_ITEM, MSG_UPDATE_TREE_ITEM}));
    EXPECT_TRUE(sender.types.empty());

    item.SetSelected(false);  // the present state: nothing
    item.SetSelected(true);
    item.SetSelected(false);
    // Three calls gave two messages. The first call asked for the state the item already had and
    // was dropped.
    EXPECT_EQ(sender.selections, (std::vector<int32_t>{1, 0}));

    const size_t heard = twice.types.size();
    item.RemoveObserver(&twice);
    // One removal clears both registrations, taking the count from 2 to 0.
    EXPECT_EQ(twice.references, 0u);
    item.SetSelected(true);
    EXPECT_EQ(twice.types.size(), heard);
    // Needed because locals are destroyed in reverse order: the recorders go before item, which
    // would otherwise still hold a pointer to this one.
    item.RemoveObserver(&sender);
}

TEST_F(TreeTest, ItemsSayWhenTheyGo)
{
    Recorder recorder;
    {
        PointTreeItem point(nullptr, "Point 1");
        point.AddObserver(&recorder);
    }
    EXPECT_EQ(recorder.types, std::vector<uint32_t>{MSG_BEFORE_MODEL_DELETE});
    EXPECT_EQ(recorder.references, 0u);
}

TEST_F(TreeTest, InclusionsAreListedShownAndAnnounced)
{
    Kavem::KavemModel* model = Kavem::KavemModel::make();
    // Without an engine model nothing happens.
    auto* early = new C3DInclusionContainer();
    // With no model item there is no list to put the inclusion in. The call leaves the container
    // with the caller, hence the delete below.
    tree_->AddInclusionFromContainer(early);
    EXPECT_TRUE(tree_->GetInclusions().empty());
    delete early;

    Announce(*tree_, model);
    InclusionsTreeItem* inclusions = tree_->GetTopItem()->GetInclusions();
    Recorder recorder;
    inclusions->AddObserver(&recorder);

    auto* first = new C3DInclusionContainer();
    first->SetName("cloud");
    auto* second = new C3DInclusionContainer();
    tree_->AddInclusionFromContainer(first);
    tree_->AddInclusionFromContainer(second);

    // Each new row is announced first; the list keeps adding order.
    ASSERT_EQ(recorder.added_.size(), 2u);
    EXPECT_EQ(recorder.added_[0].after, nullptr);
    EXPECT_EQ(recorder.added_[1].after, nullptr);
    const std::vector<TreeItem*> rows = inclusions->GetChildren();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(static_cast<InclusionTreeItem*>(rows[0])->GetContainer(), first);
    EXPECT_EQ(rows[0]->GetName(), "cloud");
    EXPECT_FALSE(rows[0]->HasChildren());
    EXPECT_EQ(counter_.commands, (std::vector<int>{CMD_INCLUSIONS_CHANGED, CMD_INCLUSIONS_CHANGED}));
    // An inclusion's name comes from its container, here "cloud", and the row refuses to be
    // renamed.
    EXPECT_THROW(rows[0]->SetName("other"), TreeRenameRefused);

    // A record is 20 bytes: 4 bytes for the action, all zero for an addition, then the 16 bytes of
    // the container's identifier. The same buffer serves for the removal further down, where byte
    // 0 becomes 1.
    std::vector<uint8_t> expected(20, 0);
    std::memcpy(expected.data() + 4, &first->GetInstanceId(), 16);
    ASSERT_EQ(Panel()->inclusionRecords.size(), 2u);
    EXPECT_EQ(Panel()->inclusionRecords[0], expected);

    // The same identifier counts as present (all 16 bytes compared).
    C3DInclusionContainer twin, near;
    twin.SetInstanceId(first->GetInstanceId());
    GUID almost = first->GetInstanceId();
    // Changes one bit in the last of the 16 bytes. A comparison that stopped any earlier would
    // take the two identifiers for equal.
    almost.data4[7] ^= 1;
    near.SetInstanceId(almost);
    auto* twinInclusion = new CKavemVitrelInclusion(&twin);
    auto* nearInclusion = new CKavemVitrelInclusion(&near);
    EXPECT_TRUE(tree_->HasInclusion(twinInclusion));
    EXPECT_FALSE(tree_->HasInclusion(nearInclusion));
    // The wrappers refer to containers on the stack, so both are released before those go out of
    // scope.
    nearInclusion->Release();
    twinInclusion->Release();

    // An unlisted container: nothing is broadcast.
    C3DInclusionContainer stranger;
    tree_->RemoveInclusion(&stranger);
    EXPECT_EQ(Panel()->inclusionRecords.size(), 2u);

    tree_->RemoveInclusion(first);
    // Two additions and this removal make three records; the call for the unlisted container added
    // none.
    ASSERT_EQ(Panel()->inclusionRecords.size(), 3u);
    expected[0] = 1;
    EXPECT_EQ(Panel()->inclusionRecords[2], expected);
    // The row refers to its container, so it has to leave the list before the container is
    // deleted. The second container stays listed and is left to the tree.
    inclusions->RemoveByContainer(first);
    delete first;
    EXPECT_EQ(inclusions->GetChildren().size(), 1u);
    inclusions->RemoveObserver(&recorder);
}

TEST_F(TreeTest, ADuplicateIsListedAndBroadcastTwice)
{
    Announce(*tree_, Kavem::KavemModel::make());
    auto* first = new C3DInclusionContainer();
    auto* copy = new C3DInclusionContainer();
    // Sharing the identifier is what makes this a duplicate; the two containers remain separate
    // objects.
    copy->SetInstanceId(first->GetInstanceId());
    tree_->AddInclusionFromContainer(first);
    auto* copyInclusion = new CKavemVitrelInclusion(copy);
    EXPECT_TRUE(tree_->HasInclusion(copyInclusion));
    // HasInclusion has just said yes, yet the addition goes through. AddInclusion does not check
    // for duplicates itself, so a caller that wants none must ask first.
    tree_->AddInclusion(copyInclusion);
    EXPECT_EQ(tree_->GetInclusions().size(), 2u);
    ASSERT_EQ(Panel()->inclusionRecords.size(), 2u);
    // Equal because a record carries just the action and the identifier, and both are the same
    // here.
    EXPECT_EQ(Panel()->inclusionRecords[0], Panel()->inclusionRecords[1]);
    // The tree model deletes both containers and releases both inclusions.
}

// An item whose menu offers the given operations.
class MenuItem final : public TreeItem {
public:
    explicit MenuItem(std::vector<int> operations) : operations_(std::move(operations)) {}
    // The menu is built from these answers, so the list given to the constructor decides which
    // entries appear.
    bool CanDo(int operation) override
    {
        return std::find(operations_.begin(), operations_.end(), operation) != operations_.end();
    }

private:
    std::vector<int> operations_;
};

TEST_F(TreeTest, ContextMenusAndRenaming)
{
    MenuItem item({3, 4, 5});
    const auto entries = item.ContextMenuEntries();
    ASSERT_EQ(entries.size(), 3u);
    // The menu has its own order. The ids fit 1324 plus the operation, so 3, 4 and 5 give 1327,
    // 1328 and 1329, yet 1329 is listed before 1328.
    EXPECT_EQ(entries[0], (std::pair<int, std::string>{1327, "Rollback (undo all changes)"}));
    EXPECT_EQ(entries[1], (std::pair<int, std::string>{1329, "Delete"}));
    EXPECT_EQ(entries[2], (std::pair<int, std::string>{1328, "Commit (save all changes)"}));
    EXPECT_TRUE(MenuItem({}).ContextMenuEntries().empty());

    // A try block and not EXPECT_THROW, because the text of the exception is checked too. FAIL
    // returns from the test, so it is not caught below.
    try {
        item.SetName("new");
        FAIL() << "renamed";
    } catch (const TreeRenameRefused& refused) {
        EXPECT_STREQ(refused.what(), "This tree item cannot be renamed");
    }
    // Renaming is refused by the base item unless a type allows it, and points do.
    PointTreeItem point(nullptr, "Point 1");
    point.SetName("Tip");
    EXPECT_EQ(point.GetName(), "Tip");
}

TEST_F(TreeTest, SolutionGroupsTakeNumberedNames)
{
    Announce(*tree_, Kavem::KavemModel::make());
    ModelTreeItem* model = tree_->GetTopItem();
    Recorder recorder;
    model->GetSolutions()->AddObserver(&recorder);
    SolutionsGroupTreeItem* first = model->AddSolutionsGroup("Imported");
    SolutionsGroupTreeItem* second = model->AddSolutionsGroup("Imported");
    EXPECT_EQ(first->GetName(), "Imported 1");
    EXPECT_EQ(second->GetName(), "Imported 2");
    EXPECT_EQ(second->GetOwner(), model->GetSolutions());
    ASSERT_EQ(recorder.added_.size(), 2u);
    // Groups are appended: the second is announced as coming after the first, unlike inclusions,
    // whose new rows are announced at the front.
    EXPECT_EQ(recorder.added_[1].after, first);
    EXPECT_TRUE(model->GetSolutionItems(0).empty());

    model->GetSolutions()->RemoveGroup(first);
    EXPECT_EQ(model->GetSolutions()->Groups(), std::vector<SolutionsGroupTreeItem*>{second});
    // A single command in all: the removal posted it, and the two additions above posted none.
    EXPECT_EQ(counter_.commands, std::vector<int>{CMD_SOLUTIONS_CHANGED});
    EXPECT_EQ(recorder.types.back(), MSG_TI_DELETED);
    model->GetSolutions()->RemoveObserver(&recorder);
}

// Visits record the kind they were called for.
class KindVisitor final : public DefaultVisitor {
public:
    void VisitModel(ModelTreeItem*) override { kinds.push_back("model"); }
    void VisitScan(ScanTreeItem*) override { kinds.push_back("scan"); }
    void VisitInclusions(InclusionsTreeItem*) override { kinds.push_back("inclusions"); }
    void VisitSolutions(SolutionsTreeItem*) override { kinds.push_back("solutions"); }
    // The fallback for kinds without an override here. In the test below it receives the root and
    // the solutions group.
    void VisitDefault(TreeItem*) override { kinds.push_back("default"); }
    std::vector<std::string> kinds;
};

TEST_F(TreeTest, VisitorsReachEveryItemByItsKind)
{
    Announce(*tree_, Kavem::KavemModel::make());
    tree_->GetTopItem()->AddSolutionsGroup("Imported");
    KindVisitor visitor;
    tree_->GetRootItem()->Accept(&visitor, true);
    // The walk is pre-order. The first "default" is the root; the last is the group, visited after
    // its parent "solutions". With false, as below, the children are left out.
    EXPECT_EQ(visitor.kinds, (std::vector<std::string>{"default", "model", "scan", "inclusions", "solutions", "default"}));
    visitor.kinds.clear();
    tree_->GetTopItem()->Accept(&visitor, false);
    EXPECT_EQ(visitor.kinds, std::vector<std::string>{"model"});
}

// ---- Polyhedra --------------------------------------------------------------------

// A unit square pyramid's base side and one more, or no sides.
Kavem::GeometricModel SquareModel(bool withSides)
{
    Kavem::GeometricModel model;
    model.transform = MATRIX(1, 0, 0, 0, 1, 0, 0, 0, 1);
    model.shift = DEVORU(0, 0, 0);
    model.vertices = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(1, 1, 0), DEVORU(0, 1, 0), DEVORU(0.5, 0.5, 1)};
    // An engine bone lists its two sides first and its two vertices after them. {0, 2, 1, 2} is
    // thus the edge from vertex 1 to vertex 2 between sides 0 and 2; side 2 has no entry in sides,
    // and the number is copied all the same.
    model.bones = {{0, 1, 0, 1}, {0, 2, 1, 2}};
    if (withSides) {
        Kavem::PHSide base;
        base.plane = PLANE(DEVORU(0, 0, -1), 0);
        // Listed so that the loop runs counter-clockwise when seen from outside, here from below,
        // in agreement with the normal (0, 0, -1).
        base.vertices = {0, 3, 2, 1};
        Kavem::PHSide slope;
        slope.plane = PLANE(DEVORU(0, -0.8, 0.6), -0.0);
        slope.vertices = {0, 1, 4};
        model.sides = {base, slope};
    }
    return model;
}

std::vector<uint16_t> Loop(const POLYHEDRON& polyhedron, int side, int length)
{
    // Reads from a bare pointer, so length must not exceed the stored loop. It includes the
    // closing vertex: a side with 4 corners needs 5.
    return std::vector<uint16_t>(polyhedron.sides[side].loop, polyhedron.sides[side].loop + length);
}

TEST(ModelPolyhedra, CopiesTopologyAndClosesEachLoop)
{
    const Kavem::GeometricModel model = SquareModel(true);
    std::unique_ptr<POLYHEDRON> polyhedron(MakePolyhedronFromGeometricModel(&model, false));
    ASSERT_NE(polyhedron, nullptr);
    EXPECT_EQ(polyhedron->vertexCount, 5);
    EXPECT_EQ(polyhedron->sideCount, 2);
    // The engine's list does not repeat its first vertex but the polyhedron's does: {0, 3, 2, 1}
    // gets a trailing 0.
    EXPECT_EQ(Loop(*polyhedron, 0, 5), (std::vector<uint16_t>{0, 3, 2, 1, 0}));
    EXPECT_EQ(Loop(*polyhedron, 1, 4), (std::vector<uint16_t>{0, 1, 4, 0}));
    // Edges: vertices first, then sides.
    EXPECT_EQ(polyhedron->bones[1].first, 1);
    EXPECT_EQ(polyhedron->bones[1].second, 2);
    EXPECT_EQ(polyhedron->bones[1].firstSide, 0);
    EXPECT_EQ(polyhedron->bones[1].secondSide, 2);

    const Kavem::GeometricModel bare = SquareModel(false);
    std::unique_ptr<POLYHEDRON> open(MakePolyhedronFromGeometricModel(&bare, false));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->vertexCount, 5);
    // Vertices and edges are copied even when the model has no sides at all.
    EXPECT_EQ(open->boneCount, 2);
    EXPECT_EQ(open->sideCount, 0);

    Kavem::GeometricModel empty;
    EXPECT_EQ(MakePolyhedronFromGeometricModel(&empty, true), nullptr);
    EXPECT_EQ(MakePlacedPolyhedron(nullptr), nullptr);
    // An empty model is treated differently here: the turned version is an object with no
    // vertices, where the two calls above return null. Callers have to test for the right one.
    std::unique_ptr<POLYHEDRON> turnedEmpty(MakeTurnedPolyhedron(&empty));
    ASSERT_NE(turnedEmpty, nullptr);
    EXPECT_EQ(turnedEmpty->vertexCount, 0);
    EXPECT_TRUE(IsEmptyGeometricModel(&empty));
    EXPECT_TRUE(IsEmptyGeometricModel(nullptr));
}

TEST(ModelPolyhedra, PlacingByAShiftMovesOffsetsOnly)
{
    Kavem::GeometricModel model = SquareModel(true);
    model.shift = DEVORU(2, -3, 5);
    std::unique_ptr<POLYHEDRON> placed(MakePlacedPolyhedron(&model));
    ASSERT_NE(placed, nullptr);
    for (int i = 0; i < 2; ++i) {
        const PLANE& before = model.sides[static_cast<size_t>(i)].plane;
        const PLANE& after = placed->sides[i].plane;
        EXPECT_NEAR(abs(after.normal - before.normal), 0.0, 1e-12) << i;
        // Points of a side satisfy normal | p + d = 0, where | is the dot product, so moving them
        // by s changes d by -(normal | s). For the base, (0, 0, -1) | (2, -3, 5) = -5 and d goes
        // from 0 to 5, which is the plane z = 5.
        EXPECT_NEAR(after.d, before.d - (before.normal | model.shift), 1e-12) << i;
    }
    EXPECT_NEAR(abs(placed->vertices[4] - DEVORU(2.5, -2.5, 6)), 0.0, 1e-12);
}

TEST(ModelPolyhedra, TurningMapsYAndZToTheirNegatives)
{
    Kavem::GeometricModel model = SquareModel(true);
    model.shift = DEVORU(9, 9, 9);  // ignored
    std::unique_ptr<POLYHEDRON> turned(MakeModelPolyhedron(&model, true));
    ASSERT_NE(turned, nullptr);
    for (size_t i = 0; i < model.vertices.size(); ++i) {
        const DEVORU& v = model.vertices[i];
        // This is a half turn about the x axis, not a mirroring, so sides keep their orientation.
        // The apex (0.5, 0.5, 1) goes to (0.5, -0.5, -1), and normals follow the same rule.
        EXPECT_NEAR(abs(turned->vertices[i] - DEVORU(v.x, -v.y, -v.z)), 0.0, 1e-12) << i;
    }
    const DEVORU n = model.sides[1].plane.normal;
    EXPECT_NEAR(abs(turned->sides[1].plane.normal - DEVORU(n.x, -n.y, -n.z)), 0.0, 1e-12);
}

TEST(ModelPolyhedra, ModelsBeyondSixteenBitIndicesAreRefused)
{
    Kavem::GeometricModel model = SquareModel(false);
    // One more than fits. The highest index would be 65535, or 0xFFFF, the value that ends the
    // loop list in Cube below. With 65535 vertices the highest index is 65534, and the model is
    // accepted.
    model.vertices.resize(65536, DEVORU(0, 0, 0));
    EXPECT_EQ(MakePolyhedronFromGeometricModel(&model, false), nullptr);
    model.vertices.resize(65535);
    std::unique_ptr<POLYHEDRON> largest(MakePolyhedronFromGeometricModel(&model, false));
    ASSERT_NE(largest, nullptr);
    EXPECT_EQ(largest->vertexCount, 65535);
}

TEST(ModelPolyhedra, PlacedVerticesFollowThePlacement)
{
    Kavem::GeometricModel model = SquareModel(false);
    model.vertices.resize(4);
    model.transform = MATRIX(0, -2, 0, 2, 0, 0, 0, 0, 2);  // a quarter turn about z, scale 2
    model.shift = DEVORU(1, 2, 3);
    const std::vector<DEVORU> points = PlacedVertices(model);
    ASSERT_EQ(points.size(), 4u);
    // Point 2 is (1, 1, 0). The matrix, read by rows, gives (-2, 2, 0), and the shift (1, 2, 3) is
    // added afterwards: (-1, 4, 3). Shifting first would give another point.
    EXPECT_NEAR(abs(points[2] - DEVORU(-1, 4, 3)), 0.0, 1e-12);
}

// A closed unit cube through the engine's own polyhedron.
std::unique_ptr<POLYHEDRON> Cube()
{
    // Six closed loops one after the other, each ending with the vertex it began with, and 0xFFFF
    // after the last. The indices refer to the corners below: 0 to 3 at the bottom, 4 to 7 above
    // them.
    const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1,
                              2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};
    auto cube = std::make_unique<POLYHEDRON>(loops);
    const DEVORU corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        cube->vertices[i] = corners[i];
    // Has to come after the corners are set, because the planes are worked out from their
    // positions.
    cube->computeSidePlanes();
    return cube;
}

TEST(ObjectGeometricModel, KindsFallBackToModelsWithVertices)
{
    Kavem::KavemModel* model = Kavem::KavemModel::make();
    POLYHEDRON empty;
    model->setModelFigure(6, &empty, nullptr);
    // The temporary cube is destroyed at the end of this statement, so the model must take a copy
    // of the figure and not keep the pointer.
    model->setModelFigure(5, Cube().get(), nullptr);
    const Kavem::GeometricModel* kind2 = model->getScannedModel()->getGeometricModel(2);
    ASSERT_FALSE(IsEmptyGeometricModel(kind2));
    ASSERT_TRUE(IsEmptyGeometricModel(model->getScannedModel()->getGeometricModel(3)));
    // Kinds 0 and 3 both end at kind 2, the one that has vertices; kind 3 was just seen to be
    // empty. Kind 5 is handed through as the engine gives it. An unknown kind such as 7, or a null
    // model, gives null.
    EXPECT_EQ(GetObjectGeometricModel(model, 0), kind2);
    EXPECT_EQ(GetObjectGeometricModel(model, 3), kind2);
    EXPECT_EQ(GetObjectGeometricModel(model, 2), kind2);
    EXPECT_EQ(GetObjectGeometricModel(model, 5), model->getScannedModel()->getGeometricModel(5));
    EXPECT_EQ(GetObjectGeometricModel(model, 7), nullptr);
    EXPECT_EQ(GetObjectGeometricModel(nullptr, 1), nullptr);

    // The tree's lookup table is built over the placed stone.
    TreeModel tree;
    Announce(tree, model);
    PolishedSideTable* lookup = tree.GetLookup();
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->GetSideCount(), 6);
    EXPECT_EQ(lookup->GetCopy()->vertexCount, 8);
    // The table is built once and kept: asking again returns the same object.
    EXPECT_EQ(tree.GetLookup(), lookup);
}

}  // namespace
