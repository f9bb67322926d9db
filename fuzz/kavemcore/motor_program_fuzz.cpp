// The motor program record: read into a program and written again, which
// must give the same bytes after a second read. Seeds are records of our
// writer: an empty program, one of steps with and without paths, and one
// of a circle with many steps.
#include "FuzzSeeds.h"

#include "Device/MotorProgram.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> MotorProgramFuzzBytes(MOTOR_PROGRAM& program)
{
    MEMORY_STREAM stream(64);
    program.write(stream);
    return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
}

MOTOR_PROGRAM_STEP* MotorProgramFuzzStep(int motor, double value, int count, const char* path)
{
    auto* step = new MOTOR_PROGRAM_STEP;
    step->motors[0] = motor;
    step->values[0] = value;
    step->count = count;
    step->stepFlags = path ? MOTOR_PROGRAM_STEP::PATH : MOTOR_PROGRAM_STEP::PHOTO;
    step->setPath(path);
    step->rename();
    return step;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    MOTOR_PROGRAM empty;
    VtFuzzWriteSeed(dir, "empty", MotorProgramFuzzBytes(empty));
    MOTOR_PROGRAM two;
    two.setName("Program");
    two.addStep(MotorProgramFuzzStep(2, -1.5, 7, nullptr));
    two.addStep(MotorProgramFuzzStep(4, 0.25, 1, "_BeforeRun"), 5);
    VtFuzzWriteSeed(dir, "two-steps", MotorProgramFuzzBytes(two));
    MOTOR_PROGRAM circle;
    circle.setName(std::string(200, 'p').c_str());
    circle.circle = MOTOR_PROGRAM::CIRCLE;
    for (int i = 0; i < 20; ++i)
        circle.addStep(MotorProgramFuzzStep(i % 17, i * 0.5, i, i % 3 ? nullptr : "x"));
    VtFuzzWriteSeed(dir, "circle", MotorProgramFuzzBytes(circle));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MEMORY_STREAM stream(size + 1);
    if (size > 0)
        stream.write(data, static_cast<int>(size));
    MOTOR_PROGRAM program;
    try {
        program.read(stream);
    } catch (const _ErrorState&) {
        return 0;
    }
    const std::vector<uint8_t> first = MotorProgramFuzzBytes(program);
    MOTOR_PROGRAM again;
    MEMORY_STREAM back(first.size() + 1);
    back.write(first.data(), static_cast<int>(first.size()));
    again.read(back);
    if (MotorProgramFuzzBytes(again) != first)
        std::abort();
    return 0;
}
