#pragma once
// Processor faults.
//
// In the engine's own code a fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE) is
// fatal: the handler writes a crash report with a backtrace to standard
// error and ends the process. Calls into outside code (plug-ins, outside
// modules) run under CallGuarded: a fault inside them ends the call and
// arrives as a thrown _ErrorState with code 0x100100 whose detail block is
// the processor snapshot of the fault. Floating-point traps stay masked, so
// floating-point faults do not arise.

#include "KavemApi.h"
#include "glue_vc/EngineError.h"

#include <concepts>
#include <cstdint>
#include <type_traits>

// Fault vectors of the snapshot.
enum : uint32_t {
    FAULT_DIVIDE = 0,                // integer division (SIGFPE)
    FAULT_PRIVILEGED = 6,            // illegal or privileged instruction (SIGILL)
    FAULT_NON_CONTINUABLE = 8,
    FAULT_ACCESS_VIOLATION = 13,     // SIGSEGV, SIGBUS
};

// Installs the fault handler (once per process) and prepares the calling
// thread: an alternate signal stack, so that a stack overflow is reported
// too, and its stack bounds for CaptureCallStack. The engine's start-up and
// every engine thread call it first.
KAVEM_API void InstallExceptionTranslator();

// The snapshot of the last fault caught by a guard, on any thread: the
// low 32 bits of the faulting thread's registers, code 0x100100 and the
// vector. Valid until the next caught fault.
KAVEM_API extern PROCESSOR_STATE ProcessorSnapshot;

// The calling thread's own copy of its last caught fault: the snapshot and
// the call stack (faulting instruction first; *count receives the count).
// Valid until that thread's next fault; zeros and count 0 before the first.
KAVEM_API const PROCESSOR_STATE* ThreadProcessorSnapshot();
KAVEM_API const uintptr_t* ThreadFaultCallStack(int* count);

// Runs routine (argument) on the calling thread. A processor fault inside
// it ends the call (what it was doing is left as it is) and throws
// _ErrorState (ERROR_PROCESSOR_FAULT, ThreadProcessorSnapshot()), so a
// report shows this thread's fault even when others fault meanwhile. The
// shared records (ProcessorSnapshot, and the faulting instruction with the
// frame chain in CallStackBuffer, CallStack.h) get the latest fault of any
// thread. C++ exceptions pass unchanged. Guards nest.
KAVEM_API void CallGuarded(void (*routine)(void*), void* argument);

template <std::invocable F>
void CallGuarded(F&& function)
{
    CallGuarded([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); },
                const_cast<void*>(static_cast<const void*>(&function)));
}

// The end of a guarded call into outside code.
enum class OUTSIDE_CALL { DONE, THREW, FAULTED };

// Runs outside code under CallGuarded and tells how it ended: a C++
// exception or a thrown engine error is THREW, a processor fault FAULTED.
template <std::invocable F>
OUTSIDE_CALL CallOutsideCode(F&& function)
{
    try {
        CallGuarded(function);
        return OUTSIDE_CALL::DONE;
    } catch (const _ErrorState& error) {
        return error.code == ERROR_PROCESSOR_FAULT ? OUTSIDE_CALL::FAULTED : OUTSIDE_CALL::THREW;
    } catch (...) {
        return OUTSIDE_CALL::THREW;
    }
}
