/*
 * Loads price list libraries and wraps each list they offer as a diamond appraiser. A load goes
 * from path through library, entry and factory to the lists, and a module joins the process-wide
 * list once it has offered at least one list without a fault. Loading and wrapping call the module
 * through ModuleCall; price has its own guard, so that its messages can name the diamond. Both
 * honour the module's faulted flag, after which wrappers live on what they copied at construction.
 * Grades count from 1 on this side and from 0 in the module, so they shift by one at the border.
 */
#include "appraise/ExternalPriceList.h"

#include "appraise/QualityBoundsTable.h"
#include "document/DiamondPrice.h"
#include "appraise/AppraiserRegistry.h"
#include "appraise/GradeRecords.h"
#include "document/GradingObject.h"
#include "appraise/ParameterAppraiser.h"
#include "appraise/PriceListModule.h"
#include "glue_vc/Fault.h"
#include "mainlib/Console.h"
#include "mainlib/ModuleCommands.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"
#include "glue_vc/Text.h"
#include "mainlib/EngineServices.h"
#include "platform/Library.h"
#include "platform/Paths.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

// One loaded module; kept for the process, as its price lists may be
// called as long as their wrappers live.
struct PriceListModule {
    // The key LoadedModule searches by, kept exactly as the caller gave it.
    std::string path;
    DllModule* library = nullptr;
    PRICE_LIST_FACTORY* factory = nullptr;
    std::vector<PRICE_LIST*> lists;
    bool faulted = false;  // a processor fault: never called again
};

namespace {

std::vector<PriceListModule*>& Modules()
{
    // Never destroyed: wrappers may call their modules until the end.
    static auto* modules = new std::vector<PriceListModule*>;
    return *modules;
}

// The flag is set before the report, so whatever the report sets off already finds the module
// barred.
void ReportFault(PriceListModule* module, const _ErrorState& error)
{
    if (module)
        module->faulted = true;
    ReportException(error);
}

// Runs one call into the module under the guard; false when it did not
// complete (the failure reported, naming the call).
template <class F>
bool ModuleCall(PriceListModule* module, const char* call, F&& function)
{
    // A barred module is skipped silently, as its fault was reported when it happened.
    if (module && module->faulted)
        return false;
    try {
        // Results come back through the lambda's captures. A call that throws never reaches the
        // assignment, so callers give their variables a usable value first, such as n = 0 or given
        // = false.
        CallGuarded(function);
        return true;
    } catch (const _ErrorState& error) {
        // Only a processor fault bars the module; after other errors and exceptions it stays
        // callable.
        if (error.code == ERROR_PROCESSOR_FAULT) {
            ReportFault(module, error);
        } else {
            error_printf("Error in external PriceList module: %s\n", call);
        }
    } catch (const std::exception& error) {
        error_printf("Unexpected exception in external PriceList module: %s (%s)\n", call, error.what());
    } catch (...) {
        error_printf("Unexpected exception in external PriceList module: %s\n", call);
    }
    return false;
}

// Null becomes an empty string. Copying frees the wrapper from how long the module keeps its text.
std::string CopyText(const char* text)
{
    return text ? std::string(text) : std::string();
}

// Copies count names through the module's name operation.
std::vector<std::string> CopyNames(PriceListModule* module, PRICE_LIST* list, const char* call,
                                   int (PRICE_LIST::*count)(), const char* (PRICE_LIST::*name)(int))
{
    std::vector<std::string> names;
    int n = 0;
    if (!ModuleCall(module, call, [&] { n = (list->*count)(); }))
        return names;
    // Position is meaning here: entry i names grade i + 1. A failed name therefore ends the list,
    // since skipping it would shift all later grades. A failed or zero count gives an empty list.
    for (int i = 0; i < n; ++i) {
        std::string text;
        // The copy is made inside the guard, because reading a bad pointer from the module can
        // fault just as the call itself can.
        if (!ModuleCall(module, call, [&] { text = CopyText((list->*name)(i)); }))
            break;
        names.push_back(std::move(text));
    }
    return names;
}

// The services of one price call: the diamond's parameters and its cut
// quality by the current parameter appraiser, computed at most once.
class CallServices final : public PRICE_LIST_SERVICES {
public:
    // The diamond is borrowed and price keeps this object on its stack, so a module may use the
    // services only until its price call returns.
    explicit CallServices(DIAMOND_PRICE* diamond) : diamond_(diamond) {}
    virtual ~CallServices() = default;

    int version() override { return 1; }
    bool parameterValue(double* value, int id) override
    {
        return value && diamond_->getValue(id, value) != 0;
    }
    const char* cutQualityText() override
    {
        // Marked as done before asking, so a missing appraiser or a failed query is not tried
        // again and the text stays empty. The pointer returned belongs to text_ and ends with this
        // object.
        if (!quality_) {
            quality_ = true;
            const char* text = nullptr;
            if (GradingObject* appraiser = CurrentParameterAppraiser())
                if (appraiser->valueText(text, KIND_GRADE, diamond_) && text)
                    text_ = text;
        }
        return text_.c_str();
    }

private:
    DIAMOND_PRICE* diamond_;
    bool quality_ = false;
    std::string text_;
};

// Drops a module that loaded no price list.
void GiveUp(PriceListModule* module)
{
    // The factory's code lives in the library, so its release must come before the library is
    // freed. Call this only for a module that has no wrapper and is not in Modules(), as both hold
    // plain pointers to it.
    if (module->factory)
        ModuleCall(module, "release", [&] { module->factory->release(); });
    FreeModule(module->library);
    delete module;
}

PriceListModule* LoadedModule(const char* path)
{
    for (PriceListModule* module : Modules())
        if (StrCompareNoCase(module->path.c_str(), path) == 0)
            return module;
    return nullptr;
}

}  // namespace

// --- The wrapper -----------------------------------------------------------------

ExternalPriceListAppraiser::ExternalPriceListAppraiser(PriceListModule* module, PRICE_LIST* list)
    : module_(module), list_(list), defaultTable_(new QUALITY_BOUNDS_TABLE)
{
    // Each of these calls may fail on its own; the member then keeps its initial value (0, empty,
    // or grades 1, 1, 1).
    ModuleCall(module_, "number", [&] { number_ = list_->number(); });
    ModuleCall(module_, "name", [&] { name_ = CopyText(list_->name()); });
    int colour = 0, clarity = 0, fluorescence = 0;
    bool given = false;
    ModuleCall(module_, "default grades", [&] { given = list_->defaultGrades(&colour, &clarity, &fluorescence); });
    // Module grades 3, 0, 2 are kept as 4, 1, 3, and price takes the one off again.
    if (given) {
        defaults_[0] = colour + 1;
        defaults_[1] = clarity + 1;
        defaults_[2] = fluorescence + 1;
    }
    colours_ = CopyNames(module_, list_, "colour names", &PRICE_LIST::colourCount, &PRICE_LIST::colourName);
    clarities_ = CopyNames(module_, list_, "clarity names", &PRICE_LIST::clarityCount, &PRICE_LIST::clarityName);
    fluorescences_ = CopyNames(module_, list_, "fluorescence names", &PRICE_LIST::fluorescenceCount,
                               &PRICE_LIST::fluorescenceName);
}

// Defined here because the header only declares QUALITY_BOUNDS_TABLE, and the unique_ptr needs the
// full type to delete it.
ExternalPriceListAppraiser::~ExternalPriceListAppraiser() = default;

// Also serves as the test for a supported kind: the setters and option methods refuse when it
// answers null.
const std::vector<std::string>* ExternalPriceListAppraiser::names(int kind) const
{
    switch (kind) {
    case GRADE_COLOUR:
        return &colours_;
    case GRADE_CLARITY:
        return &clarities_;
    case GRADE_FLUORESCENCE:
        return &fluorescences_;
    default:
        return nullptr;
    }
}

int ExternalPriceListAppraiser::gradeValue(int& out, int kind, DIAMOND_PRICE* diamond)
{
    const int at = kind == GRADE_COLOUR ? 0 : kind == GRADE_CLARITY ? 1 : kind == GRADE_FLUORESCENCE ? 2 : -1;
    if (at < 0)
        return 0;
    if (!diamond) {
        out = defaults_[at];
        return 1;
    }
    // Number and defaults must be the same here as in setGradeValue, so that a grade that was set
    // is read back from the same record.
    QUALITY_CODES* record = CcfGradeRecordOf(diamond, number_, defaults_[0], defaults_[1], defaults_[2]);
    return record && record->get(out, kind) ? 1 : 0;
}

int ExternalPriceListAppraiser::setGradeValue(int value, int kind, DIAMOND_PRICE* diamond)
{
    if (!names(kind) || !diamond)
        return 0;
    QUALITY_CODES* record = CcfGradeRecordOf(diamond, number_, defaults_[0], defaults_[1], defaults_[2]);
    return record && record->set(value, kind) ? 1 : 0;
}

int ExternalPriceListAppraiser::setGradeByText(const char* text, int kind, DIAMOND_PRICE* diamond)
{
    const std::vector<std::string>* list = names(kind);
    if (!list || !text)
        return 0;
    // The match is exact, including case, and the first of equal names wins. A match at index 2
    // sets grade 3; unknown text leaves the diamond as it was.
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == text)
            return setGradeValue(static_cast<int>(i) + 1, kind, diamond);
    return 0;
}

int ExternalPriceListAppraiser::optionCount(int& count, int kind, DIAMOND_PRICE*)
{
    const std::vector<std::string>* list = names(kind);
    if (!list)
        return 0;
    count = static_cast<int>(list->size());
    return 1;
}

int ExternalPriceListAppraiser::optionText(const char*& out, int kind, double, int index)
{
    const std::vector<std::string>* list = names(kind);
    // Options count from 1: index 1 is the first name, while 0 and size + 1 are refused with out
    // untouched.
    if (!list || index < 1 || index > static_cast<int>(list->size()))
        return 0;
    // Points into the wrapper's own strings, which do not change after construction, so it holds
    // as long as the wrapper lives.
    out = (*list)[static_cast<size_t>(index - 1)].c_str();
    return 1;
}

int ExternalPriceListAppraiser::gradeText(const char*& out, int kind, DIAMOND_PRICE* diamond)
{
    int value = 0;
    if (!gradeValue(value, kind, diamond))
        return 0;
    // A null diamond gives the name of the default grade. A grade beyond the copied names answers
    // 0.
    return optionText(out, kind, diamond ? diamond->roundedMass() : 1.0, value);
}

double ExternalPriceListAppraiser::price(DIAMOND_PRICE* diamond)
{
    if (!diamond)
        return 0;
    int grades[3] = {1, 1, 1};
    const int kinds[3] = {GRADE_COLOUR, GRADE_CLARITY, GRADE_FLUORESCENCE};
    // A grade that cannot be read counts as 1, which reaches the module as 0.
    for (int i = 0; i < 3; ++i)
        if (!gradeValue(grades[i], kinds[i], diamond))
            grades[i] = 1;
    const char* cutting = CuttingNameOf(diamond);
    const double mass = diamond->mass();
    double value = 0;
    if (!module_->faulted) {
        CallServices services(diamond);
        try {
            // The module takes clarity before colour, while grades holds colour first: grades 4,
            // 1, 3 are sent as 0, 3, 2.
            CallGuarded([&] { value = list_->price(cutting, mass, grades[1] - 1, grades[0] - 1, grades[2] - 1, &services); });
        } catch (const _ErrorState& error) {
            value = 0;
            if (error.code == ERROR_PROCESSOR_FAULT)
                ReportFault(module_, error);
            else
                error_printf("Error in PriceList for diamond: %s weight %.2f (%.4f)\n", cutting,
                             diamond->roundedMass() + 1e-6, mass);
        } catch (...) {
            value = 0;
            error_printf("Unexpected exception in external PriceList.  Diamond: %s weight %.2f (%.4f)\n", cutting,
                         diamond->roundedMass() + 1e-6, mass);
        }
    }
    // The price group acts as a percentage off: 2000 with group 15 gives 1700. A failed call stays
    // 0.
    return value * (1 - diamond->priceGroup() * 0.01);
}

double ExternalPriceListAppraiser::pricePerCarat(DIAMOND_PRICE*)
{
    error_printf("PPC not yet emplemented\n");
    return 0;
}

QUALITY_BOUNDS_TABLE* ExternalPriceListAppraiser::gradeTable(DIAMOND_PRICE*)
{
    // The same table for every diamond; the wrapper keeps ownership.
    return defaultTable_.get();
}

// --- Loading ----------------------------------------------------------------------

namespace {

// LoadPriceListModule with the reason of a failure in why; a module loaded
// before, without update, answers false with why left empty.
bool LoadPriceListFile(const char* path, bool update, std::string& why)
{
    if (!path || !*path) {
        why = "no file named";
        return false;
    }
    if (PriceListModule* loaded = LoadedModule(path)) {
        if (!update)
            return false;
        // The reload happens inside the module. No wrapper is made or rebuilt, so the copied
        // number, names and defaults stay as they were. A faulted module fails here without being
        // called.
        if (!ModuleCall(loaded, "reload", [&] { loaded->factory->reload(); })) {
            why = "its price lists could not be reloaded";
            return false;
        }
        return true;
    }
    // From here each failure must pass through GiveUp; success hands the module to Modules().
    auto* module = new PriceListModule;
    module->path = path;
    module->library = LoadModule(path);
    if (!module->library) {
        // Read before GiveUp, whose own library calls could replace the last error.
        const std::string error = platform::lastLibraryError();
        why = error.empty() ? "the library cannot be loaded" : error;
        GiveUp(module);
        return false;
    }
    auto make = reinterpret_cast<MAKE_PRICE_LIST_FACTORY>(GetModuleProc(module->library, PRICE_LIST_FACTORY_ENTRY));
    if (make)
        ModuleCall(module, PRICE_LIST_FACTORY_ENTRY, [&] { module->factory = make(); });
    if (module->factory) {
        int count = 0;
        ModuleCall(module, "price list count", [&] { count = module->factory->priceListCount(); });
        // Null lists are skipped, and a fault ends the loop at once.
        for (int i = 0; i < count && !module->faulted; ++i) {
            PRICE_LIST* list = nullptr;
            ModuleCall(module, "price list", [&] { list = module->factory->priceList(i); });
            if (list)
                module->lists.push_back(list);
        }
    }
    // A fault discards the lists already gathered. No wrapper exists yet at this point, so the
    // module can still be dropped.
    if (module->lists.empty() || module->faulted) {
        // The conditions follow the order of loading, so the first stage that came to nothing
        // gives the reason.
        why = !make               ? std::string("it has no entry ") + PRICE_LIST_FACTORY_ENTRY
              : !module->factory  ? "its entry made no price list factory"
              : module->faulted   ? "it faulted"
                                  : "it offers no price list";
        GiveUp(module);
        return false;
    }
    // Each constructor calls the module again. A fault there no longer undoes the load; the
    // wrapper just keeps its initial values.
    for (PRICE_LIST* list : module->lists)
        new ExternalPriceListAppraiser(module, list);  // the registry owns it
    Modules().push_back(module);
    return true;
}

// The command's load of one file: false, with a line saying why, when it
// failed.
bool LoadNamedPriceList(const std::string& path, bool update, const std::string& tried = std::string())
{
    std::string why;
    // An empty reason means the file was loaded before, which the command counts as success:
    // naming a file twice prints nothing.
    if (LoadPriceListFile(path.c_str(), update, why) || why.empty())
        return true;
    const std::string folders = tried.empty() ? std::string() : " (folders tried: " + tried + ")";
    error_printf("Error: cannot load price list module '%s': %s%s.\n", path.c_str(), why.c_str(), folders.c_str());
    return false;
}

}  // namespace

// Without the reason, false covers both a failure and a module that was already loaded.
bool LoadPriceListModule(const char* path, bool update)
{
    std::string why;
    return LoadPriceListFile(path, update, why);
}

bool LoadPriceListFolder(const char* folder, bool update)
{
    bool any = false;
    // The load stands left of the || so that every file is tried; the other way round, the first
    // success would stop the rest.
    for (const std::string& file : ModuleFilesOfFolder(folder))
        any = LoadPriceListModule(file.c_str(), update) || any;
    return any;
}

int LoadedPriceListModuleCount()
{
    return static_cast<int>(Modules().size());
}

bool WalkGradingModuleFolder(const char* folder, GRADING_MODULE_LOADER loader, const char* text)
{
    if (!loader)
        return false;
    bool any = false;
    for (const std::string& file : ModuleFilesOfFolder(folder))
        any = loader(file.c_str(), text) || any;
    return any;
}

int LoadExternalPriceListCommand(int argc, char** argv)
{
    const MODULE_SOURCES sources = ReadModuleSources(argc, argv);
    bool loaded = true;
    // Relative names: the working folder first, then beside the program.
    for (const char* file : sources.files) {
        std::string tried;
        const std::string full = FindModuleFile(file, nullptr, &tried);
        // A name that was not found is passed on as typed, so the error can show it. The load
        // stands left of the &&, so one failure does not keep later files from loading.
        loaded = LoadNamedPriceList(full.empty() ? std::string(file) : full, sources.update, tried) && loaded;
    }
    for (const char* folder : sources.folders) {
        std::string tried;
        std::string full = FindModuleFile(folder, nullptr, &tried);
        if (full.empty())
            full = folder;
        const std::optional<std::string> found = platform::findExisting(full);
        std::error_code error;
        // The error_code form reports a file system failure as "not a directory" instead of
        // throwing out of the command.
        if (!found || !std::filesystem::is_directory(*found, error)) {
            const std::string folders = tried.empty() ? std::string() : " (folders tried: " + tried + ")";
            error_printf("Error: cannot load price lists from '%s': no such folder%s.\n", full.c_str(),
                         folders.c_str());
            loaded = false;
            continue;
        }
        // A folder without module files adds no failure.
        for (const std::string& file : ModuleFilesOfFolder(full.c_str()))
            loaded = LoadNamedPriceList(file, sources.update) && loaded;
    }
    return loaded ? 1 : 0;
}

namespace {

CommandBinding gExternalPriceListBindings{"LoadExternalPriceList", &LoadExternalPriceListCommand};

}  // namespace
