#include "optimise/CrystalFitHook.h"

#include <atomic>

namespace {

std::atomic<CRYSTAL_FIT> gFit{nullptr};

}  // namespace

void SetCrystalFitHook(CRYSTAL_FIT fit)
{
    gFit.store(fit);
}

int RunCrystalFit(const CONFORM& placement, OBJECT* diamondFigure, OBJECT* crystalFigure, OBJECT* holder)
{
    const CRYSTAL_FIT fit = gFit.load();
    return fit ? fit(placement, diamondFigure, crystalFigure, holder) : 0;
}
