#pragma once
// The marking panel's file dialogs on the engine's file browser: markings
// imported from project files, the current marking's first diamond
// exported for a sawing laser, the project saved with the laser-mapping
// data, and a photo series loaded into the process values (value 128).
// Messages are "Warning !" boxes with one "OK" button. Main thread only.

#include "KavemApi.h"
#include "ui/desktop/FileBrowser.h"

class MarkingOutPanel;

// The browsers of the panel's import and sawing-laser export (the panel
// held by a weak reference the browser's handler frees at the end), and
// of the laser-mapping save.
KAVEM_API FILE_BROWSER* OpenImportMarkingsDialog(MarkingOutPanel* panel);
KAVEM_API FILE_BROWSER* OpenSawingLaserExportDialog(MarkingOutPanel* panel);
KAVEM_API FILE_BROWSER* OpenSaveLaserMappingDialog();

// The handlers (data: the panel's weak reference for the first two).
KAVEM_API int ImportMarkingsDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
KAVEM_API int SawingLaserExportDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
KAVEM_API int SaveLaserMappingDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);

// Clones of the file's markings, with their stored flags, join the panel's
// solution list selected, in the file's directory order (null panel: the
// marking panel). Answers how many; 0 without a panel, for a file without
// markings and for one the project reader refused (it says why).
KAVEM_API int ReadMarkingsFromFile(const char* file, MarkingOutPanel* panel);
// ReadMarkingsFromFile on the marking panel, whose solutions are then
// refreshed; 0 without the panel.
KAVEM_API int ImportMarkingsFromFile(const char* file);

// True when the marking the panel's marking model shows has a diamond.
KAVEM_API bool MarkingPanelShowsDiamond(MarkingOutPanel* panel);

// "Load Photo Series": the file browser over the marking panel's process
// values (one reference held while it is open); nothing without the panel
// or its values. The handler's data is the process values.
KAVEM_API void LoadPhotoSeriesCommand();
KAVEM_API int LoadPhotoSeriesDialog(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
