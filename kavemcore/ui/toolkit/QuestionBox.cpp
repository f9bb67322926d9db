/*
 * Turns a question into a message box by giving each button a small record holding its code and a
 * way back to the question. A click passes that record to Choose, which hands the code to the
 * question's answer. The records belong to the box and are freed through its cleanup callback.
 */
#include "ui/toolkit/QuestionBox.h"

#include "Diamond/Question.h"
#include "ui/toolkit/MessageBox.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct QuestionBoxRecords;

struct QuestionChoice {
    QuestionBoxRecords* records;
    int code;
};

// What the box's buttons need; freed when the box goes.
struct QuestionBoxRecords {
    QUESTION* question;
    void* a;
    void* b;
    std::vector<QuestionChoice> choices;
};

void Choose(void* argument)
{
    auto* choice = static_cast<QuestionChoice*>(argument);
    QuestionBoxRecords* records = choice->records;
    records->question->answer(choice->code, records->a, records->b);
}

void FreeRecords(void* argument)
{
    delete static_cast<QuestionBoxRecords*>(argument);
}

}  // namespace

MESSAGE_BOX* ShowQuestion(QUESTION* question, void* a, void* b)
{
    if (!question)
        return nullptr;
    auto records = std::make_unique<QuestionBoxRecords>(QuestionBoxRecords{question, a, b, {}});
    const int n = std::max(0, question->getButtonCount());
    // Sized once before the loop, because the buttons keep pointers into this vector and growing
    // it later would move the elements.
    records->choices.resize(static_cast<size_t>(n));
    std::vector<const char*> captions(static_cast<size_t>(n), nullptr);
    std::vector<MESSAGE_CALLBACK> callbacks(static_cast<size_t>(n), &Choose);
    std::vector<void*> arguments(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        int captionId = 0;
        int code = 0;
        // A button the question can't describe still appears, with caption id 0 and code 0.
        if (!question->getButton(&captionId, &code, i)) {
            captionId = 0;
            code = 0;
        }
        records->choices[i] = QuestionChoice{records.get(), code};
        captions[i] = QuestionButtonCaption(captionId);
        arguments[i] = &records->choices[i];
    }
    // From here the box owns the records, and FreeRecords deletes them.
    QuestionBoxRecords* kept = records.release();
    return ShowMessageBoxEx("Kavem", question->getText(), n, captions.data(), callbacks.data(), arguments.data(),
                            &FreeRecords, kept);
}
