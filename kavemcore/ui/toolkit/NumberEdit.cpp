#include "ui/toolkit/NumberEdit.h"

#include "mainlib/NumberText.h"
#include "ui/toolkit/TextLabel.h"

#include <cstring>
#include <string>

namespace {

constexpr int kNumberLength = 20;

}  // namespace

NUMBER_EDIT::NUMBER_EDIT(EDIT_PANEL* panel, int x, int y, int width)
    : EDIT(panel, x, y, width, kNumberLength, 0), value(0), formatter(FormatNumber), parser(ParseNumber), decimals(3)
{
}

void NUMBER_EDIT::fireCallback()
{
    double v = 0;
    if (parser && parser(&v, EDIT::getValue().c_str())) {
        setValue(v);
    }
    EDIT::fireCallback();
}

void NUMBER_EDIT::setValue(double v)
{
    setValueText(v);
}

void NUMBER_EDIT::setValueText(double v)
{
    value = v;
    char shown[NUMBER_TEXT_SIZE] = "####";
    if (formatter) {
        formatter(shown, v, decimals);
    }
    setText(shown);
}

NUMBER_EDIT* AddLabelledNumber(EDIT_PANEL* panel, int labelX, int labelY, const char* label, int x, int y, int width,
                               int decimals, double value)
{
    new TEXT_LABEL(panel->getWindow(), labelX, labelY, label);
    auto* field = new NUMBER_EDIT(panel, x, y, width);
    field->setDecimals(decimals);
    field->setValue(value);
    field->attach();
    return field;
}
