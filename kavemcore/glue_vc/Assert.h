#pragma once
// The engine's assertions. A failed one prints
// "assertion failed: file %s, line %d\n" through sysdeck's assertion box.

#include "KavemApi.h"

#include <cstddef>

// condition when it is not 0; otherwise the assertion box's answer for the
// text above (cut to 80 characters).
KAVEM_API int AssertFailed(int condition, const char* file, int line);
// AssertFailed (0, file, line).
KAVEM_API int AssertFail(const char* file, int line);

// For operations of the run-time layer that have no implementation: each
// raises its own line of glue_vc (171, 174, 177, 216) and returns 0.
KAVEM_API int AssertGlueUnsupported();
KAVEM_API int AssertGlueUnsupported2();
KAVEM_API int AssertGlueUnsupported3();
KAVEM_API int AssertGlueUnsupported4();

// Asserts both flags (glue_vc lines 204 and 205), then copies size bytes.
KAVEM_API void CheckedCopy(void* destination, const void* source, std::size_t size, int flagA, int flagB);
