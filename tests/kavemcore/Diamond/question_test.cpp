// The save-changes question: its buttons, answers and pending flag, and
// the box ShowQuestion makes of it.

#include "../ui/toolkit/MessageTestSupport.h"

#include "Diamond/Question.h"
#include "ui/toolkit/QuestionBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace message_test;

namespace {

// One call of the callback with all its arguments, kept so that a test can compare whole calls.
struct Answer {
    int code;
    void* owner;
    void* a;
    void* b;
    bool operator==(const Answer& o) const
    {
        return std::tie(code, owner, a, b) == std::tie(o.code, o.owner, o.a, o.b);
    }
};

// Global because the callback is a plain function without state of its own. The fixture clears it
// before each test.
std::vector<Answer> gAnswers;

int Record(int code, void* owner, void* a, void* b)
{
    gAnswers.push_back({code, owner, a, b});
    // The result differs from the code, so a test can see whether the callback's result or the
    // code was returned: 4 gives 44.
    return 40 + code;
}

// The fixture does not reset these two. A test should look at them only after a call that sets
// them.
int gContinued = 0;
void* gContinuedData = nullptr;

int Continue(int code, void* data)
{
    gContinued = code;
    gContinuedData = data;
    return 100 + code;
}

struct Button {
    int captionId;
    int code;
    bool operator==(const Button& o) const { return captionId == o.captionId && code == o.code; }
};

// Collects the buttons by index and also checks that getButton answers 1 for each index below the
// count.
std::vector<Button> ButtonsOf(QUESTION* q)
{
    std::vector<Button> buttons;
    for (int i = 0; i < q->getButtonCount(); ++i) {
        Button b{0, 0};
        EXPECT_EQ(1, q->getButton(&b.captionId, &b.code, i));
        buttons.push_back(b);
    }
    return buttons;
}

class QuestionTest : public BoxTest {
protected:
    void SetUp() override { gAnswers.clear(); }

    MESSAGE_BOX* show(QUESTION* q, void* a, void* b) { return keep(ShowQuestion(q, a, b)); }

    // These serve only as distinct addresses; their values are not used.
    int owner = 0;
    int a = 0;
    int b = 0;
};

TEST_F(QuestionTest, MadeQuestionShowsItsButtonsInOrder)
{
    const int codes[] = {7, 4, 2};
    std::unique_ptr<CUSTOM_QUESTION> q(MakeQuestion("\nVodedir has unsaved model.\n\n", 3, codes, &Record, &owner));
    // The caption id is the negative of the answer code, and the order is that of the codes passed
    // in.
    EXPECT_EQ((std::vector<Button>{{-7, 7}, {-4, 4}, {-2, 2}}), ButtonsOf(q.get()));
    MESSAGE_BOX* box = show(q.get(), &a, &b);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Kavem", TitleOf(box));
    // The text is split at its line breaks. The leading break gives an empty first line, while the
    // two at the end give one empty line, not two.
    EXPECT_EQ((std::vector<std::string>{"", "Vodedir has unsaved model.", ""}), LineTexts(box));
    EXPECT_EQ((std::vector<std::string>{"Save", "No", "Cancel"}), ButtonTexts(box));
    // Showing the box must not answer the question; the callback waits for a click.
    EXPECT_TRUE(gAnswers.empty());

    // Button 1 is "No", code 4. The callback receives the owner given when the question was made
    // and the two pointers given when it was shown.
    box->getButton(1)->click();
    EXPECT_EQ((std::vector<Answer>{{4, &owner, &a, &b}}), gAnswers);
    EXPECT_FALSE(IsOpen(box));
    // The question outlives its box and can be asked again.
    MESSAGE_BOX* again = show(q.get(), nullptr, nullptr);
    again->getButton(0)->click();
    // The pointers come from the second showing, so nulls replace those of the first box.
    EXPECT_EQ((Answer{7, &owner, nullptr, nullptr}), gAnswers.back());
}

TEST_F(QuestionTest, CodesOutsideOneToSevenAddNoButton)
{
    // 0, 8 and -1 lie outside the range and are dropped without leaving a gap. The other four keep
    // their order.
    const int codes[] = {0, 3, 8, -1, 1, 6, 5};
    std::unique_ptr<CUSTOM_QUESTION> q(MakeQuestion("?", 7, codes, &Record, &owner));
    EXPECT_EQ((std::vector<Button>{{-3, 3}, {-1, 1}, {-6, 6}, {-5, 5}}), ButtonsOf(q.get()));
    EXPECT_EQ((std::vector<std::string>{"Yes", "OK", "No to all", "Yes to all"}), ButtonTexts(show(q.get(), &a, &b)));
    int caption = 99;
    int code = 99;
    // Four buttons remain, so index 4 is the first one out of range. The call answers 0 and leaves
    // both outputs at 99.
    EXPECT_EQ(0, q->getButton(&caption, &code, 4));
    EXPECT_EQ(0, q->getButton(&caption, &code, -1));
    EXPECT_EQ(99, caption);
    EXPECT_EQ(99, code);

    // A null code list gives no buttons even with a count of 2, and a null text is answered as an
    // empty string.
    std::unique_ptr<CUSTOM_QUESTION> none(MakeQuestion(nullptr, 2, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, none->getButtonCount());
    EXPECT_STREQ("", none->getText());
}

TEST_F(QuestionTest, AnswerSaveCallsTheCallbackWithSeven)
{
    std::unique_ptr<CUSTOM_QUESTION> q(MakeQuestion("?", 0, nullptr, &Record, &owner));
    // Saving returns 7 itself and drops the callback's 47, whereas answer passes the callback's
    // result on.
    EXPECT_EQ(7, q->answerSave());
    EXPECT_EQ((std::vector<Answer>{{7, &owner, nullptr, nullptr}}), gAnswers);
    EXPECT_EQ(44, q->answer(4, &a, &b));

    std::unique_ptr<CUSTOM_QUESTION> silent(MakeQuestion("?", 0, nullptr, nullptr, &owner));
    // Without a callback an answer gives 0, but the save answer is still 7.
    EXPECT_EQ(0, silent->answer(4, &a, &b));
    EXPECT_EQ(7, silent->answerSave());
}

TEST_F(QuestionTest, PendingFlagIsBitZero)
{
    std::unique_ptr<CUSTOM_QUESTION> q(MakeQuestion("?", 0, nullptr, &Record, &owner));
    EXPECT_EQ(0, q->isPending());
    // A non-zero argument counts as 1, so 5 sets bit 0 alone. The call returns the flags after the
    // change.
    EXPECT_EQ(1, q->setPending(5));
    EXPECT_EQ(1, q->isPending());
    EXPECT_EQ(0, q->setPending(0));
    EXPECT_EQ(0, q->isPending());
    // Other bits are kept.
    q->flags = 6;
    // Setting bit 0 in 6 gives 7, and clearing it gives 6 again; bits 1 and 2 are untouched.
    EXPECT_EQ(7, q->setPending(1));
    EXPECT_EQ(6, q->setPending(0));
}

TEST_F(QuestionTest, BaseQuestionAsksYesNoCancel)
{
    QUESTION q;
    EXPECT_STREQ("Object was changed. Do you want to save it?", q.getText());
    EXPECT_EQ((std::vector<Button>{{-3, 3}, {-4, 4}, {-2, 2}}), ButtonsOf(&q));
    Button other{0, 0};
    // Unlike the custom question, the base one has no failing index: past its three buttons it
    // goes on answering with the last, Cancel.
    EXPECT_EQ(1, q.getButton(&other.captionId, &other.code, 9));
    EXPECT_EQ((Button{-2, 2}), other);
    EXPECT_EQ(0, q.isPending());
    // The base question keeps no pending state, so setting it has no effect.
    q.setPending(1);
    EXPECT_EQ(0, q.isPending());

    // The answer goes to the continuation with the data.
    EXPECT_EQ(104, q.answer(4, reinterpret_cast<void*>(&Continue), &b));
    EXPECT_EQ(4, gContinued);
    EXPECT_EQ(&b, gContinuedData);
    // With no function to continue with, the answer is 0.
    EXPECT_EQ(0, q.answer(4, nullptr, &b));
    EXPECT_EQ(7, q.answerSave());

    MESSAGE_BOX* box = show(&q, reinterpret_cast<void*>(&Continue), &a);
    EXPECT_EQ((std::vector<std::string>{"Object was changed. Do you want to save it?"}), LineTexts(box));
    EXPECT_EQ((std::vector<std::string>{"Yes", "No", "Cancel"}), ButtonTexts(box));
    // A click on Cancel, code 2, reaches the function passed to show, with the address of a as its
    // data.
    box->getButton(2)->click();
    EXPECT_EQ(2, gContinued);
    EXPECT_EQ(&a, gContinuedData);
}

TEST_F(QuestionTest, ClosingTheBoxGivesNoAnswer)
{
    const int codes[] = {7, 2};
    std::unique_ptr<CUSTOM_QUESTION> q(MakeQuestion("?", 2, codes, &Record, &owner));
    MESSAGE_BOX* box = show(q.get(), &a, &b);
    PANEL::close(box);
    EXPECT_FALSE(IsOpen(box));
    // Closing counts neither as Cancel nor as any other answer, so the callback must not have been
    // called.
    EXPECT_TRUE(gAnswers.empty());
    EXPECT_EQ(nullptr, ShowQuestion(nullptr, nullptr, nullptr));
}

}  // namespace
