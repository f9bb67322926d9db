// The planning project reader: directory, every stored figure, layer,
// defect, stored diamond, marking and marking panel, loaded over an open
// project through a scratch file; the workspace is emptied after each input.
#include "FuzzSeeds.h"

#include "RichProject.h"
#include "mainlib/EngineError.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VT_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_LSAN 1
#endif
#endif
#ifdef VT_LSAN
#include <sanitizer/lsan_interface.h>
#endif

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
    rich_project::WriteRichProject(OpenProjectPath());
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    rich_project::RegisterTypes();
    const std::string path = Scratch("seed");
    const std::string rich = rich_project::WriteRichProject(path);
    VtFuzzWriteSeed(dir, "rich-project", rich);
    std::remove(path.c_str());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = Scratch("input");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    // An object that a damaged file leaves linked to nothing stays alive as
    // the loader leaves it; faults, not such objects, are looked for.
#ifdef VT_LSAN
    __lsan_disable();
#endif
    try {
        LoadProjectFile(OpenProjectPath().c_str());
        LoadProjectFile(path.c_str());
    } catch (const _ErrorState&) {
        // A damaged record: reported, the open project kept.
    }
    rich_project::ClearWorkspace();
#ifdef VT_LSAN
    __lsan_enable();
#endif
    return 0;
}
