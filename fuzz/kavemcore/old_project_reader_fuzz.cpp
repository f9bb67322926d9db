// The older project reader: directory, figures, group defects, layers and
// action records of a "TITLE 01" file read through a scratch file, then the
// same file as a defect library; the workspace, library and printed lines
// are emptied after each input.
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"

#include "OldProjectBytes.h"
#include "RichProject.h"
#include "document/OldProjectFile.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

std::string OldProjectScratch()
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-old-project-" + std::to_string(getpid()) + ".mmd";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    rich_project::RegisterTypes();
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    using namespace old_project_bytes;
    VtFuzzWriteSeed(dir, "sample", SampleOldProject());
    VtFuzzWriteSeed(dir, "defect-library", SampleDefectLibrary());
    VtFuzzWriteSeed(dir, "crystals", OldProject({{OCTAHEDRON_ENTRY_TYPE, Crystal("FE01", "a", BASIS())},
                                                 {OCTAHEDRON_ENTRY_TYPE, Crystal("FE02", "b", BASIS(), 3, {1, 2, 3})}}));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = OldProjectScratch();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    OpenOldProjectFile(path.c_str());
    rich_project::ClearWorkspace();
    OBJECT library;
    ReadDefectLibraryFile(&library, path.c_str());
    while (OBJECT_LINK* l = library.firstLink())
        delete l->target();
    VtFuzzDropPrintedText();
    return 0;
}
