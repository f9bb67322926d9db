// CCF appraiser files read by the loadCCFAppraiser command.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "GeometryModels/PriceTables.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/CcfAppraiser.h"
#include "appraise/CcfAppraiserFile.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace gtest_grading;

namespace {

class CcfFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllDiamondAppraisers();
        DestroyAllParameterAppraisers();
        TakePrinted();
        previous_ = GetPrintFunction();
        SetPrintFunction(&terminal_printf);
        AddEventListener(7946, &loaded_, [](void* key, void*) { ++*static_cast<int*>(key); });
        AddEventListener(7947, &changed_, [](void* key, void*) { ++*static_cast<int*>(key); });
    }
    void TearDown() override
    {
        RemoveEventListener(7946, &loaded_);
        RemoveEventListener(7947, &changed_);
        SetPrintFunction(previous_);
        DestroyAllParameterAppraisers();
        DestroyAllDiamondAppraisers();
    }
    void Write(const std::string& name, const std::string& text) { std::ofstream(folder_.file(name)) << text; }
    void Load(const std::string& text, std::vector<std::string> options = {})
    {
        Write("app.ccf", text);
        std::vector<std::string> words{"loadCCFAppraiser", folder_.file("app.ccf")};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        LoadCCFAppraiserCommand(static_cast<int>(argv.size()), argv.data());
    }
    static CCFAppraiser* At(int i) { return dynamic_cast<CCFAppraiser*>(DiamondAppraiserAt(i)); }

    vt_test::TempFolder folder_;
    int loaded_ = 0;
    int changed_ = 0;

private:
    PRINT_FUNCTION previous_ = nullptr;
};

const char* const kPrices = "Tables: 1\nFormat: color 3 2\nMass: 0 10\nMagnify: 1.0\nD E F\nIF 100 90 80\n"
                            "VVS1 95 85 75\n";

// One appraiser; the parts may be replaced.
std::string Appraiser(const std::string& title, int serial, const std::string& defaults = "Default: E IF None\n",
                      const std::string& priceList = std::string("Cut: Round\nMagnify: 2.0\nDiscountPerCut: N/A\n"
                                                                 "Source: table\n") +
                                                     kPrices + "DiscountPerFluorescence: N/A\n",
                      int priceLists = 1)
{
    return "Version: 3\nTitle: \"" + title + "\"\nSerialNumber: " + std::to_string(serial) +
           "\nGroupMass: 1\nG1 0 10\nColor: 3\nD E F\nClarity: 2\nIF VVS1\nFluorescence: 2\nNone Strong\n" + defaults +
           "Table:\nBeginData\nWordSeparator= -\nEndData\nQuality: 2\nEx 1\nVg 2 RGB 255 0 0\n; comment\nskipped\n"
           "DefaultParameter: Table UpAngle DownAngle Bogus UpAngle\nDefaultPriceList: Round\n"
           "Diamond: 1\nCut: Round\nQuality: 2\n1\n2\nParameters: 1\nTable (%) *\nMass: 1\nM1 0 10\n50 60\n45 65\n"
           "FixedDiamond: 1\nRound 2\nTable (%)\nDeep 57\nshort\nPriceList: " +
           std::to_string(priceLists) + "\n" + priceList;
}

TEST_F(CcfFileTest, TwoAppraisersRegisterAndTheSecondIsCurrent)
{
    Load(Appraiser("First", 11) + Appraiser("Second", 12));
    EXPECT_EQ(TakePrinted(), "");
    ASSERT_EQ(DiamondAppraiserCount(), 2);
    EXPECT_STREQ(At(0)->name(), "First");
    EXPECT_EQ(At(1)->id(), 12);
    EXPECT_EQ(CurrentDiamondAppraiser(), At(1));
    EXPECT_EQ(loaded_, 2);
    EXPECT_EQ(changed_, 0);

    CCFAppraiser* a = At(0);
    ASSERT_EQ(a->massGroups().size(), 1u);
    EXPECT_EQ(a->massGroups()[0].defaultColour, 2);
    EXPECT_EQ(a->massGroups()[0].clarityBound, 2);
    EXPECT_EQ(a->qualityLevelCount(), 2);
    GradedModel round("Round", 1.0);
    QUALITY_BOUNDS_TABLE* table = a->gradeTable(&round);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->parameterCount, 1);
    EXPECT_NEAR(table->cell(0, 1, 0).max, 0.65, 1e-12);  // percent in internal units
    EXPECT_EQ(table->parameterFlags[0], 1);
    CUT_PRICING* prices = a->priceList("round");
    ASSERT_NE(prices, nullptr);
    EXPECT_EQ(prices->factor, 2.0);
    ASSERT_NE(prices->priceTables, nullptr);
    ASSERT_EQ(prices->priceTables->getCount(), 1);
    // Colour E (1), clarity VVS1 (1).
    EXPECT_EQ(prices->priceTables->table(0)->value(1, 1), 85);
}

TEST_F(CcfFileTest, FilesThatEndEarlyOrBreakTheGrammar)
{
    struct Case {
        const char* what;
        std::string text;
        int registered;
        std::string printed;
    };
    const std::vector<Case> cases = {
        {"version 4", Appraiser("A", 1) + "Version: 4\nTitle: B\n", 1, ""},
        {"two default names", Appraiser("A", 1, "Default: E IF\n"), 0, "Error in line Default: E IF\n"},
        {"source of a later price list",
         Appraiser("A", 1, "Default: E IF None\n",
                   "Cut: Oval\nMagnify: 1\nSource: cut=Round\nDiscountPerFluorescence: N/A\n"
                   "Cut: Round\nMagnify: 1\nSource: table\n" + std::string(kPrices) + "DiscountPerFluorescence: N/A\n",
                   2),
         1, "Error in line Source: cut=Round\n"},
        {"missing tables file",
         Appraiser("A", 1, "Default: E IF None\n",
                   "Cut: Round\nMagnify: 1\nSource: file=none.txt\nDiscountPerFluorescence: N/A\n"),
         1, "Cannot open file <none.txt>.\nError in line Source: file=none.txt\n"},
        {"a second appraiser that ends early", Appraiser("A", 1) + "Version: 3\nTitle: B\n", 1,
         "Error in line 54 of " + folder_.file("app.ccf") + ": the file ends too early\n"},
    };
    for (const Case& c : cases) {
        DestroyAllDiamondAppraisers();
        loaded_ = 0;
        Load(c.text);
        EXPECT_EQ(DiamondAppraiserCount(), c.registered) << c.what;
        EXPECT_EQ(TakePrinted(), c.printed) << c.what;
    }
    // A failed appraiser stays registered but raises no 7946.
    EXPECT_EQ(loaded_, 1);
}

TEST_F(CcfFileTest, ObsoleteSystemPrefixAndSharedTables)
{
    Write("disc.txt", kPrices);
    Load(Appraiser("A", 1, "Default: E IF None\n",
                   "Cut: Round\nMagnify: 1\nDiscountPerCut: file=System\\disc.txt\nSource: table\n" +
                       std::string(kPrices) + "DiscountPerFluorescence: N/A\n"
                       "Cut: Oval\nMagnify: 1\nDiscountPerCut: cut=Round\nSource: cut=Round\n"
                       "DiscountPerFluorescence: table\nTables: 1\nMass: 0 10\nFluorescence: 1\nStrong\nMagnify: 1\n"
                       "Format: color 1 1\nD\nIF 15\n",
                   2));
    EXPECT_EQ(TakePrinted(),
              "Obsolete style path to file: 'System\\disc.txt'. Remove 'System\\' prefix for 'Round' cut.\n");
    ASSERT_EQ(DiamondAppraiserCount(), 1);
    CUT_PRICING* round = At(0)->priceList("Round");
    CUT_PRICING* oval = At(0)->priceList("Oval");
    ASSERT_NE(round, nullptr);
    ASSERT_NE(oval, nullptr);
    ASSERT_NE(round->cutDiscountTables, nullptr);
    EXPECT_EQ(oval->cutDiscountTables, round->cutDiscountTables);
    EXPECT_EQ(oval->base, round);
    ASSERT_NE(oval->fluorescenceDiscounts, nullptr);
    // Fluorescence Strong (1) at colour D, clarity IF: 15 percent off.
    EXPECT_DOUBLE_EQ(oval->fluorescenceDiscounts->factor(5.0, 0, 0, 1), 0.85);
    EXPECT_DOUBLE_EQ(oval->fluorescenceDiscounts->factor(5.0, 0, 0, 0), 1.0);
}

TEST_F(CcfFileTest, UpdateReplacesInAnyCaseAndActiveRaisesTheChange)
{
    Load(Appraiser("Shared", 1) + Appraiser("Other", 2));
    Load(Appraiser("SHARED", 3), {"/update"});
    ASSERT_EQ(DiamondAppraiserCount(), 2);
    EXPECT_STREQ(At(0)->name(), "Other");
    EXPECT_EQ(At(1)->id(), 3);
    EXPECT_EQ(changed_, 0);
    Load(Appraiser("Third", 4), {"/ACTIVELAST"});
    EXPECT_EQ(changed_, 1);
    EXPECT_EQ(CurrentDiamondAppraiser(), At(2));
}

TEST_F(CcfFileTest, UpdateTakesAReplacedVersionTwoAppraiserOffTheParameterList)
{
    std::string two = Appraiser("Shared", 1);
    two.replace(two.find("Version: 3"), 10, "Version: 2");
    const std::string table = "Table:\nBeginData\nWordSeparator= -\nEndData\n";
    two.erase(two.find(table), table.size());
    Load(two);
    ASSERT_EQ(DiamondAppraiserCount(), 1);
    ASSERT_EQ(ParameterAppraiserCount(), 1);
    Load(Appraiser("shared", 2), {"/update"});
    ASSERT_EQ(DiamondAppraiserCount(), 1);
    EXPECT_EQ(At(0)->id(), 2);
    EXPECT_EQ(ParameterAppraiserCount(), 0);  // no pointer to the deleted one is left
}

TEST_F(CcfFileTest, LabelsResolveAgainstTheGroupOfTheBlocksMiddle)
{
    std::string text = Appraiser("A", 1);
    const std::string groups = "GroupMass: 1\nG1 0 10\nColor: 3\nD E F\n";
    text.replace(text.find(groups), groups.size(),
                 "GroupMass: 2\nG1 0 1\nColor: 3\nD E F\nClarity: 2\nIF VVS1\nFluorescence: 2\nNone Strong\n"
                 "Default: E IF None\nG2 1 10\nColor: 2\nG H\n");
    const std::string prices = "Mass: 0 10\nMagnify: 1.0\nD E F\nIF 100 90 80\nVVS1 95 85 75\n";
    text.replace(text.find(prices), prices.size(), "Mass: 2 10\nMagnify: 1.0\nG H extra\nIF 70 60\nVVS1 65 55\n");
    text.replace(text.find("Format: color 3 2"), 17, "Format: color 2 2");
    Load(text);
    EXPECT_EQ(TakePrinted(), "");
    ASSERT_EQ(DiamondAppraiserCount(), 1);
    CUT_PRICING* prices2 = At(0)->priceList("Round");
    ASSERT_NE(prices2, nullptr);
    ASSERT_EQ(prices2->priceTables->getCount(), 1);
    // Colour H is key 1 of the second group.
    EXPECT_EQ(prices2->priceTables->table(0)->value(1, 1), 55);
}

TEST_F(CcfFileTest, EncodeFolderListsAndCreatesButEncodesNothing)
{
    Write("a.ccf", "x");
    const std::string out = folder_.path() + "/out";
    std::vector<std::string> words{"EncodeFolder", folder_.path(), out};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    EncodeFolderCommand(3, argv.data());
    const std::string text = TakePrinted();
    EXPECT_NE(text.find("Code: <" + folder_.path() + "/a.ccf> to <" + out + "/a.ccf>.\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("No file was encoded"), std::string::npos);
}

}  // namespace
