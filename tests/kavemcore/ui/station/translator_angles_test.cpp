// The translator angles panel on sysdeck's screen in memory: its defaults
// from the menu entry, the read-outs of the stored records, the station
// basis references and the fixed frames applied once.
#include "StationDesktopTest.h"

#include "Device/EngineDevice.h"
#include "Device/MotorSystem.h"
#include "Device/RecordingEngine.h"
#include "Device/StationBases.h"
#include "Photo/PhotoFrameSettings.h"
#include "mainlib/Terminal.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/TranslatorAngles.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace translator_angles_test {
namespace {

// Motors that move at once, camera rotation as value 16 and basis angles
// by index.
class BasesEngine : public vt_test::RecordingEngine {
public:
    // Answers the camera rotation value alone. A result of 0 means the value was delivered and 1
    // that the request was refused, the convention getData below shares.
    int getValue(int id, int* value) override
    {
        if (id != ENGINE_VALUE_CAMERA_ROTATION)
            return 1;
        *value = rotation;
        return 0;
    }
    int getData(int id, void* data, int size) override
    {
        auto* r = static_cast<STATION_BASIS_RECORD*>(data);
        // The order of the tests matters: the record's index is read only once the id and size
        // have shown that data is a basis record. Asking count() first also keeps the lookup below
        // from adding a zero entry for an index the test never set, which would turn a refusal
        // into an answer.
        if (id != ENGINE_DATA_STATION_BASIS || size != static_cast<int>(sizeof *r) || !angles.count(r->index))
            return 1;
        r->angle = angles[r->index];
        return 0;
    }
    // The same limits serve every motor, and they are written even when the result is false. Tests
    // change lo and hi to make a sweep reachable or not.
    bool range(int motor, double* low, double* high, double* steps) override
    {
        *low = lo, *high = hi, *steps = 1000;
        return motorExists(motor);
    }
    int rotation = 7;
    std::map<int, double> angles;
    double lo = -100, hi = 300;
};

class TranslatorAngles : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        // The photo frame settings are shared by the whole program, so the frame is copied here
        // and put back in TearDown. Otherwise the frames set by one test would carry over into the
        // next.
        saved_ = GetPhotoFrameSettings()->frame1;
    }
    void TearDown() override
    {
        GetPhotoFrameSettings()->frame1 = saved_;
        StationDesktopTest::TearDown();
    }
    // Tests with an engine on their own stack also call this by hand before they take the engine
    // away, so that no panel outlives the engine it worked with.
    void closePanels() override
    {
        for (TRANSLATOR_ANGLES_PANEL* p : desktop_test::OpenPanels<TRANSLATOR_ANGLES_PANEL>())
            PANEL::destroy(p);
    }
    // Opens the panel the way a user does, through the registered menu action, and returns the
    // last one in the list of open panels. A missing action fails the test and gives null, which
    // callers check before going on.
    static TRANSLATOR_ANGLES_PANEL* open()
    {
        InstallTranslatorPanels();
        WORKSPACE_ACTION action = FindWorkspaceAction("Tune translator angles...");
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        action();
        auto panels = desktop_test::OpenPanels<TRANSLATOR_ANGLES_PANEL>();
        return panels.empty() ? nullptr : panels.back();
    }
    // EDIT's own getValue gives text, so the field is cast to each numeric kind in turn to reach
    // the number. An unknown name or another kind of field records a failure and returns -1e9, far
    // from the values expected here.
    static double number(TRANSLATOR_ANGLES_PANEL* p, const char* name)
    {
        EDIT* field = p->findValueField(name);
        if (auto* d = dynamic_cast<NUMBER_DISPLAY*>(field))
            return d->getValue();
        if (auto* e = dynamic_cast<NUMBER_EDIT*>(field))
            return e->getValue();
        if (auto* s = dynamic_cast<INT_SLIDER*>(field))
            return s->getValue();
        ADD_FAILURE() << name;
        return -1e9;
    }
    static std::string text(TRANSLATOR_ANGLES_PANEL* p, const char* name)
    {
        EDIT* field = p->findValueField(name);
        return field ? field->getValue() : "(none)";
    }
    static TOGGLE_BUTTON* toggle(TRANSLATOR_ANGLES_PANEL* p, const char* name)
    {
        return dynamic_cast<TOGGLE_BUTTON*>(p->findControl(name));
    }

    PHOTO_FRAME saved_{};
};

TEST_F(TranslatorAngles, TheMenuEntryOpensOnTranslatorZAndTheJigsaw)
{
    TRANSLATOR_ANGLES_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->getTitle(), "Tune translator angles");
    // Axis numbers count from 0 and are also the indexes into the record arrays: translator axis 2
    // is backed by nearRecords[2] and farRecords[2], rotary axis 1 by downRecords[1] and
    // upRecords[1].
    EXPECT_EQ(p->translatorAxis(), 2);
    EXPECT_EQ(p->rotateAxis(), 1);
    EXPECT_EQ(number(p, "nearPosition"), -20.0);
    EXPECT_EQ(number(p, "farPosition"), 20.0);
    EXPECT_EQ(number(p, "downPosition"), -10.0);
    EXPECT_EQ(number(p, "upPosition"), 10.0);
    EXPECT_EQ(number(p, "countRotatePosition"), 11);
    EXPECT_EQ(number(p, "nearContours"), 0);
    EXPECT_EQ(number(p, "farContours"), 0);
    EXPECT_EQ(p->nearRecords[0].position, -25.0);
    EXPECT_EQ(p->downRecords[0].count, 21);
    EXPECT_NE(p->findControl("testGrid"), nullptr);
    EXPECT_EQ(p->getTabBar()->count(), 2);
    EXPECT_EQ(p->getTabBar()->currentIndex(), 1);
}

TEST_F(TranslatorAngles, EditedFieldsGoIntoTheRecordsOfTheShownAxis)
{
    TRANSLATOR_ANGLES_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    auto* nearField = static_cast<NUMBER_EDIT*>(p->findValueField("nearPosition"));
    nearField->setText("-12.5");
    // The callback is fired by hand to stand for the end of a user's edit; it carries the typed
    // value into the record of axis 2 and leaves axis 1 at -20.
    nearField->fireCallback();
    EXPECT_EQ(p->nearRecords[2].position, -12.5);
    EXPECT_EQ(p->nearRecords[1].position, -20.0);
    static_cast<INT_SLIDER*>(p->findValueField("translatorAxisName"))->setValue(1);
    // After the axis is changed from code, refresh() loads the fields from the records of axis 1,
    // so the near position reads -20 again and not the -12.5 typed for axis 2.
    p->refresh();
    EXPECT_EQ(number(p, "nearPosition"), -20.0);
    auto* count = static_cast<INT_SLIDER*>(p->findValueField("countRotatePosition"));
    count->setText("5");
    count->fireCallback();
    EXPECT_EQ(p->downRecords[1].count, 5);
    EXPECT_EQ(p->downRecords[0].count, 21);
}

TEST_F(TranslatorAngles, TheDirectionIsBroughtIntoAQuarterTurn)
{
    // Angles at or beyond 90 degrees are moved by 90 towards zero: 135 becomes 45, -135 becomes
    // -45, and both 90 and -90 become 0. Anything strictly between, such as -89.5, stays as it is.
    const std::pair<double, double> cases[] = {{-90, 0}, {135, 45}, {-135, -45}, {90, 0}, {0, 0}, {-89.5, -89.5}};
    for (const auto& [in, out] : cases)
        EXPECT_DOUBLE_EQ(AngleIntoQuarter(in), out) << in;
}

TEST_F(TranslatorAngles, TheDirectionIsMeasuredAgainstTheStationBases)
{
    BasesEngine engine;
    // Axis 2 is compared with basis 2 and axis 1 with basis 3. The number in brackets is the
    // reduced angle less the basis angle: 45 - (-2.25) = 47.25 for axis 1, and -45 - 1.5 = -46.5
    // for axis 2. Axis 0 has no reference and gives "n/a".
    engine.angles = {{2, 1.5}, {3, -2.25}};
    SetEngineSystem(&engine);
    EXPECT_EQ(TranslatorDirectionText(0, 12.0), "n/a");
    EXPECT_EQ(TranslatorDirectionText(1, 135.0), "45.0000 (+47.2500)");
    EXPECT_EQ(TranslatorDirectionText(2, -135.0), "-45.0000 (-46.5000)");
    // Index 0 is answered by the camera rotation value (7 in this engine), the other indexes by
    // basis records.
    EXPECT_EQ(GetStationBasisAngle(0), 7.0);
    EXPECT_EQ(GetStationBasisAngle(1), 0.0);  // refused
    EXPECT_EQ(GetStationBasisAngle(9), 0.0);  // no such basis
    // Without an engine every basis counts as 0, so the bracketed difference equals the angle
    // itself.
    SetEngineSystem(nullptr);
    EXPECT_EQ(GetStationBasisAngle(2), 0.0);
    EXPECT_EQ(TranslatorDirectionText(2, 30.0), "30.0000 (+30.0000)");
}

TEST_F(TranslatorAngles, TheReadOutsFollowTheRecordsAndTheTransformCheck)
{
    TRANSLATOR_ANGLES_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    TRANSLATOR_TUNE_RECORD& n = p->nearRecords[2];
    TRANSLATOR_TUNE_RECORD& f = p->farRecords[2];
    // Plain and transformed values are chosen to disagree. The transformed move is (20 - 10, 30 -
    // 20) = (10, 10), the plain one (1 - 1, 12 - 2) = (0, 10), so the read-outs show which pair
    // was used.
    n.X = 1, n.Y = 2, n.tX = 10, n.tY = 20;
    f.X = 1, f.Y = 12, f.tX = 20, f.tY = 30;
    n.count = 4, f.count = 3;
    p->refresh();
    EXPECT_DOUBLE_EQ(number(p, "valueDx"), 10);
    EXPECT_DOUBLE_EQ(number(p, "valueDy"), 10);
    EXPECT_DOUBLE_EQ(number(p, "nearValueX"), 10);
    EXPECT_DOUBLE_EQ(number(p, "farValueY"), 30);
    // The screen angle is taken from the vertical and is negative for a move towards positive X:
    // (10, 10) gives -45, while the plain move (0, 10) further down gives 0.
    EXPECT_DOUBLE_EQ(number(p, "angleScreen"), -45.0);
    EXPECT_EQ(number(p, "nearContours"), 4);
    EXPECT_EQ(text(p, "angleDirection"), "-45.0000 (-45.0000)");
    toggle(p, "useTranformation")->click();  // unchecked: the plain values
    EXPECT_DOUBLE_EQ(number(p, "valueDx"), 0);
    EXPECT_DOUBLE_EQ(number(p, "valueDy"), 10);
    EXPECT_DOUBLE_EQ(number(p, "angleScreen"), 0.0);
    static_cast<INT_SLIDER*>(p->findValueField("translatorAxisName"))->setValue(0);
    p->refresh();
    EXPECT_EQ(text(p, "angleDirection"), "n/a");

    TRANSLATOR_TUNE_RECORD& d = p->downRecords[1];
    TRANSLATOR_TUNE_RECORD& u = p->upRecords[1];
    // Mirrored directions, (1, 1) for down and (-1, 1) for up, give -45 and 45 degrees, which
    // cancel to 0 in the result.
    d.tX = 1, d.tY = 1, u.tX = -1, u.tY = 1;
    p->refreshRotate();
    EXPECT_DOUBLE_EQ(number(p, "downAngle"), -45.0);
    EXPECT_DOUBLE_EQ(number(p, "upAngle"), 45.0);
    EXPECT_DOUBLE_EQ(number(p, "resultRotate"), 0.0);
    EXPECT_DOUBLE_EQ(number(p, "upDx"), -1.0);
    // The text of the field, unlike its number, carries the degree sign, looked for as the byte
    // 0xB0.
    EXPECT_NE(text(p, "downAngle").find('\xB0'), std::string::npos);
}

TEST_F(TranslatorAngles, NearWithItsFrameFixedRestoresItOnceAndReleasesTheToggle)
{
    BasesEngine engine;
    SetEngineSystem(&engine);
    TRANSLATOR_ANGLES_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    PhotoFrameSettings* settings = GetPhotoFrameSettings();
    settings->frame1 = {0.1, 0.2, 0.8, 0.9};
    // Checking the toggle stores the frame of this moment in the near record. The settings are
    // then given another frame, so that a restored one can be told apart.
    toggle(p, "fixNearFrame")->click();
    EXPECT_TRUE(p->nearRecords[2].flags & TRANSLATOR_FRAME_FIXED);
    settings->frame1 = {0.3, 0.3, 0.6, 0.6};

    auto* nearButton = dynamic_cast<BUTTON*>(p->findControl("goNearPosition"));
    ASSERT_NE(nearButton, nullptr);
    nearButton->click();
    EXPECT_DOUBLE_EQ(settings->frame1.left, 0.1);
    EXPECT_DOUBLE_EQ(settings->frame1.bottom, 0.9);
    EXPECT_FALSE(p->nearRecords[2].flags & TRANSLATOR_FRAME_FIXED);
    EXPECT_FALSE(toggle(p, "fixNearFrame")->isChecked());
    ASSERT_EQ(engine.moves.size(), 1u);
    // Translator axis 2 is motor 6, sent to the near position -20 of its record.
    EXPECT_EQ(engine.moves[0][0].motor, 6);
    EXPECT_EQ(engine.moves[0][0].position, -20.0);

    settings->frame1 = {0.3, 0.3, 0.6, 0.6};
    nearButton->click();  // applied once only
    EXPECT_DOUBLE_EQ(settings->frame1.left, 0.3);
    ASSERT_EQ(engine.moves.size(), 2u);

    toggle(p, "fixFarFrame")->click();
    toggle(p, "fixFarFrame")->click();  // off again: the frame is let go
    EXPECT_FALSE(p->farRecords[2].flags & TRANSLATOR_FRAME_FIXED);
    closePanels();
    SetEngineSystem(nullptr);
}

TEST_F(TranslatorAngles, UpAndDownMoveTheShownRotaryAxis)
{
    BasesEngine engine;
    SetEngineSystem(&engine);
    TRANSLATOR_ANGLES_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    // The button names say near and far where the records say up and down: goNearRotatePosition
    // goes to the up position (10 for axis 1), goFarRotatePosition to the down position (-90 for
    // axis 0).
    dynamic_cast<BUTTON*>(p->findControl("goNearRotatePosition"))->click();
    ASSERT_EQ(engine.moves.size(), 1u);
    EXPECT_EQ(engine.moves[0][0].motor, 2);
    EXPECT_EQ(engine.moves[0][0].position, 10.0);
    static_cast<INT_SLIDER*>(p->findValueField("rotateAxisName"))->setValue(0);
    // No refresh is needed after the slider change: the click already uses axis 0. The motor
    // number is the rotary axis plus one.
    dynamic_cast<BUTTON*>(p->findControl("goFarRotatePosition"))->click();
    ASSERT_EQ(engine.moves.size(), 2u);
    EXPECT_EQ(engine.moves[1][0].motor, 1);
    EXPECT_EQ(engine.moves[1][0].position, -90.0);
    closePanels();
    SetEngineSystem(nullptr);
}

TEST_F(TranslatorAngles, TheWorkAreaAndItsShiftStayInsideTheLimits)
{
    double low = 0, high = 0, offset = 0;
    // The area shifted by half a turn has to fit the limits as well. Here +180 gives 90 to 270,
    // inside -100 to 300, while -180 would reach down to -270.
    ASSERT_TRUE(ComputeRotateWorkArea(-100, 300, -90, 90, &low, &high, &offset));
    EXPECT_EQ(low, -90);
    EXPECT_EQ(high, 90);
    EXPECT_EQ(offset, 180);
    ASSERT_TRUE(ComputeRotateWorkArea(-100, 300, 90, -90, &low, &high, &offset));  // ordered
    EXPECT_EQ(low, -90);
    EXPECT_EQ(high, 90);
    // Now only the negative shift fits: -90 to 0 becomes -270 to -180, whereas +180 would go past
    // the upper limit of 10.
    ASSERT_TRUE(ComputeRotateWorkArea(-360, 10, -90, 0, &low, &high, &offset));
    EXPECT_EQ(offset, -180);
    EXPECT_EQ(low, -90);
    EXPECT_EQ(high, 0);
    // The area itself starts below the lower limit of 0, so no shift can help and the call returns
    // false.
    EXPECT_FALSE(ComputeRotateWorkArea(0, 100, -90, 90, &low, &high, &offset));
}

TEST_F(TranslatorAngles, TheRotateTuneChecksTheAxisAndPrintsItsWorkArea)
{
    TRANSLATOR_ANGLES_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    auto* run = dynamic_cast<BUTTON*>(p->findControl("runRotateTuneTask"));
    ASSERT_NE(run, nullptr);
    run->click();  // no engine
    EXPECT_EQ(terminal(), "Not found Engine system or motor (Ry) does not exist.\n");

    BasesEngine engine;
    SetEngineSystem(&engine);
    // Axis 0 sweeps from -90 to 90, which limits of 0 to 100 cannot hold. The task stops with its
    // message and leaves the button enabled.
    engine.lo = 0, engine.hi = 100;
    ClearTerminal();
    static_cast<INT_SLIDER*>(p->findValueField("rotateAxisName"))->setValue(0);
    run->click();
    EXPECT_EQ(terminal(), "Unreachable motor state.\n");
    EXPECT_TRUE(run->isEnabled());

    engine.lo = -100, engine.hi = 300;
    ClearTerminal();
    run->click();  // without a contour station the run ends at once
    EXPECT_NE(terminal().find("Work area -90.000 90.000, offset 180.000\n"), std::string::npos) << terminal();
    EXPECT_TRUE(pump([&] { return run->isEnabled(); }));
    EXPECT_EQ(p->downRecords[0].X, 0.0);  // nothing measured
    closePanels();
    SetEngineSystem(nullptr);
}

}  // namespace
}  // namespace translator_angles_test
