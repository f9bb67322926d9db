/*
 * Turns lists of line sets into burns: straight neighbouring lines are joined, the sets repeated
 * as passes, and the result copied into a process that a worker thread or the calling thread
 * plays. The registry's drawing mode picks the route: the plain process, a recorder used directly,
 * or a program that one thread records while another plays it. In the program route the player may
 * catch up with the recording and waits for it, and the program must be closed before the run can
 * end. One mutex guards both the list of workers and the list of playing processes, and a
 * shut-down flag makes the runs stop early.
 */
#include "Marking/lines/LineListBurn.h"

#include "C/Thread/Thread.h"
#include "Device/DrawLineTemplate.h"
#include "Device/EngineDevice.h"
#include "Device/LineSystem.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/BurnLine.h"
#include "Marking/lines/DrawLineProcess.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/MarkingLines.h"
#include "Marking/lines/MarkingOptions.h"
#include "Marking/lines/MotionProgram.h"
#include "Marking/lines/PathFitRecorder.h"
#include "Marking/solution/MarkingHost.h"
#include "Photo/ZoomSystem.h"
#include "document/Bag.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "glue_vc/PtrArray.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "mainlib/SystemServices.h"
#include "scan/StoneCheck.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace {

enum : int { kBurnGate = 6, kBurnCover = 12, kStoneCheckValue = 138 };
// Used in two ways: squared, it makes points and directions equal when less than 1e-8 apart;
// unsquared, it is compared with squared lengths, so there it means a distance of 1e-4.
constexpr double kTouch = 1e-8;

double SquaredLength(const DEVORU& v) { return v | v; }

// Tells whether n can be merged into c. Flags, beam direction and surface normal must agree and n
// must start where c ends. d is the stroke's direction, passed in by the caller because c's end
// moves as lines are merged.
bool ContinuesStroke(const BURN_LINE& c, const DEVORU& d, const BURN_LINE& n)
{
    if (c.flags != n.flags || SquaredLength(c.end - n.start) >= kTouch * kTouch ||
        SquaredLength(c.beamDirection - n.beamDirection) >= kTouch * kTouch ||
        SquaredLength(c.surfaceNormal - n.surfaceNormal) >= kTouch * kTouch)
        return false;
    // A stroke shorter than 1e-4 has no usable direction; returning here also keeps dd from being
    // a zero divisor below.
    const double dd = SquaredLength(d);
    if (dd < kTouch)
        return true;
    const DEVORU v = n.end - c.start;
    const double along = d | v;
    // Pythagoras gives the squared distance of n's end from the line through c's start along d.
    // With d = (1, 0, 0) and v = (2, 0.00005, 0) it is 4.0000000025 - 4 = 2.5e-9, which joins; a
    // sideways offset of 0.001 gives 1e-6 and does not.
    return std::fabs(SquaredLength(v) - along * along / dd) < kTouch;
}

// A missing registry value counts as mode 0, the standard process.
int DrawingMode()
{
    const auto* mode = static_cast<const int32_t*>(RegistryValueByName("Laser Drawing Mode"));
    return mode ? *mode : 0;
}

// getValue answers 0 on success, so a missing line system or a failed read both mean no.
bool UseRxHxHz()
{
    LINE_SYSTEM* system = GetLineSystem();
    int use = 0;
    return system && system->getValue(LINE_USE_RXHXHZ, LINE_VALUE_INTEGER, &use) == 0 && use != 0;
}

bool StoneCheckActive()
{
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    int value = 0;
    return zoom && zoom->getValue(kStoneCheckValue, PROPERTY_INT, &value) == 0 && value != 0;
}

// Adapter for callbacks that carry the host as a void pointer; what is passed must have been a
// MESSAGE_HOST pointer, as the cast does not check.
int AskHost(void* host, const char* title, const char* text, int count, const char* const* buttons)
{
    return static_cast<MESSAGE_HOST*>(host)->ask(title, text, count, buttons);
}

// Only the address of the local f is handed over, so this relies on the call having finished on
// the main thread before RunOnMainThread returns. Callers count on that too: what follows runs
// after f.
template <class F>
void OnMainForBurn(F f)
{
    RunOnMainThread([](void* argument) { (*static_cast<F*>(argument))(); }, &f);
}

// A value that cannot be read counts as a closed cover, so the burn is not paused for it.
bool BurnCoverOpen()
{
    int cover = 0;
    return EngineGetValues(kBurnCover, &cover) && cover == 1;
}

// ---- the burn threads the engine keeps --------------------------------------------------------

struct BURN_JOB {
    // The worker holds a raw pointer to its job, so the job lives on the heap, where growth of the
    // list does not move it, and must not be freed before the thread has ended.
    std::unique_ptr<Thread> thread;
    // Set by the worker after the body returned. The thread itself is still finishing then, which
    // is why the clean-up also asks the thread.
    std::atomic<bool> done{false};
    int (*body)(void*) = nullptr;
    void* argument = nullptr;
};

// Guards Jobs() and Playing() alike. A worker takes it when its run starts and ends, so nobody may
// wait for a worker while holding it.
std::mutex& JobsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::unique_ptr<BURN_JOB>>& Jobs()
{
    static std::vector<std::unique_ptr<BURN_JOB>> jobs;
    return jobs;
}

// Set at shut-down: every run ends at its next check.
std::atomic<bool> gBurnsEnding{false};

// The processes of the runs playing now.
std::vector<DRAW_LINE_PROCESS*>& Playing()
{
    static std::vector<DRAW_LINE_PROCESS*> playing;
    return playing;
}

// Enters or removes a process in the list that shut-down asks to stop. It must be removed before
// it is deleted, or shut-down could call a dead object. Null is ignored.
void SetPlaying(DRAW_LINE_PROCESS* process, bool playing)
{
    if (!process)
        return;
    std::lock_guard<std::mutex> lock(JobsMutex());
    auto& list = Playing();
    if (playing) {
        list.push_back(process);
        // Closes a gap: EndBurnThreads raises the flag before it takes the lock, so a process
        // entering later than its walk over the list sees the flag here and still gets its stop.
        if (gBurnsEnding)
            process->requestStop();
    } else {
        list.erase(std::remove(list.begin(), list.end(), process), list.end());
    }
}

int RunJob(void* argument)
{
    auto* job = static_cast<BURN_JOB*>(argument);
    job->body(job->argument);
    job->done = true;
    return 0;
}

}  // namespace

// The ended workers are dropped first.
void StartBurnWorker(const char* name, int (*body)(void*), void* argument)
{
    // Ownership of the argument passes to the body, which may start before this function returns;
    // the caller should not rely on it afterwards.
    std::lock_guard<std::mutex> lock(JobsMutex());
    auto& jobs = Jobs();
    for (auto it = jobs.begin(); it != jobs.end();)
        if ((*it)->done && (*it)->thread->wait(0))
            it = jobs.erase(it);
        else
            ++it;
    auto job = std::make_unique<BURN_JOB>();
    job->body = body;
    job->argument = argument;
    job->thread = std::make_unique<Thread>(name);
    // The raw pointer stays valid after the move into the list, since only the unique_ptr moves
    // and not the job.
    job->thread->setTask(&RunJob, job.get());
    job->thread->start();
    jobs.push_back(std::move(job));
}

bool BurnThreadsEnding()
{
    return gBurnsEnding;
}

// Ended jobs stay in the list until the next start, so their done flags decide and not the list's
// size.
bool BurnWorkersRunning()
{
    std::lock_guard<std::mutex> lock(JobsMutex());
    for (const auto& job : Jobs())
        if (!job->done)
            return true;
    return false;
}

namespace {

// ---- the standard process ---------------------------------------------------------------------

int StandardBurnBody(void* argument)
{
    auto* process = static_cast<DRAW_LINE_PROCESS*>(argument);
    SetPlaying(process, true);
    process->run();
    SetPlaying(process, false);
    SleepMs(1000);
    OnMainForBurn([process] { delete process; });
    return 0;
}

// ---- the external head ------------------------------------------------------------------------

struct PLAYER_START {
    // Not owned here: the run's end deletes the program, while PlayerBody frees only this small
    // record.
    MOTION_PROGRAM* program;
    bool stream;
};

int PlayerBody(void* argument)
{
    std::unique_ptr<PLAYER_START> start(static_cast<PLAYER_START*>(argument));
    RunExternalBurnLine(start->program, start->stream, nullptr, nullptr);
    return 0;
}

// The program's command list fed to the stream player, pausing while the
// cover is open. False when the run was asked to stop.
bool StreamProgram(MOTION_PROGRAM& program, EXTERNAL_DRAW_LINE_PROCESS& process, ENGINE_PATH_EXECUTOR& player)
{
    const MotorTarget on[1] = {{kBurnGate, 511}};
    const MotorTarget off[1] = {{kBurnGate, 255}};
    process.progress(0);
    // A stop ends this wait as well; the main loop then asks again at its first turn and returns
    // false.
    while (WaitLaserReady(program.messenger()) > 0 && process.progress(0) != 1)
        SleepMs(1);
    if (!player.start())
        return false;
    bool paused = false, resumed = false;
    // Index of the next command to send. It goes forward with each accepted or skipped command,
    // and back when the cover interrupts the burn.
    int u = 0;
    for (;;) {
        if (gBurnsEnding || process.progress(program.progressAt(u)) == 1)
            return false;
        if (!paused && BurnCoverOpen()) {
            // The player may name the command to resume from. If commands up to 9 were sent, u is
            // 10; an answer of 7 sets u to 7, so 7 is sent again with the gate off and burning
            // goes on from 8. A negative answer leaves u alone.
            const int resume = player.laserOff(off, 1);
            if (resume >= 0)
                u = resume;
            paused = true;
        }
        // While the cover stays open the loop keeps turning, so a stop or shut-down is still
        // noticed within about a millisecond.
        if (paused) {
            if (BurnCoverOpen()) {
                SleepMs(1);
                continue;
            }
            paused = false;
            resumed = true;
        }
        bool finished = false;
        const MOTION_COMMAND* command = program.getCommand(u, &finished);
        if (!command) {
            // No command and not finished means the player has caught up with the recording, so it
            // waits for more instead of ending.
            if (finished)
                return true;
            SleepMs(1);
            continue;
        }
        // The other command types are not sent to the player, only counted past.
        if (command->type != MOTION_BURN && command->type != MOTION_IDLE) {
            ++u;
            continue;
        }
        // The burn interrupted by the cover is sent again as a move.
        const bool burn = command->type == MOTION_BURN && !resumed;
        const MotorTargetList* speeds = command->speeds.get();
        const int answer = player.feed(command->targets.data(), command->targets.count(),
                                       speeds ? speeds->data() : nullptr, speeds ? speeds->count() : 0,
                                       burn ? on : off, 1, u);
        // A busy player has not taken the command: u and resumed stay as they are, so the same
        // command is tried again with the same gate value.
        if (answer == ENGINE_PATH_EXECUTOR::FEED_BUSY) {
            SleepMs(1);
            continue;
        }
        resumed = false;
        ++u;
    }
}

// The engine's stream player for Rx, Hx, Hz and the gate; null without one.
ENGINE_PATH_EXECUTOR* MakeStreamPlayer()
{
    MotorTargetList motors, items;
    for (int motor : {1, 7, 9})
        motors.add(motor, 0);
    items.add(kBurnGate, 0);
    return MakeEnginePathExecutor(motors, items);
}

// Repeats an entry without motors that switches the gate off until the player accepts it, so that
// the stream ends with the gate off, and only then stops the player.
void DrainPlayer(ENGINE_PATH_EXECUTOR& player)
{
    const MotorTarget off[1] = {{kBurnGate, 255}};
    while (player.feed(nullptr, 0, nullptr, 0, off, 1, -1) == ENGINE_PATH_EXECUTOR::FEED_BUSY)
        SleepMs(1);
    player.stop();
}

// Asks for the command just past the end, which is reported complete only once the recording has
// closed the program. It therefore blocks until the recording thread calls close.
void WaitUntilClosed(MOTION_PROGRAM& program)
{
    for (;;) {
        bool complete = false;
        if (!program.getCommand(program.count(), &complete) && complete)
            return;
        SleepMs(1);
    }
}

// Plays the program through its executor on the motor ring.
void PlayOnChain(MOTION_PROGRAM& program)
{
    MOTOR_TASK_CHAIN chain;
    program.play(chain);
    chain.setNoMoreTasks();
}

// Streams the lines into the device, closes it.
void RecordInto(EXTERNAL_DRAW_LINE_PROCESS& process, PATH_FIT_RECORDER& recorder)
{
    process.drawer.drawAllStreamed(process.lines, recorder);
    recorder.play();
}

}  // namespace

// ---- joining and passes -----------------------------------------------------------------------

LINE_SET* JoinCollinearLines(const LINE_SET& set, PtrArray& copies)
{
    // The caller owns the returned set, but its lines are borrowed: untouched ones belong to the
    // source set, merged ones to copies. Both must outlive the result. An empty set gives an empty
    // set.
    auto* joined = new LINE_SET();
    const int n = set.lines.getCount();
    if (n == 0)
        return joined;
    auto* c = static_cast<BURN_LINE*>(set.lines.get(0));
    bool own = false;
    DEVORU d = c->end - c->start;
    for (int i = 1; i < n; ++i) {
        auto* next = static_cast<BURN_LINE*>(set.lines.get(i));
        if (ContinuesStroke(*c, d, *next)) {
            if (!own) {
                c = new BURN_LINE(*c);
                copies.add(c);
                own = true;
            }
            // The direction is renewed only while the stroke is too short to have one. Otherwise
            // it stays that of the first line, so small bends cannot add up over a long chain.
            if (SquaredLength(d) < kTouch)
                d = next->end - c->start;
            c->end = next->end;
            continue;
        }
        joined->lines.add(c);
        d = next->end - next->start;
        c = next;
        own = false;
    }
    joined->lines.add(c);
    return joined;
}

// All passes of one set come before the next set. For sets A and B with the extra pass and
// passCount 2 the order is A, A, A, B, B, B, the first of each in style -2. The passes share the
// line pointers, so the lines must not be freed through runs.
void AppendPasses(LINE_SET_LIST& runs, const LINE_SET_LIST& joined, bool extraPass, int styleIndex, int passCount)
{
    auto share = [&runs](const LINE_SET& from, int style) {
        auto* set = new LINE_SET(style);
        for (int i = 0; i < from.lines.getCount(); ++i)
            set->lines.add(from.lines.get(i));
        runs.add(set);
    };
    for (int s = 0; s < joined.count(); ++s) {
        if (extraPass)
            share(*joined.set(s), -2);
        for (int p = 0; p < passCount; ++p)
            share(*joined.set(s), styleIndex);
    }
}

void FreeSetsOnly(LINE_SET_LIST& list)
{
    for (int i = 0; i < list.count(); ++i)
        delete list.set(i);
    // Drops the pointers to the sets just deleted, so that the list holds nothing dangling.
    list.sets.clear();
}

// ---- the burns --------------------------------------------------------------------------------

void BurnLineSetList(const LINE_SET_LIST& list, MARKING_HOST* panel, BURN_COMPLETION completion, void* argument)
{
    // In every mode the lines are copied into the process before this returns, so the caller may
    // free its list straight away. Modes 0, 2 and 3 play on a worker; the remaining ones record
    // and play on the calling thread.
    const int mode = DrawingMode();
    if (mode == 0) {
        DRAW_LINE_PROCESS* process = UseRxHxHz() ? new EXTERNAL_DRAW_LINE_PROCESS(panel)
                                                 : new DRAW_LINE_PROCESS(panel, false, true);
        process->lines.freeAll();
        process->lines.appendCopiesKeepingIds(list);
        process->setCompletion(completion, argument);
        StartBurnWorker("External burn line", &StandardBurnBody, process);
        return;
    }
    auto* process = new EXTERNAL_DRAW_LINE_PROCESS(panel);
    process->lines.freeAll();
    process->lines.appendCopiesKeepingIds(list);
    if (mode != 2 && mode != 3) {
        process->setCompletion(completion, argument);
        std::unique_ptr<PATH_FIT_RECORDER> recorder(MakeDirectRecorder(process));
        RecordInto(*process, *recorder);
        recorder.reset();
        delete process;
        return;
    }
    auto* program = new MOTION_PROGRAM(process);
    program->setFinish(completion, argument);
    // The player starts before anything is recorded and takes the commands as they arrive; the
    // completion is set beforehand because the worker may use the program at once.
    StartBurnWorker(mode == 3 ? "External burn line - 3" : "External burn line - 2", &PlayerBody,
                    new PLAYER_START{program, mode == 2});
    std::unique_ptr<PATH_FIT_RECORDER> recorder(MakeProgramRecorder(process, program));
    RecordInto(*process, *recorder);
    // The recorder goes first, and close comes last: once the program is closed the player may end
    // the run and delete program and process, so neither may be touched afterwards.
    recorder.reset();
    program->close();
}

// Takes over the process, which must come from new, as the worker body deletes it.
void StartDrawLineRun(const char* name, DRAW_LINE_PROCESS* process)
{
    StartBurnWorker(name, &StandardBurnBody, process);
}

void RunExternalBurnLine(MOTION_PROGRAM* program, bool useStreamPlayer, MESSAGE_HOST* messageHost,
                         MARK_RUN_FINISHER* finisher)
{
    MESSAGE_HOST ownHost;
    MESSAGE_HOST* host = messageHost ? messageHost : &ownHost;
    EXTERNAL_DRAW_LINE_PROCESS* process = program->process();
    // Read once, so that the checks before and after the burn follow the same decision even if the
    // setting changes meanwhile.
    const bool check = StoneCheckActive();
    SetPlaying(process, true);
    OnMainForBurn([program, host] { MotionRunStarted(*program, host); });

    int outputs[3] = {0, 0, 0};
    bool outputKnown[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        // Each output is read before it is cleared; one that could not be read is left at 0 at the
        // end instead of getting a made-up value.
        outputKnown[i] = EngineGetValues(i + 1, &outputs[i]);
        EngineSetValue(i + 1, 0);
    }
    double rx = 0;
    const bool rxKnown = EngineGetPosition(1, &rx);

    bool burn = true;
    if (check)
        burn = CheckStonePosition(TakeStoneSnapshot(), nullptr, &AskHost, host);
    if (!burn) {
        // Nothing burned: the recording may go on, the run ends at once.
        if (process)
            process->requestStop();
    } else if (ENGINE_PATH_EXECUTOR* player = useStreamPlayer && process ? MakeStreamPlayer() : nullptr) {
        // Reached only when streaming is wanted, the program has a process and the engine supplies
        // a player; otherwise the motor chain below plays the program.
        StreamProgram(*program, *process, *player);
        DrainPlayer(*player);
        player->release();
    } else {
        PlayOnChain(*program);
    }
    if (burn && check)
        CheckStonePosition(TakeStoneSnapshot(),
                           "The system observed shift of stone during marking. Lines could be drawn incorrect. "
                           "Please check marking carefully.\n",
                           &AskHost, host);
    // At shut-down no further move is started.
    if (rxKnown && !gBurnsEnding) {
        const ENGINE_ITEM target{1, rx};
        EngineMove(&target, 1, true, nullptr, nullptr, nullptr);
    }
    EngineSetValue(kBurnGate, 0);
    for (int i = 0; i < 3; ++i)
        if (outputKnown[i])
            EngineSetValue(i + 1, outputs[i]);
    // Must come before the run's end, which deletes the process.
    SetPlaying(process, false);
    // A run that ended early still waits for the recording to close the
    // program: the end deletes program and process.
    WaitUntilClosed(*program);
    OnMainForBurn([program] { MotionRunEnded(program); });
    if (finisher)
        finisher->finish();
}

// ---- form lines and the mark run --------------------------------------------------------------

namespace {

// The lines and the run's process, made on the main thread with the panel.
struct FORM_RUN {
    LINE_SET_LIST lines;
    EXTERNAL_DRAW_LINE_PROCESS* process;
};

// Frees its record only after MarkLineSets returns, which is after the whole run, so the lines
// stay valid throughout. Uses one pass in style 0 without the extra pass.
int FormLinesBody(void* argument)
{
    std::unique_ptr<FORM_RUN> run(static_cast<FORM_RUN*>(argument));
    MarkLineSets(run->lines, run->process, new MARK_RUN_FINISHER(), new MESSAGE_HOST(), false, 0, 1);
    return 0;
}

// The joined sets of every set of the list (lines shared or in copies).
void JoinAll(LINE_SET_LIST& joined, const LINE_SET_LIST& sets, PtrArray& copies)
{
    for (int i = 0; i < sets.count(); ++i)
        joined.add(JoinCollinearLines(*sets.set(i), copies));
}

}  // namespace

void BurnFormLines(const LINE_SET_LIST& list, MARKING_HOST* panel, BURN_COMPLETION completion, void* argument)
{
    if (DrawingMode() == 5) {
        auto* run = new FORM_RUN();
        run->process = new EXTERNAL_DRAW_LINE_PROCESS(panel);
        run->lines.appendCopiesKeepingIds(list);
        StartBurnWorker("Form lines", &FormLinesBody, run);
        return;
    }
    WaitLaserReady(nullptr);
    PtrArray copies;
    LINE_SET_LIST joined, runs;
    JoinAll(joined, list, copies);
    AppendPasses(runs, joined, MarkingOption(48) != 0, static_cast<int>(MarkingOption(45)),
                 static_cast<int>(MarkingOption(47)));
    BurnLineSetList(runs, panel, completion, argument);
    // Sets first, then the merged copies they point to; the caller's own lines are left alone.
    FreeSetsOnly(runs);
    FreeSetsOnly(joined);
    FreeLines(copies);
}

// Blocks until the run has been played. The process is deleted by the run's end and messages by
// MarkRun, so the caller may use neither afterwards.
void MarkLineSets(const LINE_SET_LIST& sets, EXTERNAL_DRAW_LINE_PROCESS* process, MARK_RUN_FINISHER* finisher,
                  MESSAGE_HOST* messages, bool extraPass, int styleIndex, int passCount)
{
    WaitLaserReady(nullptr);
    PtrArray copies;
    LINE_SET_LIST joined, runs;
    JoinAll(joined, sets, copies);
    AppendPasses(runs, joined, extraPass, styleIndex, passCount);
    MarkRun(runs, process, finisher, messages);
    FreeSetsOnly(runs);
    FreeSetsOnly(joined);
    FreeLines(copies);
}

namespace {

struct MARK_START {
    MOTION_PROGRAM* program;
    MESSAGE_HOST* messages;
    MARK_RUN_FINISHER* finisher;
};

int MarkBody(void* argument)
{
    auto* start = static_cast<MARK_START*>(argument);
    RunExternalBurnLine(start->program, true, start->messages, start->finisher);
    return 0;
}

}  // namespace

void MarkRun(const LINE_SET_LIST& runSets, EXTERNAL_DRAW_LINE_PROCESS* process, MARK_RUN_FINISHER* finisher,
             MESSAGE_HOST* messages)
{
    auto* program = new MOTION_PROGRAM(process);
    program->setMessenger(messages);
    std::unique_ptr<PATH_FIT_RECORDER> recorder(MakeProgramRecorder(process, program));
    // Can live on this stack, unlike PLAYER_START, because the thread is waited for before the
    // function returns.
    MARK_START start{program, messages, finisher};
    {
        Thread mark("Mark");
        mark.setTask(&MarkBody, &start);
        mark.start();
        process->lines.freeAll();
        process->lines.appendCopiesKeepingIds(runSets);
        RecordInto(*process, *recorder);
        recorder.reset();
        program->close();
        // After close the process and program may already be gone, so only the thread is waited
        // for. messages serves the player as host until then and is deleted last.
        mark.wait(-1);
    }
    delete messages;
}

void CollectTemplateLines(LINE_SET_LIST& list, StringArray& names, MARKING_HOST* panel)
{
    DRAW_LINE_TEMPLATE* line = nullptr;
    FIGURE_ENTRY* model = nullptr;
    MARKING* marking = nullptr;
    // Without a template marking, list and names stay as they were.
    if (!FindTemplateMarking(panel, &line, &model, &marking))
        return;
    MARKING_LINE_OPTIONS options;
    options.tolerance = MarkingOption(35);
    options.strokeAngle = MarkingOption(34);
    options.colouredOnly = MarkingOption(39) != 0;
    options.chain = MarkingOption(40) != 0;
    options.useExternalHead = UseRxHxHz();
    options.source = MarkingOption(44) != 0 ? 1 : 2;
    COUNTED_CALLBACK_LIST* values = line->runtimeObject();
    CollectMarkingLines(list, names, *marking, panel->getEnvironObject(), *model,
                        *values, options);
    values->release();
}

void EndBurnThreads()
{
    // Raised before the lock is taken; SetPlaying depends on this order.
    gBurnsEnding = true;
    std::vector<std::unique_ptr<BURN_JOB>> jobs;
    bool burning;
    {
        std::lock_guard<std::mutex> lock(JobsMutex());
        // The jobs are taken out under the lock but waited for without it, since ending workers
        // need the same mutex in SetPlaying and would otherwise never finish.
        jobs.swap(Jobs());
        burning = !jobs.empty() || !Playing().empty();
        for (DRAW_LINE_PROCESS* process : Playing())
            process->requestStop();
    }
    // Only a burn touches the station: at unloading its driver may be gone.
    if (burning)
        EngineSetValue(kBurnGate, 0);
    for (auto& job : jobs)
        job->thread->wait(-1);
    // Lowered once the workers have ended, so that later burns can run again.
    gBurnsEnding = false;
}
