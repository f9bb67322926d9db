#pragma once
// "Import data from another scanner (MMD)...": the file dialog that opens a
// project exported by another scanner in this station's camera frame
// (Photo/ScannerImport.h).
//
// Main thread only.

#include "KavemApi.h"
#include "ui/desktop/FileBrowser.h"

// Describes itself as the project dialog titled "Import project"; a run
// imports the chosen file, a failure shown as a warning; the dialog closes
// after either.
KAVEM_API int ImportProjectCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
KAVEM_API FILE_BROWSER* OpenImportScannerDataDialog();
