#pragma once

// A trace line from the library's own code: formatted into 400 characters
// at most and written through OutputThreadMessage.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests: reads "TraceEnabled" again at the next line and numbers from 1.
void ResetTraceForTest();
