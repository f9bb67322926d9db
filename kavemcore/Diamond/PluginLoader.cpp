// LoadCuttingPlugin: binds the cuttings of one cut plug-in library.

#include "Diamond/CuttingRegistry.h"
#include "Diamond/PluginCalls.h"
#include "Diamond/PluginCut.h"
#include "Diamond/PluginCutAlias.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Print.h"
#include "platform/Library.h"
#include "platform/Paths.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Fixed room for GetCuttingList; a longer list is cut to this many with a warning, not asked for
// again.
constexpr int kListCapacity = 100;
// Room offered on the first query; ReplacedCuttings asks once more with a larger list when the
// plug-in reports a higher count.
constexpr int kReplacedCapacity = 10;
// A grown list of replaced identifiers holds at most this many.
constexpr int kReplacedLimit = 4096;
// Preset for DC_OriginalClassId; no cutting uses it.
constexpr GUID kOriginalSentinel = {0x0D1C0A55, 0x5E17, 0x4E1E, {0xB1, 0x7A, 0x5E, 0x17, 0x1E, 0x1A, 0x55, 0x00}};

// Bound libraries and cuttings, kept for the process: registered models
// point at them until the very end.
std::vector<std::unique_ptr<PLUGIN_MODULE>>& Modules()
{
    // Allocated with new and never deleted, so no destructor runs at process exit. The elements
    // are unique_ptrs because cuttings keep a plain pointer to their module, which must stay valid
    // when the vector grows.
    static auto* modules = new std::vector<std::unique_ptr<PLUGIN_MODULE>>;
    return *modules;
}

std::vector<std::unique_ptr<PLUGIN_CUTTING>>& Cuttings()
{
    static auto* cuttings = new std::vector<std::unique_ptr<PLUGIN_CUTTING>>;
    return *cuttings;
}

// The cast takes the caller's word for the signature, so F must match what the library exports
// under that name.
template <class F>
F Export(DllModule* library, const char* name)
{
    return reinterpret_cast<F>(GetModuleProc(library, name));
}

// The loader's calls: a failure prints a line naming the module and the
// call and answers false.
template <class Call>
bool LoaderCall(PLUGIN_MODULE& module, const char* callText, Call&& call)
{
    return CallPlugin(&module, module.path.c_str(), callText, false, call);
}

// InitDiamond on a new model's block; false when the call failed.
bool FillDefaults(PLUGIN_MODULE& module, PLUGIN_CUTTING& cutting, PLUGIN_CUT& model)
{
    CuttingInstance& instance = model.instance();
    return LoaderCall(module, "InitDiamond", [&] { cutting.initDiamond(&instance, cutting.cuttingId); });
}

// DC_ReplacedCuttings of one list kind; empty when not answered.
std::vector<GUID> ReplacedCuttings(PLUGIN_MODULE& module, PLUGIN_CUTTING& cutting, int kind)
{
    // Asks with room for 10 first. A plug-in reporting 25 is asked again with room for 25; one
    // reporting 5000 gets room for 4096, and the rest is dropped with the warning below.
    std::vector<GUID> items(kReplacedCapacity);
    CuttingReplacedList list{kind, 0, kReplacedCapacity, items.data()};
    int answered = 0;
    // Reads list by reference, so the second call sees the enlarged buffer set up below.
    auto ask = [&] {
        return LoaderCall(module, "GetCuttingInfo (DC_ReplacedCuttings)",
                          [&] { answered = cutting.getCuttingInfo(&list, cutting.cuttingId, DC_ReplacedCuttings); });
    };
    if (!ask() || !answered) {
        return {};
    }
    if (list.count > list.capacity) {
        const int capacity = std::min(list.count, kReplacedLimit);
        items.assign(static_cast<size_t>(capacity), GUID{});
        // assign() may have moved the storage, so the list must take its pointer again.
        list = CuttingReplacedList{kind, 0, capacity, items.data()};
        if (!ask() || !answered) {
            return {};
        }
    }
    if (list.count > list.capacity) {
        message_printf("Warning! Function 'GetCuttingInfo' from module '%s' (cutting '%s') return %i identifiers for "
                       "query 'DC_ReplacedCuttings' but has room for %i.\n",
                       module.path.c_str(), cutting.title(), list.count, list.capacity);
    }
    // The reported count is the plug-in's word: a negative one becomes 0 and one above the room
    // becomes the room, so no identifier past the buffer is used.
    items.resize(static_cast<size_t>(std::clamp(list.count, 0, list.capacity)));
    return items;
}

// Registers the aliases of the identifiers the cutting replaces.
void RegisterAliases(PLUGIN_MODULE& module, PLUGIN_CUTTING& cutting, int kind)
{
    const char* title = cutting.classInfo.name;
    for (const GUID& replaced : ReplacedCuttings(module, cutting, kind)) {
        std::unique_ptr<PLUGIN_CUT_ALIAS> alias;
        if (kind == 1) {
            alias = std::make_unique<PLUGIN_CUT_ALIAS1>(replaced);
        } else {
            alias = std::make_unique<PLUGIN_CUT_ALIAS4>(replaced);
        }
        alias->bind(&cutting);
        if (!FillDefaults(module, cutting, *alias)) {
            continue;
        }
        alias->setCutting(replaced, title);
        if (!RegisterCutting(alias.get(), cutting.classInfo.name2, title, module.path.c_str(), CUTTING_ALIAS)) {
            continue;
        }
        // The registered model must outlive this scope, so the pointer lets go only after success;
        // an alias that failed above is deleted by it.
        alias.release();
        char name[40];
        GetPrintFunction()("\tUse cutting %s instead of {%s}\n", title ? title : "",
                           InternalCuttingName(name, replaced));
    }
}

// "Import cutting ..." with the symmetry and optimisation model texts.
void PrintImported(PLUGIN_CUT& prototype, const PLUGIN_MODULE& module)
{
    // Both texts stay empty unless their query answers 0, so the printed line then simply ends
    // after the module path.
    char symmetry[48] = "";
    char modelText[80] = "";
    CUT_INFO_RECORD info{};
    if (prototype.query(&info, DIAMOND_QUERY_SYMMETRY_INFO) == 0) {
        std::snprintf(symmetry, sizeof symmetry, " Symmetry %i.", static_cast<int>(info.words[2]));
    }
    PLUGIN_MODEL_INFO model{{PluginModelInfoReach(2), 0, 0, 0}};
    if (prototype.query(&model, PLUGIN_QUERY_MODEL_INFO) == 0) {
        std::snprintf(modelText, sizeof modelText, " Model (points:%i, plane %i).", static_cast<int>(model.words[1]),
                      static_cast<int>(model.words[2]));
    }
    const PLUGIN_CUTTING& cutting = *prototype.binding();
    GetPrintFunction()("Import cutting %s (%s) from %s.%s%s\n", cutting.title(),
                       cutting.classInfo.name2 ? cutting.classInfo.name2 : "", module.path.c_str(), symmetry,
                       modelText);
}

// Whether a cutting of this class id is in the registry.
bool ClassRegistered(const GUID& id)
{
    for (int i = 0; i < CuttingRegistrySize(); ++i) {
        const CUTTING_REGISTRATION* entry = CuttingRegistryEntry(i);
        if (entry && entry->model && *entry->model->cuttingGuid() == id) {
            return true;
        }
    }
    return false;
}

enum class BindResult { Bound, Registered, Skipped };

// Binds one listed cutting; Registered when a cutting of its class id was
// registered before (the registry said so), Skipped when it failed.
BindResult BindCutting(PLUGIN_MODULE& module, DllModule* library, GetCuttingInfoFunction getInfo, int32_t id)
{
    CuttingClassInfo info{};
    int answered = 0;
    if (!LoaderCall(module, "GetCuttingInfo (DC_ClassInfo)", [&] { answered = getInfo(&info, id, DC_ClassInfo); }) ||
        !answered) {
        return BindResult::Skipped;
    }
    auto cutting = std::make_unique<PLUGIN_CUTTING>();
    cutting->classInfo = info;
    cutting->getCuttingInfo = getInfo;
    // The five exports looked up here are optional: a name the library lacks leaves the field at
    // the value PLUGIN_CUTTING gives it.
    if (auto f = Export<CuttingInstanceFunction>(library, "InitDiamond")) {
        cutting->initDiamond = f;
    }
    if (auto f = Export<CuttingInstanceFunction>(library, "InitVertex")) {
        cutting->initVertex = f;
    }
    if (auto f = Export<CuttingInstanceFunction>(library, "IsCorrect")) {
        cutting->isCorrect = f;
    }
    if (auto f = Export<GetParameterFunction>(library, "GetParameter")) {
        cutting->getParameter = f;
    }
    if (auto f = Export<SetParameterFunction>(library, "SetParameter")) {
        cutting->setParameter = f;
    }
    cutting->modulePath = module.path;
    cutting->cuttingId = id;
    cutting->module = &module;

    // Only a failed call stops the binding; the plug-in's answer is ignored. This comes before
    // InitDiamond, so the plug-in has been offered the services by the time it works on a model.
    CuttingEngineServices* services = GetCuttingEngineServices();
    if (!LoaderCall(module, "GetCuttingInfo (DC_EngineServices)",
                    [&] { getInfo(services, id, DC_EngineServices); })) {
        return BindResult::Skipped;
    }

    // Declared after cutting, so on an early return the prototype is destroyed first, while the
    // cutting it points to still exists.
    auto prototype = std::make_unique<PLUGIN_CUT>();
    prototype->bind(cutting.get());
    if (!FillDefaults(module, *cutting, *prototype)) {
        return BindResult::Skipped;
    }

    // The sentinel tells a plug-in that filled in an identifier from one that answered yes and
    // wrote nothing. No answer, or an answer without data, makes the cutting its own original.
    GUID original = kOriginalSentinel;
    int originalAnswer = 0;
    if (!LoaderCall(module, "GetCuttingInfo (DC_OriginalClassId)",
                    [&] { originalAnswer = getInfo(&original, id, DC_OriginalClassId); })) {
        return BindResult::Skipped;
    }
    if (!originalAnswer) {
        original = info.classId;
    } else if (original == kOriginalSentinel) {
        message_printf("Warning! Function 'GetCuttingInfo' from module '%s' (cutting '%s') return %i for query "
                       "'DC_OriginalClassId' but does not fill data.\n",
                       module.path.c_str(), cutting->title(), originalAnswer);
        original = info.classId;
    }
    cutting->originalClassId = original;

    prototype->setCutting(info.classId, info.name);
    // Taken before the attempt, so it tells of earlier registrations only; a refusal counts as
    // Registered when the id was there and as Skipped otherwise.
    const bool known = ClassRegistered(info.classId);
    if (!RegisterExternalCutting(prototype.get(), info.name2, info.name, module.path.c_str())) {
        return known ? BindResult::Registered : BindResult::Skipped;
    }
    PLUGIN_CUT* registered = prototype.release();
    // Moving the unique_ptr below does not move the cutting itself, so this reference and the
    // prototype's binding stay valid. The cutting must reach Cuttings() before this function ends,
    // or the registered model would point at freed memory.
    PLUGIN_CUTTING& bound = *cutting;
    Cuttings().push_back(std::move(cutting));

    PrintImported(*registered, module);
    RegisterAliases(module, bound, 1);
    RegisterAliases(module, bound, 4);
    return BindResult::Bound;
}

}  // namespace

void LoadCuttingPlugin(const char* path)
{
    // The reason for a failure is dropped here; a caller that needs it uses BindCuttingPlugin.
    BindCuttingPlugin(path);
}

// An empty string means success, anything else is the reason for the failure. Both entry points
// are checked before the module is recorded, so a library that is no cut plug-in can be unloaded
// again. Once the module stands in Modules(), the library stays loaded, even when a later step
// returns a failure text.
std::string BindCuttingPlugin(const char* path)
{
    if (!path || !*path) {
        return "no file named";
    }
    DllModule* library = LoadModule(path);
    if (!library) {
        const std::string why = platform::lastLibraryError();
        return why.empty() ? "the library cannot be loaded" : why;
    }
    auto getList = Export<GetCuttingListFunction>(library, "GetCuttingList");
    auto getInfo = Export<GetCuttingInfoFunction>(library, "GetCuttingInfo");
    if (!getList || !getInfo) {
        // Not a cut plug-in: none of it is in use.
        FreeModule(library);
        return "not a cut plug-in (no GetCuttingList or GetCuttingInfo)";
    }
    Modules().push_back(std::make_unique<PLUGIN_MODULE>());
    PLUGIN_MODULE& module = *Modules().back();
    // Shown in every message of the module: one separator throughout.
    module.path = platform::toNativePath(path);
    module.library = library;

    int32_t ids[kListCapacity] = {};
    int count = 0;
    if (!LoaderCall(module, "GetCuttingList", [&] { count = getList(ids, kListCapacity); })) {
        return "GetCuttingList failed";
    }
    if (count <= 0) {
        return "the plug-in lists no cuttings";
    }
    if (count > kListCapacity) {
        message_printf("Warning! Function 'GetCuttingList' from module '%s' return %i cuttings but has room for %i.\n",
                       module.path.c_str(), count, kListCapacity);
        count = kListCapacity;
    }
    // A cutting registered before (a second load of the library) has said so
    // on its own line; it is no failure.
    int taken = 0;
    // With three ids giving Bound, Registered and Skipped, taken ends at 2 and the result is the
    // empty string; a failure is reported only when all are skipped.
    for (int i = 0; i < count; ++i) {
        taken += BindCutting(module, library, getInfo, ids[i]) != BindResult::Skipped ? 1 : 0;
    }
    return taken > 0 ? std::string() : "none of its cuttings could be bound";
}
