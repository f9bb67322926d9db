#pragma once
// The station's settings registry as a document object (type 0x2004). A
// project carries one, made fresh for each save.
//
// Record: the version tag (4 bytes), then the named entries: u32 count and
// per entry {u32 name length with its NUL, the name with the NUL, u32 data
// size, the data}. A tag above "ET0" is followed by the section-size header
// of 44 sections and the sections, the last first. Reading takes every
// entry named like a registry row (case-sensitive), the smaller of the
// stored and the row's size, gives other entries to the section owners and
// passes over the rest; every value, the sections' included, changes only
// once the whole record was read. A record with fewer sections than 44
// then gets the values its version lacked (compatibility bits and
// defaults). Both modes write the tag "ET1", the owners' entries, one entry
// per registry row and the 44 sections; a project's registry (mode 0)
// holds only the current holder (see SettingsWriteMode).

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "document/MemoryStream.h"

#include <cstdint>
#include <vector>

enum : int { SYSTEM_REGISTRY_CODE = 0x2004, SETTINGS_SECTION_COUNT = 44 };

// Reads n bytes into a buffer that grows as they come, so that a size
// beyond the data costs no more than the data.
KAVEM_API std::vector<unsigned char> ReadSettingsBlock(STREAM& stream, uint32_t n);

// A stream over a block of bytes that ends with them.
class KAVEM_API SETTINGS_BLOCK_STREAM final : public MEMORY_STREAM {
public:
    explicit SETTINGS_BLOCK_STREAM(const std::vector<unsigned char>& bytes);
};

// The sections of the settings file whose data lives above the documents
// area, read and written by their owner. A read stages what it reads and
// changes nothing before commit; any step may throw the stream error, and
// then abandon is called.
class KAVEM_API SETTINGS_SECTIONS {
public:
    virtual ~SETTINGS_SECTIONS();
    // Section number 1-44.
    virtual bool ownsSection(int number) const = 0;
    virtual void writeSection(int number, STREAM& out) = 0;
    // Named entries written before the registry rows.
    virtual int entryCount() const { return 0; }
    virtual void writeEntries(STREAM&) {}
    // Starts a read, staging from the current state.
    virtual void beginRead() = 0;
    // A named entry that is no registry row: true when the owner takes it.
    virtual bool wantsEntry(const char*) const { return false; }
    virtual void readEntry(const char* name, const unsigned char* data, uint32_t size);
    // The section's bytes, as a stream that ends with them.
    virtual void readSection(int number, STREAM& in) = 0;
    // The file, of `sections` sections, lacks this one.
    virtual void missingSection(int, int) {}
    // Once every section was read or found missing; sections is 0 for a
    // file without sections ("ET0").
    virtual void commit(int sections) = 0;
    virtual void abandon() {}
};

// The mode of the registry being written: 1 for the settings file, 0 for
// a project's copy (whose holder section keeps only the current holder).
KAVEM_API int SettingsWriteMode();

// Adds an owner (once; the same owner again is ignored). Sections of no
// owner are kept as the last file gave them.
KAVEM_API void RegisterSettingsSections(SETTINGS_SECTIONS* owner);
KAVEM_API void UnregisterSettingsSections(SETTINGS_SECTIONS* owner);

class KAVEM_API SYSTEM_REGISTRY : public OBJECT {
public:
    // mode 1: the settings file; mode 0: project files.
    explicit SYSTEM_REGISTRY(int mode = 0) : mode(mode) {}

    int getType() const override;  // 0x2004
    int getSize(STREAM& stream) override;
    // A count or a length beyond the record's bytes throws the stream error.
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    const char* getTypeName() const override;  // "SYSTEM_REGISTRY"

    int mode;
};

// The factory of the registered type: a registry in mode 0.
KAVEM_API OBJECT* NewSystemRegistry();

// Registers the module-level types: "Version" (0x2000, version 1), "Name"
// (0x2001), "Signature" (0x2007), all without factory, and "Registry"
// (0x2004, the settings registry, written only). Makes the program version
// table first when there is none.
KAVEM_API void RegisterModuleObjectTypes();

// The station's settings file: "SYSS" (any case when reading) and a
// registry record. A relative name is saved under the data folder and
// loaded from there first, else as it stands. Load: 1 when the file was read whole; 0 when it cannot
// be opened, does not begin with "SYSS" or is damaged (no value changed).
// Save: writes through a temporary file, prints "Registry was saving to
// '%s' file.\n" and answers 1; 0 when it cannot be written.
KAVEM_API int LoadSettingsFile(const char* path);
KAVEM_API int SaveSettingsFile(const char* path);
// The named object whose name is the last settings file loaded (the
// settings panel shows it); made on first use, unnamed until a load.
KAVEM_API OBJECT* SettingsFileNameObject();
// LoadSettingsFile: the loader that engine start-up and the console use.
KAVEM_API int LoadSystemSettings(const char* path);

enum : int { EVENT_SETTINGS_CHANGED = 7953 };

// `LoadSystemSettings` file | -p name: the path, or the current value of
// the script value list of that name; prints "Cannot load settings from
// file %s\n" when there is none or it does not load.
KAVEM_API int LoadSystemSettingsCommand(int argc, char** argv);
// `SetIntegerToRegistry` name value: the first row whose display name (or
// key without one) equals the name without case, when it holds an int
// first, takes the value and event 7953 is raised; others are ignored.
KAVEM_API int SetIntegerToRegistryCommand(int argc, char** argv);
