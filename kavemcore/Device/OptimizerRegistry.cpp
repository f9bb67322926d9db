#include "Device/OptimizerRegistry.h"

#include "Device/DriversFile.h"
#include "mainlib/SystemServices.h"

OptimizerModuleEntry::OptimizerModuleEntry(std::string fileName, std::string missingText, int flags)
    : fileName(std::move(fileName)), missingText(std::move(missingText)), flags(flags)
{
}

namespace {

void ReleaseStation(IOptimiserStation* station)
{
    if (station)
        GuardedOutsideCall([&] { station->Release(); }, "station->Release();");
}

}  // namespace

OptimizerModuleEntry::~OptimizerModuleEntry()
{
    ReleaseStation(station);
    if (library)
        FreeModule(library);
}

OptimizerFactoryEntry::OptimizerFactoryEntry(int kind, std::shared_ptr<OptimizerModuleEntry> module,
                                             std::string failureText)
    : kind(kind), module(std::move(module)), failureText(std::move(failureText))
{
}

OptimizerFactoryEntry::~OptimizerFactoryEntry()
{
    ReleaseStation(cached);
}

OptimizerRegistry::OptimizerRegistry()
{
    auto ombrel = std::make_shared<OptimizerModuleEntry>(
        OMBREL_LIBRARY, "File Ombrel.so for optimization algorithms could not found. Please contact to your distributor.",
        1024);
    entries.push_back(std::make_unique<OptimizerFactoryEntry>(OPTIMISER_LOCAL_OPTIMISATION, std::move(ombrel),
                                                              "Local Optimization Factory does not work."));
    vornModule = std::make_shared<OptimizerModuleEntry>(
        VORN_LIBRARY, "File Vorn.so for optimization algorithms could not found. Please contact to your distributor.",
        512);
}

IOptimiserStation* OptimizerRegistry::station(int kind)
{
    OptimizerFactoryEntry* entry = nullptr;
    for (const auto& e : entries)
        if (e->kind == kind) {
            entry = e.get();
            break;
        }
    if (!entry)
        return nullptr;
    if (!entry->cached && entry->module && !entry->loadFailed) {
        OptimizerModuleEntry& module = *entry->module;
        if (!module.station) {
            void* made = MakeLibraryStation(module.fileName.c_str(), &module.library);
            module.station = static_cast<IOptimiserStation*>(made);
            if (module.station) {
                module.messages.reset(NewHWMessageInterface(1));
                HWMessage_Interface* sink = module.messages.get();
                IOptimiserStation* s = module.station;
                GuardedOutsideCall([&] { s->Exchange(IID_StationMessages, &sink); }, "station->Exchange(messages);");
            }
        }
        if (module.station) {
            IOptimiserStation* s = module.station;
            if (GuardedOutsideCall([&] { s->AddRef(); }, "station->AddRef();"))
                entry->cached = s;
            else
                entry->loadFailed = true;
        } else {
            entry->loadFailed = true;
        }
    }
    if (!entry->cached)
        return nullptr;
    IOptimiserStation* s = entry->cached;
    if (!GuardedOutsideCall([&] { s->AddRef(); }, "station->AddRef();"))
        return nullptr;
    return s;
}

void OptimizerRegistry::resetFailure(int kind)
{
    for (const auto& e : entries)
        if (e->kind == kind)
            e->loadFailed = false;
}

OptimizerRegistry& EngineOptimizerRegistry()
{
    // Kept to the end of the process: stations may be released late.
    static auto* registry = new OptimizerRegistry;
    return *registry;
}

void BuildOptimiserRegistry()
{
    EngineOptimizerRegistry();
}

IOptimiserStation* GetOptimiserStation(int kind)
{
    return EngineOptimizerRegistry().station(kind);
}

IOptimiserStation* GetLocalOptimisationStation()
{
    return GetOptimiserStation(OPTIMISER_LOCAL_OPTIMISATION);
}

IOptimiserStation* GetSecondLocalOptimisationStation()
{
    return GetOptimiserStation(OPTIMISER_SECOND_LOCAL_OPTIMISATION);
}

void ResetLocalOptimisationFailure()
{
    EngineOptimizerRegistry().resetFailure(OPTIMISER_LOCAL_OPTIMISATION);
}
