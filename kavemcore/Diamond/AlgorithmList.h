#pragma once
// Algorithms: named, ordered selections of optimisation methods, each step
// switched on or off. The engine keeps one process-wide list with an
// active algorithm and a working copy of it that the algorithm panel
// edits; the process runs the working copy's enabled steps. Methods are
// named only: a step may name a method that is not loaded.
//
// List record: a section-size header of one section, then the algorithm
// count N and the active index (-1 none), N algorithms (name, step count
// M, M steps of a flag byte and a name), the working-copy state byte (0
// none, 1 changed, 2 equal to the active one) and, for state 1, the
// working copy's steps. Algorithm list files (.acf) are project files
// holding one ALGORITHM_LIST_OBJECT.
//
// Main thread only; nothing is locked.

#include "KavemApi.h"
#include "mainlib/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class STREAM;

enum : int {
    ALGORITHM_LIST_OBJECT_TYPE = 0x2016,
    ALGORITHM_PANEL_TYPE = 1123,
    // The method kind that makes up "All-in-one".
    ALGORITHM_FULL_METHOD_KIND = 3,
};

// One step: the name of a method (may be empty) and its flag.
class KAVEM_API METHOD_ENTRY {
public:
    METHOD_ENTRY() = default;
    explicit METHOD_ENTRY(const char* name);

    // False for an empty name.
    bool getName(std::string& out) const;
    // Null clears the name.
    void setName(const char* text) { name = text ? text : ""; }

    std::string name;
    uint8_t enabled = 1;
};

class KAVEM_API ALGORITHM {
public:
    ALGORITHM() = default;
    explicit ALGORITHM(const char* name);

    // False for an empty name.
    bool getName(std::string& out) const;
    void setName(const char* text) { name = text ? text : ""; }
    int getMethodCount() const { return static_cast<int>(methods.size()); }
    // No range check: 0 <= index < getMethodCount().
    METHOD_ENTRY* getMethod(int index) const { return methods[static_cast<size_t>(index)].get(); }
    // A new enabled step of the name, appended.
    METHOD_ENTRY* addMethod(const char* methodName);
    // Name and every step with its name and flag.
    std::unique_ptr<ALGORITHM> clone() const;

    std::string name;
    std::vector<std::unique_ptr<METHOD_ENTRY>> methods;
};

class KAVEM_API ALGORITHM_LIST {
public:
    ALGORITHM_LIST() = default;
    ALGORITHM_LIST(const ALGORITHM_LIST&) = delete;
    ALGORITHM_LIST& operator=(const ALGORITHM_LIST&) = delete;

    int count() const { return static_cast<int>(algorithms.size()); }
    // No range check.
    ALGORITHM* algorithm(int index) const { return algorithms[static_cast<size_t>(index)].get(); }
    // Null when the active index is outside the list.
    ALGORITHM* activeAlgorithm() const;
    ALGORITHM* workingCopy() const { return working.get(); }
    int activeIndex() const { return active; }

    // An index outside the list becomes -1; the working copy becomes a
    // clone of that algorithm (none for -1); not modified. Answers the
    // working copy.
    ALGORITHM* setActive(int index);
    // Step i of the working copy (when there is one and i is a step)
    // takes the flag, and the list is marked modified.
    void setMethodEnabled(int i, bool flag);
    bool isModified() const { return modified != 0; }
    void setModified(bool flag) { modified = flag ? 1 : 0; }
    // Deep copies of the other's algorithms, index, working copy and flag;
    // null empties the list.
    void assign(const ALGORITHM_LIST* other);
    // Found by identity; the active index is left as it is.
    void removeAlgorithm(const ALGORITHM* algorithm);
    // The working copy's step, found by identity.
    void removeWorkingMethod(const METHOD_ENTRY* entry);
    // When there is a working copy and the active index names an
    // algorithm: a clone of the working copy, with the active algorithm's
    // name when it has one, replaces it. The flag stays.
    void commitWorkingCopy();
    // A copy of the source's steps named "Copy of " + its name (no name
    // when it has none), or an empty "Algorithm" without a source;
    // appended and made active.
    void addCopy(const ALGORITHM* source);
    // "All-in-one": an enabled step per registered method of the full
    // kind, in registry order; appended and made active.
    void addFullAlgorithm();
    // Empties the list, then "Pool 2013" ("13. Single-M", "13. Cascade-2M")
    // and "All-in-one"; the first active.
    void createStandard();

    // The bytes write() produces.
    int recordSize() const;
    void write(STREAM& stream) const;
    // Reads into a fresh list and takes it only when the whole record was
    // read: a short record, a wrong header or a count its section cannot
    // hold throws the stream error and leaves the list as it was. A header
    // of no section leaves it as well.
    void read(STREAM& stream);

    void loadFromCurrent();
    void makeCurrent() const;
    void swap(ALGORITHM_LIST& other);

    std::vector<std::unique_ptr<ALGORITHM>> algorithms;
    int active = -1;
    std::unique_ptr<ALGORITHM> working;
    uint8_t modified = 0;
};

// The process-wide list: empty at start, emptied at unload.
KAVEM_API ALGORITHM_LIST& CurrentAlgorithmList();

// Carries the current list into and out of project files.
class KAVEM_API ALGORITHM_LIST_OBJECT : public OBJECT {
public:
    int getType() const override { return ALGORITHM_LIST_OBJECT_TYPE; }
    int getSize(STREAM& stream) override;
    // The record replaces the current list (only when read whole).
    void read(STREAM& stream) override;
    void write(STREAM& stream) override;
};

// The current list's working copy (null when none), and a clone of it for
// the caller.
KAVEM_API ALGORITHM* GetWorkingAlgorithm();
KAVEM_API std::unique_ptr<ALGORITHM> CopyWorkingAlgorithm();
// The record becomes the current list (only when read whole); then every
// algorithm panel is refreshed.
KAVEM_API void ReadCurrentAlgorithmList(STREAM& stream);
KAVEM_API int CurrentAlgorithmListSize(STREAM& stream);
KAVEM_API void WriteCurrentAlgorithmList(STREAM& stream);

// The list of the file's algorithm list object becomes current and every
// algorithm panel is refreshed. False, the current list kept, for a
// missing file, a file without the object or a damaged record (the last
// with an error line naming the file).
KAVEM_API bool ImportAlgorithmList(const char* path);
// A project file holding the current list; false (with the writer's
// message) when it cannot be written.
KAVEM_API bool ExportAlgorithmList(const char* path);

// Appends the names of the current list's named algorithms.
KAVEM_API void ListAlgorithmNames(std::vector<std::string>& names);
// The first algorithm named so (case ignored): appends the names of its
// enabled, named steps.
KAVEM_API void ListEnabledMethodNames(std::vector<std::string>& names, const char* algorithm);

// Refreshes every open algorithm panel (the panel code installs it).
typedef void (*ALGORITHM_PANELS_REFRESH)();
KAVEM_API void SetAlgorithmPanelsRefresh(ALGORITHM_PANELS_REFRESH refresh);
KAVEM_API void RefreshAllAlgorithmPanels();
// Appends the names of the registered methods of the kind, in registry
// order (the method code installs it; none without).
typedef void (*ALGORITHM_METHOD_NAMES)(int kind, std::vector<std::string>& names);
KAVEM_API void SetAlgorithmMethodNames(ALGORITHM_METHOD_NAMES names);

// `MPAlgorithm` name: the first algorithm so named (case ignored) becomes
// active; nothing happens and nothing is printed without one.
KAVEM_API int MPAlgorithmCommand(int argc, char** argv);
// `LoadStandardAlgorithms` [/file name]: imports the named file, else the
// standard file.
KAVEM_API int LoadStandardAlgorithmsCommand(int argc, char** argv);
// The first existing "Algorithm%04i.acf" from the current year down to
// 2002, else "Algorithms.acf".
KAVEM_API std::string StandardAlgorithmsFile();
