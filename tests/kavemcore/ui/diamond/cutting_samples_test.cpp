// The cutting sample library and its .ccf record, the cut import browser
// actions and the Cutting Sample panel, on the screen in memory.

#include "FigurePanelsSupport.h"
#include "OwnedCutting.h"

#include "../../../common/ScopedProgramDir.h"
#include "../../../common/TempFolder.h"
#include "Diamond/BrilliantCut2.h"
#include "Diamond/CalculatorRecords.h"
#include "Diamond/CuttingRegistry.h"
#include "Diamond/UserDiamond/GemCadDesign.h"
#include "Diamond/UserDiamond/GemCadExport.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "document/DeleteObjects.h"
#include "document/DiamondPrice.h"
#include "document/Project.h"
#include "document/Figures.h"
#include "document/MemoryStream.h"
#include "mainlib/Console.h"
#include "mainlib/EngineError.h"
#include "mainlib/GrayImage.h"
#include "mainlib/ScreenBitmap.h"
#include "ui/diamond/CuttingSamplePanel.h"
#include "Device/PanelPositions.h"
#include "ui/diamond/CuttingSamples.h"
#include "ui/desktop/FileBrowser.h"
#include "ui/toolkit/Frames.h"
#include "ui/diamond/GeneralDiamondPanel.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/ObjectView.h"
#include "ui/toolkit/SplitView.h"
#include "ui/toolkit/WorkspaceActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace cutting_samples_test {

using Bytes = std::vector<unsigned char>;

// The record as a byte copy that outlives the stream. The tests use it to compare whole libraries,
// since it covers groups, samples, the active index and the state of the working copy.
Bytes RecordOf(const CUTTING_SAMPLE_LIBRARY& library)
{
    MEMORY_STREAM stream(64);
    library.writeRecord(stream);
    return Bytes(stream.data(), stream.data() + stream.size());
}

// Reads the bytes into a fresh library; false on the stream error.
bool ReadInto(CUTTING_SAMPLE_LIBRARY& library, const Bytes& bytes)
{
    // The extra byte keeps the size above zero when the input is empty.
    MEMORY_STREAM stream(bytes.size() + 1);
    if (!bytes.empty())
        stream.write(bytes.data(), static_cast<int>(bytes.size()));
    try {
        library.readRecord(stream);
        return true;
    } catch (const _ErrorState&) {
        // Only the stream's error counts as a refusal; any other exception goes on and fails the
        // test. After false the library may be partly filled, so callers drop it.
        return false;
    }
}

// Pixels count up from the first value, row after row, so a shifted or swapped byte shows: 2 x 3
// from 10 holds 10 to 15. Values wrap after 255. The caller keeps no reference of its own, which
// the reference count checked further down depends on.
ScreenBitmap* Picture(int w, int h, unsigned char first)
{
    ScreenBitmap* p = CreateScreenBitmap(w, h);
    for (int i = 0; i < w * h; ++i)
        p->pixels->pixels()[i] = static_cast<unsigned char>(first + i);
    return p;
}

// A null model or picture leaves that part of the sample unset. The new sample is meant to be
// handed to a group; no test deletes one.
CUTTING_SAMPLE* Sample(const char* name, DIAMOND_PRICE* model = nullptr, ScreenBitmap* picture = nullptr)
{
    auto* s = new CUTTING_SAMPLE;
    s->setName(name);
    s->setModel(model);
    s->setPicture1(picture);
    return s;
}

// The samples are taken over in the order given, which is also their index in the group.
CUTTING_GROUP* Group(const char* name, std::vector<CUTTING_SAMPLE*> samples)
{
    auto* g = new CUTTING_GROUP;
    g->setName(name);
    for (CUTTING_SAMPLE* s : samples)
        g->add(s);
    return g;
}

// The browser and the import work with backslashes, while the test folder comes with forward
// slashes: "/tmp/x" becomes "\tmp\x". Calls that go straight to the file take the path unchanged.
std::string Stored(const std::string& path)
{
    std::string s = path;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Reads without skipping blanks or changing line ends. A file that cannot be opened gives an empty
// result, not an error.
Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read by the next one.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Works on the one global sample library, which it empties before and after each test, so that no
// group or active index passes from one test to another.
class CuttingSamplesTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // A function static runs its initialiser once in the process, so the cutting is registered
        // by the first test and not a second time by the later ones.
        static const bool registered = [] {
            vt_test::RegisterOwnedCutting(new BRILLIANT_CUT2());
            return true;
        }();
        (void)registered;
        // Without this, a folder or file type remembered from an earlier test could decide what
        // the next browser shows.
        ForgetFileBrowserMemory();
        CuttingSampleLibrary().assign(nullptr);
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        CuttingSampleLibrary().assign(nullptr);
    }
    // Three groups "A", "B", "C" of one named sample each, "A" active.
    static void FillLibrary()
    {
        CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
        library.assign(nullptr);
        for (const char* name : {"A", "B", "C"})
            library.append(Group(name, {Sample((std::string(name) + "1").c_str())}));
        // Selecting also makes the working copy of group "A", which the tests that add samples and
        // commit depend on.
        library.select(0);
    }
    static FILE_BROWSER* OpenBrowser()
    {
        // Null when no browser is open, which some tests check for; with several open, the last
        // one in the list is returned.
        FILE_BROWSER* browser = nullptr;
        for (OBJECT* p : panels())
            if (auto* b = dynamic_cast<FILE_BROWSER*>(p))
                browser = b;
        return browser;
    }
    static void Click(FILE_BROWSER* b, const char* name)
    {
        // Does nothing when no entry has the name, so a mistyped file shows only in the checks
        // that follow the click.
        for (int i = 0; i < b->fileList->itemCount(); ++i)
            if (std::string(b->fileList->itemAt(i)->get()->getName()) == name)
                b->entryClicked(b->fileList->itemAt(i));
    }
    // The station item of the figure's menu, the menu opened as a popup.
    static MENU_ITEM* StationItem(DIAMOND_ENTRY* entry, const char* label)
    {
        CloseAllPopupMenus();
        // The lambda captures nothing and so converts to a plain function pointer; the figure
        // travels as the user pointer. It may be null, as for the disabled export item.
        MENU* menu = ShowPopupMenuAtMouse(
            [](MENU* m, void* e) { AddPolishedDiamondItems(m, static_cast<DIAMOND_ENTRY*>(e)); }, entry);
        MENU_ITEM* item = menu ? menu->findItem(label) : nullptr;
        // Fails for a missing item as well as for one without a tip, but returns either way, so
        // the caller has to check for null before using the item.
        EXPECT_TRUE(item && item->tipText) << label;
        return item;
    }
    // Compares addresses only and never follows the pointer, so it may be asked about a panel that
    // has already been destroyed.
    static bool IsOpen(const PANEL* panel)
    {
        for (OBJECT* p : panels())
            if (p == panel)
                return true;
        return false;
    }
    // GoogleTest builds a new fixture object for each test, so each test has a folder of its own.
    vt_test::TempFolder folder_;
};

// ---- The record ------------------------------------------------------------------------------

TEST_F(CuttingSamplesTest, RecordBytesOfTheSmallestCases)
{
    CUTTING_SAMPLE_LIBRARY library;
    // The second number is the length of what follows it: 4 bytes of group count, 4 of active
    // index and 1 of copy state make 9, and with the 8 bytes before them 17. No active group is
    // written as -1, hence the four 0xFF.
    EXPECT_EQ(RecordOf(library), (Bytes{0x56, 0x32, 0x01, 0x00, 9, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}));

    library.append(Group("", {new CUTTING_SAMPLE}));
    const Bytes bare = RecordOf(library);
    // A nameless group with one bare sample adds 4 bytes of name length, 4 of sample count and 1
    // of flags.
    ASSERT_EQ(bare.size(), 17u + 9u);
    // Group name length 0, count 1, then the sample's single flag byte.
    EXPECT_EQ(Bytes(bare.begin() + 16, bare.begin() + 25), (Bytes{0, 0, 0, 0, 1, 0, 0, 0, 0}));

    CUTTING_SAMPLE_LIBRARY second;
    auto* s = new CUTTING_SAMPLE;
    s->setPicture2(Picture(2, 3, 10));
    second.append(Group("", {s}));
    const Bytes pictured = RecordOf(second);
    // The sample starts at 24, after 16 bytes of head and 8 of group. Flag 0x08 announces the
    // second picture: width 2, height 3, then the six pixels. The last byte is the copy state and
    // is left out.
    EXPECT_EQ(Bytes(pictured.begin() + 24, pictured.end() - 1),
              (Bytes{0x08, 2, 0, 0, 0, 3, 0, 0, 0, 10, 11, 12, 13, 14, 15}));
    CUTTING_SAMPLE_LIBRARY back;
    ASSERT_TRUE(ReadInto(back, pictured));
    ScreenBitmap* picture = nullptr;
    // The picture must come back in the place it was stored in, not as the first one.
    EXPECT_FALSE(back.group(0)->sample(0)->getPicture1(picture));
    ASSERT_TRUE(back.group(0)->sample(0)->getPicture2(picture));
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 3);
    EXPECT_EQ(picture->pixels->pixels()[5], 15);
}

TEST_F(CuttingSamplesTest, GroupsActiveIndexAndTheThreeCopyStatesRoundTrip)
{
    struct Case {
        int select;
        bool edit;
        int state;
    };
    // One case for each state: no active group, an active group whose copy is unchanged, and an
    // edited copy that has to travel in the record itself.
    for (const Case c : {Case{-1, false, CUTTING_COPY_NONE}, Case{1, false, CUTTING_COPY_ACTIVE},
                         Case{1, true, CUTTING_COPY_STORED}}) {
        CUTTING_SAMPLE_LIBRARY library;
        library.append(Group("Rounds", {Sample("One", MakeDefaultBrilliantModel(), Picture(3, 1, 1))}));
        library.append(Group("Fancy", {Sample("Two"), Sample("")}));
        library.select(c.select);
        if (c.edit) {
            // The copy now holds "Two", the unnamed sample and "Three", while the stored group
            // keeps two, so a record that wrote the group in place of the copy would be noticed.
            library.workingCopy()->add(Sample("Three"));
            library.setEdited(true);
        }
        const Bytes bytes = RecordOf(library);
        // An edited copy is written after the state byte, so the last byte is the state only in
        // the other cases.
        if (!c.edit) {
            EXPECT_EQ(bytes.back(), c.state);
        }
        CUTTING_SAMPLE_LIBRARY back;
        ASSERT_TRUE(ReadInto(back, bytes)) << c.state;
        // Writing the library again must give the same bytes, which also covers fields that are
        // not checked one by one below.
        EXPECT_EQ(RecordOf(back), bytes) << c.state;
        EXPECT_EQ(back.count(), 2);
        EXPECT_EQ(back.activeIndex(), c.select);
        EXPECT_EQ(back.edited(), c.edit);
        // A working copy exists exactly when a group is active, also after reading a record that
        // does not contain the copy.
        ASSERT_EQ(back.workingCopy() != nullptr, c.select >= 0);
        if (c.edit) {
            EXPECT_EQ(back.workingCopy()->count(), 3);
        }
        DIAMOND_PRICE* model = nullptr;
        ASSERT_TRUE(back.group(0)->sample(0)->getModel(model));
        EXPECT_GT(model->vertexCount, 0);
        ScreenBitmap* picture = nullptr;
        ASSERT_TRUE(back.group(0)->sample(0)->getPicture1(picture));
        EXPECT_EQ(picture->width, 3);
    }
}

// ---- The library -----------------------------------------------------------------------------

TEST_F(CuttingSamplesTest, SelectAddGroupAndCommit)
{
    FillLibrary();
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    // There are only the indices 0 to 2. An index outside them clears the selection and takes the
    // working copy away with it.
    library.select(5);
    EXPECT_EQ(library.activeIndex(), -1);
    EXPECT_EQ(library.workingCopy(), nullptr);
    // With no active group a commit has nowhere to go and must leave the record as it was.
    const Bytes before = RecordOf(library);
    library.commit();
    EXPECT_EQ(RecordOf(library), before);

    ScreenBitmap* picture = Picture(1, 1, 0);
    library.group(0)->sample(0)->setPicture1(picture);
    library.group(0)->sample(0)->setModel(MakeDefaultBrilliantModel());
    // The copy goes to the end, at index 3 after the three groups, and becomes the active one with
    // a working copy of its own.
    CUTTING_GROUP* copy = library.addGroup(library.group(0));
    ASSERT_EQ(library.count(), 4);
    EXPECT_EQ(library.group(3), copy);
    EXPECT_EQ(library.activeIndex(), 3);
    std::string name;
    ASSERT_TRUE(copy->getName(name));
    EXPECT_EQ(name, "Copy of A");
    ScreenBitmap* shared = nullptr;
    ASSERT_TRUE(copy->sample(0)->getPicture1(shared));
    EXPECT_EQ(shared, picture);
    EXPECT_EQ(picture->referenceCount, 3);  // the group's, the copy's and the working copy's
    DIAMOND_PRICE* original = nullptr;
    DIAMOND_PRICE* cloned = nullptr;
    library.group(0)->sample(0)->getModel(original);
    ASSERT_TRUE(copy->sample(0)->getModel(cloned));
    // Pictures are shared by reference, but each sample has a model of its own, so changing a
    // model in the copy does not reach the original.
    EXPECT_NE(original, cloned);

    // A commit replaces the stored group by the working copy, keeping its name.
    library.workingCopy()->setName("Other");
    library.workingCopy()->add(Sample("New"));
    library.commit();
    ASSERT_TRUE(library.activeGroup()->getName(name));
    EXPECT_EQ(name, "Copy of A");
    // The sample copied from "A" and the "New" one from the working copy.
    EXPECT_EQ(library.activeGroup()->count(), 2);
    // Null asks for an empty group with the default name; it too becomes active.
    library.addGroup(nullptr);
    ASSERT_TRUE(library.activeGroup()->getName(name));
    EXPECT_EQ(name, "Group");
}

TEST_F(CuttingSamplesTest, LoadCuttingSamplesTakesTheFileAndFailuresChangeNothing)
{
    FillLibrary();
    const std::string path = folder_.file("Samples.ccf");
    ASSERT_TRUE(CuttingSampleLibrary().save(path.c_str()));
    const Bytes saved = RecordOf(CuttingSampleLibrary());
    // A second save of what the file loaded gives the same file.
    CuttingSampleLibrary().assign(nullptr);
    std::string line = "LoadCuttingSamples " + path;
    RunCommandLine(line.c_str(), 0);
    // The record includes the active index, so the load must bring back the selection as well as
    // the groups.
    EXPECT_EQ(RecordOf(CuttingSampleLibrary()), saved);
    const std::string again = folder_.file("Again.ccf");
    ASSERT_TRUE(CuttingSampleLibrary().save(again.c_str()));
    EXPECT_EQ(FileBytes(again), FileBytes(path));

    // A missing file, and a project file without a record 8215.
    CuttingSampleLibrary().select(2);
    // Another group is selected first, so the state differs from the one saved in the file; a
    // failed load that still changed the selection would show.
    const Bytes before = RecordOf(CuttingSampleLibrary());
    EXPECT_FALSE(CuttingSampleLibrary().load(folder_.file("missing.ccf").c_str()));
    const std::string plain = folder_.file("plain.ccf");
    auto* figure = new DIAMOND_ENTRY(MakeDefaultBrilliantModel());
    // This is a valid project file, only without a sample list, so the load has to fail on the
    // missing record and not on the file format.
    ASSERT_TRUE(SaveProjectObjects(figure, plain.c_str(), 0, 0));
    delete figure;
    EXPECT_FALSE(CuttingSampleLibrary().load(plain.c_str()));
    line = "LoadCuttingSamples " + plain;
    RunCommandLine(line.c_str(), 0);
    EXPECT_EQ(RecordOf(CuttingSampleLibrary()), before);
}

TEST_F(CuttingSamplesTest, HostileRecordsAreRefusedAndTheLibraryStays)
{
    CUTTING_SAMPLE_LIBRARY good;
    auto* s = Sample("Pic");
    s->setPicture2(Picture(2, 2, 0));
    good.append(Group("G", {s}));
    const Bytes bytes = RecordOf(good);
    // Offsets: 8 count, 12 active, 16 group name length, 20 name "G",
    // 21 sample count, 25 flags, 26 name length, 30 "Pic", 33 width, 37 height.
    auto patched = [&](size_t at, uint32_t value) {
        // Works on a fresh copy, so each case has exactly one damaged field. The value is written
        // lowest byte first: 0x100000 becomes 00 00 10 00.
        Bytes b = bytes;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        Bytes input;
    };
    // Each case claims more than the input holds, or something impossible such as a height of -1.
    // The good section is 38 bytes long, so the length 12 ends inside the first sample.
    const Case cases[] = {
        {"truncated", Bytes(bytes.begin(), bytes.end() - 3)},
        {"group count", patched(8, 0x7FFFFFFF)},
        {"group name length", patched(16, 0x100000)},
        {"sample count", patched(21, 0x40000000)},
        {"sample name length", patched(26, 500)},
        {"picture width", patched(33, 0x10000)},
        {"picture area over 32 bits", patched(37, 0x7FFFFFFF)},
        {"negative height", patched(37, 0xFFFFFFFF)},
        {"section shorter than its body", patched(4, 12)},
        {"section and picture beyond the data",
         [&] {
             // The section length is raised as well, so that 0x4000 x 0x4000 = 268435456 pixels
             // fit into what the section claims. Only a comparison with the bytes really present
             // can refuse it.
             Bytes b = patched(4, 0x7FFFFF00);
             // 00 40 in the two low bytes gives 0x4000; the two high bytes are already zero. The
             // comma keeps both assignments in the loop body.
             for (size_t at : {33u, 37u})
                 b[at + 1] = 0x40, b[at] = 0;  // 0x4000 x 0x4000
             return b;
         }()},
    };
    for (const Case& c : cases) {
        // A new library for each case, so nothing left by one refused record can influence the
        // next.
        CUTTING_SAMPLE_LIBRARY back;
        EXPECT_FALSE(ReadInto(back, c.input)) << c.what;
    }
    // Through a file: the global library keeps what it held.
    FillLibrary();
    const std::string path = folder_.file("Bad.ccf");
    {
        CUTTING_SAMPLE_LIBRARY kept;
        // The good library takes the global one's place just for the save; the copy made here then
        // puts the three groups back.
        kept.assign(&CuttingSampleLibrary());
        CuttingSampleLibrary().assign(&good);
        ASSERT_TRUE(CuttingSampleLibrary().save(path.c_str()));
        CuttingSampleLibrary().assign(&kept);
    }
    Bytes file = FileBytes(path);
    const Bytes header{0x56, 0x32, 0x01, 0x00};
    // The record lies somewhere inside the project file, so its place is found by the four bytes
    // it begins with.
    auto at = std::search(file.begin(), file.end(), header.begin(), header.end());
    ASSERT_NE(at, file.end());
    // Offset 8 is the count, lowest byte first, so byte 11 is its highest: one group becomes
    // 0x40000001.
    at[8 + 3] = 0x40;  // the group count
    WriteBytes(path, file);
    const Bytes before = RecordOf(CuttingSampleLibrary());
    EXPECT_FALSE(CuttingSampleLibrary().load(path.c_str()));
    // The load must refuse the record before touching the library, selection and working copy
    // included.
    EXPECT_EQ(RecordOf(CuttingSampleLibrary()), before);
}

// ---- Import ----------------------------------------------------------------------------------

TEST_F(CuttingSamplesTest, KindsAndGemCadNamesFromPaths)
{
    struct Case {
        const char* path;
        int kind;
    };
    // The extension decides, whatever its case; "tsmx" counts as "tsm", and an unknown or missing
    // extension gives 0.
    for (const Case c :
         {Case{"X.TSMX", IMPORT_KIND_TSM}, Case{"a\\b.tsm", IMPORT_KIND_TSM}, Case{"c.Asc", IMPORT_KIND_ASC},
          Case{"d.GVN", IMPORT_KIND_GVN}, Case{"x.txt", 0}, Case{"noext", 0}})
        EXPECT_EQ(ImportKindOfPath(c.path), c.kind) << c.path;
    // The name begins after the last slash or backslash and ends before the extension. In the next
    // path the dot belongs to a folder and must not cut the name.
    EXPECT_EQ(GemCadNameOfPath("C:\\a\\b\\Stone 1.asc"), "Stone 1");
    EXPECT_EQ(GemCadNameOfPath("/a/b.c/Stone"), "Stone");

    std::unique_ptr<POLYHEDRON> cube(vt_test::MakeCube(1.0));
    const std::string asc = folder_.file("Stone 1.asc");
    ASSERT_TRUE(FormatBldfBlock(asc.c_str(), nullptr, cube.get(), 0.5));
    IMPORT_CUTTING_ACTION action(nullptr);
    // The caller owns the model that loadPath returns. The figure passed to the action may be null
    // when only the loading is wanted.
    std::unique_ptr<DIAMOND_PRICE> model(action.loadPath(Stored(asc)));
    ASSERT_NE(model, nullptr);
    EXPECT_NE(dynamic_cast<USERDIAMOND*>(model.get()), nullptr);
    // The cutting takes its name from the file, blank included.
    EXPECT_STREQ(model->cuttingName(), "Stone 1");
    EXPECT_EQ(action.loadPath(Stored(folder_.file("Stone 1.txt"))), nullptr);
}

TEST_F(CuttingSamplesTest, TheStationItemOpensTheImportForTheFigure)
{
    std::unique_ptr<DIAMOND_PRICE> brilliant(MakeDefaultBrilliantModel());
    const std::string tsm = folder_.file("b.tsm");
    ASSERT_TRUE(SaveDiamondObjects(brilliant.get(), tsm.c_str(), nullptr));
    std::ofstream(folder_.file("bad.tsm")) << "no cut";
    BASIS at;
    // A shift other than zero, so that an import which put the figure back at the origin would be
    // noticed.
    at.shift = DEVORU(1, 2, 3);
    DIAMOND_PRICE* first = MakeDefaultBrilliantModel();
    auto* target = new DIAMOND_ENTRY(first, new PLACED_POLYHEDRON(first, at));
    // The reference becomes null when its object is destroyed, so the test can ask whether the
    // figure still exists without following a dangling pointer.
    OBJECT_REF alive(target);

    MENU_ITEM* item = StationItem(target, "Polish Diamond Import...");
    ASSERT_NE(item, nullptr);
    item->click();
    FILE_BROWSER* b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->types.size(), 4u);
    EXPECT_EQ(b->types[0].name, "Diamond files (tsm,asc,gvn)");
    EXPECT_EQ(b->types[0].patterns, "*.tsm;*.asc;*.gvn");
    EXPECT_EQ(b->types[0].extension, "Tsm");
    EXPECT_EQ(b->types[0].number, 15);
    EXPECT_EQ(b->types[1].name, "Tessimor file (*.tsm)");
    EXPECT_EQ(b->types[2].number, 13);
    EXPECT_EQ(b->types[3].extension, "Gvn");
    b->setFolderText(Stored(folder_.path()).c_str());
    b->selectType(-1);

    // A file that gives no cut: the placeholder preview, "None", and OK
    // keeps the browser and the figure.
    Click(b, "bad.tsm");
    EXPECT_STREQ(b->okButton->getText(), "None");
    // The preview is a figure in the same list, found as the one that is not the target. It is
    // held by a reference because closing the browser will destroy it.
    OBJECT_REF preview(nullptr);
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (l->target() != target && IsDiamondEntry(l->target()))
            preview.set(l->target());
    ASSERT_NE(preview.get(), nullptr);
    b->okButton->click();
    EXPECT_TRUE(IsOpen(b));
    // The old model must still be the very same object, not an equal one put in its place.
    EXPECT_EQ(target->model, first);
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"Cutting could not be load from file."});
    // Nor does a file of another kind.
    Click(b, "b.tsm");
    // "b.tsm" was clicked just before, so "None" here shows that the cut of the previous file is
    // dropped and not kept for OK.
    b->choose("x.txt");
    b->notify(BROWSER_SELECTED);
    EXPECT_STREQ(b->okButton->getText(), "None");

    // A cut file goes into the figure where it stands.
    Click(b, "b.tsm");
    EXPECT_STREQ(b->okButton->getText(), "OK");
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    ASSERT_NE(alive.get(), nullptr);
    // The address of the old model is only compared; it may be gone by now.
    EXPECT_NE(target->model, first);
    // The figure and its placed polyhedron point to one model, and the import has to change both.
    // If only one were changed, the figure would draw a stone other than the one it holds.
    EXPECT_EQ(target->placed->polyhedron, target->model);
    EXPECT_EQ(target->placed->placement.shift.y, 2);
    // Closing the browser took the preview figure away.
    EXPECT_EQ(preview.get(), nullptr);
    OBJECT holder;
    // The figure is hung under a local object and deleted through it.
    LinkObjects(&holder, target);
    DeleteObject(&holder);
}

// "Polish Diamond Export..." writes the figure's stone as a GemCad design,
// table up: our reader takes it back to the same stone. A path that cannot
// be written keeps the browser open with the message; without a figure the
// item is disabled.
TEST_F(CuttingSamplesTest, TheStationExportWritesTheFigureAsAGemCadDesign)
{
    MENU_ITEM* none = StationItem(nullptr, "Polish Diamond Export...");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->isEnabled());

    DIAMOND_PRICE* model = MakeDefaultBrilliantModel();
    // The placement is the identity, so the design read back can be compared with the model
    // directly.
    auto* target = new DIAMOND_ENTRY(model, new PLACED_POLYHEDRON(model, BASIS()));
    target->setName("Round");
    MENU_ITEM* item = StationItem(target, "Polish Diamond Export...");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    item->click();
    FILE_BROWSER* b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].name, "GemCad ASCII file (*.asc)");
    EXPECT_EQ(b->types[0].extension, "Asc");
    b->setFolderText(Stored(folder_.path()).c_str());
    b->selectType(0);

    // A folder in the way of the file: the message, and the browser stays.
    std::filesystem::create_directory(folder_.file("taken.asc"));
    b->choose("taken.asc");
    b->accept();
    EXPECT_TRUE(IsOpen(b));
    // The path names a folder, so writing must fail. The target figure and the browser stay
    // usable, and the next attempt runs in the same browser.
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"Bad file name or disk error occured."});

    // The name typed without its extension.
    b->setNameText("Round");
    // The browser adds the extension of the selected type, so "Round" ends up as "Round.asc", the
    // file that is read next.
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    GEMCAD_DESIGN back;
    ASSERT_TRUE(back.read(folder_.file("Round.asc").c_str()));
    ASSERT_FALSE(back.tiers().empty());
    // An elevation of pi/2 is a facet looking straight up, a quarter turn above the horizontal.
    EXPECT_NEAR(back.tiers().front().elevation, std::numbers::pi / 2, 1e-9) << "the table first, facing up";
    std::string why;
    std::unique_ptr<POLYHEDRON> stone(back.makeStone(why));
    // When no stone can be made the result is null and the text gives the reason, which is shown
    // with the failure.
    ASSERT_NE(stone, nullptr) << why;
    const std::unique_ptr<DIAMOND_PRICE> shown(target->model->cloneSelf());
    // The tolerance is a millionth of the volume, so it does not depend on the size of the stone;
    // a text file keeps only rounded numbers.
    EXPECT_NEAR(stone->volume(), shown->volume(), 1e-6 * shown->volume());
    OBJECT holder;
    LinkObjects(&holder, target);
    DeleteObject(&holder);
}

TEST_F(CuttingSamplesTest, LoadSampleTurnsAnUpwardModelWithoutAPreviousOne)
{
    // The same model with its first side facing up, and facing down.
    std::unique_ptr<DIAMOND_PRICE> up(MakeDefaultBrilliantModel());
    std::unique_ptr<DIAMOND_PRICE> down(MakeDefaultBrilliantModel());
    // Brings a side of the wanted direction to index 0, the side that ModelFacesUp goes by. The
    // loop does not stop at the first match, which does no harm: whatever is swapped in later
    // faces the same way.
    for (DIAMOND_PRICE* m : {up.get(), down.get()})
        for (int i = 1; i < m->sideCount; ++i)
            if ((m->sides[i].plane.normal.z > 0) == (m == up.get()))
                std::swap(m->sides[0], m->sides[i]);
    ASSERT_TRUE(ModelFacesUp(up.get()));
    ASSERT_FALSE(ModelFacesUp(down.get()));
    EXPECT_FALSE(ModelFacesUp(nullptr));
    struct Case {
        DIAMOND_PRICE* model;
        DIAMOND_PRICE* previous;
        bool turned;
    };
    LOAD_SAMPLE_ACTION action;
    // The model is turned when it faces another way than the one before it, and without a previous
    // model when it faces up. So up after up stays as it is, and down after up is turned.
    for (const Case c : {Case{up.get(), nullptr, true}, Case{down.get(), nullptr, false},
                         Case{up.get(), up.get(), false}, Case{down.get(), up.get(), true}}) {
        BASIS basis;
        ASSERT_TRUE(action.initialBasis(basis, c.model, c.previous, nullptr));
        // A half turn about the x axis has w = cos 90 = 0 and x = sin 90 = 1. The exact comparison
        // requires these very values, without rounding.
        EXPECT_EQ(basis.spin.w, c.turned ? 0 : 1);
        EXPECT_EQ(basis.spin.x, c.turned ? 1 : 0);
        EXPECT_EQ(basis.scale, 1.0);
    }
    // After a placement the turn comes on top of it.
    BASIS placement;
    placement.shift = DEVORU(0, 0, 5);
    BASIS basis;
    ASSERT_TRUE(action.initialBasis(basis, up.get(), nullptr, &placement));
    // The placement only shifts and has no spin of its own, so the combined spin is the half turn
    // alone.
    EXPECT_EQ(basis.spin.x, 1);
}

// ---- The panel -------------------------------------------------------------------------------

TEST_F(CuttingSamplesTest, OpeningWithAnEmptyLibraryAsksForAFileAndPlacesThePanel)
{
    // No sample list beside the program.
    const vt_test::ScopedProgramDir programDir(folder_.path());
    // A panel closed by an earlier test left its place: the panel opens
    // there; else at the screen's centre.
    const bool remembered = HasPanelPosition(CUTTING_SAMPLE_PANEL_TYPE);
    // Read before the panel opens, because the expected place depends on what was stored until
    // then.
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, CUTTING_SAMPLE_PANEL_TYPE);
    WORKSPACE_ACTION open = FindWorkspaceAction("Cutting sample...");
    ASSERT_NE(open, nullptr);
    open();
    ASSERT_EQ(CuttingSamplePanels().size(), 1u);
    CUTTING_SAMPLE_PANEL* panel = CuttingSamplePanels()[0];
    FILE_BROWSER* b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->types.size(), 1u);
    EXPECT_EQ(b->types[0].number, CUTTING_SAMPLE_LIST_FILTER);
    EXPECT_EQ(b->types[0].extension, "Ccf");
    // The browser is closed so that what follows concerns the panel alone.
    PANEL::destroy(b);

    DesktopWindow* w = panel->getWindow();
    // The stored point is the middle of the top edge, 8 below it, so the left edge is half the
    // width of 336 to its left.
    const int left = remembered ? x - 336 / 2 : 344, top = remembered ? y - 8 : 269;
    EXPECT_EQ(w->left, left);
    // Edges are inclusive: a width of 336 ends at left + 335, and a height of 330 at top + 329.
    EXPECT_EQ(w->right, left + 335);
    EXPECT_EQ(w->top, top);
    EXPECT_EQ(w->bottom, top + 329);
    // Made at 8 and 126, the lists stand beside the splitter the layout
    // placed.
    EXPECT_EQ(panel->groupList->box.left, 8);
    EXPECT_EQ(panel->groupList->box.top, 28);
    EXPECT_EQ(panel->groupList->box.right, panel->splitter->box.left - 1);
    EXPECT_EQ(panel->sampleList->box.left, panel->splitter->box.right + 1);
    EXPECT_EQ(panel->sampleList->box.top, 28);
    // The two name fields share the width left by the margins: (336 - 20) / 2 = 158, so the second
    // begins at 170.
    const int e = (336 - 20) / 2;
    EXPECT_EQ(panel->groupName->textBox->box.left, 8);
    EXPECT_EQ(panel->groupName->textBox->box.top, 330 - 28);
    EXPECT_EQ(panel->sampleName->textBox->box.left, e + 12);
    EXPECT_EQ(panel->sampleName->textBox->box.top, 330 - 28);

    panel->setRect(w->left, w->top, 436, 330);
    panel->relayout();
    SPLITTER* s = panel->splitter;
    // A width of 436 less 8 on either side leaves 420 for the lists. At the starting ratio of one
    // half the middle of the splitter stands at 8 + 210 = 218.
    EXPECT_EQ(s->box.left + (s->width() + 1) / 2, 8 + 210);
    // A drag sets the ratio and the lists' panes.
    s->moveTo(113, 40);
    // The ratio is measured from the left margin: (113 - 8) / 420 = 0.25.
    EXPECT_DOUBLE_EQ(panel->splitRatio, (113.0 - 8) / 420);
    EXPECT_EQ(panel->groupList->box.left, 8);
    EXPECT_EQ(panel->groupList->box.right, s->box.left - 1);
    // The only column fills the list but for 3 pixels, so it has to be set again whenever the
    // splitter moves.
    EXPECT_EQ(panel->groupList->columnWidth(0), panel->groupList->width() - 3);
    EXPECT_EQ(panel->sampleList->box.left, s->box.right + 1);
    // A second open only flashes the panel.
    open();
    EXPECT_EQ(CuttingSamplePanels().size(), 1u);
}

// The sample library the build writes beside the program: an empty
// library takes it as the panel opens, which then asks for no file.
TEST_F(CuttingSamplesTest, OpeningWithAnEmptyLibraryTakesTheShippedSamples)
{
    // Points the program folder to the build's output, where the sample list lies. The former
    // folder comes back when this object goes out of scope, also after a failed ASSERT.
    const vt_test::ScopedProgramDir programDir(VT_BIN_DIR);
    WORKSPACE_ACTION open = FindWorkspaceAction("Cutting sample...");
    ASSERT_NE(open, nullptr);
    open();
    ASSERT_EQ(CuttingSamplePanels().size(), 1u);
    EXPECT_EQ(OpenBrowser(), nullptr) << "a file was asked for";
    CUTTING_SAMPLE_LIBRARY& library = CuttingSampleLibrary();
    ASSERT_EQ(library.count(), 1);
    std::string name;
    ASSERT_TRUE(library.group(0)->getName(name));
    EXPECT_EQ(name, "Built-in cuttings");
    EXPECT_EQ(library.activeIndex(), 0);
    ASSERT_GT(library.group(0)->count(), 1);
    bool brilliant = false;
    for (int i = 0; i < library.group(0)->count(); ++i) {
        // Set to null in each round, so a model found for one sample cannot stand in for the next.
        DIAMOND_PRICE* model = nullptr;
        EXPECT_TRUE(library.group(0)->sample(i)->getModel(model)) << i;
        EXPECT_NE(model, nullptr) << i;
        std::string sample;
        // getName returns false for a sample without a name, and the comparison is then skipped.
        // The name may stand anywhere in the group.
        brilliant = brilliant || (library.group(0)->sample(i)->getName(sample) && sample == "Brilliant");
    }
    EXPECT_TRUE(brilliant);
    EXPECT_EQ(CuttingSamplePanels()[0]->groupList->rowCount(), 1);
}

TEST_F(CuttingSamplesTest, TwoPanelsFollowEachOtherAndNormalModeHasNoListMenus)
{
    FillLibrary();
    // Built directly and not through the workspace action, which would give only one panel: a
    // second call does not open another.
    auto* one = new CUTTING_SAMPLE_PANEL();
    auto* two = new CUTTING_SAMPLE_PANEL();
    RefreshCuttingSamplePanels(nullptr);
    ASSERT_EQ(two->groupList->rowCount(), 3);
    EXPECT_TRUE(two->groupList->rows[0].selected);
    // The click changes the active group in the shared library, and the other panel takes over
    // both the selected row and the list of samples from there.
    one->groupList->clickRow(2, COLUMN_LIST_SELECT);
    EXPECT_EQ(CuttingSampleLibrary().activeIndex(), 2);
    EXPECT_FALSE(two->groupList->rows[0].selected);
    EXPECT_TRUE(two->groupList->rows[2].selected);
    EXPECT_EQ(two->sampleList->rows[0].text, "C1");

    // Normal mode: no menus, fields disabled.
    ShowPopupMenuAtMouse(one->groupList->menuFill, one);
    ShowPopupMenuAtMouse(one->sampleList->menuFill, one);
    // In normal mode the fill functions add nothing, and a menu without items does not open.
    EXPECT_EQ(GetPopupMenuCount(), 0);
    EXPECT_TRUE(one->groupName->isReadOnly());
    EXPECT_TRUE(one->sampleName->isReadOnly());

    // Administrative mode from the system menu; three samples selected.
    MENU* menu = one->openSystemMenu();
    MENU_ITEM* admin = menu->findItem("Switch to administrative mode");
    ASSERT_NE(admin, nullptr);
    admin->click();
    CloseAllPopupMenus();
    EXPECT_TRUE(one->administrative);
    EXPECT_FALSE(one->groupName->isReadOnly());
    for (const char* name : {"C2", "C3"})
        CuttingSampleLibrary().workingCopy()->add(Sample(name));
    // The samples were added to the working copy; only the commit brings them into the stored
    // group. The panels know nothing of this direct change until they are refreshed.
    CuttingSampleLibrary().commit();
    RefreshCuttingSamplePanels(nullptr);
    one->sampleList->clickRow(0, COLUMN_LIST_SELECT);
    EXPECT_EQ(one->sampleName->getValue(), "C1");
    EXPECT_FALSE(one->sampleName->isReadOnly());
    one->sampleList->clickRow(2, COLUMN_LIST_EXTEND);
    // Rows 0 to 2 are selected. A name can be given to one sample only, so the field shows the
    // count and is locked.
    EXPECT_EQ(one->sampleName->getValue(), "3 samples");
    EXPECT_TRUE(one->sampleName->isReadOnly());

    // One selected sample is renamed in the group and its working copy.
    one->sampleList->clickRow(1, COLUMN_LIST_SELECT);
    one->sampleName->setText("Second ");
    // Setting the text alone renames nothing; the callback stands for the end of the input. The
    // trailing blank is removed on the way, so "Second " is stored as "Second".
    one->sampleName->fireCallback();
    std::string name;
    ASSERT_TRUE(CuttingSampleLibrary().activeGroup()->sample(1)->getName(name));
    EXPECT_EQ(name, "Second");
    // The other panel shows the new name without a refresh by the test.
    EXPECT_EQ(two->sampleList->rows[1].text, "Second");

    // Renaming a group trims its blanks and shows in the other panel.
    one->groupName->setText("Cs  ");
    one->groupName->fireCallback();
    EXPECT_EQ(two->groupList->rows[2].text, "Cs");
}

TEST_F(CuttingSamplesTest, AdministrativeCommandsCopyLoadAndRemove)
{
    FillLibrary();
    std::unique_ptr<DIAMOND_PRICE> brilliant(MakeDefaultBrilliantModel());
    ASSERT_TRUE(SaveDiamondObjects(brilliant.get(), folder_.file("b.tsm").c_str(), nullptr));
    auto* panel = new CUTTING_SAMPLE_PANEL();
    panel->setAdministrative(true);
    panel->groupList->clickRow(1, COLUMN_LIST_SELECT);

    MENU* menu = ShowPopupMenuAtMouse(panel->groupList->menuFill, panel);
    ASSERT_NE(menu, nullptr);
    menu->findItem("Copy Group")->click();
    CloseAllPopupMenus();
    // The copy is added after "C" and becomes the active group, so the sample loaded next goes
    // into it and not into "B".
    ASSERT_EQ(panel->groupList->rowCount(), 4);
    EXPECT_EQ(panel->groupList->rows[3].text, "Copy of B");
    EXPECT_TRUE(panel->groupList->rows[3].selected);

    // Load Sample adds the file's cut to the active group.
    menu = ShowPopupMenuAtMouse(panel->sampleList->menuFill, panel);
    ASSERT_NE(menu, nullptr);
    menu->findItem("Load Sample...")->click();
    CloseAllPopupMenus();
    FILE_BROWSER* b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    b->setFolderText(Stored(folder_.path()).c_str());
    Click(b, "b.tsm");
    b->okButton->click();
    EXPECT_FALSE(IsOpen(b));
    // The sample copied with the group and the loaded one, which is added at the end and is
    // therefore found at index 1.
    ASSERT_EQ(CuttingSampleLibrary().activeGroup()->count(), 2);
    DIAMOND_PRICE* model = nullptr;
    EXPECT_TRUE(CuttingSampleLibrary().activeGroup()->sample(1)->getModel(model));
    EXPECT_EQ(panel->sampleList->rowCount(), 2);

    // Removing every group after the confirmation leaves none active.
    for (int i = 0; i < panel->groupList->rowCount(); ++i)
        panel->groupList->clickRow(i, i ? COLUMN_LIST_TOGGLE : COLUMN_LIST_SELECT);
    // The first click above replaces the old selection and the others toggle their rows into it,
    // so all four are selected. This call only puts the question; nothing is removed until its
    // button is clicked.
    panel->confirmRemoveGroups();
    EXPECT_EQ(MessageLines(), std::vector<std::string>{"Do you really want to remove 4 groups ?"});
    MESSAGE_BOX* box = nullptr;
    for (OBJECT* p : panels())
        if (auto* m = dynamic_cast<MESSAGE_BOX*>(p))
            box = m;
    ASSERT_NE(box, nullptr);
    // Button 0 confirms the question.
    box->getButton(0)->click();
    EXPECT_EQ(CuttingSampleLibrary().count(), 0);
    // With the groups gone there is no valid index left, so the selection and the list of samples
    // must be empty too.
    EXPECT_EQ(CuttingSampleLibrary().activeIndex(), -1);
    EXPECT_EQ(panel->sampleList->rowCount(), 0);

    // The export browser proposes the default file name.
    OpenExportCuttingSampleList();
    b = OpenBrowser();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->nameField->getValue(), "Samples.ccf");
}

// With the mouse: the lists follow the splitter when it is dragged and
// when the panel is laid out anew; a panel opened after one was closed
// opens where that one stood.
TEST_F(CuttingSamplesTest, TheListsFollowTheSplitterAndThePanelReopensWhereItWasClosed)
{
    // With groups in the library, opening the panel brings up no file browser that could get in
    // the way of the mouse.
    FillLibrary();
    WORKSPACE_ACTION open = FindWorkspaceAction("Cutting sample...");
    ASSERT_NE(open, nullptr);
    open();
    ASSERT_EQ(CuttingSamplePanels().size(), 1u);
    CUTTING_SAMPLE_PANEL* panel = CuttingSamplePanels()[0];
    SPLITTER* s = panel->splitter;
    // Reads the boxes at the time of each call, so the same checks serve after each step; the text
    // tells which step failed.
    auto follow = [&](const char* when) {
        EXPECT_EQ(panel->groupList->box.left, 8) << when;
        EXPECT_EQ(panel->groupList->box.right, s->box.left - 1) << when;
        EXPECT_EQ(panel->sampleList->box.left, s->box.right + 1) << when;
        EXPECT_EQ(panel->groupList->columnWidth(0), panel->groupList->width() - 3) << when;
    };
    DesktopWindow* w = panel->getWindow();
    panel->setRect(w->left, w->top, 436, 330);
    panel->relayout();
    follow("after a wider layout");

    // Mouse events use screen coordinates while the splitter's box is relative to the window, so
    // the window's corner is added. The middle of the box is sure to hit the splitter.
    const int x = w->left + (s->box.left + s->box.right) / 2;
    const int y = w->top + (s->box.top + s->box.bottom) / 2;
    Send(desktop_test::Mouse(x, y, desktop_test::kLeftPress));
    Send(desktop_test::Mouse(x - 30, y, desktop_test::kLeftHeld));
    Send(desktop_test::Mouse(x - 60, y, desktop_test::kLeftHeld));
    Send(desktop_test::Mouse(x - 60, y, desktop_test::kLeftRelease));
    // The middle is halved in whole numbers, so it may be off by one pixel.
    EXPECT_NEAR(w->left + (s->box.left + s->box.right) / 2, x - 60, 1) << "the splitter went with the mouse";
    follow("after a drag");
    // A layout must take the ratio from the drag and not return to one half.
    const double ratio = panel->splitRatio;
    panel->relayout();
    EXPECT_DOUBLE_EQ(panel->splitRatio, ratio) << "a layout keeps the ratio";
    follow("after the layout");

    // Moved, closed and opened again.
    panel->setRect(100, 120, 336, 330);
    PANEL::destroy(panel);
    open();
    ASSERT_EQ(CuttingSamplePanels().size(), 1u);
    // The panel, its window and its splitter went with the first panel, so the window is fetched
    // anew. The stored point leads back to 268 - 168 = 100 and 128 - 8 = 120.
    const DesktopWindow* again = CuttingSamplePanels()[0]->getWindow();
    EXPECT_EQ(again->left, 100);
    EXPECT_EQ(again->top, 120);
}

}  // namespace cutting_samples_test
