// CCF appraiser files as the loadCCFAppraiser command reads them; every
// appraiser made is released again after each input.
#include "FuzzSeeds.h"

#include "appraise/AppraiserRegistry.h"
#include "appraise/CcfAppraiserFile.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Runs the appraiser load command on arbitrary file contents, with its arguments laid out as a
// command line would supply them. The input goes to a scratch file, printing is silenced during
// the load, and the appraisers, the file and the queued terminal lines are then cleared so that
// the next input starts without them.
void VtFuzzWriteSeeds(const std::string& dir)
{
    // One price table, used twice in the seed: for the discount per cut and for the source.
    const std::string prices = "Tables: 1\nFormat: color 3 2\nMass: 0 10\nMagnify: 1.0\nD E F\nIF 100 90 80\n"
                               "VVS1 95 85 75\n";
    VtFuzzWriteSeed(dir, "appraiser",
                    "Version: 3\nTitle: \"Seed\"\nSerialNumber: 1\nGroupMass: 1\nG1 0 10\nColor: 3\nD E F\n"
                    "Clarity: 2\nIF VVS1\nFluorescence: 2\nNone Strong\nDefault: E IF None VVS1\nTable:\nBeginData\n"
                    "WordSeparator= -\nEndData\nQuality: 2\nEx 1\nVg 2 RGB 255 0 0\nskipped\n"
                    "DefaultParameter: Table UpAngle DownAngle\nDefaultPriceList: Round\nDiamond: 1\nCut: Round\n"
                    "Quality: 2\n1\n2\nParameters: 1\nTable (%) *\nOptimize: Table UpAngle DownAngle\nMass: 1\n"
                    "M1 0 10\n50 60\n45 65\nFixedDiamond: 1\nRound 1\nTable (%)\nDeep 57\nPriceList: 2\n"
                    "Cut: Round\nMagnify: 2.0\nDiscountPerCut: table\n" + prices + "Source: table\n" + prices +
                        "DiscountPerFluorescence: table\nTables: 1\nMass: 0 10\nFluorescence: 1\nStrong\n"
                        "Magnify: 1\nFormat: color 1 1\nD\nIF 15\n"
                        "Cut: Oval\nMagnify: 1\nDiscountPerCut: cut=Round\nSource: cut=Round\n"
                        "DiscountPerFluorescence: cut=Round\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 1 MiB are skipped before a file is made.
    if (size > (1u << 20))
        return 0;
    std::string path = VtFuzzScratchFile("ccf", ".ccf");
    if (VtFuzzWriteScratch(path, data, size)) {
        const PRINT_FUNCTION previous = GetPrintFunction();
        SetPrintFunction(&PrintNothing);
        // Writable arrays, because argv holds pointers to non-const char.
        char command[] = "loadCCFAppraiser";
        char update[] = "/update";
        char* argv[] = {command, path.data(), update};
        LoadCCFAppraiserCommand(3, argv);
        SetPrintFunction(previous);
        // The appraisers outlive the command, so they are destroyed here rather than left to
        // affect later inputs.
        DestroyAllParameterAppraisers();
        DestroyAllDiamondAppraisers();
    }
    // Outside the if, so a file left by a failed write is removed too.
    std::remove(path.c_str());
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
