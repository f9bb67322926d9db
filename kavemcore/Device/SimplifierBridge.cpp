#include "Device/SimplifierBridge.h"

#include "Device/PolyhedronSimplifier.h"
#include "glue_vc/Fault.h"
#include "mainlib/EngineError.h"
#include "mainlib/SystemServices.h"
#include "mainlib/TerminalOutput.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace {

std::mutex gStationLock;
SIMPLIFIER_STATION* gStation = nullptr;
std::atomic<bool> gFaulted{false};

// A call into the library under the fault guard. False after reporting an
// engine error (a processor fault also stops further calls) or any other
// exception ("Error in Simplification").
template <class Call>
bool CallReporting(Call&& call)
{
    try {
        CallGuarded(call);
        return true;
    } catch (const _ErrorState& error) {
        if (error.code == ERROR_PROCESSOR_FAULT)
            gFaulted = true;
        ReportException(error);
    } catch (...) {
        error_printf("Error in Simplification (%s)\n", SIMPLIFIER_LIBRARY);
    }
    return false;
}

SIMPLIFIER_STATION* GetSimplifierStation()
{
    std::lock_guard<std::mutex> hold(gStationLock);
    if (gStation)
        return gStation;
    DllModule* module = LoadModule(SIMPLIFIER_LIBRARY);
    if (!module) {
        error_printf("File <%s> for simplification model could not found. Please contact to your distributor.\n",
                     SIMPLIFIER_LIBRARY);
        return nullptr;
    }
    auto entry = reinterpret_cast<SIMPLIFIER_ENTRY>(GetModuleProc(module, "MakeStation"));
    if (!entry) {
        FreeModule(module);
        return nullptr;
    }
    KeepModuleLoaded(module);  // the station lives in it
    SIMPLIFIER_STATION* station = nullptr;
    if (!CallReporting([&] { station = entry(); }))
        return nullptr;
    gStation = station;
    return gStation;
}

// A call into the library under the fault guard; exceptions pass on.
template <class Call>
void Out(Call&& call)
{
    CallGuarded(call);
}

// Runs the calls on the interface and releases it at the end. False after
// an exception ("Error in Simplification") or a processor fault (the
// engine's fault error; the library is not called again, not even to
// release).
template <class Calls>
bool RunSimplifier(IPolyhedronSimplifier* simplifier, Calls&& calls)
{
    try {
        calls(simplifier);
        Out([&] { simplifier->Release(); });
        return true;
    } catch (const _ErrorState& error) {
        if (error.code == ERROR_PROCESSOR_FAULT) {
            gFaulted = true;
            ReportException(error);
            return false;
        }
    } catch (...) {
    }
    error_printf("Error in Simplification (%s)\n", SIMPLIFIER_LIBRARY);
    try {
        Out([&] { simplifier->Release(); });
    } catch (const _ErrorState& error) {
        if (error.code == ERROR_PROCESSOR_FAULT)
            gFaulted = true;
    } catch (...) {
    }
    return false;
}

// The library's result of the last simplify copied into target.
void TakeResult(IPolyhedronSimplifier* simplifier, POLYHEDRON& target)
{
    POLYHEDRON* result = nullptr;
    Out([&] { result = simplifier->result(); });
    if (result)
        result->copyTo(target);
}

}  // namespace

IPolyhedronSimplifier* GetPolyhedronSimplifier()
{
    if (gFaulted)
        return nullptr;
    SIMPLIFIER_STATION* station = GetSimplifierStation();
    if (!station)
        return nullptr;
    void* out = nullptr;
    unsigned char given = 0;
    if (!CallReporting([&] { given = station->query(IID_IPolyhedronSimplifier, &out); }))
        return nullptr;
    return given ? static_cast<IPolyhedronSimplifier*>(out) : nullptr;
}

bool SimplifyLevels(POLYHEDRON& fine, double t1, POLYHEDRON& medium, double t2, POLYHEDRON& coarse, double t3,
                    POLYHEDRON& source)
{
    IPolyhedronSimplifier* simplifier = GetPolyhedronSimplifier();
    if (!simplifier)
        return false;
    const std::pair<POLYHEDRON*, double> levels[] = {{&fine, t1}, {&medium, t2}, {&coarse, t3}};
    return RunSimplifier(simplifier, [&](IPolyhedronSimplifier* s) {
        Out([&] { s->setSource(&source); });
        Out([&] { s->setParameter(0.1); });
        for (const auto& level : levels) {
            Out([&] { s->simplify(level.second); });
            TakeResult(s, *level.first);
        }
        Out([&] { s->finish(); });
    });
}

bool SimplifyPolyhedronInto(POLYHEDRON& source, double tolerance, POLYHEDRON& target)
{
    IPolyhedronSimplifier* simplifier = GetPolyhedronSimplifier();
    if (!simplifier)
        return false;
    return RunSimplifier(simplifier, [&](IPolyhedronSimplifier* s) {
        Out([&] { s->setSource(&source); });
        Out([&] { s->setParameter(0.1); });
        Out([&] { s->simplify(tolerance); });
        TakeResult(s, target);
        Out([&] { s->finish(); });
    });
}
