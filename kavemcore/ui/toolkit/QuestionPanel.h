#pragma once
// The engine's question panel: a message box built from a question
// object's items. The source names its items in order; text items (style
// 17) become text lines (split at '\n'), check-box items (style 1) rows
// of check boxes showing the items' values; item 65537 is the title, value
// 65543 the number of buttons, items 65544 on the buttons' captions, in
// one row left to right. A check box reports action (item, state), a
// button (item, 1) and then closes the panel. The panel owns the source
// and deletes it when it closes. "System\\Warning.wav" plays unless the
// source's value 65542 is set.
//
// Main thread only.

#include "KavemApi.h"

#include <vector>

class MESSAGE_BOX;

enum : int {
    QUESTION_ITEM_TEXT = 17,
    QUESTION_ITEM_CHECK = 1,
    QUESTION_TITLE = 65537,
    QUESTION_NO_SOUND = 65542,
    QUESTION_BUTTON_COUNT = 65543,
    QUESTION_FIRST_BUTTON = 65544,
};

class KAVEM_API QUESTION_SOURCE {
public:
    virtual ~QUESTION_SOURCE() = default;
    // The body items (text lines and check boxes) in order.
    virtual std::vector<int> questionItems() = 0;
    // Null: the item has no text.
    virtual const char* questionText(int item) = 0;
    virtual int questionStyle(int item) = 0;
    // False: no value.
    virtual bool questionValue(int item, int& value) = 0;
    virtual void questionAction(int item, int value) = 0;
};

// The panel shown (centred), owning the source; null for a null source.
KAVEM_API MESSAGE_BOX* OpenQuestionPanel(QUESTION_SOURCE* source);
class TOGGLE_BUTTON;
// The check box of the i-th check-box item (null past the last or for
// another box).
KAVEM_API TOGGLE_BUTTON* QuestionPanelCheckBox(MESSAGE_BOX* box, int i);
// The source of an open question panel, or null for another box.
KAVEM_API QUESTION_SOURCE* QuestionPanelSource(MESSAGE_BOX* box);
