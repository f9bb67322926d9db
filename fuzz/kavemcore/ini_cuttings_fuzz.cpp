// The ini file of a cutting: read through the settings-file reader, its
// GemCad design (written by our writer beside it) read and registered.
#include "FuzzSeeds.h"

#include "Diamond/CuttingRegistry.h"
#include "Diamond/IniCuttings.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "mainlib/TerminalOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A folder of this process with the design "heart.asc"; the ini file goes
// beside it.
const std::string& Folder()
{
    // Never destroyed: the clean-up at exit still needs it.
    static const std::string& folder = *new std::string([] {
        const std::string dir = VtFuzzScratchFile("ini-cuttings", "");
        ::mkdir(dir.c_str(), 0700);
        GEMCAD_DESIGN design;
        design.readText("GemCad 5.0\ng 96 0\na 0 0.6 0 n T\na 40 0.9 0 12 24 36 48 60 72 84\n"
                        "a 90 1 6 18 30 42 54 66 78 90\na -42 1 0 24 48 72\n");
        design.write((dir + "/heart.asc").c_str());
        std::atexit([] {
            std::remove((Folder() + "/cut.ini").c_str());
            std::remove((Folder() + "/heart.asc").c_str());
            ::rmdir(Folder().c_str());
        });
        return dir;
    }());
    return folder;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "named",
                    std::string("[FileNames]\r\nSourceFile=heart.asc\r\n[General]\r\nCuttingName=Heart shape\r\n"
                                "ShortName=Heart\r\nFixedCut=1\r\n"));
    VtFuzzWriteSeed(dir, "bare", std::string("[FileNames]\nSourceFile=heart.asc\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string ini = Folder() + "/cut.ini";
    if (!VtFuzzWriteScratch(ini, data, size)) {
        return 0;
    }
    ImportIniCutting(ini.c_str());
    DestroyAllCuttings();
    int colour = 0;
    std::string line;
    while (GetTerminalQueue().pop(&colour, &line)) {
    }
    return 0;
}
