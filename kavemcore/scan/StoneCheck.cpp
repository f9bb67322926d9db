/*
 * Decides whether work may go on after a possible move of the stone, asking the operator once a
 * reference exists. The snapshot passed in is consumed on each path: it becomes the panel's stone
 * reference or is deleted, so the caller must not use it afterwards.
 */
#include "scan/StoneCheck.h"

#include "Device/MarkingPanelView.h"
#include "mainlib/Object.h"

namespace {

const char kStoneQuestion[] =
    "The system observed change of stone or stone position. Please check position carefully and choose:\n"
    " - If you would like to ignore message and continue work please press <Continue>\n"
    " - If you would like to cancel task, check position of stone and repeat last procedure please press "
    "<Cancel>.\n";

int Ask(STONE_CHECK_ASK ask, void* argument, const char* text, int count, const char* const* buttons)
{
    // -1 matches no button, so without an ask routine the question counts as not continued.
    return ask ? ask(argument, "Warning !", text, count, buttons) : -1;
}

}  // namespace

OBJECT* TakeStoneSnapshot() { return nullptr; }

bool CheckStonePosition(OBJECT* snapshot, const char* message, STONE_CHECK_ASK ask, void* argument)
{
    OBJECT* reference = MarkingPanelStoneReference();
    if (!reference) {
        // A null snapshot leaves the panel without a reference, and the check still passes.
        if (snapshot)
            SetMarkingPanelStoneReference(snapshot);
        return true;
    }
    // No snapshot can be compared on this station; the operator decides.
    if (message) {
        static const char* const kOk[] = {"OK"};
        Ask(ask, argument, message, 1, kOk);
        delete snapshot;
        return false;
    }
    static const char* const kChoice[] = {"Continue", "Cancel"};
    // Only 0, the place of "Continue" in kChoice, accepts; any other answer cancels.
    if (Ask(ask, argument, kStoneQuestion, 2, kChoice) == 0) {
        if (snapshot)
            SetMarkingPanelStoneReference(snapshot);
        return true;
    }
    delete snapshot;
    return false;
}
