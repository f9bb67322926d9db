// A program's record: the method base record, "FO0*", the steps (each
// with its type, flags and own record) and the option word.
#include "FuzzSeeds.h"

#include "Marking/FullOptimizationMethod.h"
#include "document/MemoryStream.h"
#include "glue_vc/EngineError.h"
#include "Marking/AppraiserMethod.h"
#include "Marking/FindDiamond.h"
#include "Marking/MethodFiles.h"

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
    MEMORY_STREAM second(256);
    plan.write(second);
    VtFuzzWriteSeed(dir, "steps", VtFuzzStreamBytes(second));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterProgramsOnce();
    MEMORY_STREAM stream(size + 1);
    stream.write(data, static_cast<int>(size));
    FULL_OPTIMIZATION_METHOD program;
    try {
        program.read(stream);
    } catch (const _ErrorState&) {
        // Short or bad input: the stream error.
    }
    return 0;
}
