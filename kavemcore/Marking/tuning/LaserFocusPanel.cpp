/*
 * Runs three kinds of laser work from one panel: single test burns, crosses and stairs made on a
 * chosen figure and burned on request, and a repeating cycle of motor initialisation and burning.
 * The buttons act on the main thread; the test burn and the cycle are TUNE_WORK objects on burn
 * workers, which touch the panel through onPanel and are cancelled by the closed flag that the
 * destructor sets. Two file-wide atomics, a stop flag and a busy flag, let one cycle run at a time
 * however many panels are open. A pattern has to be created before it can be drawn.
 */
#include "Marking/tuning/LaserFocusPanel.h"

#include "Device/EngineDevice.h"
#include "Device/SafeLaserSwitch.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineSets.h"
#include "document/Figures.h"
#include "mainlib/MainLoop.h"
#include "mainlib/SystemServices.h"
#include "report/Sounds.h"
#include "ui/settings/SystemSettings.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Widgets.h"

#include <atomic>

namespace {

// 1 while no stability test runs or one was asked to stop; a worker
// still finishing its cycle keeps gStabilityBusy.
std::atomic<int> gStabilityStop{1};
std::atomic<bool> gStabilityBusy{false};

LASER_FOCUS_TEST_PANEL* Focus(void* panel)
{
    return static_cast<LASER_FOCUS_TEST_PANEL*>(panel);
}

enum : int { kCross1, kCross5, kStairs10, kStairs01 };

// The text is also the name under which the panel registers the control, so a changed caption
// changes that name too.
CHECK_BOX* AddCheck(NAMED_PANEL& panel, int x, int y, const char* text, bool checked)
{
    auto* box = new CHECK_BOX(panel.getWindow(), x, y, nullptr, nullptr, nullptr, text);
    if (checked)
        box->flags |= WIDGET_PRESSED;
    box->attach();
    panel.addControl(box, text);
    return box;
}

// Test Hz: a 10 mm burn along Hz, then Hx stepped back by the step.
class TEST_HZ_WORK : public TUNE_WORK {
public:
    TEST_HZ_WORK(LASER_FOCUS_TEST_PANEL* panel, TUNE_CLOSED closed, MESSAGE_HOST* messages, double step)
            : TUNE_WORK(panel, std::move(closed), messages), step_(step)
    {
    }

protected:
    void body() override
    {
        SAFE_LASER_SWITCH* laser = new SAFE_LASER_SWITCH();
        // Read before the wait for the laser; the targets below are all taken from these two. With
        // Hz 20, Hx 3 and a step of 0.5 the head goes to Hz 15, burns to 25, shifts Hx to 2.5 and
        // returns to Hz 20, so the next press burns its line beside this one.
        const double hz = TuneMotorPosition(TUNE_MOTOR_HZ), hx = TuneMotorPosition(TUNE_MOTOR_HX);
        // move runs this when it fails, so the laser is already off when the burning stroke
        // answers false.
        auto closeGate = [laser] { laser->off(); };
        auto to = [&](double z, double x) {
            const MotorTarget targets[2] = {{TUNE_MOTOR_HZ, z}, {TUNE_MOTOR_HX, x}};
            return move(targets, 2, closeGate);
        };
        if (laserReady() && to(hz - 5, hx)) {
            laser->on();
            const bool burned = to(hz + 5, hx);
            laser->off();
            if (burned && to(hz + 5, hx - step_))
                to(hz, hx);
        }
        // Reached on each path, also when the laser never got ready or a move failed.
        laser->release();
    }

private:
    double step_;
};

}  // namespace

// The stability test: Init Hx, Init Hz and the pattern's burn by the
// boxes, read again each cycle, until the stop flag is set.
struct LASER_FOCUS_TEST_PANEL::STABILITY : TUNE_WORK {
    using TUNE_WORK::TUNE_WORK;

    void body() override
    {
        while (gStabilityStop == 0 && !cancelled()) {
            bool initHx = false, initHz = false, draw = false;
            LINE_SET_LIST pattern;
            // The pattern changes on the main thread only: copied there.
            const bool open = onPanel([&](OBJECT* object) {
                auto* panel = Focus(object);
                initHx = panel->initHx_->isChecked();
                initHz = panel->initHz_->isChecked();
                draw = panel->drawLines_->isChecked();
                if (draw && panel->patternLines())
                    pattern.appendCopiesKeepingIds(*panel->patternLines());
            });
            // False means that the panel is gone and the boxes were not read.
            if (!open)
                break;
            // The waits end early for a closed panel or an engine shutdown, but not for the stop
            // flag: after a press of Stop the current cycle finishes and the flag is seen at the
            // head of the loop.
            auto stop = [this] { return cancelled(); };
            if (initHx && !RunTuneState("Init Hx", stop))
                break;
            if (initHz && !RunTuneState("Init Hz", stop))
                break;
            if (draw) {
                BurnPatternPassesAndWait(pattern, stop);
                onPanel([](OBJECT*) {
                    if (OBJECT* current = GetCurrentObject())
                        RaiseObjectChanged(current);
                    PostCallEx(nullptr, nullptr, nullptr, 0);
                });
            }
            // With all three boxes clear a cycle has nothing to wait for; the pause keeps the loop
            // from spinning until a box is ticked or the test is stopped.
            if (!initHx && !initHz && !draw)
                SleepMs(100);
        }
        // The stop flag goes back to 1 before busy is released. The other way round, a test
        // started in between would have its 0 overwritten and end at once.
        gStabilityStop = 1;
        gStabilityBusy = false;
        onPanel([](OBJECT* panel) { Focus(panel)->run_->setText("Run"); });
    }
};

LASER_FOCUS_TEST_PANEL::LASER_FOCUS_TEST_PANEL(int x, int y) : closed_(NewTuneClosedFlag())
{
    setRect(x, y, 256, 256);
    setTitle("Laser Tune: NR (focus)");
    NAMED_PANEL& self = *this;
    buttons_.add(self, {
        {8, 28, 96, "Test Hz: 0.1", "testHz0.1", [this] { testHz(0.1); }},
        {128, 28, 96, "Create 1 cross", "cross1", [this] { createPattern(kCross1); }},
        {8, 50, 96, "Test Hz: 0.5", "testHz0.5", [this] { testHz(0.5); }},
        {128, 50, 96, "Create 5 cross", "cross5", [this] { createPattern(kCross5); }},
        {8, 72, 96, "Test Hz: 1.0", "testHz1.0", [this] { testHz(1.0); }},
        {128, 72, 96, "Stairs 0.10mm", "stairs0.10", [this] { createPattern(kStairs10); }},
        {128, 94, 96, "Stairs 0.01mm", "stairs0.01", [this] { createPattern(kStairs01); }},
        {128, 116, 96, "Draw cross", "drawCross", [this] { drawCross(); }},
    });
    drawCross_ = buttons_["drawCross"];
    // Stays disabled until previewUpdated finds a pattern held.
    drawCross_->enable(false);

    mainModel_ = new OBJECT_COMBO(this, 8, 94, 96);
    mainModel_->setHeight(20);
    mainModel_->addFilter(&IsFigure);
    mainModel_->attach();
    addValueField(mainModel_, "mainModel");
    if (OBJECT* model = FindNamedObject("Model2"); IsFigure(model))
        mainModel_->select(model, false, false);
    // No filter here, unlike mainModel_, so previewFigure has to check the kind of the chosen
    // object.
    visibleModel_ = new OBJECT_COMBO(this, 8, 116, 96);
    visibleModel_->setHeight(20);
    visibleModel_->attach();
    addValueField(visibleModel_, "visibleModel");

    initHx_ = AddCheck(self, 8, 138, "Init Hx", false);
    initHz_ = AddCheck(self, 8, 160, "Init Hz", true);
    drawLines_ = AddCheck(self, 8, 182, "Draw lines", true);
    buttons_.add(self, {{128, 180, 96, "Run", "drawStability", [this] { toggleStability(); }}});
    run_ = buttons_["drawStability"];
    if (gStabilityStop == 0)
        run_->setText("Stop");
}

LASER_FOCUS_TEST_PANEL::~LASER_FOCUS_TEST_PANEL()
{
    // The workers share this flag and may outlive the panel: from here on cancelled() is true for
    // them and onPanel no longer calls into the panel.
    closed_->store(true);
}

POLYHEDRON_ENTRY* LASER_FOCUS_TEST_PANEL::previewFigure()
{
    return dynamic_cast<POLYHEDRON_ENTRY*>(visibleModel_->getObject());
}

void LASER_FOCUS_TEST_PANEL::setPreviewFigure(POLYHEDRON_ENTRY* figure)
{
    // A null figure leaves the user's choice as it is.
    if (figure)
        visibleModel_->selectByUser(figure);
}

void LASER_FOCUS_TEST_PANEL::previewUpdated()
{
    drawCross_->enable(hasPattern());
}

void LASER_FOCUS_TEST_PANEL::testHz(double step)
{
    TUNE_WORK::Start("Test Hz",
                     new TEST_HZ_WORK(this, closed_, newMessageHost ? newMessageHost() : nullptr, step));
}

void LASER_FOCUS_TEST_PANEL::createPattern(int kind)
{
    auto* model = dynamic_cast<FIGURE_ENTRY*>(mainModel_->getObject());
    if (!model) {
        PlaySoundSync("System\\WizardError.wav");
        return;
    }
    // A kind without a case of its own makes the 0.01 stair, as kStairs01 does.
    switch (kind) {
    case kCross1: MakeCrossPattern(*this, *model, 0, 0.1, 0); break;
    case kCross5: MakeCrossPattern(*this, *model, 2, 0.1, 0); break;
    case kStairs10: MakeStairPattern(*this, *model, 0.1); break;
    default: MakeStairPattern(*this, *model, 0.01); break;
    }
}

void LASER_FOCUS_TEST_PANEL::drawCross()
{
    if (patternLines())
        BurnPatternPasses(*patternLines(), nullptr, nullptr);
}

void LASER_FOCUS_TEST_PANEL::toggleStability()
{
    // The two flags give three states: stop 1 with busy false is idle, stop 0 is running, and stop
    // 1 with busy true is a test asked to stop whose last cycle goes on.
    if (gStabilityStop == 1) {
        // A test still finishing its cycle ends first.
        if (gStabilityBusy.exchange(true)) {
            // The exchange found busy already set, so nothing has changed and the old test still
            // clears it at its end.
            PlaySoundSync("System\\WizardError.wav");
            return;
        }
        gStabilityStop = 0;
        run_->setText("Stop");
        TUNE_WORK::Start("Stability test",
                         new STABILITY(this, closed_, newMessageHost ? newMessageHost() : nullptr));
    } else {
        gStabilityStop = 1;
        run_->setText("Wait");
    }
}

int LaserStabilityStopFlag()
{
    return gStabilityStop;
}

LASER_FOCUS_TEST_PANEL* OpenLaserFocusTestPanel()
{
    int x = 0, y = 0;
    TunePanelCorner(&x, &y);
    auto* panel = new LASER_FOCUS_TEST_PANEL(x, y);
    ShowTunePanel(*panel);
    return panel;
}
