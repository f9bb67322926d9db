// Parameter discount files as the loadParsDiscount command reads them;
// the discount tables are dropped again after each input.
#include "FuzzSeeds.h"

#include "appraise/ParameterDiscount.h"
#include "appraise/ParameterDiscountFile.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "discounts",
                    "[ParameterDiscount]\nTable: Main\nBeginData\nVersion: 1\nEndData\n[discount]\nAppraiser: A *\n"
                    "Intervals: 5 10\nDiscount: Round Ex 0 2 4\nDiscount: * * 1 1 1\n[end]\n[end]\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::string path = VtFuzzScratchFile("discount", ".txt");
    if (VtFuzzWriteScratch(path, data, size)) {
        const PRINT_FUNCTION previous = GetPrintFunction();
        SetPrintFunction(&PrintNothing);
        char command[] = "loadParsDiscount";
        char* argv[] = {command, path.data()};
        LoadParsDiscountCommand(2, argv);
        SetPrintFunction(previous);
        SetCurrentParameterDiscount(nullptr);
    }
    std::remove(path.c_str());
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
