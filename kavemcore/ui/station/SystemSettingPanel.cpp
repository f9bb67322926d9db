/*
 * Edits the read and write flags of object types and the station's registry rows, and keeps a
 * table of tool windows opened by id. The setting panel works on byte copies of the rows:
 * selecting rows builds one field per value of the row format, an edit goes into the copies and on
 * to the registry, and EVENT_SETTINGS_CHANGED makes the other setting panels reread. The tuner
 * keeps no copy and writes its selection straight into the type entries.
 */
#include "ui/station/SystemSettingPanel.h"

#include "ui/station/ZoomFactorPanel.h"
#include "Device/PanelPositions.h"
#include "Photo/ZoomSystem.h"
#include "document/SystemRegistry.h"
#include "document/TypeRegistry.h"
#include "mainlib/Console.h"
#include "mainlib/Desktop.h"
#include "mainlib/Events.h"
#include "mainlib/KeyDispatch.h"
#include "mainlib/ScreenOutput.h"
#include "mainlib/StationSettings.h"
#include "mainlib/TerminalOutput.h"
#include "sysdeck/Input.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/Panel.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/OuterObjectsPanel.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// ---- SAVE & LOAD TUNER -------------------------------------------------------------------

const int kTunerFlags[2] = {TYPE_READ, TYPE_WRITE};

// Tells a callback, which gets a single pointer, the tuner and its side: 0 is the read list, 1 the
// write list.
struct TunerSide {
    SAVE_LOAD_TUNER* panel;
    int side;
};

void TunerSelectionChanged(void* argument)
{
    auto* s = static_cast<TunerSide*>(argument);
    s->panel->selectionChanged(s->side);
}

int TunerSelectAll(void* argument)
{
    auto* s = static_cast<TunerSide*>(argument);
    return s->panel->lists[s->side]->pressSelectButton(true, getkeyflags());
}

int TunerSelectNone(void* argument)
{
    auto* s = static_cast<TunerSide*>(argument);
    return s->panel->lists[s->side]->pressSelectButton(false, getkeyflags());
}

// Per panel: the callbacks' arguments.
struct TunerSides {
    // Lists and buttons keep pointers to these two, so they live on the heap as long as the panel
    // and are freed after the lists in its destructor.
    TunerSide sides[2];
};

}  // namespace

SAVE_LOAD_TUNER::SAVE_LOAD_TUNER(int x, int y) : EDIT_PANEL(nullptr, x, y, 256, 256, "SAVE & LOAD TUNER")
{
    auto* sides = new TunerSides{{{this, 0}, {this, 1}}};
    new TEXT_LABEL(window, 64, 38, "Load:");
    new TEXT_LABEL(window, 184, 38, "Save:");
    for (int side = 0; side < 2; ++side) {
        models[side] = new LIST_MODEL();
        // Each row starts selected when the type has this side's flag, so the lists open showing
        // the current flags. The walk ends at the first index without an entry.
        for (int i = 0; TYPE_ENTRY* e = ObjectTypeEntry(i); ++i)
            models[side]->add(e)->selected = (e->flags & kTunerFlags[side]) ? 1 : 0;
        lists[side] = new LIST_CONTROL(this, side ? 130 : 10, 58, 118, 10, nullptr);
        lists[side]->setModel(models[side]);
        lists[side]->setCallback(&TunerSelectionChanged, &sides->sides[side]);
        selectAll[side] = new TOGGLE_BUTTON(window, 0, side ? 128 : 8, 224, 120, 24, &TunerSelectAll, &TunerSelectNone,
                                            &sides->sides[side]);
        selectAll[side]->setText("Select all");
        selectAll[side]->tipText = side ? "Write every type to project files; with Alt held, invert"
                                        : "Read every type from project files; with Alt held, invert";
        selectAll[side]->attach();
        lists[side]->refresh();
    }
    sides_ = sides;
}

SAVE_LOAD_TUNER::~SAVE_LOAD_TUNER()
{
    for (int side = 0; side < 2; ++side) {
        delete lists[side];
        delete models[side];
    }
    delete static_cast<TunerSides*>(sides_);
}

int SAVE_LOAD_TUNER::getType() const { return SAVE_LOAD_TUNER_TYPE; }

// Copies one side's whole selection into the type entries, touching that side's flag alone:
// clearing a row in the Load list removes TYPE_READ and leaves TYPE_WRITE as it was. The change
// holds at once, not on closing.
void SAVE_LOAD_TUNER::selectionChanged(int side)
{
    const int flag = kTunerFlags[side];
    for (LIST_NODE* n = models[side]->first(); n; n = n->next)
        if (OBJECT* o = n->getObject(); o && o->getType() == TYPE_ENTRY_TYPE) {
            auto* e = static_cast<TYPE_ENTRY*>(o);
            e->flags = n->selected ? (e->flags | flag) : (e->flags & ~flag);
        }
    lists[side]->redrawRows();
}

SAVE_LOAD_TUNER* OpenSaveLoadTuner()
{
    int x = 0;
    int y = 0;
    GetMousePosition(&x, &y);
    auto* panel = new SAVE_LOAD_TUNER(x - 128, y - 8);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// ---- Registry items ------------------------------------------------------------------------

REGISTRY_ITEM::REGISTRY_ITEM(const REGISTRY_ROW& row)
        : NAMED_GROUP(row.displayName ? row.displayName : row.key), row(&row),
          bytes(static_cast<size_t>(row.size > 0 ? row.size : 0)), format(row.format ? row.format : "")
{
    flags &= ~OBJECT_DELETE_UNLINKED;
    reload();
}

int REGISTRY_ITEM::getType() const { return REGISTRY_ITEM_TYPE; }

// Rereads the row into the copy, dropping whatever the copy held. A row whose size is 0 or less
// has an empty copy and is neither loaded nor stored.
void REGISTRY_ITEM::reload()
{
    if (bytes.size() != static_cast<size_t>(row->size > 0 ? row->size : 0))
        bytes.resize(static_cast<size_t>(row->size > 0 ? row->size : 0));
    if (!bytes.empty())
        LoadRegistryRow(*row, bytes.data());
}

void REGISTRY_ITEM::store() const
{
    if (!bytes.empty())
        StoreRegistryRow(*row, bytes.data());
}

// ---- System setting panel ------------------------------------------------------------------

namespace {

void SystemSettingSelection(void* panel) { static_cast<SYSTEM_SETTING_PANEL*>(panel)->rebuildFields(); }

void SystemSettingFieldEdited(void* field)
{
    auto* f = static_cast<SYSTEM_SETTING_FIELD*>(field);
    f->panel->fieldEdited(f->index);
}

void SystemSettingsChanged(void* panel, void* source)
{
    // fieldEdited raises the event with its own panel as the source. Reacting to it here would
    // rebuild, and so delete, the field that is still reporting its edit.
    if (source != panel)
        static_cast<SYSTEM_SETTING_PANEL*>(panel)->reloadItems();
}

int SystemSettingLoad(void* panel)
{
    const std::string name = static_cast<SYSTEM_SETTING_PANEL*>(panel)->fileName();
    if (!LoadSettingsFile(name.c_str()))
        error_printf("Cannot load settings from file %s\n", name.c_str());
    // A null source matches no panel, so the panel that asked for the load rereads too. The event
    // is raised after a failed load as well.
    RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
    return 1;
}

int SystemSettingSave(void* panel)
{
    const std::string name = static_cast<SYSTEM_SETTING_PANEL*>(panel)->fileName();
    if (!SaveSettingsFile(name.c_str()))
        error_printf("Cannot save settings to file %s\n", name.c_str());
    return 1;
}

int SystemSettingZoomData(void*)
{
    ZOOM_SYSTEM* zoom = GetZoomSystem();
    if (!zoom) {
        error_printf("There is no zoom system.\n");
        return 1;
    }
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    OpenValuesPanel(zoom, "Zoom data", x, y, 1);
    return 1;
}

// Values are packed without padding, so a double can start at offset 4; memcpy reads it there
// without needing alignment. The caller must have checked that the value ends inside bytes.
int ReadInt(const std::vector<uint8_t>& bytes, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

double ReadDouble(const std::vector<uint8_t>& bytes, int offset)
{
    double v = 0;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

}  // namespace

SYSTEM_SETTING_PANEL::SYSTEM_SETTING_PANEL(int x, int y, bool allRows) : model(new LIST_MODEL())
{
    setRect(x, y, 256, 256);
    setTitle("System setting");
    for (int i = 0; i < RegistryRowCount; ++i) {
        const REGISTRY_ROW& row = RegistryRows[i];
        // Without allRows the list keeps only rows with flag 0 and a format; with it, rows without
        // a format appear too but yield no fields.
        if (!allRows && (row.flag != 0 || !row.format))
            continue;
        auto* item = new REGISTRY_ITEM(row);
        items.push_back(item);
        model->add(item);
        LinkObjects(this, item);
    }
    list = new LIST_CONTROL(this, 10, 34, 164, 10, nullptr);
    list->setModel(model);
    list->setCallback(&SystemSettingSelection, this);
    auto* file = new OBJECT_COMBO(this, 8, 208, 166);
    file->select(SettingsFileNameObject(), false, false);
    file->setHeight(20);
    fileField = file;
    fileField->attach();
    MakeCaptionButton(window, 8, 228, 64, 20, "Load", &SystemSettingLoad, this,
                      "Load the station settings from the file named above");
    MakeCaptionButton(window, 72, 228, 38, 20, "...", &SystemSettingZoomData, this, "The zoom system's values");
    MakeCaptionButton(window, 110, 228, 64, 20, "Save", &SystemSettingSave, this,
                      "Save the station settings into the file named above");
    list->refresh();
    AddEventListener(EVENT_SETTINGS_CHANGED, this, &SystemSettingsChanged);
}

SYSTEM_SETTING_PANEL::~SYSTEM_SETTING_PANEL()
{
    // The listener goes first so that no settings event reaches a half-removed panel. The list
    // goes before its model, and the items last because the model still refers to them.
    RemoveEventListener(EVENT_SETTINGS_CHANGED, this);
    removeFields();
    delete list;
    delete model;
    for (REGISTRY_ITEM* item : items)
        delete item;
}

void SYSTEM_SETTING_PANEL::fillSystemMenu(MENU* menu)
{
    menu->addItem([](void*) { OpenZoomFactorPanel(); }, nullptr, "Change Zoom factor by handle...", 0)->tipText =
        "Set the current zoom's magnification by hand";
    menu->addSeparator();
    NAMED_PANEL::fillSystemMenu(menu);
}

std::string SYSTEM_SETTING_PANEL::fileName() const { return fileField->getValue(); }

// Takes the fields out by the names rebuildFields gave them, _line0 upward, then resets their
// slots. fieldCount_ must still be the old count when this starts, or fields would be left behind.
void SYSTEM_SETTING_PANEL::removeFields()
{
    char name[16];
    for (int i = 0; i < fieldCount_; ++i) {
        std::snprintf(name, sizeof name, "_line%i", i);
        if (EDIT* f = removeValueField(name)) {
            f->detach();
            delete f;
        }
        fields_[i] = SYSTEM_SETTING_FIELD();
    }
    fieldCount_ = 0;
}

// Shows the values of the first selected row, one field for each letter of its format, and marks
// those that differ in other selected rows. With nothing selected no fields remain. The old ones
// go first because their slots in fields_ are used again.
void SYSTEM_SETTING_PANEL::rebuildFields()
{
    removeFields();
    LIST_NODE* node = model->firstSelected();
    auto* first = node ? static_cast<REGISTRY_ITEM*>(node->getObject()) : nullptr;
    if (first) {
        int offset = 0;
        char name[16];
        for (size_t i = 0; i < first->format.size() && fieldCount_ < SYSTEM_SETTING_FIELDS; ++i) {
            const char letter = first->format[i];
            const int width = letter == 'i' ? 4 : letter == 'd' ? 8 : 0;
            // A letter other than i or d ends the walk, as does a value past the row's end. Format
            // "idi" puts its values at 0, 4 and 12 and needs 16 bytes; with 12 bytes only the
            // first two get fields.
            if (!width || offset + width > static_cast<int>(first->bytes.size()))
                break;
            SYSTEM_SETTING_FIELD& f = fields_[fieldCount_];
            f = {nullptr, letter == 'i' ? 1 : 2, offset, fieldCount_, this};
            const int y = 32 + 20 * fieldCount_;
            if (f.kind == 1) {
                auto* slider = new INT_SLIDER(this, 180, y, 48, 0);
                slider->setStandardHeight();
                slider->setRange(-1000000000, 1000000000);
                // Set before the callback is attached, so filling in the value can't be taken for
                // an edit and stored.
                slider->setValue(ReadInt(first->bytes, offset));
                slider->setCallback(&SystemSettingFieldEdited, &f);
                f.control = slider;
            } else {
                auto* number = new NUMBER_EDIT(this, 180, y, 64);
                number->setHeight(20);
                number->setDecimals(4);
                number->setValue(ReadDouble(first->bytes, offset));
                number->setChangeCallback(&SystemSettingFieldEdited, &f);
                f.control = number;
            }
            std::snprintf(name, sizeof name, "_line%i", fieldCount_);
            addValueField(f.control, name);
            f.control->attach();
            ++fieldCount_;
            offset += width;
        }
        // One field edits the same offset in all selected rows, so they must share format and
        // size; the first row that doesn't takes all fields away.
        for (node = model->nextSelected(node); node && fieldCount_; node = model->nextSelected(node)) {
            auto* item = static_cast<REGISTRY_ITEM*>(node->getObject());
            if (!item || item->format != first->format || item->bytes.size() != first->bytes.size()) {
                removeFields();
                break;
            }
            for (int i = 0; i < fieldCount_; ++i) {
                const SYSTEM_SETTING_FIELD& f = fields_[i];
                const bool differs = f.kind == 1
                    ? ReadInt(item->bytes, f.offset) != ReadInt(first->bytes, f.offset)
                    : ReadDouble(item->bytes, f.offset) != ReadDouble(first->bytes, f.offset);
                if (differs)
                    f.control->setText("...");
            }
        }
    }
    show(1);
}

// Writes field i into each matching selected row and stores it. Just the field's own bytes change,
// so with format "id" an edit of field 1 writes bytes 4 to 11, and the int before them may go on
// differing between rows.
void SYSTEM_SETTING_PANEL::fieldEdited(int i)
{
    if (i < 0 || i >= fieldCount_)
        return;
    const SYSTEM_SETTING_FIELD& f = fields_[i];
    for (LIST_NODE* node = model->firstSelected(); node; node = model->nextSelected(node)) {
        auto* item = static_cast<REGISTRY_ITEM*>(node->getObject());
        if (!item || static_cast<int>(item->format.size()) <= i || item->format[i] != (f.kind == 1 ? 'i' : 'd'))
            continue;
        const int width = f.kind == 1 ? 4 : 8;
        if (f.offset + width > static_cast<int>(item->bytes.size()))
            continue;
        if (f.kind == 1) {
            const int32_t v = static_cast<INT_SLIDER*>(f.control)->getValue();
            std::memcpy(item->bytes.data() + f.offset, &v, sizeof v);
        } else {
            const double v = static_cast<NUMBER_EDIT*>(f.control)->getValue();
            std::memcpy(item->bytes.data() + f.offset, &v, sizeof v);
        }
        item->store();
    }
    // Raised once after all rows are stored, so other panels reread finished values.
    RaiseEvent(EVENT_SETTINGS_CHANGED, this);
}

void SYSTEM_SETTING_PANEL::reloadItems()
{
    for (REGISTRY_ITEM* item : items)
        item->reload();
    rebuildFields();
}

SYSTEM_SETTING_PANEL* OpenSystemSettingPanel()
{
    int x = 0;
    int y = 0;
    GetPanelPosition(&x, &y, 0);
    // Each call makes a new panel, with Shift held listing every registry row. The stored x is its
    // middle: 500 gives a left edge of 372.
    auto* panel = new SYSTEM_SETTING_PANEL(x - 128, y - 8, (getkeyflags() & KEY_FLAGS_SHIFT) != 0);
    RepaintDesktop();
    panel->show(1);
    return panel;
}

// ---- Tool windows --------------------------------------------------------------------------

namespace {

struct TOOL_WINDOW_ENTRY {
    OBJECT_REF window;
    TOOL_WINDOW_FACTORY factory;
    int id;
    std::string title;
    int flags;
};

// The table is never destroyed, so it can be used while statics are being built or torn down.
// Entries sit behind pointers, so one that was found stays valid when a factory registers another
// and the vector grows.
std::vector<std::unique_ptr<TOOL_WINDOW_ENTRY>>& ToolWindows()
{
    static auto* entries = new std::vector<std::unique_ptr<TOOL_WINDOW_ENTRY>>;
    return *entries;
}

TOOL_WINDOW_ENTRY* FindToolWindow(int id)
{
    for (auto& e : ToolWindows())
        if (e->id == id)
            return e.get();
    return nullptr;
}

// Asks by panel type, not by the entry's window reference, so the menu's check mark follows a tool
// window only when its id equals its panel's type.
bool PanelOfTypeOpen(int type)
{
    LINK_LOCK lock;
    return PanelList.findLinkOfType(type) != nullptr;
}

void ToolWindowChosen(void* id) { ToggleToolWindow(static_cast<int>(reinterpret_cast<intptr_t>(id))); }

int RegistryCommand(int, char**)
{
    OpenSystemSettingPanel();
    return 0;
}

CommandBinding gSystemSettingBindings[] = {
    {"Registry", &RegistryCommand},
};

void OpenOuterOrTuner()
{
    const int keys = getkeyflags();
    // Alt is tested first, so with Alt and Ctrl both held the Save & Load panel opens.
    if (keys & KEY_FLAGS_ALT)
        OpenSaveLoadPanel();
    else if (keys & KEY_FLAGS_CTRL)
        OpenSaveLoadTuner();
    else
        OpenOuterObjectsPanel();
}

}  // namespace

void RegisterToolWindow(TOOL_WINDOW_FACTORY factory, int id, const char* title, int flags)
{
    auto e = std::make_unique<TOOL_WINDOW_ENTRY>();
    e->factory = factory;
    e->id = id;
    e->title = title ? title : "";
    e->flags = flags;
    ToolWindows().push_back(std::move(e));
}

// An open window is raised and flashed, not closed; otherwise the factory makes one. Null comes
// back for an unknown id, an entry without a factory or a factory that made nothing.
PANEL* ToggleToolWindow(int id)
{
    TOOL_WINDOW_ENTRY* e = FindToolWindow(id);
    if (!e)
        return nullptr;
    if (auto* open = static_cast<PANEL*>(e->window.get())) {
        open->getWindow()->bringToFront();
        FlashPanel(open);
        return open;
    }
    // A new panel links itself into the desktop's open objects.
    PANEL* made = e->factory ? e->factory() : nullptr;
    if (made) {
        e->window.set(made);
        made->show(1);
    }
    return made;
}

PANEL* ToggleToolWindowById(int id) { return ToggleToolWindow(id); }

void FillToolWindowMenu(MENU* menu, void*)
{
    for (auto& e : ToolWindows())
        menu->addItem(&ToolWindowChosen, reinterpret_cast<void*>(static_cast<intptr_t>(e->id)), e->title.c_str(),
                      PanelOfTypeOpen(e->id) ? MENU_ITEM_CHECK : 0);
}

void InstallSystemSettingPanels()
{
    SetRegistryKeyHandler([] { OpenSystemSettingPanel(); });
    SetWorkspaceAction(
        "Registry...", [] { OpenSystemSettingPanel(); },
        "The station's registry rows, one value at a time, and its settings file");
    SetWorkspaceAction("Outer...", &OpenOuterOrTuner,
                       "The outer objects launcher; with Ctrl: which object types are read from and written to "
                       "project files; with Alt: the Save & Load panel");
}
