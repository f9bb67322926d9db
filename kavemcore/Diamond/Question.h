#pragma once
// The question asked before data with unsaved changes is left or
// replaced: what to ask (a text and a row of buttons), what to do with the
// answer, and a pending flag that tells whether there is anything to ask
// about. ShowQuestion (ui/toolkit/QuestionBox.h) puts it on the screen.

#include "KavemApi.h"
#include "glue_vc/PtrArray.h"

#include <string>

// Button codes; each button's caption id is the negative of its code.
enum : int {
    QUESTION_OK = 1,
    QUESTION_CANCEL = 2,
    QUESTION_YES = 3,
    QUESTION_NO = 4,
    QUESTION_YES_TO_ALL = 5,
    QUESTION_NO_TO_ALL = 6,
    QUESTION_SAVE = 7,
};

// The caption of a caption id (-1 .. -7); null for any other id.
inline const char* QuestionButtonCaption(int captionId)
{
    static const char* const captions[] = {"OK", "Cancel", "Yes", "No", "Yes to all", "No to all", "Save"};
    return captionId <= -1 && captionId >= -7 ? captions[-captionId - 1] : nullptr;
}

// Continues after an answer of the base question: (code, data).
typedef int (*QuestionContinuation)(int code, void* data);
// The answer of a custom question: (code, owner, a, b).
typedef int (*QuestionAnswerCallback)(int code, void* owner, void* a, void* b);

// "Object was changed. Do you want to save it?" with Yes, No and Cancel;
// never pending.
class KAVEM_API QUESTION {
public:
    QUESTION() = default;
    QUESTION(const QUESTION&) = delete;
    QUESTION& operator=(const QUESTION&) = delete;
    virtual ~QUESTION();

    virtual int isPending();
    // Ignored here; answers 0.
    virtual int setPending(int pending);
    // answer (QUESTION_SAVE, null, null): the save answer given without
    // asking. Answers QUESTION_SAVE.
    virtual int answerSave();
    // Here a is a QuestionContinuation called with (code, b) when it is
    // not null; its answer, else 0.
    virtual int answer(int code, void* a, void* b);
    virtual const char* getText();
    virtual int getButtonCount();
    // The caption id and code of button index; answers 1, or 0 (nothing
    // written) for an index that has no button.
    virtual int getButton(int* captionId, int* code, int index);
};

class KAVEM_API CUSTOM_QUESTION : public QUESTION {
public:
    CUSTOM_QUESTION(const char* text, QuestionAnswerCallback callback, void* owner);

    // Bit 0 of the flags.
    int isPending() override;
    // Bit 0 becomes 1 for a non-zero argument, else 0; answers the flags.
    int setPending(int pending) override;
    // The callback with (code, owner, a, b) when there is one; its answer,
    // else 0.
    int answer(int code, void* a, void* b) override;
    const char* getText() override;
    int getButtonCount() override;
    int getButton(int* captionId, int* code, int index) override;

    // Appends a button for a code 1 .. 7; other codes add nothing.
    void addButton(int code);

    uint32_t flags;
    PtrArray captionIds;
    PtrArray codes;
    QuestionAnswerCallback answerCallback;
    void* owner;
    std::string text;
};

// A custom question of a copy of text (null: empty) with a button for each
// of the n codes 1 .. 7 in order (other codes are skipped), not pending.
// The caller owns it.
KAVEM_API CUSTOM_QUESTION* MakeQuestion(const char* text, int n, const int* codes, QuestionAnswerCallback callback,
                                        void* owner);
