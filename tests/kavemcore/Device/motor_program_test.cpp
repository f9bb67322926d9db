// Motor programs: step names, the program record and the run node over an
// engine that records its moves and state tables.
#include "Device/MotorProgram.h"
#include "RecordingEngine.h"
#include "document/MemoryStream.h"
#include "glue_vc/Print.h"
#include "mainlib/HashTable.h"
#include "mainlib/MainLoop.h"
#include "mainlib/MainThreadCalls.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace motor_program_test {

// Builds a step with up to three motor and value pairs; slots not given become motor 0 with value
// 0. The caller owns the step until addStep() hands it to a program.
MOTOR_PROGRAM_STEP* Step(int count, std::vector<std::pair<int, double>> motors, int32_t flags = 0,
                         const char* path = nullptr)
{
    auto* s = new MOTOR_PROGRAM_STEP;
    s->count = count;
    for (int i = 0; i < 3; ++i) {
        s->motors[i] = i < static_cast<int>(motors.size()) ? motors[i].first : 0;
        s->values[i] = i < static_cast<int>(motors.size()) ? motors[i].second : 0;
    }
    s->stepFlags = flags;
    s->largePause = 0;
    s->setPath(path);
    // Has to come after the fields are set, because the name is text made from the count, the
    // motors and the values.
    s->rename();
    return s;
}

std::vector<unsigned char> Bytes(MOTOR_PROGRAM& program)
{
    // The stream dies with this function, so the bytes are copied out of it.
    MEMORY_STREAM out(64);
    program.write(out);
    return {out.data(), out.data() + out.size()};
}

// Reads bytes into the program; false when the read threw.
bool ReadInto(MOTOR_PROGRAM& program, const std::vector<unsigned char>& bytes)
{
    // Room for exactly the given bytes, so the reader meets the end of the stream where the input
    // ends.
    MEMORY_STREAM in(bytes.size());
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    try {
        program.read(in);
        return true;
    } catch (...) {
        // Whatever was thrown, the caller goes on to look at the state in which the program was
        // left.
        return false;
    }
}

// Overwrites four bytes in place, lowest byte first, so a stored number can be falsified without
// moving what follows it.
void PutU32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

TEST(MotorProgramStep, NameTable)
{
    // The three slots are joined by single blanks, and a slot without a named motor still leaves
    // its blank, which gives the double and trailing spaces. The comma belongs to the second and
    // later named motors: in the last case the first slot is empty, so LMx has none.
    struct Case {
        int count;
        std::vector<std::pair<int, double>> motors;
        const char* name;
    } const cases[] = {
        {7, {{2, -1.5}, {4, 0.25}, {0, 3}}, "7:  Ry -1.50 , Ox 0.25 "},
        {4, {{1, 10}, {0, 1}, {3, 2.5}}, "4:  Rx 10.00  , Rz 2.50"},
        {1, {{0, 1}, {16, 2}, {-1, 3}}, "1:   "},  // numbers outside 1..15 are ignored
        {2, {{0, 1}, {15, 2}}, "2:   LMx 2.00 "},
    };
    for (const Case& c : cases) {
        // These steps never join a program, so the test has to delete them.
        std::unique_ptr<MOTOR_PROGRAM_STEP> s(Step(c.count, c.motors));
        EXPECT_STREQ(s->getName(), c.name);
    }
}

TEST(MotorProgramStep, CloneKeepsEverything)
{
    std::unique_ptr<MOTOR_PROGRAM_STEP> s(Step(3, {{5, 1.25}, {2, -4}}, 6, "_BeforeRun"));
    // Flags, count and the two pauses all differ, so fields swapped in the copy would show.
    s->smallPause = 7;
    s->largePause = 9;
    std::unique_ptr<MOTOR_PROGRAM_STEP> c(static_cast<MOTOR_PROGRAM_STEP*>(s->clone()));
    EXPECT_STREQ(c->getName(), s->getName());
    EXPECT_STREQ(c->path(), "_BeforeRun");
    // The path text must be the clone's own, as each step can outlive the other.
    EXPECT_NE(c->path(), s->path());
    EXPECT_EQ(c->count, 3);
    EXPECT_EQ(c->stepFlags, 6);
    EXPECT_EQ(c->smallPause, 7);
    EXPECT_EQ(c->largePause, 9);
    EXPECT_EQ(c->motors[1], 2);
    EXPECT_EQ(c->values[1], -4);
}

TEST(MotorProgramRecord, WritesReadsAndKeepsBytes)
{
    MOTOR_PROGRAM p;
    p.setName("Program");
    p.circle = 1;
    p.addStep(Step(7, {{2, -1.5}, {4, 0.25}}));
    // The 5 is a value kept beside the step in the program's list; it has to survive the round
    // trip as well.
    p.addStep(Step(2, {{1, 10}}, MOTOR_PROGRAM_STEP::PATH, "_BeforeRun"), 5);
    const std::vector<unsigned char> bytes = Bytes(p);
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4),
              (std::vector<unsigned char>{0x56, 0x32, 0x01, 0x00}));
    // The section size is stored lowest byte first and counts what follows the first eight bytes.
    // The cast keeps the top byte from being shifted into the sign bit of an int.
    const uint32_t section = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    EXPECT_EQ(section, bytes.size() - 8);
    EXPECT_EQ(std::memcmp(bytes.data() + 8, "OM02", 4), 0);

    MOTOR_PROGRAM back;
    ASSERT_TRUE(ReadInto(back, bytes));
    EXPECT_STREQ(back.getName(), "Program");
    EXPECT_EQ(back.circle, 1u);
    ASSERT_EQ(back.stepCount(), 2);
    EXPECT_STREQ(back.step(0)->getName(), "7:  Ry -1.50 , Ox 0.25 ");
    EXPECT_STREQ(back.step(1)->path(), "_BeforeRun");
    EXPECT_EQ(back.step(1)->stepFlags, MOTOR_PROGRAM_STEP::PATH);
    EXPECT_EQ(back.steps.value(1), 5u);
    // Writing the loaded program again must give the same bytes, which also covers the fields not
    // compared above.
    EXPECT_EQ(Bytes(back), bytes);
}

TEST(MotorProgramRecord, StoredSizeIsWhatIsWritten)
{
    MOTOR_PROGRAM p;
    p.setName("P");
    // No path, a long one and a one-letter one; the steps pile up in the same program, so the size
    // is checked with one, two and three of them.
    const char* const paths[] = {nullptr, "_BeforeRun", "x"};
    for (const char* path : paths) {
        p.addStep(Step(1, {{1, 1}}, 0, path));
        MEMORY_STREAM out(64);
        const int size = p.getSize(out);
        p.write(out);
        EXPECT_EQ(static_cast<size_t>(size), out.size()) << p.stepCount() << " steps";
    }
}

TEST(MotorProgramRecord, BadInputLoadsNothing)
{
    MOTOR_PROGRAM p;
    p.setName("Program");
    p.addStep(Step(1, {{1, 1}}, 0, "_BeforeRun"));
    std::vector<unsigned char> good = Bytes(p);
    // 31 for this program: the name "Program" takes four bytes of length and seven of text, with
    // no terminator.
    const size_t countAt = 8 + 4 + 4 + 7 + 4 + 4;  // headers, tag, name, empty header, circle word
    // 91: past the step count, four more bytes and the 52 bytes of the step's fixed part lies the
    // length of its path.
    const size_t pathAt = countAt + 4 + 4 + 52;

    std::vector<unsigned char> manySteps = good;
    // Announces two steps where only one is stored.
    PutU32(manySteps, countAt, 2);
    std::vector<unsigned char> longPath = good;
    // One more than the ten characters of "_BeforeRun", so the path would run past the data.
    PutU32(longPath, pathAt, 11);
    std::vector<unsigned char> hugeCount = good;
    // A count that no input of this size can hold; it must be refused and not acted on.
    PutU32(hugeCount, countAt, 0x7FFFFFFF);
    std::vector<unsigned char> shortSection = good;
    // The section claims to end three bytes before its content does.
    PutU32(shortSection, 4, static_cast<uint32_t>(good.size() - 8 - 3));
    for (const auto* bad : {&manySteps, &longPath, &hugeCount, &shortSection}) {
        MOTOR_PROGRAM target;
        target.setName("Kept");
        // The target already holds something, so a reader that changed it before accepting the
        // whole input would be caught.
        target.addStep(Step(3, {{2, 1}}));
        EXPECT_FALSE(ReadInto(target, *bad));
        EXPECT_STREQ(target.getName(), "Kept");
        ASSERT_EQ(target.stepCount(), 1);
        EXPECT_EQ(target.step(0)->count, 3);
    }
    // Every truncation fails cleanly.
    for (size_t n = 0; n < good.size(); ++n) {
        MOTOR_PROGRAM target;
        EXPECT_FALSE(ReadInto(target, std::vector<unsigned char>(good.begin(), good.begin() + n))) << n;
        EXPECT_EQ(target.stepCount(), 0);
    }
}

TEST(MotorProgramRecord, StepsGoWithTheirProgram)
{
    // The references do not keep their objects alive: they read as null once the object is gone,
    // which is how the test sees the steps die.
    OBJECT_REF first, loaded;
    {
        MOTOR_PROGRAM p;
        p.addStep(Step(1, {{1, 1}}));
        first.set(p.step(0));
        MOTOR_PROGRAM back;
        ASSERT_TRUE(ReadInto(back, Bytes(p)));
        loaded.set(back.step(0));
        ASSERT_NE(loaded.get(), nullptr);
    }
    // Both programs ended with the block, so an added step and a loaded step must have been
    // deleted with them.
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(loaded.get(), nullptr);
}

TEST(MotorProgramRecord, CloneHoldsCopiesOfTheSteps)
{
    MOTOR_PROGRAM p;
    p.setName("Program");
    p.circle = 1;
    p.addStep(Step(2, {{2, 3}}), 4);
    std::unique_ptr<MOTOR_PROGRAM> c(static_cast<MOTOR_PROGRAM*>(p.clone()));
    ASSERT_EQ(c->stepCount(), 1);
    EXPECT_NE(c->step(0), p.step(0));
    // The value stored beside the step is copied along with it.
    EXPECT_EQ(c->steps.value(0), 4u);
    EXPECT_EQ(c->circle, 1u);
    EXPECT_EQ(Bytes(*c), Bytes(p));
}

TEST(MotorProgramPause, IsClamped)
{
    // Stored pauses are limited to 0 through 1000 ms: -5 becomes 0 and the largest int becomes
    // 1000.
    const std::pair<int32_t, int> cases[] = {{-5, 0}, {0, 0}, {250, 250}, {1000, 1000}, {0x7FFFFFFF, 1000}};
    for (const auto& [stored, ms] : cases)
        EXPECT_EQ(MotorProgramPause(stored), ms) << stored;
}

std::vector<std::string> gEvents;
std::string gPrinted;

// Takes the place of the print function and collects the text; a single output longer than the
// buffer is cut off.
int Capture(const char* format, ...)
{
    char text[256];
    va_list a;
    va_start(a, format);
    const int n = std::vsnprintf(text, sizeof text, format, a);
    va_end(a);
    gPrinted += text;
    return n;
}

// A message is kept as its text, any other event as its name, with a "+" when data came with it.
void Record(void*, const char* event, void* data)
{
    if (std::strcmp(event, "message") == 0)
        gEvents.push_back(static_cast<const char*>(data));
    else
        gEvents.push_back(std::string(event) + (data ? "+" : ""));
}

OBJECT* FakePhoto()
{
    // The object has no content; it only has to be non-null so that the preview event is recorded
    // with its "+".
    return new OBJECT;
}

class MotorProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetEngineMainThread();
        SetEngineSystem(&engine);
        // Makes the table compare keys by their text, so "Owner" is found no matter which copy of
        // the literal asks for it.
        environment.useStringKeys();
        environment.insert(reinterpret_cast<uintptr_t>("Owner"), reinterpret_cast<uintptr_t>(&owner));
        // The run finds the owner through the environment and sends its events to the handler
        // registered for that address.
        RegisterMainThreadHandler(&owner, &Record);
        SetPrintFunction(&Capture);
        SetMotorProgramPhotoTaker(&FakePhoto);
        gEvents.clear();
        gPrinted.clear();
    }
    void TearDown() override
    {
        // The hooks and the engine are global while the engine object belongs to the fixture, so
        // they are taken back before it is destroyed.
        SetMotorProgramPhotoTaker(nullptr);
        SetPrintFunction(nullptr);
        UnregisterMainThreadHandler(&owner);
        SetEngineSystem(nullptr);
    }
    // A run of a clone, as the program's factory makes it.
    std::unique_ptr<MOTOR_PROGRAM_RUN> start(const MOTOR_PROGRAM& program)
    {
        std::unique_ptr<MOTOR_PROGRAM_RUN> run(static_cast<MOTOR_PROGRAM_RUN*>(program.makeProcess()));
        run->setEnvironment(&environment);
        return run;
    }
    // Steps until the run ends or after limit steps; the steps taken.
    static int stepAll(MOTOR_PROGRAM_RUN& run, int limit = 1000)
    {
        // The call that reports the end is counted too; a result equal to the limit can mean that
        // the run never ended.
        int n = 0;
        while (n < limit) {
            ++n;
            if (run.step() == 1)
                break;
        }
        return n;
    }

    vt_test::RecordingEngine engine;
    HashTable environment;
    // Only its address matters, as the identity under which events are received.
    int owner = 0;
};

TEST_F(MotorProgramRun, MovesByEqualPartsFromTheLastTargets)
{
    engine.targets[2] = 10;
    MOTOR_PROGRAM p;
    p.addStep(Step(5, {{2, 7.5}}));
    auto run = start(p);
    stepAll(*run);
    ASSERT_EQ(engine.moves.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(engine.moves[i].size(), 1u);
        EXPECT_EQ(engine.moves[i][0].motor, 2);
        // The step's value is the whole way and its count the number of parts: 7.5 / 5 = 1.5, so
        // from 10 the targets are 11.5, 13, 14.5, 16 and 17.5.
        EXPECT_DOUBLE_EQ(engine.moves[i][0].position, 10 + 1.5 * static_cast<double>(i + 1));
    }
    // The step's name is announced once for the step, not once for each part.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"5:  Ry 7.50  "}));
}

TEST_F(MotorProgramRun, CountOneMovesEveryMotorByItsValue)
{
    engine.targets[1] = 1;
    engine.targets[4] = 2;
    MOTOR_PROGRAM p;
    p.addStep(Step(1, {{1, 10}, {0, 5}, {4, -0.5}}));
    auto run = start(p);
    stepAll(*run);
    ASSERT_EQ(engine.moves.size(), 1u);
    // The slot with motor 0 is left out, and the other two go into the same move: 1 + 10 = 11 and
    // 2 - 0.5 = 1.5.
    ASSERT_EQ(engine.moves[0].size(), 2u);
    EXPECT_DOUBLE_EQ(engine.moves[0][0].position, 11);
    EXPECT_DOUBLE_EQ(engine.moves[0][1].position, 1.5);
}

TEST_F(MotorProgramRun, FlagsWithoutMotors)
{
    MOTOR_PROGRAM p;
    // No motors, but a count of 2: the flagged actions are carried out once per part, so each
    // appears twice.
    p.addStep(Step(2, {},
                   MOTOR_PROGRAM_STEP::CRYSTAL | MOTOR_PROGRAM_STEP::PHOTO | MOTOR_PROGRAM_STEP::PATH,
                   "_BeforeRun"));
    auto run = start(p);
    stepAll(*run);
    EXPECT_TRUE(engine.moves.empty());
    EXPECT_EQ(engine.tables, (std::vector<std::string>{"_BeforeRun", "_BeforeRun"}));
    EXPECT_EQ(gPrinted, "Go Path: _BeforeRun\nGo Path: _BeforeRun\n");
    const std::vector<std::string> pass = {"Crystal", "photoPreview+", "Photo"};
    std::vector<std::string> expected = pass;
    expected.insert(expected.end(), pass.begin(), pass.end());
    // The name comes last, after both parts are done.
    expected.push_back("2:   ");
    EXPECT_EQ(gEvents, expected);
}

TEST_F(MotorProgramRun, CircleRepeatsUntilStopEndsThePass)
{
    engine.targets[2] = 0;
    MOTOR_PROGRAM p;
    p.circle = MOTOR_PROGRAM::CIRCLE;
    p.addStep(Step(1, {{2, 1}}));
    p.addStep(Step(1, {{2, 1}}));
    auto run = start(p);
    // The limit is reached exactly, so no step in between reported an end.
    EXPECT_EQ(stepAll(*run, 100), 100);  // never ends by itself
    const size_t moved = engine.moves.size();
    EXPECT_GT(moved, 4u);
    // Asks the run to stop; it goes on until the current pass through the steps is complete.
    run->notify();
    stepAll(*run);
    EXPECT_EQ(run->state(), MOTOR_PROGRAM_RUN::END);
    // The stop ends the run at the end of the pass it was in.
    EXPECT_EQ(engine.moves.size() % 2, 0u);
    // A pass makes two moves, one for each step, so at most the rest of one pass may follow the
    // request.
    EXPECT_LE(engine.moves.size(), moved + 2);
}

TEST_F(MotorProgramRun, ResetStartsAgain)
{
    MOTOR_PROGRAM p;
    p.addStep(Step(1, {{2, 1}}));
    auto run = start(p);
    stepAll(*run);
    EXPECT_EQ(run->state(), MOTOR_PROGRAM_RUN::END);
    // Leaves a stop request behind on a run that has already ended; reset() must clear it, or it
    // would carry over into the next run.
    run->notify();
    run->reset();
    EXPECT_EQ(run->state(), MOTOR_PROGRAM_RUN::ADVANCE);
    EXPECT_EQ(run->runFlags(), 0);
    stepAll(*run);
    // One move from each of the two runs.
    EXPECT_EQ(engine.moves.size(), 2u);
}

}  // namespace motor_program_test
