#pragma once
// The run of the marking panel's process page: the step boxes become a
// mask, the checked steps a FULL_OPTIMIZATION_METHOD with its run
// context, and the process built from both is stepped to its end on the
// worker thread "Main marking task". Results and completion reach the
// panel on the main thread (RunOnMainThread), which resolves the panel
// anew each time: a panel closed during a run is never touched again.
//
// Every object made for a run is linked to the run's holder; the
// completion deletes the holder's objects, then the holder.

#include "KavemApi.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HashTable;
class MARKING;
class MARKING_HOST;
class OBJECT;
class OBJECT_REF;
class TASK;

// The step boxes in mask order (14 names, then null).
KAVEM_API extern const char* const STEP_BOX_NAMES[15];
enum : uint32_t {
    RUN_STEP_PHOTO = 1u << 0,
    RUN_STEP_MODEL = 1u << 1,
    RUN_STEP_OPTIMIZE = 1u << 2,
    RUN_STEP_PHOTO_LOAD = 1u << 3,
    RUN_STEP_LINE = 1u << 11,
    RUN_STEP_LARGE_MODEL = 1u << 12,
    RUN_STEPS = 0x807,
};

// An outside caller's view of a run: codes 3 started, 4 ended, 2 refused;
// messages of the run with their data.
class KAVEM_API RUN_OBSERVER {
public:
    virtual void runCode(int code, int zero) = 0;
    virtual void runMessage(const char* name, void* data) = 0;

protected:
    ~RUN_OBSERVER() = default;
};

struct INTERMEDIATE_SOLUTION;
class ALGORITHM_PROGRESS;
class IProcessObserver;

struct KAVEM_API RUN_DATA {
    RUN_DATA();
    // Frees the intermediate solutions (Marking/process/RunMessages.cpp).
    ~RUN_DATA();
    RUN_DATA(const RUN_DATA&) = delete;
    RUN_DATA& operator=(const RUN_DATA&) = delete;
    uint32_t flags = 0;
    std::vector<std::string> internalLog;
    int previewFlag = 1;
    int previewCount = 0;
    double startTime = 0;                               // GetMicroseconds at the run's start
    std::vector<std::unique_ptr<OBJECT_REF>> contours;  // previewed contours
    int logPrinted = 0;                                 // next log line to print
    bool printImmediately = false;
    std::vector<std::unique_ptr<INTERMEDIATE_SOLUTION>> solutions;  // with their markings
    int solutionsReported = 0;
    bool reportImmediately = false;
    std::vector<MARKING*> newResults;  // markings added to the panel (the panel's)
    std::string programName;
    // The run's progress root, also under "AlgorithmProgress" in the run
    // context; its reference is released on the main thread at the end.
    ALGORITHM_PROGRESS* progress = nullptr;
};

struct KAVEM_API RUN_OWNER {
    std::unique_ptr<OBJECT_REF> panel;  // linked to the holder
    // The run's objects are linked to it; freed on the main thread at the
    // run's end.
    std::unique_ptr<OBJECT> holder;
    double* layerThickness = nullptr;  // the holder's context value
    std::unique_ptr<RUN_DATA> data;
    int resultsTaken = 0;  // entries of the result list already handed on
    bool completed = false;
};

// What the worker and the page share; the flags are set on the main
// thread and read by the worker.
struct KAVEM_API RUN_CONTROL {
    std::atomic<bool> stop{false};
    std::atomic<bool> paused{false};
};

// The panel's run fields.
struct KAVEM_API MARKING_PANEL_RUN {
    TASK* process = nullptr;      // null while idle; the worker's
    RUN_OWNER* owner = nullptr;   // the worker's, freed at its end
    double startTime = 0;
    RUN_OBSERVER* observer = nullptr;
    std::vector<std::string> pendingLines;  // run deferred at every return to idle
    std::shared_ptr<RUN_CONTROL> control;
    bool checksPending = false;  // a chain of pre-run checks waits (Marking/process/RunChecks.h)
    std::string imageFolder;     // the photos to load (Marking/process/SyncWarning.h)
    // The process observer (Marking/process/ProcessObserver.h).
    std::unique_ptr<IProcessObserver> processObserver;
};

// The panel's run fields (made on first use, freed with the panel).
KAVEM_API MARKING_PANEL_RUN* PanelRun(MARKING_HOST* panel);
// The panel's end: a running worker is asked to stop and left to end on
// its own; it no longer finds the panel.
KAVEM_API void FreePanelRun(MARKING_PANEL_RUN* run);

// Bit i for each checked box of STEP_BOX_NAMES (a missing box: 0).
KAVEM_API uint32_t ProcessStepMask(MARKING_HOST* panel);
// True when a step of the page is checked; else says so in one line on
// the terminal and in the page's status.
KAVEM_API bool ProcessHasCheckedStep(MARKING_HOST* panel);
// Installs an observer (the caller's; null: none).
KAVEM_API void SetRunObserver(MARKING_HOST* panel, RUN_OBSERVER* observer);
KAVEM_API bool ProcessRunning(MARKING_HOST* panel);
// The run workers that have not yet left their task body (the page goes
// idle while its worker still frees the run): for an orderly end.
KAVEM_API int ProcessRunWorkerCount();
// A descriptor that becomes readable each time a run worker has left its
// task body (read it to clear it): a host waits on it for the runs' end.
// -1 when none could be made.
KAVEM_API int ProcessRunEndDescriptor();

// What a caller other than the page asks of a run in place of the
// panel's own choices.
struct PROCESS_RUN_REQUEST {
    uint32_t steps = RUN_STEP_OPTIMIZE;  // in place of the step boxes
    OBJECT* program = nullptr;           // in place of "optimizeProgram" (null: the panel's)
    OBJECT* model = nullptr;             // the rough model, Model1-3 of the run (null: the panel's)
};

// The run; refused (observer code 2) for a gone panel, one that runs
// already, no step checked, or a process that could not be built.
KAVEM_API void RunProcessPanel(MARKING_HOST* panel, const PROCESS_RUN_REQUEST* request = nullptr);
KAVEM_API void SetProcessRunState(MARKING_HOST* panel, bool running);
// The process is asked to stop; "processRun" shows "Wait" until the
// worker has ended.
KAVEM_API void StopProcessRun(MARKING_HOST* panel);
KAVEM_API void ToggleProcessPause(MARKING_HOST* panel);
// Observer code 2, then the observer is forgotten; a null panel is fine.
KAVEM_API void NotifyRunRefused(MARKING_HOST* panel);
// The panel's selected solutions, a name a line, then "Marking results:"
// with their count and the run's seconds, on the terminal; nothing for a
// null panel.
KAVEM_API void PrintBestMarkings(MARKING_HOST* panel);

// Installs the marking panel's run as the marking process of
// MARKING_PROCESS_RUNNER (Marking/process/MarkingProcess.h): a runner's
// start runs the panel's optimisation on its rough model (kind 5) with its
// program (kind 4; none: the panel's), its stop stops that run.
KAVEM_API void InstallMarkingProcessEngine();
