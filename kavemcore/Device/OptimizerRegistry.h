#pragma once
// The engine's table of optimiser stations by kind. A station's library is
// loaded the first time its kind is asked for, its station made once and
// kept; a missing library, entry or station marks the kind as failed, and
// the file is not looked for again until the mark is cleared.

#include "KavemApi.h"
#include "optimise/OptimizerLibraries.h"

#include <memory>
#include <string>
#include <vector>

// Handed to a new station with the message sink.
inline constexpr GUID IID_StationMessages = {0x9CE017C2, 0x64C1, 0x459D, {0x96, 0x37, 0xB7, 0x16, 0x21, 0x5F, 0x79, 0x86}};

enum : int {
    OPTIMISER_LOCAL_OPTIMISATION = 6,
    OPTIMISER_SECOND_LOCAL_OPTIMISATION = 7,  // no entry: always null
};

class HWMessage_Interface;

// One library and the station it made; both go with the entry (the
// engine's entries live to the end of the process).
struct KAVEM_API OptimizerModuleEntry {
    OptimizerModuleEntry(std::string fileName, std::string missingText, int flags);
    OptimizerModuleEntry(const OptimizerModuleEntry&) = delete;
    OptimizerModuleEntry& operator=(const OptimizerModuleEntry&) = delete;
    ~OptimizerModuleEntry();

    std::string fileName;
    std::string missingText;
    int flags;
    DllModule* library = nullptr;
    IOptimiserStation* station = nullptr;  // one reference
    std::unique_ptr<HWMessage_Interface> messages;
};

struct KAVEM_API OptimizerFactoryEntry {
    OptimizerFactoryEntry(int kind, std::shared_ptr<OptimizerModuleEntry> module, std::string failureText);
    OptimizerFactoryEntry(const OptimizerFactoryEntry&) = delete;
    OptimizerFactoryEntry& operator=(const OptimizerFactoryEntry&) = delete;
    ~OptimizerFactoryEntry();

    int kind;
    std::shared_ptr<OptimizerModuleEntry> module;
    IOptimiserStation* cached = nullptr;  // one reference
    bool loadFailed = false;
    std::string failureText;
};

class KAVEM_API OptimizerRegistry {
public:
    // The entries of the engine: kind 6 over Ombrel.so, and the vorn
    // library's module entry, under no kind.
    OptimizerRegistry();
    OptimizerRegistry(const OptimizerRegistry&) = delete;
    OptimizerRegistry& operator=(const OptimizerRegistry&) = delete;

    // The station of the first entry of kind with one reference for the
    // caller; null when there is none or its library cannot give one.
    IOptimiserStation* station(int kind);
    // Clears the failure mark of every entry of kind (a cached station
    // stays).
    void resetFailure(int kind);

    std::vector<std::unique_ptr<OptimizerFactoryEntry>> entries;
    std::shared_ptr<OptimizerModuleEntry> vornModule;
};

// The engine's registry, made on first use and kept for the run. Main
// thread.
KAVEM_API OptimizerRegistry& EngineOptimizerRegistry();
// Makes the engine's registry; engine start-up calls it.
KAVEM_API void BuildOptimiserRegistry();
KAVEM_API IOptimiserStation* GetOptimiserStation(int kind);
KAVEM_API IOptimiserStation* GetLocalOptimisationStation();
KAVEM_API IOptimiserStation* GetSecondLocalOptimisationStation();
// The process panel's Run calls it so that a missing library is looked
// for again.
KAVEM_API void ResetLocalOptimisationFailure();
