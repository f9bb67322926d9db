/*
 * Holds a list of choices, each with a value and up to two callbacks, and makes one current by its
 * value. The constructor hooks up a context menu that applies each choice in turn to learn the
 * text it produces. A picked item comes back through ValueChoicePicked to choose, this time with
 * the change callback.
 */
#include "Marking/panel/ValueChoiceField.h"

#include "ui/toolkit/Edit.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/Menu.h"

namespace {

void ValueChoicePicked(void* field, int value)
{
    static_cast<VALUE_CHOICE_FIELD*>(field)->choose(value, true);
}

void ValueChoiceRedraw(VALUE_CHOICE_FIELD* field)
{
    if (field->textBox)
        field->textBox->redraw();
}

}  // namespace

VALUE_CHOICE_FIELD::VALUE_CHOICE_FIELD(EDIT_PANEL* panel, int x, int y, int width) : NUMBER_DISPLAY(panel, x, y, width)
{
    setContextMenu(&FillValueChoiceMenu, this);
}

void VALUE_CHOICE_FIELD::addChoice(VALUE_CHOICE_FN apply, VALUE_CHOICE_FN second, void* data, const char* name,
                                   int value)
{
    choices.push_back(CHOICE{apply, second, data, name ? name : "", name != nullptr, value});
}

bool VALUE_CHOICE_FIELD::choose(int value, bool notify)
{
    // The first entry with the value wins, so a later duplicate is never reached. An unknown value
    // leaves the current choice as it was.
    for (size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].value != value)
            continue;
        current_ = static_cast<int>(i);
        // A copy, because a callback that adds choices could reallocate the vector.
        const CHOICE c = choices[i];
        if (c.apply)
            c.apply(this, c.data);
        if (c.second)
            c.second(this, c.data);
        if (notify && change_)
            change_(this, changeData_);
        ValueChoiceRedraw(this);
        return true;
    }
    return false;
}

const VALUE_CHOICE_FIELD::CHOICE* VALUE_CHOICE_FIELD::currentChoice() const
{
    return current_ >= 0 && current_ < static_cast<int>(choices.size()) ? &choices[static_cast<size_t>(current_)]
                                                                      : nullptr;
}

void VALUE_CHOICE_FIELD::setChangeCallback(VALUE_CHOICE_FN fn, void* data)
{
    change_ = fn;
    changeData_ = data;
}

void VALUE_CHOICE_FIELD::reapply()
{
    // Runs only the first callback; neither the second nor the change callback is called.
    if (const CHOICE* c = currentChoice(); c && c->apply)
        c->apply(this, c->data);
    ValueChoiceRedraw(this);
}

void FillValueChoiceMenu(MENU* menu, void* argument)
{
    auto* field = static_cast<VALUE_CHOICE_FIELD*>(argument);
    if (!menu || !field)
        return;
    // Saved before the loop, since each trial choose overwrites the current index.
    const int current = field->currentIndex();
    const int currentValue = field->currentChoice() ? field->currentChoice()->value : 0;
    for (size_t i = 0; i < field->choices.size(); ++i) {
        const VALUE_CHOICE_FIELD::CHOICE c = field->choices[i];
        // Without notification, so filling the menu doesn't report changes, though both callbacks
        // of the choice do run.
        field->choose(c.value, false);
        const std::string label = (c.named ? c.name : std::string("Value")) + ": " + field->EDIT::getValue();
        menu->addCheckValueItem(&ValueChoicePicked, field, c.value, label.c_str(),
                                static_cast<int>(i) == current ? 1 : 0);
    }
    // Applies the earlier choice again to undo the trials.
    if (field->currentChoice())
        field->choose(currentValue, false);
}
