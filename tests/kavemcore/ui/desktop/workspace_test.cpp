// The workspace bar and the main menu on the memory screen, the project
// state they show, the save-changes and park prompts of the exit with a
// test engine system behind the motor interface, the intensive motor test
// menu, the about and scan panels, and path shortening.

#include "DesktopTestSupport.h"

#include "../../document/ProjectTestSupport.h"

#include "Device/MotorSystem.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Registry.h"
#include "mainlib/SystemServices.h"
#include "platform/VersionRecord.h"
#include "ui/station/ScanPolishedPanel.h"
#include "sysdeck/Window.h"
#include "Photo/ScenePanels.h"
#include "ui/desktop/AboutPanel.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/settings/DebugSettingsPanel.h"
#include "mainlib/Events.h"
#include "mainlib/TerminalOutput.h"
#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/desktop/ExitPrompts.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/desktop/FilePath.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/ProjectState.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/desktop/UndoHistories.h"
#include "ui/desktop/WorkspaceBar.h"
#include "ui/diamond/DiamondPanelInstall.h"
#include "ui/figures/FigurePanelInstall.h"
#include "ui/photo/PhotoPanelInstall.h"
#include "ui/scene/ScenePanelInstall.h"
#include "ui/settings/SettingsPanelInstall.h"
#include "ui/station/StationPanelInstall.h"

#include "FreshProcess.h"

#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace workspace_test {

namespace fs = std::filesystem;
using desktop_test::DesktopTest;

using desktop_test::OpenPanels;

// The pieces of the screen a window is shown in that lie outside it: a
// window moved after it joined the desktop keeps its old pieces until they
// are found anew, and copies into them from outside its picture.
int PiecesOutside(const DesktopWindow* w)
{
    int outside = 0;
    // The pieces form a ring whose last element points back to the first. An empty region is a
    // null head, and then the loop does not run and the answer is 0.
    ScreenRect* const first = *w->visibleRects();
    ScreenRect* r = first;
    while (r) {
        if (r->left < w->left || r->top < w->top || r->right > w->right || r->bottom > w->bottom)
            ++outside;
        // The walk ends where the ring closes; waiting for a null next pointer would go round
        // without end.
        r = r->next == first ? nullptr : r->next;
    }
    return outside;
}

// The labels of a menu's items, separators as "-".
std::vector<std::string> Labels(const MENU* menu)
{
    std::vector<std::string> labels;
    for (int i = 0; i < menu->getItemCount(); ++i) {
        // A separator has no text, and its null pointer must not reach the string constructor.
        const char* text = menu->getItem(i)->getText();
        labels.push_back(text ? text : "-");
    }
    return labels;
}

bool Disabled(const MENU* menu, const char* label)
{
    const MENU_ITEM* item = menu->findItem(label);
    // An item that is not in the menu also gives false, so a false answer by itself does not tell
    // an enabled item from a missing one.
    return item && (item->itemFlags & MENU_ITEM_DISABLED);
}

std::string WindowTitle()
{
    char text[256];
    GetWindowCaption(text, sizeof text);
    return text;
}

// A station with motors 1-15 that exist as asked and stand away from
// their power-off position as asked.
class TestEngineSystem : public ENGINE_SYSTEM {
public:
    // Motors count from 1 and bits from 0: motor 1 is bit 0 and motor 15 is bit 14.
    bool motorExists(int motor) override { return (existing >> (motor - 1)) & 1; }
    // A set bit in the away mask means the motor is not at its power-off position, hence the
    // negation.
    bool atPowerOffPosition(int motor) override { return !((away >> (motor - 1)) & 1); }
    // Nothing is run here. The routine and its argument are kept, and the test calls them itself
    // when it wants the table to end, so it can look at the state in between.
    void runPowerOffTable(void (*done)(void*), void* argument) override
    {
        ++powerOffRuns;
        finish = done;
        finishArgument = argument;
    }
    void exerciseMotors(int mask) override
    {
        // The mask is stored before the round is counted, so a test that has seen a round can read
        // the mask that belongs to it.
        testedMask = mask;
        ++rounds;
        // A short pause for each round, so that a test which repeats without end does not take up
        // a whole processor.
        usleep(1000);
    }
    void setSaveModeTime() override { ++saveModeTimes; }

    // Fifteen set bits: every motor from 1 to 15 exists unless a test says otherwise.
    int existing = 0x7FFF;
    int away = 0;
    int powerOffRuns = 0;
    void (*finish)(void*) = nullptr;
    void* finishArgument = nullptr;
    // Atomic because the motor test writes these while the test body waits and reads them.
    std::atomic<int> testedMask{0};
    std::atomic<int> rounds{0};
    int saveModeTimes = 0;
};

// Counts the calls of the program's end routine. With this in its place an exit leaves the test
// process running and can be checked, also for happening just once.
int gEnds = 0;
void CountEnd()
{
    ++gEnds;
}

uint32_t ParkValue()
{
    RegKey key;
    // The value returned when the key cannot be opened. It differs from the 1 that stands for a
    // parked system, so a missing record is not taken for one.
    uint32_t value = 0xFFFF;
    const std::string path = std::string(StationRegistryKey()) + "\\Motor system";
    if (key.open(RegRootKey(0), path.c_str(), REG_RIGHT_READ) == REG_OK)
        key.readDword(&value, "Park");
    key.close();
    return value;
}

class WorkspaceTest : public DesktopTest {
protected:
    // Current file, modified mark, undo lists, end routine and engine system belong to the whole
    // process, so each test sets them to a known state before it starts. The base comes first
    // because the rest needs its screen.
    void SetUp() override
    {
        DesktopTest::SetUp();
        CreateEngineFonts();
        // Creating the bar makes the area for popup menus smaller, so it is set back to the whole
        // screen here for tests that open a menu without a bar.
        SetPopupScreenBounds(0, 0, 1023, 767);
        SetCurrentProjectFile(nullptr, 0);
        SetProjectModified(0);
        ClearUndoHistory();
        ClearRedoHistory();
        gEnds = 0;
        SetProgramEndRoutine(&CountEnd);
        // No station by default; tests that need one set their own after this.
        SetEngineSystem(nullptr);
        SystemSettingsInit();
        // What the engine's start-up enters for the bar and its menus.
        InstallWorkspaceBarActions();
        // The installers supply the openers behind the menu items. An item whose panel is not
        // installed is shown disabled, which one of the menu tests relies on.
        InstallSettingsPanels();
        InstallFigurePanels();
        InstallPhotoPanels();
        InstallDiamondPanels();
        InstallScenePanels();
        InstallStationPanels();
        RepaintDesktop();
        PaintWholeDesktop();
    }

    // Undoes the set-up from the outside in: first whatever still runs or is open, then the
    // process-wide state, and the base's screen at the very end.
    void TearDown() override
    {
        // Has to come before the engine system is taken away: a running motor test keeps calling
        // it, and in the exit tests that object dies with the fixture.
        StopIntensiveMotorTestAndWait();
        SetEngineSystem(nullptr);
        SetProgramEndRoutine(nullptr);
        CloseAllPopupMenus();
        // The loop goes over a list made beforehand, so destroying a panel does not disturb the
        // walk.
        for (PANEL* p : OpenPanels<PANEL>())
            PANEL::destroy(p);
        DestroyWorkspaceBar();
        SetProjectModified(0);
        SetCurrentProjectFile(nullptr, 0);
        ClearUndoHistory();
        ClearRedoHistory();
        DesktopTest::TearDown();
    }

    // The control of the bar whose caption is text.
    static BITMAP_CONTROL* BarButton(const char* text)
    {
        // The controls form a ring, so the walk stops when it is back at the first one. Controls
        // without a caption or of another class are passed over, and null means that no caption
        // matched.
        for (Control* c = GetWorkspaceBar()->getFirstControl(); c;) {
            auto* b = dynamic_cast<BITMAP_CONTROL*>(c);
            if (b && b->getText() && std::string(b->getText()) == text)
                return b;
            c = c->next;
            if (c == GetWorkspaceBar()->getFirstControl())
                break;
        }
        return nullptr;
    }

    static MENU* OpenedMainMenu()
    {
        // Closing the open popups first makes the main menu the only one afterwards, so it is
        // found at index 0. A menu pointer taken earlier must not be used after this call.
        CloseAllPopupMenus();
        // Needs the bar to exist, since the menu is opened through the real Start button.
        BarButton("Start")->click();
        return GetPopupMenuCount() > 0 ? GetPopupMenu(0) : nullptr;
    }

    static MENU* Submenu(MENU* menu, const char* label)
    {
        // Null when the label is missing or when its item is a plain one that has no submenu.
        auto* item = dynamic_cast<SUBMENU_ITEM*>(menu->findItem(label));
        return item ? item->openSubmenu() : nullptr;
    }
};

// ---- The bar ------------------------------------------------------------------------------

TEST_F(WorkspaceTest, OneRowAlongTheBottomOfA1024By768Screen)
{
    EXPECT_EQ(WorkspaceBarUnit(1024), 78);
    SYSTEM_PANEL* bar = CreateWorkspaceBar(WORKSPACE_BOTTOM);
    ASSERT_NE(bar, nullptr);
    // 26 rows, 742 to 767, over the full width of the screen.
    EXPECT_EQ(bar->bounds(), (Gr_box{0, 742, 1023, 767}));
    EXPECT_EQ(bar->layer, 0);
    // The first and last rows are dark from end to end, and the columns checked next are too, so
    // the bar has one closed dark ring and no light lines.
    for (int x = 0; x < 1024; ++x) {
        ASSERT_EQ(Pixel(x, 742), 180) << x;
        ASSERT_EQ(Pixel(x, 767), 180) << x;
    }
    for (int y = 742; y <= 767; ++y) {
        ASSERT_EQ(Pixel(0, y), 180) << y;
        ASSERT_EQ(Pixel(1023, y), 180) << y;
    }

    BITMAP_CONTROL* start = BarButton("Start");
    ASSERT_NE(start, nullptr);
    // One pixel in from the bar's edge on each side: 24 of the 26 rows, and 64 columns wide.
    EXPECT_EQ(start->box, (Gr_box{1, 1, 64, 24}));
    EXPECT_EQ(start->background[0], 184);
    EXPECT_EQ(Pixel(60, 755), 184);
    BITMAP_CONTROL* figure = BarButton("Figure");
    ASSERT_NE(figure, nullptr);
    // The Start button ends at column 64, so the next one starts at 65 and, with its 48 pixels,
    // this one at 113.
    EXPECT_EQ(figure->box.left, 65 + 48);  // right of the 48-pixel first button
    EXPECT_EQ(figure->width(), 78);
    // This button has a width of its own, while the ones with a word on them take the 78-pixel
    // unit of this screen width.
    EXPECT_EQ(BarButton("U")->width(), 32);
    EXPECT_EQ(BarButton("Exit")->width(), 78);
    // The same fill routine that the undo test passes to ShowPopupMenu, so the button's
    // right-click menu is that list.
    EXPECT_EQ(BarButton("U")->contextMenuFill, &FillUndoMenu);
    EXPECT_FALSE(BarButton("Motor")->isEnabled());  // its panel is not built

    // Popup menus end at row 739, two rows clear of the bar's first row 742, so they do not cover
    // it.
    EXPECT_EQ(GetPopupScreenBounds(), (Gr_box{0, 0, 1023, 739}));
    CreateWorkspaceBar(WORKSPACE_BOTTOM);  // made again: one settings object
    int settings = 0;
    // The settings object hangs under the process root. Making the bar a second time must find it
    // again and not add another, as a project would then carry two records.
    for (OBJECT* o : LinkTargets(&ProcessObjectsRoot))
        settings += o->getType() == SYSTEM_SETTINGS_TYPE;
    EXPECT_EQ(settings, 1);
}

// ---- The main menu -----------------------------------------------------------------------

// In a fresh process: the recent files are the run's, and this test starts
// from none.
TEST_F(WorkspaceTest, TheMainMenuShowsTheProjectFileAndTheRecentFiles)
{
    // Once a file is set, a "Save project" item is inserted before "Save project as...", at index
    // 11. The recent files are the ten items before the last separator and "Exit". Eleven files
    // push out number 0, and reopening number 4 in capitals moves it to the front without a second
    // entry, because the comparison ignores case.
    VT_EXPECT_IN_FRESH_PROCESS({
        CreateWorkspaceBar(WORKSPACE_BOTTOM);
        MENU* menu = OpenedMainMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->maxWidth, MAIN_MENU_WIDTH);
        const std::vector<std::string> plain{"Main", "Inner", "Tune hardware", "Import/Export", "Restore",
                                             "Miscellaneous", "-", "Status panel...", "-", "Open project...",
                                             "Load project...", "Save project as...", "Find models...", "Recognition project...",
                                             "Rough Models Resemblance...", "About...", "-", "Exit"};
        EXPECT_EQ(Labels(menu), plain);  // no file: no "Save project" item
        EXPECT_EQ(WindowTitle(), "Kavem");

        // Eleven distinct projects: the first drops out; reopening moves one
        // to the front.
        std::vector<std::string> paths;
        for (int i = 0; i < 11; ++i) {
            // Backslash paths, as a project may bring them along. The menu and the window title
            // show them with slashes, while the stored name stays as it was given.
            paths.push_back("\\data\\stones\\project" + std::to_string(i) + ".mmd");
            // With 1 as the second argument the file also goes into the list of recent files; the
            // fixture passes 0 when it just clears the name.
            SetCurrentProjectFile(paths.back().c_str(), 1);
        }
        SetCurrentProjectFile("\\DATA\\STONES\\PROJECT4.MMD", 1);
        SetProjectModified(1);
        // Shown with slashes; kept as given.
        EXPECT_EQ(WindowTitle(), "Kavem: /DATA/STONES/PROJECT4.MMD");
        EXPECT_STREQ(GetCurrentProjectFile(), "\\DATA\\STONES\\PROJECT4.MMD");
        menu = OpenedMainMenu();
        const std::vector<std::string> labels = Labels(menu);
        EXPECT_EQ(labels[11], "Save project: * /DATA/STONES/PROJECT4.MMD");
        const std::vector<std::string> recent(labels.end() - 12, labels.end() - 2);
        std::vector<std::string> expected{"/DATA/STONES/PROJECT4.MMD"};
        for (int i = 10; i >= 1; --i)
            if (i != 4)
                expected.push_back("/data/stones/project" + std::to_string(i) + ".mmd");
        EXPECT_EQ(recent, expected);

        // A long path is shortened in both items.
        const std::string longPath = "\\stations\\north wing\\scanner two\\archive 2026\\december\\stone 0012.mmd";
        SetCurrentProjectFile(longPath.c_str(), 1);
        SetProjectModified(0);
        menu = OpenedMainMenu();
        const std::string shown = platform::shownPath(longPath);
        EXPECT_EQ(shown.find('\\'), std::string::npos) << shown;
        EXPECT_EQ(Labels(menu)[11], "Save project: " + SHORT_PATH(shown.c_str(), 40));
        EXPECT_NE(menu->findItem(SHORT_PATH(shown.c_str(), 50).c_str()), nullptr);
    });
}

TEST_F(WorkspaceTest, MiscellaneousFollowsItsScripts)
{
    const fs::path folder = fs::path(screen_test::TestFile("workspace-scripts"));
    // Scripts left by an earlier run would enable the item from the start, so the folder is
    // emptied first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path before = fs::current_path();
    // The menu looks for its scripts in the current folder. That folder belongs to the whole
    // process, so it is put back at the end for the tests that follow.
    fs::current_path(folder);
    CreateWorkspaceBar(WORKSPACE_BOTTOM);

    MENU* menu = OpenedMainMenu();
    EXPECT_TRUE(Disabled(menu, "Miscellaneous"));  // neither script

    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the menu is opened.
    std::ofstream("UpdatePL.ini") << "; prices\n";
    // Items are enabled or disabled while the menu is being filled, so a change on disk shows up
    // in a newly opened menu and not in the old one.
    menu = OpenedMainMenu();
    EXPECT_FALSE(Disabled(menu, "Miscellaneous"));
    MENU* misc = Submenu(menu, "Miscellaneous");
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(Labels(misc), (std::vector<std::string>{"Update Price List", "Encode Price List"}));
    EXPECT_FALSE(Disabled(misc, "Update Price List"));
    // Each item depends on its own script: one file is enough to enable the submenu, but not its
    // other entry.
    EXPECT_TRUE(Disabled(misc, "Encode Price List"));
    fs::current_path(before);
}

TEST_F(WorkspaceTest, UndoMenusListTwentyStepsAndDotsAndRunTheChosenCount)
{
    // The undo routine is a plain function pointer, so the lambda cannot capture and needs a
    // static list. Being static, it keeps its contents between runs and is cleared first.
    static std::vector<int> undone;
    undone.clear();
    static const char* const texts[] = {"step 0", "step 1", "step 2", "step 3", "step 4", "step 5", "step 6",
                                        "step 7", "step 8", "step 9", "step 10", "step 11", "step 12",
                                        "step 13", "step 14", "step 15", "step 16", "step 17", "step 18",
                                        "step 19", "step 20", "step 21"};
    // The data pointer of each entry carries its number, which the routine casts back and records.
    // The list then shows which steps ran and in which order.
    for (int i = 0; i < 22; ++i)
        GetUndoHistory()->push(UNDO_ENTRY{nullptr, [](void* d) { undone.push_back(int(intptr_t(d))); }, texts[i],
                                          reinterpret_cast<void*>(intptr_t(i))});
    MENU* menu = ShowPopupMenu(&FillUndoMenu, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    const std::vector<std::string> labels = Labels(menu);
    // Twenty steps and the dots make 21 items for 22 entries; steps 0 and 1 are the two not
    // listed.
    ASSERT_EQ(labels.size(), 21u);
    EXPECT_EQ(labels.front(), "step 21");  // the newest first
    // Item n shows step 21 - n, so the twentieth item, at index 19, is step 2.
    EXPECT_EQ(labels[19], "step 2");
    EXPECT_EQ(labels[20], "...");
    menu->findItem("step 19")->click();  // the third item: three steps
    // Choosing an item undoes everything newer than it as well, the newest first, since a later
    // step may build on an earlier one. 22 - 3 leaves 19 entries.
    EXPECT_EQ(undone, (std::vector<int>{21, 20, 19}));
    EXPECT_EQ(GetUndoHistory()->count(), 19);

    // A fill routine that adds nothing gives no menu at all, so callers must be ready for null.
    EXPECT_EQ(ShowPopupMenu(&FillRedoMenu, nullptr, 100, 100), nullptr);  // empty: no menu
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    BarButton("U")->click();
    // A plain click on the button undoes a single step, and the newest one left is 18.
    EXPECT_EQ(undone.back(), 18);
}

// ---- Path shortening ---------------------------------------------------------------------

TEST(ShortPath, KeepsTheFirstComponentAndTheTrailingOnesThatFit)
{
    struct Case {
        const char* path;
        int max;
        const char* shown;
    };
    // The limit counts the kept parts without the marker. For 30, "C:\Data\" (8), "Batch 7\" (8)
    // and the file name (14) make exactly 30, and the marker's four characters come on top. With
    // 35 the five of "2014\" fit as well. The file name is kept whole even when it alone is over
    // the limit, and a result that would be no shorter than the path is dropped for the path
    // itself.
    const Case cases[] = {
        {"C:\\Data\\Stones\\2014\\Batch 7\\stone 0012.mmd", 30, "C:\\Data\\...\\Batch 7\\stone 0012.mmd"},
        {"C:\\Data\\Stones\\2014\\Batch 7\\stone 0012.mmd", 35, "C:\\Data\\...\\2014\\Batch 7\\stone 0012.mmd"},
        {"C:\\VeryLongFolderName\\AnotherLongFolder\\file.txt", 20, "C:\\...\\file.txt"},
        {"a\\b\\cd", 3, "a\\b\\cd"},  // not shorter: whole
        {"averyveryverylongfilename.mmd", 10, "averyveryverylongfilename.mmd"},
        {"C:\\short.mmd", 40, "C:\\short.mmd"},
        // Slash paths: the marker takes the slash.
        {"/data/Stones/2014/Batch 7/stone 0012.mmd", 30, "/data/.../Batch 7/stone 0012.mmd"},
        {"/VeryLongFolderName/AnotherLongFolder/file.txt", 20, "/.../file.txt"},
        {"a/b\\cd", 3, "a/b\\cd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SHORT_PATH(c.path, c.max), c.shown) << c.path << " " << c.max;
}

TEST(ShortPath, TheFilePathObjectHoldsItsParts)
{
    FILE_PATH path("C:\\Data\\stone.v2.mmd");
    EXPECT_STREQ(path.fileName(), "stone.v2.mmd");
    EXPECT_STREQ(path.getName(), "stone.v2.mmd");
    // The base name ends at the last dot, so a dot inside the name stays part of it.
    EXPECT_STREQ(path.baseName(), "stone.v2");
    EXPECT_STREQ(path.folder(), "C:\\Data");
    path.setPath("\\.hidden");
    EXPECT_EQ(path.folder(), nullptr);  // only a leading backslash
    EXPECT_EQ(path.baseName(), nullptr);  // the dot is the first character
    // The argument points into the object's own text, so setPath has to copy it before it lets the
    // old text go.
    path.setPath(path.fullPath());  // one of its own parts
    EXPECT_STREQ(path.fullPath(), "\\.hidden");
    struct Case {
        const char* path;
        const char* file;
        const char* base;
        const char* folder;
    };
    // Each row runs on the same object, so a null that is expected here also shows that the part
    // of the row before was not kept. Both kinds of slash separate folders, even mixed in one
    // path, and a path whose only separator comes first has no folder.
    for (const Case& c : {Case{"averyveryverylongfilename.mmd", "averyveryverylongfilename.mmd",
                               "averyveryverylongfilename", nullptr},
                          Case{"C:\\System\\.ini", ".ini", nullptr, "C:\\System"},
                          Case{"/home/user/stone.mmd", "stone.mmd", "stone", "/home/user"},
                          Case{"/stone", "stone", nullptr, nullptr},
                          Case{"C:\\Data/mixed\\a.b.mmd", "a.b.mmd", "a.b", "C:\\Data/mixed"}}) {
        path.setPath(c.path);
        EXPECT_STREQ(path.fileName(), c.file) << c.path;
        EXPECT_STREQ(path.baseName(), c.base) << c.path;
        EXPECT_STREQ(path.folder(), c.folder) << c.path;
    }
    // A null name empties the object: every part becomes null rather than an empty string, so a
    // caller must test the pointer before using it.
    path.setName(nullptr);
    EXPECT_EQ(path.fullPath(), nullptr);
    EXPECT_EQ(path.fileName(), nullptr);
    EXPECT_EQ(path.displayText(), nullptr);
    EXPECT_EQ(path.baseName(), nullptr);
    EXPECT_EQ(path.folder(), nullptr);
}

// ---- Settings --------------------------------------------------------------------------------

TEST_F(WorkspaceTest, AProjectSavedAfterTheBarCarriesTheSettingsRecord)
{
    // The table of object types is shared by the process. It is emptied and filled again here so
    // that saving and loading work with a known set of types.
    ClearObjectTypes();
    CreateProgramVersions();
    RegisterModuleObjectTypes();
    // The loader can create the test's own object only if its type is registered together with a
    // routine that makes one.
    RegisterObjectType(&project_test::NewPiece, project_test::PIECE, "Piece", 1);
    // Run again because the fixture's call was made before the type table was emptied.
    SystemSettingsInit();
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    project_test::Piece* piece = project_test::AddPiece(5, "model");
    SetNamedObject("Model3", piece);
    const std::string path = screen_test::TestFile("workspace-settings.mmd");
    ASSERT_TRUE(SaveProjectFile(path.c_str()));
    std::vector<int> types;
    ASSERT_TRUE(CheckProjectForApi(path.c_str(), &types));
    // Both the init call and the bar see to the settings object, yet the file must hold its record
    // exactly once.
    EXPECT_EQ(std::count(types.begin(), types.end(), SYSTEM_SETTINGS_TYPE), 1);

    // The name is dropped before loading, so that finding it afterwards proves the object came out
    // of the file.
    SetNamedObject("Model3", nullptr);
    ASSERT_EQ(LoadProjectFile(path.c_str()), 1);
    RunUntilIdle();
    auto* loaded = dynamic_cast<project_test::Piece*>(FindNamedObject("Model3"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->value, 5);
    // The name, the project, the figures and the types are process-wide and are all cleared, so
    // that later tests do not meet this one's object.
    SetNamedObject("Model3", nullptr);
    ClearProject();
    DeleteObject(&FiguresRoot);
    ClearObjectTypes();
}

// ---- Exit ------------------------------------------------------------------------------------

TEST(MotorsMessage, NamesAtMostThreeMotors)
{
    struct Case {
        int mask;
        const char* text;
    };
    // Bits stand for motors from the lowest up: 0x3 is the first two, and 0x1B = 1 + 2 + 8 + 16 is
    // four, of which three are named and the rest become dots. 0x4000 is bit 14, motor 15, the
    // last with a name. A mask with no named motor falls back to the general sentence.
    const Case cases[] = {
        {0x4, "Motor Rz is not in power off position."},
        {0x3, "Motors Rx, Ry are not in power off position."},
        {0x1B, "Motors Rx, Ry, Ox, ... are not in power off position."},  // four
        {0x4000, "Motor LMx is not in power off position."},
        {0x8000, "Engine system is not in power off position."},  // no listed motor
    };
    for (const Case& c : cases)
        EXPECT_EQ(MotorsMessage(c.mask), c.text) << c.mask;
}

class ExitTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Four motors away from their place, which is one more than the message names.
        station.away = 0x1B;  // Rx, Ry, Ox, Oy
        // Set after the base's set-up, because that clears the engine system.
        SetEngineSystem(&station);
    }
    void TearDown() override
    {
        // The modifier keys are remembered between tests, so a held Shift is let go here even when
        // a test stopped early.
        ReleaseShift();
        WorkspaceTest::TearDown();
    }
    // The modifier state travels with the key event, and pumping the messages makes the program
    // take it in. That is why a key-up event that carries the Shift flag counts as Shift being
    // held.
    void HoldShift() { KeyUp(SDLK_LSHIFT, KMOD_LSHIFT), PumpWindowMessages(0); }
    void ReleaseShift() { KeyUp(SDLK_LSHIFT, KMOD_NONE), PumpWindowMessages(0); }

    static TEXT_CONTROL* FirstLabel(PANEL* prompt)
    {
        for (Control* c = prompt->getWindow()->getFirstControl(); c; c = c->next) {
            auto* t = dynamic_cast<TEXT_CONTROL*>(c);
            // The message line is recognised by its height of 36 in the prompt; the other labels
            // stand elsewhere. The controls form a ring, so the loop also needs the test at its
            // end.
            if (t && t->anchorY == 36)
                return t;
            if (c->next == prompt->getWindow()->getFirstControl())
                break;
        }
        return nullptr;
    }

    // A member of the fixture, so it is still alive when the base's tear-down stops the motor test
    // and takes the engine system away.
    TestEngineSystem station;
};

TEST_F(ExitTest, WithoutAStationTheParkedStateIsRecordedAndTheProgramEnds)
{
    // Overrides the station from the set-up: with no motors to ask about there is no prompt, and
    // the click on Exit goes straight through to the end routine.
    SetEngineSystem(nullptr);
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    BarButton("Exit")->click();
    EXPECT_EQ(gEnds, 1);
    EXPECT_EQ(GetParkPrompt(), nullptr);
    EXPECT_EQ(ParkValue(), 1u);
}

TEST_F(ExitTest, MotorsAwayAreParkedAtOnceAndTheTablesEndQuits)
{
    // With every motor existing, the answer is the same mask that the set-up put in.
    EXPECT_EQ(MotorsAwayFromPowerOff(), 0x1B);
    // Without Shift the power-off table is started as the prompt opens, and the prompt just
    // reports the waiting.
    ExitWithPrompt();
    EDIT_PANEL* prompt = GetParkPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_STREQ(prompt->getTitle(), "Warning !");
    EXPECT_EQ(prompt->getWindow()->width, PARK_PROMPT_WIDTH);
    // Centred across the 1024 columns.
    EXPECT_EQ(prompt->getWindow()->left, (1024 - PARK_PROMPT_WIDTH) / 2);
    EXPECT_GT(CountScreenRects(prompt->getWindow()->visibleRects()), 0);
    // A prompt moved to the centre after it joined the desktop needs its pieces found anew. Pieces
    // left at the old place would be counted here.
    EXPECT_EQ(PiecesOutside(prompt->getWindow()), 0);
    EXPECT_EQ(station.powerOffRuns, 1);
    EXPECT_STREQ(FirstLabel(prompt)->getText(), "Waiting for motors...");
    // The program must not end while the motors still move; the end comes from the routine that
    // the table calls when it is done.
    EXPECT_EQ(gEnds, 0);
    // Plays the end of the table with the argument that was handed over with the routine.
    station.finish(station.finishArgument);
    EXPECT_EQ(gEnds, 1);
    EXPECT_EQ(ParkValue(), 1u);
}

TEST_F(ExitTest, WithShiftThePromptWaitsAndASecondExitFlashesIt)
{
    HoldShift();
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    // This time the exit goes through the menu item, which leads to the same prompt as the bar's
    // button.
    MENU* menu = OpenedMainMenu();
    menu->findItem("Exit")->click();
    EDIT_PANEL* prompt = GetParkPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(station.powerOffRuns, 0);  // waits for a choice
    EXPECT_STREQ(FirstLabel(prompt)->getText(), "Motors Rx, Ry, Ox, ... are not in power off position.");

    // Another panel is shown in front of the prompt, so that the later check of the front window
    // can tell whether the prompt was really raised.
    auto* other = new EDIT_PANEL(nullptr, 10, 10, 100, 80, "other");
    other->show(1);
    ExitWithPrompt();
    EXPECT_EQ(GetParkPrompt(), prompt);  // no second prompt
    // The prompt and the other panel; a second exit that opened its own prompt would make three.
    EXPECT_EQ(OpenPanels<EDIT_PANEL>().size(), 2u);
    EXPECT_EQ(GetFrontWindow(prompt->getWindow()->layer), prompt->getWindow());  // flashed to the front

    // The button is looked up by its caption, again with the walk round the ring of controls.
    BITMAP_CONTROL* quit = nullptr;
    for (Control* c = prompt->getWindow()->getFirstControl(); c; c = c->next) {
        auto* b = dynamic_cast<BITMAP_CONTROL*>(c);
        if (b && b->getText() && std::string(b->getText()) == "No (Quit)")
            quit = b;
        if (c->next == prompt->getWindow()->getFirstControl())
            break;
    }
    ASSERT_NE(quit, nullptr);
    quit->click();
    EXPECT_EQ(gEnds, 1);
    // Quitting this way ends the program and leaves the motors where they are.
    EXPECT_EQ(station.powerOffRuns, 0);
}

TEST_F(ExitTest, AnUnmodifiedProjectOpensOrExitsWithoutTheQuestion)
{
    // With all motors in place the park prompt stays away, so what is seen here is the save
    // question alone.
    station.away = 0;
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    OpenedMainMenu()->findItem("Open project...")->click();
    EXPECT_TRUE(OpenPanels<MESSAGE_BOX>().empty());
    ASSERT_EQ(OpenPanels<FILE_BROWSER>().size(), 1u);
    EXPECT_STREQ(OpenPanels<FILE_BROWSER>()[0]->getTitle(), "Open project");
    ExitWithPrompt();
    EXPECT_TRUE(OpenPanels<MESSAGE_BOX>().empty());
    // The file dialog that is still open does not hold up the exit.
    EXPECT_EQ(gEnds, 1);
}

TEST_F(ExitTest, YesWithoutAFileOpensTheSaveDialogAndAFailedSaveStopsTheExit)
{
    station.away = 0;
    SetProjectModified(1);
    ExitWithPrompt();
    std::vector<MESSAGE_BOX*> boxes = OpenPanels<MESSAGE_BOX>();
    // Exactly one question, with three buttons: index 0 is "Yes" and index 1 is "NO".
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_STREQ(boxes[0]->getTitle(), "Warning !");
    EXPECT_STREQ(boxes[0]->getLine(1)->getText(), "        Save changes to (noname) ?        ");
    ASSERT_EQ(boxes[0]->getButtonCount(), 3);
    boxes[0]->getButton(0)->click();  // "Yes"
    std::vector<FILE_BROWSER*> browsers = OpenPanels<FILE_BROWSER>();
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_STREQ(browsers[0]->getTitle(), "Save project data");
    // With no current file "Yes" leads to the dialog, and cancelling that means nothing was saved.
    // The exit must then be given up, or the changes would be lost.
    browsers[0]->cancelButton->click();
    RunUntilIdle();
    EXPECT_EQ(gEnds, 0);  // nothing saved: no exit

    // A current file that cannot be written: the error, and no exit.
    const std::string missing = screen_test::TestFile("no-such-folder") + "/p.mmd";
    // The folder does not exist, so the save fails. The project is still marked as modified and
    // the next exit asks again.
    SetCurrentProjectFile(missing.c_str(), 0);
    ExitWithPrompt();
    OpenPanels<MESSAGE_BOX>()[0]->getButton(0)->click();
    boxes = OpenPanels<MESSAGE_BOX>();
    // The question is gone and the error is the one box left; it names the full path that could
    // not be written.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(std::string(boxes[0]->getLine(0)->getText()), "Cannot save project to file " + missing + ".");
    EXPECT_EQ(gEnds, 0);
    // The error box is removed so that the next question is again the first box in the list.
    PANEL::destroy(boxes[0]);

    // "NO" ends without saving.
    ExitWithPrompt();
    OpenPanels<MESSAGE_BOX>()[0]->getButton(1)->click();
    EXPECT_EQ(gEnds, 1);
}

// ---- The intensive motor test menu ---------------------------------------------------------

TEST_F(ExitTest, StopIsDisabledUntilATestRunsAndEveryStartWhileOneRuns)
{
    // Six set bits, motors 1 to 6. Items for motors that do not exist are left out of the menu and
    // not just disabled.
    station.existing = 0x3F;  // Rx .. Oz: no holder motors
    MENU* menu = ShowPopupMenu(&FillIntensiveMotorTestMenu, nullptr, 100, 100);
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> labels = Labels(menu);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "-"), 2);
    EXPECT_EQ(menu->findItem("Start intensive init motor (Hx) test"), nullptr);
    EXPECT_TRUE(Disabled(menu, "Stop Intensive motor test"));
    EXPECT_FALSE(Disabled(menu, "Start intensive motor (Rx+Ry) test"));
    EXPECT_FALSE(Disabled(menu, "Intensive Motor (only init)"));

    menu->findItem("Start intensive init motor (Ox+Oy+Oz) test")->click();
    ASSERT_TRUE(IsIntensiveMotorTestRunning());
    // The motor test runs beside this one, so the mask can be read only after its first round has
    // been counted.
    while (station.rounds == 0)
        usleep(1000);
    EXPECT_EQ(station.testedMask, 0x400 | 0x4 | 0x8 | 0x10);
    // The menu is opened again because the items take their state when it is filled.
    menu = ShowPopupMenu(&FillIntensiveMotorTestMenu, nullptr, 100, 100);
    for (int i = 0; i < menu->getItemCount(); ++i) {
        auto* item = dynamic_cast<MENU_ITEM*>(menu->getItem(i));
        if (!item)
            continue;
        const bool stop = std::string(item->getText()) == "Stop Intensive motor test";
        // While a test runs the states are swapped: Stop is enabled and every other item is
        // disabled, so a second test cannot be started over the first.
        EXPECT_EQ((item->itemFlags & MENU_ITEM_DISABLED) != 0, !stop) << item->getText();
    }
    menu->findItem("Stop Intensive motor test")->click();
    // The wait lets the last round finish before the state is checked and before the engine system
    // is taken away below.
    StopIntensiveMotorTestAndWait();
    EXPECT_FALSE(IsIntensiveMotorTestRunning());

    SetEngineSystem(nullptr);  // no station: only the init item and stop
    menu = ShowPopupMenu(&FillIntensiveMotorTestMenu, nullptr, 100, 100);
    // The one start item that remains does not name any motors, so it does not depend on a
    // station.
    EXPECT_EQ(Labels(menu), (std::vector<std::string>{"Intensive Motor (only init)", "Stop Intensive motor test"}));
}

// ---- Panels of the menu ----------------------------------------------------------------------

TEST_F(WorkspaceTest, ScanPolishedDiamondFindModelsAndTheMicroscopeItemFromTheMenus)
{
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    MENU* main = Submenu(OpenedMainMenu(), "Main");
    ASSERT_NE(main, nullptr);
    // This program installs no movement panel, so its item has no opener.
    EXPECT_TRUE(Disabled(main, "Movement..."));
    EXPECT_TRUE(Disabled(main, "Check vertical holder offset"));
    main->findItem("Scan polished diamond...")->click();
    SCAN_POLISHED_PANEL* panel = GetScanPolishedDiamondPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Scan polished diamond");
    // The panel fills the whole 1024 by 768 screen.
    EXPECT_EQ(panel->getWindow()->width, 1024);
    EXPECT_EQ(panel->getWindow()->height, 768);
    // Its empty workplace says why.
    bool says = false;
    DesktopWindow* w = panel->getWindow();
    for (Control* c = w->getFirstControl(); c && !says;) {
        auto* label = dynamic_cast<TEXT_CONTROL*>(c);
        // A find result of 0 means the text begins with these words; what follows them is left
        // open. The loop ends as soon as one label matches.
        says = label && label->getText() && std::string(label->getText()).find("No scan of polished stones") == 0;
        c = c->next;
        if (c == w->getFirstControl())
            break;
    }
    EXPECT_TRUE(says);
    // Asking for the panel again gives back the open one, so there is never a second beside it.
    EXPECT_EQ(OpenScanPolishedDiamondPanel(), panel);
    EXPECT_EQ(OpenPanels<SCAN_POLISHED_PANEL>().size(), 1u);

    OpenedMainMenu()->findItem("Find models...")->click();
    std::vector<FILE_BROWSER*> browsers = OpenPanels<FILE_BROWSER>();
    ASSERT_EQ(browsers.size(), 1u);
    EXPECT_STREQ(browsers[0]->getTitle(), "Find model");

    // The main menu was opened anew since the first submenu was taken, so the submenu is fetched
    // again and the old pointer is left alone.
    MENU* again = Submenu(OpenedMainMenu(), "Main");
    again->findItem("Tune Vitrel Microscope...")->click();
    // The item opens no panel; its one effect here is a line on the terminal, and the newest line
    // is the one checked.
    EXPECT_EQ(loop_test::TerminalTexts().back(), "Vitrel software is not supported");
}

TEST_F(WorkspaceTest, KeyOneAwayFromAFieldAndTheMenuItemOpenTheAboutPanel)
{
    // In a field Ctrl+A selects the field's text and opens nothing.
    auto* host = new EDIT_PANEL(nullptr, 10, 10, 200, 100, "host");
    auto* field = new EDIT(host, 8, 30, 80, 12, 0);
    field->setText("abc");
    // The focus decides where key code 1, which is Ctrl+A, goes: to the field while one has it,
    // otherwise to the program's own keys.
    SetEditFocus(field);
    EditHandleKey(1);
    EXPECT_TRUE(OpenPanels<ABOUT_PANEL>().empty());
    EDIT_TEXT_BOX* box = field->textBox;
    ASSERT_NE(box, nullptr);
    // The selection lies between anchor and cursor, and either may come first in the text. Taking
    // the smaller as the start gives the selected text in both cases.
    EXPECT_EQ(std::string(box->anchor < box->cursor ? box->anchor : box->cursor,
                          box->anchor < box->cursor ? box->cursor : box->anchor),
              "abc");
    ClearEditFocus();
    EditHandleKey(1);
    std::vector<ABOUT_PANEL*> about = OpenPanels<ABOUT_PANEL>();
    ASSERT_EQ(about.size(), 1u);
    EXPECT_STREQ(about[0]->getTitle(), "About: Kavem 5");
    EXPECT_EQ(about[0]->getWindow()->width, ABOUT_PANEL_WIDTH);
    EXPECT_EQ(about[0]->getWindow()->height, ABOUT_PANEL_HEIGHT);
    EXPECT_GT(CountScreenRects(about[0]->getWindow()->visibleRects()), 0);
    // The same check as for the park prompt: the panel is visible, and no piece is left from a
    // place it had before it was moved.
    EXPECT_EQ(PiecesOutside(about[0]->getWindow()), 0);
    const std::vector<const char*> lines = about[0]->lineTexts();
    // The checks below index back from the end by up to 12, so there must be enough lines before
    // they are made.
    ASSERT_GE(lines.size(), 14u);
    EXPECT_STREQ(lines[0], "Authors :");
    // Counted from the end, because the list of authors above may have any length.
    EXPECT_STREQ(lines.end()[-12], "Version details:");
    EXPECT_STREQ(lines.end()[-11], "- Ombrel.so unknown or not loaded");
    EXPECT_STREQ(lines.end()[-2], "- Devoru.so unknown or not loaded");
    // The loaded desktop library reads the version record its build stamped.
    const std::string sysdeck = platform::loadedModulePath("sysdeck.so");
    ASSERT_FALSE(sysdeck.empty()) << "sysdeck.so is not loaded";
    uint32_t v = 0;
    ASSERT_TRUE(GetFileVersionNumber(&v, sysdeck.c_str()));
    char expected[64];
    // The version is four bytes in one number, the highest first, each printed in hexadecimal:
    // 0x01020310 would read 1.2.3.10.
    std::snprintf(expected, sizeof expected, "+ sysdeck.so build %x.%x.%x.%x", v >> 24, (v >> 16) & 0xFF,
                  (v >> 8) & 0xFF, v & 0xFF);
    EXPECT_STREQ(lines.end()[-4], expected);
    EXPECT_STREQ(lines.back(), "");

    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    OpenedMainMenu()->findItem("About...")->click();
    // Unlike the scan panel, this one is made anew by each request, so the menu item adds a
    // second.
    EXPECT_EQ(OpenPanels<ABOUT_PANEL>().size(), 2u);
}

// A scene panel that fills its submenu of the main menu.
class MenuScene : public OBJECT {
public:
    // Keeps the pointer and not a copy, so the name has to outlive the object; the tests pass
    // literals.
    explicit MenuScene(const char* name) : name_(name) {}
    int getType() const override { return SCENE_PANEL_FIRST_TYPE; }
    const char* getName() const override { return name_; }
    // For the menu query the out argument is used the other way round: it brings in the menu to be
    // filled. Returning 1 says the query was answered, and all other queries go on to the base
    // class.
    int query(int id, void** out) override
    {
        if (id != SCENE_PANEL_MENU_QUERY)
            return OBJECT::query(id, out);
        static_cast<MENU*>(*out)->addItem(nullptr, nullptr, "Reset view", 0);
        return 1;
    }

private:
    const char* name_;
};

TEST_F(WorkspaceTest, EachScenePanelHasItsSubmenuAndTheCurrentOneIsEmphasised)
{
    MenuScene first("Scene A"), second("Scene B");
    LinkObjects(&SceneRoot, &first);
    LinkObjects(&SceneRoot, &second);
    // The object that is current when the menu is filled is the one whose item is emphasised.
    SetCurrentObject(&second);
    CreateWorkspaceBar(WORKSPACE_BOTTOM);
    MENU* menu = OpenedMainMenu();
    const std::vector<std::string> labels = Labels(menu);
    // After "Status panel..." and its separator, in link order.
    const auto at = std::find(labels.begin(), labels.end(), "Status panel...") + 2;
    ASSERT_LT(at + 3, labels.end());
    const std::vector<std::string> scenes(at, at + 2);
    // Either order of the two scenes is accepted; what matters is that they stand together in this
    // place and have a separator after them.
    EXPECT_TRUE(scenes == (std::vector<std::string>{"Scene A", "Scene B"}) ||
                scenes == (std::vector<std::string>{"Scene B", "Scene A"}));
    EXPECT_EQ(*(at + 2), "-");
    EXPECT_EQ(*(at + 3), "Open project...");
    EXPECT_FALSE(menu->findItem("Scene A")->itemFlags & MENU_ITEM_EMPHASISED);
    EXPECT_TRUE(menu->findItem("Scene B")->itemFlags & MENU_ITEM_EMPHASISED);
    MENU* sub = Submenu(menu, "Scene A");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Labels(sub), (std::vector<std::string>{"Reset view"}));
    // The menus made from the scenes are closed before the scenes go.
    CloseAllPopupMenus();
    SetCurrentObject(nullptr);
    // The scenes are locals of this test, so the root must drop them before they go out of scope,
    // or it would keep pointers to dead objects.
    UnlinkObjects(&SceneRoot, &first);
    UnlinkObjects(&SceneRoot, &second);
}

// ---- Workspace services ------------------------------------------------------------------

int gSystemKeys = 0;
// Counts the event; a listener is called with two pointers, neither of which is needed here.
void OnSystemKey(void*, void*)
{
    ++gSystemKeys;
}

TEST_F(WorkspaceTest, APanelPlacedAbovePointIsCentredAndInFront)
{
    auto* panel = new EDIT_PANEL(nullptr, 10, 10, 120, 60, "placed");
    auto* other = new EDIT_PANEL(nullptr, 300, 300, 100, 60, "other");
    // Shown last, so it lies in front until the panel is placed; the final check would otherwise
    // prove little.
    other->show(1);
    PlacePanelAbovePoint(panel, 500, 400);
    // Half of the panel's width to the left of the point: 500 - 120 / 2 = 440. The top goes 8 rows
    // above it, 400 - 8 = 392, so the point lies inside the panel near its upper edge.
    EXPECT_EQ(panel->getWindow()->left, 440);
    EXPECT_EQ(panel->getWindow()->top, 392);
    EXPECT_EQ(GetFrontWindow(panel->getWindow()->layer), panel->getWindow());
}

TEST_F(WorkspaceTest, TheSystemKeyRaisesItsEventAndWithAltOpensTheDebugPanel)
{
    gSystemKeys = 0;
    // The test object is the key under which the listener is entered, and the same pointer takes
    // it out again. That must happen before the test object goes away.
    AddEventListener(EVENT_SYSTEM_KEY, this, &OnSystemKey);
    SystemKeyAction();
    EXPECT_EQ(gSystemKeys, 1);
    KeyUp(SDLK_LALT, KMOD_LALT);
    KeyDown(SDLK_LALT, KMOD_LALT);
    // The pump makes the program take in the Alt state before the action asks for it.
    PumpWindowMessages(0);
    SystemKeyAction();
    KeyUp(SDLK_LALT, KMOD_NONE);
    PumpWindowMessages(0);
    RemoveEventListener(EVENT_SYSTEM_KEY, this);
    // With Alt held the action opens the panel instead of raising the event, so the count is still
    // 1.
    EXPECT_EQ(gSystemKeys, 1);
    EXPECT_EQ(OpenPanels<DEBUG_SETTINGS_PANEL>().size(), 1u);
}

TEST_F(WorkspaceTest, ARecentFileAndOpenProjectAskFirstWhenModified)
{
    const std::string current = screen_test::TestFile("workspace-current.mmd");
    const std::string recent = screen_test::TestFile("workspace-missing.mmd");
    SetCurrentProjectFile(recent.c_str(), 1);
    // The second call makes this file the current one and leaves the first behind it in the list
    // of recent files, where the test can click on it.
    SetCurrentProjectFile(current.c_str(), 1);
    CreateWorkspaceBar(WORKSPACE_BOTTOM);

    // Unmodified: the recent file is opened on the main loop at once.
    ClearTerminal();
    // The item's label is the path shortened to 50 characters, so the search has to shorten it in
    // the same way.
    OpenedMainMenu()->findItem(SHORT_PATH(recent.c_str(), 50).c_str())->click();
    EXPECT_TRUE(OpenPanels<MESSAGE_BOX>().empty());
    RunUntilIdle();
    bool tried = false;
    // The file does not exist, so nothing can be loaded; a terminal line that names it is the sign
    // that the loop did try to open it.
    for (const std::string& line : loop_test::TerminalTexts())
        tried = tried || line.find(recent) != std::string::npos;
    EXPECT_TRUE(tried);

    // Modified: "Yes" saves to the current file, then the open dialog.
    fs::remove(current);
    SetProjectModified(1);
    OpenedMainMenu()->findItem("Open project...")->click();
    std::vector<MESSAGE_BOX*> boxes = OpenPanels<MESSAGE_BOX>();
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->getButton(0)->click();
    // The file was removed just before the question, so its presence now shows that "Yes" wrote
    // it.
    EXPECT_TRUE(fs::exists(current));
    // The save succeeded, so the action that was held back by the question goes on and its dialog
    // opens.
    ASSERT_EQ(OpenPanels<FILE_BROWSER>().size(), 1u);
    EXPECT_STREQ(OpenPanels<FILE_BROWSER>()[0]->getTitle(), "Open project");
}

}  // namespace workspace_test
