/*
 * Loads and saves the program settings as one record: a tag, named entries, then numbered sections
 * stored highest first. Entries belong to registry rows or to registered owners; sections belong
 * to owners, or are kept as raw bytes and written back. Reading stages rows and kept sections and
 * stores them only after the whole record has been read, while owners get beginRead and then
 * commit or abandon. The file functions put a four-byte magic in front of the record, and console
 * commands and the object type table give access to them.
 */
#include "document/SystemRegistry.h"

#include "mainlib/StationSettings.h"
#include "document/MemoryStream.h"
#include "mainlib/FileStream.h"
#include "mainlib/Stream.h"
#include "document/TypeRegistry.h"
#include "document/ObjectNames.h"
#include "document/VersionObjects.h"
#include "glue_vc/Files.h"
#include "glue_vc/ScopeGuards.h"
#include "mainlib/Console.h"
#include "mainlib/DiagnosticCommands.h"
#include "glue_vc/Text.h"
#include "mainlib/ValueLists.h"
#include "platform/Paths.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"

#include <algorithm>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kOldestTag[4] = {'E', 'T', '0', '\0'};
constexpr char kMagic[4] = {'S', 'Y', 'S', 'S'};
// Longer names match no row: they are passed over unread.
constexpr uint32_t kLongestName = 1024;

// The first character lands in the lowest byte, so tags that differ only in their digit compare by
// it: "ET0" gives 0x00305445 and "ET1" gives 0x00315445.
uint32_t TagValue(const char* tag)
{
    return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
           uint32_t(uint8_t(tag[3])) << 24;
}


// What a file of fewer sections than `below` sets: bits joined into an
// int, or an int or a double stored at an index of the row.
struct OLD_FILE_RULE {
    int below;
    const char* key;
    enum { BITS, INT, DOUBLE } kind;
    int index;
    double value;
};

// A file gets each rule whose bound is above its section count. With 41 sections it gets the 43
// rule and both 42 rules, but not the 41 rule, since 41 is not below 41.
const OLD_FILE_RULE kOldFileRules[] = {
    {43, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x800000},
    {42, "Stone offset", OLD_FILE_RULE::DOUBLE, 2, 0.0015},
    {42, "Stone offset", OLD_FILE_RULE::DOUBLE, 3, 0.25},
    {41, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x400000},
    {40, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x100000},
    {39, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x10000},
    {38, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x8},
    {37, "Density", OLD_FILE_RULE::DOUBLE, 0, 3.51524},
    {33, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x800},
    {32, "Laser Drawing Mode", OLD_FILE_RULE::INT, 0, 3},
    {30, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x400},
    {29, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x200},
    {28, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x100},
    {27, "Simplyfication", OLD_FILE_RULE::INT, 0, 1},
    {26, "__Binary2", OLD_FILE_RULE::BITS, 0, 0x4},
    {21, "__Binary", OLD_FILE_RULE::BITS, 0, 0x20000000},
    {20, "PostProcessVers", OLD_FILE_RULE::INT, 0, 1},
    {15, "__Binary", OLD_FILE_RULE::BITS, 0, 0x1800},
};

// The registry values a file of n sections lacks.
void ApplyOldFileRules(int n)
{
    // The rules write straight into registry storage, so they must run after the file's own rows
    // are stored, or those rows would overwrite them.
    for (const OLD_FILE_RULE& rule : kOldFileRules) {
        if (n >= rule.below)
            continue;
        void* storage = RegistryValue(rule.key);
        if (rule.kind == OLD_FILE_RULE::DOUBLE) {
            // The index counts elements of the rule's type, not bytes: index 2 of a double row is
            // at byte 16.
            static_cast<double*>(storage)[rule.index] = rule.value;
        } else {
            int32_t* word = static_cast<int32_t*>(storage) + rule.index;
            const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(rule.value));
            *word = rule.kind == OLD_FILE_RULE::BITS ? (*word | value) : value;
        }
    }
    // The left-side model building of files older than 18 sections.
    if (n < 18 && GetLoadLeftSideModelBuilding())
        *static_cast<int32_t*>(RegistryValue("__Binary")) |= 0x400000;
}

// The staged image of one registry row, held back until the record has been read to its end.
struct READ_VALUE {
    const REGISTRY_ROW* row;
    std::vector<unsigned char> bytes;
};

constexpr char kNewestTag[4] = {'E', 'T', '1', '\0'};

int gSettingsWriteMode = 1;

std::vector<SETTINGS_SECTIONS*>& SectionOwners()
{
    // Never deleted, and built on first use, so owners can register or unregister during static
    // construction and destruction in any order.
    static auto* owners = new std::vector<SETTINGS_SECTIONS*>;
    return *owners;
}

SETTINGS_SECTIONS* OwnerOfSection(int number)
{
    // If two owners claim the same number, the one registered first gets the section.
    for (SETTINGS_SECTIONS* owner : SectionOwners())
        if (owner->ownsSection(number))
            return owner;
    return nullptr;
}

// The bytes of the sections no owner keeps, as the last file gave them.
std::vector<unsigned char>& KeptSection(int number)
{
    // Indexed by section number from 1, hence the extra element; slot 0 is unused. The values set
    // here are what write gives out for these sections until a file supplies its own.
    static auto* kept = [] {
        auto* sections = new std::vector<std::vector<unsigned char>>(SETTINGS_SECTION_COUNT + 1);
        (*sections)[3].assign(32, 0);                        // photo frame settings: absent
        (*sections)[24] = {0x56, 0x32, 0, 0};                // an empty nested header
        (*sections)[36].assign(4, 0);
        return sections;
    }();
    return (*kept)[number];
}

}  // namespace

std::vector<unsigned char> ReadSettingsBlock(STREAM& stream, uint32_t n)
{
    std::vector<unsigned char> bytes;
    // The buffer grows by at most 64 KB ahead of the data, so a false length in a damaged file
    // does not claim all its memory before the stream runs out.
    while (bytes.size() < n) {
        const size_t at = bytes.size();
        const size_t part = std::min<size_t>(n - at, 65536);
        bytes.resize(at + part);
        stream.read(bytes.data() + at, static_cast<int>(part));
    }
    return bytes;
}

SETTINGS_BLOCK_STREAM::SETTINGS_BLOCK_STREAM(const std::vector<unsigned char>& bytes)
    : MEMORY_STREAM(bytes.size(), ExactCapacity{})
{
    if (!bytes.empty())
        write(bytes.data(), static_cast<int>(bytes.size()));
}

SETTINGS_SECTIONS::~SETTINGS_SECTIONS() = default;

int SettingsWriteMode()
{
    return gSettingsWriteMode;
}

void SETTINGS_SECTIONS::readEntry(const char*, const unsigned char*, uint32_t) {}

void RegisterSettingsSections(SETTINGS_SECTIONS* owner)
{
    auto& owners = SectionOwners();
    // A null or repeated owner is ignored; a second entry would make write count and store that
    // owner's entries twice.
    if (owner && std::find(owners.begin(), owners.end(), owner) == owners.end())
        owners.push_back(owner);
}

void UnregisterSettingsSections(SETTINGS_SECTIONS* owner)
{
    auto& owners = SectionOwners();
    owners.erase(std::remove(owners.begin(), owners.end(), owner), owners.end());
}

int SYSTEM_REGISTRY::getType() const
{
    return SYSTEM_REGISTRY_CODE;
}

int SYSTEM_REGISTRY::getSize(STREAM&)
{
    // The size is found by writing the whole record to memory, so this costs as much as a save and
    // calls the owners' write methods too.
    MEMORY_STREAM record(4096);
    write(record);
    return static_cast<int>(record.size());
}

void SYSTEM_REGISTRY::read(STREAM& stream)
{
    char tag[4];
    stream.read(tag, 4);
    const uint32_t count = ReadU32(stream);
    // A copy, so that the owners given beginRead are the same ones given commit or abandon, even
    // if the registered list changes during the read.
    std::vector<SETTINGS_SECTIONS*> owners = SectionOwners();
    for (SETTINGS_SECTIONS* owner : owners)
        owner->beginRead();
    // If reading throws part way, each owner is told to drop what it has gathered since beginRead.
    const OnThrow abandoned([&] {
        for (SETTINGS_SECTIONS* owner : owners)
            owner->abandon();
    });
    std::vector<READ_VALUE> values;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t nameLength = ReadU32(stream);
        const REGISTRY_ROW* row = nullptr;
        SETTINGS_SECTIONS* taker = nullptr;
        std::string name;
        if (nameLength <= kLongestName) {
            name.assign(nameLength, '\0');
            if (nameLength)
                stream.read(name.data(), static_cast<int>(nameLength));
            name.resize(std::strlen(name.c_str()));  // up to the stored NUL
            row = FindRegistryRow(name.c_str());
            // Owners are asked only when no registry row has the name, and the first one that
            // wants it takes it.
            for (size_t k = 0; !row && !taker && k < owners.size(); ++k)
                if (owners[k]->wantsEntry(name.c_str()))
                    taker = owners[k];
        } else {
            DiscardBytes(stream, nameLength);
        }
        // The size is read even for an unknown or overlong name, because its bytes must be
        // consumed to reach the next entry.
        const uint32_t size = ReadU32(stream);
        if (taker) {
            const std::vector<unsigned char> data = ReadSettingsBlock(stream, size);
            taker->readEntry(name.c_str(), data.data(), size);
            continue;
        }
        if (!row) {
            DiscardBytes(stream, size);
            continue;
        }
        // Each row is staged once, from its current value, so repeated
        // entries cost no more than the row.
        auto staged =
            std::find_if(values.begin(), values.end(), [row](const READ_VALUE& v) { return v.row == row; });
        if (staged == values.end()) {
            values.push_back({row, std::vector<unsigned char>(row->size)});
            LoadRegistryRow(*row, values.back().bytes.data());
            staged = values.end() - 1;
        }
        // A stored value may differ in size from the row. For an 8-byte row, 4 stored bytes
        // replace the first 4 and the rest keep their current value; 12 stored bytes give 8 to the
        // row and 4 are discarded.
        const uint32_t taken = std::min<uint32_t>(size, static_cast<uint32_t>(row->size));
        if (taken)
            stream.read(staged->bytes.data(), static_cast<int>(taken));
        DiscardBytes(stream, size - taken);
    }
    // A record tagged "ET0" ends after its entries; asking it for section sizes would read past
    // its end.
    const bool withSections = TagValue(tag) > TagValue(kOldestTag);
    int known = 0, stored = 0;
    int sizes[SETTINGS_SECTION_COUNT] = {};
    std::vector<std::pair<int, std::vector<unsigned char>>> kept;
    if (withSections) {
        stream.readSectionSizes(known, SETTINGS_SECTION_COUNT, &stored, sizes);
        // Owners of sections the file lacks are told so, with the stored count. If 40 sections can
        // be read, this runs from SETTINGS_SECTION_COUNT down to 41.
        for (int number = SETTINGS_SECTION_COUNT; number > known; --number)
            if (SETTINGS_SECTIONS* owner = OwnerOfSection(number))
                owner->missingSection(number, stored);
        // Data lies in descending order, matching write, while sizes is indexed by number minus
        // one.
        for (int number = known; number >= 1; --number) {
            std::vector<unsigned char> bytes = ReadSettingsBlock(stream, static_cast<uint32_t>(sizes[number - 1]));
            SETTINGS_SECTIONS* owner = OwnerOfSection(number);
            if (owner && !bytes.empty()) {  // an empty section keeps its values
                SETTINGS_BLOCK_STREAM section(bytes);
                owner->readSection(number, section);
            } else if (!owner) {
                // An unowned section is kept even when empty, so it replaces the bytes of an
                // earlier file.
                kept.emplace_back(number, std::move(bytes));
            }
        }
    }
    // The whole record was read: the values change now.
    for (const READ_VALUE& value : values)
        StoreRegistryRow(*value.row, value.bytes.data());
    for (auto& [number, bytes] : kept)
        KeptSection(number) = std::move(bytes);
    // Cleared on each completed read, whatever the file holds.
    PhotoAveragingFrames = 0;
    if (withSections)
        ApplyOldFileRules(stored);
    // Called last, so an owner sees the registry with the file's values and the old-file rules
    // already applied. A record without sections reports 0.
    for (SETTINGS_SECTIONS* owner : owners)
        owner->commit(withSections ? stored : 0);
}

void SYSTEM_REGISTRY::write(STREAM& stream)
{
    // Publishes this object's mode through SettingsWriteMode while the owners write. The
    // destructor restores the previous mode, also after a throw or a nested write.
    struct MODE_SCOPE {
        explicit MODE_SCOPE(int mode) : saved(gSettingsWriteMode) { gSettingsWriteMode = mode; }
        ~MODE_SCOPE() { gSettingsWriteMode = saved; }
        int saved;
    } scope(mode);
    stream.write(kNewestTag, 4);
    // The count goes out before the entries, so an owner's entryCount must match what its
    // writeEntries puts out, or a reader would take the following bytes for the wrong thing.
    int entries = RegistryRowCount;
    for (SETTINGS_SECTIONS* owner : SectionOwners())
        entries += owner->entryCount();
    WriteU32(stream, static_cast<uint32_t>(entries));
    for (SETTINGS_SECTIONS* owner : SectionOwners())
        owner->writeEntries(stream);
    for (int i = 0; i < RegistryRowCount; ++i) {
        const REGISTRY_ROW& row = RegistryRows[i];
        // The stored length includes the terminating NUL, which read cuts off again.
        const uint32_t length = static_cast<uint32_t>(std::strlen(row.key)) + 1;
        WriteU32(stream, length);
        stream.write(row.key, static_cast<int>(length));
        WriteU32(stream, static_cast<uint32_t>(row.size));
        std::vector<unsigned char> bytes(row.size);
        LoadRegistryRow(row, bytes.data());
        stream.write(bytes.data(), row.size);
    }
    // Sections are built in memory first because their sizes precede their data in the stream.
    std::vector<std::unique_ptr<MEMORY_STREAM>> sections(SETTINGS_SECTION_COUNT);
    int sizes[SETTINGS_SECTION_COUNT];
    for (int number = 1; number <= SETTINGS_SECTION_COUNT; ++number) {
        auto& section = sections[number - 1];
        section = std::make_unique<MEMORY_STREAM>(64);
        if (SETTINGS_SECTIONS* owner = OwnerOfSection(number)) {
            owner->writeSection(number, *section);
        } else {
            // Bytes from the last file go back unchanged, so loading and saving does not lose a
            // section that nobody owns.
            const std::vector<unsigned char>& bytes = KeptSection(number);
            if (!bytes.empty())
                section->write(bytes.data(), static_cast<int>(bytes.size()));
        }
        sizes[number - 1] = static_cast<int>(section->size());
    }
    stream.writeSectionSizes(SETTINGS_SECTION_COUNT, sizes);
    for (int number = SETTINGS_SECTION_COUNT; number >= 1; --number) {
        const MEMORY_STREAM& section = *sections[number - 1];
        if (section.size())
            stream.write(section.data(), static_cast<int>(section.size()));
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
    // A relative name is looked up in the data folder first, where saves go.
    std::string name = path ? path : "";
    if (path && !platform::isRootedPath(platform::toNativePath(path)))
        if (const std::optional<std::string> saved = platform::findDataFile(platform::toNativePath(path)))
            name = *saved;
    // A null path ends up here as -1 and returns 0, like a file that cannot be opened.
    const int fd = path ? OpenFileRead(name.c_str()) : -1;
    if (fd < 0)
        return 0;
    int loaded = 0;
    try {
        FILE_STREAM stream(fd);
        // The fifth byte stays zero and terminates the text for the comparison. A file with
        // another magic returns 0 without a message.
        char magic[5] = {};
        stream.read(magic, 4);
        if (EqualsNoCase(magic, "SYSS")) {
            SYSTEM_REGISTRY registry(1);
            registry.read(stream);
            loaded = 1;
        }
    } catch (const _ErrorState&) {
        // A damaged file: the values stay as they were.
        GetPrintFunction()("Settings file '%s' is damaged: nothing was loaded.\n", path);
        loaded = 0;
    }
    ::close(fd);
    if (loaded) {
        // The path is remembered as the caller gave it, not as found in the data folder. The event
        // comes last, so listeners see both the new values and the new name.
        SetObjectName(SettingsFileNameObject(), path);
        RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
    }
    return loaded;
}

OBJECT* SettingsFileNameObject()
{
    static NAMED_OBJECT* name = new NAMED_OBJECT();
    return name;
}

int SaveSettingsFile(const char* path)
{
    if (!path)
        return 0;
    SYSTEM_REGISTRY registry(1);
    // The whole file is built in memory before the disk is touched, so a throw while an owner
    // writes leaves the existing file as it was.
    MEMORY_STREAM buffer(256);
    buffer.write(kMagic, 4);
    registry.write(buffer);
    // Paths with a drive letter are refused, and a failed write returns 0 with no message here.
    if (platform::hasDriveLetter(path) ||
        !platform::writeFileAtomic(platform::outputFilePath(path),
                                   std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size())))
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
    // With -p the next word names a script value that holds the path. Failure is only printed; the
    // command returns 0 either way.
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
        // A row with a display name answers to that name alone; its key is compared only when it
        // has none. The search ends at the first match, whether or not that row can be set.
        if (StrCompareNoCase(row.displayName ? row.displayName : row.key, argv[1]) != 0)
            continue;
        if (row.size >= 4 && row.format && row.format[0] == 'i') {
            const int32_t value = std::atoi(argv[2]);
            StoreRegistryRow(row, &value);
            RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
        }
        return 0;
    }
    return 0;
}

namespace {

CommandBinding gRegistryBindings[] = {
    {"LoadSystemSettings", &LoadSystemSettingsCommand},
    {"SetIntegerToRegistry", &SetIntegerToRegistryCommand},
};

}  // namespace

void RegisterModuleObjectTypes()
{
    // Existing version data is kept, so this creates it only when none is there yet.
    if (!GetProgramVersions())
        CreateProgramVersions();
    RegisterObjectType(nullptr, VERSIONS_TYPE, "Version", 1);
    RegisterObjectType(nullptr, NAMES_TYPE, "Name", 0);
    RegisterObjectType(nullptr, SIGNATURE_TYPE, "Signature", 0);
    // Only the registry type is given a creating function; the types above pass null.
    RegisterObjectTypeEx(&NewSystemRegistry, SYSTEM_REGISTRY_CODE, "Registry", 0, TYPE_WRITE);
}
