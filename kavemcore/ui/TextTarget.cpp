#include "ui/TextTarget.h"

#include "ui/Widgets.h"

void TEXT_TARGET::setText(const char* text)
{
    if (control_)
        control_->setText(text);
}
