#include "glue_vc/Fault.h"

#include "glue_vc/CallStack.h"

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <mutex>
#include <ucontext.h>
#include <unistd.h>

PROCESSOR_STATE ProcessorSnapshot;

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
constexpr std::size_t kAltStackSize = 64 * 1024;

struct GuardFrame {
    sigjmp_buf jump;
    GuardFrame* previous;
    PROCESSOR_STATE snapshot;
    uintptr_t stack[CALL_STACK_CAPACITY];
    int stackCount;
};

// Read by the signal handler: initial-exec, and written before any fault.
thread_local GuardFrame* tGuard __attribute__((tls_model("initial-exec")));
thread_local bool tPrepared __attribute__((tls_model("initial-exec")));

// The thread's alternate signal stack, released when the thread ends.
struct AltStack {
    void* memory = nullptr;
    ~AltStack()
    {
        if (memory) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
            std::free(memory);
        }
    }
};
thread_local AltStack tAltStack;

// Each thread's last caught fault, which the record it throws points to.
struct ThreadFault {
    PROCESSOR_STATE snapshot;
    uintptr_t stack[CALL_STACK_CAPACITY];
    int stackCount;
};
thread_local ThreadFault tLastFault;

std::once_flag gInstallOnce;
std::mutex gSnapshotMutex;

uint32_t VectorOf(int signal)
{
    switch (signal) {
    case SIGFPE:
        return FAULT_DIVIDE;
    case SIGILL:
        return FAULT_PRIVILEGED;
    default:
        return FAULT_ACCESS_VIOLATION;
    }
}

void FillSnapshot(PROCESSOR_STATE& s, int signal, const ucontext_t* context)
{
    std::memset(&s, 0, sizeof s);
#if defined(__x86_64__)
    const greg_t* r = context->uc_mcontext.gregs;
    const uint64_t segments = static_cast<uint64_t>(r[REG_CSGSFS]);  // cs, gs, fs, ss
    const auto low = [](greg_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v)); };
    s.gs = static_cast<uint32_t>((segments >> 16) & 0xFFFF);
    s.fs = static_cast<uint32_t>((segments >> 32) & 0xFFFF);
    s.edi = low(r[REG_RDI]);
    s.esi = low(r[REG_RSI]);
    s.ebp = low(r[REG_RBP]);
    s.ebx = low(r[REG_RBX]);
    s.edx = low(r[REG_RDX]);
    s.ecx = low(r[REG_RCX]);
    s.eax = low(r[REG_RAX]);
    s.eip = low(r[REG_RIP]);
    s.cs = static_cast<uint32_t>(segments & 0xFFFF);
    s.eflags = low(r[REG_EFL]);
    s.esp = low(r[REG_RSP]);
    s.ss = static_cast<uint32_t>((segments >> 48) & 0xFFFF);
#else
    (void)context;
#endif
    s.code = ERROR_PROCESSOR_FAULT;
    s.faultNumber = VectorOf(signal);
}

// ---- Crash report (async-signal-safe) -------------------------------------

void Put(const char* text)
{
    const std::size_t n = std::strlen(text);
    ssize_t written = ::write(STDERR_FILENO, text, n);
    (void)written;
}

void PutHex(uintptr_t value)
{
    char text[2 + 2 * sizeof value + 1];
    char* p = text + sizeof text - 1;
    *p = '\0';
    do {
        *--p = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value);
    *--p = 'x';
    *--p = '0';
    Put(p);
}

void PutNumber(int value)
{
    char text[16];
    char* p = text + sizeof text - 1;
    *p = '\0';
    unsigned v = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (value < 0) {
        *--p = '-';
    }
    Put(p);
}

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "segmentation fault";
    case SIGBUS:
        return "bus error";
    case SIGILL:
        return "illegal instruction";
    case SIGFPE:
        return "arithmetic fault";
    default:
        return "signal";
    }
}

void ReportCrash(int signal, const siginfo_t* info, const ucontext_t* context)
{
    Put("Fatal error: ");
    Put(SignalName(signal));
    Put(" (signal ");
    PutNumber(signal);
    Put(") at address ");
    PutHex(reinterpret_cast<uintptr_t>(info->si_addr));
#if defined(__x86_64__)
    Put(", instruction ");
    PutHex(static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]));
#else
    (void)context;
#endif
    Put("\nBacktrace:\n");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
    Put("The process ends.\n");
}

// The fault handler: inside a guard the fault becomes an engine error;
// elsewhere it ends the process.
void TranslateStructuredException(int signal, siginfo_t* info, void* context)
{
    const auto* uc = static_cast<const ucontext_t*>(context);
    GuardFrame* guard = tGuard;
    // Only faults the processor raised (not signals sent by kill).
    if (guard && info->si_code > 0) {
        FillSnapshot(guard->snapshot, signal, uc);
        guard->stackCount = 0;
#if defined(__x86_64__)
        // The faulting instruction, then the frame chain.
        guard->stack[0] = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
        guard->stackCount = 1 + CaptureCallStack(reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RBP]),
                                                 guard->stack + 1, CALL_STACK_CAPACITY - 1);
#endif
        siglongjmp(guard->jump, 1);
    }
    ReportCrash(signal, info, uc);
    // The default action ends the process once this handler returns.
    struct sigaction byDefault{};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}

void InstallHandler()
{
    // Loads the unwinder now, not first in a signal handler.
    void* frame[1];
    ::backtrace(frame, 1);

    struct sigaction action{};
    action.sa_sigaction = TranslateStructuredException;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

void PrepareThread()
{
    if (tPrepared) {
        return;
    }
    tPrepared = true;
    PrepareCallStackCapture();
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) {
        return;  // the thread has one already
    }
    void* memory = std::malloc(kAltStackSize);
    if (!memory) {
        return;
    }
    stack_t stack{};
    stack.ss_sp = memory;
    stack.ss_size = kAltStackSize;
    if (::sigaltstack(&stack, nullptr) == 0) {
        tAltStack.memory = memory;
    } else {
        std::free(memory);
    }
}

}  // namespace

void InstallExceptionTranslator()
{
    std::call_once(gInstallOnce, InstallHandler);
    PrepareThread();
}

const PROCESSOR_STATE* ThreadProcessorSnapshot()
{
    return &tLastFault.snapshot;
}

const uintptr_t* ThreadFaultCallStack(int* count)
{
    if (count) {
        *count = tLastFault.stackCount;
    }
    return tLastFault.stack;
}

void CallGuarded(void (*routine)(void*), void* argument)
{
    InstallExceptionTranslator();
    GuardFrame frame;
    frame.previous = tGuard;
    if (sigsetjmp(frame.jump, 1) != 0) {
        tGuard = frame.previous;
        ThreadFault& own = tLastFault;
        own.snapshot = frame.snapshot;
        std::memcpy(own.stack, frame.stack, sizeof(uintptr_t) * static_cast<std::size_t>(frame.stackCount));
        own.stackCount = frame.stackCount;
        {
            // The records that all threads share are written here, not in
            // the signal handler.
            std::lock_guard<std::mutex> hold(gSnapshotMutex);
            ProcessorSnapshot = frame.snapshot;
            std::memcpy(CallStackBuffer, frame.stack, sizeof(uintptr_t) * static_cast<std::size_t>(frame.stackCount));
            CallStackCount = frame.stackCount;
        }
        throw _ErrorState(ERROR_PROCESSOR_FAULT, &own.snapshot);
    }
    tGuard = &frame;
    try {
        routine(argument);
    } catch (...) {
        tGuard = frame.previous;
        throw;
    }
    tGuard = frame.previous;
}
