#pragma once
// The zoom calibration's page for one caliber: "Insert %s caliber into
// scanner." with the box and diameter of that caliber. A set flag jumps
// past the caliber's pages; otherwise the validator decides.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/SettingsForm.h"

class KAVEM_API ZOOM_CALIBER_PAGE : public SETTINGS_FORM_STEP {
public:
    // ordinal: "1st", "2nd", ...; use and diameter (not owned) back the
    // "Use %s diameter:" entry.
    ZOOM_CALIBER_PAGE(const char* title, const char* ordinal, INT_VALUE* use, DOUBLE_VALUE* diameter);

    // The jump page while the flag reads non-zero; otherwise the next page
    // unless the validator refuses.
    WIZARD_STEP* runStep() override;

    INT_VALUE* flag = nullptr;  // not owned
    WIZARD_STEP* jumpPage = nullptr;
};

// "Insert %s caliber into scanner." or "Use %s diameter:" with the ordinal.
KAVEM_API std::string CaliberText(const char* format, const char* ordinal);
