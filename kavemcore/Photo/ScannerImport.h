#pragma once
// The import of a project exported by another scanner: its station
// settings record carries that scanner's camera basis (the "Export basis"
// block), through which its placed figures are brought into this
// station's camera frame.
//
// Main thread only.

#include "KavemApi.h"

class BASIS;
class OBJECT;

enum : int {
    SCANNER_IMPORT_DONE = 0,
    SCANNER_IMPORT_NO_BASIS = 1,    // no readable "Export basis" block
    SCANNER_IMPORT_LOAD_FAILED = 2,  // the project did not open
};

// The messages of SCANNER_IMPORT_NO_BASIS and SCANNER_IMPORT_LOAD_FAILED.
KAVEM_API extern const char* const ScannerImportNoBasisText;
KAVEM_API extern const char* const ScannerImportLoadFailedText;

// The import transformation: the inverse of this station's camera basis
// (GetExportBasis) applied after the other scanner's export basis.
KAVEM_API BASIS ScannerImportTransform(const BASIS& exportBasis);
// A loaded object that answers the placement-mover query is moved by the
// transformation (a BASIS). Answers 0.
KAVEM_API int ReplaceImportedObject(OBJECT* object, void* transformation);
// Reads the file's export basis, then opens the file as the project
// (its station settings left out), every placed figure moved by the
// import transformation. A damaged or unreadable file changes nothing.
KAVEM_API int ImportScannerProject(const char* path);
