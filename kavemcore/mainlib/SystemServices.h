#pragma once
// Small services of the operating system: outside libraries by name, file
// versions, processor speed and count, sleeping, the local date, the
// program's name, opening documents, sysdeck entries bound by name, named
// counters and the station-information library.

#include "KavemApi.h"
#include "platform/System.h"

#include <cstdint>
#include <string>
#include <vector>

class HashTable;

// ---- Outside libraries -------------------------------------------------------

// A library loaded by file name; owned by the caller of LoadModule.
struct KAVEM_API DllModule {
    void* handle;
};

// Loads a library from the program's folder ("Name.dll" is the file
// "Name.so"; a rooted name is used as it is; no search path, no current
// folder). A new DllModule, or null when it cannot be loaded; nothing is
// printed, the caller skips the feature. Any thread.
KAVEM_API DllModule* LoadModule(const char* fileName);
// An entry by name; null for a null module or a missing entry.
KAVEM_API void* GetModuleProc(DllModule* module, const char* name);
// Unloads and deletes; null is allowed.
KAVEM_API void FreeModule(DllModule* module);
// Keeps a module loaded for the rest of the process (a driver module whose
// devices stay in use): the process holds it from now on.
KAVEM_API void KeepModuleLoaded(DllModule* module);

// Packed decimal: each decimal digit of the value in four bits (471 ->
// 0x471).
KAVEM_API uint32_t ToBcd(uint32_t value);

// Version numbers of files: the version record the build stamps into each
// program and library; each of major, minor, build and revision in packed
// decimal (ToBcd) and packed as major << 24 | minor << 16 | build << 8 |
// revision, so a part of three digits spills into the byte above it. False
// when the file has no version record.
KAVEM_API bool GetFileVersionNumber(uint32_t* number, const char* path);
// The same for a name made full with MakeModuleRelativePath (false when the
// result would not fit in 1024 bytes).
KAVEM_API bool GetFileVersionNumberRelative(uint32_t* number, const char* name);
// The same for a library already loaded in the process ("Name.dll" is the
// file "Name.so"); false when none of that name is loaded.
KAVEM_API bool GetModuleVersionNumber(uint32_t* number, const char* moduleName);

// ---- Processor and clocks ----------------------------------------------------

// The configured processor speed in MHz (start-up sets it).
KAVEM_API extern int ProcessorSpeedMHz;

// The processor speed in MHz: "cpu MHz" of /proc/cpuinfo; else the DWORD
// "~MHz" under the local machine's "Software\Brenlow Software\Kavem\SysInfo";
// else a measurement of one second: (microseconds elapsed / 1000) / (ticks
// elapsed) x ProcessorSpeedMHz, truncated. Never fails.
KAVEM_API int GetCpuSpeed();
// GetCpuSpeed with another file in place of /proc/cpuinfo.
KAVEM_API int GetCpuSpeedFrom(const char* cpuInfoPath);

KAVEM_API int GetProcessorCount();
// Engine-clock milliseconds: real time divided by the clock scale
// (glue_vc/Clock.h).
KAVEM_API void SleepMs(unsigned int ms);
// Sleeps ceil (us / 1000) ms.
KAVEM_API void SleepMicros(double us);
// The local time: month 1-12, four-digit year.
KAVEM_API void GetLocalDateTime(int* minute, int* hour, int* day, int* month, int* year);

// ---- Program and shell -------------------------------------------------------

// The process's arguments as one command line (an argument with blanks, or
// an empty one, in double quotes); a new[] text.
KAVEM_API char* GetCommandLineCopy();

// Copies the program's file name (its path after the last separator) with
// its terminator into buffer and returns its length; 0 when the path fills
// 1024 bytes or has no separator; size, with nothing copied, when the name
// does not fit in size bytes.
KAVEM_API int GetProgramFileName(char* buffer, int size);

// Opens a file or address with the desktop's "open" (xdg-open, given the
// name as its one argument). A value above 32 when xdg-open was started, 2
// when it is not installed (with a message), 0 when it could not start.
KAVEM_API int ShellOpen(const char* file);
KAVEM_API int OpenInBrowser(const char* file);

// Starts an outside program (an engine path, made a Linux path; a name with
// a drive letter is refused) with the arguments after its own name, as an
// argument list (no shell), and returns at once. True when it started.
KAVEM_API bool StartProgram(const char* program, const std::vector<std::string>& arguments);
// The full name of an executable found on PATH; empty when there is none.
KAVEM_API std::string FindProgramOnPath(const char* program);

enum {
    TEMP_FILE_NAME_SIZE = 260
};
// Creates a new empty file prefix + six characters in the temporary folder
// and writes its name into buffer (TEMP_FILE_NAME_SIZE bytes). False when
// the name would not fit, the prefix holds a separator or the system fails.
KAVEM_API bool GetTempFile(const char* prefix, char* buffer);

// ---- sysdeck entries bound by name ("sysdeck.dll") --------------------------

// Sets the title of sysdeck's main window through its entry
// "GetSysdeckDLLMainWindow"; sysdeck exports none, so nothing changes.
KAVEM_API void SetMainWindowTitle(const char* text);
// sysdeck's "directx_init_palette", or null.
KAVEM_API void* GetPaletteInitFunction();

// ---- Named counters ----------------------------------------------------------
//
// The table (text keys) holds the addresses of counters: int32_t, or double
// for CounterAddDouble. Missing tables and names are ignored. Safe on any
// thread while the table itself does not change.

KAVEM_API void CounterIncrement(HashTable* table, const char* name);
KAVEM_API void CounterAdd(HashTable* table, const char* name, int n);
KAVEM_API void CounterAddDouble(HashTable* table, const char* name, double x);

// ---- Station information (outside library "Stanvel.dll") ----------------------

// The identifier of STATION_INFO: {8D2F404F-4A07-4FD4-AED5-6A39B5BD9A62}.
inline constexpr platform::Guid STATION_INFO_ID = {
    0x8D2F404F, 0x4A07, 0x4FD4, {0xAE, 0xD5, 0x6A, 0x39, 0xB5, 0xBD, 0x9A, 0x62}};

// The object that the library's entry "MakeStation" returns.
class STATION_OBJECT {
public:
    // Not 0 when the interface id is granted; *object then points to it.
    virtual int queryInterface(const platform::Guid& id, void** object) = 0;

protected:
    ~STATION_OBJECT() = default;
};

class STATION_INFO {
public:
    // The two memory sizes in bytes; not 0 on success.
    virtual int queryMemory(uint64_t* first, uint64_t* second) = 0;

protected:
    ~STATION_INFO() = default;
};

// extern "C" STATION_OBJECT* MakeStation();
typedef STATION_OBJECT* (*MAKE_STATION)();

// On the first call only: loads "Stanvel.dll", calls "MakeStation" and asks
// the station for STATION_INFO_ID; the answer (null on any failure) is kept
// for the process. One thread at a time.
KAVEM_API STATION_INFO* GetStationInterface();
// The two memory sizes in MB (bytes >> 20); false without the interface or
// when the query fails.
KAVEM_API bool GetMemorySizesMB(uint64_t* first, uint64_t* second);
