#pragma once
// The file actions of the rough classification panel's system menu:
// import and export of .rcf files, loading a parameter appraiser or a
// grading, loading a price list, running a batch file and updating the
// optimisation appraiser from one diamond. Each opens the file browser
// with a callback that describes it, judges the entries and runs on the
// chosen file; failures show a "Warning !" box and keep the browser open.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/desktop/FileBrowser.h"

#include <string>

class MENU;

// An appraiser text: "[Appraiser]" first, then "Version:" 3, 4 or 5, then
// lines up to "[end]" (bracketed inner sections skipped to their own
// "[end]"); after it further bracketed sections are skipped and another
// "[Appraiser]" is judged the same way.
KAVEM_API bool IsParameterAppraiserText(const char* path);
// A price list: "Version:" 1, 2 or 3, then "Title:" (given back when asked)
// and "SerialNumber:" with a number.
KAVEM_API bool IsPriceListFile(const char* path, std::string* title = nullptr);
// Whether the file lies in the program's folder (the only folder outside
// modules load from).
KAVEM_API bool IsInProgramFolder(const char* path);

// The browser callbacks of the actions.
KAVEM_API int ImportRoughClassificationCallback(int kind, void* data, FILE_BROWSER_REQUEST request,
                                                FILE_BROWSER* browser);
KAVEM_API int ExportRoughClassificationCallback(int kind, void* data, FILE_BROWSER_REQUEST request,
                                                FILE_BROWSER* browser);
KAVEM_API int LoadParameterAppraiserCallback(int kind, void* data, FILE_BROWSER_REQUEST request,
                                             FILE_BROWSER* browser);
KAVEM_API int LoadPriceListCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
KAVEM_API int RunBatchFileCallback(int kind, void* data, FILE_BROWSER_REQUEST request, FILE_BROWSER* browser);
KAVEM_API int UpdateAppraiserFromFileCallback(int kind, void* data, FILE_BROWSER_REQUEST request,
                                              FILE_BROWSER* browser);

// Whether the optimisation appraiser can be updated per diamond.
KAVEM_API bool AppraiserUpdatablePerDiamond();
// The diamond of the current object when it is a diamond figure.
KAVEM_API OBJECT* ActiveDiamondFigure();
// "From active diamond": prints "Appraiser could not be updated\n" as an
// error when the update cannot be made.
KAVEM_API void UpdateAppraiserFromActiveDiamond();

// The file items and a separator, first in the panel's system menu.
KAVEM_API void FillRoughClassificationFileMenu(MENU* menu);
