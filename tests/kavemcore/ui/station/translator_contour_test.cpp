// The translator contour panel on sysdeck's screen in memory: the edges of
// contours near the centre of the second photo frame, the "Update"
// read-outs and the menu entry that opens the panel.
#include "StationDesktopTest.h"

#include "Device/EngineDevice.h"
#include "Device/RecordingEngine.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/Contour.h"
#include "ui/toolkit/WorkspaceActions.h"
#include "ui/station/TranslatorAngles.h"
#include "ui/station/PhotoContourMaker.h"
#include "ui/station/TranslatorContour.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace translator_contour_test {
namespace {

// The outline of a disc, a point on its edge in every row and column it
// crosses, as a 512-pixel photo's contour.
std::unique_ptr<CONTOUR> Disc(int cx, int cy, int radius)
{
    auto contour = std::make_unique<CONTOUR>();
    contour->halfSize = 256;
    for (int d = -radius; d <= radius; ++d) {
        const auto w = static_cast<int16_t>(std::lround(std::sqrt(double(radius * radius - d * d))));
        const auto a = static_cast<int16_t>(cx), b = static_cast<int16_t>(cy), k = static_cast<int16_t>(d);
        contour->points.push_back({static_cast<int16_t>(a - w), static_cast<int16_t>(b + k)});
        contour->points.push_back({static_cast<int16_t>(a + w), static_cast<int16_t>(b + k)});
        contour->points.push_back({static_cast<int16_t>(a + k), static_cast<int16_t>(b - w)});
    }
    return contour;
}

class TranslatorContour : public station_test::StationDesktopTest {
protected:
    void SetUp() override
    {
        StationDesktopTest::SetUp();
        saved_ = GetPhotoFrameSettings()->frame2;
        GetPhotoFrameSettings()->frame2 = {0, 0, 1, 1};  // centre (256, 256)
    }
    void TearDown() override
    {
        GetPhotoFrameSettings()->frame2 = saved_;
        StationDesktopTest::TearDown();
    }
    void closePanels() override
    {
        for (TRANSLATOR_CONTOUR_PANEL* p : desktop_test::OpenPanels<TRANSLATOR_CONTOUR_PANEL>())
            PANEL::destroy(p);
    }
    static double value(TRANSLATOR_CONTOUR_PANEL* p, const char* name)
    {
        auto* f = dynamic_cast<NUMBER_EDIT*>(p->findValueField(name));
        EXPECT_NE(f, nullptr) << name;
        return f ? f->getValue() : -1e9;
    }

    PHOTO_FRAME saved_{};
};

TEST_F(TranslatorContour, TheEdgesAreMeasuredAroundTheFrameCentre)
{
    auto whole = Disc(256, 256, 100);
    const CONTOUR_EXTENTS e = ContourCentreExtents(*whole);
    EXPECT_NEAR(e.left, 156, 1.0);
    EXPECT_NEAR(e.right, 356, 1.0);
    EXPECT_NEAR(e.top, 156, 1.0);

    auto away = Disc(40, 40, 20);  // nowhere near the centre
    const CONTOUR_EXTENTS none = ContourCentreExtents(*away);
    EXPECT_EQ(none.left, -1);
    EXPECT_EQ(none.right, -1);
    EXPECT_EQ(none.top, -1);

    CONTOUR partial;  // points on two of the seven rows only
    partial.halfSize = 256;
    partial.points = {{250, 254}, {270, 254}, {240, 258}, {280, 258}};
    const CONTOUR_EXTENTS p = ContourCentreExtents(partial);
    EXPECT_DOUBLE_EQ(p.left, 245);
    EXPECT_DOUBLE_EQ(p.right, 275);
    EXPECT_EQ(p.top, -1);  // no point on the seven columns
}

TEST_F(TranslatorContour, TheMenuEntryOpensItAndUpdateWithoutNearAndFarShowsTheCurrentEdges)
{
    InstallTranslatorPanels();
    WORKSPACE_ACTION action = FindWorkspaceAction("Tune translator...");
    ASSERT_NE(action, nullptr);
    action();
    auto panels = desktop_test::OpenPanels<TRANSLATOR_CONTOUR_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    TRANSLATOR_CONTOUR_PANEL* p = panels[0];
    EXPECT_STREQ(p->getTitle(), "Tune translator");
    EXPECT_EQ(value(p, "motorAction"), 25.0);

    auto contour = Disc(256, 256, 100);
    static_cast<OBJECT_COMBO*>(p->findValueField("currentContour"))->selectByUser(contour.get());
    p->update();
    EXPECT_NEAR(value(p, "distCurrent_l"), 156, 1.0);
    EXPECT_NEAR(value(p, "distCurrent_t"), 156, 1.0);
    EXPECT_NEAR(value(p, "distCurrent_r"), 356, 1.0);
    for (const char* row : {"distNearCurrent", "distFarCurrent"}) {
        EXPECT_EQ(value(p, (std::string(row) + "_l").c_str()), value(p, "distCurrent_l")) << row;
        EXPECT_EQ(value(p, (std::string(row) + "_r").c_str()), value(p, "distCurrent_r")) << row;
    }
    EXPECT_EQ(value(p, "distNearFar_l"), 0);
    EXPECT_EQ(value(p, "distNearFar_t"), 0);
    closePanels();
}

// Each contour made for the tune: a disc, on the thread that asked.
std::vector<std::thread::id> gMadeOn;
CONTOUR* MadeDisc(SCENE_PANEL*)
{
    gMadeOn.push_back(std::this_thread::get_id());
    return Disc(256, 256, 50).release();
}

// "Tune": the near contour where the object stands, Ox moved by the
// distance, the far contour, Ox back; the contours made on the main thread.
TEST_F(TranslatorContour, TuneTakesTheNearAndFarContoursAroundTheMoveOnTheMainThread)
{
    vt_test::RecordingEngine engine;
    SetEngineSystem(&engine);
    const PHOTO_CONTOUR_MAKER saved = SetPhotoContourMaker(&MadeDisc);
    SCENE_PANEL scene;
    SetCurrentObject(&scene);
    gMadeOn.clear();
    OpenTranslatorContourPanel();
    auto panels = desktop_test::OpenPanels<TRANSLATOR_CONTOUR_PANEL>();
    ASSERT_EQ(panels.size(), 1u);
    TRANSLATOR_CONTOUR_PANEL* p = panels[0];
    gMadeOn.clear();
    p->onTune();
    EXPECT_TRUE(pump([p] { return p->farContour->get() != nullptr && p->nearContour->get() != nullptr; }));
    EXPECT_TRUE(pump([&engine] { return engine.moves.size() == 2u; }));
    ASSERT_EQ(engine.moves.size(), 2u);
    EXPECT_EQ(engine.moves[0][0].motor, 4);
    EXPECT_EQ(engine.moves[0][0].position, 25.0);
    EXPECT_EQ(engine.moves[1][0].position, 0.0);
    EXPECT_STREQ(p->nearContour->get()->getName(), "Near");
    EXPECT_STREQ(p->farContour->get()->getName(), "Far");
    ASSERT_GE(gMadeOn.size(), 2u);
    for (const std::thread::id& id : gMadeOn)
        EXPECT_EQ(id, std::this_thread::get_id());
    std::unique_ptr<OBJECT> nearMade(p->nearContour->get()), farMade(p->farContour->get());
    closePanels();
    SetCurrentObject(nullptr);
    SetPhotoContourMaker(saved);
    SetEngineSystem(nullptr);
}

}  // namespace
}  // namespace translator_contour_test
