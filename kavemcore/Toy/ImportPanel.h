#pragma once
// The IMPORT panel: a bare surface model read from an STL (text or binary),
// P3G, ASC, OBJ or POLYHED1 file and placed in the project as a new
// fragment figure, or, when the mesh is too large for a polyhedron, as a
// shown object named after the file kind. Every step writes a line on the
// terminal.

#include "KavemApi.h"
#include "ui/toolkit/Edit.h"

class BITMAP_CONTROL;

class KAVEM_API IMPORT_PANEL : public EDIT_PANEL {
public:
    IMPORT_PANEL();
    ~IMPORT_PANEL() override;
    int getType() const override;

    // In creation order: STL, P3G, ASC, OBJ, PYH.
    BITMAP_CONTROL* buttons[5];
};

// A new panel, not shown, linked to the panel list.
KAVEM_API IMPORT_PANEL* MakeImportPanel();
// The same, then the desktop repainted and the panel shown; 1.
KAVEM_API int OpenImportPanel(void* data = nullptr);

// The loaders a browser run calls with the chosen path (stored form).
KAVEM_API void LoadStlModel(const char* path);
KAVEM_API void LoadP3gModel(const char* path);
KAVEM_API void LoadAscModel(const char* path);
KAVEM_API void LoadObjModel(const char* path);
KAVEM_API void LoadPyhModel(const char* path);

// Start-up: the panel's row of `sad init` and its kind "Import panel".
KAVEM_API void InstallImportPanel();
