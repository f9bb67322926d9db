// The file actions of the rough classification panel: the appraiser and
// price-list judges, and the browsers that the system menu opens with what
// they do on the chosen file.

#include "FigurePanelsSupport.h"

#include "../../../common/GradingStub.h"
#include "../../../common/ScopedProgramDir.h"
#include "../../../common/TempFolder.h"
#include "appraise/BuiltinCuttings.h"
#include "Diamond/CalculatorRecords.h"
#include "document/DiamondPrice.h"
#include "document/Figures.h"
#include "mainlib/Events.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/RoughClassification.h"
#include "Diamond/RoughGroup.h"
#include "appraise/AppraiserRegistry.h"
#include "document/MemoryStream.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/rough/GradeClasses.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/rough/RoughClassificationFiles.h"
#include "ui/rough/RoughClassificationPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace rough_files_test {

// Accepted as it stands: the inner section has its own [end], and "b 2" after it shows that the
// outer section goes on until the second [end]. The judge test appends to this text to build
// longer files, so a change here changes those cases too.
const char* const kAppraiser =
    "[Appraiser]\n"
    "Version: 3\n"
    "Title: Test\n"
    "[Inner]\n"
    "a 1\n"
    "[end]\n"
    "b 2\n"
    "[end]\n";

// Works on a copy and turns each '/' into '\', so "C:/t/a" becomes "C:\t\a". It is applied to the
// folder typed into the browser, while the test files themselves are written and read under the
// path as TempFolder gives it.
std::string Stored(const std::string& path)
{
    std::string s = path;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// An optimisation appraiser that takes start models (or refuses them).
class StartAppraiser : public vt_test::GradingStub {
public:
    // This count is what sets the class apart from the plain GradingStub, with which the update
    // submenu stays disabled.
    int startDiamondCount() override { return 1; }
    // The model is neither read nor kept; the answer depends on `accept` alone, so a test can have
    // the same file refused first and then taken.
    int setStartDiamond(DIAMOND_PRICE*) override { return accept ? 1 : 0; }
    const char* title() override { return "Start"; }
    bool accept = true;
};

// Starts each test from the built-in cuttings, a reset classification and no registered appraiser.
// A test usually writes files into folder_, opens a browser with browse(), drives it with run(),
// and then looks at isOpen(), the message lines and stateBytes().
class RoughFilesTest : public figure_panels::PanelTest {
protected:
    // The order matters: the old appraisers and cuttings go first, then the built-in cuttings are
    // registered, and the classification is reset last, with those cuttings in place.
    void SetUp() override
    {
        PanelTest::SetUp();
        ForgetFileBrowserMemory();
        DestroyAllParameterAppraisers();
        DestroyAllCuttings();
        RegisterBuiltinCuttings(true);
        ClearRoughClassification();
        ResetRoughClassification();
    }
    // The base fixture is torn down while the classification and the cuttings still exist, since
    // the rows of a rough panel point at classification entries.
    void TearDown() override
    {
        PanelTest::TearDown();
        DestroyAllParameterAppraisers();
        ClearRoughClassification();
        DestroyAllCuttings();
        ClearGradeClassSets();
    }

    // The browser that the system menu item opens, in the test's folder.
    FILE_BROWSER* browse(const char* item, const char* submenu = nullptr)
    {
        ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
        // A popup left over from an earlier call is closed first, so that the item is looked up in
        // a freshly opened menu.
        CloseAllPopupMenus();
        MENU* menu = panel->openSystemMenu();
        MENU_ITEM* entry = nullptr;
        // With a submenu name the item is looked up in the menu that openSubmenu returns, and the
        // submenu must be enabled. The update browser therefore needs a suitable appraiser set
        // before browse() is called.
        if (submenu) {
            auto* sub = static_cast<SUBMENU_ITEM*>(menu->findItem(submenu));
            EXPECT_NE(sub, nullptr);
            EXPECT_FALSE(sub->itemFlags & MENU_ITEM_DISABLED);
            entry = sub->openSubmenu()->findItem(item);
        } else {
            entry = menu->findItem(item);
        }
        // ASSERT_* needs a function returning void, so a missing item is recorded with EXPECT_NE
        // and answered with nullptr, which a caller can stop on.
        EXPECT_NE(entry, nullptr) << item;
        if (!entry)
            return nullptr;
        EXPECT_NE(entry->tipText, nullptr);
        entry->click();
        FILE_BROWSER* browser = nullptr;
        // The loop runs on after a match, so with several browsers open the last one in panel
        // order is returned.
        for (OBJECT* p : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
                browser = b;
        EXPECT_NE(browser, nullptr);
        if (browser)
            browser->setFolderText(Stored(folder_.path()).c_str());
        return browser;
    }
    // Chooses the name under the type index and presses the button.
    static void run(FILE_BROWSER* b, int type, const char* name)
    {
        // The type is a position in b->types, not the number stored there: position 0 of the
        // appraiser browser has number 23. It is chosen before the button is pressed because the
        // same file name can go to a different loader under another type.
        b->selectType(type);
        b->setNameText(name);
        // A successful action closes the browser, so after this click `b` may be compared with the
        // open panels through isOpen() but must not be used until that has shown it open.
        b->okButton->click();
    }
    // Compares addresses and never follows `panel`, so it can be asked about a browser that has
    // already been destroyed.
    static bool isOpen(const PANEL* panel)
    {
        for (OBJECT* p : panels())
            if (p == panel)
                return true;
        return false;
    }
    // Takes the rows in list order, folders included, so a subfolder's name appears among the file
    // names.
    static std::vector<std::string> listed(const FILE_BROWSER* b)
    {
        std::vector<std::string> names;
        for (int i = 0; i < b->fileList->itemCount(); ++i)
            names.push_back(b->fileList->itemAt(i)->get()->getName());
        return names;
    }
    // The live state as the record writes it.
    static std::vector<uint8_t> stateBytes()
    {
        // The bytes are copied out before the local stream ends. Comparing two such vectors
        // compares whatever the record writes, with no need for an equality test on the
        // classification types.
        MEMORY_STREAM stream(64);
        WriteRoughClassification(stream);
        return std::vector<uint8_t>(stream.data(), stream.data() + stream.size());
    }

    vt_test::TempFolder folder_;
};

TEST(AppraiserTextJudge, AcceptsOnlyWholeAppraisersOfVersionsThreeToFive)
{
    vt_test::TempFolder folder;
    struct Case {
        std::string text;
        bool accepted;
    };
    const std::string good = kAppraiser;
    // The version bounds are inclusive: 3 and 5 pass, 2 and 6 fail. With [Appraiser], [Inner] and
    // a single [end], that [end] closes the inner section and the outer one stays open. Other
    // closed sections may stand between appraisers, but one bad appraiser after a good one rejects
    // the whole file, and a version placed before the section does not count.
    for (const Case& c : {Case{good, true},
                          Case{"[Appraiser]\nVersion: 5\n[end]\n", true},
                          Case{"[Appraiser]\nVersion: 2\n[end]\n", false},
                          Case{"[Appraiser]\nVersion: 6\n[end]\n", false},
                          Case{"[Appraiser]\nVersion: 4\nTitle: x\n", false},           // no [end]
                          Case{"[Appraiser]\nVersion: 4\n[Inner]\n[end]\n", false},     // inner ate it
                          Case{good + "[Extra]\nz 1\n[end]\n" + good, true},
                          Case{good + "[Appraiser]\nVersion: 2\n[end]\n", false},
                          Case{good + "[Extra]\nz 1\n", false},
                          Case{"Version: 3\n[Appraiser]\n[end]\n", false},
                          Case{"", false}}) {
        // The same file name is used for each case, so the text and not the path is printed on a
        // failure.
        const std::string path = folder.write("a.txt", c.text);
        EXPECT_EQ(IsParameterAppraiserText(path.c_str()), c.accepted) << c.text;
    }
    // A missing file and a null path are answered with false, as a wrong text is.
    EXPECT_FALSE(IsParameterAppraiserText(folder.file("none.txt").c_str()));
    EXPECT_FALSE(IsParameterAppraiserText(nullptr));
}

TEST(PriceListJudge, NeedsVersionOneToThreeThenTitleAndSerialNumber)
{
    vt_test::TempFolder folder;
    struct Case {
        const char* text;
        bool accepted;
        const char* title;
    };
    // Versions 0 and 4 lie just outside the accepted range. A line starting with ';' before the
    // version is skipped, and quotes around a title are removed, so "Round list" arrives without
    // them. The serial number has to be a number: "many" is refused.
    for (const Case& c : {Case{"Version: 2\nTitle: X\nSerialNumber: 7\n", true, "X"},
                          Case{"; note\nVersion: 1\nTitle: \"Round list\"\nSerialNumber: 1\n", true, "Round list"},
                          Case{"Version: 4\nTitle: X\nSerialNumber: 7\n", false, ""},
                          Case{"Version: 0\nTitle: X\nSerialNumber: 7\n", false, ""},
                          Case{"Version: 2\nSerialNumber: 7\n", false, ""},
                          Case{"Version: 2\nTitle: X\nSerialNumber: many\n", false, ""},
                          Case{"Version: 2\nTitle: X\n", false, ""}}) {
        const std::string path = folder.write("p.txt", c.text);
        // The marker shows that a refused file leaves the caller's title alone. For refused cases
        // the empty title in the table is therefore not compared.
        std::string title = "unchanged";
        EXPECT_EQ(IsPriceListFile(path.c_str(), &title), c.accepted) << c.text;
        EXPECT_EQ(title, c.accepted ? c.title : "unchanged") << c.text;
    }
}

TEST(FileJudges, ABinaryOrRandomFileIsRejected)
{
    vt_test::TempFolder folder;
    std::string bytes(10 * 1024 * 1024, '\0');
    // A fixed start value gives the same bytes on each run, so a failure can be repeated. The
    // unsigned product wraps at 32 bits: the first step gives 3554416254, whose top byte is 211.
    uint32_t x = 12345;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        // The top byte is taken because the low bits of such a generator repeat after a short
        // period.
        c = static_cast<char>(x >> 24);
    }
    const std::string random = folder.write("random.txt", bytes);
    const std::string zeros = folder.write("zeros.txt", std::string(1 << 20, '\0'));
    // Begins with the right section name but never breaks the line: 12 characters and then 4194304
    // times 'a'. A judge that looked at the start alone would be misled.
    const std::string oneLine = folder.write("line.txt", "[Appraiser] " + std::string(4 << 20, 'a'));
    for (const std::string& path : {random, zeros, oneLine}) {
        EXPECT_FALSE(IsParameterAppraiserText(path.c_str())) << path;
        // The title argument can be left out when just the verdict is wanted.
        EXPECT_FALSE(IsPriceListFile(path.c_str())) << path;
    }
}

TEST_F(RoughFilesTest, TheAppraiserBrowserListsOnlyAppraisersGradingsAndModules)
{
    // good.txt and bad.txt share an extension and differ in content, so the list must look inside
    // texts. Mod.DLL is no real library and is still expected, upper-case extension included.
    // Writing sub/x.txt provides a folder to list.
    folder_.write("good.txt", kAppraiser);
    folder_.write("bad.txt", "[Appraiser]\nVersion: 2\n[end]\n");
    folder_.write("Mod.DLL", "not a library");
    folder_.write("sub/x.txt", "x");
    FILE_BROWSER* b = browse("Load parameter appraiser...");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Load Parameter Appraiser");
    EXPECT_STREQ(b->okButton->getText(), "Open");
    // This order fixes the positions that run() takes in the tests below: 1 is the text filter and
    // 2 the xgrd filter. The size is asserted first so that the indexing stays in range.
    ASSERT_EQ(b->types.size(), 3u);
    EXPECT_EQ(b->types[0].number, 23);
    EXPECT_EQ(b->types[1].number, 8);
    EXPECT_EQ(b->types[2].number, 18);
    b->selectType(0);
    const std::vector<std::string> names = listed(b);
    for (const char* name : {"good.txt", "Mod.DLL", "sub"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(std::find(names.begin(), names.end(), "bad.txt"), names.end());
}

TEST_F(RoughFilesTest, ModulesAndXgrdTextsGoToTheGradingLoaderWhoseFailureKeepsTheBrowser)
{
    folder_.write("Mod.DLL", "not a library");
    folder_.write("a.txt", "not a grading");
    // Compared at the very end: none of the four attempts may add an appraiser, not even the last,
    // where the browser closes without a message.
    const int before = ParameterAppraiserCount();
    {
        // A module beside the program, chosen under the text filter.
        vt_test::ScopedProgramDir program(folder_.path());
        FILE_BROWSER* b = browse("Load parameter appraiser...");
        ASSERT_NE(b, nullptr);
        // The text filter is active, yet the message comes from the grading loader, so for a
        // module the file's name outweighs the chosen type.
        run(b, 1, "Mod.DLL");
        EXPECT_TRUE(isOpen(b));
        EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Could not load diamond grading"}));
    }
    // Browsers and message boxes are removed between the blocks, as MessageLines() would otherwise
    // still hold the lines of the block before.
    for (OBJECT* p : panels())
        PANEL::destroy(static_cast<PANEL*>(p));
    {
        // A module anywhere else is refused before it is loaded.
        FILE_BROWSER* b = browse("Load parameter appraiser...");
        run(b, 1, "Mod.DLL");
        EXPECT_TRUE(isOpen(b));
        // The program folder of the first block ended with its scope, so the same file now lies
        // outside it. The different message tells a refusal from a failed load.
        EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Diamond grading modules load only from the program's folder"}));
    }
    for (OBJECT* p : panels())
        PANEL::destroy(static_cast<PANEL*>(p));
    {
        // A text under the xgrd filter goes to the grading loader too.
        FILE_BROWSER* b = browse("Load parameter appraiser...");
        run(b, 2, "a.txt");
        EXPECT_TRUE(isOpen(b));
        EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Could not load diamond grading"}));
    }
    for (OBJECT* p : panels())
        PANEL::destroy(static_cast<PANEL*>(p));
    {
        // Under the text filter it goes to the appraiser loader.
        FILE_BROWSER* b = browse("Load parameter appraiser...");
        run(b, 1, "a.txt");
        EXPECT_FALSE(isOpen(b));
        EXPECT_TRUE(MessageLines().empty());
    }
    EXPECT_EQ(ParameterAppraiserCount(), before);
}

TEST_F(RoughFilesTest, ThePriceListBrowserRejectsOtherFilesAndShowsTheTitle)
{
    folder_.write("list2.txt", "Version: 2\nTitle: X\nSerialNumber: 7\n");
    folder_.write("list4.txt", "Version: 4\nTitle: Y\nSerialNumber: 7\n");
    FILE_BROWSER* b = browse("Load price list...");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Load Price List");
    ASSERT_NE(b->extraField, nullptr);
    const std::vector<std::string> names = listed(b);
    EXPECT_NE(std::find(names.begin(), names.end(), "list2.txt"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "list4.txt"), names.end());
    // The name is wrapped in std::string because comparing a char pointer with a literal would
    // compare addresses. The click only puts the file under the cursor; no button is pressed, and
    // the title must already show.
    for (int i = 0; i < b->fileList->itemCount(); ++i)
        if (std::string(b->fileList->itemAt(i)->get()->getName()) == "list2.txt")
            b->entryClicked(b->fileList->itemAt(i));
    EXPECT_EQ(b->extraField->getValue(), "X");
}

TEST_F(RoughFilesTest, ExportThenImportGivesTheSameStateAndABadFileChangesNothing)
{
    // Builds a state unlike the one SetUp leaves, so that the export has something of its own to
    // bring back.
    CreateRoughGroup(1);
    CreateRoughCuttingList(2);
    EditedCustomSet().add(new CUTTING_ENTRY("Pear", nullptr, 3));
    const std::vector<uint8_t> saved = stateBytes();

    FILE_BROWSER* b = browse("Export rough classification...");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Export Rough Classification");
    run(b, 0, "kept.rcf");
    EXPECT_FALSE(isOpen(b));

    ClearRoughClassification();
    EditedCustomSet().clear();
    CreateRoughGroup(0);
    const std::vector<uint8_t> other = stateBytes();
    // If the two states were equal, the checks below could not tell a load from no load at all.
    ASSERT_NE(other, saved);

    folder_.write("bad.rcf", "not a project");
    b = browse("Import rough classification...");
    ASSERT_NE(b, nullptr);
    run(b, 0, "bad.rcf");
    EXPECT_TRUE(isOpen(b));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Rough classification could not load from selected file."}));
    EXPECT_EQ(stateBytes(), other);

    // A truncation of the real file through the command loads all of it
    // (when the record is whole) or nothing.
    std::ifstream in(folder_.file("kept.rcf"), std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration.
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(whole.size(), 16u);
    std::string word = "LoadRoughClassification";
    // Tries about 23 cut lengths: 460 bytes give a step of 20 and lengths 0, 20, up to 440. For
    // fewer than 23 bytes the division gives 0, and max() raises it to 1 so that the loop moves
    // on.
    for (size_t n = 0; n < whole.size(); n += std::max<size_t>(1, whole.size() / 23)) {
        std::string path = folder_.write("cut.rcf", whole.substr(0, n));
        char* argv[] = {word.data(), path.data()};
        LoadRoughClassificationCommand(2, argv);
        const std::vector<uint8_t> now = stateBytes();
        EXPECT_TRUE(now == other || now == saved) << n;
        // A cut that still held the whole record has replaced the state. It is put back to
        // `other`, so that the next cut again starts from a state that differs from the saved one.
        if (now == saved) {
            ClearRoughClassification();
            EditedCustomSet().clear();
            CreateRoughGroup(0);
        }
    }
    folder_.write("cut.rcf", whole.substr(0, whole.size() / 3));
    // Only the message boxes are closed: the earlier failure line must not be counted again, while
    // the browser `b` is needed for the next two runs.
    for (OBJECT* p : panels())
        if (dynamic_cast<MESSAGE_BOX*>(p))
            PANEL::destroy(static_cast<PANEL*>(p));
    run(b, 0, "cut.rcf");
    EXPECT_TRUE(isOpen(b));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Rough classification could not load from selected file."}));

    // The browser that has just refused two files still loads a good one and then closes.
    run(b, 0, "kept.rcf");
    EXPECT_FALSE(isOpen(b));
    EXPECT_EQ(stateBytes(), saved);

    // The console command reads the same file.
    ClearRoughClassification();
    std::string path = folder_.file("kept.rcf");
    char* argv[] = {word.data(), path.data()};
    LoadRoughClassificationCommand(2, argv);
    EXPECT_EQ(stateBytes(), saved);
}

TEST_F(RoughFilesTest, AnUpdateFromAFileWithoutDiamondKeepsTheBrowser)
{
    StartAppraiser appraiser;
    // The registry is given the address of a local object, which is why the test empties it at its
    // end; TearDown would come after the object is gone.
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    SetOptimizationAppraiserValue(&appraiser);
    folder_.write("empty.tsm", "no diamond");
    FILE_BROWSER* b = browse("From file...", "Update appraiser per diamond");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getTitle(), "Update appraiser per diamond");
    ASSERT_EQ(b->types.size(), 2u);
    EXPECT_EQ(b->types[0].number, 15);
    EXPECT_EQ(b->types[1].number, 16);
    run(b, 0, "empty.tsm");
    EXPECT_TRUE(isOpen(b));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Diamond could not be load from file"}));
    DestroyAllParameterAppraisers();
}

std::vector<std::pair<int, OBJECT*>> gEvents;
// The code is a template argument because the handler's parameters do not carry it; each instance
// stamps its own event code on the record.
template <int Code>
void Record(void*, void* object)
{
    // Stores the bare address. After a deletion event it is good for comparison but not for use.
    gEvents.emplace_back(Code, static_cast<OBJECT*>(object));
}

TEST_F(RoughFilesTest, TheFileUnderTheCursorIsPreviewedAndTheUpdateGoesToTheAppraiser)
{
    std::unique_ptr<DIAMOND_PRICE> model(MakeDefaultBrilliantModel());
    ASSERT_TRUE(SaveDiamondObjects(model.get(), folder_.file("a.tsm").c_str(), nullptr));
    ASSERT_TRUE(SaveDiamondObjects(model.get(), folder_.file("b.tsm").c_str(), nullptr));
    StartAppraiser appraiser;
    AddParameterAppraiser(&appraiser, nullptr, nullptr);
    SetOptimizationAppraiserValue(&appraiser);
    // Emptied after the model has been saved and just before the listeners are added, so the
    // counts below start at the browser's own events.
    gEvents.clear();
    AddEventListener(EVENT_OBJECT_CREATED, &gEvents, Record<EVENT_OBJECT_CREATED>);
    AddEventListener(EVENT_OBJECT_CHANGED, &gEvents, Record<EVENT_OBJECT_CHANGED>);
    AddEventListener(EVENT_OBJECT_DELETED, &gEvents, Record<EVENT_OBJECT_DELETED>);

    FILE_BROWSER* b = browse("From file...", "Update appraiser per diamond");
    ASSERT_NE(b, nullptr);
    auto click = [&](const char* name) {
        for (int i = 0; i < b->fileList->itemCount(); ++i)
            if (std::string(b->fileList->itemAt(i)->get()->getName()) == name)
                b->entryClicked(b->fileList->itemAt(i));
    };
    click("a.tsm");
    // The first click creates one preview figure; the second must report a change of that same
    // object, not create another.
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].first, EVENT_OBJECT_CREATED);
    OBJECT* figure = gEvents[0].second;
    ASSERT_TRUE(IsDiamondEntry(figure));
    click("b.tsm");
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[1], std::make_pair(static_cast<int>(EVENT_OBJECT_CHANGED), figure));

    // The refused update keeps the browser and the preview. The count of three events after the
    // accepted run proves that the refused one sent none.
    appraiser.accept = false;
    run(b, 0, "b.tsm");
    EXPECT_TRUE(isOpen(b));
    EXPECT_EQ(MessageLines(), (std::vector<std::string>{"Appraiser could not be updated per diamond"}));
    appraiser.accept = true;
    run(b, 0, "b.tsm");
    EXPECT_FALSE(isOpen(b));
    ASSERT_EQ(gEvents.size(), 3u);
    EXPECT_EQ(gEvents[2], std::make_pair(static_cast<int>(EVENT_OBJECT_DELETED), figure));

    // The listeners are found again by the address they were added with. Left in place, they would
    // go on recording events in later tests.
    for (int code : {EVENT_OBJECT_CREATED, EVENT_OBJECT_CHANGED, EVENT_OBJECT_DELETED})
        RemoveEventListener(code, &gEvents);
    DestroyAllParameterAppraisers();
}

TEST_F(RoughFilesTest, TheUpdateSubmenuNeedsAnAppraiserThatTakesStartModels)
{
    ROUGH_CLASSIFICATION_PANEL* panel = OpenRoughClassificationPanel();
    // Opens the menu anew on each call, so the flag reflects the appraiser set at that moment. A
    // missing item gives false, but the first check expects true and so proves that the item is
    // there.
    auto disabled = [&] {
        CloseAllPopupMenus();
        MENU_ITEM* item = panel->openSystemMenu()->findItem("Update appraiser per diamond");
        return item && (item->itemFlags & MENU_ITEM_DISABLED) != 0;
    };
    EXPECT_TRUE(disabled());
    // An appraiser alone is not enough: the plain stub keeps the submenu disabled, and the one
    // that reports a start diamond enables it.
    vt_test::GradingStub plain;
    AddParameterAppraiser(&plain, nullptr, nullptr);
    SetOptimizationAppraiserValue(&plain);
    EXPECT_TRUE(disabled());
    StartAppraiser start;
    AddParameterAppraiser(&start, nullptr, nullptr);
    SetOptimizationAppraiserValue(&start);
    EXPECT_FALSE(disabled());
    DestroyAllParameterAppraisers();
}

}  // namespace rough_files_test
