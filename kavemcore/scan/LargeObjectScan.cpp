/*
 * Holds one optional question to be asked before a run and supplies one that is pending exactly
 * while an unsaved model is held. RunVoDedirModelStep puts the model and its panel into that
 * question, VoDedirModel and VoDedirPanel read them back, and the answer No clears both. Until
 * InstallLargeObjectScan or SetLargeObjectQuestion has run, PendingLargeObjectQuestion gives null
 * even while a model is held.
 */
#include "scan/LargeObjectScan.h"

#include "Diamond/Question.h"
#include "document/Figures.h"
#include "glue_vc/HookTable.h"
#include "glue_vc/Print.h"
#include "mainlib/Object.h"

namespace {

QUESTION* g_largeObjectQuestion = nullptr;
const HookEntry kHookLargeObjectQuestion("LargeObjectQuestion", [] { return g_largeObjectQuestion != nullptr; });

// Pending while the step's model lives.
class LARGE_OBJECT_MODEL_QUESTION final : public CUSTOM_QUESTION {
public:
    LARGE_OBJECT_MODEL_QUESTION()
        : CUSTOM_QUESTION("\nVodedir has unsaved model in BLF format. Do you want to save it ?\n\n", nullptr, nullptr)
    {
        for (const int code : {QUESTION_SAVE, QUESTION_NO, QUESTION_CANCEL})
            addButton(code);
    }
    int isPending() override { return model.get() != nullptr; }
    // Can only end the pending state: a nonzero argument changes nothing, and the real state is
    // returned either way.
    int setPending(int pending) override
    {
        if (!pending) {
            model.set(nullptr);
            panel.set(nullptr);
        }
        return isPending();
    }
    int answer(int code, void* a, void* b) override
    {
        // Starting from Cancel means that Save and unknown codes keep the model. The continuation
        // arrives in a and its argument in b; without one the result is 0, though No has still
        // cleared the model.
        int outcome = QUESTION_CANCEL;
        if (code == QUESTION_NO) {
            setPending(0);
            outcome = QUESTION_NO;
        } else if (code == QUESTION_SAVE) {
            GetErrorPrintFunction()("Vodedir: the model cannot be saved in BLF format: the scanner export is not "
                                    "available.\n");
        }
        auto continuation = reinterpret_cast<QuestionContinuation>(a);
        return continuation ? continuation(outcome, b) : 0;
    }

    OBJECT_REF model;
    OBJECT_REF panel;
};

LARGE_OBJECT_MODEL_QUESTION& LargeObjectModelQuestion()
{
    // Kept for the program's lifetime.
    static auto* question = new LARGE_OBJECT_MODEL_QUESTION;
    return *question;
}

}  // namespace

void SetLargeObjectQuestion(QUESTION* question)
{
    g_largeObjectQuestion = question;
}

QUESTION* PendingLargeObjectQuestion()
{
    return g_largeObjectQuestion && g_largeObjectQuestion->isPending() ? g_largeObjectQuestion : nullptr;
}

void InstallLargeObjectScan()
{
    SetLargeObjectQuestion(StationModelQuestion());
}

QUESTION* StationModelQuestion()
{
    return &LargeObjectModelQuestion();
}

bool RunVoDedirModelStep(OBJECT* panel, OBJECT* model)
{
    if (!panel || !IsFigure(model)) {
        GetErrorPrintFunction()(panel ? "Vodedir: the panel has no model.\n" : "Vodedir: no panel.\n");
        return false;
    }
    LargeObjectModelQuestion().model.set(model);
    LargeObjectModelQuestion().panel.set(panel);
    return true;
}

OBJECT* VoDedirModel()
{
    return LargeObjectModelQuestion().model.get();
}

OBJECT* VoDedirPanel()
{
    // Tied to the model, so a panel is not reported once its model has gone.
    return LargeObjectModelQuestion().model.get() ? LargeObjectModelQuestion().panel.get() : nullptr;
}
