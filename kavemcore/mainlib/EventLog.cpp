/*
 * Keeps time-stamped texts in one process-wide, mutex-guarded log and turns a copy of them into a
 * text file on request. LogEvent stamps and appends under the lock. WriteEventList takes a
 * snapshot under the lock, formats and writes it unlocked, then locks again to append its own
 * event. The clock functions set the tick source and the start tick that written times are
 * measured from, so a custom clock has to be set before the start tick is taken.
 */
#include "mainlib/EventLog.h"

#include "platform/Paths.h"
#include "platform/System.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Event {
    uint32_t tick;
    std::string text;
};

struct Log {
    std::mutex lock;
    std::vector<Event> events;
    uint32_t start = 0;
    bool enabled = true;
    uint32_t (*tick)() = nullptr;
};

// Made on first use and kept for the process.
Log& TheLog()
{
    static Log* log = new Log;
    return *log;
}

std::string EventFileText(const std::vector<Event>& events, uint32_t start)
{
    std::string text = "All event count " + std::to_string(events.size()) + "\r\n";
    char line[64];
    for (const Event& e : events) {
        // The unsigned difference survives a wrap of the tick counter, and the signed cast lets an
        // event older than the start show a negative time. Start 1000 and tick 3500 give 2500,
        // written as "(2.50000000) ".
        const auto since = static_cast<int32_t>(e.tick - start);
        std::snprintf(line, sizeof line, "(%.8f) ", since * 0.001);
        text += line;
        text += e.text;
        text += "\r\n";
    }
    return text;
}

// Called with the log's lock held.
uint32_t Now(const Log& log)
{
    return log.tick ? log.tick() : platform::tickCount();
}

}  // namespace

void SetEventLogClock(uint32_t (*tick)())
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> hold(log.lock);
    log.tick = tick;
}

void StartEventLogClock()
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> hold(log.lock);
    log.start = Now(log);
}

int LogEvent(const char* text)
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> hold(log.lock);
    if (!log.enabled)
        return 0;
    // The tick is read under the lock, so two threads logging at once append in the order of their
    // stamps. Null text is stored as an empty text.
    log.events.push_back(Event{Now(log), text ? text : ""});
    return static_cast<int>(log.events.size());
}

void SetEventLogEnabled(bool on)
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> hold(log.lock);
    log.enabled = on;
}

int GetEventCount()
{
    Log& log = TheLog();
    std::lock_guard<std::mutex> hold(log.lock);
    return static_cast<int>(log.events.size());
}

int WriteEventList(const char* path, int type)
{
    if (type != EVENT_LIST_FILE_TYPE)
        return EVENT_LIST_BAD_TYPE;
    if (!path || !*path)
        return EVENT_LIST_CANNOT_WRITE;
    Log& log = TheLog();
    std::vector<Event> events;
    uint32_t start = 0;
    bool enabled = false;
    uint32_t now = 0;
    {
        // Only the copying is done under the lock, so other threads can go on logging during the
        // slow file write.
        std::lock_guard<std::mutex> hold(log.lock);
        events = log.events;
        start = log.start;
        enabled = log.enabled;
        now = Now(log);
    }
    // The event of this write is in the file, and logged only once it is.
    const Event writing{now, std::string("Writing to file: ") + path};
    if (enabled)
        events.push_back(writing);
    if (!platform::writeFileAtomic(platform::toNativePath(path), EventFileText(events, start)))
        return EVENT_LIST_CANNOT_WRITE;
    if (enabled) {
        std::lock_guard<std::mutex> hold(log.lock);
        log.events.push_back(writing);
    }
    return 0;
}

void FreeEventLog()
{
    {
        Log& log = TheLog();
        std::lock_guard<std::mutex> hold(log.lock);
        log.events.clear();
    }
    // LogEvent takes the same non-recursive mutex, so the block above must release it first or
    // this call would deadlock.
    LogEvent("Clear event log");
}
