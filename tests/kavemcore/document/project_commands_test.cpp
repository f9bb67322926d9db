// The console commands load, save, clean and LoadObject, run through the
// command interpreter.

#include "ProjectTestSupport.h"

#include "mainlib/EngineError.h"
#include "ui/desktop/ProjectState.h"
#include "document/FigureTypes.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "CubePolyhedron.h"

#include <algorithm>

#include <filesystem>

namespace {

using namespace project_test;
using console_test::Calls;
using console_test::Words;

class ProjectCommands : public ProjectTest {
protected:
    void TearDown() override
    {
        // The list outlives a test, so it is emptied here; otherwise a later whole load would run
        // this test's echo.
        SetValueList("OnAfterOpenProject", 0, nullptr);
        ProjectTest::TearDown();
    }
};

TEST_F(ProjectCommands, SaveCleanAndLoadRestoreTheProject)
{
    AddPiece(1, "alpha");
    AddPiece(2, "beta");
    const std::string path = tmp.path() + "/made/p.mmd";  // the folder is made by save
    Run("save " + path);
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_STREQ(GetCurrentProjectFile(), path.c_str());

    Run("clean");
    EXPECT_TRUE(PieceValues().empty());

    const char* after[] = {"echo opened"};
    SetValueList("OnAfterOpenProject", 1, after);
    Run("load " + path);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 2}));
    // One whole load raises the loaded event once and runs the command of OnAfterOpenProject once.
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(Calls(), (std::vector<Words>{{"echo", "opened"}}));
    const char* current = GetCurrentProjectFile();
    EXPECT_TRUE(!current || !*current) << (current ? current : "");  // load leaves no recorded name
}

TEST_F(ProjectCommands, AFailedLoadKeepsTheProjectItsNameAndRunsNothingAndACutOneSaysWhatWasLost)
{
    AddPiece(1, "alpha");
    const std::string path = tmp.file("kept.mmd");
    Run("save " + path);  // records the name
    ASSERT_STREQ(GetCurrentProjectFile(), path.c_str());
    const char* after[] = {"echo opened"};
    SetValueList("OnAfterOpenProject", 1, after);
    // Kept in memory so that a shortened copy can be written below.
    const std::string bytes = ReadBytes(path);
    const std::string bad = tmp.file("missing.mmd");
    Run("load " + bad);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1}));
    EXPECT_STREQ(GetCurrentProjectFile(), path.c_str());
    // rfind with position 0 matches at the start of the line alone; the reason after the colon is
    // left open.
    EXPECT_EQ(Output().back().rfind("Cannot load project '" + bad + "': ", 0), 0u) << Output().back();
    EXPECT_TRUE(Calls().empty());

    // A file cut short loads what is whole and says what was lost.
    Run("load " + tmp.write("cut.mmd", bytes.substr(0, bytes.size() - 8)));
    // The file was cut by 8 bytes, hence "8 bytes lost". The lines are joined first, so the search
    // does not depend on how the message is split over them.
    std::string printed;
    for (const std::string& line : Output())
        printed += line;
    EXPECT_NE(printed.find("Object damaged: "), std::string::npos) << printed;
    EXPECT_NE(printed.find("8 bytes lost"), std::string::npos) << printed;
}

TEST_F(ProjectCommands, LoadReplacesButSlashAAdds)
{
    AddPiece(1, "alpha");
    const std::string path = save("one.mmd");
    ClearProject();
    AddPiece(7, "kept");

    Run("load " + path + " /a");
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 7}));
    // /ALL acts like /a: the piece 1 comes in a second time beside the one already there.
    Run("load " + path + " /ALL");
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 1, 7}));
    EXPECT_TRUE(Calls().empty());  // only a whole open runs OnAfterOpenProject

    Run("load " + path);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1}));
    // The two merging loads raise the event as well, though they do not run OnAfterOpenProject.
    EXPECT_EQ(loadedEvents, 3);
}

// A project loaded into another with /a keeps fragment names unique: a
// loaded fragment whose name is taken gets the next number; a whole load
// keeps the names as stored.
TEST_F(ProjectCommands, MergedLoadsKeepFragmentNamesUnique)
{
    // The loader has to know the figure types before it can make a POLYHEDRON_ENTRY from its
    // record.
    RegisterFigureTypes();
    auto* fragment = new POLYHEDRON_ENTRY(vt_test::MakeCube());
    fragment->setName("Fragment 0");
    LinkObjects(&FiguresRoot, fragment);
    const std::string path = save("fragments.mmd");
    // Collects the names of the polyhedron entries under the root, holding the link lock during
    // the walk. They are sorted so that equal names stand side by side.
    const auto names = [] {
        std::vector<std::string> out;
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (OBJECT* t = l->target(); t && t->getType() == POLYHEDRON_ENTRY_TYPE)
                out.push_back(t->getName());
        std::sort(out.begin(), out.end());
        return out;
    };
    Run("load " + path);
    ASSERT_EQ(names(), (std::vector<std::string>{"Fragment 0"}));
    Run("load " + path + " /a");
    Run("load " + path + " /a");
    std::vector<std::string> merged = names();
    ASSERT_EQ(merged.size(), 3u);
    // adjacent_find compares neighbours, which is enough in a sorted list: reaching the end means
    // that no name occurs twice.
    EXPECT_EQ(std::adjacent_find(merged.begin(), merged.end()), merged.end()) << merged[0] << merged[1] << merged[2];
    EXPECT_EQ(merged[0], "Fragment 0");
    // The three merged fragments are cleared first, so "Fragment 0" is free again and the stored
    // name stays.
    Run("load " + path);
    EXPECT_EQ(names(), (std::vector<std::string>{"Fragment 0"}));
}

TEST_F(ProjectCommands, NamesComeFromAValueListWithDashP)
{
    AddPiece(3, "gamma");
    const std::string path = tmp.file("listed.mmd");
    const char* name[] = {path.c_str()};
    SetValueList("PROJECT", 1, name);
    // PROJECT is the name of the list here, and the path is its current value; load below finds
    // the file in the same way.
    Run("save -p PROJECT");
    ASSERT_TRUE(std::filesystem::exists(path));
    Run("clean");
    Run("load -p PROJECT");
    EXPECT_EQ(PieceValues(), (std::vector<int>{3}));

    // A list without a current value names nothing.
    SetValueList("EMPTY", 0, nullptr);
    Run("save -p EMPTY");
    Run("load -p EMPTY");
    // Both commands leave the project as it is: load without a name must not clear the piece 3.
    EXPECT_EQ(PieceValues(), (std::vector<int>{3}));
}

TEST_F(ProjectCommands, LoadObjectLoadsOnlyTheNamedObjects)
{
    AddPiece(1, "alpha");
    AddPiece(2, "beta");
    AddPiece(3, "gamma");
    const std::string path = save("named.mmd");
    ClearProject();
    AddPiece(9, "present");

    // "Beta" matches nothing, since the piece is stored as "beta", yet the two other names still
    // load.
    Run("LoadObject " + path + " gamma alpha Beta");
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 3, 9}));  // names are case-sensitive; nothing is cleared

    // A path without object names is refused, and nothing is loaded from the file.
    Run("LoadObject " + path);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 3, 9}));
    EXPECT_EQ(Output().back(), "Invalid parameters");
}

TEST_F(ProjectCommands, FilesThatHoldNoProjectLeaveTheProjectAlone)
{
    AddPiece(5, "current");
    const std::string good = save("good.mmd");
    const std::string bytes = ReadBytes(good);
    // The last case keeps 40 bytes: the 16-byte header and one and a half directory entries of 16
    // bytes, fewer than the directory needs.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"wrong magic", "TITLE 03" + bytes.substr(8)},
        {"directory past the end", bytes.substr(0, 40)},
    };
    for (const auto& c : cases) {
        const std::string path = tmp.write(std::string(c.name) + ".mmd", c.content);
        Run("load " + path);
        Run("LoadObject " + path + " current");
        // Checked after both commands, so neither a whole load nor a load by name may clear the
        // project or add to it.
        EXPECT_EQ(PieceValues(), (std::vector<int>{5})) << c.name;
    }
    Run("load " + tmp.file("missing.mmd"));
    EXPECT_EQ(PieceValues(), (std::vector<int>{5}));
    EXPECT_EQ(loadedEvents, 0);
}

TEST_F(ProjectCommands, ADamagedRecordIsReportedAndTheOpenProjectStays)
{
    AddPiece(-1, "bad");
    AddPiece(4, "good");
    const std::string path = save("throws.mmd");
    ClearProject();
    AddPiece(7, "open");
    EXPECT_NO_THROW(Run("load " + path));
    // The sound piece 4 of the same file is not kept either: one record that fails to read ends
    // the whole load, and the project open before it stays.
    EXPECT_EQ(PieceValues(), (std::vector<int>{7}));  // nothing made was left behind
    // The message may stand anywhere in the output, so all lines are searched.
    bool named = false;
    for (const std::string& line : Output())
        named = named || line.find("Cannot load project '" + path + "'") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_EQ(loadedEvents, 0);
    // The engine goes on: clean, then load a sound file.
    Run("clean");
    EXPECT_TRUE(PieceValues().empty());
    AddPiece(3, "sound");
    const std::string sound = save("sound.mmd");
    ClearProject();
    Run("load " + sound);
    EXPECT_EQ(PieceValues(), (std::vector<int>{3}));
}

TEST_F(ProjectCommands, SaveToAnUnwritablePlaceKeepsTheOldFile)
{
    AddPiece(1, "alpha");
    const std::string path = save("old.mmd");
    const std::string before = ReadBytes(path);
    const std::string blocked = tmp.write("plain", "x") + "/sub/p.mmd";  // a file stands where a folder should
    Run("save " + blocked);
    EXPECT_FALSE(std::filesystem::exists(blocked));
    EXPECT_EQ(Output().back(), "Cannot create file '" + blocked + "': Not a directory.");
    // A path with a drive letter is tried too; afterwards the file saved first must still hold the
    // same bytes.
    Run("save C:\\p.mmd");
    EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
