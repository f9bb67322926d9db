#pragma once
// The motion program of a marking burn: the growing list of motion
// commands (burning moves, idle moves and shifts of Rx's position counter)
// that the path-fitting recorder fills while a player on a worker thread
// executes them as motor moves of the engine, switching the laser gate
// around the burning moves. Also the motor-task chain that the player
// feeds on the main loop's motor ring, the signal task, the hooks at the
// start and end of a run and the mark run's finisher.

#include "KavemApi.h"
#include "Device/MotorTargets.h"
#include "mainlib/Task.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class ENGINE_SYSTEM;
class EXTERNAL_DRAW_LINE_PROCESS;
class MESSAGE_HOST;
class Notification;

enum : int {
    MOTION_BURN = 1,   // a burning move
    MOTION_IDLE = 2,   // a move with the laser off
    MOTION_SHIFT = 3,  // Rx's position counter shifted, no move
};

struct KAVEM_API MOTION_COMMAND {
    MotorTargetList targets;  // motors 1, 7, 9; a shift: motor 1 with the shift
    std::unique_ptr<MotorTargetList> speeds;  // none: the saved speeds
    int type = MOTION_IDLE;
    // Start and end position along the drawn path (mm), the move time at
    // the speeds (s), the path length (mm), the length / the grid move
    // time; all 0 for idle moves and shifts.
    double reals[5] = {0, 0, 0, 0, 0};
};

class MOTOR_TASK_CHAIN;

class KAVEM_API MOTION_PROGRAM {
public:
    // process: the one it burns for (may be null).
    explicit MOTION_PROGRAM(EXTERNAL_DRAW_LINE_PROCESS* process = nullptr);
    MOTION_PROGRAM(const MOTION_PROGRAM&) = delete;
    MOTION_PROGRAM& operator=(const MOTION_PROGRAM&) = delete;
    virtual ~MOTION_PROGRAM();

    // The waiting idle move first (if any), then a burning move.
    virtual void addLine(const MotorTargetList& targets, const MotorTargetList& speeds, const double reals[5]);
    // Replaces the waiting idle move: consecutive idle moves collapse into
    // the last one.
    virtual void addIdle(const MotorTargetList& targets);
    // Appends a shift of motor 1 by the value (a waiting idle move follows
    // it); answers the value.
    virtual double addShift(double value);
    // Appends the waiting idle move and marks the program complete.
    void close();
    // The command at the index (the program keeps it) and *finished false;
    // past the end null and *finished the completion flag.
    const MOTION_COMMAND* getCommand(int index, bool* finished);
    int count();
    // index / count (count 1 below 1e-6).
    double progressAt(int index);

    // Plays the commands on the chain until the program is complete and
    // played, or the process answers a stop (on the player's thread).
    void play(MOTOR_TASK_CHAIN& chain);

    // The messages of the laser readiness (none: no messages).
    void setMessenger(MESSAGE_HOST* messenger) { messenger_ = messenger; }
    MESSAGE_HOST* messenger() const { return messenger_; }
    typedef void (*FINISH)(void* argument);
    // Called by the run's end (callFinish).
    void setFinish(FINISH finish, void* argument);
    void callFinish();
    EXTERNAL_DRAW_LINE_PROCESS* process() const { return process_; }
    // The type of the command being executed (0 before the first).
    int currentType() const { return currentType_.load(); }

private:
    static void LaserOffHook(void* player);

    std::mutex mutex_;
    std::vector<std::unique_ptr<MOTION_COMMAND>> commands_;
    std::unique_ptr<MOTION_COMMAND> waiting_;
    bool complete_ = false;
    std::atomic<MESSAGE_HOST*> messenger_{nullptr};
    FINISH finish_ = nullptr;
    void* finishArgument_ = nullptr;
    EXTERNAL_DRAW_LINE_PROCESS* process_;
    std::atomic<int> currentType_{0};
};

// The state the chain shares with its turns on the motor ring.
struct MOTOR_CHAIN_STATE;

// Tasks of one play, stepped one after the other on the main loop's motor
// ring. With nothing to step the chain leaves the ring, so the loop
// sleeps, until a task is appended or the running one wakes it: a task
// that answers CHAIN_TASK_WAITS is stepped again only after wake().
class KAVEM_API MOTOR_TASK_CHAIN {
public:
    explicit MOTOR_TASK_CHAIN(ENGINE_SYSTEM* engine = nullptr);
    MOTOR_TASK_CHAIN(const MOTOR_TASK_CHAIN&) = delete;
    MOTOR_TASK_CHAIN& operator=(const MOTOR_TASK_CHAIN&) = delete;
    // Sets the no-more-tasks flag; tasks still queued run and are deleted
    // on the main loop.
    ~MOTOR_TASK_CHAIN();

    // Takes the task; any thread.
    void append(TASK* task);
    // The running task can go on; any thread.
    void wake();
    void setNoMoreTasks();
    // True once the flag is set and every task has ended.
    bool finished() const;
    ENGINE_SYSTEM* engine() const { return engine_; }

    std::shared_ptr<MOTOR_CHAIN_STATE> state() const { return state_; }

private:
    ENGINE_SYSTEM* engine_;
    std::shared_ptr<MOTOR_CHAIN_STATE> state_;
};

enum : int { CHAIN_TASK_WAITS = 2 };

// Sets the notification (when given) and ends at its first step.
class KAVEM_API SIGNAL_TASK : public TASK {
public:
    explicit SIGNAL_TASK(Notification* notification) : notification_(notification) {}
    int step() override;

private:
    Notification* notification_;
};

// The run's hooks, on the main thread. Start: the drawing indicator, the
// run's messenger, the Rx encoder check, output 5 to 511. End: "Line
// process complete", the program's finish, process and program deleted,
// output 5 off unless the engine switches it off after a delay.
KAVEM_API void MotionRunStarted(MOTION_PROGRAM& program, MESSAGE_HOST* messenger);
KAVEM_API void MotionRunEnded(MOTION_PROGRAM* program);

// The mark run's finisher: "Finish Marking", output 5 to 1, then it
// deletes itself.
class KAVEM_API MARK_RUN_FINISHER {
public:
    virtual ~MARK_RUN_FINISHER() = default;
    virtual void finish();
};
