#pragma once
// The engine's event log: short time-stamped texts kept in memory while
// the engine runs (a diagnostic trail), written to a text file on request.
// Any thread may log; writing and freeing belong to the main thread.

#include "KavemApi.h"

#include <cstdint>

enum : int {
    EVENT_LIST_FILE_TYPE = 8,  // the one file type WriteEventList writes
    EVENT_LIST_BAD_TYPE = -1,
    EVENT_LIST_CANNOT_WRITE = -2,
};

// Takes the stamp the written times count from (engine start-up, before
// its first event).
KAVEM_API void StartEventLogClock();
// The tick source of stamps (null: the system's tick count; tests).
KAVEM_API void SetEventLogClock(uint32_t (*tick)());
// Appends a copy of the text with the current tick; the new number of
// events, or 0 while logging is off.
KAVEM_API int LogEvent(const char* text);
// Logging is on from load; nothing in the engine turns it off.
KAVEM_API void SetEventLogEnabled(bool on);
KAVEM_API int GetEventCount();
// Writes "All event count N" and "(seconds) text" per event, CR LF line
// ends, after logging "Writing to file: <path>" (so that event is in the
// file). 0; EVENT_LIST_BAD_TYPE for another type (nothing logged);
// EVENT_LIST_CANNOT_WRITE when the file cannot be written (the written-to
// event stays out too).
KAVEM_API int WriteEventList(const char* path, int type);
// Deletes every event, then logs "Clear event log".
KAVEM_API void FreeEventLog();
