/*
 * Checks that processor faults inside CallGuarded arrive as _ErrorState exceptions, and that
 * faults outside a guard end the process with a crash report. The fixture loads a module whose
 * entries fault on demand; Guarded turns the thrown error into a return value, and Snapshot reads
 * the processor record it points to. The record and the call stack are kept both per thread and
 * shared, so the shared copies are compared only where a single thread faults, and the threaded
 * tests rely on each thread's own.
 */
#include "GlueTestSupport.h"
#include "PrintCapture.h"
#include "glue_vc/Fault.h"
#include "mainlib/EngineError.h"
#include "mainlib/SystemServices.h"
#include "glue_vc/CallStack.h"
#include "glue_vc/Print.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <barrier>
#include <thread>

namespace {

// The entries of the faulting test module.
class FaultModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Lives until SetUp returns, so the program folder is switched only while the module is
        // loaded and its entries are looked up.
        ModuleFolder folder;
        module_ = LoadModule("GlueFaultModule.dll");
        ASSERT_NE(module_, nullptr);
        faultNull_ = reinterpret_cast<int (*)(int*)>(GetModuleProc(module_, "FaultNull"));
        faultDivide_ = reinterpret_cast<int (*)(int, int)>(GetModuleProc(module_, "FaultDivide"));
        faultIllegal_ = reinterpret_cast<void (*)()>(GetModuleProc(module_, "FaultIllegal"));
        faultRecurse_ = reinterpret_cast<int (*)(int)>(GetModuleProc(module_, "FaultRecurse"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test calls a null
        // entry.
        ASSERT_TRUE(faultNull_ && faultDivide_ && faultIllegal_ && faultRecurse_);
    }
    void TearDown() override { FreeModule(module_); }

    // The error a guarded call throws; code 0 when it throws none.
    template <class F>
    static _ErrorState Guarded(F&& f)
    {
        // Only _ErrorState is caught here; an exception of another type goes on to the caller.
        try {
            CallGuarded(f);
        } catch (const _ErrorState& e) {
            return e;
        }
        return _ErrorState(0);
    }

    static const PROCESSOR_STATE& Snapshot(const _ErrorState& e)
    {
        // Copying an _ErrorState copies only this pointer. The record belongs to the faulting
        // thread, so read it on that thread before it faults again.
        return *static_cast<const PROCESSOR_STATE*>(e.details);
    }

    DllModule* module_ = nullptr;
    int (*faultNull_)(int*) = nullptr;
    int (*faultDivide_)(int, int) = nullptr;
    void (*faultIllegal_)() = nullptr;
    int (*faultRecurse_)(int) = nullptr;
};

TEST_F(FaultModule, NullDereferenceArrivesAsAccessViolation)
{
    const _ErrorState e = Guarded([this] { faultNull_(nullptr); });
    EXPECT_EQ(e.code, ERROR_PROCESSOR_FAULT);
    // This compares addresses: the error must point at the thread's own record, not at the shared
    // one.
    ASSERT_EQ(e.details, ThreadProcessorSnapshot());
    const PROCESSOR_STATE& s = Snapshot(e);
    // The shared record holds the same fault while no other thread faults.
    EXPECT_EQ(std::memcmp(&s, &ProcessorSnapshot, sizeof s), 0);
    EXPECT_EQ(s.code, ERROR_PROCESSOR_FAULT);
    // Faults are numbered as x86 vectors. An invalid memory access is reported as 13, general
    // protection, although the processor itself raises 14 for an unmapped page.
    EXPECT_EQ(s.faultNumber, 13u);
    for (uint32_t word : e.reserved) {
        EXPECT_EQ(word, 0u);
    }
#if defined(__x86_64__)
    // The faulting instruction lies in the entry.
    const uint32_t entry = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(faultNull_));
    // Both values are the low 32 bits of an address. The subtraction is unsigned, so an
    // instruction before the entry wraps to a huge number and fails the check as well.
    EXPECT_LT(s.eip - entry, 64u);
    EXPECT_NE(s.cs, 0u);
    // The capture starts with the faulting instruction.
    ASSERT_GE(CallStackCount, 1);
    EXPECT_EQ(static_cast<uint32_t>(CallStackBuffer[0]), s.eip);
    int count = 0;
    // The thread's own capture must match the shared one entry for entry, as no other thread has
    // faulted in between.
    const uintptr_t* own = ThreadFaultCallStack(&count);
    ASSERT_EQ(count, CallStackCount);
    EXPECT_EQ(std::memcmp(own, CallStackBuffer, sizeof(uintptr_t) * static_cast<size_t>(count)), 0);
#endif
}

TEST_F(FaultModule, IntegerDivisionByZeroIsVectorZero)
{
    const _ErrorState e = Guarded([this] { faultDivide_(7, 0); });
    EXPECT_EQ(e.code, ERROR_PROCESSOR_FAULT);
    EXPECT_EQ(Snapshot(e).faultNumber, 0u);
}

TEST_F(FaultModule, IllegalInstructionIsVectorSix)
{
    const _ErrorState e = Guarded([this] { faultIllegal_(); });
    EXPECT_EQ(e.code, ERROR_PROCESSOR_FAULT);
    EXPECT_EQ(Snapshot(e).faultNumber, 6u);
}

TEST_F(FaultModule, StackOverflowIsCaughtOnTheAlternateStack)
{
    // Endless recursion leaves no room on the normal stack, so the fault can only be handled on
    // another one. It is a memory access fault too, hence vector 13 again.
    const _ErrorState e = Guarded([this] { faultRecurse_(0); });
    EXPECT_EQ(e.code, ERROR_PROCESSOR_FAULT);
    EXPECT_EQ(Snapshot(e).faultNumber, 13u);
    // The thread goes on normally afterwards.
    EXPECT_EQ(Guarded([] {}).code, 0u);
}

TEST_F(FaultModule, TheEngineReportsTheFault)
{
    // Static, because Capture::Print is a plain function without a context and a local struct can
    // use only static locals of its function. It therefore has to be cleared before use.
    static std::string printed;
    printed.clear();
    struct Capture {
        static int Print(const char* format, ...)
        {
            char text[256];
            va_list arguments;
            va_start(arguments, format);
            const int n = std::vsnprintf(text, sizeof text, format, arguments);
            va_end(arguments);
            printed += text;
            return n;
        }
    };
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&Capture::Print);
    const _ErrorState e = Guarded([this] { faultNull_(nullptr); });
    EXPECT_EQ(ReportException(e), 1);
    // The print function is shared by the whole process, so the earlier one is put back before the
    // result is checked.
    SetPrintFunction(saved);
    EXPECT_EQ(printed, "General protection fault.\n");
}

TEST_F(FaultModule, GuardsNestAndEndWithTheirCall)
{
    int after = 0;
    const _ErrorState outer = Guarded([&] {
        const _ErrorState inner = Guarded([this] { faultNull_(nullptr); });
        EXPECT_EQ(inner.code, ERROR_PROCESSOR_FAULT);
        // Runs after the inner fault was caught, still inside the outer guard: 6 / 3 gives 2,
        // which shows that the outer call went on normally.
        after = faultDivide_(6, 3);
    });
    EXPECT_EQ(outer.code, 0u);
    EXPECT_EQ(after, 2);

    // C++ exceptions pass through a guard unchanged.
    EXPECT_THROW(CallGuarded([] { throw std::runtime_error("outside"); }), std::runtime_error);
    // A new guard must still work after an exception of another type has left the previous one.
    EXPECT_EQ(Guarded([this] { faultDivide_(1, 0); }).code, ERROR_PROCESSOR_FAULT);
}

TEST_F(FaultModule, AnyThreadCanGuardItsCalls)
{
    // 99 is neither of the expected vectors, so a worker that gives up early leaves a visible
    // mark.
    uint32_t vectors[4] = {99, 99, 99, 99};
    std::thread workers[4];
    for (int i = 0; i < 4; ++i) {
        workers[i] = std::thread([this, i, &vectors] {
            for (int round = 0; round < 20; ++round) {
                const _ErrorState e = Guarded([this, i] {
                    // Odd workers dereference null and even ones divide by zero, so different
                    // faults can overlap during the rounds.
                    if (i % 2) {
                        faultNull_(nullptr);
                    } else {
                        faultDivide_(i, 0);
                    }
                });
                if (e.code != ERROR_PROCESSOR_FAULT) {
                    return;
                }
            }
            // Reached only after all 20 rounds caught a processor fault; the number stands for the
            // worker's kind of fault.
            vectors[i] = i % 2 ? 13 : 0;
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_EQ(vectors[0], 0u);
    EXPECT_EQ(vectors[1], 13u);
    EXPECT_EQ(vectors[2], 0u);
    EXPECT_EQ(vectors[3], 13u);
}

// Two threads whose faults are both caught before either reports: each
// report shows its own thread's fault, the call stack too.
TEST_F(FaultModule, EachThreadReportsItsOwnFault)
{
    const PRINT_FUNCTION saved = GetPrintFunction();
    // Both workers print through the same function, so it must collect the text separately for
    // each thread.
    SetPrintFunction(&vt_test::ThreadCapturePrint);
    std::barrier bothCaught(2);
    std::string reports[2];
    uint32_t vectors[2] = {99, 99};
    uintptr_t firstInstruction[2] = {0, 0};
    // Starts at 1 while firstInstruction starts at 0, so values that were never filled in cannot
    // compare as equal.
    uint32_t eips[2] = {1, 1};
    std::thread workers[2];
    for (int i = 0; i < 2; ++i) {
        workers[i] = std::thread([&, i] {
            const _ErrorState e = Guarded([this, i] {
                if (i == 0) {
                    faultNull_(nullptr);
                } else {
                    faultDivide_(5, 0);
                }
            });
            // Neither worker passes before both have caught their fault. Without this wait one
            // could fault and report before the other began, and a record shared by both would go
            // unnoticed.
            bothCaught.arrive_and_wait();
            vt_test::ThreadCapturedPrint().clear();
            ReportException(e);
            reports[i] = vt_test::ThreadCapturedPrint();
            vectors[i] = e.details ? Snapshot(e).faultNumber : 99;
            eips[i] = e.details ? Snapshot(e).eip : 1;
            int count = 0;
            // Read after both faults, so a stack overwritten by the other thread would show the
            // wrong first instruction.
            const uintptr_t* stack = ThreadFaultCallStack(&count);
            firstInstruction[i] = count > 0 ? stack[0] : 0;
        });
    }
    for (auto& w : workers) {
        w.join();
    }
    SetPrintFunction(saved);
    EXPECT_EQ(reports[0], "General protection fault.\n");
    EXPECT_EQ(reports[1], "Divide by zero.\n");
    EXPECT_EQ(vectors[0], 13u);
    EXPECT_EQ(vectors[1], 0u);
#if defined(__x86_64__)
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(static_cast<uint32_t>(firstInstruction[i]), eips[i]) << i;
    }
    // The two entries fault at different instructions, so equal values would mean that one record
    // served both threads.
    EXPECT_NE(eips[0], eips[1]);
#endif
}

// Faults outside a guard end the process with a crash report.
class FaultDeathTest : public FaultModule {
protected:
    // Called inside EXPECT_DEATH, so the limit changes only in the child process that is about to
    // crash.
    static void NoCoreFile()
    {
        const rlimit none = {0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    }
};

TEST_F(FaultDeathTest, UnguardedFaultWritesABacktraceAndEnds)
{
    // This style starts the test program anew for the child instead of carrying on from a bare
    // fork, so the child runs SetUp itself and has its own loaded module.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The translator is installed but no CallGuarded is active, so the fault has nowhere to be
    // thrown. The pattern is matched against what the child writes to its standard error.
    EXPECT_DEATH(
        {
            NoCoreFile();
            InstallExceptionTranslator();
            faultNull_(nullptr);
        },
        "Fatal error: segmentation fault \\(signal 11\\) at address 0x0.*\nBacktrace:\n");
    EXPECT_DEATH(
        {
            NoCoreFile();
            InstallExceptionTranslator();
            faultDivide_(1, 0);
        },
        "Fatal error: arithmetic fault \\(signal 8\\)");
}

}  // namespace
