// The marking panel's file dialogs: markings imported from project files,
// the sawing-laser export of the shown marking, the laser-mapping save and
// the photo series loaded into the process values, driven through their
// browser handlers and the panel's context menu.

#include "FigurePanelsSupport.h"
#include "WindowControlSupport.h"
#include "PricedMarking.h"
#include "PrintCapture.h"
#include "TempFolder.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingFileDialogs.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Marking/panel/ProcessMenu.h"
#include "Marking/process/ProcessValues.h"
#include "Photo/PHOTO/PhotoFiles.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoSeries.h"
#include "Photo/ScenePanels.h"
#include "document/CurrentProject.h"
#include "document/Project.h"
#include "mainlib/FolderObjects.h"
#include "mainlib/ProjectFilters.h"
#include "glue_vc/Print.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/desktop/ProjectDialogs.h"

#include "Device/StationCurrent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <algorithm>
#include <string>
#include <vector>

namespace marking_files_test {

using marking_test::Priced;

// The browser's side: what it hands over (a type of -1 is refused) and the
// requests it received.
struct FakeBrowser {
    // The names handed out one by one as the browser's selection. Left empty, the first request
    // already fails and the handler has to use path.
    std::vector<std::string> selected;
    std::string path;
    std::string folder;
    std::string extra;
    int type = PROJECT_FILE_TYPE;
    // The request codes in the order they came, which is how Refused() learns what the handler
    // asked for.
    std::vector<int> codes;
    size_t next = 0;
};
// A global, because the request function is a plain function pointer with no room for a test's own
// data. SetUp resets it so that no answers leak from one test to the next.
FakeBrowser gBrowser;

// Returns 0 when a request is answered and 1 when there is nothing to give. An empty string counts
// as nothing, so a test leaves a member empty to say that the user did not fill it in.
int FakeRequest(int code, FILE_BROWSER*, FILE_BROWSER_VALUE* value, int)
{
    gBrowser.codes.push_back(code);
    const auto text = [value](const std::string& s) {
        if (s.empty() || !value)
            return 1;
        // The pointer leads into gBrowser's own string, so it holds until a test changes that
        // member.
        value->text = s.c_str();
        return 0;
    };
    switch (code) {
    case BROWSER_FIRST_SELECTED:
        // The first request rewinds and then shares the answer of the next one. With two files
        // selected the first call gives file 0, the second file 1 and the third returns 1.
        gBrowser.next = 0;
        [[fallthrough]];
    case BROWSER_NEXT_SELECTED:
        return gBrowser.next < gBrowser.selected.size() ? text(gBrowser.selected[gBrowser.next++]) : 1;
    case BROWSER_GET_PATH:
        return text(gBrowser.path);
    case BROWSER_GET_FOLDER:
        return text(gBrowser.folder);
    case BROWSER_GET_EXTRA:
        return text(gBrowser.extra);
    case BROWSER_GET_TYPE:
        if (gBrowser.type < 0)
            return 1;
        value->number = gBrowser.type;
        return 0;
    // Other codes, the refusal among them, are accepted and are visible just through codes.
    default:
        return 0;
    }
}

// Speaks for the latest run() alone, since run() empties codes before it calls the handler.
bool Refused()
{
    return std::find(gBrowser.codes.begin(), gBrowser.codes.end(), BROWSER_REFUSE) != gBrowser.codes.end();
}

std::string Read(const std::string& path)
{
    // Binary mode keeps the byte count exact, which the test that cuts 10 bytes off a file relies
    // on. A file that cannot be opened reads as an empty string, so the comparisons of its first
    // bytes fail.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scene panel that keeps the values it is told.
class TellingScene : public SCENE_PANEL {
public:
    int setValue(int id, int type, void* buffer) override
    {
        // An int is kept with its value. Another type, or a null buffer, is kept as -1, so the
        // order and the ids of the calls are recorded either way.
        told.push_back({id, type == PROPERTY_INT && buffer ? *static_cast<int*>(buffer) : -1});
        return 0;
    }
    std::vector<std::pair<int, int>> told;
};

// Each test gets an open marking panel, a temporary folder and a browser side reset to its
// defaults. The dialog handlers are called directly through run() with FakeRequest as the browser,
// or a real dialog is opened and found with browser(). Results are read from the panel, the open
// message boxes, the captured prints and the written files.
class MarkingFiles : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel = marking_test::OpenMarkingPanel();
        gBrowser = FakeBrowser{};
        previousPrint_ = GetPrintFunction();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
    }
    void TearDown() override
    {
        SetPrintFunction(previousPrint_);
        CloseAllPopupMenus();
        // The newest window is asked for again after each delete, so the loop holds no pointer to
        // a deleted window and ends when none is left.
        for (SCENE_WINDOW* w = window_controls::NewestSceneWindow(); w; w = window_controls::NewestSceneWindow())
            delete w;
        PanelTest::TearDown();
    }
    // The texts of the open message boxes, one line each.
    std::vector<std::string> messages()
    {
        // The boxes stay open after this, so a test calls closeMessages() before the next step, or
        // the old texts would be listed again. A box with no lines gives an empty text, and the
        // title is checked on the way.
        std::vector<std::string> out;
        for (OBJECT* o : panels())
            if (auto* box = dynamic_cast<MESSAGE_BOX*>(o)) {
                EXPECT_STREQ(box->getTitle(), "Warning !");
                out.emplace_back(box->getLineCount() ? box->getLine(0)->getText() : "");
            }
        return out;
    }
    void closeMessages()
    {
        for (OBJECT* o : panels())
            if (auto* box = dynamic_cast<MESSAGE_BOX*>(o))
                PANEL::destroy(box);
    }
    // Gives the first file browser found, or null when none is open, which tests also use to see
    // that a dialog has closed or never came up.
    FILE_BROWSER* browser()
    {
        for (OBJECT* o : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(o))
                return b;
        return nullptr;
    }
    // A project holding the markings (their flags set) and nothing else.
    // Named "M<flags>".
    std::string markingsFile(const char* name, const std::vector<std::pair<double, uint32_t>>& markings)
    {
        OBJECT written;
        // The root object just links the markings, while this vector owns them. Being declared
        // later, it is destroyed before the root.
        std::vector<std::unique_ptr<MARKING>> kept;
        for (const auto& [price, flags] : markings) {
            kept.emplace_back(Priced(price));
            kept.back()->flags = flags;
            // The flags are written in decimal, so 0x12 becomes "M18". That lets a test tell from
            // the name alone which flags a stored marking should have.
            kept.back()->setName(("M" + std::to_string(flags)).c_str());
            LinkObjects(&written, kept.back().get());
        }
        const std::string path = folder.file(name);
        EXPECT_TRUE(SaveProjectObjectsAs(&written, path.c_str(), 0));
        return path;
    }
    std::vector<double> prices()
    {
        std::vector<MARKING*> all;
        panel->getSolutions(all);
        std::vector<double> out;
        for (MARKING* m : all)
            out.push_back(m->getDiamond(0)->price);
        return out;
    }
    int run(FILE_BROWSER_CALLBACK handler, void* data)
    {
        // Without this, a refusal from an earlier call would still be seen by Refused().
        gBrowser.codes.clear();
        return handler(BROWSER_RUN, data, &FakeRequest, nullptr);
    }

    vt_test::TempFolder folder;
    MarkingOutPanel* panel = nullptr;
    PRINT_FUNCTION previousPrint_ = nullptr;
};

// ---- Import -------------------------------------------------------------------------------

TEST_F(MarkingFiles, ImportAddsTheMarkingsOfEveryChosenFileSelectedWithTheirFlags)
{
    const std::string none = markingsFile("none.mmd", {});
    // Equal prices: the list keeps them in the order they were added.
    const std::string some = markingsFile("some.mmd", {{10, 0x4}, {10, 0x12}, {10, 0x2}});
    // The names in the file's directory order.
    std::vector<std::string> expected;
    {
        std::vector<OBJECT*> entries;
        Directory file;
        file.setPath(some.c_str());
        ReadProjectHeaderObjects(entries, &file, AcceptAllTypesFilter);
        // The entries are walked from the last to the first to get the order in which the markings
        // are expected in the panel. Each one is deleted here, whether it is a marking or not,
        // since the reading hands them over to the caller.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (static_cast<PROJECT_ENTRY*>(*it)->typeCode == MARKING_TYPE)
                expected.emplace_back((*it)->getName());
            delete *it;
        }
    }
    // Makes sure the expected order was really read before the panel is compared with it.
    ASSERT_EQ(expected.size(), 3u);

    // The file without markings comes first, to show that it neither stops the import nor raises a
    // warning when another file has some.
    gBrowser.selected = {none, some};
    auto* ref = new OBJECT_REF(panel);
    run(&ImportMarkingsDialog, ref);
    EXPECT_TRUE(messages().empty());
    EXPECT_FALSE(Refused());
    std::vector<MARKING*> all;
    panel->getSolutions(all);
    ASSERT_EQ(all.size(), 3u);
    std::vector<MARKING*> selected;
    panel->collectSolutions(selected, true);
    EXPECT_EQ(selected.size(), 3u) << "imported markings arrive selected";
    // Each row has the flags of its stored marking (whose name tells them).
    std::vector<std::string> flags;
    // The rows' flags are turned into names in the same way as markingsFile() does: 0x4, 0x12 and
    // 0x2 give M4, M18 and M2.
    for (MARKING* m : all)
        flags.emplace_back("M" + std::to_string(m->flags));
    EXPECT_EQ(flags, expected) << "in directory order, with their flags";

    EXPECT_EQ(ImportMarkingsFromFile(some.c_str()), 3);
    // A second import of the same file adds its three markings again; duplicates are not merged,
    // so 3 + 3 = 6.
    EXPECT_EQ(panel->solutionCount(), 6);
    UnlinkObjects(&PanelList, panel);
    EXPECT_EQ(ImportMarkingsFromFile(some.c_str()), 0) << "no marking panel";
    LinkObjects(&PanelList, panel);
    ImportMarkingsDialog(BROWSER_DESTROY, ref, &FakeRequest, nullptr);
}

// A file without markings and a lost panel add nothing; a file cut short
// gives its intact markings and says what was damaged.
TEST_F(MarkingFiles, ImportWithoutMarkingsOrALostPanelAddsNothingAndACutFileItsIntactMarkings)
{
    const std::string none = markingsFile("none.mmd", {});
    const std::string some = markingsFile("some.mmd", {{30, 0}, {20, 0}});
    auto* ref = new OBJECT_REF(panel);
    gBrowser.path = none;  // typed, nothing selected
    run(&ImportMarkingsDialog, ref);
    EXPECT_EQ(messages(), (std::vector<std::string>{"File does not contain markings."}));
    EXPECT_TRUE(Refused());
    closeMessages();

    gBrowser.path = some;
    // The file does hold two markings, so the warning comes from the type alone.
    gBrowser.type = 17;  // only projects are read
    run(&ImportMarkingsDialog, ref);
    EXPECT_EQ(messages(), (std::vector<std::string>{"File does not contain markings."}));
    closeMessages();

    const std::string whole = Read(some);
    // Dropping the last 10 bytes damages the end of the file and leaves the markings readable. The
    // same number comes back in the printed loss below.
    const std::string cut = folder.write("cut.mmd", whole.substr(0, whole.size() - 10));
    gBrowser.type = -1;  // an unreadable type counts as a project
    gBrowser.path = cut;
    run(&ImportMarkingsDialog, ref);
    // The earlier attempts added nothing, so both rows come from the cut file.
    EXPECT_EQ(panel->solutionCount(), 2) << "the markings before the damaged record";
    EXPECT_NE(vt_test::CapturedPrint().find("Object damaged: "), std::string::npos) << vt_test::CapturedPrint();
    EXPECT_NE(vt_test::CapturedPrint().find("10 bytes lost"), std::string::npos) << vt_test::CapturedPrint();
    closeMessages();

    // A reference to nothing stands for a panel that was closed while the dialog was still open.
    auto* lost = new OBJECT_REF(nullptr);
    gBrowser.path = some;
    run(&ImportMarkingsDialog, lost);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Marking panel was lost. Please retry."}));
    EXPECT_EQ(panel->solutionCount(), 2);
    ImportMarkingsDialog(BROWSER_DESTROY, lost, &FakeRequest, nullptr);
    ImportMarkingsDialog(BROWSER_DESTROY, ref, &FakeRequest, nullptr);
}

// ---- Sawing-laser export ------------------------------------------------------------------

TEST_F(MarkingFiles, ExportWritesTheShownDiamondByTheFileType)
{
    auto* ref = new OBJECT_REF(panel);
    // The panel shows no marking yet, so the handler has to stop before it creates the file.
    gBrowser.path = folder.file("girdle.txt");
    run(&SawingLaserExportDialog, ref);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Could not found diamond for export"}));
    EXPECT_FALSE(std::filesystem::exists(gBrowser.path));
    closeMessages();

    std::unique_ptr<MARKING> one(Priced(10));
    panel->markingModel()->setMarking(*one);
    // With no rough model set, the text must leave out its rough stone part, which is checked
    // further down.
    panel->setFieldObject("model3Object", nullptr);
    // The type number picks the format: 8 writes the girdle projection as text, 2 a project file.
    gBrowser.type = 8;
    run(&SawingLaserExportDialog, ref);
    EXPECT_TRUE(messages().empty());
    const std::string text = Read(gBrowser.path);
    // Searching backwards from position 0 can match just at the start, so this tests how the file
    // begins.
    EXPECT_EQ(text.rfind("Brenlow NorvetRough System.", 0), 0u) << "the girdle projection file";
    EXPECT_NE(text.find("girdle form of"), std::string::npos);
    EXPECT_EQ(text.find("Projection for rough stone"), std::string::npos) << "no rough model";

    gBrowser.type = 2;
    gBrowser.path = folder.file("structure.mmd");
    run(&SawingLaserExportDialog, ref);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(Read(gBrowser.path).substr(0, 8), "TITLE 02") << "the girdle structure project";

    gBrowser.path = "C:\\export.txt";
    gBrowser.type = 8;
    run(&SawingLaserExportDialog, ref);
    // The warnings were empty before this call, so the one box belongs to the refused path.
    EXPECT_EQ(messages().size(), 1u) << "a drive letter is refused and said so";
    SawingLaserExportDialog(BROWSER_DESTROY, ref, &FakeRequest, nullptr);
}

// ---- Laser-mapping save -------------------------------------------------------------------

TEST_F(MarkingFiles, LaserMappingSaveFlagsTheSaveAndCountsTheDefaultNames)
{
    // The counter is kept outside the panel and may have any value by now, so the checks compare
    // with this start and not with a fixed number.
    const int counter = GetSaveCounter();
    FILE_BROWSER* b = OpenSaveLaserMappingDialog();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Save Laser Mapping Data");
    EXPECT_EQ(b->nameField->getValue(), "Proj" + std::to_string(counter));
    EXPECT_NE(b->extraField, nullptr);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].number, 2);
    // Closing the dialog without saving must not use up the name; the counter is compared after
    // the save below.
    PANEL::destroy(b);

    std::vector<int> seen;
    PROCESS_VALUES* values = panel->processValues();
    struct Watch {
        PROCESS_VALUES* values;
        std::vector<int>* seen;
    } watch{values, &seen};
    // A lambda without captures converts to the plain function pointer that advise() takes, so the
    // values and the result list travel in watch.
    const PROPERTY_CALLBACK listener = [](void* d, int id, int) {
        auto* w = static_cast<Watch*>(d);
        int v = -1;
        // The callback is told just which id changed, so the value is read back at once. That
        // catches the short moment when it is 1, which a look after the save would miss.
        if (id == 155 && w->values->getValue(155, PROPERTY_INT, &v) == 0)
            w->seen->push_back(v);
    };
    values->advise(listener, &watch);
    gBrowser.path = folder.file("Proj.mmd");
    // The extra field carries a folder, and a successful save makes it the project folder, as
    // checked below.
    gBrowser.extra = folder.path();
    run(&SaveLaserMappingDialog, nullptr);
    // The listener points to locals of this test, so it is taken off before they go. It also keeps
    // the failing saves below out of seen.
    values->unadvise(listener, &watch);
    EXPECT_EQ(seen, (std::vector<int>{1, 0})) << "1 while saving, 0 after";
    EXPECT_EQ(Read(gBrowser.path).substr(0, 8), "TITLE 02");
    EXPECT_EQ(std::string(GetProjectFolder()), folder.path());
    EXPECT_EQ(GetSaveCounter(), counter + 1);
    b = OpenSaveLaserMappingDialog();
    EXPECT_EQ(b->nameField->getValue(), "Proj" + std::to_string(counter + 1));
    PANEL::destroy(b);
    // The project folder is not part of the fixture, and it would go on naming this test's
    // temporary folder.
    SetProjectFolder(nullptr);

    gBrowser.type = 3;
    // The path itself could be written, so the type is what is refused, and no file may appear.
    gBrowser.path = folder.file("other.mmd");
    run(&SaveLaserMappingDialog, nullptr);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Program cannot save data in selected format."}));
    EXPECT_FALSE(std::filesystem::exists(gBrowser.path));
    EXPECT_EQ(GetSaveCounter(), counter + 1);
    closeMessages();

    gBrowser.type = 2;
    // The folder "missing" was never made, so the write itself fails.
    gBrowser.path = folder.file("missing/Proj.mmd");
    run(&SaveLaserMappingDialog, nullptr);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Cannot save project to file " + gBrowser.path + "."}));
    EXPECT_TRUE(Refused());
    EXPECT_EQ(GetSaveCounter(), counter + 1) << "nothing was saved";
    int flag = -1;
    ASSERT_EQ(values->getValue(155, PROPERTY_INT, &flag), 0);
    // The flag has to be cleared on the failing path too, or the values would go on saying that a
    // save is under way.
    EXPECT_EQ(flag, 0);
}

// ---- Photo series ---------------------------------------------------------------------------

// Three bitmaps and two JPEG photos, named out of their order.
void WritePhotoFolder(const vt_test::TempFolder& folder)
{
    PHOTO_IMAGE image;
    ASSERT_TRUE(image.resize(8, 8));
    // 8 by 8 pixels at one byte each make the 64 bytes filled here.
    std::memset(image.getPixels(), 90, 64);
    for (const char* name : {"3.bmp", "1.bmp", "2.bmp"})
        ASSERT_TRUE(WritePhotoFile(folder.file(name).c_str(), &image, PHOTO_FILE_BITMAP));
    // The assertions in this helper end just the helper, so its callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(CanWritePhotoKind(PHOTO_FILE_JPEG));
    for (const char* name : {"0.jpg", "4.jpg"})
        ASSERT_TRUE(WritePhotoFile(folder.file(name).c_str(), &image, PHOTO_FILE_JPEG));
}

PHOTO_SERIES* LoadedSeries(PROCESS_VALUES* values)
{
    OBJECT* series = nullptr;
    EXPECT_EQ(values->getValue(128, PROPERTY_POINTER, &series), 0);
    // Gives null when no series is set or when the object is of another type, so callers check the
    // result first.
    return dynamic_cast<PHOTO_SERIES*>(series);
}

void ExpectBitmapsFirst(PHOTO_SERIES* series)
{
    ASSERT_NE(series, nullptr);
    ASSERT_EQ(series->getCount(), 5);
    // Places 0 to 2 must be bitmaps and 3 and 4 must not. The order within each group is not
    // checked.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::strstr(series->get(i)->getName(), ".bmp") != nullptr, i < 3) << series->get(i)->getName();
}

TEST_F(MarkingFiles, PhotoSeriesOfAFolderGoesToTheProcessValuesAndTheScenesAreTold)
{
    PROCESS_VALUES* values = panel->processValues();
    // The counts below are compared with this start, because the panel and others may hold
    // references of their own.
    const int references = values->references();
    LoadPhotoSeriesCommand();
    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Load Photo Series");
    EXPECT_EQ(values->references(), references + 1);
    // The open dialog holds one reference to the values, and closing it without a choice has to
    // give that one back.
    PANEL::destroy(b);  // cancelled
    EXPECT_EQ(values->references(), references);
    OBJECT* series = nullptr;
    ASSERT_EQ(values->getValue(128, PROPERTY_POINTER, &series), 0);
    EXPECT_EQ(series, nullptr);

    ASSERT_NO_FATAL_FAILURE(WritePhotoFolder(folder));
    TellingScene scene;
    values->addRef();  // as the command holds it
    gBrowser.folder = folder.path();
    run(&LoadPhotoSeriesDialog, values);
    EXPECT_TRUE(messages().empty());
    PHOTO_SERIES* loaded = LoadedSeries(values);
    ASSERT_NO_FATAL_FAILURE(ExpectBitmapsFirst(loaded));
    // The scene is told twice, in this order: id 64 with the int 1, then id 59, where -1 is what
    // TellingScene keeps for a value that is not an int or has no buffer.
    EXPECT_EQ(scene.told, (std::vector<std::pair<int, int>>{{64, 1}, {59, -1}}));
    // The counter is passed just because its address points to an int; the call must return 1 and
    // store nothing.
    EXPECT_EQ(values->setValue(128, PROPERTY_INT, &references), 1) << "the series is no int";

    const vt_test::TempFolder empty;
    gBrowser.folder = empty.path();
    run(&LoadPhotoSeriesDialog, values);
    EXPECT_EQ(messages(), (std::vector<std::string>{"Bad file name or disk error occured."}));
    EXPECT_TRUE(Refused());
    ASSERT_EQ(values->getValue(128, PROPERTY_POINTER, &series), 0);
    // The same pointer as before shows that a failed load does not drop or replace the series.
    EXPECT_EQ(series, loaded) << "the previous series stays";
    // Gives back the reference added by hand above, so the count returns to its start.
    LoadPhotoSeriesDialog(BROWSER_DESTROY, values, &FakeRequest, nullptr);
    EXPECT_EQ(values->references(), references);
    InstallMarkingPanelServices();
    EXPECT_TRUE(RunPhotoSeriesCommand()) << "the scenes' command is the marking panel's";
    ASSERT_NE(browser(), nullptr);
}

TEST_F(MarkingFiles, TheSceneControlPanelsMenuLoadsAPhotoSeries)
{
    InstallMarkingPanelServices();
    // Below or right of the marking panel, on the bare desktop.
    const Gr_box area = panel->getWindow()->bounds();
    // The click has to miss the panel. If the panel ends above 740, the point is 10 below it at x
    // 300, otherwise 10 to its right at y 300.
    const bool below = area.bottom < 740;
    ChooseFromOpenMenu("Scene window", below ? 300 : area.right + 10, below ? area.bottom + 10 : 300);
    // The menu choice has just opened a scene window, so the newest one is the one whose control
    // is wanted.
    WINDOW_CONTROL* control = window_controls::ControlOf(window_controls::NewestSceneWindow());
    ASSERT_NE(control, nullptr);
    ASSERT_NO_FATAL_FAILURE(WritePhotoFolder(folder));
    PROCESS_VALUES* values = panel->processValues();
    const int references = values->references();

    CloseAllPopupMenus();
    MENU* menu = control->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* item = menu->findItem("Load Photo Series");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED);
    item->click();
    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Load Photo Series");
    std::string stored = folder.path();
    // The dialog is given its folder with backslashes, while the temporary folder's path may have
    // forward slashes.
    std::replace(stored.begin(), stored.end(), '/', '\\');
    ASSERT_TRUE(b->setFolderText(stored.c_str()));
    // One file is named, yet all five photos of its folder are expected in the series below.
    b->setNameText("1.bmp");
    b->okButton->click();
    EXPECT_EQ(browser(), nullptr);
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(values->references(), references) << "the dialog's reference went with it";
    ASSERT_NO_FATAL_FAILURE(ExpectBitmapsFirst(LoadedSeries(values)));
    EXPECT_EQ(StationPhotoSeries(), static_cast<OBJECT*>(LoadedSeries(values))) << "the station's current panel has it";

    // Without the marking panel the item does nothing.
    PANEL::destroy(panel);
    // The panel has just been destroyed, so the member must not keep pointing at it.
    panel = nullptr;
    // The station loses the series together with the panel whose values held it.
    EXPECT_EQ(StationPhotoSeries(), nullptr);
    CloseAllPopupMenus();
    // The scene window's control is still there without the marking panel, and so is its menu
    // item; a click on it must open neither a dialog nor a warning.
    menu = control->openSystemMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(item = menu->findItem("Load Photo Series"), nullptr);
    item->click();
    EXPECT_EQ(browser(), nullptr);
    EXPECT_TRUE(messages().empty());
}

// ---- The context menu ---------------------------------------------------------------------

TEST_F(MarkingFiles, TheContextMenuOpensTheImportAndTheExport)
{
    CloseAllPopupMenus();
    MENU* menu = ShowPopupMenu(&FillProcessContextMenu, panel, 100, 40);
    ASSERT_NE(menu, nullptr);
    MENU_ITEM* exportItem = menu->findItem("Export solution to Soenen sawing laser data format...");
    ASSERT_NE(exportItem, nullptr);
    EXPECT_TRUE(exportItem->itemFlags & MENU_ITEM_DISABLED) << "the shown marking has no diamond";
    MENU_ITEM* import = menu->findItem("Import markings...");
    ASSERT_NE(import, nullptr);
    import->click();
    FILE_BROWSER* b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Select file for import markings");
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].name, "Kavem data format (*.mmd)");
    // browser() returns the first one it finds, so this dialog has to go before the export dialog
    // is looked for.
    PANEL::destroy(b);

    std::unique_ptr<MARKING> one(Priced(10));
    panel->markingModel()->setMarking(*one);
    CloseAllPopupMenus();
    // The menu is filled when it opens, so it is opened anew for the item to see that a diamond is
    // now shown.
    menu = ShowPopupMenu(&FillProcessContextMenu, panel, 100, 40);
    exportItem = menu->findItem("Export solution to Soenen sawing laser data format...");
    ASSERT_NE(exportItem, nullptr);
    EXPECT_FALSE(exportItem->itemFlags & MENU_ITEM_DISABLED);
    exportItem->click();
    b = browser();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Select file for export data");
    ASSERT_EQ(b->types.size(), 1u);
    // This is the number that selects the girdle projection text when it is handed to the export
    // handler.
    EXPECT_EQ(b->types[0].number, 8);
    EXPECT_EQ(b->types[0].patterns, "*.txt");
    PANEL::destroy(b);
}

}  // namespace marking_files_test
