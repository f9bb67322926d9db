/*
 * Keeps one replaceable function pointer for each search and forwards calls to whichever is
 * installed, or answers a fixed code when none is.
 */
#include "optimise/CrystalFitHook.h"

#include <atomic>

namespace {

std::atomic<CRYSTAL_FIT> gFit{nullptr};
std::atomic<CRYSTAL_VORN_SEARCH> gVorn{nullptr};

}  // namespace

CRYSTAL_FIT SetCrystalFitHook(CRYSTAL_FIT fit)
{
    return gFit.exchange(fit);
}

int RunCrystalFit(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder)
{
    // One load serves both the test and the call, so a concurrent uninstall cannot turn the
    // pointer null between them.
    const CRYSTAL_FIT fit = gFit.load();
    return fit ? fit(placement, diamondFigure, crystalFigure, holder) : 0;
}

CRYSTAL_VORN_SEARCH SetCrystalVornSearch(CRYSTAL_VORN_SEARCH search)
{
    return gVorn.exchange(search);
}

int RunCrystalVornSearch(FIGURE_ENTRY* crystal, DIAMOND_ENTRY* diamond, OBJECT* holder, const VornSettings* settings)
{
    const CRYSTAL_VORN_SEARCH search = gVorn.load();
    return search ? search(crystal, diamond, holder, settings) : -1;
}
