/*
 * Filters log messages, writes them to a file in the settings folder and fans them out to a
 * changeable set of sinks. The aggregator copies its sink list under a lock and calls the sinks
 * outside it. The file sink tests its thresholds, opens its LogStream at the first accepted
 * message and formats one tab-separated line. The process-wide logger pointer has a mutex of its
 * own and falls back to an object that does nothing.
 */
#include "viewer/automation/Logger.h"

#include "platform/Paths.h"
#include "viewer/automation/SettingsFolder.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cstring>

namespace {

const char* const LOG_FILE_NAME = "Vitrel_log.txt";

// Does nothing and answers 0: the current logger when none is installed.
class CDummyLogger final : public TBlwRefCounted<IVitrelLogger> {
public:
    int QueryImpl(const GUID* id, void** out) override
    {
        return AnswerQuery(id, out, static_cast<IVitrelLogger*>(this), {IID_IVitrelLogger, IID_IBlwInterface});
    }
    void Log(const char*, const char*, const char*, int, int) override {}
    bool IsEnabled(const char*, const char*, int, int) override { return false; }
};

std::string LocalTimeText(const char* format)
{
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    char text[128];
    // strftime answers 0 when the text does not fit, which gives an empty string.
    const size_t n = strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

std::mutex gCurrentMutex;
IVitrelLogger* gCurrent = nullptr;

// The caller must hold gCurrentMutex, as this both tests and sets gCurrent. The AddRef is the
// reference that gCurrent itself owns; it is given back when another logger takes its place.
IVitrelLogger* CurrentLocked()
{
    if (!gCurrent) {
        gCurrent = new CDummyLogger();
        gCurrent->AddRef();
    }
    return gCurrent;
}

}  // namespace

// ---- LogStream ---------------------------------------------------------------

LogStream::LogStream(std::string path, long limit) : path_(std::move(path)), limit_(limit)
{
    file_ = std::fopen(path_.c_str(), "a");
}

LogStream::~LogStream()
{
    if (file_)
        std::fclose(file_);
}

void LogStream::WriteLine(std::string_view text)
{
    // Against the system clock: a timed wait the race detector follows.
    if (!mutex_.try_lock_until(std::chrono::system_clock::now() + std::chrono::milliseconds(1000)))
        return;
    // The timed try above already owns the mutex, so the guard only adopts it to unlock on every
    // return.
    std::lock_guard<std::timed_mutex> lock(mutex_, std::adopt_lock);
    if (!file_)
        return;
    std::fwrite(text.data(), 1, text.size(), file_);
    // Flushing each line hands it to the system at once and lets the size check below see the true
    // file size.
    std::fflush(file_);
    if (++lines_ % 10 == 0)
        RotateIfLarge();
}

// Called with mutex_ held. A file of exactly limit_ bytes stays; one byte more moves it to ".0",
// replacing the previous one. Without the reopening, file_ would not lead to the new, empty file;
// if that fails, file_ is null and WriteLine drops later text.
void LogStream::RotateIfLarge()
{
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0 || st.st_size <= limit_)
        return;
    std::fclose(file_);
    const std::string older = path_ + ".0";
    std::remove(older.c_str());
    std::rename(path_.c_str(), older.c_str());
    file_ = std::fopen(path_.c_str(), "a");
}

// ---- CVitrelLogger -------------------------------------------------------------

CVitrelLogger::CVitrelLogger() = default;

CVitrelLogger::~CVitrelLogger()
{
    delete stream_;
}



int CVitrelLogger::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IVitrelLogger*>(this), {IID_IVitrelLogger, IID_IBlwInterface});
}

// Without a folder or a readable file the defaults stay: level_ 0 and verbosity_ 20, which lets
// through only messages of level 0 or below.
void CVitrelLogger::ReadLogConfig()
{
    ++configReads_;
    const std::string folder = SettingsFolder();
    if (folder.empty())
        return;
    if (const auto text = platform::readFile(folder + "LogConfig.xml"))
        ParseLogConfig(*text, level_, verbosity_);
}

bool CVitrelLogger::IsEnabled(const char*, const char*, int level, int verbosity)
{
    // Threads that arrive during the first read wait for it, so the thresholds are settled before
    // anyone compares them. With thresholds 30 and 20, a message of 20 and 10 passes and one of 40
    // and 10 does not.
    std::call_once(configOnce_, [this] { ReadLogConfig(); });
    return level <= level_ && verbosity <= verbosity_;
}

void CVitrelLogger::Log(const char* source, const char* category, const char* message, int level, int verbosity)
{
    if (!IsEnabled(source, category, level, verbosity))
        return;
    LogStream* stream = nullptr;
    {
        std::lock_guard<std::mutex> lock(openMutex_);
        // Set only after a successful opening, so a missing folder or a failed open loses this
        // message but the next one tries again.
        if (!bannerWritten_) {
            const std::string folder = SettingsFolder();
            if (folder.empty())
                return;
            auto* opened = new LogStream(folder + LOG_FILE_NAME, LogStream::DEFAULT_LIMIT);
            if (!opened->IsOpen()) {
                delete opened;
                return;
            }
            stream_ = opened;
            stream_->WriteLine("\n\n--- Vitrel log (" + LocalTimeText("%c") + ") ---\n\n");
            bannerWritten_ = true;
        }
        // The pointer may be used after the lock is gone: stream_ is set once and deleted only in
        // the destructor, and WriteLine does its own locking.
        stream = stream_;
    }
    std::string levelName;
    for (const auto& [key, name] : LogLevelNames())
        if (key == level)
            levelName = name;
    // A level between the named ones still gets a label: 35 becomes "LEVEL35".
    if (levelName.empty())
        levelName = "LEVEL" + std::to_string(level);

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    localtime_r(&now.tv_sec, &local);
    char head[32];
    // Nanoseconds are cut to milliseconds: 45000000 gives "045", as in "09:05:07.045".
    std::snprintf(head, sizeof head, "%02hd:%02hd:%02hd.%03hd\t", static_cast<short>(local.tm_hour),
                  static_cast<short>(local.tm_min), static_cast<short>(local.tm_sec),
                  static_cast<short>(now.tv_nsec / 1000000));
    std::string line = head;
    line += levelName;
    line += '\t';
    // Null texts become empty fields, so the number of tabs in a line stays the same.
    line += source ? source : "";
    line += '\t';
    line += category ? category : "";
    line += '\t';
    line += message ? message : "";
    line += '\n';
    stream->WriteLine(line);
}

// ---- CVitrelLoggerAggregator -------------------------------------------------

CVitrelLoggerAggregator::CVitrelLoggerAggregator()
{
    AddLogger(new CVitrelLogger());
}

CVitrelLoggerAggregator::~CVitrelLoggerAggregator()
{
    for (IVitrelLogger* sink : sinks_)
        sink->Release();
}



int CVitrelLoggerAggregator::QueryImpl(const GUID* id, void** out)
{
    return AnswerQuery(id, out, static_cast<IVitrelLogger2*>(this),
                       {IID_IVitrelLogger, IID_IVitrelLogger2, IID_IBlwInterface});
}

// The references are taken under the same lock as the copy. Otherwise RemoveLogger on another
// thread could destroy a sink between the copy and its use.
std::vector<IVitrelLogger*> CVitrelLoggerAggregator::HeldSinks()
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (IVitrelLogger* sink : sinks_)
        sink->AddRef();
    return sinks_;
}

void CVitrelLoggerAggregator::Log(const char* source, const char* category, const char* message, int level, int verbosity)
{
    const std::vector<IVitrelLogger*> sinks = HeldSinks();
    // mutex_ is free during these calls, so a sink may add or remove loggers from within Log
    // without a deadlock; such a change counts from the next message.
    for (IVitrelLogger* sink : sinks) {
        sink->Log(source, category, message, level, verbosity);
        sink->Release();
    }
}

bool CVitrelLoggerAggregator::IsEnabled(const char* source, const char* category, int level, int verbosity)
{
    const std::vector<IVitrelLogger*> sinks = HeldSinks();
    bool enabled = false;
    for (IVitrelLogger* sink : sinks) {
        // After the first yes no further sink is asked, but the loop runs on because each held
        // reference must be released.
        if (!enabled && sink->IsEnabled(source, category, level, verbosity))
            enabled = true;
        sink->Release();
    }
    return enabled;
}

bool CVitrelLoggerAggregator::AddLogger(IVitrelLogger* logger)
{
    if (!logger)
        return false;
    // One reference per entry. A logger added twice has two entries and gets each message twice.
    logger->AddRef();
    std::lock_guard<std::mutex> lock(mutex_);
    sinks_.push_back(logger);
    return true;
}

void CVitrelLoggerAggregator::RemoveLogger(IVitrelLogger* logger)
{
    // Takes out every entry of the logger and keeps the pointers, so that the releases happen
    // after unlocking: the last one may run a destructor, which should not run under mutex_.
    std::vector<IVitrelLogger*> removed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = sinks_.begin(); it != sinks_.end();) {
            if (*it == logger) {
                removed.push_back(*it);
                it = sinks_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (IVitrelLogger* sink : removed)
        sink->Release();
}

// ---- The current logger ------------------------------------------------------

IVitrelLogger* CurrentLogger()
{
    std::lock_guard<std::mutex> lock(gCurrentMutex);
    return CurrentLocked();
}

bool SetCurrentLogger(IVitrelLogger* logger)
{
    if (!logger)
        return false;
    void* face = nullptr;
    if (logger->QueryImpl(&IID_IVitrelLogger, &face) != 0 || !face)
        return false;
    auto* asked = static_cast<IVitrelLogger*>(face);
    IVitrelLogger* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(gCurrentMutex);
        // Setting the installed logger again changes no reference.
        if (asked == gCurrent)
            return true;
        old = gCurrent;
        asked->AddRef();
        gCurrent = asked;
    }
    // Released outside the lock, since a destructor that calls CurrentLogger would otherwise block
    // on gCurrentMutex.
    if (old)
        old->Release();
    return true;
}

void ResetCurrentLogger()
{
    // The replacement is ready before the lock is taken, so other threads see either the old
    // logger or this one, never null.
    IVitrelLogger* fresh = new CDummyLogger();
    fresh->AddRef();
    IVitrelLogger* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(gCurrentMutex);
        old = gCurrent;
        gCurrent = fresh;
    }
    if (old)
        old->Release();
}
