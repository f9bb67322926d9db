// The station settings panels on sysdeck's screen in memory: the SAVE &
// LOAD TUNER from the main menu's "Outer..." with Ctrl, the "System
// setting" panel from the console, the main menu and Ctrl+R, its value
// fields over the registry rows and its settings file, and the tool
// windows.

#include "FigurePanelsSupport.h"
#include "ModifierKeys.h"
#include "SdlInput.h"
#include "TempFolder.h"

#include "Device/PanelPositions.h"
#include "Photo/ZoomSystem.h"
#include "document/SystemRegistry.h"
#include "document/TypeRegistry.h"
#include "document/VersionObjects.h"
#include "mainlib/Console.h"
#include "mainlib/Events.h"
#include "mainlib/KeyDispatch.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/desktop/MenuActions.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/station/SystemSettingPanel.h"
#include "ui/station/OuterObjectsPanel.h"
#include "ui/station/ZoomFactorPanel.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace system_setting_panel_test {

using figure_panels::PanelTest;

// Drives the settings panels through menu actions, a console command, key events and direct
// clicks, then reads the outcome from the widgets, the type registry and the registry rows.
// SettingPanels installs the panels and holds the helpers that choose a menu item and look up
// panels, buttons and list nodes. Tuner and SystemSetting build on it and change state shared by
// the whole process, so they save the type registrations or the row values in SetUp and put them
// back in TearDown. The tool window test uses the base fixture and counts how often its panel is
// made.
class SettingPanels : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallSystemSettingPanels();
        // Created only when absent, so a zoom system that already exists is kept.
        if (!GetZoomSystem())
            CreateZoomSystem();
    }
    void TearDown() override
    {
        desktop_test::SetModifiers(KMOD_NONE);
        PanelTest::TearDown();
    }
    // The main menu's item as a user chooses it, with the modifiers held.
    static void Choose(const char* caption, Uint16 mod = KMOD_NONE)
    {
        WORKSPACE_ACTION action = FindWorkspaceAction(caption);
        // A failed ASSERT leaves only this helper, not the calling test, so callers still have to
        // check for the panel they expect.
        ASSERT_NE(action, nullptr) << caption;
        desktop_test::SetModifiers(mod);
        action();
        desktop_test::SetModifiers(KMOD_NONE);
    }
    // Answers the front entry of OpenPanels, or null when no panel of the type is open. It is the
    // newest one only as long as that list runs newest first.
    template <class T>
    static T* Newest()
    {
        auto open = desktop_test::OpenPanels<T>();
        return open.empty() ? nullptr : open.front();
    }
    static std::vector<std::string> Selected(const LIST_MODEL* model)
    {
        std::vector<std::string> out;
        for (LIST_NODE* n = model->firstSelected(); n; n = model->nextSelected(n))
            out.emplace_back(n->getObject()->getName());
        return out;
    }
    // The window's button of the caption; null for none.
    static BITMAP_CONTROL* Button(const PANEL* panel, const char* text)
    {
        const PANEL_WINDOW* w = panel->getWindow();
        // The window's controls form a ring: the walk ends when next leads back to the first
        // control, and the test for null covers a window without controls.
        for (Control* c = w->getFirstControl(); c;) {
            auto* b = dynamic_cast<BITMAP_CONTROL*>(c);
            // Other kinds of control and buttons without text are passed over; the first exact
            // match wins.
            if (b && b->getText() && std::strcmp(b->getText(), text) == 0)
                return b;
            c = c->next;
            if (c == w->getFirstControl())
                break;
        }
        return nullptr;
    }
    static LIST_NODE* Node(const LIST_MODEL* model, const char* name)
    {
        // Unlike the window's controls, this list ends in null. Names are compared exactly, and
        // tests that click the result directly depend on the name being listed.
        for (LIST_NODE* n = model->first(); n; n = n->next)
            if (std::strcmp(n->getObject()->getName(), name) == 0)
                return n;
        return nullptr;
    }
};

// ---- SAVE & LOAD TUNER ------------------------------------------------------------------

class Tuner : public SettingPanels {
protected:
    void SetUp() override
    {
        SettingPanels::SetUp();
        // The program's registrations come back after the test: the types
        // other tests read objects of are registered once a process.
        const KavemVersionObject* versions = GetProgramVersions();
        // Null entries are skipped. The version is not part of the entry but comes from the
        // program's version object, and 0 stands in when there is none.
        for (int i = 0; i < ObjectTypeCount(); ++i)
            if (const TYPE_ENTRY* e = ObjectTypeEntry(i))
                kept_.push_back({e->factory, e->code, e->getName() ? e->getName() : "", e->flags,
                                 versions ? versions->getVersion(e->code) : 0});
        ClearObjectTypes();
        // The three types differ in their flags: "Both" can be read and written, "Read" only read,
        // "Written" only written. The left list therefore starts with Both and Read selected, the
        // right one with Both and Written.
        RegisterObjectTypeEx(nullptr, 0x0701, "Both", 0, TYPE_READ | TYPE_WRITE);
        RegisterObjectTypeEx(nullptr, 0x0702, "Read", 0, TYPE_READ | TYPE_CLEARED);
        RegisterObjectTypeEx(nullptr, 0x0703, "Written", 0, TYPE_WRITE);
    }
    void TearDown() override
    {
        SettingPanels::TearDown();
        // The three test types have to go before the kept ones are registered again, or they would
        // stay beside them.
        ClearObjectTypes();
        for (const Kept& k : kept_)
            RegisterObjectTypeEx(k.factory, k.code, k.name.c_str(), k.version, k.flags);
    }
    // One saved registration. The name is a string of its own, so it does not depend on the
    // registry's entry after ClearObjectTypes.
    struct Kept {
        OBJECT_FACTORY factory;
        int code;
        std::string name;
        int flags;
        int version;
    };
    std::vector<Kept> kept_;
    // The mouse is placed before the item is chosen because the tuner takes its position from it.
    // Ctrl makes "Outer..." open the tuner instead of the launcher.
    SAVE_LOAD_TUNER* open()
    {
        SetMousePosition(400, 300);
        Choose("Outer...", KMOD_LCTRL);
        return Newest<SAVE_LOAD_TUNER>();
    }
};

TEST_F(Tuner, OpensAtTheMouseWithListsMirroringTheFlags)
{
    SAVE_LOAD_TUNER* tuner = open();
    ASSERT_NE(tuner, nullptr);
    EXPECT_EQ(tuner->getType(), 1087);
    EXPECT_STREQ(tuner->getTitle(), "SAVE & LOAD TUNER");
    const DesktopWindow* w = tuner->getWindow();
    // The window is 256 wide and centred on the mouse, so its left edge is 400 - 128 = 272; its
    // top lies 8 above the mouse, at 292.
    EXPECT_EQ(w->left, 400 - 128);
    EXPECT_EQ(w->top, 300 - 8);
    EXPECT_EQ(w->right - w->left + 1, 256);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    EXPECT_EQ(tuner->lists[0]->x, 10);
    EXPECT_EQ(tuner->lists[1]->x, 130);
    EXPECT_EQ(tuner->lists[0]->width, 118);
    EXPECT_EQ(tuner->lists[0]->rows, 10);
    EXPECT_STREQ(tuner->selectAll[1]->getText(), "Select all");
    EXPECT_EQ(tuner->selectAll[1]->box.left, 128);
    EXPECT_EQ(tuner->selectAll[1]->box.top, 224);

    EXPECT_EQ(Selected(tuner->models[0]), (std::vector<std::string>{"Both", "Read"}));
    EXPECT_EQ(Selected(tuner->models[1]), (std::vector<std::string>{"Both", "Written"}));

    // A click on one row of the left list leaves it the only one read.
    Node(tuner->models[0], "Written")->click(0);
    // GetTypeName serves as the probe for the read flag: a type that lost it answers "Unknown
    // object" although it is still registered.
    EXPECT_STREQ(GetTypeName(0x0701), "Unknown object");
    EXPECT_STREQ(GetTypeName(0x0702), "Unknown object");
    EXPECT_STREQ(GetTypeName(0x0703), "Written");
    // Shift adds a row of the right list.
    Node(tuner->models[1], "Read")->click(1);
    // IsWritableType answers the type code itself, not 1. Setting the write flag from the list
    // must leave the type's other flags alone, which the next check shows for TYPE_CLEARED.
    EXPECT_EQ(IsWritableType(0x0702), 0x0702);
    EXPECT_EQ(IsClearedType(0x0702), 1);  // C stays
    // Without Ctrl or Alt the item opens no tuner but the launcher.
    const size_t before = desktop_test::OpenPanels<SAVE_LOAD_TUNER>().size();
    Choose("Outer...");
    EXPECT_EQ(desktop_test::OpenPanels<SAVE_LOAD_TUNER>().size(), before);
    ASSERT_NE(OpenedOuterObjects(), nullptr);
    PANEL::destroy(OpenedOuterObjects());
}

TEST_F(Tuner, SelectAllOnAndOffAndWithAltInverting)
{
    SAVE_LOAD_TUNER* tuner = open();
    ASSERT_NE(tuner, nullptr);
    TOGGLE_BUTTON* left = tuner->selectAll[0];
    left->click();  // on
    EXPECT_EQ(Selected(tuner->models[0]).size(), 3u);
    EXPECT_STREQ(GetTypeName(0x0703), "Written");
    left->click();  // off
    EXPECT_TRUE(Selected(tuner->models[0]).empty());
    EXPECT_STREQ(GetTypeName(0x0701), "Unknown object");
    EXPECT_EQ(IsWritableType(0x0701), 0x0701);  // the other list's flag stays

    // Starts the inversion from one selected row, Read. Inverting gives Both and Written, and
    // inverting again gives Read back, whereas a plain click would select all rows or none.
    Node(tuner->models[0], "Read")->click(0);
    // Cleared first, so that the Alt flag checked below can come only from the pushed event. That
    // event is a key release whose modifier state still holds Alt.
    ASSERT_TRUE(desktop_test::SetModifiers(KMOD_NONE));
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_LALT;
    e.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    PumpWindowMessages(0);
    // Stops the test here if Alt did not arrive, since the clicks below would then select and
    // clear everything instead of inverting.
    ASSERT_NE(getkeyflags() & KEY_FLAGS_ALT, 0);
    left->click();  // on, inverting
    EXPECT_EQ(Selected(tuner->models[0]), (std::vector<std::string>{"Both", "Written"}));
    left->click();  // off, inverting again
    EXPECT_EQ(Selected(tuner->models[0]), std::vector<std::string>{"Read"});
    EXPECT_STREQ(GetTypeName(0x0702), "Read");
    EXPECT_STREQ(GetTypeName(0x0701), "Unknown object");
}

// ---- System setting panel ---------------------------------------------------------------

// The registry rows' values, put back after each test.
class SystemSetting : public SettingPanels {
protected:
    void SetUp() override
    {
        SettingPanels::SetUp();
        // Each row is read into a buffer of its own size and kept in row order; TearDown pairs
        // buffers and rows by the same index.
        for (int i = 0; i < RegistryRowCount; ++i) {
            std::vector<uint8_t> bytes(static_cast<size_t>(RegistryRows[i].size));
            LoadRegistryRow(RegistryRows[i], bytes.data());
            saved_.push_back(bytes);
        }
        // The fixture itself is the listener's key. The lambda captures nothing and gets back to
        // the event counter through that key.
        AddEventListener(EVENT_SETTINGS_CHANGED, this,
                         [](void* key, void*) { ++static_cast<SystemSetting*>(key)->events_; });
    }
    void TearDown() override
    {
        // The listener holds a bare pointer to this fixture, so it has to be gone before the
        // fixture is destroyed.
        RemoveEventListener(EVENT_SETTINGS_CHANGED, this);
        PanelTest::TearDown();
        for (int i = 0; i < RegistryRowCount; ++i)
            StoreRegistryRow(RegistryRows[i], saved_[static_cast<size_t>(i)].data());
    }
    SYSTEM_SETTING_PANEL* open()
    {
        RunCommandLine("Registry", 0);
        return Newest<SYSTEM_SETTING_PANEL>();
    }
    static std::string FieldText(const SYSTEM_SETTING_PANEL* p, int i)
    {
        std::string t = p->field(i).control->getValue();
        return t;
    }
    std::vector<std::vector<uint8_t>> saved_;
    int events_ = 0;
};

TEST_F(SystemSetting, ConsoleMenuPaletteAndCtrlROpenIt)
{
    SYSTEM_SETTING_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "System setting");
    ASSERT_NE(FindWorkspaceAction("Registry..."), nullptr);
    Choose("Registry...");
    // Every way in opens a further panel instead of raising the first, so the count runs 1, 2, 3,
    // 4 over the console, the menu, Ctrl+R and the palette.
    EXPECT_EQ(desktop_test::OpenPanels<SYSTEM_SETTING_PANEL>().size(), 2u);
    // A key passes through two stages: PumpWindowMessages takes it from SDL, and DispatchKeys
    // hands it to its action. The release goes the same way, and the count afterwards shows that
    // press and release together open one panel.
    vt_test::SdlInput::KeyDown(SDLK_r, KMOD_LCTRL);
    PumpWindowMessages(0);
    DispatchKeys();
    vt_test::SdlInput::KeyUp(SDLK_r);
    PumpWindowMessages(0);
    DispatchKeys();
    EXPECT_EQ(desktop_test::OpenPanels<SYSTEM_SETTING_PANEL>().size(), 3u);
    // The "INNER OBJECTS" palette's "Reg".
    BITMAP_CONTROL* reg = Button(OpenInnerObjectsPalette(), "Reg");
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(reg->isEnabled());
    reg->click();
    EXPECT_EQ(desktop_test::OpenPanels<SYSTEM_SETTING_PANEL>().size(), 4u);
    // The system menu's first item opens the "Zoom factor" panel.
    MENU* menu = panel->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* zoom = menu->findItem("Change Zoom factor by handle...");
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->itemFlags & MENU_ITEM_DISABLED);
    EXPECT_NE(menu->findItem("Close"), nullptr);
    zoom->click();
    CloseAllPopupMenus();
    const auto factors = desktop_test::OpenPanels<ZOOM_FACTOR_PANEL>();
    ASSERT_EQ(factors.size(), 1u);
    EXPECT_STREQ(factors.front()->getTitle(), "Zoom factor");
    PANEL::destroy(factors.front());
    // Only rows with flag 0 and a format are listed.
    EXPECT_EQ(Node(panel->model, "Models Color"), nullptr);
    EXPECT_NE(Node(panel->model, "Light dazzle"), nullptr);
    EXPECT_NE(Node(panel->model, "Size of master gauge"), nullptr);  // by its display name
}

TEST_F(SystemSetting, FieldsFollowTheFormatsOfTheSelection)
{
    SYSTEM_SETTING_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // The row holds five values of eight bytes, so the field offsets run 0, 8, 16, 24, 32 and the
    // field names _line0 to _line4.
    Node(panel->model, "Size of master gauge")->click(0);  // "Adjustment dists"
    ASSERT_EQ(panel->fieldCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panel->field(i).kind, 2);
        EXPECT_EQ(panel->field(i).offset, 8 * i);
        EXPECT_EQ(panel->findValueField(("_line" + std::to_string(i)).c_str()), panel->field(i).control);
    }
    // Clicking with 1 adds the row to the selection. Fields are offered only for rows whose
    // formats agree, so five values beside three leave none, and the old names can no longer be
    // found.
    Node(panel->model, "Repeat click")->click(1);  // three doubles: formats differ
    EXPECT_EQ(panel->fieldCount(), 0);
    EXPECT_EQ(panel->findValueField("_line0"), nullptr);

    // Clicking with 0 replaces the mixed selection, which brings fields back: ten of them, _line0
    // to _line9.
    Node(panel->model, "Vorn.Temporary")->click(0);
    EXPECT_EQ(panel->fieldCount(), 10);
    EXPECT_NE(panel->findValueField("_line9"), nullptr);
}

TEST_F(SystemSetting, OneFieldOverTwoIntRowsWritesBoth)
{
    // These pointers lead to the live registry values. Writing through them changes a setting
    // without raising an event.
    auto* dazzle = static_cast<int32_t*>(RegistryValue("Light dazzle"));
    auto* lineSize = static_cast<int32_t*>(RegistryValue("Line size"));
    *dazzle = 200;
    *lineSize = 100;
    SYSTEM_SETTING_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    Node(panel->model, "Light dazzle")->click(0);
    ASSERT_EQ(panel->fieldCount(), 1);
    EXPECT_EQ(FieldText(panel, 0), "200");
    // Both rows hold one int, so they share a field. Their values, 200 and 100, differ, and the
    // field shows "..." in place of either.
    Node(panel->model, "Line size")->click(1);
    ASSERT_EQ(panel->fieldCount(), 1);
    EXPECT_EQ(FieldText(panel, 0), "...");

    auto* field = static_cast<INT_SLIDER*>(panel->field(0).control);
    EXPECT_EQ(field->minimum, -1000000000);
    EXPECT_EQ(field->maximum, 1000000000);
    // Reset so that only events from the edit below are counted.
    events_ = 0;
    // Setting the text does not stand for a finished entry; fireCallback does. It writes 50 to
    // both rows and raises one event for the whole edit, not one per row.
    field->setText("50");
    field->fireCallback();
    EXPECT_EQ(*dazzle, 50);
    EXPECT_EQ(*lineSize, 50);
    EXPECT_EQ(events_, 1);

    // A change made elsewhere shows in the field.
    *dazzle = 70;
    *lineSize = 70;
    // The two direct writes announced nothing, so the test raises the event itself; the panel
    // reads the rows again in answer. They now agree, and the field shows 70 where differing
    // values would show "...".
    RaiseEvent(EVENT_SETTINGS_CHANGED, nullptr);
    ASSERT_EQ(panel->fieldCount(), 1);
    EXPECT_EQ(FieldText(panel, 0), "70");
}

TEST_F(SystemSetting, LoadOfANonSettingsFileChangesNothingAndSaveLoadRoundTrips)
{
    // The file field keeps 40 characters, fewer than a folder of the test
    // home may need.
    vt_test::TempFolder folder("/tmp");
    const std::string bad = folder.path() + "/notes.txt";
    // The unnamed stream closes at the end of the statement, so the file is complete before Load
    // reads it.
    std::ofstream(bad, std::ios::binary) << "not a settings file";
    auto* dazzle = static_cast<int32_t*>(RegistryValue("Light dazzle"));
    *dazzle = 123;
    SYSTEM_SETTING_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    auto button = [panel](const char* text) { return Button(panel, text); };
    ASSERT_NE(button("Load"), nullptr);
    ASSERT_NE(button("Save"), nullptr);
    panel->fileField->setText(bad.c_str());
    // The file exists but holds plain text, so the load has to be turned down by its content. The
    // 123 set above must survive.
    button("Load")->click();
    EXPECT_EQ(*dazzle, 123);

    const std::string good = folder.path() + "/station.sys";
    panel->fileField->setText(good.c_str());
    button("Save")->click();
    *dazzle = 9;
    // The value was set to 9 after saving, so 123 can only have come back from the file.
    button("Load")->click();
    EXPECT_EQ(*dazzle, 123);

    // "..." opens the zoom system's values.
    button("...")->click();
    VALUES_PANEL* values = Newest<VALUES_PANEL>();
    ASSERT_NE(values, nullptr);
    EXPECT_STREQ(values->getTitle(), "Zoom data");
}

TEST_F(SystemSetting, PictureOnTheNullScreen)
{
    SYSTEM_SETTING_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    Node(panel->model, "Light dazzle")->click(0);
    // Paints before any pixel is read; the colour checks below look at the screen and not at the
    // widgets.
    PaintWholeDesktop();
    const DesktopWindow* w = panel->getWindow();
    int x = 0, y = 0;
    // The expected place is read from the stored panel position, not written as a number: half the
    // window's width to its left and 8 above it.
    GetPanelPosition(&x, &y, 0);
    EXPECT_EQ(w->left, x - 128);
    EXPECT_EQ(w->top, y - 8);
    EXPECT_EQ(w->right - w->left + 1, 256);
    EXPECT_EQ(w->bottom - w->top + 1, 256);
    EXPECT_EQ(panel->list->x, 10);
    EXPECT_EQ(panel->list->y, 34);
    EXPECT_EQ(panel->list->width, 164);
    const Gr_box field = panel->field(0).control->textBox->box;
    EXPECT_EQ(field.left, 180);
    EXPECT_EQ(field.top, 32);
    // The screen shows the list's rows and the field: not one flat colour.
    std::set<int> list, box;
    // List and field coordinates are relative to the window, so its left and top are added for the
    // screen. The sets keep one entry per colour, and their size is the number of different
    // colours.
    for (int yy = 34; yy < 34 + 160; ++yy)
        for (int xx = 10; xx < 10 + 164; ++xx)
            list.insert(Pixel(w->left + xx, w->top + yy));
    for (int yy = field.top; yy <= field.bottom; ++yy)
        for (int xx = field.left; xx <= field.right; ++xx)
            box.insert(Pixel(w->left + xx, w->top + yy));
    // Lists the colours found, for the message of a failed check.
    auto describe = [](const std::set<int>& colours) {
        std::string t = "screen colours:";
        for (int c : colours)
            t += " " + std::to_string(c);
        return t;
    };
    EXPECT_GT(list.size(), 2u) << describe(list);
    EXPECT_GT(box.size(), 1u) << describe(box);
    EXPECT_TRUE(list.count(180) || list.count(187)) << describe(list);  // the rows' colours
}

// ---- Tool windows -----------------------------------------------------------------------

int gMade = 0;

// Counts its calls, which lets the test tell a newly made panel from one that was only flashed.
PANEL* MakeToolPanel()
{
    ++gMade;
    return new EDIT_PANEL(nullptr, 100, 100, 120, 80, "TOOL");
}

TEST_F(SettingPanels, AToolWindowIsMadeOnceAndFlashedAfterwards)
{
    gMade = 0;
    RegisterToolWindow(&MakeToolPanel, 0x0C01, "Tool window", 0);
    // An id that was never registered gives null and must not make a panel.
    EXPECT_EQ(ToggleToolWindow(0x7777), nullptr);  // unknown: nothing

    MENU* menu = new MENU(0, 0);
    FillToolWindowMenu(menu, nullptr);
    MENU_ITEM* item = menu->findItem("Tool window");
    ASSERT_NE(item, nullptr);
    item->click();
    EXPECT_EQ(gMade, 1);
    // Finds the panel that the menu item made, so the menu and the lookup by id share one record
    // of what is open.
    PANEL* first = ToggleToolWindowById(0x0C01);
    EXPECT_EQ(gMade, 1);  // flashed, not made again
    ASSERT_NE(first, nullptr);
    PANEL::destroy(first);
    // Destroying the panel must also clear the tool window's record of it: this call makes a
    // second panel instead of flashing one that is gone.
    PANEL* second = ToggleToolWindow(0x0C01);
    EXPECT_EQ(gMade, 2);
    EXPECT_NE(second, nullptr);
    delete menu;
}

}  // namespace system_setting_panel_test
