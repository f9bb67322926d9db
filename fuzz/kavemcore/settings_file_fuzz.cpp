// The station's settings file: the input loaded as a settings file, the
// registry values put back afterwards.
#include "FuzzSeeds.h"

#include "mainlib/StationSettings.h"
#include "document/SystemRegistry.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every row, the read-only ones too.
std::vector<const REGISTRY_ROW*> AllRows()
{
    std::vector<const REGISTRY_ROW*> rows;
    for (int i = 0; i < RegistryRowCount; ++i)
        rows.push_back(&RegistryRows[i]);
    for (int i = 0; i < RegistryReadOnlyRowCount; ++i)
        rows.push_back(&RegistryReadOnlyRows[i]);
    return rows;
}

std::vector<unsigned char> SaveRows()
{
    std::vector<unsigned char> bytes;
    for (const REGISTRY_ROW* row : AllRows()) {
        const auto* p = static_cast<const unsigned char*>(row->storage);
        bytes.insert(bytes.end(), p, p + row->size);
    }
    return bytes;
}

void RestoreRows(const std::vector<unsigned char>& bytes)
{
    size_t at = 0;
    for (const REGISTRY_ROW* row : AllRows()) {
        std::memcpy(row->storage, bytes.data() + at, row->size);
        at += row->size;
    }
}

std::string ScratchFile()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/settings_fuzz_" + std::to_string(::getpid()) + ".sys";
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    const std::string path = ScratchFile();
    RegistryProcessors = 3;
    RegistryImageX = 2.5;
    if (SaveSettingsFile(path.c_str())) {
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::string bytes;
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
                bytes.append(buffer, n);
            std::fclose(f);
            VtFuzzWriteSeed(dir, "station", bytes);
        }
        std::remove(path.c_str());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = ScratchFile();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::vector<unsigned char> saved = SaveRows();
    LoadSettingsFile(path.c_str());
    RestoreRows(saved);
    std::remove(path.c_str());
    return 0;
}
