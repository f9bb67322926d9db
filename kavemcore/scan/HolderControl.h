#pragma once
// The continuous holder control: the console command that starts it, the
// worker thread "Norvet Polish Holder" that checks the holder at its
// intervals, and the entry points the menus and the scanning process
// call. At most one control runs; HolderControlLock guards the running
// controller, its flags, unscheduledLeft and lastCheckTime.

#include "KavemApi.h"

#include <vector>

class CONTOUR;
class HOLDER_CONTROL;
class OBJECT;

// What a round measures and reports with; the control's own check and
// report, and the engine's power saving, unless a test puts its own in.
class KAVEM_API HOLDER_CONTROL_STEPS {
public:
    virtual ~HOLDER_CONTROL_STEPS() = default;
    // HOLDER_CONTROL::checkHeight without force.
    virtual int measure(HOLDER_CONTROL& control, double* height, double* offset, int kind);
    // HOLDER_CONTROL::check.
    virtual void report(HOLDER_CONTROL& control, double height, double offset, const char* name, int measured,
                        int kind);
    // IsEnginePowerSaving.
    virtual bool powerSaving();
};

// One round of the control thread at the engine clock's now: pending
// contours deleted, the far switch, the operator's check, the extreme
// check, the unscheduled series and the scheduled check, as they fall
// due. Answers the milliseconds to wait before the next round.
KAVEM_API int HolderControlRound(HOLDER_CONTROL& control, HOLDER_CONTROL_STEPS& steps);

// The switches of the command, read from argv[1] on.
struct KAVEM_API HOLDER_CONTROL_OPTIONS {
    const char* source = "System\\HolderContours.mmd";
    double interval = 900;
    double extendedInterval = 60;
    double farTime = 3600;
    double farInterval = -1;          // < 0: from the interval
    double farExtendedInterval = -1;  // < 0: the extended interval
    bool lights = true;
    bool displayLog = false;
};
// Reads the switches (compared without case); a value that is no number
// or below 0 keeps its default, with a message; the far defaults filled.
KAVEM_API HOLDER_CONTROL_OPTIONS ReadHolderControlOptions(int argc, char** argv);

// The console command NorvetPolishHardwareControl: nothing while a
// control runs; else the holder-check lights (unless "/nolight"), a
// controller started from the source file's contours and its thread.
KAVEM_API int NorvetPolishHardwareControl(int argc, char** argv);
// The completion of the pending moves that CheckMotorPosition's
// "/NorvetPolishHolder" hands on: the command with no switches.
KAVEM_API void StartHolderControlAfterMoves(void* argument);

// "Continious Holder Control": stops the running control, else starts
// one with "/interval 30".
KAVEM_API void ToggleHolderControl();
// Tells the running control to stop (its thread ends at its next wake);
// false when none runs.
KAVEM_API bool StopHolderControl();
// "Block Continious Holder Control on 30 minutes" (1800 s): the next
// scheduled check after the seconds; the series and the extreme check
// dropped.
KAVEM_API void PostponeHolderControl(double seconds);
// The scanning process around a scan: checks wait while it runs.
KAVEM_API void BlockHolderControl();
KAVEM_API void UnblockHolderControl();
KAVEM_API bool IsHolderControlRunning();
// "Check vertical holder offset": the operator's check at the next round.
KAVEM_API void RequestHolderCheck();
// The running controller (null when none), for the menus; under the lock.
KAVEM_API HOLDER_CONTROL* RunningHolderControl();

// The reference contours of a project file (LoadFileContours), each linked
// to the set, which the caller deletes with DeleteObject. A relative name
// missing from the working folder is looked up in the data folder, then
// beside the program. False, with nothing made, when the file cannot be
// read or holds no contour. Runs on the main thread.
KAVEM_API bool LoadHolderContours(const char* path, OBJECT* set, std::vector<CONTOUR*>& contours);
