/*
 * Opens another scanner's project with a callback that moves its placed objects into this
 * station's camera frame. ImportScannerProject reads the export basis first, so a file without one
 * never reaches OpenProject. The transformation lives on its stack, and ReplaceImportedObject
 * receives it as a plain pointer.
 */
#include "Photo/ScannerImport.h"

#include "Device/StationBasis.h"
#include "Photo/ExportBasis.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "glue_vc/EngineError.h"
#include "mainlib/Object.h"

const char* const ScannerImportNoBasisText = "Cannot found 'Export Az,...' section in selected file.";
const char* const ScannerImportLoadFailedText = "Cannot load object from file.";

BASIS ScannerImportTransform(const BASIS& exportBasis)
{
    const BASIS inverse(~static_cast<const CONFORM&>(GetExportBasis()), 0);
    return MovedPlacement(inverse, exportBasis);
}

int ReplaceImportedObject(OBJECT* object, void* transformation)
{
    void* answer = nullptr;
    if (!object || !transformation || !object->query(QUERY_PLACEMENT_MOVER, &answer) || !answer)
        return 0;
    auto* mover = static_cast<PLACEMENT_MOVER*>(answer);
    // The cast is unchecked, so the caller must pass a BASIS. The mover handed out by the query is
    // released once the move is done.
    mover->move(*static_cast<const BASIS*>(transformation));
    mover->release();
    return 0;
}

int ImportScannerProject(const char* path)
{
    BASIS exportBasis;
    if (!path || !ReadProjectExportBasis(path, exportBasis))
        return SCANNER_IMPORT_NO_BASIS;
    BASIS transformation = ScannerImportTransform(exportBasis);
    try {
        // This station keeps its own settings.
        if (OpenProject(path, &ReplaceImportedObject, &transformation, 1, 1))
            return SCANNER_IMPORT_DONE;
    } catch (const _ErrorState& error) {
        // Codes that IsPassedOnError accepts go on to the caller; other engine errors end as a
        // failed load, like a zero answer from OpenProject.
        if (IsPassedOnError(error.code))
            throw;
    }
    return SCANNER_IMPORT_LOAD_FAILED;
}
