#pragma once

// Hooks for the library's tests: the process-wide objects back to their
// state at load, so that tests do not depend on one another.

// Everything below, then SDL ended. Call with no other thread in the library.
void ResetSysdeckForTest();

void ResetWindowForTest();
