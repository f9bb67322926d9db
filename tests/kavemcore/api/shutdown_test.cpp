// Shutting the engine down while it has had a screen. Each case runs in a
// child process: nothing restarts the loop once it is stopped.

#include "ScreenTestSupport.h"

#include "api/EngineStart.h"
#include "Device/ManualTools.h"
#include "document/Layer.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/ScreenLock.h"
#include "glue_vc/Print.h"
#include "C/Thread/Thread.h"
#include "scan/HolderControl.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

class ShutdownTest : public screen_test::ScreenTest {};

TEST_F(ShutdownTest, TheScreenIsReleasedAndTheLoopStopped)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LockReadyScreen();
            UnlockScreen();
            ShutdownEngine();
            CHILD_CHECK(GetPrintFunction() == &PrintNothing);
            CHILD_CHECK(LockScreen() == 0);
            CHILD_CHECK(SURFACE_CHANGED_EVENT.GetState() == 0);
            int ran = 0;
            PostCallEx([](void* n) { ++*static_cast<int*>(n); }, nullptr, &ran, 0);
            CHILD_CHECK(RunTurns(10) == 0);
            CHILD_CHECK(ran == 0);
            // A second shutdown, and the library's unload after it, find
            // nothing left to stop.
            ShutdownEngine();
            EndEngineWork();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A computation that runs until it is cancelled.
std::atomic<int> gStage{0};  // 1 running, 2 cancelled, 3 released
class UntilCancelled : public MANUAL_TOOLS_COMPUTATION {
public:
    void cancel() override { cancelled_.store(true); }
    void run() override
    {
        gStage.store(1);
        while (!cancelled_.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gStage.store(2);
    }
    OBJECT* result() override { return nullptr; }
    void release() override
    {
        gStage.store(3);
        delete this;
    }

private:
    std::atomic<bool> cancelled_{false};
};

// The child: a job's computation runs when the engine shuts down.
void ShutDownWhileAComputationRuns()
{
    RegisterRunOnMainThreadHandler();
    SetManualToolsMaker([](OBJECT*, OBJECT*) -> MANUAL_TOOLS_COMPUTATION* { return new UntilCancelled; });
    OBJECT_LAYER edited;
    OBJECT_LAYER moved;
    GetManualToolsWorker()->post(&edited, &moved, nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gStage.load() != 1 && std::chrono::steady_clock::now() < end) {
        RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CHILD_CHECK(gStage.load() == 1);
    ShutdownEngine();
    // Cancelled, and released on the main thread before the loop stopped.
    CHILD_CHECK(gStage.load() == 3);
    std::exit(0);
}

TEST_F(ShutdownTest, TheManualToolsWorkerIsStoppedWhileItsComputationRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ShutDownWhileAComputationRuns(), ::testing::ExitedWithCode(0), "");
}

// The child: the holder control runs when the engine's work ends. Its
// thread waits on a wake of its own, so the end stops it: no thread
// outlives the engine into the library's unload.
void EndEngineWorkWhileTheHolderControlRuns(const std::string& folder)
{
    RegisterRunOnMainThreadHandler();
    std::filesystem::current_path(folder);  // the control's log goes there
    std::string source = folder + "/none.mmd";
    char name[] = "NorvetPolishHardwareControl", nolight[] = "/nolight", key[] = "/source";
    char* argv[] = {name, nolight, key, source.data()};
    NorvetPolishHardwareControl(4, argv);
    CHILD_CHECK(IsHolderControlRunning());
    EndEngineWork();
    CHILD_CHECK(!IsHolderControlRunning());
    CHILD_CHECK(StopEngineThreadsWithin(0) == 0);
    std::exit(0);
}

TEST_F(ShutdownTest, TheHolderControlEndsWithTheEngine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vt_test::TempFolder folder;
    EXPECT_EXIT(EndEngineWorkWhileTheHolderControlRuns(folder.path()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
