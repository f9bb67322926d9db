// The message box: lines and buttons from the text and the arrays, the
// layout, centring on the screen, and what choosing a button or closing
// the box calls.

#include "MessageTestSupport.h"

#include "mainlib/Desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace message_test;

namespace {

// Button, result and close callbacks all write to this one list, so comparing it checks their
// order as well as their arguments.
std::vector<std::string> gCalls;

void Note(void* argument)
{
    gCalls.push_back(static_cast<const char*>(argument));
}

// Adds the value after the argument, which sets a result entry such as "result 1" apart from the
// plain entries of Note.
void NoteResult(void* argument, int value)
{
    gCalls.push_back(std::string(static_cast<const char*>(argument)) + " " + std::to_string(value));
}

class MessageBoxTest : public BoxTest {
protected:
    void SetUp() override { gCalls.clear(); }

    // The size of texts is the button count for all three arrays, so callbacks and arguments need
    // at least as many entries. Every box shown this way has Note as its close callback and
    // therefore logs "closed" once it goes.
    MESSAGE_BOX* show(const char* text, std::vector<const char*> texts, std::vector<MESSAGE_CALLBACK> callbacks,
                      std::vector<void*> arguments)
    {
        return keep(ShowMessageBoxEx("Title", text, static_cast<int>(texts.size()), texts.data(), callbacks.data(),
                                     arguments.data(), &Note, const_cast<char*>("closed")));
    }

    // A box laid out by hand, without showing it.
    MESSAGE_BOX* make(const char* text) { return keep(new MESSAGE_BOX(text, nullptr, nullptr)); }
};

TEST_F(MessageBoxTest, ShowsTitleLinesAndButtonsCentred)
{
    MESSAGE_BOX* box = show("First line\nsecond", {"One", "Two", "Three"}, {&Note, &Note, &Note},
                            {const_cast<char*>("1"), const_cast<char*>("2"), const_cast<char*>("3")});
    EXPECT_EQ("Title", TitleOf(box));
    EXPECT_EQ((std::vector<std::string>{"First line", "second"}), LineTexts(box));
    EXPECT_EQ((std::vector<std::string>{"One", "Two", "Three"}), ButtonTexts(box));
    EXPECT_EQ(PANEL_TYPE, box->getType());
    EXPECT_TRUE(box->window->isOnDesktop());
    EXPECT_EQ(box->window, GetFrontWindow(box->window->layer));
    const Gr_box screen = GetScreenBox();
    // The window is centred across the screen by half its width, but its top lies 8 above the
    // middle whatever its height.
    EXPECT_EQ((screen.left + screen.right) / 2 - box->window->width / 2, box->window->left);
    EXPECT_EQ((screen.top + screen.bottom) / 2 - 8, box->window->top);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(MessageBoxTest, ChoosingAButtonCallsItsCallbackAndClosesTheBox)
{
    MESSAGE_BOX* box = show("Go on?", {"Yes", "No"}, {&Note, &Note},
                            {const_cast<char*>("yes"), const_cast<char*>("no")});
    // The result callback is no parameter of ShowMessageBoxEx here, so it is set on the open box
    // before the click.
    box->resultCallback = &NoteResult;
    box->resultArgument = const_cast<char*>("result");
    box->getButton(1)->click();
    EXPECT_FALSE(IsOpen(box));
    // The button's own callback comes first, then the result with the button's index, then the
    // close callback.
    EXPECT_EQ((std::vector<std::string>{"no", "result 1", "closed"}), gCalls);
}

// CloseTheBox ignores its argument and finds the box here, so this must be set before the button
// is clicked.
MESSAGE_BOX* gClosing = nullptr;

void CloseTheBox(void*)
{
    gCalls.push_back("closing");
    // Destroys the box while the click on its own button is still being handled.
    PANEL::destroy(gClosing);
}

TEST_F(MessageBoxTest, CallbackMayCloseTheBoxItself)
{
    MESSAGE_BOX* box = show("Go on?", {"Yes"}, {&CloseTheBox}, {nullptr});
    box->resultCallback = &NoteResult;
    box->resultArgument = const_cast<char*>("result");
    gClosing = box;
    box->getButton(0)->click();
    EXPECT_FALSE(IsOpen(box));
    // The box is closed before the index of the button is delivered, so the result is -1 and not
    // 0. The result and close callbacks still run once each.
    EXPECT_EQ((std::vector<std::string>{"closing", "result -1", "closed"}), gCalls);
}

TEST_F(MessageBoxTest, ClosingWithoutAButtonGivesMinusOne)
{
    MESSAGE_BOX* box = show("Go on?", {"Yes"}, {&Note}, {const_cast<char*>("yes")});
    box->resultCallback = &NoteResult;
    box->resultArgument = const_cast<char*>("result");
    // No button is involved, so Note never logs "yes" and the result callback gets -1.
    PANEL::close(box);
    EXPECT_FALSE(IsOpen(box));
    EXPECT_EQ((std::vector<std::string>{"result -1", "closed"}), gCalls);
}

TEST_F(MessageBoxTest, NullArraysGiveBareButtons)
{
    // The count alone decides how many buttons appear. Without arrays they have empty texts and no
    // callbacks, yet a click still closes the box.
    MESSAGE_BOX* box = keep(ShowMessageBoxEx("T", "text", 2, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ((std::vector<std::string>{"", ""}), ButtonTexts(box));
    box->getButton(0)->click();
    EXPECT_FALSE(IsOpen(box));
}

TEST_F(MessageBoxTest, TextSplitsIntoLines)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // A newline ends a line and does not start another: "a\n" is one line, while the last newline
    // of "\nSaved?\n\n" ends an empty third line. Empty text gives no line, and so does a null
    // text.
    for (const Case& c : {Case{"", {}}, Case{"a\n", {"a"}}, Case{"a\n\nb", {"a", "", "b"}},
                          Case{"\nSaved?\n\n", {"", "Saved?", ""}}}) {
        MESSAGE_BOX* box = make(c.text);
        EXPECT_EQ(c.lines, LineTexts(box)) << c.text;
    }
    EXPECT_TRUE(LineTexts(make(nullptr)).empty());
}

TEST_F(MessageBoxTest, LinesStackAndTheFirstIsCentred)
{
    MESSAGE_BOX* box = make("x\na much longer second line");
    const int d0 = WidthOf(box->getLine(0));
    const int d1 = WidthOf(box->getLine(1));
    // The bottom edge belongs to the box, hence the + 1 for the height.
    const int h0 = box->getLine(0)->box.bottom - box->getLine(0)->box.top + 1;
    // The first line must be the shorter one, otherwise centring it could not be told from placing
    // it at the left edge.
    ASSERT_LT(d0, d1);
    box->layout();
    // The right edge of the text area: the last column of the widest line, but at least 120. With
    // d1 = 100 that is max(107, 120) = 120, and the window becomes 128 wide.
    const int a = std::max(8 + d1 - 1, 120);
    // Centres the first line between the edges of the widest line, not within the window. With d0
    // = 20 and d1 = 100 the left edge is (8 + 107 - 20) / 2 = 47.
    EXPECT_EQ((8 + (8 + d1 - 1) - d0) / 2, box->getLine(0)->box.left);
    EXPECT_EQ(32, box->getLine(0)->box.top);
    EXPECT_EQ(8, box->getLine(1)->box.left);
    EXPECT_EQ(32 + h0 + 3, box->getLine(1)->box.top);
    EXPECT_EQ(a + 8, box->window->width);
}

TEST_F(MessageBoxTest, TwelveLinesShowTenAndAnEllipsis)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "line " + std::to_string(i) + "\n";
    MESSAGE_BOX* box = make(text.c_str());
    box->layout();
    // The box keeps all twelve lines. Only their placing stops after ten, which getBox shows by
    // returning false for the rest.
    ASSERT_EQ(12, box->getLineCount());
    int l, t, r, b;
    int lastTop = 0;
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(box->getLine(i)->getBox(&l, &t, &r, &b)) << i;
        EXPECT_GT(t, lastTop) << i;
        lastTop = t;
    }
    EXPECT_FALSE(box->getLine(10)->getBox(&l, &t, &r, &b));
    EXPECT_FALSE(box->getLine(11)->getBox(&l, &t, &r, &b));
    ASSERT_NE(nullptr, box->more);
    EXPECT_EQ("...", TextOf(box->more));
    // The ellipsis is a control of its own, outside the line count, and goes below the tenth line.
    EXPECT_GT(box->more->box.top, lastTop);
    EXPECT_EQ(8, box->more->box.left);
    // Laid out again: still one ellipsis, nothing moves.
    const Gr_box before = box->more->box;
    box->layout();
    EXPECT_EQ(before.top, box->more->box.top);
}

TEST_F(MessageBoxTest, WidthIsCutAt768AndNeverBelow128)
{
    MESSAGE_BOX* wide = make("w");
    BITMAP_CONTROL* line = wide->getLine(0);
    // Sets the width directly, so the test does not depend on how wide the font draws a long text.
    line->setBounds(8, 32, 1000, 16);
    wide->layout();
    EXPECT_EQ(768, WidthOf(line));
    EXPECT_EQ(8 + 768 - 1 + 8, wide->window->width);

    MESSAGE_BOX* narrow = make("x");
    narrow->layout();
    // The least right edge of 120 plus the margin of 8. A box without text has the same minimum.
    EXPECT_EQ(128, narrow->window->width);
    MESSAGE_BOX* empty = make("");
    empty->layout();
    EXPECT_EQ(128, empty->window->width);
    // Without lines or buttons there remain the 32 above the text and the 8 below it.
    EXPECT_EQ(32 + 8, empty->window->height);
}

TEST_F(MessageBoxTest, ButtonsSpreadOverTheTextWidth)
{
    MESSAGE_BOX* box = make("text");
    // The right edge is 8 + 241 - 1 = 248, and the margin of 8 makes the window 256 wide.
    box->getLine(0)->setBounds(8, 32, 241, 16);  // a text area 248 wide
    for (int i = 0; i < 3; ++i)
        box->addButton("B", nullptr, nullptr, i);
    box->layout();
    std::vector<int> lefts;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(48, WidthOf(box->getButton(i)));
        EXPECT_EQ(20, box->getButton(i)->box.bottom - box->getButton(i)->box.top + 1);
        lefts.push_back(box->getButton(i)->box.left);
    }
    // Each step of 60 is a button of 48 and a gap of 12. The row takes 3 * 48 + 2 * 12 = 168,
    // leaving (256 - 168) / 2 = 44 on either side.
    EXPECT_EQ((std::vector<int>{44, 104, 164}), lefts);
    const int buttonsTop = box->getButton(0)->box.top;
    EXPECT_EQ(32 + 16 + 3, buttonsTop);
    // The buttons start at 32 + 16 + 3 = 51. Their row counts as 22 although a button is 20 high,
    // so the height is 51 + 22 + 8 = 81.
    EXPECT_EQ(buttonsTop + 22 + 8, box->window->height);
    EXPECT_EQ(256, box->window->width);
}

}  // namespace
