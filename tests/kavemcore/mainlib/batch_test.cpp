// Batch files (`run`, `RunEx`, `call`, the start-batch runner), the script
// path stack, lines run at once or deferred, and the nesting limit.

#include "ConsoleTestSupport.h"

#include "api/FileManager.h"
#include "mainlib/SystemServices.h"

#include <algorithm>

using console_test::Calls;
using console_test::ConsoleTest;
using console_test::TempFolder;
using console_test::Words;

namespace {

// The pushed path each time the command "gon" ran ("<none>" when empty).
std::vector<std::string> gPaths;

int RecordPath(int, char**)
{
    const char* top = GetPushedPath();
    gPaths.emplace_back(top ? top : "<none>");
    return 0;
}

std::string WithBackslashes(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

class BatchTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        savedGon_ = FindConsoleCommand("gon")->handler;
        BindCommandHandler("gon", &RecordPath);
        gPaths.clear();
    }
    void TearDown() override
    {
        BindCommandHandler("gon", savedGon_);
        ConsoleTest::TearDown();
    }

    // The words of every recorded call after the command name.
    static std::vector<std::string> Echoed()
    {
        std::vector<std::string> out;
        for (const Words& w : Calls()) {
            std::string line;
            for (size_t i = 1; i < w.size(); ++i)
                line += (i > 1 ? " " : "") + w[i];
            out.push_back(line);
        }
        return out;
    }

    TempFolder dir_;

private:
    COMMAND_HANDLER savedGon_ = nullptr;
};

TEST_F(BatchTest, RunJoinsContinuedLinesAndRunsEachLineAtOnce)
{
    const std::string path = dir_.write("lines.bat",
                                        ";skipped comment\n"
                                        "ValueSet RunA one\n"
                                        "echo /def RunA \\\n"
                                        "  joined\n"
                                        "\n"
                                        "   \t \n"
                                        "ValueSet RunA two\r\n"
                                        "echo /def RunA\n"
                                        "echo \"a\tb\"\n"
                                        "  ; blank-led comment runs the comment command\n"
                                        "  ;word\n"
                                        "echo last line without line end");
    Run("run " + path);
    EXPECT_EQ((std::vector<std::string>{"one joined", "two", "a b", "last line without line end"}), Echoed());
    EXPECT_EQ((std::vector<std::string>{"Command ;word not found."}), Output());
    EXPECT_EQ("<none>", GetPushedPath() ? GetPushedPath() : "<none>");
}

TEST_F(BatchTest, ScriptNamesTakeBackslashesAndAnyCase)
{
    dir_.write("Sub/Mixed.Bat", "echo found\n");
    Run("run " + WithBackslashes(dir_.file("sub/MIXED.bat")));
    Run("ValueSet RunName " + dir_.file("Sub/mixed.bat"));
    Run("run -p RunName");
    Run("RunEx -p RunName");
    Run("run -p NoSuchList");
    EXPECT_EQ((std::vector<std::string>{"found", "found", "found"}), Echoed());
    EXPECT_EQ((std::vector<std::string>{"run: cannot read : no file is named"}), Output());
}

TEST_F(BatchTest, RunExResolvesAgainstThePushedPathAndPushesTheFile)
{
    const std::string main = dir_.write("main.bat",
                                        "gon\n"
                                        "RunEx sub\\inner.bat\n"
                                        "gon\n");
    dir_.write("sub/inner.bat", "gon\n");
    Run("RunEx " + main);
    ASSERT_EQ(3u, gPaths.size());
    EXPECT_EQ(main, gPaths[0]);
    EXPECT_EQ(dir_.path() + "/sub/inner.bat", gPaths[1]);
    EXPECT_EQ(main, gPaths[2]);
    EXPECT_EQ(nullptr, GetPushedPath());

    // A relative name resolves in the folder of the pushed path.
    PushScriptPath((dir_.path() + "\\any.bat").c_str());
    Run("RunEx main.bat");
    EXPECT_EQ(6u, gPaths.size());
    EXPECT_EQ(dir_.path() + "\\any.bat", std::string(GetPushedPath()));
    PopScriptPath();
    EXPECT_TRUE(Output().empty());
}

TEST_F(BatchTest, RunScriptFileRunsAtOnceWithoutPushing)
{
    const std::string path = dir_.write("start.bat",
                                        "gon\n"
                                        "echo continued \\  \n"
                                        "line\n");
    RunScriptFile(path.c_str());
    EXPECT_EQ((std::vector<std::string>{"<none>"}), gPaths);
    EXPECT_EQ((std::vector<std::string>{"continued line"}), Echoed());
}

TEST_F(BatchTest, FilesThatCannotBeOpenedRunNothingAndSayWhy)
{
    const std::string missing = dir_.file("missing.bat");
    Run("run " + missing);
    Run("RunEx " + missing);
    Run("call " + missing);
    Run("run C:\\missing.bat");
    Run("run " + dir_.path());
    RunScriptFile(missing.c_str());
    RunScriptFile(nullptr);
    EXPECT_EQ(0, RunUntilIdle());
    EXPECT_EQ((std::vector<std::string>{"run: cannot read " + missing + ": there is no such file",
                                        "RunEx: cannot read " + missing + ": there is no such file",
                                        "call: cannot read " + missing + ": there is no such file",
                                        "run: cannot read C:\\missing.bat: drive letters have no meaning here",
                                        "run: cannot read " + dir_.path() + ": it is a folder"}),
              Output());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(nullptr, GetPushedPath());
}

TEST_F(BatchTest, CallQueuesTheFileBehindTheCurrentLine)
{
    const std::string path = dir_.write("three.bat",
                                        "echo 1\n"
                                        "gon\n"
                                        "echo 3\n");
    Run("call " + path);
    Run("echo now");
    EXPECT_EQ((std::vector<std::string>{"now"}), Echoed());
    EXPECT_TRUE(gPaths.empty());
    RunUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"now", "1", "3"}), Echoed());
    EXPECT_EQ((std::vector<std::string>{path}), gPaths);
    EXPECT_EQ(nullptr, GetPushedPath());
}

TEST_F(BatchTest, CallInsideACalledFileRunsAfterTheOuterFile)
{
    const std::string inner = dir_.write("inner.bat", "echo inner\n");
    const std::string outer = dir_.write("outer.bat", "echo a\ncall " + inner + "\necho b\n");
    Run("call " + outer);
    RunUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"a", "b", "inner"}), Echoed());
    EXPECT_EQ(nullptr, GetPushedPath());
}

TEST_F(BatchTest, DeferredLinesRunOnALaterTurn)
{
    RunCommandLine("echo later", 1);
    Run("echo now");
    RunUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"now", "later"}), Echoed());
}

TEST_F(BatchTest, KavemCommandLineRunsOneLineAtOnce)
{
    Kavem::FileManager::KavemCommandLine("echo from host");
    Kavem::FileManager::KavemCommandLine(nullptr);
    EXPECT_EQ((std::vector<std::string>{"from host"}), Echoed());
    EXPECT_EQ(0, RunUntilIdle());
}

TEST_F(BatchTest, PathStackCommands)
{
    Run("PopPath");
    EXPECT_EQ(nullptr, GetPushedPath());

    Run("PushPath");
    char program[SCRIPT_PATH_SIZE];
    ASSERT_GT(GetProgramFileName(program, sizeof program), 0);
    ASSERT_NE(nullptr, GetPushedPath());
    EXPECT_STREQ(program, GetPushedPath());
    Run("PopPath");

    Run("PushPath Data\\a.bat");
    Run("PushPath");
    EXPECT_STREQ("Data\\a.bat", GetPushedPath());
    Run("PopPath");
    EXPECT_STREQ("Data\\a.bat", GetPushedPath());
    Run("PopPath");
    EXPECT_EQ(nullptr, GetPushedPath());
    EXPECT_TRUE(Output().empty());
}

// A file that runs itself stops at the nesting limit with one error line,
// also when each level would run it twice.
TEST_F(BatchTest, SelfRunningFilesStopAtTheNestingLimit)
{
    const std::string once = dir_.write("once.bat", "echo level\nRunEx once.bat\n");
    const std::string twice = dir_.write("twice.bat", "run " + dir_.file("twice.bat") + "\nrun " +
                                                          dir_.file("twice.bat") + "\necho never\n");
    Run("RunEx " + once);
    std::vector<std::string> out = Output();
    ASSERT_EQ(1u, out.size());
    EXPECT_NE(std::string::npos, out[0].find("nesting deeper than 32 levels")) << out[0];
    EXPECT_EQ(static_cast<size_t>(MAX_COMMAND_NESTING - 1), Calls().size());
    EXPECT_EQ(nullptr, GetPushedPath());

    ClearTerminal();
    Calls().clear();
    Run("run " + twice);
    EXPECT_EQ(1u, Output().size());
    EXPECT_TRUE(Calls().empty());

    // The next line runs normally.
    Run("echo after");
    EXPECT_EQ((std::vector<std::string>{"after"}), Echoed());
}

TEST_F(BatchTest, ValueSetThatRebuildsItselfStops)
{
    Run("ValueSet Loop \"-p Loop\"");
    ASSERT_EQ("-p Loop", Value("Loop"));
    Run("ValueSet Loop -p Loop");
    EXPECT_EQ(1u, Output().size());
    EXPECT_EQ("-p Loop", Value("Loop"));
}

}  // namespace
