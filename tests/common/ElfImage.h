#pragma once
// A small little-endian ELF image (32 or 64 bits) with named sections,
// enough for readers of section contents: the file header, the sections'
// bytes, the section-name table and the section header table at the end.

#include <cstdint>
#include <string>
#include <vector>

namespace vt_test {

struct ElfSection {
    std::string name;
    std::vector<unsigned char> bytes;
    uint32_t type = 1;  // program bits
};

inline void PutWord(std::vector<unsigned char>& out, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline std::vector<unsigned char> MakeElfImage(std::vector<ElfSection> sections, bool is64 = true)
{
    const int headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40, width = is64 ? 8 : 4;
    // Section 0 is the null section; the name table comes last.
    std::string names(1, '\0');
    std::vector<uint32_t> nameOffsets;
    sections.push_back({".shstrtab", {}, 3});
    for (const ElfSection& s : sections) {
        nameOffsets.push_back(static_cast<uint32_t>(names.size()));
        names += s.name;
        names += '\0';
    }
    sections.back().bytes.assign(names.begin(), names.end());

    std::vector<unsigned char> out(headerSize, 0);
    std::vector<uint64_t> offsets;
    for (const ElfSection& s : sections) {
        offsets.push_back(out.size());
        out.insert(out.end(), s.bytes.begin(), s.bytes.end());
    }
    while (out.size() % 8)
        out.push_back(0);
    const uint64_t table = out.size();
    out.resize(out.size() + entrySize * (sections.size() + 1), 0);
    for (size_t i = 0; i < sections.size(); ++i) {
        const size_t at = table + entrySize * (i + 1);
        PutWord(out, at, nameOffsets[i], 4);
        PutWord(out, at + 4, sections[i].type, 4);
        PutWord(out, at + (is64 ? 24 : 16), offsets[i], width);
        PutWord(out, at + (is64 ? 32 : 20), sections[i].bytes.size(), width);
    }
    const unsigned char ident[8] = {0x7F, 'E', 'L', 'F', static_cast<unsigned char>(is64 ? 2 : 1), 1, 1, 0};
    std::copy(ident, ident + 8, out.begin());
    PutWord(out, 16, 3, 2);  // a shared object
    PutWord(out, is64 ? 0x28 : 0x20, table, width);
    PutWord(out, is64 ? 0x34 : 0x28, headerSize, 2);
    PutWord(out, is64 ? 0x3A : 0x2E, entrySize, 2);
    PutWord(out, is64 ? 0x3C : 0x30, sections.size() + 1, 2);
    PutWord(out, is64 ? 0x3E : 0x32, sections.size(), 2);
    return out;
}

// The version record's bytes: "VTVERSN1" and four little-endian words.
inline std::vector<unsigned char> VersionRecordBytes(uint16_t major, uint16_t minor, uint16_t build,
                                                     uint16_t revision)
{
    std::vector<unsigned char> bytes = {'V', 'T', 'V', 'E', 'R', 'S', 'N', '1'};
    for (uint16_t w : {major, minor, build, revision}) {
        bytes.push_back(static_cast<unsigned char>(w));
        bytes.push_back(static_cast<unsigned char>(w >> 8));
    }
    return bytes;
}

}  // namespace vt_test
