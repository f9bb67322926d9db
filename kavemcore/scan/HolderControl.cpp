// The holder control's command, thread and entry points.
#include "scan/HolderControl.h"

#include "C/Thread/Thread.h"
#include "Device/EngineDevice.h"
#include "Device/PowerSaving.h"
#include "Device/StationOutputs.h"
#include "document/Contour.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "document/Project.h"
#include "document/TypeRegistry.h"
#include "glue_vc/Clock.h"
#include "glue_vc/EngineError.h"
#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/NumberText.h"
#include "mainlib/Object.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "scan/HolderHeight.h"
#include "scan/LightStates.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>

namespace {

using CONTROL_LOCK = std::lock_guard<std::recursive_mutex>;

// The control that the entry points below act on. Its thread owns and deletes the object; this
// pointer is cleared as soon as the stop is ordered, while the thread may still be finishing a
// round.
HOLDER_CONTROL* gRunningControl = nullptr;  // under HolderControlLock
// Wakes a waiting control thread once its controller is told to stop.
// Never destroyed: a thread given up on at the engine's end may still
// wait on it while the library unloads.
std::condition_variable_any& ControlWake()
{
    // The _any kind is needed because the lock is a recursive mutex, which std::condition_variable
    // does not accept.
    static auto* wake = new std::condition_variable_any;
    return *wake;
}

// Seconds on the engine's microsecond clock: 2500000 gives 2.5. The check times and intervals are
// compared in this unit.
double ControlNow()
{
    return GetMicroseconds() * 1e-6;
}

// "Holder hh:mm. " and the text through the engine's print routine, when
// the control displays its log.
template <typename... Args>
void ControlDisplay(const HOLDER_CONTROL& control, const char* format, Args... args)
{
    if (!control.displayLog)
        return;
    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    // The finished text goes in as an argument, not as the format, so a percent sign in it is
    // printed as it is. Text beyond 511 characters is cut off.
    GetPrintFunction()("Holder %02i:%02i. %s", hour, minute, text);
}

void DeletePendingSetOnMain(void* data)
{
    // DeleteObject does not free the set itself (NorvetPolishHardwareControl uses it on a stack
    // object), so the delete has to follow.
    auto* set = static_cast<OBJECT*>(data);
    DeleteObject(set);
    delete set;
}

// The pending contours, linked to a new set whose deletion is posted to
// the engine thread; answers how many went.
int RemovePendingContours(HOLDER_CONTROL& control)
{
    OBJECT* set = nullptr;
    int count = 0;
    {
        // Linking and clearing happen under one lock, so a contour added by another thread under
        // that lock is either in this set or stays for the next round. The post is made after the
        // lock is released.
        CONTROL_LOCK lock(HolderControlLock());
        count = control.pendingContours.getCount();
        if (count == 0)
            return 0;
        set = new OBJECT();
        for (int i = 0; i < count; ++i)
            LinkObjects(set, static_cast<OBJECT*>(control.pendingContours.get(i)));
        control.pendingContours.clear();
    }
    PostCallEx(&DeletePendingSetOnMain, nullptr, set, 0);
    return count;
}

// The switch's value when it is a number of at least 0; else the
// default stays and the operator is told.
void ReadControlSeconds(const char* name, const char* word, double& value)
{
    double read = 0;
    const int used = ParseNumber(&read, word);
    // The whole word must be the number: "30" and "0" are taken, while "30s", "-5" and an infinite
    // value are refused and leave value as it was.
    if (used > 0 && word[used] == '\0' && std::isfinite(read) && read >= 0) {
        value = read;
        return;
    }
    GetPrintFunction()("NorvetPolishHardwareControl: %s %s is no number of seconds; %.1f kept.\n", name, word, value);
}

// Runs rounds until the stop flag is set, then deletes the control it was given. An error caught
// in a round is printed and does not end the thread; wait then keeps its 1000 ms.
int HolderControlThread(void* argument)
{
    auto* control = static_cast<HOLDER_CONTROL*>(argument);
    HOLDER_CONTROL_STEPS steps;
    for (;;) {
        int wait = 1000;
        try {
            wait = HolderControlRound(*control, steps);
        } catch (const _ErrorState& error) {
            error_printf("Norvet Polish Holder: error %u in a holder check.\n", static_cast<unsigned>(error.code));
        } catch (const std::exception& error) {
            error_printf("Norvet Polish Holder: %s\n", error.what());
        }
        // The round runs without this lock held by the loop. It is taken before the flag is
        // tested, so a stop ordered during the round is seen here and one ordered later wakes the
        // wait.
        std::unique_lock<std::recursive_mutex> lock(HolderControlLock());
        if (control->flags & HOLDER_CONTROL_STOP)
            break;
        // The wait gives up a single level of the recursive lock, so it must be held just once
        // here; otherwise StopHolderControl could not get in. The predicate sends a wake-up
        // without a stop back to waiting.
        ControlWake().wait_for(lock, std::chrono::milliseconds(EngineClockMs(wait * 1e-3)),
                       [control] { return (control->flags & HOLDER_CONTROL_STOP) != 0; });
        if (control->flags & HOLDER_CONTROL_STOP)
            break;
    }
    // Comes before the delete because the pending list is part of the control.
    RemovePendingContours(*control);
    delete control;
    return 0;
}

// Keeps the contours and placements of a file.
struct HOLDER_CONTOUR_LOAD {
    const char* path;
    OBJECT* set;
    std::vector<CONTOUR*>* contours;
    bool loaded;
};

}  // namespace

// HolderControlRound measures, reports and asks for the power state through this class only. The
// kind tells which branch measures: 1 the last attempt, 2 the unscheduled series, 3 the schedule.
int HOLDER_CONTROL_STEPS::measure(HOLDER_CONTROL& control, double* height, double* offset, int kind)
{
    return control.checkHeight(height, offset, 0, kind);
}

void HOLDER_CONTROL_STEPS::report(HOLDER_CONTROL& control, double height, double offset, const char* name,
                                  int measured, int kind)
{
    control.check(height, offset, name, measured, kind);
}

bool HOLDER_CONTROL_STEPS::powerSaving()
{
    return IsEnginePowerSaving();
}

// One pass over the control's state, answering the milliseconds to wait before the next. A
// scheduled check that fails starts a series of unscheduled ones, and a series that fails
// throughout sets the extreme flag, which brings one last attempt and a report either way.
// Measuring and reporting are done outside the locked sections here, so other threads can change
// the control meanwhile.
int HolderControlRound(HOLDER_CONTROL& c, HOLDER_CONTROL_STEPS& steps)
{
    int wait = 1000;
    if (const int removed = RemovePendingContours(c))
        ControlDisplay(c, "Remove %i contour%s\n", removed, removed > 1 ? "s" : "");

    // The far flag makes this switch happen once. lastCheckTime stays, so a check already being
    // waited for moves to the longer interval too.
    if (!c.hasFlags(HOLDER_CONTROL_FAR) && ControlNow() > c.farTime) {
        ControlDisplay(c, "Switch intervals from (%.1f, %.1f) to (%.1f, %.1f)\n", c.interval, c.extendedInterval,
                c.farInterval, c.farExtendedInterval);
        CONTROL_LOCK lock(HolderControlLock());
        c.flags |= HOLDER_CONTROL_FAR;
        c.interval = c.farInterval;
        c.extendedInterval = c.farExtendedInterval;
    }

    if (c.hasFlags(HOLDER_CONTROL_OPERATOR)) {
        // The flag is left set, so the request is served in the first round after unblocking.
        // Until then this return holds back the other checks as well.
        if (c.hasFlags(HOLDER_CONTROL_BLOCKED))
            return wait;  // the request waits for the scan's end
        ControlDisplay(c, "Called by operator\n");
        {
            CONTROL_LOCK lock(HolderControlLock());
            // Cleared before the report, so a request made while the report runs is kept for
            // another round.
            c.flags &= ~HOLDER_CONTROL_OPERATOR;
        }
        steps.report(c, 0, 0, "Operators", 0, 1);
        CONTROL_LOCK lock(HolderControlLock());
        // The operator's check counts as a check: a running series is dropped and the interval
        // starts again from now.
        c.unscheduledLeft = -1;
        c.lastCheckTime = ControlNow();
    }

    // Placed after the operator's branch, so a request is still answered in power saving while
    // measuring is not. The times are not moved, so an overdue check runs soon after power saving
    // ends.
    if (steps.powerSaving())
        return wait;

    double height = 0, offset = 0;
    if (c.hasFlags(HOLDER_CONTROL_EXTREME)) {
        const int status = steps.measure(c, &height, &offset, 1);
        // A measured height is reported as such. If nothing was measured while blocked, the flag
        // stays and the attempt is repeated next round; if not blocked, the failure itself is
        // reported with zeros.
        if (status & HOLDER_CHECK_MEASURED)
            steps.report(c, height, offset, "Last", 1, 2);
        else if (c.hasFlags(HOLDER_CONTROL_BLOCKED))
            return wait;
        else
            steps.report(c, 0, 0, "Extream", 0, 3);
        CONTROL_LOCK lock(HolderControlLock());
        c.flags &= ~HOLDER_CONTROL_EXTREME;
        c.unscheduledLeft = -1;
        c.lastCheckTime = ControlNow();
    }

    int left = 0;
    double last = 0, interval = 0, extended = 0;
    {
        CONTROL_LOCK lock(HolderControlLock());
        left = c.unscheduledLeft;
        last = c.lastCheckTime;
        interval = c.interval;
        extended = c.extendedInterval;
    }
    if (left >= 0) {
        // With a last check at 0, an interval of 30, an extended interval of 10 and a series
        // length of 3, the tries fall due at 30, 40, 50 and 60 seconds: left runs from 3 down to
        // 0, one try more than the series length.
        const double due = last + interval + (c.seriesLength - left) * extended;
        if (due > ControlNow())
            return 10000;
        ControlDisplay(c, "Unscheduled #%i (%.1f sec)\n", left, ControlNow() - last);
        const int status = steps.measure(c, &height, &offset, 2);
        ControlDisplay(c, "Unscheduled status: %02X\n", status);
        char name[64];
        std::snprintf(name, sizeof name, "unscheduled %i from %i", c.seriesLength - left, c.seriesLength);
        const bool measured = (status & HOLDER_CHECK_MEASURED) != 0;
        {
            CONTROL_LOCK lock(HolderControlLock());
            if (measured) {
                // Success ends the series and restarts the interval. A failed try with left at 0
                // takes the count to -1, which ends the series and hands over to the extreme
                // branch in the next round.
                c.unscheduledLeft = -1;
                c.lastCheckTime = ControlNow();
            } else if (--c.unscheduledLeft < 0) {
                c.flags |= HOLDER_CONTROL_EXTREME;
            }
        }
        if (!measured)
            return wait;
        steps.report(c, height, offset, name, 1, 4);
    }

    {
        CONTROL_LOCK lock(HolderControlLock());
        // Read again because the branches above may have set a new check time in this same round.
        last = c.lastCheckTime;
        interval = c.interval;
    }
    if (last + interval > ControlNow())
        return 10000;
    ControlDisplay(c, "Schedule (%.1f sec)\n", ControlNow() - last);
    const int status = steps.measure(c, &height, &offset, 3);
    const bool measured = (status & HOLDER_CHECK_MEASURED) != 0;
    {
        CONTROL_LOCK lock(HolderControlLock());
        if (measured) {
            c.unscheduledLeft = -1;
            c.lastCheckTime = ControlNow();
        } else {
            // lastCheckTime is left alone on failure, since the series counts its due times from
            // the last completed check.
            c.unscheduledLeft = c.seriesLength;
        }
    }
    if (measured)
        steps.report(c, height, offset, "Plan", 1, 5);
    return wait;
}

// Switches match in any letter case, and unknown words are skipped. A switch that needs a value is
// ignored when it is the last word. source points into argv, so the options must not outlive it.
HOLDER_CONTROL_OPTIONS ReadHolderControlOptions(int argc, char** argv)
{
    HOLDER_CONTROL_OPTIONS o;
    // The far defaults are worked out after the loop, so they follow the final intervals whatever
    // the order of the switches. An interval of 30 gives a far interval of 300; from 200 on it is
    // doubled, so 200 gives 400.
    bool farInterval = false, farExtended = false;
    for (int i = 1; i < argc; ++i) {
        const char* word = argv[i];
        const bool next = i + 1 < argc;
        if (::strcasecmp(word, "/nolight") == 0) {
            o.lights = false;
        } else if (::strcasecmp(word, "/displaylog") == 0) {
            o.displayLog = true;
        } else if (next && ::strcasecmp(word, "/source") == 0) {
            o.source = argv[++i];
        } else if (next && ::strcasecmp(word, "/interval") == 0) {
            ReadControlSeconds(word, argv[++i], o.interval);
        } else if (next && ::strcasecmp(word, "/extendedinterval") == 0) {
            ReadControlSeconds(word, argv[++i], o.extendedInterval);
        } else if (next && ::strcasecmp(word, "/fartime") == 0) {
            ReadControlSeconds(word, argv[++i], o.farTime);
        } else if (next && ::strcasecmp(word, "/farinterval") == 0) {
            farInterval = true;
            ReadControlSeconds(word, argv[++i], o.farInterval);
        } else if (next && ::strcasecmp(word, "/farextendedinterval") == 0) {
            farExtended = true;
            ReadControlSeconds(word, argv[++i], o.farExtendedInterval);
        }
    }
    // A far value refused keeps its default: the one from the intervals.
    if (!farInterval || o.farInterval < 0)
        o.farInterval = o.interval < 200 ? o.interval * 10 : o.interval * 2;
    if (!farExtended || o.farExtendedInterval < 0)
        o.farExtendedInterval = o.extendedInterval;
    return o;
}

namespace {

void LoadHolderContoursOnMain(void* argument)
{
    auto* call = static_cast<HOLDER_CONTOUR_LOAD*>(argument);
    // Already on the main thread here, so this call takes the direct path and does not post again.
    call->loaded = LoadHolderContours(call->path, call->set, *call->contours);
}

}  // namespace

bool LoadHolderContours(const char* path, OBJECT* set, std::vector<CONTOUR*>& contours)
{
    if (!IsMainThread()) {
        // The record lives on this stack, and loaded is read once the main thread has filled it
        // in.
        HOLDER_CONTOUR_LOAD call{path, set, &contours, false};
        RunOnMainThread(&LoadHolderContoursOnMain, &call);
        return call.loaded;
    }
    // A relative name missing from the working folder is the station's
    // file: the data folder's, else the one beside the program.
    std::string file = path ? path : "";
    if (!file.empty() && !platform::isRootedPath(file) && !platform::findExisting(file))
        if (const std::optional<std::string> found = platform::findDataFile(file))
            file = *found;
    std::vector<CONTOUR*> found;
    // On failure neither set nor contours has been changed.
    if (!LoadFileContours(file.c_str(), found) || found.empty())
        return false;
    for (CONTOUR* c : found)
        LinkObjects(set, c);
    // Appended after whatever contours already holds. The vector's pointers last only as long as
    // the objects linked to set.
    contours.insert(contours.end(), found.begin(), found.end());
    return true;
}

int NorvetPolishHardwareControl(int argc, char** argv)
{
    CONTROL_LOCK lock(HolderControlLock());
    // Only one control runs at a time; a second command changes nothing and also answers 0. The
    // lock is held to the end, so two callers cannot both get past this test.
    if (gRunningControl)
        return 0;
    const HOLDER_CONTROL_OPTIONS o = ReadHolderControlOptions(argc, argv);
    if (o.lights || argc <= 1)
        StationLightStates().applyHolderCheck();
    auto* control = new HOLDER_CONTROL();
    // Holds the reference contours just for the call of start; they are deleted right after it, so
    // start must not keep these pointers. A failed load is not an error here: start then gets an
    // empty list.
    OBJECT loaded;
    std::vector<CONTOUR*> reference;
    LoadHolderContours(o.source, &loaded, reference);
    control->start(reference, o.source, o.interval, o.extendedInterval, o.farTime, o.farInterval,
                   o.farExtendedInterval);
    DeleteObject(&loaded);
    control->displayLog = o.displayLog ? 1 : 0;
    if (o.displayLog)
        SetEnginePowerLog(true);
    // The station waits for the checks this control runs.
    InstallHolderHeightCheck();
    // Set before the thread starts. From the start on the control belongs to the thread and must
    // not be deleted here.
    gRunningControl = control;
    Thread thread("Norvet Polish Holder");
    thread.setTask(&HolderControlThread, control);
    thread.start();
    return 0;
}

namespace {

void StartControlWithDefaults(void*)
{
    // Arrays and not literals, because argv takes pointers to writable characters. With argc at 1
    // no switch is read and the defaults hold.
    char name[] = "NorvetPolishHardwareControl";
    char* argv[] = {name};
    NorvetPolishHardwareControl(1, argv);
}

}  // namespace

// On the main thread the control is started before this returns; from another thread the start is
// only posted and comes later.
void StartHolderControlAfterMoves(void*)
{
    // A move's completion may run on the device's thread.
    if (IsMainThread())
        StartControlWithDefaults(nullptr);
    else
        PostCallEx(&StartControlWithDefaults, nullptr, nullptr, 0);
}

// Does not wait for the thread, which may still be in a round and deletes the control afterwards.
// A new control can be started at once. False means there was none to stop.
bool StopHolderControl()
{
    CONTROL_LOCK lock(HolderControlLock());
    if (!gRunningControl)
        return false;
    gRunningControl->flags |= HOLDER_CONTROL_STOP;
    gRunningControl = nullptr;
    ControlWake().notify_all();
    return true;
}

void ToggleHolderControl()
{
    // Held over both steps, so no other thread can start or stop a control in between. The calls
    // below take the same lock again, which works because it is recursive.
    CONTROL_LOCK lock(HolderControlLock());
    if (StopHolderControl())
        return;
    char name[] = "NorvetPolishHardwareControl", key[] = "/interval", value[] = "30";
    char* argv[] = {name, key, value};
    NorvetPolishHardwareControl(3, argv);
}

void PostponeHolderControl(double seconds)
{
    CONTROL_LOCK lock(HolderControlLock());
    if (!gRunningControl)
        return;
    gRunningControl->unscheduledLeft = -1;
    gRunningControl->flags &= ~HOLDER_CONTROL_EXTREME;
    // Sets the last check so that the next one falls due in the given seconds: at 1000 with 120
    // seconds and an interval of 30 it becomes 1090, and 1090 + 30 is 1120. A pending operator's
    // request is not cancelled.
    gRunningControl->lastCheckTime = ControlNow() + seconds - gRunningControl->interval;
}

void BlockHolderControl()
{
    CONTROL_LOCK lock(HolderControlLock());
    // One flag and not a count: a single unblock ends any number of blocks. It belongs to the
    // running control, so without one the call has no effect.
    if (gRunningControl)
        gRunningControl->flags |= HOLDER_CONTROL_BLOCKED;
}

void UnblockHolderControl()
{
    CONTROL_LOCK lock(HolderControlLock());
    if (gRunningControl)
        gRunningControl->flags &= ~HOLDER_CONTROL_BLOCKED;
}

bool IsHolderControlRunning()
{
    CONTROL_LOCK lock(HolderControlLock());
    return gRunningControl != nullptr;
}

void RequestHolderCheck()
{
    CONTROL_LOCK lock(HolderControlLock());
    // Only marks the request. The waiting thread is not woken and finds the flag in its next
    // round; several requests before that make one report.
    if (gRunningControl)
        gRunningControl->flags |= HOLDER_CONTROL_OPERATOR;
}

// The thread deletes the control after a stop, so a caller should hold HolderControlLock from
// before this call until it is done with the pointer.
HOLDER_CONTROL* RunningHolderControl()
{
    CONTROL_LOCK lock(HolderControlLock());
    return gRunningControl;
}

namespace {

CommandBinding gBinding("NorvetPolishHardwareControl", &NorvetPolishHardwareControl);

}  // namespace
