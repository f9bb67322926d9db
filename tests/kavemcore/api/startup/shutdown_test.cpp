// Shutting the engine down while it has had a screen. Each case runs in a
// child process: nothing restarts the loop once it is stopped.

#include "ScreenTestSupport.h"

#include "api/EngineStart.h"
#include "mainlib/ScreenLock.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
