// The engine started by loading its library: a host program linked to the
// library finds the engine started before its main, and the console host
// runs the engine's start batch and then the one it is given.

#include "StartupTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using startup_test::TempFolder;

namespace {

using Lines = std::vector<std::string>;

struct HostRun {
    int status = -1;
    Lines lines;  // standard output and standard error
};

class StartAtLoadTest : public ::testing::Test {
protected:
    // Runs the program with the temporary program and data folders.
    HostRun run(const std::string& program, const std::string& arguments)
    {
        HostRun result;
        if (::access(program.c_str(), X_OK) != 0) {
            ADD_FAILURE() << "no program " << program;
            return result;
        }
        const std::string output = output_.file("output.txt");
        const std::string command = "VT_PROGRAM_DIR='" + program_.path() + "' VT_DATA_HOME='" + data_.path() +
                                    "' '" + program + "' " + arguments + " </dev/null >'" + output + "' 2>&1";
        const int status = std::system(command.c_str());
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream text(output);
        for (std::string line; std::getline(text, line);)
            result.lines.push_back(line);
        return result;
    }

    HostRun runHost(const std::string& arguments = "") { return run(STARTUP_HOST, arguments); }

    std::string beside(const std::string& name) const { return program_.path() + "/" + name; }

    // The host's report of the start-up settings.
    Lines settings(const std::string& batch, const std::string& cuttings, int internal, int bottom) const
    {
        return {"main thread 1",
                "printer terminal",
                "batch " + beside(batch),
                "cuttings " + beside(cuttings),
                "internal " + std::to_string(internal),
                "bottom " + std::to_string(bottom)};
    }

    static Lines concat(Lines a, const Lines& b)
    {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    TempFolder program_;
    TempFolder data_;
    TempFolder output_;
};

// The start batch runs at once, before main; what it leaves to the
// deferred-call queue runs at the first turns of the loop.
TEST_F(StartAtLoadTest, WithoutAnIniFileTheStartBatchBesideTheProgramRuns)
{
    const std::string later = program_.write("later.bat", "? RunC\n");
    program_.write("WinVitrel.bat", "? ValueNe\ncall " + later + "\n? SPDA\n");
    const HostRun r = runHost();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, concat(settings("WinVitrel.bat", "Cuttings", 1, 0),
                              {"before: ValueNext name", "before: SPDAction action", "after: RunCommands value"}));
}

TEST_F(StartAtLoadTest, TheIniFileChoosesTheStartBatchAndTheSettings)
{
    program_.write("system/project.INI",
                   "; the station's start-up\n"
                   "BeginData\n"
                   "  VitrelStart= Scripts\\Other.bat\n"
                   "  CuttingFolder= Cuts\n"
                   "  InternalCuttings= 0\n"
                   "  StatusBar= bottom\n"
                   "EndData\n");
    program_.write("scripts/other.bat", "? ValueNe\n");
    program_.write("WinVitrel.bat", "? SPDA\n");
    const HostRun r = runHost();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, concat(settings("Scripts\\Other.bat", "Cuts", 0, 1), {"before: ValueNext name"}));
}

TEST_F(StartAtLoadTest, WithoutAStartBatchNothingIsPrinted)
{
    const HostRun r = runHost();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, settings("WinVitrel.bat", "Cuttings", 1, 0));
}

TEST_F(StartAtLoadTest, TheLogHoldsWhatIsPrintedOnceLoggingIsOn)
{
    program_.write("WinVitrel.bat", "? ValueNe\nsetLog\n? SPDA\n");
    const HostRun r = runHost();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, concat(settings("WinVitrel.bat", "Cuttings", 1, 0),
                              {"before: ValueNext name", "before: SPDAction action"}));
    std::ifstream log(data_.file("PROJECT.LOG"));
    std::ostringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(), "SPDAction action\n");
}

// Shutting down waits for the worker's task, silences printing, closes the
// items of the desktop's windows and stops the loop for good.
TEST_F(StartAtLoadTest, ShutdownEndsTheEnginesWork)
{
    const HostRun r = runHost("shutdown");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, concat(settings("WinVitrel.bat", "Cuttings", 1, 0),
                              {"worker done 1", "printer nothing", "items closed 1 1", "turns 0"}));
}

// The price-list modules beside the program load at the start.
TEST_F(StartAtLoadTest, ThePriceListModulesBesideTheProgramLoadAtTheStart)
{
    program_.write("Appraisers and Price lists/readme.txt", "not a module");
    std::filesystem::copy_file(PRICE_LIST_MODULE, program_.file("Appraisers and Price lists/testpricelist.so"));
    const HostRun r = runHost("appraisers");
    EXPECT_EQ(r.status, 0);
    const Lines tail(r.lines.end() - std::min<size_t>(r.lines.size(), 3), r.lines.end());
    EXPECT_EQ(tail, (Lines{"appraiser Test list 0", "appraiser Test list 1", "current Test list 1"}));
}

// The crystal-figure pomarel gets its restrictions from the obstacle
// collectors from the start.
TEST_F(StartAtLoadTest, TheCrystalFitHasTheObstacleCollectorsFromTheStart)
{
    const HostRun r = runHost("restrictions");
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "collectors 1");
}

// The recognition runs' warning, on the main thread where they run, opens
// a box rather than waiting for one.
TEST_F(StartAtLoadTest, TheRecognitionWarningOpensABoxOnTheMainThread)
{
    const HostRun r = runHost("recognitionbox");
    EXPECT_EQ(r.status, 0);
    for (const std::string& line : r.lines)
        EXPECT_EQ(line.rfind("terminal: ", 0), std::string::npos) << line;
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "box Warning ! Incorrect starting stone position.");
}

// A saved defect demo can be read back: the start registers its type.
TEST_F(StartAtLoadTest, TheStartRegistersTheDefectDemo)
{
    const HostRun r = runHost("type 8198");
    EXPECT_EQ(r.status, 0);
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ(r.lines.back(), "type Defect Demo");
}

// The product's start batch, beside the program with the standard
// algorithm list the build writes, loads that list as the engine starts.
TEST_F(StartAtLoadTest, TheProductsStartBatchLoadsTheStandardAlgorithmList)
{
    for (const char* name : {"WinVitrel.bat", "Algorithms.acf", "SampleAppraiser.txt"})
        std::filesystem::copy_file(std::string(VT_BIN_DIR) + "/" + name, program_.file(name));
    const HostRun r = runHost("algorithms");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, concat(settings("WinVitrel.bat", "Cuttings", 1, 0),
                              {"algorithm Pool 2013", "algorithm All-in-one"}));
}

// The main menu of a started engine has its built entries enabled: the
// product enters their actions, not a test.
TEST_F(StartAtLoadTest, TheMainMenuOfTheStartedEngineOffersItsBuiltEntries)
{
    const HostRun r = runHost("menu");
    EXPECT_EQ(r.status, 0);
    const std::set<std::string> lines(r.lines.begin(), r.lines.end());
    for (const char* entry : {"Main| Inner...", "Main| Figure...", "Main| Move motor per...", "Main| Light panel...",
                              "Main| Write event log",
                              "Inner| Contour...", "Inner| Timer...", "Inner| Terminal...",
                              "Inner| Crystal price...", "Inner| 2-dim axis...", "Inner| Emmersion...",
                              "Inner| Algorithms...", "Inner| Oval...", "Tune hardware| Tune export basis...",
                              "Tune hardware| Tune: Alternate camera basis...",
                              "Import/Export| Import data from another scanner (MMD)...",
                              "Import/Export| Import cutting from GemCad ascii format (ASC)..."})
        EXPECT_TRUE(lines.count(std::string(entry) + " 0")) << entry << " is not offered";
    EXPECT_TRUE(lines.count("Inner| Create diamond... 0")) << "Create diamond... is not offered";
    EXPECT_TRUE(lines.count("Inner| Clipboard... 1")) << "an entry whose panel is not built stays disabled";
    // No loaded appraiser describes itself: the panel has nothing to show.
    EXPECT_TRUE(lines.count("Inner| Parameter appraiser... 1")) << "Parameter appraiser... is offered";
}

// Every hook of the table is installed by the engine's own start, with no
// fixture: a hook entered without its installer fails here. The few whose
// installer is not built yet are named with what they wait for.
TEST_F(StartAtLoadTest, EveryHookOfTheTableIsInstalledAtTheStart)
{
    const std::map<std::string, std::string> waiting = {
        {"CameraPreparation", "the station's zoom system"},
        {"EngineSystem", "the station's engine device"},
    };
    const HostRun r = runHost("hooks");
    EXPECT_EQ(r.status, 0);
    std::set<std::string> named;
    for (const std::string& line : r.lines) {
        if (line.rfind("hook ", 0) != 0)
            continue;
        const size_t blank = line.rfind(' ');
        const std::string name = line.substr(5, blank - 5);
        EXPECT_TRUE(named.insert(name).second) << name << " is entered twice";
        const bool installed = line.substr(blank + 1) == "1";
        if (waiting.count(name))
            EXPECT_FALSE(installed) << name << " is installed now: take it off the waiting list";
        else
            EXPECT_TRUE(installed) << name << " is not installed at the start";
    }
    for (const char* hook :
         {"MarkingPanelHooks", "GradeSectionCutSource", "RoughClassificationOpener", "PlacementSolutionFiler",
          "DensitySource", "SideGridProvider", "FaceDataProvider", "MarkingProcessEngine", "ManualToolsMaker",
          "ManualToolsMarking", "ContourPhotoTransform", "StationSceneAxes", "PhotoNotice", "MarkingExtensionHook",
          "MenuExtensionHook", "StationObjectPicker",
          "PhotoSeriesCommand", "SceneRoughReportPrinter", "RecognitionMessageBox", "ModelBuildSettingsSource",
          "RecognitionToolHooks"})
        EXPECT_TRUE(named.count(hook)) << hook << " is missing from the table";
}

// The sample project on the product's own road: its marking panel shows
// the planned Brilliant, the grade spins show that cut's grades, and a
// custom row's "Apply" takes the diamond of the marking shown.
TEST_F(StartAtLoadTest, TheSamplesMarkingReachesTheRoughClassificationPanel)
{
    const HostRun r = runHost(std::string("marking '") + SAMPLE_STONE + "'");
    EXPECT_EQ(r.status, 0);
    auto line = [&r](const std::string& prefix) {
        for (const std::string& l : r.lines)
            if (l.rfind(prefix, 0) == 0)
                return l;
        return std::string();
    };
    const Lines diamonds = {"diamonds Brilliant", "diamonds Pear", "diamonds Brilliant"};
    Lines shown;
    std::copy_if(r.lines.begin(), r.lines.end(), std::back_inserter(shown),
                 [](const std::string& l) { return l.rfind("diamonds", 0) == 0; });
    EXPECT_EQ(shown, diamonds) << "the sample's marking, the added Pear, the marking shown again";
    // "<spin> <the price list's text for the cut>"
    for (const char* grade : {"colour ", "clarity "}) {
        const std::string l = line(grade).substr(std::strlen(grade));
        const size_t blank = l.find(' ');
        ASSERT_NE(blank, std::string::npos) << grade;
        EXPECT_EQ(l.substr(0, blank), l.substr(blank + 1)) << grade;
        EXPECT_NE(l.substr(0, blank), "n/a") << grade;
        EXPECT_NE(l.substr(0, blank), "(none)") << grade;
    }
    EXPECT_EQ(line("entry "), "entry Brilliant Brilliant") << "Apply took the shown marking's diamond";
}

// The console host runs the engine's start batch (at load) and then the
// batch it is given, each once.
TEST_F(StartAtLoadTest, TheConsoleHostRunsBothStartBatchesOnce)
{
    program_.write("WinVitrel.bat", "? ValueNe\n");
    const std::string batch = data_.write("main.bat", "? SPDA\n");
    const HostRun r = run(std::string(VT_BIN_DIR) + "/enginehost", "'" + batch + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines, (Lines{"ValueNext name", "SPDAction action"}));
}

}  // namespace

namespace {

// The recognition library beside the program registers its entries once,
// at the engine's start.
TEST_F(StartAtLoadTest, TheRecognitionLibraryBesideTheProgramRegistersAtTheStart)
{
    std::filesystem::copy_file(QUELLAR_MODULE, program_.file("quellar.so"));
    const std::string batch = data_.write("main.bat", "? SPDA\n");
    const HostRun r = run(std::string(VT_BIN_DIR) + "/enginehost", "'" + batch + "'");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "quellar: entries registered"), 1);
}

// The bundled description file beside the program gives the started engine
// the simulated station's engine device.
TEST_F(StartAtLoadTest, TheBundledDriversFileGivesTheStartedEngineItsEngineDevice)
{
    std::filesystem::create_directories(program_.file("System"));
    std::filesystem::copy_file(std::string(VT_BIN_DIR) + "/System/Drivers.ini", program_.file("System/Drivers.ini"));
    std::filesystem::copy_file(std::string(VT_BIN_DIR) + "/SimStation.so", program_.file("SimStation.so"));
    const HostRun r = runHost("hooks");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "hook EngineSystem 1"), r.lines.end());
}

}  // namespace
