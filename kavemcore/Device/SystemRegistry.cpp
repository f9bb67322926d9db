#include "Device/SystemRegistry.h"

#include "Device/StationSettings.h"
#include "Diamond/MemoryStream.h"
#include "document/FileStream.h"
#include "document/Stream.h"
#include "glue_vc/Files.h"
#include "mainlib/Console.h"
#include "mainlib/Text.h"
#include "mainlib/ValueLists.h"
#include "platform/Paths.h"
#include "ui/Events.h"
#include "ui/Print.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kOldestTag[4] = {'E', 'T', '0', '\0'};
constexpr char kMagic[4] = {'S', 'Y', 'S', 'S'};
// Longer names match no row: they are passed over unread.
constexpr uint32_t kLongestName = 1024;

uint32_t TagValue(const char* tag)
{
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
}

// Reads and drops n bytes (a stream's skip may write instead).
void DiscardBytes(STREAM& stream, uint32_t n)
{
    char scratch[4096];
    while (n) {
        const uint32_t part = std::min<uint32_t>(n, sizeof scratch);
        stream.read(scratch, static_cast<int>(part));
        n -= part;
    }
}

const REGISTRY_ROW* RowByKey(const char* key)
{
    for (int i = 0; i < RegistryRowCount; ++i)
        if (std::strcmp(RegistryRows[i].key, key) == 0)
            return &RegistryRows[i];
    return nullptr;
}

struct READ_VALUE {
    const REGISTRY_ROW* row;
    std::vector<unsigned char> bytes;
};

}  // namespace

int SYSTEM_REGISTRY::getType() const
{
    return SYSTEM_REGISTRY_CODE;
}

int SYSTEM_REGISTRY::getSize(STREAM&)
{
    int size = 4 + 4;
    if (mode == 1)
        for (int i = 0; i < RegistryRowCount; ++i)
            size += 4 + static_cast<int>(std::strlen(RegistryRows[i].key)) + 1 + 4 + RegistryRows[i].size;
    return size;
}

void SYSTEM_REGISTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t count = ReadU32(stream);
    std::vector<READ_VALUE> values;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameLength = ReadU32(stream);
        const REGISTRY_ROW* row = nullptr;
        if (nameLength <= kLongestName) {
            std::string name(nameLength, '\0');
            if (nameLength)
                stream.read(name.data(), static_cast<int>(nameLength));
            row = RowByKey(name.c_str());  // up to the stored NUL
        } else {
            DiscardBytes(stream, nameLength);
        }
        const uint32_t size = ReadU32(stream);
        if (!row) {
            DiscardBytes(stream, size);
            continue;
        }
        const uint32_t taken = std::min<uint32_t>(size, static_cast<uint32_t>(row->size));
        if (!taken)
            continue;  // an empty value leaves its row alone
        READ_VALUE value{row, std::vector<unsigned char>(taken)};
        stream.read(value.bytes.data(), static_cast<int>(taken));
        DiscardBytes(stream, size - taken);
        values.push_back(std::move(value));
    }
    if (TagValue(tag) > TagValue(kOldestTag)) {
        // Every section belongs to the zoom system, the holders and the
        // project kinds, which keep their own state: all are passed over.
        int sections = 0;
        stream.readSectionSizes(sections, 0);
    }
    for (const READ_VALUE& value : values)
        std::memcpy(value.row->storage, value.bytes.data(), value.bytes.size());
    PhotoAveragingFrames = 0;
}

void SYSTEM_REGISTRY::write(STREAM& stream)
{
    stream.write(kOldestTag, 4);
    if (mode != 1) {
        WriteU32(stream, 0);
        return;
    }
    WriteU32(stream, static_cast<uint32_t>(RegistryRowCount));
    for (int i = 0; i < RegistryRowCount; ++i) {
        const REGISTRY_ROW& row = RegistryRows[i];
        const uint32_t length = static_cast<uint32_t>(std::strlen(row.key)) + 1;
        WriteU32(stream, length);
        stream.write(row.key, static_cast<int>(length));
        WriteU32(stream, static_cast<uint32_t>(row.size));
        stream.write(row.storage, row.size);
    }
}

const char* SYSTEM_REGISTRY::getTypeName() const
{
    return "SYSTEM_REGISTRY";
}

OBJECT* NewSystemRegistry()
{
    return new SYSTEM_REGISTRY(0);
}

int LoadSettingsFile(const char* path)
{
    const int fd = path ? OpenFileRead(path) : -1;
    if (fd < 0)
        return 0;
    int loaded = 0;
    try {
        FILE_STREAM stream(fd);
        char magic[5] = {};
        stream.read(magic, 4);
        if (EqualsNoCase(magic, "SYSS")) {
            SYSTEM_REGISTRY registry(1);
            registry.read(stream);
            loaded = 1;
        }
    } catch (const _ErrorState&) {
        loaded = 0;  // a damaged file: the values stay as they were
    }
    ::close(fd);
    return loaded;
}

int SaveSettingsFile(const char* path)
{
    if (!path)
        return 0;
    SYSTEM_REGISTRY registry(1);
    MEMORY_STREAM buffer(256);
    buffer.write(kMagic, 4);
    registry.write(buffer);
    const std::string native = platform::toNativePath(path);
    if (platform::hasDriveLetter(path) ||
        !platform::writeFileAtomic(native, std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size())))
        return 0;
    GetPrintFunction()("Registry was saving to '%s' file.\n", path);
    return 1;
}

int LoadSystemSettings(const char* path)
{
    return LoadSettingsFile(path);
}

int LoadSystemSettingsCommand(int argc, char** argv)
{
    const char* path = argv[1];
    if (std::strcmp(argv[1], "-p") == 0)
        path = argc > 2 ? GetScriptValue(argv[2]) : nullptr;
    if (!path || !LoadSystemSettings(path))
        GetPrintFunction()("Cannot load settings from file %s\n", path ? path : "");
    return 0;
}

int SetIntegerToRegistryCommand(int, char** argv)
{
    for (int i = 0; i < RegistryRowCount; ++i) {
        const REGISTRY_ROW& row = RegistryRows[i];
        if (StrCompareNoCase(row.displayName ? row.displayName : row.key, argv[1]) != 0)
            continue;
        if (row.size >= 4 && row.format && row.format[0] == 'i') {
            const int32_t value = std::atoi(argv[2]);
            std::memcpy(row.storage, &value, 4);
            RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        }
        return 0;
    }
    return 0;
}

namespace {

CommandBinding gBindings[] = {
    {"LoadSystemSettings", &LoadSystemSettingsCommand},
    {"SetIntegerToRegistry", &SetIntegerToRegistryCommand},
};

}  // namespace
