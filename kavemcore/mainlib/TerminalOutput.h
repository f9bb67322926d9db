#pragma once
// The terminal's printers. Any thread may print; only the main thread for
// output touches the terminal. Text printed on any other thread is queued
// with its colour and printed at the start of the main loop's next turn,
// after the main thread's own output of the current turn.
//
// Every printer formats in the C locale and answers the length of the
// formatted text (0 when nothing was printed); none reports a failure.

#include "KavemApi.h"
#include "mainlib/Terminal.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#define KAVEM_PRINTF(f, a) __attribute__((format(printf, f, a)))

KAVEM_API int terminal_vprintf(int colour, const char* format, va_list arguments);
// Colour 187; the engine's print routine after start-up.
KAVEM_API int terminal_printf(const char* format, ...) KAVEM_PRINTF(1, 2);
// Colour 228.
KAVEM_API int error_printf(const char* format, ...) KAVEM_PRINTF(1, 2);
// Colour 219.
KAVEM_API int message_printf(const char* format, ...) KAVEM_PRINTF(1, 2);
// While debug output is on, prints like terminal_printf; then, while the
// no-break switch is 0, raises the assertion box with
// "debug_printf() caused a break\n".
KAVEM_API int debug_printf(const char* format, ...) KAVEM_PRINTF(1, 2);
// The same, but only when bit (level & 31) of the debug mask is set; the
// break text is "debug_printf_level() caused a break\n".
KAVEM_API int debug_printf_level(int level, const char* format, ...) KAVEM_PRINTF(2, 3);
// While one lives, the calling thread's debug_printf and
// debug_printf_level print nothing and raise no box (the terminal holds it
// while it is being made, whose panel reads bitmaps with debug lines).
class KAVEM_API DebugOutputPause {
public:
    DebugOutputPause();
    ~DebugOutputPause();
    DebugOutputPause(const DebugOutputPause&) = delete;
    DebugOutputPause& operator=(const DebugOutputPause&) = delete;
};
// Shows the formatted text in sysdeck's box (in batch runs a line on
// standard error); never on the terminal.
KAVEM_API int CrashBox(const char* format, ...) KAVEM_PRINTF(1, 2);

// Makes the calling thread the one that prints directly (start-up).
KAVEM_API void SetMainThreadForOutput();
// Prints every queued text in its colour (main loop, main thread only).
KAVEM_API void DrainTerminalQueue();

// Debug switches, all 0 at load; set from the debug settings panel.
KAVEM_API extern std::atomic<int> DebugOutputSwitch;
KAVEM_API extern std::atomic<int> DebugNoBreakSwitch;
KAVEM_API extern std::atomic<uint32_t> DebugLevelMask;
// Value traces (DebugPrintValue), the "Debug" switch and the request word:
// the last two have no reader.
KAVEM_API extern std::atomic<int> DebugValueTraceSwitch;
KAVEM_API extern std::atomic<int> DebugGeneralSwitch;
KAVEM_API extern std::atomic<int> DebugRequestWord;

// While value traces are on: the message followed by the value with 4
// decimals, in colour 187. Answers the length printed.
KAVEM_API int DebugPrintValue(const char* message, double value);

// The queue of other threads' text (one instance, made at load).
class KAVEM_API TerminalQueue {
public:
    TerminalQueue();
    TerminalQueue(const TerminalQueue&) = delete;
    TerminalQueue& operator=(const TerminalQueue&) = delete;

    // Formats; an empty text is not queued and answers 0. Otherwise queues
    // it with its colour, wakes the main loop (wake-up event 4) and answers
    // its length.
    int post(int colour, const char* format, va_list arguments);
    // Takes the oldest text and its colour: 1, or 0 when the queue is empty.
    int pop(int* colour, std::string* text);

    uint32_t mainThread() const { return mainThread_.load(std::memory_order_acquire); }
    void setMainThread(uint32_t id) { mainThread_.store(id, std::memory_order_release); }

private:
    struct Entry {
        std::string text;
        int colour;
    };

    std::atomic<uint32_t> mainThread_;  // 0 until start-up
    std::mutex mutex_;
    std::deque<Entry> entries_;
};

KAVEM_API TerminalQueue& GetTerminalQueue();
