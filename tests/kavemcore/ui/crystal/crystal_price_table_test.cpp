// The crystal price table: its built-in layout, the lines of a price file,
// the shared file with its users and menu, the nearest code, the price
// settings file and the `loadPriceList` list.

#include "FigurePanelsSupport.h"

#include "glue_vc/Print.h"
#include "mainlib/Console.h"
#include "ui/crystal/CrystalPriceTable.h"
#include "ui/toolkit/Menu.h"
#include "ui/diamond/PriceLists.h"

#include "FreshProcess.h"
#include "PrintCapture.h"
#include "TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

namespace crystal_price_table_test {

std::string WriteText(const std::string& name, const std::string& text)
{
    const std::string path = screen_test::TestFile(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Index of a name among a node's names.
int IndexOf(const PRICE_TABLE_NODE* node, const char* name)
{
    for (int i = 0; i < node->names.count; ++i)
        if (std::string(node->names.names[i]) == name)
            return i;
    return -1;
}

// The leaf named by the four names; null when one is not there.
PRICE_ENTRY* Leaf(PRICE_TABLE_NODE* table, const char* form, const char* group, const char* colour, const char* size)
{
    PRICE_TABLE_NODE* node = table;
    for (const char* name : {form, group, colour, size}) {
        const int i = node ? IndexOf(node, name) : -1;
        node = i >= 0 ? node->child(i) : nullptr;
    }
    return static_cast<PRICE_ENTRY*>(node);
}

class CrystalPrices : public ::testing::Test {
protected:
    void SetUp() override { table_ = ReadPriceTable(nullptr, 1); }
    void TearDown() override { FreePriceTable(table_); }
    PRICE_TABLE_NODE* table_;
};

TEST_F(CrystalPrices, TheBuiltInLayoutHasItsFormsListsAndAttributes)
{
    ASSERT_EQ(23, table_->childCount());
    EXPECT_EQ(0, IndexOf(table_, "ST"));
    EXPECT_EQ(22, IndexOf(table_, "COATED Z"));
    struct Shape {
        const char* form;
        int groups;
        int colours;  // under the first group
        int attribute;
    };
    for (const Shape& s : {Shape{"ST", 5, 11, 2}, Shape{"SH", 5, 10, 2}, Shape{"FL", 4, 8, 2}, Shape{"MBFL", 2, 3, 3},
                           Shape{"CLFL", 1, 3, 2}, Shape{"REJ", 2, 7, 3}, Shape{"CUBES", 1, 1, 4},
                           Shape{"DKBRNST", 3, 1, 5}, Shape{"BRNREJ", 3, 1, 3}, Shape{"COATED REJ", 1, 1, 6}}) {
        SCOPED_TRACE(s.form);
        PRICE_TABLE_NODE* form = table_->child(IndexOf(table_, s.form));
        ASSERT_NE(nullptr, form);
        EXPECT_EQ(s.groups, form->childCount());
        ASSERT_EQ(s.colours, form->child(0)->childCount());
        auto* colour = static_cast<PRICE_GROUP_NODE*>(form->child(0)->child(0));
        EXPECT_EQ(s.attribute, colour->attribute);
        ASSERT_EQ(10, colour->childCount());
        EXPECT_STREQ("10 GR", colour->names.names[8]);
    }
    // ST: 10 colours under "BLK", and "COATED" of the first four has 1.
    PRICE_TABLE_NODE* st = table_->child(0);
    EXPECT_EQ(10, st->child(4)->childCount());
    EXPECT_EQ(1, static_cast<PRICE_GROUP_NODE*>(st->child(3)->child(10))->attribute);
    // BRNREJ: "5/6C" under the empty name, seven colours under "1" and "2".
    PRICE_TABLE_NODE* brnrej = table_->child(IndexOf(table_, "BRNREJ"));
    EXPECT_EQ(7, brnrej->child(1)->childCount());
    EXPECT_EQ(7, brnrej->child(2)->childCount());
}

TEST_F(CrystalPrices, LinesSetTheLeafTheyNameAndOthersChangeNothing)
{
    struct Case {
        const char* line;
        bool sets;
        std::array<const char*, 4> leaf;
    };
    const Case cases[] = {
        {"117 250.5 ST TOP 2C 8 CT", true, {"ST", "TOP", "2C", "8 CT"}},
        {"118 10 CLFL 1C 9 CT", true, {"CLFL", "", "1C", "9 CT"}},  // level 2 E0 left out
        {"119 11 CLFL - 2C 9 CT", true, {"CLFL", "", "2C", "9 CT"}},
        {"120 12 BLKCLIV/MB 4 CP 10 GR", true, {"BLKCLIV/MB", "4", "CP", "10 GR"}},
        {"121 13 ST - SPEC - COATED 3 CT", true, {"ST", "SPEC", "COATED", "3 CT"}},
        {"122 14 BRNREJ 1 1/2BLK BRN 5 CT", true, {"BRNREJ", "1", "1/2BLK BRN", "5 CT"}},
        {"123 15 BRNREJ 5/6C 8 GR", true, {"BRNREJ", "", "5/6C", "8 GR"}},
        {"124 16 CUBES 4 CT", true, {"CUBES", "", "", "4 CT"}},
        {"125 17 xx ST yy TOP 2C 7 CT", true, {"ST", "TOP", "2C", "7 CT"}},  // words before the names
        {"126 18 ST TOP X 2C 8 CT", false, {}},                              // a word before level 3
        {"127 19 ST TOP 2C", false, {}},                                     // no size class
        {"128 20 ZZ TOP 2C 8 CT", false, {}},                                // no form
        {"ST TOP 2C 8 CT", false, {}},                                       // no code
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ReadPriceTable(nullptr, 1);
        EXPECT_EQ(c.sets, ApplyPriceLine(table_, c.line));
        if (!c.sets)
            continue;
        PRICE_ENTRY* leaf = Leaf(table_, c.leaf[0], c.leaf[1], c.leaf[2], c.leaf[3]);
        ASSERT_NE(nullptr, leaf);
        EXPECT_EQ(std::atoi(c.line), leaf->code);
    }
    ReadPriceTable(nullptr, 1);
    ASSERT_TRUE(ApplyPriceLine(table_, "117 250.5 ST TOP 2C 8 CT"));
    PRICE_ENTRY* leaf = PriceEntryAt(table_, 0, 0, 2, 2);
    ASSERT_NE(nullptr, leaf);
    EXPECT_EQ(117, leaf->code);
    EXPECT_FLOAT_EQ(250.5f, leaf->price);
    // A failing line leaves every leaf as it was.
    int set = 0;
    ApplyPriceLine(table_, "126 18 ST TOP X 2C 8 CT");
    for (int f = 0; f < table_->childCount(); ++f)
        for (int g = 0; g < table_->child(f)->childCount(); ++g)
            for (int c = 0; c < table_->child(f)->child(g)->childCount(); ++c)
                for (int s = 0; s < 10; ++s)
                    set += PriceEntryAt(table_, f, g, c, s)->code != 0;
    EXPECT_EQ(1, set);
}

TEST_F(CrystalPrices, AFileReadTwiceWithResetGivesTheSameTableAndASecondWithoutResetKeepsTheRest)
{
    const std::string first = WriteText("first.txt",
                                        "117 250.5 ST TOP 2C 8 CT\r\n\r\n118 10 CLFL 1C 9 CT\r\n"
                                        "junk line\n130 5 SH DK 4C 10 CT");
    const std::string second = WriteText("second.txt", "117 99 ST TOP 2C 8 CT\n");
    ReadPriceTable(first.c_str(), 1);
    EXPECT_EQ(118, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);
    EXPECT_EQ(130, Leaf(table_, "SH", "DK", "4C", "10 CT")->code);  // last line without its end
    ReadPriceTable(first.c_str(), 1);
    EXPECT_FLOAT_EQ(250.5f, Leaf(table_, "ST", "TOP", "2C", "8 CT")->price);
    EXPECT_EQ(118, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);

    EXPECT_EQ(table_, ReadPriceTable(second.c_str(), 0));
    EXPECT_FLOAT_EQ(99.f, Leaf(table_, "ST", "TOP", "2C", "8 CT")->price);
    EXPECT_EQ(118, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);
    // A missing file with reset: zeroed, nothing else.
    ReadPriceTable(screen_test::TestFile("missing.txt").c_str(), 1);
    EXPECT_EQ(0, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);
}

TEST_F(CrystalPrices, TheTreeLoadsLabelByLabelAndRefusesOverlongLines)
{
    // COATED of ST: grade 1 under TOP, SPT, SPEC and DK, none under BLK.
    PRICE_TABLE_NODE* st = table_->child(0);
    for (int q = 0; q < 4; ++q) {
        ASSERT_EQ(10, IndexOf(st->child(q), "COATED"));
        EXPECT_EQ(1, static_cast<PRICE_GROUP_NODE*>(st->child(q)->child(10))->attribute);
        EXPECT_EQ(2, static_cast<PRICE_GROUP_NODE*>(st->child(q)->child(9))->attribute);
    }
    EXPECT_EQ(-1, IndexOf(st->child(4), "COATED"));
    EXPECT_EQ(st, st->child(2)->parent);

    // The cursor: a one-label list ends at once and stays at 0.
    LABEL_CURSOR one{&st->child(0)->child(0)->names, 0};
    EXPECT_STREQ("10 CT", one.first());
    EXPECT_STREQ("9 CT", one.next());
    const char* const single[] = {"4"};
    LABEL_CURSOR alone{nullptr, 0};
    const LABEL_LIST list{single, 1};
    alone.list = &list;
    EXPECT_STREQ("4", alone.first());
    EXPECT_EQ(nullptr, alone.next());
    EXPECT_EQ(0, alone.index);
    alone.index = 5;
    EXPECT_EQ(nullptr, alone.label());

    // New labels replace the children, each made by the factory.
    PRICE_TABLE_NODE node(nullptr, PRICE_NAME_LIST{});
    node.setLabels(st->names);
    node.setLabels(list, [](PRICE_TABLE_NODE* parent) -> PRICE_TABLE_NODE* { return new PRICE_ENTRY(parent); });
    ASSERT_EQ(1, node.childCount());
    EXPECT_EQ(&node, node.child(0)->parent);
    EXPECT_NE(nullptr, dynamic_cast<PRICE_ENTRY*>(node.child(0)));

    // An empty first line, an overlong line (its tail would read as a
    // line of its own), then a line that applies.
    const std::string tail = "131 77 ST TOP 2C 9 CT";
    const std::string path =
        WriteText("long.txt", "\n117 5 ST TOP 2C 8 CT " + std::string(60, ' ') + tail + "\n118 10 CLFL 1C 9 CT\n");
    PRINT_FUNCTION saved = GetErrorPrintFunction();
    SetErrorPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    EXPECT_EQ(table_, LoadPriceTree(path.c_str(), 1));
    SetErrorPrintFunction(saved);
    EXPECT_NE(std::string::npos, vt_test::CapturedPrint().find("line 2: longer than 79 characters"))
        << vt_test::CapturedPrint();
    EXPECT_EQ(0, Leaf(table_, "ST", "TOP", "2C", "8 CT")->code);
    EXPECT_EQ(0, Leaf(table_, "ST", "TOP", "2C", "9 CT")->code);
    EXPECT_EQ(118, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);
    EXPECT_FALSE(ApplyPriceLine(table_, ("117 5 ST TOP 2C 8 CT " + std::string(70, ' ')).c_str()));

    // Twice with reset is once; a missing file still answers the tree.
    Leaf(table_, "SH", "DK", "4C", "10 CT")->code = 5;
    LoadPriceTree(path.c_str(), 1);
    EXPECT_EQ(0, Leaf(table_, "SH", "DK", "4C", "10 CT")->code);
    EXPECT_EQ(118, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);
    EXPECT_EQ(table_, LoadPriceTree(screen_test::TestFile("none.txt").c_str(), 0));
    EXPECT_EQ(118, Leaf(table_, "CLFL", "", "1C", "9 CT")->code);
}

TEST_F(CrystalPrices, TheNearestCodeIsTheFirstOfEquallyNearLeaves)
{
    int at[4] = {-1, -1, -1, -1};
    // Every leaf is 0: nearer than 10000 to 117, the first leaf wins.
    ASSERT_TRUE(FindNearestPriceEntry(at, table_, 117));
    EXPECT_EQ((std::array<int, 4>{0, 0, 0, 0}), (std::array<int, 4>{at[0], at[1], at[2], at[3]}));
    ASSERT_TRUE(ApplyPriceLine(table_, "117 250.5 ST TOP 2C 8 CT"));
    ASSERT_TRUE(FindNearestPriceEntry(at, table_, 117));
    EXPECT_EQ((std::array<int, 4>{0, 0, 2, 2}), (std::array<int, 4>{at[0], at[1], at[2], at[3]}));

    // All leaves far off: two at equal distance, the first in table order.
    ReadPriceTable(nullptr, 1);
    for (int f = 0; f < table_->childCount(); ++f)
        for (int g = 0; g < table_->child(f)->childCount(); ++g)
            for (int c = 0; c < table_->child(f)->child(g)->childCount(); ++c)
                for (int s = 0; s < 10; ++s)
                    PriceEntryAt(table_, f, g, c, s)->code = 50000;
    EXPECT_FALSE(FindNearestPriceEntry(at, table_, 117));
    ASSERT_TRUE(ApplyPriceLine(table_, "9000 1 FL SPT 3C 5 CT"));
    ASSERT_TRUE(ApplyPriceLine(table_, "9000 1 SH TOP 1C 5 CT"));
    ASSERT_TRUE(ApplyPriceLine(table_, "9010 1 ST TOP 1C 5 CT"));
    ASSERT_TRUE(FindNearestPriceEntry(at, table_, 9004));
    EXPECT_EQ((std::array<int, 4>{1, 0, 1, 5}), (std::array<int, 4>{at[0], at[1], at[2], at[3]}));
}

// The crystal price list names are read once per process: each case runs
// in a fresh process of its own (a forked child would hold the names an
// earlier test loaded).
void ExpectCrystalFiles(const std::string& ini, std::vector<std::string> expected)
{
    VT_EXPECT_IN_FRESH_PROCESS({
        LoadCrystalPriceListNames(ini.c_str());
        LoadCrystalPriceListNames(nullptr);  // a second call changes nothing
        std::vector<std::string> files;
        for (int i = 1; CrystalPriceListFile(i); ++i)
            files.emplace_back(CrystalPriceListFile(i));
        EXPECT_EQ(files, expected);
        EXPECT_EQ(CrystalPriceListFile(0), nullptr);
    });
}

TEST(CrystalPriceSettings, TheSettingsFileListsItsFilesWithOrWithoutCrLfElseTableTxt)
{
    ExpectCrystalFiles(WriteText("crlf.ini",
                                 "CrystalPriceList=a.txt\r\nDiamondPriceList=p.txt\r\n"
                                 "crystalpricelist=b.txt\r\n"),
                       {"a.txt", "b.txt"});
    ExpectCrystalFiles(WriteText("lf.ini", "CrystalPriceList=a.txt\nCrystalPriceList=b.txt"), {"a.txt", "b.txt"});
    ExpectCrystalFiles(WriteText("none.ini", "DiamondPriceList=p.txt\n"), {"TABLE.TXT"});
    ExpectCrystalFiles(screen_test::TestFile("absent.ini"), {"TABLE.TXT"});
}

int gHeard = 0;
void* gHeardKey = nullptr;
void Heard(void* key)
{
    ++gHeard;
    gHeardKey = key;
}

using PriceMenu = figure_panels::PanelTest;

TEST_F(PriceMenu, TheSharedFileReadsForItsUsersAndTheMenuSwitchesItAndTellsTheListeners)
{
    const std::string table = WriteText("TABLE.TXT", "117 250.5 ST TOP 2C 8 CT\n");
    const std::string other = WriteText("other.txt", "5 1 ST TOP 2C 8 CT\n");
    // The only test of this process that loads the settings' list.
    LoadCrystalPriceListNames(
        WriteText("PRICE.INI", "CrystalPriceList=" + table + "\nCrystalPriceList=" + other + "\n").c_str());
    SHARED_FILE& shared = SharedPriceFile();
    EXPECT_EQ(nullptr, shared.table());  // no user yet: nothing read
    int a = 0, b = 0;
    shared.acquire(&a);  // the first file of the list
    shared.acquire(&b);
    ASSERT_NE(nullptr, shared.table());
    EXPECT_STREQ(table.c_str(), shared.path());
    EXPECT_EQ(117, PriceEntryAt(shared.table(), 0, 0, 2, 2)->code);

    RegisterNamedItem(&a, &Heard);
    auto choose = [](const std::string& text) {
        MENU* menu = ShowPopupMenu([](MENU* m, void*) { FillPriceListMenu(m); }, nullptr, 100, 100);
        ASSERT_NE(nullptr, menu);
        MENU_ITEM* item = menu->findItem(text.c_str());
        ASSERT_NE(nullptr, item);
        ASSERT_NE(nullptr, item->tipText);
        item->click();
    };
    choose(other);
    EXPECT_EQ(5, PriceEntryAt(shared.table(), 0, 0, 2, 2)->code);
    EXPECT_EQ(1, gHeard);
    EXPECT_EQ(&a, gHeardKey);
    // The current file again: no new read, the listeners still told.
    PriceEntryAt(shared.table(), 0, 0, 2, 2)->code = 1;
    choose(other);
    EXPECT_EQ(1, PriceEntryAt(shared.table(), 0, 0, 2, 2)->code);
    EXPECT_EQ(2, gHeard);
    UnregisterNamedItem(&a);
    choose(table);
    EXPECT_EQ(117, PriceEntryAt(shared.table(), 0, 0, 2, 2)->code);
    EXPECT_EQ(2, gHeard);

    shared.release(&a);
    EXPECT_NE(nullptr, shared.table());
    shared.release(&b);
    EXPECT_EQ(nullptr, shared.table());
    EXPECT_EQ(0, shared.users());
    // Without users a new file is only kept.
    shared.setFile(other.c_str());
    EXPECT_EQ(nullptr, shared.table());
    EXPECT_STREQ(other.c_str(), shared.path());
    // Forgotten, the next first user takes the list's first file again, and
    // that one is forgotten with its last user.
    shared.forgetFile();
    EXPECT_EQ(nullptr, shared.path());
    shared.acquire(&a);
    EXPECT_STREQ(table.c_str(), shared.path());
    shared.release(&a);
    EXPECT_EQ(nullptr, shared.path());
}

TEST(LoadPriceList, TheCommandAppendsItsFileAndNameTheNameDefaultingToTheFile)
{
    const CONSOLE_COMMAND* command = FindConsoleCommand("loadPriceList");
    ASSERT_NE(nullptr, command);
    ASSERT_NE(nullptr, command->handler);
    vt_test::TempFolder dir;
    const std::string rough = dir.write("rough.txt", "notes first\n117 250.5 ST TOP 2C 8 CT\n");
    const std::string plain = dir.write("plain.txt", "118 10 CLFL 1C 9 CT\r\n");
    RunCommandLine(("loadPriceList " + rough + " \"Rough prices\"").c_str(), 0);
    RunCommandLine(("loadPriceList " + plain).c_str(), 0);
    RunCommandLine("loadPriceList", 0);  // too few words: nothing
    // A file that is not there is not listed.
    RunCommandLine(("loadPriceList " + dir.file("missing.txt")).c_str(), 0);
    // Nor is a text without one price line, nor a file that is no text;
    // each says why in one line.
    const std::string words = dir.write("words.txt", "1 R 100\n2 P 200\n");
    const std::string bytes = dir.write("bytes.bin", std::string("117 250.5 ST TOP 2C 8 CT\n\0\x01", 27));
    const PRINT_FUNCTION saved = GetPrintFunction();
    SetPrintFunction(&vt_test::CapturePrint);
    for (const std::string& refused : {words, bytes}) {
        vt_test::CapturedPrint().clear();
        RunCommandLine(("loadPriceList " + refused).c_str(), 0);
        const std::string printed = vt_test::CapturedPrint();
        EXPECT_EQ(printed.rfind("loadPriceList: cannot read " + refused + ": ", 0), 0u) << printed;
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
    SetPrintFunction(saved);
    ASSERT_EQ(2, LoadedPriceListCount());
    EXPECT_EQ(rough, LoadedPriceListFile(0));
    EXPECT_STREQ("Rough prices", LoadedPriceListName(0));
    EXPECT_EQ(plain, LoadedPriceListName(1));
    EXPECT_EQ(nullptr, LoadedPriceListName(2));
    EXPECT_EQ(nullptr, LoadedPriceListFile(-1));

    // SetPriceList names a loaded list: its file becomes the crystal price
    // file, read for the file's users.
    SHARED_FILE& shared = SharedPriceFile();
    int user = 0;
    shared.acquire(&user);
    RunCommandLine("SetPriceList \"Rough prices\"", 0);
    EXPECT_STREQ(rough.c_str(), shared.path());
    ASSERT_NE(nullptr, shared.table());
    EXPECT_EQ(117, PriceEntryAt(shared.table(), 0, 0, 2, 2)->code);
    RunCommandLine(("SetPriceList " + plain).c_str(), 0);
    EXPECT_STREQ(plain.c_str(), shared.path());
    shared.release(&user);
    shared.forgetFile();  // as the other tests of the process find it
}

// A price that is no number, is below zero or past what a float holds
// leaves its leaf as it was, and a price file tells the line.
TEST_F(CrystalPrices, PricesThatAreNoPriceAreRefusedWithTheirLine)
{
    for (const char* line : {"129 1e39 ST TOP 2C 8 CT", "130 nan ST TOP 2C 8 CT", "131 -5 ST TOP 2C 8 CT",
                             "132 ST TOP 2C 8 CT"}) {
        SCOPED_TRACE(line);
        ReadPriceTable(nullptr, 1);
        std::string refused;
        EXPECT_FALSE(ApplyPriceLine(table_, line, &refused));
        EXPECT_NE(refused.find("is no price"), std::string::npos) << refused;
        EXPECT_EQ(0, PriceEntryAt(table_, 0, 0, 2, 2)->code);
        EXPECT_EQ(0.0f, PriceEntryAt(table_, 0, 0, 2, 2)->price);
    }
    std::string refused;
    EXPECT_TRUE(ApplyPriceLine(table_, "133 0 ST TOP 2C 8 CT", &refused));
    EXPECT_EQ("", refused);

    const std::string file = WriteText("bad-prices.txt", "117 250.5 ST TOP 2C 8 CT\n118 1e39 ST TOP 2C 9 CT\n");
    const PRINT_FUNCTION saved = GetErrorPrintFunction();
    SetErrorPrintFunction(&vt_test::CapturePrint);
    vt_test::CapturedPrint().clear();
    ReadPriceTable(file.c_str(), 1);
    SetErrorPrintFunction(saved);
    EXPECT_EQ(vt_test::CapturedPrint(),
              file + ", line 2: the price 1e39 is no price from 0 to " +
                  std::to_string(std::numeric_limits<float>::max()) + ", skipped\n");
    EXPECT_EQ(117, PriceEntryAt(table_, 0, 0, 2, 2)->code);
}

}  // namespace crystal_price_table_test
