// The console's plane-file reader (ReadVUZ): lines of plane numbers cutting
// an octahedron into a fragment figure, read through a scratch file.
#include "FuzzSeeds.h"

#include "ui/figures/FigureCommands.h"
#include "document/Project.h"
#include "document/DeleteObjects.h"

#include <cstdint>
#include <cstdio>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "planes-commas", "1, 0, 0, 50\r\n0, 1, 0, 40\r\n0, 0, 1, 30\r\n");
    VtFuzzWriteSeed(dir, "planes-mixed", "title line\n1 1 1 80 extra\n-1\t0\t0\t70\n1 2\n0.5 -0.5 1e0 2.5e1\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = VtFuzzScratchFile("planes", ".txt");
    if (!VtFuzzWriteScratch(path, data, size)) return 0;
    char command[] = "ReadVUZ";
    char* argv[] = {command, const_cast<char*>(path.c_str()), nullptr};
    ReadVuzCommand(2, argv);
    DeleteObject(&FiguresRoot);
    return 0;
}
