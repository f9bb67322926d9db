#pragma once
// The "ProjBase" panel: the records of the record base "1.rbs" listed by
// size or by type, and a contour list it clears.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/NamedPanel.h"

#include <string>

class BITMAP_CONTROL;
class OBJECT_COMBO;

class KAVEM_API RECORD_BASE_PANEL : public NAMED_PANEL {
public:
    // At (650, 180), 190 x 232, page 1 shown; not shown itself.
    RECORD_BASE_PANEL();
    // Deletes the action list's entries.
    ~RECORD_BASE_PANEL() override;

    void doIt();

    OBJECT_COMBO* contours;
    OBJECT_COMBO* recordName;
    OBJECT_COMBO* actions;
    BITMAP_CONTROL* doItButton;
};

// "--- begin ---", " size = n" for every record, "n record(s)",
// "--- end ---"; "Open problem" or "Bad database" instead.
KAVEM_API void ListRecordBaseSizes(const char* path);
// The records after the layout record with their type, flag and content
// size.
KAVEM_API void ListRecordBaseTypes(const char* path);
// "1.rbs" in the data folder when it is there, else in the current folder.
KAVEM_API std::string ProjBasePath();

// A new panel, the desktop repainted, shown; 1.
KAVEM_API int OpenRecordBasePanel(void* data = nullptr);
