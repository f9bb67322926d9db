#pragma once
// VALUE_CHOICE_FIELD: a read-only number field whose content is one of a
// list of named choices, picked from its right-click menu. Each choice has
// an apply and a second function that fill the field; the menu shows, for
// every choice, the text the field would show with it.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/toolkit/ValueFields.h"

#include <string>
#include <vector>

class MENU;
class VALUE_CHOICE_FIELD;

// A choice's function and the change callback: the field and their data.
typedef void (*VALUE_CHOICE_FN)(VALUE_CHOICE_FIELD* field, void* data);

class KAVEM_API VALUE_CHOICE_FIELD : public NUMBER_DISPLAY {
public:
    struct CHOICE {
        VALUE_CHOICE_FN apply;
        VALUE_CHOICE_FN second;
        void* data;
        std::string name;
        bool named;
        int value;
    };

    // No choices (the first one added becomes current), no callback; the
    // context menu is FillValueChoiceMenu.
    VALUE_CHOICE_FIELD(EDIT_PANEL* panel, int x, int y, int width);

    // Appends a choice; the name is copied (null: unnamed).
    void addChoice(VALUE_CHOICE_FN apply, VALUE_CHOICE_FN second, void* data, const char* name, int value);
    // The first choice with the value becomes current: its apply and then
    // its second function run, with notify the change callback, and the
    // field is redrawn. No such choice: nothing changes, false.
    bool choose(int value, bool notify);
    // Null without choices.
    const CHOICE* currentChoice() const;
    int currentIndex() const { return current_; }
    void setChangeCallback(VALUE_CHOICE_FN fn, void* data);
    // The current choice's apply function again, then a redraw.
    void reapply();

    std::vector<CHOICE> choices;

private:
    int current_ = 0;
    VALUE_CHOICE_FN change_ = nullptr;
    void* changeData_ = nullptr;
};

// For every choice in order: chosen without notification and listed as
// "name: text" ("Value" without a name), checked when current; then the
// current choice chosen again. Picking an item chooses it with
// notification. field is the VALUE_CHOICE_FIELD.
KAVEM_API void FillValueChoiceMenu(MENU* menu, void* field);
