#pragma once
// The station's settings panels: the SAVE & LOAD TUNER (the read and write
// flags of the registered object types), the "System setting" panel (the
// registry rows of the settings store, one value at a time, and the
// settings file), and the tool windows other areas register for a menu.
//
// Main thread only.

#include "KavemApi.h"
#include "mainlib/NamedGroup.h"
#include "ui/toolkit/NamedPanel.h"

#include <cstdint>
#include <string>
#include <vector>

class LIST_CONTROL;
class LIST_MODEL;
class MENU;
class OBJECT_FIELD;
class TOGGLE_BUTTON;
struct REGISTRY_ROW;

enum : int {
    SAVE_LOAD_TUNER_TYPE = 1087,
    REGISTRY_ITEM_TYPE = 4864,
    SYSTEM_SETTING_FIELDS = 10,
};

// Left the read flag (R), right the write flag (W) of every registry entry:
// a row is selected when its entry has the flag; a selection change sets
// the flag on the selected entries and clears it on the others.
class KAVEM_API SAVE_LOAD_TUNER : public EDIT_PANEL {
public:
    // 256 x 256 at (x, y).
    SAVE_LOAD_TUNER(int x, int y);
    ~SAVE_LOAD_TUNER() override;
    int getType() const override;

    // The flags of list side (0 R, 1 W) from its selection.
    void selectionChanged(int side);

    LIST_MODEL* models[2];
    LIST_CONTROL* lists[2];
    TOGGLE_BUTTON* selectAll[2];

private:
    void* sides_;  // the callbacks' arguments
};

// At (mouse x - 128, mouse y - 8).
KAVEM_API SAVE_LOAD_TUNER* OpenSaveLoadTuner();

// One shown registry row: its name, the row, and a copy of its value bytes
// and format. Not deleted with its last link: the panel owns it.
class KAVEM_API REGISTRY_ITEM : public NAMED_GROUP {
public:
    explicit REGISTRY_ITEM(const REGISTRY_ROW& row);
    int getType() const override;
    // The value bytes again from the row's storage.
    void reload();
    // The value bytes into the row's storage.
    void store() const;

    const REGISTRY_ROW* row;
    std::vector<uint8_t> bytes;
    std::string format;
};

class SYSTEM_SETTING_PANEL;

// One value field: kind 1 int, 2 double; offset in the value bytes.
struct SYSTEM_SETTING_FIELD {
    EDIT* control = nullptr;
    int kind = 0;
    int offset = 0;
    int index = 0;
    SYSTEM_SETTING_PANEL* panel = nullptr;
};

class KAVEM_API SYSTEM_SETTING_PANEL : public NAMED_PANEL {
public:
    // 256 x 256 at (x, y), titled "System setting"; every row with flag 0
    // and a format is listed (every row with allRows); listens to event
    // 7953.
    SYSTEM_SETTING_PANEL(int x, int y, bool allRows);
    ~SYSTEM_SETTING_PANEL() override;
    // "Change Zoom factor by handle..." (the "Zoom factor" panel), a
    // separator, then the standard items.
    void fillSystemMenu(MENU* menu) override;

    // The value fields for the selection: those of the first selected
    // item's format ("i" ints, "d" doubles, at most ten); none when another
    // selected item's format differs; "..." where its values differ.
    void rebuildFields();
    // Field i's number into every selected item whose format has the same
    // letter at i, each stored into its row; event 7953.
    void fieldEdited(int i);
    // Every item's bytes again from its row, and the fields rebuilt.
    void reloadItems();
    // The settings-file field's text.
    std::string fileName() const;
    int fieldCount() const { return fieldCount_; }
    const SYSTEM_SETTING_FIELD& field(int i) const { return fields_[i]; }

    LIST_MODEL* model;
    LIST_CONTROL* list;
    OBJECT_FIELD* fileField;  // an object combo, with its history
    std::vector<REGISTRY_ITEM*> items;

private:
    void removeFields();

    SYSTEM_SETTING_FIELD fields_[SYSTEM_SETTING_FIELDS];
    int fieldCount_ = 0;
};

// At (x - 128, y - 8) of GetPanelPosition with id 0; with Shift held every
// row is listed.
KAVEM_API SYSTEM_SETTING_PANEL* OpenSystemSettingPanel();

// Tool windows: made by their factory on first choice, brought to the front
// and flashed afterwards; a closed one is made again. The factory answers
// a new panel, linked into the desktop's open objects (null: none made).
class PANEL;
typedef PANEL* (*TOOL_WINDOW_FACTORY)();
KAVEM_API void RegisterToolWindow(TOOL_WINDOW_FACTORY factory, int id, const char* title, int flags);
// The entry's window: flashed when it exists, else made; unknown ids do
// nothing. The window, or null.
KAVEM_API PANEL* ToggleToolWindow(int id);
KAVEM_API PANEL* ToggleToolWindowById(int id);
// One item per registered tool window, checked while a panel of its id's
// type is open.
KAVEM_API void FillToolWindowMenu(MENU* menu, void* argument);

// The console command "Registry", Ctrl+R and the workspace entries.
KAVEM_API void InstallSystemSettingPanels();
