// The planning project reader: directory, every stored figure, layer,
// defect, stored diamond, marking, marking panel and defect demo, read
// from a file in memory. Each input starts from an empty workspace; one input in eight
// (picked by its bytes, so that an input always runs the same way) is
// read over a small open project instead. An input that does not load must
// leave the workspace as it was; one that loads replaces it, and the
// workspace is emptied again.
#include "FuzzSeeds.h"
#include "FuzzTerminal.h"

#include "DefectDemoProject.h"
#include "RichProject.h"
#include "mainlib/EngineError.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>
// The obsolete mmap flag MAP_FILE would rename the symbol map class in
// the sources compiled after this one.
#undef MAP_FILE

namespace {

// How often an input is read over the open project rather than over an
// empty workspace (a load over it costs the open project's read).
constexpr uint64_t kProjectReaderOverOpenEvery = 8;

// A file in memory, named through /proc: a disk file rewritten for every
// input makes the run wait on the disk.
struct MemoryFile {
    explicit MemoryFile(const char* name) : fd(::memfd_create(name, 0)), path("/proc/self/fd/" + std::to_string(fd)) {}

    bool fill(const void* data, size_t size) const
    {
        if (fd < 0 || ::ftruncate(fd, 0) != 0)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(data);
        for (size_t done = 0; done < size;) {
            const ssize_t put = ::pwrite(fd, bytes + done, size - done, off_t(done));
            if (put <= 0)
                return false;
            done += size_t(put);
        }
        return true;
    }

    int fd;
    std::string path;
};

const MemoryFile& OpenProject()
{
    static const MemoryFile file("fuzz-project-open");
    return file;
}

bool OverOpenProject(const uint8_t* data, size_t size)
{
    // FNV-1a over 8-byte words (the last one zero-padded), its high half
    // folded in: byte by byte, the pass over a large input took a tenth of
    // the target's time.
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, data + i, std::min<size_t>(8, size - i));
        hash = (hash ^ word) * 1099511628211ull;
    }
    hash ^= hash >> 32;
    return hash % kProjectReaderOverOpenEvery == 0;
}

// What a load that fails must leave as it was.
struct Workspace {
    std::vector<std::string> figures;
    size_t panels = 0;

    static Workspace now()
    {
        Workspace w;
        w.figures = rich_project::FigureNames();
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            ++w.panels;
        return w;
    }

    bool operator==(const Workspace&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A marking panel's pictures, once found, are loaded once for all inputs.
    VtFuzzUseBuildProgramFolder();
    SetPrintFunction(nullptr);
    rich_project::RegisterTypes();
    RegisterDefectDemoType();
    const std::string scratch = VtFuzzScratchFile("project-open", ".mmd");
    const std::string open = rich_project::WriteSmallProject(scratch);
    std::remove(scratch.c_str());
    if (open.empty() || !OpenProject().fill(open.data(), open.size())) {
        std::fprintf(stderr, "the open project could not be made\n");
        std::abort();
    }
    std::atexit([] { rich_project::ClearWorkspace(); });
    return 0;
}

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    rich_project::RegisterTypes();
    RegisterDefectDemoType();
    const std::string path = VtFuzzScratchFile("project-seed", ".mmd");
    // One object of every stored kind, with one stored diamond: inputs grow
    // from the largest seed, and a reader's time goes with the input's size.
    VtFuzzWriteSeed(dir, "rich-project", rich_project::WriteRichProject(path, true));
    VtFuzzWriteSeed(dir, "small-project", rich_project::WriteSmallProject(path));
    // The brilliant's sides are cut again for every stored diamond read:
    // inputs grown from a cube stone run several times faster.
    auto* cube = new USERDIAMOND();
    cube->setSourcePolyhedron(vt_test::MakeCube(1.0), true);
    VtFuzzWriteSeed(dir, "small-project-of-a-cube-stone", rich_project::WriteSmallProject(path, cube));
    // A defect demo with its cube model.
    VtFuzzWriteSeed(dir, "defect-demo-project", defect_demo_project::WriteDemoProject(path));
    std::remove(path.c_str());
    // The planning sample the build writes: two roughs, an inclusion, a
    // program and a marking panel per rough.
    const std::string planning = VtFuzzReadFile(std::string(VT_BIN_DIR) + "/../samples/Planning.mmd");
    if (!planning.empty())
        VtFuzzWriteSeed(dir, "planning-sample", planning);
    // The scanned sample: a scanned stone's models on a marking panel.
    const std::string scanned = VtFuzzReadFile(std::string(VT_BIN_DIR) + "/../samples/Scanned.mmd");
    if (!scanned.empty())
        VtFuzzWriteSeed(dir, "scanned-sample", scanned);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemoryFile input("fuzz-project-input");
    if (!input.fill(data, size))
        return 0;
    const bool overOpen = OverOpenProject(data, size);
    if (overOpen && !LoadProjectFile(OpenProject().path.c_str())) {
        std::fprintf(stderr, "the open project did not load\n");
        std::abort();
    }
    const Workspace before = Workspace::now();
    bool replaced = false;
    try {
        replaced = LoadProjectFile(input.path.c_str()) != 0;
    } catch (const _ErrorState&) {
        // A damaged record: reported, the workspace kept.
    }
    if (!replaced && !(Workspace::now() == before)) {
        std::fprintf(stderr, "a project that did not load changed the workspace\n");
        std::abort();
    }
    if (replaced || overOpen)
        rich_project::ClearWorkspace();
    VtFuzzDropPrintedText();
    return 0;
}
