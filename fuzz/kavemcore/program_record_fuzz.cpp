// A program's record: the method base record, "FO0*", the steps (each
// with its type, flags and own record) and the option word; and the record
// of an optimisation step, "MFM*", with its two sub-programs. Every input
// is read as both.
#include "FuzzSeeds.h"

#include "Marking/programs/FullOptimizationMethod.h"
#include "document/MemoryStream.h"
#include "glue_vc/EngineError.h"
#include "Marking/programs/AppraiserMethod.h"
#include "Marking/programs/FindDiamond.h"
#include "Marking/programs/MethodFiles.h"
#include "Marking/programs/OptimizeMethod.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void RegisterProgramsOnce()
{
    static const bool registered = (RegisterMethodTypes(), true);
    (void)registered;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    FULL_OPTIMIZATION_METHOD empty;
    MEMORY_STREAM first(64);
    empty.write(first);
    VtFuzzWriteSeed(dir, "empty", VtFuzzStreamBytes(first));

    FULL_OPTIMIZATION_METHOD plan;
    plan.setName("Plan");
    plan.options = 3;
    plan.addStep(new APPRAISER_METHOD(0x23))->setThreadCount(2);
    plan.addStep(new FindDiamondMethod)->stepFlags = 0;
    auto* inner = new FULL_OPTIMIZATION_METHOD;
    inner->addStep(new APPRAISER_METHOD(0x12));
    plan.addStep(inner);
    auto* optimise = new OPTIMIZE_METHOD;
    optimise->programs.options = 5;
    optimise->programs.setSecond(inner);
    plan.addStep(optimise)->setThreadCount(3);
    MEMORY_STREAM second(256);
    plan.write(second);
    VtFuzzWriteSeed(dir, "steps", VtFuzzStreamBytes(second));

    OPTIMIZE_AND_DRAW_METHOD draw;
    draw.programs.setFirst(&plan);
    draw.programs.options = 0x11;
    MEMORY_STREAM third(256);
    draw.write(third);
    VtFuzzWriteSeed(dir, "optimise", VtFuzzStreamBytes(third));

    OPTIMIZE_METHOD bare;
    MEMORY_STREAM fourth(64);
    bare.write(fourth);
    VtFuzzWriteSeed(dir, "optimise-empty", VtFuzzStreamBytes(fourth));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterProgramsOnce();
    FULL_OPTIMIZATION_METHOD program;
    OPTIMIZE_METHOD optimise;
    for (OBJECT* target : {static_cast<OBJECT*>(&program), static_cast<OBJECT*>(&optimise)}) {
        MEMORY_STREAM stream(size + 1);
        stream.write(data, static_cast<int>(size));
        try {
            target->read(stream);
        } catch (const _ErrorState&) {
            // Short or bad input: the stream error.
        }
    }
    return 0;
}
