// The task queue (AddTask, AddCommand, NextCommand, ShowTaskList) and the
// file waits (WaitForFile).

#include "../ui/desktop/TerminalTestSupport.h"

#include "C/Thread/Thread.h"
#include "mainlib/TaskQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace terminal_test;

// One step of indentation in ShowTaskList: a queued task is one step in and its commands are two,
// while the commands of the current task are one step in.
const std::string kTab = "        ";

// The queue and the current task belong to the process, so both are emptied before and after each
// test. TearDown stops the threads before it drains, so that no wait can post a command into a
// queue that has just been emptied.
class TaskQueueTest : public TerminalTest {
protected:
    void SetUp() override
    {
        TerminalTest::SetUp();
        Drain();
    }
    void TearDown() override
    {
        // The engine's shut-down step: waits still going end, and every
        // worker has ended before the queues they posted to go.
        StopEngineThreads();
        Drain();
        TerminalTest::TearDown();
    }

    // Runs whatever is queued and clears the current task.
    static void Drain()
    {
        // A task may queue further tasks while it runs, so the count is asked for again on each
        // round.
        while (GetQueuedTaskCount() > 0)
            RunNextBatchTask();
        // The queue is empty now, and running the next task on an empty queue clears the current
        // one.
        RunNextBatchTask();
        // The tasks just run have recorded calls and may have printed, so both records are cleared
        // last.
        Calls().clear();
        ClearTerminal();
    }

    TempFolder files_;
};

TEST_F(TaskQueueTest, ABatchFileWaitsAsOneTaskAndRunsWithItsPathPushed)
{
    // The file mixes line ends and has a comment, a blank line, a line continued with a backslash
    // and a tab. Three commands come out of it, each word followed by a space. The joined line
    // keeps the spaces from both sides of the break, one and two, which makes three before
    // "joined".
    const std::string path = files_.write("three.bat", "echo one\r\n; a comment\necho two \\\n  joined\n\necho\tthree");
    Run("AddTask " + path);
    EXPECT_EQ(GetQueuedTaskCount(), 1);
    Run("ShowTaskList");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Future tasks: 1", kTab + "Task: " + path, kTab + kTab + "echo one ",
                                                 kTab + kTab + "echo two   joined ", kTab + kTab + "echo three "}));
    EXPECT_TRUE(Calls().empty());

    ClearTerminal();
    Run("NextCommand");
    EXPECT_EQ(Calls(), (std::vector<Call>{{{"echo", "one"}, path},
                                          {{"echo", "two", "joined"}, path},
                                          {{"echo", "three"}, path}}));
    EXPECT_EQ(GetPushedPath(), nullptr);
    EXPECT_EQ(GetQueuedTaskCount(), 0);
    // A task that has run stays the current one, and is still listed, until the next NextCommand.
    Run("ShowTaskList");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Current task: " + path, kTab + "echo one ",
                                                 kTab + "echo two   joined ", kTab + "echo three "}));
}

TEST_F(TaskQueueTest, ARelativeFileIsFoundBesideTheProgramAndANameMayBeGiven)
{
    TempFolder program;
    // The program folder is set through the environment for the length of this test, so the
    // relative name is looked up there.
    ScopedEnv programDir("VT_PROGRAM_DIR", program.path());
    program.write("Jobs/list.bat", "echo x\n");
    Run("AddTask jobs\\LIST.BAT named");
    ASSERT_EQ(GetQueuedTaskCount(), 1);
    const BATCH_TASK* task = GetQueuedTask(0);
    EXPECT_STREQ(task->name(), "named");
    // The file is found although its case and slash differ from those on disk, but the task keeps
    // the path as it was typed.
    EXPECT_EQ(std::string(task->path()), program.path() + "/jobs\\LIST.BAT");
    ASSERT_EQ(task->commandCount(), 1);
    EXPECT_STREQ(task->command(0), "echo x ");
}

TEST_F(TaskQueueTest, AFileThatCannotBeReadGivesATaskWithoutCommands)
{
    const std::string missing = files_.file("missing.bat");
    // An unreadable file is not reported: the task is queued without commands, named after its
    // path, and becomes the current one when its turn comes.
    Run("AddTask " + missing);
    ASSERT_EQ(GetQueuedTaskCount(), 1);
    EXPECT_STREQ(GetQueuedTask(0)->path(), missing.c_str());
    EXPECT_EQ(GetQueuedTask(0)->commandCount(), 0);
    Run("NextCommand");
    EXPECT_TRUE(Calls().empty());
    EXPECT_STREQ(GetCurrentBatchTask()->name(), missing.c_str());
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TaskQueueTest, AQuotedCommandMakesATaskOfOneLine)
{
    Run("AddCommand \"echo two words\"");
    Run("ShowTaskList");
    // The quoted text is kept as it stands, without the closing space that the lines of a batch
    // file get.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Future tasks: 1", kTab + "Task: Command", kTab + kTab + "echo two words"}));
    EXPECT_STREQ(GetQueuedTask(0)->path(), "");
    Run("NextCommand");
    // No batch file: no path is pushed.
    EXPECT_EQ(Calls(), (std::vector<Call>{{{"echo", "two", "words"}, ""}}));
    // A null command is accepted and gives a task with no lines.
    AddCommandTask(nullptr);
    EXPECT_EQ(GetQueuedTask(0)->commandCount(), 0);
}

TEST_F(TaskQueueTest, NextCommandOnAnEmptyQueueOnlyClearsTheCurrentTask)
{
    Run("AddCommand \"echo a\"");
    Run("NextCommand");
    ASSERT_NE(GetCurrentBatchTask(), nullptr);
    Calls().clear();
    Run("NextCommand");
    EXPECT_EQ(GetCurrentBatchTask(), nullptr);
    EXPECT_TRUE(Calls().empty());
    Run("ShowTaskList");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TaskQueueTest, ANextCommandAsATasksLastLineStartsTheNextTaskAtOnce)
{
    const std::string first = files_.write("first.bat", "echo a\nNextCommand\n");
    const std::string second = files_.write("second.bat", "echo b\nAddCommand \"echo c\"\n");
    Run("AddTask " + first);
    Run("AddTask " + second + " second");
    Run("NextCommand");
    // The second task runs inside the last line of the first, and its call still carries its own
    // path, not that of the first. The task it adds is left in the queue, because nothing asks for
    // a further one.
    EXPECT_EQ(Calls(), (std::vector<Call>{{{"echo", "a"}, first}, {{"echo", "b"}, second}}));
    EXPECT_EQ(GetPushedPath(), nullptr);
    EXPECT_STREQ(GetCurrentBatchTask()->name(), "second");
    ASSERT_EQ(GetQueuedTaskCount(), 1);
    EXPECT_STREQ(GetQueuedTask(0)->name(), "Command");
}

TEST_F(TaskQueueTest, TasksRunInTheOrderTheyCame)
{
    for (const char* c : {"\"echo 1\"", "\"echo 2\"", "\"echo 3\""})
        Run(std::string("AddCommand ") + c);
    Run("ShowTaskList");
    EXPECT_EQ(Texts().front(), "Future tasks: 3");
    for (int i = 0; i < 3; ++i)
        Run("NextCommand");
    // Each NextCommand takes one task from the front of the queue, so three calls are needed.
    EXPECT_EQ(CalledWords(), (Words{"echo 1", "echo 2", "echo 3"}));
}

// ---- File waits ----------------------------------------------------------------------------------------

TEST_F(TaskQueueTest, AWaitOnAnExistingFileRunsItsCommandOnALaterTurn)
{
    const std::string file = files_.write("ready.txt", "x");
    Run("WaitForFile " + file + " \"echo found it\"");
    // Even with the file in place nothing runs inside the command itself; the call comes later,
    // while RunUntil keeps the loop going.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(RunUntil([] { return !Calls().empty(); }, 5000));
    EXPECT_EQ(CalledWords(), (Words{"echo found it"}));
}

TEST_F(TaskQueueTest, AWaitOnAMissingFileRunsItsCommandOnceTheFileAppears)
{
    const std::string file = files_.file("later.txt");
    Run("WaitForFile " + file + " \"echo appeared\"");
    // This wait is meant to run out: 150 ms without a call shows that the command is held back
    // while the file is missing.
    EXPECT_FALSE(RunUntil([] { return !Calls().empty(); }, 150));
    files_.write("later.txt", "x");
    EXPECT_TRUE(RunUntil([] { return !Calls().empty(); }, 5000));
    EXPECT_EQ(CalledWords(), (Words{"echo appeared"}));
    // The loop goes on for another 50 ms, so that a second run of the command would show up in the
    // count.
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(Calls().size(), 1u);
}

TEST_F(TaskQueueTest, StoppingTheEngineThreadsEndsAWaitThatIsStillGoing)
{
    Run("WaitForFile " + files_.file("never.txt") + " \"echo never\"");
    Run("WaitForFile " + files_.file("never2.txt") + " \"echo never\"");
    StopEngineThreads();
    // The awaited file appears only after the stop. A wait that was still alive would find it and
    // run its command within the next 100 ms.
    files_.write("never.txt", "x");
    EXPECT_FALSE(RunUntil([] { return !Calls().empty(); }, 100));

    // Waits started afterwards work as before.
    const std::string file = files_.write("after.txt", "x");
    Run("WaitForFile " + file + " \"echo after\"");
    EXPECT_TRUE(RunUntil([] { return !Calls().empty(); }, 5000));
    EXPECT_EQ(CalledWords(), (Words{"echo after"}));
}

}  // namespace
