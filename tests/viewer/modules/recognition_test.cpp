// The recognition module's host side over test modules, and the imported
// solutions in the model tree.
#include "Diamond/CuttingRegistry.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Marking/solution/Marking.h"
#include "api/KavemModelImp.h"
#include "api/SolutionImp.h"
#include "document/DiamondStorage.h"
#include "viewer/automation/MessageBoxes.h"
#include "viewer/gem/Recognition.h"
#include "viewer/shell/TreeModel.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string RecognitionModule(const std::string& variant)
{
    return std::string(std::getenv("GEM_MODULE_DIR")) + "/reco-" + variant;
}

bool ModuleLoaded(const std::string& variant)
{
    void* handle = ::dlopen((RecognitionModule(variant) + "/Recognition.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

class RecognitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxPresenter([this](const std::string& text, const std::string&, int style) {
            boxes.push_back(text);
            styles.push_back(style);
            return IDOK;
        });
        std::remove(live_.c_str());
        ::setenv("RECO_LIVE_FILE", live_.c_str(), 1);
    }
    void TearDown() override
    {
        SetMessageBoxPresenter(nullptr);
        ::setenv("VT_PROGRAM_DIR", VT_BIN_DIR, 1);
        ::unsetenv("RECO_ALIGN_MATCH");
        ::unsetenv("RECO_LIVE_FILE");
    }
    static void Use(const std::string& variant) { ::setenv("VT_PROGRAM_DIR", RecognitionModule(variant).c_str(), 1); }
    std::string LiveAtUnload() const
    {
        std::ifstream in(live_);
        std::string text;
        in >> text;
        return text;
    }

    POLYHEDRON first{4, 0, 0};
    POLYHEDRON second{4, 0, 0};
    std::vector<std::string> boxes;
    std::vector<int> styles;
    // One file per test process: CTest runs this program's tests at once.
    std::string live_ = std::string(std::getenv("TMPDIR")) + "/reco-live-" + std::to_string(::getpid());
};

}  // namespace

TEST(RecognitionResultInfo, GettersAnswerFalseUntilSet)
{
    auto* info = new CRecognitionResultInfo;
    info->AddRef();
    CONFORM transform(getIdentitySpin(), DEVORU(5, 5, 5), 2.0);
    double value = -1;
    EXPECT_FALSE(info->GetTransform(&transform));
    EXPECT_FALSE(info->GetMatch(&value));
    EXPECT_FALSE(info->GetSecondValue(&value));
    EXPECT_FALSE(info->GetThirdValue(&value));
    EXPECT_EQ(-1, value);
    EXPECT_EQ(5.0, transform.shift.x);

    info->SetSecondValue(0.25);
    EXPECT_TRUE(info->GetSecondValue(&value));
    EXPECT_EQ(0.25, value);
    EXPECT_FALSE(info->GetMatch(&value));  // each value has its own flag
    const CONFORM moved(getIdentitySpin(), DEVORU(1, 2, 3), 1.0);
    info->SetTransform(&moved);
    ASSERT_TRUE(info->GetTransform(&transform));
    EXPECT_EQ(3.0, transform.shift.z);

    void* face = nullptr;
    EXPECT_EQ(0, info->QueryInterface(&IID_IRecognitionResultInfo, &face));
    EXPECT_EQ(static_cast<IRecognitionResultInfo*>(info), face);
    EXPECT_EQ(0, info->QueryInterface(&IID_IBlwInterface, &face));
    EXPECT_NE(0, info->QueryInterface(&IID_IRecognitionFactory, &face));
    info->Release();
}

TEST_F(RecognitionTest, SmallPolyhedronIsRefusedBeforeLoading)
{
    Use("missing-folder");  // a load would show a box
    POLYHEDRON two(2, 0, 0);
    double match = -1;
    EXPECT_FALSE(CompareByRecognition(&two, &second, &match));
    EXPECT_FALSE(CompareByRecognition(&first, &two, &match));
    EXPECT_FALSE(CompareByRecognition(nullptr, &second, &match));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(-1, match);
}

TEST_F(RecognitionTest, MissingModuleIsNamed)
{
    Use("missing-folder");
    double match = -1;
    EXPECT_FALSE(CompareByRecognition(&first, &second, &match));
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Could not find module Recognition.so", boxes[0]);
    EXPECT_EQ(MB_OK, styles[0]);
}

TEST_F(RecognitionTest, BrokenModulesShowTheInternalError)
{
    const struct {
        const char* variant;
        const char* code;
    } cases[] = {{"no-entry", "QReco-001"}, {"no-interface", "QReco-002"}, {"no-recognizer", "QReco-003"}};
    for (const auto& c : cases) {
        boxes.clear();
        Use(c.variant);
        CONFORM transform(getIdentitySpin(), DEVORU(9, 9, 9), 1.0);
        double match = -1;
        EXPECT_FALSE(AlignByRecognition(&first, &second, &transform, &match)) << c.variant;
        ASSERT_EQ(1u, boxes.size()) << c.variant;
        EXPECT_NE(std::string::npos, boxes[0].find(std::string("Error code is ") + c.code)) << boxes[0];
        EXPECT_EQ(MB_ICONERROR, styles[0]);
        EXPECT_EQ(-1, match);
        EXPECT_EQ(9.0, transform.shift.x);
        EXPECT_FALSE(ModuleLoaded(c.variant)) << c.variant;
    }
}

TEST_F(RecognitionTest, AlignGivesTheTransformAndAFullMatchWithoutAResult)
{
    Use("sound");
    CONFORM transform(getIdentitySpin(), DEVORU(0, 0, 0), 1.0);
    double match = -1;
    ASSERT_TRUE(AlignByRecognition(&first, &second, &transform, &match));
    EXPECT_EQ(1.0, match);
    EXPECT_EQ(DEVORU(1, 2, 3).y, transform.shift.y);
    EXPECT_EQ(3.0, transform.shift.z);
    EXPECT_FALSE(ModuleLoaded("sound"));
    EXPECT_EQ("0", LiveAtUnload());  // every object was released

    ::setenv("RECO_ALIGN_MATCH", "0.5", 1);
    ASSERT_TRUE(AlignByRecognition(&first, &second, &transform, &match));
    EXPECT_EQ(0.5, match);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RecognitionTest, ExceptionInsideTheModuleIsAFailureWithoutABox)
{
    Use("throwing");
    CONFORM transform(getIdentitySpin(), DEVORU(9, 9, 9), 1.0);
    double match = -1;
    EXPECT_FALSE(AlignByRecognition(&first, &second, &transform, &match));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(-1, match);
    EXPECT_EQ(9.0, transform.shift.x);
    EXPECT_FALSE(ModuleLoaded("throwing"));
}

TEST_F(RecognitionTest, CompareReadsTheModulesMatchAndFreesIt)
{
    Use("sound");
    double match = -1;
    ASSERT_TRUE(CompareByRecognition(&first, &second, &match));
    EXPECT_EQ(0.8125, match);
    EXPECT_FALSE(ModuleLoaded("sound"));
    EXPECT_EQ("0", LiveAtUnload());
    // The recognizer refuses one stone compared with itself: no message.
    match = -1;
    EXPECT_FALSE(CompareByRecognition(&first, &first, &match));
    EXPECT_EQ(-1, match);
    EXPECT_TRUE(boxes.empty());
}

namespace {

// An engine model of solutions over one diamond each (of the given price).
Kavem::KavemModelImp* MakeImported(const std::vector<double>& prices, std::vector<DIAMOND_STORAGE*>* diamonds)
{
    auto* model = static_cast<Kavem::KavemModelImp*>(Kavem::KavemModel::make());
    for (double price : prices) {
        auto* marking = new MARKING();
        auto* stored = new DIAMOND_STORAGE(MakeDefaultBrilliantModel());
        stored->roundedMass = 1.0;
        stored->price = price;
        marking->addDiamond(stored);
        diamonds->push_back(stored);
        model->adoptSolution(new Kavem::SolutionImp(marking, nullptr, nullptr, true));
    }
    return model;
}

class ImportedSolutionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kavem::MessageKavemModelCreated* message = Kavem::MessageKavemModelCreated::make(Kavem::KavemModel::make());
        tree_->ObserverFace()->OnUpdate(nullptr, message);
        message->Release();
        ASSERT_NE(nullptr, tree_->GetTopItem());
    }
    void TearDown() override
    {
        tree_.reset();
        for (Kavem::KavemModel* model : imported_)
            Kavem::KavemModel::destroy(model);
    }
    Kavem::KavemModelImp* Imported(const std::vector<double>& prices)
    {
        Kavem::KavemModelImp* model = MakeImported(prices, &diamonds_);
        imported_.push_back(model);
        return model;
    }
    std::vector<SolutionsGroupTreeItem*> Groups() const { return tree_->GetTopItem()->GetSolutions()->Groups(); }

    std::unique_ptr<TreeModel> tree_ = std::make_unique<TreeModel>();
    std::vector<Kavem::KavemModel*> imported_;
    std::vector<DIAMOND_STORAGE*> diamonds_;
    const CONFORM lift_{getIdentitySpin(), DEVORU(0, 0, 2), 1.0};
};

}  // namespace

TEST_F(ImportedSolutionsTest, ModelWithoutSolutionsLeavesTheTreeAlone)
{
    const size_t before = Groups().size();
    EXPECT_TRUE(AddImportedSolutions(tree_.get(), Imported({}), true, lift_));
    EXPECT_EQ(before, Groups().size());
    EXPECT_FALSE(AddImportedSolutions(tree_.get(), nullptr, false, lift_));
}

TEST_F(ImportedSolutionsTest, SolutionsAreListedUnderImportedAndMovedWhenAsked)
{
    Kavem::KavemModelImp* first = Imported({100, 300});
    const double z0 = diamonds_[0]->placement.shift.z;
    ASSERT_TRUE(AddImportedSolutions(tree_.get(), first, true, lift_));
    SolutionsGroupTreeItem* imported = nullptr;
    for (SolutionsGroupTreeItem* group : Groups())
        if (group->GetName() == "Imported")
            imported = group;
    ASSERT_NE(nullptr, imported);
    ASSERT_EQ(2u, imported->Items().size());
    EXPECT_EQ(tree_->GetTopItem()->GetSolutions(), imported->Items()[0]->GetOwner());
    EXPECT_NEAR(2.0, diamonds_[0]->placement.shift.z - z0, 1e-9);

    // A second import joins the same group, unmoved.
    const size_t groups = Groups().size();
    Kavem::KavemModelImp* second = Imported({200});
    const double z2 = diamonds_[2]->placement.shift.z;
    ASSERT_TRUE(AddImportedSolutions(tree_.get(), second, false, lift_));
    EXPECT_EQ(groups, Groups().size());
    EXPECT_EQ(3u, imported->Items().size());
    EXPECT_EQ(z2, diamonds_[2]->placement.shift.z);
}
