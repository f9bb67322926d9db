// Edit fields: the buffer and its limit, the undo chain, the keys, the
// focus and the edit panel's focus ring.

#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An edit panel that logs the keys it is handed.
class KeyPanel : public EDIT_PANEL {
public:
    KeyPanel() : EDIT_PANEL(nullptr, 0, 0, 300, 200, "keys") {}
    void onKey(int key) override
    {
        // The key is logged before the base class acts on it, so the log holds the keys in the
        // order they arrived.
        keys.push_back(key);
        EDIT_PANEL::onKey(key);
    }
    std::vector<int> keys;
};

// Tests work on fields in a logging panel and send keys through EditHandleKey, which finds the
// focused field by itself. The insert mode belongs to no field, so it is set to 1 before and after
// each test; otherwise a test ending in overwrite mode would change the next one.
class EditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = new KeyPanel;
        SetEditInsertMode(1);
    }
    void TearDown() override
    {
        SetEditInsertMode(1);
        PANEL::destroy(panel);
    }

    // The cast keeps characters above 127 from turning into negative key codes where char is
    // signed.
    static void Type(const std::string& text)
    {
        for (char c : text)
            EditHandleKey(static_cast<unsigned char>(c));
    }

    // The new field starts empty and takes the focus from any earlier one, so the keys that follow
    // go to it.
    EDIT* focusedField(int maxLength)
    {
        auto* field = new EDIT(panel, 10, 30, 100, maxLength, 0);
        SetEditFocus(field);
        return field;
    }

    KeyPanel* panel = nullptr;
};

TEST_F(EditTest, AFieldHoldsItsMaximumLengthAndAlwaysEndsInOneSpace)
{
    EDIT* field = focusedField(5);
    Type("abcdef");
    // The sixth character is dropped. getText shows the buffer with its closing space, which
    // getValue leaves out.
    EXPECT_STREQ(field->getText(), "abcde ");
    EXPECT_EQ(field->getValue(), "abcde");
    EXPECT_EQ(field->getType(), EDIT_TYPE);
    EXPECT_STREQ(field->getTypeName(), "EDIT_LINE");
    EXPECT_NE(FindLinkTo(&EditList, field), nullptr);
}

TEST_F(EditTest, SetTextKeepsTheFirstCharactersAndTheCursorInsideTheText)
{
    EDIT* field = focusedField(4);
    Type("abcd");
    // The result is the number of characters kept: 4 of the 5 in "xyzzy".
    EXPECT_EQ(field->setText("xyzzy"), 4);
    EXPECT_STREQ(field->getText(), "xyzz ");
    EXPECT_EQ(field->setText("q"), 1);
    EXPECT_STREQ(field->getText(), "q ");
    // The cursor stood after "abcd"; typing goes on at the end of "q".
    Type("r");
    EXPECT_STREQ(field->getText(), "qr ");
    // Null is taken as an empty text; the closing space remains.
    EXPECT_EQ(field->setText(nullptr), 0);
    EXPECT_STREQ(field->getText(), " ");
    // setText starts a new undo chain.
    EXPECT_EQ(field->undo(), 0);
}

TEST_F(EditTest, UndoTakesTypedCharactersBackOneByOneAndANewCharacterDropsTheRedo)
{
    EDIT* field = focusedField(20);
    Type("abc");
    // Key 17 takes back one step and 23 brings it back.
    EditHandleKey(17);
    EXPECT_STREQ(field->getText(), "ab ");
    EditHandleKey(17);
    EditHandleKey(17);
    EXPECT_STREQ(field->getText(), " ");
    // Three characters were typed and three taken back, so the chain is at its start and undo
    // reports 0.
    EXPECT_EQ(field->undo(), 0);
    EditHandleKey(23);
    EXPECT_STREQ(field->getText(), "a ");
    // Redo leaves the cursor where the character went in.
    Type("x");
    // After the redo the cursor stands before the "a", so the "x" goes in front of it. Typing it
    // also drops the steps for "b" and "c" that could still have been redone.
    EXPECT_STREQ(field->getText(), "xa ");
    EXPECT_EQ(field->redo(), 0);
    // Two steps are left to take back, the "x" and the redone "a".
    EditHandleKey(17);
    EditHandleKey(17);
    EXPECT_STREQ(field->getText(), " ");
}

TEST_F(EditTest, UndoRestoresOverwrittenAndDeletedCharacters)
{
    EDIT* field = focusedField(20);
    Type("abcd");
    EditHandleKey(KEY_HOME);
    EditHandleKey(KEY_DELETE);
    EXPECT_STREQ(field->getText(), "bcd ");
    // The Insert key switches to overwriting, so the "X" replaces the "b" instead of pushing it
    // right.
    EditHandleKey(KEY_INSERT);
    EXPECT_EQ(GetEditInsertMode(), 0);
    Type("X");
    EXPECT_STREQ(field->getText(), "Xcd ");
    // The steps come back in reverse order: first the overwritten "b", then the deleted "a". Two
    // redos repeat both.
    EditHandleKey(17);
    EXPECT_STREQ(field->getText(), "bcd ");
    EditHandleKey(17);
    EXPECT_STREQ(field->getText(), "abcd ");
    EditHandleKey(23);
    EditHandleKey(23);
    EXPECT_STREQ(field->getText(), "Xcd ");
}

TEST_F(EditTest, OverwriteModeAppendsAtTheEndAndBackspaceLeavesASpace)
{
    EDIT* field = focusedField(20);
    SetEditInsertMode(0);
    Type("abc");
    // At the end there is only the closing space, and typing there extends the text even in
    // overwrite mode.
    EXPECT_STREQ(field->getText(), "abc ");
    EditHandleKey(KEY_BACKSPACE);
    // Overwriting, Backspace blanks the "c" but keeps its place: one space for it and one that
    // closes the text. The "Z" then fills the gap.
    EXPECT_STREQ(field->getText(), "ab  ");
    Type("Z");
    EXPECT_STREQ(field->getText(), "abZ ");
    SetEditInsertMode(1);
    EditHandleKey(KEY_BACKSPACE);
    EXPECT_STREQ(field->getText(), "ab ");
}

TEST_F(EditTest, CursorKeysStopAtBothEnds)
{
    EDIT* field = focusedField(20);
    Type("ab");
    // The cursor is already on the closing space and may not pass it, so the "c" still follows the
    // "b".
    EditHandleKey(KEY_RIGHT);
    Type("c");
    EXPECT_STREQ(field->getText(), "abc ");
    EditHandleKey(KEY_LEFT);
    EditHandleKey(KEY_LEFT);
    EditHandleKey(KEY_LEFT);
    // Three steps reach the start of "abc"; this fourth one has no effect.
    EditHandleKey(KEY_LEFT);
    Type("0");
    EXPECT_STREQ(field->getText(), "0abc ");
    EditHandleKey(KEY_END);
    Type("!");
    EXPECT_STREQ(field->getText(), "0abc! ");
    EditHandleKey(KEY_HOME);
    EditHandleKey(4);  // deletes to the end
    EXPECT_STREQ(field->getText(), " ");
    // With nothing left to delete, neither key may remove the closing space.
    EditHandleKey(KEY_DELETE);
    EditHandleKey(KEY_BACKSPACE);
    EXPECT_STREQ(field->getText(), " ");
}

TEST_F(EditTest, PasteTypesTheClipboardAndDropsWhatDoesNotFit)
{
    const char text[] = "hello world";
    // The two pointers bound the text and may come in either order; the 6 characters between them
    // are copied.
    EXPECT_EQ(SetClipboardText(text + 6, text), 6);
    EXPECT_STREQ(GetClipboardText(), "hello ");
    // A null end copies nothing and leaves the former clipboard text, which the paste below still
    // finds.
    EXPECT_EQ(SetClipboardText(nullptr, text), 0);
    EDIT* field = focusedField(8);
    Type("ab");
    EditHandleKey(22);
    // "ab" and "hello " fill the 8 places exactly, so the two spaces are the pasted one and the
    // closing one. A second paste finds no room.
    EXPECT_STREQ(field->getText(), "abhello  ");
    EditHandleKey(22);
    EXPECT_STREQ(field->getText(), "abhello  ");
}

// The callbacks are plain functions without access to the fixture, so they log here. The list
// outlives a test, and tests that read it clear it first.
std::vector<std::string> gCallbacks;

void Commit(void* name)
{
    gCallbacks.push_back(std::string("commit ") + static_cast<const char*>(name));
}

void Change(void* name)
{
    gCallbacks.push_back(std::string("change ") + static_cast<const char*>(name));
}

TEST_F(EditTest, EnterCommitsThenChangesDropsTheFocusAndHandsTheKeyOn)
{
    gCallbacks.clear();
    EDIT* field = focusedField(20);
    field->setSecondCallback(&Commit, const_cast<char*>("a"));
    field->setCallback(&Change, const_cast<char*>("a"));
    Type("xy");
    EditHandleKey(KEY_ENTER);
    // The order matters: the commit runs before the change callback.
    EXPECT_EQ(gCallbacks, (std::vector<std::string>{"commit a", "change a"}));
    EXPECT_EQ(GetFocusedEdit(), nullptr);
    // Enter also puts the cursor back at the start of the text.
    EXPECT_EQ(field->textBox->cursor, field->text);
    EXPECT_EQ(panel->keys, (std::vector<int>{KEY_ENTER}));
    // Without a focused field every key goes to the front panels.
    Type("q");
    EditHandleKey(KEY_UP);
    // "x" and "y" are missing from the log because the focused field used them up. Enter, which
    // the field also handles, is passed on.
    EXPECT_EQ(panel->keys, (std::vector<int>{KEY_ENTER, 'q', KEY_UP}));
    EXPECT_STREQ(field->getText(), "xy ");
}

TEST_F(EditTest, FocusGoesToOneFieldAndTheFormerOneCommits)
{
    gCallbacks.clear();
    auto* a = new EDIT(panel, 0, 30, 50, 10, 0);
    auto* b = new EDIT(panel, 0, 60, 50, 10, 0);
    auto* readOnly = new EDIT(panel, 0, 90, 50, 10, 0);
    readOnly->setEnabled(false);
    EXPECT_TRUE(readOnly->isReadOnly());
    a->setSecondCallback(&Commit, const_cast<char*>("a"));
    b->setSecondCallback(&Commit, const_cast<char*>("b"));
    SetEditFocus(a);
    EXPECT_EQ(GetFocusedEdit(), a);
    SetEditFocus(b);
    EXPECT_EQ(GetFocusedEdit(), b);
    EXPECT_FALSE(a->isFocused());
    // A read-only field takes the focus away without taking it.
    SetEditFocus(readOnly);
    EXPECT_EQ(GetFocusedEdit(), nullptr);
    // The second commit comes from the move to the read-only field: losing the focus commits even
    // when no field gains it.
    EXPECT_EQ(gCallbacks, (std::vector<std::string>{"commit a", "commit b"}));
    SetEditFocus(a);
    ClearEditFocus();
    EXPECT_EQ(GetFocusedEdit(), nullptr);
}

TEST_F(EditTest, TheFocusRingRunsInCreationOrderAndSkipsReadOnlyFields)
{
    auto* a = new EDIT(panel, 0, 30, 50, 10, 0);
    auto* b = new EDIT(panel, 0, 60, 50, 10, 0);
    auto* c = new EDIT(panel, 0, 90, 50, 10, 0);
    EXPECT_EQ(a->ringNext, b);
    EXPECT_EQ(b->ringNext, c);
    EXPECT_EQ(c->ringNext, a);
    // The ring is closed in both directions, so the first field's predecessor is the last one
    // made.
    EXPECT_EQ(a->ringPrev, c);
    b->setEnabled(false);
    SetEditFocus(a);
    panel->onKey(KEY_FOCUS_MOVE);
    EXPECT_EQ(GetFocusedEdit(), c);
    panel->onKey(KEY_FOCUS_MOVE);
    EXPECT_EQ(GetFocusedEdit(), a);
    // Other keys do not move the focus.
    panel->onKey(KEY_DOWN);
    EXPECT_EQ(GetFocusedEdit(), a);

    // A deleted field leaves the ring.
    delete c;
    // The neighbours are joined again and the ring's head is a field that still exists, so no link
    // leads to the deleted one.
    EXPECT_EQ(a->ringNext, b);
    EXPECT_EQ(b->ringNext, a);
    EXPECT_EQ(panel->getRingHead(), b);
    panel->onKey(KEY_FOCUS_MOVE);
    // The only other field is read-only, so the search comes round to where it began.
    EXPECT_EQ(GetFocusedEdit(), a);
}

TEST_F(EditTest, AFieldAloneInItsRingKeepsTheFocus)
{
    EDIT* only = focusedField(5);
    // The field is its own neighbour here, so the search has to end after one round.
    panel->onKey(KEY_FOCUS_MOVE);
    EXPECT_EQ(GetFocusedEdit(), only);
}

TEST_F(EditTest, ANewMaximumLengthEmptiesTheField)
{
    EDIT* field = focusedField(3);
    Type("abc");
    field->setMaxLength(6);
    EXPECT_STREQ(field->getText(), " ");
    // The cursor is a pointer into the text, so it must go back to the start along with the
    // emptied text.
    EXPECT_EQ(field->textBox->cursor, field->text);
    Type("abcdefg");
    EXPECT_STREQ(field->getText(), "abcdef ");
}

TEST_F(EditTest, GreyAndEnabledColours)
{
    EDIT* field = focusedField(3);
    field->setEnabled(false);
    // Enabling and disabling set the flag and the four colours together, so a field cannot look
    // editable while it is read-only.
    EXPECT_EQ(field->flags, EDIT_READ_ONLY);
    EXPECT_EQ(field->textBox->textColour, 178);
    EXPECT_EQ(field->textBox->backgroundColour, 184);
    EXPECT_EQ(field->textBox->cursorTextColour, 190);
    EXPECT_EQ(field->textBox->cursorBackgroundColour, 193);
    field->setEnabled(true);
    EXPECT_EQ(field->flags, 0);
    EXPECT_EQ(field->textBox->textColour, 187);
    EXPECT_EQ(field->textBox->backgroundColour, 180);
}

}  // namespace

// Ctrl+A marks the whole text: what follows replaces it, in either mode,
// and undo brings the old text back.
TEST_F(EditTest, TypingPastingOrDeletingReplacesTheMarkedText)
{
    // A case is a run of keys sent after the whole text has been marked, with the buffer expected
    // afterwards, closing space included.
    struct Case {
        const char* name;
        int insertMode;
        std::vector<int> keys;  // after Ctrl+A
        const char* result;
    };
    const std::vector<Case> cases = {
        {"typed", 1, {'/', 't', 'm', 'p'}, "/tmp "},
        {"typed over", 0, {'x', 'y'}, "xy "},
        {"pasted", 1, {22}, "clip "},
        {"backspace", 1, {KEY_BACKSPACE}, " "},
        {"delete", 1, {KEY_DELETE}, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EDIT* field = focusedField(20);
        // setText starts a new undo chain, so undoing everything later ends at this text and not
        // at an empty field.
        field->setText("Proj0");
        const char* clip = "clip";
        SetClipboardText(clip, clip + 4);
        SetEditInsertMode(c.insertMode);
        // Key 1 is the Ctrl+A that marks the whole text.
        EditHandleKey(1);
        for (int key : c.keys)
            EditHandleKey(key);
        EXPECT_STREQ(field->getText(), c.result);
        // The mark is gone: the next character goes in at the cursor.
        SetEditInsertMode(1);
        Type("!");
        // The "!" belongs before the closing space, hence the length less one: "/tmp " becomes
        // "/tmp! ".
        EXPECT_EQ(std::string(field->getText()), std::string(c.result).insert(std::strlen(c.result) - 1, "!"));
        // More steps than the cases need; undoing at the start of the chain changes nothing, so
        // one count serves them all.
        for (int i = 0; i < 12; ++i)
            EditHandleKey(17);
        EXPECT_STREQ(field->getText(), "Proj0 ");
    }
}

// A mark made with the mouse's press and drag covers both ends drawn.
TEST_F(EditTest, TypingReplacesThePartMarkedFromTheAnchorToTheCursor)
{
    EDIT* field = focusedField(20);
    Type("abcdef");
    EDIT_TEXT_BOX* box = field->textBox;
    // Both ends are pointers into the text, and the character under the cursor belongs to the
    // mark. Offsets 1 to 3 cover "bcd", so the result is "aXef" and not "aXdef".
    box->anchor = box->textStart + 1;
    box->cursor = box->textStart + 3;
    Type("X");
    EXPECT_STREQ(field->getText(), "aXef ");
}
