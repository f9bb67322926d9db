// The import of a recognised model: the placement through the source's
// items, depth first, and its solutions listed in the target tree.
#include "Diamond/CuttingRegistry.h"
#include "Geometry/DIAMOND/Polyhedron.h"
#include "Marking/Marking.h"
#include "api/KavemModelImp.h"
#include "api/SolutionImp.h"
#include "document/DiamondStorage.h"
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
        Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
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
        source_ = std::make_unique<ModelTreeItem>(imported_);
    }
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
    const CONFORM found_{SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(0, 0, 2), 1.0};
};

TEST_F(ImportRecognitionTest, WithoutSourceNothingHappens)
{
    EXPECT_FALSE(ImportRecognition(target_.get(), nullptr, true, found_));
    EXPECT_EQ(nullptr, ImportedGroup());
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

TEST_F(ImportRecognitionTest, ThePlacementReachesEveryDiamondAndTheSolutionsAreListed)
{
    ASSERT_TRUE(ImportRecognition(target_.get(), source_.get(), true, found_));
    for (DIAMOND_STORAGE* diamond : diamonds_) {
        EXPECT_NEAR(2.0, diamond->placement.shift.z, 1e-12);
        EXPECT_NEAR(found_.spin.w, diamond->placement.spin.w, 1e-12);
    }
    SolutionsGroupTreeItem* group = ImportedGroup();
    ASSERT_NE(nullptr, group);
    ASSERT_EQ(2u, group->Items().size());
    EXPECT_EQ(target_->GetTopItem()->GetSolutions(), group->Items()[0]->GetOwner());

    // Without the placement the diamonds stay where they are.
    for (DIAMOND_STORAGE* diamond : diamonds_)
        diamond->placement.shift.z = 7;
    const auto first = group->Items();
    ASSERT_TRUE(ImportRecognition(target_.get(), source_.get(), false, found_));
    EXPECT_EQ(7.0, diamonds_[0]->placement.shift.z);
    // The second listing adds items of its own for the same solutions; the
    // first ones stay (the group keeps its price order).
    const auto items = group->Items();
    ASSERT_EQ(4u, items.size());
    for (SolutionTreeItem* item : first) {
        EXPECT_NE(std::find(items.begin(), items.end(), item), items.end());
        EXPECT_EQ(2, std::count_if(items.begin(), items.end(), [&](SolutionTreeItem* other) {
                      return other->GetSolution() == item->GetSolution();
                  }));
    }
}

}  // namespace imported_models_test
