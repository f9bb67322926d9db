// The appraiser text format: every appraiser the text holds is read into the
// registry, which is emptied again after each input.
#include "FuzzSeeds.h"

#include "appraise/AppraiserRegistry.h"
#include "appraise/TextAppraiser.h"

#include <cstdint>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    TextAppraiser* builtIn = MakeBuiltInAppraiser();
    VtFuzzWriteSeed(dir, "built-in", builtIn->text());
    DestroyAllDiamondAppraisers();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    ReadTextAppraisers(std::string(reinterpret_cast<const char*>(data), size));
    DestroyAllDiamondAppraisers();
    return 0;
}
