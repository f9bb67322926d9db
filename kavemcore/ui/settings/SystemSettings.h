#pragma once
// SYSTEM_SETTINGS: the document object that carries the workspace
// settings of a project ("System Settings"), and the registry of named
// objects through which subsystems find well-known objects of the current
// project. It owns four texts, none at
// creation: the names of the parameter, optimisation, diamond and listed
// appraisers in use.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <string>
#include <vector>

enum : int {
    SYSTEM_SETTINGS_TYPE = 1315,       // 0x0523
    SYSTEM_SETTINGS_READER_TYPE = 1318,  // 0x0526
    SETTINGS_OBJECT_LISTS = 9,
    EVENT_APPRAISERS_RESTORED = 7947,  // 0x1F0B
    BUILD_HISTORY_SIZE = 8,
    BUILD_STAMP_BLOCKS = 96,  // two scrambled blocks of 48 bytes
};

// One program build that loaded a project: a scrambled block of a word fixed
// in the program, the scrambled version line, and how often that build
// loaded the project (0: an empty entry).
struct BUILD_STAMP {
    unsigned char blocks[BUILD_STAMP_BLOCKS];
    int32_t count;
};

// One named object as a record holds it.
struct SETTINGS_NAME {
    std::string name;
    OBJECT* object;
};

// What a workspace record holds, as read.
struct SETTINGS_RECORD {
    bool hasFrames[3] = {false, false, false};
    int frames[3][4] = {};
    std::vector<SETTINGS_NAME> named;
    std::vector<OBJECT*> lists[SETTINGS_OBJECT_LISTS];
    std::vector<BUILD_STAMP> history;
};

// The workspace record "SS05": the image size values and zoom factor, the
// three photo frames, the named objects, the nine object lists of the
// marking panel, the appraisers in use and the history of the builds that
// loaded the project. Reading keeps what it read; awake applies it (frames,
// named objects, history, then the appraisers it finds, raising event 7947
// when one of the parameter, diamond or listed appraisers was found) and
// deletes the object later. Records "SS02" to "SS04" are read too.
class KAVEM_API SYSTEM_SETTINGS : public OBJECT {
public:
    SYSTEM_SETTINGS() = default;
    // Frees the four texts.
    ~SYSTEM_SETTINGS() override;

    int getType() const override;
    const char* getTypeName() const override;  // "SYSTEM_SETTINGS"
    // Takes the names of the current appraisers into the four texts.
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    void awake() override;

    // Each owned (new[]) or null.
    char* parameterAppraiser = nullptr;
    char* optimisationAppraiser = nullptr;
    char* diamondAppraiser = nullptr;
    char* listedAppraiser = nullptr;  // the current one of loadParsAppraiser's list

private:
    SETTINGS_RECORD record_;
    bool readRecord_ = false;
};

// Reads the same record when objects are merged in from another project,
// keeping its named objects and its nine object lists to itself; the
// global state is not touched. Its size is 0 and it writes nothing.
class KAVEM_API SYSTEM_SETTINGS_READER : public OBJECT {
public:
    SYSTEM_SETTINGS_READER() = default;
    ~SYSTEM_SETTINGS_READER() override;

    int getType() const override;
    const char* getTypeName() const override;  // "SYSTEM_SETTINGS_READER"
    int getSize(STREAM& stream) override;
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
    // The objects read become references.
    void awake() override;

    // The object stored under the name; null when none or gone.
    OBJECT* findNamed(const char* name);
    // The live objects of list code 0-8 (code 8 "optimizeProgram").
    std::vector<OBJECT*> listObjects(int code);

private:
    void clear();
    SETTINGS_RECORD record_;
    std::vector<std::pair<std::string, OBJECT_REF*>> named_;
    std::vector<OBJECT_REF*> lists_[SETTINGS_OBJECT_LISTS];
    char* texts_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// At start-up: the current build's stamp, the types 1315 ("System
// Settings") and 1318, and a new SYSTEM_SETTINGS as the workspace record
// the workspace bar links to the process objects.
KAVEM_API void SystemSettingsInit();
// The builds that loaded the project last loaded, newest first; empty
// entries have count 0.
KAVEM_API const BUILD_STAMP* BuildHistory();
// This build's stamp (count 1).
KAVEM_API const BUILD_STAMP& CurrentBuildStamp();

// Sets the object of the name (exact comparison; the object may be null)
// or adds the name; true when the name existed. The registry holds a
// reference, not the object.
KAVEM_API bool SetNamedObject(const char* name, OBJECT* object);
// The named object; null for an unknown name or an object that is gone.
KAVEM_API OBJECT* FindNamedObject(const char* name);
// `readDefaults`: prints every entry as "%s=<%s>\n", the name and its
// object's name (empty without an object).
KAVEM_API int ReadDefaultsCommand(int argc, char** argv);
