/*
 * Imports a scanner project through the project browser: the shared callback answers every request
 * but the run, which imports the chosen path instead.
 */
#include "ui/station/ScannerImportDialog.h"

#include "Photo/ScannerImport.h"
#include "ui/toolkit/MessageBox.h"

#include <string>

int ImportProjectCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser)
{
    FILE_DIALOG_SITE site(request, browser);
    if (kind != BROWSER_RUN) {
        const int answer = OpenProjectDialogCallback(kind, data, request, browser);
        // Set after the shared callback has described the browser, so this title replaces the one
        // given there.
        if (kind == BROWSER_DESCRIBE)
            site.setTitle("Import project");
        return answer;
    }
    std::string path;
    if (!site.getPath(path))
        return 0;
    const int result = ImportScannerProject(path.c_str());
    if (result == SCANNER_IMPORT_DONE)
        return 0;
    // A missing basis has its own text; other failures share the load text.
    ShowMessage("Warning !", result == SCANNER_IMPORT_NO_BASIS ? ScannerImportNoBasisText : ScannerImportLoadFailedText,
                "OK", nullptr, nullptr);
    return 0;
}

FILE_BROWSER* OpenImportScannerDataDialog()
{
    return OpenFileDialog(&ImportProjectCallback, nullptr);
}
