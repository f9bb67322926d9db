// Cuttings from ini files that name a GemCad design, the console command,
// the start-up's folder import and the file browser's GemCad import.

#include "CuttingTestSupport.h"

#include "../../common/TempFolder.h"
#include "Diamond/CuttingFigures.h"
#include "Diamond/ImportedCut.h"
#include "Diamond/IniCuttings.h"
#include "Diamond/UserDiamond/UserDiamond.h"
#include "mainlib/Console.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "mainlib/ModuleCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cuttest;

namespace {

// A small crown-and-pavilion design.
const char* const kDesign = "GemCad 5.0\ng 96 0\nH heart\na 0 0.6 0 n T\na 40 0.9 0 12 24 36 48 60 72 84\n"
                            "a 90 1 6 18 30 42 54 66 78 90\na -42 1 0 24 48 72\n";

// Each test writes its designs and ini files into a folder of its own and then looks at what the
// import left in the registry.
class IniCuttingTest : public RegistryTest {
protected:
    // The registry entries after the test's start, as (name, title, module, flags).
    struct Entry {
        // Strings are copied, so a snapshot does not depend on the registry entries staying alive.
        // The defaulted comparison lets a test check a whole entry at once.
        std::string name, title, module;
        int flags;
        bool operator==(const Entry&) const = default;
    };
    // The registry may hold null names. They become empty strings here, because building a
    // std::string from a null pointer is undefined.
    std::vector<Entry> entries() const
    {
        std::vector<Entry> out;
        for (int i = 0; i < CuttingRegistrySize(); ++i) {
            const CUTTING_REGISTRATION* e = CuttingRegistryEntry(i);
            out.push_back({e->name ? e->name : "", e->title ? e->title : "", e->module ? e->module : "", e->flags});
        }
        return out;
    }
    // The user diamond behind entry i.
    USERDIAMOND* stoneOf(int i) const
    {
        auto* cut = dynamic_cast<IMPORTED_CUT*>(CuttingRegistryEntry(i)->model);
        return cut ? dynamic_cast<USERDIAMOND*>(cut->prototype()) : nullptr;
    }
    vt_test::TempFolder dir_;
};

TEST_F(IniCuttingTest, SourceFileBesideTheIniAndTheNames)
{
    const std::string design = dir_.write("Cuts/heart.asc", kDesign);
    const std::string ini =
        dir_.write("Cuts/heart.ini", "[FileNames]\nSourceFile=heart.asc\n[General]\nCuttingName=Heart shape\n"
                                     "ShortName=HeartS\n");
    ImportIniCutting(ini.c_str());
    // The relative SourceFile is resolved against the folder of the ini file, not the working
    // directory.
    ASSERT_EQ(CuttingRegistrySize(), 1);
    // Shown as the cutting's module: with the system's separator throughout.
    const std::string module = dir_.file("Cuts") + "/heart.asc";
    // ShortName becomes the entry's name and CuttingName its title, which is also what the model
    // answers as its cutting name.
    EXPECT_EQ(entries()[0], (Entry{"HeartS", "Heart shape", module, CUTTING_SHARED_ID}));
    DIAMOND_PRICE* model = CuttingRegistryEntry(0)->model;
    EXPECT_STREQ(model->cuttingName(), "Heart shape");
    EXPECT_EQ(*model->cuttingGuid(), UserCuttingClassGuid);
    USERDIAMOND* stone = stoneOf(0);
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(stone->isAdjustable());
    // The text of the design's "H heart" line, which shows that the design file itself was parsed
    // and not just named.
    EXPECT_EQ(stone->stone().design.headings()[0], "heart");
}

TEST_F(IniCuttingTest, NamesDefault)
{
    // The first ini gives neither name, so both become "Diamond". The second has an empty
    // ShortName, which counts as absent and takes the CuttingName "Only".
    dir_.write("heart.asc", kDesign);
    ImportIniCutting(dir_.write("a.ini", "[FileNames]\nSourceFile=heart.asc\n").c_str());
    ImportIniCutting(dir_.write("b.ini", "[FileNames]\nSourceFile=heart.asc\n[General]\nCuttingName=Only\n"
                                         "ShortName=\n").c_str());
    const auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "Diamond");
    EXPECT_EQ(all[0].title, "Diamond");
    EXPECT_EQ(all[1].name, "Only");
    EXPECT_EQ(all[1].title, "Only");
    // Two files naming one design: two entries under one cutting id.
    EXPECT_EQ(*CuttingRegistryEntry(0)->model->cuttingGuid(), *CuttingRegistryEntry(1)->model->cuttingGuid());
}

TEST_F(IniCuttingTest, FixedCutDecidesWhetherTheStoneIsAdjustable)
{
    dir_.write("heart.asc", kDesign);
    struct Case {
        const char* line;
        bool adjustable;
    };
    // Only the value 1 fixes the stone here; a missing line, 0 and the non-numeric "yes" all leave
    // it adjustable.
    const Case cases[] = {{"FixedCut=1\n", false}, {"FixedCut=0\n", true}, {"", true}, {"FixedCut=yes\n", true}};
    for (const Case& c : cases) {
        // Empties the registry so that entry 0 is the cutting of this pass and not of the one
        // before.
        DestroyAllCuttings();
        const std::string ini =
            dir_.write("f.ini", std::string("[FileNames]\nSourceFile=heart.asc\n[General]\n") + c.line);
        ImportIniCutting(ini.c_str());
        ASSERT_EQ(CuttingRegistrySize(), 1) << c.line;
        ASSERT_NE(stoneOf(0), nullptr);
        EXPECT_EQ(stoneOf(0)->isAdjustable(), c.adjustable) << c.line;
    }
}

TEST_F(IniCuttingTest, FailuresRegisterNothing)
{
    // This file exists and can be opened, so the last case below fails on its content, unlike the
    // case of the missing file.
    dir_.write("old.asc", "GemCad 3.5\na 0 1 0\n");
    // In order: no source key, an empty source, a source that does not exist, and a design with a
    // 3.5 header.
    const char* inis[] = {
        "[General]\nCuttingName=No source\n",
        "[FileNames]\nSourceFile=\n",
        "[FileNames]\nSourceFile=missing.asc\n",
        "[FileNames]\nSourceFile=old.asc\n",
    };
    for (const char* text : inis) {
        ImportIniCutting(dir_.write("x.ini", text).c_str());
        EXPECT_EQ(CuttingRegistrySize(), 0) << text;
    }
    // Neither a missing ini file nor a null path may register something or end the program.
    ImportIniCutting(dir_.file("missing.ini").c_str());
    ImportIniCutting(nullptr);
    // A source name longer than the path buffer counts as missing.
    ImportIniCutting(dir_.write("long.ini", "[FileNames]\nSourceFile=" + std::string(1100, 'a') + ".asc\n").c_str());
    EXPECT_EQ(CuttingRegistrySize(), 0);
}

// A design that is no whole stone registers nothing and says why in one
// line, through the command, the start-up import and the file browser.
TEST_F(IniCuttingTest, ADesignThatIsNoStoneIsRefusedWithItsReason)
{
    // The first two designs put "nan" and "inf" on their fourth line, words that the C library's
    // number parsing accepts, so the reader has to refuse non-finite values itself. The third is
    // well formed but has just a table and eight crown facets; with nothing below, the planes
    // enclose no solid.
    const struct {
        const char* design;
        const char* why;
    } cases[] = {
        {"GemCad 5.0\ng 96 0\na 0 0.6 0\na nan 0.9 0 12 24\na 90 1 6 18 30\n",
         "its reading stopped at line 4: a tier without its angle, distance and a facet"},
        {"GemCad 5.0\ng 96 0\na 0 0.6 0\na 40 inf 0 12 24\na 90 1 6 18 30\n",
         "its reading stopped at line 4: a tier without its angle, distance and a facet"},
        {"GemCad 5.0\ng 96 0\nH heart\na 0 0.6 0 n T\na 40 0.9 0 12 24 36 48 60 72 84\n",
         "its facets do not close a stone"},
    };
    char command[] = "LoadINICutting";
    for (const auto& c : cases) {
        const std::string design = dir_.write("bad.asc", c.design);
        // Not const, because the command takes its arguments as char* and is given this string's
        // own buffer.
        std::string ini = dir_.write("bad.ini", "[FileNames]\nSourceFile=bad.asc\n");
        char* argv[] = {command, ini.data()};
        // Captures the console. Each check below compares text() with one message alone, so a call
        // has to return just what was printed since the call before.
        cuttest::Printed printed;
        // The command returns 0 even when loading fails; the printed line is the sole sign of the
        // failure.
        EXPECT_EQ(LoadIniCuttingCommand(2, argv), 0);
        EXPECT_EQ(printed.text(), "Error: cannot load cutting '" + ini + "': its design '" + design + "': " + c.why +
                                      ".\n");
        // The start-up import must give the very same line as the command, once.
        ImportIniCutting(ini.c_str());
        EXPECT_EQ(printed.text(), "Error: cannot load cutting '" + ini + "': its design '" + design + "': " + c.why +
                                      ".\n");
        // The file browser reports a warning with the same reason but without the paths, and the
        // false result tells it that nothing was imported.
        EXPECT_FALSE(AcceptGemCadImport(design.c_str()));
        EXPECT_EQ(printed.text(), std::string("Warning ! Cannot import cutting from file: ") + c.why + ".\n");
        EXPECT_EQ(CuttingRegistrySize(), 0) << c.design;
    }
}

TEST_F(IniCuttingTest, AbsoluteSourceStandsAsItIs)
{
    // The design lies in a sibling folder of the ini file, so joining the two paths would miss it.
    // The module then shows the path exactly as written in the ini.
    const std::string design = dir_.write("designs/heart.asc", kDesign);
    ImportIniCutting(dir_.write("cuts/abs.ini", "[FileNames]\nSourceFile=" + design + "\n").c_str());
    ASSERT_EQ(CuttingRegistrySize(), 1);
    EXPECT_EQ(entries()[0].module, design);
    // A drive letter names nothing here.
    ImportIniCutting(dir_.write("cuts/drive.ini", "[FileNames]\nSourceFile=D:\\x.asc\n").c_str());
    // Still 1, the entry of the absolute path above.
    EXPECT_EQ(CuttingRegistrySize(), 1);
}

TEST_F(IniCuttingTest, CommandTakesANameBesideTheScriptOnTop)
{
    dir_.write("scripts/heart.asc", kDesign);
    dir_.write("scripts/heart.ini", "[FileNames]\nSourceFile=heart.asc\n[General]\nCuttingName=Scripted\n");
    // The path pushed is that of a script file, which need not exist; its folder is where the
    // command looks for the bare name "heart.ini".
    PushScriptPath((dir_.file("scripts") + "/run.bat").c_str());
    char command[] = "LoadINICutting";
    char file[] = "heart.ini";
    char* argv[] = {command, file};
    EXPECT_EQ(LoadIniCuttingCommand(2, argv), 0);
    // The script stack is shared by the process, so the entry is taken off again before the
    // checks; an ASSERT that fails leaves the test at once.
    PopScriptPath();
    ASSERT_EQ(CuttingRegistrySize(), 1);
    EXPECT_EQ(entries()[0].name, "Scripted");
    // Without a file argument the command still returns 0 and registers nothing more.
    char* alone[] = {command};
    EXPECT_EQ(LoadIniCuttingCommand(1, alone), 0);
    EXPECT_EQ(CuttingRegistrySize(), 1);
}

TEST_F(IniCuttingTest, FolderImportTakesIniFilesAfterPlugins)
{
    dir_.write("Cuttings/heart.asc", kDesign);
    dir_.write("Cuttings/a.ini", "[FileNames]\nSourceFile=heart.asc\n[General]\nCuttingName=First\n");
    dir_.write("Cuttings/b.ini", "[FileNames]\nSourceFile=heart.asc\n[General]\nCuttingName=Second\n");
    // The result counts the two ini files; the design lying beside them is not a cutting of its
    // own. The entries follow the order a.ini, b.ini.
    EXPECT_EQ(LoadCuttingFolder(dir_.file("Cuttings").c_str(), nullptr, &ImportIniCutting), 2);
    const auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "First");
    EXPECT_EQ(all[1].name, "Second");
}

TEST_F(IniCuttingTest, BrowserImportNamesTheCuttingAfterTheFile)
{
    // The extra dot shows that only the last extension is cut off: "my.heart.asc" becomes
    // "my.heart".
    const std::string path = dir_.write("my.heart.asc", kDesign);
    // Taken before the import, because the check is on the growth by one and not on an absolute
    // count.
    const int figures = CuttingFigureCount();
    EXPECT_TRUE(AcceptGemCadImport(path.c_str()));
    ASSERT_EQ(CuttingRegistrySize(), 1);
    // The module is the bare name as well, whereas an ini import shows the path of the design
    // there.
    EXPECT_EQ(entries()[0], (Entry{"my.heart", "my.heart", "my.heart", CUTTING_SHARED_ID}));
    EXPECT_STREQ(CuttingRegistryEntry(0)->model->cuttingName(), "my.heart");
    // The cutting's figure joins the figure list.
    EXPECT_EQ(CuttingFigureCount(), figures + 1);
    OBJECT_LINK* link = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE);
    ASSERT_NE(link, nullptr);
    // rfind with position 0 tests for a prefix, so the figure's name may carry something after
    // "my.heart".
    EXPECT_EQ(std::string(static_cast<DIAMOND_ENTRY*>(link->target())->getName()).rfind("my.heart", 0), 0u);
    // Deleting a figure has to remove its link from the root too; otherwise the search would find
    // the same link again and the loop would not end.
    while (OBJECT_LINK* figure = FiguresRoot.findLinkOfType(DIAMOND_ENTRY_TYPE)) {
        delete figure->target();
    }

    // An unreadable file keeps the browser open and registers nothing.
    EXPECT_FALSE(AcceptGemCadImport(dir_.write("bad.asc", "not a design").c_str()));
    EXPECT_FALSE(AcceptGemCadImport(dir_.file("none.asc").c_str()));
    EXPECT_EQ(CuttingRegistrySize(), 1);
}

}  // namespace
