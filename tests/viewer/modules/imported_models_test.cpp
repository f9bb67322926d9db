// The import of a recognised model: the placement through the source's
// items, depth first, and its inclusions moved into the target's model.
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/Marking.h"
#include "api/InclusionImp.h"
#include "api/KavemModelImp.h"
#include "api/SolutionImp.h"
#include "document/DiamondStorage.h"
#include "document/GroupDefect.h"
#include "viewer/shell/ImportedModels.h"
#include "viewer/shell/TreeItems.h"
#include "viewer/shell/TreeModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace imported_models_test {

// Records every item it is shown.
class Recorder final : public DefaultVisitor {
public:
    void VisitDefault(TreeItem* item) override { seen.push_back(item); }
    std::vector<TreeItem*> seen;
};

class ImportRecognitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kavem::KavemModel* open = Kavem::KavemModel::make();
        present_ = Defect("Present", true);
        static_cast<Kavem::KavemModelImp*>(open)->adoptInclusion(present_);
        Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(open);
        target_->ObserverFace()->OnUpdate(nullptr, message);
        message->Release();
        ASSERT_NE(nullptr, target_->GetTopItem());
        // The source: two solutions of one diamond each.
        imported_ = static_cast<Kavem::KavemModelImp*>(Kavem::KavemModel::make());
        for (double price : {100.0, 300.0}) {
            auto* marking = new MARKING();
            auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
            stored->roundedMass = 1.0;
            stored->price = price;
            marking->addDiamond(stored);
            diamonds_.push_back(stored);
            imported_->adoptSolution(new Kavem::SolutionImp(marking, nullptr, nullptr, true));
        }
        // Its inclusions: two with defects, one empty between them.
        for (auto [name, filled] : {std::pair{"Cloud", true}, {"Empty", false}, {"Crystal", true}}) {
            inclusions_.push_back(Defect(name, filled));
            imported_->adoptInclusion(inclusions_.back());
        }
        source_ = std::make_unique<ModelTreeItem>(imported_);
    }
    static Kavem::InclusionImp* Defect(const char* name, bool filled)
    {
        GROUP_DEFECT defect;
        defect.addPoint(DEVORU(0, 0, 0));
        defect.addPoint(DEVORU(0.5, 0, 0));
        auto* inclusion = new Kavem::InclusionImp(filled ? &defect : nullptr, nullptr);
        inclusion->setStoredName(name);
        return inclusion;
    }
    static std::vector<Kavem::Inclusion*> Listed(InclusionsTreeItem* node)
    {
        std::vector<Kavem::Inclusion*> listed;
        for (TreeItem* item : node->GetChildren())
            listed.push_back(static_cast<InclusionTreeItem*>(item)->GetInclusion());
        return listed;
    }
    Kavem::KavemModel* Open() const { return target_->GetTopItem()->GetModel(); }
    void TearDown() override
    {
        source_.reset();
        target_.reset();
        Kavem::KavemModel::destroy(imported_);
    }
    SolutionsGroupTreeItem* ImportedGroup() const
    {
        for (SolutionsGroupTreeItem* group : target_->GetTopItem()->GetSolutions()->Groups())
            if (group->GetName() == "Imported")
                return group;
        return nullptr;
    }

    std::unique_ptr<TreeModel> target_ = std::make_unique<TreeModel>();
    Kavem::KavemModelImp* imported_ = nullptr;
    std::unique_ptr<ModelTreeItem> source_;
    std::vector<DIAMOND_STORAGE*> diamonds_;
    Kavem::InclusionImp* present_ = nullptr;
    std::vector<Kavem::InclusionImp*> inclusions_;  // Cloud, Empty, Crystal
    const CONFORM found_{SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(0, 0, 2), 1.0};
};

TEST_F(ImportRecognitionTest, WithoutSourceNothingHappens)
{
    EXPECT_FALSE(ImportRecognition(target_.get(), nullptr, true, found_));
    EXPECT_EQ(nullptr, ImportedGroup());
    EXPECT_EQ(1u, CollectEngineItems(Open()->inclusions()).size());
    EXPECT_EQ(3u, CollectEngineItems(imported_->inclusions()).size());
}

TEST_F(ImportRecognitionTest, VisitItemWalksTheItemAndItsDescendantsDepthFirst)
{
    std::vector<TreeItem*> expected;
    std::function<void(TreeItem*)> walk = [&](TreeItem* item) {
        expected.push_back(item);
        for (TreeItem* child : item->GetChildren())
            walk(child);
    };
    walk(source_.get());
    ASSERT_GT(expected.size(), 5u);
    Recorder recorder;
    TraverseTreeItems(&VisitItem, source_.get(), &recorder);
    EXPECT_EQ(expected, recorder.seen);
}

TEST_F(ImportRecognitionTest, ThePlacementReachesEveryDiamondAndInclusionOnlyWhenApplied)
{
    ASSERT_TRUE(ImportRecognition(target_.get(), source_.get(), true, found_));
    for (DIAMOND_STORAGE* diamond : diamonds_) {
        EXPECT_NEAR(2.0, diamond->placement.shift.z, 1e-12);
        EXPECT_NEAR(found_.spin.w, diamond->placement.spin.w, 1e-12);
    }
    CONFORM placed;
    ASSERT_TRUE(inclusions_[0]->getPlacement(placed));
    EXPECT_NEAR(2.0, placed.shift.z, 1e-12);
    // Solutions are not the import's objects: they stay where they are.
    EXPECT_EQ(nullptr, ImportedGroup());
    EXPECT_EQ(2u, CollectEngineItems(imported_->solutions()).size());

    for (DIAMOND_STORAGE* diamond : diamonds_)
        diamond->placement.shift.z = 7;
    ASSERT_TRUE(ImportRecognition(target_.get(), source_.get(), false, found_));
    EXPECT_EQ(7.0, diamonds_[0]->placement.shift.z);
}

TEST_F(ImportRecognitionTest, ListedInclusionsLandAtTheEndOfTheTargetExcludedOnesStay)
{
    Kavem::InclusionImp* cloud = inclusions_[0];
    Kavem::InclusionImp* empty = inclusions_[1];
    Kavem::InclusionImp* crystal = inclusions_[2];
    EXPECT_FALSE(IsExcludedFromImport(cloud));
    EXPECT_TRUE(IsExcludedFromImport(empty));
    EXPECT_TRUE(IsExcludedFromImport(nullptr));

    ASSERT_TRUE(ImportRecognition(target_.get(), source_.get(), false, found_));
    const std::vector<Kavem::Inclusion*> expected{present_, cloud, crystal};
    EXPECT_EQ(expected, CollectEngineItems(Open()->inclusions()));
    EXPECT_EQ(expected, Listed(target_->GetTopItem()->GetInclusions()));
    EXPECT_EQ(std::vector<Kavem::Inclusion*>{empty}, CollectEngineItems(imported_->inclusions()));
    EXPECT_EQ(std::vector<Kavem::Inclusion*>{empty}, Listed(source_->GetInclusions()));

    // Nothing is left to move a second time.
    ASSERT_TRUE(ImportRecognition(target_.get(), source_.get(), false, found_));
    EXPECT_EQ(expected, CollectEngineItems(Open()->inclusions()));
    EXPECT_EQ(3u, target_->GetTopItem()->GetInclusions()->GetChildren().size());

    // The open model owns what it took: the source's end releases nothing
    // of it, the open model's end its one reference.
    cloud->AddRef();
    source_.reset();
    Kavem::KavemModel::destroy(imported_);
    imported_ = nullptr;
    EXPECT_EQ(3u, cloud->AddRef());
    cloud->Release();
    target_.reset();
    EXPECT_EQ(0u, cloud->Release());
}

}  // namespace imported_models_test
