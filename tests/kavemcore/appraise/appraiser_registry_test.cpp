// The appraiser registries and the appraiser interfaces' shared parts.

#include "../Diamond/DiamondTestSupport.h"

#include "Geometry/QualityCodes.h"

#include <vector>

using namespace dtest;

namespace {

class AppraiserRegistryTest : public RegistryTest {};

std::vector<int>& Released()
{
    static std::vector<int> released;
    return released;
}

void Release(void* argument)
{
    Released().push_back(*static_cast<int*>(argument));
}

}  // namespace

TEST_F(AppraiserRegistryTest, DiamondAppraisersRegisterThemselves)
{
    EXPECT_EQ(CurrentDiamondAppraiser(), nullptr);
    EXPECT_EQ(DiamondAppraiserCount(), 0);
    auto* a = new TestAppraiser("Russian");
    auto* b = new TestAppraiser("Rapaport");
    EXPECT_EQ(DiamondAppraiserCount(), 2);
    EXPECT_EQ(CurrentDiamondAppraiser(), b);
    EXPECT_EQ(DiamondAppraiserAt(0), a);
    EXPECT_EQ(DiamondAppraiserAt(2), nullptr);
    EXPECT_EQ(DiamondAppraiserAt(-1), nullptr);
    EXPECT_EQ(IndexOfDiamondAppraiser(b), 1);

    EXPECT_EQ(SelectDiamondAppraiser(5), nullptr);
    EXPECT_EQ(CurrentDiamondAppraiser(), b);
    EXPECT_EQ(SelectDiamondAppraiser(0), a);
    EXPECT_EQ(CurrentDiamondAppraiser(), a);
}

TEST_F(AppraiserRegistryTest, UnknownAppraiserHasIndexZero)
{
    auto* a = new TestAppraiser("A");
    auto* b = new TestAppraiser("B");
    int placeholder = 0;
    EXPECT_EQ(IndexOfDiamondAppraiser(reinterpret_cast<DiamondAppraiser*>(&placeholder)), 0);
    SelectDiamondAppraiser(IndexOfDiamondAppraiser(nullptr));
    EXPECT_EQ(CurrentDiamondAppraiser(), a);
    (void)b;
}

TEST_F(AppraiserRegistryTest, RemovingTheCurrentGivesWayToTheNext)
{
    auto* a = new TestAppraiser("A");
    auto* b = new TestAppraiser("B");
    auto* c = new TestAppraiser("C");
    SelectDiamondAppraiser(1);
    delete b;
    EXPECT_EQ(CurrentDiamondAppraiser(), c);
    EXPECT_EQ(DiamondAppraiserCount(), 2);
    // The last one removed while current leaves none current.
    delete c;
    EXPECT_EQ(CurrentDiamondAppraiser(), nullptr);
    EXPECT_EQ(DiamondAppraiserCount(), 1);
    EXPECT_EQ(DiamondAppraiserAt(0), a);
}

TEST_F(AppraiserRegistryTest, DestroyAllLeavesNoneBehind)
{
    TestAppraiser::destroyed = 0;
    new TestAppraiser("A");
    new TestAppraiser("B");
    auto* c = new TestAppraiser("C");
    delete c;  // nothing current now, two entries left
    ASSERT_EQ(CurrentDiamondAppraiser(), nullptr);
    DestroyAllDiamondAppraisers();
    EXPECT_EQ(TestAppraiser::destroyed, 3);
    EXPECT_EQ(DiamondAppraiserCount(), 0);
    EXPECT_EQ(CurrentDiamondAppraiser(), nullptr);
    auto* d = new TestAppraiser("D");
    EXPECT_EQ(CurrentDiamondAppraiser(), d);
}

TEST_F(AppraiserRegistryTest, PlaceholderGivesWayToTheFirstRealAppraiser)
{
    TestAppraiser::destroyed = 0;
    new TestAppraiser("Built-in", 1.0, true);
    auto* real = new TestAppraiser("Real");
    EXPECT_EQ(TestAppraiser::destroyed, 1);
    EXPECT_EQ(DiamondAppraiserCount(), 1);
    EXPECT_EQ(CurrentDiamondAppraiser(), real);
    new TestAppraiser("Second");
    EXPECT_EQ(DiamondAppraiserCount(), 2);
}

TEST_F(AppraiserRegistryTest, NamesMatchByTheLongestPrefix)
{
    auto* russian = new TestAppraiser("Russian");
    auto* rap = new TestAppraiser("  Rapaport");
    new TestAppraiser("Rus");
    EXPECT_EQ(FindDiamondAppraiser("  Rus"), russian) << "the first of equal matches";
    EXPECT_EQ(FindDiamondAppraiser("Russ"), russian);
    EXPECT_EQ(FindDiamondAppraiser("Rap"), rap);
    EXPECT_EQ(FindDiamondAppraiser("rus"), nullptr);
    EXPECT_EQ(FindDiamondAppraiser("X"), nullptr);
    EXPECT_EQ(FindDiamondAppraiser(""), nullptr);
    EXPECT_EQ(FindDiamondAppraiser(nullptr), nullptr);
}

TEST_F(AppraiserRegistryTest, ParameterAppraisersAndTheirCurrentEntries)
{
    Released().clear();
    TestGrading first("Russian");
    TestGrading second("Gia");
    int one = 1;
    int two = 2;
    int three = 3;
    EXPECT_EQ(CurrentParameterAppraiserIndex(), -1);
    EXPECT_EQ(AddParameterAppraiser(&first, Release, &one), 0);
    EXPECT_EQ(CurrentParameterAppraiser(), &first);
    EXPECT_EQ(OptimizationAppraiser(), &first);
    EXPECT_EQ(AddParameterAppraiser(&second, Release, &two), 1);
    EXPECT_EQ(AddParameterAppraiser(&first, Release, &three), 2);
    EXPECT_EQ(CurrentParameterAppraiser(), &first) << "later additions change neither";
    EXPECT_EQ(OptimizationAppraiser(), &first);
    EXPECT_EQ(ParameterAppraiserCount(), 3);
    EXPECT_EQ(ParameterAppraiserAt(1), &second);
    EXPECT_EQ(ParameterAppraiserAt(3), nullptr);
    EXPECT_EQ(IndexOfParameterAppraiser(&second), 1);
    EXPECT_EQ(FindParameterAppraiser("  Rus"), &first);
    EXPECT_EQ(FindParameterAppraiser("Q"), nullptr);

    SetOptimizationAppraiserValue(&second);
    RemoveParameterAppraiser(&first);
    EXPECT_EQ(Released(), (std::vector<int>{1, 3}));
    EXPECT_EQ(ParameterAppraiserCount(), 1);
    EXPECT_EQ(CurrentParameterAppraiser(), &second);
    EXPECT_EQ(CurrentParameterAppraiserIndex(), 0);
    EXPECT_EQ(OptimizationAppraiser(), &second);
    EXPECT_EQ(IndexOfParameterAppraiser(&first), -1);

    RemoveParameterAppraiser(&second);
    EXPECT_EQ(CurrentParameterAppraiser(), nullptr);
    EXPECT_EQ(OptimizationAppraiser(), nullptr);

    AddParameterAppraiser(&first, nullptr, nullptr);
    AddParameterAppraiser(&second, Release, &two);
    DestroyAllParameterAppraisers();
    EXPECT_EQ(Released(), (std::vector<int>{1, 3, 2, 2}));
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    EXPECT_EQ(CurrentParameterAppraiser(), nullptr);
}

TEST_F(AppraiserRegistryTest, ParameterNameLookUpTakesTheLongestPrefixThenTheEarlier)
{
    TestGrading rapaport("Rapaport");  // shares one character only
    TestGrading ruby("  Ruby");
    TestGrading run("Run");
    for (TestGrading* g : {&rapaport, &ruby, &run})
        AddParameterAppraiser(g, nullptr, nullptr);
    struct Case {
        const char* text;
        GradingObject* found;
    };
    for (const Case c : {Case{"  Rust", &ruby}, Case{"Rux", &ruby}, Case{"Runner", &run}, Case{"R", &rapaport},
                         Case{"Xeno", nullptr}, Case{"   ", nullptr}}) {
        EXPECT_EQ(FindParameterAppraiser(c.text), c.found) << c.text;
    }
}

TEST_F(AppraiserRegistryTest, RemovingTheCurrentParameterAppraiserReleasesEveryEntryOfIt)
{
    Released().clear();
    TestGrading a("A");
    TestGrading b("B");
    TestGrading c("C");
    int one = 1;
    int two = 2;
    int three = 3;
    int four = 4;
    AddParameterAppraiser(&a, Release, &one);
    AddParameterAppraiser(&b, Release, &two);
    AddParameterAppraiser(&c, Release, &three);
    AddParameterAppraiser(&b, Release, &four);
    SetCurrentParameterAppraiser(&b);
    RemoveParameterAppraiser(&b);
    // A second entry kept for a released appraiser would dangle.
    EXPECT_EQ(Released(), (std::vector<int>{2, 4}));
    EXPECT_EQ(ParameterAppraiserCount(), 2);
    EXPECT_EQ(ParameterAppraiserAt(0), &a);
    EXPECT_EQ(ParameterAppraiserAt(1), &c) << "later entries move up";
    EXPECT_EQ(IndexOfParameterAppraiser(&b), -1);
    EXPECT_EQ(CurrentParameterAppraiser(), &a) << "the first remaining entry becomes current";
    EXPECT_EQ(OptimizationAppraiser(), &a) << "unchanged: it was never b";

    // Removing one that is not current leaves the current one.
    RemoveParameterAppraiser(&c);
    EXPECT_EQ(CurrentParameterAppraiser(), &a);
    EXPECT_EQ(Released(), (std::vector<int>{2, 4, 3}));
    RemoveParameterAppraiser(&a);
    EXPECT_EQ(CurrentParameterAppraiser(), nullptr);
    EXPECT_EQ(ParameterAppraiserCount(), 0);
    EXPECT_EQ(ParameterAppraiserAt(0), nullptr);
}

TEST_F(AppraiserRegistryTest, SymmetryAppraisers)
{
    Released().clear();
    TestGrading a("Sym A");
    TestGrading b("Sym B");
    int one = 1;
    int two = 2;
    EXPECT_EQ(AddSymmetryAppraiser(&a, Release, &one), 0);
    EXPECT_EQ(AddSymmetryAppraiser(&b, nullptr, nullptr), 1);
    EXPECT_EQ(AddSymmetryAppraiser(&a, Release, &two), 2);
    EXPECT_EQ(CurrentSymmetryAppraiser(), &a);
    EXPECT_EQ(FindSymmetryAppraiser("Sym B"), &b);
    RemoveSymmetryAppraiser(&a);
    EXPECT_EQ(Released(), (std::vector<int>{1}));
    EXPECT_EQ(SymmetryAppraiserCount(), 2);
    EXPECT_EQ(CurrentSymmetryAppraiser(), &b);
    EXPECT_EQ(SymmetryAppraiserAt(1), &a);
    SetCurrentSymmetryAppraiser(&a);
    DestroyAllSymmetryAppraisers();
    EXPECT_EQ(Released(), (std::vector<int>{1, 2}));
    EXPECT_EQ(SymmetryAppraiserCount(), 0);
    EXPECT_EQ(CurrentSymmetryAppraiser(), nullptr);
}

TEST_F(AppraiserRegistryTest, EngineServicesForwardToTheRegistry)
{
    DIAMOND_SERVICES* services = InstalledDiamondServices();
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services->defaultPriceSource(), nullptr);
    EXPECT_EQ(services->currentParameterAppraiser(), nullptr);
    TestAppraiser diamond("D");
    TestGrading grading("G");
    AddParameterAppraiser(&grading, nullptr, nullptr);
    EXPECT_EQ(services->defaultPriceSource(), &diamond);
    EXPECT_EQ(services->currentParameterAppraiser(), &grading);
    EXPECT_EQ(services->optimizationAppraiser(), &grading);
    TestGrading other("O");
    SetOptimizationAppraiserValue(&other);
    EXPECT_EQ(services->optimizationAppraiser(), &other);
    EXPECT_EQ(services->currentParameterAppraiser(), &grading);
    for (int kind : {1, 2, 3, 5}) {
        QUALITY_CODES* value = services->createValue(kind);
        ASSERT_NE(value, nullptr) << kind;
        EXPECT_EQ(value->typeCode(), kind);
        services->release(value);
    }
    EXPECT_EQ(services->createValue(4), nullptr);
}

TEST_F(AppraiserRegistryTest, DiamondAppraiserShared)
{
    TestAppraiser a("A", 1000.0);
    EXPECT_EQ(DiamondAppraiserId(a), 42 + 0x10000);
    const char* text = "unchanged";
    EXPECT_EQ(a.optionText(text, GRADE_CUT_QUALITY, 1.0, 1), 0);
    EXPECT_STREQ(text, "unchanged");
    EXPECT_EQ(a.price(nullptr), 0.0);
}

TEST_F(AppraiserRegistryTest, GradingOptionFlagGoesThroughTheRecord)
{
    TestGrading g("G");
    EXPECT_TRUE(g.setOption(1, GRADING_OPTION_FLAG));
    EXPECT_EQ(g.stored.option, 87);
    EXPECT_EQ(g.stored.flag, 1);
    int32_t flag = 0;
    EXPECT_TRUE(g.getOption(&flag, GRADING_OPTION_FLAG));
    EXPECT_EQ(flag, 1);
    EXPECT_FALSE(g.setOption(1, 5));
    EXPECT_FALSE(g.getOption(&flag, 5));
    EXPECT_EQ(g.startDiamondCount(), 0);
    EXPECT_EQ(g.setStartDiamond(nullptr), 0);
}
