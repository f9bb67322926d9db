#pragma once
// The station's settings registry as a document object (type 0x2004). A
// project carries one, made fresh for each save.
//
// Record: the version tag (4 bytes), then the named entries: u32 count and
// per entry {u32 name length with its NUL, the name with the NUL, u32 data
// size, the data}. A tag above "ET0" is followed by the section-size header
// and its sections. Reading takes every entry named like a registry row
// (case-sensitive), the smaller of the stored and the row's size, and
// passes over other entries and every section; the values change only once
// the whole record was read. A record with fewer sections than 44 then
// gets the values its version lacked (compatibility bits and defaults). A project's registry (mode 0) is written with
// the tag "ET0" and no entries; a settings file's (mode 1) with the tag
// "ET0" and one entry per registry row.

#include "KavemApi.h"
#include "mainlib/Object.h"

enum : int { SYSTEM_REGISTRY_CODE = 0x2004 };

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
