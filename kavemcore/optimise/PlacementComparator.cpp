/*
 * Runs a master and a slave placement process through the same calls and gives the caller the
 * master's placements. Options written through the mirrored set reach both processes, so the two
 * stay comparable. After each calculation the results are compared by presence and then by mass,
 * and a mass difference sends copies of both diamonds to the installed filer. That filer is shared
 * by all comparators in the process.
 */
#include "optimise/PlacementComparator.h"
#include "glue_vc/HookTable.h"

#include "document/DiamondStorage.h"
#include "mainlib/TerminalOutput.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<PLACEMENT_SOLUTION_FILER> gFiler{nullptr};

// Masses closer than this count as equal.
constexpr double kMassTolerance = 0.0001;

const char* TrueFalse(bool value)
{
    return value ? "true" : "false";
}

// Takes over both diamonds, either of which may be null. The filer is loaded once, so replacing it
// meanwhile cannot change the pointer between the test and the call.
void FileSolution(DIAMOND_STORAGE* master, DIAMOND_STORAGE* slave)
{
    if (const PLACEMENT_SOLUTION_FILER filer = gFiler.load()) {
        filer(master, slave);
        return;
    }
    delete master;
    delete slave;
}

// A clone is needed because the result deletes its own diamond when it goes.
DIAMOND_STORAGE* CopyOf(PlacementResult* result)
{
    DIAMOND_STORAGE* diamond = result->GetDiamond();
    return diamond ? diamond->clone() : nullptr;
}

}  // namespace

PLACEMENT_SOLUTION_FILER SetPlacementSolutionFiler(PLACEMENT_SOLUTION_FILER filer)
{
    return gFiler.exchange(filer);
}

const HookEntry kHookPlacementSolutionFiler("PlacementSolutionFiler", [] { return gFiler.load() != nullptr; });

// ---- MirroredPropertySet ----------------------------------------------------------------------

void MirroredPropertySet::advise(PROPERTY_CALLBACK fn, void* data)
{
    if (master_)
        master_->advise(fn, data);
}

void MirroredPropertySet::unadvise(PROPERTY_CALLBACK fn, void* data)
{
    if (master_)
        master_->unadvise(fn, data);
}

void MirroredPropertySet::notify(int a, int b)
{
    if (master_)
        master_->notify(a, b);
}

int MirroredPropertySet::count()
{
    return master_ ? master_->count() : -1;
}

int MirroredPropertySet::listIds(int* ids, int* count)
{
    if (master_)
        return master_->listIds(ids, count);
    if (count)
        *count = 0;
    return 0;
}

int MirroredPropertySet::describe(int id, int kind, PROPERTY_DESCRIPTOR* out)
{
    // Here 1 means failure; CalculateDiamond relies on 0 meaning that a value was read.
    return master_ ? master_->describe(id, kind, out) : 1;
}

int MirroredPropertySet::getValue(int id, int type, void* out)
{
    return master_ ? master_->getValue(id, type, out) : 1;
}

int MirroredPropertySet::setValue(int id, int type, const void* in)
{
    // The slave's answer is not passed on, so the caller learns only whether the master took the
    // value.
    if (slave_)
        slave_->setValue(id, type, in);
    return master_ ? master_->setValue(id, type, in) : 1;
}

// ---- CorvaneComparator ------------------------------------------------------------------------

CorvaneComparator::CorvaneComparator(IPlacementProcess* master, IPlacementProcess* slave)
    : master_(master), slave_(slave), options_(nullptr)
{
    // Both processes must be non-null. No reference is added: the caller's two references pass to
    // the comparator.
    PROPERTY_SET* slaveOptions = slave_->GetParameters();
    PROPERTY_SET* masterOptions = master_->GetParameters();
    options_ = new MirroredPropertySet(masterOptions, slaveOptions);
}

CorvaneComparator::~CorvaneComparator()
{
    // The mirrored set points into sets the processes own, so it goes before the releases that may
    // delete them.
    delete options_;
    master_->Release();
    slave_->Release();
}

int CorvaneComparator::Init()
{
    // Both calls run whatever the first answers, and each answer is reduced to true or false
    // before comparing.
    const bool master = master_->Init() != 0;
    const bool slave = slave_->Init() != 0;
    if (master == slave)
        return master ? 1 : 0;
    error_printf("Different Init for Master (%s) and Slave (%s) Corvane\n", TrueFalse(master), TrueFalse(slave));
    return 0;
}

PROPERTY_SET* CorvaneComparator::GetParameters()
{
    return options_;
}

void CorvaneComparator::AddRestrictions(MARKING* marking)
{
    master_->AddRestrictions(marking);
    slave_->AddRestrictions(marking);
}

void CorvaneComparator::AddRestriction(OBJECT* object)
{
    master_->AddRestriction(object);
    slave_->AddRestriction(object);
}

PlacementResult* CorvaneComparator::CalculateDiamond(const PLANE& base)
{
    PlacementResult* master = master_->CalculateDiamond(base);
    PlacementResult* slave = slave_->CalculateDiamond(base);
    int resize = 0;
    int bound = 0;
    // The two options are only printed in the report, but if either cannot be read the whole
    // comparison is skipped.
    if (options_->getValue(PLACEMENT_RESIZE, PROPERTY_INT, &resize) == 0 &&
        options_->getValue(PLACEMENT_BOUND, PROPERTY_INT, &bound) == 0) {
        if ((master != nullptr) != (slave != nullptr)) {
            error_printf("Different Corvane::CalculateDiamond for Master (%s) and Slave (%s)\n",
                         TrueFalse(master != nullptr), TrueFalse(slave != nullptr));
        } else if (master) {
            const double masterMass = master->GetMass();
            const double slaveMass = slave->GetMass();
            const double masterPrice = master->GetPrice();
            const double slavePrice = slave->GetPrice();
            const double massDelta = masterMass - slaveMass;
            // Only mass decides: 0.5002 against 0.5000 is reported, 0.50005 against 0.50000 is
            // not, and a price difference alone passes unreported.
            if (std::fabs(massDelta) > kMassTolerance) {
                error_printf("Different Corvane::CalculateDiamond for Master (%.6f, %.2f$) and Slave (%.6f, "
                             "%.2f$). Delta (%.6f, %.2f). SD_Resize=%i. nBound=%i\n",
                             masterMass, masterPrice, slaveMass, slavePrice, massDelta, masterPrice - slavePrice,
                             resize, bound);
                FileSolution(CopyOf(master), CopyOf(slave));
            }
        }
    }
    // Stands outside the comparison so that the slave's result is released on every path.
    if (slave)
        slave->Release();
    return master;
}
