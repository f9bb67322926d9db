// The engine host in console mode, as a user runs it from a project's
// folder: files named relative to the working folder, one line for each
// refusal, and nothing printed that the user did not ask about.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <iterator>
#include <vector>

namespace console_host_test {

namespace fs = std::filesystem;

const std::string kConsoleHost = std::string(VT_BIN_DIR) + "/enginehost";
const std::string kPlanningSample = std::string(VT_BUILD_DIR) + "/samples/Planning.mmd";
const std::string kScannedSample = std::string(VT_BUILD_DIR) + "/samples/Scanned.mmd";

struct HostRun {
    std::string out;  // standard output and error together
};

// The lines typed into the host's console in folder, without a display;
// program and its arguments as a user names them there.
HostRun RunHost(const fs::path& folder, const std::string& lines,
                const std::vector<std::string>& command = {kConsoleHost})
{
    const fs::path input = folder / "typed.txt";
    const fs::path output = folder / "printed.txt";
    std::ofstream(input) << lines;
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::unsetenv("DISPLAY");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        if (!std::freopen(input.c_str(), "r", stdin) || !std::freopen(output.c_str(), "w", stdout) ||
            ::dup2(::fileno(stdout), 2) < 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& word : command)
            argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    HostRun run;
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
}

// The printed lines, less the start-up's list of cut modules.
std::vector<std::string> Lines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Import cutting ", 0) != 0)
            lines.push_back(line);
    return lines;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The length of the lines of one burned diamond; -1 without the line.
double BurnedLength(const std::string& out)
{
    const std::string line = "Burned 1 diamonds and 0 layers. Length ";
    const size_t at = out.find(line);
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + line.size());
}

class ConsoleHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kConsoleHost.c_str(), X_OK) != 0)
            GTEST_SKIP() << "no engine host at " << kConsoleHost;
        root_ = fs::path(folder_.path());
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "other");
        fs::copy_file(kPlanningSample, root_ / "work" / "stone.mmd");
        // A text appraiser of one price.
        std::ofstream(root_ / "work" / "prices.txt") << "[Appraiser]\nTitle: Work prices\n";
        std::ofstream(root_ / "work" / "lines.bat") << "echo batch ran\n";
    }

    vt_test::TempFolder folder_;
    fs::path root_;
};

// Each file loads by a relative name, by "./name", by "../folder/name" and
// by an absolute name from the working folder; a missing one names the
// folders looked in, in one line.
TEST_F(ConsoleHost, RelativeNamesAreLookedUpFromTheWorkingFolderFirst)
{
    const std::string absolute = (root_ / "work").string();
    const std::vector<std::string> names = {"NAME", "./NAME", "../work/NAME", absolute + "/NAME"};
    std::string typed;
    for (const std::string& form : names) {
        auto name = [&](const char* file) {
            std::string n = form;
            n.replace(n.find("NAME"), 4, file);
            return n;
        };
        typed += "load " + name("stone.mmd") + "\n";
        typed += "loadAppraiser " + name("prices.txt") + "\n";
        typed += "run " + name("lines.bat") + "\n";
    }
    typed += "load missing.mmd\nloadAppraiser missing.txt\nrun missing.bat\n";
    const HostRun run = RunHost(root_ / "work", typed);
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "batch ran "), 4) << run.out;
    EXPECT_EQ(Count(run.out, "Cannot load project"), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "loadAppraiser: cannot"), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "run: cannot"), 1u) << run.out;
    const std::string tried = " in " + absolute + ", ";
    for (const char* missing : {"Cannot load project 'missing.mmd': there is no such file",
                                "loadAppraiser: cannot read missing.txt: there is no such file",
                                "run: cannot read missing.bat: there is no such file"})
        EXPECT_NE(run.out.find(std::string(missing) + tried), std::string::npos) << missing << "\n" << run.out;
    EXPECT_EQ(run.out.find('\\'), std::string::npos) << "a path shown with a backslash:\n" << run.out;
}

// A batch or a typed file that is no text, and one far larger than any
// batch, is refused in one line (the time it takes: batch_refusal_bench).
TEST_F(ConsoleHost, BatchesAndTypeOfAFileThatIsNoBatchAreRefusedInOneLine)
{
    std::mt19937 random(7);
    std::string bytes(100000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    std::ofstream(root_ / "work" / "random.bin", std::ios::binary) << bytes;
    std::string text;
    while (text.size() < 2600000)
        text += "Layer " + std::to_string(text.size()) + " of the long text a user may point at\n";
    std::ofstream(root_ / "work" / "long.txt") << text;
    const HostRun quiet = RunHost(root_ / "work", "");
    for (const char* file : {"random.bin", "long.txt"}) {
        for (const char* command : {"run", "call", "RunEx", "type"}) {
            SCOPED_TRACE(std::string(command) + " " + file);
            const HostRun run = RunHost(root_ / "work", std::string(command) + " " + file + "\n");
            const std::vector<std::string> lines = Lines(run.out);
            ASSERT_EQ(lines.size(), Lines(quiet.out).size() + 1) << run.out;
            EXPECT_EQ(lines.back().rfind(std::string(command) + ": cannot read " + file + ": ", 0), 0u)
                << lines.back();
        }
    }
}

// Commands that would do nothing say why, one line each.
TEST_F(ConsoleHost, CommandsThatDoNothingSayWhyInOneLine)
{
    const struct {
        const char* line;
        const char* printed;
    } cases[] = {
        {"MPPressButton noSuchButton", "MPPressButton: the marking panel has no button named noSuchButton"},
        {"MPUISetValue \"No such value\" 1", "MPUISetValue: the marking panel has no value named No such value"},
        {"MPCommand Other", "MPCommand: unknown command Other (SelectMarkings or Print)"},
        {"MPMethod \"No such method\"", "MPMethod: there is no optimisation program named No such method"},
        {"LoadObject stone.mmd \"No such object\"", "LoadObject: 0 of 1 objects loaded from "},
        {"LoadDropDriver Motors.ini", "Cannot load drop driver from file 'Motors.ini' with version 0: "},
    };
    // The project brings its marking panel.
    const HostRun quiet = RunHost(root_ / "work", "load stone.mmd\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const HostRun run = RunHost(root_ / "work", "load stone.mmd\n" + std::string(c.line) + "\n");
        const std::vector<std::string> lines = Lines(run.out);
        ASSERT_EQ(lines.size(), Lines(quiet.out).size() + 1) << run.out;
        EXPECT_EQ(lines.back().rfind(c.printed, 0), 0u) << lines.back();
    }
}

// The shipped planning sample as loaded: its optimisation step is ticked,
// so "Run" plans the current panel's rough, and the shipped station
// numbers the new solution (its row's ID, the "1)" of its name).
TEST_F(ConsoleHost, RunOnTheShippedPlanningSampleAsLoadedPlansANumberedSolution)
{
    const HostRun run = RunHost(root_ / "work", "load stone.mmd\nMPPressButton processRun\n");
    EXPECT_EQ(Count(run.out, "Nothing to run"), 0u) << run.out;
    EXPECT_EQ(Count(run.out, "Marking results: 1. "), 1u) << run.out;
    const std::vector<std::string> lines = Lines(run.out);
    const auto results = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.rfind("Marking results: 1. ", 0) == 0; });
    ASSERT_NE(results, lines.end()) << run.out;
    ASSERT_NE(results, lines.begin());
    const std::string best = *(results - 1);
    EXPECT_EQ(best.substr(best.find_first_not_of(" \t"), 2), "1)") << best;
}

// The shipped station's devices loaded, project loaded as typed and
// planned with "Draw lines" after the plan: one result, nothing missing,
// lines collected.
void ExpectThePlanDrawsLines(const fs::path& folder, const std::string& project)
{
    const std::string drivers = std::string(VT_BIN_DIR) + "/System/Drivers.ini";
    const HostRun run = RunHost(folder, "LoadDevice -f " + drivers + "\nload " + project +
                                            "\nMPAddCommand \"MPPressButton drawLine\"\n"
                                            "MPPressButton processRun\n");
    EXPECT_EQ(Count(run.out, "Marking results: 1. "), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "System could not find"), 0u) << run.out;
    EXPECT_GT(BurnedLength(run.out), 0) << run.out;
}

// The shipped station's chosen draw-line template survives the start-up:
// after the plan, "Draw lines" finds template, model and marking and
// collects the template's lines of the plan (a length above 0).
TEST_F(ConsoleHost, DrawLinesAfterThePlanCollectsTheShippedTemplatesLines)
{
    ExpectThePlanDrawsLines(root_ / "work", "stone.mmd");
}

// The scanned sample as it ships: its panel plans the scanned stone, and
// "Draw lines" after the plan finds the template and the panel's burn
// model, the scan's "Complex", and collects the plan's lines on it.
TEST_F(ConsoleHost, TheScannedSamplePlansItsComplexModelAndDrawsTheLinesOnIt)
{
    ExpectThePlanDrawsLines(root_ / "work", kScannedSample);
}

// The scanned sample loaded and saved by the engine host gives back its
// own bytes, and so does that copy.
TEST_F(ConsoleHost, TheScannedSampleSavesAsItsOwnBytesAfterALoad)
{
    const auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string sample = bytes(kScannedSample);
    ASSERT_FALSE(sample.empty());
    std::string from = kScannedSample;
    for (int i = 0; i < 2; ++i) {
        const fs::path to = root_ / "work" / ("scanned" + std::to_string(i) + ".mmd");
        const HostRun run = RunHost(root_ / "work", "load " + from + "\nsave " + to.string() + "\n");
        EXPECT_TRUE(bytes(to) == sample) << "save " << i << "\n" << run.out;
        from = to.string();
    }
}

// Two Plan runs in one session: the missing outside optimiser is named
// once, and the sound at each run's end prints nothing without a sound card.
TEST_F(ConsoleHost, APlanRunNamesTheMissingOptimiserOnceAndPrintsNoSoundNoise)
{
    // The end of the first run starts the second through a batch that
    // takes itself away; each run prints its results line at its end.
    std::ofstream(root_ / "work" / "again.bat") << "rename again.bat used.bat\nMPPressButton processRun\n";
    const HostRun run = RunHost(root_ / "work",
                                "load stone.mmd\nMPMethod Plan\n"
                                "MPAddCommand \"run again.bat\"\nMPPressButton processRun\n");
    EXPECT_EQ(Count(run.out, "Marking results: "), 2u) << run.out;
    EXPECT_EQ(Count(run.out, "for optimization algorithms could not found"), 1u) << run.out;
    EXPECT_EQ(Count(run.out, "ALSA"), 0u) << run.out;
}

// The marking panel's "Report" typed after the load and after a plan
// run: the report of the panel's rough is computed and says nothing (its
// output is not made yet); the button is enabled.
TEST_F(ConsoleHost, TheReportButtonComputesTheRoughReportWithoutAFailureLine)
{
    const HostRun quiet = RunHost(root_ / "work", "load ../work/stone.mmd\n");
    const HostRun run = RunHost(root_ / "work", "load ../work/stone.mmd\nMPPressButton #stripReport\n");
    EXPECT_EQ(Lines(run.out), Lines(quiet.out)) << run.out;
    const HostRun planned = RunHost(root_ / "work",
                                    "load stone.mmd\nMPMethod Plan\n"
                                    "MPAddCommand \"MPPressButton #stripReport\"\nMPPressButton processRun\n");
    EXPECT_EQ(Count(planned.out, "Marking results: "), 1u) << planned.out;
    EXPECT_EQ(Count(planned.out, "rough report"), 0u) << planned.out;
    EXPECT_EQ(Count(planned.out, "MPPressButton"), 0u) << planned.out;
}

// The workbench command: "init" registers its panel types silently, an
// unknown word does nothing, "contourTestHeader" appends the header line of
// the contour test table to the data folder's "start2_test.txt".
TEST_F(ConsoleHost, TheWorkbenchCommandRegistersAndWritesTheContourTestHeader)
{
    const HostRun quiet = RunHost(root_ / "work", "");
    const HostRun run =
        RunHost(root_ / "work", "sad init\nsad init\nsad nothing\nsad contourTestHeader\nsad contourTestHeader\n");
    EXPECT_EQ(Lines(run.out), Lines(quiet.out)) << run.out;
    std::vector<fs::path> written;
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        if (entry.path().filename() == "start2_test.txt")
            written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    std::ifstream in(written[0], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Count(text, "\n"), 2u) << text;
    EXPECT_EQ(text.substr(0, text.size() / 2), text.substr(text.size() / 2));
}

// The workbench's diamond methods from a methods file: the program of "One
// diamond optimization" is offered, chosen and run on the sample's marking
// panel; with no step before it that gives layers it ends placing nothing.
TEST_F(ConsoleHost, AProgramOfTheOneDiamondMethodRunsOnTheMarkingPanel)
{
    const std::string methods = std::string(VT_BUILD_DIR) + "/samples/DiamondMethods.mmd";
    const HostRun run = RunHost(root_ / "work", "load stone.mmd\nLoadStandardMethods /file " + methods +
                                                    "\n"
                                                    "MPMethod \"One diamond\"\nMPPressButton processRun\n");
    EXPECT_EQ(Count(run.out, "there is no optimisation program"), 0u) << run.out;
    EXPECT_EQ(Count(run.out, "could not read from file"), 0u) << run.out;
    EXPECT_EQ(Count(run.out, "Marking results: 0."), 1u) << run.out;
}

// The indented block of a guide page whose first line is first, as
// printed: each line without its indent and without a trailing comment.
std::vector<std::string> PrintedBlock(const std::string& page, const std::string& first)
{
    std::ifstream in(std::string(VT_SOURCE_DIR) + "/" + page);
    std::vector<std::string> block;
    for (std::string line; std::getline(in, line);) {
        const bool indented = line.rfind("    ", 0) == 0;
        if (!block.empty() && !indented)
            break;
        if (!indented)
            continue;
        line = line.substr(line.find_first_not_of(' '));
        if (const size_t comment = line.find("   #"); comment != std::string::npos)
            line = line.substr(0, line.find_last_not_of(' ', comment) + 1);
        if (block.empty() && line != first)
            continue;
        block.push_back(line);
    }
    return block;
}

std::string Typed(const std::vector<std::string>& lines)
{
    std::string typed;
    for (const std::string& line : lines)
        typed += line + "\n";
    return typed;
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The guide's recipes run as printed, from the repository's folder (its
// build tree is "build" there).
class GuideRecipes : public ConsoleHost {
protected:
    void SetUp() override
    {
        ConsoleHost::SetUp();
        if (IsSkipped())
            return;
        repository_ = root_ / "repository";
        fs::create_directories(repository_);
        fs::create_directory_symlink(VT_BUILD_DIR, repository_ / "build");
    }

    fs::path repository_;
};

const char* const kPlanningFirstLine = "load build/samples/Planning.mmd";

// The planning run of the README's tour and of the console page: typed into
// build/bin/enginehost, it prints the solution lines the console page shows
// and "Marking results: 1." twice (the run's and the queued Print Best's).
TEST_F(GuideRecipes, ThePlanningRunPrintsWhatTheConsolePageShows)
{
    const std::vector<std::string> tour = PrintedBlock("README.md", kPlanningFirstLine);
    const std::vector<std::string> console = PrintedBlock("docs/console.md", kPlanningFirstLine);
    ASSERT_EQ(tour.size(), 4u) << "the README's planning lines";
    EXPECT_EQ(tour, console) << "the README and the console page print the same run";
    // The page's picture of the output: the solution line, then the
    // results line, twice.
    const std::vector<std::string> shown = PrintedBlock("docs/console.md", "1)  B: 0.01 (87.00) Brilliant: 0.01 (1)");
    ASSERT_EQ(shown.size(), 4u);
    const HostRun run = RunHost(repository_, Typed(tour), {"build/bin/enginehost"});
    std::vector<std::string> printed;
    for (const std::string& line : Lines(run.out)) {
        const size_t text = line.find_first_not_of(" \t");
        if (text != std::string::npos && (line.compare(text, 2, "1)") == 0 || line.rfind("Marking results:", 0) == 0))
            printed.push_back(line.substr(text));
    }
    ASSERT_EQ(printed.size(), shown.size()) << run.out;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].rfind("Marking results:", 0) == 0) {
            // The elapsed time is the run's own.
            const std::string head = "Marking results: 1. Elapsed time ";
            EXPECT_EQ(printed[i].substr(0, head.size()), head) << run.out;
            EXPECT_EQ(printed[i].substr(printed[i].size() - 5), " sec.") << run.out;
        } else {
            EXPECT_EQ(printed[i], shown[i]) << run.out;
        }
    }
}

// The run with the save the console page names queued before it: the
// project is saved in the working folder, loads again, and saves as the
// same bytes.
TEST_F(GuideRecipes, ThePlannedProjectSavedAsThePageSaysLoadsAndSavesAsTheSameBytes)
{
    std::vector<std::string> lines = PrintedBlock("docs/console.md", kPlanningFirstLine);
    ASSERT_EQ(lines.size(), 4u);
    ASSERT_EQ(lines.back(), "MPPressButton processRun");
    lines.insert(lines.end() - 1, "MPAddCommand \"save planned.mmd\"");
    const HostRun run = RunHost(repository_, Typed(lines), {"build/bin/enginehost"});
    ASSERT_TRUE(fs::exists(repository_ / "planned.mmd")) << run.out;
    const HostRun again =
        RunHost(repository_, "load planned.mmd\nsave again.mmd\n", {"build/bin/enginehost"});
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(fs::exists(repository_ / "again.mmd")) << again.out;
    EXPECT_EQ(bytes(repository_ / "planned.mmd"), bytes(repository_ / "again.mmd"));
    EXPECT_EQ(Count(again.out, "Cannot"), 0u) << again.out;
}

// The console page's batch line: the desktop's start batch loads the sample
// beside it and says so on the terminal.
TEST_F(GuideRecipes, TheStartBatchLoadsTheSampleBesideIt)
{
    const std::vector<std::string> block =
        PrintedBlock("docs/console.md", "build/bin/enginehost build/samples/desktop.bat");
    ASSERT_EQ(block.size(), 2u);
    const HostRun run = RunHost(repository_, "", Words(block[0]));
    const std::vector<std::string> lines = Lines(run.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "The sample project Stone.mmd is loaded. "), lines.end())
        << run.out;
    EXPECT_EQ(Count(run.out, "Cannot"), 0u) << run.out;
}

}  // namespace console_host_test
