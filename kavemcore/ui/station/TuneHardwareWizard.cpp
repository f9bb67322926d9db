/*
 * Builds the tune-hardware wizards around one page of check boxes, each box standing for a
 * calibration chain. The page sends the user into the first ticked chain; the chain's end is the
 * box's own entry, whose finish unticks it, adds the result to the summary and returns to the
 * page. With nothing left ticked, the page leads to the finish page, which shows the collected
 * summary. Entries must be added before the chains are built, because each chain is given its
 * entry as end. The express zoom chapter reuses a chain with an end that writes to a report
 * instead.
 */
#include "ui/station/TuneHardwareWizard.h"

#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/ExpressTuneZoom.h"
#include "ui/station/SharpnessPanel.h"
#include "ui/station/TuneChains.h"
#include "ui/station/WizardFrame.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

namespace {

constexpr const char* ThwkWizardTitle = "  Tune Hardware";
constexpr const char* ThwkWelcome = "\nWelcome to 'Tune hardware' wizard.";
constexpr const char* ThwkReminder = "\n\nDo not forget save changes in Registry!";

// A tick changes what firstTicked finds, and with it the button text and the next page, so the
// step's link is notified.
int ThwModeToggled(void* step)
{
    static_cast<TUNE_MODE_STEP*>(step)->link.notify(static_cast<TUNE_MODE_STEP*>(step));
    return 0;
}

typedef WIZARD_STEP* (*ThwCHAIN_BUILDER)(WIZARD_HOST* host, WIZARD_STEP* back, TUNE_TASK_ITEM* end);

struct ThwMODE {
    const char* text;
    ThwCHAIN_BUILDER build;  // null: no chain
};

// The modes in index order.
const ThwMODE ThwkModes[] = {
    {"Find background and 2D-transform", &BuildBackgroundChain},
    {"Find Camera rotation angle", &BuildCameraRotationChain},
    {"Find vertical flip of camera", &BuildFlipChain},
    {"Find height to width relationship of camera pixel", &BuildPixelRatioChain},
    {"Find Zoom factor of scene using cylinders", &BuildZoomCylinderChain},
    {"Find holder form", &BuildHolderFormChain},
    {"Find holder plane", &BuildFullHolderPlaneChain},
    {"Find Zoom factor of scene (obsolete)", &BuildZoomGaugeChain},
    {"Find height to width relationship of camera pixel (obsolete)", &BuildLegacyPixelRatioChain},
};

// The order in which the chains are added to the frame.
const int ThwkChainOrder[] = {0, 7, 4, 2, 1, 3, 8, 5, 6};

// A chain end that hands the result to the express wizard's report.
class ThwReportEnd : public TUNE_TASK_ITEM {
public:
    explicit ThwReportEnd(TUNING_REPORT* report) : report_(report) {}
    virtual ~ThwReportEnd() = default;
    // Without a report the chain has no following page and the answer is null.
    WIZARD_STEP* finish(const char* text) override { return report_ ? report_->append(text) : nullptr; }

private:
    TUNING_REPORT* report_;
};

// The frame's welcome page and the tune-mode page with its finish page
// (added last by EndTuneWizard).
TUNE_MODE_STEP* ThwStartWizard(WIZARD_HOST* host, const char* welcomeText)
{
    return new TUNE_MODE_STEP(StartTuneWizard(host, ThwkWelcome, welcomeText));
}

}  // namespace

// ---- TUNE_MODE_ENTRY --------------------------------------------------------------------------

TUNE_MODE_ENTRY::TUNE_MODE_ENTRY(TUNE_MODE_STEP* owner, const char* text, int index)
        : owner(owner), text(text ? text : ""), index(index)
{
}

// Ends one calibration. With modes 0 and 2 ticked, finishing mode 0 clears its box, so the next
// runStep leads to mode 2, and after that to the finish page.
WIZARD_STEP* TUNE_MODE_ENTRY::finish(const char* result)
{
    // A click toggles the box, so it is sent only to a checked one; otherwise it would tick the
    // mode again.
    if (box && box->isChecked())
        box->click();
    if (!result)
        return owner;
    // Results pile up in the summary over several chains. The reminder is joined to a temporary
    // copy, so it appears once at the end however many chains have finished.
    owner->summary += result;
    if (owner->finishPage)
        owner->finishPage->setTexts(nullptr, (owner->summary + ThwkReminder).c_str());
    return owner;
}

// ---- TUNE_MODE_STEP ---------------------------------------------------------------------------

TUNE_MODE_STEP::TUNE_MODE_STEP(TEXT_PAGE* finishPage)
        : TUNE_STEP("Choose tune mode.", "Which settings do you want to adjust?"), finishPage(finishPage)
{
    groupX = 48;
    groupY = 176;
}

TUNE_MODE_STEP::~TUNE_MODE_STEP()
{
    for (auto& e : entries)
        delete e->box;
    delete label;
}

TUNE_MODE_ENTRY* TUNE_MODE_STEP::addEntry(const char* text)
{
    // The index is the list's size before the addition. Entries are held by pointer, so the
    // address returned stays good as the list grows, which matters because chains keep it as their
    // end.
    entries.push_back(std::make_unique<TUNE_MODE_ENTRY>(this, text, static_cast<int>(entries.size())));
    // The list stays centred.
    groupY = 176 - 10 * static_cast<int>(entries.size());
    return entries.back().get();
}

TUNE_MODE_ENTRY* TUNE_MODE_STEP::entry(int index) const
{
    return index >= 0 && index < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(index)].get() : nullptr;
}

void TUNE_MODE_STEP::setFirstPage(int index, WIZARD_STEP* page)
{
    if (TUNE_MODE_ENTRY* e = entry(index))
        e->firstPage = page;
}

void TUNE_MODE_STEP::create(EDIT_PANEL* frame)
{
    TUNE_STEP::create(frame);
    label = MakeWizardLabel(frame, "Select tune mode. Press Next to continue.", 184, 184);
    group.addControl(label, 0, 0);
    // Boxes are made for the entries present now; one added later would have no box and could not
    // be ticked.
    for (auto& e : entries) {
        e->box = new CHECK_BOX(frame->getWindow(), 0, 0, &ThwModeToggled, &ThwModeToggled, this, e->text.c_str());
        group.addControl(e->box, 24, 20 + 20 * e->index);
    }
}

// Boxes are enabled on entry because the first pages are set after the page has been added to the
// host; a mode without a chain stays disabled.
void TUNE_MODE_STEP::entered()
{
    for (auto& e : entries)
        if (e->box)
            e->box->enable(e->firstPage != nullptr);
}

// Goes by list order, not by the order of ticking, so the chains run from the top of the list
// down.
TUNE_MODE_ENTRY* TUNE_MODE_STEP::firstTicked() const
{
    for (const auto& e : entries)
        if (e->firstPage && e->box && e->box->isChecked())
            return e.get();
    return nullptr;
}

const char* TUNE_MODE_STEP::nextText() { return firstTicked() ? "Next >>" : "Finish"; }

WIZARD_STEP* TUNE_MODE_STEP::runStep()
{
    TUNE_MODE_ENTRY* e = firstTicked();
    return e ? e->firstPage : finishPage;
}

// ---- The wizards ------------------------------------------------------------------------------

WIZARD_HOST* OpenTuneHardwareWizard()
{
    WIZARD_HOST* host = CreateWizardFrame(ThwkWizardTitle);
    if (!host)
        return nullptr;
    TUNE_MODE_STEP* step = ThwStartWizard(host,
                                          "\n\nThis wizard help you adjust several\nparameters of Kavem system:\n\n"
                                          "  - Zoom factor of scene;\n  - Height to width camera pixel relationship;\n"
                                          "  - Vertical and horisontal flip of camera;\n  - Holder form and plane.");
    for (const ThwMODE& m : ThwkModes)
        step->addEntry(m.text);
    host->addPage(step);
    // The numbers index both ThwkModes and the entries, so the order of the pages in the frame is
    // free of the order of the boxes. A new mode has to be put in both arrays; missing here, its
    // box would stay disabled.
    for (int index : ThwkChainOrder)
        if (ThwkModes[index].build)
            step->setFirstPage(index, ThwkModes[index].build(host, step, step->entry(index)));
    return EndTuneWizard(host, step->finishPage);
}

WIZARD_HOST* OpenShortTuneHardwareWizard()
{
    WIZARD_HOST* host = CreateWizardFrame(ThwkWizardTitle);
    if (!host)
        return nullptr;
    TUNE_MODE_STEP* step = ThwStartWizard(
        host, "\n\nThis wizard help you adjust several\nparameters of Kavem system:\n\n  - Holder form and plane.");
    step->addEntry("Find background");
    step->addEntry("Find holder plane");
    host->addPage(step);
    step->setFirstPage(0,
                       BuildStationBackgroundChain(host, step, step->entry(0), nullptr,
                                                   TUNE_CHAIN_STANDARD_BACKGROUND | TUNE_CHAIN_BEHIND_HOLDER));
    // The flags are 15 + 512 = 527: the low four bits are set, among them the manual disk and the
    // four models, and (527 >> 9) & 3 = 1 checks choice 1. The background flags above come to 3,
    // which leaves its choice at 0.
    step->setFirstPage(
        1, BuildHolderPlaneChain(host, step, step->entry(1), nullptr, 0xF | (1 << TUNE_CHAIN_CHOICE_SHIFT)));
    return EndTuneWizard(host, step->finishPage);
}

void BuildExpressZoomChapter(WIZARD_HOST* host, TUNING_REPORT* report)
{
    auto* end = new ThwReportEnd(report);
    // The end has to live as long as the pages that call it, so the host's clean-up deletes it.
    // The cast back to ThwReportEnd is needed because the clean-up receives a plain void pointer.
    host->addCleanup([](void* p) { delete static_cast<ThwReportEnd*>(p); }, end);
    // The chapter passes no page to go back to and leaves the returned first page unused; the
    // chain's steps are added to the host by the builder.
    BuildHorizontalOffsetChain(host, nullptr, end);
}

void InstallTuneHardwareWizard()
{
    SetWorkspaceAction(
        "Tune hardware...", [] { OpenTuneHardwareWizard(); },
        "Calibrate the camera and the holder: background, zoom, flip, pixel ratio, holder form and plane");
    // Hands the chapter over as a function pointer, so the express wizard can have it built
    // without calling this code by name.
    SetExpressZoomChapter(&BuildExpressZoomChapter);
    InstallSharpnessPanel();
}
