// The console through the engine host: the program that loads the engine
// library as a host does, runs batch files or standard input and prints
// the terminal's text.

#include "ConsoleTestSupport.h"
#include "../scan/StoneContours.h"

#include "FreshProcess.h"
#include "api/EngineRegistries.h"
#include "document/Project.h"
#include "scan/ContourMarks.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using console_test::TempFolder;

namespace {

// What one run of the host left behind. HostTest::run fills it and the tests judge only this. The
// two output streams stay apart, so a test can demand an empty error text and still compare the
// terminal's lines exactly.
struct HostRun {
    // Exit codes lie in 0..255, so -1 cannot equal a code that a test expects. It stays when the
    // host was not started or the command did not exit normally.
    int status = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error
    // Kept apart instead of dropped, because FailedCommandsSayWhatAndWhy checks the path
    // separators in them.
    std::vector<std::string> imports;  // the start's "Import cutting ..." lines
};

class HostTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test's body from running, so a build without the host program
    // reports skipped tests, not failed ones.
    void SetUp() override
    {
        host_ = std::string(VT_BIN_DIR) + "/enginehost";
        if (::access(host_.c_str(), X_OK) != 0)
            GTEST_SKIP() << "no engine host at " << host_;
    }

    // Runs the host with the arguments (already quoted) and, when given,
    // a file on standard input.
    HostRun run(const std::string& arguments, const std::string& input = "", const std::string& environment = "")
    {
        // The name is fixed within the test's folder, so a second run in one test overwrites the
        // first one's errors. Each result therefore carries its own copy of the text.
        const std::string errors = dir_.file("stderr.txt");
        // The environment is a list of NAME=value words in front of the program, which the shell
        // sets for this command alone and not for itself or the test. The paths stand in single
        // quotes, so they must not hold one themselves.
        std::string command = environment + " '" + host_ + "' " + arguments + " 2>'" + errors + "'";
        // Without an input file the host sees the end of its input at once. Otherwise it would
        // inherit the test's own standard input and could wait on it.
        command += input.empty() ? " </dev/null" : " <'" + input + "'";
        HostRun result;
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) {
            ADD_FAILURE() << "cannot start " << command;
            return result;
        }
        std::string text;
        char buffer[4096];
        size_t n;
        // Reads up to the end of the stream before pclose. A host with more output than the pipe
        // holds would otherwise block or be cut off in mid-text.
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0)
            text.append(buffer, n);
        // pclose waits for the command to end and returns a wait status, not an exit code. The
        // code may be taken out of it only after a normal exit.
        const int status = ::pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        // The engine's start logs each cut plug-in of the program's Cuttings
        // folder; those lines are not the terminal text under test.
        std::istringstream lines(text);
        // rfind with position 0 can match only at the start of the line, so it is a prefix test.
        // Both vectors are lvalues of one type, so the conditional picks the vector itself and
        // push_back changes the result, not a copy.
        for (std::string line; std::getline(lines, line);)
            (line.rfind("Import cutting ", 0) != 0 ? result.lines : result.imports).push_back(line);
        // Read only after pclose, when the host has finished writing the file.
        std::ifstream err(errors);
        std::ostringstream all;
        all << err.rdbuf();
        result.errors = all.str();
        return result;
    }

    // Keeps the shell from splitting or expanding a path with spaces or special characters. A
    // single quote inside the path is not escaped.
    static std::string quoted(const std::string& path) { return "'" + path + "'"; }

    std::string host_;
    TempFolder dir_;
};

using Lines = std::vector<std::string>;

// The listings are checked by their total and by single lines at their borders, so a command added
// to or lost from either one moves the indexes and shows here.
TEST_F(HostTest, RunsABatchFileAndPrintsTheTerminal)
{
    const std::string batch = dir_.write("main.bat",
                                         "; help through the host\n"
                                         "? c\n"
                                         "? c /a\n"
                                         "ValueSet Prefix ValueAddF\n"
                                         "? /def Prefix\n"
                                         "nosuchcommand\n");
    const HostRun r = run(quoted(batch));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.errors);
    ASSERT_EQ(14u + 19u + 2u, r.lines.size());
    EXPECT_EQ("cls ", r.lines[0]);
    EXPECT_EQ("CollectDiamondForm ", r.lines[13]);
    EXPECT_EQ("cls ", r.lines[14]);
    EXPECT_EQ("cos x", r.lines[19]);
    EXPECT_EQ("CollectDiamondForm ", r.lines[32]);
    // /def puts the stored value ValueAddF in place of the argument, and help then finds the
    // command that begins with it.
    EXPECT_EQ("ValueAddFor Name From To [Step]", r.lines[33]);
    EXPECT_EQ("Command nosuchcommand not found.", r.lines[34]);
}

TEST_F(HostTest, CalledFilesRunAfterTheLinesThatFollowTheCall)
{
    const std::string called = dir_.write("three.bat", "first\nsecond\nthird\n");
    const std::string batch = dir_.write("main.bat", "call " + called + "\nhello\n");
    const HostRun r = run(quoted(batch));
    EXPECT_EQ(0, r.status);
    // hello stands after the call but is answered first: the called file's lines queue up behind
    // those already waiting, and keep their own order.
    EXPECT_EQ((Lines{"Command hello not found.", "Command first not found.", "Command second not found.",
                     "Command third not found."}),
              r.lines);
}

TEST_F(HostTest, RelativeNamesResolveInTheBatchFilesFolder)
{
    dir_.write("Sub/Inner.bat", "? ValueNex\n");
    const std::string batch = dir_.write("main.bat", "RunEx sub\\INNER.BAT\n");
    const HostRun r = run(quoted(batch));
    EXPECT_EQ((Lines{"ValueNext name"}), r.lines);
}

// In a fresh engine no value store exists yet: ValueAddFor does nothing
// until another value command has made it.
TEST_F(HostTest, ValueAddForNeedsTheStore)
{
    // ValueExist runs its first command when the value exists and its second when not. The first
    // check answers "cd path", as the first ValueAddFor made nothing. The same ValueAddFor line
    // works the second time, and the check answers "cls ".
    const std::string batch = dir_.write("main.bat",
                                         "ValueAddFor N 0 10 5\n"
                                         "RunCommands N\n"
                                         "ValueExist N \"? cls\" \"? cd\"\n"
                                         "ValueAddFor N 0 10 5\n"
                                         "ValueExist N \"? cls\" \"? cd\"\n");
    const HostRun r = run(quoted(batch));
    EXPECT_EQ((Lines{"cd path", "cls "}), r.lines);
}

// The runaway line is given up with everything it started; the next line
// runs.
TEST_F(HostTest, ASelfRunningFileStopsWithOneErrorLine)
{
    // The file runs itself twice, so each level doubles the work. If only the deepest call failed,
    // the second lines would go on branching at every level above it. Two output lines in all
    // prove that the whole tree was dropped.
    const std::string self = dir_.write("self.bat", "RunEx self.bat\nRunEx self.bat\n");
    const std::string input = dir_.write("input.txt", "RunEx " + self + "\n? SPDA\n");
    const HostRun r = run("", input);
    EXPECT_EQ(0, r.status);
    ASSERT_EQ(2u, r.lines.size());
    EXPECT_NE(std::string::npos, r.lines[0].find("nesting deeper than 32 levels"));
    EXPECT_EQ("SPDAction action", r.lines[1]);
}

TEST_F(HostTest, ReadsLinesFromStandardInput)
{
    // Two steps move L from a to c, so M becomes "; value c". The carriage return after c must be
    // gone, or it would show inside the brackets. The third step goes past the last value; the
    // copy of L then counts as not existing and ValueExist takes its second command. The line of
    // later.bat comes last although its call stands earlier, and the final input line runs without
    // a line end.
    const std::string input = dir_.write("input.txt",
                                         "ValueSet L a b c\r\n"
                                         "ValueNext L\n"
                                         "ValueNext L\n"
                                         "ValueMake M -text \"; value \" -p L\n"
                                         "CommonCommand add /def M\n"
                                         "call " + dir_.write("later.bat", "? RunC\n") + "\n"
                                         "CommonCommand\n"
                                         "ValueNext L\n"
                                         "ValueSet M -copy L\n"
                                         "ValueExist M \"? cls\" \"? cd\"");
    const HostRun r = run("", input);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.errors);
    EXPECT_EQ((Lines{"Common: <; value c>", "cd path", "RunCommands value"}), r.lines);
}

TEST_F(HostTest, ABatchFileThatCannotBeOpenedIsAnError)
{
    // A batch file that cannot be opened ends the host with code 1 and a message on standard
    // error. A command that fails inside a batch is reported on the terminal instead and leaves
    // the code at 0.
    const HostRun r = run(quoted(dir_.file("missing.bat")));
    EXPECT_EQ(1, r.status);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_NE(std::string::npos, r.errors.find("cannot open")) << r.errors;
}

TEST_F(HostTest, TheSampleStartBatchRuns)
{
    const HostRun r = run(quoted(std::string(VT_SOURCE_DIR) + "/samples/start.bat"));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.errors);
    // front() and back() are undefined on an empty vector, so the test has to stop here if nothing
    // was printed.
    ASSERT_FALSE(r.lines.empty());
    EXPECT_EQ("ValueSet name v0 [...]", r.lines.front());
    EXPECT_EQ("Command ValueSe not found.", r.lines.back());
    const Lines expected = {"Common: <; then 5>", "Common: <; and no more>", "Invalid parameters"};
    // The range leaves out the last line, which is checked above, and takes the three before it.
    // The lines between the first and these are not compared.
    EXPECT_EQ(expected, Lines(r.lines.end() - 4, r.lines.end() - 1));
}

}  // namespace

namespace {

// Input that would end the host (a list of two thousand million values, a
// file without line ends, numbers beyond int): each line gets its error
// and the host goes on to the last one.
TEST_F(HostTest, HostileLinesGetAnErrorEachAndTheHostLivesOn)
{
    // ValueSet L comes first because ValueAddFor does nothing before a value store exists, and its
    // error would then be missing. It prints nothing itself, so five input lines give four output
    // lines.
    const std::string input = dir_.write("input.txt",
                                         "ValueSet L\n"
                                         "ValueAddFor L 0 2000000000 1\n"
                                         "run /dev/zero\n"
                                         "alloc 99999999999\n"
                                         "? SPDA\n");
    const HostRun r = run("", input);
    EXPECT_EQ(0, r.status) << r.errors;
    ASSERT_EQ(4u, r.lines.size()) << r.errors;
    EXPECT_EQ("ValueAddFor: 2000000000 values are more than a list holds (1000000)", r.lines[0]);
    EXPECT_EQ("run: cannot read /dev/zero: it is not a regular file", r.lines[1]);
    EXPECT_EQ("alloc: bad size 99999999999", r.lines[2]);
    EXPECT_EQ("SPDAction action", r.lines[3]);
}

TEST_F(HostTest, AStandardInputLineBeyondTheLimitIsDroppedWithAnError)
{
    // The middle line is 3145728 bytes long, three times the limit. It must vanish as a whole with
    // a single message: if its tail were taken for new lines, more errors or commands would appear
    // between the two help texts.
    const std::string input =
        dir_.write("input.txt", "? cls\n" + std::string(3 * 1048576, 'x') + "\n? cd\n");
    const HostRun r = run("", input);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ((Lines{"cls ", "cd path"}), r.lines);
    EXPECT_EQ("enginehost: a line longer than 1048576 bytes is not run\n", r.errors);
}

}  // namespace

namespace {

// The engine library and the platform library below it both hold the
// settings store's code: the dynamic linker binds every use to one
// definition, so a process has one store and no save undoes another's.
TEST_F(HostTest, EveryLibraryUsesOneSettingsStore)
{
    // LD_DEBUG=bindings makes the dynamic linker log on standard error which library each symbol
    // is bound to. LD_BIND_NOW resolves them all at the start; with lazy binding a function that
    // is not called would leave no log line.
    const HostRun r = run("", dir_.write("input.txt", "? cls\n"), "LD_BIND_NOW=1 LD_DEBUG=bindings");
    // The linker's log gives symbols in their mangled form, so the search needs that form too.
    const std::string symbol = "_ZN8platform13RegistryStore3getENS_7RegRootE";
    std::istringstream lines(r.errors);
    std::vector<std::string> targets;
    for (std::string line; std::getline(lines, line);) {
        if (line.find(symbol) == std::string::npos)
            continue;
        // The target stands between " to " and the next colon: "binding file x [0] to y [0]:
        // normal symbol" yields "y [0]". The 4 is the length of " to ".
        const size_t to = line.find(" to ");
        ASSERT_NE(to, std::string::npos) << line;
        targets.push_back(line.substr(to + 4, line.find(':', to) - to - 4));
    }
    // With one binding or none the loop below would pass without comparing anything.
    ASSERT_GE(targets.size(), 2u) << "sysdeck and the engine library";
    for (const std::string& t : targets)
        EXPECT_EQ(t, targets[0]);
}

}  // namespace

// The batch is at its end as soon as the command has started its work, so the host has to wait for
// the worker and print its text before it exits. Nothing is loaded, hence 0 diamonds.
TEST_F(HostTest, AWorkerCommandsLastLineIsShownBeforeTheHostEnds)
{
    const std::string batch = dir_.write("collect.bat", "CollectDiamondForm\n");
    const HostRun r = run(quoted(batch));
    EXPECT_EQ(0, r.status);
    EXPECT_EQ((Lines{"Results: 0 diamonds"}), r.lines);
}

TEST_F(HostTest, FailedCommandsSayWhatAndWhy)
{
    const std::string junk = dir_.write("junk.ini", "no settings here\n");
    const std::string notPlugin = dir_.write("plain.so", "not a library\n");
    // The gear is the smallest 32-bit int, whose negation does not fit an int. It has to be
    // refused by the range check.
    const std::string broken = dir_.write("broken.asc", "GemCad 5.0\ng -2147483648 0\na 0 1 0\n");
    // The design is named without a folder and is found beside the ini file. The error about its
    // gear proves that the file was reached and read.
    const std::string design = dir_.write("design.ini", "[FileNames]\nSourceFile=broken.asc\n");
    const std::string batch = dir_.write("fail.bat", "LoadCutting nosuch.dll\n"
                                                     "LoadCutting " + notPlugin + "\n"
                                                     "LoadINICutting " + junk + "\n"
                                                     "LoadINICutting /dev/zero\n"
                                                     "LoadINICutting " + design + "\n"
                                                     "LoadINICutting nosuch.ini\n"
                                                     "setDefaultDiamond NoSuch\n");
    const HostRun r = run(quoted(batch));
    EXPECT_EQ(0, r.status);
    ASSERT_EQ(7u, r.lines.size()) << ::testing::PrintToString(r.lines);
    // Each row holds the start of a line and a piece that must occur somewhere in it, in the order
    // of the batch. The first shows nosuch.dll being looked for as nosuch.so. The empty piece in
    // the last row matches any text, so there only the start counts.
    const char* const expected[][2] = {
        {"Error: cannot load cutting plug-in '", "nosuch.so"},
        {"Error: cannot load cutting plug-in '", "plain.so"},
        {"Error: cannot load cutting '", "names no design"},
        {"Error: cannot load cutting '/dev/zero'", "names no design"},
        {"Error: cannot load cutting '", "gear -2147483648 is outside 1..65535"},
        {"Error: cannot load cutting '", "no such file"},
        {"Error: setDefaultDiamond: no cutting is registered as 'NoSuch'.", ""},
    };
    // The size was asserted to be 7, the number of rows, so the index stays inside the table.
    for (size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_EQ(0u, r.lines[i].rfind(expected[i][0], 0)) << r.lines[i];
        EXPECT_NE(std::string::npos, r.lines[i].find(expected[i][1])) << r.lines[i];
        EXPECT_EQ(std::string::npos, r.lines[i].find('\\')) << r.lines[i];
    }
    // The start's own lines name the plug-ins with one separator too.
    for (const std::string& line : r.imports)
        EXPECT_EQ(std::string::npos, line.find('\\')) << line;
}

TEST_F(HostTest, AProjectWithAnInclusionOpenAtTheEndIsFreed)
{
    // The bundled sample holds an inclusion; the host ends with it open.
    // Under the leak checker a lost object fails the run.
    const std::string input = dir_.write("in.txt", std::string("load ") + VT_SAMPLE_STONE + "\n");
    const HostRun r = run("", input);
    EXPECT_EQ(0, r.status) << r.errors;
    // The text can appear only in a build with the leak checker. In other builds the test still
    // checks the exit code and the loading.
    EXPECT_EQ(std::string::npos, r.errors.find("LeakSanitizer")) << r.errors;
    // If the load failed, no inclusion would be open at the end and the check for leaks would
    // prove nothing.
    for (const std::string& line : r.lines)
        EXPECT_EQ(std::string::npos, line.find("Cannot load")) << line;
}

// The project holding the series' contours.
std::string SaveSeriesProject(TempFolder& dir, const char* name, const stonecontours::SERIES& series)
{
    // The contours hang below the global root only for the save, while the series goes on owning
    // them. They must be unlinked before it is destroyed, or the root would keep pointers to freed
    // objects.
    for (const auto& contour : series.owned)
        LinkObjects(&ProcessObjectsRoot, contour.get());
    const std::string path = dir.file(name);
    // The result is kept and checked after the unlinking, so a failed save does not leave the
    // contours linked.
    const bool saved = SaveProject(path.c_str(), 0, 1);
    for (const auto& contour : series.owned)
        UnlinkObjects(&ProcessObjectsRoot, contour.get());
    EXPECT_TRUE(saved) << path;
    return path;
}

// A project of twelve box silhouettes as the photo step leaves them;
// dusty: one has a tip three pixels (about 0.01 mm) out on its top. The
// engine's types must be registered.
std::string WriteContourProject(TempFolder& dir, const char* name, bool dusty)
{
    stonecontours::SERIES series;
    // The views stand at 0, 15, up to 165 degrees, given in radians. The fifth, at 60 degrees,
    // gets 30 where the others get 40.
    for (int i = 0; i < 12; ++i)
        series.add(i * 15 * 3.14159265358979323846 / 180, i == 4 ? 30 : 40);
    // Points 320 to 324 of the eighth contour move by 1, 2, 3, 2 and 1 pixels, which forms the
    // tip. The other eleven stay as they were, so a count of 1 is expected.
    if (dusty)
        for (int k = 0; k < 5; ++k)
            series.owned[7]->points[static_cast<size_t>(320 + k)].y -= static_cast<int16_t>(3 - std::abs(k - 2));
    return SaveSeriesProject(dir, name, series);
}

// A project of twelve octagonal silhouettes, 15 degrees apart.
std::string WriteOctagonProject(TempFolder& dir, const char* name)
{
    stonecontours::SERIES series;
    // The second value runs from 100 to 111, so no two views are given the same one.
    for (int i = 0; i < 12; ++i)
        series.addOctagon(i * 15 * 3.14159265358979323846 / 180, 100 + i);
    return SaveSeriesProject(dir, name, series);
}

TEST_F(HostTest, ReconHeightsCountsTheDustOnTheContoursOfAProject)
{
    // The types are registered in a run of its own.
    VT_EXPECT_IN_FRESH_PROCESS({
        RegisterEngineLoaders();
        for (bool dusty : {false, true}) {
            // Both projects go through the same steps and differ only in the tip, so the change
            // from "dust on 0" to "dust on 1" can come from nothing else.
            const std::string project = WriteContourProject(dir_, dusty ? "dusty.mmd" : "clean.mmd", dusty);
            const std::string batch =
                dir_.write(dusty ? "dusty.bat" : "clean.bat", "load " + project + "\nReconHeights\n");
            const HostRun r = run(quoted(batch));
            EXPECT_EQ(0, r.status) << r.errors;
            const std::string expected =
                std::string("12 views (dust on ") + (dusty ? "1" : "0") + ", spikes or loops on 0)";
            // Counting the matching lines catches a command that printed nothing, which the check
            // inside the loop alone would let pass.
            int found = 0;
            for (const std::string& line : r.lines)
                if (line.rfind("ReconHeights: ", 0) == 0) {
                    ++found;
                    EXPECT_NE(std::string::npos, line.find(expected)) << line;
                }
            EXPECT_EQ(1, found) << dusty;
        }
        // The run ends without destructors: its folder goes here.
        std::filesystem::remove_all(dir_.path());
    });
}

TEST_F(HostTest, MarkContourFeaturesReducesTheOutlinesOfALoadedProject)
{
    // The project is written in the fresh process and loaded by the host in another one, so the
    // outlines reach the command only through the saved file.
    VT_EXPECT_IN_FRESH_PROCESS({
        RegisterEngineLoaders();
        const std::string project = WriteOctagonProject(dir_, "octagons.mmd");
        const std::string batch = dir_.write("features.bat", "load " + project + "\nMarkContourFeatures 0.5\n");
        const HostRun r = run(quoted(batch));
        EXPECT_EQ(0, r.status) << r.errors;
        int found = 0;
        for (const std::string& line : r.lines)
            if (line.rfind("MarkContourFeatures: ", 0) == 0) {
                ++found;
                EXPECT_NE(std::string::npos, line.find(" features on 12 contours")) << line;
            }
        EXPECT_EQ(1, found) << ::testing::PrintToString(r.lines);
        std::filesystem::remove_all(dir_.path());
    });
}

TEST_F(HostTest, MarkContourProfileSegmentsTheOutlinesOfALoadedProject)
{
    // The series is built here and not by WriteOctagonProject, because its contours are needed
    // after the save to count the corners.
    VT_EXPECT_IN_FRESH_PROCESS({
        RegisterEngineLoaders();
        stonecontours::SERIES series;
        for (int i = 0; i < 12; ++i)
            series.addOctagon(i * 15 * 3.14159265358979323846 / 180, 100 + i);
        const std::string project = SaveSeriesProject(dir_, "profiles.mmd", series);
        // The corners the segmenter gives each saved profile here, in this process.
        size_t corners = 0;
        for (const auto& contour : series.owned) {
            // The marking comes after the save, so the file does not hold these corners and the
            // host has to find them itself. Equal totals show that the outlines came through
            // saving and loading with the same corners.
            EXPECT_TRUE(markContourProfile(*contour, 0));
            corners += contour->angleList.size();
        }
        EXPECT_GT(corners, 12u * 4);
        const std::string batch = dir_.write("profile.bat", "load " + project + "\nMarkContourProfile breaks\n");
        const HostRun r = run(quoted(batch));
        EXPECT_EQ(0, r.status) << r.errors;
        const std::string expected =
            "MarkContourProfile: 12 of 12 contours marked, " + std::to_string(corners) + " corners";
        int found = 0;
        for (const std::string& line : r.lines)
            if (line.rfind("MarkContourProfile: ", 0) == 0) {
                ++found;
                EXPECT_EQ(expected, line);
            }
        EXPECT_EQ(1, found) << ::testing::PrintToString(r.lines);
        std::filesystem::remove_all(dir_.path());
    });
}
