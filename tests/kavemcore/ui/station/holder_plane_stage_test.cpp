// The holder plane stages of the low-level tuning run on the simulated
// station: a holder photographed round its axis becomes the "Holder"
// figure, its top plane is found and shown, and Set stores it.

#include "TuneTaskSupport.h"

#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Device/StationPose.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ZoomSystem.h"
#include "document/Figures.h"
#include "document/ObjectNames.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/FrameEditors.h"
#include "ui/settings/SystemSettings.h"
#include "Photo/SceneObjects.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/GrayImage.h"
#include "ui/painters/FigurePainter.h"
#include "mainlib/Events.h"
#include "mainlib/Object.h"
#include "mainlib/StationSettings.h"
#include "report/Sounds.h"
#include "ui/station/LowLevelTune.h"
#include "ui/station/LowLevelTunePanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/station/TimeoutTask.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NamedPanel.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TaskScheduler.h"
#include "ui/toolkit/TextLabel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace holder_stage_test {
using tune_task_test::TuneMotors;
using tune_task_test::TuneTaskTest;
namespace {

// Stands in for the sound player during a test and reports success at once, so the stage's sounds
// neither play nor fail. SetUp installs it and TearDown puts the previous player back.
bool QuietSound(const char*) { return true; }

// A dialog as it was shown.
struct SHOWN {
    std::string title;
    std::vector<std::string> lines;
    int widest = 0;  // the widest text line
    int width = 0, height = 0;
    // labels, lefts and tops run in step: entry i of each belongs to the panel's choice i,
    // whatever the order of the controls in the window.
    std::vector<std::string> labels;
    std::vector<int> lefts, tops;
};

// Copies the texts and positions out of the panel, so a test can check a dialog long after it was
// answered. A null title or text is recorded as an empty string.
SHOWN Read(WAIT_PANEL* p)
{
    SHOWN s;
    s.title = p->getTitle() ? p->getTitle() : "";
    s.width = p->getWindow()->width;
    s.height = p->getWindow()->height;
    // The controls may form a ring in which the last one points back to the first, so the check at
    // the end of the body stops the walk. The null test alone covers a window without controls and
    // a list that simply ends.
    for (Control* c = p->getWindow()->getFirstControl(); c; c = c->next) {
        if (auto* t = dynamic_cast<TEXT_LABEL*>(c)) {
            s.lines.push_back(t->getText() ? t->getText() : "");
            s.widest = std::max(s.widest, t->width());
        }
        if (c->next == p->getWindow()->getFirstControl())
            break;
    }
    // Buttons are looked up by the choice's name, so each choice must have a control of that name
    // which is a BITMAP_CONTROL.
    for (WAIT_PANEL::Choice* choice : p->choices) {
        auto* button = static_cast<BITMAP_CONTROL*>(p->findControl(choice->name.c_str()));
        s.labels.push_back(button->getText() ? button->getText() : "");
        s.lefts.push_back(button->box.left);
        s.tops.push_back(button->box.top);
    }
    return s;
}

// Every line ends in a newline, so a search text with a trailing newline also proves that nothing
// follows on that line.
std::string Terminal()
{
    std::string out;
    for (const std::string& line : loop_test::TerminalTexts())
        out += line + "\n";
    return out;
}

// Joins the dialog's labels in control order with a newline after each. Whole dialogs are compared
// with this form, so an empty label still counts as a line.
std::string Text(const SHOWN& s)
{
    std::string out;
    for (const std::string& line : s.lines)
        out += line + "\n";
    return out;
}

class HolderPlaneStage : public TuneTaskTest {
protected:
    void SetUp() override
    {
        TuneTaskTest::SetUp();
        // The shared station tables are moved aside and replaced with empty ones, so a test sees
        // just the one zoom and the one holder added here. TearDown moves the originals back.
        tables_ = std::make_unique<STATION_TABLES>(std::move(GetStationTables()));
        GetStationTables() = STATION_TABLES{};
        GetStationTables().zooms.push_back(std::make_unique<ZOOM_ENTRY>());
        double factor = 0;
        GetZoomFactor(&factor);
        // The magnification is in percent of the factor: a factor of 1.5 gives 150. The single
        // zoom entry thus agrees with the zoom currently set.
        GetStationTables().zooms[0]->magnification = factor * 100;
        GetStationTables().holders.push_back(std::make_unique<HOLDER_ENTRY>());  // for the values 56-59
        CreateZoomSystem();
        previousPlayer_ = SetSoundPlayer(&QuietSound);
        saved_camera_ = CameraBasis();
        CameraBasis() = sim_station::SimCameraBasis(0.390625, 16);
        GetHolderPlane(&savedPlane_);
        GetFrame3Pixels(&frame3_[0], &frame3_[1], &frame3_[2], &frame3_[3]);
        // The full "Tune" panel with only "Find holder plane" checked.
        panel = OpenTunePanel();
        static_cast<WIDGET*>(panel->findControl("useAutomaticFlip"))->setState(0);
        // The listener has no captures, so the key does two jobs: it identifies the listener for
        // removal and it points to the counter to raise.
        AddEventListener(0x1F11, &events_, [](void* key, void*) { ++*static_cast<int*>(key); });
    }
    void TearDown() override
    {
        // The listener goes first, so nothing that the rest of the teardown triggers is counted.
        RemoveEventListener(0x1F11, &events_);
        PANEL::destroy(panel);
        // figures() has collected the pointers and dropped its lock before the first delete, so
        // the deletions do not disturb a list that is being walked.
        for (FIGURE_ENTRY* f : figures("Holder"))
            delete f;
        // GetHolderPlane gives the plane with the opposite sign to what SetHolderPlane takes, so
        // the saved one is negated to restore it: a saved (0, 0, -1), 2 goes back in as (0, 0, 1),
        // -2.
        const double plane[4] = {-savedPlane_.normal.x, -savedPlane_.normal.y, -savedPlane_.normal.z, -savedPlane_.d};
        SetHolderPlane(plane);
        SetFrame3Pixels(frame3_[0], frame3_[1], frame3_[2], frame3_[3]);
        CameraBasis() = saved_camera_;
        // Waits before the player is changed, so a sound still under way ends with the quiet
        // player.
        WaitForSounds();
        SetSoundPlayer(previousPlayer_);
        SetZoomSystem(nullptr);
        GetStationTables() = std::move(*tables_);
        TuneTaskTest::TearDown();
    }
    // The name must be that of a control already on the panel, as the result of the lookup is used
    // directly.
    void check(const char* name) { static_cast<WIDGET*>(panel->findControl(name))->setState(WIDGET_PRESSED); }
    // The holder, 7 mm high and 3 mm across, its top tilted by the
    // degrees, seen with the zoom (16: the holder's top rises by a pixel
    // over its width at half a degree; 64: by four, so that the slope can
    // be told to a tenth); photos from 21 angles over 190 degrees (the
    // panel's 20 images).
    void holder(double tilt, double zoom = 16)
    {
        char keys[64];
        std::snprintf(keys, sizeof keys, "Empty= 1\nZoom= %g\nHolder= 7 %g 0", zoom, tilt);
        // The camera basis and the station's Zoom key come from the same argument. They have to
        // agree, or the measured sizes and slopes would not fit the simulated holder.
        CameraBasis() = sim_station::SimCameraBasis(0.390625, zoom);
        load(TuneMotors(), keys);
        const ENGINE_ITEM middle{6, 0};
        ASSERT_TRUE(EngineMove(&middle, 1, true, nullptr, nullptr, nullptr));
    }
    // Gives the figures with exactly this name; other objects and unnamed figures are passed over.
    // The pointers are not owned and hold only until someone deletes the figure.
    static std::vector<FIGURE_ENTRY*> figures(const char* name)
    {
        std::vector<FIGURE_ENTRY*> found;
        // Held until the function returns, so the links cannot change between one step of the walk
        // and the next.
        LINK_LOCK hold;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (auto* f = dynamic_cast<FIGURE_ENTRY*>(l->target()); f && f->getName() &&
                std::string(f->getName()) == name)
                found.push_back(f);
        return found;
    }

    // Runs the process on its own queue; each dialog shown is recorded and
    // answered with the code answer(dialog, how many came before) gives.
    bool runProcess(LOW_LEVEL_TUNE_PROCESS* process, const std::function<int(const SHOWN&, int)>& answer,
                    double seconds = 120)
    {
        TASK_QUEUE queue(nullptr, nullptr);
        queue.push(process);
        // Each pass looks at the task on top, answers it if it is a dialog with an open panel, and
        // then steps the queue. The result is false if the queue has not finished within the given
        // seconds.
        return pumpUntil(
            [&] {
                auto* dialog = dynamic_cast<TIMEOUT_TASK*>(queue.top());
                if (WAIT_PANEL* p = dialog ? dialog->panel() : nullptr) {
                    shown.push_back(Read(p));
                    // The dialog is already in the list here, hence the minus one: the first
                    // dialog is answered with count 0. A code that matches none of the choices
                    // clicks nothing, and the dialog is recorded again on the next pass if it is
                    // still on top.
                    const int code = answer(shown.back(), static_cast<int>(shown.size()) - 1);
                    for (WAIT_PANEL::Choice* c : p->choices)
                        if (c->value == code) {
                            static_cast<WIDGET*>(p->findControl(c->name.c_str()))->click();
                            // The loop ends with the click, because the panel and its choices need
                            // not outlive it.
                            break;
                        }
                }
                return queue.step() == 1;
            },
            seconds);
    }
    // Without a zoom system, or if the value is not written, the result is -12345, which no test
    // expects, so the comparison fails visibly.
    static double zoomValue(int id)
    {
        double v = -12345;
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            zoom->getValue(id, PROPERTY_DOUBLE, &v);
            zoom->release();
        }
        return v;
    }
    // The property type must match the variable that receives the value, which is why whole-number
    // values such as 18 and 42-45 have a reader of their own.
    static int zoomInt(int id)
    {
        int v = -12345;
        if (COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem()) {
            zoom->getValue(id, PROPERTY_INT, &v);
            zoom->release();
        }
        return v;
    }

    LOW_LEVEL_TUNE_PANEL* panel = nullptr;
    // Grows over the whole test and is not cleared by runProcess, so a second run would continue
    // the count given to answer.
    std::vector<SHOWN> shown;
    int events_ = 0;

private:
    SOUND_PLAYER previousPlayer_ = nullptr;
    std::unique_ptr<STATION_TABLES> tables_;
    BASIS saved_camera_;
    PLANE savedPlane_;
    int frame3_[4] = {};
};

TEST_F(HolderPlaneStage, AHolderTiltedHalfADegreeShowsItsSlopeAndSetStoresThePlane)
{
    holder(0.5, 64);
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr),
                           [](const SHOWN&, int) { return TUNE_CHOICE_SET; }));
    ASSERT_EQ(shown.size(), 1u);
    const SHOWN& s = shown[0];
    ASSERT_EQ(s.title, "Holder plane position") << Text(s);
    const std::string text = Text(s);
    double x = 0, y = 0, z = 0, d = 0, slope = -1, azimuth = 0, square = 0, percent = 0;
    const size_t at = text.find("Holder plane position: ");
    ASSERT_NE(at, std::string::npos) << text;
    // sscanf returns the number of values converted, so 4 proves that all of them were printed.
    // The values are as rounded as the text, which is why later comparisons with them allow some
    // slack.
    ASSERT_EQ(std::sscanf(text.c_str() + at, "Holder plane position: %lf %lf %lf, dist: %lf", &x, &y, &z, &d), 4)
        << text;
    const size_t sl = text.find("Plane slope: ");
    ASSERT_EQ(std::sscanf(text.c_str() + sl, "Plane slope: %lf° at @%lf°", &slope, &azimuth), 2) << text;
    const size_t sq = text.find("Section square: ");
    ASSERT_EQ(std::sscanf(text.c_str() + sq, "Section square: %lf (%lf%%)", &square, &percent), 2) << text;
    EXPECT_NEAR(slope, 0.5, 0.05) << text;
    EXPECT_GT(square, 0) << text;
    EXPECT_GT(percent, 0) << text;
    EXPECT_EQ(s.labels, (std::vector<std::string>{"Set", "Cancel", "New model", "Continue"}));
    // As wide as the widest line + 16, the buttons on one row 28 above the
    // bottom, the first at 8, then (width - 80) / 3 apart.
    EXPECT_EQ(s.width, s.widest + 16);
    ASSERT_EQ(s.lefts.size(), 4u);
    // The step is a whole-number division made before the multiplication: at width 322 it is 242 /
    // 3 = 80, so the buttons start at 8, 88, 168 and 248.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.tops[i], s.height - 28) << i;
        EXPECT_EQ(s.lefts[i], 8 + i * ((s.width - 80) / 3)) << i;
    }

    // The figure: named "Holder", its found sides yellow.
    const std::vector<FIGURE_ENTRY*> made = figures("Holder");
    ASSERT_EQ(made.size(), 1u);
    const int yellow = NearestPaletteIndex(255, 255, 0);
    int coloured = 0;
    for (int i = 0; i < made[0]->placed->sideCount(); ++i)
        coloured += made[0]->placed->sideColour(i) == yellow;
    EXPECT_GT(coloured, 0);
    // Drawn as the scenes draw figures, seen from above, filled: the top
    // shows in yellow.
    int yellowPixels = 0;
    // The views a quarter turn either way about y look at the holder from its two ends. Taking the
    // larger count spares the test from knowing which sign is the top.
    for (double angle : {-1.5707963267948966, 1.5707963267948966}) {
        GRAY_IMAGE image(256, 256);
        IMAGE_CANVAS canvas(&image);
        canvas.fill(0);
        CANVAS_VIEW_PAINTER out(canvas);
        POLYHEDRON_PAINTER painter(made[0]->placed, made[0]->placed->defaultColour);
        painter.fillFlags = 1;
        BASIS above;
        above.spin.setAxisAngle(DEVORU(0, 1, 0), angle);
        painter.draw(out, above, 8, 8, 128, 128, nullptr);
        int n = 0;
        for (int i = 0; i < 256 * 256; ++i)
            n += image.pixels()[i] == yellow;
        yellowPixels = std::max(yellowPixels, n);
    }
    EXPECT_GT(yellowPixels, 1000);

    // Set: the plane stored (read back negated), the event, the zoom values
    // and the dashed line's row.
    EXPECT_EQ(events_, 1);
    PLANE stored;
    GetHolderPlane(&stored);
    EXPECT_NEAR(stored.normal.z, -z, 1e-3);
    const double values[4] = {stored.normal.x, stored.normal.y, stored.normal.z, stored.d};
    // The plane is kept twice in the zoom system, as 13-16 and as 56-59, each time in the order x,
    // y, z, d.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(zoomValue(13 + i), values[i], 1e-12) << i;
        EXPECT_NEAR(zoomValue(56 + i), values[i], 1e-12) << i;
    }
    double zoom = 1;
    ASSERT_TRUE(GetZoomOpticsValue(&zoom, 0));
    // With z 1, d -2 and zoom * RegistryImageY equal to 50 the row is 256 + 100 + 5 = 361. One row
    // of difference is allowed below, since d and z come from the rounded text.
    const int row = static_cast<int>(256 - d * z * zoom * RegistryImageY + 5);
    EXPECT_NEAR(zoomInt(18), row, 1);
    int frame[4];
    GetFrame3Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    // Value 18 may lie outside the picture while the frame may not: a row of 600 would leave the
    // frame at 511.
    EXPECT_EQ(frame[3], std::clamp(zoomInt(18), 0, 511));
}

TEST_F(HolderPlaneStage, ContinueSearchesAgainWithThePanelsSettingsAndCancelKeepsThePlane)
{
    // Between the two searches "Plane position" goes from Average to Up:
    // the same normal, the plane through the top's highest vertex.
    holder(0.5);
    PLANE before;
    GetHolderPlane(&before);
    LOW_LEVEL_TUNE_PANEL* tune = panel;
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr), [tune](const SHOWN&, int n) {
        // The slider is moved while the dialog is still open, before the click, so the search that
        // Continue starts already reads the new setting. The first search ran with the old one.
        static_cast<INT_SLIDER*>(tune->findValueField("planePosition"))->setValue(2);
        return n == 0 ? TUNE_CHOICE_SECOND : TUNE_CHOICE_CANCEL;
    }));
    ASSERT_EQ(shown.size(), 2u);
    double d[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const std::string text = Text(shown[i]);
        EXPECT_EQ(shown[i].title, "Holder plane position");
        const size_t at = text.find("dist: ");
        ASSERT_NE(at, std::string::npos) << text;
        // The 6 skips "dist: " itself; atof then stops at the first character that is not part of
        // the number.
        d[i] = std::atof(text.c_str() + at + 6);
    }
    EXPECT_LT(d[1], d[0]);  // higher: a smaller offset
    // The second search works on the model already built, so no second figure appears.
    EXPECT_EQ(figures("Holder").size(), 1u);
    EXPECT_EQ(events_, 0);
    PLANE after;
    GetHolderPlane(&after);
    // Compared exactly, since after Cancel the plane must be untouched and not merely written back
    // with a similar value.
    EXPECT_EQ(after.d, before.d);
}

TEST_F(HolderPlaneStage, WithoutAModelContinueBuildsAgainAndCancelGoesOn)
{
    load(TuneMotors());  // no camera: no photo, no model
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr), [](const SHOWN&, int n) {
        // A choice code stands for a different button in each dialog: TUNE_CHOICE_OTHER is
        // "Continue" here, "New model" in the plane dialog and "Up 0.010" in the test on Model2.
        return n == 0 ? TUNE_CHOICE_OTHER : TUNE_CHOICE_CANCEL;
    }));
    ASSERT_EQ(shown.size(), 2u);
    for (const SHOWN& s : shown) {
        EXPECT_EQ(s.title, "Holder plane");
        EXPECT_EQ(Text(s), "The system can not biuld holder.\nChange parameters in 'Tune' panel and try again.\n");
        EXPECT_EQ(s.labels, (std::vector<std::string>{"Continue", "Cancel"}));
    }
    EXPECT_TRUE(figures("Holder").empty());
    EXPECT_EQ(events_, 0);
}

TEST_F(HolderPlaneStage, NewModelStartsAgainFromThePauseWithTheHolderFrame)
{
    // With the horizontal flip checked the stage pauses first, the green
    // frame set from the holder frame (zoom values 42-45), which it then
    // writes back.
    holder(0.5);
    check("findVerticalSize");
    int green[4];
    GetFrame1Pixels(&green[0], &green[1], &green[2], &green[3]);
    const int frame[4] = {40, 30, 50, 60};  // left, top, right, bottom
    // The ids are swapped in the middle to fit the order of frame: 42 gets the left 40, 44 the top
    // 30, 43 the right 50 and 45 the bottom 60.
    const int ids[4] = {42, 44, 43, 45};
    for (int i = 0; i < 4; ++i) {
        COUNTED_CALLBACK_LIST* zoom = AcquireZoomSystem();
        ASSERT_EQ(zoom->setValue(ids[i], PROPERTY_INT, &frame[i]), 0);
        zoom->release();
    }
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, nullptr), [](const SHOWN& s, int n) {
        // The answers in order: the flip dialog (0) is cancelled, the pause (1) continued, the
        // plane dialog (2) asks for a new model, and the second pause (3) is cancelled, which ends
        // the run. The test on 1 relies on the flip dialog coming first.
        if (s.title == "Holder. Step 1.")
            return n == 1 ? TUNE_CHOICE_SET : TUNE_CHOICE_CANCEL;
        return s.title == "Holder plane position" ? TUNE_CHOICE_OTHER : TUNE_CHOICE_CANCEL;
    }));
    std::vector<std::string> titles;
    for (const SHOWN& s : shown)
        titles.push_back(s.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Horisontal flip. Step 1.", "Holder. Step 1.", "Holder plane position",
                                                "Holder. Step 1."}));
    EXPECT_EQ(Text(shown[1]), "Pause before finding holder plane.\nInsert holder into set and change green frame.\n");
    EXPECT_EQ(shown[1].labels, (std::vector<std::string>{"Continue", "Cancel"}));
    int now[4];
    GetFrame1Pixels(&now[0], &now[1], &now[2], &now[3]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(now[i], frame[i]) << i;
        EXPECT_EQ(zoomInt(ids[i]), frame[i]) << i;
    }
    // TearDown restores only the third frame, so this test puts the green one back itself.
    SetGreenFramePixels(green[0], green[1], green[2], green[3]);
    // Nothing set: the holder plane stays.
    EXPECT_EQ(events_, 0);
    EXPECT_EQ(figures("Holder").size(), 1u);
}

// A 2 mm cube below the origin whose top (z = 0 at x = 0) rises by
// tan(tilt) along x.
POLYHEDRON* TiltedBox(double tiltDegrees)
{
    // Each side lists its corners and repeats the first to close the loop; 0xFFFF ends the list.
    // Corners 0-3 are the bottom and 4-7 the top, so side 0 is the bottom and side 1 the top,
    // which the colour check below relies on. The loops run counterclockwise as seen from outside.
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 1, 2, 6, 5, 1,
                                     2, 3, 7, 6, 2, 3, 0, 4, 7, 3, 0xFFFF};
    auto* box = new POLYHEDRON(loops);
    // For 1 degree this is about 0.01746, so the top lies at z = 0.01746 along x = 1 and at
    // -0.01746 along x = -1.
    const double t = std::tan(tiltDegrees * 3.14159265358979323846 / 180);
    const DEVORU corners[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        box->vertices[i] = DEVORU(corners[i].x, corners[i].y, -2);
        box->vertices[4 + i] = DEVORU(corners[i].x, corners[i].y, t * corners[i].x);
    }
    // The side planes follow from the vertices, so this comes after all eight are set.
    box->computeSidePlanes();
    return box;
}

TEST_F(HolderPlaneStage, TheTestOnModel2ColoursItsTopAndUpRaisesThePlane)
{
    load(TuneMotors());
    // The box is added under this name because check() finds controls by name.
    panel->addControl(new CHECK_BOX(panel->getWindow(), 8, 30, nullptr, nullptr, nullptr, "x"), "useTestPlane");
    check("useTestPlane");
    static_cast<WIDGET*>(panel->findControl("useAutomaticHolder"))->setState(0);
    auto* model = new POLYHEDRON_ENTRY(TiltedBox(1));
    SetNamedObject("Model2", model);
    ASSERT_EQ(FindNamedObject("Model2"), model);
    // Made once the boxes are in their final state, since the settings are built from the panel.
    // The test holds a reference of its own and releases it after the run.
    PROPERTY_SET* settings = MakeHolderSearchSettings(panel);
    ASSERT_TRUE(runProcess(new LOW_LEVEL_TUNE_PROCESS(panel, settings),
                           [](const SHOWN&, int) { return TUNE_CHOICE_OTHER; }));
    settings->release();
    ASSERT_EQ(shown.size(), 1u);
    const SHOWN& s = shown[0];
    EXPECT_EQ(s.title, "Holder plane");
    EXPECT_EQ(s.labels, (std::vector<std::string>{"OK", "Cancel", "Up 0.010", "Up 0.030"}));
    // The top rises towards +x, so its normal leans towards -x: -sin 1° prints as -0.017, cos 1°
    // as 1.000, and the azimuth is 180.
    const std::string text = Text(s);
    EXPECT_EQ(text.rfind("System found holder plane at:\n    Direction: -0.017 0.000 1.000, dist: ", 0), 0u)
        << text;
    EXPECT_NE(text.find("    Angle 1.000° @ 180.00\nDo you want to set it as default holder?\n"), std::string::npos)
        << text;
    EXPECT_NE(Terminal().find("Angle 1.000° @ 180.00\n"), std::string::npos) << Terminal();
    // The top (side 1) yellow, the others as they were.
    const int yellow = NearestPaletteIndex(255, 255, 0);
    for (int i = 0; i < model->placed->sideCount(); ++i)
        EXPECT_EQ(model->placed->sideColour(i) == yellow, i == 1) << i;
    // Up 0.010: the plane 0.01 further out is stored; the third frame's row
    // is (1 - d z zoom) x pixel size x ratio + 5 within 1..511.
    EXPECT_EQ(events_, 1);
    PLANE stored;
    GetHolderPlane(&stored);
    const double z = std::cos(3.14159265358979323846 / 180);
    EXPECT_NEAR(stored.normal.z, -z, 1e-9);
    // The box's top passes through the origin, so the found plane has distance 0 and the amount
    // stored is just the step of 0.01.
    EXPECT_NEAR(stored.d, -0.01, 1e-9);
    double zoom = 1;
    ASSERT_TRUE(GetZoomOpticsValue(&zoom, 0));
    const int row = static_cast<int>((1 - 0.01 * z * zoom) * RegistryImageY + 5);
    // These bounds make sure that the row is not one the frame would clamp, so the comparison
    // below tests the formula itself.
    ASSERT_GT(row, 1);
    ASSERT_LT(row, 400);
    int frame[4];
    GetFrame3Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
    EXPECT_EQ(frame[3], row);
    // The name is cleared before the model is deleted, so it never refers to a deleted object.
    SetNamedObject("Model2", nullptr);
    delete model;
}

TEST_F(HolderPlaneStage, TheThirdFramesRowStaysInsideThePictureForAWildPlane)
{
    // Stage 7 keeps its row unclamped: the setter keeps the frame inside.
    const std::pair<int, int> rows[] = {{900, 511}, {-40, 0}, {300, 300}};
    for (const auto& [row, kept] : rows) {
        // The setter returns 1 even when it has to move the row: 900 ends as 511 and -40 as 0,
        // while 300 is kept.
        ASSERT_EQ(SetFrame3Bottom(5, 0, 5, row), 1);
        int frame[4];
        GetFrame3Pixels(&frame[0], &frame[1], &frame[2], &frame[3]);
        EXPECT_EQ(frame[3], kept) << row;
    }
}

}  // namespace
}  // namespace holder_stage_test
