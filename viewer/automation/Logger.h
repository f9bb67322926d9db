#pragma once
// The viewer's log: "Vitrel_log.txt" in the settings folder, filtered by
// the level and verbosity of "LogConfig.xml" there. IVitrelLogger is what
// plug-ins see; the host's object behind it is an aggregator whose first
// sink is the file logger. Log and IsEnabled may be called from any thread.

#include "viewer/automation/BlwInterface.h"
#include "viewer/automation/LogConfig.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr GUID IID_IVitrelLogger = MakeGuid("{10BFBD09-BFD2-48DF-92F8-F7AE8314909B}");
constexpr GUID IID_IVitrelLogger2 = MakeGuid("{E3F872D3-4425-419F-8181-6D3AF35A828A}");

enum : int {
    LOG_NONE = 0, LOG_CRITICAL = 10, LOG_ERROR = 20, LOG_WARNING = 30, LOG_INFO = 40, LOG_DEBUG = 50, LOG_TRACE = 60,
    VERBOSITY_NONE = 0, VERBOSITY_MINIMUM = 10, VERBOSITY_MEDIUM = 20, VERBOSITY_VERBOSE = 30, VERBOSITY_EXTREME = 40,
};

class IVitrelLogger : public IBlwInterface {
public:
    virtual void Log(const char* source, const char* category, const char* message, int level, int verbosity) = 0;
    virtual bool IsEnabled(const char* source, const char* category, int level, int verbosity) = 0;
};

class IVitrelLogger2 : public IVitrelLogger {
public:
    virtual bool AddLogger(IVitrelLogger* logger) = 0;
    virtual void RemoveLogger(IVitrelLogger* logger) = 0;
};

// One open log file: appends lines under a mutex and keeps one older
// generation (".0") once the file grows past its limit.
class LogStream {
public:
    static constexpr long DEFAULT_LIMIT = 10485760;
    LogStream(std::string path, long limit);
    ~LogStream();
    LogStream(const LogStream&) = delete;
    LogStream& operator=(const LogStream&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    // Drops the text when the lock is not had within 1000 ms. Every tenth
    // line checks the size.
    void WriteLine(std::string_view text);

private:
    void RotateIfLarge();

    std::FILE* file_ = nullptr;
    std::string path_;
    long limit_;
    long lines_ = 0;
    std::timed_mutex mutex_;
};

class CVitrelLogger final : public TBlwRefCounted<IVitrelLogger> {
public:
    CVitrelLogger();
    int QueryImpl(const GUID* id, void** out) override;
    void Log(const char* source, const char* category, const char* message, int level, int verbosity) override;
    bool IsEnabled(const char* source, const char* category, int level, int verbosity) override;

    int LevelThreshold() const { return level_; }
    int VerbosityThreshold() const { return verbosity_; }
    // How often the settings were read (once per logger).
    int ConfigReads() const { return configReads_; }

private:
    ~CVitrelLogger() override;
    void ReadLogConfig();

    std::once_flag configOnce_;
    int configReads_ = 0;
    int level_ = LOG_NONE;
    int verbosity_ = VERBOSITY_MEDIUM;
    std::mutex openMutex_;
    LogStream* stream_ = nullptr;
    bool bannerWritten_ = false;
};

class CVitrelLoggerAggregator final : public TBlwRefCounted<IVitrelLogger2> {
public:
    // With a new file logger as its only sink.
    CVitrelLoggerAggregator();
    int QueryImpl(const GUID* id, void** out) override;
    void Log(const char* source, const char* category, const char* message, int level, int verbosity) override;
    bool IsEnabled(const char* source, const char* category, int level, int verbosity) override;
    bool AddLogger(IVitrelLogger* logger) override;
    void RemoveLogger(IVitrelLogger* logger) override;

private:
    ~CVitrelLoggerAggregator() override;
    // The sinks, each with a reference the caller releases.
    std::vector<IVitrelLogger*> HeldSinks();

    std::mutex mutex_;
    std::vector<IVitrelLogger*> sinks_;
};

// The process-wide current logger, never null: a null object until the
// automation root sets one and after it resets it. The answer is borrowed.
IVitrelLogger* CurrentLogger();
bool SetCurrentLogger(IVitrelLogger* logger);
void ResetCurrentLogger();
