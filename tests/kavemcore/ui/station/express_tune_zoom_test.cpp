// The express zoom wizard: disabled without its chapter; with one, the
// welcome page first, the chapter's pages, and the closing page showing
// the results appended in turn; the report freed with the frame.
#include "WizardTestSupport.h"

#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/ExpressTuneZoom.h"
#include "ui/station/WizardFrame.h"
#include "ui/station/WizardPages.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <string>

namespace express_tune_zoom_test {
namespace {

TUNING_REPORT* gReport = nullptr;
TEXT_PAGE* gChapterPage = nullptr;

// Stands in for the express zoom chapter: one page, the report kept.
void TestChapter(WIZARD_HOST* host, TUNING_REPORT* report)
{
    gReport = report;
    gChapterPage = new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr);
    host->addPage(gChapterPage);
}

class ExpressTuneZoom : public wizard_test::WizardTest {
protected:
    void TearDown() override
    {
        SetExpressZoomChapter(nullptr);
        gReport = nullptr;
        gChapterPage = nullptr;
        WizardTest::TearDown();
    }
};

TEST_F(ExpressTuneZoom, WithoutAChapterNothingOpensAndTheItemHasNoAction)
{
    SetExpressZoomChapter(nullptr);
    EXPECT_EQ(FindWorkspaceAction("Express Tune Zoom Settings..."), nullptr);
    EXPECT_EQ(OpenExpressTuneZoom(), nullptr);
    EXPECT_TRUE(desktop_test::OpenPanels<WIZARD_FRAME>().empty());
}

TEST_F(ExpressTuneZoom, StartsOnTheWelcomePageAndTheClosingPageShowsTheResultsInTurn)
{
    SetExpressZoomChapter(&TestChapter);
    WORKSPACE_ACTION action = FindWorkspaceAction("Express Tune Zoom Settings...");
    ASSERT_NE(action, nullptr);
    action();
    RunUntilIdle();
    auto frames = desktop_test::OpenPanels<WIZARD_FRAME>();
    ASSERT_EQ(frames.size(), 1u);
    WIZARD_FRAME* f = frames.front();
    EXPECT_STREQ(f->getTitle(), "  Express Tune Zoom Settings");
    ASSERT_EQ(f->pages.size(), 3u);
    EXPECT_EQ(f->current, 0);
    auto* welcome = static_cast<TEXT_PAGE*>(f->pages[0]);
    auto* closing = static_cast<TEXT_PAGE*>(f->pages[2]);
    EXPECT_EQ(f->pages[1], gChapterPage);
    for (TEXT_PAGE* p : {welcome, closing}) {
        EXPECT_EQ(p->picture, "Wizard\\TuneWizard.bmp");
        EXPECT_EQ(p->icon, "Wizard\\TuneIcon.bmp");
    }
    EXPECT_EQ(welcome->first, "\nWelcome to 'Express Tune Zoom\nSettings' wizard.");
    // Its title's lines are wholly inside the frame, so that they are drawn.
    for (int i = 1; i <= 2; ++i) {
        const TEXT_LABEL* row = welcome->row(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->width(), GetDefaultFont()->textWidth(row->getText()) + 1) << row->getText();
        EXPECT_LE(row->box.right, f->getWindow()->width - 3) << row->getText();
    }
    EXPECT_STREQ(closing->nextText(), "OK");
    EXPECT_EQ(closing->buttonFlags(), 0x30);
    ASSERT_NE(gReport, nullptr);
    EXPECT_EQ(gReport->append("Set Zoom factor 0.0040\n"), closing);
    EXPECT_EQ(gReport->append("Move Oy motor 0.1000mm.\n"), closing);
    EXPECT_EQ(closing->first, "");
    EXPECT_EQ(closing->second, "Set Zoom factor 0.0040\nMove Oy motor 0.1000mm.\n");
    // The frame frees the report.
    ASSERT_FALSE(f->cleanups.empty());
    EXPECT_EQ(f->cleanups.front(), &FreeTuningReport);
    EXPECT_EQ(f->cleanupArguments.front(), gReport);
}

TEST_F(ExpressTuneZoom, CancelOnTheWelcomePageClosesTheFrameWithItsReport)
{
    SetExpressZoomChapter(&TestChapter);
    WIZARD_FRAME* f = Frame(OpenExpressTuneZoom());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->current, 0);
    f->cancelButton->click();
    RunUntilIdle();
    EXPECT_TRUE(desktop_test::OpenPanels<WIZARD_FRAME>().empty());
}

}  // namespace
}  // namespace express_tune_zoom_test
