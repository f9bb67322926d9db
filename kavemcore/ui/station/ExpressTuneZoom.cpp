/*
 * Opens a short wizard whose middle pages come from an installed chapter function. The chapter
 * gets the host and a report tied to the closing page, and each append rewrites that page with the
 * whole text so far. SetExpressZoomChapter must come first, as opening without a chapter does
 * nothing.
 */
#include "ui/station/ExpressTuneZoom.h"

#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/WizardFrame.h"
#include "ui/station/WizardPages.h"

namespace {

constexpr const char* kExpressCaption = "Express Tune Zoom Settings...";

EXPRESS_ZOOM_CHAPTER gChapter = nullptr;

void OpenExpressWizardItem() { OpenExpressTuneZoom(); }

}  // namespace

WIZARD_STEP* TUNING_REPORT::append(const char* more)
{
    // Null adds nothing but still refreshes the page, for instance after heading has changed.
    if (more)
        text += more;
    if (page)
        page->setTexts(heading.empty() ? nullptr : heading.c_str(), text.c_str());
    return page;
}

void FreeTuningReport(void* report) { delete static_cast<TUNING_REPORT*>(report); }

void SetExpressZoomChapter(EXPRESS_ZOOM_CHAPTER chapter)
{
    gChapter = chapter;
    SetWorkspaceAction(kExpressCaption, chapter ? WORKSPACE_ACTION(&OpenExpressWizardItem) : WORKSPACE_ACTION(nullptr),
                       chapter ? "Express zoom tuning" : nullptr);
}

EXPRESS_ZOOM_CHAPTER GetExpressZoomChapter() { return gChapter; }

WIZARD_HOST* OpenExpressTuneZoom()
{
    if (!gChapter)
        return nullptr;
    WIZARD_HOST* host = CreateWizardFrame("  Express Tune Zoom Settings");
    if (!host)
        return nullptr;
    TEXT_PAGE* closing = StartTuneWizard(
        host, "\nWelcome to 'Express Tune Zoom\nSettings' wizard.",
        "\n\nThis Wizard will help you to adjust\ntemporary position of camera shift and\n"
        "magnification factor of system.\nThese settings will be valid until first\n"
        "modification of optical system.");
    auto* report = new TUNING_REPORT(closing);
    // The host's clean-up owns the report, so the chapter can use the pointer but must not delete
    // it.
    host->addCleanup(&FreeTuningReport, report);
    gChapter(host, report);
    return EndTuneWizard(host, closing);
}
