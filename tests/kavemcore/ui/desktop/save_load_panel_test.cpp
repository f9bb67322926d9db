// The Save & Load panel: slot names, the slot check and the comment, the
// step buttons, the questions, and the panel's record.

#include "../../document/ProjectTestSupport.h"

#include "document/MemoryStream.h"
#include "ui/desktop/FileCommands.h"
#include "ui/desktop/SaveLoadPanel.h"
#include "mainlib/EngineError.h"
#include "ui/toolkit/Widgets.h"

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace project_test;

// Runs the Save & Load panel against real files: the fixture makes a temporary folder the current
// one, because slot names carry no path, and tests then choose slots and press the panel's
// actions. Saving over a file, loading and deleting raise a question, and the test plays the user
// by answering it. A confirmed load is queued, so its effect shows once the main loop has run.
// Project list, project comment, remembered slot and language are global, so tests set what they
// depend on.
class SaveLoadPanel : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        RegisterMainMessageType();
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        // Kept from before the change of folder, so that TearDown can return there.
        oldFolder_ = here;
        ASSERT_EQ(::chdir(tmp.path().c_str()), 0);  // slots live in the current folder
        // Without a list there are no groups, and slots are named with the default prefix, as in
        // Proj03.MMD.
        useList("");
    }
    void TearDown() override
    {
        // Refuses a question left open by a failed test while its panel still exists, so nothing
        // is written or deleted. With no question open it does nothing.
        AnswerQuestion(false);
        if (panel)
            PANEL::destroy(panel);
        panel = nullptr;
        // The comment and its flags belong to the project, not the panel, and would carry a
        // read-only flag into the next test.
        SetProjectComment(nullptr);
        GetProjectCommentObject()->flags = 0;
        // An EXPECT, because a fatal assertion would return here and skip the base class's
        // teardown.
        EXPECT_EQ(::chdir(oldFolder_.c_str()), 0);
        ProjectTest::TearDown();
    }
    // A project list file of these lines ("" for no list at all).
    void useList(const std::string& lines)
    {
        const std::string path = tmp.write("list.txt", lines);
        ASSERT_EQ(LoadProjectListFile(path.c_str()), 1);
    }
    // A project in the current folder holding a comment.
    void commented(const std::string& name, const char* text, int flags = 0)
    {
        // The file holds a single message object whose name is the comment text; the comment of
        // the current project is not touched.
        MAIN_MESSAGE message;
        message.setName(text);
        message.flags = flags;
        ASSERT_TRUE(SaveProjectObjectsAs(&message, tmp.file(name).c_str(), 1));
    }
    static void AnswerQuestion(bool ok) { AnswerDiskPanelQuestion(ok); }
    DISK_PANEL* open()
    {
        panel = OpenSaveLoadPanel();
        return panel;
    }

    DISK_PANEL* panel = nullptr;

private:
    std::string oldFolder_;
};

TEST_F(SaveLoadPanel, SlotNamesFollowTheGroupAndTheNumber)
{
    useList("Stones Gems\nAb Other\n");
    open();
    // The prefix comes from the first word of a list line: "Stones" is cut to five letters, "Ab"
    // stays as it is.
    ASSERT_EQ(panel->prefixes, (std::vector<std::string>{"Stone", "Ab"}));
    // Slot numbers are kept within 1 to 999 and padded to two digits, so 1000 gives 999, 0 gives
    // 01 and 7 gives 07. A group outside the list, such as 5 or -1, falls back to the prefix Proj.
    const struct {
        int group;
        int slot;
        const char* name;
    } cases[] = {
        {0, 7, "Stone07.MMD"}, {1, 1, "Ab01.MMD"}, {1, 999, "Ab999.MMD"},
        {1, 1000, "Ab999.MMD"}, {5, 12, "Proj12.MMD"}, {-1, 0, "Proj01.MMD"},
    };
    for (const auto& c : cases) {
        panel->selectGroup(c.group);
        panel->setSlot(c.slot);
        EXPECT_EQ(panel->slotName(), c.name) << c.group << " " << c.slot;
    }
}

TEST_F(SaveLoadPanel, StepsStopAtACommentedSlotOrTheEnd)
{
    commented("Proj03.MMD", "three");
    commented("Proj07.MMD", "seven");
    open();
    panel->setSlot(3);
    EXPECT_STREQ(GetProjectComment(), "three");
    // Slots 4 to 6 have no comment and are passed over, so one step goes from 3 to 7.
    panel->step(1);
    EXPECT_EQ(panel->slot, 7);
    EXPECT_STREQ(GetProjectComment(), "seven");
    EXPECT_EQ(panel->commentField->getValue(), "seven");
    panel->step(1);
    // Nothing after 7 has a comment, so the step runs to the last slot, and a further one stays
    // there.
    EXPECT_EQ(panel->slot, 999);
    EXPECT_STREQ(GetProjectComment(), "");
    panel->step(1);
    EXPECT_EQ(panel->slot, 999);
    // Backwards the same search goes from 999 straight down to 7.
    panel->step(-1);
    EXPECT_EQ(panel->slot, 7);
}

TEST_F(SaveLoadPanel, AReadOnlyCommentDisablesSave)
{
    commented("Proj05.MMD", "locked", MAIN_MESSAGE_READ_ONLY);
    tmp.write("Proj06.MMD", "not a project");
    open();
    panel->setSlot(5);
    EXPECT_FALSE(panel->saveButton->isEnabled());
    EXPECT_TRUE(panel->readOnlyButton->isChecked());
    EXPECT_STREQ(panel->readOnlyButton->getText(), "R/O");

    // A file that is no project has neither a comment nor a read-only flag, so moving here from
    // slot 5 must enable Save again and clear the old comment.
    panel->setSlot(6);
    EXPECT_TRUE(panel->saveButton->isEnabled());
    EXPECT_FALSE(panel->readOnlyButton->isChecked());
    EXPECT_STREQ(GetProjectComment(), "");
}

TEST_F(SaveLoadPanel, SaveAsksBeforeItOverwrites)
{
    AddPiece(1, "alpha");
    open();
    panel->setSlot(2);
    panel->saveSlot();  // no file yet: saved at once
    EXPECT_EQ(GetDiskPanelQuestion(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(tmp.file("Proj02.MMD")));
    const std::string first = ReadBytes(tmp.file("Proj02.MMD"));

    // Changes the project, so that an overwrite would show in the bytes of the file.
    AddPiece(2, "beta");
    panel->saveSlot();
    ASSERT_NE(GetDiskPanelQuestion(), nullptr);
    AnswerQuestion(false);
    EXPECT_EQ(ReadBytes(tmp.file("Proj02.MMD")), first);

    panel->saveSlot();
    AnswerQuestion(true);
    EXPECT_EQ(GetDiskPanelQuestion(), nullptr);
    EXPECT_NE(ReadBytes(tmp.file("Proj02.MMD")), first);
}

TEST_F(SaveLoadPanel, DeleteRemovesTheSlotFileItself)
{
    // With "del" and the name on one command line, "a" would go instead.
    tmp.write("a", "keep");
    tmp.write("a b.MMD", "slot");
    open();
    // The name is typed into the field instead of being built by setSlot, which could not give a
    // name with a space.
    panel->slotField->setText("a b.MMD");
    panel->deleteSlot();
    ASSERT_NE(GetDiskPanelQuestion(), nullptr);
    AnswerQuestion(false);
    EXPECT_TRUE(std::filesystem::exists(tmp.file("a b.MMD")));

    panel->deleteSlot();
    AnswerQuestion(true);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("a b.MMD")));
    EXPECT_EQ(ReadBytes(tmp.file("a")), "keep");

    panel->deleteSlot();  // nothing left to ask about
    EXPECT_EQ(GetDiskPanelQuestion(), nullptr);
}

TEST_F(SaveLoadPanel, AQuestionOutlivingItsPanelDoesNothing)
{
    tmp.write("Proj01.MMD", "slot");
    open();
    panel->setSlot(1);
    panel->deleteSlot();
    ASSERT_NE(GetDiskPanelQuestion(), nullptr);
    PANEL::destroy(panel);
    panel = nullptr;
    EXPECT_EQ(GetDiskPanelQuestion(), nullptr);  // closed with its panel
    // The question went with its panel, so even a late OK finds nothing to act on and the file
    // stays.
    AnswerQuestion(true);
    EXPECT_TRUE(std::filesystem::exists(tmp.file("Proj01.MMD")));
}

TEST_F(SaveLoadPanel, AQuestionClosedByItsOwnButtonIsGone)
{
    tmp.write("Proj01.MMD", "slot");
    open();
    panel->setSlot(1);
    panel->deleteSlot();
    PANEL* question = GetDiskPanelQuestion();
    ASSERT_NE(question, nullptr);
    // Closing the question's own window must also make the panel code forget it; the OK that
    // follows would otherwise still reach the delete.
    PANEL::close(question);
    EXPECT_EQ(GetDiskPanelQuestion(), nullptr);
    AnswerQuestion(true);
    EXPECT_TRUE(std::filesystem::exists(tmp.file("Proj01.MMD")));
}

// The texts of the question's controls, in ring order.
std::vector<std::string> QuestionTexts(PANEL* question)
{
    std::vector<std::string> texts;
    Control* first = question->getWindow()->getFirstControl();
    // The controls form a ring, so the walk ends when next comes back to the first; a window
    // without controls gives an empty result.
    for (Control* c = first; c; c = c->next) {
        // Controls of other classes and those with null text are skipped.
        if (auto* b = dynamic_cast<BITMAP_CONTROL*>(c); b && b->getText())
            texts.push_back(b->getText());
        if (c->next == first)
            break;
    }
    return texts;
}

// Whole texts are compared, not parts of them.
bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The questions speak the language SetLanguage chose: title, first line
// and buttons, for each of Load, Save and Delete.
TEST_F(SaveLoadPanel, TheQuestionsFollowSetLanguage)
{
    // Save and Delete ask just when the slot's file exists, so it has to be there for all three
    // questions to appear.
    tmp.write("Proj01.MMD", "slot");
    open();
    panel->setSlot(1);
    struct Case {
        const char* language;
        const char* title;
        const char* cancel;
        const char* loadLine, *saveLine, *deleteLine;
    };
    // The strings must match the controls' texts exactly, spelling included.
    const Case cases[] = {
        {"English", "Message", "Cancel", "Do you want to overwrite current PROJECT ?", "File Proj01.MMD already exist.",
         "Do you realy want to delete ?"},
        {"Russian", "Системное сообщение", "Отмена", "Вы действительно хотите загрузить проект, потеряв изменения в текущем ?",
         "Файл Proj01.MMD уже существует.", "Вы действительно хотете его удалить ?"},
    };
    for (const Case& c : cases) {
        // SetLanguage takes its arguments like a console command: its own name first, then the
        // language, hence the count of 2.
        char command[] = "SetLanguage";
        char* argv[] = {command, const_cast<char*>(c.language)};
        SetLanguage(2, argv);
        const char* const lines[] = {c.loadLine, c.saveLine, c.deleteLine};
        for (int k = 0; k < 3; ++k) {
            const char* line = lines[k];
            if (k == 0)
                panel->loadSlot();
            else if (k == 1)
                panel->saveSlot();
            else
                panel->deleteSlot();
            PANEL* question = GetDiskPanelQuestion();
            ASSERT_NE(question, nullptr) << c.language << " " << line;
            EXPECT_STREQ(question->getTitle(), c.title) << c.language;
            const std::vector<std::string> texts = QuestionTexts(question);
            EXPECT_TRUE(Holds(texts, line)) << c.language << ": " << line;
            EXPECT_TRUE(Holds(texts, "OK")) << c.language;
            EXPECT_TRUE(Holds(texts, c.cancel)) << c.language;
            // Refusing closes the question, so the next action can raise its own and the slot file
            // stays as it was.
            AnswerQuestion(false);
        }
    }
    // The language is global, so it is put back to English for the tests that follow.
    char command[] = "SetLanguage";
    char english[] = "English";
    char* argv[] = {command, english};
    SetLanguage(2, argv);
    EXPECT_EQ(ReadBytes(tmp.file("Proj01.MMD")), "slot") << "every question was refused";
}

TEST_F(SaveLoadPanel, LoadAndAddingGoThroughTheMainLoop)
{
    AddPiece(1, "alpha");
    ASSERT_TRUE(SaveProject(tmp.file("Proj04.MMD").c_str(), 0, 0));
    // The saved file holds piece 1 and the current project just piece 9, so the values tell adding
    // (1 and 9) from loading (1 alone).
    ClearProject();
    AddPiece(9, "current");
    open();
    panel->setSlot(4);

    // Adding asks no question, since it keeps what the project already holds.
    panel->addSlot();
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 9}));

    panel->loadSlot();
    AnswerQuestion(false);
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 9}));

    panel->loadSlot();
    AnswerQuestion(true);
    EXPECT_EQ(PieceValues(), (std::vector<int>{1, 9}));  // queued
    RunUntilIdle();
    EXPECT_EQ(PieceValues(), (std::vector<int>{1}));
}

TEST_F(SaveLoadPanel, OneOpenPanelAndTheRememberedSlot)
{
    useList("Stones Gems\nAb Other\n");
    open();
    panel->selectGroup(1);
    panel->setSlot(42);
    // A second open returns the panel that is already there.
    EXPECT_EQ(OpenSaveLoadPanel(), panel);
    PANEL::destroy(panel);
    // Group and slot are remembered outside the panel, so a newly made one starts at Ab42.MMD.
    open();
    EXPECT_EQ(panel->groupIndex, 1);
    EXPECT_EQ(panel->slot, 42);
    EXPECT_EQ(panel->slotName(), "Ab42.MMD");
}

TEST_F(SaveLoadPanel, CommentFieldSetsTheProjectComment)
{
    open();
    panel->commentField->setText("fresh text");
    // setText alone does not stand for the user's edit; the callback is what passes the text on to
    // the project.
    panel->commentField->fireCallback();
    EXPECT_STREQ(GetProjectComment(), "fresh text");
    SetProjectComment("from elsewhere");
    // The other direction needs no callback: setting the comment elsewhere refreshes the field of
    // the open panel.
    EXPECT_EQ(panel->commentField->getValue(), "from elsewhere");
}

TEST_F(SaveLoadPanel, RecordKeepsSlotTextAndGroup)
{
    useList("Stones Gems\nAb Other\n");
    open();
    panel->selectGroup(1);
    panel->setSlot(17);
    MEMORY_STREAM stream(200);
    const int size = panel->getSize(stream);
    panel->write(stream);
    // getSize must announce exactly the number of bytes that write produces.
    EXPECT_EQ(static_cast<int>(stream.size()), size);

    // Moves the live panel and the remembered group away from the recorded values, so 17 and group
    // 1 can come just from the record.
    panel->selectGroup(0);
    panel->setSlot(3);
    DISK_PANEL copy;
    copy.read(stream);
    EXPECT_EQ(copy.slot, 17);
    EXPECT_EQ(copy.slotName(), "Ab17.MMD");
    EXPECT_EQ(copy.groupIndex, 1);
    EXPECT_EQ(GetRememberedDiskGroup(), 1);

    // A DP01 record has no group: the remembered one stays.
    MEMORY_STREAM old(200);
    panel->write(old);  // group 0, slot 3
    // The group is the last four bytes of a record; cutting them off and changing the tag gives
    // the older layout.
    std::string bytes(reinterpret_cast<const char*>(old.data()), old.size() - 4);
    bytes.replace(bytes.find("DP02"), 4, "DP01");
    MEMORY_STREAM shorter(200);
    shorter.write(bytes.data(), static_cast<int>(bytes.size()));
    // The record was written with group 0, so ending with group 1 shows that the remembered group
    // was used.
    panel->selectGroup(1);
    DISK_PANEL fromOld;
    fromOld.read(shorter);
    EXPECT_EQ(fromOld.slot, 3);
    // The slot text is taken from the record as written. Built anew from group 1 it would be
    // Ab03.MMD.
    EXPECT_EQ(fromOld.slotName(), "Stone03.MMD");
    EXPECT_EQ(fromOld.groupIndex, 1);
    EXPECT_EQ(GetRememberedDiskGroup(), 1);
}

}  // namespace
