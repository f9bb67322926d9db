/*
 * Saves a moved copy of a model as a cut, leaving the caller's model untouched, and registers that
 * routine with the web report during static initialisation.
 */
#include "scan/StationModelExport.h"

#include "Diamond/CalculatorRecordConverter.h"
#include "Diamond/CalculatorRecords.h"
#include "document/DiamondPrice.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "devoru/Devoru.h"
#include "report/WebReportPrinter.h"

#include <memory>

bool ExportStationModel(POLYHEDRON* model, const BASIS& placement, const char* path)
{
    if (!model || !path || !*path || !model->hasContent())
        return false;
    auto placed = std::make_unique<POLYHEDRON>();
    model->copyTo(*placed);
    // Vertices and side planes both hold geometry, so both take the same placement or the copy
    // would contradict itself.
    for (int i = 0; i < placed->vertexCount; ++i)
        placed->vertices[i] = placement(placed->vertices[i]);
    for (int i = 0; i < placed->sideCount; ++i)
        placed->sides[i].plane = placement(placed->sides[i].plane);
    placed->dropGeometryCaches();
    CALCULATOR_RECORD_CONVERTER converter;
    // placed gives the copy up here and is null afterwards; a null cut ends in false without a
    // save.
    std::unique_ptr<DIAMOND_PRICE> cut(converter.formToModel(placed.release()));
    return cut && SaveDiamondObjects(cut.get(), path, nullptr);
}

namespace {

// The web report writes its model through the station.
struct StationModelExportInstaller {
    StationModelExportInstaller() { SetStationModelExport(&ExportStationModel); }
} gStationModelExportInstaller;

}  // namespace
