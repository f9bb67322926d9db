/*
 * Loads a project file into memory, walks its directory and remembers the first named-value
 * record, from which doubles are then read by name. Each constructor fills the buffer and then
 * runs locate, which scans the directory and checks the record. Entries and values are pointers
 * into that buffer, not copies, so they hold only while it lives. A missing file, a foreign header
 * or a damaged record leaves no record set, and GetDoubles then answers false.
 */
#include "viewer/gem/ProjectFileProbe.h"

#include "viewer/gem/VitrelStream.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

uint32_t Word(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct NamedValue {
    const char* name;
    const uint8_t* data;
    uint32_t size;
};

// The named values of a record, or false when any of them does not fit.
bool ParseNamedValues(const uint8_t* record, size_t size, std::vector<NamedValue>& values)
{
    if (size < 8)
        return false;
    // The record's first word is skipped; the count is the second and the values start at byte 8.
    const uint32_t count = Word(record + 4);
    // Every value needs at least 9 bytes (two words and the zero byte).
    if (count > (size - 8) / 9)
        return false;
    size_t at = 8;
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes size, so size - at cannot wrap; each length is compared with that
        // remainder before at moves on.
        if (size - at < 4)
            return false;
        const uint32_t length = Word(record + at);
        at += 4;
        if (length == 0 || length > size - at)
            return false;
        const char* name = reinterpret_cast<const char*>(record + at);
        // length includes the zero byte. Without one inside it, the later name comparison would
        // run on into the data.
        if (!std::memchr(name, 0, length))
            return false;
        at += length;
        if (size - at < 4)
            return false;
        const uint32_t dataSize = Word(record + at);
        at += 4;
        if (dataSize > size - at)
            return false;
        // Values found before a failure stay in the list, so it may be used only when the answer
        // is true.
        values.push_back({name, record + at, dataSize});
        at += dataSize;
    }
    return true;
}

}  // namespace

std::unique_ptr<std::vector<uint8_t>> ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    std::unique_ptr<std::vector<uint8_t>> bytes;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // An empty file gives null, like one that cannot be opened or read in full.
    if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        auto read = std::make_unique<std::vector<uint8_t>>(size_t(length));
        if (std::fread(read->data(), 1, read->size(), file) == read->size())
            bytes = std::move(read);
    }
    std::fclose(file);
    return bytes;
}

int ScanProjectDirectory(std::vector<ProbeEntry>* list, const uint8_t* buffer, size_t size)
{
    if (!buffer || size < 16 || std::memcmp(buffer, "TITLE 02", 8) != 0)
        return 0;
    const uint32_t n = Word(buffer + 8);
    if (n == 0)
        return 0;
    // The header takes one 16-byte slot and each entry another: 64 bytes hold at most 64 / 16 - 1
    // = 3 entries. The size test above keeps the subtraction from wrapping.
    if (n > size / 16 - 1) {
        GemLog("Project probe: directory of " + std::to_string(n) + " entries does not fit the file");
        return 0;
    }
    const int64_t base = 16 * (int64_t(n) + 1);
    // Stored offsets are moved so that entry 0 starts right after the directory. With n = 2, base
    // is 48; if entry 0 stores 1000, shift is -952 and a stored 1100 becomes 148.
    const int64_t shift = base - int64_t(Word(buffer + 16));
    std::vector<ProbeEntry> found;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t* entry = buffer + 16 * (i + 1);
        const int64_t offset = int64_t(Word(entry)) + shift;
        const uint32_t type = Word(entry + 8);
        const uint32_t entrySize = Word(entry + 12);
        if (entrySize == 0)
            continue;
        // entrySize is compared with size first, or size - entrySize could wrap to a huge value.
        if (offset < base || entrySize > size || offset > int64_t(size - entrySize)) {
            GemLog("Project probe: directory entry " + std::to_string(i) + " reaches past the file");
            // One bad entry rejects the whole directory; found is separate, so the caller's list
            // is still untouched.
            return 0;
        }
        found.push_back({int32_t(type), int32_t(entrySize), buffer + offset, int32_t(i)});
    }
    if (list)
        list->insert(list->end(), found.begin(), found.end());
    return int(found.size());
}

ProjectFileProbe::ProjectFileProbe(const std::string& path) : buffer_(ReadWholeFile(path))
{
    locate();
}

ProjectFileProbe::ProjectFileProbe(std::vector<uint8_t> bytes)
    : buffer_(std::make_unique<std::vector<uint8_t>>(std::move(bytes)))
{
    locate();
}

void ProjectFileProbe::locate()
{
    if (!buffer_)
        return;
    std::vector<ProbeEntry> entries;
    ScanProjectDirectory(&entries, buffer_->data(), buffer_->size());
    for (const ProbeEntry& entry : entries) {
        if (entry.type != NAMED_VALUES_RECORD_TYPE)
            continue;
        std::vector<NamedValue> values;
        if (ParseNamedValues(entry.data, size_t(entry.size), values)) {
            record_ = entry.data;
            recordSize_ = size_t(entry.size);
        } else {
            GemLog("Project probe: the named-value record is damaged; no export basis");
        }
        // Only the first record of this type counts, even if it is damaged.
        return;
    }
}

bool ProjectFileProbe::GetDoubles(const char* name, int count, double* out) const
{
    if (!record_ || !name || !out)
        return false;
    std::vector<NamedValue> values;
    if (!ParseNamedValues(record_, recordSize_, values))
        return false;
    for (const NamedValue& value : values) {
        if (::strcasecmp(value.name, name) != 0)
            continue;
        // Copies whole doubles only: 20 bytes with a count of 3 fill out[0] and out[1]. memcpy is
        // used because the data may be unaligned. If a name occurs twice, the later value
        // overwrites the earlier.
        for (int k = 0; k < count && value.size >= 8u * (unsigned(k) + 1); ++k)
            std::memcpy(&out[k], value.data + 8 * k, 8);
    }
    // True means the record was readable, not that the name was found; elements not filled keep
    // the caller's values, so set defaults in out beforehand.
    return true;
}
