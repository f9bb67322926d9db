/*
 * Passes a text on to a borrowed control, if one is attached.
 */
#include "ui/toolkit/TextTarget.h"

#include "ui/toolkit/Widgets.h"

void TEXT_TARGET::setText(const char* text)
{
    if (control_)
        control_->setText(text);
}
