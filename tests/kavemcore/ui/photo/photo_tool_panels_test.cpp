// The photo sharpness, photo information and photo system panels on
// sysdeck's screen in memory, opened from the main menu (the sharpness
// panel from "Tune hardware"): their read-outs,
// their graphs as the screen shows them, the focus search from the
// "Sharpness" button, the capture-position sliders and the frame reports.

#include "FigurePanelsSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Device/MotorSystem.h"
#include "Photo/PHOTO/PhotoDevice.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/PhotoImage.h"
#include "Photo/PhotoInformation.h"
#include "glue_vc/EngineError.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "Photo/ScenePanels.h"
#include "mainlib/MainThreadCalls.h"
#include "mainlib/StationSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/photo/PhotoInfoPanels.h"
#include "ui/photo/PhotoSharpnessPanel.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/desktop/WorkspaceBar.h"
#include "glue_vc/Fault.h"
#include "Photo/PHOTO/Photo.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace photo_tool_panels_test {

// Motor 4 that reaches its targets at once.
class FocusMotor : public ENGINE_SYSTEM {
public:
    bool motorExists(int motor) override { return motor == 4; }
    bool atPowerOffPosition(int) override { return true; }
    void runPowerOffTable(void (*done)(void*), void* argument) override { done(argument); }
    void exerciseMotors(int) override {}
    void setSaveModeTime() override {}
    // Takes exactly one target, for motor 4; an empty list, several targets or another motor gets
    // false, with the position, the move count and both callbacks left untouched.
    bool move(const MotorTarget* targets, int count, ENGINE_CALLBACK start, ENGINE_CALLBACK finish,
              void* argument) override
    {
        if (count != 1 || targets[0].motor != 4)
            return false;
        // The position is stored before either callback runs, so a caller that reads it from start
        // or finish already sees the target. Both callbacks run inside move, on the caller's
        // thread, and either may be null.
        position_ = targets[0].position;
        ++moves;
        if (start)
            start(argument);
        if (finish)
            finish(argument);
        return true;
    }
    bool position(int motor, double* degrees) override
    {
        if (motor != 4)
            return false;
        *degrees = position_;
        return true;
    }
    double timeScale() override { return 6000; }

    // Starts at 3.0, one degree off the picture's best position, so the focus test can tell a
    // motor that was put back from one left at the peak. Atomic, so that a move and a read may
    // come from different threads.
    std::atomic<double> position_{3.0};
    std::atomic<int> moves{0};
};

// Links the driver to the fixture's motor. While it is null the driver takes the position as 0.0,
// which gives a spread of 20.
FocusMotor* gMotor = nullptr;

// A camera whose picture spreads most with motor 4 at 4.0: half the pixels
// darker, half lighter than 128.
class FocusDriver : public photo_test::TestDriver {
public:
    int capture(unsigned char* pixels, int w, int h, int, int, int, int, int, int, int) override
    {
        ++captures;
        const double at = gMotor ? gMotor->position_.load() : 0.0;
        // The spread falls by 10 a degree on both sides of 4.0: 60 at 4.0, 50 at 3.0, 20 at 8.0.
        // At -2.0 the formula reaches 0 and is held at 1, so the picture never goes entirely flat.
        const int spread = static_cast<int>(std::max(1.0, 60 - 10 * std::fabs(at - 4.0)));
        // Neighbours alternate by index. At the widest spread the levels are 68 and 188, so the
        // cast to a byte cannot wrap.
        for (int i = 0; i < w * h; ++i)
            pixels[i] = static_cast<unsigned char>(i % 2 ? 128 + spread : 128 - spread);
        return 1;
    }
};

// The read-out's text without the field's trailing blank.
std::string ReadoutText(const NUMBER_DISPLAY* d)
{
    // A null text becomes an empty string, since std::string must not be built from a null
    // pointer.
    std::string t = d->getText() ? d->getText() : "";
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

// Fixture for the three panels. It owns the camera driver and the motor that tests may register
// globally, and saves the global frame and averaging settings that tests change, so that no test
// affects the next one.
class PhotoToolPanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterRunOnMainThreadHandler();
        InstallPhotoToolPanels();
        savedFrame_ = GetPhotoFrameSettings()->frame1;
        savedAveraging_ = PhotoAveragingFrames;
        SetCurrentObject(nullptr);
    }
    void TearDown() override
    {
        SetCurrentObject(nullptr);
        PanelTest::TearDown();
        // motor_ and driver_ are members of the fixture and are destroyed after TearDown returns,
        // so the global pointers to them have to be dropped here.
        SetEngineSystem(nullptr);
        gMotor = nullptr;
        FreePhotoDevices();
        photo_test::OwnPhotoDriver() = nullptr;
        GetPhotoFrameSettings()->frame1 = savedFrame_;
        PhotoAveragingFrames = savedAveraging_;
    }
    // The submenu of the main menu ("Main" unless said), then the item:
    // enabled, with a tip.
    static void Choose(const char* caption, const char* submenu = "Main")
    {
        // Menus left open are closed first, so that the item is found in a freshly filled menu. A
        // failed ASSERT below returns from Choose only, not from the test, which is why the tests
        // check the panel for null themselves.
        CloseAllPopupMenus();
        MENU* menu = ShowPopupMenu(&FillMainMenu, nullptr, 400, 300);
        ASSERT_NE(menu, nullptr);
        // The cast is unchecked: the name passed in must be that of a submenu, not of a plain
        // item.
        auto* main = static_cast<SUBMENU_ITEM*>(menu->findItem(submenu));
        ASSERT_NE(main, nullptr);
        MENU* sub = main->openSubmenu();
        ASSERT_NE(sub, nullptr);
        MENU_ITEM* item = sub->findItem(caption);
        ASSERT_NE(item, nullptr) << caption;
        EXPECT_FALSE(item->itemFlags & MENU_ITEM_DISABLED) << caption;
        ASSERT_NE(item->tipText, nullptr) << caption;
        item->click();
        CloseAllPopupMenus();
    }
    // Goes through all panels and keeps the last one that is a T, so a later entry in the list
    // wins; null when there is none.
    template <class T>
    static T* newest()
    {
        T* found = nullptr;
        for (OBJECT* p : panels())
            if (auto* t = dynamic_cast<T*>(p))
                found = t;
        return found;
    }
    // Kept out of SetUp because some tests need to run first, or entirely, without a photo device.
    void loadCamera()
    {
        InstallExceptionTranslator();
        InitPhotoDevices();
        photo_test::LoadOwnPhotoDevice(&driver_, "PhotoToolFocus");
    }
    static void Uniform(PHOTO_IMAGE& image, unsigned char level)
    {
        ASSERT_TRUE(image.resize(512, 512));
        // Fills one byte a pixel, so every pixel of the 512 by 512 image gets the same level.
        std::memset(image.getPixels(), level, 512 * 512);
    }
    // The screen at (x, y) of the control's box.
    static int At(const Control* c, const DesktopWindow* w, int x, int y)
    {
        return Pixel(w->left + c->box.left + x, w->top + c->box.top + y);
    }

    PHOTO_FRAME savedFrame_{};
    int32_t savedAveraging_ = 0;
    FocusDriver driver_;
    FocusMotor motor_;
};

// ---- Photo sharpness ---------------------------------------------------------------------------

TEST_F(PhotoToolPanels, SharpnessPanelReadsTheCurrentPhotoAndNaWithoutOne)
{
    Choose("Tune: Photo sharpness...", "Tune hardware");
    PHOTO_SHARPNESS_PANEL* panel = newest<PHOTO_SHARPNESS_PANEL>();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Photo sharpness");
    // No object is current yet, so each read-out has to show the text instead of a number.
    for (NUMBER_DISPLAY* d : {panel->black, panel->white, panel->gray, panel->average, panel->spread})
        EXPECT_EQ(ReadoutText(d), "n/a");

    PHOTO_IMAGE image;
    Uniform(image, 128);
    SetCurrentObject(&image);
    RaiseEvent(SCENE_EVENT_PHOTO, &image);
    // With a single level the average is that level and the spread is 0. Level 128 counts wholly
    // as black here, not as gray or white.
    EXPECT_EQ(ReadoutText(panel->black), "100.0 %");
    EXPECT_EQ(ReadoutText(panel->white), "0.0 %");
    EXPECT_EQ(ReadoutText(panel->gray), "0.0 %");
    EXPECT_EQ(ReadoutText(panel->average), "128.000");
    EXPECT_EQ(ReadoutText(panel->spread), "0.000");
    // The pointer at the graph's edges and at level 128.
    const auto number = [](const NUMBER_DISPLAY* d) { return std::stod(ReadoutText(d)); };
    // pointAt takes fractions of the graph, and X is turned into a level: 0 gives 0, 1 gives 255
    // and 128/255 gives 128. Only level 128 holds pixels, so the count is 0 at the left edge and
    // the histogram's total at 128.
    panel->pointAt(0, 0.5);
    EXPECT_EQ(number(panel->readX), 0);
    EXPECT_EQ(number(panel->readCount), 0);
    panel->pointAt(1, 0.5);
    EXPECT_EQ(number(panel->readX), 255);
    panel->pointAt(128 / 255.0, 1);
    EXPECT_EQ(number(panel->readX), 128);
    EXPECT_EQ(number(panel->readCount), panel->histogram.total);
    EXPECT_EQ(number(panel->readY), panel->histogram.total);
    // The image is a local, so it stops being the current object before it is destroyed.
    SetCurrentObject(nullptr);
}

TEST_F(PhotoToolPanels, SharpnessGraphPeaksOnlyAtLevel128)
{
    PHOTO_IMAGE image;
    Uniform(image, 128);
    SetCurrentObject(&image);
    Choose("Tune: Photo sharpness...", "Tune hardware");
    PHOTO_SHARPNESS_PANEL* panel = newest<PHOTO_SHARPNESS_PANEL>();
    ASSERT_NE(panel, nullptr);
    RunUntilIdle();
    const DesktopWindow* w = panel->getWindow();
    const GRAPH_VIEW* g = panel->graph;
    const int magenta = NearestPaletteIndex(255, 0, 255);
    const int black = NearestPaletteIndex(0, 0, 0);
    // If the palette mapped both colours to one index, the scan below would take the background
    // for the curve.
    ASSERT_NE(magenta, black);
    // The curve's highest row, and the columns that reach it.
    int top = g->height();
    std::set<int> columns;
    // Rows are scanned from the top down, so the first magenta pixel fixes the top row and later
    // rows add nothing to the set.
    for (int y = 0; y < g->height(); ++y)
        for (int x = 0; x < g->width(); ++x)
            if (At(g, w, x, y) == magenta) {
                if (y < top)
                    top = y, columns.clear();
                if (y == top)
                    columns.insert(x);
            }
    ASSERT_LT(top, 10);
    // Turns a column back into its level, rounded to the nearest. An empty set would pass this
    // loop unnoticed; the size check after it catches that.
    for (int x : columns)
        EXPECT_EQ(static_cast<int>(std::floor(255.0 * x / (g->width() - 1) + 0.5)), 128) << x;
    EXPECT_EQ(columns.size(), 1u);
    // The other levels lie on the foot, under the empty profile's curve.
    EXPECT_EQ(At(g, w, 20, g->height() - 3), NearestPaletteIndex(0, 255, 0));
    EXPECT_EQ(At(g, w, 20, g->height() / 2), black);
    SetCurrentObject(nullptr);
}

TEST_F(PhotoToolPanels, SharpnessButtonFocusesOnceAndClosingStopsTheSearch)
{
    gMotor = &motor_;
    SetEngineSystem(&motor_);
    loadCamera();
    // Differs from the five frames the search takes for a photo, so the later check shows that the
    // setting was put back.
    PhotoAveragingFrames = 1;
    PHOTO_IMAGE image;
    Uniform(image, 0);
    SetCurrentObject(&image);
    Choose("Tune: Photo sharpness...", "Tune hardware");
    PHOTO_SHARPNESS_PANEL* panel = newest<PHOTO_SHARPNESS_PANEL>();
    ASSERT_NE(panel, nullptr);
    panel->sharpness->click();
    EXPECT_TRUE(panel->search.running());
    EXPECT_FALSE(panel->startSearch());  // a second press starts nothing
    // The main loop serves its photos until it ends.
    for (int i = 0; i < 20000 && panel->search.running(); ++i) {
        RunMarshalledCall();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_FALSE(panel->search.running());
    EXPECT_GT(driver_.captures, 20 * 5);  // five frames a photo
    // The motor is back where it started, not at the best position 4.0: the search measures but
    // does not leave the motor moved.
    EXPECT_DOUBLE_EQ(motor_.position_.load(), 3.0);
    EXPECT_EQ(PhotoAveragingFrames, 1);
    EXPECT_GT(panel->search.profile().pointCount(), 20);
    // The profile is read by fraction of the range: (4.0 + 2) / 10 = 0.6. The sharpest position is
    // scaled to about 1.
    EXPECT_NEAR(panel->search.profileAt(0.6), 1.0, 0.05);  // 4.0 of -2 .. 8
    // A new search closed at once: the panel waits for it, the motor is back.
    ASSERT_TRUE(panel->startSearch());
    // No main-loop calls are served between start and destroy, so destroying the panel has to end
    // the search by itself and restore both motor and averaging before it returns.
    PANEL::destroy(panel);
    EXPECT_EQ(newest<PHOTO_SHARPNESS_PANEL>(), nullptr);
    EXPECT_DOUBLE_EQ(motor_.position_.load(), 3.0);
    EXPECT_EQ(PhotoAveragingFrames, 1);
    SetCurrentObject(nullptr);
}

// ---- Photo information -------------------------------------------------------------------------

TEST_F(PhotoToolPanels, InformationGraphSizeFollowsTheZoomsAndProfilesOfAPhotoAreZero)
{
    GetPhotoFrameSettings()->frame1 = {0.25, 0.25, 0.5, 0.75};
    Choose("Tune: Photo information...");
    PHOTO_INFORMATION_PANEL* panel = newest<PHOTO_INFORMATION_PANEL>();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Photo information");
    panel->zoomX->setValue(2.0);
    panel->zoomY->setValue(0.5);
    // Only the X field's callback is fired after both values are set, and both sizes are then
    // expected to follow.
    panel->zoomX->fireCallback();
    EXPECT_EQ(panel->graph->width(), 256);
    EXPECT_EQ(panel->graph->height(), 128);
    EXPECT_EQ(panel->view->contentWidth, 256);
    // A negative zoom has to give a height of 0, not a negative one.
    panel->zoomY->setValue(-1);
    panel->zoomY->fireCallback();
    EXPECT_EQ(panel->graph->height(), 0);
    panel->zoomY->setValue(1);
    panel->zoomY->fireCallback();
    // A PHOTO has no profile: every profile curve is 0.
    PHOTO photo;
    // The pixels are bright on purpose: zero curves then come from the kind of object, not from a
    // dark picture.
    std::memset(photo.pixels.get(), 200, PHOTO_BYTES);
    SetCurrentObject(&photo);
    for (int i : {PHOTO_INFORMATION_PANEL::UP, PHOTO_INFORMATION_PANEL::DOWN, PHOTO_INFORMATION_PANEL::ROUND})
        panel->checks[i]->click();
    // Three checks give four curves. The count is asserted first because the loop below would pass
    // on an empty list.
    ASSERT_EQ(panel->graph->curves.size(), 4u);
    for (const GRAPH_VIEW::Curve& c : panel->graph->curves)
        for (double v : c.samples)
            ASSERT_EQ(v, 0.0);
    // A photo image of the same pixels has them.
    PHOTO_IMAGE image;
    Uniform(image, 200);
    SetCurrentObject(&image);
    // The checks are not clicked again: the event alone has to refill the curves, with level 200
    // drawn as 200/255, about 0.784.
    RaiseEvent(SCENE_EVENT_PHOTO, &image);
    EXPECT_DOUBLE_EQ(panel->graph->curves[0].samples[5], 200 / 255.0);
    SetCurrentObject(nullptr);
}

TEST_F(PhotoToolPanels, InformationGridFramesTheMiddleLineOneLevelApart)
{
    Choose("Tune: Photo information...");
    PHOTO_INFORMATION_PANEL* panel = newest<PHOTO_INFORMATION_PANEL>();
    ASSERT_NE(panel, nullptr);
    RunUntilIdle();
    const DesktopWindow* w = panel->getWindow();
    const int grey = NearestPaletteIndex(64, 64, 64), dark = NearestPaletteIndex(32, 32, 32);
    const int black = NearestPaletteIndex(0, 0, 0);
    // Unchecked: no line.
    EXPECT_TRUE(panel->graph->curves.empty());
    EXPECT_EQ(At(panel->view, w, 10, 128), black);
    panel->checks[PHOTO_INFORMATION_PANEL::GRID]->click();
    RunUntilIdle();
    // The rows below hold only for this height, where one level is one row. The middle, 0.5, lies
    // at 127.5 and is drawn on row 128, with its darker neighbours on 127 and 129.
    ASSERT_EQ(panel->graph->height(), 256);
    for (int x : {3, 40, 120}) {
        EXPECT_EQ(At(panel->view, w, x, 126), black) << x;
        EXPECT_EQ(At(panel->view, w, x, 127), dark) << x;
        EXPECT_EQ(At(panel->view, w, x, 128), grey) << x;
        EXPECT_EQ(At(panel->view, w, x, 129), dark) << x;
        EXPECT_EQ(At(panel->view, w, x, 130), black) << x;
    }
    // The 0.8 line.
    EXPECT_EQ(At(panel->view, w, 40, 51), grey);
}

// ---- Photo system --------------------------------------------------------------------------------

TEST_F(PhotoToolPanels, SystemSlidersMoveTheCaptureOnlyWithADevice)
{
    Choose("Photo system...");
    PHOTO_SYSTEM_PANEL* panel = OpenedPhotoSystemPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->getTitle(), "Photo system");
    Choose("Photo system...");  // the same panel
    EXPECT_EQ(OpenedPhotoSystemPanel(), panel);
    // Without a device the slider still moves and keeps its value.
    panel->sliderX->stepBy(7);
    EXPECT_EQ(panel->sliderX->getValue(), 7);
    loadCamera();
    // Only Y is moved after the camera is loaded, yet the device is expected to get the 7 set
    // earlier too: a step on one slider passes on both positions.
    panel->sliderY->stepBy(-3);
    EXPECT_EQ(GetPhotoDevice()->shiftX, 7);
    EXPECT_EQ(GetPhotoDevice()->shiftY, -3);
    // The shift is changed behind the panel's back, and refreshSliders has to bring the slider in
    // line with the device.
    GetPhotoDevice()->shiftX = 12;
    panel->refreshSliders();
    EXPECT_EQ(panel->sliderX->getValue(), 12);
    PANEL::destroy(panel);
    EXPECT_EQ(OpenedPhotoSystemPanel(), nullptr);
}

TEST_F(PhotoToolPanels, SystemReadoutsShowTheFrameReports)
{
    Choose("Photo system...");
    PHOTO_SYSTEM_PANEL* panel = OpenedPhotoSystemPanel();
    ASSERT_NE(panel, nullptr);
    ReportPhotoFrame(1.5, 2.25);
    // The third read-out counts frames. Its value after the first report is kept and compared by
    // difference, so the test does not depend on where the count starts.
    const std::string first = ReadoutText(panel->readouts[2]);
    ReportPhotoFrame(3, 4);
    EXPECT_EQ(ReadoutText(panel->readouts[0]), "3.000");
    EXPECT_EQ(ReadoutText(panel->readouts[1]), "4.000");
    EXPECT_EQ(std::stol(ReadoutText(panel->readouts[2])), std::stol(first) + 1);
    // From another thread the report waits for the main loop.
    std::thread capture([] { ReportPhotoFrame(5, 6); });
    // The join comes before the main loop runs, so the report must return without waiting for it.
    // The read-outs stay at the old values until RunUntilIdle delivers the new ones.
    capture.join();
    EXPECT_EQ(ReadoutText(panel->readouts[0]), "3.000");
    RunUntilIdle();
    EXPECT_EQ(ReadoutText(panel->readouts[0]), "5.000");
    PANEL::destroy(panel);
    ReportPhotoFrame(7, 8);  // nobody counts it
}

}  // namespace photo_tool_panels_test
