#include "document/ObjectNames.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/ScopeGuards.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "document/ChecksumFileStream.h"
#include "mainlib/TextFiles.h"
#include "mainlib/FileStream.h"
#include "document/Project.h"
#include "document/Figures.h"
#include "document/FileHandle.h"
#include "document/OldProjectFile.h"
#include "document/SectionInput.h"
#include "mainlib/Lines.h"
#include "glue_vc/Files.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/EngineServices.h"
#include "mainlib/ValueLists.h"
#include "mainlib/Desktop.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/MainLoop.h"
#include "document/ProjectComment.h"
#include "mainlib/ScreenRect.h"
#include "glue_vc/Text.h"
#include "mainlib/TerminalOutput.h"
#include "document/OptimizationLayer.h"
#include "document/DeleteObjects.h"
#include "mainlib/Events.h"
#include "glue_vc/Print.h"
#include "document/CurrentProject.h"
#include "mainlib/ScreenOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <string>
#include <strings.h>
#include <unistd.h>

constinit OBJECT FiguresRoot;
constinit OBJECT SaveLoadPanelRoot;
constinit OBJECT ProcessObjectsRoot;
constinit OBJECT MethodsRoot;
constinit OBJECT WindowObjectsRoot;

namespace {

constexpr char kProjectMagic[] = "TITLE 02";

// The objects linked to FiguresRoot, in link order.
std::vector<OBJECT*> LinkedFigures()
{
    std::vector<OBJECT*> linked;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (OBJECT* t = l->target())
            linked.push_back(t);
    return linked;
}
constexpr int kProjectEntrySize = 16;
constexpr int kLoadHookQuery = 1322;

// The interface an object may answer to query 1322: told when the load
// begins and ends.
struct PROJECT_LOAD_HOOK {
    virtual void beginLoad() = 0;
    virtual void endLoad() = 0;

protected:
    ~PROJECT_LOAD_HOOK() = default;
};

uint32_t LoadU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool ReadAll(int handle, void* buffer, size_t n)
{
    auto* at = static_cast<unsigned char*>(buffer);
    while (n) {
        const ssize_t got = ::read(handle, at, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

const char* Printable(const char* text)
{
    return text ? text : "(null)";
}

template <typename... Args>
void Debug(const char* format, Args... args)
{
    if (DebugOutputSwitch.load())
        GetPrintFunction()(format, args...);
}


// The built-in 16 x 16 wait cursor: an hourglass, black outline on white.
const MOUSE_CURSOR* WaitCursor()
{
    static const MOUSE_CURSOR cursor = [] {
        MOUSE_CURSOR c{};
        c.hotX = 8;
        c.hotY = 8;
        unsigned char* mask = c.planes;
        unsigned char* image = c.planes + 32 * 32;
        for (int y = 0; y < 16; ++y) {
            const int half = y < 8 ? 7 - y : y - 8;  // narrowest in the middle
            for (int x = 8 - half - 1; x <= 8 + half; ++x) {
                const bool edge = y == 0 || y == 15 || x == 8 - half - 1 || x == 8 + half;
                mask[y * 32 + x] = 0xFF;
                image[y * 32 + x] = edge ? 0xFF : 0x00;
            }
        }
        return c;
    }();
    return &cursor;
}

// Shows the wait cursor while it lives, then puts back the one it found.
class WaitCursorShown {
public:
    WaitCursorShown() : remembered_(GetMouseCursor()) { SetMouseCursor(WaitCursor()); }
    ~WaitCursorShown() { SetMouseCursor(remembered_); }
    WaitCursorShown(const WaitCursorShown&) = delete;
    WaitCursorShown& operator=(const WaitCursorShown&) = delete;

private:
    const MOUSE_CURSOR* remembered_;
};

OBJECT* StandardCreator(int type)
{
    return CreateObjectOfType(type);
}

// Objects reloaded into the current project: the workspace record is read
// by its merge reader, so that it does not replace the workspace state.
OBJECT* ReloadCreator(int type)
{
    constexpr int kSystemSettings = 0x0523, kSystemSettingsReader = 0x0526;
    return CreateObjectOfType(type == kSystemSettings ? kSystemSettingsReader : type);
}

// Why a project file did not open.
enum class OpenFailure { NONE, MISSING, NOT_PROJECT, DIRECTORY };

// ReadProjectDirectory; with lostBytes, nothing is printed and a file
// whose records pass its end answers how far (at least 1).
bool ReadDirectoryCountingLoss(int handle, std::vector<ObjectDirectoryEntry>& entries, uint32_t* reserved,
                               int64_t* lostBytes);

// Opens the file and checks its magic: the descriptor, or -1 (nothing left
// open) and why.
int OpenWithMagic(const char* path, OpenFailure& why)
{
    const int fd = path ? OpenFileRead(path) : -1;
    why = OpenFailure::MISSING;
    if (fd < 0)
        return -1;
    char magic[8];
    if (!ReadAll(fd, magic, 8) || ::strncasecmp(magic, kProjectMagic, 8) != 0) {
        ::close(fd);
        why = OpenFailure::NOT_PROJECT;
        return -1;
    }
    why = OpenFailure::NONE;
    return fd;
}

// Reads the directory and checks it against the file; the reason when the
// file holds no project.
OpenFailure OpenDirectory(const char* path, FileHandle& file, std::vector<ObjectDirectoryEntry>& entries)
{
    OpenFailure why;
    file.fd = OpenWithMagic(path, why);
    if (file.fd < 0)
        return why;
    return ReadProjectDirectory(file.fd, entries, nullptr) ? OpenFailure::NONE : OpenFailure::DIRECTORY;
}

void ReportLoadFailure(const char* path, const char* reason)
{
    GetPrintFunction()("Cannot load project '%s': %s\n", Printable(path), reason);
}

// OpenDirectory for a load of the whole file, reporting why the file holds
// no project. Entries whose records pass the file's end are reported (each
// object damaged and the bytes lost) and skipped: the intact objects load.
// A file cut short before any intact object holds none and is refused.
bool OpenAndReadDirectory(const char* path, FileHandle& file, std::vector<ObjectDirectoryEntry>& entries)
{
    OpenFailure why;
    int64_t lost = 0;
    file.fd = OpenWithMagic(path, why);
    if (file.fd >= 0)
        why = ReadDirectoryCountingLoss(file.fd, entries, nullptr, &lost) ? OpenFailure::NONE : OpenFailure::DIRECTORY;
    switch (why) {
    case OpenFailure::NONE:
        if (lost > 0) {
            if (std::none_of(entries.begin(), entries.end(),
                             [](const ObjectDirectoryEntry& e) { return e.typeCode != 0; })) {
                GetPrintFunction()(
                    "Cannot load project '%s': the file is cut short (%lli bytes of its records are missing)\n",
                    Printable(path), static_cast<long long>(lost));
                return false;
            }
            // Read again to say what was damaged.
            return ReadProjectDirectory(file.fd, entries, nullptr);
        }
        return true;
    case OpenFailure::MISSING:
        ReportLoadFailure(path, "the file cannot be opened");
        return false;
    case OpenFailure::NOT_PROJECT: {
        // A folder or a device says so rather than that its bytes are wrong.
        const std::string problem = FileReadProblem(path, UINTMAX_MAX, true);
        ReportLoadFailure(path, problem.empty() ? "not a project file" : problem.c_str());
        return false;
    }
    case OpenFailure::DIRECTORY:
        ReportLoadFailure(path, "its directory does not fit the file");
        return false;
    }
    return false;
}

bool LoadChosenObjects(const char* path, int handle, std::vector<ObjectDirectoryEntry>& entries,
                       ProjectTypeFilter& filter, PROJECT_CREATOR creator, LoadedObjectCallback* post,
                       const std::vector<bool>* chosen, bool clear, int required);

// Reads the whole file; when clear is set the current project is replaced,
// only once every record was read (and, with required, an object of that
// type was made: false, nothing changed, otherwise).
bool LoadWholeFile(const char* path, int handle, std::vector<ObjectDirectoryEntry>& entries, ProjectTypeFilter& filter,
                   LoadedObjectCallback* post, bool clear, int required = 0)
{
    // The panels the load closes and opens repaint the desktop once.
    const DesktopRepaintHold repaint;
    if (!LoadChosenObjects(path, handle, entries, filter, &StandardCreator, post, nullptr, clear, required))
        return false;
    RemoveUnlinkedObjects();
    return true;
}

}  // namespace

// ---- File access ------------------------------------------------------------------------

int OpenProjectFile(const char* path)
{
    OpenFailure why;
    return OpenWithMagic(path, why);
}

bool ReadProjectDirectory(int handle, std::vector<ObjectDirectoryEntry>& entries, uint32_t* reserved)
{
    return ReadDirectoryCountingLoss(handle, entries, reserved, nullptr);
}

namespace {

bool ReadDirectoryCountingLoss(int handle, std::vector<ObjectDirectoryEntry>& entries, uint32_t* reserved,
                               int64_t* lostBytes)
{
    if (lostBytes)
        *lostBytes = 0;
    entries.clear();
    unsigned char head[8];
    if (SeekFile(handle, 8, 0) != 8 || !ReadAll(handle, head, 8))
        return false;
    const uint32_t count = LoadU32(head);
    if (reserved)
        *reserved = LoadU32(head + 4);
    const int64_t length = GetFileLength(handle);
    // The directory must fit before anything is made for it.
    if (length < 0 || uint64_t(kProjectEntrySize) * (uint64_t(count) + 1) > uint64_t(length))
        return false;
    if (count == 0)
        return true;
    std::vector<unsigned char> raw(size_t(count) * kProjectEntrySize);
    if (!ReadAll(handle, raw.data(), raw.size()))
        return false;
    entries.resize(count);
    bool damaged = false;
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* p = raw.data() + size_t(i) * kProjectEntrySize;
        ObjectDirectoryEntry& e = entries[count - 1 - i];
        e.fileOffset = LoadU32(p);
        e.objectId = LoadU32(p + 4);
        e.typeCode = LoadU32(p + 8);
        e.size = LoadU32(p + 12);
        if (uint64_t(e.fileOffset) + e.size > uint64_t(length)) {
            if (!lostBytes)
                GetPrintFunction()("Object damaged: %X, started from %x, size %x\n", e.typeCode, e.fileOffset, e.size);
            e.typeCode = 0;
            damaged = true;
        }
    }
    if (damaged) {
        int64_t lost = 0;
        for (const ObjectDirectoryEntry& e : entries)
            lost = std::max(lost, int64_t(e.fileOffset) + int64_t(e.size) - length);
        if (lostBytes)
            *lostBytes = std::max<int64_t>(lost, 1);
        else
            GetPrintFunction()("%lli bytes lost\n",
                               static_cast<long long>(int64_t(entries[0].fileOffset) + entries[0].size - length));
    }
    return true;
}

}  // namespace

namespace {

// Reads the entry's record into object through a stream held to the
// record's size; answers the bytes read.
int64_t ReadRecord(OBJECT* object, FILE_STREAM& file, const ObjectDirectoryEntry& e)
{
    if (file.seek(e.fileOffset, 0) < 0)
        ThrowStreamError();
    SECTION_INPUT record(file, e.size);
    object->read(record);
    return int64_t(e.size) - int64_t(record.left());
}

}  // namespace

int ReadProjectObjectOfType(OBJECT* object, int type, STREAM& stream, const std::vector<ObjectDirectoryEntry>& entries)
{
    auto* file = dynamic_cast<FILE_STREAM*>(&stream);
    for (const ObjectDirectoryEntry& e : entries) {
        if (int(e.typeCode) != type || e.size == 0)
            continue;
        if (!file)
            ThrowStreamError();
        ReadRecord(object, *file, e);
        return 1;
    }
    return 0;
}

// ---- Loading ------------------------------------------------------------------------------

namespace {

// Above 0 while a load awakens the objects it read.
int gAwakening = 0;

// Deletes the objects made for the entries, each once; the slots are
// emptied.
void DeleteLoaded(std::vector<ObjectDirectoryEntry>& entries)
{
    std::unordered_set<OBJECT*> deleted;
    for (ObjectDirectoryEntry& e : entries)
        if (e.object)
            e.object->flags &= ~OBJECT_DELETE_UNLINKED;  // only this loop deletes them
    for (ObjectDirectoryEntry& e : entries) {
        if (e.object && deleted.insert(e.object).second)
            delete e.object;
        e.object = nullptr;
    }
}

// Makes and reads an object for every entry the filter (and chosen, when
// given) lets through, changing nothing else; the objects are left in the
// entries' slots. A record that throws deletes what was made, reports the
// file and throws on.
void ReadChosenRecords(const char* path, ChecksumFileStream& stream, std::vector<ObjectDirectoryEntry>& entries,
                       ProjectTypeFilter& filter, PROJECT_CREATOR creator, const std::vector<bool>* chosen,
                       std::vector<PROJECT_LOAD_HOOK*>& hooks)
{
    const int n = static_cast<int>(entries.size());
    for (ObjectDirectoryEntry& e : entries) {
        e.object = nullptr;
        e.work[0] = e.work[1] = 0;
    }
    stream.setObjectTable(entries.data(), n);
    const ObjectDirectoryEntry* reading = nullptr;
    const OnThrow damaged([&] {
        if (reading)
            GetPrintFunction()("Cannot load project '%s': record %X at %x (size %x) is damaged\n", Printable(path),
                               reading->typeCode, reading->fileOffset, reading->size);
        else
            ReportLoadFailure(path, "a record is damaged");
        DeleteLoaded(entries);
    });
    KavemNamesObject names;
    KavemVersionObject versions;
    KavemSignatureObject signature;
    // The module records are read with two checksum lanes each.
    stream.setLaneCount(2);
    const auto readChecksummed = [&](OBJECT* record, int type) {
        stream.enable();
        ReadProjectObjectOfType(record, type, stream, entries);
        stream.disable();
        Debug("Record %04X checksums %08X %08X\n", type, stream.lane(0), stream.lane(1));
        stream.resetLanes();
    };
    readChecksummed(&names, NAMES_TYPE);
    readChecksummed(&versions, VERSIONS_TYPE);
    ReadProjectObjectOfType(&signature, SIGNATURE_TYPE, stream, entries);
    const KavemVersionObject* program = GetProgramVersions();

    for (int i = 0; i < n; ++i) {
        ObjectDirectoryEntry& e = entries[i];
        const int type = static_cast<int>(e.typeCode);
        if ((chosen && !(*chosen)[i]) || !filter.filter(type))
            continue;
        const char* name = names.findName(e.objectId);
        const int fileVersion = versions.getVersion(type);
        if (program && program->hasVersion(type) && fileVersion > program->getVersion(type)) {
            GetPrintFunction()("\tVersion of object named '%s' is more later than current program.\n",
                               Printable(name));
            continue;
        }
        e.object = creator ? creator(type) : nullptr;
        if (!e.object)
            continue;
        void* hook = nullptr;
        if (e.object->query(kLoadHookQuery, &hook) && hook) {
            static_cast<PROJECT_LOAD_HOOK*>(hook)->beginLoad();
            hooks.push_back(static_cast<PROJECT_LOAD_HOOK*>(hook));
        }
        Debug("%04X offset 0x%06X size 0x%06X version %i. %s -> <%s>\n", e.typeCode, e.fileOffset, e.size,
              fileVersion, e.object->getTypeName(), Printable(name));
    }

    for (ObjectDirectoryEntry& e : entries) {
        if (!e.object || e.size == 0)
            continue;
        const char* name = Printable(names.findName(e.objectId));
        Debug("Before read object %04X named %s\n", e.typeCode, name);
        reading = &e;
        const int64_t consumed = ReadRecord(e.object, stream, e);
        reading = nullptr;
        if (consumed != int64_t(e.size))
            GetPrintFunction()("Offset %i in read object %s!\n", static_cast<int>(consumed - int64_t(e.size)), name);
        Debug("After read object %p named %s\n", static_cast<void*>(e.object), name);
    }
}

// The loader; chosen, when given, picks the slots that may be loaded. Every
// object is made and read before anything else changes: a record that
// throws deletes what was made, reports the file and leaves the current
// project as it was. With required, a file that makes no object of that
// type is dropped the same way, answering false. With clear the current
// project is then replaced.
bool LoadChosenObjects(const char* path, int handle, std::vector<ObjectDirectoryEntry>& entries,
                       ProjectTypeFilter& filter, PROJECT_CREATOR creator, LoadedObjectCallback* post,
                       const std::vector<bool>* chosen, bool clear, int required)
{
    const WaitCursorShown waiting;
    const int n = static_cast<int>(entries.size());
    ChecksumFileStream stream(handle);
    std::vector<PROJECT_LOAD_HOOK*> hooks;
    ReadChosenRecords(path, stream, entries, filter, creator, chosen, hooks);
    if (required && std::none_of(entries.begin(), entries.end(), [required](const ObjectDirectoryEntry& e) {
            return e.object && int(e.typeCode) == required;
        })) {
        DeleteLoaded(entries);
        return false;
    }

    // Every record is read: from here on the objects are the project's.
    ClearProjectCaches();
    if (clear) {
        std::unordered_set<const OBJECT*> loaded;
        for (const ObjectDirectoryEntry& e : entries)
            if (e.object)
                loaded.insert(e.object);
        ClearProjectKeeping(loaded);
    }
    for (ObjectDirectoryEntry& e : entries)
        e.work[0] = e.object ? 1 : 0;
    // The project's methods go back to their root, where the writer finds
    // them again (a program otherwise lived only in the references to it).
    for (const ObjectDirectoryEntry& e : entries)
        if (e.object && e.typeCode >= 0x1800 && e.typeCode <= 0x18FF && !FindLinkTo(&MethodsRoot, e.object))
            LinkObjects(&MethodsRoot, e.object);
    struct Awakening {
        Awakening() { ++gAwakening; }
        ~Awakening() { --gAwakening; }
    } awakening;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        (*it)->endLoad();
    RepaintDesktop();
    if (post)
        for (ObjectDirectoryEntry& e : entries)
            if (e.object)
                post->notify(e.object);
    for (int i = n - 1; i >= 0; --i) {
        ObjectDirectoryEntry& e = entries[i];
        if (!e.object)
            continue;
        if (DebugOutputSwitch.load())
            Debug("Awake %s %04X loc %p\n", Printable(GetObjectName(e.object)), e.typeCode,
                  static_cast<void*>(e.object));
        e.object->awake();
    }
    return true;
}

}  // namespace

namespace {

PROJECT_CACHE_HOOK gCacheHook = nullptr;

}  // namespace

void SetProjectCacheHook(PROJECT_CACHE_HOOK hook)
{
    gCacheHook = hook;
}

const HookEntry kHookProjectCacheHook("ProjectCacheHook", [] { return gCacheHook != nullptr; });

void ClearProjectCaches()
{
    if (gCacheHook)
        gCacheHook();
}

bool IsAwakeningProject()
{
    return gAwakening > 0;
}

void AddToProjectWhenUnlinked(OBJECT* object)
{
    bool held;
    {
        LINK_LOCK lock;
        held = object->firstLink() != nullptr;
    }
    if (!held && IsAwakeningProject())
        AddToProject(object);
}

void LoadProjectObjects(const char* path, int handle, std::vector<ObjectDirectoryEntry>& entries,
                        ProjectTypeFilter& filter, PROJECT_CREATOR creator, LoadedObjectCallback* post, bool clear)
{
    LoadChosenObjects(path, handle, entries, filter, creator, post, nullptr, clear, 0);
}

void RemoveUnlinkedObjects()
{
    if (ObjectsAddedToProject <= 0)
        return;
    int removed = 0;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = FantomObjects.firstLink(); link; link = link->next())
            ++removed;
    }
    DeleteObject(&FantomObjects);
    GetPrintFunction()("Remove Unlinked (fantom) objects: %i\n", removed);
    ObjectsAddedToProject = 0;
}

namespace {

bool IsFigureType(int t)
{
    return t >= 0x0A00 && t <= 0x0AFF;
}

bool IsProjectFigure(int t)
{
    return IsFigureType(t) || (t >= 0x1B00 && t <= 0x1BFF) || t == 0x1C00 || t == 0x0E02;
}

bool IsProjectProcessObject(int t)
{
    return t == 0x0525 || t == 0x0F00 || t == 0x1600 || t == 0x2006;
}

bool IsProjectPanel(int t)
{
    return (t >= 0x0410 && t <= 0x0412) || t == 0x042A || (t >= 0x0437 && t <= 0x0439) || t == 0x043B ||
           t == 0x043C || (t >= 0x0442 && t <= 0x0444) || t == 0x0446 || t == 0x0449 ||
           (t >= 0x044D && t <= 0x0457) || (t >= 0x2400 && t <= 0x24FF);
}

// The targets of root's links that pass the test, newest first.
std::vector<OBJECT*> LinkedWhere(const OBJECT& root, bool (*test)(int))
{
    std::vector<OBJECT*> found;
    LINK_LOCK lock;
    for (OBJECT_LINK* link = root.firstLink(); link; link = link->next())
        if (OBJECT* t = link->target(); t && test(t->getType()))
            found.push_back(t);
    return found;
}

}  // namespace

void ClearProjectKeeping(const std::unordered_set<const OBJECT*>& keep)
{
    const auto gone = [&keep](std::vector<OBJECT*> found) {
        std::erase_if(found, [&keep](OBJECT* o) { return keep.count(o) != 0; });
        return found;
    };
    if (IsClearedType(0x0B01))
        for (OBJECT* window : gone(LinkedWhere(WindowObjectsRoot, [](int t) { return t == 0x0B01; })))
            delete window;

    OBJECT holder;
    // Each moved object is held first, so that no unlink deletes one; then
    // the root's links to them go in one walk.
    const auto move = [&holder, &gone](OBJECT& root, bool (*test)(int)) {
        const std::vector<OBJECT*> moved = gone(LinkedWhere(root, test));
        for (OBJECT* o : moved)
            LinkObjects(&holder, o);
        const std::unordered_set<const OBJECT*> leaving(moved.begin(), moved.end());
        LINK_LOCK lock;
        for (OBJECT_LINK* link = root.firstLink(); link;) {
            OBJECT_LINK* next = link->next();
            if (leaving.count(link->target()))
                delete link;
            link = next;
        }
    };
    move(FiguresRoot, &IsProjectFigure);
    move(ProcessObjectsRoot, &IsProjectProcessObject);
    move(MethodsRoot, [](int t) { return t >= 0x1800 && t <= 0x18FF; });

    // Only what the closed panels covered is repainted.
    ScreenRect* freed = nullptr;
    {
        const DesktopRepaintHold repaint;
        for (OBJECT* panel : gone(LinkedWhere(PanelList, [](int t) { return IsClearedType(t) && IsProjectPanel(t); })))
            ClosePanelNow(panel, &freed);
    }

    DeleteObject(&holder);
    ResetOptimizationLayerEntries();
    RepaintDesktop();
    PaintDesktopBackground(&freed);
    DeleteScreenRects(&freed);
}

void ClearProject()
{
    ClearProjectKeeping({});
}

// ---- Entry points ---------------------------------------------------------------------------

int LoadProjectFile(const char* path)
{
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!OpenAndReadDirectory(path, file, entries))
        return 0;
    LoadWholeFile(path, file.fd, entries, AcceptAllTypesFilter, nullptr, true);
    RaiseEvent(EVENT_PROJECT_LOADED, nullptr);
    SetCurrentProjectFile(path, 1);
    SetProjectModified(0);
    return 1;
}

int LoadProjectForApi(const char* path, int required)
{
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!OpenAndReadDirectory(path, file, entries))
        return 0;
    SkipSceneFilter filter;
    return LoadWholeFile(path, file.fd, entries, filter, nullptr, true, required) ? 1 : -1;
}

bool CheckProjectForApi(const char* path, std::vector<int>* types)
{
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!OpenAndReadDirectory(path, file, entries))
        return false;
    const WaitCursorShown waiting;
    ChecksumFileStream stream(file.fd);
    std::vector<PROJECT_LOAD_HOOK*> hooks;
    SkipSceneFilter filter;
    ReadChosenRecords(path, stream, entries, filter, &StandardCreator, nullptr, hooks);
    if (types)
        for (const ObjectDirectoryEntry& e : entries)
            if (e.object)
                types->push_back(static_cast<int>(e.typeCode));
    DeleteLoaded(entries);
    return true;
}

int OpenProject(const char* path, LOADED_OBJECT_ROUTINE progress, void* argument, int withoutRegistry, int record)
{
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!OpenAndReadDirectory(path, file, entries))
        return 0;
    LoadedObjectCallback callback(progress, argument);
    ProjectTypeFilter& filter = withoutRegistry ? static_cast<ProjectTypeFilter&>(SkipRegistryTypesFilter)
                                                : AcceptAllTypesFilter;
    LoadWholeFile(path, file.fd, entries, filter, progress ? &callback : nullptr, true);
    RaiseEvent(EVENT_PROJECT_LOADED, nullptr);
    SetCurrentProjectFile(path, record);
    SetProjectModified(0);
    RunCommandLine("RunCommands OnAfterOpenProject", 0);
    return 1;
}

int OpenProjectByName(const char* path)
{
    const int loaded = IsOldProjectFile(path) ? OpenOldProjectFile(path) : LoadProjectFile(path);
    if (loaded)
        RunCommandLine("RunCommands OnAfterOpenProject", 0);
    return loaded;
}

int LoadProjectFileNow(const char* path)
{
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!OpenAndReadDirectory(path, file, entries))
        return 0;
    const std::vector<OBJECT*> before = LinkedFigures();
    LoadWholeFile(path, file.fd, entries, AcceptAllTypesFilter, nullptr, false);
    // Merged into what is there: fragment names stay unique.
    std::vector<OBJECT*> added = LinkedFigures();
    std::erase_if(added, [&](OBJECT* o) { return std::find(before.begin(), before.end(), o) != before.end(); });
    RenumberClashingFragments(added);
    RaiseEvent(EVENT_PROJECT_LOADED, nullptr);
    return 1;
}

namespace {

// Tells each member of a group of entries of one file about the object made
// for its directory entry, before the objects are awakened (an object that
// goes while it awakes then drops out of the member's links by itself).
class GroupReferences : public LoadedObjectCallback {
public:
    GroupReferences(const std::vector<ObjectDirectoryEntry>& entries, const std::vector<PROJECT_ENTRY*>& owners)
        : LoadedObjectCallback(nullptr, nullptr), entries_(entries), owners_(owners)
    {
    }
    int notify(OBJECT* object) override
    {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].object == object && owners_[i])
                LinkObjects(&owners_[i]->links, object);
        return 0;
    }

private:
    const std::vector<ObjectDirectoryEntry>& entries_;
    const std::vector<PROJECT_ENTRY*>& owners_;
};

// Drops what the member held from an earlier load.
void ForgetLoaded(PROJECT_ENTRY* member)
{
    std::vector<OBJECT*> held;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* link = member->links.firstLink(); link; link = link->next())
            held.push_back(link->target());
    }
    for (OBJECT* o : held)
        UnlinkObjects(&member->links, o);
}

// Loads from path the directory entries of the members' ids, one entry per
// member; answers the number of objects made.
int LoadEntryGroup(const char* path, const std::vector<PROJECT_ENTRY*>& group, PROJECT_CREATOR creator)
{
    for (PROJECT_ENTRY* member : group)
        ForgetLoaded(member);
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (group.empty() || !OpenAndReadDirectory(path, file, entries))
        return 0;
    std::vector<bool> chosen(entries.size(), false);
    std::vector<PROJECT_ENTRY*> owners(entries.size(), nullptr);
    for (PROJECT_ENTRY* member : group)
        for (size_t i = 0; i < entries.size(); ++i)
            if (!chosen[i] && entries[i].typeCode != 0 && entries[i].objectId == uint32_t(member->id)) {
                chosen[i] = true;
                owners[i] = member;
                break;
            }
    GroupReferences references(entries, owners);
    LoadChosenObjects(path, file.fd, entries, AcceptAllTypesFilter, creator, &references, &chosen, false, 0);
    int loaded = 0;
    for (const ObjectDirectoryEntry& e : entries)
        loaded += e.object ? 1 : 0;
    return loaded;
}

}  // namespace

int LoadNamedObjects(const char* path, const char* const* names, int count)
{
    if (!path || !names || count <= 0)
        return 0;
    std::vector<PROJECT_ENTRY*> group;
    Directory folder;
    folder.setPath(path);
    {
        FileHandle file(-1);
        std::vector<ObjectDirectoryEntry> entries;
        if (!OpenAndReadDirectory(path, file, entries))
            return 0;
        KavemNamesObject stored;
        FILE_STREAM stream(file.fd);
        stream.setObjectTable(entries.data(), static_cast<int>(entries.size()));
        ReadProjectObjectOfType(&stored, NAMES_TYPE, stream, entries);
        for (const ObjectDirectoryEntry& e : entries) {
            const char* name = stored.findName(e.objectId);
            if (!name || e.typeCode == 0)
                continue;
            for (int i = 0; i < count; ++i)
                if (names[i] && std::strcmp(names[i], name) == 0) {
                    group.push_back(new PROJECT_ENTRY(&folder, name, static_cast<int>(e.typeCode),
                                                      static_cast<int>(e.objectId), 0));
                    break;
                }
        }
    }
    struct Temporaries {
        std::vector<PROJECT_ENTRY*>& list;
        ~Temporaries()
        {
            for (PROJECT_ENTRY* e : list)
                delete e;
        }
    } temporaries{group};
    return LoadEntryGroup(path, group, &ReloadCreator);
}

int ReadProjectObject(const char* path, OBJECT* object)
{
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!object || OpenDirectory(path, file, entries) != OpenFailure::NONE)
        return 0;
    FILE_STREAM stream(file.fd);
    stream.setObjectTable(entries.data(), static_cast<int>(entries.size()));
    return ReadProjectObjectOfType(object, object->getType(), stream, entries);
}

int ReadProjectObjectFor(const char* command, const char* path, OBJECT* object, const char* what)
{
    const auto refuse = [command, path](const std::string& why) {
        GetPrintFunction()("%s: cannot read %s: %s\n", command, Printable(path), why.c_str());
        return 0;
    };
    const std::string problem = FileReadProblem(path, UINTMAX_MAX, false);
    if (!problem.empty())
        return refuse(problem);
    if (!object)
        return 0;
    FileHandle file(-1);
    std::vector<ObjectDirectoryEntry> entries;
    OpenFailure why;
    file.fd = OpenWithMagic(path, why);
    if (file.fd < 0)
        return refuse("it is not a project file");
    int64_t lost = 0;
    if (!ReadDirectoryCountingLoss(file.fd, entries, nullptr, &lost))
        return refuse("its directory does not fit the file");
    if (lost > 0)
        return refuse("the file is cut short");
    FILE_STREAM stream(file.fd);
    stream.setObjectTable(entries.data(), static_cast<int>(entries.size()));
    try {
        if (!ReadProjectObjectOfType(object, object->getType(), stream, entries))
            return refuse(std::string("it holds no ") + what);
    } catch (const _ErrorState& error) {
        if (IsPassedOnError(error.code))
            throw;
        return refuse(std::string("its ") + what + " is damaged");
    }
    return 1;
}

bool ReadProjectMessage(const char* path, std::string& text, int& value)
{
    text.clear();
    value = 0;
    MAIN_MESSAGE message;
    try {
        if (!ReadProjectObject(path, &message))
            return false;
    } catch (...) {
        return false;  // a damaged comment is no comment
    }
    const char* stored = message.getName();
    text = stored ? stored : "";
    value = message.flags;
    return true;
}

// ---- Listing a file and loading chosen entries ------------------------------------------

int ReadProjectHeaderObjects(std::vector<OBJECT*>& list, Directory* file, ProjectTypeFilter& filter)
{
    FileHandle handle(-1);
    std::vector<ObjectDirectoryEntry> entries;
    if (!file || OpenDirectory(file->getPath(), handle, entries) != OpenFailure::NONE)
        return 0;
    KavemNamesObject names;
    KavemVersionObject versions;
    {
        FILE_STREAM stream(handle.fd);
        stream.setObjectTable(entries.data(), static_cast<int>(entries.size()));
        ReadProjectObjectOfType(&names, NAMES_TYPE, stream, entries);
        ReadProjectObjectOfType(&versions, VERSIONS_TYPE, stream, entries);
    }
    int added = 0;
    for (const ObjectDirectoryEntry& e : entries) {
        const int accepted = filter.filter(static_cast<int>(e.typeCode));
        if (!accepted || e.size == 0)
            continue;
        const int version = versions.getVersion(accepted);
        const int id = static_cast<int>(e.objectId);
        const char* name = names.findName(e.objectId);
        char unnamed[48];
        if (!name) {
            std::snprintf(unnamed, sizeof unnamed, " >%04X v %i (%i)", accepted, version, id);
            name = unnamed;
        }
        list.push_back(new PROJECT_ENTRY(file, name, accepted, id, version));
        ++added;
    }
    return added;
}

int ReloadProject(const std::vector<OBJECT*>& list, int clear)
{
    return LoadListedObjects(list, clear, nullptr);
}

int LoadListedObjects(const std::vector<OBJECT*>& list, int clear, PROJECT_CREATOR creator)
{
    if (!creator)
        creator = &ReloadCreator;
    if (clear)
        ClearProject();
    std::vector<bool> done(list.size(), false);
    int loaded = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        OBJECT* item = list[i];
        if (done[i] || !item)
            continue;
        done[i] = true;
        if (item->getType() == DIRECTORY_TYPE) {
            loaded += LoadProjectFileNow(static_cast<Directory*>(item)->getPath());
            continue;
        }
        if (item->getType() != PROJECT_ENTRY_TYPE)
            continue;
        auto* first = static_cast<PROJECT_ENTRY*>(item);
        const char* path = first->folder ? first->folder->getPath() : "";
        std::vector<PROJECT_ENTRY*> group{first};
        for (size_t j = i + 1; j < list.size(); ++j) {
            OBJECT* other = list[j];
            if (done[j] || !other || other->getType() != PROJECT_ENTRY_TYPE)
                continue;
            auto* entry = static_cast<PROJECT_ENTRY*>(other);
            if (entry->folder && std::strcmp(entry->folder->getPath(), path) == 0) {
                done[j] = true;
                group.push_back(entry);
            }
        }
        loaded += LoadEntryGroup(path, group, creator);
    }
    if (!list.empty())
        RaiseEvent(EVENT_PROJECT_LOADED, nullptr);
    return loaded;
}

// ---- Queued loads ---------------------------------------------------------------------------

namespace {

// A load waiting on the main loop: its paths, in order.
class LoadProjectJob : public OBJECT {
public:
    enum Kind { OPEN_BY_NAME, ADD, REPLACE };
    explicit LoadProjectJob(Kind kind) : kind(kind) {}

    Kind kind;
    std::vector<std::string> paths;
};

void RunLoadProjectJob(void* data)
{
    auto* job = static_cast<LoadProjectJob*>(data);
    if (job->kind == LoadProjectJob::OPEN_BY_NAME) {
        for (const std::string& path : job->paths)
            OpenProjectByName(path.c_str());
        return;
    }
    int loaded = 0;
    for (const std::string& path : job->paths) {
        FileHandle file(-1);
        std::vector<ObjectDirectoryEntry> entries;
        if (!OpenAndReadDirectory(path.c_str(), file, entries))
            continue;
        LoadWholeFile(path.c_str(), file.fd, entries, AcceptAllTypesFilter, nullptr,
                      job->kind == LoadProjectJob::REPLACE && loaded == 0);
        ++loaded;
    }
    if (loaded)
        RaiseEvent(EVENT_PROJECT_LOADED, nullptr);
}

void Queue(LoadProjectJob* job)
{
    PostCall(&RunLoadProjectJob, nullptr, job);
}

}  // namespace

void OpenProjectLater(const char* path)
{
    if (!path)
        return;
    auto* job = new LoadProjectJob(LoadProjectJob::OPEN_BY_NAME);
    job->paths.emplace_back(path);
    Queue(job);
}

void LoadProjectFileLater(const char* path)
{
    if (!path)
        return;
    auto* job = new LoadProjectJob(LoadProjectJob::ADD);
    job->paths.emplace_back(path);
    Queue(job);
}

void LoadFilesOfPanelField(const char* text)
{
    if (!text)
        return;
    auto* job = new LoadProjectJob(LoadProjectJob::REPLACE);
    std::unique_ptr<char[]> copy(StrDup(text));
    int count = 0;
    char** words = nullptr;
    SplitCommandLine(copy.get(), count, words);
    for (int i = 0; i < count; ++i)
        job->paths.emplace_back(words[i]);
    delete[] words;
    Queue(job);
}
