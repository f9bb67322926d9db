/*
 * Stores lists of motor steps as little-endian records, reads them back, and plays one as a small
 * state machine. makeProcess() hands a run its own clone of the program, so later edits don't
 * reach it. Each call of the run's step() starts one repetition, checks whether it has ended, or
 * closes the pass. Moves and paths finish through callbacks that clear bits in an atomic flag
 * word, and that word is all the run looks at while waiting. Whole passes repeat while the circle
 * bit is set and no stop has been requested.
 */
#include "Device/MotorProgram.h"

#include "Device/EngineDevice.h"
#include "Device/MotorTargets.h"
#include "document/DeleteObjects.h"
#include "document/RecordInput.h"
#include "document/TypeRegistry.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Text.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/Stream.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Four 4-byte integers (16), three doubles (24) and three 4-byte motor numbers (12) make 52.
// EncodeStep and DecodeStep must keep the same offsets.
constexpr int kStepBlock = 52;
// Bag value, block and an empty path: the least a stored step takes.
constexpr uint32_t kLeastStoredStep = 4 + kStepBlock + 4;

MOTOR_PROGRAM_PHOTO gPhotoTaker = nullptr;
const HookEntry kHookMotorProgramPhoto("MotorProgramPhoto", [] { return gPhotoTaker != nullptr; });

// Shifting the unsigned value gives the same bytes on any host: 1000 (0x3E8) is stored as E8 03 00
// 00.
void PutI32(unsigned char* at, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

int32_t GetI32(const unsigned char* at)
{
    return static_cast<int32_t>(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                                uint32_t(at[3]) << 24);
}

void PutF64(unsigned char* at, double v)
{
    // The bit pattern is copied through memcpy, which avoids an aliasing violation and keeps the
    // value exact.
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(u >> (8 * i));
}

double GetF64(const unsigned char* at)
{
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i)
        u |= uint64_t(at[i]) << (8 * i);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

void EncodeStep(const MOTOR_PROGRAM_STEP& s, unsigned char* b)
{
    PutI32(b, s.smallPause);
    PutI32(b + 4, s.largePause);
    PutI32(b + 8, s.count);
    PutI32(b + 12, s.stepFlags);
    // Doubles fill bytes 16 to 39 and motor numbers 40 to 51, so slot 2 has its value at 32 and
    // its motor at 48.
    for (int i = 0; i < 3; ++i) {
        PutF64(b + 16 + 8 * i, s.values[i]);
        PutI32(b + 40 + 4 * i, s.motors[i]);
    }
}

void DecodeStep(const unsigned char* b, MOTOR_PROGRAM_STEP& s)
{
    s.smallPause = GetI32(b);
    s.largePause = GetI32(b + 4);
    s.count = GetI32(b + 8);
    s.stepFlags = GetI32(b + 12);
    for (int i = 0; i < 3; ++i) {
        s.values[i] = GetF64(b + 16 + 8 * i);
        s.motors[i] = GetI32(b + 40 + 4 * i);
    }
}

OBJECT* NewMotorProgram()
{
    return new MOTOR_PROGRAM;
}

void Sleep(int32_t stored)
{
    // A zero or negative pause returns without sleeping; a stored 5000 sleeps for 1000 ms.
    const int ms = MotorProgramPause(stored);
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

int MotorProgramPause(int32_t stored)
{
    return std::clamp<int32_t>(stored, 0, MOTOR_PROGRAM_PAUSE_LIMIT);
}

// ---- MOTOR_PROGRAM_STEP ---------------------------------------------------------------------

MOTOR_PROGRAM_STEP::MOTOR_PROGRAM_STEP() = default;

MOTOR_PROGRAM_STEP::~MOTOR_PROGRAM_STEP()
{
    delete[] path_;
}

void MOTOR_PROGRAM_STEP::setPath(const char* path)
{
    // Copying before freeing keeps setPath(path()) valid, since the argument may be the very text
    // about to be deleted.
    char* copy = path ? StrDup(path) : nullptr;
    delete[] path_;
    path_ = copy;
}

// Checks both the slot and the stored number, so a bad motor from a record counts as an empty
// slot. Motors {4, 0, 99} give 4, 0, 0.
int MOTOR_PROGRAM_STEP::motorAt(int i) const
{
    const int m = i >= 0 && i < 3 ? motors[i] : 0;
    return m >= 1 && m < MOTOR_INDEX_COUNT ? m : 0;
}

std::string MOTOR_PROGRAM_STEP::describe() const
{
    std::string parts[3];
    // The comma goes only before a second or later used slot, so an empty first slot leaves no
    // leading comma.
    const char* prefix = "";
    for (int i = 0; i < 3; ++i) {
        const int m = motorAt(i);
        if (!m)
            continue;
        char part[96];
        std::snprintf(part, sizeof part, "%s %s %.2f", prefix, MotorName(m), values[i]);
        parts[i] = part;
        prefix = ",";
    }
    // Three parts of at most 95 characters plus the count and separators come to about 300, so the
    // name fits uncut.
    char name[320];
    std::snprintf(name, sizeof name, "%i: %s %s %s", count, parts[0].c_str(), parts[1].c_str(), parts[2].c_str());
    return name;
}

OPTIMIZATION_METHOD* MOTOR_PROGRAM_STEP::clone() const
{
    auto* copy = new MOTOR_PROGRAM_STEP;
    // The name is copied, not rebuilt, so a name set by hand survives cloning.
    copy->setName(getName());
    copy->smallPause = smallPause;
    copy->largePause = largePause;
    copy->count = count;
    copy->stepFlags = stepFlags;
    std::copy(std::begin(values), std::end(values), copy->values);
    std::copy(std::begin(motors), std::end(motors), copy->motors);
    copy->setPath(path_);
    return copy;
}

// ---- MOTOR_PROGRAM --------------------------------------------------------------------------

MOTOR_PROGRAM::~MOTOR_PROGRAM()
{
    clearSteps();
}

void MOTOR_PROGRAM::clearSteps()
{
    // The pointers are gathered before the bag is emptied, because afterwards the bag can no
    // longer supply them. Null entries are left out.
    std::vector<OBJECT*> members;
    for (int i = 0; i < steps.count(); ++i)
        if (OBJECT* member = steps.object(i))
            members.push_back(member);
    steps.clear();
    // DeleteObject takes what is linked to a holder, with its dependants.
    OBJECT holder;
    for (OBJECT* member : members)
        LinkObjects(&holder, member);
    DeleteObject(&holder);
}

void MOTOR_PROGRAM::addStep(MOTOR_PROGRAM_STEP* step, uint32_t value)
{
    if (step)
        steps.add(step, value);
}

// The type check comes before the cast, since the bag can hold other objects; callers must expect
// null even for an index below stepCount().
MOTOR_PROGRAM_STEP* MOTOR_PROGRAM::step(int i) const
{
    OBJECT* member = steps.object(i);
    return member && member->getType() == MOTOR_PROGRAM_STEP_TYPE ? static_cast<MOTOR_PROGRAM_STEP*>(member)
                                                                    : nullptr;
}

int MOTOR_PROGRAM::getSize(STREAM& stream)
{
    // The first 8 bytes are the two header words, the last 8 the circle word and step count. Any
    // change to write() must be matched here, because the stored section size comes from this sum.
    int size = 8 + OPTIMIZATION_METHOD::getSize(stream) + 8;
    for (int i = 0; i < steps.count(); ++i) {
        MOTOR_PROGRAM_STEP* s = step(i);
        size += 4 + kStepBlock + stream.sizeofString(s ? s->path() : nullptr);
    }
    return size;
}

void MOTOR_PROGRAM::write(STREAM& stream)
{
    WriteU32(stream, (1u << 16) | SECTION_HEADER_MAGIC);
    // The section size leaves out the two header words themselves, hence the minus 8.
    WriteU32(stream, static_cast<uint32_t>(getSize(stream) - 8));
    OPTIMIZATION_METHOD::write(stream);
    WriteU32(stream, circle);
    WriteU32(stream, static_cast<uint32_t>(steps.count()));
    const MOTOR_PROGRAM_STEP blank;
    for (int i = 0; i < steps.count(); ++i) {
        // A member that is no step is written as a default one, so the
        // count stays true.
        const MOTOR_PROGRAM_STEP* s = step(i);
        if (!s)
            s = &blank;
        WriteU32(stream, steps.value(i));
        unsigned char block[kStepBlock];
        EncodeStep(*s, block);
        stream.write(block, kStepBlock);
        stream.writeString(s->path());
    }
}

void MOTOR_PROGRAM::read(STREAM& stream)
{
    const std::vector<uint32_t> sizes = ReadSectionHeader(stream, 1);
    if (sizes.empty())
        return;
    // Everything is read into locals first and the program is changed only after skipRest(). An
    // exception on the way frees the partial steps and leaves the program untouched.
    RECORD_INPUT in(stream, sizes[0]);
    OPTIMIZATION_METHOD base;
    base.read(in);
    const uint32_t circleWord = in.u32();
    // Passing the least size of a step lets the count be checked against the section before the
    // loop relies on it.
    const uint32_t count = in.count(kLeastStoredStep);
    std::vector<std::unique_ptr<MOTOR_PROGRAM_STEP>> read;
    std::vector<uint32_t> values;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t value = in.u32();
        unsigned char block[kStepBlock];
        in.read(block, kStepBlock);
        auto s = std::make_unique<MOTOR_PROGRAM_STEP>();
        DecodeStep(block, *s);
        char* path = nullptr;
        in.readString(path);
        // Takes over the text readString() allocated, so it is freed even if a later call throws;
        // setPath() keeps its own copy.
        std::unique_ptr<char[]> kept(path);
        s->setPath(path);
        // Must follow DecodeStep(), as the name is made from the decoded count, motors and values.
        s->rename();
        read.push_back(std::move(s));
        values.push_back(value);
    }
    in.skipRest();
    clearSteps();
    setName(base.getName());
    circle = circleWord;
    // release() passes each step to the bag, from where clearSteps() deletes it.
    for (size_t i = 0; i < read.size(); ++i)
        steps.add(read[i].release(), values[i]);
}

ProcessNode* MOTOR_PROGRAM::makeProcess() const
{
    return new MOTOR_PROGRAM_RUN(static_cast<MOTOR_PROGRAM*>(clone()));
}

OPTIMIZATION_METHOD* MOTOR_PROGRAM::clone() const
{
    auto* copy = new MOTOR_PROGRAM;
    copy->setName(getName());
    copy->circle = circle;
    for (int i = 0; i < steps.count(); ++i) {
        OBJECT* member = steps.object(i);
        // Members that are not optimization methods can't be cloned and are left out, so the copy
        // may hold fewer members than the original.
        if (IsOptimizationMethod(member))
            copy->steps.add(static_cast<OPTIMIZATION_METHOD*>(member)->clone(), steps.value(i));
    }
    return copy;
}

int IsMotorProgram(const OBJECT* object)
{
    return object && object->getType() == MOTOR_PROGRAM_TYPE ? 1 : 0;
}

void RegisterMotorProgramType()
{
    RegisterObjectType(&NewMotorProgram, MOTOR_PROGRAM_TYPE, "Motor program", 0);
}

void SetMotorProgramPhotoTaker(MOTOR_PROGRAM_PHOTO taker)
{
    gPhotoTaker = taker;
}

// ---- MOTOR_PROGRAM_RUN ----------------------------------------------------------------------

MOTOR_PROGRAM_RUN::MOTOR_PROGRAM_RUN(MOTOR_PROGRAM* program) : program_(program) {}

MOTOR_PROGRAM_RUN::~MOTOR_PROGRAM_RUN()
{
    delete program_;
}

// Returns the run to its first step and also drops a pending stop request and the waiting bits.
void MOTOR_PROGRAM_RUN::reset()
{
    state_ = ADVANCE;
    stepIndex_ = 0;
    repetition_ = 0;
    flags_ = 0;
    current_ = nullptr;
}

void MOTOR_PROGRAM_RUN::notify()
{
    flags_ |= STOP_REQUESTED;
}

void MOTOR_PROGRAM_RUN::MoveDone(void* run)
{
    // Clears just its own bit, as a stop request or a running path may be held in the same word.
    static_cast<MOTOR_PROGRAM_RUN*>(run)->flags_ &= ~MOVING;
}

void MOTOR_PROGRAM_RUN::PathDone(void* run)
{
    static_cast<MOTOR_PROGRAM_RUN*>(run)->flags_ &= ~PATH_RUNNING;
}

void MOTOR_PROGRAM_RUN::send(const char* event, void* data)
{
    if (void* owner = findObject("Owner"))
        CallOnMainThread(owner, event, data);
}

// Either starts one repetition of the current step or, once its count is used up, moves to the
// next. A step with count 2 thus takes three calls: two that move and one that goes on.
void MOTOR_PROGRAM_RUN::advance()
{
    if (!program_ || stepIndex_ >= program_->stepCount()) {
        state_ = END;
        return;
    }
    current_ = program_->step(stepIndex_);
    if (current_ && repetition_ < current_->count) {
        MotorTargetList targets;
        for (int i = 0; i < 3; ++i)
            if (const int m = current_->motorAt(i))
                targets.add(m, 0);
        // Each repetition adds an equal share of the value: 10 with count 4 moves 2.5 each time.
        // The count can't be zero here, since repetition_ is below it. k walks the packed target
        // list, which has no entry for empty slots.
        if (targets.count() > 0 && EngineGetTargetPositions(targets.data(), targets.count())) {
            int k = 0;
            for (int i = 0; i < 3; ++i)
                if (current_->motorAt(i))
                    targets.data()[k++].position += current_->values[i] / current_->count;
            // Set before the call because the finish callback may run on another thread before
            // EngineMove() returns. Setting it afterwards could overwrite that and leave the run
            // waiting forever. On refusal no callback comes, so the bit is cleared here.
            flags_ |= MOVING;
            if (!EngineMove(targets.data(), targets.count(), false, nullptr, &MoveDone, this))
                flags_ &= ~MOVING;
        }
        if (current_->stepFlags & MOTOR_PROGRAM_STEP::PATH) {
            const char* path = current_->path() ? current_->path() : "";
            flags_ |= PATH_RUNNING;
            GetPrintFunction()("Go Path: %s\n", path);
            if (!EngineRunState(path, false, nullptr, &PathDone, this))
                flags_ &= ~PATH_RUNNING;
        }
        ++repetition_;
        state_ = AFTER_MOVE;
        return;
    }
    // Reached when the repetitions are done, when the count is zero or less, or when the member is
    // no step. The last case sends no message and makes no pause.
    repetition_ = 0;
    ++stepIndex_;
    if (current_) {
        send("message", const_cast<char*>(current_->getName() ? current_->getName() : ""));
        Sleep(current_->largePause);
    }
}

// Runs after every repetition, with current_ non-null because only advance() selects this state,
// and only with a step at hand. The small pause therefore also precedes the large one after the
// last repetition.
void MOTOR_PROGRAM_RUN::afterMove()
{
    if (current_->stepFlags & MOTOR_PROGRAM_STEP::CRYSTAL)
        send("message", const_cast<char*>("Crystal"));
    if (current_->stepFlags & MOTOR_PROGRAM_STEP::PHOTO) {
        if (OBJECT* image = gPhotoTaker ? gPhotoTaker() : nullptr) {
            send("photoPreview", image);
            // The image belongs to the run and is gone after this, so a receiver must not keep the
            // pointer. The "Photo" message is sent even when no image was made.
            delete image;
        }
        send("message", const_cast<char*>("Photo"));
    }
    state_ = ADVANCE;
    Sleep(current_->smallPause);
}

int MOTOR_PROGRAM_RUN::step()
{
    switch (state_) {
    case ADVANCE:
        advance();
        return 0;
    case AFTER_MOVE:
        // Both the move and the path must have ended; until then each call returns at once with 0,
        // meaning call again.
        if (flags_ & (MOVING | PATH_RUNNING))
            return 0;
        afterMove();
        return 0;
    default:
        // A stop request is looked at only here, so the remaining steps of the pass still run.
        if ((flags_ & STOP_REQUESTED) || !program_ || !(program_->circle & MOTOR_PROGRAM::CIRCLE)) {
            closeOutput();
            return 1;
        }
        state_ = ADVANCE;
        stepIndex_ = 0;
        repetition_ = 0;
        return 0;
    }
}
