#pragma once
// The engine's thrown error record, its codes and detail blocks.
//
// Errors travel as thrown _ErrorState records carrying an engine exception
// code. The class of a code is the code masked with ERROR_CLASS_MASK;
// class 0x100000 is reported by ReportException, the loops pass classes
// 0x200000 and 0x300000 on without a report.

#include "KavemApi.h"

#include <cstdint>

enum : uint32_t {
    ERROR_CLASS_MASK = 0x0FF00000,
    ERROR_CLASS_ENGINE = 0x100000,
    ERROR_CLASS_2 = 0x200000,
    ERROR_CLASS_3 = 0x300000,

    ERROR_FP_INVALID = 0x100001,  // 0x100001-0x100006: floating-point faults
    ERROR_FP_DENORMAL = 0x100002,
    ERROR_FP_DIVIDE_BY_ZERO = 0x100003,
    ERROR_FP_OVERFLOW = 0x100004,
    ERROR_FP_UNDERFLOW = 0x100005,
    ERROR_FP_INEXACT = 0x100006,
    ERROR_PROCESSOR_FAULT = 0x100100,
    ERROR_OPERATOR_FREE = 0x100202,
    ERROR_STREAM = 0x100300,
    ERROR_HALT = 0x100500,
    ERROR_LIBRARY_LOAD = 0x100600,
};

inline uint32_t ErrorClass(uint32_t code)
{
    return code & ERROR_CLASS_MASK;
}

// Classes 0x200000 and 0x300000 end the work they reach: a reader or a
// command that reports errors passes these on unreported.
inline bool IsPassedOnError(uint32_t code)
{
    const uint32_t c = ErrorClass(code);
    return c == ERROR_CLASS_2 || c == ERROR_CLASS_3;
}

// Nineteen words: seventeen reserved (0), the code, and the detail block of
// the code (null when it has none). The block is not owned by the record.
struct KAVEM_API _ErrorState {
    explicit _ErrorState(uint32_t errorCode = 0, const void* errorDetails = nullptr)
        : reserved{}, code(errorCode), details(errorDetails)
    {
    }

    uint32_t reserved[17];
    uint32_t code;
    const void* details;
};

// Detail block of the floating-point faults: the start of the faulting
// thread's x87 save area.
struct FLOATING_POINT_STATE {
    uint32_t controlWord;
    uint32_t statusWord;
    uint32_t tagWord;
    uint32_t errorOffset;
    uint32_t errorSelector;  // low 16 bits the code selector, high 16 bits the last opcode
    uint32_t dataOffset;
    uint32_t dataSelector;
    uint8_t registerArea[80];
};

// Detail block of ERROR_PROCESSOR_FAULT.
struct PROCESSOR_STATE {
    uint32_t gs, fs, es, ds;
    uint32_t edi, esi, ebp, reserved;
    uint32_t ebx, edx, ecx, eax;
    uint32_t code;
    uint32_t eip, cs, eflags, esp, ss;
    uint32_t faultNumber;  // the processor's exception vector, 0-15
};

// Detail block of ERROR_LIBRARY_LOAD.
struct LIBRARY_LOAD_FAILURE {
    const char* library;
    uint32_t error;  // 126 library not found, 127 entry point not found
};
