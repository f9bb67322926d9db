/*
 * Holds one process-wide pointer to the model services; the object is not owned, so its installer
 * must keep it alive until another pointer is installed.
 */
#include "document/FigureModels.h"

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<FIGURE_MODELS*> gFigureModels{nullptr};
}

void InstallFigureModels(FIGURE_MODELS* models)
{
    gFigureModels.store(models);
}

FIGURE_MODELS* InstalledFigureModels()
{
    return gFigureModels.load();
}

FIGURE_MODELS& FigureModels()
{
    FIGURE_MODELS* models = gFigureModels.load();
    if (!models) {
        throw std::logic_error("figure model services are not installed");
    }
    return *models;
}
