#include "mainlib/SystemServices.h"

#include "C/Thread/Mutex.h"
#include "mainlib/HashTable.h"
#include "mainlib/Registry.h"
#include "glue_vc/Text.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Library.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/VersionRecord.h"
#include "mainlib/EngineServices.h"
#include "glue_vc/Clock.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

int ProcessorSpeedMHz = 167;

namespace {

// Guards the double counters; made at library load.
Mutex gCounterMutex;

// ---- Processor speed -------------------------------------------------------

// The first "cpu MHz" line of a cpuinfo file, truncated; false without one.
bool ReadCpuInfoMHz(const char* path, uint32_t& mhz)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 7, "cpu MHz") != 0) {
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            return false;
        }
        std::size_t start = line.find_first_not_of(" \t", colon + 1);
        if (start == std::string::npos) {
            return false;
        }
        double value = 0;
        const char* first = line.data() + start;
        const auto result = std::from_chars(first, line.data() + line.size(), value);
        if (result.ec != std::errc() || !(value >= 0 && value < 4294967296.0)) {
            return false;
        }
        mhz = static_cast<uint32_t>(value);
        return true;
    }
    return false;
}

bool ReadRegistryMHz(uint32_t& mhz)
{
    RegKey key;
    if (key.open(RegRootKey(1), "Software\\Brenlow Software\\Kavem\\SysInfo", REG_RIGHT_READ) != REG_OK) {
        return false;
    }
    uint32_t value = 0;
    const bool read = key.readDword(&value, "~MHz") == REG_OK;
    key.close();
    if (read) {
        mhz = value;
    }
    return read;
}

int MeasureMHz()
{
    const uint32_t ticks0 = platform::tickCount();
    const double micros0 = GetMicroseconds();
    platform::sleepMs(1000);
    const uint32_t ticks = platform::tickCount() - ticks0;
    const double micros = GetMicroseconds() - micros0;
    if (ticks == 0) {
        return ProcessorSpeedMHz;
    }
    const double mhz = micros / 1000.0 / ticks * ProcessorSpeedMHz;
    return mhz >= 0 && mhz < 2147483648.0 ? static_cast<int>(mhz) : ProcessorSpeedMHz;
}

// ---- Shell -----------------------------------------------------------------

// The full name of an executable found on PATH; empty when there is none.
std::string FindOnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    if (!path) {
        return {};
    }
    std::string list = path;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string folder = list.substr(start, end - start);
        if (!folder.empty()) {
            std::string candidate = folder + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

int OpenWithDesktop(const char* file)
{
    if (!file) {
        return 0;
    }
    const std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        error_printf("Cannot open %s: xdg-open is not installed.\n", file);
        return 2;
    }
    // Reaped in the background; the caller does not wait for the viewer.
    if (!platform::startProcess(opener, {"xdg-open", file}))
        return 0;
    return 33;
}

}  // namespace

// ---- Outside libraries -------------------------------------------------------

DllModule* LoadModule(const char* fileName)
{
    if (!fileName || !fileName[0] || platform::hasDriveLetter(fileName)) {
        return nullptr;
    }
    void* handle = platform::loadLibrary(fileName);
    return handle ? new DllModule{handle} : nullptr;
}

void* GetModuleProc(DllModule* module, const char* name)
{
    return module ? platform::findSymbol(module->handle, name) : nullptr;
}

void FreeModule(DllModule* module)
{
    if (module) {
        platform::freeLibrary(module->handle);
        delete module;
    }
}

void KeepModuleLoaded(DllModule* module)
{
    static std::mutex lock;
    static std::vector<std::unique_ptr<DllModule>> kept;
    if (module) {
        std::lock_guard<std::mutex> hold(lock);
        kept.emplace_back(module);
    }
}

uint32_t ToBcd(uint32_t value)
{
    uint32_t bcd = 0;
    for (int shift = 0; value && shift < 32; shift += 4, value /= 10)
        bcd |= (value % 10) << shift;
    return bcd;
}

bool GetFileVersionNumber(uint32_t* number, const char* path)
{
    platform::FileVersion version;
    if (!path || !platform::readFileVersion(path, &version))
        return false;
    *number =
        ToBcd(version.major) << 24 | ToBcd(version.minor) << 16 | ToBcd(version.build) << 8 | ToBcd(version.revision);
    return true;
}

bool GetFileVersionNumberRelative(uint32_t* number, const char* name)
{
    char path[1024];
    if (!MakeModuleRelativePath(path, nullptr, name, sizeof path)) {
        return false;
    }
    return GetFileVersionNumber(number, path);
}

bool GetModuleVersionNumber(uint32_t* number, const char* moduleName)
{
    if (!moduleName)
        return false;
    const std::string path = platform::loadedModulePath(moduleName);
    return !path.empty() && GetFileVersionNumber(number, path.c_str());
}

// ---- Processor and clocks ----------------------------------------------------

int GetCpuSpeed() { return GetCpuSpeedFrom("/proc/cpuinfo"); }

int GetCpuSpeedFrom(const char* cpuInfoPath)
{
    uint32_t mhz = 0;
    if (ReadCpuInfoMHz(cpuInfoPath, mhz) || ReadRegistryMHz(mhz)) {
        return static_cast<int>(mhz);
    }
    return MeasureMHz();
}

int GetProcessorCount() { return static_cast<int>(platform::processorCount()); }

// Engine-clock milliseconds, taking 1 / the clock's scale as long in real time.
void SleepMs(unsigned int ms)
{
    const double scale = GetClockScale();
    if (scale == 1.0 || ms == 0) {
        platform::sleepMs(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(ms * 1000.0 / scale)));
}

void SleepMicros(double us)
{
    if (us > 0) {
        const double ms = std::ceil(us / 1000.0);
        SleepMs(ms < 4294967295.0 ? static_cast<uint32_t>(ms) : 0xFFFFFFFFu);
    }
}

void GetLocalDateTime(int* minute, int* hour, int* day, int* month, int* year)
{
    const time_t now = std::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    *minute = local.tm_min;
    *hour = local.tm_hour;
    *day = local.tm_mday;
    *month = local.tm_mon + 1;
    *year = local.tm_year + 1900;
}

// ---- Program and shell -------------------------------------------------------

char* GetCommandLineCopy()
{
    std::string line;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    while (std::getline(in, argument, '\0')) {
        if (!line.empty()) {
            line += ' ';
        }
        if (argument.empty() || argument.find_first_of(" \t") != std::string::npos) {
            line += '"';
            for (char c : argument) {
                if (c == '"') {
                    line += '\\';
                }
                line += c;
            }
            line += '"';
        } else {
            line += argument;
        }
    }
    return StrDup(line.c_str());
}

int GetProgramFileName(char* buffer, int size)
{
    const std::string path = platform::programPath();
    if (path.size() >= 1024) {
        return 0;
    }
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return 0;
    }
    const std::size_t length = path.size() - slash - 1;
    if (size < 0 || length + 1 > static_cast<std::size_t>(size)) {
        return size;
    }
    std::memcpy(buffer, path.c_str() + slash + 1, length + 1);
    return static_cast<int>(length);
}

int ShellOpen(const char* file) { return OpenWithDesktop(file); }

int OpenInBrowser(const char* file) { return OpenWithDesktop(file); }

std::string FindProgramOnPath(const char* program) { return program && *program ? FindOnPath(program) : std::string(); }

bool StartProgram(const char* program, const std::vector<std::string>& arguments)
{
    if (!program || !*program || platform::hasDriveLetter(program))
        return false;
    std::string native = platform::toNativePath(program);
    if (const std::optional<std::string> found = platform::findExisting(native))
        native = *found;
    std::vector<std::string> argv{native};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return platform::startProcess(native, argv);
}

bool GetTempFile(const char* prefix, char* buffer)
{
    const std::string folder = platform::tempDir();
    if (folder.empty() || folder.size() > 260) {
        return false;
    }
    const std::string start = prefix ? prefix : "";
    if (start.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    std::string name = folder + "/" + start + "XXXXXX";
    if (name.size() >= TEMP_FILE_NAME_SIZE) {
        return false;
    }
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

// ---- sysdeck entries bound by name ------------------------------------------

void SetMainWindowTitle(const char*)
{
    // The entry would hand out sysdeck's main window; without it, and
    // without a window call to set a title by, there is nothing to do.
    DllModule* sysdeck = LoadModule("sysdeck.dll");
    typedef void* (*MainWindowEntry)();
    if (auto entry = reinterpret_cast<MainWindowEntry>(GetModuleProc(sysdeck, "GetSysdeckDLLMainWindow"))) {
        entry();
    }
    FreeModule(sysdeck);
}

void* GetPaletteInitFunction()
{
    // sysdeck stays loaded (the engine links it), so its entry outlives
    // this reference.
    DllModule* sysdeck = LoadModule("sysdeck.dll");
    void* entry = GetModuleProc(sysdeck, "directx_init_palette");
    FreeModule(sysdeck);
    return entry;
}

// ---- Named counters ----------------------------------------------------------

void CounterIncrement(HashTable* table, const char* name) { CounterAdd(table, name, 1); }

void CounterAdd(HashTable* table, const char* name, int n)
{
    if (!table || !name) {
        return;
    }
    if (auto* counter = reinterpret_cast<int32_t*>(table->lookup(reinterpret_cast<uintptr_t>(name)))) {
        std::atomic_ref<int32_t>(*counter).fetch_add(n);
    }
}

void CounterAddDouble(HashTable* table, const char* name, double x)
{
    if (!table || !name) {
        return;
    }
    if (auto* counter = reinterpret_cast<double*>(table->lookup(reinterpret_cast<uintptr_t>(name)))) {
        MutexLock hold(&gCounterMutex, 1);
        *counter += x;
    }
}

// ---- Station information -----------------------------------------------------

STATION_INFO* GetStationInterface()
{
    static STATION_INFO* const station = []() -> STATION_INFO* {
        DllModule* library = LoadModule("Stanvel.dll");
        auto make = reinterpret_cast<MAKE_STATION>(GetModuleProc(library, "MakeStation"));
        STATION_OBJECT* object = make ? make() : nullptr;
        void* info = nullptr;
        if (!object || !object->queryInterface(STATION_INFO_ID, &info) || !info) {
            FreeModule(library);
            return nullptr;
        }
        delete library;  // the library itself stays loaded for the process
        return static_cast<STATION_INFO*>(info);
    }();
    return station;
}

bool GetMemorySizesMB(uint64_t* first, uint64_t* second)
{
    STATION_INFO* station = GetStationInterface();
    uint64_t a = 0, b = 0;
    if (!station || !station->queryMemory(&a, &b)) {
        return false;
    }
    *first = a >> 20;
    *second = b >> 20;
    return true;
}
