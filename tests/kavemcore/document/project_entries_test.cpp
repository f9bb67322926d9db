// Listing a project's entries, loading chosen entries, queued loads, the
// project's comment and file information.

#include "ProjectTestSupport.h"

#include "glue_vc/Files.h"
#include "mainlib/FolderObjects.h"
#include "ui/desktop/SaveLoadPanel.h"

#include <cstring>
#include <filesystem>

namespace project_entries_test {

using namespace project_test;
using console_test::Calls;
using console_test::Words;

// Keeps only the pieces.
class PiecesOnly : public ProjectTypeFilter {
public:
    int filter(int type) override { return type == PIECE ? type : 0; }
};

// The entries a list of project entries holds, as (name, id) pairs.
std::vector<std::pair<std::string, int>> Listed(const std::vector<OBJECT*>& list)
{
    std::vector<std::pair<std::string, int>> out;
    for (OBJECT* o : list) {
        auto* e = static_cast<PROJECT_ENTRY*>(o);
        out.emplace_back(e->getName(), e->id);
    }
    return out;
}

OBJECT* HeldBy(PROJECT_ENTRY* entry)
{
    OBJECT_LINK* link = entry->links.firstLink();
    return link ? link->target() : nullptr;
}

class ProjectEntries : public ProjectTest {
protected:
    void TearDown() override
    {
        for (OBJECT* o : list)
            delete o;
        list.clear();
        SetValueList("OnAfterOpenProject", 0, nullptr);
        ProjectTest::TearDown();
    }
    std::vector<OBJECT*> list;
};

TEST_F(ProjectEntries, HeaderListingNamesEveryAcceptedEntry)
{
    AddPiece(1, "alpha");
    AddPiece(2, nullptr);
    const std::string path = save("list.mmd");
    Directory file;
    file.setPath(path.c_str());
    PiecesOnly pieces;
    ASSERT_EQ(ReadProjectHeaderObjects(list, &file, pieces), 2);
    // Ids 1-3 are the header records (only stored objects are numbered);
    // the listing runs from the file's last entry, the object the save
    // added first: the first linked, which a load links first again.
    EXPECT_EQ(Listed(list), (std::vector<std::pair<std::string, int>>{{"alpha", 4}, {" >0A20 v 1 (5)", 5}}));
    auto* entry = static_cast<PROJECT_ENTRY*>(list[1]);
    EXPECT_EQ(entry->folder, &file);
    EXPECT_EQ(entry->typeCode, PIECE);
    EXPECT_EQ(entry->version, 1);

    // The header records are listed too with the accept-all filter.
    std::vector<OBJECT*> all;
    EXPECT_GT(ReadProjectHeaderObjects(all, &file, AcceptAllTypesFilter), 2);
    for (OBJECT* o : all)
        delete o;

    Directory bad;
    bad.setPath(tmp.write("bad.mmd", "TITLE 01").c_str());
    EXPECT_EQ(ReadProjectHeaderObjects(list, &bad, pieces), 0);
    EXPECT_EQ(ReadProjectHeaderObjects(list, nullptr, pieces), 0);
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(ProjectEntries, ReloadLoadsChosenEntriesAndHoldsWhatWasLoaded)
{
    AddPiece(1, "alpha");
    AddPiece(2, "beta");
    AddPiece(3, "gamma");
    const std::string path = save("reload.mmd");
    Directory file;
    file.setPath(path.c_str());
    PiecesOnly pieces;
    ASSERT_EQ(ReadProjectHeaderObjects(list, &file, pieces), 3);
    AddPiece(9, "old");

    // alpha and gamma, one group of the same file, after clearing.
    std::vector<OBJECT*> chosen;
    for (OBJECT* o : list)
        if (std::string(o->getName()) != "beta")
            chosen.push_back(o);
    EXPECT_EQ(ReloadProject(chosen, 1), 2);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 3}));
    EXPECT_EQ(loadedEvents, 1);
    for (OBJECT* o : chosen) {
        auto* held = dynamic_cast<Piece*>(HeldBy(static_cast<PROJECT_ENTRY*>(o)));
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->name, o->getName());
    }

    // Without clearing, a file item loads the whole file beside them.
    Directory whole;
    whole.setPath(path.c_str());
    EXPECT_EQ(ReloadProject({&whole}, 0), 1);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 1, 2, 3, 3}));
    EXPECT_EQ(loadedEvents, 3);  // LoadProjectFileNow's own, then the reload's

    // An empty list does nothing, and raises nothing.
    EXPECT_EQ(ReloadProject({}, 0), 0);
    EXPECT_EQ(loadedEvents, 3);
}

TEST_F(ProjectEntries, AnEntryWhoseObjectGoesHoldsNothing)
{
    AddPiece(1, "alpha");
    const std::string path = save("gone.mmd");
    Directory file;
    file.setPath(path.c_str());
    PiecesOnly pieces;
    ASSERT_EQ(ReadProjectHeaderObjects(list, &file, pieces), 1);
    ClearProject();
    ASSERT_EQ(ReloadProject(list, 0), 1);
    ASSERT_NE(HeldBy(static_cast<PROJECT_ENTRY*>(list[0])), nullptr);
    ClearProject();
    EXPECT_EQ(HeldBy(static_cast<PROJECT_ENTRY*>(list[0])), nullptr);
}

TEST_F(ProjectEntries, QueuedLoadsRunOnTheMainLoop)
{
    AddPiece(1, "alpha");
    const std::string one = save("one.mmd");
    ClearProject();
    AddPiece(2, "beta");
    const std::string two = save("two words.mmd");
    ClearProject();
    const char* after[] = {"echo opened"};
    SetValueList("OnAfterOpenProject", 1, after);

    OpenProjectLater(one.c_str());
    EXPECT_TRUE(PieceValues().empty());  // nothing before the loop turns
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1}));
    EXPECT_EQ(Calls(), (std::vector<Words>{{"echo", "opened"}}));

    LoadProjectFileLater(two.c_str());
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Calls().size(), 1u);

    // The field's names: the missing one is passed over, the project is
    // cleared before the first that opens, the event comes once.
    loadedEvents = 0;
    AddPiece(8, "old");
    const std::string field = tmp.file("missing.mmd") + " \"" + two + "\" " + one;
    LoadFilesOfPanelField(field.c_str());
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 2}));
    EXPECT_EQ(loadedEvents, 1);

    // A field of names that do not open leaves the project as it is.
    LoadFilesOfPanelField(tmp.file("missing.mmd").c_str());
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 2}));
    EXPECT_EQ(loadedEvents, 1);
}

// ---- The project comment ------------------------------------------------------------------

std::string U32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = char(v >> (8 * i));
    return s;
}

// A project of one comment record, written by hand.
std::string CommentFile(const std::string& record)
{
    return "TITLE 02" + U32(1) + U32(0) + U32(32) + U32(1) + U32(MAIN_MESSAGE_TYPE) + U32(uint32_t(record.size())) +
           record;
}

TEST_F(ProjectEntries, ProjectMessageGivesTheStoredCommentAndFlags)
{
    RegisterMainMessageType();
    MAIN_MESSAGE message;
    message.setName("  polished");
    message.flags = MAIN_MESSAGE_READ_ONLY;
    const std::string saved = tmp.file("msg.mmd");
    ASSERT_TRUE(SaveProjectObjectsAs(&message, saved.c_str(), 1));

    const struct {
        const char* name;
        std::string file;
        bool found;
        std::string text;
        int flags;
    } cases[] = {
        {"saved", ReadBytes(saved), true, "polished", 1},
        {"MM01 has no flags", CommentFile("MM01" + U32(3) + "old" + U32(1)), true, "old", 0},
        {"MM02", CommentFile("MM02" + U32(4) + " new" + U32(5)), true, "new", 5},
        {"no comment", CommentFile(""), false, "", 0},
        {"truncated", CommentFile("MM02" + U32(90) + "cut"), false, "", 0},
        {"not a project", "TITLE 01", false, "", 0},
    };
    for (const auto& c : cases) {
        std::string text = "x";
        int flags = -1;
        const std::string path = tmp.write("case.mmd", c.file);
        EXPECT_EQ(ReadProjectMessage(path.c_str(), text, flags), c.found) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
    }
}

TEST_F(ProjectEntries, ReadingACommentMakesItTheProjectComment)
{
    RegisterMainMessageType();
    const std::string path = tmp.write("c.mmd", CommentFile("MM02" + U32(5) + "hello" + U32(1)));
    SetProjectComment("before");
    ASSERT_EQ(LoadProjectFileNow(path.c_str()), 1);
    EXPECT_STREQ(GetProjectComment(), "hello");
    EXPECT_EQ(GetProjectCommentObject()->flags, 1);
    SetProjectComment(nullptr);
    EXPECT_STREQ(GetProjectComment(), "");
}

// ---- File information -------------------------------------------------------------------

TEST_F(ProjectEntries, FileInfoFindsFilesAndFoldersByMask)
{
    const std::string file = tmp.write("Info.mmd", "12345");
    std::filesystem::create_directory(tmp.file("folder"));
    const struct {
        std::string path;
        uint32_t mask;
        int found;
    } cases[] = {
        {file, 0x20, 1},
        {tmp.file("INFO.MMD"), 0x20, 1},  // found in any case
        {file, 0x10, 0},
        {file, 0x30, 1},
        {tmp.file("folder"), 0x20, 0},
        {tmp.file("folder"), 0x10, 1},
        {tmp.file("folder"), 0x30, 1},
        {tmp.file("none"), 0x30, 0},
        {"C:\\data\\Info.mmd", 0x30, 0},
        {"", 0x30, 0},
    };
    for (const auto& c : cases) {
        FIND_RECORD record;
        std::memset(&record, 0x55, sizeof record);
        EXPECT_EQ(GetFileInfo(&record, c.path.c_str(), c.mask), c.found) << c.path << " " << c.mask;
        if (!c.found) {
            EXPECT_EQ(record.data.name[0], '\0') << c.path;  // cleared
        }
    }
    FIND_RECORD record;
    ASSERT_EQ(GetFileInfo(&record, file.c_str()), 1);
    EXPECT_STREQ(record.data.name, "Info.mmd");
    EXPECT_EQ(record.data.size, 5u);
    EXPECT_NE(record.data.timeWrite, 0);
    EXPECT_EQ(record.attributes & FILE_ATTR_DIRECTORY, 0u);
    EXPECT_EQ(GetFileInfo(nullptr, file.c_str()), 0);
}

}  // namespace
