#pragma once
// Bytes of older ("TITLE 01") project files, built by hand for the tests
// and fuzz seeds of the older reader: records of figures (crystals),
// group defects, layers and action windows, and the whole file from its
// entries in file order.

#include "Geometry/numeric/streams/RecordBytes.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "document/OldProjectFile.h"

#include <cstdint>
#include <string>
#include <vector>

namespace old_project_bytes {

inline std::string U32(uint32_t v)
{
    unsigned char b[4];
    StoreLE32(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

inline std::string F64(double v)
{
    unsigned char b[8];
    StoreLEDouble(b, v);
    return std::string(reinterpret_cast<char*>(b), 8);
}

inline std::string Str(const std::string& s)
{
    return U32(uint32_t(s.size())) + s;
}

inline std::string Placement(const BASIS& b)
{
    unsigned char r[BASIS_RECORD_SIZE];
    StoreBasisRecord(r, b);
    return std::string(reinterpret_cast<char*>(r), BASIS_RECORD_SIZE);
}

inline BASIS Shifted(double x, double y, double z)
{
    BASIS b;
    b.shift = DEVORU(x, y, z);
    return b;
}

// A crystal figure record; with a tag above "FE01" the colour fields.
inline std::string Crystal(const char* tag, const std::string& name, const BASIS& placement, int colour = 0,
                    const std::vector<uint16_t>& sideColours = {})
{
    std::string r = std::string(tag, 4) + Str(name) + U32(7) + U32(8) + Placement(placement);
    if (TagValue(tag) > TagValue("FE01")) {
        r += U32(uint32_t(colour)) + U32(uint32_t(sideColours.size()));
        for (uint16_t c : sideColours)
            r += std::string{char(c & 0xFF), char(c >> 8)};
    }
    r += U32(0);
    for (int k = 0; k < 8; ++k)
        r += F64(1.0);
    return r;
}

inline std::string Defect(const std::string& name, const std::vector<DEVORU>& points)
{
    std::string r = "GD01" + Str(name) + std::string{char(11), char(12), char(13), char(14)} +
                    Placement(Shifted(0, 0, 0.5)) + U32(uint32_t(points.size()));
    for (const DEVORU& p : points)
        r += F64(p.x) + F64(p.y) + F64(p.z);
    return r;
}

inline std::string LayerRecord(const std::string& name)
{
    return "LA01" + Str(name) + F64(0) + F64(0) + F64(1) + F64(-0.1) + F64(0) + F64(0) + F64(-1) + F64(-0.1);
}

inline std::string Action(const char* tag, const std::string& title)
{
    std::string r(tag, 4);
    if (std::string(tag, 4) == "CN01")
        r += U32(5) + U32(300) + U32(200) + Placement(BASIS()) + Str("sphere") + "XX01";
    return r + U32(10) + U32(20) + U32(110) + U32(220) + Str(title);
}

struct OldEntry {
    uint32_t type;
    std::string record;
    std::vector<OLD_PROJECT_LINK> links = {};
    int64_t sizeChange = 0;  // stored size minus the record's bytes
};

// Entries in file order; records follow the directory.
inline std::string OldProject(const std::vector<OldEntry>& entries, const char* magic = "TITLE 01")
{
    uint32_t at = 16;
    for (const OldEntry& e : entries)
        at += 20 + 8 * uint32_t(e.links.size());
    std::string directory, records;
    for (const OldEntry& e : entries) {
        directory += U32(at + uint32_t(records.size())) + U32(0) + U32(e.type) +
                     U32(uint32_t(int64_t(e.record.size()) + e.sizeChange)) + U32(uint32_t(e.links.size()));
        for (const OLD_PROJECT_LINK& l : e.links)
            directory += U32(l.kind) + U32(l.entry);
        records += e.record;
    }
    return std::string(magic, 8) + U32(uint32_t(entries.size())) + U32(0) + directory + records;
}

// A defect library entry: tag, name and, for "GDS1", a defect record.
inline std::string LibraryEntry(const char* tag, const std::string& name, const std::string& defect = "")
{
    return std::string(tag, 4) + Str(name) + defect;
}

// A library of a defect and an entry without one.
inline std::string SampleDefectLibrary()
{
    return OldProject({
        {0x0E80, LibraryEntry("GDS1", "cloud", Defect("spot", {DEVORU(1, 2, 3), DEVORU(0, 0, 1)}))},
        {0x0E80, LibraryEntry("LIB1", "empty")},
    });
}

// A project of every record kind the reader knows: a crystal with a layer
// and a defect, an action window with its control, and a panel position.
inline std::string SampleOldProject()
{
    return OldProject({
        {OCTAHEDRON_ENTRY_TYPE, Crystal("FE02", "crystal", Shifted(1, 0, 0), 77, {5, 6})},
        {OBJECT_LAYER_TYPE, LayerRecord("slab"), {{2, 5}}},
        {GROUP_DEFECT_TYPE, Defect("spot", {DEVORU(1, 2, 3)}), {{2, 5}}},
        {0x0B01, Action("CN01", "view"), {{3, 1}}},
        {0x0425, "CT01" + U32(1) + U32(2) + U32(3) + U32(96)},
    });
}

}  // namespace old_project_bytes
