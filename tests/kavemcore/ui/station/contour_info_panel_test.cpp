// The contour info panel on sysdeck's screen in memory: its layout and
// read-outs, the line tables and statistics it prints, Get and Compare
// against the marking panel's contours, the horizontal flip, the shared
// transformation flag and its main-menu item.
#include "StationDesktopTest.h"

#include "ContourShapes.h"

#include "Device/PanelPositions.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "devoru/Devoru.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/ObjectNames.h"
#include "document/PropertySet.h"
#include "glue_vc/Print.h"
#include "mainlib/Object.h"
#include "mainlib/StationState.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/ContourInfoPanel.h"
#include "ui/station/TunePhotos.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <atomic>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace contour_info_panel_test {
namespace {

using contour_shapes::kPi;
using contour_shapes::LyingStrip;
using contour_shapes::StandingStrip;

// Drives the panel through its own widgets, then checks what its fields show, what it prints and
// what reaches the terminal. The fixture replaces process-wide state before a test (station
// tables, camera pixel size, marking hooks, print function) and puts it back afterwards, so the
// tests do not depend on one another's order. The print and collect callbacks are plain function
// pointers without a context argument, so they reach the test through two globals, gPrinted and
// gMarking. A typical test makes contours with contour(), shapes them, selects them in the panel
// and compares the read-outs with the shapes' known sizes.
std::string gPrinted;

// Appends to gPrinted instead of replacing it, so a test clears the string just before the call it
// checks. One print adds at most 4095 characters, while the return value is the full formatted
// length.
int CapturePrint(const char* format, ...)
{
    char buffer[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    gPrinted += buffer;
    return n;
}

// Borrowed pointers: the contours belong to the fixture's contours_. Their order matters, as Get
// stores its copies in this order.
std::vector<OBJECT*> gMarking;

// Reads gMarking anew on every call, so contours that a test reshapes between Get and Compare are
// seen in their new form.
void CollectTestContours(std::vector<OBJECT*>& out)
{
    out.insert(out.end(), gMarking.begin(), gMarking.end());
}

class ContourInfoPanelTest : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        // The base desktop is set up first; everything after it is saved before it is replaced.
        StationDesktopTest::SetUp();
        saved_ = std::move(GetStationTables());
        // A moved-from object has an unspecified content, so a fresh table set is assigned before
        // anything is added to it.
        GetStationTables() = STATION_TABLES{};
        ResetStepTable(GetStationTables());
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());
        CreateZoomSystem();
        savedFrames_ = *GetPhotoFrameSettings();
        GetCameraPixelSize(&pixelSize_, &pixelRatio_);
        savedHooks_ = TuneMarkingHooks();
        // Starts from default hooks, not from the saved ones, so that only the contour collector
        // is provided by the test.
        TUNE_MARKING_HOOKS hooks;
        hooks.collectContours = &CollectTestContours;
        SetTuneMarkingHooks(hooks);
        savedPrint_ = GetPrintFunction();
        SetPrintFunction(&CapturePrint);
        // Both globals outlive a test, so text or pointers from an earlier one must go before the
        // next begins.
        gPrinted.clear();
        gMarking.clear();
    }
    void closePanels() override
    {
        for (CONTOUR_INFO_PANEL* p : desktop_test::OpenPanels<CONTOUR_INFO_PANEL>())
            PANEL::destroy(p);
    }
    void TearDown() override
    {
        // The base goes down first, while the test's tables, hooks and zoom system are still in
        // place; only then are the saved values put back.
        StationDesktopTest::TearDown();
        SetPrintFunction(savedPrint_);
        SetTuneMarkingHooks(savedHooks_);
        SetCameraPixelSize(pixelSize_, pixelRatio_);
        *GetPhotoFrameSettings() = savedFrames_;
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(saved_);
        // Drops the borrowed pointers before the fixture object, and with it contours_, is
        // destroyed.
        gMarking.clear();
    }

    // A contour of the fixture, named, with a camera placement of scale
    // mm per pixel when scale > 0.
    CONTOUR* contour(const char* name, double scale)
    {
        // Held through unique_ptr, so the returned pointer stays good when a later call makes the
        // vector grow.
        contours_.push_back(std::make_unique<CONTOUR>());
        CONTOUR* c = contours_.back().get();
        SetObjectName(c, name);
        // A scale of 0 leaves the contour without a basis, which is how tests get pixels but no
        // millimetres. The basis holds the scale for 256 pixels: 0.02 mm per pixel is stored as
        // 5.12. The shift (1, 2, 3) has three different values, so swapped motor axes would show.
        if (scale > 0)
            LinkObjects(c, new FULL_BASIS(BASIS(SPIN().setIdentity(), DEVORU(1, 2, 3), scale * 256, 1)));
        return c;
    }
    static std::string text(CONTOUR_INFO_PANEL* panel, const char* name)
    {
        // A field's text keeps a trailing blank for the cursor.
        EDIT* field = panel->findValueField(name);
        std::string shown = field && field->getText() ? field->getText() : "<none>";
        while (!shown.empty() && shown.back() == ' ')
            shown.pop_back();
        return shown;
    }
    // Uses EXPECT, since the fatal ASSERT forms cannot be used in a function that returns a value.
    // A missing field is thus reported by name and counts as 0. The "n/a" check makes the test
    // fail when no number is shown, whatever getValue() returns.
    static double value(CONTOUR_INFO_PANEL* panel, const char* name)
    {
        auto* field = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name));
        EXPECT_NE(field, nullptr) << name;
        EXPECT_NE(text(panel, name), "n/a") << name;
        return field ? field->getValue() : 0;
    }

    std::vector<std::unique_ptr<CONTOUR>> contours_;

private:
    STATION_TABLES saved_;
    PhotoFrameSettings savedFrames_;
    double pixelSize_ = 256, pixelRatio_ = 1;
    TUNE_MARKING_HOOKS savedHooks_;
    PRINT_FUNCTION savedPrint_ = nullptr;
};

TEST_F(ContourInfoPanelTest, OpensFromTheMainMenuWithNaWithoutAContour)
{
    InstallContourInfoPanel();
    WORKSPACE_ACTION open = FindWorkspaceAction("Tune: Contour info...");
    ASSERT_NE(open, nullptr);
    open();
    // Unset straight after use and ahead of the fatal size check, so a failure there cannot leave
    // the item installed.
    SetWorkspaceAction("Tune: Contour info...", nullptr);
    const std::vector<CONTOUR_INFO_PANEL*> panels = desktop_test::OpenPanels<CONTOUR_INFO_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    CONTOUR_INFO_PANEL* panel = panels[0];
    EXPECT_STREQ(panel->getTitle(), "Contour info");
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    DesktopWindow* w = panel->getWindow();
    // The box is expected relative to the position the station gives, not at fixed coordinates:
    // for a position of (300, 100) it is (116, 92) - (557, 347).
    EXPECT_EQ((Gr_box{w->left, w->top, w->right, w->bottom}), (Gr_box{x - 184, y - 8, x - 184 + 441, y - 8 + 255}));
    ASSERT_NE(panel->getTabBar(), nullptr);
    ASSERT_NE(panel->getTabBar()->getCurrent(), nullptr);
    EXPECT_EQ(panel->getTabBar()->getCurrent()->name, " Info");
    EXPECT_EQ(panel->pageCount(), 3);
    for (const char* name : {"objectSizeInPixels", "objectSizeInMM", "contourLeftPosition", "contourVerticalAngle",
                             "motorAngleAxis", "motorTransX", "calculatedFlip"})
        EXPECT_EQ(text(panel, name), "n/a") << name;
    // The frame's read-outs need no contour: the default frame is centred.
    EXPECT_NEAR(value(panel, "contourLevel"), 0, 1e-9);
    // The default frame runs from 5.12 to 506.88 on a 512-pixel photo, which is 501.76 wide.
    EXPECT_NEAR(value(panel, "contourWidth2"), 0.98 * 512, 1e-9);
    EXPECT_EQ(panel->lineCount(), 20);
}

TEST_F(ContourInfoPanelTest, PictureOfTheInfoPageWithoutAContour)
{
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    panel->show(1);
    // Drawing has to finish before the pixels are read from the screen.
    RunUntilIdle();
    const DesktopWindow* w = panel->getWindow();
    EXPECT_EQ(panel->getTabBar()->box, (Gr_box{8, 228, 8 + 427, 228 + 19}));
    // Takes coordinates relative to the window, with both ends included, and returns the pixels
    // row by row. Two results can only be equal for boxes of the same size; the three read-outs
    // compared here are 64 by 20 pixels each.
    auto pixels = [&](int left, int top, int right, int bottom) {
        std::vector<int> seen;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                seen.push_back(Pixel(w->left + x, w->top + y));
        return seen;
    };
    // The width read-out (168, 180) - (231, 199) shows "n/a" in the
    // read-only colours, as every read-out without a value does.
    const std::vector<int> size = pixels(168, 180, 231, 199);
    EXPECT_EQ(size, pixels(234, 180, 297, 199));
    EXPECT_EQ(size, pixels(168, 94, 231, 113));
    // The two comparisons above would also hold for three blank boxes. At least three colours
    // prove that text was drawn.
    EXPECT_GE(std::set<int>(size.begin(), size.end()).size(), 3u) << "no text in the read-out";
    // "Contour:" ends left of the chooser at 168: column 167 is the panel's.
    const std::vector<int> gap = pixels(167, 30, 167, 44);
    EXPECT_EQ(std::set<int>(gap.begin(), gap.end()).size(), 1u);
}

TEST_F(ContourInfoPanelTest, MeasuresATiltedCylinderAndScalesHeightsByThePixelRatio)
{
    // A 4 mm cylinder at 0.02 mm per pixel standing 1 degree off the vertical.
    CONTOUR* standing = contour("standing", 0.02);
    // The strip is 200 pixels across its own axis, so a row cuts it at 200 / cos 1°, about 200.03.
    // The tilt barely shows in the width, hence the separate check of the angle.
    StandingStrip(*standing, 200, kPi / 180);
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    panel->sourceContour->selectByUser(standing);
    EXPECT_NEAR(value(panel, "contourVerticalAngle"), 1.0, 0.02);
    EXPECT_NEAR(value(panel, "objectStraightSizeInMM"), 4.0, 0.005);
    EXPECT_NEAR(value(panel, "objectStraightSizeInPixels"), 200, 0.25);
    // Positions count from the photo's centre, so the left edge of a centred 200-pixel strip
    // stands at about -100.
    EXPECT_NEAR(value(panel, "contourLeftPosition"), -100, 0.5);
    EXPECT_NEAR(value(panel, "motorAngleAxis"), 0, 1e-12);
    // The inverse placement's shift of (1, 2, 3) without rotation.
    EXPECT_NEAR(value(panel, "motorTransX"), -1, 1e-9);
    EXPECT_NEAR(value(panel, "motorTransZ"), -3, 1e-9);

    // A non-square pixel changes heights in millimetres, not widths.
    const double width = value(panel, "objectSizeInMM");
    // The ratio is pixel height to width. The strip's 100 rows at 0.02 mm make 2 mm, and at a
    // ratio of 1.02 the panel must show 2 / 1.02, about 1.961 mm.
    SetCameraPixelSize(256, 1.02);
    // The test changes the camera setting directly and then asks for the recalculation itself.
    panel->update();
    // Compared as equal doubles, not within a tolerance: the ratio must not enter the width at
    // all.
    EXPECT_DOUBLE_EQ(value(panel, "objectSizeInMM"), width);
    CONTOUR* lying = contour("lying", 0.02);
    LyingStrip(*lying, 100, 0);
    panel->sourceContour->selectByUser(lying);
    EXPECT_NEAR(value(panel, "objectHeightInPixels"), 100, 1e-3);
    EXPECT_NEAR(value(panel, "objectHeightInMM"), 100 * 0.02 * 256 / (256 * 1.02), 1e-3);
    SetCameraPixelSize(256, 1);
    panel->update();
    EXPECT_NEAR(value(panel, "objectHeightInMM"), 2.0, 1e-3);
}

TEST_F(ContourInfoPanelTest, NaForWhatAnUpdateCannotCompute)
{
    CONTOUR* plain = contour("plain", 0);
    StandingStrip(*plain, 60, 0);
    CONTOUR* placed = contour("placed", 0.01);
    StandingStrip(*placed, 60, 0);
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    // The placed contour goes first so that the millimetre fields hold real numbers, which the
    // next selection has to clear.
    panel->sourceContour->selectByUser(placed);
    EXPECT_NE(text(panel, "objectSizeInMM"), "n/a");
    // Without a placement the pixels stay, no millimetres from before.
    panel->sourceContour->selectByUser(plain);
    EXPECT_NEAR(value(panel, "objectSizeInPixels"), 60, 1e-6);
    for (const char* name : {"objectSizeInMM", "objectStraightSizeInMM", "objectHeightInMM", "motorTransY"})
        EXPECT_EQ(text(panel, name), "n/a") << name;
    // One line: no inclination.
    panel->numberOfLines->setValue(1);
    panel->update();
    EXPECT_NEAR(value(panel, "objectSizeInPixels"), 60, 1e-6);
    EXPECT_EQ(text(panel, "contourVerticalAngle"), "n/a");
    // The straight size is corrected by the inclination, so it is lost together with the angle,
    // while the plain width above survives.
    EXPECT_EQ(text(panel, "objectStraightSizeInPixels"), "n/a");
    // A contour wholly outside the frame still shows its motor angles.
    CONTOUR* outside = contour("outside", 0.01);
    // Only the rows put it outside: rows 1 and 2 come before the frame's first at 5.12, though
    // columns 10 to 30 lie within it. The motor angles come from the placement and need no points.
    contour_shapes::SetPoints(*outside, {{10, 1}, {30, 1}, {10, 2}, {30, 2}});
    panel->sourceContour->selectByUser(outside);
    EXPECT_EQ(text(panel, "objectSizeInPixels"), "n/a");
    EXPECT_EQ(text(panel, "contourLeftPosition"), "n/a");
    EXPECT_NEAR(value(panel, "motorAngleCramp"), 0, 1e-12);
}

TEST_F(ContourInfoPanelTest, PrintsTheLineTables)
{
    CONTOUR* c = contour("strip", 0);
    // Rows from 100 to 300 only.
    std::vector<std::pair<double, double>> points;
    for (int y = 100; y <= 300; ++y) {
        points.emplace_back(200, y);
        points.emplace_back(260, y);
    }
    contour_shapes::SetPoints(*c, points);
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    panel->numberOfLines->setValue(3);
    panel->sourceContour->selectByUser(c);
    gPrinted.clear();
    panel->printOnce(CONTOUR_INFO_PRINT_ROWS);
    // A one-time print must leave no print bit set behind it.
    EXPECT_EQ(panel->printBits, 0u);
    EXPECT_EQ(gPrinted, "Working strip. Number of lines: 3. From 5.120 to 506.880.\n"
                        "0 xxx xxx xxx\n"
                        "1 200.000 260.000 60.000\n"
                        "2 xxx xxx xxx\n"
                        "\n\nValue 200.000 260.000 60.000\nValue30 200.000 260.000 60.000\n");
    // Per-pixel lines on a frame that is not square: the counts differ.
    PhotoFrameNotifier frames(0);
    frames.attach();
    // The rows span half the photo, 256 pixels, which makes 257 lines at one per pixel. The
    // columns span 0.8 of it, about 410 lines, so rows and columns cannot share one table.
    frames.setFrame2(0.1, 0.2, 0.9, 0.7);
    panel->numberOfLines->setValue(0);
    gPrinted.clear();
    panel->printOnce(CONTOUR_INFO_PRINT_ROWS | CONTOUR_INFO_PRINT_COLUMNS);
    // Searching with rfind from position 0 matches only at the very start, so this checks the
    // beginning of the text and leaves the summary's numbers open.
    EXPECT_EQ(gPrinted.rfind("Detailed statistic could not be output for difference number of lines\n"
                             "Working strip. Number of lines: 257.\n\n\nValue ",
                             0),
              0u)
        << gPrinted;
    // Rows 301 to 358 miss the strip and would print "xxx" in a line table, so its absence shows
    // that no table was printed.
    EXPECT_EQ(gPrinted.find(" xxx"), std::string::npos);
}

TEST_F(ContourInfoPanelTest, PrintsTheStatisticsOfTheChosenContours)
{
    CONTOUR* first = contour("first", 0.01);
    StandingStrip(*first, 100, 0);
    // Has a placement but no points, so its cells stay empty.
    CONTOUR* none = contour("none", 0.01);
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    panel->sourceContour->selectByUser(first);
    panel->sourceContour->selectByUser(none);
    gPrinted.clear();
    panel->printStatistics(CONTOUR_INFO_STATISTIC_WIDTH);
    // The contour chosen last is listed first. The empty one is counted in the heading but not in
    // the figures: the average is 100, not 50.
    EXPECT_EQ(gPrinted, "Statistic for 2 contours\n"
                        "Name;Inclined width, pix;Inclined width, mm;\n"
                        "none;;;\n"
                        "first;100.0000;1.000;\n"
                        "=========\n"
                        "Minimum;100.0000;1.000;\n"
                        "Maximum;100.0000;1.000;\n"
                        "Average;100.0000;1.000;\n");
}

TEST_F(ContourInfoPanelTest, GetKeepsCopiesAndCompareFindsTheLargestShift)
{
    CONTOUR* a = contour("a", 0.01);
    CONTOUR* b = contour("b", 0.01);
    LyingStrip(*a, 100, 0, 250);
    LyingStrip(*b, 100, 0, 240);
    gMarking = {a, b};
    // Compare looks at the columns round the frame's sides, 102 and 410.
    PhotoFrameNotifier frames(0);
    frames.attach();
    frames.setFrame2(0.2, 0.2, 0.8, 0.8);
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    // Nothing has been stored by Get yet, so there is nothing to compare with.
    panel->compareContours();
    EXPECT_NE(terminal().find("Could not compare contours!"), std::string::npos);
    gPrinted.clear();
    panel->getContours();
    // A second Get replaces the stored set: the size checked below is 2, not 4.
    panel->getContours();
    EXPECT_EQ(gPrinted, "Read 2 contours from Marking panel\nRead 2 contours from Marking panel\n");
    ASSERT_EQ(panel->stored.size(), 2u);
    EXPECT_STREQ(GetObjectName(panel->stored[1]), "b");
    // The copy needs a basis of its own, not a pointer to the one of the marking panel's contour.
    EXPECT_NE(panel->stored[0]->basis(), a->basis());
    // The marking panel's contours move: a down 0.5, b up 1.5 pixels.
    LyingStrip(*a, 100, 0, 250.5);
    LyingStrip(*b, 100, 0, 238.5);
    gPrinted.clear();
    panel->compareContours();
    // The largest shift is chosen by magnitude and printed with its sign: a moved by 0.5 and b by
    // -1.5, so b wins. At 0.01 mm per pixel -1.5 pixels is -15 mkm, and the average is (0.5 - 1.5)
    // / 2 = -0.5.
    EXPECT_EQ(gPrinted, "Maximum difference on contours b (b) is -1.500 (-15.00 mkm)\n"
                        "Average -0.500, Maximum 0.500, Minimum -1.500\n");
    // A pair with no usable column counts for nothing; none usable: the error.
    LyingStrip(*a, 100, 0, 250.5);
    contour_shapes::SetPoints(*a, {});
    contour_shapes::SetPoints(*b, {});
    // The message from the first Compare would otherwise still be found and satisfy the check
    // below.
    ClearTerminal();
    panel->compareContours();
    EXPECT_NE(terminal().find("Could not compare contours!"), std::string::npos);
}

TEST_F(ContourInfoPanelTest, HorizontalFlipOfAStoneTurnedOver)
{
    // Tops and bottoms such that (tA + bU) / 2 and (tU + bA) / 2 lie 0.8
    // below the flip centre 255.5.
    CONTOUR* down = contour("down", 0.01);
    CONTOUR* up = contour("up", 0.01);
    // With edges 50 from the centre, down spans 200.3 to 300.3 and up 212.3 to 312.3. Both (200.3
    // + 312.3) / 2 and (212.3 + 300.3) / 2 give 256.3, which is 0.8 more than 255.5.
    LyingStrip(*down, 100, 0, 250.3);
    LyingStrip(*up, 100, 0, 262.3);
    CONTOUR_INFO_PANEL* panel = OpenContourInfoPanel();
    panel->sourceContour->selectByUser(down);
    // One contour alone gives no flip; it takes both choosers.
    EXPECT_EQ(text(panel, "calculatedFlip"), "n/a");
    panel->sourceContourUp->selectByUser(up);
    EXPECT_NEAR(value(panel, "calculatedFlipTop"), 0.8, 0.05);
    EXPECT_NEAR(value(panel, "calculatedFlipBottom"), 0.8, 0.05);
    EXPECT_NEAR(value(panel, "calculatedFlip"), 0.8, 0.05);
}

TEST_F(ContourInfoPanelTest, TheTransformationBoxIsSharedByEveryPanel)
{
    CONTOUR_INFO_PANEL* first = OpenContourInfoPanel();
    CONTOUR_INFO_PANEL* second = OpenContourInfoPanel();
    EXPECT_EQ(first->useTransformation->getState(), 0);
    first->useTransformation->setState(WIDGET_PRESSED);
    // Setting the button's state is followed by an explicit call of the handler, which writes the
    // shared value. The second panel is never touched and must follow that value.
    first->transformClicked();
    int on = 0;
    ASSERT_EQ(GetZoomSystem()->getValue(CONTOUR_INFO_TRANSFORM_VALUE, PROPERTY_INT, &on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_NE(second->useTransformation->getState(), 0);
    // A write from a worker reaches the panels on the main thread.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        const int off = 0;
        GetZoomSystem()->setValue(CONTOUR_INFO_TRANSFORM_VALUE, PROPERTY_INT, &off);
        done = true;
    });
    // The main loop has to be served before the join: blocking in join() at once would keep the
    // main thread from running what the worker's write hands over to it.
    EXPECT_TRUE(pump([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(first->useTransformation->getState(), 0);
    EXPECT_EQ(second->useTransformation->getState(), 0);
}

}  // namespace
}  // namespace contour_info_panel_test
