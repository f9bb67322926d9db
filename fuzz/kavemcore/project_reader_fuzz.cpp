// The planning project reader: directory, every stored figure, layer,
// defect, stored diamond, marking and marking panel, loaded over an open
// project through a scratch file. An input that does not load must leave
// the open project as it was; one that loads replaces it, and the open
// project is loaded again before the next input.
#include "FuzzSeeds.h"

#include "RichProject.h"
#include "mainlib/EngineError.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::string Scratch(const char* what)
{
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz-project-" + what + "-" + std::to_string(getpid()) +
           ".mmd";
}

const std::string& OpenProjectPath()
{
    static const std::string path = Scratch("open");
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SetPrintFunction(nullptr);
    rich_project::RegisterTypes();
    rich_project::WriteSmallProject(OpenProjectPath());
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    rich_project::RegisterTypes();
    const std::string path = Scratch("seed");
    const std::string rich = rich_project::WriteRichProject(path);
    VtFuzzWriteSeed(dir, "rich-project", rich);
    VtFuzzWriteSeed(dir, "small-project", rich_project::WriteSmallProject(path));
    std::remove(path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The input is a file in memory, named through /proc: a disk file
    // rewritten for every input makes the run wait on the disk.
    static const int input = ::memfd_create("fuzz-project-input", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(input);
    static bool open = false;
    static std::vector<std::string> openFigures;
    if (input < 0 || ::ftruncate(input, 0) != 0) return 0;
    for (size_t done = 0; done < size;) {
        const ssize_t put = ::pwrite(input, data + done, size - done, off_t(done));
        if (put <= 0) return 0;
        done += size_t(put);
    }
    // Seed writers in the same process empty the workspace too.
    if (!open || rich_project::FigureNames() != openFigures) {
        static const int cleared = std::atexit([] { rich_project::ClearWorkspace(); });
        (void)cleared;
        rich_project::ClearWorkspace();
        LoadProjectFile(OpenProjectPath().c_str());
        openFigures = rich_project::FigureNames();
        open = true;
    }
    bool replaced = false;
    try {
        replaced = LoadProjectFile(path.c_str()) != 0;
    } catch (const _ErrorState&) {
        // A damaged record: reported, the open project kept.
    }
    if (replaced) {
        rich_project::ClearWorkspace();
        open = false;
    } else if (rich_project::FigureNames() != openFigures) {
        std::fprintf(stderr, "a project that did not load changed the open one\n");
        std::abort();
    }
    return 0;
}
