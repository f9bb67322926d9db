// The holder check with its boxes, the double measurement and the holder
// log.
#include "scan/HolderHeight.h"

#include "Device/EngineDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "glue_vc/Clock.h"
#include "document/Project.h"
#include "document/DeleteObjects.h"
#include "document/FullBasis.h"
#include "glue_vc/Files.h"
#include "mainlib/EngineServices.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainLoop.h"
#include "mainlib/ProjectFilters.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "scan/ContourStation.h"
#include "scan/LightStates.h"
#include "platform/Paths.h"

#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr const char* kBoxTitle = "Warning (Norvet Hardware Test) !";
constexpr const char* kCleanAndCheck = "Clean & Check";

// Atomic because a hook may be set on one thread while a check reads it on another; null stands
// for no receiver.
std::atomic<HOLDER_BOX_HOOK> gBoxHook{nullptr};
std::atomic<HOLDER_CONTOUR_HOOK> gContourHook{nullptr};

// Returns the hook's answer, which check() compares with 0 for the first button. Without a hook
// the text is printed and -1 comes back, so nothing counts as pressed and no new height is stored.
int HolderBox(const char* text, const char* first, const char* second = nullptr)
{
    const char* buttons[2] = {first, second};
    if (HOLDER_BOX_HOOK hook = gBoxHook.load())
        return hook(kBoxTitle, text, second ? 2 : 1, buttons);
    message_printf("%s\n%s", kBoxTitle, text);
    return -1;
}

std::string HolderText(const char* format, ...) KAVEM_PRINTF(1, 2);
std::string HolderText(const char* format, ...)
{
    // Longer text is cut at 999 characters.
    char buffer[1000];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void UnblockScanning()
{
    if (!GetHolderRealignFlag())
        return;
    SetHolderRealignFlag(0);
    message_printf("System remove temporary blocking of scanning due to vertical holder offset.\n");
}

// The engine side of a measurement, on the main thread: the light state
// saved, motor 1's position read, light mode 0 applied; restore undoes it.
struct PREPARATION {
    COUNTED_CALLBACK_LIST* zoom = nullptr;
    LIGHT_STATE* lights = nullptr;
    double position = 0;
    // False when motor 1's position could not be read: then it is neither nudged nor moved back.
    bool havePosition = false;
};

void WakeOnMainThread(void*)
{
    EngineWakeUp();
}

void PrepareOnMainThread(void* argument)
{
    auto* p = static_cast<PREPARATION*>(argument);
    // The state must be saved before mode 0 is set below, as the restore has to bring back the
    // earlier lights.
    p->lights = SaveLightState();
    p->havePosition = EngineGetPosition(1, &p->position);
    if (p->zoom) {
        const int zero = 0;
        if (p->zoom->setValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &zero) == 0)
            ApplyZoomStateSettings();
    }
}

void RestoreOnMainThread(void* argument)
{
    auto* p = static_cast<PREPARATION*>(argument);
    RestoreLightState(p->lights, 0);
    p->lights = nullptr;
    if (p->havePosition) {
        const ENGINE_ITEM back{1, p->position};
        // Passes false where the waited moves pass true: this runs on the main thread, which has
        // to serve the completions of moves.
        EngineMove(&back, 1, false, nullptr, nullptr, nullptr);
    }
}

// Motor 1 one step forward and back from where it stood, each move waited
// for; nothing without its position or steps per degree.
void NudgeMotor1(const PREPARATION& p)
{
    const double perDegree = EngineMotor1Factor();
    // Written as a negated comparison so that a factor that is not a number also stops here,
    // before the division below.
    if (!p.havePosition || !(std::fabs(180 * perDegree) > 1e-8))
        return;
    // 1 / perDegree is one step in degrees: 100 steps per degree at position 30 go to 30.01 and
    // back to 30.
    const ENGINE_ITEM forward{1, p.position + 1 / perDegree}, back{1, p.position};
    EngineMove(&forward, 1, true, nullptr, nullptr, nullptr);
    EngineMove(&back, 1, true, nullptr, nullptr, nullptr);
}

// The first frame still at its default extent becomes the capture's
// middle, 0.01 inside it on each side (told to the scene panels).
void CentreDefaultFrame()
{
    PhotoFrameSettingsRef settings;
    if (!settings.attach())
        return;
    const PHOTO_FRAME& frame = settings.getFrame1();
    if (std::fabs(frame.left - 0.01) > 1e-6 || std::fabs(frame.right - 0.99) > 1e-6)
        return;
    int w = 0, h = 0;
    settings.getCaptureSize(&w, &h);
    PhotoFrameNotifier notifier(1);
    // w / 1024 is half the frame's width as a share of the picture: w = 512 gives 0.01 .. 0.99, w
    // = 256 gives 0.26 .. 0.74.
    if (notifier.attach())
        notifier.setFrame1(0.5 - w / 1024.0 + 0.01, 0.5 - h / 1024.0 + 0.01, 0.5 + w / 1024.0 - 0.01,
                           0.5 + h / 1024.0 - 0.01);
}

// Carries the arguments to the main thread and the result back. It lives on the caller's stack and
// is read right after RunOnMainThread, so that call must not return before the function has run.
struct STORE_CALL {
    HOLDER_CONTROL* control;
    double position;
    bool stored;
};

void StoreOnMainThread(void* argument)
{
    auto* call = static_cast<STORE_CALL*>(argument);
    call->stored = ApplyHolderHeight(call->control, call->position);
}

void DebugInfoOnMainThread(void* argument)
{
    *static_cast<bool*>(argument) = IsHolderOffsetDebug();
}

struct SHOW_CALL {
    PtrArray* contours;
};

void ShowOnMainThread(void* argument)
{
    auto* call = static_cast<SHOW_CALL*>(argument);
    // Read once, so one receiver gets the whole batch even if the hook changes meanwhile. The hook
    // takes each contour over; without one they are deleted. Either way the list no longer owns
    // them and is cleared.
    HOLDER_CONTOUR_HOOK hook = gContourHook.load();
    for (int i = 0; i < call->contours->getCount(); ++i) {
        auto* contour = static_cast<CONTOUR*>(call->contours->get(i));
        if (hook)
            hook(contour);
        else
            delete contour;
    }
    call->contours->clear();
}

void AutosaveOnMainThread(void* argument)
{
    AutosaveProject(static_cast<const std::string*>(argument)->c_str(), nullptr, 0, 0, 0);
}

}  // namespace

// Hands back the hook in force before, so a caller can reinstate it afterwards.
HOLDER_BOX_HOOK SetHolderBoxHook(HOLDER_BOX_HOOK hook)
{
    return gBoxHook.exchange(hook);
}

HOLDER_CONTOUR_HOOK SetHolderContourHook(HOLDER_CONTOUR_HOOK hook)
{
    return gContourHook.exchange(hook);
}

void LogHolderLine(const char* text, int display)
{
    int minute = 0, hour = 0, day = 0, month = 0, year = 0;
    GetLocalDateTime(&minute, &hour, &day, &month, &year);
    const char* line = text ? text : "";
    // Opened for appending and closed again for every line, so each entry reaches the file at
    // once. When it cannot be opened the line is missing there but still shown if display is set.
    if (FILE* log = std::fopen(platform::dataFilePath("HolderHeight.log").c_str(), "a+")) {
        std::fprintf(log, "%04i.%02i.%02i %02i:%02i. %s\n", year, month, day, hour, minute, line);
        std::fclose(log);
    }
    if (display)
        message_printf("Holder %02i:%02i. %s\n", hour, minute, line);
}

void LogHolderStatus(const char* text, double position, double offset, int display)
{
    char buffer[1000];
    std::snprintf(buffer, sizeof buffer, "Check Holder Status: %s Current position %.4f Offset %+.4f", text ? text : "",
                  position, offset);
    LogHolderLine(buffer, display);
}

CONTOUR_STATION* HOLDER_CONTROL::MakeHolderContourStation()
{
    return MakeIndependentContourStation(110);
}

void HOLDER_CONTROL::start(const std::vector<CONTOUR*>& reference, const char* path, double interval_,
                           double extended, double farTime_, double farInterval_, double farExtended)
{
    const double now = GetMicroseconds() * 1e-6;
    interval = interval_;
    extendedInterval = extended;
    farTime = now + farTime_;
    farInterval = farInterval_;
    farExtendedInterval = farExtended;
    seriesLength = 10;
    unscheduledLeft = 0;
    // Times are in seconds. The last check is backdated so that lastCheckTime + interval + 10 *
    // extendedInterval falls 10 seconds from now: 3600 and 60 give now - 4190.
    lastCheckTime = now - interval - 10 * extendedInterval + 10;
    CentreDefaultFrame();
    if (makeStation && !contourStation)
        contourStation = makeStation();
    std::vector<CONTOUR*> contours;
    for (CONTOUR* c : reference)
        if (c)
            contours.push_back(c);
    contourScale = contours.empty() ? 1.0 : ContourScale(contours.front());
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    heightStats.setZoomSystem(zoom);
    if (zoom)
        zoom->release();
    // Only the pointer's value is tested here, as start() has given up its own reference above.
    // Without a zoom system the bands are not built.
    if (!zoom)
        error_printf("Norvet Polish Hardware could not start due to unknown reasons.\n");
    else if (!heightStats.buildReferenceBands(contours))
        error_printf("Norvet Polish Hardware could not start. Reason: Out of holder mode selected.\n");
    if (contours.empty()) {
        const std::string file = path ? path : "";
        // A check() called without a measurement reads this flag and shows errorText in place of
        // asking for the holder to be cleaned.
        noReferenceContours = 1;
        errorText = "System could not calculate vertical holder position.\nFile " + file +
                    " absent or does not contains correct contours\n";
        error_printf("Norvet Polish Hardware Control required correct contours in file %s.\n", file.c_str());
        error_printf("To make them, empty the holder, turn it to 0 and save its contour photos, with their "
                     "placements, as the project %s (or name another with /source).\n",
                     file.c_str());
    }
    // Without contours the bands are empty: every check then fails.
    const bool enabled = heightStats.bandsReady && !contours.empty();
    if (!enabled)
        heightStats.bandsReady = 0;
    const std::string line = HolderText("Start program. Hardware holder control %s. Contours %i. Points %i",
                                    enabled ? "enabled" : "disabled", static_cast<int>(contours.size()),
                                    static_cast<int>(heightStats.referenceBands.size()));
    LogHolderLine(line.c_str(), 0);
}

namespace {

class ContourRecords : public ProjectTypeFilter {
public:
    int filter(int type) override { return type == CONTOUR_TYPE || type == FULL_BASIS_TYPE ? type : 0; }
};

// True when the file's directory names a record that the file does not
// hold whole (the project reader skips such a record and loads the rest).
bool HasDamagedRecords(const char* path)
{
    // A file that cannot be opened is not called damaged; that case is left to the loading.
    const int fd = OpenProjectFile(path);
    if (fd < 0)
        return false;
    std::vector<ObjectDirectoryEntry> entries;
    bool damaged = !ReadProjectDirectory(fd, entries, nullptr);
    const int64_t length = GetFileLength(fd);
    // The offset is widened to 64 bits before the sum. A record may end exactly at the file's end:
    // in 1000 bytes, 900 + 100 is whole and 900 + 150 is damaged.
    for (const ObjectDirectoryEntry& e : entries)
        damaged = damaged || int64_t(e.fileOffset) + e.size > length;
    ::close(fd);
    return damaged;
}

void DeleteReferenceGroup(void* group)
{
    // DeleteObject does not free the object passed to it, which LoadFileContours even gives it
    // from the stack; hence the separate delete.
    DeleteObject(static_cast<OBJECT*>(group));
    delete static_cast<OBJECT*>(group);
}

}  // namespace

// Fills contours only when the whole set was read; on false the list is empty. True can also come
// with an empty list, when no matching records were found, so callers must test for that too.
bool LoadFileContours(const char* path, std::vector<CONTOUR*>& contours)
{
    contours.clear();
    // A set with a contour missing would put the others at wrong angles.
    if (HasDamagedRecords(path))
        return false;
    Directory folder;
    folder.setPath(path);
    ContourRecords filter;
    std::vector<OBJECT*> entries;
    ReadProjectHeaderObjects(entries, &folder, filter);
    // Frees the entries on every way out, the early returns and the exception included. The
    // contours are reached through links and outlive them.
    struct Entries {
        std::vector<OBJECT*>& list;
        ~Entries()
        {
            for (OBJECT* e : list)
                delete e;
        }
    } owned{entries};
    int read = 0;
    try {
        if (!entries.empty())
            read = ReloadProject(entries, 0);
    } catch (...) {
        // The reader named the file; what it made is gone.
        return false;
    }
    std::vector<CONTOUR*> loaded;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
        auto* entry = dynamic_cast<PROJECT_ENTRY*>(*e);
        if (!entry || entry->getType() != PROJECT_ENTRY_TYPE)
            continue;
        for (OBJECT_LINK* l = entry->links.findLinkOfType(CONTOUR_TYPE); l;
             l = entry->links.findNextLinkOfType(CONTOUR_TYPE, l))
            loaded.push_back(static_cast<CONTOUR*>(l->target()));
    }
    // Fewer records read than listed means an incomplete set. The contours already made are linked
    // to a temporary owner so that one DeleteObject disposes of them all.
    if (read < static_cast<int>(entries.size())) {
        OBJECT owner;
        for (CONTOUR* c : loaded)
            LinkObjects(&owner, c);
        DeleteObject(&owner);
        return false;
    }
    contours = std::move(loaded);
    return true;
}

void HOLDER_CONTROL::startFromFile(const char* path, double interval_, double extended, double farTime_,
                                   double farInterval_, double farExtended)
{
    const std::string name = path ? path : "";
    std::string found = FindCommandInput(name.c_str(), nullptr, nullptr);
    std::vector<CONTOUR*> contours;
    if (!found.empty() && !LoadFileContours(found.c_str(), contours))
        contours.clear();
    // The text names the file behind the program folder when it lies there.
    std::string shown = found.empty() ? name : found;
    char program[4096];
    const int n = GetExeFolder(program, sizeof program);
    // The folder is cut off only if a slash follows it and something remains: with the folder
    // /opt/app, /opt/app/ref becomes ref, while /opt/app2/ref stays whole.
    if (n > 0 && n < static_cast<int>(sizeof program) && shown.size() > static_cast<size_t>(n) + 1 &&
        shown.compare(0, static_cast<size_t>(n), program) == 0 && shown[static_cast<size_t>(n)] == '/')
        shown = shown.substr(static_cast<size_t>(n) + 1);
    start(contours, shown.c_str(), interval_, extended, farTime_, farInterval_, farExtended);
    if (contours.empty())
        return;
    // The contours served only start(). They are gathered under one object whose deletion is
    // posted, so nothing set up by start() may still point to them.
    auto* group = new OBJECT;
    for (CONTOUR* c : contours)
        LinkObjects(group, c);
    PostCallEx(&DeleteReferenceGroup, nullptr, group, 0);
}

// Measures the height twice, with motor 1 at 0 when the board is ready, and accepts the mean only
// when both runs succeed and agree. Lights and motor 1 are put back afterwards, also when
// checkHeight throws. position and offset are written on success alone, so after a failure they
// still hold the caller's values.
bool HOLDER_CONTROL::measureTwice(double* position, double* offset, int base)
{
    RunOnMainThread(&WakeOnMainThread, nullptr);
    PREPARATION preparation;
    preparation.zoom = heightStats.zoomSystem;
    RunOnMainThread(&PrepareOnMainThread, &preparation);
    // The moves are made and waited for here: the main thread serves their
    // completions.
    NudgeMotor1(preparation);
    // A board not ready is initialised; while it stays so motor 1 stays.
    const bool ready =
        EngineReadyBoard([](void* p) { NudgeMotor1(*static_cast<const PREPARATION*>(p)); }, &preparation);
    // The slowest light switch is waited out, so that the lamps have settled before the
    // measurement and again after the restore.
    const int inertia = StationLightStates().longestSwitchMs();
    PauseEngineClock(inertia);
    const ENGINE_ITEM home{1, 0};
    if (ready)
        EngineMove(&home, 1, true, nullptr, nullptr, nullptr);
    // Stays raised while the heights are taken and must come down on both ways out, or the check
    // would still count as running.
    ++HolderCheckCounter;
    double h[2] = {0, 0}, o[2] = {0, 0};
    int status[2] = {0, 0};
    try {
        // The last number tells the runs apart: kind 1 passes base 11 on the first try, giving 114
        // and 115, and 12 on the second, giving 124 and 125.
        status[0] = checkHeight(&h[0], &o[0], 1, 10 * base + 4);
        PauseEngineClock(1000);
        status[1] = checkHeight(&h[1], &o[1], 1, 10 * base + 5);
    } catch (...) {
        RunOnMainThread(&RestoreOnMainThread, &preparation);
        --HolderCheckCounter;
        throw;
    }
    RunOnMainThread(&RestoreOnMainThread, &preparation);
    PauseEngineClock(inertia);
    --HolderCheckCounter;
    // Two offsets further apart than the critical shift count as a failed measurement, even though
    // each run by itself succeeded.
    const bool ok = (status[0] & HOLDER_CHECK_MEASURED) && (status[1] & HOLDER_CHECK_MEASURED) &&
                    std::fabs(o[0] - o[1]) <= criticalShift();
    if (ok) {
        if (position)
            *position = (h[0] + h[1]) / 2;
        if (offset)
            *offset = (o[0] + o[1]) / 2;
    }
    return ok;
}

void HOLDER_CONTROL::showContours()
{
    // The lock is held while the main thread runs the hook, so a hook must not wait for
    // HolderControlLock there: a recursive lock helps only the thread that already owns it.
    std::lock_guard<std::recursive_mutex> lock(HolderControlLock());
    SHOW_CALL call{&pendingContours};
    RunOnMainThread(&ShowOnMainThread, &call);
}

void HOLDER_CONTROL::deleteContours()
{
    std::lock_guard<std::recursive_mutex> lock(HolderControlLock());
    for (int i = 0; i < pendingContours.getCount(); ++i)
        delete static_cast<CONTOUR*>(pendingContours.get(i));
    pendingContours.clear();
}

// With measured set, position and offset come from an earlier measurement, and a small offset ends
// the check without a box. Otherwise the operator is asked to clean the holder, the height is
// measured anew, and the outcome decides between keeping the old height, storing the new one and
// blocking scanning. kind goes into the measurement numbers.
void HOLDER_CONTROL::check(double position, double offset, const char* name, int measured, int kind)
{
    const double small = smallShift(), critical = criticalShift();
    const int display = displayLog;
    const std::string base = name ? name : "";
    if (measured && std::fabs(offset) < small) {
        const bool blocked = GetHolderRealignFlag() != 0;
        LogHolderStatus((base + (blocked ? ": small. Unblock scanning." : ": small")).c_str(), position, offset,
                        display);
        UnblockScanning();
        return;
    }
    if (measured) {
        const char* size = std::fabs(offset) < small ? "negligible" : std::fabs(offset) < critical ? "small" : "critical";
        HolderBox(HolderText("System has found %s holder shift and requires to calculate this value more accurately.\nHolder "
                   "was moved on %.3fmm.\nRemove diamond, clean holder surface and close cover before operation.\n",
                   size, offset)
                .c_str(),
            kCleanAndCheck);
    } else if (noReferenceContours) {
        // Without reference contours there is nothing to measure against, so the check ends here
        // and leaves the scanning block as it was.
        HolderBox(errorText.c_str(), "OK");
        return;
    } else {
        HolderBox("System requires to check holder position.\nRemove diamond, clean holder surface and close cover before "
            "operation.\n",
            kCleanAndCheck);
    }
    ++checkCount;
    // Each check asks for a new station. The old one is released only once its successor exists,
    // so when none is made the old one stays in use.
    if (CONTOUR_STATION* fresh = makeStation ? makeStation() : nullptr) {
        if (contourStation)
            contourStation->stopAndRelease();
        contourStation = fresh;
    }
    bool ok = measureTwice(&position, &offset, kind * 10 + 1);
    if (!ok) {
        HolderBox("System could not calculate vertical holder position.\nRemove diamond, clean holder surface and close "
            "cover before operation.\nPress button to recalculate this value one more time. In case of wrong result "
            "scanning process will be blocked.\n",
            kCleanAndCheck);
        // Second and last try; a failure here blocks scanning.
        ok = measureTwice(&position, &offset, kind * 10 + 2);
    }
    // This empties the pending list, so the later calls find nothing left to show or delete.
    if (kind == 1)
        showContours();
    bool debug = false;
    RunOnMainThread(&DebugInfoOnMainThread, &debug);
    if (!ok) {
        // The two -1.0 values only mark the missing result in the log line.
        LogHolderStatus("Block scanning process", -1.0, -1.0, display);
        message_printf("System block scanning due to wrong behavior of vertical holder position.\n");
        SetHolderRealignFlag(1);
        if (debug) {
            // Handed over before the project is saved, so that whatever the hook does with the
            // contours precedes the save.
            showContours();
            int minute = 0, hour = 0, day = 0, month = 0, year = 0;
            GetLocalDateTime(&minute, &hour, &day, &month, &year);
            std::string file = HolderText("DebugFiles/HolderCheck_%04i_%02i_%02i__%02i_%02i__%04i.mmd", year, month, day,
                                      hour, minute, checkCount);
            RunOnMainThread(&AutosaveOnMainThread, &file);
        }
        deleteContours();
        HolderBox("System could not calculate vertical holder position.\nScanning process will be blocked because of great "
            "error between measurement values of holder position.\nPlease, contact the support service for adjust "
            "holder position.\n",
            "OK");
        return;
    }
    // Contours of other checks are shown only for debugging; else they go.
    if (debug)
        showContours();
    deleteContours();
    const bool blocked = GetHolderRealignFlag() != 0;
    // The new measurement replaces the earlier one. With limits of, say, 0.01 and 0.05, an offset
    // of 0.005 ends here, 0.03 offers a choice, and 0.05 already counts as critical.
    if (std::fabs(offset) < small) {
        HolderBox(HolderText("System has found negligible vertical holder shift. Holder was moved on %.4fmm.\nSystem will work "
                   "with previous holder position.\n",
                   offset)
                .c_str(),
            "OK");
        LogHolderStatus("Small", position, offset, display);
        UnblockScanning();
        return;
    }
    const bool isCritical = std::fabs(offset) >= critical;
    int answer = -1;
    // A critical shift offers 'Set' alone; an answer other than 0, such as the -1 of a missing
    // hook, counts as ignoring it.
    if (isCritical)
        answer = HolderBox(HolderText(blocked ? "System has found critical vertical holder shift. Holder was moved on "
                                      "%.3fmm.\nThe system remains blocked if you ignore this message.\nPress 'Set' "
                                      "to update vertical holder position.\n"
                                    : "System has found critical vertical holder shift. Holder was moved on "
                                      "%.3fmm.\nPress 'Set' to update vertical holder position.\n",
                            offset)
                         .c_str(),
                     "Set");
    else
        answer = HolderBox(HolderText("System has found %s holder shift. Holder was moved on %.3fmm.\nPress 'Set' to update "
                            "vertical holder position (Recommended).\nPress 'Continue' for ignore this shift and go on "
                            "scanning stones.\n    This can increase errors in values of diamond parameters during "
                            "scanning.\n",
                            "small", offset)
                         .c_str(),
                     "Set", "Continue");
    // 0 is the first button, 'Set', in both boxes; position is by now the mean of the two runs.
    if (answer == 0) {
        STORE_CALL store{this, position, false};
        RunOnMainThread(&StoreOnMainThread, &store);
        LogHolderStatus(store.stored ? "Update holder" : "Error set holder", position, offset, display);
    } else {
        LogHolderStatus("Ignored by operator", position, offset, display);
        if (isCritical) {
            // A critical shift left as it is keeps scanning blocked.
            SetHolderRealignFlag(1);
            return;
        }
    }
    // Reached after 'Set' and after a small shift was left in place; a critical one left in place
    // has returned above.
    UnblockScanning();
}
