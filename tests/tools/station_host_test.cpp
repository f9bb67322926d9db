// The engine host's console on the shipped simulated station, typed into
// while it runs: the holder control started from a fresh folder with only
// what ships beside the program.

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace station_host_test {

namespace fs = std::filesystem;

const std::string kConsoleHost = std::string(VT_BIN_DIR) + "/enginehost";

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A host in folder without a display whose console gets the lines typed
// and stays open until the printed text holds until (or a minute passes).
std::string TypeUntil(const fs::path& folder, const std::string& lines, const std::string& until)
{
    const fs::path output = folder / "printed.txt";
    int typed[2];
    if (::pipe(typed) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(typed[1]);
        if (::chdir(folder.c_str()) != 0 || ::dup2(typed[0], 0) < 0)
            ::_exit(126);
        ::unsetenv("DISPLAY");
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        if (!std::freopen(output.c_str(), "w", stdout) || ::dup2(::fileno(stdout), 2) < 0)
            ::_exit(126);
        ::execl(kConsoleHost.c_str(), kConsoleHost.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(typed[0]);
    const ssize_t written = ::write(typed[1], lines.data(), lines.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (written == static_cast<ssize_t>(lines.size()) && std::chrono::steady_clock::now() < end &&
           ReadAll(output).find(until) == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::close(typed[1]);  // the console's end: the host exits
    // Within a minute, its threads ended: a host still running is stopped
    // and the test fails.
    int status = 0;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the host did not exit at the console's end";
    } else {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the host ended with status " << status;
    }
    const std::string printed = ReadAll(output);
    EXPECT_EQ(printed.find("did not end its task"), std::string::npos) << printed;
    return printed;
}

class StationHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::access(kConsoleHost.c_str(), X_OK) != 0)
            GTEST_SKIP() << "no engine host at " << kConsoleHost;
        root_ = fs::path(folder_.path());
    }

    vt_test::TempFolder folder_;
    fs::path root_;
};

// The shipped reference contours load from beside the program: the control
// starts enabled and runs its first check about ten seconds later.
TEST_F(StationHost, TheHolderControlLoadsTheShippedContoursAndRunsItsChecks)
{
    const std::string out =
        TypeUntil(root_, "NorvetPolishHardwareControl /interval 150 /displaylog\n", "Unscheduled status:");
    EXPECT_EQ(out.find("required correct contours"), std::string::npos) << out;
    EXPECT_NE(out.find("Unscheduled #0 (750.0 sec)"), std::string::npos) << out;
    EXPECT_NE(out.find("Unscheduled status:"), std::string::npos) << out;
    const std::string log = ReadAll(root_ / "data" / "Vitrel" / "HolderHeight.log");
    EXPECT_NE(log.find("Start program. Hardware holder control enabled. Contours 5."), std::string::npos) << log;
}

// Without the file the message says how to make it.
TEST_F(StationHost, AMissingContourFileIsNamedWithHowToMakeIt)
{
    const std::string out = TypeUntil(
        root_, "NorvetPolishHardwareControl /source Missing.mmd /interval 150\n", "(or name another with /source)");
    EXPECT_NE(out.find("Norvet Polish Hardware Control required correct contours in file Missing.mmd."),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("To make them, empty the holder, turn it to 0 and save its contour photos, with their "
                       "placements, as the project Missing.mmd"),
              std::string::npos)
        << out;
}

}  // namespace station_host_test
