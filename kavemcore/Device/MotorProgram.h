#pragma once
// Motor programs: stored lists of steps that move up to three station
// motors by given amounts, optionally run a named state table, take a
// photo or signal a crystal check, and pause between moves; and the
// process node that runs one on the general task queue.
//
// Program record (after the object directory entry), little-endian: a
// one-section header, the section's size, the method record ("OM02", the
// name, an empty section header), the circle word, the step count, then
// per step its bag value, a 52-byte block (small pause, large pause,
// count, flags, values 1-3 as doubles, motors 1-3) and the special path as
// a stream text. Step names are not stored: each is built again from its
// values.

#include "KavemApi.h"
#include "document/Bag.h"
#include "document/OptimizationMethod.h"
#include "optimise/ProcessNode.h"

#include <atomic>
#include <cstdint>
#include <string>

enum : int {
    MOTOR_PROGRAM_STEP_TYPE = 6169,
    MOTOR_PROGRAM_TYPE = 6170,
    MOTOR_PROGRAM_PAUSE_LIMIT = 1000,  // milliseconds a running pause lasts at most
    MOTOR_PROGRAM_PHOTO_SIZE = 512,
};

class KAVEM_API MOTOR_PROGRAM_STEP : public OPTIMIZATION_METHOD {
public:
    enum : int32_t {
        CRYSTAL = 1,
        PHOTO = 2,
        PATH = 4,
    };

    // Pauses 0 and 1, count 1, no flags, motors 1, 0, 0, values 0.
    MOTOR_PROGRAM_STEP();
    ~MOTOR_PROGRAM_STEP() override;

    int getType() const override { return MOTOR_PROGRAM_STEP_TYPE; }
    const char* getTypeName() const override { return "MOTOR_PROGRAM_STEP"; }
    // The same name, values and flags and a copy of the path.
    OPTIMIZATION_METHOD* clone() const override;

    // The name built from count, motors and values.
    std::string describe() const;
    void rename() { setName(describe().c_str()); }
    // A copy (null: none).
    void setPath(const char* path);
    const char* path() const { return path_; }
    // Motor number of slot i (0..2) when it is 1..15, else 0.
    int motorAt(int i) const;

    int32_t smallPause = 0;
    int32_t largePause = 1;
    int32_t count = 1;
    int32_t stepFlags = 0;
    double values[3] = {0, 0, 0};
    int32_t motors[3] = {1, 0, 0};

private:
    char* path_ = nullptr;
};

class KAVEM_API MOTOR_PROGRAM : public OPTIMIZATION_METHOD {
public:
    enum : uint32_t { CIRCLE = 1 };

    MOTOR_PROGRAM() = default;
    // Deletes the steps (DeleteObject) and empties the bag.
    ~MOTOR_PROGRAM() override;

    int getType() const override { return MOTOR_PROGRAM_TYPE; }
    const char* getTypeName() const override { return "Motor program"; }
    // The bytes write() puts out.
    int getSize(STREAM& stream) override;
    // A bad header, a short section, a step count or text longer than the
    // section throw the stream error and leave the program as it was.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override {}
    // A MOTOR_PROGRAM_RUN over a clone.
    ProcessNode* makeProcess() const override;
    // Same name and circle word, clones of the member methods with their
    // bag values.
    OPTIMIZATION_METHOD* clone() const override;

    // Appends the step (the program's from then on).
    void addStep(MOTOR_PROGRAM_STEP* step, uint32_t value = 1);
    // Step i; null outside or for a member that is no step.
    MOTOR_PROGRAM_STEP* step(int i) const;
    int stepCount() const { return steps.count(); }
    // Deletes every step.
    void clearSteps();

    uint32_t circle = 0;
    BAG steps;
};

// 1 for a non-null object of type 6170.
KAVEM_API int IsMotorProgram(const OBJECT* object);
// Registers "Motor program" (start-up).
KAVEM_API void RegisterMotorProgramType();

// Takes the run's photo (MOTOR_PROGRAM_PHOTO_SIZE square); null when none
// could be taken. Installed by the station panels.
typedef OBJECT* (*MOTOR_PROGRAM_PHOTO)();
KAVEM_API void SetMotorProgramPhotoTaker(MOTOR_PROGRAM_PHOTO taker);

// The run of one program (its own clone). Events go to the environment's
// "Owner" through CallOnMainThread: "message" with each finished step's
// name, "message" "Crystal", "photoPreview" with the photo, "message"
// "Photo". Pauses last at most MOTOR_PROGRAM_PAUSE_LIMIT milliseconds.
class KAVEM_API MOTOR_PROGRAM_RUN : public ProcessNode {
public:
    enum : int {
        ADVANCE = 1,
        AFTER_MOVE = 2,
        END = 3,
    };
    enum : int {
        STOP_REQUESTED = 1,
        MOVING = 2,
        PATH_RUNNING = 4,
    };

    // Takes the program.
    explicit MOTOR_PROGRAM_RUN(MOTOR_PROGRAM* program);
    ~MOTOR_PROGRAM_RUN() override;

    int step() override;
    // Asks the run to end after the current pass.
    void notify() override;
    void reset();

    MOTOR_PROGRAM* program() const { return program_; }
    int state() const { return state_; }
    int stepIndex() const { return stepIndex_; }
    int repetition() const { return repetition_; }
    int runFlags() const { return flags_.load(); }

private:
    static void MoveDone(void* run);
    static void PathDone(void* run);
    void send(const char* event, void* data);
    void advance();
    void afterMove();

    MOTOR_PROGRAM* program_;
    int state_ = ADVANCE;
    int stepIndex_ = 0;
    int repetition_ = 0;
    MOTOR_PROGRAM_STEP* current_ = nullptr;
    std::atomic<int> flags_{0};
};

// A running pause: the stored milliseconds clamped to 0..1000.
KAVEM_API int MotorProgramPause(int32_t stored);
