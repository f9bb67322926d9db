/*
 * Supplies the answers behind a save prompt: a fixed Yes, No, Cancel form and one whose buttons
 * and reaction the caller sets. MakeQuestion builds the second through addButton, which fills two
 * parallel lists that getButton reads by index. An answer travels through the virtual answer(), to
 * a continuation passed in or to the stored callback.
 */
#include "Diamond/Question.h"

#include <cstdint>

// ---- QUESTION -------------------------------------------------------------------------------

QUESTION::~QUESTION() = default;

int QUESTION::isPending()
{
    return 0;
}

int QUESTION::setPending(int)
{
    return 0;
}

int QUESTION::answerSave()
{
    // The call is virtual, so the callback of a CUSTOM_QUESTION hears QUESTION_SAVE here too; its
    // result is dropped.
    answer(QUESTION_SAVE, nullptr, nullptr);
    return QUESTION_SAVE;
}

int QUESTION::answer(int code, void* a, void* b)
{
    auto continuation = reinterpret_cast<QuestionContinuation>(a);
    return continuation ? continuation(code, b) : 0;
}

const char* QUESTION::getText()
{
    return "Object was changed. Do you want to save it?";
}

int QUESTION::getButtonCount()
{
    return 3;
}

int QUESTION::getButton(int* captionId, int* code, int index)
{
    // Index 0 gives code 3 and caption id -3, which QuestionButtonCaption turns into "Yes".
    const int c = index == 0 ? QUESTION_YES : index == 1 ? QUESTION_NO : QUESTION_CANCEL;
    if (captionId)
        *captionId = -c;
    if (code)
        *code = c;
    return 1;
}

// ---- CUSTOM_QUESTION ------------------------------------------------------------------------

CUSTOM_QUESTION::CUSTOM_QUESTION(const char* question, QuestionAnswerCallback callback, void* answerOwner)
    : flags(0), answerCallback(callback), owner(answerOwner), text(question ? question : "")
{
}

int CUSTOM_QUESTION::isPending()
{
    return flags & 1;
}

int CUSTOM_QUESTION::setPending(int pending)
{
    flags = pending ? flags | 1u : flags & ~1u;
    return static_cast<int>(flags);
}

int CUSTOM_QUESTION::answer(int code, void* a, void* b)
{
    return answerCallback ? answerCallback(code, owner, a, b) : 0;
}

const char* CUSTOM_QUESTION::getText()
{
    return text.c_str();
}

int CUSTOM_QUESTION::getButtonCount()
{
    return codes.getCount();
}

int CUSTOM_QUESTION::getButton(int* captionId, int* code, int index)
{
    if (index < 0 || index >= codes.getCount())
        return 0;
    if (captionId)
        *captionId = static_cast<int>(captionIds.at(index));
    if (code)
        *code = static_cast<int>(codes.at(index));
    return 1;
}

void CUSTOM_QUESTION::addButton(int code)
{
    // Keeps each caption id within -7 .. -1, the range that has a caption.
    if (code < QUESTION_OK || code > QUESTION_SAVE)
        return;
    // The number itself sits in the pointer slot, with no memory behind it. Both lists grow
    // together, so one index fits both.
    codes.add(reinterpret_cast<void*>(static_cast<intptr_t>(code)));
    captionIds.add(reinterpret_cast<void*>(static_cast<intptr_t>(-code)));
}

CUSTOM_QUESTION* MakeQuestion(const char* text, int n, const int* codes, QuestionAnswerCallback callback,
                              void* owner)
{
    auto* question = new CUSTOM_QUESTION(text, callback, owner);
    if (codes)
        for (int i = 0; i < n; ++i)
            question->addButton(codes[i]);
    return question;
}
