// Outside grading modules: loading modules and grading files, the report
// of a partial load, the host's banner, and the appraiser each grading
// becomes. modules/testgrading.cpp offers three gradings, the second null;
// "Grading.so" beside the program reads one grading per line of a file;
// the tests look for it in a program folder of their own.

#include "GradingTestSupport.h"
#include "TempFolder.h"

#include "appraise/GradingAppraiser.h"
#include "appraise/GradingModules.h"
#include "Geometry/QualityCodes.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"
#include "mainlib/TerminalOutput.h"

#include "../../common/ScopedProgramDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro, Clang through __has_feature. The second check
// is nested because a compiler without __has_feature could not parse the call in one combined
// condition.
#define VT_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_LEAK_CHECKER 1
#endif
#endif
#ifdef VT_LEAK_CHECKER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using gtest_grading::GradedModel;
using gtest_grading::TakePrinted;

// Change events seen since SetUp. It is a global because the listener is a plain function.
int gEvents = 0;

void CountEvent(void*, void*)
{
    ++gEvents;
}

// While it lives, the program folder is the tests' own, holding the file
// module "Grading.so".
struct ScopedGradingProgramDir : vt_test::ScopedProgramDir {
    ScopedGradingProgramDir() : ScopedProgramDir(GRADING_PROGRAM_DIR) {}
};

// The appraiser registry, the event listeners and the captured output are shared by the whole
// process, so the fixture empties or resets them around each test.
class GradingModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Leftovers go before the listener is added, so their removal cannot reach the counter.
        DestroyAllParameterAppraisers();
        AddEventListener(EVENT_APPRAISER_CHANGED, this, &CountEvent);
        gEvents = 0;
        TakePrinted();
    }
    void TearDown() override
    {
        // The listener is registered under this fixture's address, so it must be gone before the
        // fixture is.
        RemoveEventListener(EVENT_APPRAISER_CHANGED, this);
        DestroyAllParameterAppraisers();
    }

    std::string file(const std::string& name, const std::string& text)
    {
        const std::string path = (std::filesystem::path(temp_.path()) / name).string();
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned.
        std::ofstream(path) << text;
        return path;
    }

    // The registered appraisers in registry order. The pointers are borrowed and end with
    // DestroyAllParameterAppraisers().
    static std::vector<GradingObject*> Registered()
    {
        std::vector<GradingObject*> all;
        for (int i = 0; i < ParameterAppraiserCount(); ++i)
            all.push_back(ParameterAppraiserAt(i));
        return all;
    }

    vt_test::TempFolder temp_;
};

const char* const kLibraryReasons =
    "Probably reasons:\n"
    " - absent library file or one of its component\n"
    " - software or hardware restrictions on using library.\n";

TEST_F(GradingModuleTest, NullGradingIsReportedAndTheOthersStay)
{
    // A partial load answers false although two of the three gradings are registered; a caller
    // cannot take false for "nothing changed".
    ASSERT_FALSE(LoadGradingFile(GRADING_MODULE));
    const auto all = Registered();
    ASSERT_EQ(2u, all.size());
    EXPECT_STREQ("Lab A", all[0]->title());
    EXPECT_STREQ("Lab B", all[1]->title());
    // An appraiser's id is the grading's number with 0x20000 set: number 10 gives 0x2000A. The
    // refused second grading leaves no gap in the registry, so number 12 sits at index 1.
    EXPECT_EQ(0x20000 | 10, all[0]->id());
    EXPECT_EQ(0x20000 | 12, all[1]->id());
    // One event covers the whole load, not one per appraiser.
    EXPECT_EQ(1, gEvents);

    const std::string printed = TakePrinted();
    const std::string banner = std::string("***********************************************\n"
                                           "Load diamond grading from module: ") +
                               GRADING_MODULE + "\n";
    // The banner comes once, before the module's first line, though the
    // collection is counted more than once.
    EXPECT_EQ(0u, printed.find(banner + "hello from the module\na module error\n")) << printed;
    // First and last occurrence at the same place means the banner was printed once.
    EXPECT_EQ(printed.find(banner), printed.rfind(banner));
    const std::string failure = std::string("Could not load 1 diamond grading from 3 from library '") +
                                GRADING_MODULE + "'.\n" + kLibraryReasons;
    EXPECT_NE(std::string::npos, printed.find(failure)) << printed;

    // A second load reuses the module and adds a second set.
    const int modules = LoadedGradingModuleCount();
    // With false as second argument the load still fails on the null grading, but the failure
    // report is left out.
    EXPECT_FALSE(LoadGradingFile(GRADING_MODULE, false));
    EXPECT_EQ(modules, LoadedGradingModuleCount());
    EXPECT_EQ(4, ParameterAppraiserCount());
    EXPECT_EQ(std::string::npos, TakePrinted().find("Could not"));

    // The module stays while its appraisers hold it.
    DestroyAllParameterAppraisers();
    EXPECT_EQ(modules - 1, LoadedGradingModuleCount());
}

TEST_F(GradingModuleTest, MissingLibraryIsReportedByTheCommand)
{
    // The command takes writable char pointers as main() does, hence the casts on literals.
    char* words[] = {const_cast<char*>("LoadExternalGrading"), const_cast<char*>("/file"),
                     const_cast<char*>("nosuch.so")};
    DispatchCommand(3, words);
    // The whole output is compared, so the command may print the report once and nothing besides.
    EXPECT_EQ(std::string("Could not load library 'nosuch.so' as diamond grading.\n") + kLibraryReasons,
              TakePrinted());
    EXPECT_EQ(0, ParameterAppraiserCount());
    EXPECT_EQ(0, gEvents);
}

TEST_F(GradingModuleTest, GradingFilesGoThroughTheFileModule)
{
    // The blank line between the names makes no grading: two appraisers come out of three lines.
    const std::string two = file("two.XGRD", "File A\n\nFile B\n");
    {
        // The program folder matters just while the file module is being found and loaded. The
        // calls after this block run without it and use the module already in memory.
        ScopedGradingProgramDir programDir;
        EXPECT_TRUE(LoadGradingFile(two.c_str()));
    }
    const auto all = Registered();
    ASSERT_EQ(2u, all.size());
    EXPECT_STREQ("File A", all[0]->title());
    EXPECT_EQ(1, gEvents);

    // An empty file yields no grading, which makes it both "not a grading file" and a failed load.
    const std::string empty = file("empty.txt", "");
    EXPECT_TRUE(IsGradingFile(two.c_str()));
    EXPECT_FALSE(IsGradingFile(empty.c_str()));
    TakePrinted();
    EXPECT_FALSE(LoadGradingFile(empty.c_str()));
    EXPECT_NE(std::string::npos,
              TakePrinted().find("Could not load diamond grading from file '" + empty +
                                 "'.\nProbably reasons:\n - absent diamond grading file or one of its component\n"
                                 " - software or hardware restrictions on using diamond grading.\n"));
    // The file module stays loaded.
    DestroyAllParameterAppraisers();
    // At least one rather than exactly one, because the count is for the process and other tests
    // may have left modules loaded.
    EXPECT_GE(LoadedGradingModuleCount(), 1);
}

TEST_F(GradingModuleTest, AFaultInTheModuleIsCaughtAndTheModuleIsNotCalledAgain)
{
    // A copy of its own: the faulted module stays marked for the process.
    const std::string path = (std::filesystem::path(temp_.path()) / "fault.so").string();
    std::filesystem::copy_file(GRADING_MODULE, path);
    {
        // What the module makes now it keeps for good: once it faults it is
        // never called again, so nothing can release its station,
        // collection and gradings (or the host they hold).
#ifdef VT_LEAK_CHECKER
        __lsan::ScopedDisabler keptByTheFaultedModule;
#endif
        // False is the expected answer here too: the copy offers the same null second grading. The
        // appraisers that did load are what the test needs.
        EXPECT_FALSE(LoadGradingFile(path.c_str(), false));
    }
    GradingObject* appraiser = ParameterAppraiserAt(0);
    ASSERT_NE(nullptr, appraiser);
    const PRINT_FUNCTION previous = GetPrintFunction();
    // The fault message goes through the current print function, so it is pointed at the terminal
    // output that TakePrinted() collects. The old function is put back before the texts are
    // compared.
    SetPrintFunction(&terminal_printf);
    TakePrinted();
    // The cutting name "fault" is what makes the test module fault when it is asked for a grade.
    GradedModel fault("fault", 1.0);
    int value = 1;
    EXPECT_EQ(0, appraiser->query(value, KIND_GRADE, &fault));
    const std::string printed = TakePrinted();
    GradedModel ok("Round", 1.0);
    // The same stone is graded in GradesComeFromTheModule, with result 1 and quality 2. A result
    // of 0 here therefore comes from the module being marked, not from the stone.
    ok.parameters[43] = 34.5;
    value = 1;
    EXPECT_EQ(0, appraiser->query(value, KIND_GRADE, &ok));
    const std::string after = TakePrinted();
    SetPrintFunction(previous);
    EXPECT_EQ("General protection fault.\n", printed);
    // The refused second query is silent; the message belongs to the fault itself.
    EXPECT_EQ("", after);
}

class GradingAppraiserTest : public GradingModuleTest {
protected:
    void SetUp() override
    {
        // The base SetUp must come first: it empties the registry, which makes index 0 below the
        // appraiser loaded here.
        GradingModuleTest::SetUp();
        ScopedGradingProgramDir programDir;
        ASSERT_TRUE(LoadGradingFile(file("one.txt", "Lab\n").c_str(), false));
        appraiser = ParameterAppraiserAt(0);
        ASSERT_NE(nullptr, appraiser);
    }
    // Borrowed from the registry; the base TearDown destroys it.
    GradingObject* appraiser = nullptr;
};

TEST_F(GradingAppraiserTest, RowsAndOptionTextsComeFromTheGroups)
{
    int count = 0;
    ASSERT_TRUE(appraiser->info(count, KIND_CUT_SELECTION, nullptr));
    EXPECT_EQ(5, count);  // four rows and "Fixed"

    // Two numberings meet here. Options are 0 "Fixed", 1 "Auto", then group + 2; qualities are 0
    // for no grade, then group + 1. So group 0 is option 2 "Excellent", and group 1 is quality 2
    // "Good".
    const struct {
        int kind, index;
        const char* text;
    } texts[] = {
        {KIND_CUT_SELECTION, 0, "Fixed"}, {KIND_CUT_SELECTION, 1, "Auto"},
        {KIND_CUT_SELECTION, 2, "Excellent"}, {KIND_CUT_SELECTION, 4, "Group-3"},
        {KIND_QUALITY_NAME, 0, "--"}, {KIND_QUALITY_NAME, 2, "Good"},
        {KIND_QUALITY_NAME, 4, "--"}, {KIND_QUALITY_NAME, -1, "--"},
    };
    for (const auto& t : texts) {
        const char* out = nullptr;
        EXPECT_TRUE(appraiser->text(out, t.kind, 0.0, t.index)) << t.kind << " " << t.index;
        EXPECT_STREQ(t.text, out) << t.kind << " " << t.index;
    }
    const char* out = nullptr;
    // One past the last option is refused, unlike a quality name out of range, which falls back to
    // "--".
    EXPECT_FALSE(appraiser->text(out, KIND_CUT_SELECTION, 0.0, 5));

    // The variable carries the quality number in and the palette index out. Quality 1 is the first
    // group's red; quality 4 lies past the three groups and is refused.
    int colour = 1;
    ASSERT_TRUE(appraiser->query(colour, KIND_COLOUR, nullptr));
    EXPECT_EQ(NearestPaletteIndex(255, 0, 0), colour);
    colour = 4;
    EXPECT_FALSE(appraiser->query(colour, KIND_COLOUR, nullptr));
    EXPECT_DOUBLE_EQ(50.0, appraiser->qualityValue(2));
    // A quality without a group takes the no-grade value, 0.0 here.
    EXPECT_DOUBLE_EQ(0.0, appraiser->qualityValue(9));
    EXPECT_NE(nullptr, appraiser->reservedA());
    ASSERT_TRUE(appraiser->valueText(out, KIND_ASSOCIATED, nullptr));
    EXPECT_STREQ("A test grading", out);
}

TEST_F(GradingAppraiserTest, OptionFlagGoesThroughTheGradingsRequest)
{
    // Preset to -1 so that the 0 read back must have been written by getOption().
    int32_t flag = -1;
    ASSERT_TRUE(appraiser->getOption(&flag, GRADING_OPTION_FLAG));
    EXPECT_EQ(0, flag);
    EXPECT_TRUE(appraiser->setOption(1, GRADING_OPTION_FLAG));
    ASSERT_TRUE(appraiser->getOption(&flag, GRADING_OPTION_FLAG));
    EXPECT_EQ(1, flag);
    EXPECT_TRUE(appraiser->setOption(0, GRADING_OPTION_FLAG));
    ASSERT_TRUE(appraiser->getOption(&flag, GRADING_OPTION_FLAG));
    EXPECT_EQ(0, flag);

    // The module answers no other option.
    GRADING_OPTION other{5, 1};
    // This option is passed by address inside the integer argument, so the record has to outlive
    // the call.
    EXPECT_FALSE(appraiser->setOption(reinterpret_cast<intptr_t>(&other), GRADING_OPTION_RECORD));
    EXPECT_FALSE(appraiser->getOption(&other, GRADING_OPTION_RECORD));
    // A refused getOption() leaves the caller's record as it was.
    EXPECT_EQ(1, other.flag);
}

TEST_F(GradingAppraiserTest, UntouchedDiamondReadsTheFirstGroupAndKeepsItsChoice)
{
    GradedModel model("Round", 1.0);
    int option = -1;
    // Result 1 with option 2, the first group, is the answer for a diamond without a choice. After
    // this query the diamond holds a record under the appraiser's id.
    EXPECT_EQ(1, appraiser->query(option, KIND_CUT_SELECTION, &model));
    EXPECT_EQ(2, option);
    QUALITY_CODES* record = model.findValue(appraiser->id());
    ASSERT_NE(nullptr, record);

    EXPECT_TRUE(appraiser->assign(0, KIND_CUT_SELECTION, &model));
    // Once a choice has been assigned the result is 3 and the stored option comes back, even 0 for
    // "Fixed".
    EXPECT_EQ(3, appraiser->query(option, KIND_CUT_SELECTION, &model));
    EXPECT_EQ(0, option);
}

TEST_F(GradingAppraiserTest, GradesComeFromTheModule)
{
    GradedModel model("Round", 1.0);
    // The input 1 asks for the automatic grade, and a higher input names an option. Option 4
    // stands for group 4 - 2 = 2, which is answered as quality 2 + 1 = 3, whatever the crown
    // value.
    const struct {
        bool hasCrown;
        double crown;
        int input;
        int result, answer;
    } cases[] = {
        {true, 34.5, 1, 1, 2},   // module result 0, group 1
        {true, 41.0, 1, 1, 0},   // module result 1: no grade
        {false, 0.0, 1, 0, 1},   // module failure: unanswered, input kept
        {true, 41.0, 4, 1, 3},   // an option: group option - 2
    };
    for (const auto& c : cases) {
        // Erased first, or the row without a crown value would be graded with the one of the row
        // before.
        model.parameters.erase(43);
        if (c.hasCrown)
            model.parameters[43] = c.crown;
        int value = c.input;
        EXPECT_EQ(c.result, appraiser->query(value, KIND_GRADE, &model)) << c.crown;
        EXPECT_EQ(c.answer, value) << c.crown;
    }
    // 34.5 grades as quality 2, whose name is then "Good".
    model.parameters[43] = 34.5;
    const char* text = nullptr;
    ASSERT_TRUE(appraiser->valueText(text, KIND_GRADE, &model));
    EXPECT_STREQ("Good", text);
}

}  // namespace
