#pragma once
// The EXPORT panel: the geometry of a figure or of a shown object written
// to a model file chosen in the file browser (POLYHED1, P3G, and through
// "Export model" OBJ, STL text, STL binary, ASCII and Tessimor files); and
// the workbench's contour files, one text file of plane points per contour
// or per view angle under "out/new" in the data folder.
//
// Every step reports on the terminal only ("No polyhedron", "File open
// error", "error"); a file is replaced only once it was written whole.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

#include <string>

class BITMAP_CONTROL;
class BODY;
class OBJECT;
class OBJECT_COMBO;
class STORED_PROJECTION_SET;
class WRITE_STREAM;
struct DEVORU2;

// Format numbers of "Export model".
enum : int {
    MODEL_EXPORT_STL_TEXT = 10,
    MODEL_EXPORT_STL_BINARY = 11,
    MODEL_EXPORT_ASCII = 13,
    MODEL_EXPORT_TESSIMOR = 15,
    MODEL_EXPORT_OBJ = 20,
};

// The STL header text of the exports (69 characters).
KAVEM_API extern const char kModelExportHeader[];

class KAVEM_API EXPORT_PANEL : public EDIT_PANEL {
public:
    EXPORT_PANEL();
    ~EXPORT_PANEL() override;
    int getType() const override;

    // The buttons: each opens the browser for the chosen object.
    void exportModel();
    void exportPyh();
    void exportP3g();

    OBJECT_COMBO* object;
    BITMAP_CONTROL* modelButton;
    BITMAP_CONTROL* pyhButton;
    BITMAP_CONTROL* p3gButton;
};

// A new panel, not shown, linked to the panel list.
KAVEM_API EXPORT_PANEL* MakeExportPanel();
// The same, then the desktop repainted and the panel shown; 1.
KAVEM_API int OpenExportPanel(void* data = nullptr);

// The browsers of the three buttons for any object (null too).
KAVEM_API void OpenPyhExportDialog(OBJECT* object);
KAVEM_API void OpenP3gExportDialog(OBJECT* object);
KAVEM_API void OpenModelExportDialog(OBJECT* object);

// What a browser run does with the chosen path (stored form).
KAVEM_API void ExportPyhFile(OBJECT* object, const char* path);
KAVEM_API void ExportP3gFile(OBJECT* object, const char* path);
KAVEM_API void ExportModelFile(OBJECT* object, const char* path, int format);

// "out/new/Contour" + whole degrees (3 digits at least) + "." +
// thousandths (3 digits) + ".txt"; 360 whole degrees are written as 0.
KAVEM_API void WriteContourFileName(WRITE_STREAM& stream, double degrees);
KAVEM_API std::string ContourFileName(double degrees);
// One contour file in the data folder: each point "x y\n" with 5
// decimals. False when it could not be written.
KAVEM_API bool WriteContourFile(double degrees, int count, const DEVORU2* points);
// One contour file per contour of the set that has points, named by its
// angle; answers the number written.
KAVEM_API int WriteContourSetFiles(const STORED_PROJECTION_SET& contours);
// The 200 views of a half turn about z after a half turn about x: for each
// view the part of the body's outline from the point with the largest
// x - 4y to the one with the largest -x - 4y; an outline of fewer than 3
// points writes an empty file.
KAVEM_API void WriteBodyContourFiles(const BODY& body);

// Start-up: the panel's row of `sad init` and its kind "Export panel".
KAVEM_API void InstallExportPanel();
