/*
 * Measures distances on temporary figures, lists registered cuttings, keeps two optimiser settings
 * and makes the host's station object. The diamond distance calls share one path: MeasuredDiamond
 * builds a default figure, fills it from the diamond's record and lends it to the distance routine
 * until the call returns. The optimiser settings live in file-level variables;
 * SetParametersContainer changes them and the engine's option words together, and
 * QueryParametersContainer reports them back to a container. Making the first station also runs
 * the start script.
 */
#include "api/ExportedFunctions.h"

#include "Device/DriversFile.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/CuttingRegistry.h"
#include "document/DiamondPrice.h"
#include "api/KavemObjects.h"
#include "api/OptimizationWrappers.h"
#include "api/RoughReporter.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "mainlib/Console.h"
#include "optimise/OptionWords.h"
#include "platform/Paths.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>

namespace Kavem {

const GUID PARAMETER_PLACEMENT_OPTIMISER = {0xFAB76654, 0xBA55, 0x4708, {0xAF, 0x0F, 0x2B, 0xE1, 0xB1, 0x7D, 0x97, 0x47}};
const GUID PARAMETER_SECOND_OPTIMISER = {0x89CF4A16, 0x76EB, 0x4E58, {0x9B, 0x0D, 0xB0, 0x27, 0x1E, 0x86, 0xDF, 0x54}};

namespace {

// A temporary Brilliant figure given a diamond's stored values, and the
// wrapper they come from; both go when it goes.
class MeasuredDiamond {
public:
    // The wrapper obtained here is given back by Release in the destructor. figure_ stays null
    // when the diamond, its wrapper, its record or the default figure is lacking, so callers test
    // figure() before they measure.
    explicit MeasuredDiamond(Diamond* diamond) : wrapper_(diamond ? diamond->getOptimizationDiamond() : nullptr)
    {
        if (!wrapper_)
            return;
        DIAMOND_STORAGE* record = wrapper_->getRecord();
        if (!record)
            return;
        figure_.reset(MakeDefaultBrilliantFigure());
        if (figure_)
            record->assignToFigure(*figure_);
    }
    ~MeasuredDiamond()
    {
        // The figure goes before the wrapper whose record filled it; keep this order, because the
        // figure may still depend on that record.
        figure_.reset();
        if (wrapper_)
            wrapper_->Release();
    }
    // A copy would call Release a second time for the one reference taken in the constructor.
    MeasuredDiamond(const MeasuredDiamond&) = delete;
    MeasuredDiamond& operator=(const MeasuredDiamond&) = delete;

    DIAMOND_ENTRY* figure() const { return figure_.get(); }
    // The stored cut model's size, when asked and known.
    void writeSize(double* size) const
    {
        // Without a record or a cut model *size is left as it was, so a caller that needs to
        // notice this must preset it.
        DIAMOND_STORAGE* record = wrapper_ ? wrapper_->getRecord() : nullptr;
        if (size && record && record->model)
            *size = record->model->size();
    }

private:
    KavemOptimizationDiamond* wrapper_;
    std::unique_ptr<DIAMOND_ENTRY> figure_;
};

GROUP_DEFECT* DefectOf(Inclusion* inclusion)
{
    return inclusion ? inclusion->getOptimizationInclusion() : nullptr;
}

// Current values of the two optimiser parameters.
int gPlacementOptimiser = 0;
int gSecondOptimiser = 0;

// Turns one setting into two option words by table: value 2 gives 9 and 7, value 1 gives 0 and 0.
// The value indexes the tables unchecked, so the caller must have limited it to 0-4.
void ApplyPlacementOptimiser(int value)
{
    static const uint32_t kChoice[] = {9, 0, 9, 9, 9};
    static const uint32_t kVariant[] = {1, 0, 7, 1, 9};
    gPlacementOptimiser = value;
    PomarelOptionWord = kChoice[value];
    SurfaceOptionWord = kVariant[value];
}

// The value indexes a three-entry table unchecked and must be 0-2; 0 and 2 both give the word 1,
// so only gSecondOptimiser tells them apart.
void ApplySecondOptimiser(int value)
{
    static const uint32_t kWord[] = {1, 0, 1};
    gSecondOptimiser = value;
    CorvaneOptionWord = kWord[value];
}

class Station final : public IKavemStation {
public:
    Station() = default;
};

}  // namespace

// ---- Distances ------------------------------------------------------------------------------

int CountDistance(double& distance, double& second, Diamond* diamond, Inclusion* inclusion)
{
    // The defect is looked up first, so an inclusion without one costs no temporary figure. On
    // this path and the next both outputs keep their old values.
    GROUP_DEFECT* defect = DefectOf(inclusion);
    if (!defect)
        return 0;
    const MeasuredDiamond measured(diamond);
    if (!measured.figure())
        return 0;
    return DefectFigureDistance(&distance, &second, defect, measured.figure());
}

int CountDistance(double* size, int* found, double* distances, double* seconds, Diamond* diamond,
                  Inclusion** inclusions, int n)
{
    // The flags are cleared before the diamond is tested, so they read 0 even when the call
    // answers 0.
    if (found && n > 0)
        std::memset(found, 0, sizeof(int) * static_cast<size_t>(n));
    // One figure serves the whole batch, which spares building it again for each inclusion.
    const MeasuredDiamond measured(diamond);
    if (!measured.figure())
        return 0;
    measured.writeSize(size);
    for (int i = 0; inclusions && i < n; ++i) {
        GROUP_DEFECT* defect = DefectOf(inclusions[i]);
        // Results go to locals first, so a failed measurement leaves the caller's entries for that
        // inclusion alone.
        double first = 0, other = 0;
        if (!defect || !DefectFigureDistance(&first, &other, defect, measured.figure()))
            continue;
        if (found)
            found[i] = 1;
        if (distances)
            distances[i] = first;
        if (seconds)
            seconds[i] = other;
    }
    // The answer tells that the diamond could be measured, not that an inclusion was; with every
    // flag 0 it is still 1.
    return 1;
}

int CountDistance(double* size, double* distances, Diamond* diamond, const DEVORU* points, int n)
{
    const MeasuredDiamond measured(diamond);
    if (!measured.figure())
        return 0;
    // The size is written even when there are no points to measure, so the call can serve to ask
    // for the size alone.
    measured.writeSize(size);
    if (distances && points && n > 0)
        PointsFigureDistance(distances, points, n, measured.figure());
    return 1;
}

int CountDistance(double* distances, const POLYHEDRON* polyhedron, const DEVORU* points, int n)
{
    if (!polyhedron)
        return 0;
    if (distances && points && n > 0)
        PointsPolyhedronDistance(distances, points, n, polyhedron);
    return 1;
}

// ---- Registered cuttings --------------------------------------------------------------------

int GetRegisteredCuttings(IAddCut* sink)
{
    return ForEachRegisteredCutting(
        [](DIAMOND_STORAGE* stored, void* user) {
            auto* target = static_cast<IAddCut*>(user);
            DIAMOND_PRICE* model = stored->model;
            // The model's own cutting name wins; the stored diamond's name stands in when there is
            // no model or the model has no name. A missing identifier is passed as an all-zero
            // GUID.
            const char* name = model && model->cuttingName() ? model->cuttingName() : stored->getName();
            const GUID* id = model ? model->cuttingGuid() : nullptr;
            const GUID none{};
            // A null sink is allowed: the walk still runs and its count is still answered.
            if (target)
                target->add(name, id ? *id : none);
            return false;
        },
        sink);
}

// ---- Optimiser parameters -------------------------------------------------------------------

void SetParametersContainer(ICustomParameterContainer* container)
{
    if (!container)
        return;
    int value = 0;
    // Finding the first parameter ends the call even when its value is out of range. A stored 7,
    // for example, changes nothing, and the second parameter is not read.
    if (container->getValue(PARAMETER_PLACEMENT_OPTIMISER, &value)) {
        if (value >= 0 && value <= 4)
            ApplyPlacementOptimiser(value);
        return;
    }
    if (container->getValue(PARAMETER_SECOND_OPTIMISER, &value) && value >= 0 && value <= 2)
        ApplySecondOptimiser(value);
}

int QueryParametersContainer(ICustomParameterContainer* container, bool defaults)
{
    if (!container)
        return 0;
    int accepted = 0;
    // With defaults the fixed values 3 and 2 are declared, but the current settings and the option
    // words stay as they are.
    accepted += container->declare(PARAMETER_PLACEMENT_OPTIMISER, defaults ? 3 : gPlacementOptimiser) ? 1 : 0;
    accepted += container->declare(PARAMETER_SECOND_OPTIMISER, defaults ? 2 : gSecondOptimiser) ? 1 : 0;
    return accepted;
}

int CurrentParameterValue(int which)
{
    // Any index other than 0 answers the second parameter.
    return which == 0 ? gPlacementOptimiser : gSecondOptimiser;
}

// ---- Station --------------------------------------------------------------------------------

IKavemStation* IKavemStation::MakeStation()
{
    // call_once makes simultaneous first calls wait until the script has run. A missing script
    // counts as done, so later calls don't look for it again.
    static std::once_flag started;
    std::call_once(started, [] {
        // Looked up as the engine's other start files, never in the
        // current folder.
        if (const std::optional<std::string> script = platform::findDataFile("MotorBat.ini"))
            RunScriptFile(script->c_str());
    });
    // The caller owns the station and ends it with destroy(), since the interface's destructor is
    // protected.
    return new Station;
}

void IKavemStation::destroy()
{
    delete this;
}

bool IKavemStation::query(const GUID& id, void** out)
{
    if (!out)
        return false;
    if (std::memcmp(&id, &IID_IRoughReporter, sizeof id) == 0) {
        *out = new RoughReporter;
        return true;
    }
    *out = nullptr;
    return false;
}

}  // namespace Kavem

int LoadDeviceDLL(const char* file, const char* typeFilter, const char* nameFilter,
                  KAVEM_DEVICE_CALLBACK engineCallback, void* engineContext, KAVEM_DEVICE_CALLBACK photoCallback,
                  void* photoContext)
{
    return ScanDriversFile(file, typeFilter, nameFilter, engineCallback, engineContext, photoCallback,
                           photoContext);
}
