// The laser tuning panels on the simulated station and the memory screen:
// the Dist X estimate, tune, "Find", cords, patterns and offsets, and the
// focus panel's Test Hz, pattern burn and stability test; the beam is read
// back from the station's gate record.

#include "Marking/tuning/LaserDistXPanel.h"
#include "Marking/tuning/LaserFocusPanel.h"

#include "lines/LineTestSupport.h"
#include "lines/StationTestSupport.h"
#include "ui/station/StationDesktopTest.h"
#include "Device/EngineDevice.h"
#include "Device/LineSystem.h"
#include "Device/PanelPositions.h"
#include "Device/StationOutputs.h"
#include "Device/StationPose.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Marking/lines/LaserHead.h"
#include "Marking/lines/LaserReady.h"
#include "Marking/lines/LineListBurn.h"
#include "Marking/lines/LineSets.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/process/ProcessValues.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "report/Sounds.h"
#include "ui/settings/SystemSettings.h"
#include "ui/station/TuneHardwareMenu.h"
#include "ui/toolkit/Menu.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace laser_tune_panels_test {

// The engine value under which the simulation reports how many moves it has made; read through
// Moves().
constexpr int kSimMoveCount = 0x7F000001;
// The time scale must stay the first line, because the stalled move test replaces the text up to
// the first line break. The Hx and Hz range of -20 to 20 is what the limit test runs into.
const char kStation[] = "TimeScale= 50\nRx.Converter= 0 0.01 0\nRx.WorkArea= -720 720\nRx.Speed= 50\n"
                        "Hx.Converter= 0 0.0001 0\nHx.WorkArea= -20 20\nHx.Speed= 5\n"
                        "Hz.Converter= 0 0.0001 0\nHz.WorkArea= -20 20\nHz.Speed= 5\n";
// The stored Dist X differs from the 105.0 and 104.0 the tests aim at, so a field that merely
// showed the stored value would fail them.
constexpr double kStoredDistX = 105.1, kCenter = 0.5, kDistZ = 0.0;

// Guards gSounds, because sounds can be played from a worker while the test thread counts them.
std::mutex gSoundsMutex;
std::vector<std::string> gSounds;
bool RecordSound(const char* path)
{
    std::lock_guard<std::mutex> lock(gSoundsMutex);
    gSounds.emplace_back(path);
    return true;
}
// Matches on the file name within the path, so the folder the sound is played from does not
// matter.
int ErrorSounds()
{
    std::lock_guard<std::mutex> lock(gSoundsMutex);
    int n = 0;
    for (const std::string& s : gSounds)
        n += s.find("WizardError.wav") != std::string::npos;
    return n;
}

// The messages of the workers, answered at once.
struct Asked {
    // Workers add texts while the test thread counts them. A test that reads texts directly ends
    // the workers first.
    std::mutex mutex;
    std::vector<std::string> texts;
    void add(const char* text)
    {
        std::lock_guard<std::mutex> lock(mutex);
        texts.emplace_back(text);
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return texts.size();
    }
};
class RecordingHost : public MESSAGE_HOST {
public:
    // The recorder is borrowed. Each call of newMessageHost makes another host, and they all write
    // to the fixture's one Asked, which has to outlive them.
    explicit RecordingHost(Asked* asked) : asked_(asked) {}
    void showTimed(const char*, const char* text, int) override { asked_->add(text); }
    // Answers 0 without waiting, so a worker that asks a question is never held up by the test.
    int ask(const char*, const char* text, int, const char* const*) override
    {
        asked_->add(text);
        return 0;
    }

private:
    Asked* asked_;
};

struct Sim : line_test::SimStation {
    using SimStation::GateRecord;
    using SimStation::Gates;
    using SimStation::Output;
};

// The count keeps growing, so tests take it before an action and compare the difference.
int Moves()
{
    int n = -1;
    EXPECT_TRUE(EngineGetValue(kSimMoveCount, &n));
    return n;
}

// Starts from 1e300 so that a position that was never written cannot pass for a real one. Motor 7
// is Hx and motor 9 is Hz.
double At(int motor)
{
    double at = 1e300;
    EXPECT_TRUE(EngineGetPosition(motor, &at)) << motor;
    return at;
}

// A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
void MoveTo(std::initializer_list<MotorTarget> targets)
{
    ASSERT_TRUE(EngineMove(targets.begin(), static_cast<int>(targets.size()), true, nullptr, nullptr, nullptr));
}

// Gives null, with a failure recorded, when the name is missing or belongs to another kind of
// control; Click therefore checks the result before using it.
BUTTON* Button(NAMED_PANEL* panel, const char* name)
{
    auto* button = dynamic_cast<BUTTON*>(panel->findControl(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

void Click(NAMED_PANEL* panel, const char* name)
{
    if (BUTTON* b = Button(panel, name))
        b->click();
}

NUMBER_EDIT* Field(NAMED_PANEL* panel, const char* name)
{
    auto* field = dynamic_cast<NUMBER_EDIT*>(panel->findValueField(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

// Cuts trailing blanks, so "n/a  " compares equal to "n/a". For an empty or all-blank text
// find_last_not_of gives npos, npos + 1 wraps to 0 and the whole text is erased. A null field
// reads as empty.
std::string FieldText(NUMBER_EDIT* field)
{
    std::string text = field && field->getText() ? field->getText() : "";
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Sets up a simulated station, a line system with known head values and a block named "Model2",
// and puts the changed globals back afterwards. Panels opened through openDistX and openFocus are
// owned here. Closing follows a fixed order: panels, then workers, then the preview figures that
// the workers may still be using.
class LaserTunePanels : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        // Points at two doubles inside the registry, which outlive the test; they are zeroed here
        // and restored in TearDown.
        pause_ = static_cast<double*>(RegistryValueByName("Pause For Laser"));
        ASSERT_NE(pause_, nullptr);
        savedPause_[0] = pause_[0];
        savedPause_[1] = pause_[1];
        pause_[0] = pause_[1] = 0;
        previousSound_ = SetSoundPlayer(&RecordSound);
        {
            std::lock_guard<std::mutex> lock(gSoundsMutex);
            // The list is global, so sounds from an earlier test would otherwise be counted in
            // this one.
            gSounds.clear();
        }
        CameraBasis() = BASIS();
        // The camera-to-stage transform of this zoom is the identity.
        zoom_ = static_cast<double*>(RegistryValueByName("GeneralMagn"));
        ASSERT_NE(zoom_, nullptr);
        savedZoom_ = *zoom_;
        *zoom_ = 1;
        line_test::LoadSimStation(folder_, kStation);
        char text[160];
        // Three decimals are written (105.100, 0.500, 0.000), so the constants must not need more
        // if the loaded values are to equal them.
        std::snprintf(text, sizeof text, "[Line]\nUseRxHxHz= 1\nDistX= %.3f\nCenter= %.3f\nDistZ= %.3f\n", kStoredDistX,
                      kCenter, kDistZ);
        ASSERT_TRUE(LoadLineSystem(folder_.write("Line.ini", text).c_str()));
        model_.figure->setName("Model2");
        // Registers a plain pointer to the fixture's own figure; TearDown has to clear the name
        // before that figure is destroyed.
        SetNamedObject("Model2", model_.figure.get());
    }
    void TearDown() override
    {
        // The current object and the "Model2" entry both point at the fixture's figure, so they
        // are cleared before anything is taken down.
        SetCurrentObject(nullptr);
        SetNamedObject("Model2", nullptr);
        StationDesktopTest::TearDown();
        UnloadLineSystem();
        SetSoundPlayer(previousSound_);
        pause_[0] = savedPause_[0];
        pause_[1] = savedPause_[1];
        *zoom_ = savedZoom_;
    }
    void closePanels() override
    {
        // Deleting the panels first tells their workers to finish. The previews must wait until
        // endWorkers returns, since a worker may still be reading them.
        deletePanels();
        endWorkers();
        for (POLYHEDRON_ENTRY* figure : previews_)
            delete figure;
        previews_.clear();
        marking_.reset();
    }
    // The panels go and their workers see it; the preview figures the panels
    // showed are deleted once the workers ended.
    void deletePanels()
    {
        // The holders are the same objects as the panels, so the preview pointers have to be
        // collected before the loop below deletes them.
        for (PATTERN_HOLDER* holder : holders_)
            if (POLYHEDRON_ENTRY* figure = holder->previewFigure())
                previews_.push_back(figure);
        for (PANEL* panel : panels_)
            delete panel;
        panels_.clear();
        holders_.clear();
    }
    // The burn workers joined while the main loop serves their calls.
    void endWorkers()
    {
        // EndBurnThreads blocks until the workers end, and they may be waiting for the main loop.
        // Called directly from this thread, the two could wait for each other for good, so a
        // helper thread does the waiting while this one pumps. The join also keeps the flag alive
        // until the helper has written it.
        std::atomic<bool> ended{false};
        std::thread end([&] {
            EndBurnThreads();
            ended = true;
        });
        pump([&] { return ended.load(); });
        end.join();
    }
    LASER_DISTX_PANEL* openDistX()
    {
        LASER_DISTX_PANEL* panel = OpenLaserDistXPanel();
        // Installed before a button can be pressed, so the messages of the workers go to the
        // recorder.
        panel->newMessageHost = [this] { return new RecordingHost(&asked_); };
        panels_.push_back(panel);
        // Entered in both lists: as a panel to be deleted and as a pattern holder whose preview
        // figure must be collected first.
        holders_.push_back(panel);
        return panel;
    }
    LASER_FOCUS_TEST_PANEL* openFocus()
    {
        LASER_FOCUS_TEST_PANEL* panel = OpenLaserFocusTestPanel();
        panel->newMessageHost = [this] { return new RecordingHost(&asked_); };
        panels_.push_back(panel);
        holders_.push_back(panel);
        return panel;
    }
    // Hx where the head with Dist X g focuses on the point the camera axis
    // meets the model.
    static double FocusedHx(double g)
    {
        // Loads the stored head and replaces only Dist X, so Center and Dist Z stay those of the
        // line system.
        LASER_HEAD_GEOMETRY head;
        head.load();
        head.distX = g;
        MotorTarget targets[3];
        int count = 0;
        // The direction is the outward normal of the face y = 110 and the point lies on that face.
        // Exactly one solution is expected, and its second target is Hx.
        EXPECT_EQ(SolveExternalHead(targets, &count, 3, DEVORU(0, 1, 0), DEVORU(0, 110, 0), head), 1);
        return targets[1].position;
    }
    // The marking panel with the draw-line options of the test.
    void markingPanel(int extraPass, int darkness, int passes)
    {
        marking_.reset(NewMarkingOutPanel());
        // Linked into PanelList because the focus panel is given no pointer to it.
        LinkObjects(&PanelList, marking_.get());
        PROCESS_VALUES* values = marking_->processValues();
        // The pass options are kept per darkness: the darkness first.
        ASSERT_EQ(values->setValue(45, PROPERTY_INT, &darkness), 0);
        ASSERT_EQ(values->setValue(48, PROPERTY_INT, &extraPass), 0);
        ASSERT_EQ(values->setValue(47, PROPERTY_INT, &passes), 0);
    }

    // The camera axis and the beam axis both meet this block inside, on
    // its far faces y = 110 and x = 110.
    line_test::Rough model_{MakeBoxPolyhedron(DEVORU(-10, -10, -4), DEVORU(110, 110, 4))};
    // Owned: deletePanels deletes them. The holders below are second pointers to the same objects.
    std::vector<PANEL*> panels_;
    std::vector<PATTERN_HOLDER*> holders_;
    // Preview figures taken over from deleted panels, held until the workers have ended.
    std::vector<POLYHEDRON_ENTRY*> previews_;
    std::unique_ptr<MarkingOutPanel> marking_;
    Asked asked_;
    vt_test::TempFolder folder_;
    double* pause_ = nullptr;
    double savedPause_[2] = {0, 0};
    double* zoom_ = nullptr;
    double savedZoom_ = 0;
    SOUND_PLAYER previousSound_ = nullptr;
};

// ---- Dist X ------------------------------------------------------------------------------------

// "Tune hardware", "Tune laser: Norvet Rough..." opens the Dist X panel
// once its entry's action is installed.
TEST_F(LaserTunePanels, TheTuneHardwareSubmenusLaserEntryOpensTheDistXPanel)
{
    // Must come before the menu is filled, for the entry to have its action when it is looked up.
    InstallLaserDistXEntry();
    MENU menu(10, 10);
    FillTuneHardwareMenu(&menu, nullptr);
    MENU_ITEM* entry = menu.findItem("Tune laser: Norvet Rough...");
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->itemFlags & MENU_ITEM_DISABLED);
    entry->callback(entry->itemArgument);
    auto open = desktop_test::OpenPanels<LASER_DISTX_PANEL>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_STREQ(open.front()->getTitle(), "Tune Laser: Norvet Rough");
    // The menu opened this panel, not openDistX, so closePanels does not know it and it has to be
    // destroyed here.
    PANEL::destroy(open.front());
}

TEST_F(LaserTunePanels, TheDistXFieldReadsTheEstimateAndApplyStoresIt)
{
    const double g = 105.0;
    // Hx is placed where a head with Dist X 105.0 would focus, although 105.1 is stored. The panel
    // must work the 105.0 back out of the motor position, which it reads on opening.
    MoveTo({{7, FocusedHx(g)}});
    LASER_DISTX_PANEL* panel = openDistX();
    NUMBER_EDIT* field = Field(panel, "distX");
    ASSERT_NE(field, nullptr);
    EXPECT_NEAR(field->getValue(), g, 0.001);
    EXPECT_NE(FieldText(field), "n/a");
    ASSERT_TRUE(Button(panel, "applyDistX")->isEnabled());
    Click(panel, "applyDistX");
    double stored = 0;
    // A result of 0 means success for the line system's getValue.
    ASSERT_EQ(GetLineSystem()->getValue(LINE_DIST_X, LINE_VALUE_REAL, &stored), 0);
    EXPECT_NEAR(stored, g, 0.001);
}

TEST_F(LaserTunePanels, WithoutAnEstimateTheFieldReadsNaAndApplyIsDisabled)
{
    // A unit cube far from both the camera axis and the beam axis, so it is a model that the axis
    // misses.
    line_test::Rough aside(MakeBoxPolyhedron(DEVORU(200, 200, 200), DEVORU(201, 201, 201)));
    struct Case {
        const char* name;
        OBJECT* model;
        double storedDistX;
    } cases[] = {
        {"no Model2", nullptr, kStoredDistX},
        {"a miss", aside.figure.get(), kStoredDistX},
        {"no solution", model_.figure.get(), -2000.0},
    };
    for (const Case& c : cases) {
        SetNamedObject("Model2", c.model);
        // Set in each pass, because the last case needs a Dist X of -2000, with which the model is
        // hit but the head has no solution.
        GetLineSystem()->setValue(LINE_DIST_X, LINE_VALUE_REAL, &c.storedDistX);
        // A new panel is opened for each case, after the model and Dist X are in place; the
        // earlier ones stay open until closePanels.
        LASER_DISTX_PANEL* panel = openDistX();
        EXPECT_EQ(FieldText(Field(panel, "distX")), "n/a") << c.name;
        EXPECT_FALSE(Button(panel, "applyDistX")->isEnabled()) << c.name;
        double distX = 0;
        EXPECT_FALSE(panel->estimateDistX(&distX)) << c.name;
    }
}

TEST_F(LaserTunePanels, AChangeTheEngineAnnouncesRefreshesTheEstimate)
{
    LASER_DISTX_PANEL* panel = openDistX();
    MoveTo({{7, FocusedHx(104.0)}});
    // The move alone is not relied on for the refresh; setting this engine value makes the engine
    // announce a change.
    ASSERT_TRUE(EngineSetValue(1, 300));
    // The result of pump is not asserted, so that after a timeout the next line reports the value
    // the field really shows.
    pump([&] { return std::fabs(Field(panel, "distX")->getValue() - 104.0) < 0.001; });
    EXPECT_NEAR(Field(panel, "distX")->getValue(), 104.0, 0.001);
}

TEST_F(LaserTunePanels, WithoutAnEngineTheTuneEndsAtOnceWithTheErrorSound)
{
    // Both are removed before the panel opens, so that the estimate too finds no engine.
    SetEngineSystem(nullptr);
    SetEngineOutputs(nullptr);
    LASER_DISTX_PANEL* panel = openDistX();
    EXPECT_EQ(FieldText(Field(panel, "distX")), "n/a");
    Click(panel, "hxLeft");
    ASSERT_TRUE(pump([&] { return !panel->tuneRunning(); }));
    // The error sound may arrive after the tune already reads as ended, so it is waited for
    // separately.
    pump([] { return ErrorSounds() == 1; });
    EXPECT_EQ(ErrorSounds(), 1);
    EXPECT_TRUE(Button(panel, "hxLeft")->isEnabled());
    EXPECT_FALSE(Button(panel, "stop")->isEnabled());
}

TEST_F(LaserTunePanels, ASecondPressDuringATunePlaysTheErrorSoundOnlyAndStopEndsIt)
{
    LASER_DISTX_PANEL* panel = openDistX();
    const int gates = Sim::Gates();
    Click(panel, "hxLeft");
    // Output 6 reads 511 with the gate open and 255 with it closed, a difference of 256.
    ASSERT_TRUE(pump([] { return Sim::Output(6) == 511; })) << "the tune opened the gate";
    EXPECT_FALSE(Button(panel, "hxLeft")->isEnabled());
    EXPECT_TRUE(Button(panel, "stop")->isEnabled());
    // Called directly because the button is disabled while the tune runs; the second request has
    // to be refused by tune itself.
    panel->tune(-0.05);
    EXPECT_EQ(ErrorSounds(), 1);
    Click(panel, "stop");
    ASSERT_TRUE(pump([&] { return Button(panel, "hxLeft")->isEnabled(); }));
    // A refused request that still started a worker would show up as a second gate.
    EXPECT_EQ(Sim::Gates() - gates, 1) << "one worker, one open gate";
    EXPECT_EQ(Sim::Output(6), 255);
    EXPECT_EQ(Sim::Output(10), 255);
    EXPECT_LT(At(7), 0) << "Hx stepped down";
}

TEST_F(LaserTunePanels, ATuneNearTheHxLimitMovesOnceAndRestoresTheOutputs)
{
    // Only 0.02 below the upper Hx limit of 20, so the tune has room for one move and must then
    // end without Stop.
    MoveTo({{7, 19.98}});
    LASER_DISTX_PANEL* panel = openDistX();
    const int moves = Moves();
    Click(panel, "hxRight");
    ASSERT_TRUE(pump([&] { return !panel->tuneRunning(); }));
    EXPECT_EQ(Moves() - moves, 1);
    EXPECT_EQ(Sim::Output(6), 255);
    EXPECT_EQ(Sim::Output(10), 255);
    EXPECT_EQ(Sim::Output(5), 1);
    // Reaching the limit is a normal end of the tune, not an error.
    EXPECT_EQ(ErrorSounds(), 0);
}

TEST_F(LaserTunePanels, TheDoorOpenedDuringATuneClosesTheGateAndEndsIt)
{
    LASER_DISTX_PANEL* panel = openDistX();
    Click(panel, "hxLeft");
    // Waiting for the open gate first matters: otherwise the closed reading below could be the one
    // from before the tune began.
    ASSERT_TRUE(pump([] { return Sim::Output(6) == 511; }));
    // Engine value 12 is the door, and 1 means open.
    ASSERT_TRUE(EngineSetValue(12, 1));
    ASSERT_TRUE(pump([&] { return !panel->tuneRunning(); }));
    EXPECT_EQ(Sim::Output(6), 255);
    EXPECT_NE(terminal().find("the door is open"), std::string::npos) << terminal();
}

TEST_F(LaserTunePanels, ClosingThePanelDuringATuneClosesTheGate)
{
    LASER_DISTX_PANEL* panel = openDistX();
    Click(panel, "hxLeft");
    ASSERT_TRUE(pump([] { return Sim::Output(6) == 511; }));
    // The worker closes the gate by itself (ending the burn workers at the
    // test's end switches the gate off, whatever it was).
    deletePanels();
    EXPECT_TRUE(pump([] { return Sim::Output(6) == 255; })) << Sim::Output(6);
}

TEST_F(LaserTunePanels, FindPrintsWhyOrBringsTheFocusOntoTheModel)
{
    LASER_DISTX_PANEL* panel = openDistX();
    SetNamedObject("Model2", nullptr);
    Click(panel, "find");
    EXPECT_NE(terminal().find("Do not found model."), std::string::npos);
    // The error sounds add up over the test: one after the missing model, two after the miss.
    EXPECT_EQ(ErrorSounds(), 1);

    line_test::Rough aside(MakeBoxPolyhedron(DEVORU(200, 200, 200), DEVORU(201, 201, 201)));
    SetNamedObject("Model2", aside.figure.get());
    Click(panel, "find");
    EXPECT_NE(terminal().find("Do not shoot to model."), std::string::npos);
    EXPECT_EQ(ErrorSounds(), 2);

    SetNamedObject("Model2", model_.figure.get());
    // Moves Hx away from the focus, so that Find has to move the motor to pass.
    MoveTo({{7, 3.0}});
    Click(panel, "find");
    LASER_HEAD_GEOMETRY head;
    head.load();
    // scaledHx turns the motor position into the distance along the axis, which can be compared
    // with the face at 110.
    ASSERT_TRUE(pump([&] { return std::fabs(head.scaledHx(At(7)) - 110) < 0.001; }));
    EXPECT_NEAR(head.scaledHx(At(7)), 110, 0.001) << "the focus on the face y = 110";
}

TEST_F(LaserTunePanels, ACordOpensTheGateWhileHzGoesUpDownAndBack)
{
    LASER_DISTX_PANEL* panel = openDistX();
    // Gate records count from 0, so the number of gates before the click is also the index of the
    // record the click will make.
    const int gates = Sim::Gates();
    Click(panel, "cord3");
    // Also waits until entry 1 is no longer negative, so that the record is not read while the
    // gate is still in use.
    ASSERT_TRUE(pump([&] { return Sim::Gates() == gates + 1 && Sim::GateRecord(gates)[1] >= 0; }));
    const std::vector<double> record = Sim::GateRecord(gates);
    // Hz at the starts and ends of the three moves.
    std::vector<double> hz;
    // A record holds two leading values, then groups of 15. Within a group a motor's position sits
    // at its number less one, so Hz (motor 9) is at offset 8. A first value below -1e299 marks the
    // end of the filled groups.
    for (size_t i = 2; i + 15 <= record.size() && record[i] > -1e299; i += 15)
        if (hz.empty() || std::fabs(hz.back() - record[i + 8]) > 1e-6)
            hz.push_back(record[i + 8]);
    ASSERT_EQ(hz.size(), 4u);
    const double expected[4] = {0, 3, -3, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(hz[i], expected[i], 1e-3) << i;
    // Output 10 may return to its resting value later than the gate record is completed, so it
    // gets its own wait.
    pump([] { return Sim::Output(10) == 255; });
    EXPECT_EQ(Sim::Output(6), 255);
    EXPECT_EQ(Sim::Output(10), 255);
    EXPECT_NEAR(At(9), 0, 1e-3);
}

TEST_F(LaserTunePanels, WithTheDoorOpenACordOrTestHzBurnsNothingAndSaysWhy)
{
    ASSERT_TRUE(EngineSetValue(12, 1));
    NAMED_PANEL* panels[] = {openDistX(), openFocus()};
    const char* buttons[] = {"cord1", "testHz1.0"};
    for (int i = 0; i < 2; ++i) {
        const int gates = Sim::Gates(), moves = Moves();
        // Messages from both passes collect in one list, so the count before the click is the
        // index of the first new text.
        const size_t asked = asked_.count();
        Click(panels[i], buttons[i]);
        ASSERT_TRUE(pump([&] { return asked_.count() > asked; })) << buttons[i];
        // Ends the workers before the texts are read without the lock, and before gates and moves
        // are compared, so that a late burn would still be counted.
        endWorkers();
        EXPECT_NE(asked_.texts[asked].find("door is open"), std::string::npos) << buttons[i];
        EXPECT_EQ(Sim::Gates(), gates) << buttons[i];
        EXPECT_EQ(Moves(), moves) << buttons[i];
    }
}

TEST_F(LaserTunePanels, AStalledMoveClosesTheGateAfterTheWatchdogPeriod)
{
    // 120 engine seconds are 120 ms at this scale.
    std::string station = kStation;
    // Replaces only the first line, "TimeScale= 50" and its line break (14 characters); the motor
    // sections stay as they are.
    station.replace(0, station.find('\n') + 1, "TimeScale= 1000\nStall= 1\n");
    line_test::LoadSimStation(folder_, station);
    LASER_DISTX_PANEL* panel = openDistX();
    Click(panel, "cord1");
    ASSERT_TRUE(pump([] { return Sim::Output(6) == 511; }));
    // The station never finishes the move, so the gate can only close through the watchdog.
    ASSERT_TRUE(pump([] { return Sim::Output(6) == 255; }));
    ASSERT_TRUE(pump([] { return Sim::Output(10) == 255; }));
    EXPECT_NE(terminal().find("could not reach position"), std::string::npos) << terminal();
}

// ---- patterns and offsets ------------------------------------------------------------------------

TEST_F(LaserTunePanels, APatternMadeWithACurrentObjectGivesTheOffsetsThatApplyMoves)
{
    LASER_DISTX_PANEL* panel = openDistX();
    // No current object is set yet, so the pattern is made without a reference: it can be shown,
    // but neither drawn nor used for offsets.
    Click(panel, "cross0.1");
    ASSERT_TRUE(panel->hasPattern());
    EXPECT_FALSE(panel->referenceValid());
    EXPECT_FALSE(Button(panel, "draw")->isEnabled());
    EXPECT_FALSE(Button(panel, "applyOffsets")->isEnabled());
    EXPECT_EQ(FieldText(Field(panel, "leftRight")), "n/a");

    // The current object must be set before the pattern is made, because the reference is taken at
    // that moment.
    SetCurrentObject(model_.figure.get());
    Click(panel, "frame1");
    ASSERT_TRUE(panel->referenceValid());
    EXPECT_TRUE(Button(panel, "draw")->isEnabled());
    EXPECT_TRUE(Button(panel, "applyOffsets")->isEnabled());
    EXPECT_EQ(panel->previewFigure()->getName(), std::string("Draw frame 1"));

    // The model is shifted after the reference was taken: its y shift reads as left/right and its
    // z shift as top/bottom.
    model_.figure->placed->placement.shift = DEVORU(0, 0.2, -0.3);
    Click(panel, "info");
    EXPECT_NEAR(Field(panel, "leftRight")->getValue(), 0.2, 1e-9);
    EXPECT_NEAR(Field(panel, "topBottom")->getValue(), -0.3, 1e-9);
    Click(panel, "applyOffsets");
    double center = 0, distZ = 0;
    ASSERT_EQ(GetLineSystem()->getValue(LINE_CENTER, LINE_VALUE_REAL, &center), 0);
    ASSERT_EQ(GetLineSystem()->getValue(LINE_DIST_Z, LINE_VALUE_REAL, &distZ), 0);
    // The two offsets are applied with opposite signs: Center loses the left/right value (0.5 -
    // 0.2 = 0.3), while Dist Z gains the top/bottom value (0 + -0.3 = -0.3).
    EXPECT_NEAR(center, kCenter - 0.2, 1e-9);
    EXPECT_NEAR(distZ, kDistZ - 0.3, 1e-9);
    Click(panel, "info");
    EXPECT_NEAR(Field(panel, "leftRight")->getValue(), 0.2, 1e-9) << "only the head values changed";
    EXPECT_NEAR(Field(panel, "topBottom")->getValue(), -0.3, 1e-9);
}

TEST_F(LaserTunePanels, DrawBurnsTheHeldPatternOnce)
{
    LASER_DISTX_PANEL* panel = openDistX();
    SetCurrentObject(model_.figure.get());
    Click(panel, "cross0.5");
    ASSERT_TRUE(Button(panel, "draw")->isEnabled());
    const int gates = Sim::Gates();
    Click(panel, "draw");
    // A value below 256 means the gate is closed again, so the second line is finished and not
    // merely begun.
    ASSERT_TRUE(pump([&] { return Sim::Gates() == gates + 2 && Sim::Output(6) < 256; }));
    endWorkers();
    EXPECT_EQ(Sim::Gates() - gates, 2) << "the cross's two lines, once";
}

// ---- the focus test panel ------------------------------------------------------------------------

TEST_F(LaserTunePanels, TestHzBurnsTenMillimetresAlongHzAndLeavesTheMotorsInPlace)
{
    // Both motors start away from zero, so a return to zero could not pass for staying in place.
    MoveTo({{7, 2.0}, {9, 1.0}});
    LASER_FOCUS_TEST_PANEL* panel = openFocus();
    const int gates = Sim::Gates(), moves = Moves();
    Click(panel, "testHz1.0");
    ASSERT_TRUE(pump([&] { return Moves() == moves + 4; }));
    endWorkers();
    ASSERT_EQ(Sim::Gates() - gates, 1);
    const std::vector<double> record = Sim::GateRecord(gates);
    // 17 values are the two leading ones and one full group of 15, enough for the two reads below.
    ASSERT_GE(record.size(), 17u);
    // The burn spans 10 mm centred on the current Hz of 1.0: 1 - 5 = -4.
    EXPECT_NEAR(record[2 + 8], -4.0, 1e-3) << "the burn starts at Hz - 5";
    EXPECT_NEAR(record[2 + 6], 2.0, 1e-3) << "with Hx in place";
    EXPECT_NEAR(At(7), 2.0, 1e-3);
    EXPECT_NEAR(At(9), 1.0, 1e-3);
    EXPECT_LT(Sim::Output(6), 256);
}

TEST_F(LaserTunePanels, DrawCrossBurnsAnExtraPassAndThePassesOfTheMarkingPanel)
{
    // One extra pass, darkness 1 and three passes should give four sets: the extra one with style
    // -2, then three with style 1.
    markingPanel(1, 1, 3);
    LASER_FOCUS_TEST_PANEL* panel = openFocus();
    ASSERT_EQ(panel->mainModel()->getObject(), model_.figure.get()) << "Model2 to start with";
    EXPECT_FALSE(Button(panel, "drawCross")->isEnabled());
    Click(panel, "cross1");
    ASSERT_TRUE(Button(panel, "drawCross")->isEnabled());
    EXPECT_EQ(panel->previewFigure(), panel->visibleModel()->getObject());
    EXPECT_EQ(panel->previewFigure()->getName(), std::string("Draw cross 1"));

    LINE_SET_LIST runs;
    AppendPatternPasses(runs, *panel->patternLines());
    std::vector<int> styles;
    for (int i = 0; i < runs.count(); ++i) {
        styles.push_back(runs.set(i)->storedStyleIndex());
        // Compares pointers: the sets share the pattern's lines and do not copy them.
        EXPECT_EQ(runs.set(i)->lines.get(1), panel->patternLines()->set(0)->lines.get(1)) << "the pattern's lines";
    }
    EXPECT_EQ(styles, (std::vector<int>{-2, 1, 1, 1}));
    // Frees the sets but leaves the lines, which still belong to the panel's pattern.
    FreeSetsOnly(runs);

    const int gates = Sim::Gates();
    Click(panel, "drawCross");
    // Expects at least one gate for each of the four passes, and the gate closed when the wait
    // ends.
    ASSERT_TRUE(pump([&] { return Sim::Gates() >= gates + 4 && Sim::Output(6) < 256; }));
    endWorkers();
    EXPECT_EQ(panel->patternLines()->set(0)->lines.getCount(), 2) << "the pattern stays";
}

TEST_F(LaserTunePanels, RunTwiceQuicklyWaitsForTheCycleThenShowsRun)
{
    LASER_FOCUS_TEST_PANEL* panel = openFocus();
    BUTTON* run = panel->stabilityButton();
    Click(panel, "drawStability");
    EXPECT_STREQ(run->getText(), "Stop");
    // The stop flag is 0 while the test runs and 1 once it has been stopped.
    EXPECT_EQ(LaserStabilityStopFlag(), 0);
    // The second press only asks for the stop. The button reads "Wait" until the running cycle is
    // over, and only then "Run" again.
    Click(panel, "drawStability");
    EXPECT_STREQ(run->getText(), "Wait");
    ASSERT_TRUE(pump([&] { return std::strcmp(run->getText(), "Run") == 0; }));
    EXPECT_EQ(LaserStabilityStopFlag(), 1);
}

TEST_F(LaserTunePanels, AStabilityTestWithEveryBoxClearIdlesUntilStopped)
{
    LASER_FOCUS_TEST_PANEL* panel = openFocus();
    // Both boxes start ticked, so one click clears each of them.
    for (const char* box : {"Init Hz", "Draw lines"})
        dynamic_cast<TOGGLE_BUTTON*>(panel->findControl(box))->click();
    const int moves = Moves();
    Click(panel, "drawStability");
    // That nothing happens cannot be waited for, so the loop is simply pumped for 400 ms before
    // the moves are compared.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    pump([&] { return std::chrono::steady_clock::now() > end; });
    EXPECT_EQ(Moves(), moves);
    EXPECT_EQ(LaserStabilityStopFlag(), 0) << "still running";
    Click(panel, "drawStability");
    ASSERT_TRUE(pump([&] { return LaserStabilityStopFlag() == 1 &&
                                  std::strcmp(panel->stabilityButton()->getText(), "Run") == 0; }));
}

// ---- placement and picture -------------------------------------------------------------------------

TEST_F(LaserTunePanels, BothPanelsOpenAtTheStoredPositionWithTheirControls)
{
    // Without a model the Dist X field has to read "n/a", which is checked further down.
    SetNamedObject("Model2", nullptr);
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, -1);
    LASER_FOCUS_TEST_PANEL* focus = openFocus();
    LASER_DISTX_PANEL* distX = openDistX();
    for (PANEL* panel : {static_cast<PANEL*>(focus), static_cast<PANEL*>(distX)}) {
        const DesktopWindow* w = panel->getWindow();
        // The panel is centred on the stored x (half of its 256 width is 128), with its top edge 8
        // above the stored y.
        EXPECT_EQ(w->left, x - 128);
        EXPECT_EQ(w->top, y - 8);
        EXPECT_EQ(w->width, 256);
        EXPECT_EQ(w->height, 256);
    }
    EXPECT_STREQ(focus->getTitle(), "Laser Tune: NR (focus)");
    EXPECT_STREQ(distX->getTitle(), "Tune Laser: Norvet Rough");
    struct Place {
        NAMED_PANEL* panel;
        const char* name;
        int x, y, width;
    } places[] = {
        {focus, "testHz0.1", 8, 28, 96},      {focus, "cross1", 128, 28, 96},   {focus, "testHz0.5", 8, 50, 96},
        {focus, "stairs0.01", 128, 94, 96},   {focus, "drawCross", 128, 116, 96},
        {focus, "drawStability", 128, 180, 96}, {distX, "hxLeft", 128, 50, 40}, {distX, "applyOffsets", 188, 182, 60},
    };
    for (const Place& p : places) {
        Control* c = p.panel->findControl(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        // Control boxes are relative to the panel, so these places hold wherever the panel opens.
        EXPECT_EQ(c->box.left, p.x) << p.name;
        EXPECT_EQ(c->box.top, p.y) << p.name;
        EXPECT_EQ(c->width(), p.width) << p.name;
        EXPECT_EQ(c->height(), 20) << p.name;
    }
    NUMBER_EDIT* field = Field(distX, "distX");
    EXPECT_EQ(FieldText(field), "n/a");
    for (const auto& [name, fx, fy] : {std::tuple<const char*, int, int>{"distX", 64, 50},
                                       {"leftRight", 38, 204},
                                       {"topBottom", 158, 204}}) {
        const Gr_box& box = Field(distX, name)->textBox->box;
        EXPECT_EQ(box.left, fx) << name;
        EXPECT_EQ(box.top, fy) << name;
    }
    RepaintDesktop();
    PaintWholeDesktop();
    const DesktopWindow* w = focus->getWindow();
    int drawn = 0;
    // Scans the area of the "testHz0.1" button, 96 by 20 from (8, 28), and counts pixels that
    // differ from a sample of the panel's background near its lower left corner. More than a
    // tenth, 192 of 1920, must differ.
    for (int py = 28; py < 48; ++py)
        for (int px = 8; px < 104; ++px)
            drawn += Pixel(w->left + px, w->top + py) != Pixel(w->left + 4, w->top + 250);
    EXPECT_GT(drawn, 96 * 20 / 10) << "the Test Hz button is drawn";
}

}  // namespace laser_tune_panels_test
