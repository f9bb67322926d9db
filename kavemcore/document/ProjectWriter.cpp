/*
 * Builds a project image from live objects in memory and puts it on disk as one file; the folder,
 * lookup and autosave helpers that go with it are here too. The save functions fill a TITLE_LIST,
 * which gives each accepted object an id, and its write turns the list into a directory followed
 * by the object records. Only an image that was built without error replaces the file at the
 * target path. Adding objects also fills the version and name tables, so all adding has to be done
 * before write measures sizes. Autosave picks a file name, makes its folder and then goes through
 * SaveProject like an ordinary save.
 */
#include "document/ObjectNames.h"
#include "document/SystemRegistry.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "document/Project.h"
#include "document/ProjectMemoryStream.h"
#include "glue_vc/Files.h"
#include "mainlib/TerminalOutput.h"
#include "platform/Paths.h"
#include "mainlib/Desktop.h"
#include "mainlib/EngineServices.h"
#include "glue_vc/Print.h"
#include "document/CurrentProject.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kEncodedPriceQuery = 1321;
constexpr size_t kFirstBuffer = 200;
// Counts the terminating zero, so the longest path that fits has 1023 characters.
constexpr int kPathSize = 1024;

// The interface an object may answer to query 1321: makes its stored form
// ready before the write and frees it after.
struct SAVE_ENCODED_PRICE_TYPE {
    virtual void prepare() = 0;
    virtual void release() = 0;

protected:
    // Protected and not virtual: nobody can delete an object through this interface, and
    // TITLE_LIST::write only borrows the pointer between prepare and release.
    ~SAVE_ENCODED_PRICE_TYPE() = default;
};

// Gives the print calls a string in every case, since a null pointer must not reach %s.
const char* NameOf(const OBJECT* object)
{
    const char* name = GetObjectName(object);
    return name ? name : "(null)";
}

// Writes the built file through a temporary file and a rename; on failure
// why tells the reason.
bool WriteWholeFile(const char* path, const MEMORY_STREAM& buffer, std::string& why)
{
    if (!path || !path[0]) {
        why = "no file name";
        return false;
    }
    if (platform::hasDriveLetter(path)) {
        why = "drive letters have no meaning here";
        return false;
    }
    if (platform::writeFileAtomic(platform::toNativePath(path),
                                  std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size())))
        return true;
    why = platform::lastWriteError();
    return false;
}

void ReportWriteFailure(const char* path, const std::string& why)
{
    GetPrintFunction()("Cannot create file '%s': %s.\n", path ? path : "noname", why.c_str());
}

// SaveProject walks these trees in this order, so the order decides the ids. An object that two
// roots can reach gets its id from the earlier one.
OBJECT* const kRoots[] = {&FiguresRoot, &PanelList, &SaveLoadPanelRoot, &ProcessObjectsRoot, &MethodsRoot,
                          &WindowObjectsRoot};

}  // namespace

// ---- TITLE_LIST ---------------------------------------------------------------------------

struct TITLE_LIST::Node {
    // New nodes go in at the head, so next leads to the object added before this one and the last
    // node is the oldest.
    Node* next;
    Node* previous;
    OBJECT* object;
    // Starts at 1, because 0 is the answer for an object that has no place in the list.
    uint32_t id;
};

// Either table may be null, and addNode then skips it. The list does not own them, so they must
// outlive it.
TITLE_LIST::TITLE_LIST(KavemVersionObject* versions, KavemNamesObject* names)
    : first_(nullptr), count_(0), cachedIndex_(-1), versions_(versions), names_(names)
{
}

// Frees the nodes only; the objects belong to others.
TITLE_LIST::~TITLE_LIST()
{
    while (first_) {
        Node* next = first_->next;
        delete first_;
        first_ = next;
    }
}

// Returns 0 both for an object never offered and for one that addNode turned down.
uint32_t TITLE_LIST::find(const OBJECT* object) const
{
    const auto found = index_.find(object);
    return found == index_.end() ? 0 : found->second;
}

// Returns the id of the object, giving it one on first sight. With storableOnly set the type must
// pass IsWritableType, otherwise any type but 0 will do. Offering the same object again returns
// the first answer and adds no second node.
uint32_t TITLE_LIST::addNode(OBJECT* object, int storableOnly)
{
    if (!object)
        return 0;
    const auto found = index_.find(object);
    if (found != index_.end())
        return found->second;
    const int type = object->getType();
    if (!(storableOnly ? IsWritableType(type) != 0 : type != 0)) {
        // The refusal is remembered as id 0, so it holds for the life of this list and addTree
        // will not walk the object again.
        index_.emplace(object, 0);
        return 0;
    }
    const uint32_t id = static_cast<uint32_t>(count_ + 1);
    Node* node = new Node{first_, nullptr, object, id};
    if (first_)
        first_->previous = node;
    first_ = node;
    ++count_;
    cachedIndex_ = -1;
    index_.emplace(object, id);
    if (versions_ && GetProgramVersions())
        versions_->setVersion(type, GetProgramVersions()->getVersion(type));
    // The name is filed under the new id, which ties the name table to the object ids in the
    // directory.
    if (names_)
        names_->storeName(id, object);
    return id;
}

uint32_t TITLE_LIST::add(OBJECT* object)
{
    return addNode(object, 1);
}

uint32_t TITLE_LIST::addChecked(OBJECT* object, int storableOnly)
{
    return addNode(object, storableOnly);
}

uint32_t TITLE_LIST::addWithLinks(OBJECT* object)
{
    return addWithLinksChecked(object, 1);
}

// Adds the object and the targets of its own links, one level deep; addTree is the one that
// follows links further. Returns the id of the object itself, 0 for null.
uint32_t TITLE_LIST::addWithLinksChecked(OBJECT* object, int storableOnly)
{
    const uint32_t id = addNode(object, storableOnly);
    if (!object)
        return 0;
    std::vector<OBJECT*> linked;
    {
        // The targets are copied out under the lock and added after it is released, so the lock is
        // not held while addNode calls into objects and tables.
        LINK_LOCK lock;
        for (OBJECT_LINK* link = object->firstLink(); link; link = link->next())
            linked.push_back(link->target());
    }
    for (OBJECT* o : linked)
        addNode(o, storableOnly);
    return id;
}

void TITLE_LIST::addTree(OBJECT* object)
{
    // Depth first, preorder, without recursion: a long chain of links must
    // not run the stack out. Links are taken from the last to the first: a
    // load awakens the objects in the order they were added here and each
    // puts itself first in its parent's links, so the links come back in
    // their order and a project saved again is the same file.
    std::vector<OBJECT*> pending{object};
    while (!pending.empty()) {
        OBJECT* o = pending.back();
        pending.pop_back();
        // This check ends cycles and shared branches. It also means that an object put in earlier
        // by another call is skipped along with its links.
        if (!o || index_.count(o))
            continue;
        // The result is not looked at: an object that may not be stored itself still has its links
        // followed.
        add(o);
        std::vector<OBJECT*> linked;
        {
            LINK_LOCK lock;
            for (OBJECT_LINK* link = o->firstLink(); link; link = link->next())
                linked.push_back(link->target());
        }
        // The vector is popped from the back, so with links A, B, C the object C and all below it
        // come first, then B, then A.
        pending.insert(pending.end(), linked.begin(), linked.end());
    }
}

namespace {

// Both are per thread, so a save on one thread is not seen as a running pass on another.
thread_local int tPassDepth = 0;
thread_local uint64_t tPass = 0;
std::atomic<uint64_t> gPasses{0};

}  // namespace

SAVE_PASS::SAVE_PASS()
{
    // Only the outermost pass takes a new number; nested ones share it. The counter is raised
    // before use, so numbers start at 1 and 0 means that no pass is running.
    if (tPassDepth++ == 0)
        tPass = ++gPasses;
}

SAVE_PASS::~SAVE_PASS()
{
    if (--tPassDepth == 0)
        tPass = 0;
}

uint64_t CurrentSavePass()
{
    return tPass;
}

// Works in fixed steps: prepare the encoded objects, measure sizes, lay out offsets, write the
// directory, write the records, release. Returns false for a stream that is not a
// PROJECT_MEMORY_STREAM, and also when a size, an offset or a record goes wrong. After prepare
// there is no early return, so the release loop is reached even when a record fails.
bool TITLE_LIST::write(STREAM& stream, int storableOnly)
{
    PRINT_FUNCTION print = GetPrintFunction();
    auto* sink = dynamic_cast<PROJECT_MEMORY_STREAM*>(&stream);
    if (!sink)
        return false;
    bool ok = true;

    std::vector<SAVE_ENCODED_PRICE_TYPE*> encoded;
    int position = 0;
    for (Node* node = first_; node; node = node->next, ++position) {
        try {
            void* hook = nullptr;
            if (node->object->query(kEncodedPriceQuery, &hook) && hook) {
                auto* encode = static_cast<SAVE_ENCODED_PRICE_TYPE*>(hook);
                encode->prepare();
                // Pushed only after prepare came back, so an object whose prepare threw gets no
                // release.
                encoded.push_back(encode);
            }
        } catch (...) {
            print("Error during QueryObject (SAVE_ENCODED_PRICE_TYPE) %i\n", position);
        }
    }

    // From the sizes to the last byte no object changes.
    const SAVE_PASS pass;
    std::vector<ObjectDirectoryEntry> entries;
    position = 0;
    for (Node* node = first_; node; node = node->next, ++position) {
        try {
            const int raw = node->object->getType();
            // With storableOnly set, the value IsWritableType returns is what goes into the
            // directory, not the raw type.
            const int type = storableOnly ? IsWritableType(raw) : raw;
            if (!type)
                continue;
            const int size = node->object->getSize(stream);
            if (size < 0) {
                ok = false;
                continue;
            }
            // An object with nothing to store gets no directory entry, and this is no error.
            if (size == 0)
                continue;
            ObjectDirectoryEntry e;
            e.objectId = node->id;
            e.typeCode = static_cast<uint32_t>(type);
            e.size = static_cast<uint32_t>(size);
            e.object = node->object;
            entries.push_back(e);
        } catch (...) {
            print("TITLE_LIST:: GetInfoList (). Object %i from %i\n", position, count_);
        }
    }

    const uint32_t n = static_cast<uint32_t>(entries.size());
    // The header takes 16 bytes (8 of signature, two 32-bit numbers) and each entry another 16.
    // With two entries the first record starts at 48; if it is 100 bytes long, the second starts
    // at 148.
    uint64_t offset = 16 * (uint64_t(n) + 1);
    for (ObjectDirectoryEntry& e : entries) {
        if (offset + e.size > UINT32_MAX)
            ok = false;  // past what a directory offset can hold
        e.fileOffset = static_cast<uint32_t>(offset);
        offset += e.size;
    }
    // The table is handed over before any record is written, and entries is not changed from here
    // on.
    sink->setObjectTable(entries.data(), static_cast<int>(n));

    const size_t start = sink->size();
    sink->write("TITLE 02", 8);
    WriteU32(*sink, n);
    WriteU32(*sink, 0);
    for (const ObjectDirectoryEntry& e : entries) {
        WriteU32(*sink, e.fileOffset);
        WriteU32(*sink, e.objectId);
        WriteU32(*sink, e.typeCode);
        WriteU32(*sink, e.size);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const ObjectDirectoryEntry& e = entries[i];
        if (DebugOutputSwitch.load())
            print("name: %s type: 0x%X\n", NameOf(e.object), e.typeCode);
        // Directory offsets count from the start of this image, so start is added to compare with
        // the stream position. Each record must end exactly where getSize said it would.
        const size_t expected = start + e.fileOffset + e.size;
        try {
            e.object->write(*sink);
        } catch (...) {
            print("Error in write object: index %i type %x\n", static_cast<int>(i), e.typeCode);
            ok = false;
        }
        const size_t actual = sink->size();
        if (actual != expected) {
            print("Offset %i in write %s!!!\n", static_cast<int>(int64_t(actual) - int64_t(expected)), NameOf(e.object));
            ok = false;
            // Later records stay at their directory offsets.
            break;
        }
    }

    // Releases in the reverse order of prepare; a throw from one does not keep the others from
    // being released.
    for (size_t i = encoded.size(); i-- > 0;) {
        try {
            encoded[i]->release();
        } catch (...) {
            print("Error in arrEncode [i]->FreeObject: index %i\n", static_cast<int>(i));
        }
    }
    return ok;
}

// ---- Saving ---------------------------------------------------------------------------------

bool SaveProject(const char* path, int record, int report)
{
    ClearProjectCaches();
    PROJECT_MEMORY_STREAM buffer(kFirstBuffer);
    bool built = false;
    try {
        KavemVersionObject versions;
        KavemNamesObject names;
        SYSTEM_REGISTRY registry(0);
        // Declared after the objects it points to, so it is destroyed before them.
        TITLE_LIST list(&versions, &names);
        list.add(&versions);
        list.add(&names);
        list.add(&registry);
        for (OBJECT* root : kRoots)
            list.addTree(root);
        // Runs after the last add, because each new node may still change versions and names,
        // whose sizes are measured in here.
        built = list.write(buffer, 1);
    } catch (...) {
        GetPrintFunction()("Error during prepare data for save.\n");
    }
    if (!built)
        return false;  // the old file stays
    std::string why;
    if (!WriteWholeFile(path, buffer, why)) {
        if (report)
            ReportWriteFailure(path, why);
        return false;
    }
    if (record) {
        SetCurrentProjectFile(path, 1);
        SetProjectModified(0);
    }
    return true;
}

bool SaveProjectFile(const char* path)
{
    return SaveProject(path, 1, 1);
}

// Stores one object with its direct links instead of the project roots. The current project name
// and the modified mark stay as they are, and write failures are always printed.
bool SaveProjectObjects(OBJECT* object, const char* path, int storableOnly, int withVersions)
{
    PROJECT_MEMORY_STREAM buffer(kFirstBuffer);
    bool built = false;
    try {
        KavemVersionObject versions;
        KavemNamesObject names;
        TITLE_LIST list(withVersions ? &versions : nullptr, &names);
        // Both tables are added with 0, so any nonzero type is let into the list, whatever
        // storableOnly says for the object.
        if (withVersions)
            list.addChecked(&versions, 0);
        list.addChecked(&names, 0);
        list.addWithLinksChecked(object, storableOnly);
        built = list.write(buffer, storableOnly);
    } catch (...) {
        GetPrintFunction()("Error during prepare data for save.\n");
    }
    if (!built)
        return false;
    std::string why;
    if (!WriteWholeFile(path, buffer, why)) {
        ReportWriteFailure(path, why);
        return false;
    }
    return true;
}

bool SaveProjectObjectsAs(OBJECT* object, const char* path, int storableOnly)
{
    return SaveProjectObjects(object, path, storableOnly, 1);
}

bool SaveProjectObjectsCopy(OBJECT* object, const char* path)
{
    // The 0 lets in objects of any nonzero type and keeps their raw type codes in the directory.
    return SaveProjectObjects(object, path, 0, 1);
}

// ---- Files and folders -------------------------------------------------------------------------

int FileExists(const char* path)
{
    if (!path)
        return 0;
    const int fd = OpenFileRead(path);
    if (fd < 0)
        return 0;
    ::close(fd);
    return 1;
}

// Fills the record for one path and returns 1 if it exists and its kind, folder or file, is in
// mask. The record is cleared first and its handle set to -1, so after a failure it holds no data
// from an earlier call.
int GetFileInfo(FIND_RECORD* record, const char* path, uint32_t mask)
{
    if (!record)
        return 0;
    std::memset(record, 0, sizeof *record);
    record->handle = -1;
    if (!path || !path[0] || platform::hasDriveLetter(path))
        return 0;
    std::string native = platform::toNativePath(path);
    if (std::optional<std::string> found = platform::findExisting(native))
        native = *found;
    struct stat info;
    if (::stat(native.c_str(), &info) != 0)
        return 0;
    const bool folder = S_ISDIR(info.st_mode);
    if (!(mask & (folder ? FILE_ATTR_DIRECTORY : FILE_ATTR_ARCHIVE)))
        return 0;
    // Asks whether this process may write the file, rather than reading the mode bits; folders are
    // not marked read-only.
    const bool readOnly = !folder && ::access(native.c_str(), W_OK) != 0;
    const uint32_t none = 0;
    record->data.attrib = (folder ? RT_ATTR_SUBDIR : RT_ATTR_ARCHIVE) | (readOnly ? RT_ATTR_READONLY : none);
    record->attributes = (folder ? FILE_ATTR_DIRECTORY : FILE_ATTR_ARCHIVE) | (readOnly ? FILE_ATTR_READONLY : none);
    // No birth time here: the last change of the contents stands in.
    record->data.timeCreate = info.st_mtime;
    record->data.timeAccess = info.st_atime;
    record->data.timeWrite = info.st_mtime;
    record->data.size = folder ? 0 : static_cast<uint64_t>(info.st_size);
    // Keeps the part after the last slash: "a/b.mmd" gives "b.mmd". A name too long for the field
    // is cut short.
    const size_t cut = native.find_last_of('/');
    std::snprintf(record->data.name, sizeof record->data.name, "%s",
                  native.c_str() + (cut == std::string::npos ? 0 : cut + 1));
    return 1;
}

// Returns 1 when the file opens, at least four bytes can be read and they differ from "free". A
// null path, a file that does not open and a shorter file all give 0.
int IsFreeSlotFile(const char* path)
{
    if (!path)
        return 0;
    const int fd = OpenFileRead(path);
    if (fd < 0)
        return 0;
    char head[4];
    const ssize_t got = ::read(fd, head, 4);
    ::close(fd);
    return got == 4 && std::memcmp(head, "free", 4) != 0 ? 1 : 0;
}

namespace {

bool Exists(const std::string& native)
{
    struct stat info;
    return ::stat(native.c_str(), &info) == 0;
}

size_t LastSeparator(std::string_view path)
{
    // Accepts both kinds of slash, as callers pass paths that have not been through toNativePath.
    return path.find_last_of("\\/");
}

}  // namespace

// Tries the folder itself first and goes up to the parent only when that fails, so "a/b/c" with
// "a" present makes "a/b" and then "a/b/c". Each call works on a shorter text, which ends the
// recursion.
int CreateFolderPath(const char* path)
{
    if (!path || !path[0] || platform::hasDriveLetter(path))
        return 0;
    const std::string native = platform::toNativePath(path);
    if (Exists(native) || ::mkdir(native.c_str(), 0755) == 0)
        return 1;
    const std::string text(path);
    const size_t cut = LastSeparator(text);
    if (cut != std::string::npos && cut > 0) {
        const std::string parent = text.substr(0, cut);
        if (parent != "\\" && parent != "/")
            CreateFolderPath(parent.c_str());
    }
    // The result of the parent call is not needed, since this mkdir shows whether it worked.
    // EEXIST counts as success: another process may have made the folder meanwhile, or the path
    // ended in a slash, as "a/b/" does after its parent "a/b" was made.
    return ::mkdir(native.c_str(), 0755) == 0 || (errno == EEXIST && Exists(native)) ? 1 : 0;
}

int CreateFolderOfPath(const char* path)
{
    if (!path)
        return 0;
    const std::string text(path);
    const size_t cut = LastSeparator(text);
    // A bare file name has no folder to make, which counts as success.
    if (cut == std::string::npos)
        return 1;
    if (cut == 0)
        return 1;  // the root
    return CreateFolderPath(text.substr(0, cut).c_str());
}

// ---- Autosave ---------------------------------------------------------------------------------

namespace {

// A relative name goes under the data folder (the program folder is not
// written to); false when the result does not fit.
bool AutosavePath(char* full, const char* name)
{
    if (IsAbsolutePath(name))
        return MakeModuleRelativePath(full, nullptr, name, kPathSize);
    const std::string path = platform::dataFilePath(platform::toNativePath(name));
    // An equal size is refused too, because the copy below takes one byte more for the terminating
    // zero.
    if (path.size() >= size_t(kPathSize))
        return false;
    std::memcpy(full, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

// A given path is used as it stands, even over an existing file. Otherwise base is the stem for
// numbered files and the first unused number is taken; with neither, nothing is saved.
bool AutosaveProject(const char* path, const char* base, int count, int record, int verbose)
{
    char full[kPathSize] = "";
    bool saved = false;
    if (path) {
        if (AutosavePath(full, path)) {
            CreateFolderOfPath(full);
            saved = SaveProject(full, record, 1);
        }
    } else if (base) {
        // Numbers run from 000 to count - 1: base "auto" and count 3 give auto000.mmd to
        // auto002.mmd. A save that fails moves on to the next number.
        for (int i = 0; i < count && !saved; ++i) {
            char name[kPathSize];
            std::snprintf(name, sizeof name, "%s%03i.mmd", base, i);
            if (!AutosavePath(full, name) || FileExists(full))
                continue;
            CreateFolderOfPath(full);
            saved = SaveProject(full, record, 1);
        }
        // Reached when all numbers are taken, when each save failed or when count is not positive.
        if (!saved) {
            if (verbose)
                GetPrintFunction()("Warning! Number of files for autosave %s defined as %i.\nAll files are used.\n",
                                   base, count);
            char name[kPathSize];
            // The last resort lies outside the normal range, auto1003.mmd for count 3. It is not
            // tested for existence, so later autosaves that end up here replace it.
            std::snprintf(name, sizeof name, "%s%03i.mmd", base, count + 1000);
            if (AutosavePath(full, name)) {
                CreateFolderOfPath(full);
                saved = SaveProject(full, record, 1);
            }
        }
    }
    if (verbose) {
        if (saved)
            GetPrintFunction()("Autosave data to file %s\n", full);
        else
            GetPrintFunction()("Can not autosave data\n");
    }
    return saved;
}
