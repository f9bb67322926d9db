// The rough classification panel's pieces: grade-class selections, the
// block-skipping line search, the row lists with their views, the rough
// group's ownership and the dialog holder.

#include "FigurePanelsSupport.h"

#include "Diamond/CuttingLists.h"
#include "Diamond/RoughGroup.h"
#include "mainlib/TextReader.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/rough/RoughClassification.h"
#include "ui/toolkit/ScrollView.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace rough_classification_test {

// A list that records its deletion.
class CountedList : public GradeClassList {
public:
    CountedList(std::vector<int> classes, std::vector<int>* log, int id)
        : GradeClassList(std::move(classes)), log_(log), id_(id)
    {
    }
    // Writes its id on deletion, so the log shows both that a list was deleted and in which order.
    // The log must outlive the list.
    ~CountedList() override { log_->push_back(id_); }

private:
    std::vector<int>* log_;
    int id_;
};

TEST(GradeClassSelection, AListOfOneAnswersItsClassAtZeroForEverySelector)
{
    // The selector plays no part in a plain list. An index outside the list gives 0 on either
    // side, and an empty list gives 0 as well, so count is what tells how many entries there are.
    GradeClassList one({7});
    for (int selector : {0, 1, 2, -5}) {
        EXPECT_EQ(1, one.count(selector));
        EXPECT_EQ(7, one.at(selector, 0));
        EXPECT_EQ(0, one.at(selector, 1));
        EXPECT_EQ(0, one.at(selector, -1));
    }
    GradeClassList none({});
    EXPECT_EQ(0, none.count(1));
    EXPECT_EQ(0, none.at(1, 0));
}

TEST(GradeClassSelection, ASwitchSendsItsSelectorToThePrimaryAndOthersToTheFallback)
{
    std::vector<int> log;
    // Selector 1 gets the primary list {2, 4}; 2 and 0 get the fallback {3}. The switch owns both
    // lists, and it is made with new because release deletes it below.
    auto* both = new GradeClassSwitch(1, new CountedList({2, 4}, &log, 1), new CountedList({3}, &log, 2));
    EXPECT_EQ(2, both->count(1));
    EXPECT_EQ(4, both->at(1, 1));
    EXPECT_EQ(1, both->count(2));
    EXPECT_EQ(3, both->at(2, 0));
    EXPECT_EQ(1, both->count(0));

    // The replacement works one way only. Without a primary, selector 1 is answered by the
    // fallback, but without a fallback, selector 2 gets 0 and not the primary's class.
    GradeClassSwitch noPrimary(1, nullptr, new GradeClassList({5}));
    EXPECT_EQ(1, noPrimary.count(1));
    EXPECT_EQ(5, noPrimary.at(1, 0));
    GradeClassSwitch noFallback(1, new GradeClassList({5}), nullptr);
    EXPECT_EQ(0, noFallback.count(2));
    EXPECT_EQ(0, noFallback.at(2, 0));
    GradeClassSwitch empty(1, nullptr, nullptr);
    for (int selector : {1, 2}) {
        EXPECT_EQ(0, empty.count(selector));
        EXPECT_EQ(0, empty.at(selector, 0));
    }

    // Releasing the switch releases the primary, then the fallback.
    GradeClassSelection::release(both);
    EXPECT_EQ((std::vector<int>{1, 2}), log);
    // Releasing null is allowed and does nothing to the log's lists, which are already gone.
    GradeClassSelection::release(nullptr);
}

class LineSearch : public ::testing::Test {
protected:
    // Writes the text to a file and opens a reader on it. Binary mode keeps the line ends exactly
    // as given. The reader belongs to reader_, so the pointer returned by an earlier call is no
    // longer valid after the next one.
    WordLineReader* open(const std::string& text)
    {
        path_ = screen_test::TestFile("search.txt");
        std::ofstream(path_, std::ios::binary) << text;
        FileReader* file = OpenFileReader(path_.c_str());
        EXPECT_NE(nullptr, file);
        reader_ = std::make_unique<WordLineReader>(file);
        return reader_.get();
    }
    int linesRead() const { return reader_->source->linesRead(); }
    std::string path_;
    std::unique_ptr<WordLineReader> reader_;
};

// Traced for "[end]": "[cut]" opens a block, "plain words" is skipped inside it, the first "[end]"
// only closes the block, and the second one, on line four, is the match.
const char* const kExample = "[cut] a\nplain words\n[end] x\n[end] last words\n";

TEST_F(LineSearch, EndOverTheFourLineExampleAnswersTrueWithTheLastLinesWords)
{
    WordLineReader* r = open(kExample);
    EXPECT_TRUE(SeekLineByFirstWord(r, "[end]", nullptr, nullptr));
    EXPECT_EQ(4, linesRead());
    EXPECT_EQ((std::vector<std::string>{"[end]", "last", "words"}), r->words);

    // The first three lines alone: the block takes the first "[end]".
    r = open("[cut] a\nplain words\n; a comment\n\n[END] x\n");
    EXPECT_FALSE(SeekLineByFirstWord(r, "[end]", nullptr, nullptr));
}

TEST_F(LineSearch, OnlyABracketWordOfMoreThanTwoCharactersOpensABlock)
{
    // "[]" has two characters and opens nothing, so the "[end]" on the next line is found. "[x]"
    // has three and opens a block, which uses up that "[end]" and leaves nothing to find.
    WordLineReader* r = open("[] a\n[end] b\n");
    EXPECT_TRUE(SeekLineByFirstWord(r, "[end]", nullptr, nullptr));
    EXPECT_EQ("b", r->words.at(1));
    r = open("[x] a\n[end] b\n");
    EXPECT_FALSE(SeekLineByFirstWord(r, "[end]", nullptr, nullptr));
}

TEST_F(LineSearch, ACompareAloneDecidesAndAMapEndNamesTheClosingWord)
{
    WordLineReader* r = open(kExample);
    // A compare that refuses everything prevents any match, even for a word that is there, and the
    // search reads all four lines before it gives up.
    EXPECT_FALSE(SeekLineByFirstWord(r, "[end]", nullptr, [](const char*, const char*) { return false; }));
    EXPECT_EQ(4, linesRead());

    // Tells the search which words open a block and what closes it: true with the closing word in
    // out, or false for an ordinary line. Here only "begin" opens one, so the first target line is
    // skipped and the one after "end" is found.
    auto beginEnd = [](std::string& out, const char* first) {
        if (std::string(first) != "begin")
            return false;
        out = "end";
        return true;
    };
    r = open("begin\ntarget inside\nend\ntarget outside\n");
    ASSERT_TRUE(SeekLineByFirstWord(r, "TARGET", beginEnd, nullptr));
    EXPECT_EQ("outside", r->words.at(1));
}

TEST_F(LineSearch, NestingDeeperThanTheBoundAnswersFalse)
{
    // Writes one more "[end]" than there are openings. For depth 2 there are two "[a]" and three
    // "[end]": two close the blocks and the third stands outside, where it can match.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "[a]\n";
        for (int i = 0; i <= depth; ++i)
            text += "[end]\n";
        return text;
    };
    EXPECT_TRUE(SeekLineByFirstWord(open(nested(MAX_BLOCK_NESTING)), "[end]", nullptr, nullptr));
    // The text is balanced in the same way as the one before, so the extra level alone turns the
    // answer to false.
    EXPECT_FALSE(SeekLineByFirstWord(open(nested(MAX_BLOCK_NESTING + 1)), "[end]", nullptr, nullptr));
}

class EntryRows : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        panel_ = new EDIT_PANEL(nullptr, 100, 100, 256, 300, "Rough");
        DesktopWindow* w = panel_->getWindow();
        // The rows object works on views, lists and a trailing control that it is only pointed at.
        // All of them have to be set before the rebuilds in the tests, and they must stay alive as
        // long as it does.
        rows_ = std::make_unique<ROUGH_ENTRY_ROWS>(panel_);
        rows_->assignedView = new SCROLL_VIEW(w, 8, 32, 240, 100);
        rows_->fieldView = new SCROLL_VIEW(w, 8, 140, 240, 60);
        rows_->classEntryView = new SCROLL_VIEW(w, 8, 210, 240, 60);
        for (SCROLL_VIEW* v : {rows_->assignedView, rows_->fieldView, rows_->classEntryView})
            v->attach();
        trailing_ = new BITMAP_CONTROL(w, 0, 0, 164, 20);
        rows_->assignedView->addChild(trailing_, nullptr);
        rows_->trailing = trailing_;
        rows_->assignedEntries = &assigned_;
        rows_->classification = &classification_;
    }
    void TearDown() override
    {
        // The view pointer is saved first because rows_ is gone when it is needed. The rows object
        // goes while the panel and its views still exist, and the trailing control is taken out of
        // its view before it is deleted, so that the panel does not meet it again when it is
        // destroyed.
        SCROLL_VIEW* assigned = rows_->assignedView;
        rows_.reset();
        // The trailing control is the fixture's; the panel deletes the views.
        assigned->removeChild(trailing_);
        delete trailing_;
        PANEL::destroy(panel_);
        for (CUTTING_ENTRY* e : assigned_)
            delete e;
        PanelTest::TearDown();
    }
    Gr_box trailingBox() const
    {
        Gr_box box{};
        EXPECT_TRUE(rows_->assignedView->getChildRect(trailing_, &box));
        return box;
    }
    // The count of screen pixels of the colour in the control's box.
    static int Count(const Control* c, int colour, const DesktopWindow* w)
    {
        int n = 0;
        // The box's right and bottom edges belong to it, hence <=. Its coordinates are relative to
        // the window, so the window's position is added to reach the screen.
        for (int y = c->box.top; y <= c->box.bottom; ++y)
            for (int x = c->box.left; x <= c->box.right; ++x)
                n += Pixel(w->left + x, w->top + y) == colour;
        return n;
    }

    EDIT_PANEL* panel_;
    std::unique_ptr<ROUGH_ENTRY_ROWS> rows_;
    BITMAP_CONTROL* trailing_;
    std::vector<CUTTING_ENTRY*> assigned_;
    CUTTING_LIST classification_{"Full"};
};

TEST_F(EntryRows, ARebuildWithoutMatchesPutsTheTrailingControlFirst)
{
    // The classification is empty, so this entry has no match and gets no row. The trailing
    // control then sits at the top, and its height of 20 is all the content there is.
    assigned_.push_back(new CUTTING_ENTRY("Brilliant", nullptr, 1));
    rows_->rebuildEntryRows();
    EXPECT_TRUE(rows_->assignedRows.empty());
    EXPECT_EQ((Gr_box{0, 0, 163, 19}), trailingBox());
    EXPECT_EQ(234, rows_->assignedView->contentWidth);
    EXPECT_EQ(20, rows_->assignedView->contentHeight);
}

TEST_F(EntryRows, RowsComeForEnabledMatchesWithoutCaseAndShowGreyFieldsAndDisabledButtons)
{
    for (const char* name : {"Brilliant", "Pear", "Oval"})
        assigned_.push_back(new CUTTING_ENTRY(name, nullptr, 0));
    // The last argument of the classification's entry decides: 1 and 3 give a row, 0 does not. The
    // assigned entries all have 0 and still get rows, so their own value is not what counts.
    classification_.add(new CUTTING_ENTRY("BRILLIANT", nullptr, 1));
    classification_.add(new CUTTING_ENTRY("pear", nullptr, 0));  // not enabled
    classification_.add(new CUTTING_ENTRY("oval", nullptr, 3));
    rows_->rebuildEntryRows();
    ASSERT_EQ(2u, rows_->assignedRows.size());
    // The row's field holds the assigned entry, not the classification's entry of the same name.
    // Rows keep the order of the assigned list, with Pear left out.
    EXPECT_EQ(assigned_[0], rows_->assignedRows[0]->field->getObject());
    EXPECT_EQ(assigned_[2], rows_->assignedRows[1]->field->getObject());
    // Two rows of 20 take up 0 to 39, so the trailing control covers 40 to 59 and the content is
    // 60 high.
    EXPECT_EQ((Gr_box{0, 40, 163, 59}), trailingBox());
    EXPECT_EQ(60, rows_->assignedView->contentHeight);
    // Two rows, their five controls, and the trailing control.
    EXPECT_EQ(11, rows_->assignedView->childCount());

    // The checks below count pixels on the screen, so the panel has to be shown first.
    panel_->show(1);
    const DesktopWindow* w = panel_->getWindow();
    for (ASSIGNED_ENTRY_ROW* row : rows_->assignedRows) {
        EXPECT_FALSE(row->apply->isEnabled());
        EXPECT_FALSE(row->remove->isEnabled());
        const Control* box = row->field->textBox;
        EXPECT_GT(Count(box, 184, w), 0);
        EXPECT_GT(Count(box, 178, w), 0);
        EXPECT_EQ(0, Count(box, 176, w));
        EXPECT_EQ(0, Count(box, 191, w));
        EXPECT_EQ(0, Count(box, 187, w));  // nor the text colour of a plain field
    }

    // Again: the old rows go, the same rows come back.
    rows_->rebuildEntryRows();
    EXPECT_EQ(2u, rows_->assignedRows.size());
    // Still 2 x 5 + 1 = 11 children, so the rebuild took the old rows' controls out of the view
    // before adding new ones.
    EXPECT_EQ(11, rows_->assignedView->childCount());
    // The front entry is BRILLIANT. Once it is renamed, only Oval still matches, which leaves one
    // row: 5 + 1 = 6 children.
    classification_.entries.front()->setName("Emerald");
    rows_->rebuildEntryRows();
    EXPECT_EQ(1u, rows_->assignedRows.size());
    EXPECT_EQ(6, rows_->assignedView->childCount());
}

TEST_F(EntryRows, DeletingAFieldRowTakesItsFieldOutOfTheSecondView)
{
    auto* row = new ROUGH_FIELD_ROW;
    row->field = new OBJECT_FIELD(panel_, 0, 0, 100, nullptr);
    rows_->fieldView->addChild(row->field->textBox, nullptr);
    ASSERT_EQ(1, rows_->fieldView->childCount());
    // Deleting the row must also take the field's text box out of the view, or the view would keep
    // a child that no longer has a row. A null row and a row without a field are accepted too.
    rows_->deleteFieldRow(row);
    EXPECT_EQ(0, rows_->fieldView->childCount());
    rows_->deleteFieldRow(nullptr);
    auto* empty = new ROUGH_FIELD_ROW;  // a row without a field
    rows_->deleteFieldRow(empty);
}

TEST_F(EntryRows, TheClassificationEntryViewIsSizedForItsRows)
{
    // Seven rows of 20 make 140, more than the view's height of 60, so the vertical bar has to
    // appear.
    rows_->classEntryRows = 7;
    rows_->resizeClassEntryView();
    EXPECT_EQ(234, rows_->classEntryView->contentWidth);
    EXPECT_EQ(140, rows_->classEntryView->contentHeight);
    EXPECT_TRUE(rows_->classEntryView->hasVerticalBar());
}

// An entry that records its deletion.
class CountedEntry : public OBJECT {
public:
    CountedEntry(std::vector<int>* log, int id) : log_(log), id_(id) {}
    ~CountedEntry() override { log_->push_back(id_); }

private:
    std::vector<int>* log_;
    int id_;
};

TEST(RoughGroup, DeletesItsEntriesInIndexOrderSkippingNull)
{
    std::vector<int> log;
    auto* group = new ROUGH_GROUP("New Rough Group");
    group->add(new CountedEntry(&log, 1));
    // A null entry is accepted by the group and must be stepped over on deletion, so the log shows
    // 1 and 2 with nothing between them.
    group->add(nullptr);
    group->add(new CountedEntry(&log, 2));
    EXPECT_STREQ("New Rough Group", group->getName());
    // The list holds a plain pointer and does not own the group. That is why the group is deleted
    // by hand and the list is cleared afterwards, so that no later test finds this group in it.
    RoughGroupList().push_back(group);
    delete group;
    EXPECT_EQ((std::vector<int>{1, 2}), log);
    RoughGroupList().clear();  // the list never deleted it
}

TEST(DialogTargetHolder, KeepsItsTargetAndTheLoadedDiamondThroughLinks)
{
    auto* target = new NAMED_OBJECT("stone");
    auto* diamond = new NAMED_OBJECT("loaded");
    auto* holder = new DialogTargetHolder(target);
    EXPECT_EQ(0, holder->getType());
    EXPECT_EQ(target, holder->target->get());
    EXPECT_EQ(nullptr, holder->loaded->get());
    holder->loaded->set(diamond);
    // The link notices the deletion of the object it points to and turns to null, so the holder is
    // never left with a pointer to a deleted diamond.
    delete diamond;  // removed from the other side
    EXPECT_EQ(nullptr, holder->loaded->get());
    // This is the opposite order to the diamond's: the holder goes first and must undo its link to
    // the target, because deleting the target afterwards would otherwise reach a link that is
    // gone.
    delete holder;
    delete target;  // no link of the holder is left on it
}

}  // namespace rough_classification_test
