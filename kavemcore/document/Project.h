#pragma once
// Project files ("TITLE 02"): the document roots, the reader and the
// writer.
//
// Layout, integers little-endian: "TITLE 02" (8 bytes, any case), u32
// entry count N, u32 reserved (0), N directory entries of 16 bytes {u32
// record offset, u32 object id, u32 type code, u32 record size}, then the
// records in directory order without gaps, the first at 16 (N + 1).
//
// In memory the directory is kept in reverse file order: slot 0 holds the
// file's last entry. Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"
#include "mainlib/Stream.h"
#include "mainlib/ProjectFilters.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Directory;
struct FIND_RECORD;
class KavemNamesObject;
class KavemVersionObject;

// ---- Document roots -------------------------------------------------------------------
// Everything that forms the current project hangs on these (the panels root
// is PanelList), walked by a whole-project save in this order: figures,
// panels, Save & Load panel, process objects, methods.
KAVEM_API extern OBJECT FiguresRoot;
KAVEM_API extern OBJECT SaveLoadPanelRoot;
KAVEM_API extern OBJECT ProcessObjectsRoot;
KAVEM_API extern OBJECT MethodsRoot;
// The plain windows (type 0x0B01) of the project.
KAVEM_API extern OBJECT WindowObjectsRoot;

enum : int { EVENT_PROJECT_LOADED = 0x1F0E };

// The caches of objects an upper area keeps (its world models): a load
// and a save clear them through this hook. Null: none.
using PROJECT_CACHE_HOOK = void (*)();
KAVEM_API void SetProjectCacheHook(PROJECT_CACHE_HOOK hook);
// Runs the hook when one is set.
KAVEM_API void ClearProjectCaches();

// ---- Reading ------------------------------------------------------------------------------

// Opens the file for reading and checks its magic; the descriptor, or -1
// (nothing left open) when it cannot be opened or the magic is wrong.
KAVEM_API int OpenProjectFile(const char* path);

// Reads N, the reserved word and the directory (reverse file order). An
// entry whose record passes the end of the file is reported and its type
// set to 0. False, with nothing read, when the header is short or the
// directory itself does not fit the file.
KAVEM_API bool ReadProjectDirectory(int handle, std::vector<ObjectDirectoryEntry>& entries, uint32_t* reserved);

// Reads object from the first slot (in memory order) of the type with a
// non-zero size; 1 when there was one, else 0.
KAVEM_API int ReadProjectObjectOfType(OBJECT* object, int type, STREAM& stream,
                                      const std::vector<ObjectDirectoryEntry>& entries);

// Makes an object for a type code; null for none.
using PROJECT_CREATOR = OBJECT* (*)(int type);

// Creates and reads the objects of the entries the filter accepts (each
// record held to its entry's size), then, with clear, replaces the current
// project, and awakens them. The wait cursor is shown meanwhile. When a
// record throws, a line naming the file (path) is printed, the cursor is
// restored, every object made is deleted, the current project is left as
// it was and the exception goes on to the caller.
KAVEM_API void LoadProjectObjects(const char* path, int handle, std::vector<ObjectDirectoryEntry>& entries,
                                  ProjectTypeFilter& filter, PROJECT_CREATOR creator, LoadedObjectCallback* post,
                                  bool clear);

// True while a project load awakens the objects it read: an object that
// finds itself orphaned then may mark itself with AddToProject.
KAVEM_API bool IsAwakeningProject();
// While a project load awakens its objects: marks object with AddToProject
// when nothing links it (a loaded object nothing in the file holds).
KAVEM_API void AddToProjectWhenUnlinked(OBJECT* object);

// Deletes the objects marked with AddToProject (with their dependants),
// reporting how many, and resets the counter.
KAVEM_API void RemoveUnlinkedObjects();
// Removes the current project (figures, bags, inclusion models, process
// objects, methods, windows and project panels).
KAVEM_API void ClearProject();
// ClearProject sparing the objects of keep (a load's new ones).
KAVEM_API void ClearProjectKeeping(const std::unordered_set<const OBJECT*>& keep);

// Whole-file entry points. Each answers 0, prints "Cannot load project
// '<path>': <reason>" and changes nothing when the file cannot be opened,
// has the wrong magic or a directory that does not fit; a damaged record
// throws (see LoadProjectObjects) and also changes nothing.
KAVEM_API int LoadProjectFile(const char* path);
// The project load of the engine's API; with required, a file that makes
// no object of that type changes nothing and answers -1.
KAVEM_API int LoadProjectForApi(const char* path, int required = 0);
// Reads every record LoadProjectForApi would, then deletes what it made:
// the project is not touched. False as LoadProjectForApi; a damaged record
// throws the same way. With types, the types of the objects made.
KAVEM_API bool CheckProjectForApi(const char* path, std::vector<int>* types = nullptr);
KAVEM_API int OpenProject(const char* path, LOADED_OBJECT_ROUTINE progress, void* argument, int withoutRegistry,
                          int record);
// LoadProjectFile, or the older reader (OpenOldProjectFile) for a file of
// the older form; then runs the console list "OnAfterOpenProject".
KAVEM_API int OpenProjectByName(const char* path);
// Adds the file's objects to the current project; raises the loaded event.
KAVEM_API int LoadProjectFileNow(const char* path);
// Adds the objects whose stored names equal one of names (case-sensitive);
// answers how many were loaded.
KAVEM_API int LoadNamedObjects(const char* path, const char* const* names, int count);
// Reads the last record of object's type in the file into object; 1 when
// found.
KAVEM_API int ReadProjectObject(const char* path, OBJECT* object);
// ReadProjectObject for a command: a file that cannot be read, holds no
// project, is cut short, holds no record of the type or a damaged one
// answers 0 and prints the one line "<command>: cannot read <path>: <why>".
KAVEM_API int ReadProjectObjectFor(const char* command, const char* path, OBJECT* object, const char* what);

// Queued on the main loop (a copy of the path is kept): OpenProjectByName,
// or LoadProjectFileNow.
KAVEM_API void OpenProjectLater(const char* path);
KAVEM_API void LoadProjectFileLater(const char* path);
// Queued on the main loop: the names of text, split like a command line,
// are loaded in turn; the current project is cleared before the first file
// that opens. The loaded event follows when any file was loaded.
KAVEM_API void LoadFilesOfPanelField(const char* text);

// One PROJECT_ENTRY (the caller's) per entry of file's project that filter
// accepts and that has a record, in load order, named by its stored name
// or " >%04X v %i (%i)"; appended to list. Answers how many were added, 0
// when the file holds no project.
KAVEM_API int ReadProjectHeaderObjects(std::vector<OBJECT*>& list, Directory* file, ProjectTypeFilter& filter);
// Loads a list of disk-panel entries, after ClearProject when clear is set:
// a Directory loads its file whole (LoadProjectFileNow); the PROJECT_ENTRY
// items of one file load together, each taking one directory entry of its
// id, and each then holds the object loaded for it on its links (nothing
// when none was). Raises the loaded event at the end unless list is empty.
// Answers how many of the items were loaded.
KAVEM_API int ReloadProject(const std::vector<OBJECT*>& list, int clear);
// ReloadProject with the objects made by creator (null: the reload's own,
// which reads the workspace record by its merge reader). A creator's null
// answer makes no object for that entry.
KAVEM_API int LoadListedObjects(const std::vector<OBJECT*>& list, int clear, PROJECT_CREATOR creator);
// The text and flags of the file's project comment (type 0x1302, the last
// one in the file; reading it also makes it the current project's comment);
// false when the file holds no project, no comment or a damaged one.
KAVEM_API bool ReadProjectMessage(const char* path, std::string& text, int& value);

// ---- Writing ------------------------------------------------------------------------------

// While one lives on a thread, that thread sizes and writes the objects of
// one file and changes none of them: what an object's size and its bytes
// both need may be made once. Passes nest; the outermost numbers them.
class KAVEM_API SAVE_PASS {
public:
    SAVE_PASS();
    ~SAVE_PASS();
    SAVE_PASS(const SAVE_PASS&) = delete;
    SAVE_PASS& operator=(const SAVE_PASS&) = delete;
};
// The number of the thread's pass in progress (from 1); 0 outside one.
KAVEM_API uint64_t CurrentSavePass();

// The objects of one file and their ids: the first added gets 1. Newest
// first, so the object added last is written first.
class KAVEM_API TITLE_LIST {
public:
    TITLE_LIST(KavemVersionObject* versions, KavemNamesObject* names);
    TITLE_LIST(const TITLE_LIST&) = delete;
    TITLE_LIST& operator=(const TITLE_LIST&) = delete;
    ~TITLE_LIST();

    uint32_t add(OBJECT* object);
    // storableOnly 0: every non-zero type is registered in the tables.
    uint32_t addChecked(OBJECT* object, int storableOnly);
    // The object, then each object linked to it (newest link first).
    uint32_t addWithLinks(OBJECT* object);
    uint32_t addWithLinksChecked(OBJECT* object, int storableOnly);
    // The object and, depth first, everything reachable over its links.
    void addTree(OBJECT* object);
    // The object's number in the file; 0 when it is not in the list or is
    // not stored (only stored objects are numbered, so that objects that
    // are never written, such as pending calls' references, leave the
    // numbers of the others as a load gives them back).
    uint32_t find(const OBJECT* object) const;
    int count() const { return count_; }

    // Builds the file into stream. False when a record could not be sized
    // or written or wrote another size than it announced.
    bool write(STREAM& stream, int storableOnly);

private:
    struct Node;
    uint32_t addNode(OBJECT* object, int storableOnly);
    Node* first_;
    int count_;
    int cachedIndex_;
    KavemVersionObject* versions_;
    KavemNamesObject* names_;
    // Every object met, numbered or not.
    std::unordered_map<const OBJECT*, uint32_t> index_;
};

// Saves the current project; false (the old file kept) when the file could
// not be built or written. With record: SetCurrentProjectFile, not modified.
KAVEM_API bool SaveProject(const char* path, int record, int report);
KAVEM_API bool SaveProjectFile(const char* path);
// Saves object and the objects linked to it.
KAVEM_API bool SaveProjectObjects(OBJECT* object, const char* path, int storableOnly, int withVersions);
KAVEM_API bool SaveProjectObjectsAs(OBJECT* object, const char* path, int storableOnly);
KAVEM_API bool SaveProjectObjectsCopy(OBJECT* object, const char* path);
// A numbered snapshot: with a path, there; else the first free of
// base000.mmd .. base<N-1>.mmd, or base<N+1000>.mmd when all are taken.
KAVEM_API bool AutosaveProject(const char* path, const char* base, int count, int record, int verbose);

KAVEM_API int FileExists(const char* path);
// Fills the cleared record with the entry of path when it is a file (mask
// bit 0x20) or a folder (mask bit 0x10) of a kind the mask asks for; 1 when
// found. A path with a drive letter is refused.
KAVEM_API int GetFileInfo(FIND_RECORD* record, const char* path, uint32_t mask = 0x20);
// 1 when the file opens, has at least 4 bytes and does not begin "free".
KAVEM_API int IsFreeSlotFile(const char* path);
// 1 when the folder exists afterwards; a drive-letter path is refused.
KAVEM_API int CreateFolderPath(const char* path);
// CreateFolderPath on the part before the last separator; 1 without one.
KAVEM_API int CreateFolderOfPath(const char* path);
