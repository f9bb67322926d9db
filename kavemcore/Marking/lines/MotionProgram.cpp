/*
 * Records a marking as a list of burn, idle and shift commands and plays it on the motors while
 * switching the laser gate. The add methods may fill the list while play is reading it; close
 * tells play that no more will come. For each burn or idle command, play appends a move to a task
 * chain and blocks until the move's finish callback wakes it. The chain runs its tasks one after
 * another in turns on the motor ring, leaving the ring while a move is under way. State shared
 * with callbacks sits behind shared pointers and mutexes, because a callback may come after play
 * has returned.
 */
#include "Marking/lines/MotionProgram.h"

#include "Device/EngineDevice.h"
#include "Device/StationOutputs.h"
#include "Marking/lines/ExternalDrawLine.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineDrawer.h"
#include "glue_vc/Print.h"
#include "mainlib/MainLoop.h"
#include "mainlib/SystemServices.h"
#include "sysdeck/Sync.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>

namespace {

enum : int { kPlayerLaser = 5, kPlayerGate = 6 };
using PlayerClock = std::chrono::steady_clock;

}  // namespace

// ---- the chain ------------------------------------------------------------------------------

struct MOTOR_CHAIN_STATE {
    // Guards the queue and the flags below. The current task is left out: it is touched by the
    // running turn, and scheduled keeps that to one turn at a time.
    std::mutex mutex;
    std::deque<TASK*> tasks;
    TASK* current = nullptr;  // stepped by the turns on the main thread
    bool scheduled = false;   // a turn is posted or on the ring
    bool woken = false;       // a wake came while a turn was scheduled
    bool noMore = false;
    bool ended = false;

    // Tasks belong to the chain once appended, so those that did not get to run are deleted with
    // it.
    ~MOTOR_CHAIN_STATE()
    {
        delete current;
        for (TASK* task : tasks)
            delete task;
    }
    // One turn: 1 leaves the ring.
    int step();
};

namespace {

// The chain's presence on the motor ring; a turn deleted unrun (the ring
// was cleared) lets the next append or wake post another.
class MOTOR_CHAIN_TURN final : public TASK {
public:
    explicit MOTOR_CHAIN_TURN(std::shared_ptr<MOTOR_CHAIN_STATE> state) : state_(std::move(state)) {}
    ~MOTOR_CHAIN_TURN() override
    {
        // A turn that left the ring by itself has already cleared scheduled under the lock.
        // Clearing it again here could wipe out a newer turn posted in between and let two turns
        // run at once.
        if (left_)
            return;
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->scheduled = false;
    }
    int step() override
    {
        const int r = state_->step();
        left_ = r == 1;
        return r;
    }
    const char* name() override { return "Motor chain"; }

private:
    std::shared_ptr<MOTOR_CHAIN_STATE> state_;
    bool left_ = false;
};

void PostChainTurn(void* data)
{
    auto* state = static_cast<std::shared_ptr<MOTOR_CHAIN_STATE>*>(data);
    // The turn takes its own shared copy of the state, so the heap holder that carried it through
    // the posted call can go.
    PostMotorTask(static_cast<TASK*>(new MOTOR_CHAIN_TURN(*state)));
    delete state;
}

// Under the state's lock: a turn comes (now, or again after the running
// one).
void ScheduleChain(const std::shared_ptr<MOTOR_CHAIN_STATE>& state)
{
    if (state->scheduled) {
        // No second turn is posted; the flag makes the running one look again before it leaves the
        // ring.
        state->woken = true;
        return;
    }
    state->scheduled = true;
    PostCallEx(&PostChainTurn, nullptr, new std::shared_ptr<MOTOR_CHAIN_STATE>(state), 0);
}

}  // namespace

// Returns 0 to stay on the ring and be stepped again, 1 to leave it. A task that finishes is
// followed by the next one within the same turn.
int MOTOR_CHAIN_STATE::step()
{
    for (;;) {
        if (current) {
            const int r = current->step();
            if (r == CHAIN_TASK_WAITS) {
                std::lock_guard<std::mutex> lock(mutex);
                // The wake may have come after the task said it waits but before this lock was
                // taken. Leaving the ring then would lose it and the chain would stall, so the
                // turn stays.
                if (woken) {
                    woken = false;
                    return 0;
                }
                scheduled = false;
                return 1;
            }
            if (r != 1)
                return 0;
            delete current;
            current = nullptr;
        }
        std::lock_guard<std::mutex> lock(mutex);
        // The queue is read next under the same lock, so a wake up to this point has been served.
        woken = false;
        if (tasks.empty()) {
            scheduled = false;
            // The chain counts as ended only when a turn finds the queue empty after
            // setNoMoreTasks.
            ended = noMore;
            return 1;
        }
        // Taken under the lock but stepped in the next pass without it. A step may itself schedule
        // the chain, as CHAIN_MOVE does when its move cannot start, and would deadlock on a held
        // mutex.
        current = tasks.front();
        tasks.pop_front();
    }
}

MOTOR_TASK_CHAIN::MOTOR_TASK_CHAIN(ENGINE_SYSTEM* engine)
    : engine_(engine), state_(std::make_shared<MOTOR_CHAIN_STATE>())
{
}

MOTOR_TASK_CHAIN::~MOTOR_TASK_CHAIN()
{
    // Does not wait: tasks already queued still get their turns, since a posted turn holds the
    // state alive.
    setNoMoreTasks();
}

void MOTOR_TASK_CHAIN::append(TASK* task)
{
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    // The chain owns the task from here on; the caller must not delete it.
    state_->tasks.push_back(task);
    ScheduleChain(state_);
}

void MOTOR_TASK_CHAIN::wake()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    ScheduleChain(state_);
}

void MOTOR_TASK_CHAIN::setNoMoreTasks()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->noMore)
        return;
    state_->noMore = true;
    // A turn is needed even with an empty queue, because ended is set by a turn and not here.
    ScheduleChain(state_);
}

bool MOTOR_TASK_CHAIN::finished() const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->ended;
}

int SIGNAL_TASK::step()
{
    // Placed on a chain, this is reached only after the tasks appended before it are over, so a
    // waiter learns that they are done.
    if (notification_)
        notification_->SetEvent();
    return 1;
}

// ---- the player's moves ---------------------------------------------------------------------

namespace {

// What a play shares with the callbacks of its moves, which may come after
// the play has ended.
struct MOTION_PLAYER_STATE {
    std::mutex mutex;
    std::condition_variable woken;
    bool moveEnded = false;
    bool gateOnAtStart = false;
    bool gateOffAtEnd = false;
    bool burning = false;  // a burning move is executed
    bool over = false;     // the play has ended: the callbacks change nothing
    PlayerClock::time_point start, end;

    // The gate opens when the motors start, not when the move is queued, so the beam does not rest
    // on the start point. The flag works once, so later lines of the same burn run leave the open
    // gate alone.
    void moveStarted()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (over || !gateOnAtStart)
            return;
        gateOnAtStart = false;
        EngineSetValue(kPlayerGate, 511);
        start = PlayerClock::now();
    }
    void moveFinished()
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (over)
            return;
        // The gate is closed before play is woken, so the next command cannot begin with it still
        // open from this one.
        if (gateOffAtEnd) {
            gateOffAtEnd = false;
            EngineSetValue(kPlayerGate, 0);
        }
        end = PlayerClock::now();
        moveEnded = true;
        woken.notify_all();
    }
};

struct ChainMoveEnd {
    std::shared_ptr<MOTION_PLAYER_STATE> player;
    // Weak, so that a late callback does not keep the state of a finished chain alive.
    std::weak_ptr<MOTOR_CHAIN_STATE> chain;
    std::atomic<bool> ended{false};
};

void ChainMoveStarted(void* held)
{
    (*static_cast<std::shared_ptr<ChainMoveEnd>*>(held))->player->moveStarted();
}

void ChainMoveFinished(void* held)
{
    auto* kept = static_cast<std::shared_ptr<ChainMoveEnd>*>(held);
    // Copied before the holder is deleted, since end is still needed below. The holder is gone
    // after this call, so neither callback may be called with it again.
    const std::shared_ptr<ChainMoveEnd> end = *kept;
    delete kept;
    end->player->moveFinished();
    // Must be set before the chain is scheduled: the new turn steps CHAIN_MOVE, which would
    // otherwise go on waiting with no further wake to come.
    end->ended = true;
    if (std::shared_ptr<MOTOR_CHAIN_STATE> chain = end->chain.lock()) {
        std::lock_guard<std::mutex> lock(chain->mutex);
        ScheduleChain(chain);
    }
}

// A command's move on the chain: posted at the first step, over once the
// engine's finish came. When the engine cannot make or start the move, the
// callbacks are called at once.
class CHAIN_MOVE final : public TASK {
public:
    CHAIN_MOVE(const MotorTargetList& targets, ENGINE_SYSTEM* engine, std::shared_ptr<ChainMoveEnd> end)
        : targets_(targets), engine_(engine), end_(std::move(end))
    {
    }
    int step() override
    {
        if (!posted_) {
            posted_ = true;
            auto* held = new std::shared_ptr<ChainMoveEnd>(end_);
            MOTOR_TASK* task = MakeMotorTask(targets_.data(), targets_.count(), &ChainMoveStarted, nullptr,
                                             &ChainMoveFinished, held, MOTOR_TASK_SELF_DELETE, engine_);
            // Without a started move no engine callback would come and play would wait in vain.
            // Calling both here ends the wait, and the finish callback also frees held.
            if (!task || !PostMotorTask(task)) {
                delete task;
                ChainMoveStarted(held);
                ChainMoveFinished(held);
                return 1;
            }
        }
        // Waiting takes the chain off the ring; ChainMoveFinished schedules it again.
        return end_->ended ? 1 : CHAIN_TASK_WAITS;
    }
    const char* name() override { return "Motion move"; }

private:
    MotorTargetList targets_;
    ENGINE_SYSTEM* engine_;
    std::shared_ptr<ChainMoveEnd> end_;
    bool posted_ = false;
};

struct PlayerHook {
    MOTION_PROGRAM* program;
    MOTION_PLAYER_STATE* player;
};

}  // namespace

// ---- the program ----------------------------------------------------------------------------

MOTION_PROGRAM::MOTION_PROGRAM(EXTERNAL_DRAW_LINE_PROCESS* process) : process_(process) {}

MOTION_PROGRAM::~MOTION_PROGRAM() = default;

void MOTION_PROGRAM::addLine(const MotorTargetList& targets, const MotorTargetList& speeds, const double reals[5])
{
    auto command = std::make_unique<MOTION_COMMAND>();
    command->targets = targets;
    command->speeds = std::make_unique<MotorTargetList>(speeds);
    command->type = MOTION_BURN;
    std::copy(reals, reals + 5, command->reals);
    std::lock_guard<std::mutex> lock(mutex_);
    // The pending idle move goes in ahead of the line, so the motors travel to its start before
    // burning.
    if (waiting_)
        commands_.push_back(std::move(waiting_));
    commands_.push_back(std::move(command));
}

void MOTION_PROGRAM::addIdle(const MotorTargetList& targets)
{
    auto command = std::make_unique<MOTION_COMMAND>();
    command->targets = targets;
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces an idle move still pending, so of several in a row only the last is kept: idle A,
    // idle B, line C is recorded as B, C.
    waiting_ = std::move(command);
}

double MOTION_PROGRAM::addShift(double value)
{
    auto command = std::make_unique<MOTION_COMMAND>();
    command->targets.add(1, value);
    command->type = MOTION_SHIFT;
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(std::move(command));
    return value;
}

void MOTION_PROGRAM::close()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // An idle move after the last line is still pending here and would be lost without this.
    if (waiting_)
        commands_.push_back(std::move(waiting_));
    complete_ = true;
}

const MOTION_COMMAND* MOTION_PROGRAM::getCommand(int index, bool* finished)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (index >= 0 && static_cast<size_t>(index) < commands_.size()) {
        *finished = false;
        // The pointer stays valid after the lock is released: the commands are held through unique
        // pointers, so adding more does not move them.
        return commands_[static_cast<size_t>(index)].get();
    }
    *finished = complete_;
    return nullptr;
}

int MOTION_PROGRAM::count()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(commands_.size());
}

double MOTION_PROGRAM::progressAt(int index)
{
    const double n = count();
    // An empty program divides by 1 instead of 0. Index 3 of 12 commands gives 0.25; the share
    // drops if commands are added meanwhile.
    return index / (n < 1e-6 ? 1.0 : n);
}

void MOTION_PROGRAM::setFinish(FINISH finish, void* argument)
{
    finish_ = finish;
    finishArgument_ = argument;
}

void MOTION_PROGRAM::callFinish()
{
    if (finish_)
        finish_(finishArgument_);
}

// Closes the gate in the middle of a burning move. Setting the type to idle makes the next burn
// command count as a change of type, so play waits for the laser again and reopens the gate at
// that move's start.
void MOTION_PROGRAM::LaserOffHook(void* data)
{
    auto* hook = static_cast<PlayerHook*>(data);
    MOTION_PLAYER_STATE& player = *hook->player;
    std::lock_guard<std::mutex> lock(player.mutex);
    if (player.burning && !player.over)
        EngineSetValue(kPlayerGate, 0);
    player.burning = false;
    player.gateOffAtEnd = false;
    hook->program->currentType_ = MOTION_IDLE;
}

// The wait for a move's end is the watchdog of the line drawer: the first
// time-out closes the gate of a burning move (the next burning move then
// waits for the laser and opens it again at its start), a stop ends the
// wait. Without it a stalled motor kept the beam on one spot.
void MOTION_PROGRAM::play(MOTOR_TASK_CHAIN& chain)
{
    ENGINE_SYSTEM* engine = chain.engine();
    const auto stopped = [this] { return process_ && (process_->flags() & DRAW_STOP) != 0; };
    MotorTargetList saved;
    for (int motor : {1, 7, 9, 4, 5, 6})
        saved.add(motor, 0.0);
    const bool speedsRead = EngineGetMotorSpeeds(saved, engine);
    int lights[3] = {0, 0, 0};
    bool lightsRead = true;
    // The call stands before the &&, so all three values are read even after one has failed. They
    // are changed and later restored only if all were read.
    for (int i = 0; i < 3; ++i)
        lightsRead = EngineGetValues(i + 1, &lights[i]) && lightsRead;
    if (lightsRead)
        for (int i = 0; i < 3; ++i)
            EngineSetValue(i + 1, lights[i] & ~256);
    auto player = std::make_shared<MOTION_PLAYER_STATE>();
    PlayerHook hook{this, player.get()};
    if (process_)
        process_->setLaserOffHook(&MOTION_PROGRAM::LaserOffHook, &hook);

    const auto begin = PlayerClock::now();
    double lineTime = 0, idleTime = 0;
    int lines = 0, idles = 0;
    currentType_ = 0;
    int index = 0;
    for (;;) {
        bool finished = false;
        const MOTION_COMMAND* command = getCommand(index, &finished);
        if (!command) {
            // Running out of commands ends the play only once the program is closed or a stop is
            // asked for; until then the recorder may still add some.
            if (finished || stopped())
                break;
            SleepMs(1);
            continue;
        }
        // A result of 1 does not cut this command short: it is played to its end and the loop is
        // left afterwards.
        const bool stopAfter = process_ && PauseForProgress(*process_, progressAt(index)) == 1;
        bool ignored = false;
        const MOTION_COMMAND* next = getCommand(index + 1, &ignored);
        const int type = command->type;
        if (type != currentType_) {
            currentType_ = type;
            if (type == MOTION_BURN) {
                bool ready = true;
                for (double wait; ready && (wait = WaitLaserReady(messenger_)) > 0;) {
                    ready = !stopped();
                    // The wait divided by 1000 is slept in milliseconds, held between 1 and 100:
                    // 40000 sleeps 40, 250000 sleeps 100 and then asks again. The short sleeps let
                    // a stop take effect soon.
                    SleepMs(static_cast<unsigned int>(std::clamp(wait / 1000, 1.0, 100.0)));
                }
                if (!ready)
                    break;
                std::lock_guard<std::mutex> lock(player->mutex);
                player->gateOnAtStart = true;
            }
        }
        // Closes the gate only after the last line of a burn run. For burn, burn, idle the first
        // move opens it, the second closes it, and it stays open between them.
        if (type == MOTION_BURN && (!next || next->type != MOTION_BURN)) {
            std::lock_guard<std::mutex> lock(player->mutex);
            player->gateOffAtEnd = true;
        }
        if (type == MOTION_BURN)
            ++lines;
        else if (type == MOTION_IDLE && next && next->type == MOTION_IDLE)
            ++idles;
        // A command without speeds of its own gets the saved ones, or an idle move would creep
        // along at the speed of the line before it.
        if (command->speeds)
            EngineSetMotorSpeeds(*command->speeds, engine);
        else if (speedsRead)
            EngineSetMotorSpeeds(saved, engine);
        if (type == MOTION_BURN || type == MOTION_IDLE) {
            {
                // Reset before the move is appended, because its finish may come at once and a
                // later reset would erase it.
                std::lock_guard<std::mutex> lock(player->mutex);
                player->burning = type == MOTION_BURN;
                player->moveEnded = false;
                player->start = player->end = PlayerClock::now();
            }
            auto end = std::make_shared<ChainMoveEnd>();
            end->player = player;
            end->chain = chain.state();
            chain.append(new CHAIN_MOVE(command->targets, engine, end));
            const bool arrived = WatchMove(
                [&](double ms) {
                    const auto deadline = PlayerClock::now() + std::chrono::microseconds(static_cast<long long>(ms * 1000));
                    std::unique_lock<std::mutex> lock(player->mutex);
                    while (!player->moveEnded && PlayerClock::now() < deadline) {
                        // Wakes at least every 50 ms to check for a stop, which does not signal
                        // the condition itself.
                        player->woken.wait_until(lock, std::min(deadline, PlayerClock::now() + std::chrono::milliseconds(50)));
                        if (!player->moveEnded && stopped())
                            break;
                    }
                    return player->moveEnded;
                },
                stopped,
                [&] {
                    std::lock_guard<std::mutex> lock(player->mutex);
                    if (player->burning)
                        EngineSetValue(kPlayerGate, 0);
                    // The gate is already shut, and the cleared type makes the next burn command
                    // go through the laser wait and reopen it.
                    player->gateOffAtEnd = false;
                    currentType_ = 0;
                },
                [] {});
            if (!arrived)
                break;
            std::lock_guard<std::mutex> lock(player->mutex);
            player->burning = false;
            const double seconds = std::chrono::duration<double>(player->end - player->start).count();
            (type == MOTION_BURN ? lineTime : idleTime) += seconds;
        } else if (type == MOTION_SHIFT) {
            // A shift moves nothing: it corrects the counter of motor 1 directly. That is in order
            // here because the previous move has been waited for.
            double value = 0;
            command->targets.position(1, &value);
            EngineShiftMotor1Counter(value, engine);
        }
        ++index;
        if (stopAfter)
            break;
    }

    {
        // Set under the lock before the outputs are restored, so a callback that comes late after
        // a stop can no longer open the gate.
        std::lock_guard<std::mutex> lock(player->mutex);
        player->over = true;
    }
    // The hook points at a local of this function and must be removed before it returns.
    if (process_)
        process_->setLaserOffHook(nullptr, nullptr);
    EngineSetValue(kPlayerGate, 255);
    if (lightsRead)
        for (int i = 0; i < 3; ++i)
            EngineSetValue(i + 1, lights[i]);
    if (speedsRead)
        EngineSetMotorSpeeds(saved, engine);
    GetPrintFunction()("Elapsed time: %.3f = %.3f+%.3f. Number of lines: %i from %i. Idle %i.\n",
                       std::chrono::duration<double>(PlayerClock::now() - begin).count(), lineTime, idleTime, lines,
                       lines + idles, idles);
}

// ---- the run's hooks ------------------------------------------------------------------------

void MotionRunStarted(MOTION_PROGRAM& program, MESSAGE_HOST* messenger)
{
    EXTERNAL_DRAW_LINE_PROCESS* process = program.process();
    if (process)
        process->showRunStart();
    // The messenger has to be set before play, which passes it to the laser wait. The laser output
    // is switched on last, after the encoder and cover check.
    program.setMessenger(messenger);
    if (process)
        process->checkEncodersAndCover();
    EngineSetValue(kPlayerLaser, 511);
}

// Takes ownership of the program and its process. The report and the finish callback come before
// the deletes because they still use both objects; the caller must not touch either afterwards.
void MotionRunEnded(MOTION_PROGRAM* program)
{
    if (!program)
        return;
    EXTERNAL_DRAW_LINE_PROCESS* process = program->process();
    if (process)
        process->reportComplete();
    program->callFinish();
    delete process;
    delete program;
    double delay = 0;
    // The output is set to 0 here only when the engine did not accept the delayed switch-off.
    if (!EngineOffDelay(&delay, kPlayerLaser))
        EngineSetValue(kPlayerLaser, 0);
}

void MARK_RUN_FINISHER::finish()
{
    GetPrintFunction()("Finish Marking\n");
    EngineSetValue(kPlayerLaser, 1);
    // The finisher must have been created with new, and nobody may use it after this call.
    delete this;
}
