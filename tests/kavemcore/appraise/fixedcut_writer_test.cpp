// The [fixedcut] records printed for found diamonds and their tsm files.

#include "FixedOptimizationSupport.h"

#include "../../common/TempFolder.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "appraise/FixedcutWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace gtest_grading;

namespace {

// This is pi / 180: models hold angles in radians, while the records print them in degrees.
constexpr double kDegree = 0.017453292519943295;

// Builds a model with parameters 3, 7, 37 and 4. The angles come in degrees and are converted
// here, while table and girdle stay fractions, so 0.57 is printed as 57 %. The fixed 1.0 is what
// the records show as the weight.
std::unique_ptr<GradedModel> Cut(const char* cutting, double crown, double table, double girdle, double pavilion)
{
    auto model = std::make_unique<GradedModel>(cutting, 1.0);
    model->parameters = {{3, crown * kDegree}, {7, table}, {37, girdle}, {4, pavilion * kDegree}};
    return model;
}

class FixedcutWriterTest : public ::testing::Test {
protected:
    // The tests rely on TakePrinted handing over just what was printed since the previous call.
    // Without that, the checks for an empty string at the end of a test would see earlier records.
    PrintCapture capture;
};

}  // namespace

TEST(FixedcutUnitsTest, FactorsUnitsAndQuoting)
{
    double factor = -1;
    const char* unit = nullptr;
    ASSERT_TRUE(ParameterUnitFactor(161, &factor, &unit));
    EXPECT_EQ(factor, 100.0);
    EXPECT_STREQ(unit, "%");
    ASSERT_TRUE(ParameterUnitFactor(89, &factor, &unit));
    // 0.5235987755982988 is pi / 6, so the factor for this angle has to be 180 / pi to give 30.
    EXPECT_DOUBLE_EQ(factor * 0.5235987755982988, 30.0);
    EXPECT_STREQ(unit, "\xC2\xB0");
    // Reset first, because the successful call for id 89 left its own factor here and an unwanted
    // write could otherwise go unnoticed.
    factor = -1;
    EXPECT_FALSE(ParameterUnitFactor(1, &factor, &unit));
    EXPECT_EQ(factor, -1) << "nothing written for other ids";
    // Both outputs are optional, so the call also serves as a plain question whether an id has a
    // unit.
    EXPECT_TRUE(ParameterUnitFactor(3, nullptr, nullptr));

    EXPECT_TRUE(NeedsQuotes("Round Brilliant"));
    EXPECT_TRUE(NeedsQuotes("Tab\tName"));
    EXPECT_FALSE(NeedsQuotes("Brilliant"));
    // Where char is signed these bytes are negative, so a comparison such as c <= ' ' would take
    // them for blanks.
    EXPECT_FALSE(NeedsQuotes("\xCA\xF0\xF3\xE3")) << "letters above 127 are no blanks";
    EXPECT_FALSE(NeedsQuotes(""));
    EXPECT_FALSE(NeedsQuotes(nullptr));
}

TEST_F(FixedcutWriterTest, PrintsTheBrilliantRecord)
{
    auto first = Cut("Brilliant", 34.5, 0.57, 0.03, 40.8);
    auto second = Cut("Brilliant", 33.0, 0.56, 0.035, 41.0);
    // Without a label or an appraiser, the row label is the bracketed weight. With no id list, the
    // four parameters of the models become the columns.
    WriteFixedcutRecord({first.get(), second.get()}, "OptimizationSet1", nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(TakePrinted(),
              "    [fixedcut]\n"
              "        Name: Brilliant\n"
              "        Parameters: DC_CrownAngle_Table (\xC2\xB0) DC_TableDiameter (%) DC_GirdleThicknessBezel (%) "
              "DC_PavilionAngle (\xC2\xB0)\n"
              "        OptimizationSet1: [weight= 1.00000] 34.50000000 57.00000000 3.00000000 40.80000000\n"
              "        OptimizationSet1: [weight= 1.00000] 33.00000000 56.00000000 3.50000000 41.00000000\n"
              "    [end]\n");
}

TEST_F(FixedcutWriterTest, LabelsColumnsAndTheShownDiamond)
{
    auto first = Cut("Round Cut", 30.0, 0.57, 0.03, 40.8);
    // This diamond has no parameter 3 but does have 19, the id passed below as the extra label
    // value. Its row therefore holds a single number, 60, with no placeholder under the first
    // heading, and its label gains 0.61 unscaled. The first diamond lacks 19 and shows its weight
    // alone.
    auto partial = std::make_unique<GradedModel>("Round Cut", 0.5);
    partial->parameters = {{7, 0.6}, {19, 0.61}};
    // A column stays in the heading when at least one diamond has the parameter: 3 is kept for the
    // first diamond's sake and 1234 is dropped.
    const int32_t ids[] = {3, 7, 1234};  // 1234 is answered by no diamond
    WriteFixedcutRecord({first.get(), partial.get()}, "Set", nullptr, nullptr, 19, ids, 3);
    EXPECT_EQ(TakePrinted(), "    [fixedcut]\n"
                             "        Name: \"Round Cut\"\n"
                             "        Parameters: DC_CrownAngle_Table (\xC2\xB0) DC_TableDiameter (%)\n"
                             "        Set: [weight= 1.00000] 30.00000000 57.00000000\n"
                             "        Set: [weight= 0.50000, 0.61000000] 60.00000000\n"
                             "    [end]\n");

    ScriptedAppraiser appraiser;
    appraiser.selectionText = "Ideal";
    // The label passed in wins over the appraiser's "Ideal".
    WriteFixedcutRecord({first.get()}, "Set", "Fixed label", &appraiser, 0, ids, 1);
    EXPECT_NE(TakePrinted().find("        Set: Fixed label 30.00000000\n"), std::string::npos);

    // A single diamond is shown under OptimizationSet2 with all four parameters, labelled by the
    // appraiser because no fixed label can be passed.
    EXPECT_EQ(ShowDiamondAsFixedcut(first.get(), &appraiser), 1);
    const std::string shown = TakePrinted();
    EXPECT_NE(shown.find("        OptimizationSet2: Ideal 30.00000000 57.00000000 3.00000000 40.80000000\n"),
              std::string::npos)
        << shown;

    WriteFixedcutRecord({}, "Set", nullptr, nullptr, 0, nullptr, 0);
    WriteFixedcutSets(nullptr, 0, {});
    EXPECT_EQ(TakePrinted(), "") << "an empty list prints nothing";
}

// Adds real files to the printed records: the data folder is a temporary one, and the cutting
// registry holds a brilliant that can be looked up and loaded back.
class FixedcutFilesTest : public FixedcutWriterTest {
protected:
    void SetUp() override
    {
        dataHome_ = std::make_unique<DataHome>(folder.path());
        // The registry outlives a single test, so it is emptied before the brilliant is registered
        // and again in TearDown.
        DestroyAllCuttings();
        ASSERT_NE(RegisterBuiltinCutting(new BRILLIANT_CUT2()), nullptr);
    }
    void TearDown() override
    {
        DestroyAllCuttings();
        dataHome_.reset();
    }
    std::unique_ptr<DIAMOND_PRICE> Brilliant(const char* name, double table)
    {
        std::unique_ptr<DIAMOND_PRICE> model(FindCuttingByName("Brilliant"));
        // Changes the name and keeps the cutting's own GUID, so the model remains a brilliant
        // under a name with a blank in it.
        model->setCutting(*model->cuttingGuid(), name);
        model->setValueById(7, &table);
        // Comes after the new table value is set, so that the model is computed from it.
        model->recalculate();
        return model;
    }
    bool Saved(const std::string& name) { return std::filesystem::exists(folder.path() + "/" + name); }

    vt_test::TempFolder folder;
    std::unique_ptr<DataHome> dataHome_;
};

TEST_F(FixedcutFilesTest, AlternativeRecordGroupsEntriesAndNamesFilesSafely)
{
    auto a = Brilliant("Round B", 0.57);
    auto b = Brilliant("Round B", 0.58);
    auto c = Brilliant("Round B", 0.59);
    const std::vector<DIAMOND_PRICE*> first = {a.get(), b.get()};
    const std::vector<DIAMOND_PRICE*> second = {c.get()};
    // Numbering runs on across the sets: the first gives 1 and 2, the null one is skipped, and the
    // last gives 3. In file names blanks and slashes become underscores, so "Round B" with "Top/1
    // x" gives Round_B_Top_1_x1.tsm. The number also keeps labels apart that differ in case alone,
    // which matters on file systems that ignore case.
    WriteFixedcutSets(nullptr, 0,
                      {{&first, "OptimizationSet1", "Top/1 x", "Corvane1"},
                       {nullptr, "Unused", "x", "y"},
                       {&second, "OptimizationSet2", "top/1 X", "Corvane2"}});
    const std::string printed = TakePrinted();
    const std::string alternative =
        "\n; Alternative records using TSM files (do not supported by all applications)\n"
        "    [fixedcut]\n"
        "        Name: \"Round B\"\n"
        "        TSMFiles: Top/1 x Corvane1 Round_B_Top_1_x1.tsm Round_B_Top_1_x2.tsm\n"
        "        TSMFiles: top/1 X Corvane2 Round_B_top_1_X3.tsm\n"
        "    [end]\n";
    // Must be an ASSERT: with a shorter text the unsigned subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(printed.size(), alternative.size());
    EXPECT_EQ(printed.substr(printed.size() - alternative.size()), alternative) << printed;
    // The ordinary record keeps the label as given; the replacement of characters concerns file
    // names alone.
    EXPECT_NE(printed.find("        OptimizationSet2: top/1 X "), std::string::npos);
    for (const char* name : {"Round_B_Top_1_x1.tsm", "Round_B_Top_1_x2.tsm", "Round_B_top_1_X3.tsm"})
        EXPECT_TRUE(Saved(name)) << name;

    // File 2 must hold the second diamond, whose table is 0.58, which ties the number in the name
    // to the right model.
    std::unique_ptr<DIAMOND_PRICE> back(LoadCutFile((folder.path() + "/Round_B_Top_1_x2.tsm").c_str()));
    ASSERT_NE(back, nullptr);
    double table = 0;
    back->getValueById(7, &table);
    EXPECT_NEAR(table, 0.58, 1e-12);
}

TEST_F(FixedcutFilesTest, UnsavedOrUnlabelledEntriesAreLeftOut)
{
    auto cube = Cut("Cube", 30, 0.5, 0.03, 40);
    // A folder in place of the cube's temporary file makes its save fail.
    std::filesystem::create_directory(folder.path() + "/Cube_L1.tsm.tmp");
    // The entry inside keeps the folder from being removed or replaced as an empty one could be.
    std::filesystem::create_directory(folder.path() + "/Cube_L1.tsm.tmp/keep");
    auto brilliant = Brilliant("Brilliant", 0.57);
    // Neither entry qualifies here: the cube cannot be saved, and the brilliant has no label and
    // no appraiser to supply one. With no file to list, the whole alternative record is dropped,
    // heading included.
    WriteFixedcutEntries({{cube.get(), "S", "L", "K"}, {brilliant.get(), "S", nullptr, "K"}}, nullptr, 0, nullptr, 0);
    EXPECT_EQ(TakePrinted().find("Alternative"), std::string::npos);

    ScriptedAppraiser appraiser;
    appraiser.selectionText = "Ideal";
    // Now the appraiser's text stands in for the missing label. The brilliant still gets number 2,
    // since the number follows the position in the list and not the count of files saved.
    WriteFixedcutEntries({{cube.get(), "S", "L", "K"}, {brilliant.get(), "S", nullptr, "K"}}, &appraiser, 0,
                         nullptr, 0);
    const std::string printed = TakePrinted();
    EXPECT_NE(printed.find("        TSMFiles: Ideal K Brilliant_Ideal2.tsm\n"), std::string::npos) << printed;
    EXPECT_EQ(printed.find(" Cube_L1.tsm"), std::string::npos) << printed;
    EXPECT_FALSE(Saved("Cube_L1.tsm"));
    EXPECT_TRUE(Saved("Brilliant_Ideal2.tsm"));
}
