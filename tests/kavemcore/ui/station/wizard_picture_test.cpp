// The wizard as it stands on sysdeck's screen in memory: the welcome page's
// picture, text and buttons, a header page's title, the flip page's status
// lines and apply box, a red status line, and the wait panel's turning
// clock, each read back from the screen.

#include "WizardTestSupport.h"

#include "Photo/PhotoFrameSettings.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "scan/RecognitionRuns.h"
#include "mainlib/Desktop.h"
#include "ui/toolkit/Widgets.h"
#include "ui/station/OffsetZoomPage.h"
#include "ui/station/TimeoutTask.h"
#include "ui/station/VerticalFlipPage.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/TextLabel.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>

namespace wizard_picture_test {
namespace {

using wizard_test::gMicros;
using wizard_test::WizardTest;

class WizardPicture : public WizardTest {
protected:
    // Whether the screen at window point (x, y) of w shows the file's
    // picture; the first difference is described in why.
    // A box of the picture (skipLeft, skipTop)-(skipRight, skipBottom) that
    // another control covers is passed over.
    static bool ShowsFile(const DesktopWindow* w, int x, int y, const char* file, std::string& why,
                          Gr_box skip = {-1, -1, -1, -1})
    {
        std::unique_ptr<GRAY_IMAGE> image(LoadBitmap8(file));
        if (!image) {
            why = std::string("cannot load ") + file;
            return false;
        }
        for (int row = 0; row < image->height; ++row)
            for (int column = 0; column < image->width; ++column) {
                if (column >= skip.left && column <= skip.right && row >= skip.top && row <= skip.bottom)
                    continue;
                const int want = image->pixels()[row * image->width + column];
                const int got = Pixel(w->left + x + column, w->top + y + row);
                if (want != got) {
                    std::ostringstream s;
                    s << file << " at (" << column << ", " << row << "): screen " << got << ", picture " << want;
                    why = s.str();
                    return false;
                }
            }
        return true;
    }
    // The colours of the window's box (x0, y0)-(x1, y1).
    static std::set<int> Colours(const DesktopWindow* w, int x0, int y0, int x1, int y1)
    {
        std::set<int> seen;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                seen.insert(Pixel(w->left + x, w->top + y));
        return seen;
    }
    // The leftmost and topmost window point of the colour inside the box.
    static std::pair<int, int> FirstOf(const DesktopWindow* w, int colour, int x0, int y0, int x1, int y1)
    {
        int left = 1 << 20, top = 1 << 20;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (Pixel(w->left + x, w->top + y) == colour) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        return {left, top};
    }
    static std::string Describe(const std::set<int>& colours)
    {
        std::string s;
        for (int c : colours)
            s += std::to_string(c) + " ";
        return s;
    }
};

TEST_F(WizardPicture, TheWelcomePageShowsItsPictureTextAndDisabledBack)
{
    FillScreen(7);
    WIZARD_FRAME* f = Frame(CreateWizardFrame("Tune Hardware"));
    auto* welcome = new TEXT_PAGE("Wizard\\TuneWizard.bmp", nullptr);
    welcome->setTexts("Welcome to the tuning wizard", nullptr);
    auto* header = new HEADER_PAGE("Wizard\\TuneIcon.bmp");
    header->setTexts("Select tune mode", "Press Next to continue.");
    f->addPage(welcome);
    f->addPage(header);
    f->selectPage(0);
    RunUntilIdle();
    const DesktopWindow* w = f->getWindow();

    std::string why;
    // The icon control (no icon here) covers the strip at (86, 18)-(145, 77).
    EXPECT_TRUE(ShowsFile(w, 4, 24, "Wizard\\TuneWizard.bmp", why, Gr_box{86, 18, 145, 77})) << why;
    EXPECT_EQ(Colours(w, 90, 42, 149, 101), std::set<int>{255});
    // The strip's last column and row are its own face 193.
    EXPECT_EQ(Colours(w, 186, 24, 186, 332), std::set<int>{193});
    EXPECT_EQ(Colours(w, 4, 332, 186, 332), std::set<int>{193});
    // Row 0's glyphs in colour 0 begin at (192, 26) on the note's 255.
    const auto glyphs = FirstOf(w, 0, 188, 24, 498, 41);
    EXPECT_GE(glyphs.first, 192);
    EXPECT_LE(glyphs.first, 194);
    const int rowHeight = welcome->row(0)->height();
    EXPECT_GE(glyphs.second, 26);
    EXPECT_LT(glyphs.second, 26 + rowHeight);
    EXPECT_EQ(Colours(w, 190, 24, 191, 332), std::set<int>{255});
    // The separator's groove at y 334.
    const std::set<int> groove = Colours(w, 10, 334, 490, 335);
    EXPECT_TRUE(groove.count(188) || groove.count(180)) << Describe(groove);
    // No Finish face: its place shows only the panel's ground.
    const std::set<int> ground = Colours(w, 60, 352, 120, 366);
    EXPECT_EQ(ground.size(), 1u) << Describe(ground);
    EXPECT_EQ(Colours(w, 146, 349, 225, 370), ground);
    // Back in the disabled face: it changes when enabled, Next is enabled.
    const std::set<int> disabled = Colours(w, 238, 349, 317, 370);
    EXPECT_GT(disabled.size(), 1u);
    EXPECT_TRUE(disabled.count(180) || disabled.count(252)) << Describe(disabled);
    f->backButton->enable(true);
    f->backButton->redraw();
    EXPECT_NE(Colours(w, 238, 349, 317, 370), disabled);

    // The header page's title from (28, 38).
    f->selectPage(1);
    RunUntilIdle();
    const auto title = FirstOf(w, 0, 26, 36, 200, 53);
    EXPECT_GE(title.first, 28);
    EXPECT_LE(title.first, 30);
    EXPECT_GE(title.second, 38);
    EXPECT_LT(title.second, 38 + header->titleLabel->height());
    EXPECT_TRUE(ShowsFile(w, 4 + 435, 24, "Wizard\\TuneIcon.bmp", why)) << why;
}

TEST_F(WizardPicture, TheFlipPagesStatusLinesAndApplyBoxAndARedLine)
{
    // The flip page's guide lines are the photo frames while it is shown.
    struct KeepFrames {
        ~KeepFrames() { *GetPhotoFrameSettings() = saved; }
        PhotoFrameSettings saved = *GetPhotoFrameSettings();
    } keep;
    FillScreen(7);
    WIZARD_FRAME* f = Frame(CreateWizardFrame("Tune"));
    auto* flip = new VERTICAL_FLIP_PAGE();
    auto* offset = new OFFSET_ZOOM_PAGE();
    f->addPage(flip);
    f->addPage(offset);
    f->selectPage(0);
    for (int i = 0; i < 5; ++i)
        flip->setMessageLine(i, "Wizard");
    RunUntilIdle();
    const DesktopWindow* w = f->getWindow();
    // Line i's glyphs from (28, 148 + 20 i).
    for (int i = 0; i < 5; ++i) {
        const auto glyphs = FirstOf(w, 0, 24, 146 + 20 * i, 300, 165 + 20 * i);
        EXPECT_GE(glyphs.first, 28) << i;
        EXPECT_LE(glyphs.first, 30) << i;
        EXPECT_GE(glyphs.second, 148 + 20 * i) << i;
        EXPECT_LT(glyphs.second, 148 + 20 * i + flip->lines[0]->height()) << i;
    }
    // The apply box from (52, 288): its square drawn there, the ground
    // just left of and above it.
    const int ground = Pixel(w->left + 40, w->top + 295);
    EXPECT_GT(Colours(w, 52, 288, 64, 300).size(), 1u);
    EXPECT_EQ(Colours(w, 44, 280, 51, 300), std::set<int>{ground});
    EXPECT_EQ(Colours(w, 52, 280, 64, 287), std::set<int>{ground});

    // The offset page's red line in the palette's nearest red.
    f->selectPage(1);
    const int red = NearestPaletteIndex(255, 0, 0);
    offset->setMessageLine(0, "Wizard", red);
    RunUntilIdle();
    const auto glyphs = FirstOf(w, red, 24, 146, 300, 165);
    EXPECT_GE(glyphs.first, 28);
    EXPECT_LE(glyphs.first, 30);
}

TEST_F(WizardPicture, TheWaitPanelsClockCyclesTheTwelveClockFiles)
{
    std::atomic<int> flag{0};
    TIMEOUT_TASK task(&flag, -1);
    WAIT_PANEL* p = task.showWaitPanel("Wait", "Turning");
    RunUntilIdle();
    for (int frame = 1; frame <= 14; ++frame) {
        gMicros += 100000;
        task.step();
        char file[32];
        std::snprintf(file, sizeof file, "System\\Clock%i.bmp", frame % 12 + 1);
        std::string why;
        EXPECT_TRUE(ShowsFile(p->getWindow(), 8, 28, file, why)) << "frame " << frame << ": " << why;
    }
    // Half a tenth turns nothing.
    gMicros += 50000;
    task.step();
    std::string why;
    EXPECT_TRUE(ShowsFile(p->getWindow(), 8, 28, "System\\Clock3.bmp", why)) << why;
}

TEST_F(WizardPicture, TheRecognitionMemoryQuestionIsCentredWithThreeButtons)
{
    std::atomic<int> answer{9};
    const RECOGNITION_CHOICE buttons[] = {{"OK", 3}, {"Stop", 5}, {"Cancel", 4}};
    TASK* box = MakeRecognitionMessageBox(
        "Recognition process",
        "Next stage of algorithm required 18.000 MB memory (16).\nOK - continue process\nStop - use intermediate "
        "results\n",
        3, buttons, &answer);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(answer.load(), 0);
    RunUntilIdle();
    auto panels = desktop_test::OpenPanels<WAIT_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    const DesktopWindow* w = panels[0]->getWindow();
    const Gr_box screen = GetScreenBox();
    EXPECT_EQ(w->left, (screen.left + screen.right + 1) / 2 - w->width / 2);
    EXPECT_EQ(w->top, (screen.top + screen.bottom + 1) / 2 - 8);
    const int face = Pixel(w->left + w->width / 2, w->top + w->height - 34);
    // Steps of (width - 80) / 2: the last at width - 72, a pixel less for an
    // odd width.
    const int step = (w->width - 80) / 2;
    const int xs[3] = {8, 8 + step, 8 + 2 * step};
    EXPECT_LE(w->width - 72 - xs[2], 1);
    for (int x : xs) {
        SCOPED_TRACE(x);
        // The button's left and right edges stand out of the face, the
        // columns beside them are face, over its 20 rows.
        int edge = 0, beside = 0;
        for (int y = w->height - 28; y < w->height - 8; ++y) {
            edge += Pixel(w->left + x, w->top + y) != face;
            edge += Pixel(w->left + x + 63, w->top + y) != face;
            beside += Pixel(w->left + x - 1, w->top + y) == face;
            beside += Pixel(w->left + x + 64, w->top + y) == face;
        }
        EXPECT_EQ(edge, 40);
        EXPECT_EQ(beside, 40);
        EXPECT_GT(Colours(w, x + 1, w->height - 27, x + 62, w->height - 10).size(), 1u);
    }
    box->notify();
    EXPECT_EQ(box->step(), 1);
    EXPECT_TRUE(desktop_test::OpenPanels<WAIT_PANEL>().empty());
    delete box;
}

}  // namespace
}  // namespace wizard_picture_test
