/*
 * Builds the settings page for one caliber and routes its step either past that caliber or through
 * the form's own check.
 */
#include "ui/station/ZoomCaliberPage.h"

#include <cstdio>

std::string CaliberText(const char* format, const char* ordinal)
{
    char text[128];
    // A null ordinal leaves its place blank, and a result beyond 127 characters is cut off there.
    std::snprintf(text, sizeof text, format, ordinal ? ordinal : "");
    return text;
}

ZOOM_CALIBER_PAGE::ZOOM_CALIBER_PAGE(const char* title, const char* ordinal, INT_VALUE* use, DOUBLE_VALUE* diameter)
    : SETTINGS_FORM_STEP(title, CaliberText("Insert %s caliber into scanner.", ordinal).c_str(),
                         "Wizard\\ZoomCaliberImage.bmp")
{
    // Three decimals at most, as few as the value needs.
    addItem(FORM_OPTIONAL_NUMBER, CaliberText("Use %s diameter:", ordinal).c_str(), use, diameter, 3, 1);
}

WIZARD_STEP* ZOOM_CALIBER_PAGE::runStep()
{
    if (flag && flag->get() != 0)
        return jumpPage;
    return SETTINGS_FORM_STEP::runStep();
}
