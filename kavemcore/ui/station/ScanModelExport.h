#pragma once
// The model of the "Scan polished diamond" panel and its export: the
// panel's model holder (the built model and the values its reports read),
// the export routine of the station's formats and the "Export Tessimor
// model (tsm)..." command of the main menu's "Import/Export" submenu.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/Object.h"

class CALLBACK_LIST;
class FILE_BROWSER;
class FIGURE_ENTRY;
class SCAN_POLISHED_PANEL;

// Format codes of the export.
enum : int {
    SCAN_EXPORT_STL_TEXT = 10,
    SCAN_EXPORT_STL_BINARY = 11,
    SCAN_EXPORT_ASCII = 13,
    SCAN_EXPORT_TSM = 15,
    SCAN_EXPORT_GVN = 16,
    SCAN_EXPORT_HEADER_LENGTH = 38,
};

// What the panel holds of its scan: a reference to the built model (a
// figure) and the values object of its report data (not owned).
class KAVEM_API SCAN_MODEL_HOLDER : public OBJECT {
public:
    SCAN_MODEL_HOLDER() : OBJECT(OBJECT_DELETE_UNLINKED) {}
    void setModel(FIGURE_ENTRY* model);
    // Null once the model is gone.
    FIGURE_ENTRY* model();

    CALLBACK_LIST* values = nullptr;

private:
    OBJECT_REF model_;
};

// The panel's holder (made and linked to the panel when create is set);
// null without a panel.
KAVEM_API SCAN_MODEL_HOLDER* GetScanModelHolder(SCAN_POLISHED_PANEL* panel, bool create);

// The number in the export's default file name ("Model%i"); 1 at start,
// advanced after each export through the browser.
KAVEM_API extern int ScanModelExportCounter;

// The panel's model as a calculator model (.tsm) or a visualiser model (the
// same file under a ".gvn" name); false when nothing was written.
KAVEM_API bool WriteTessimorModel(SCAN_POLISHED_PANEL* panel, const char* path);
KAVEM_API bool WriteGelvaneModel(SCAN_POLISHED_PANEL* panel, const char* path);

// True when the panel has a holder whose model is there.
KAVEM_API bool HasScanModel(SCAN_POLISHED_PANEL* panel);
// Writes the model: 0 done; -4 no panel or no holder; -3 no model; -11 an
// unknown format code; -2 when the file could not be written. STL files
// carry the placed vertices and the header "This file created by Brenlow
// Software" (38 bytes with its zero).
KAVEM_API int ExportScanModel(SCAN_POLISHED_PANEL* panel, const char* path, int code);
// The export's file browser, "Export model <name>", for the panel: a
// failed export shows its message and keeps the browser open.
KAVEM_API FILE_BROWSER* ExportModelCommand(SCAN_POLISHED_PANEL* panel);
// The main menu's item on the open scan panel, disabled without a model.
KAVEM_API void InstallScanModelExport();
