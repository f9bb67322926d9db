// The translator angles panel's tasks on the simulated station: the grid
// measured through the marking panel's grid contours ("Test grid"), the
// translator tune and test between two scenes, closing mid-tune, and the
// rotary axis sweep with and without a tilt of the picture.

#include "TuneTaskSupport.h"

#include "Device/StationBases.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Marking/panel/MarkingPanelServices.h"
#include "Photo/PhotoFrameSettings.h"
#include "Geometry/DistortionMap.h"
#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "mainlib/EngineFonts.h"
#include "mainlib/Object.h"
#include "mainlib/Terminal.h"
#include "scan/ContourStation.h"
#include "ui/contours/ContourList.h"
#include "ListedContours.h"
#include "ui/station/PhotoContourMaker.h"
#include "ui/station/TranslatorAngles.h"
#include "ui/station/TranslatorContour.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace translator_tune_test {
namespace {

// A scene whose snapshot photographs the station's camera.
class CameraScene : public SCENE_PANEL {
public:
    // The picture is 512 pixels square, so its centre lies at 256, the reference the tests below
    // expect to be subtracted from grid positions.
    CameraScene() { photo.resize(512, 512); }
    OBJECT* getPicture() override { return &photo; }
    // Only kind 0 takes a photo, and shots grows only when the camera delivered one, so tests can
    // wait on shots as the number of finished pictures.
    void photoCommand(OBJECT*, int kind) override
    {
        if (kind == 0 && TakePhoto(&photo, GetPhotoDevice(), 0) == PHOTO_TAKEN)
            ++shots;
    }
    SCENE_HANDLE* findSceneObjects(OBJECT* object, int create) override
    {
        // Remembers the objects the tasks ask to have shown, in order. The pointers are not owned
        // and can outlive their contours, so after a deletion only the size of the list may be
        // used.
        if (create)
            shown.push_back(object);
        return nullptr;
    }
    PHOTO_IMAGE photo;
    std::vector<OBJECT*> shown;
    int shots = 0;
};

// A photo transformation that doubles every coordinate.
class DoublingMap : public DISTORTION_MAP {
public:
    void mapPoints(int count, DEVORU2* points) override
    {
        for (int i = 0; i < count; ++i)
            points[i].x *= 2, points[i].y *= 2;
    }
    void mapPixels(int count, int32_t* points) override
    {
        // The integers are x and y pairs in one array, hence twice count values.
        for (int i = 0; i < 2 * count; ++i)
            points[i] *= 2;
    }
    void map(double x, double y, double* outX, double* outY) override { *outX = 2 * x, *outY = 2 * y; }
    void unmap(double x, double y, double* outX, double* outY) override { *outX = x / 2, *outY = y / 2; }
    void getParameters(double*) override {}
    bool setParameters(const double*) override { return true; }
    int parameterSize() override { return 0; }
};
// Kept for the whole program, since the transformation hook hands out a bare pointer to it.
DoublingMap gDoubling;
DISTORTION_MAP* Doubling()
{
    return &gDoubling;
}

bool AnyCamera(STATION_CAMERA*)
{
    return true;
}

std::vector<std::vector<ENGINE_ITEM>> gMoves;
void HeardMove(const ENGINE_ITEM* targets, int count, void*)
{
    // Copies the targets, so that each entry of gMoves stays a complete move, one item per motor,
    // after the listener has returned.
    gMoves.emplace_back(targets, targets + count);
}

// 25 dots 2.5 mm apart about the picture's centre (dots 24 pixels
// across), all inside the picture for Oz moves of a few tenths of a mm.
const char* const kGrid = "Grid= 2.5 0.3\nZoom= 16";

// Fixture for the panel's tasks on the simulated station. It supplies what they reach through
// global hooks, namely the marking panel's grid builder, the camera hook and the photo frames, and
// records each motor move in gMoves.
class TranslatorTune : public tune_task_test::TuneTaskTest {
protected:
    void SetUp() override
    {
        TuneTaskTest::SetUp();
        CreateEngineFonts();
        RegisterMarkingPanelType();
        // The grid contours come from the marking panel's builder, so such a panel is also created
        // and linked into PanelList. The previous builder is kept for TearDown.
        grid_ = SetGridContourMaker(&BuildMarkingPanelGridContours);
        marking_ = CreateMarkingPanel();
        LinkObjects(&PanelList, marking_);
        hook_ = SetStationCameraHook(&AnyCamera);
        PhotoFrameSettings* frames = GetPhotoFrameSettings();
        saved_[0] = frames->frame1, saved_[1] = frames->frame2;
        frames->frame1 = {0, 0, 1, 1};
        frames->frame2 = {0.1, 0.1, 0.9, 0.9};
        // gMoves is global and would still hold the moves of the test before. Tests that load a
        // station clear it again after the load when they count moves.
        gMoves.clear();
        AddMotorMoveListener(&HeardMove, this);
    }
    void TearDown() override
    {
        // Undone before the base class takes its part down: the listener goes first, then the
        // angles panels, then the marking panel, and last the hooks and frames. The photo
        // transformation is reset here for whichever test set one.
        RemoveMotorMoveListener(&HeardMove, this);
        for (TRANSLATOR_ANGLES_PANEL* p : open())
            PANEL::destroy(p);
        SetCurrentObject(nullptr);
        PANEL::destroy(marking_);
        SetStationCameraHook(hook_);
        SetGridContourMaker(grid_);
        SetContourPhotoTransform(nullptr);
        GetPhotoFrameSettings()->frame1 = saved_[0];
        GetPhotoFrameSettings()->frame2 = saved_[1];
        TuneTaskTest::TearDown();
    }
    static std::vector<TRANSLATOR_ANGLES_PANEL*> open()
    {
        std::vector<TRANSLATOR_ANGLES_PANEL*> out;
        // The list is walked under the lock and the panels are returned in a vector, so callers
        // can destroy them without changing the list during the walk and after the lock is
        // released.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l; l = l->next())
            if (auto* p = dynamic_cast<TRANSLATOR_ANGLES_PANEL*>(l->target()))
                out.push_back(p);
        return out;
    }
    static TRANSLATOR_ANGLES_PANEL* panel()
    {
        OpenTranslatorAnglesPanel();
        auto panels = open();
        return panels.empty() ? nullptr : panels.back();
    }
    static BUTTON* button(TRANSLATOR_ANGLES_PANEL* p, const char* name)
    {
        return dynamic_cast<BUTTON*>(p->findControl(name));
    }
    static double number(TRANSLATOR_ANGLES_PANEL* p, const char* name)
    {
        auto* d = dynamic_cast<NUMBER_DISPLAY*>(p->findValueField(name));
        // A missing field or one of another kind gives -1e9, which fails the comparisons in these
        // tests instead of passing as a zero.
        return d ? d->getValue() : -1e9;
    }
    static std::string terminal()
    {
        std::string all;
        for (const std::string& line : loop_test::TerminalTexts())
            all += line + "\n";
        return all;
    }
    // The translator at its near and far ends, measured and back.
    bool runTranslator(TRANSLATOR_ANGLES_PANEL* p, const char* task)
    {
        // Either task may be started here, yet the wait is on the tune button, which is disabled
        // while a task runs. Success also needs motor 6, the Oz translator, to be back at 0.
        button(p, task)->click();
        return pumpUntil([p] { return button(p, "runTuneTask")->isEnabled(); }, 60) && reaches(6, 0);
    }
    // The Rotate page's tune, until its buttons are back.
    bool runRotate(TRANSLATOR_ANGLES_PANEL* p)
    {
        button(p, "runRotateTuneTask")->click();
        // The worker's calls to the main thread served too.
        return loop_test::PumpUntil([p] { return button(p, "runRotateTuneTask")->isEnabled(); }, 120);
    }
    vt_test::ListedContoursGuard contours_;  // the measured grids
    MarkingOutPanel* marking_ = nullptr;
    STATION_CAMERA_HOOK hook_ = nullptr;
    GRID_CONTOUR_MAKER grid_ = nullptr;
    PHOTO_FRAME saved_[2]{};
};

TEST_F(TranslatorTune, TestGridPrintsTheDotsAndTheirMeanOffsets)
{
    load(tune_task_test::TuneMotors(), kGrid);
    CameraScene scene;
    SetCurrentObject(&scene);
    // Test grid measures the picture the scene already holds, so the photo is taken before the
    // button is pressed.
    scene.photoCommand(nullptr, 0);
    TRANSLATOR_ANGLES_PANEL* p = panel();
    ASSERT_NE(p, nullptr);
    // The format below is matched from the very first character, so earlier output has to be gone.
    ClearTerminal();
    button(p, "testGrid")->click();
    int count = 0;
    double tx = 0, ty = 0, x = 0, y = 0;
    ASSERT_EQ(std::sscanf(terminal().c_str(), "Grid %i pixel, tX= %lf, tY= %lf, X= %lf, Y= %lf\n", &count, &tx, &ty,
                          &x, &y),
              5)
        << terminal();
    EXPECT_EQ(count, 25);
    // Against the camera pixel size (256): the picture's centre.
    EXPECT_NEAR(x, 0, 1.0);
    EXPECT_NEAR(y, 0, 1.0);
    // Exact equality is meant: without a transformation the transformed value is the plain one,
    // with no arithmetic in between that could round.
    EXPECT_EQ(tx, x);  // no photo transformation
    ASSERT_EQ(scene.shown.size(), 1u);
    EXPECT_TRUE(IsContour(scene.shown[0]));
}

TEST_F(TranslatorTune, ATranslatorSeenTurnedByTwoDegreesGivesItsScreenAngle)
{
    for (const char* rotation : {"Rotation= 2", "Rotation= -2"}) {
        SCOPED_TRACE(rotation);
        load(tune_task_test::TuneMotors(), std::string(kGrid) + "\n" + rotation);
        // Two scenes, so that each end of the move gets a picture of its own. The current object
        // has to be the first again once the task is done.
        CameraScene first, second;
        SetCurrentObject(&first);
        TRANSLATOR_ANGLES_PANEL* p = panel();
        ASSERT_NE(p, nullptr);
        // Ends of -0.4 and 0.4 mm give a move of 0.8 mm, short enough for all 25 dots to stay in
        // both pictures.
        p->nearRecords[2].position = -0.4, p->farRecords[2].position = 0.4;
        ASSERT_TRUE(runTranslator(p, "runTuneTask"));
        EXPECT_EQ(first.shots, 1);
        EXPECT_EQ(second.shots, 1);
        EXPECT_EQ(GetCurrentObject(), &first);  // the scene of the start again
        EXPECT_EQ(p->nearRecords[2].count, 25);
        // 0.390625 / 16 is about 0.0244 mm a pixel, so 0.8 mm makes about 32.8 pixels. The cosine
        // of the 2 degree turn takes off less than a tenth of a pixel.
        EXPECT_EQ(p->farRecords[2].count, 25);
        // 0.8 mm at 0.0244 mm a pixel, up the picture.
        EXPECT_NEAR(number(p, "valueDy"), 0.8 / (0.390625 / 16) * std::cos(2 * M_PI / 180), 0.5);
        const double angle = number(p, "angleScreen");
        EXPECT_NEAR(std::fabs(angle), 2.0, 0.05);
        if (std::string(rotation) == "Rotation= 2") {
            EXPECT_NEAR(angle, -2.0, 0.05) << "the picture turned clockwise moves the grid right of up";
        }
        auto* nearContour = dynamic_cast<CONTOUR*>(p->nearContour->get());
        auto* farContour = dynamic_cast<CONTOUR*>(p->farContour->get());
        ASSERT_NE(nearContour, nullptr);
        ASSERT_NE(farContour, nullptr);
        EXPECT_STREQ(nearContour->getName(), "Near");
        EXPECT_STREQ(farContour->getName(), "Far");
        // In runtime, byte 0 is blue and byte 2 is red: both at 255 make the near contour magenta,
        // byte 0 alone makes the far one blue.
        EXPECT_EQ(nearContour->runtime[2], 255);  // magenta
        EXPECT_EQ(nearContour->runtime[0], 255);
        EXPECT_EQ(farContour->runtime[0], 255);  // blue
        EXPECT_EQ(farContour->runtime[2], 0);
        // The near end in the first scene of the engine's order, the far
        // end in the second.
        std::vector<CameraScene*> order;
        // The callback is a plain function pointer, so the lambda captures nothing and gets the
        // vector through the void pointer. Which scene comes first is read from this walk and not
        // assumed from the order of declaration.
        ForEachScenePanel(
            [](OBJECT* scene, void* out) {
                static_cast<std::vector<CameraScene*>*>(out)->push_back(static_cast<CameraScene*>(scene));
                return 0;
            },
            &order);
        ASSERT_EQ(order.size(), 2u);
        ASSERT_EQ(order[0]->shown.size(), 1u);
        ASSERT_EQ(order[1]->shown.size(), 1u);
        EXPECT_EQ(order[0]->shown[0], nearContour);
        EXPECT_EQ(order[1]->shown[0], farContour);
        // The scenes are locals of this pass of the loop, so the panel is destroyed and the
        // current object cleared before they go out of scope.
        PANEL::destroy(p);
        SetCurrentObject(nullptr);
    }
}

TEST_F(TranslatorTune, TestOnAxisTwoMovesAgainstTheSignOfFarMinusNear)
{
    load(tune_task_test::TuneMotors(), kGrid);
    CameraScene scene;
    SetCurrentObject(&scene);
    TRANSLATOR_ANGLES_PANEL* p = panel();
    ASSERT_NE(p, nullptr);
    p->nearRecords[2].position = -0.2, p->farRecords[2].position = 0.2;
    // Cleared after the load, so that only the moves of the task are counted: to the near end,
    // along the axis, and back home.
    gMoves.clear();
    ASSERT_TRUE(runTranslator(p, "runTestTask"));
    ASSERT_EQ(gMoves.size(), 3u);
    // Item 2 of a move is Oz. The near end is -0.2 and far less near is 0.4, so the second move
    // goes to -0.2 - 0.4 = -0.6 and not to the far position 0.2.
    EXPECT_NEAR(gMoves[0][2].position, -0.2, 1e-9);
    // Along the station's third axis: Oz only, by -(far - near).
    EXPECT_NEAR(gMoves[1][2].position, -0.6, 1e-6);
    EXPECT_NEAR(gMoves[1][0].position, 0, 1e-6);
    EXPECT_NEAR(gMoves[1][1].position, 0, 1e-6);
    EXPECT_NEAR(gMoves[2][2].position, 0, 1e-9);
    // The tune moves the grid up the picture and reads about 0. This move runs the opposite way,
    // hence half a turn.
    EXPECT_NEAR(number(p, "angleScreen"), 180, 0.05);  // the grid moved down
}

// Oz slow enough (0.4 mm a real second) to close the panel between the
// ends; closed at once, or after the near end was measured.
TEST_F(TranslatorTune, ClosingMidTuneLetsTheMovesFinishAndDeletesTheNewContours)
{
    for (bool afterNear : {false, true}) {
        SCOPED_TRACE(afterNear);
        load(tune_task_test::TuneMotors(), kGrid);  // home at full speed first
        load(tune_task_test::TuneMotors() + "\nOz.Speed= 0.004", kGrid);
        CameraScene scene;
        SetCurrentObject(&scene);
        // The number of listed contours before the task is the mark to return to: whatever the
        // abandoned tune adds has to disappear again.
        const int listed = ListedContours(nullptr, 0);
        TRANSLATOR_ANGLES_PANEL* p = panel();
        ASSERT_NE(p, nullptr);
        p->nearRecords[2].position = -0.2, p->farRecords[2].position = 0.2;
        gMoves.clear();
        button(p, "runTuneTask")->click();
        // A running translator task blocks the Rotate page's button as well as its own.
        EXPECT_FALSE(button(p, "runTuneTask")->isEnabled());
        EXPECT_FALSE(button(p, "runRotateTuneTask")->isEnabled());
        OBJECT_REF nearContour;
        if (afterNear) {
            ASSERT_TRUE(pumpUntil([&] { return scene.shots == 1; }, 60));
            // The reference does not keep the contour alive; it turns null when the contour is
            // deleted, which is how the end of the test sees the deletion. When the panel is
            // closed at once it is simply never set.
            nearContour.set(p->nearContour->get());
            ASSERT_NE(nearContour.get(), nullptr);
        }
        PANEL::destroy(p);
        // The task carries on without its panel: near, far and home make three moves, and both
        // pictures are still taken.
        ASSERT_TRUE(pumpUntil([&] { return gMoves.size() == 3u && scene.shots == 2; }, 60));
        ASSERT_TRUE(reaches(6, 0));
        // Polled, because the contours may go a little after the last move has ended.
        EXPECT_TRUE(pumpUntil([&] { return ListedContours(nullptr, 0) == listed; }));
        EXPECT_EQ(nearContour.get(), nullptr);
        EXPECT_EQ(scene.shown.size(), 2u);
        SetCurrentObject(nullptr);
    }
}

TEST_F(TranslatorTune, WithoutAnEngineTuneAndTestSayIt)
{
    TRANSLATOR_ANGLES_PANEL* p = panel();
    ASSERT_NE(p, nullptr);
    for (const char* task : {"runTuneTask", "runTestTask"}) {
        ClearTerminal();
        button(p, task)->click();
        EXPECT_EQ(terminal(), "Not found Engine system.\n") << task;
        // The button is enabled right after the click, since without an engine no task is started.
        EXPECT_TRUE(button(p, "runTuneTask")->isEnabled());
    }
}

TEST_F(TranslatorTune, TheSimulatedStationServesItsBases)
{
    load(tune_task_test::TuneMotors() + "\nBasis2= 1.5\nBasis3= -2.25", kGrid);
    EXPECT_EQ(GetStationBasisAngle(2), 1.5);
    EXPECT_EQ(GetStationBasisAngle(3), -2.25);
    EXPECT_EQ(GetStationBasisAngle(1), 0.0);  // unset
    TRANSLATOR_ANGLES_PANEL* p = panel();
    ASSERT_NE(p, nullptr);
    // A move of (-10, 10) reads as 45 degrees. Basis 2 is 1.5, so the difference in brackets is 45
    // - 1.5 = 43.5.
    p->nearRecords[2].tY = 0, p->farRecords[2].tY = 10, p->farRecords[2].tX = -10;
    p->refresh();
    EXPECT_EQ(p->findValueField("angleDirection")->getValue(), std::string("45.0000 (+43.5000)"));
}

// A standing cylinder 4 mm across and 11 high, centred in the picture;
// the object axis swept over three positions a series.
TEST_F(TranslatorTune, APictureTiltOfTheObjectAxisTurnsItsAnglesByTheTilt)
{
    // One row for each tilt, holding the down angle, the up angle and their result, so that the
    // two runs can be compared at the end.
    double angles[2][3] = {};
    const char* const tilts[] = {"Rotation= 0", "Rotation= 1.5"};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(tilts[run]);
        load(tune_task_test::TuneMotors(), std::string("Cylinder= 4 11\nZoom= 16\n") + tilts[run]);
        // Motor 6 goes down by half of the cylinder's 11 mm height, which brings its middle to the
        // centre of the picture.
        const ENGINE_ITEM centred{6, -5.5};
        ASSERT_TRUE(EngineMove(&centred, 1, true, nullptr, nullptr, nullptr));
        TRANSLATOR_ANGLES_PANEL* p = panel();
        ASSERT_NE(p, nullptr);
        static_cast<INT_SLIDER*>(p->findValueField("rotateAxisName"))->setValue(0);
        // The count is set in the down record only; it gives the number of positions for the up
        // series too. Three keeps the sweep short.
        p->downRecords[0].count = 3;
        ClearTerminal();
        ASSERT_TRUE(runRotate(p));
        // On this station the area is shifted by -180, where the limits used in the panel's own
        // tests give +180: the sign follows from the motor's range.
        EXPECT_NE(terminal().find("Work area -90.000 90.000, offset -180.000\n"), std::string::npos) << terminal();
        EXPECT_NEAR(at(1), 0, 1e-6);
        EXPECT_GT(p->downRecords[0].X, 300);  // the rows' distance
        angles[run][0] = number(p, "downAngle");
        angles[run][1] = number(p, "upAngle");
        angles[run][2] = number(p, "resultRotate");
        PANEL::destroy(p);
    }
    // Only the size of the change is checked, not its sign. The result has to turn by 1.5 like the
    // two angles it comes from; a plain sum of them would turn by 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(std::fabs(angles[1][i] - angles[0][i]), 1.5, 0.1) << i;
    EXPECT_NEAR(std::fabs(angles[0][2]), 90, 0.1);
}

}  // namespace
}  // namespace translator_tune_test

namespace translator_tune_test {
namespace {

// The photo transformation the marking services answer goes into the
// transformed values of both tasks.
TEST_F(TranslatorTune, TheTransformedValuesGoThroughThePhotoTransformation)
{
    // Set before the tasks run, so that both take the doubled coordinates. TearDown removes it
    // again.
    SetContourPhotoTransform(&Doubling);
    load(tune_task_test::TuneMotors(), kGrid);
    CameraScene scene;
    SetCurrentObject(&scene);
    TRANSLATOR_ANGLES_PANEL* p = panel();
    ASSERT_NE(p, nullptr);
    p->nearRecords[2].position = -0.2, p->farRecords[2].position = 0.2;
    ASSERT_TRUE(runTranslator(p, "runTuneTask"));
    const TRANSLATOR_TUNE_RECORD& n = p->nearRecords[2];
    const TRANSLATOR_TUNE_RECORD& f = p->farRecords[2];
    // Makes sure the grid really moved; with a difference of zero the doubling check below would
    // hold for any factor.
    EXPECT_GT(f.Y - n.Y, 10);
    EXPECT_NEAR(f.tY - n.tY, 2 * (f.Y - n.Y), 1e-6);
    // A dot at the centre has X = 0: doubled first it gives 2 * 256 - 256 = 256, whereas doubling
    // after the subtraction would leave 0. In the difference above the reference cancels out, so
    // only this line shows the order.
    EXPECT_NEAR(n.tX, 2 * (n.X + 256) - 256, 1e-6);  // transformed before the reference is taken off
    PANEL::destroy(p);
    SetCurrentObject(nullptr);

    load(tune_task_test::TuneMotors(), "Cylinder= 4 11\nZoom= 16\nRotation= 1");
    const ENGINE_ITEM centred{6, -5.5};
    ASSERT_TRUE(EngineMove(&centred, 1, true, nullptr, nullptr, nullptr));
    p = panel();
    ASSERT_NE(p, nullptr);
    static_cast<INT_SLIDER*>(p->findValueField("rotateAxisName"))->setValue(0);
    // Two positions a series are enough here, as only the relation of plain and transformed values
    // is checked and not the angles.
    p->downRecords[0].count = 2;
    ASSERT_TRUE(runRotate(p));
    for (const TRANSLATOR_TUNE_RECORD* r : {&p->downRecords[0], &p->upRecords[0]}) {
        EXPECT_GT(r->X, 300);
        // The rotary records hold distances with no reference subtracted, so the transformed
        // values are simply twice the plain ones.
        EXPECT_NEAR(r->tX, 2 * r->X, 1e-6);
        EXPECT_NEAR(r->tY, 2 * r->Y, 1e-6);
    }
}

}  // namespace
}  // namespace translator_tune_test

namespace translator_tune_test {
namespace {

std::vector<std::thread::id> gTracedOn;
// Stands in for the tracing of a photo: notes the calling thread and returns a new contour of two
// points, which the caller has to free.
CONTOUR* TracedOnThisThread(SCENE_PANEL*)
{
    gTracedOn.push_back(std::this_thread::get_id());
    auto* c = new CONTOUR;
    c->points = {{250, 256}, {262, 256}};
    return c;
}

// The translator contour panel's "Tune" on the station, whose moves end on
// the device's thread: both contours are traced on the main thread.
TEST_F(TranslatorTune, TheContourPanelsTuneTracesOnTheMainThread)
{
    load(tune_task_test::TuneMotors(), kGrid);
    CameraScene scene;
    SetCurrentObject(&scene);
    const PHOTO_CONTOUR_MAKER saved = SetPhotoContourMaker(&TracedOnThisThread);
    OpenTranslatorContourPanel();
    TRANSLATOR_CONTOUR_PANEL* p = nullptr;
    {
        // The block ends the lock before the tune starts. The loop stops at the first contour
        // panel it finds.
        LINK_LOCK lock;
        for (OBJECT_LINK* l = PanelList.firstLink(); l && !p; l = l->next())
            p = dynamic_cast<TRANSLATOR_CONTOUR_PANEL*>(l->target());
    }
    ASSERT_NE(p, nullptr);
    dynamic_cast<NUMBER_EDIT*>(p->findValueField("motorAction"))->setValue(5.0);
    // Cleared after the panel is open, so that only contours traced for the tune are counted.
    gTracedOn.clear();
    p->onTune();
    // The far contour is the later of the two, so once it is there the near one can be relied on.
    // Motor 4 is then awaited back at 0.
    ASSERT_TRUE(pumpUntil([p] { return p->farContour->get() != nullptr; }, 30));
    EXPECT_TRUE(reaches(4, 0));
    ASSERT_GE(gTracedOn.size(), 2u);
    for (const std::thread::id& id : gTracedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    // The test owns both contours from here and frees them when it returns, after the panel has
    // been destroyed.
    std::unique_ptr<OBJECT> nearMade(p->nearContour->get()), farMade(p->farContour->get());
    PANEL::destroy(p);
    SetPhotoContourMaker(saved);
    SetCurrentObject(nullptr);
}

}  // namespace
}  // namespace translator_tune_test
