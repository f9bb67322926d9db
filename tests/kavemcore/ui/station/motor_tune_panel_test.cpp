// The motor tune panel and the phase test panel on sysdeck's screen in
// memory over the simulated station: the pages' fields over a motor's
// values, the direction test, the zero-position turn, the menu entries,
// and the phase test's buttons, also while its panel closes.
#include "Device/SimEngineFile.h"
#include "StationDesktopTest.h"

#include "Device/EngineDevice.h"
#include "Device/MotorValues.h"
#include "Device/PanelPositions.h"
#include "document/PropertySet.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/MotorTunePanel.h"
#include "ui/station/PhaseTestPanel.h"
#include "ui/toolkit/MessageBox.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace motor_tune_panel_test {
namespace {

// Tunes motors through the panels over a simulated station loaded from setting lines. Typed fields
// go through their callbacks into the motor's value set, and the tests compare that set, the
// fields shown on other pages and the engine's position. The turn tests go on by answering message
// boxes, each answer running the action that moves the motor or asks the next question. The phase
// test runs beside the main loop, so its tests pump the loop until the buttons or the driver's
// values show how far it has come.
class MotorTunePanels : public station_test::StationDesktopTest {
protected:
    void closePanels() override
    {
        // A question box does not close with the panel that asked it, so boxes are closed on their
        // own.
        for (MESSAGE_BOX* b : desktop_test::OpenPanels<MESSAGE_BOX>())
            PANEL::destroy(b);
        for (MOTOR_TUNE_PANEL* p : desktop_test::OpenPanels<MOTOR_TUNE_PANEL>())
            PANEL::destroy(p);
        for (PHASE_TEST_PANEL* p : desktop_test::OpenPanels<PHASE_TEST_PANEL>())
            PANEL::destroy(p);
    }
    // The lines are the station's settings and the blocks its named paths, which only the phase
    // tests pass.
    static void loadEngine(const std::string& lines, const std::string& blocks = "")
    {
        LoadSimEngineSection(lines, blocks);
        ASSERT_NE(GetEngineSystem(), nullptr);
    }
    static MOTOR_TUNE_PANEL* open(int motor)
    {
        EXPECT_EQ(OpenMotorTunePanel(motor), 1);
        auto panels = desktop_test::OpenPanels<MOTOR_TUNE_PANEL>();
        return panels.empty() ? nullptr : panels.front();
    }
    // A missing name or a field of another kind is reported by name, and null is returned.
    static NUMBER_EDIT* field(PANEL* p, const char* name)
    {
        auto* f = dynamic_cast<NUMBER_EDIT*>(static_cast<NAMED_PANEL*>(p)->findValueField(name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }
    static void type(PANEL* p, const char* name, const char* text)
    {
        NUMBER_EDIT* f = field(p, name);
        f->setText(text);
        // Setting the text is not yet an entry; the callback hands it to the panel, which may
        // store it or put the old value back.
        f->fireCallback();
    }
    static void click(PANEL* p, const char* name)
    {
        auto* b = dynamic_cast<BUTTON*>(static_cast<NAMED_PANEL*>(p)->findControl(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // Answers the newest box with its button of that caption.
    static void answer(const char* title, const char* button)
    {
        auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
        ASSERT_FALSE(boxes.empty()) << "no question for " << button;
        // Relies on the newest box being first in the list.
        MESSAGE_BOX* box = boxes.front();
        EXPECT_STREQ(box->getTitle(), title);
        for (int i = 0; i < box->getButtonCount(); ++i)
            if (box->getButton(i)->getText() && std::string(box->getButton(i)->getText()) == button) {
                // The action may open the next question or end this one, so the box is not touched
                // again after it.
                MessageButtonAction(box->actions[static_cast<size_t>(i)].get());
                return;
            }
        ADD_FAILURE() << "no button " << button;
    }
    static double at(int motor)
    {
        // Starts as not-a-number, which equals nothing, so a failed read cannot pass a later
        // comparison by chance.
        double p = std::nan("");
        EXPECT_TRUE(EngineGetPosition(motor, &p));
        return p;
    }
};

// A converter's three numbers are A, B and C in degrees = (steps + A) * B + C, so with 0.01 a turn
// takes 360 / 0.01 = 36000 steps. The encoder line gives the reading at the start, 1000, and the
// counts per turn, 2048.
constexpr char kStation[] = "TimeScale= 1000\nRx.Converter= 0 0.01 0\nRx.Encoder= 1000 2048\n"
                            "Ry.Converter= 0 0.01 0\nRy.Encoder= 1000 2048\n";

TEST_F(MotorTunePanels, TheMenuEntriesOpenTheAxisAndJigsawPanelsOnTheirMotorsValues)
{
    loadEngine(kStation);
    InstallMotorTunePanels();
    const struct {
        const char* item;
        const char* title;
        int motor, sign;
    } cases[] = {{"Tune motor: Axis...", "Tune motor: Axis", 1, -1},
                 {"Tune motor: Jigsaw...", "Tune motor: Jigsaw", 2, 1}};
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    for (const auto& c : cases) {
        WORKSPACE_ACTION action = FindWorkspaceAction(c.item);
        ASSERT_NE(action, nullptr) << c.item;
        action();
        MOTOR_TUNE_PANEL* p = desktop_test::OpenPanels<MOTOR_TUNE_PANEL>().front();
        EXPECT_STREQ(p->getTitle(), c.title);
        EXPECT_EQ(p->sign, c.sign);
        const DesktopWindow* w = p->getWindow();
        EXPECT_EQ(w->left, x - 128);
        EXPECT_EQ(w->top, y - 8);
        EXPECT_EQ(w->right - w->left + 1, 340);
        EXPECT_EQ(w->bottom - w->top + 1, 256);
        EXPECT_EQ(p->pageCount(), 4);
        // Hands out a reference that has to be released below. The pointers are compared, so the
        // panel must edit the motor's own set and not a copy.
        PROPERTY_SET* own = EngineMotorValues(c.motor);
        EXPECT_EQ(p->values, own);
        own->release();
        EXPECT_DOUBLE_EQ(field(p, "start_MotorN")->getValue(), 36000) << "every field filled at the start";
        EXPECT_DOUBLE_EQ(field(p, "start_EncoderN")->getValue(), 2048);
        EXPECT_DOUBLE_EQ(field(p, "scr_Zero")->getValue(), -30);
        EXPECT_DOUBLE_EQ(field(p, "enc_MSCConverterD")->getValue(), 2048);
        // The motor's number is shown here, whereas the set used without an engine shows 0.
        EXPECT_EQ(static_cast<INT_SLIDER*>(p->findValueField("det_MotorId"))->getValue(), c.motor);
        // The direction test's picture of the motor turning clockwise.
        auto* picture = static_cast<BITMAP_CONTROL*>(p->findControl("start_Image"));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getPicture(), nullptr) << c.item;
        EXPECT_EQ(picture->getPicture()->width(0), 200);
    }
}

TEST_F(MotorTunePanels, AMotorWithoutValuesIsTunedOnTheStandbySet)
{
    // No station has been loaded, so there is no motor behind the panel.
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->values, StandbyMotorValues());
    EXPECT_EQ(static_cast<INT_SLIDER*>(p->findValueField("det_MotorId"))->getValue(), 0);
    EXPECT_DOUBLE_EQ(field(p, "start_EncoderN")->getValue(), 2048);
    // With B at 0 the quotient 360 / B does not exist, and the field shows 360 instead.
    EXPECT_DOUBLE_EQ(field(p, "start_MotorN")->getValue(), 360) << "B is 0";
    EXPECT_DOUBLE_EQ(field(p, "scr_Encoder")->getValue(), 0) << "no engine reads 0";
    type(p, "scr_Zero", "12");
    EXPECT_DOUBLE_EQ(field(p, "scr_Zero")->getValue(), 0) << "the stand-by set has no zero position";
}

TEST_F(MotorTunePanels, TheStepsPerTurnSetTheConverterWithItsSign)
{
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    // The field shows 360 / |B|, so 0.25 and -0.25 both read 1440. Typing 720 stores 360 / 720 =
    // 0.5 with the old sign, while 0 and -5 are refused and leave B alone.
    const struct {
        double b;
        const char* typed;
        double shown, after;
    } cases[] = {
        {0.25, "720", 1440, 0.5}, {-0.25, "720", 1440, -0.5}, {0.25, "0", 1440, 0.25}, {0.25, "-5", 1440, 0.25}};
    for (const auto& c : cases) {
        // B is changed in the set and not through a field, so the next check also shows that the
        // panel follows its values.
        ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_ConverterB, c.b));
        EXPECT_DOUBLE_EQ(field(p, "start_MotorN")->getValue(), c.shown) << c.b;
        type(p, "start_MotorN", c.typed);
        EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_ConverterB, 0), c.after) << c.typed;
        EXPECT_DOUBLE_EQ(field(p, "det_ConverterB")->getValue(), c.after) << "the Motor page follows";
    }
    EXPECT_DOUBLE_EQ(field(p, "start_MotorN")->getValue(), 1440) << "a refused count shows the steps again";
}

TEST_F(MotorTunePanels, TheEncoderCountsSetCountsPerDegreeWithTheOldSign)
{
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    // The same count is shown on two pages, and an entry on either must reach both.
    for (const char* name : {"start_EncoderN", "enc_MSCConverterD"}) {
        for (double old : {5.0, -5.0}) {
            ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_MSCConverterB, old));
            type(p, name, "4096");
            EXPECT_EQ(MotorValueInt(p->values, TMJ_MSCConverterD, 0), 4096) << name;
            // 4096 / 360 is about 11.38 counts per degree; the old number supplies nothing but its
            // sign.
            EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_MSCConverterB, 0), std::copysign(4096 / 360.0, old));
            EXPECT_DOUBLE_EQ(field(p, "start_EncoderN")->getValue(), 4096);
            EXPECT_DOUBLE_EQ(field(p, "enc_MSCConverterD")->getValue(), 4096);
            type(p, name, "0");
            EXPECT_EQ(MotorValueInt(p->values, TMJ_MSCConverterD, 0), 4096) << "0 refills the field";
            EXPECT_DOUBLE_EQ(field(p, name)->getValue(), 4096);
            // Back to 2048, so that the 4096 of this round cannot make the next one pass.
            ASSERT_TRUE(SetMotorValueInt(p->values, TMJ_MSCConverterD, 2048));
        }
    }
}

TEST_F(MotorTunePanels, ATypedLimitReadsBackRoundedToWholeStepsForAnyConverter)
{
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    const struct {
        double a, b, c;
    } converters[] = {{0, 0.01, 0}, {10, 0.25, -3}, {-7, -0.5, 2}, {0, -0.01, 0}};
    // The sets cover an offset on either side of the conversion and both signs of B.
    for (const auto& k : converters) {
        ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_ConverterA, k.a));
        ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_ConverterB, k.b));
        ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_ConverterC, k.c));
        for (const char* name : {"scr_Maxinum", "scr_Miminum"}) {
            const double typed = std::string(name) == "scr_Maxinum" ? 33.3 : -12.34;
            // The panel's conversion turned around and rounded to the nearest step. For A 10, B
            // 0.25, C -3 the limit 33.3 gives 36.3 / 0.25 - 10 = 135.2, so 135 steps, which read
            // back as 145 * 0.25 - 3 = 33.25.
            const int steps = static_cast<int>(std::floor((typed - k.c) / k.b - k.a + 0.5));
            type(p, name, std::to_string(typed).c_str());
            const bool upper = std::string(name) == "scr_Maxinum";
            // With a negative B more steps mean fewer degrees, so the upper limit is stored as the
            // start of the work area. For A -7, B -0.5, C 2 the limits 33.3 and -12.34 become -56
            // and 36 steps, still in rising order.
            const int id = upper == (k.b >= 0) ? TMJ_WorkAreaTo : TMJ_WorkAreaFrom;
            EXPECT_EQ(MotorValueInt(p->values, id, 0), steps) << name << " B " << k.b;
            EXPECT_NEAR(field(p, name)->getValue(), (steps + k.a) * k.b + k.c, 1e-9) << name << " B " << k.b;
        }
    }
}

TEST_F(MotorTunePanels, ARefusedValueShowsTheStoredOneAgain)
{
    // The added line makes the simulated motor turn down some of its values; the zero position and
    // the work area are refused here, while the watershed is accepted.
    loadEngine(std::string(kStation) + "Rx.RefuseValues= 18 7 9\n");
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    type(p, "scr_Zero", "45");
    // The field is filled again from the set, so it never keeps a number that was not stored.
    EXPECT_DOUBLE_EQ(field(p, "scr_Zero")->getValue(), -30);
    EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_ZeroPosition, 0), -30);
    type(p, "scr_Maxinum", "10");
    EXPECT_DOUBLE_EQ(field(p, "scr_Maxinum")->getValue(), 0) << "the work area stays 0";
    type(p, "scr_Watershed", "-90");
    EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_Watershed, 0), -90) << "an accepted one is kept";
}

TEST_F(MotorTunePanels, TheQuarterTestTurnsAgainstTheAxisAndWithTheJigsawAndRevertMirrors)
{
    loadEngine(kStation);
    const struct {
        int motor;
        const char* message;
        double turn;
    } cases[] = {{1, "Tune Axis", -90}, {2, "Tune Jigsaw", 90}};
    for (const auto& c : cases) {
        MOTOR_TUNE_PANEL* p = open(c.motor);
        ASSERT_NE(p, nullptr);
        // Wrong in sign and size on purpose, so that the check after the turn shows a scale that
        // was really measured.
        ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_MSCConverterB, -1.0));
        // The turns are checked as differences from here, so the motor need not start at 0.
        const double from = at(c.motor);
        click(p, "start_Rotate");
        answer(c.message, "Run 90");
        EXPECT_NEAR(at(c.motor) - from, c.turn, 1e-9) << c.message;
        // 2048 counts over 360 degrees are about 5.69 per degree, positive because the simulated
        // encoder counts up with the step converter.
        EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_MSCConverterB, 0), 2048 / 360.0)
            << "the encoder followed the turn";
        // The limits are not symmetric, so a mirror that only changes signs or only swaps the ends
        // would be noticed.
        ASSERT_TRUE(SetMotorValueInt(p->values, TMJ_WorkAreaFrom, -100));
        ASSERT_TRUE(SetMotorValueInt(p->values, TMJ_WorkAreaCenter, 5));
        ASSERT_TRUE(SetMotorValueInt(p->values, TMJ_WorkAreaTo, 300));
        ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_ConverterA, 2));
        answer(c.message, "Revert");
        EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_ConverterA, 0), -2);
        EXPECT_DOUBLE_EQ(MotorValueDouble(p->values, TMJ_ConverterB, 0), -0.01);
        // Mirroring negates both ends and swaps them: -100 to 300 becomes -300 to 100, and the
        // centre goes from 5 to -5.
        EXPECT_EQ(MotorValueInt(p->values, TMJ_WorkAreaFrom, 0), -300);
        EXPECT_EQ(MotorValueInt(p->values, TMJ_WorkAreaCenter, 0), -5);
        EXPECT_EQ(MotorValueInt(p->values, TMJ_WorkAreaTo, 0), 100);
        EXPECT_NEAR(at(c.motor), from, 1e-9) << "after Revert the quarter turns the other way: the motor is back";
        answer(c.message, "OK");
        EXPECT_TRUE(desktop_test::OpenPanels<MESSAGE_BOX>().empty());
        PANEL::destroy(p);
    }
}

TEST_F(MotorTunePanels, AWholeTurnFirstThenRotateRunsTheQuarterTestAlone)
{
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(2);
    ASSERT_NE(p, nullptr);
    const double from = at(2);
    click(p, "start_Rotate");
    answer("Tune Jigsaw", "Run 360");
    // The quarter test follows the whole turn without another question, so 360 and 90 add up.
    EXPECT_NEAR(at(2) - from, 450, 1e-9) << "a whole turn and a quarter";
    answer("Tune Jigsaw", "OK");
    click(p, "start_Rotate");
    auto boxes = desktop_test::OpenPanels<MESSAGE_BOX>();
    ASSERT_EQ(boxes.size(), 1u);
    // The first question, with its choice of turns, is left out once a whole turn has been made.
    EXPECT_EQ(boxes.front()->getButtonCount(), 2);
    EXPECT_STREQ(boxes.front()->getButton(1)->getText(), "Revert") << "straight to the clockwise question";
    // The quarter is already done when the box appears: 450 + 90 = 540.
    EXPECT_NEAR(at(2) - from, 540, 1e-9);
    answer("Tune Jigsaw", "OK");
}

TEST_F(MotorTunePanels, AQuestionAnsweredAfterThePanelClosedDoesNothing)
{
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    const double from = at(1);
    click(p, "start_Rotate");
    // The box stays open without its panel, and its answer must then notice that the panel is
    // gone.
    PANEL::destroy(p);
    answer("Tune Axis", "Run 360");
    EXPECT_DOUBLE_EQ(at(1), from);
}

TEST_F(MotorTunePanels, GoTakesTheSmallestTurnToTheZeroPosition)
{
    // The turn is -(zero + current), brought by whole turns into -180 to 180. For -190 and 0 that
    // is 190 - 360 = -170, and for 100 and 260 it is -360 + 360 = 0. Both ends of the range stay
    // as they are.
    const struct {
        double zero, current, turn;
    } cases[] = {
        {0, 10, -10}, {-30, 0, 30}, {-190, 0, -170}, {170, 20, 170}, {0, -180, 180}, {0, 180, -180}, {100, 260, 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ZeroPositionTurn(c.zero, c.current), c.turn) << c.zero << " " << c.current;
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    // Sets the encoder's scale by hand, since Go needs it to turn the reading into degrees and no
    // turn test has run here.
    ASSERT_TRUE(SetMotorValueDouble(p->values, TMJ_MSCConverterB, 2048 / 360.0));
    const double from = at(1);
    type(p, "scr_Zero", "-200");
    click(p, "btn_Update");
    const double encoder = field(p, "scr_Encoder")->getValue();
    EXPECT_NEAR(encoder, 1000, 1);
    click(p, "scr_ZeroGo");
    // A reading of 1000 is about 175.8 degrees, so the turn comes to roughly 200 - 175.8 = 24.2.
    const double turn = ZeroPositionTurn(-200, encoder / (2048 / 360.0));
    // The motor can stop only on whole steps, so the expected way is rounded to 0.01 degrees.
    EXPECT_NEAR(at(1) - from, std::floor(turn / 0.01 + 0.5) * 0.01, 1e-9);
    // About 24 degrees are some 138 counts, well over the 10 asked for, so small noise in the
    // reading cannot satisfy the wait.
    EXPECT_TRUE(pump([&] { return std::fabs(field(p, "scr_Encoder")->getValue() - encoder) > 10; }))
        << "the encoder field follows the move";
}

TEST_F(MotorTunePanels, SetRunsTheEncoderZeroOnThePositionPage)
{
    loadEngine(kStation);
    MOTOR_TUNE_PANEL* p = open(1);
    ASSERT_NE(p, nullptr);
    click(p, "scr_Set0");
    pump([] { return true; });
    const std::string text = terminal();
    EXPECT_NE(text.find("Insert into Drivers.ini file:"), std::string::npos) << text;
    EXPECT_NE(text.find("Stable solution. Step 0 (+/- 3)."), std::string::npos) << text;
    // The encoder's reading at the start has become the C of its converter, within one count.
    EXPECT_NEAR(field(p, "enc_MSCConverterC")->getValue(), 1000, 1) << "the Encoder page shows the new values";
    EXPECT_EQ(field(p, "enc_MSCStepB")->getValue(), 8);
}

// The phase test panel.

constexpr char kPhaseStation[] = "TimeScale= 1000\nHx.Converter= 0 0.001 0\nHx.InitTime= 0.01\nHx.Phases= 30 2 31\n"
                                 "Hz.Converter= 0 0.001 0\n";
// Two named paths, listed by the panel in this order. The quotes hold together a name with a blank
// and are not part of it.
constexpr char kPhasePaths[] = "State: Park\n Move Hx 0\nEnd\nState: \"Init Hx\"\n Init Hx\nEnd\n";

// Gives null when no panel is open, which the tests check before they use it.
PHASE_TEST_PANEL* OpenPhase()
{
    EXPECT_EQ(OpenMotorPhasePanel(), 1);
    auto panels = desktop_test::OpenPanels<PHASE_TEST_PANEL>();
    return panels.empty() ? nullptr : panels.front();
}

TEST_F(MotorTunePanels, ThePhasePanelListsThePathsAndStartsOnHxAndTheLastPath)
{
    loadEngine(kPhaseStation, kPhasePaths);
    PHASE_TEST_PANEL* p = OpenPhase();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getTitle(), "Tune: Motor Initilization");
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    EXPECT_EQ(p->getWindow()->left, x - 128);
    EXPECT_EQ(p->getWindow()->top, y - 8);
    EXPECT_EQ(p->paths, (std::vector<std::string>{"Park", "Init Hx"}));
    EXPECT_STREQ(p->motor->getText(), "Hx ");
    // The last path is chosen at the start and not the first one, and selectedPath() returns its
    // bare name.
    EXPECT_EQ(p->selectedPath(), "Init Hx");
    EXPECT_FALSE(p->stop->isEnabled());
    EXPECT_TRUE(p->init->isEnabled());
    p->path->setValue(0);
    EXPECT_EQ(p->selectedPath(), "Park");
}

TEST_F(MotorTunePanels, InitRunsTheTestAndTheButtonsComeBack)
{
    loadEngine(kPhaseStation, kPhasePaths);
    PHASE_TEST_PANEL* p = OpenPhase();
    ASSERT_NE(p, nullptr);
    p->init->click();
    // The buttons switch within the click; the test itself goes on while the loop is pumped.
    EXPECT_FALSE(p->init->isEnabled());
    EXPECT_TRUE(p->stop->isEnabled());
    // Init comes back only when the test has ended, so the terminal's text is complete from here
    // on.
    ASSERT_TRUE(pump([p] { return p->init->isEnabled(); }));
    EXPECT_FALSE(p->stop->isEnabled());
    const std::string text = terminal();
    EXPECT_NE(text.find("Initialization for motor: Hx Phases 10:"), std::string::npos) << text;
    EXPECT_NE(text.find("Result for motor: Hx Phases 10:"), std::string::npos) << text;
}

TEST_F(MotorTunePanels, APhaseTestWithoutEngineOrPathEndsSilentlyWithTheButtonsReset)
{
    // The round without an engine has to come first, because the second one loads a station that
    // stays. That station has no paths.
    for (bool engine : {false, true}) {
        if (engine)
            loadEngine(kPhaseStation);
        PHASE_TEST_PANEL* p = OpenPhase();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->selectedPath(), "");
        p->init->click();
        // Even a test that cannot begin hands the buttons back through the loop, so the wait is
        // needed here too.
        ASSERT_TRUE(pump([p] { return p->init->isEnabled(); }));
        EXPECT_FALSE(p->stop->isEnabled());
        EXPECT_EQ(terminal().find("Phases"), std::string::npos) << terminal();
        // Closed so that the next round's OpenPhase() finds the new panel and not this one.
        PANEL::destroy(p);
    }
}

TEST_F(MotorTunePanels, ClosingThePhasePanelStopsTheTestWhichStillRestoresTheDriver)
{
    // Raises the time from 0.01 to 20, so that the test is still measuring when the panel closes.
    loadEngine(std::string(kPhaseStation) + "Hx.InitTime= 20\n", kPhasePaths);
    int channel = 0;
    // The driver is addressed by channel, so the number of motor Hx is translated first.
    ASSERT_TRUE(EngineMotorIndex(&channel, nullptr, 7));
    MOTOR_DRIVER_PARAMS own{};
    own.size = sizeof own;
    // The mask names the members that are to be written; the others are left out of the call.
    own.mask = MOTOR_PARAM_PHASE_FLAG | MOTOR_PARAM_PHASE;
    own.phaseFlag = 1;
    // A flag of 1 and a phase of 3 differ from the cleared state of the measurement, so a restore
    // can be recognised.
    own.phase = 3;
    ASSERT_TRUE(DriverSetParams(channel, own));
    PHASE_TEST_PANEL* p = OpenPhase();
    ASSERT_NE(p, nullptr);
    // Shared with the running test, and held here to watch it after the panel is gone.
    std::shared_ptr<TUNE_LINK> link = p->link;
    p->init->click();
    // Waits until the test has changed the driver; closing earlier would leave nothing to restore
    // and prove nothing.
    ASSERT_TRUE(pump([channel] {
        MOTOR_DRIVER_PARAMS now{};
        now.size = sizeof now;
        return DriverGetParams(channel, &now) && now.phaseFlag == 0;
    })) << "the measuring series begins with the phase cleared";
    PANEL::destroy(p);
    EXPECT_TRUE(link->gone.load());
    // A count of 1 means that the test has let go of the link and is over. The driver is read only
    // after that, as the restore is among its last steps.
    ASSERT_TRUE(pump([&link] { return link.use_count() == 1; }));
    MOTOR_DRIVER_PARAMS after{};
    after.size = sizeof after;
    ASSERT_TRUE(DriverGetParams(channel, &after));
    EXPECT_EQ(after.phaseFlag, 1);
    EXPECT_EQ(after.phase, 3);
}

}  // namespace
}  // namespace motor_tune_panel_test
