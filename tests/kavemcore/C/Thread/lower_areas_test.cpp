// The glue and the threads linked without any area above them: the
// routines the higher areas install have sound defaults.
#include "C/Thread/Thread.h"
#include "C/Thread/ThreadPool.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Print.h"
#include "platform/System.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The exception leaves the task routine, so the thread itself has to catch it; uncaught, it would
// end the process.
int ThrowEngineError(void*)
{
    throw _ErrorState(ERROR_CLASS_ENGINE);
}

int Seven()
{
    return 7;
}

TEST(LowerAreas, ErrorsGoToStandardErrorWithoutTheTerminal)
{
    EXPECT_EQ(GetErrorPrintFunction(), &PrintToStandardError);
    testing::internal::CaptureStderr();
    {
        // The thread is waited for and destroyed before the captured text is read, so the message
        // is complete by then.
        Thread thread("Alone");
        thread.setTask(&ThrowEngineError, nullptr);
        thread.start();
        ASSERT_NE(thread.wait(5000), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error in handled thread: Alone.\n");
}

TEST(LowerAreas, SettingTheErrorPrinterToNullRestoresTheDefault)
{
    SetErrorPrintFunction(&PrintNothing);
    EXPECT_EQ(GetErrorPrintFunction(), &PrintNothing);
    SetErrorPrintFunction(nullptr);
    EXPECT_EQ(GetErrorPrintFunction(), &PrintToStandardError);
}

TEST(LowerAreas, PoolsSizeThemselvesByTheInstalledThreadCount)
{
    const int processors = static_cast<int>(platform::processorCount());
    // A processor count of 0 is replaced by 1, so a pool's default size never becomes negative.
    EXPECT_EQ(ProcessorThreadCount(), processors > 0 ? processors : 1);
    {
        ThreadPool pool("Default", -1);
        EXPECT_EQ(pool.getCount(), ProcessorThreadCount() - 1);
    }
    SetThreadCountFunction(&Seven);
    {
        ThreadPool pool("Seven", -1);
        // The caller counts as one of the seven threads, which leaves six for the pool.
        EXPECT_EQ(pool.getCount(), 6);
    }
    // The installed function is global; null brings back the default for what runs later.
    SetThreadCountFunction(nullptr);
    ThreadPool pool("Again", -1);
    EXPECT_EQ(pool.getCount(), ProcessorThreadCount() - 1);
}

}  // namespace
