// The offset and zoom page in the wizard frame: the offset and the zoom
// factor of loaded cylinder contours, the warnings, and what Next applies
// for each choice (motor Oy on the simulated station's engine).
#include "ContourShapes.h"
#include "ScopedProgramDir.h"
#include "TempFolder.h"
#include "TuneStepSupport.h"

#include "Device/DriversFile.h"
#include "Device/EngineDevice.h"
#include "Device/MotorDriver.h"
#include "Device/StationDriver.h"
#include "Device/StationOutputs.h"
#include "glue_vc/Print.h"

#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/FullBasis.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/StationSettings.h"
#include "ui/station/OffsetZoomPage.h"
#include "ui/station/WizardPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace offset_zoom_page_test {
namespace {

using tune_test::TuneStepTest;

// Feeds made-up cylinder contours to the offset and zoom page and checks what it finds, shows and
// applies. measure() builds the contours, runs the page's process and waits for it; then runStep()
// does what Next would do for the current choice. Results are read from the page's lines, its
// resultText(), the global zoom factor and the motor position. Zoom factor and engine are global,
// so the fixture puts them back after a test. The scale below ties the numbers together: 5 mm is
// 250 pixels.
constexpr double kMMPerPixel = 0.02;

// A standing cylinder of the diameter (mm) whose middle lies offset pixels
// right of the axis column, placed at 0.02 mm a pixel.
CONTOUR* Cylinder(double diameter, double offset)
{
    // The strip's width is the diameter in pixels, 5 / 0.02 = 250, and its middle is counted from
    // the axis column at 255.5. The linked basis carries a scale of 0.02 x 256 = 5.12, whose
    // reciprocal is the zoom factor the page should find.
    auto* c = new CONTOUR();
    contour_shapes::StandingStrip(*c, diameter / kMMPerPixel, 0, 255.5 + offset);
    BASIS placement;
    placement.scale = kMMPerPixel * 256;
    LinkObjects(c, new FULL_BASIS(placement));
    return c;
}

class OffsetZoom : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        // Saved before the next line changes the global factor, because TearDown() restores it
        // from here.
        GetZoomFactor(&savedZoom_);
        SetZoomFactor(1 / (kMMPerPixel * 256));
        const double diameter = 5;
        ASSERT_EQ(GetZoomSystem()->setValue(OFFSET_ZOOM_DIAMETER, PROPERTY_DOUBLE, &diameter), 0);
        frame = Frame(CreateWizardFrame("Tune"));
        page = new OFFSET_ZOOM_PAGE();
        frame->addPage(page);
        // A second page follows, so the page under test is not the last in the frame.
        frame->addPage(new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr));
        frame->selectPage(frame->findPage(page));
        RunUntilIdle();
        // Contours now come from the list that measure() hands over.
        page->source.setMode(CONTOUR_SOURCE_FILE);
    }
    void TearDown() override
    {
        // The simulated engine keeps its positions for the next load.
        const ENGINE_ITEM home{5, 0};
        // The move needs the engine, so it has to come before the system is set to null. Tests
        // that never called simEngine() skip it.
        if (GetEngineSystem())
            EngineMove(&home, 1, true, nullptr, nullptr, nullptr);
        SetEngineSystem(nullptr);
        SetEngineOutputs(nullptr);
        SetLineDevice(nullptr);
        SetZoomFactor(savedZoom_);
        TuneStepTest::TearDown();
    }
    // The simulated station's engine, Oy at 2 mm, 0.0001 mm a step.
    void simEngine()
    {
        RegisterRunOnMainThreadHandler();
        InstallStationDrivers();
        // The converter of 0.0001 mm a step lets a test predict steps: 0.2 mm is 2000. Just Oy
        // gets one, which the Oz check relies on.
        const std::string path = folder_.write(
            "Drivers.ini",
            "Device= Engine Sim\nBeginData\nModule= SimStation.dll\nTimeScale= 100\nSpeed= 100000\n"
            "Oy.Converter= 0 0.0001 0\nOy.WorkArea= -10 10\nEndData\nEndDevice\n");
        vt_test::ScopedProgramDir bin(VT_BIN_DIR);
        // A writable copy, since argv takes non-const pointers; it has to live until the command
        // returns.
        std::string file = path;
        char* argv[] = {const_cast<char*>("LoadDevice"), const_cast<char*>("-f"), file.data()};
        LoadDeviceCommand(3, argv);
        ASSERT_NE(GetEngineSystem(), nullptr);
        const ENGINE_ITEM start{5, 2};
        ASSERT_TRUE(EngineMove(&start, 1, true, nullptr, nullptr, nullptr));
    }
    static double oy()
    {
        // Stays -1 if no position is delivered, which none of the expected values comes near.
        double p = -1;
        EngineGetPosition(5, &p);
        return p;
    }
    void measure(double offsetMM, int count = 20)
    {
        std::vector<OBJECT*> contours;
        // The sign turns round: an offset of -0.2 mm puts the strip 10 pixels to the right of the
        // axis.
        for (int i = 0; i < count; ++i)
            contours.push_back(Cylinder(5, -offsetMM / kMMPerPixel));
        page->source.setContours(contours);
        ASSERT_EQ(page->RunProcess(), 1);
        // The process runs apart from the test. Waiting ends the run, and the idle loop then
        // handles what it queued for the page, so both are needed before the lines are read.
        page->waitForRun();
        RunUntilIdle();
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (TEXT_LABEL* l : page->lines)
            out.push_back(l->getText());
        return out;
    }
    bool shows(const std::string& text) const
    {
        // Compares whole lines, so a changed number or full stop counts as not shown.
        for (const std::string& t : texts())
            if (t == text)
                return true;
        return false;
    }

    WIZARD_FRAME* frame = nullptr;
    OFFSET_ZOOM_PAGE* page = nullptr;

private:
    double savedZoom_ = 0;
    vt_test::TempFolder folder_;
};

std::string gPrinted;
int Record(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    // Text beyond 255 characters is cut, while n is still the full length, as printf-like callers
    // expect.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gPrinted += text;
    return n;
}

// Catches the print and error outputs for its time.
struct Printed {
    // The old functions are read in the initialiser list, before the body replaces them. Both
    // outputs go into one string, in the order they come.
    Printed() : print(GetPrintFunction()), error(GetErrorPrintFunction())
    {
        gPrinted.clear();
        SetPrintFunction(&Record);
        SetErrorPrintFunction(&Record);
    }
    ~Printed()
    {
        SetPrintFunction(print);
        SetErrorPrintFunction(error);
    }
    PRINT_FUNCTION print, error;
};

TEST_F(OffsetZoom, ControlsInTheirPlaces)
{
    const int tops[3] = {248, 268, 288};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page->radios[i]->box.left, 52) << i;
        EXPECT_EQ(page->radios[i]->box.top, tops[i]) << i;
        // The marked radio and the choice start apart: flip is marked while choice is Oy. Tests
        // that depend on the choice therefore call choose() first.
        EXPECT_EQ(page->radios[i]->isChecked(), i == OFFSET_CHOICE_FLIP) << i;
    }
    EXPECT_EQ(page->zoomBox->box.top, 308);
    EXPECT_FALSE(page->zoomBox->isChecked());
    EXPECT_EQ(page->choice, OFFSET_CHOICE_OY);
    EXPECT_EQ(page->buttonFlags() & 1, 1);
    EXPECT_STREQ(page->nextText(), "Skip");  // no result yet
}

TEST_F(OffsetZoom, FindsTheCylinderAndTheZoomFactorAndWarnsOnlyOnAGreatPositiveOffset)
{
    page->choose(OFFSET_CHOICE_IGNORE);
    measure(-0.2);
    ASSERT_TRUE(page->found.load());
    EXPECT_NEAR(page->offsetMM, -0.2, 1e-3);
    // The factor below is given as 20.0000, which is 0.02 mm a pixel in micrometres, and the ratio
    // to the current factor is 1 because SetUp() set the same one.
    EXPECT_TRUE(shows("Find cylinder size 250.000 pixels (5.000 mm)")) << testing::PrintToString(texts());
    EXPECT_NEAR(page->zoomFactor, 1 / (kMMPerPixel * 256), 1e-6);
    EXPECT_TRUE(shows("Zoom-factor was changed to 20.0000 (1.0000000)"));
    EXPECT_FALSE(shows("Great horisontal offset. Tune laser or(and) microscope required."));
    // Ignore, box cleared: "Skip", nothing applied.
    EXPECT_STREQ(page->nextText(), "Skip");
    // Half the size of the first offset but positive, and this one brings the warning; the sign
    // decides, not just the size.
    measure(0.1);
    EXPECT_NEAR(page->offsetMM, 0.1, 1e-3);
    EXPECT_TRUE(shows("Great horisontal offset. Tune laser or(and) microscope required."));
    EXPECT_EQ(page->lines.back()->textColour, NearestPaletteIndex(255, 0, 0));
}

TEST_F(OffsetZoom, AFarZoomIsShownInRedAndTheZoomBoxSetsIt)
{
    // The current factor is twice the one the contours give, which is far enough apart for the
    // warning.
    SetZoomFactor(2 / (kMMPerPixel * 256));
    page->choose(OFFSET_CHOICE_IGNORE);
    measure(0);
    ASSERT_TRUE(page->found.load());
    EXPECT_TRUE(shows("Big difference between current and previous magnifier. Check caliber size."));
    // With Ignore chosen the box alone turns Skip into Set, and runStep() then replaces the
    // doubled factor with the found one.
    page->zoomBox->click();
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    double z = 0;
    GetZoomFactor(&z);
    EXPECT_NEAR(z, 1 / (kMMPerPixel * 256), 1e-6);
    EXPECT_EQ(page->resultText(), "Set Zoom-factor 20.0000.\n");
}

TEST_F(OffsetZoom, TheFlipChoiceShiftsThePictureButKeepsTheStoredFlip)
{
    ASSERT_TRUE(SetZoomRecordValue(3, 3));
    page->choose(OFFSET_CHOICE_FLIP);
    measure(-0.1);
    EXPECT_STREQ(page->nextText(), "Set");
    page->runStep();
    double flip = 0;
    ASSERT_TRUE(GetZoomOpticsValue(&flip, 3));
    EXPECT_DOUBLE_EQ(flip, 3);
    // 0.1 mm at 0.02 mm a pixel is 5 pixels. That is what the result reports, while the stored
    // value read above is still 3.
    EXPECT_EQ(page->resultText(), "Set Flip value 5.0000.\n");
}

TEST_F(OffsetZoom, NoContoursNothingToApply)
{
    // No contours at all: the run itself still starts and ends normally, and just found stays
    // false.
    measure(0, 0);
    EXPECT_FALSE(page->found.load());
    EXPECT_EQ(page->lines.back()->getText(), std::string("System could not find horisontal offset."));
    EXPECT_STREQ(page->nextText(), "Skip");
    page->runStep();
    EXPECT_EQ(page->resultText(), "");
}

TEST_F(OffsetZoom, TheOyChoiceMovesMotorOyByTheOffsetInDriverSteps)
{
    simEngine();
    page->choose(OFFSET_CHOICE_OY);
    measure(-0.2);
    ASSERT_TRUE(page->found.load());
    Printed printed;
    page->runStep();
    // The motor goes from 2 mm to about 1.8 mm, and -0.2 mm at 0.0001 mm a step is the -2000
    // printed below.
    EXPECT_NEAR(oy(), 2 + page->offsetMM, 1e-6);
    char text[96];
    // Built from the measured offset, which is known to be near -0.2 but not exactly equal.
    std::snprintf(text, sizeof text, "Move Oy motor %.4fmm.\n", page->offsetMM);
    EXPECT_EQ(page->resultText(), text);
    EXPECT_EQ(gPrinted, "Motor Oy was moved on -2000 steps.\n");
    // A motor without a step size is not moved by steps.
    MotorTargetList oz;
    // Motor 6 is Oz, which has no converter in the driver text, so the relative move is refused.
    oz.add(6, 1.0);
    gPrinted.clear();
    EXPECT_FALSE(MoveMotorsRelative(oz));
    EXPECT_EQ(gPrinted, "Motor Oz cannot be moved by steps.\n");
    // With the zoom box as well, the move follows the new zoom factor.
    SetZoomFactor(1.05 / (kMMPerPixel * 256));
    measure(0.1);
    page->zoomBox->click();
    page->runStep();
    ASSERT_NEAR(page->zoomFactor, 1 / (kMMPerPixel * 256), 1e-6);
    // The first move left Oy at 1.8 mm. The old factor is 1.05 times the found one, so an offset
    // of 0.1 mm becomes a move of 0.105 mm and the motor ends near 1.905 mm.
    EXPECT_NEAR(oy(), 2 - 0.2 + page->offsetMM * 1.05, 1e-6);
}

TEST_F(OffsetZoom, TheOyChoiceWithoutAnEngineSaysSoAndReportsNoMove)
{
    // simEngine() is not called, so there is no engine. The failure goes to the print output and
    // resultText() stays empty, so no move is reported that did not happen.
    page->choose(OFFSET_CHOICE_OY);
    measure(-0.2);
    ASSERT_TRUE(page->found.load());
    Printed printed;
    page->runStep();
    EXPECT_EQ(page->resultText(), "");
    EXPECT_NE(gPrinted.find("No engine to move the motors.\n"), std::string::npos);
    EXPECT_NE(gPrinted.find("Motor Oy could not be moved on -0.2000mm.\n"), std::string::npos);
}

}  // namespace
}  // namespace offset_zoom_page_test
