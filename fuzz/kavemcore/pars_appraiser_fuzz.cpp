// Parameter appraiser files as the loadParsAppraiser command reads them:
// every appraiser registered is released again after each input.
#include "FuzzSeeds.h"

#include "appraise/AppraiserRegistry.h"
#include "appraise/ParsAppraiserFile.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string header = "[Appraiser]\nVersion: 3\nTitle: \"Seed\"\nSerialNumber: 7\n";
    const std::string qualities = "[quality]\nEx 1.0\nVg 2.0 RGB 255 0 0\nGd 3.0\n[end]\n";
    VtFuzzWriteSeed(dir, "cut-and-other",
                    header + qualities +
                        "[other]\nStringValue: Table (%) Small 50 55 Big 55 60 (58)\nDefaultParameter: Table UpAngle "
                        "DownAngle\nUnknownQuality: Un 60 RGB 1 2 3\nAssociatedAppraiser: Seed\n[end]\n"
                        "[cut]\nName: Round Oval\nQuality: Ex Vg\nParameters: Table UpAngle (s) GirdleHeight*\n"
                        "Mass: 0.1 1.0 50 55 30 35 1 2 56 60 36 40 2 3\nMass: 1 2 51\n"
                        "Optimize: Table UpAngle DownAngle\nDiamondStart: /par Table (%) 57\n[end]\nMainAppraiser\n"
                        "[end]\n");
    VtFuzzWriteSeed(dir, "grid",
                    "[Appraiser]\nVersion: 4\nTitle: G\nSerialNumber: 2\n" + qualities +
                        "[cut]\nName: Round\nQuality: Ex Vg\nParameters: SpreadAGS\nMass: 0 10 0 1 1 2\n"
                        "Table: Main\nBeginData\nName: Round\nLineInfo: 1\nErrorCount: 3\nSteps: 0.5 0.5\n"
                        "Ranges: 1 1\nEndData\nTable: A\nBeginData\nDiameter: 5 7\nParameters: Table UpAngle\n"
                        "Source: points.txt\nEndData\n[end]\nMainAppraiser\n[end]\n");
    VtFuzzWriteSeed(dir, "symmetry", "[Appraiser]\nVersion: 5\nTitle: S\nSerialNumber: 1\n" + qualities +
                                         "[symmetry]\nx 1\n[end]\n[end]\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::string path = VtFuzzScratchFile("pars", ".txt");
    if (VtFuzzWriteScratch(path, data, size)) {
        const PRINT_FUNCTION previous = GetPrintFunction();
        SetPrintFunction(&PrintNothing);
        char command[] = "loadParsAppraiser";
        char update[] = "/update";
        char active[] = "/active";
        char* argv[] = {command, path.data(), update, active};
        LoadParsAppraiserCommand(4, argv);
        SetPrintFunction(previous);
        DestroyAllParameterAppraisers();
        DestroyAllSymmetryAppraisers();
    }
    std::remove(path.c_str());
    // The lines the reader printed are dropped, not kept.
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
