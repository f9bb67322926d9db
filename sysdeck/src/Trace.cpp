#include "sysdeck/Window.h"
#include "Trace.h"

#include "platform/Registry.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

#include <unistd.h>

namespace {

// The switch is read once, on the first trace line.
std::mutex gSwitchMutex;
bool gSwitchRead = false;
std::atomic<bool> gTraceOn{false};
std::atomic<int> gLines{0};

bool ReadSwitch()
{
    const auto value = platform::RegistryStore::get(platform::RegRoot::CurrentUser)
                           .getValue("Software\\Brenlow Software\\Kavem\\Debug", "TraceEnabled");
    return value && value->type == platform::RegType::Dword && value->dword != 0;
}

bool TraceOn()
{
    std::lock_guard<std::mutex> hold(gSwitchMutex);
    if (!gSwitchRead) {
        gTraceOn = ReadSwitch();
        gSwitchRead = true;
    }
    return gTraceOn;
}

}  // namespace

void OutputThreadMessage(const char* text)
{
    if (!TraceOn())
        return;
    const int line = ++gLines;
    char head[64];
    std::snprintf(head, sizeof head, "(%4d) thread %x: ", line, static_cast<unsigned>(::gettid()));
    std::string out = head;
    out += text ? text : "";
    // One write, so lines of different threads do not mix.
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

void Trace(const char* format, ...)
{
    char text[400];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    OutputThreadMessage(text);
}

void ResetTraceForTest()
{
    std::lock_guard<std::mutex> hold(gSwitchMutex);
    gSwitchRead = false;
    gLines = 0;
}

void UpdateTimeStruc(int* year, int* month, int* day, int* hour, int* minute, int* second)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    if (year)
        *year = local.tm_year + 1900;
    if (month)
        *month = local.tm_mon + 1;
    if (day)
        *day = local.tm_mday;
    if (hour)
        *hour = local.tm_hour;
    if (minute)
        *minute = local.tm_min;
    if (second)
        *second = local.tm_sec;
}

void cli() {}
void sti() {}
