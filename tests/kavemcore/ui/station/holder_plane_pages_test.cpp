// The holder-plane pages in the wizard frame (page origin (4, 24)): the
// plane disk, the brilliant page's answers from photo contours, the method
// choice, the manual disk and the result step's writes.
#include "LoopTestSupport.h"
#include "ScopedEnv.h"
#include "TempFolder.h"
#include "TerminalText.h"
#include "TuneStepSupport.h"
#include "scan/ContourShapes.h"

#include "Device/EngineDevice.h"
#include "Device/StationState.h"
#include "Device/StationTables.h"
#include "Photo/HolderProfile.h"
#include "Photo/ScenePanels.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ZoomSystem.h"
#include "document/Contour.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/StationSettings.h"
#include "ui/scene/FigureSceneObject.h"
#include "ui/station/HolderPlanePages.h"
#include "ui/station/PyramidPages.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace holder_plane_pages_test {
namespace {

using tune_test::RecordingScene;
using tune_test::TuneStepTest;

constexpr double kPi = 3.14159265358979323846;

class HolderPlanePages : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        AddHolder("Holder A");
        const int first = 0;
        ASSERT_EQ(GetZoomSystem()->setValue(52, PROPERTY_INT, &first), 0);
        frame = Frame(CreateWizardFrame("Tune"));
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        std::copy(static_cast<double*>(RegistryValue("CurrentHolder")),
                  static_cast<double*>(RegistryValue("CurrentHolder")) + 4, holder_);
        flag_ = GetHolderRealignFlag();
        const double none[4] = {0, 0, 0, 0};
        SetHolderPlane(none);  // the current plane (0, 0, 1), 0
    }
    void TearDown() override
    {
        SetHolderRealignFlag(flag_);
        SetHolderPlane(holder_);
        std::filesystem::current_path(oldDir_);
        vt_test::TakeTerminalText();
        TuneStepTest::TearDown();
    }
    void show(WIZARD_STEP* step)
    {
        frame->selectPage(frame->findPage(step));
        RunUntilIdle();
    }
    static double zoomD(int id)
    {
        double v = -7;
        EXPECT_EQ(GetZoomSystem()->getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
        return v;
    }
    // The current holder's mean edges: value 72 the left, 73 the right.
    static void edges(double left, double right)
    {
        HOLDER_ENTRY* holder = GetStationTables().holders.front().get();
        ClearHolderProfile(holder);
        const double angle = 0, level = 0;
        const AZIMUTH_SAMPLE_RECORD sample{&angle, 1, 1, &level, &level, &left, &right};
        ASSERT_TRUE(AddAzimuthSample(*holder, sample));
    }
    static bool printed(const std::string& text)
    {
        for (const std::string& line : loop_test::TerminalTexts())
            if (line == text)
                return true;
        return false;
    }
    static void setZoomD(int id, double v) { ASSERT_EQ(GetZoomSystem()->setValue(id, PROPERTY_DOUBLE, &v), 0) << id; }
    std::string log() const
    {
        std::ifstream in(folder_.file("HolderHeight.log"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    WIZARD_FRAME* frame = nullptr;
    vt_test::TempFolder folder_;
    vt_test::ScopedEnv dataHome_{"VT_DATA_HOME", folder_.path()};  // where HolderHeight.log goes

private:
    std::filesystem::path oldDir_;
    double holder_[4] = {0, 0, 0, 0};
    unsigned char flag_ = 0;
};

TEST_F(HolderPlanePages, TheDiskLiesOnThePlaneWithTheHoldersRadiusOrOne)
{
    struct Case {
        DEVORU n;
        double d, inner, outer, radius;
    };
    const DEVORU tilted = DEVORU(0.1, -0.05, 1) / abs(DEVORU(0.1, -0.05, 1));
    for (const Case& c : {Case{DEVORU(0, 0, 1), -2, 1, 5, 2}, Case{tilted, 0.5, 0, 0, 1},
                          Case{DEVORU(0, 0, -1), 1, 3, 3, 1}, Case{DEVORU(1, 0, 0), 0, 0, 6, 3}}) {
        edges(c.inner, c.outer);
        std::unique_ptr<POLYHEDRON> disk(MakePlaneDisk(c.n, c.d));
        ASSERT_TRUE(disk);
        ASSERT_EQ(disk->vertexCount, 100);
        ASSERT_EQ(disk->sideCount, 2);
        const DEVORU foot = c.n * -c.d;
        for (int k = 0; k < 100; ++k) {
            EXPECT_NEAR((c.n | disk->vertices[k]) + c.d, 0, 1e-12) << k;
            EXPECT_NEAR(abs(disk->vertices[k] - foot), c.radius, 1e-12) << k;
        }
        EXPECT_NEAR(std::fabs(disk->sides[0].plane.normal | c.n), 1, 1e-9);
    }
    // Along z: e = (sign z, 0, 0), so the first vertex lies along n x e.
    edges(0, 0);
    std::unique_ptr<POLYHEDRON> up(MakePlaneDisk(DEVORU(0, 0, 1), 0));
    EXPECT_NEAR(up->vertices[0].y, 1, 1e-12);
    std::unique_ptr<POLYHEDRON> down(MakePlaneDisk(DEVORU(0, 0, -1), 0));
    EXPECT_NEAR(down->vertices[0].y, 1, 1e-12);
}

// Slope from +z and azimuth in [0, 360); a level normal, also one turned
// up from (0, 0, -1) with its -0 parts, reads azimuth 0.
TEST(PlaneSlopeAzimuth, GivesTheLeanAndItsDirectionAndZeroForALevelNormal)
{
    const double lean = std::sin(kPi / 180);
    struct Case {
        DEVORU n;
        double slope, azimuth;
    };
    for (const Case& c :
         {Case{DEVORU(0, 0, 1), 0, 0}, Case{-DEVORU(0, 0, -1), 0, 0}, Case{DEVORU(-0.0, -0.0, -1), 0, 0},
          Case{DEVORU(0, lean, std::cos(kPi / 180)), 1, 90}, Case{DEVORU(-lean, 0, std::cos(kPi / 180)), 1, 180},
          Case{DEVORU(lean, -lean, std::sqrt(1 - 2 * lean * lean)), std::asin(std::sqrt(2) * lean) * 180 / kPi, 315}}) {
        double slope = -1, azimuth = -1;
        PlaneSlopeAzimuth(c.n, slope, azimuth);
        EXPECT_NEAR(slope, c.slope, 1e-9) << c.n.x << " " << c.n.y << " " << c.n.z;
        EXPECT_NEAR(azimuth, c.azimuth, 1e-9) << c.n.x << " " << c.n.y << " " << c.n.z;
    }
}

// The silhouettes of a round stone on a holder column (zoom 100: 0.01 mm
// a row, columns stay pixels): the holder 0.2 mm wide up to row 461, the table out to 0.6 mm,
// the crown to 1.2 mm at row 411, the girdle, the pavilion to row 280.
// The table at row 461.5 below the centre row 256: 2.055 mm.
const double kTable = 2.055;
std::vector<OBJECT*> Views(int count, double step)
{
    std::vector<OBJECT*> out;
    for (int k = 0; k < count; ++k) {
        CONTOUR* c = contourshapes::MakeContour({{276, 511},
                                                 {276, 461},
                                                 {316, 461},
                                                 {376, 411},
                                                 {376, 400},
                                                 {256, 280},
                                                 {136, 400},
                                                 {136, 411},
                                                 {196, 461},
                                                 {236, 461},
                                                 {236, 511}},
                                                k * step)
                         .release();
        c->zoom = 100;
        out.push_back(c);
    }
    return out;
}

TEST_F(HolderPlanePages, TheBrilliantPageAnswersWithItsTextsAndHandsItsModesPart)
{
    RecordingScene scene;
    HOLDER_PLANE_RESULT_STEP result;
    const double level[3] = {0, 0, 1};
    const double tilted[3] = {0.01 / std::hypot(0.01, 1), 0, 1 / std::hypot(0.01, 1)};
    struct Case {
        const char* what;
        int mode;
        int views;
        double step;
        const char* line0;
        bool found;
    };
    // Two views give four rim corners: "some degree of certainty". The
    // record's lean (along x) is checked on views whose rim lies along y.
    for (const Case& c :
         {Case{"stone, whole", BRILLIANT_PLANE_WHOLE, 2, kPi / 2,
               "The diamond is built with some degree of certainty.", true},
          Case{"stone, distance only", BRILLIANT_PLANE_DISTANCE, 2, kPi,
               "The diamond is built with some degree of certainty.", true},
          Case{"no contours", BRILLIANT_PLANE_WHOLE, 0, 0, "System could not built diamond.", false}}) {
        SCOPED_TRACE(c.what);
        result.record.setPlane(c.mode == BRILLIANT_PLANE_DISTANCE ? tilted : level, -3);
        auto* page = new HOLDER_BRILLIANT_PAGE(&result.record, c.mode, &result);
        page->setDistanceOnly(c.mode == BRILLIANT_PLANE_DISTANCE);
        frame->addPage(page);
        show(page);
        page->holderLine.set(0.89);  // the dashed point near the table
        page->source.setMode(CONTOUR_SOURCE_FILE);
        page->source.setContours(Views(c.views, c.step));
        ClearTerminal();
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
        RunUntilIdle();
        EXPECT_EQ(page->found.load() != 0, c.found);
        EXPECT_STREQ(page->lines[0]->getText(), c.line0);
        EXPECT_EQ(printed("Number of vertex on table not equal 8."), c.found);
        if (!c.found) {
            EXPECT_STREQ(page->lines[1]->getText(), "Check positions of dashed line.");
            EXPECT_EQ(scene.added.size(), 0u);
            continue;
        }
        // The table's rim, turned up (along the record's lean: its cosine).
        const double want = c.mode == BRILLIANT_PLANE_DISTANCE ? kTable * tilted[2] : kTable;
        EXPECT_NEAR(page->distance, want, 1e-6);
        char text[100];
        std::snprintf(text, sizeof text, "The plane has distance %.3f mm (previous 0.000)", kTable);
        const std::string distanceLine = text;
        if (c.mode == BRILLIANT_PLANE_DISTANCE) {
            // The record's direction is kept; only the distance line.
            EXPECT_NEAR(page->normal.x, tilted[0], 1e-9);
            EXPECT_EQ(page->lines[1]->getText(), distanceLine);
        } else {
            EXPECT_NEAR(page->normal.z, 1, 1e-9);
            EXPECT_EQ(std::string(page->lines[1]->getText()).rfind("The plane has slope 0.000 at @", 0), 0u);
            EXPECT_EQ(page->lines[2]->getText(), distanceLine);
        }
        ASSERT_FALSE(scene.added.empty());
        EXPECT_STREQ(scene.added.back()->getName(), "Diamond");
        // Leaving forward hands the mode's part to the record and goes on
        // to the result step.
        result.record.flags = 0;
        EXPECT_EQ(page->runStep(), &result);
        EXPECT_EQ(result.record.flags, c.mode);
        EXPECT_NEAR(result.record.distance, want, 1e-6);
        scene.added.clear();
    }
}

TEST_F(HolderPlanePages, AChoiceWithoutANextPageIsDisabledAndNextHandsTheChoice)
{
    TEXT_PAGE a("Wizard\\TuneIcon.bmp", nullptr), b("Wizard\\TuneIcon.bmp", nullptr);
    auto* step = new METHOD_CHOICE_STEP("Adjustment of the holder plane.",
                                        "Select one of 3 adjustment modes of the holder plane.");
    step->addChoice("Manual", &a, &a);
    step->addChoice("Searching the holder plane by pyramid and brilliant", &b, &b);
    step->addChoice("Not yet", nullptr, nullptr);
    PAGE_HOLDER observer;
    INT_HOLDER index(-1);
    step->setObserver(&observer);
    step->secondObserver = &index;
    frame->addPage(step);
    show(step);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(step->choices[i]->button->box.left, 28) << i;
        EXPECT_EQ(step->choices[i]->button->box.top, 96 + 24 * i) << i;
    }
    EXPECT_FALSE(step->choices[2]->button->isEnabled());
    EXPECT_FALSE(step->buttonFlags() & WIZARD_NEXT_ENABLED);
    EXPECT_EQ(step->runStep(), step);
    step->selectChoice(2);
    EXPECT_FALSE(step->buttonFlags() & WIZARD_NEXT_ENABLED);
    EXPECT_EQ(step->runStep(), step);
    step->selectChoice(1);
    EXPECT_TRUE(step->buttonFlags() & WIZARD_NEXT_ENABLED);
    EXPECT_EQ(step->runStep(), &b);
    EXPECT_EQ(observer.get(), &b);
    EXPECT_EQ(index.get(), 1);
    // Centred with more than nine choices: above y + 72.
    METHOD_CHOICE_STEP many("T", "D", true);
    for (int i = 0; i < 11; ++i)
        many.addChoice("c", &a);
    EXPECT_EQ(many.groupY, (9 - 11) * 24 / 2 + 72);
}

// A scene that shows each object in a figure item of its own.
class FigureItemScene : public RecordingScene {
public:
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        RecordingScene::addObject(object);
        items.push_back(std::make_unique<FigureSceneObject>());
        items.back()->shown = object;
        return items.back().get();
    }
    std::vector<std::unique_ptr<FigureSceneObject>> items;
};

// The manual disk is picked by object and current in the scene: the
// scene's object move (a turn, shift and scale) takes it, and leaving
// gives its plane.
TEST_F(HolderPlanePages, TheMovedManualDiskGivesItsPlaneAndADeletedOneNothing)
{
    FigureItemScene scene;
    PLANE_RESULT_RECORD record;
    const double n[3] = {0, 0, 1};
    record.setPlane(n, -1);
    auto* step = new MANUAL_PLANE_STEP(&record, nullptr, nullptr);
    auto* other = new TEXT_PAGE("Wizard\\TuneIcon.bmp", nullptr);
    frame->addPage(step);
    frame->addPage(other);
    show(step);
    auto* disk = dynamic_cast<FIGURE_ENTRY*>(step->disk.get());
    ASSERT_TRUE(disk);
    EXPECT_STREQ(disk->getName(), "Holder A");
    ASSERT_EQ(scene.added.size(), 1u);
    FigureSceneObject* item = scene.items.front().get();
    EXPECT_EQ((item->options >> FIGURE_OPT_SELECT_SHIFT) & 3u, 1u);
    // Turned 30 degrees about x, shifted and scaled: n' = q n,
    // d' = s d - n' . t, turned so that n'.z >= 0.
    const SPIN q(DEVORU(1, 0, 0), kPi / 6);
    SCENE_OBJECT* const objects[1] = {item};
    EXPECT_FALSE(ChangeScenePlacement(nullptr, CONFORM(q, DEVORU(0.5, 0.25, 2), 2), objects, 1, false));
    ASSERT_NEAR(disk->placed->placement.scale, 2, 1e-12);
    const PLANE side = disk->placed->polyhedron->sides[0].plane;
    DEVORU want = CONFORM(q, DEVORU(0, 0, 0), 1)(side.normal);
    double wantD = 2 * side.d - (want | DEVORU(0.5, 0.25, 2));
    if (want.z < 0) {
        want = -want;
        wantD = -wantD;
    }
    record.flags = 0;
    item->shown = nullptr;  // the disk goes on leaving
    show(other);
    EXPECT_EQ(step->disk.get(), nullptr);
    EXPECT_EQ(record.flags, PLANE_NORMAL_SET | PLANE_DISTANCE_SET);
    EXPECT_NEAR(record.normal[0], want.x, 1e-9);
    EXPECT_NEAR(record.normal[1], want.y, 1e-9);
    EXPECT_NEAR(record.normal[2], want.z, 1e-9);
    EXPECT_NEAR(record.distance, wantD, 1e-9);

    // Deleted before leaving: the record stays.
    show(step);
    ASSERT_TRUE(step->disk.get());
    RemoveTuneFigure(step->disk);
    record.flags = 0;
    show(other);
    EXPECT_EQ(record.flags, 0);
}

TEST_F(HolderPlanePages, TheResultStepSetsTheCheckedPartsOnly)
{
    auto* step = new HOLDER_PLANE_RESULT_STEP();
    frame->addPage(step);
    show(step);
    EXPECT_EQ(step->slopeBox->box.left, 28);
    EXPECT_EQ(step->slopeBox->box.top, 126);
    EXPECT_EQ(step->distanceBox->box.top, 146);
    EXPECT_EQ(step->line1->box.left, 28);
    EXPECT_EQ(step->line1->box.top, 186);
    EXPECT_EQ(step->line2->box.top, 206);
    // Nothing found yet: both boxes off and disabled.
    EXPECT_FALSE(step->slopeBox->isEnabled());
    EXPECT_STREQ(step->nextText(), "Next");

    const double n[3] = {0, 0.01, 0.99995};
    step->record.setPlane(n, -4.25);
    EXPECT_TRUE(step->slopeBox->isChecked());
    EXPECT_TRUE(step->distanceBox->isChecked());
    EXPECT_EQ(std::string(step->line1->getText()).rfind("The plane has slope 0.573 at @90.0 (prev", 0), 0u);
    EXPECT_STREQ(step->line2->getText(), "The plane has distance -4.250 mm (previous 0.000)");
    EXPECT_STREQ(step->nextText(), "Set");

    // Only the distance, holder choice 0.
    for (int id : {56, 57, 58, 59, 66})
        setZoomD(id, 7);
    SetHolderRealignFlag(1);
    step->slopeBox->click();
    EXPECT_FALSE(step->mask & PLANE_NORMAL_SET);
    EXPECT_STREQ(step->nextText(), "Set");
    ClearTerminal();
    EXPECT_EQ(step->runStep(), nullptr);
    EXPECT_TRUE(printed("Setting plane distance -4.25000."));
    for (const std::string& line : loop_test::TerminalTexts())
        EXPECT_EQ(line.find("Setting plane normal"), std::string::npos);
    for (int id : {56, 57, 58})
        EXPECT_EQ(zoomD(id), 7) << id;
    EXPECT_EQ(zoomD(59), -4.25);
    EXPECT_EQ(zoomD(66), 0);
    EXPECT_NE(log().find("Tune Holder Plane"), std::string::npos);
    EXPECT_EQ(GetHolderRealignFlag(), 0);

    // Both cleared: "Next", only 85 written, nothing logged.
    std::filesystem::remove(folder_.file("HolderHeight.log"));
    step->distanceBox->click();
    EXPECT_STREQ(step->nextText(), "Next");
    setZoomD(59, 7);
    SetHolderRealignFlag(1);
    ClearTerminal();
    step->runStep();
    EXPECT_EQ(zoomD(59), 7);
    EXPECT_FALSE(printed("Setting plane distance -4.25000."));
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(GetHolderRealignFlag(), 1);
}

}  // namespace
}  // namespace holder_plane_pages_test
