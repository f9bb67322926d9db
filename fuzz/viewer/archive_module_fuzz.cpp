// The compression module's Open over arbitrary files: the module is loaded
// from the program folder and each input is written to a file first.
#include "FuzzSeeds.h"

#include "platform/Library.h"
#include "viewer/gem/ArchiveContract.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Fetches the archive module's factory function once and uses it both to build the seed archives
// and to open each input. Both entry points do nothing when the factory is null. Bytes reach Open
// through a file in the temporary folder whose name ends in the process id, which keeps parallel
// runs apart.
CreateZipperProc Factory()
{
    static CreateZipperProc factory = [] {
        void* module = platform::loadLibraryFrom(VT_BIN_DIR, "Arcshim.dll");
        return reinterpret_cast<CreateZipperProc>(platform::findSymbol(module, "CreateZipper"));
    }();
    return factory;
}

std::string TempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + std::to_string(::getpid());
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    CreateZipperProc factory = Factory();
    if (!factory)
        return;
    IVitrelArchive* archive = factory();
    const std::string path = TempPath("seed-archive");
    const std::string image = "TITLE 02\1\0\0\0\0\0\0\0 project image";
    if (archive->Compress(image.data(), uint32_t(image.size()), "stone.vtr", path.c_str()))
        VtFuzzWriteSeed(dir, "archive", VtFuzzReadFile(path));
    if (archive->Compress("", 0, "empty.vtr", path.c_str()))
        VtFuzzWriteSeed(dir, "empty_member", VtFuzzReadFile(path));
    std::remove(path.c_str());
    archive->Release();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CreateZipperProc factory = Factory();
    if (!factory)
        return 0;
    // Made once per process, then split at its last slash below, since the folder and the file
    // name are passed as separate arguments.
    static const std::string path = TempPath("fuzz-archive");
    VtFuzzWriteSeed(path.substr(0, path.rfind('/')), path.substr(path.rfind('/') + 1), data, size);
    IVitrelArchive* archive = factory();
    // Touches the last byte that Size() promises behind Data(). The size is tested first because
    // an empty member has no index Size() - 1.
    if (archive->Open(path.c_str()) && archive->Size() > 0)
        (void)archive->Data()[archive->Size() - 1];
    archive->Release();
    return 0;
}
