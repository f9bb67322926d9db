#pragma once
// The tune-hardware wizards: the full one ("Tune hardware...") with its
// nine calibration modes and the short one of the "Tune hardware" submenu
// (background and holder plane). The tune-mode page lists the modes; Next
// walks the chain of the first ticked one, whose end unticks it, adds its
// result to the summary and comes back; with none ticked Next leads to the
// finish page, which shows the summary.
//
// Main thread only.

#include "KavemApi.h"
#include "ui/station/TuneSteps.h"
#include "ui/station/WizardPage.h"

#include <memory>
#include <string>
#include <vector>

class CHECK_BOX;
class TEXT_LABEL;
class TEXT_PAGE;
class TUNE_MODE_STEP;
class TUNING_REPORT;
class WIZARD_HOST;

// One mode of the tune-mode page.
class KAVEM_API TUNE_MODE_ENTRY : public TUNE_TASK_ITEM {
public:
    TUNE_MODE_ENTRY(TUNE_MODE_STEP* owner, const char* text, int index);
    virtual ~TUNE_MODE_ENTRY() = default;
    // The box unticked (as a click), the text (when any) added to the
    // summary and the finish page; answers the owner.
    WIZARD_STEP* finish(const char* text) override;

    TUNE_MODE_STEP* owner;
    CHECK_BOX* box = nullptr;
    std::string text;
    int index;
    WIZARD_STEP* firstPage = nullptr;  // null: the mode has no chain
};

class KAVEM_API TUNE_MODE_STEP : public TUNE_STEP {
public:
    explicit TUNE_MODE_STEP(TEXT_PAGE* finishPage);
    ~TUNE_MODE_STEP() override;

    TUNE_MODE_ENTRY* addEntry(const char* text);
    // The first page of the entry's chain (no entry: nothing).
    void setFirstPage(int index, WIZARD_STEP* page);
    TUNE_MODE_ENTRY* entry(int index) const;

    // The instruction label at (0, 0) of the group, entry i's box at
    // (24, 20 + 20 i).
    void create(EDIT_PANEL* frame) override;
    // Each box enabled exactly when its mode has a chain.
    void entered() override;
    int buttonFlags() override { return 0xFC; }
    const char* nextText() override;
    const char* finishText() override { return "Finish"; }
    // The first ticked mode with a chain (in mode order), else the finish
    // page.
    WIZARD_STEP* runStep() override;
    TUNE_MODE_ENTRY* firstTicked() const;

    std::vector<std::unique_ptr<TUNE_MODE_ENTRY>> entries;
    std::string summary;
    TEXT_PAGE* finishPage;
    TEXT_LABEL* label = nullptr;
};

// The full wizard, on its welcome page.
KAVEM_API WIZARD_HOST* OpenTuneHardwareWizard();
// The short wizard of the submenu's "Tune hardware wizard...".
KAVEM_API WIZARD_HOST* OpenShortTuneHardwareWizard();
// The express zoom wizard's chapter: the horizontal-offset chain, its end
// the report.
KAVEM_API void BuildExpressZoomChapter(WIZARD_HOST* host, TUNING_REPORT* report);
// Start-up: "Tune hardware...", the express chapter and "Tune: Sharpness".
KAVEM_API void InstallTuneHardwareWizard();
