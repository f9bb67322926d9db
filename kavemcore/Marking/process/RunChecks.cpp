/*
 * Takes a request to run the marking process through a fixed row of checks, from holder
 * realignment to the large-model question, before the previous-objects dialog opens. The checks
 * pass along a heap-allocated OBJECT_REF to the panel; whoever holds it must hand it on or delete
 * it, and must not touch it afterwards. A check that needs an answer opens a box and returns, and
 * the button's callback resumes the chain with the same request. Refusals meet in
 * OnRunRequestRefused, which tells the panel, clears checksPending and deletes the request. While
 * that flag is set, StartProcessRun ignores further calls.
 */
#include "Marking/process/RunChecks.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Print.h"

#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Device/StationTables.h"
#include "Diamond/AlgorithmList.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingLists.h"
#include "Diamond/RoughClassification.h"
#include "Marking/programs/FullOptimizationMethod.h"
#include "Marking/solution/MarkingHost.h"
#include "Marking/process/PreviousObjectsDialog.h"
#include "Marking/process/SyncWarning.h"
#include "Marking/process/ProcessRun.h"
#include "Marking/process/ProcessValues.h"
#include "Marking/process/RunContext.h"
#include "Marking/process/StoneIdDialog.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PHOTO/PhotoDriver.h"
#include "Photo/ZoomStates.h"
#include "Photo/ZoomSystem.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "appraise/QualityBoundsTable.h"
#include "document/Bag.h"
#include "document/DeleteObjects.h"
#include "document/DiamondAppraiser.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GradingObject.h"
#include "document/GroupDefect.h"
#include "document/PropertySet.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "glue_vc/PtrArray.h"
#include "ui/rough/GradeClasses.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/QuestionBox.h"
#include "Diamond/Question.h"
#include "scan/LargeObjectScan.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using RUN_CHECK = void (*)(OBJECT_REF*);

// Accepts a null request and then looks up a null object; callers take a null result to mean that
// the panel is gone.
MARKING_HOST* RunChecksPanel(OBJECT_REF* request)
{
    OBJECT* p = request ? request->get() : nullptr;
    return MarkingHostOf(p);
}

// The chain ends: the panel's wait is over, the request deleted.
void RunChecksEnd(OBJECT_REF* request)
{
    // runFields(false) can answer null, so the flag is cleared only where run fields exist.
    if (MARKING_HOST* panel = RunChecksPanel(request))
        if (panel->runFields(false))
            panel->runFields(false)->checksPending = false;
    // The request belongs to the chain and is deleted here even when the panel no longer exists.
    delete request;
}

// The panel of the request; a gone panel ends the chain silently (null).
MARKING_HOST* RunChecksResolve(OBJECT_REF* request)
{
    // Each check that can be resumed from a box resolves the panel again, because the panel may
    // have closed while the box was open. On null the request is already deleted, so the caller
    // must return at once.
    MARKING_HOST* panel = RunChecksPanel(request);
    if (!panel)
        delete request;
    return panel;
}

// Reads bit 0 of the control's state as "ticked". A control that is missing, or is not a WIDGET,
// counts as not ticked, so the step it stands for is treated as switched off.
bool RunChecksBox(MARKING_HOST* panel, const char* name)
{
    auto* w = dynamic_cast<WIDGET*>(panel->hostPanel()->findControl(name));
    return w && (w->getState() & 1);
}

// A failed read gives 0, which callers cannot tell from a stored 0.
int RunChecksInt(MARKING_HOST* panel, int id)
{
    int v = 0;
    return panel->processValues()->getValue(id, PROPERTY_INT, &v) == 0 ? v : 0;
}

// Gives the close handler the callback form the boxes take. RunChecksAsk and
// CheckLargeModelQuestion both register -1 as the status that means closed without a button.
void RunChecksOnClosed(void* request, int status)
{
    OnRunRequestClosed(request, status);
}

// In console mode no box is answered: one line on the terminal says why
// the run stops, and it is refused (true). A refusal is said as one.
bool RunChecksStopInConsole(OBJECT_REF* request, const char* text, bool refusal)
{
    // False leaves the request untouched. True means the request has been refused and deleted, so
    // the caller must return without using it.
    if (!ConsoleOnly())
        return false;
    // Line breaks become spaces and trailing spaces are cut, so a box text of several lines prints
    // as one: "model as sample \n" ends as "model as sample". A null text prints as empty.
    std::string line = text ? text : "";
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    if (refusal)
        GetErrorPrintFunction()("The marking run is refused: %s\n", line.c_str());
    else
        GetErrorPrintFunction()("The marking run stops: it asks \"%s\", which cannot be answered in console mode.\n",
                                line.c_str());
    // Refusing here clears checksPending, so a later run can be started.
    OnRunRequestRefused(request);
    return true;
}

// A box whose buttons continue the chain with the request (a null action
// refuses); closing it without a button refuses.
void RunChecksAsk(OBJECT_REF* request, const char* title, const char* text, int n, const char* const* texts,
                  const MESSAGE_CALLBACK* actions)
{
    // One button with a null action leaves nothing to choose, so the console reports it as a
    // refusal and not as a question.
    if (RunChecksStopInConsole(request, text, n == 1 && !actions[0]))
        return;
    // There is room for three buttons. n is passed on to the box unchanged, so it must not exceed
    // 3.
    MESSAGE_CALLBACK callbacks[3];
    void* arguments[3];
    for (int i = 0; i < n && i < 3; ++i) {
        // A null action is replaced by the refusal callback, so each button either continues the
        // chain or ends it. All buttons share the one request; whichever callback runs takes it
        // over.
        callbacks[i] = actions[i] ? actions[i] : &OnRunRequestRefused;
        arguments[i] = request;
    }
    ShowMessageBoxWithResult(title, text, n, texts, callbacks, arguments, &RunChecksOnClosed, request, -1);
}

// The single OK button has a null action, so pressing it refuses the run just as closing the box
// does.
void RunChecksRefuse(OBJECT_REF* request, const char* title, const char* text)
{
    static const char* const kOk[1] = {"OK"};
    const MESSAGE_CALLBACK refuse[1] = {nullptr};
    RunChecksAsk(request, title, text, 1, kOk, refuse);
}

// "OK" goes on with next, "Cancel" refuses.
void RunChecksOkCancel(OBJECT_REF* request, const char* text, MESSAGE_CALLBACK next)
{
    static const char* const kTexts[2] = {"OK", "Cancel"};
    const MESSAGE_CALLBACK actions[2] = {next, nullptr};
    RunChecksAsk(request, "Warning !", text, 2, kTexts, actions);
}

// Adapts a check to the void* callback form. The check is a template argument, so the callback's
// one runtime argument stays free for the request.
template <RUN_CHECK Check>
void RunChecksContinue(void* request)
{
    Check(static_cast<OBJECT_REF*>(request));
}

// The second test matters because a failed read might have changed v; the fallback is then
// returned explicitly.
int RunChecksZoomInt(COUNTED_CALLBACK_LIST* zoom, int id, int fallback)
{
    int v = fallback;
    return zoom->getValue(id, PROPERTY_INT, &v) == 0 ? v : fallback;
}

// ---- Motors and light -----------------------------------------------------------------------

void RunChecksMoveMotor1(double by)
{
    // Moves out and then back to the position read first. With a start of 30 and a step of 90 the
    // targets are 120 and then 30. If the position cannot be read, 0 serves as the start.
    double start = 0;
    if (!EngineGetPosition(1, &start))
        start = 0;
    const ENGINE_ITEM forward = {1, start + by};
    const ENGINE_ITEM back = {1, start};
    EngineMove(&forward, 1, true, nullptr, nullptr, nullptr);
    EngineMove(&back, 1, true, nullptr, nullptr, nullptr);
}

// False when the board stays disconnected.
bool RunChecksMotorTest()
{
    // A factor within 1e-8 of zero would make the division below meaningless, so the motor is then
    // not moved at all.
    const double factor = EngineMotor1Factor();
    const bool moves = std::fabs(factor) > 1e-8;
    // The step is 180 divided by the factor and takes its sign: a factor of 0.9 gives 200, and
    // -0.9 gives -200.
    double by = moves ? 180.0 / factor : 0;
    if (moves)
        RunChecksMoveMotor1(by);
    // Without an engine system there is no board to wait for, and the test counts as passed.
    if (!GetEngineSystem())
        return true;
    // The lambda captures nothing, so that it converts to a plain callback; it gets the step
    // through the pointer to by. Without a usable factor no callback is given.
    const ENGINE_CALLBACK again = [](void* step) { RunChecksMoveMotor1(*static_cast<double*>(step)); };
    return EngineReadyBoard(moves ? again : nullptr, &by);
}

// True when the engine's lights or the camera differ from the zoom's
// standard light mode.
bool RunChecksLightMismatch(COUNTED_CALLBACK_LIST* zoom)
{
    // The mode must be readable and 0. A failed read counts as a mismatch, so the user is asked
    // rather than the scan started on unknown settings.
    int mode = 0;
    if (zoom->getValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &mode) != 0 || mode != 0)
        return true;
    // Light k is compared with zoom value 150 + k for on or off and 155 + k for the level, so
    // light 2 uses 152 and 157. A light the engine cannot report is skipped.
    for (int k = 1; k <= 3; ++k) {
        int value = 0;
        if (!EngineGetValues(k, &value))
            continue;
        // A value of 256 or more means on, and the rest is the level: 356 is on at 100. A zoom
        // level of 100.4 still matches, while 100.5 is a mismatch because the limit is 0.5.
        const bool on = value >= 256;
        if (on != (RunChecksZoomInt(zoom, 150 + k, 0) != 0))
            return true;
        double level = 0;
        if (on && zoom->getValue(155 + k, PROPERTY_DOUBLE, &level) == 0 && std::fabs((value - 256) - level) >= 0.5)
            return true;
    }
    PhotoDevice* device = GetPhotoDevice();
    // A faulted driver is not asked for its camera. Without a camera the lights alone decide, and
    // they have matched by this point.
    PHOTO_CAMERA* camera = device && !device->driverFaulted() ? device->getDriver() : nullptr;
    if (!camera)
        return false;
    static const struct {
        uint32_t camera;
        int zoom;
    } kRunChecksCamera[4] = {{ZOOM_CAMERA_BRIGHTNESS, 154},
                             {ZOOM_CAMERA_CONTRAST, 155},
                             {ZOOM_CAMERA_GAIN, 159},
                             {ZOOM_CAMERA_SHUTTER, 160}};
    // The result is collected instead of returned from inside the loop, so the camera reference is
    // released whatever the comparison finds.
    bool mismatch = false;
    for (const auto& c : kRunChecksCamera) {
        double cameraValue = 0;
        double zoomValue = 0;
        int shutter = 0;
        // The shutter is read as an integer and the other settings as doubles; it is then widened
        // so that one comparison serves all four. A setting that cannot be read on either side
        // does not count as a mismatch.
        const bool read = c.camera == ZOOM_CAMERA_SHUTTER
                              ? camera->getValue(c.camera, CAMERA_VALUE_INT, &shutter) == 0
                              : camera->getValue(c.camera, CAMERA_VALUE_DOUBLE, &cameraValue) == 0;
        if (c.camera == ZOOM_CAMERA_SHUTTER)
            cameraValue = shutter;
        if (read &&
            zoom->getValue(c.zoom, PROPERTY_DOUBLE, &zoomValue) == 0 && std::fabs(cameraValue - zoomValue) >= 0.5)
            mismatch = true;
    }
    camera->release();
    return mismatch;
}

// ---- Methods --------------------------------------------------------------------------------

bool RunChecksNamedLikeEarlyAlgorithm(const char* name)
{
    // This prefix is taken out first, because the digit rule below would accept it. By that rule
    // "03. X" and names not starting with a digit are early, while "07. X" and "12. X" are not.
    if (std::strncmp(name, "05. Nex", 7) == 0)
        return false;
    return !std::isdigit(static_cast<unsigned char>(name[0])) || (name[0] == '0' && name[1] < '6');
}

// Does nothing when the panel closed between the posting and this call.
void RunChecksPost(void* data)
{
    MARKING_HOST* panel = RunChecksPanel(static_cast<OBJECT_REF*>(data));
    if (!panel)
        return;
    // The flag is cleared before the run begins, so the checks no longer count as pending once the
    // process starts.
    if (panel->runFields(false))
        panel->runFields(false)->checksPending = false;
    RunProcessPanel(panel);
}

// The answer to the large-object question: 1, 4 and 7 go on.
int RunChecksLargeModelAnswer(int code, void* data)
{
    auto* request = static_cast<OBJECT_REF*>(data);
    // Both branches give the request away, so it must not be used after them.
    if (code == QUESTION_OK || code == QUESTION_NO || code == QUESTION_SAVE)
        OpenPreviousObjectsDialog(request);
    else
        OnRunRequestRefused(request);
    return 0;
}

}  // namespace

// ---- The chain ------------------------------------------------------------------------------

void StartProcessRun(MARKING_HOST* panel)
{
    // One chain per panel: a call during a run or during open checks is dropped silently, without
    // a refusal notice.
    if (!panel || ProcessRunning(panel) || RunChecksPending(panel))
        return;
    // Nothing would run: no check asks anything first.
    if (!ProcessHasCheckedStep(panel)) {
        // No request exists and the flag is not yet set, so the notice is all that is needed.
        NotifyRunRefused(panel);
        return;
    }
    // Set before the first check, because that check may refuse at once. Setting it afterwards
    // would leave it on with no chain left to clear it.
    PanelRun(panel)->checksPending = true;
    CheckHolderRealignment(new OBJECT_REF(panel->hostPanel()));
}

// A null panel, or one without run fields, has no checks pending.
bool RunChecksPending(MARKING_HOST* panel)
{
    return panel && panel->runFields(false) && panel->runFields(false)->checksPending;
}

// Common end of a refused chain, whether from a button, a closed box or console mode. The request
// is consumed.
void OnRunRequestRefused(void* argument)
{
    auto* request = static_cast<OBJECT_REF*>(argument);
    // The panel is looked up before RunChecksEnd deletes the request it is found through.
    NotifyRunRefused(RunChecksPanel(request));
    RunChecksEnd(request);
}

// Other statuses leave the request alone, since a button's callback may already have passed it on
// or deleted it.
void OnRunRequestClosed(void* request, int status)
{
    if (status == -1)
        OnRunRequestRefused(request);
}

// First check of the chain. Only the panel's existence matters here, so the resolved pointer is
// not kept. A set flag blocks the run with no way to continue.
void CheckHolderRealignment(OBJECT_REF* request)
{
    if (!RunChecksResolve(request))
        return;
    if (GetHolderRealignFlag()) {
        RunChecksRefuse(request, "WARNING !",
                        "The scanning is stopped because of great error between measurement values of holder "
                        "position observed by software.\nTo resume scanning please contact to distributor for "
                        "procedure of holder realignment.\n");
        return;
    }
    CheckSampleModel(request);
}

void CheckSampleModel(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    const int kind = RunChecksInt(panel, 112);
    // Value 119 is the sample model's reference.
    OBJECT* sample = nullptr;
    // A failed read counts as an empty sample field.
    if (panel->processValues()->getValue(119, PROPERTY_POINTER, &sample) != 0)
        sample = nullptr;
    // Refuses only when all the conditions meet: one of the two steps is ticked, value 112 is 4 or
    // 18, the sample is empty and value 109 is not 0. With value 109 at 0 an empty sample passes.
    if ((RunChecksBox(panel, "useProcessPCM") || RunChecksBox(panel, "useProcessModel")) && (kind == 4 || kind == 18) &&
        !sample && RunChecksInt(panel, 109) != 0) {
        RunChecksRefuse(request, "WARNING !", "Sample field is empty\n Please select appropriate model as sample \n");
        return;
    }
    CheckStoneIdFirst(request);
}

void CheckStoneIdFirst(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    int numbering = 0;
    // The zoom reference is released right after the single read, before any dialog opens. Without
    // a zoom system numbering stays 0 and the ID is not asked for.
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        numbering = RunChecksZoomInt(zoom, 117, 0);
        zoom->release();
    }
    if (numbering != 0 && RunChecksBox(panel, "useProcessPCM")) {
        if (RunChecksStopInConsole(request, "the stone ID of the scan", false))
            return;
        // The dialog holds its own reference and continues the chain.
        STONE_ID_DIALOG* dialog =
            OpenStoneIdDialog(&RunChecksContinue<CheckMotorsAndLight>, new OBJECT_REF(panel->hostPanel()));
        // The dialog was given a new OBJECT_REF, so this one is finished with. It is deleted
        // directly and not through RunChecksEnd, which would clear checksPending while the dialog
        // is still open.
        delete request;
        if (dialog)
            dialog->focusStoneId();
        return;
    }
    CheckMotorsAndLight(request);
}

void CheckMotorsAndLight(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    // Without a zoom system there are no light settings to compare or apply, so the motor test is
    // skipped too.
    if (!zoom) {
        CheckGroupDefects(request);
        return;
    }
    const uint32_t mask = ProcessStepMask(panel);
    // With photos loaded, or no photo step, nothing is scanned: the settings are applied, but
    // motors and light are not tested.
    if ((mask & RUN_STEP_PHOTO_LOAD) || !(mask & RUN_STEP_PHOTO)) {
        zoom->release();
        ApplyZoomStateSettings();
        CheckGroupDefects(request);
        return;
    }
    const bool motorsWork = RunChecksMotorTest();
    // The light is compared only when the motors work and value 149 is not 0; the order of the
    // terms keeps the comparison from running otherwise.
    const bool mismatch = motorsWork && RunChecksZoomInt(zoom, 149, 0) != 0 && RunChecksLightMismatch(zoom);
    // The last use of zoom is above, so it is released before the branches that open a box and
    // return.
    zoom->release();
    if (!motorsWork) {
        RunChecksRefuse(request, "Warning !", "Motor system couldn't work due to break conection with board");
        return;
    }
    if (mismatch) {
        static const char* const kTexts[3] = {"OK", "Run", "Cancel"};
        // OK restores the standard mode first. Run goes straight to the defect check, bypassing
        // ApplyZoomStateSettings so that the current light is kept. Cancel refuses.
        const MESSAGE_CALLBACK actions[3] = {&RunChecksContinue<ResetZoomStateBeforeRun>,
                                             &RunChecksContinue<CheckGroupDefects>, nullptr};
        RunChecksAsk(request, "Warning !",
                     "Current light mode (brightness, contrast etc.) is not standard.\nDo you want continue "
                     "scan?\n  OK (recommended) - set standard light mode 'Shadow scan' and scan\n  Run - scan "
                     "with current light settings",
                     3, kTexts, actions);
        return;
    }
    ApplyZoomStateSettings();
    CheckGroupDefects(request);
}

// Needs no panel itself, so the request is not resolved here; CheckGroupDefects does that next.
void ResetZoomStateBeforeRun(OBJECT_REF* request)
{
    if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
        const int shadow = 0;
        zoom->setValue(ZOOM_VALUE_LIGHT_MODE, PROPERTY_INT, &shadow);
        zoom->release();
    }
    ApplyZoomStateSettings();
    CheckGroupDefects(request);
}

void CheckGroupDefects(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    BAG* environment = panel->getEnvironObject();
    DiamondAppraiser* appraiser = CurrentDiamondAppraiser();
    // Without an environment or a current appraiser there is nothing to judge defects by, and the
    // check passes.
    if (environment && appraiser) {
        for (int i = 0; i < environment->count(); ++i) {
            OBJECT* object = environment->object(i);
            if (!IsGroupDefect(object))
                continue;
            auto* defect = static_cast<GROUP_DEFECT*>(object);
            int group = 0, colour = 0, clarity = 0;
            QUALITY_CODES* record = defect->getGroupRecord(DiamondAppraiserId(*appraiser));
            // One positive value among group, colour and clarity is enough: 0, 2, 0 passes, while
            // 0, 0, 0 or a missing record leads to the question.
            if (record && AppraiserGroupValues(appraiser, record, group, colour, clarity) &&
                (group > 0 || colour > 0 || clarity > 0))
                continue;
            const char* name = defect->getName();
            const std::string text = std::string("Environ page contain defect (") + (name ? name : "") +
                                     ") without defect group.\nDo you want continue anyway?";
            // The first such defect decides. OK goes on to the next check and not back into this
            // loop, so further defects raise no question of their own.
            RunChecksOkCancel(request, text.c_str(), &RunChecksContinue<CheckOptimizationMethods>);
            return;
        }
    }
    CheckOptimizationMethods(request);
}

void CheckOptimizationMethods(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    if (!RunChecksBox(panel, "useProcessOptimize")) {
        CheckPhotoLoadFolder(request);
        return;
    }
    // Value 129 chooses the source: not 0 takes the enabled, named methods of the working
    // algorithm, 0 takes the single program in the panel's field.
    const bool listUsed = RunChecksInt(panel, 129) != 0;
    std::vector<std::string> existing, missing;
    if (listUsed) {
        if (const ALGORITHM* algorithm = GetWorkingAlgorithm())
            for (const auto& method : algorithm->methods)
                if (method->enabled && !method->name.empty())
                    (FindProgram(method->name.c_str()) ? existing : missing).push_back(method->name);
    } else if (OBJECT* program = panel->getFieldObject("optimizeProgram")) {
        if (const char* name = program->getName(); name && *name)
            existing.push_back(name);
    }
    // One missing method blocks the run even if others exist. With "A" present and "B" absent the
    // text names "B"; further missing ones are not listed.
    if (!missing.empty()) {
        const std::string text = "At least one method (" + missing.front() +
                                 ") not exist. Load method manually or turn off it in Algorithm panel.";
        RunChecksRefuse(request, "Warning !", text.c_str());
        return;
    }
    if (existing.empty()) {
        RunChecksRefuse(request, "Warning !",
                        listUsed ? "Select at least one existing method in Algorithm panel and restart optimization."
                                 : "Choose method in Process/Optimize page in Marking panel and restart optimization.");
        return;
    }
    std::string text;
    bool allowOk = false;
    bool problem = false;
    {
        HashTable context;
        context.useStringKeys();
        auto holder = std::make_unique<OBJECT>();
        // The context is filled once and shared by all methods. The loop below stops at the first
        // problem, so text and allowOk describe that method alone.
        FillRunContext(&context, panel, holder.get());
        for (const std::string& name : existing)
            if ((problem = CheckAlgorithmRequirements(text, allowOk, &context, name.c_str())))
                break;
        DeleteObject(holder.get());
    }
    // Looked at only when the methods raised no problem, so that their text is not overwritten.
    // Unselected appraisers cannot be waved through, hence allowOk is false.
    if (!problem && CheckAppraisersSelected(text)) {
        problem = true;
        allowOk = false;
    }
    // Three outcomes: no problem goes on, a problem that may be overridden asks OK or Cancel, any
    // other refuses.
    if (!problem)
        CheckPhotoLoadFolder(request);
    else if (allowOk)
        RunChecksOkCancel(request, text.c_str(), &RunChecksContinue<CheckPhotoLoadFolder>);
    else
        RunChecksRefuse(request, "Warning !", text.c_str());
}

void CheckPhotoLoadFolder(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    if (RunChecksBox(panel, "useProcessPCM") && RunChecksBox(panel, "usePhotoLoad")) {
        // The folder request is given the panel and the next check, not this request, so the
        // request ends here. checksPending stays set.
        delete request;
        // If the folder request cannot open, a new request is made for the refusal, which needs
        // one to find the panel and then deletes it.
        if (!OpenPhotoFolderRequest(panel, &CheckHardwareSynchronization))
            OnRunRequestRefused(new OBJECT_REF(panel->hostPanel()));
        return;
    }
    CheckHardwareSynchronization(request);
}

void CheckHardwareSynchronization(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    const uint32_t mask = ProcessStepMask(panel);
    COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
    // Without a zoom system both values are 0, and wanted at 0 skips the rest of this check.
    const int wanted = zoom ? RunChecksZoomInt(zoom, 99, 0) : 0;
    const int supported = zoom ? RunChecksZoomInt(zoom, 244, 0) : 0;
    if (zoom)
        zoom->release();
    if (!(mask & RUN_STEP_PHOTO) || (mask & RUN_STEP_PHOTO_LOAD) || wanted == 0) {
        CheckLargeModelQuestion(request);
        return;
    }
    // Value 105 becomes 1 when support is missing and 0 when it is present. It is written before
    // the tests below, so it is kept up to date even when no warning follows.
    const int unsupported = supported == 0 ? 1 : 0;
    panel->processValues()->setValue(105, PROPERTY_INT, &unsupported);
    const STATION_TABLES& tables = GetStationTables();
    // An index outside the table or an empty entry gives options 0, which has neither of the two
    // low bits tested below, so no warning appears.
    const int mode = tables.currentScanMode;
    const uint32_t scanMode =
        mode >= 0 && mode < static_cast<int>(tables.scanModes.size()) && tables.scanModes[mode]
            ? tables.scanModes[mode]->options
            : 0;
    // The warning needs all of these: no support, messages enabled, one of the two low option
    // bits, and one of the two warning options. If one is lacking, the chain goes on.
    if (supported || !IsSyncMessageEnabled() || !(scanMode & 3) ||
        !(SyncWarningOptions() & (SYNC_WARNING_EVERY_SCAN | SYNC_WARNING_FIRST_SCAN))) {
        CheckLargeModelQuestion(request);
        return;
    }
    // These two answers affect only the wording of the last line, not whether the warning appears.
    const bool camera = SetPhotoDeviceValue(1, nullptr) == 1;
    const bool motor = MotorUnitSupportsSync(1, 0.9, 0.016);
    if (RunChecksStopInConsole(request, "scan without hardware synchronization?", false))
        return;
    // The request passes to the warning, whose callbacks either continue with the large-model
    // question or refuse.
    auto* warning = new SYNC_WARNING(&RunChecksContinue<CheckLargeModelQuestion>, &OnRunRequestRefused, request);
    warning->lines = {"Scan images could not be done in 'Hardware synchronization' mode.\nPlease contact to your "
                      "distributor for upgrade hardware. This should increase final accuracy.",
                      "You can scan without 'Hardware synchronization' if press 'Continue' button.\n",
                      std::string("Information for distributor: ") +
                          (camera && motor ? "both (camera and motor unit)"
                           : camera        ? "only camera"
                           : motor         ? "only motor unit"
                                           : "device does not") +
                          " support synchronization mode.\n"};
    OpenQuestionPanel(warning);
}

void CheckLargeModelQuestion(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    // Unsaved large objects matter only when the model step is ticked; otherwise no question is
    // looked up.
    QUESTION* question = RunChecksBox(panel, "useProcessModel") ? PendingLargeObjectQuestion() : nullptr;
    if (question && RunChecksStopInConsole(request, "what to do with the unsaved large model", false))
        return;
    // With no question, or if no box could be shown, the request is still ours and the chain goes
    // on below.
    if (MESSAGE_BOX* box =
            question ? ShowQuestion(question, reinterpret_cast<void*>(&RunChecksLargeModelAnswer), request) : nullptr) {
        // Closed without an answer: refused.
        box->resultCallback = &RunChecksOnClosed;
        box->resultArgument = request;
        // This is the status OnRunRequestClosed treats as a refusal; with another value a closed
        // box would leave the chain pending.
        box->resultValue = -1;
        return;
    }
    ProceedToPreviousObjects(request);
}

namespace {
// Null until SetMotorSyncTest installs a test. The hook entry below reports whether one is
// present.
MOTOR_SYNC_TEST g_motorSyncTest = nullptr;
const HookEntry kHookMotorSyncTest("MotorSyncTest", [] { return g_motorSyncTest != nullptr; });
}  // namespace

// Returns the previous test, so a caller can put it back later. Null removes the test.
MOTOR_SYNC_TEST SetMotorSyncTest(MOTOR_SYNC_TEST test)
{
    MOTOR_SYNC_TEST old = g_motorSyncTest;
    g_motorSyncTest = test;
    return old;
}

// Without an installed test the motor unit counts as not supporting synchronization.
bool MotorUnitSupportsSync(int axis, double factor, double interval)
{
    return g_motorSyncTest && g_motorSyncTest(axis, factor, interval);
}

// Last link of the chain. The panel is resolved only to make sure it still exists before the
// dialog takes over the request.
void ProceedToPreviousObjects(OBJECT_REF* request)
{
    MARKING_HOST* panel = RunChecksResolve(request);
    if (!panel)
        return;
    OpenPreviousObjectsDialog(request);
}

// The panel travels as a new OBJECT_REF and not as a bare pointer, so RunChecksPost can notice
// that it has gone in the meantime.
void PostPanelRun(OBJECT* panel)
{
    PostCall(&RunChecksPost, nullptr, new OBJECT_REF(panel));
}

// ---- Method requirements --------------------------------------------------------------------

bool CheckAlgorithmRequirements(std::string& text, bool& allowOk, HashTable* context, const char* name)
{
    // True means a problem, with text and allowOk filled in. False leaves text and allowOk as they
    // were, so the caller can reuse them for the next method.
    if (!name)
        return false;
    if (RunChecksNamedLikeEarlyAlgorithm(name)) {
        for (const char* key : {"DiamondStorage1", "DiamondStorage2"}) {
            auto* stored = static_cast<DIAMOND_STORAGE*>(ContextValue(context, key));
            if (!stored)
                continue;
            // The group test accepts only a DIAMOND_ENTRY, so the stored diamond is assigned to a
            // temporary figure that is freed at the end of each pass.
            std::unique_ptr<DIAMOND_ENTRY> work(MakeDefaultBrilliantFigure());
            if (!work)
                continue;
            stored->assignToFigure(*work);
            if (IsDiamondInParameterGroup(work.get()))
                continue;
            const char* diamondName = stored->getName();
            char buffer[512];
            std::snprintf(buffer, sizeof buffer,
                          "At least one diamond (%s) is not in parameter group.\nCheck group in diamond panel and "
                          "press OK for continue.",
                          diamondName ? diamondName : "");
            text = buffer;
            // A diamond outside the group is only a warning, which the user may accept with OK.
            // The cutting problems further down are not.
            allowOk = true;
            return true;
        }
        return false;
    }
    // A list from the context has priority and remains the context's. Only when there is none is a
    // list built here, and only that one is deleted below.
    auto* given = static_cast<PtrArray*>(ContextValue(context, "OriginDiamondYield"));
    PtrArray* built = given ? nullptr : ListCuttingItems(CUTTING_MAIN_LIST);
    PtrArray* cuttings = given ? given : built;
    std::vector<const char*> unsupported;
    const int count = cuttings ? cuttings->getCount() : 0;
    for (int i = 0; i < count; ++i) {
        auto* item = static_cast<CuttingListItem*>(cuttings->get(i));
        // The collected names point into the items, so the text must be put together before
        // DeleteCuttingListItems runs.
        if (item && !item->storage())
            unsupported.push_back(item->name() ? item->name() : "Unknown");
    }
    bool problem = true;
    if (count == 0) {
        text = std::string("Algorithm '") + name + "' required one or more cutting.\n";
        if (built)
            text += "Select cuttings in Rough Classification Panel and restart algorithm.\n";
    } else if (!unsupported.empty()) {
        char head[64];
        std::snprintf(head, sizeof head, "%i cutting%s", static_cast<int>(unsupported.size()),
                      unsupported.size() > 1 ? "s" : "");
        text = std::string(head) + " from selected list is not supported (";
        // At most four names are shown. Six unsupported cuttings give "6 cuttings", four names and
        // ", and more...".
        for (size_t i = 0; i < unsupported.size() && i < 4; ++i)
            text += std::string(i ? ", " : "") + unsupported[i];
        if (unsupported.size() > 4)
            text += ", and more...";
        text += ").\n";
        if (built)
            text += "Change cutting selection in Rough Classification Panel and restart algorithm.\n";
    } else {
        problem = false;
    }
    // built is null when the context supplied the list, so the context's own items are not passed
    // for deletion.
    DeleteCuttingListItems(built);
    if (problem)
        allowOk = false;
    return problem;
}

bool IsDiamondInParameterGroup(OBJECT* diamond)
{
    // The kind is tested before the cast below relies on it. No appraiser or another kind of
    // object answers false.
    GradingObject* appraiser = CurrentParameterAppraiser();
    if (!appraiser || !IsDiamondEntry(diamond))
        return false;
    DIAMOND_PRICE* model = static_cast<DIAMOND_ENTRY*>(diamond)->model;
    if (!model)
        return false;
    int group = 0;
    if (!appraiser->query(group, KIND_CUT_SELECTION, model))
        return false;
    // Group 0 passes without a look at the grade, and group 1 fails outright. Other groups are
    // decided by the grade.
    if (group == 0)
        return true;
    if (group == 1)
        return false;
    int grade = 1;  // the grade over all parameters
    // A grade that cannot be obtained, or is 0, fails.
    if (!appraiser->query(grade, KIND_GRADE, model) || grade == 0)
        return false;
    QUALITY_BOUNDS_TABLE* table = appraiser->tableFor(model);
    // Without quality codes there is no limit to compare with, so a grade that came this far
    // passes.
    const int n = table && table->qualityCodes ? table->qualityCount : 0;
    if (n <= 0)
        return true;
    // Searches from the end for the last code not above group - 1, falling back to the first
    // entry. With codes 0, 1, 2, 3 and group 3 the limit is 2, so index 2 is chosen; grades 1 and
    // 2 then pass and 3 fails.
    int index = 0;
    for (int i = n - 1; i >= 0; --i)
        if (table->qualityCodes[i] <= group - 1) {
            index = i;
            break;
        }
    return table->qualityCodes[index] >= grade;
}

// True means a problem, described in text; false means that both appraisers are there and the
// first has optimization intervals, and text is left alone.
bool CheckAppraisersSelected(std::string& text)
{
    GradingObject* intervals = CurrentParameterAppraiser();
    GradingObject* appraiser = OptimizationAppraiser();
    if (intervals && appraiser && HasOptimizationIntervals(intervals))
        return false;
    // Both missing has its own closing sentence in the plural, so it returns before the shared
    // ending.
    if (!intervals && !appraiser) {
        text.assign("Both appraisers (Intervals and Appraiser) are not selected.\n");
        text.append("Change appraisers in Rough Classification Panel and restart algorithm.\n");
        return true;
    }
    if (!intervals) {
        text.assign("Optimization appraiser (Intervals) is not selected.\n");
    } else if (!appraiser) {
        text.assign("Diamond appraiser (Appraiser) is not selected.\n");
    } else {
        // Reached when both are selected, so the missing intervals are the only cause left.
        const char* title = intervals->title();
        text.assign("Optimization could not be runned with optimization appraiser (Intervals) '");
        text.append(title ? title : "");
        text.append("'.\nBecause appraiser does not contain optimization intervals.\n");
    }
    // Shared ending of the three cases with a single appraiser at fault.
    text.append("Change appraiser in Rough Classification Panel and restart algorithm.\n");
    return true;
}
