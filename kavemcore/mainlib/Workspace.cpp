/*
 * Holds process-wide settings in atomics, so readers need no lock; the density is read through a
 * pointer to a value owned elsewhere.
 */
#include "mainlib/Workspace.h"
#include "glue_vc/HookTable.h"

#include <atomic>

namespace {

std::atomic<const double*> gDensitySource{nullptr};
std::atomic<double> gRefractiveIndex{DEFAULT_REFRACTIVE_INDEX};

}  // namespace

double GetDiamondDensity()
{
    const double* source = gDensitySource.load(std::memory_order_acquire);
    return source ? *source : DEFAULT_DIAMOND_DENSITY;
}

double CaratsFromVolume(double volume, double scale)
{
    // The factor joins 0.001 cm3 per mm3 with 5 carats per gram: 100 mm3 at the default density
    // gives about 1.758 carats.
    return volume * scale * scale * scale * GetDiamondDensity() * 0.005;
}

void SetDensitySource(const double* source)
{
    // Pairs with the acquire load, so a reader that sees the pointer also sees what was written
    // before it was set.
    gDensitySource.store(source, std::memory_order_release);
}

const HookEntry kHookDensitySource("DensitySource", [] { return gDensitySource.load() != nullptr; });

double GetRefractiveIndex()
{
    return gRefractiveIndex.load(std::memory_order_relaxed);
}

void SetRefractiveIndex(double value)
{
    gRefractiveIndex.store(value, std::memory_order_relaxed);
}

namespace {
std::atomic<int> gAnaglyphDisplay{0};
}  // namespace

int GetAnaglyphDisplay()
{
    return gAnaglyphDisplay.load(std::memory_order_relaxed);
}

void SetAnaglyphDisplay(int on)
{
    gAnaglyphDisplay.store(on, std::memory_order_relaxed);
}
