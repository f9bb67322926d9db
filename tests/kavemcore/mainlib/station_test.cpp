// The scanning station's console commands, and the named timers and
// process texts that ValueMake reads.

#include "ConsoleTestSupport.h"

#include "TempFolder.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/ParameterBag.h"
#include "document/ReportData.h"
#include "scan/ReportModule.h"
#include "scan/ScanCommands.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/CuttingRegistry.h"
#include "mainlib/ProcessTexts.h"
#include "mainlib/Timers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

using console_test::ConsoleTest;

namespace {

// The scan process state and the queue of sample diamonds outlive a single test. The fixture
// therefore copies the state before each test and puts it back afterwards, and empties the queue,
// so that no test sees what another one left.
class StationTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        saved_ = GetScanProcessState();
    }
    void TearDown() override
    {
        // A test may have put pointers to its own local model and bag into the state. Those
        // objects are gone by now, so the saved state has to replace them before anything reads it
        // again.
        GetScanProcessState() = saved_;
        // A null request throws the entry away. The call returns false once the queue is empty,
        // which ends the loop.
        while (TakeSampleDiamond(nullptr)) {
        }
        ConsoleTest::TearDown();
    }

private:
    SCAN_PROCESS_STATE saved_{};
};

TEST_F(StationTest, SPDActionChecksBeforeItActs)
{
    // This is a reference to the state the command itself reads, so the assignment in the loop
    // below sets up each case.
    SCAN_PROCESS_STATE& state = GetScanProcessState();
    state = {0, 0, 0, nullptr, nullptr};
    struct Case {
        SCAN_PROCESS_STATE state;
        const char* line;
        const char* message;  // null: nothing printed
    } cases[] = {
        {{1, 0, 0, nullptr, nullptr}, "SPDAction Start", "Scan polished diamond process already runned."},
        {{1, 0, 0, nullptr, nullptr}, "SPDAction start", "Scan polished diamond process already runned."},
        {{0, 1, 1, nullptr, nullptr},
         "SPDAction Start",
         "Scan polished diamond process is not started: there is no scanning station."},
        {{0, 0, 0, nullptr, nullptr}, "SPDAction Compare", "File with saved data did not specified."},
        {{0, 1, 1, nullptr, nullptr}, "SPDAction Compare \"\"", "File with saved data did not specified."},
        {{0, 0, 0, nullptr, nullptr}, "SPDAction Compare saved.dat", "Model of diamond was not build."},
        {{0, 1, 0, nullptr, nullptr}, "SPDAction COMPARE saved.dat", "Diamond parameters was not calculated."},
        {{0, 1, 1, nullptr, nullptr}, "SPDAction Compare saved.dat", "Model of diamond was not build."},
        {{1, 1, 1, nullptr, nullptr}, "SPDAction Other", nullptr},
        {{0, 0, 0, nullptr, nullptr}, "SPDAction", "Invalid parameters"},
    };
    // The cases show the order of Compare's checks: the file name, the first flag after the
    // running one (model), the next flag (parameters), and last the model pointer. With {0, 1, 0}
    // and a null model the message is about the parameters, so the pointer is looked at after the
    // flags. The action word ignores case, an unknown action prints nothing, and a missing one is
    // an invalid parameter.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ClearTerminal();
        state = c.state;
        Run(c.line);
        const std::vector<std::string> out = Output();
        if (c.message)
            EXPECT_EQ((std::vector<std::string>{c.message}), out);
        else
            EXPECT_TRUE(out.empty());
    }
}

TEST_F(StationTest, SPDActionCompareSavesThenCompares)
{
    // A tetrahedron: a Pavilion side, two Lower sides and the Table.
    static const uint16_t loops[] = {0, 2, 1, 0, 0, 1, 3, 0, 1, 2, 3, 1, 2, 0, 3, 2, 0xFFFF};
    // Each side is a closed loop of vertex numbers that repeats its first one, such as 0, 2, 1, 0.
    // The value 0xFFFF ends the list, so the 17 entries make four sides.
    POLYHEDRON model(loops);
    const DEVORU corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        model.vertices[i] = corners[i];
    // The planes are worked out from the corner positions, so this has to come after the vertices
    // are filled in.
    model.computeSidePlanes();
    PARAMETER_BAG bag;
    bag.addIntArray(4671);
    // One class code for each side, in the order of the loops: 1 for the Pavilion side, 3 for the
    // two Lower sides and 6 for the Table.
    int32_t codes[] = {1, 3, 3, 6};
    PARAMETER_ARRAY classes;
    classes.id = 4671;
    classes.data = codes;
    classes.count = 4;
    bag.setValue(ARRAY_REDIRECT_ID, 5, &classes);
    // Both flags and both pointers are set and the running flag is 0, so Compare passes each check
    // of the test above and gets to the file.
    GetScanProcessState() = {0, 1, 1, &model, &bag};

    vt_test::TempFolder dir;
    const std::string file = dir.file("ref.sum");
    Run("ClearStatisticHeader");
    ClearTerminal();
    Run("SPDAction Compare " + file);
    EXPECT_EQ((std::vector<std::string>{"No saved data yet: saved to " + file + "."}), Output());
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        std::ifstream saved(file, std::ios::binary);
        char magic[8] = {};
        saved.read(magic, 8);
        EXPECT_EQ(std::string(magic, 8), "RBase1  ");  // saved as a record base
    }
    const char* text = nullptr;
    // The first Compare found no file and just saved, so it has set no statistic text. The
    // ClearStatisticHeader at the start makes sure that no text of another test is found here.
    EXPECT_FALSE(GetNamedText("...Pavilion", &text));

    ClearTerminal();
    Run("SPDAction Compare " + file);
    EXPECT_EQ((std::vector<std::string>{"Compared with the saved data of " + file + "."}), Output());
    ASSERT_TRUE(GetNamedText("...Lower", &text));
    // The unchanged model is compared with its own saved data, so the differences come out as 0.
    EXPECT_STREQ(text, "0");
    ASSERT_TRUE(GetNamedText("Distance err", &text));
    EXPECT_STREQ(text, "0");

    // The file now holds four bytes that do not start with the record base's mark. The temporary
    // stream closes at the end of this statement, so the new content is on disk before the command
    // reads it.
    std::ofstream(file, std::ios::trunc) << "PSUM";
    ClearTerminal();
    Run("SPDAction Compare " + file);
    const std::vector<std::string> out = Output();
    ASSERT_EQ(out.size(), 1u);
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix and leaves the reason after it open.
    EXPECT_EQ(out[0].rfind("Compare failed: ", 0), 0u) << out[0];
    Run("ClearStatisticHeader");
}

TEST_F(StationTest, CreateSampleDiamondQueuesRequests)
{
    // The command looks the cut up by name, so the cuttings have to be registered before the first
    // request.
    RegisterBuiltinCuttings(true);
    Run("CreateSampleDiamond First Brilliant 0.5 \"57.5\"");
    Run("CreateSampleDiamond Second Oval");
    Run("CreateSampleDiamond Third");
    // A cut no cutting is named after is told and not queued.
    Run("CreateSampleDiamond Fourth NoSuchCut");
    DestroyAllCuttings();
    // The two messages belong to Third, which names no cut, and to Fourth. The two requests that
    // were queued print nothing.
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters", "CreateSampleDiamond: there is no cutting named NoSuchCut."}),
              Output());
    ASSERT_EQ(2, GetSampleDiamondCount());

    // Requests come out in the order they were made. They still give their cut's name although the
    // cuttings have been destroyed.
    SAMPLE_DIAMOND_REQUEST r;
    ASSERT_TRUE(TakeSampleDiamond(&r));
    EXPECT_EQ("First", r.name);
    EXPECT_EQ("Brilliant", r.cut);
    EXPECT_EQ((std::vector<std::string>{"0.5", "57.5"}), r.parameters);
    ASSERT_TRUE(TakeSampleDiamond(&r));
    EXPECT_EQ("Second", r.name);
    EXPECT_TRUE(r.parameters.empty());
    EXPECT_FALSE(TakeSampleDiamond(&r));
}

TEST_F(StationTest, ReportCommandsFillTheirOwnLists)
{
    // The lists may already hold definitions added by other tests, so the checks count from the
    // sizes taken here and not from 0.
    const size_t before[] = {GetDiamondReportList(DIAMOND_REPORT).size(),
                             GetDiamondReportList(DIAMOND_REPORT_EXPORT).size(),
                             GetDiamondReportList(DIAMOND_REPORT_EXPORT_COMPARE).size()};
    Run("AddDiamondReport Report.rtf /name \"Stone report\"");
    // A word after the file that is not /name is passed over: the definition is added with an
    // empty document name. The same happens below when /name has no value after it.
    Run("AddDiamondReport Plain.rtf extra");
    Run("AddDiamondReportExport Export.txt /NAME Doc");
    Run("AddDiamondReportExportCompare Compare.txt /name");
    // Without a file nothing is added, and this is the one command of the five that prints a
    // message.
    Run("AddDiamondReportExport");

    const auto& report = GetDiamondReportList(DIAMOND_REPORT);
    ASSERT_EQ(before[0] + 2, report.size());
    EXPECT_EQ("Report.rtf", report[before[0]].file);
    EXPECT_EQ("Stone report", report[before[0]].documentName);
    EXPECT_EQ("Plain.rtf", report[before[0] + 1].file);
    EXPECT_EQ("", report[before[0] + 1].documentName);

    const auto& exported = GetDiamondReportList(DIAMOND_REPORT_EXPORT);
    ASSERT_EQ(before[1] + 1, exported.size());
    EXPECT_EQ("Doc", exported.back().documentName);

    const auto& compared = GetDiamondReportList(DIAMOND_REPORT_EXPORT_COMPARE);
    ASSERT_EQ(before[2] + 1, compared.size());
    EXPECT_EQ("Compare.txt", compared.back().file);
    EXPECT_EQ("", compared.back().documentName);
    EXPECT_EQ((std::vector<std::string>{"Invalid parameters"}), Output());
}

// The station's report actions fill each listed definition's report.
TEST_F(StationTest, AListedReportThatCannotBeLoadedSaysSo)
{
    Run("AddDiamondReport missing.ini");
    PARAMETER_BAG bag;
    CReportDataImplCalcReport data(&bag);
    RunStationDiamondReports(data);
    std::string all;
    // Definitions that other tests added may print lines of their own in this run, so the lines
    // are joined and searched instead of compared as a whole.
    for (const std::string& line : Output())
        all += line + "|";
    EXPECT_NE(all.find("Could not open file \"missing.ini\" as a report template"), std::string::npos) << all;
}

// A listed export definition gets the report's values through its
// printer, with no report module the version values alone.
TEST_F(StationTest, AListedExportWritesTheVersionValues)
{
    vt_test::TempFolder folder;
    const std::string definition = folder.file("Export.ini");
    // The values file is named without a folder. It is written beside the definition, under the
    // upper-cased name that the test opens below, which matters where file names are
    // case-sensitive.
    std::ofstream(definition) << "[General]\nReportType=EXPORT\n[FileNames]\nParameterValues=values.ini\n";
    // The quotes keep the path one word even if the temporary folder's name has a space in it.
    Run("AddDiamondReportExport \"" + definition + "\"");
    PARAMETER_BAG bag;
    CReportDataImplCalcReport data(&bag);
    RunStationDiamondReports(data);
    std::ifstream values(folder.file("VALUES.INI"));  // the definition's names are upper-cased
    const std::string text((std::istreambuf_iterator<char>(values)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[NumericalParameters]"), std::string::npos) << text;
    EXPECT_NE(text.find("VERSION_NUMBER=Version 5.7.471.0"), std::string::npos) << text;
    EXPECT_NE(text.find("VERSION_DATE="), std::string::npos) << text;
}

TEST(NamedTimers, FoundByNameIgnoringCaseAndForgottenWhenDestroyed)
{
    int count = -1;
    EXPECT_FALSE(FindTimerCount(&count, "TimerTestNone"));
    EXPECT_FALSE(FindTimerCount(&count, nullptr));

    // The timer is not deleted, so its entry keeps a live timer for the rest of the run, and the
    // later lookups under this name can still read its start count.
    static NAMED_TIMER* kept = new NAMED_TIMER("TimerTestKept");
    kept->startCount = 7;
    kept->counter->milliseconds = 1500;
    EXPECT_TRUE(FindTimerCount(&count, "timertestKEPT"));
    EXPECT_EQ(7, count);
    EXPECT_DOUBLE_EQ(1.5, kept->seconds());
    // The count pointer may be null when the caller just wants to know whether the name is there.
    EXPECT_TRUE(FindTimerCount(nullptr, "TimerTestKept"));

    {
        NAMED_TIMER gone("TimerTestGone");
        gone.startCount = 4;
        EXPECT_TRUE(FindTimerCount(&count, "TimerTestGone"));
        EXPECT_EQ(4, count);
    }
    // The entry stays, without its timer.
    count = -1;
    EXPECT_TRUE(FindTimerCount(&count, "TimerTestGone"));
    EXPECT_EQ(0, count);

    // An entry without a timer; the first of two equal names counts.
    static TIME_COUNTER bare{0, 0};
    // The registry is handed the counter's address and keeps the entry after the test, so the
    // counter is static. The returned number grows by one with each registration.
    const int entries = RegisterTimer("TimerTestBare", &bare, nullptr);
    EXPECT_EQ(entries + 1, RegisterTimer("TimerTestKept", &bare, nullptr));
    EXPECT_TRUE(FindTimerCount(&count, "TimerTestBare"));
    EXPECT_EQ(0, count);
    // The second entry of this name has no timer and would give 0; the 7 shows that the older
    // entry is the one found.
    EXPECT_TRUE(FindTimerCount(&count, "TimerTestKept"));
    EXPECT_EQ(7, count);

    kept->reset();
    EXPECT_EQ(0, kept->startCount);
    EXPECT_EQ(0, kept->counter->milliseconds);
}

TEST(ProcessTexts, SetReplacesByExactName)
{
    const char* text = nullptr;
    EXPECT_FALSE(GetNamedText("TextTestNone", &text));
    EXPECT_STREQ("1", SetNamedText("TextTestA", "1"));
    EXPECT_STREQ("2", SetNamedText("TextTestA", "2"));
    // Unlike timer names, these names are case-sensitive, so this makes a second text and leaves
    // the first one alone.
    SetNamedText("texttesta", "other");
    ASSERT_TRUE(GetNamedText("TextTestA", &text));
    EXPECT_STREQ("2", text);
    ASSERT_TRUE(GetNamedText("texttesta", &text));
    EXPECT_STREQ("other", text);
    EXPECT_EQ(nullptr, SetNamedText("TextTestA", nullptr));
    // A name whose text was set to null is still found, and its text is null. The "x" put in here
    // shows that the call really overwrites the caller's pointer.
    text = "x";
    EXPECT_TRUE(GetNamedText("TextTestA", &text));
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(nullptr, SetNamedText(nullptr, "x"));
}

}  // namespace
