// Price lists of outside modules: loading by path, folder and command, the
// wrapper's grades and price, and the guarded module calls. The module
// (modules/testpricelist.cpp) is copied under a new name for each test, as
// a loaded module stays for the process.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "appraise/AppraiserRegistry.h"
#include "appraise/ExternalPriceList.h"
#include "mainlib/Console.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using gtest_grading::GradedModel;
using gtest_grading::TakePrinted;

// The appraiser registry, the environment variables and the printed text belong to the process, so
// they are reset around each test. Loaded modules are not, which is why tests compare the module
// count with its value at the start.
class ExternalPriceListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DestroyAllDiamondAppraisers();
        ::unsetenv("TEST_PRICE_LISTS");
        ::unsetenv("TEST_PRICE_NO_DEFAULTS");
        // Throws away text left by earlier tests, as the comparisons below expect the exact
        // output.
        TakePrinted();
    }
    void TearDown() override
    {
        DestroyAllDiamondAppraisers();
        ::unsetenv("TEST_PRICE_LISTS");
        ::unsetenv("TEST_PRICE_NO_DEFAULTS");
    }

    // A fresh copy of the test module in the temporary folder.
    std::string copy(const std::string& name, const std::string& into = "")
    {
        // With the default empty subfolder this is the temporary folder itself.
        const std::filesystem::path folder = std::filesystem::path(temp_.path()) / into;
        std::filesystem::create_directories(folder);
        const std::filesystem::path target = folder / name;
        // copy_file throws when the target exists, so a test must use each name only once within a
        // folder.
        std::filesystem::copy_file(PRICE_LIST_MODULE, target);
        return target.string();
    }

    // The wrappers registered, in registry order.
    static std::vector<DiamondAppraiser*> Registered()
    {
        // Copies the pointers at this moment. The registry keeps ownership, and the list goes
        // stale when appraisers are added or destroyed.
        std::vector<DiamondAppraiser*> all;
        for (int i = 0; i < DiamondAppraiserCount(); ++i)
            all.push_back(DiamondAppraiserAt(i));
        return all;
    }

    // Destroyed with the fixture, after TearDown has removed the wrappers, so the module files are
    // still there while wrappers exist.
    vt_test::TempFolder temp_;
};

TEST_F(ExternalPriceListTest, EachPriceListBecomesACurrentAppraiserWithCopiedNames)
{
    const int before = LoadedPriceListModuleCount();
    ASSERT_TRUE(LoadPriceListModule(copy("a.so").c_str(), false));
    EXPECT_EQ(LoadedPriceListModuleCount(), before + 1);
    const auto all = Registered();
    ASSERT_EQ(all.size(), 2u);  // the null third entry is skipped
    // Each wrapper becomes current as it is registered, so the last one wins.
    EXPECT_EQ(CurrentDiamondAppraiser(), all[1]);
    EXPECT_EQ(all[0]->id(), 900);
    EXPECT_STREQ(all[1]->name(), "Test list 1");

    DiamondAppraiser& a = *all[0];
    int count = 0;
    // Option numbers run from 1 to the count. The loop checks one valid index for each kind and
    // then the two just outside, 0 and count + 1, which must be refused.
    const struct {
        int kind, count, index;
        const char* text;
    } names[] = {{GRADE_COLOUR, 3, 3, "F"}, {GRADE_CLARITY, 2, 1, "IF"}, {GRADE_FLUORESCENCE, 2, 2, "Strong"}};
    for (const auto& n : names) {
        ASSERT_EQ(a.optionCount(count, n.kind, nullptr), 1);
        EXPECT_EQ(count, n.count);
        const char* text = nullptr;
        ASSERT_EQ(a.optionText(text, n.kind, 1.0, n.index), 1);
        EXPECT_STREQ(text, n.text);
        EXPECT_EQ(a.optionText(text, n.kind, 1.0, 0), 0);
        EXPECT_EQ(a.optionText(text, n.kind, 1.0, n.count + 1), 0);
    }
    EXPECT_EQ(a.optionCount(count, GRADE_CUT_QUALITY, nullptr), 0);

    // Defaults 0-based from the module, plus one; the record starts there.
    GradedModel d("Cube", 1.0);
    int value = 0;
    const int kinds[] = {GRADE_COLOUR, GRADE_CLARITY, GRADE_FLUORESCENCE};
    // The module's 0-based defaults are therefore 1, 0 and 1. Colour 2 is the second name, "E", as
    // the text check below confirms.
    const int expected[] = {2, 1, 2};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(a.gradeValue(value, kinds[i], &d), 1);
        EXPECT_EQ(value, expected[i]);
    }
    const char* text = nullptr;
    ASSERT_EQ(a.gradeText(text, GRADE_COLOUR, &d), 1);
    EXPECT_STREQ(text, "E");
    EXPECT_EQ(a.setGradeByText("f", GRADE_COLOUR, &d), 0);  // case counts
    ASSERT_EQ(a.setGradeByText("F", GRADE_COLOUR, &d), 1);
    a.gradeValue(value, GRADE_COLOUR, &d);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(a.gradeValue(value, GRADE_CUT_QUALITY, &d), 0);
}

TEST_F(ExternalPriceListTest, WithoutModuleDefaultsTheGradesAreOne)
{
    ::setenv("TEST_PRICE_NO_DEFAULTS", "1", 1);
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    ASSERT_TRUE(LoadPriceListModule(copy("nodefaults.so").c_str(), false));
    DiamondAppraiser* a = CurrentDiamondAppraiser();
    GradedModel d("Cube", 1.0);
    // A module that gives no defaults leaves each grade at 1, the first option, and not at 0,
    // which would name no option.
    for (int kind : {GRADE_COLOUR, GRADE_CLARITY, GRADE_FLUORESCENCE}) {
        int value = 0;
        ASSERT_EQ(a->gradeValue(value, kind, &d), 1);
        EXPECT_EQ(value, 1) << kind;
    }
}

TEST_F(ExternalPriceListTest, PriceIsTheModuleValueLessTheOwnDiscountWithZeroBasedGrades)
{
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    ASSERT_TRUE(LoadPriceListModule(copy("price.so").c_str(), false));
    DiamondAppraiser* a = CurrentDiamondAppraiser();
    GradedModel d("Cube", 1.2345);
    a->setGradeValue(3, GRADE_COLOUR, &d);
    a->setGradeValue(2, GRADE_CLARITY, &d);
    a->setGradeValue(1, GRADE_FLUORESCENCE, &d);
    // Exact mass, no rounding to hundredths.
    EXPECT_DOUBLE_EQ(a->price(&d), 1234.5 + 100 * 1 + 10 * 2 + 0);
    d.setPriceGroup(10);
    // The wrapper takes the discount off the whole module value: 1354.5 * 0.9 = 1219.05.
    EXPECT_DOUBLE_EQ(a->price(&d), (1234.5 + 120) * 0.9);
    EXPECT_DOUBLE_EQ(a->price(nullptr), 0.0);
    // Taken here to show that neither the prices nor the null diamond printed anything; it also
    // empties the buffer before the pricePerCarat message is checked.
    EXPECT_EQ(TakePrinted(), "");
    EXPECT_DOUBLE_EQ(a->pricePerCarat(&d), 0.0);
    EXPECT_EQ(TakePrinted(), "PPC not yet emplemented\n");
}

TEST_F(ExternalPriceListTest, TheServicesGiveTheDiamondsParametersAndVersion)
{
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    ASSERT_TRUE(LoadPriceListModule(copy("services.so").c_str(), false));
    GradedModel d("services", 1.0);
    double size = 0;
    // The size is read from the model, so the expected price does not depend on the dimensions
    // GradedModel chooses.
    ASSERT_NE(d.getValue(1, &size), 0);
    // No parameter appraiser: an empty cut-quality text.
    EXPECT_DOUBLE_EQ(CurrentDiamondAppraiser()->price(&d), 1000 + size);
}

TEST_F(ExternalPriceListTest, ModuleFailuresPriceZeroAndTheEngineGoesOn)
{
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    ASSERT_TRUE(LoadPriceListModule(copy("errors.so").c_str(), false));
    DiamondAppraiser* a = CurrentDiamondAppraiser();
    const struct {
        const char* cutting;
        const char* printed;
    } cases[] = {
        {"engine-error", "Error in PriceList for diamond: engine-error weight 1.50 (1.5000)\n"},
        {"other-error", "Unexpected exception in external PriceList.  Diamond: other-error weight 1.50 (1.5000)\n"},
    };
    // An exception from the module must end in the wrapper: the price is 0 and one line names the
    // cutting and the mass, with two and then four decimals.
    for (const auto& c : cases) {
        GradedModel d(c.cutting, 1.5);
        EXPECT_DOUBLE_EQ(a->price(&d), 0.0) << c.cutting;
        EXPECT_EQ(TakePrinted(), c.printed);
    }
    GradedModel ok("Cube", 1.0);
    // An exception does not disable the price list, so the next diamond is priced normally. A
    // fault, tested next, does.
    EXPECT_GT(a->price(&ok), 0.0);
}

TEST_F(ExternalPriceListTest, AFaultInTheModuleIsCaughtAndTheModuleIsNotCalledAgain)
{
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    ASSERT_TRUE(LoadPriceListModule(copy("fault.so").c_str(), false));
    DiamondAppraiser* a = CurrentDiamondAppraiser();
    // The fault report goes through the print routine.
    const PRINT_FUNCTION previous = GetPrintFunction();
    // The previous routine is put back before the texts are compared. The checks in between are
    // EXPECTs, which do not leave the test early, so the restore is reached even when one fails.
    SetPrintFunction(&terminal_printf);
    GradedModel fault("fault", 1.0);
    EXPECT_DOUBLE_EQ(a->price(&fault), 0.0);
    const std::string printed = TakePrinted();
    GradedModel ok("Cube", 1.0);
    // This diamond would normally have a price. The zero, together with the empty output
    // afterwards, shows that the module was not entered a second time.
    EXPECT_DOUBLE_EQ(a->price(&ok), 0.0);
    const std::string after = TakePrinted();
    SetPrintFunction(previous);
    EXPECT_EQ(printed, "General protection fault.\n");
    EXPECT_EQ(after, "");
}

TEST_F(ExternalPriceListTest, TheSamePathAgainIsRefusedOrReloadedWithUpdate)
{
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    const std::string path = copy("twice.so");
    ASSERT_TRUE(LoadPriceListModule(path.c_str(), false));
    DiamondAppraiser* a = CurrentDiamondAppraiser();
    GradedModel d("Cube", 1.0);
    const double first = a->price(&d);
    std::string upper = path;
    // The path ends in "twice.so", eight characters, so the first five of those become "TWICE".
    // The loader must recognise the module although the case differs.
    upper.replace(upper.size() - 8, 5, "TWICE");
    EXPECT_FALSE(LoadPriceListModule(upper.c_str(), false));
    EXPECT_EQ(DiamondAppraiserCount(), 1);
    EXPECT_TRUE(LoadPriceListModule(upper.c_str(), true));
    EXPECT_EQ(DiamondAppraiserCount(), 1);  // no new wrapper
    // The wrapper obtained before the reload stays valid and prices through the reloaded factory,
    // whose values are 100000 higher.
    EXPECT_DOUBLE_EQ(a->price(&d) - first, 100000.0);  // the factory reloaded
}

TEST_F(ExternalPriceListTest, ModulesWithoutPriceListsOrEntryLoadNothing)
{
    const int before = LoadedPriceListModuleCount();
    ::setenv("TEST_PRICE_LISTS", "0", 1);
    EXPECT_FALSE(LoadPriceListModule(copy("empty.so").c_str(), false));
    EXPECT_FALSE(LoadPriceListModule(temp_.write("junk.so", "not a library").c_str(), false));
    EXPECT_FALSE(LoadPriceListModule(temp_.file("missing.so").c_str(), false));
    // A module that offers no price list, a file that is no library and a missing file all fail
    // alike: nothing is counted, registered or printed. Telling the user why is left to the
    // command, tested further down.
    EXPECT_EQ(LoadedPriceListModuleCount(), before);
    EXPECT_EQ(DiamondAppraiserCount(), 0);
    EXPECT_EQ(TakePrinted(), "");
    // Given up, the same path may load once it offers price lists.
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    // The failed attempt must not leave the path marked as loaded, or this call would be refused
    // as a repeat.
    EXPECT_TRUE(LoadPriceListModule(temp_.file("empty.so").c_str(), false));
}

TEST_F(ExternalPriceListTest, TheCommandLoadsFilesBeforeFoldersAndKeepsUpdate)
{
    ::setenv("TEST_PRICE_LISTS", "1", 1);
    copy("one.so", "Appraisers and Price lists");
    const std::string file = copy("file.so");
    const std::string folder = temp_.file("Appraisers and Price lists");
    const CONSOLE_COMMAND* command = FindConsoleCommand("LoadExternalPriceList");
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->handler, &LoadExternalPriceListCommand);
    // The folder is named first on purpose: the load order must not follow the order of the words.
    std::vector<std::string> words = {"LoadExternalPriceList", "/folder", folder, "/file", file};
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so that vector must not change until the
    // command has returned.
    for (std::string& w : words)
        argv.push_back(w.data());
    DispatchCommand(static_cast<int>(argv.size()), argv.data());
    // The file's list first, then the folder's: the folder's is current.
    ASSERT_EQ(DiamondAppraiserCount(), 2);
    EXPECT_EQ(CurrentDiamondAppraiser(), DiamondAppraiserAt(1));
    // The folder's only module is already loaded, so without update nothing loads and the answer
    // is false. With update the module is reloaded, which counts as success but adds no wrapper.
    EXPECT_FALSE(LoadPriceListFolder(folder.c_str(), false));
    EXPECT_TRUE(LoadPriceListFolder(folder.c_str(), true));
    EXPECT_FALSE(LoadPriceListFolder(temp_.file("none").c_str(), true));
    EXPECT_EQ(DiamondAppraiserCount(), 2);
}

// A file or folder the command cannot load answers 0 with a line naming it
// and why; a module loaded before is no failure.
TEST_F(ExternalPriceListTest, TheCommandSaysWhatItCouldNotLoad)
{
    ::setenv("TEST_PRICE_LISTS", "0", 1);
    const std::string empty = copy("offersnone.so");
    const std::string junk = temp_.write("junk.so", "not a library");
    const std::string missing = temp_.file("missing.so");
    const std::string noFolder = temp_.file("no folder");
    struct Case {
        std::vector<std::string> words;
        std::string line;
    };
    // For the missing and the junk file the expected text stops after the colon, so the reason
    // that follows is not fixed by the test.
    const Case cases[] = {
        {{"/file", empty}, "Error: cannot load price list module '" + empty + "': it offers no price list.\n"},
        {{"/file", missing}, "Error: cannot load price list module '" + missing + "': "},
        {{"/file", junk}, "Error: cannot load price list module '" + junk + "': "},
        {{"/folder", noFolder}, "Error: cannot load price lists from '" + noFolder + "': no such folder.\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"LoadExternalPriceList"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        EXPECT_EQ(LoadExternalPriceListCommand(static_cast<int>(argv.size()), argv.data()), 0) << c.line;
        const std::string printed = TakePrinted();
        // rfind with position 0 can match only at the start, so this is a prefix test. The newline
        // count then makes sure that exactly one line was printed.
        EXPECT_EQ(printed.rfind(c.line, 0), 0u) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    EXPECT_EQ(DiamondAppraiserCount(), 0);

    ::setenv("TEST_PRICE_LISTS", "1", 1);
    std::vector<std::string> words = {"LoadExternalPriceList", "/file", copy("good.so")};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    EXPECT_EQ(LoadExternalPriceListCommand(3, argv.data()), 1);
    // LoadPriceListModule answers false for a path loaded before, but the command must treat that
    // as success and print nothing.
    EXPECT_EQ(LoadExternalPriceListCommand(3, argv.data()), 1);  // loaded before
    EXPECT_EQ(TakePrinted(), "");
    EXPECT_EQ(DiamondAppraiserCount(), 1);
}

TEST_F(ExternalPriceListTest, TheGradingWalkerCallsTheLoaderForEveryModuleFile)
{
    copy("g1.so", "grading");
    copy("g2.so", "grading");
    temp_.write("grading/notes.txt", "x");
    // Static so that the lambda can use it without a capture, which a plain function pointer
    // requires. It outlives the test, hence the clear for repeated runs.
    static std::vector<std::string> seen;
    seen.clear();
    auto loader = [](const char* path, const char* text) {
        const std::string full = path;
        seen.push_back(full.substr(full.find_last_of("\\/") + 1) + ":" + text);
        // False for the first module and true for the second: the walk must go on after a refusal
        // and still answer true.
        return seen.size() == 2;
    };
    EXPECT_TRUE(WalkGradingModuleFolder(temp_.file("grading").c_str(), loader, "arg"));
    // A folder is listed in no particular order, so the names are sorted before the comparison.
    // notes.txt must be missing from them.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"g1.so:arg", "g2.so:arg"}));
    EXPECT_FALSE(WalkGradingModuleFolder(temp_.file("grading").c_str(), [](const char*, const char*) { return false; },
                                         ""));
}

}  // namespace
