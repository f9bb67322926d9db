// The station's settings file: the input loaded as a settings file, with
// the zoom system's, the camera geometry's and the rough classification's
// sections, the state put back afterwards; and the record after the magic
// read by the export basis reader.
#include "FuzzSeeds.h"

#include "mainlib/StationSettings.h"
#include "document/SystemRegistry.h"
#include "Device/CameraGeometry.h"
#include "Device/DrawLineTemplate.h"
#include "Device/StationTables.h"
#include "Device/StationBasis.h"
#include "document/MemoryStream.h"
#include "mainlib/EngineError.h"
#include "Diamond/RoughClassificationSection.h"
#include "Photo/ZoomSettingsFile.h"
#include "glue_vc/Print.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every row, the read-only ones too.
std::vector<const REGISTRY_ROW*> AllRows()
{
    // SaveRows and RestoreRows both walk this order, the ordinary rows first and then the
    // read-only ones. The saved bytes carry no names, so the order is what matches bytes to rows.
    std::vector<const REGISTRY_ROW*> rows;
    for (int i = 0; i < RegistryRowCount; ++i)
        rows.push_back(&RegistryRows[i]);
    for (int i = 0; i < RegistryReadOnlyRowCount; ++i)
        rows.push_back(&RegistryReadOnlyRows[i]);
    return rows;
}

// Joins the raw storage of the rows without names or sizes. Rows of 4 and 8 bytes give 12 bytes,
// the second starting at offset 4.
std::vector<unsigned char> SaveRows()
{
    std::vector<unsigned char> bytes;
    for (const REGISTRY_ROW* row : AllRows()) {
        const auto* p = static_cast<const unsigned char*>(row->storage);
        bytes.insert(bytes.end(), p, p + row->size);
    }
    return bytes;
}

// Expects a buffer made by SaveRows from the same tables, because offsets are recomputed from the
// row sizes.
void RestoreRows(const std::vector<unsigned char>& bytes)
{
    size_t at = 0;
    for (const REGISTRY_ROW* row : AllRows()) {
        std::memcpy(row->storage, bytes.data() + at, row->size);
        at += row->size;
    }
}

// The process id keeps parallel runs apart and the kind keeps the input and the state snapshot
// apart. An unset or empty TMPDIR falls back to /tmp, so "state" in process 42 gives
// /tmp/settings_fuzz_state42.sys.
std::string ScratchFile(const char* kind = "input")
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/settings_fuzz_" + kind + std::to_string(::getpid()) + ".sys";
}

void SettingsFuzzRegister()
{
    RegisterZoomSettingsSections();
    RegisterCameraGeometrySection();
    RegisterRoughClassificationSection();
}

// A file that cannot be opened gives an empty string.
std::string SettingsFuzzBytes(const std::string& path)
{
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
            bytes.append(buffer, n);
        std::fclose(f);
    }
    return bytes;
}

// The same record with only sections 1 to n (an older file).
std::string SettingsFuzzOlder(const std::string& file, int n)
{
    // Copies the bytes because the lengths before a word can leave it unaligned.
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    // The entry count is at offset 8 and the entries start at 12. Each holds two blocks with a
    // 4-byte length in front, so blocks of 5 and 8 bytes advance by 4 + 5 + 4 + 8 = 21.
    size_t at = 12;
    for (uint32_t i = 0, count = u32(8); i < count; ++i) {
        at += 4 + u32(at);
        at += 4 + u32(at);
    }
    const size_t header = at;
    // After the entries come one word and 44 sizes of 4 bytes, so section data starts 180 bytes
    // past the header. Sizes and data run from section 44 down to 1; for n = 22 the loop skips the
    // data of sections 44 to 23.
    size_t data = header + 4 + 4 * 44;
    for (int section = 44; section > n; --section)
        data += u32(header + 4 + 4 * (44 - section));
    std::string out = file.substr(0, header);
    // The upper half holds the section count: n = 22 gives 0x00163256.
    const uint32_t word = (static_cast<uint32_t>(n) << 16) + 0x3256;
    out.append(reinterpret_cast<const char*>(&word), 4);
    // Keeps the last n sizes, which belong to sections n to 1; for n = 22 these are the last 88
    // bytes of the size table.
    out += file.substr(header + 4 + 4 * (44 - n), 4 * n);
    out += file.substr(data);
    return out;
}

}  // namespace

void VtFuzzWriteSeeds(const std::string& dir)
{
    SettingsFuzzRegister();
    const std::string path = ScratchFile();
    RegistryProcessors = 3;
    RegistryImageX = 2.5;
    // One draw-line template with a line in the template list.
    auto templ = std::make_unique<DRAW_LINE_TEMPLATE>();
    templ->setName("Seed lines");
    templ->flags[0] = 1u << 3;
    templ->lines.emplace_back();
    templ->lines.back().kind = 108;
    templ->lines.back().targetKind = 1;
    // The template must be filled in before this move. It is in the tables only for the save and
    // is popped whether or not the save succeeds.
    GetStationTables().templates.push_back(std::move(templ));
    const bool saved = SaveSettingsFile(path.c_str()) != 0;
    GetStationTables().templates.pop_back();
    if (saved) {
        const std::string bytes = SettingsFuzzBytes(path);
        VtFuzzWriteSeed(dir, "station", bytes);
        VtFuzzWriteSeed(dir, "station_22", SettingsFuzzOlder(bytes, 22));
        VtFuzzWriteSeed(dir, "station_13", SettingsFuzzOlder(bytes, 13));
        std::string plain = SettingsFuzzOlder(bytes, 0);
        plain[6] = '0';  // "ET0": the named entries only
        // With n = 0 no sizes are kept, so the section word ends the record when the file ends
        // with its section data; the cut removes those four bytes.
        VtFuzzWriteSeed(dir, "station_et0", plain.substr(0, plain.size() - 4));
        std::remove(path.c_str());
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = ScratchFile();
    // Runs once, before the first input is loaded, so the snapshot holds the untouched state.
    // Registration comes first so that the extra sections are known to the save.
    static const std::string saved = [] {
        SettingsFuzzRegister();
        const std::string snapshot = ScratchFile("state");
        SaveSettingsFile(snapshot.c_str());
        return snapshot;
    }();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::vector<unsigned char> savedRows = SaveRows();
    if (LoadSettingsFile(path.c_str()))
        LoadSettingsFile(saved.c_str());
    // Done last and whatever the load returned, so the rows get back their bytes even after a
    // partial load or the reload of the snapshot.
    RestoreRows(savedRows);
    // The export basis reader takes the record after the magic.
    if (size > 4) {
        // The size check above keeps this subtraction from wrapping; an input of 10 bytes gives a
        // record of 6.
        MEMORY_STREAM record(size - 4);
        record.write(data + 4, static_cast<int>(size - 4));
        ExportBasis basis;
        try {
            basis.read(record);
        } catch (const _ErrorState&) {
        }
    }
    std::remove(path.c_str());
    return 0;
}
