// The document's open model: photo and inclusion selection, extra bodies,
// user data, the stone's polyhedra and weight, the solution list and the
// weight sections over a test solution.

#include "TestPanels.h"

#include "viewer/scene/SceneCamera.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Diamond/CuttingRegistry.h"
#include "Marking/solution/Marking.h"
#include "document/DiamondStorage.h"
#include "api/SolutionImp.h"
#include "viewer/automation/VitrelLayer.h"
#include "viewer/automation/VitrelSolution.h"
#include "viewer/automation/VitrelSolutionContract.h"
#include "viewer/gem/InclusionContainer.h"
#include "viewer/photo/PhotoCollection.h"
#include "viewer/photo/PhotoItem.h"
#include "viewer/scene/SceneManager.h"
#include "viewer/shell/Layout.h"
#include "viewer/shell/VitrelDoc.h"
#include "viewer/shell/VitrelModel.h"
#include "viewer/shell/WorkSpace.h"
#include "CubePolyhedron.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace open_model_test {

// The tests act on the open model of a real document and check its return values together with the
// events recorded by a listening panel. The panel keeps adding to one list, so a test clears it
// before the step it wants to judge. The section tests extend this with a rough and a solution
// that is listed twice, as an engine solution in the tree and as an automation object in the
// model, because sections and grades need both sides. Layers, which hold a cutting plane and its
// section, are also tested alone without a document. The document is built on the workspace and
// must be deleted before it.
class OpenModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        workspace_ = std::make_unique<ListeningWorkSpace>();
        document_ = new CVitrelDoc(workspace_->Get());
        // The model belongs to the document, so TearDown deletes the document alone and this
        // pointer ends with it.
        model_ = document_->GetModel();
    }
    void TearDown() override
    {
        // May already be null: SectionsTest deletes the document earlier, and deleting null does
        // nothing.
        delete document_;
        workspace_.reset();
    }
    // Hands out the panel's live list by reference, so that clearing it here really empties the
    // record.
    std::vector<int>& Events() { return workspace_->Panel()->events; }
    WorkSpace* Work() const { return workspace_->Get(); }
    // A collection of count photos, listed in the document.
    CPhotoCollection* AddCollection(int count)
    {
        CPhotoCollection* collection = CreatePhotoCollection();
        for (int i = 0; i < count; ++i) {
            collection->Add(CreatePhotoItem());  // the set takes the reference
        }
        model_->AddPhotoCollection(collection);
        return collection;
    }

    std::unique_ptr<ListeningWorkSpace> workspace_;
    CVitrelDoc* document_ = nullptr;
    CVitrelModel* model_ = nullptr;
};

TEST_F(OpenModelTest, ActivePhotoFollowsTheCollectionAndItsCount)
{
    CPhotoCollection* three = AddCollection(3);  // index 1; the document made index 0
    CPhotoCollection* otherThree = AddCollection(3);
    CPhotoCollection* two = AddCollection(2);
    EXPECT_EQ(model_->SetActivePhotoCollection(three), 1);
    // A collection index of -1 means the active collection, here the one with three photos.
    ASSERT_EQ(model_->SetActivePhoto(2, -1), 2);
    Events().clear();

    // The call returns the requested 5 although nothing was set, so its result must not be read as
    // success. A collection that does not exist, such as 9 below, gives -1 instead.
    EXPECT_EQ(model_->SetActivePhoto(5, 1), 5);  // beyond its photos: nothing changes
    EXPECT_EQ(model_->GetActivePhotoIndex(), 2);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(model_->SetActivePhoto(0, 9), -1);

    EXPECT_EQ(model_->SetActivePhoto(-1, 1), -1);  // clears the photo of the active collection
    EXPECT_EQ(model_->GetActivePhotoIndex(), -1);
    EXPECT_EQ(Events(), std::vector<int>{MODEL_EVENT_PHOTO});
    EXPECT_EQ(model_->GetActivePhoto(), nullptr);

    // Photo 1 exists in both collections of three. Switching between them keeps the index, while
    // the photo behind it becomes the one of the new collection.
    model_->SetActivePhoto(1, 1);
    model_->SetActivePhotoCollection(otherThree);  // same count: the photo stays
    EXPECT_EQ(model_->GetActivePhotoIndex(), 1);
    EXPECT_EQ(model_->GetActivePhoto(), otherThree->GetPhoto(1));
    model_->SetActivePhotoCollection(two);  // another count: no photo
    EXPECT_EQ(model_->GetActivePhotoIndex(), -1);
    // The document's own collection is 0 and the three added ones are 1, 2 and 3, so the last one
    // is active.
    EXPECT_EQ(document_->GetCurrentPhotoCollection(), 3);

    int found = -1;
    const PhotoUuid key = two->GetPhoto(1)->GetUuid();
    two->Find(key, &found);
    EXPECT_EQ(found, 1);
    // While the layout is busy the selection is refused, and each call says so differently: -2 by
    // key, -1 by index, and for a collection the index 3 that stays active rather than the
    // requested 1.
    Work()->GetLayout()->SetBusy(true);
    EXPECT_EQ(model_->SetActivePhotoByKey(key), -2);
    EXPECT_EQ(model_->SetActivePhoto(0, -1), -1);
    EXPECT_EQ(model_->SetActivePhotoCollection(three), 3);
    Work()->GetLayout()->SetBusy(false);
    // The same key works again once the layout is free, so the refusal left nothing behind.
    EXPECT_EQ(model_->SetActivePhotoByKey(key), 1);

    EXPECT_TRUE(model_->RemovePhotoCollection(two));
    EXPECT_FALSE(model_->RemovePhotoCollection(two));
    EXPECT_EQ(model_->GetPhotoCollectionCount(), 3);
}

TEST_F(OpenModelTest, ActiveInclusionByKey)
{
    TreeModel* tree = document_->GetTreeModel();
    Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
    // The message is handed to the tree directly, as an observer would receive it. The test made
    // it and therefore releases it afterwards.
    tree->ObserverFace()->OnUpdate(nullptr, created);
    created->Release();
    auto* first = new C3DInclusionContainer();
    auto* second = new C3DInclusionContainer();
    tree->AddInclusionFromContainer(first);
    tree->AddInclusionFromContainer(second);
    ASSERT_EQ(model_->GetInclusionCount(), 2);
    // Keys are pointers used as identities, and they follow the order in which the inclusions were
    // added.
    Kavem::Inclusion* one = model_->GetInclusionKey(0);
    Kavem::Inclusion* other = model_->GetInclusionKey(1);
    EXPECT_EQ(model_->GetInclusionKey(2), nullptr);

    EXPECT_TRUE(model_->SetActiveInclusion(one));
    EXPECT_EQ(model_->GetActiveInclusionKey(), one);
    Events().clear();
    // Choosing the active inclusion again succeeds but raises no event.
    EXPECT_TRUE(model_->SetActiveInclusion(one));  // already active
    EXPECT_TRUE(Events().empty());
    int unknown = 0;
    // The address of a local int serves as an unknown key. No inclusion lies behind it, so it can
    // be compared but must not be followed.
    EXPECT_FALSE(model_->SetActiveInclusion(reinterpret_cast<Kavem::Inclusion*>(&unknown)));
    EXPECT_EQ(model_->GetActiveInclusionKey(), one);
    EXPECT_TRUE(model_->SetActiveInclusion(nullptr));
    // A single event since the last clear: the rejected key raised none, and clearing the
    // selection raised this one.
    EXPECT_EQ(Events(), std::vector<int>{MODEL_EVENT_INCLUSION});
    EXPECT_EQ(model_->GetActiveInclusionKey(), nullptr);
    EXPECT_EQ(model_->GetInclusionAppraisalText(one), nullptr);  // no appraiser

    EXPECT_TRUE(model_->SetActiveInclusion(other));
    // The container is taken out of the tree before it is deleted, and from then on it is the
    // test's to free. The selection must not keep pointing at it.
    tree->RemoveInclusion(second);
    delete second;
    EXPECT_EQ(model_->GetActiveInclusionKey(), nullptr);  // left the tree: forgotten
}

TEST_F(OpenModelTest, BodiesAfterTheRough)
{
    EXPECT_EQ(model_->GetBodyCount(), 1);
    EXPECT_STREQ(model_->GetBodyName(0), "Rough");
    EXPECT_DOUBLE_EQ(model_->GetBodyRefractiveIndex(0), 2.42);
    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    // With the rough alone listed, a new body can go to index 1. Index 2 would leave a gap, and
    // index 0 is the rough, which cannot be replaced this way.
    EXPECT_FALSE(model_->SetBody(2, cube.get(), 1.5, "Water"));  // count + 2
    EXPECT_FALSE(model_->SetBody(0, cube.get(), 1.5, "Water"));

    Events().clear();
    ASSERT_TRUE(model_->SetBody(1, cube.get(), 1.33, "Water"));
    ASSERT_EQ(Events(), std::vector<int>{MODEL_EVENT_BODIES});
    // kind 1, body 1, added, shape, index and name changed
    const std::vector<uint8_t> added = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    EXPECT_EQ(workspace_->Panel()->bodyRecords.back(), added);
    EXPECT_EQ(model_->GetBodyCount(), 2);
    EXPECT_STREQ(model_->GetBodyName(1), "Water");
    EXPECT_DOUBLE_EQ(model_->GetBodyRefractiveIndex(1), 1.33);
    ASSERT_NE(model_->GetBodyPolyhedron(1), nullptr);
    // The model keeps its own polyhedron, so the caller stays free to delete the cube.
    EXPECT_NE(model_->GetBodyPolyhedron(1), cube.get());  // a copy
    EXPECT_NEAR(model_->GetBodyPolyhedron(1)->volume(), cube->volume(), 1e-9);
    // A body may have no shape; it is still listed and counted.
    ASSERT_TRUE(model_->SetBody(2, nullptr, 1.0, "Air"));
    EXPECT_EQ(model_->GetBodyPolyhedron(2), nullptr);

    // The argument must name the last body. With three bodies that is index 2, so 1 is refused and
    // nothing is removed.
    EXPECT_FALSE(model_->RemoveLastBody(1));
    // A value other than the default 2.42 shows when the index is reset: not while an extra body
    // remains, but once the last one goes.
    document_->GetCrystal().SetRefractiveIndex(2.0);
    EXPECT_TRUE(model_->RemoveLastBody(2));
    EXPECT_EQ(workspace_->Panel()->bodyRecords.back()[8], 2);  // removed
    EXPECT_DOUBLE_EQ(document_->GetCrystal().GetRefractiveIndex(), 2.0);  // a body is left
    EXPECT_TRUE(model_->RemoveLastBody(1));
    EXPECT_DOUBLE_EQ(document_->GetCrystal().GetRefractiveIndex(), 2.42);  // command 33213
    EXPECT_EQ(model_->GetBodyCount(), 1);
}

TEST_F(OpenModelTest, UserDataBlocks)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    EXPECT_FALSE(model_->AddUserData(nullptr, 5));
    EXPECT_FALSE(model_->AddUserData(bytes, 0));
    ASSERT_TRUE(model_->AddUserData(bytes, 5));
    uint32_t size = 0;
    // Without a buffer the call just reports the size of the block, which lets a caller allocate
    // first.
    EXPECT_TRUE(model_->GetUserData(nullptr, &size, 0));
    EXPECT_EQ(size, 5u);
    uint8_t small[4] = {};
    size = 4;
    // The size passed in is the capacity. Four bytes cannot hold five, so the call fails and
    // leaves the size at 4 instead of reporting the one needed.
    EXPECT_FALSE(model_->GetUserData(small, &size, 0));
    EXPECT_EQ(size, 4u);
    uint8_t copy[8] = {};
    size = 8;
    EXPECT_TRUE(model_->GetUserData(copy, &size, 0));
    // On success the size is set from the capacity 8 to the 5 bytes of the block.
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(copy[4], 5);
    EXPECT_FALSE(model_->GetUserData(copy, &size, 1));
    EXPECT_TRUE(model_->RemoveUserData(0));
    EXPECT_FALSE(model_->RemoveUserData(0));
    EXPECT_EQ(model_->GetUserDataCount(), 0);
}

TEST_F(OpenModelTest, AuxiliaryModelsAreKeptByTheTree)
{
    EXPECT_EQ(model_->GetAuxModel(0), nullptr);
    POLYHEDRON* models[3] = {vt_test::MakeCube(1.0), nullptr, vt_test::MakeCube(2.0)};
    // The call takes no count, so the array must have three entries; null marks an empty place.
    // The tree keeps these very pointers and deletes them later, so the test must not.
    model_->SetAuxModels(models);
    EXPECT_EQ(model_->GetAuxModel(0), models[0]);
    EXPECT_EQ(model_->GetAuxModel(1), nullptr);
    EXPECT_EQ(model_->GetAuxModel(2), models[2]);
    EXPECT_EQ(model_->GetAuxModel(3), nullptr);
    POLYHEDRON* again[3] = {vt_test::MakeCube(3.0), nullptr, nullptr};
    model_->SetAuxModels(again);  // the former ones are deleted
    // From here on the pointers in the first array are dangling, so the checks use the new array
    // alone.
    EXPECT_EQ(model_->GetAuxModel(0), again[0]);
    EXPECT_EQ(model_->GetAuxModel(2), nullptr);
}

TEST_F(OpenModelTest, WithoutSolutionsNothingIsComputed)
{
    const CONFORM view(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
    const SPIN spin = getIdentitySpin();
    EXPECT_FALSE(model_->ComputeSections(&view, 0));
    EXPECT_FALSE(model_->ComputeSingleDiamondSections(&spin, 0));
    EXPECT_FALSE(model_->StoreSection(0, 0));
    EXPECT_FALSE(model_->RestoreStoredSection(0));
    EXPECT_FALSE(model_->UpdateActiveSolutionItem(nullptr));
    EXPECT_EQ(model_->WrapSolution(nullptr), nullptr);
    EXPECT_EQ(model_->GetActiveSolution(), nullptr);
    EXPECT_TRUE(model_->OnEvent(MODEL_EVENT_GRADES_ESTIMATED, 0));
    // The result says that the event was handled, not that an item was found: a serial naming no
    // item gives true as well.
    EXPECT_TRUE(model_->OnEvent(MODEL_EVENT_GRADES_ESTIMATED, 12345));
    EXPECT_EQ(model_->GetPolyhedron(4), nullptr);
    EXPECT_EQ(model_->GetPolyhedron(0), model_->GetPolyhedron(3));
    EXPECT_EQ(model_->GetRoughWeight(), 0.0);  // no stone
    // The three section places exist before anything is computed, so a caller has to ask IsValid
    // rather than count them.
    EXPECT_EQ(model_->GetSectionCount(), 3);
}

// A solution of given diamond polyhedra, listed by the test.
class TestSolution final : public TVitrelRefCountImpl<IVitrelSolution> {
public:
    // Takes over the polyhedra and deletes them in the destructor. The engine solution is merely
    // remembered; its reference stays with the fixture.
    TestSolution(std::vector<POLYHEDRON*> diamonds, Kavem::Solution* engine)
        : diamonds_(std::move(diamonds)), engine_(engine)
    {
    }
    // The diamond count, the polyhedra and the engine solution come from the constructor. The
    // other getters give fixed answers, and the setters change nothing.
    int GetVersion() override { return 18; }
    const char* GetName() override { return "test"; }
    double GetTotalMass() override { return 0; }
    double GetTotalPrice() override { return 0; }
    bool GetUserFlag() override { return false; }
    int GetDiamondCount() override { return static_cast<int>(diamonds_.size()); }
    const char* GetDiamondCutName(int) override { return "?"; }
    const char* GetDiamondGradeText(int) override { return "?"; }
    double GetDiamondMass(int) override { return 0; }
    double GetDiamondPrice(int) override { return 0; }
    void* Reserved13() override { return nullptr; }
    int GetNumber() override { return 1; }
    double GetYield() override { return 0; }
    bool SetName(const char*) override { return false; }
    bool HasColour() override { return false; }
    uint32_t GetColour() override { return 0; }
    void SetColour(uint32_t) override {}
    void ClearColour() override {}
    const char* GetDiamondDataText1(int) override { return "?"; }
    const char* GetDiamondDataText2(int) override { return "?"; }
    const char* GetDiamondName(int) override { return nullptr; }
    int GetLayerCount() override { return 0; }
    int Reserved25() override { return 0; }
    double GetDiamondWeight(int) override { return 0; }
    int GetState() override { return 1; }
    bool SetState(int) override { return false; }
    double GetTotalWeight() override { return 0; }
    bool GetItemFlagA() override { return false; }
    void SetItemFlagA(bool) override {}
    bool GetItemFlagB() override { return false; }
    double GetPriceChange() override { return 0; }
    double GetMassChange() override { return 0; }
    double GetMassChangeRatio() override { return 0; }
    bool ItemAction3() override { return false; }
    bool ItemAction4() override { return false; }
    void* Reserved38() override { return nullptr; }
    const NumberRecord* GetNumberRecord(int32_t) override { return nullptr; }
    // There is no range check, so index must lie below GetDiamondCount.
    const POLYHEDRON* GetDiamondPolyhedron(int index) override { return diamonds_[static_cast<size_t>(index)]; }
    Kavem::Diamond* GetDiamond(int) override { return nullptr; }
    Kavem::Solution* GetEngineSolution() override { return engine_; }
    // The destructor is private, so the object has to be created with new and ends through this
    // call.
    void Free() override { delete this; }
    void SetUserFlag(bool) override {}
    void* Reserved46() override { return nullptr; }
    void* Reserved47() override { return nullptr; }

private:
    ~TestSolution() override
    {
        for (POLYHEDRON* diamond : diamonds_)
            delete diamond;
    }
    std::vector<POLYHEDRON*> diamonds_;
    Kavem::Solution* engine_;
};

class SectionsTest : public OpenModelTest {
protected:
    void SetUp() override
    {
        // Comes first, because the rough below is sent to the document that it creates.
        OpenModelTest::SetUp();
        // The rough: the cube [-1, 1]^3.
        Kavem::KavemModel* engine = Kavem::KavemModel::make();
        std::unique_ptr<POLYHEDRON> rough(vt_test::MakeCube(1.0));
        // The rough is freed when SetUp ends, yet later tests still measure it, so the engine
        // model cannot depend on this object.
        engine->setModelFigure(6, rough.get(), nullptr);
        Kavem::MessageKavemModelCreated* created = Kavem::MessageKavemModelCreated::make(engine);
        document_->GetTreeModel()->ObserverFace()->OnUpdate(nullptr, created);
        created->Release();
    }
    // Lists a solution of diamonds (cubes of half-size h at the centres)
    // and makes it active.
    void Activate(const std::vector<DEVORU>& centres, double h = 0.25)
    {
        std::vector<POLYHEDRON*> diamonds;
        for (const DEVORU& centre : centres) {
            POLYHEDRON* diamond = vt_test::MakeCube(h);
            // MakeCube builds round the origin, so the corners are moved to the centre: with h =
            // 0.25 and centre (-0.5, 0, 0), x runs from -0.75 to -0.25.
            for (int v = 0; v < diamond->vertexCount; ++v)
                diamond->vertices[v] = diamond->vertices[v] + centre;
            // The side planes were derived from the old corners and would still describe the cube
            // at the origin.
            diamond->computeSidePlanes();
            diamonds.push_back(diamond);
        }
        // An engine solution listed in the tree stands behind it.
        engine_ = new Kavem::SolutionImp(new MARKING(), nullptr, nullptr, true);
        ModelTreeItem* top = document_->GetTreeModel()->GetTopItem();
        top->AddSolutionsGroup("Test")->InsertSolution(new SolutionTreeItem(engine_));
        auto* solution = new TestSolution(std::move(diamonds), engine_);
        model_->AppendSolution(solution);
        // Gives up the reference from construction. The pointer stays usable below because the
        // model's list holds the solution.
        solution->Release();
        Events().clear();
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_TRUE(model_->SetActiveSolution(solution));
        EXPECT_EQ(Events(), std::vector<int>{MODEL_EVENT_ACTIVE_SOLUTION});
        EXPECT_EQ(model_->GetActiveSolution(), solution);
    }
    void TearDown() override
    {
        delete document_;  // the items go before the solution they observe
        // Set to null so that the base TearDown does not delete the document a second time.
        document_ = nullptr;
        // Null when a test ends before Activate has made the solution.
        if (engine_)
            engine_->Release();
        OpenModelTest::TearDown();
    }
    // Counts the valid sections among the three places, giving 0 to 3.
    int ValidSections()
    {
        int valid = 0;
        for (int i = 0; i < 3; ++i)
            valid += model_->GetSection(i)->IsValid();
        return valid;
    }
    // The expected weight for a volume: the rough of volume 8 gives 8 * 3.51524 * 0.005 =
    // 0.1406096.
    static double Weight(double volume) { return volume * 3.51524 * 0.005; }

    const CONFORM view_{getIdentitySpin(), DEVORU(0, 0, 0), 1.0};
    Kavem::SolutionImp* engine_ = nullptr;
};

TEST_F(SectionsTest, OutlineSectionsOfTwoDiamonds)
{
    ASSERT_NE(model_->GetModelPolyhedron(), nullptr);
    // The cube from -1 to 1 has edges of 2, hence the volume 8.
    EXPECT_NEAR(model_->GetRoughWeight(), Weight(8.0), 1e-9);
    Activate({DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0)});
    ASSERT_TRUE(model_->ComputeSections(&view_, 0));
    ASSERT_EQ(ValidSections(), 3);
    // Lightest first; the later ones turned well away from the first, the
    // third also from the second; each plane touches the diamonds' outline.
    const CVitrelLayer* first = model_->GetSection(0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CVitrelLayer* section = model_->GetSection(i);
        EXPECT_GT(section->GetShare(), 0.0);
        EXPECT_LT(section->GetShare(), 0.5);
        // The share is a fraction of the whole rough, so weight and share have to agree.
        EXPECT_NEAR(section->GetWeight(), section->GetShare() * Weight(8.0), 1e-9);
        EXPECT_NE(section->GetSection(), nullptr);
        if (i > 0) {
            EXPECT_LE(model_->GetSection(i - 1)->GetShare(), section->GetShare());
            // The scalar product of two unit normals is the cosine of their angle; at most 0.6
            // means at least about 53 degrees apart.
            EXPECT_LE(section->GetPlane()->normal | first->GetPlane()->normal, 0.6);
        }
        // The cut-off piece is on the negative side; the diamonds stay on
        // the other, one of their corners on the plane.
        const PLANE& plane = *section->GetPlane();
        // The four outer corners of both cubes together are enough. The inner ones at x = -0.25
        // and 0.25 lie between them, and z is left at 0 because planes seen along z do not depend
        // on it. A minimum of zero means that one corner touches and none is cut.
        double nearest = HUGE_VAL;
        for (double x : {-0.75, 0.75})
            for (double y : {-0.25, 0.25})
                nearest = std::min(nearest, plane.distance(DEVORU(x, y, 0)));
        EXPECT_NEAR(nearest, 0.0, 1e-9);
    }
    EXPECT_LE(model_->GetSection(2)->GetPlane()->normal | model_->GetSection(1)->GetPlane()->normal, 0.6);

    // Keep: the sections only lose their validity.
    EXPECT_TRUE(model_->ComputeSections(&view_, 1));
    EXPECT_EQ(ValidSections(), 0);

    // A frozen section stops the computation; unfreezing recomputes.
    model_->ComputeSections(&view_, 0);
    // The event carries the address of this number, so it must be an int32_t that lives until the
    // call returns.
    int32_t index = 1;
    model_->OnEvent(MODEL_EVENT_FREEZE_SECTION, reinterpret_cast<intptr_t>(&index));
    EXPECT_EQ(model_->GetFrozenSection(), model_->GetSection(1));
    EXPECT_FALSE(model_->ComputeSections(&view_, 0));
    // The same event with the same index releases the section again, so it works as a switch.
    model_->OnEvent(MODEL_EVENT_FREEZE_SECTION, reinterpret_cast<intptr_t>(&index));
    EXPECT_EQ(model_->GetFrozenSection(), nullptr);
    EXPECT_EQ(ValidSections(), 3);
}

TEST_F(SectionsTest, StoringAndRestoring)
{
    Activate({DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0)});
    EXPECT_FALSE(model_->StoreSection(0, 0));  // nothing computed
    model_->ComputeSections(&view_, 0);
    // The first argument may be 0 or 1 and selects the stored place 5 or 6; 2 is refused.
    EXPECT_FALSE(model_->StoreSection(2, 0));
    ASSERT_TRUE(model_->StoreSection(1, 0));
    const CVitrelLayer* stored = model_->GetStoredSection(6);
    EXPECT_TRUE(stored->IsValid());
    double heaviest = 0;
    for (int i = 0; i < 3; ++i)
        heaviest = std::max(heaviest, model_->GetSection(i)->GetWeight());
    // Place 6 receives the heaviest of the three computed sections.
    EXPECT_DOUBLE_EQ(stored->GetWeight(), heaviest);
    EXPECT_STRNE(stored->GetText(), "");

    EXPECT_FALSE(model_->RestoreStoredSection(5));  // empty
    // A failed restore must not freeze anything.
    EXPECT_EQ(model_->GetFrozenSection(), nullptr);
    EXPECT_FALSE(model_->RestoreStoredSection(7));
    // The event counts the stored places from 2, so place 6 is sent as 8.
    int32_t n = 2 + 6;
    EXPECT_TRUE(model_->OnEvent(MODEL_EVENT_STORED_SECTION, reinterpret_cast<intptr_t>(&n)));
    // Restoring writes into section 0, whichever section was stored, and freezes it so that the
    // next computation does not replace it.
    EXPECT_EQ(model_->GetFrozenSection(), model_->GetSection(0));
    EXPECT_DOUBLE_EQ(model_->GetSection(0)->GetWeight(), heaviest);

    model_->ClearSections();
    EXPECT_EQ(model_->GetFrozenSection(), nullptr);
    // Clearing reaches further than the three current sections: it also lifts the freeze and
    // empties the stored places.
    EXPECT_FALSE(model_->GetStoredSection(6)->IsValid());
    EXPECT_EQ(ValidSections(), 0);
}

TEST_F(SectionsTest, SingleDiamondSeenAlongItsFirstSideComputesOnlyTheFirst)
{
    Activate({DEVORU(0, 0, 0)}, 0.5);
    ASSERT_TRUE(model_->ComputeSections(&view_, 0));
    // The first side of the cube faces -z: the plane z = -0.5, seen along z.
    EXPECT_TRUE(model_->GetSection(0)->IsValid());
    EXPECT_FALSE(model_->GetSection(1)->IsValid());
    EXPECT_FALSE(model_->GetSection(2)->IsValid());
    // The piece cut off the rough lies between z = -1 and z = -0.5, which is 2 * 2 * 0.5 = 2 in
    // volume.
    EXPECT_NEAR(model_->GetSection(0)->GetWeight(), Weight(2.0), 1e-9);
    // Place 0 is filled by the computation itself, without a call to StoreSection.
    EXPECT_TRUE(model_->GetStoredSection(0)->IsValid());
    // Section 0 is not a candidate for storing with a single diamond.
    EXPECT_FALSE(model_->StoreSection(0, 0));

    // Stored section 0 keeps its first value.
    model_->GetStoredSection(0)->SetWeight(9.0, 1.0);
    model_->ComputeSections(&view_, 0);
    // The value 9.0 could not come from this rough, so finding it again proves that a new
    // computation leaves a filled place 0 alone.
    EXPECT_DOUBLE_EQ(model_->GetStoredSection(0)->GetWeight(), 9.0);
}

TEST_F(SectionsTest, EstimatedGradesReachTheListedSolutionOfALiveItem)
{
    Activate({DEVORU(0, 0, 0)});
    IVitrelSolution* solution = model_->GetActiveSolution();
    SolutionTreeItem* item = document_->GetTreeModel()->GetTopItem()->GetSolutions()->FindSolutionItem(engine_);
    ASSERT_NE(item, nullptr);
    // The event names the item by serial, not by address, so an answer arriving after the item has
    // gone finds nothing instead of following a dead pointer.
    const auto serial = static_cast<intptr_t>(item->GetSerial());
    workspace_->Panel()->parameters.clear();
    Events().clear();
    EXPECT_TRUE(model_->OnEvent(MODEL_EVENT_GRADES_ESTIMATED, serial));
    ASSERT_EQ(Events(), std::vector<int>{HOST_EVENT_SOLUTION_CHANGED});
    // The host is told about the listed automation object, not about the tree item or the engine
    // solution.
    EXPECT_EQ(workspace_->Panel()->parameters[0], reinterpret_cast<intptr_t>(solution));

    // Its items go; the list keeps the solution, and the old serial names
    // no item any more.
    EXPECT_TRUE(model_->RemoveSolutionItems(solution));
    EXPECT_EQ(model_->GetSolutionCount(), 1);
    Events().clear();
    EXPECT_TRUE(model_->OnEvent(MODEL_EVENT_GRADES_ESTIMATED, serial));
    // Handled but silent: without an item there is no solution to report.
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(model_->RemoveAllSolutions());
    EXPECT_EQ(model_->GetSolutionCount(), 0);
    EXPECT_EQ(model_->GetActiveSolution(), nullptr);
}

TEST_F(SectionsTest, RestoringPutsTheStoredViewIntoTheFirstScene)
{
    Journal journal;
    TestScene scene("one", journal);
    Work()->GetSceneManager()->AddScene(&scene);
    Activate({DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0)});
    const CONFORM turned(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(0, 0, 0), 0.5);
    ASSERT_TRUE(model_->ComputeSections(&turned, 0));
    ASSERT_TRUE(model_->StoreSection(0, 0));
    // Puts the camera back to scale 1, so that the 0.5 found below must come from the stored
    // section.
    scene.camera.SetConform(view_);
    ASSERT_TRUE(model_->RestoreStoredSection(5));
    EXPECT_NEAR(scene.camera.GetConform().scale, 0.5, 1e-12);
    // Unfreezing computes in the first scene's view again.
    int32_t index = 0;
    model_->OnEvent(MODEL_EVENT_FREEZE_SECTION, reinterpret_cast<intptr_t>(&index));
    EXPECT_EQ(model_->GetFrozenSection(), nullptr);
    // Unfreezing takes its view from the first scene, whose camera has been at 0.5 since the
    // restore.
    EXPECT_NEAR(model_->GetSection(0)->GetTransform()->scale, 0.5, 1e-12);
    // The scene is a local object and ends before TearDown, so the manager must not keep it.
    Work()->GetSceneManager()->RemoveScene(&scene);
}

TEST_F(SectionsTest, SolutionObjectsMeasureAgainstTheOpenModel)
{
    Activate({DEVORU(0, 0, 0)});
    auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
    stored->roundedMass = 0.07;
    // The diamond goes into the engine solution's marking, since the tree item's automation object
    // is measured here and not the TestSolution.
    engine_->marking()->addDiamond(stored);
    SolutionTreeItem* item = document_->GetTreeModel()->GetTopItem()->GetSolutions()->FindSolutionItem(engine_);
    ASSERT_NE(item, nullptr);
    CVitrelSolution* solution = item->GetAutomation();
    const double rough = model_->GetRoughWeight();
    ASSERT_GT(rough, 0.0);
    // With the rough at 0.1406096 the yield is 0.07 / 0.1406096, about 0.498. It uses the rounded
    // mass.
    EXPECT_NEAR(solution->GetYield(), 0.07 / rough, 1e-12);
    ASSERT_NE(solution->GetDiamondPolyhedron(0), nullptr);
    // The weight, by contrast, comes from the volume of the diamond's polyhedron and not from the
    // rounded mass.
    EXPECT_NEAR(solution->GetDiamondWeight(0), solution->GetDiamondPolyhedron(0)->volume() * 3.51524 * 0.005, 1e-12);
}

TEST_F(SectionsTest, SectionsAreTheScenesLayers)
{
    Activate({DEVORU(-0.5, 0, 0), DEVORU(0.5, 0, 0)});
    model_->ComputeSections(&view_, 0);
    ASSERT_EQ(Work()->GetSceneManager()->GetLayerSource(), model_);
    Work()->SetWorkMode(0);
    Work()->GetLayout()->SetModeState(1);
    // Layers are expected in this state and not in state 0, so a state that was not taken on would
    // make the checks below meaningless.
    ASSERT_EQ(Work()->GetLayout()->GetModeState(), 1);
    EXPECT_TRUE(model_->LayersShown());
    EXPECT_EQ(model_->GetLayerCount(), 3);
    const SceneLayerInfo first = model_->GetLayer(0);
    EXPECT_TRUE(first.shown);
    // The layer hands out the section's own polyhedron, not a copy, so the pointer is good only as
    // long as the section keeps it.
    EXPECT_EQ(first.outline, model_->GetSection(0)->GetSection());
    EXPECT_EQ(first.name, model_->GetSection(0)->GetText());
    EXPECT_EQ(model_->GetSelectedLayer(), -1);
    model_->ToggleLayer(1);  // through the workspace's broadcast
    EXPECT_EQ(model_->GetSelectedLayer(), 1);
    // Toggling the selected layer again clears the selection, which reads as -1.
    model_->ToggleLayer(1);
    EXPECT_EQ(model_->GetSelectedLayer(), -1);
    Work()->GetLayout()->SetModeState(0);
    EXPECT_FALSE(model_->LayersShown());
}

TEST(VitrelLayer, CaptionAndSectionOfTheRough)
{
    CVitrelLayer layer;
    std::unique_ptr<POLYHEDRON> rough(vt_test::MakeCube(1.0));
    EXPECT_FALSE(layer.BuildSection(rough.get()));  // no plane yet
    layer.SetWeight(1.23456, 0.5);
    // The caption rounds the weight to four decimals, so 1.23456 becomes 1.2346.
    EXPECT_STREQ(layer.GetText(), "1.2346 ct");
    ASSERT_TRUE(layer.SetPlane(PLANE(DEVORU(1, 0, 0), -0.5)));
    ASSERT_TRUE(layer.BuildSection(rough.get()));
    const POLYHEDRON* section = layer.GetSection();
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->sideCount, 2);
    EXPECT_EQ(section->vertexCount, 8);
    EXPECT_NEAR(layer.GetCenterOffset()[0], 0.5 - 1.0, 1e-9);

    CVitrelLayer copy;
    CopyLayer(copy, layer);
    ASSERT_NE(copy.GetSection(), nullptr);
    // The copy has a section of its own, so either layer can be rebuilt or destroyed without
    // harming the other.
    EXPECT_NE(copy.GetSection(), section);
    EXPECT_STREQ(copy.GetText(), "1.2346 ct");

    // A plane that misses the rough: the old section is gone.
    layer.SetPlane(PLANE(DEVORU(1, 0, 0), -5.0));
    EXPECT_FALSE(layer.BuildSection(rough.get()));
    EXPECT_EQ(layer.GetSection(), nullptr);
}

}  // namespace

namespace open_model_test {

TEST(VitrelLayer, PrismUnderATriangleSide)
{
    // A tetrahedron: its first side a triangle.
    static const uint16_t loops[] = {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, 0xFFFF};
    // Each side lists its corners and repeats the first one to close, as in 0, 2, 1, 0; 0xFFFF
    // ends the list. This gives just the connections, so the corner positions have to be set
    // before the planes can be computed.
    POLYHEDRON tetrahedron(loops);
    const DEVORU corners[4] = {DEVORU(0, 0, 0), DEVORU(1, 0, 0), DEVORU(0, 1, 0), DEVORU(0, 0, 1)};
    for (int i = 0; i < 4; ++i)
        tetrahedron.vertices[i] = corners[i];
    tetrahedron.computeSidePlanes();

    CVitrelLayer layer;
    ASSERT_TRUE(layer.BuildFromSide(&tetrahedron, 0));
    const POLYHEDRON* prism = layer.GetSection();
    ASSERT_NE(prism, nullptr);
    // A triangle pushed into depth has 3 + 3 corners, 3 + 3 + 3 edges and 2 + 3 sides, hence 6, 9
    // and 5.
    EXPECT_EQ(prism->vertexCount, 6);
    EXPECT_EQ(prism->boneCount, 9);
    EXPECT_EQ(prism->sideCount, 5);
    // 0.1 deep under a right triangle of area 1/2.
    EXPECT_NEAR(prism->volume(), 0.05, 1e-9);
    // The tetrahedron has sides 0 to 3, so 4 is the first index out of range.
    EXPECT_FALSE(layer.BuildFromSide(&tetrahedron, 4));
}

}  // namespace
