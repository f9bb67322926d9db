#pragma once
// The chain of return addresses that led to a point of the program, taken
// from the saved frame pointers; the fault handling records it for crash
// reports. Safe to call from a signal handler once the thread is prepared.

#include "KavemApi.h"

#include <cstdint>

enum { CALL_STACK_CAPACITY = 64 };

// The last capture of CaptureCallStack (frame, firstValue) and its count.
KAVEM_API extern uintptr_t CallStackBuffer[CALL_STACK_CAPACITY];
KAVEM_API extern int CallStackCount;

// Records the calling thread's stack bounds and, once, the address range of
// the engine's code. Call it on each thread before capturing there; a
// thread that is not prepared captures only the first value.
KAVEM_API void PrepareCallStackCapture();

// Fills CallStackBuffer: firstValue when it is not 0, then, starting at
// frame (a saved frame pointer of the calling thread), the return address
// of each frame while the frame lies inside the thread's stack, the frames
// rise and the return address lies inside the engine's code, until the
// buffer is full. Returns the count, also kept in CallStackCount.
KAVEM_API int CaptureCallStack(const void* frame, uintptr_t firstValue);

// The same walk into the caller's array of count entries (no first value);
// returns the number filled.
KAVEM_API int CaptureCallStack(const void* frame, uintptr_t* entries, int count);
