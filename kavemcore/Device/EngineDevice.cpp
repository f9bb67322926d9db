/*
 * Runs an engine device (motors, outputs, state tables, timing) and its station motor driver
 * through free functions that resolve the engine with EngineOr and answer false, 0 or another
 * neutral value when there is none. Waited moves and states share a reference-counted wait with
 * the device's callbacks, so caller and device may finish in either order. Moves that are not
 * waited for travel as a MOTOR_TASK: made, posted once, then ended by the device's callback. Motor
 * numbers start at 1, and limits on waiting are measured on the engine clock, which the device's
 * time scale can speed up or slow down.
 */
#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "Device/MotorValues.h"
#include "Device/StationOutputs.h"
#include "glue_vc/Print.h"

#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"
#include "sysdeck/Sync.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One flag for the whole process, not one per engine; atomic, so it can be set and read from
// different threads without a lock.
std::atomic<unsigned char> gHolderRealignFlag{0};

// Stands in for a device that did not take the work: a caller that continues its sequence from the
// callbacks still gets them, in the usual order, before the function returns.
void EngineDeviceCallAtOnce(ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument)
{
    if (start)
        start(argument);
    if (finish)
        finish(argument);
}

// A waited move's or table's end, shared with the callback so that a late
// end after a time-out touches nothing freed.
struct EngineDeviceWait {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
};

// What the device's callbacks receive: the wait and the caller's start.
struct EngineDeviceHeld {
    // Owned jointly with the waiting caller. The last of the two to let go frees the wait, which
    // is why a caller that has given up does not leave the callback with a dangling mutex.
    std::shared_ptr<EngineDeviceWait> state;
    ENGINE_CALLBACK start;
    void* argument;
};

void EngineDeviceStarted(void* data)
{
    auto* held = static_cast<EngineDeviceHeld*>(data);
    if (held->start)
        held->start(held->argument);
}

// The device must call this once for each run it took, since it frees the holder here. The flag is
// set under the mutex so that the waiter cannot check it and then sleep through the notification;
// the lock is dropped before notifying so that the woken thread does not block on it at once.
void EngineDeviceEnded(void* data)
{
    auto* held = static_cast<EngineDeviceHeld*>(data);
    {
        std::lock_guard<std::mutex> lock(held->state->mutex);
        held->state->done = true;
    }
    held->state->ended.notify_all();
    delete held;
}

// Waits a minute of the engine clock at most; the main thread serves its
// marshalled calls meanwhile (the device's thread may be waiting in one).
bool EngineDeviceAwait(const std::shared_ptr<EngineDeviceWait>& state, ENGINE_SYSTEM* engine)
{
    // 60 seconds of engine time are 60000 ms at time scale 1 and 30000 ms at time scale 2. The
    // deadline is fixed once, so wake-ups without an end do not prolong the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EngineClockMs(60, engine));
    const bool main = IsMainThread() != 0;
    std::unique_lock<std::mutex> lock(state->mutex);
    while (!state->done) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        if (!main) {
            // Other threads have nothing to serve and sleep until the notification or the
            // deadline; the loop then checks the flag again, which also covers spurious wake-ups.
            state->ended.wait_until(lock, end);
            continue;
        }
        state->ended.wait_for(lock, std::chrono::milliseconds(2));
        // The mutex must be free while a marshalled call runs: the call can take long, and
        // EngineDeviceEnded needs the mutex to report the end. The 2 ms sleep above bounds how
        // long a marshalled call waits for its turn.
        lock.unlock();
        RunMarshalledCall();
        lock.lock();
    }
    return true;
}

// Each item's value (a speed) through op (device, motor, value): false
// without a device or when one item's motor is outside 1-15 or refused.
template <class OP>
bool EngineEachMotorItem(MotorTargetList& items, ENGINE_SYSTEM* engine, OP op)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return false;
    bool all = true;
    // A refused item keeps its old value and the loop goes on, so after a false answer the list
    // can hold a mix of new and old values.
    for (int i = 0; i < items.count(); ++i) {
        MotorTarget& item = items.data()[i];
        double value = item.position;
        if (item.motor >= 1 && item.motor <= MOTOR_COUNT && op(device, item.motor, &value))
            item.position = value;
        else
            all = false;
    }
    return all;
}

}  // namespace

bool EngineSetValueSync(const ENGINE_ITEM* items, int count)
{
    if (!GetEngineOutputs() || (!items && count > 0))
        return false;
    bool all = true;
    // The write stands left of the && so that the remaining items are still written after one has
    // failed. Values are rounded to the nearest integer with halves going up: 2.5 gives 3 and -2.5
    // gives -2.
    for (int i = 0; i < count; ++i)
        all = EngineSetValue(items[i].motor, static_cast<int>(std::floor(items[i].position + 0.5))) && all;
    return all;
}

namespace {

void EngineDeviceRunFlagOn(void*)
{
    EngineSetEngineValue(ENGINE_VALUE_RUN_FLAG, 1);
}

void EngineDeviceRunFlagOff(void*)
{
    EngineSetEngineValue(ENGINE_VALUE_RUN_FLAG, 0);
}

}  // namespace

// Acts only when the board value can be read and is 0; an engine that does not report it counts as
// ready. Otherwise the outputs are written back with their own values, the "_BeforeRun" state is
// run and waited for, and the board is read again for the answer. retry is called when that state
// fails, before the second reading, so what it does can still change the result.
bool EngineReadyBoard(ENGINE_CALLBACK retry, void* argument)
{
    int board = 1;
    if (!EngineGetValue(ENGINE_VALUE_BOARD, &board) || board != 0)
        return true;
    ENGINE_ITEM items[4];
    int n = 0;
    // Outputs that cannot be read are left out, so n can be below 4 and nothing is written for
    // them. The order of this list is also the order in which the values are written back.
    for (int output : {1, 3, 2, 4}) {
        int v = 0;
        if (EngineGetValues(output, &v))
            items[n++] = {output, static_cast<double>(v)};
    }
    EngineSetValueSync(items, n);
    if (!EngineRunState("_BeforeRun", true, &EngineDeviceRunFlagOn, &EngineDeviceRunFlagOff, nullptr) && retry)
        retry(argument);
    return !(EngineGetValue(ENGINE_VALUE_BOARD, &board) && board == 0);
}

// With wait, start is called from the device's callback but finish on the calling thread, after
// the end has been seen. When the device or name is missing, or the device refuses the state, both
// callbacks run at once and the answer is false. A time-out also answers false, but without
// calling finish.
bool EngineRunState(const char* name, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish, void* argument,
                    ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !name) {
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    if (!wait) {
        if (device->runState(name, start, finish, argument))
            return true;
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    auto state = std::make_shared<EngineDeviceWait>();
    auto* held = new EngineDeviceHeld{state, start, argument};
    if (!device->runState(name, &EngineDeviceStarted, &EngineDeviceEnded, held)) {
        // A refused run never reaches EngineDeviceEnded, so the holder is still owned here and
        // must be freed. Once the device has taken it, it must not be touched again.
        delete held;
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    const bool ended = EngineDeviceAwait(state, device);
    if (ended && finish)
        finish(argument);
    return ended;
}

namespace {

// A table's completion as the engine runs it.
struct EngineStateCompletion {
    ENGINE_CALLBACK completion;
    void* argument;
};

void EngineStateCompleted(void* data)
{
    // Takes ownership first, so the record is freed on each way out, including the one without a
    // completion.
    std::unique_ptr<EngineStateCompletion> held(static_cast<EngineStateCompletion*>(data));
    if (!held->completion)
        return;
    // The completion is meant for the main thread: it is called directly when the device already
    // ends the state there, and posted otherwise. The posted call takes the function and argument
    // themselves, not the record, which is gone by then.
    if (IsMainThread())
        held->completion(held->argument);
    else
        PostCallEx(held->completion, nullptr, held->argument, 0);
}

}  // namespace

bool EngineRunStateEx(const char* name, int flags, ENGINE_SYSTEM* engine, ENGINE_CALLBACK start,
                      ENGINE_CALLBACK completion, void* argument)
{
    (void)flags;
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !name)
        return false;
    auto* held = new EngineStateCompletion{completion, argument};
    if (!device->runState(name, start, &EngineStateCompleted, held)) {
        // The device did not take the record, so it is freed here. Unlike EngineRunState, a
        // refusal does not run the completion; the caller has to act on the false answer.
        delete held;
        return false;
    }
    return true;
}

bool EngineStateTableValues(const char* name, ENGINE_ITEM* motors, int motorCount, ENGINE_ITEM* outputs,
                            int outputCount, ENGINE_SYSTEM* engine)
{
    (void)motors, (void)motorCount;
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !name || (!outputs && outputCount > 0))
        return false;
    // Each entry's motor field carries the output's number and its position receives the value.
    // The entries are filled as they are read, so a failure part way leaves the earlier ones
    // already overwritten.
    for (int i = 0; i < outputCount; ++i) {
        int value = 0;
        if (!device->stateTableValue(name, outputs[i].motor, &value))
            return false;
        outputs[i].position = value;
    }
    return true;
}

namespace {

struct MotorMoveListener {
    MOTOR_MOVE_LISTENER listener;
    void* data;
};

std::mutex& MotorMoveListenerLock()
{
    // Created on first use, so listeners can be added from other files' static initialisers
    // whatever their order.
    static std::mutex lock;
    return lock;
}

std::vector<MotorMoveListener>& MotorMoveListeners()
{
    static std::vector<MotorMoveListener> listeners;
    return listeners;
}

// The listeners of a move the device took; a copy is told, so that one
// may remove itself.
void TellMotorMoveListeners(const ENGINE_ITEM* targets, int count)
{
    if (count <= 0)
        return;
    std::vector<MotorMoveListener> listeners;
    {
        // The lock covers the copying only. The mutex is not recursive, so a listener that adds or
        // removes one while being told would deadlock if it were still held.
        std::lock_guard<std::mutex> hold(MotorMoveListenerLock());
        listeners = MotorMoveListeners();
    }
    for (const MotorMoveListener& l : listeners)
        l.listener(targets, count, l.data);
}

}  // namespace

// The same pair may be added more than once and is then told once per entry;
// RemoveMotorMoveListener takes away one entry per call.
void AddMotorMoveListener(MOTOR_MOVE_LISTENER listener, void* data)
{
    if (!listener)
        return;
    std::lock_guard<std::mutex> hold(MotorMoveListenerLock());
    MotorMoveListeners().push_back(MotorMoveListener{listener, data});
}

void RemoveMotorMoveListener(MOTOR_MOVE_LISTENER listener, void* data)
{
    std::lock_guard<std::mutex> hold(MotorMoveListenerLock());
    auto& listeners = MotorMoveListeners();
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if (it->listener == listener && it->data == data) {
            listeners.erase(it);
            return;
        }
}

// Without an engine both callbacks run at once. Bad arguments or a refused move answer false and
// call neither. Without wait, the answer true means that the move was taken, not that it has
// ended; with wait, it means that the end came within a minute of engine time, and finish has then
// run on the calling thread.
bool EngineMove(const ENGINE_ITEM* targets, int count, bool wait, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
                void* argument, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device) {
        EngineDeviceCallAtOnce(start, finish, argument);
        return false;
    }
    if ((!targets && count > 0) || count < 0)
        return false;
    if (!wait) {
        // MakeMotorTask refuses an empty list, so an empty move goes to the device directly and
        // its answer is passed on.
        if (count == 0)
            return device->move(targets, count, start, finish, argument);
        MOTOR_TASK* task =
            MakeMotorTask(targets, count, start, nullptr, finish, argument, MOTOR_TASK_SELF_DELETE, device);
        // After a successful post the task belongs to the device's callback and may already be
        // deleted, so only the caller's targets are used from here on. After a refusal it is still
        // owned here; deleting null does nothing.
        if (task && PostMotorTask(task)) {
            TellMotorMoveListeners(targets, count);
            return true;
        }
        delete task;
        return false;
    }
    auto state = std::make_shared<EngineDeviceWait>();
    auto* held = new EngineDeviceHeld{state, start, argument};
    if (!device->move(targets, count, &EngineDeviceStarted, &EngineDeviceEnded, held)) {
        delete held;
        return false;
    }
    // Told as soon as the device has taken the move, before the wait, so listeners hear of a move
    // that may still be running, and also of one that later times out.
    TellMotorMoveListeners(targets, count);
    const bool ended = EngineDeviceAwait(state, device);
    if (ended && finish)
        finish(argument);
    return ended;
}

// The targets are copied, so the caller's array may go away once the task is made. A null array
// leaves the list empty.
MOTOR_TASK::MOTOR_TASK(const ENGINE_ITEM* items, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK complete,
                       ENGINE_CALLBACK finish, void* argument, int mode)
        : start_(start), complete_(complete), finish_(finish), argument_(argument), mode_(mode)
{
    for (int i = 0; items && i < count; ++i)
        targets_.add(items[i].motor, items[i].position);
}

void MOTOR_TASK::Started(void* data)
{
    auto* task = static_cast<MOTOR_TASK*>(data);
    if (task->start_)
        task->start_(task->argument_);
}

// Runs complete only when the targets were reached, then finish in either case. A motor whose
// position cannot be read counts as not reached, so a stopped move reports finish alone.
void MOTOR_TASK::Ended(void* data)
{
    auto* task = static_cast<MOTOR_TASK*>(data);
    ENGINE_SYSTEM* device = task->engine_;
    bool reached = device != nullptr;
    // An initialisation is complete when it has ended; a move at its targets.
    for (int i = 0; reached && !(task->mode_ & MOTOR_TASK_INITIALISE) && i < task->targets_.count(); ++i) {
        const MotorTarget& t = task->targets_.data()[i];
        double target = t.position, at = 0;
        // The target is first rounded as the device rounds it, since the motor can only stop on
        // such a position. The tolerance is relative above 1 and absolute below: 2e-7 for a target
        // of 200, 1e-9 for one of 0.5.
        reached = device->roundPosition(t.motor, &target) && device->position(t.motor, &at) &&
            std::fabs(at - target) <= 1e-9 * std::fmax(1.0, std::fabs(target));
    }
    if (reached && task->complete_)
        task->complete_(task->argument_);
    // Copied out because the task may be deleted before finish is called. The task is not touched
    // after that call either, so finish may itself delete a task that is not self-deleting.
    const ENGINE_CALLBACK finish = task->finish_;
    void* const argument = task->argument_;
    if (task->mode_ & MOTOR_TASK_SELF_DELETE)
        delete task;
    if (finish)
        finish(argument);
}

// Answers null without an engine, for an empty or null list, or for more than four targets per
// existing motor. The caller owns the task until PostMotorTask has taken it; the resolved engine
// is kept in it, so posting and ending use the same device.
MOTOR_TASK* MakeMotorTask(const ENGINE_ITEM* items, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK complete,
                          ENGINE_CALLBACK finish, void* argument, int mode, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !items || count <= 0 || count > 4 * MOTOR_COUNT)
        return nullptr;
    auto* task = new MOTOR_TASK(items, count, start, complete, finish, argument, mode);
    task->engine_ = device;
    return task;
}

bool PostMotorTask(MOTOR_TASK* task)
{
    ENGINE_SYSTEM* device = task ? task->engine_ : nullptr;
    if (!device || task->posted_)
        return false;
    // Set before the device is called, because a quick end may run Ended and delete the task
    // before the call returns. For the same reason the task is not touched after a success; only a
    // refusal clears the mark, which lets the task be posted again.
    task->posted_ = true;
    if (task->mode_ & MOTOR_TASK_INITIALISE) {
        // The three mode bits above the lowest one are handed on as a number from 0 to 7: a mode
        // with bits 1 and 3 set (10) gives 5.
        if (device->initialise(task->targets_.data(), task->targets_.count(), (task->mode_ >> 1) & 7,
                               &MOTOR_TASK::Started, &MOTOR_TASK::Ended, task))
            return true;
    } else if (device->move(task->targets_.data(), task->targets_.count(), &MOTOR_TASK::Started, &MOTOR_TASK::Ended,
                            task))
        return true;
    task->posted_ = false;
    return false;
}

// The callbacks run in any event: from the task when it is posted, otherwise here at once, in the
// order start, complete, finish. A false answer therefore means that nothing moved although
// complete was called.
bool PostProgramMotorTask(MotorTargetHolder* program, ENGINE_CALLBACK start, ENGINE_CALLBACK complete,
                          ENGINE_CALLBACK finish, void* argument, ENGINE_SYSTEM* engine)
{
    MOTOR_TASK* task = program ? MakeMotorTask(program->list().data(), program->list().count(), start, complete, finish,
                                               argument, MOTOR_TASK_SELF_DELETE, engine)
                               : nullptr;
    if (task && PostMotorTask(task))
        return true;
    delete task;
    if (start)
        start(argument);
    if (complete)
        complete(argument);
    if (finish)
        finish(argument);
    return false;
}

namespace {

struct EngineTracked {
    ENGINE_CALLBACK completion;
    void* argument;
    ENGINE_SYSTEM* device;
};

void EngineTrackedEnded(void* data)
{
    auto* tracked = static_cast<EngineTracked*>(data);
    // Cleared before the completion is called, so a completion that starts another tracked move
    // does not have its new flag wiped afterwards.
    tracked->device->setValue(ENGINE_VALUE_TRACKING, 0);
    if (tracked->completion)
        tracked->completion(tracked->argument);
    delete tracked;
}

}  // namespace

bool EngineMoveTracked(const ENGINE_ITEM* items, int count, ENGINE_CALLBACK completion, void* argument,
                       ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device) {
        EngineDeviceCallAtOnce(nullptr, completion, argument);
        return false;
    }
    auto* tracked = new EngineTracked{completion, argument, device};
    MOTOR_TASK* task =
        MakeMotorTask(items, count, nullptr, nullptr, &EngineTrackedEnded, tracked, MOTOR_TASK_SELF_DELETE, device);
    // Raised before posting, because the move may end during the post; raising it later would
    // leave it at 1 after EngineTrackedEnded had cleared it.
    device->setValue(ENGINE_VALUE_TRACKING, 1);
    if (task && PostMotorTask(task))
        return true;
    // The move was refused, so EngineTrackedEnded will not run: the flag is lowered and both
    // records are freed here, and the completion is not called.
    device->setValue(ENGINE_VALUE_TRACKING, 0);
    delete task;
    delete tracked;
    return false;
}

// Only the motor numbers of both lists are passed on, not their positions. motors must not be
// empty; items may be.
ENGINE_PATH_EXECUTOR* MakeEnginePathExecutor(const MotorTargetList& motors, const MotorTargetList& items,
                                             ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || motors.count() == 0)
        return nullptr;
    std::vector<int> m, v;
    for (int i = 0; i < motors.count(); ++i)
        m.push_back(motors.data()[i].motor);
    for (int i = 0; i < items.count(); ++i)
        v.push_back(items.data()[i].motor);
    return device->pathExecutor(m.data(), static_cast<int>(m.size()), v.data(), static_cast<int>(v.size()));
}

bool EngineSnapSpeeds(MotorTargetList& items, ENGINE_SYSTEM* engine)
{
    return EngineEachMotorItem(items, engine, [](ENGINE_SYSTEM* device, int motor, double* speed) {
        return std::isfinite(*speed) && device->snapSpeed(motor, speed);
    });
}

// Gives the longest wait among the motors, since they settle side by side: 0.2 and 0.5 give 0.5.
// Negative waits count as 0. One motor without a finite wait fails the whole call and leaves
// *seconds unchanged.
bool EngineMotorWaitTime(double* seconds, bool settle, const ENGINE_ITEM* items, int count, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !seconds || !items || count <= 0)
        return false;
    double longest = 0;
    for (int i = 0; i < count; ++i) {
        double wait = 0;
        if (!device->waitTime(items[i].motor, settle, &wait) || !std::isfinite(wait))
            return false;
        longest = std::fmax(longest, wait);
    }
    *seconds = longest;
    return true;
}

namespace {

void EngineWakeUpOnMain(void* engine)
{
    if (ENGINE_SYSTEM* device = EngineOr(static_cast<ENGINE_SYSTEM*>(engine)))
        device->wakeUp();
}

}  // namespace

void EngineWakeUp(ENGINE_SYSTEM* engine)
{
    if (IsMainThread())
        EngineWakeUpOnMain(engine);
    else
        RunOnMainThread(&EngineWakeUpOnMain, engine);
}

bool EngineGetPosition(int motor, double* degrees, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && degrees && device->position(motor, degrees);
}

bool EngineGetPositions(double* positions, int count, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !positions || count <= 0 || count > MOTOR_COUNT)
        return false;
    // Read into a local array first, so the caller's values stay untouched when one motor fails.
    // Entry 0 belongs to motor 1.
    double read[MOTOR_COUNT];
    for (int i = 0; i < count; ++i)
        if (!device->position(i + 1, &read[i]))
            return false;
    for (int i = 0; i < count; ++i)
        positions[i] = read[i];
    return true;
}

bool EngineGetTargetPositions(ENGINE_ITEM* items, int count, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !items || count < 0 || count > MOTOR_COUNT)
        return false;
    double read[MOTOR_COUNT];
    for (int i = 0; i < count; ++i)
        if (!device->targetPosition(items[i].motor, &read[i]))
            return false;
    for (int i = 0; i < count; ++i)
        items[i].position = read[i];
    return true;
}

double EngineMotor1Factor(ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device ? device->conversionFactor(1) : 0.0;
}

bool EngineSupportsSyncScan(int axis, double factor, double interval, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && device->synchronizedScan(axis, factor, interval);
}

// The device's value and data calls answer 0 for success, while calls such as position() answer
// true; this wrapper and its neighbours turn the former into a bool.
bool EngineGetValue(int id, int* value, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && value && device->getValue(id, value) == 0;
}

bool EngineSetEngineValue(int id, int value, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && device->setValue(id, value) == 0;
}

bool EngineGetDecimal(int id, double* value, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && value && device->getDecimal(id, value) == 0;
}

bool EngineSetDecimal(int id, double value, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && device->setDecimal(id, value) == 0;
}

// The result is always finite and above 0, so it can be divided by: a scale of 0, a negative one,
// NaN or infinity becomes 1.
double EngineTimeScale(ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    const double scale = device ? device->timeScale() : 1.0;
    return scale > 0 && std::isfinite(scale) ? scale : 1.0;
}

unsigned int EngineClockMs(double seconds, ENGINE_SYSTEM* engine)
{
    const double ms = seconds * 1000.0 / EngineTimeScale(engine);
    // Written as a negation so that NaN also ends here. The result is thus at least 1 ms, which
    // matters where 0 would mean an endless wait, as in MOTION_WAIT::wait. The upper cap keeps the
    // conversion within 32 bits.
    if (!(ms > 1))
        return 1;
    return ms > 4e9 ? 4000000000u : static_cast<unsigned int>(ms);
}

void PauseEngineClock(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // A pause of 500 ms at time scale 5 sleeps for 100 ms of real time.
    std::this_thread::sleep_for(std::chrono::milliseconds(EngineClockMs(milliseconds / 1000.0)));
}

void EngineAddListener(void (*listener)(void*, int, int), void* argument, ENGINE_SYSTEM* engine)
{
    if (ENGINE_SYSTEM* device = EngineOr(engine))
        device->addListener(listener, argument);
}

void EngineRemoveListener(void (*listener)(void*, int, int), void* argument, ENGINE_SYSTEM* engine)
{
    if (ENGINE_SYSTEM* device = EngineOr(engine))
        device->removeListener(listener, argument);
}

bool EngineGetEncoderRecord(int motor, ENGINE_ENCODER_RECORD* record, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !record)
        return false;
    // The request carries its own size and the motor number. The answer goes into this local
    // record, so the caller's is written only on success.
    ENGINE_ENCODER_RECORD read = {static_cast<int>(sizeof read), motor, 0, 0.0};
    if (device->getData(ENGINE_DATA_DEVIATION, &read, static_cast<int>(sizeof read)) != 0)
        return false;
    *record = read;
    return true;
}

bool EngineResyncEncoder(int motor, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    const ENGINE_ENCODER_RECORD record = {static_cast<int>(sizeof record), motor, 0, 0.0};
    return device && device->setData(ENGINE_DATA_RESYNC, &record, static_cast<int>(sizeof record)) == 0;
}

std::vector<std::string> EngineRestrictionTexts(ENGINE_SYSTEM* engine)
{
    std::vector<std::string> texts;
    ENGINE_SYSTEM* device = EngineOr(engine);
    ENGINE_RESTRICTION records[64];
    ENGINE_RESTRICTION_LIST list = {64, 0, records};
    if (!device || device->getData(ENGINE_DATA_RESTRICTIONS, &list, static_cast<int>(sizeof list)) != 0)
        return texts;
    // Bounded by both numbers, because a device may report more restrictions than the 64 records
    // it was given room for. The texts are copied, so the result does not depend on the device's
    // memory.
    for (int i = 0; i < list.count && i < list.capacity; ++i)
        texts.emplace_back(records[i].text ? records[i].text : "");
    return texts;
}

bool EngineSetDrawing(bool drawing, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    const int value = drawing ? 1 : 0;
    return device && device->setData(ENGINE_DATA_DRAWING, &value, static_cast<int>(sizeof value)) == 0;
}

namespace {

// The remaining warm-up in microseconds, 0 when it is over, -1 when it is not known. With 10
// seconds needed and 4 passed the answer is 6000000. With switchOn, an item whose value is below
// 256 is set to onValue first, so the time is read after the switching.
long long EngineWarmUpLeft(int item, int onValue, bool switchOn, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    int value = 0;
    if (!device || device->getValue(item, &value) != 0)
        return -1;
    if (switchOn && value < 256)
        device->setValue(item, onValue);
    double seconds = 0, since = 0;
    if (!device->warmUp(item, &seconds, &since) || !(seconds >= 0))
        return -1;
    const double left = seconds - since;
    return left > 0 ? static_cast<long long>(std::llround(left * 1e6)) : 0;
}

}  // namespace

long long PowerSupplyWarmUpLeft(bool switchOn, ENGINE_SYSTEM* engine)
{
    return EngineWarmUpLeft(9, 257, switchOn, engine);
}

long long TemperatureModeWarmUpLeft(bool switchOn, ENGINE_SYSTEM* engine)
{
    return EngineWarmUpLeft(10, 511, switchOn, engine);
}

long long LaserWarmUpLeft(bool switchOn, ENGINE_SYSTEM* engine) { return EngineWarmUpLeft(5, 511, switchOn, engine); }

bool EngineOffDelay(double* seconds, int item, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    // Starts below 0 so that a device that answers true without filling in a delay is still
    // reported as having none. The seconds pointer may be null to ask only whether a delay exists.
    double delay = -1;
    if (!device || (item != 9 && item != 5 && item != 10) || !device->offDelay(item, &delay) || !(delay >= 0))
        return false;
    if (seconds)
        *seconds = delay;
    return true;
}

bool EngineGetMotorSpeeds(MotorTargetList& items, ENGINE_SYSTEM* engine)
{
    return EngineEachMotorItem(
        items, engine, [](ENGINE_SYSTEM* device, int motor, double* speed) { return device->speed(motor, speed); });
}

bool EngineSetMotorSpeeds(const MotorTargetList& items, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device)
        return false;
    bool all = true;
    for (int i = 0; i < items.count(); ++i) {
        const MotorTarget& item = items.data()[i];
        // Speeds are held at 1e-9 or more, so zero and negative ones never reach the device. The
        // comparison is false for NaN, which therefore becomes 1e-9 too.
        const double speed = item.position >= 1e-9 ? item.position : 1e-9;
        all = item.motor >= 1 && item.motor <= MOTOR_COUNT && device->setSpeed(item.motor, speed) && all;
    }
    return all;
}

// Brings a motor's position into the range above low and up to high by shifting its counter by
// whole periods. The range must be at least one period wide, or some positions would have no place
// in it. A position already inside is left alone.
bool EngineWrapMotorPosition(int motor, double period, double low, double high, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    double position = 0;
    if (!device || !(period > 0) || !(high - low >= period) || !device->position(motor, &position) ||
        !std::isfinite(position))
        return false;
    if (position > low && position <= high)
        return true;
    // The number of periods that brings the position to at most high.
    const double turns = std::ceil((position - high) / period);
    if (!device->shiftCounter(motor, -turns * period))
        return false;
    // Read back rather than computed, so a device that shifted by something else is noticed; the
    // 1e-6 allows for rounding at the edges.
    return device->position(motor, &position) && position > low - 1e-6 && position <= high + 1e-6;
}

namespace {

void EngineUnwindMotor1OnMain(void* engine)
{
    // The range is 380 wide, more than the period of 360, so a motor near one end is not shifted
    // back and forth by small movements.
    EngineWrapMotorPosition(1, 360, -180, 200, static_cast<ENGINE_SYSTEM*>(engine));
}

}  // namespace

void EngineUnwindMotor1(ENGINE_SYSTEM* engine)
{
    if (IsMainThread())
        EngineUnwindMotor1OnMain(engine);
    else
        RunOnMainThread(&EngineUnwindMotor1OnMain, engine);
}

bool EngineShiftMotor1Counter(double value, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device && std::isfinite(value) && device->shiftCounter(1, value);
}

// Kinds 0 to 2 are motors 1 to 3. The steps of the whole range are scaled to 180 degrees: 36000
// steps over -180 to 180 give 18000. The answer 0 means that the range is not known or is empty.
double MotorHalfTurnSteps(int kind, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    double low = 0, high = 0, steps = 0;
    if (!device || kind < 0 || kind > 2 || !device->range(kind + 1, &low, &high, &steps) || !(high > low) ||
        !std::isfinite(high - low))
        return 0;
    return steps / (high - low) * 180;
}

MOTION_WAIT::MOTION_WAIT() : done_(std::make_shared<Notification>(0, 1, nullptr)) {}

MOTION_WAIT::~MOTION_WAIT() = default;

// Call it before the motion is started: a reset after the start could wipe out an end that has
// already been signalled.
void MOTION_WAIT::arm() { done_->ResetEvent(); }

bool MOTION_WAIT::wait(unsigned int milliseconds)
{
    SingleLock lock(done_.get(), 0);
    // 0 milliseconds means waiting without limit, not a mere test.
    return lock.Lock(milliseconds ? milliseconds : WAIT_INFINITE) != 0;
}

// Takes the MOTION_WAIT itself, which must therefore outlive the motion. Where that is not
// certain, pass hold() as the argument and Released as the callback.
void MOTION_WAIT::Finished(void* wait) { static_cast<MOTION_WAIT*>(wait)->done_->SetEvent(); }

// Gives the callback its own share of the notification, so the end can be signalled after the
// MOTION_WAIT is gone. Each result must reach Released exactly once, which frees it.
void* MOTION_WAIT::hold() { return new std::shared_ptr<Notification>(done_); }

void MOTION_WAIT::Released(void* held)
{
    auto* done = static_cast<std::shared_ptr<Notification>*>(held);
    (*done)->SetEvent();
    delete done;
}

void SetHolderRealignFlag(unsigned char flag) { gHolderRealignFlag.store(flag); }

unsigned char GetHolderRealignFlag() { return gHolderRealignFlag.load(); }

// ---- The station driver ------------------------------------------------------

STATION_MOTOR_DRIVER* EngineDriver(ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    return device ? device->driver() : nullptr;
}

bool EngineMotorIndex(int* channel, ENGINE_SYSTEM* engine, int motor)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    int found = 0;
    if (!device || motor < 1 || motor > MOTOR_COUNT || !device->motorChannel(motor, &found))
        return false;
    if (channel)
        *channel = found;
    return true;
}

// The driver answers 0 for success. Without wait, true means only that the steps were accepted.
bool DriverStep(int channel, int steps, bool wait, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    STATION_MOTOR_DRIVER* driver = device ? device->driver() : nullptr;
    if (!driver || driver->step(channel, steps) != 0)
        return false;
    return !wait || DriverAwaitReady(channel, device);
}

// Asks the driver every millisecond for at most a minute of engine time. Readiness is tested
// before the deadline, so the driver is asked at least once and a motor ready at the last moment
// still counts.
bool DriverAwaitReady(int channel, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    STATION_MOTOR_DRIVER* driver = device ? device->driver() : nullptr;
    if (!driver)
        return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(EngineClockMs(60, device));
    for (;;) {
        int ready = 0;
        if (driver->ready(channel, &ready) != 0)
            return false;
        if (ready)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The positions in the list are distances, not targets. The motors are moved one after another,
// each waited for; one that fails is reported and skipped, and the others still move.
bool MoveMotorsRelative(const MotorTargetList& motors, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    if (!device || !device->driver()) {
        GetErrorPrintFunction()("No engine to move the motors.\n");
        return false;
    }
    bool all = true;
    for (int i = 0; i < motors.count(); ++i) {
        const MotorTarget& m = motors.data()[i];
        int channel = 0;
        double step = 0;
        if (!EngineMotorIndex(&channel, device, m.motor) || !device->motorValue(m.motor, TMJ_ConverterB, &step) ||
            !(std::fabs(step) > 1e-12) || !std::isfinite(m.position)) {
            GetErrorPrintFunction()("Motor %s cannot be moved by steps.\n", MotorName(m.motor));
            all = false;
            continue;
        }
        // The distance is divided by the size of one step: 10 at 0.01 per step gives 1000 steps.
        // The nearest whole number is taken, so the motor can end up to half a step off; a
        // negative step size reverses the direction.
        const double steps = std::round(m.position / step);
        // Keeps the later conversion to int within range, as 2e9 lies below the largest 32-bit
        // value.
        if (!(std::fabs(steps) < 2e9)) {
            GetErrorPrintFunction()("Motor %s cannot be moved on %.4f.\n", MotorName(m.motor), m.position);
            all = false;
            continue;
        }
        if (!DriverStep(channel, static_cast<int>(steps), true, device)) {
            GetErrorPrintFunction()("Motor %s was not moved on %i steps.\n", MotorName(m.motor),
                                    static_cast<int>(steps));
            all = false;
            continue;
        }
        GetPrintFunction()("Motor %s was moved on %i steps.\n", MotorName(m.motor), static_cast<int>(steps));
    }
    return all;
}

// 0 is both a possible reading and the answer to a failure; use DriverCurrentPosition where the
// two must be told apart.
int DriverEncoder(int channel, ENGINE_SYSTEM* engine)
{
    STATION_MOTOR_DRIVER* driver = EngineDriver(engine);
    int value = 0;
    return driver && driver->encoder(channel, &value) == 0 ? value : 0;
}

bool DriverCurrentPosition(int* position, int channel, ENGINE_SYSTEM* engine)
{
    STATION_MOTOR_DRIVER* driver = EngineDriver(engine);
    int at = 0;
    if (!driver || driver->currentPosition(channel, &at) != 0)
        return false;
    if (position)
        *position = at;
    return true;
}

bool DriverGetParams(int channel, MOTOR_DRIVER_PARAMS* params, ENGINE_SYSTEM* engine)
{
    STATION_MOTOR_DRIVER* driver = EngineDriver(engine);
    // The caller must fill in size before the call; a structure of another size is refused before
    // the driver sees it.
    return driver && params && params->size == sizeof(MOTOR_DRIVER_PARAMS) && driver->getParams(channel, params) == 0;
}

bool DriverSetParams(int channel, const MOTOR_DRIVER_PARAMS& params, ENGINE_SYSTEM* engine)
{
    STATION_MOTOR_DRIVER* driver = EngineDriver(engine);
    return driver && params.size == sizeof(MOTOR_DRIVER_PARAMS) && driver->setParams(channel, &params) == 0;
}

bool EngineGetMotorInitRecord(MOTOR_INIT_RECORD* record, ENGINE_SYSTEM* engine)
{
    ENGINE_SYSTEM* device = EngineOr(engine);
    // The caller states the record's size first, and exactly two sizes are accepted. It is passed
    // on with the request so that the device knows how much room the record has.
    if (!device || !record || (record->size != 20 && record->size != 28))
        return false;
    return device->getData(MOTOR_INIT_REPORT_ID, record, static_cast<int>(record->size)) == 0;
}
