// The reader of the import from another scanner: the export basis of a
// project file's station settings record (every block's name and data
// length checked against the record), read from a file in memory; the
// project itself is not opened, the open project stays as it was.
#include "FuzzSeeds.h"

#include "Device/StationBasis.h"
#include "devoru/Devoru.h"
#include "document/Project.h"
#include "document/SystemRegistry.h"
#include "glue_vc/Print.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input as a file in /proc, rewritten for every input.
struct ScannerImportFile {
    ScannerImportFile() : fd(::memfd_create("fuzz-scanner-import", 0)), path("/proc/self/fd/" + std::to_string(fd)) {}

    bool fill(const uint8_t* data, size_t size) const
    {
        if (fd < 0 || ::ftruncate(fd, 0) != 0)
            return false;
        for (size_t done = 0; done < size;) {
            const ssize_t put = ::pwrite(fd, data + done, size - done, off_t(done));
            if (put <= 0)
                return false;
            done += size_t(put);
        }
        return true;
    }

    int fd;
    std::string path;
};

// A project of one station settings record whose export basis is values.
std::string ScannerImportProject(const double (&values)[6])
{
    double* setting = static_cast<double*>(RegistryValue("Export basis"));
    double saved[6] = {};
    std::memcpy(saved, setting, sizeof saved);
    std::memcpy(setting, values, sizeof saved);
    const std::string path = VtFuzzScratchFile("scanner-import-seed", ".mmd");
    OBJECT holder;
    auto* registry = new SYSTEM_REGISTRY(0);
    LinkObjects(&holder, registry);
    const bool saved_ok = SaveProjectObjectsAs(&holder, path.c_str(), 0);
    delete registry;
    std::memcpy(setting, saved, sizeof saved);
    const std::string bytes = saved_ok ? VtFuzzReadFile(path) : std::string();
    std::remove(path.c_str());
    return bytes;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    SetPrintFunction(nullptr);
    const double turned[6] = {30, -10, 5, 1.5, -2, 0.25};
    const std::string withBasis = ScannerImportProject(turned);
    if (!withBasis.empty())
        VtFuzzWriteSeed(dir, "project-with-export-basis", withBasis);
    const double identity[6] = {};
    const std::string plain = ScannerImportProject(identity);
    if (!plain.empty())
        VtFuzzWriteSeed(dir, "project-with-identity-basis", plain);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScannerImportFile input;
    SetPrintFunction(nullptr);
    if (!input.fill(data, size))
        return 0;
    BASIS basis;
    if (ReadProjectExportBasis(input.path.c_str(), basis)) {
        // A basis read is a rotation (unit spin) of scale 1.
        const double n = basis.spin.w * basis.spin.w + basis.spin.x * basis.spin.x + basis.spin.y * basis.spin.y +
                         basis.spin.z * basis.spin.z;
        if (basis.scale != 1 || (std::isfinite(n) && std::fabs(n - 1) > 1e-6)) {
            std::fprintf(stderr, "an export basis of scale %g, spin norm %g\n", basis.scale, n);
            std::abort();
        }
    }
    return 0;
}
