// The version byte file "Vitrel.pvn", read from the current folder as the
// viewer reads it at start.
#include "FuzzSeeds.h"

#include "viewer/shell/Version.h"

#include <cstdint>
#include <filesystem>
#include <string>

void VtFuzzWriteSeeds(const std::string& dir)
{
    VtFuzzWriteSeed(dir, "patch-7", std::string("\x07", 1));
    VtFuzzWriteSeed(dir, "empty", std::string());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path p = VtFuzzScratchFile("version", ".d");
        std::filesystem::create_directories(p);
        return p;
    }();
    const std::filesystem::path previous = std::filesystem::current_path();
    if (!VtFuzzWriteScratch((folder / "Vitrel.pvn").string(), data, size))
        return 0;
    std::filesystem::current_path(folder);
    SetViewerVersion(VIEWER_VERSION_DEFAULT);
    const bool read = ReadVersionPatch();
    const uint32_t version = GetViewerVersion();
    // The patch byte is the file's first byte, the rest of the version stays.
    if (read != (size > 0 && size <= 4096) || (version & ~0xFFu) != (VIEWER_VERSION_DEFAULT & ~0xFFu) ||
        (read && (version & 0xFFu) != data[0]))
        __builtin_trap();
    (void)VersionText();
    std::filesystem::current_path(previous);
    return 0;
}
