#include "optimise/SurfaceGuards.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "mainlib/TerminalOutput.h"
#include "optimise/GuardedPomarel.h"
#include "optimise/OptimizerLibraries.h"
#include "optimise/PolyhedronTriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

template <class F> bool SurfaceGuardsCall(bool& dead, F&& call, const char* text)
{
    return GuardedPomarelCore::runOnce(dead, call, text, "surface");
}

// The model as the module wants it: itself when every side is a triangle,
// else its triangulation, kept in copy (null when that fails: failed).
const POLYHEDRON* SurfaceGuardsModel(const POLYHEDRON* model, bool triangulate, POLYHEDRON*& copy, bool& failed)
{
    delete copy;
    copy = nullptr;
    failed = false;
    if (!model || !triangulate || IsTriangulated(*model))
        return model;
    copy = TriangulatePolyhedron(*model);
    failed = copy == nullptr;
    return copy;
}

}  // namespace

void* QuerySurfaceInterface(const GUID& iid)
{
    // A missing module is reported when distances are asked for.
    IPomarelStation* station = iid == IID_ISurfaceDistance ? SurfaceStationOrNotice() : SurfaceStation();
    if (!station)
        return nullptr;
    void* out = nullptr;
    bool given = false;
    if (!GuardedOutsideCall([&] { given = station->Query(iid, &out); }, "pStation->Query (iid, &pInterface);") ||
        !given)
        return nullptr;
    return out;
}

GuardedSurfaceInside::GuardedSurfaceInside(ISurfaceInside* inside, bool triangulate)
    : inside_(inside), triangulate_(triangulate)
{
}

GuardedSurfaceInside::~GuardedSurfaceInside()
{
    delete copy_;
}

void GuardedSurfaceInside::SetModel(const POLYHEDRON* model)
{
    bool failed = false;
    const POLYHEDRON* given = SurfaceGuardsModel(model, triangulate_, copy_, failed);
    if (inside_)
        SurfaceGuardsCall(dead_, [&] { inside_->SetModel(given); },
                          "Error in external code: m_pInside->SetModel (*pModel);\n");
}

void GuardedSurfaceInside::SetBound(double bound)
{
    if (inside_)
        SurfaceGuardsCall(dead_, [&] { inside_->SetBound(bound); },
                          "Error in external code: m_pInside->SetBound (dblBound);\n");
}

bool GuardedSurfaceInside::Inside(bool* out, const DEVORU* points, int count)
{
    bool result = false;
    return inside_ &&
           SurfaceGuardsCall(dead_, [&] { result = inside_->Inside(out, points, count); },
                             "Error in external code: bResult = m_pInside->Inside (pbResult, pPoints, nPoints);\n") &&
           result;
}

bool GuardedSurfaceInside::Outside(bool* out, const DEVORU* points, int count)
{
    bool result = false;
    return inside_ &&
           SurfaceGuardsCall(dead_, [&] { result = inside_->Outside(out, points, count); },
                             "Error in external code: bResult = m_pInside->Outside (pbResult, pPoints, nPoints);\n") &&
           result;
}

void GuardedSurfaceInside::Free()
{
    if (inside_)
        SurfaceGuardsCall(dead_, [&] { inside_->Free(); }, "Error in external code: m_pInside->Free ();\n");
    delete this;
}

GuardedSurfaceDistance::GuardedSurfaceDistance(ISurfaceDistance* distance, bool triangulate)
    : distance_(distance), triangulate_(triangulate)
{
}

GuardedSurfaceDistance::~GuardedSurfaceDistance()
{
    delete copy_;
}

void GuardedSurfaceDistance::freeOutside()
{
    if (distance_)
        SurfaceGuardsCall(dead_, [&] { distance_->Free(); }, "Error in external code: m_pDistance->Free ();\n");
    distance_ = nullptr;
}

void GuardedSurfaceDistance::SetModel(const POLYHEDRON* model)
{
    bool failed = false;
    const POLYHEDRON* given = own_ ? model : SurfaceGuardsModel(model, triangulate_, copy_, failed);
    if (failed) {
        // The module takes triangles only: the engine's own distance serves
        // from now on, on the model as given.
        freeOutside();
        own_ = new OwnSurfaceDistance;
    }
    if (own_) {
        own_->SetModel(model);
        return;
    }
    if (distance_)
        SurfaceGuardsCall(dead_, [&] { distance_->SetModel(given); },
                          "Error in external code: m_pDistance->SetModel (*pModel);\n");
}

bool GuardedSurfaceDistance::Distance(double* out, const DEVORU* points, int count)
{
    if (own_)
        return own_->Distance(out, points, count);
    bool result = false;
    return distance_ &&
           SurfaceGuardsCall(
               dead_, [&] { result = distance_->Distance(out, points, count); },
               "Error in external code: bResult = m_pDistance->Distance (pDblDistances, pPoints, nPoints);\n") &&
           result;
}

void GuardedSurfaceDistance::Free()
{
    if (own_)
        own_->Free();
    freeOutside();
    delete this;
}

GuardedDebugger::GuardedDebugger(IOptimizationDebugger* debugger) : debugger_(debugger)
{
    if (!debugger_)
        return;
    int version = 1;
    if (SurfaceGuardsCall(dead_, [&] { version = debugger_->GetInterfaceVersion(); },
                          "Error in external code: nVersion = m_pDebugger->GetInterfaceVersion ();\n"))
        version_ = std::min(1, version);
}

template <class F> bool GuardedDebugger::ask(char* message256, F&& call, const char* text)
{
    std::strcpy(message256, "X");
    if (!debugger_)
        return true;
    bool answer = true;
    if (!SurfaceGuardsCall(dead_, [&] { answer = call(); }, text))
        return true;
    return answer;
}

bool GuardedDebugger::ErrorDistance(char* message256, bool otherOk, const double* other, int count,
                                    ISurfaceDistance* distance, const DEVORU* points, int pointCount)
{
    return ask(
        message256,
        [&] { return debugger_->ErrorDistance(message256, otherOk, other, count, distance, points, pointCount); },
        "Error in external code: bAnswer = m_pDebugger->ErrorDistance (pMessage256, bOther, pDblOther, nCount, "
        "pDistance, pPoints, nPoints);\n");
}

bool GuardedDebugger::ErrorInside(char* message256, bool otherOk, const bool* otherInside, int count,
                                  ISurfaceInside* inside, const DEVORU* points, int pointCount)
{
    return ask(
        message256,
        [&] { return debugger_->ErrorInside(message256, otherOk, otherInside, count, inside, points, pointCount); },
        "Error in external code: bAnswer = m_pDebugger->ErrorInside (pMessage256, bOther, bOtherInside, nCount, "
        "pInside, pPoints, nPoints);\n");
}

bool GuardedDebugger::ErrorOutside(char* message256, bool otherOk, const bool* otherOutside, int count,
                                   ISurfaceInside* inside, const DEVORU* points, int pointCount)
{
    return ask(
        message256,
        [&] { return debugger_->ErrorOutside(message256, otherOk, otherOutside, count, inside, points, pointCount); },
        "Error in external code: bAnswer = m_pDebugger->ErrorOutside (pMessage256, bOther, bOtherOutside, nCount, "
        "pInside, pPoints, nPoints);\n");
}

void GuardedDebugger::Free()
{
    if (debugger_)
        SurfaceGuardsCall(dead_, [&] { debugger_->Free(); }, "Error in external code: m_pDebugger->Free ();\n");
    delete this;
}

SurfaceDistanceComparator::SurfaceDistanceComparator(SurfaceDistance* master, SurfaceDistance* slave,
                                                     GuardedDebugger* debugger, ISurfaceDistance* rawSlave)
    : master_(master), slave_(slave), debugger_(debugger), rawSlave_(rawSlave),
      version_(std::min({1, master->version(), slave->version()}))
{
}

SurfaceDistanceComparator::~SurfaceDistanceComparator() = default;

void SurfaceDistanceComparator::SetModel(const POLYHEDRON* model)
{
    master_->SetModel(model);
    slave_->SetModel(model);
}

bool SurfaceDistanceComparator::Distance(double* out, const DEVORU* points, int count)
{
    ++calls_;
    const int n = std::max(count, 0);
    const bool m = master_->Distance(out, points, count);
    std::vector<double> other(static_cast<size_t>(n), 0.0);
    const bool s = slave_->Distance(other.data(), points, count);
    char message[256] = {};
    // A guarded slave that fell back to the own distance has freed the
    // module's object: the debugger gets none.
    ISurfaceDistance* raw = rawSlave_;
    if (auto* guarded = dynamic_cast<GuardedSurfaceDistance*>(slave_); guarded && guarded->outside() != raw)
        raw = nullptr;
    auto report = [&] {
        const bool answer = !debugger_ || debugger_->ErrorDistance(message, m, out, calls_, raw, points, count);
        if (!debugger_)
            std::strcpy(message, "X");
        message[255] = 0;
        return answer;
    };
    if (m != s) {
        ++critical_;
        if (report())
            error_printf("ISurfaceDistance %i (critical %i: Master %s. Slave %s): %s\n", calls_, critical_,
                         m ? "true" : "false", s ? "true" : "false", message);
    }
    if (m && s) {
        double dmax = 0;
        for (int i = 0; i < n; ++i)
            dmax = std::max(dmax, std::fabs(out[i] - other[i]));
        if (dmax > 1e-7) {
            ++critical_;
            if (report())
                error_printf("ISurfaceDistance %i (critical %i, maximum %f): %s\n", calls_, critical_, dmax, message);
        } else if (dmax > 1e-14) {
            if (report())
                message_printf("ISurfaceDistance %i (small %f*e-10: %s\n", calls_, dmax * 1e10, message);
        }
    }
    return m;
}

void SurfaceDistanceComparator::Free()
{
    master_->Free();
    slave_->Free();
    if (debugger_)
        debugger_->Free();
    delete this;
}
