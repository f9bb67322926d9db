/*
 * Loads grading libraries and grading files and turns the gradings they offer into parameter
 * appraisers. A path ending in txt or xgrd is read through the file module, another path is loaded
 * as a module itself; both yield a collection, from which MakeAppraisers registers appraisers
 * before Conclude raises the event and reports. The shared list of modules holds no reference of
 * its own, so loaders and appraisers keep modules alive. Calls into a module pass through
 * GradingModuleCall, which refuses one that has faulted. A collection is released before its
 * module, because its code lives in that library.
 */
#include "appraise/GradingModules.h"

#include "Diamond/ByteBlob.h"
#include "appraise/GradingAppraiser.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/ExternalPriceList.h"
#include "document/GradingObject.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "mainlib/EngineServices.h"
#include "mainlib/Events.h"

#include <cstring>
#include <exception>
#include <strings.h>
#include <vector>

namespace {

constexpr int kPathCapacity = 1024;
constexpr const char* kFileModuleName = "Grading.dll";

// The list is allocated once and never deleted, so it stays usable while other static objects are
// destroyed at exit.
std::vector<GradingModule*>& Modules()
{
    static auto* modules = new std::vector<GradingModule*>;
    return *modules;
}

bool SameGuid(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

const char* OrNoname(const char* path)
{
    return path ? path : "noname";
}

// The host handed to one collection; prints under its banner.
class Host final : public GradingHost {
public:
    explicit Host(const char* path) : path_(path ? path : "") {}

    int addRef() override { return ++references_; }
    // The creator holds the first reference, so MakeAppraisers must call release once. The count
    // is copied to left because the member is gone after the delete.
    int release() override
    {
        const int left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    void destroy() override { delete this; }
    // Knows one interface only; for another id it answers -1 and leaves out as it was.
    int query(const GUID& iid, void** out) override
    {
        if (!SameGuid(iid, IID_GradingHost)) {
            return -1;
        }
        *out = this;
        return 0;
    }
    int query2(const GUID& iid, void** out) override { return query(iid, out); }
    // No engine object items reach this host: the object search over item
    // lists is not part of this engine yet.
    IGradingDiamond* diamondFromItem(void*) override { return nullptr; }
    void releaseObject(GradingUnknown* object) override
    {
        if (object) {
            object->release();
        }
    }
    ByteBlob* cuttingDescription(const char* cutting, ItemListView* objects, const int* ids, const double* values,
                                 int count) override
    {
        // Ids and values may be null only when count is not above 0.
        if (objects || (count > 0 && (!ids || !values))) {
            return nullptr;
        }
        return MakeCuttingDescription(cutting, ids, values, count);
    }
    void destroyBlob(ByteBlob* blob) override { delete blob; }
    bool message(const char* text) override
    {
        banner();
        // Text from the module goes through "%s", so a percent sign in it prints as itself and is
        // not read as a format.
        terminal_printf("%s", text ? text : "");
        return true;
    }
    bool error(const char* text) override
    {
        banner();
        error_printf("%s", text ? text : "");
        return false;
    }
    // Succeeds only for an appraiser with an outside grading behind it. The title is compared
    // again, case included, so an inexact hit of the lookup is refused; out is written only on
    // success.
    bool gradingByAppraiserName(IGrading** out, int flag, const char* name) override
    {
        if (!name || flag || !out) {
            return false;
        }
        GradingObject* appraiser = FindParameterAppraiser(name);
        if (!appraiser || !appraiser->title() || std::strcmp(appraiser->title(), name) != 0) {
            return false;
        }
        auto* grading = static_cast<IGrading*>(appraiser->reservedA());
        if (!grading) {
            return false;
        }
        *out = grading;
        return true;
    }

private:
    ~Host() = default;

    // Printed once per host, ahead of its first message or error, so a silent collection shows no
    // banner.
    void banner()
    {
        if (messages_++ == 0) {
            terminal_printf("***********************************************\nLoad diamond grading from module: %s\n",
                            path_.c_str());
        }
    }

    int references_ = 1;
    std::string path_;
    int messages_ = 0;
};

// Attaches a host to the collection and makes an appraiser of every
// non-null grading; k of n made.
int MakeAppraisers(GradingModule* module, IGradingCollection* collection, const char* hostPath, int& n)
{
    // The gradings are gathered in one guarded call before any is registered. n counts null
    // gradings too: of 5 with one null, 4 are made and Conclude treats the load as incomplete.
    // After a fault the guard refuses the addRef below, so nothing gathered is registered.
    auto* host = new Host(hostPath);
    std::vector<IGrading*> gradings;
    n = 0;
    GradingModuleCall(module, "IGradingCollection", [&] {
        collection->attach(IID_GradingHostSlot, static_cast<GradingHost*>(host));
        n = collection->count();
        for (int i = 0; i < n; ++i) {
            if (IGrading* grading = collection->grading(i)) {
                gradings.push_back(grading);
            }
        }
    });
    int made = 0;
    for (IGrading* grading : gradings) {
        // Each appraiser gets its own reference to the collection and to the module, taken before
        // it is registered, so both remain when the loader gives its references back.
        if (!GradingModuleCall(module, "IGradingCollection::AddRef", [&] { collection->addRef(); })) {
            break;
        }
        module->addRef();
        RegisterGradingAppraiser(grading, collection, module);
        ++made;
    }
    // Gives back the creation reference; the host lives on only while someone else holds one.
    host->release();
    return made;
}

void ReportFailure(int n, int k, const char* source, const char* path, bool file)
{
    // With n = 5 and k = 3 this reports 2 gradings from 5, with the plural s. With k = 0 no
    // numbers are shown, as n may be 0 when nothing could be opened.
    if (k > 0) {
        error_printf("Could not load %i diamond grading%s from %i from %s '%s'.\n", n - k, n - k > 1 ? "s" : "", n,
                     source, OrNoname(path));
    } else if (file) {
        error_printf("Could not load diamond grading from file '%s'.\n", OrNoname(path));
    } else {
        error_printf("Could not load library '%s' as diamond grading.\n", OrNoname(path));
    }
    error_printf("Probably reasons:\n");
    if (file) {
        error_printf(" - absent diamond grading file or one of its component\n");
        error_printf(" - software or hardware restrictions on using diamond grading.\n");
    } else {
        error_printf(" - absent library file or one of its component\n");
        error_printf(" - software or hardware restrictions on using library.\n");
    }
}

// The end of a load that made k appraisers of n gradings: the event when
// any was made; true when all were, else the report.
bool Conclude(int n, int k, bool report, const char* path, bool file)
{
    // A partial load raises the event too, since the appraisers already made stay registered.
    if (k > 0) {
        RaiseEvent(EVENT_APPRAISER_CHANGED, nullptr);
    }
    // An empty collection gives n = k = 0 and counts as a failure, hence the test of k.
    if (k > 0 && k == n) {
        return true;
    }
    if (report) {
        ReportFailure(n, k, file ? "file" : "library", path, file);
    }
    return false;
}

// The path made absolute against the script path or the program's folder.
bool FullPath(const char* path, char (&full)[kPathCapacity])
{
    // The array reference ties the buffer size to the capacity passed on. A null path fails before
    // the call.
    return path && MakeModuleRelativePath(full, GetPushedPath(), path, kPathCapacity);
}

bool IsGradingFileName(const char* path)
{
    // Only the last five characters are searched for a dot, enough for ".xgrd". For "cut.txt" the
    // tail is "t.txt" and the extension txt; a longer extension leaves no dot in the tail and
    // gives false.
    const size_t length = std::strlen(path);
    const char* tail = path + (length > 5 ? length - 5 : 0);
    const char* dot = std::strrchr(tail, '.');
    return dot && (strcasecmp(dot + 1, "txt") == 0 || strcasecmp(dot + 1, "xgrd") == 0);
}

// The file reader of "Grading.dll", or null.
IGradingFileReader* FileReader(GradingModule* module)
{
    void* reader = nullptr;
    if (module->query(IID_GradingFileReader, &reader) != 0) {
        return nullptr;
    }
    return static_cast<IGradingFileReader*>(reader);
}

// The collection that the file reader read from the path (null when
// none); the reader is released.
IGradingCollection* ReadGradingFile(GradingModule* module, const char* path)
{
    IGradingFileReader* reader = FileReader(module);
    if (!reader) {
        return nullptr;
    }
    IGradingCollection* collection = nullptr;
    // If reading throws, collection is still null and the caller sees a failed read.
    GradingModuleCall(module, "IGradingFileReader", [&] {
        reader->read(path);
        collection = reader->collection();
    });
    // A guarded call of its own, so the reader is released even when reading threw. The collection
    // is left for the caller to release.
    GradingModuleCall(module, "IGradingFileReader::Release", [&] { reader->release(); });
    return collection;
}

void ReleaseCollection(GradingModule* module, IGradingCollection* collection)
{
    if (collection) {
        GradingModuleCall(module, "IGradingCollection::Release", [&] { collection->release(); });
    }
}

}  // namespace

// Takes over the library and the station, which the destructor gives back.
GradingModule::GradingModule(DllModule* library, const char* name, GradingStation* station)
    : library_(library), name_(name ? name : ""), station_(station)
{
}

GradingModule::~GradingModule()
{
    // The station's code lies in the library, so it is released before the library is freed.
    GradingModuleCall(this, "GradingStation::Release", [&] { station_->release(); });
    FreeModule(library_);
}

int GradingModule::addRef()
{
    return ++references_;
}

int GradingModule::release()
{
    const int left = --references_;
    if (left == 0) {
        // The module leaves the list before it is deleted, so that FindOrLoadGradingModule cannot
        // hand out a dead pointer.
        auto& modules = Modules();
        for (auto it = modules.begin(); it != modules.end(); ++it) {
            if (*it == this) {
                modules.erase(it);
                break;
            }
        }
        delete this;
    }
    return left;
}

int GradingModule::query(const GUID& iid, void** out)
{
    int result = -1;
    GradingModuleCall(this, "GradingStation::Query", [&] { result = station_->query(iid, out); });
    return result;
}

// False means that the routine did not run to its end. A null module is allowed for a call made
// before the module object exists; a fault is then reported but nothing is marked.
bool GradingModuleCallImpl(GradingModule* module, const char* call, void (*routine)(void*), void* argument)
{
    if (module && module->faulted()) {
        return false;
    }
    try {
        CallGuarded(routine, argument);
        return true;
    } catch (const _ErrorState& error) {
        // Only a processor fault bars the module from further calls; after other errors it can
        // still be called.
        if (error.code == ERROR_PROCESSOR_FAULT) {
            if (module) {
                module->setFaulted();
            }
            ReportException(error);
        } else {
            error_printf("Error in external grading module: %s\n", call);
        }
    } catch (const std::exception& error) {
        error_printf("Unexpected exception in external grading module: %s (%s)\n", call, error.what());
    } catch (...) {
        error_printf("Unexpected exception in external grading module: %s\n", call);
    }
    return false;
}

GradingModule* FindOrLoadGradingModule(const char* name)
{
    if (!name) {
        return nullptr;
    }
    // Names are compared as given, so the same library under another spelling of its path is a
    // separate entry. A hit adds a reference that the caller must release.
    for (GradingModule* module : Modules()) {
        if (strcasecmp(module->name().c_str(), name) == 0) {
            module->addRef();
            return module;
        }
    }
    DllModule* library = LoadModule(name);
    if (!library) {
        return nullptr;
    }
    auto make = reinterpret_cast<MakeStationFunction>(GetModuleProc(library, MAKE_STATION_ENTRY));
    GradingStation* station = nullptr;
    if (make) {
        GradingModuleCall(nullptr, MAKE_STATION_ENTRY, [&] { station = make(); });
    }
    // No module object exists yet to free the library, so it is freed here when the entry is
    // absent, fails or returns null.
    if (!station) {
        FreeModule(library);
        return nullptr;
    }
    // The first reference belongs to the caller.
    auto* module = new GradingModule(library, name, station);
    Modules().push_back(module);
    return module;
}

GradingModule* GetFileGradingModule()
{
    // The first successful load takes an extra reference that is never given back: the count is 2,
    // and 1 after the caller's release, so the module stays. A failed load leaves pinned false and
    // can be tried again.
    static bool pinned = false;
    GradingModule* module = FindOrLoadGradingModule(kFileModuleName);
    if (module && !pinned) {
        pinned = true;
        module->addRef();
    }
    return module;
}

int LoadedGradingModuleCount()
{
    return static_cast<int>(Modules().size());
}

bool LoadGradingFromFile(const char* fullPath, bool report)
{
    int n = 0;
    int k = 0;
    if (GradingModule* module = GetFileGradingModule()) {
        if (IGradingCollection* collection = ReadGradingFile(module, fullPath)) {
            k = MakeAppraisers(module, collection, fullPath, n);
            ReleaseCollection(module, collection);
        }
        module->release();
    }
    return Conclude(n, k, report, fullPath, true);
}

bool LoadGradingFile(const char* path, bool report)
{
    char full[kPathCapacity];
    if (!FullPath(path, full)) {
        if (report) {
            error_printf("Could not specify '%s' as grading file.\n", OrNoname(path));
        }
        return false;
    }
    if (IsGradingFileName(full)) {
        return LoadGradingFromFile(full, report);
    }
    int n = 0;
    int k = 0;
    if (GradingModule* module = FindOrLoadGradingModule(full)) {
        void* object = nullptr;
        if (module->query(IID_GradingCollection, &object) == 0 && object) {
            auto* collection = static_cast<IGradingCollection*>(object);
            k = MakeAppraisers(module, collection, full, n);
            ReleaseCollection(module, collection);
        }
        module->release();
    }
    // Messages show the path as the caller gave it, while loading used the full one.
    return Conclude(n, k, report, path, false);
}

bool IsGradingFile(const char* path)
{
    // A trial read: it makes no host and registers nothing, so the appraisers stay as they are.
    char full[kPathCapacity];
    if (!FullPath(path, full)) {
        return false;
    }
    GradingModule* module = GetFileGradingModule();
    if (!module) {
        return false;
    }
    int count = 0;
    if (IGradingCollection* collection = ReadGradingFile(module, full)) {
        GradingModuleCall(module, "IGradingCollection", [&] { count = collection->count(); });
        ReleaseCollection(module, collection);
    }
    module->release();
    return count != 0;
}

namespace {

// Fits LoadGradingFile to the callback of the folder walk; the second argument is not used.
bool LoadReporting(const char* path, const char*)
{
    return LoadGradingFile(path, true);
}

}  // namespace

int LoadExternalGradingCommand(int argc, char** argv)
{
    const MODULE_SOURCES sources = ReadModuleSources(argc, argv);
    for (const char* file : sources.files) {
        // Files go in as given because LoadGradingFile makes the path absolute itself, while
        // folders are resolved here. A failed load does not stop the rest, and the command answers
        // 1 either way.
        LoadGradingFile(file, true);
    }
    for (const char* folder : sources.folders) {
        char full[kPathCapacity];
        if (FullPath(folder, full)) {
            WalkGradingModuleFolder(full, &LoadReporting, nullptr);
        }
    }
    return 1;
}

namespace {

CommandBinding gGradingModulesBindings{"LoadExternalGrading", &LoadExternalGradingCommand};

}  // namespace
