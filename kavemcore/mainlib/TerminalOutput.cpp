#include "mainlib/TerminalOutput.h"

#include "mainlib/NumberText.h"

#include "mainlib/Format.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ThreadId.h"
#include "glue_vc/Print.h"
#include "sysdeck/Assert.h"

std::atomic<int> DebugOutputSwitch{0};
std::atomic<int> DebugNoBreakSwitch{0};
std::atomic<uint32_t> DebugLevelMask{0};
std::atomic<int> DebugValueTraceSwitch{0};
std::atomic<int> DebugGeneralSwitch{0};
std::atomic<int> DebugRequestWord{0};

namespace {

TerminalQueue gTerminalQueue;

// The glue and the threads below the terminal report their errors here.
[[maybe_unused]] const bool gErrorPrinterInstalled = (SetErrorPrintFunction(&error_printf), true);

void PrintText(int colour, const std::string& text)
{
    const int previous = SetTerminalColour(colour);
    for (char c : text)
        TerminalPutChar(static_cast<unsigned char>(c));
    SetTerminalColour(previous);
}

}  // namespace

TerminalQueue::TerminalQueue() : mainThread_(0) {}

int TerminalQueue::post(int colour, const char* format, va_list arguments)
{
    std::string text;
    const int n = FormatToString(text, format, arguments);
    if (n == 0)
        return 0;
    {
        std::lock_guard<std::mutex> hold(mutex_);
        entries_.push_back(Entry{std::move(text), colour});
    }
    WAKEUP_EVENTS[WAKE_INPUT].SetEvent();
    return n;
}

int TerminalQueue::pop(int* colour, std::string* text)
{
    std::lock_guard<std::mutex> hold(mutex_);
    if (entries_.empty())
        return 0;
    Entry& e = entries_.front();
    if (colour)
        *colour = e.colour;
    if (text)
        *text = std::move(e.text);
    entries_.pop_front();
    return 1;
}

TerminalQueue& GetTerminalQueue()
{
    return gTerminalQueue;
}

void SetMainThreadForOutput()
{
    gTerminalQueue.setMainThread(CurrentThreadId());
}

void DrainTerminalQueue()
{
    int colour = 0;
    std::string text;
    while (gTerminalQueue.pop(&colour, &text))
        PrintText(colour, text);
}

int terminal_vprintf(int colour, const char* format, va_list arguments)
{
    if (CurrentThreadId() != gTerminalQueue.mainThread())
        return gTerminalQueue.post(colour, format, arguments);
    std::string text;
    const int n = FormatToString(text, format, arguments);
    PrintText(colour, text);
    return n;
}

int terminal_printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int n = terminal_vprintf(TERMINAL_COLOUR_TEXT, format, arguments);
    va_end(arguments);
    return n;
}

int error_printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int n = terminal_vprintf(TERMINAL_COLOUR_ERROR, format, arguments);
    va_end(arguments);
    return n;
}

int message_printf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int n = terminal_vprintf(TERMINAL_COLOUR_MESSAGE, format, arguments);
    va_end(arguments);
    return n;
}

namespace {

thread_local int tDebugPaused = 0;

}  // namespace

DebugOutputPause::DebugOutputPause()
{
    ++tDebugPaused;
}

DebugOutputPause::~DebugOutputPause()
{
    --tDebugPaused;
}

int debug_printf(const char* format, ...)
{
    if (!DebugOutputSwitch.load() || tDebugPaused)
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int n = terminal_vprintf(TERMINAL_COLOUR_TEXT, format, arguments);
    va_end(arguments);
    if (!DebugNoBreakSwitch.load())
        DoAssert("debug_printf() caused a break\n");
    return n;
}

int debug_printf_level(int level, const char* format, ...)
{
    if (!DebugOutputSwitch.load() || tDebugPaused || !(DebugLevelMask.load() & (1u << (level & 31))))
        return 0;
    va_list arguments;
    va_start(arguments, format);
    const int n = terminal_vprintf(TERMINAL_COLOUR_TEXT, format, arguments);
    va_end(arguments);
    if (!DebugNoBreakSwitch.load())
        DoAssert("debug_printf_level() caused a break\n");
    return n;
}

int CrashBox(const char* format, ...)
{
    std::string text;
    va_list arguments;
    va_start(arguments, format);
    const int n = FormatToString(text, format, arguments);
    va_end(arguments);
    DoAssert(text.c_str());
    return n;
}

int DebugPrintValue(const char* message, double value)
{
    if (!DebugValueTraceSwitch.load())
        return 0;
    char number[FORMAT_NUMBER_SIZE];
    FormatNumber(number, value, 4);
    return terminal_printf("%s%s", message ? message : "", number);
}
