// The TRUE VIEW panel on sysdeck's screen in memory: "Execute" over the
// grid photo of the current view, its refusals, "Delete", the record and
// what the panel shows.

#include "FigurePanelsSupport.h"
#include "Photo/PhotoTestSupport.h"
#include "scan/GridPhotos.h"

#include "Device/MarkingPanelView.h"
#include "Geometry/ImageTracer.h"
#include "Photo/PhotoFrameSettings.h"
#include "Photo/ScenePanels.h"
#include "document/TypeRegistry.h"
#include "scan/PhotoTransformRef.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/photo/TrueViewPanel.h"

#include <string>
#include <vector>

namespace true_view_panel_test {

using grid_photos::GridPhoto;

// A view showing a photo, keeping the names of what it was given.
class GridScene : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return picture; }
    // Keeps the name and not the object, since the panel may delete its contours later; an object
    // without a name is kept as an empty string. The null answer means that the panel gets no
    // scene object to rely on.
    SCENE_OBJECT* addObject(OBJECT* object) override
    {
        const char* name = object->getName();
        added.push_back(name ? name : "");
        return nullptr;
    }
    void refresh() override { ++refreshes; }

    OBJECT* picture = nullptr;
    std::vector<std::string> added;
    int refreshes = 0;
};

// A constant level halfway between the bright and dark greys of the test photos separates squares
// from background without a marking panel.
CONTOUR_THRESHOLD* FixedLevels() { return new CONSTANT_THRESHOLD((grid_photos::kBright + grid_photos::kDark) / 2); }

class TrueView : public figure_panels::PanelTest {
protected:
    // Hooks, frame margins and current object are shared by the whole program. The hooks are saved
    // and only the one for the background levels is replaced; the margins are narrowed to 2 pixels
    // so that they cut off little of the photo.
    void SetUp() override
    {
        PanelTest::SetUp();
        savedHooks_ = MarkingPanelHooks();
        MARKING_PANEL_HOOKS hooks = savedHooks_;
        hooks.makeBackgroundLevels = &FixedLevels;
        SetMarkingPanelHooks(hooks);
        GetFrame1Pixels(&saved_[0], &saved_[1], &saved_[2], &saved_[3]);
        SetFrame1Pixels(2, 2, 2, 2);
        SetCurrentObject(&scene);
    }
    void TearDown() override
    {
        // The scene is a member of the fixture and dies with it, so it must stop being the current
        // object first.
        SetCurrentObject(nullptr);
        SetFrame1Pixels(saved_[0], saved_[1], saved_[2], saved_[3]);
        SetMarkingPanelHooks(savedHooks_);
        PanelTest::TearDown();
    }
    std::string execute(TRUE_VIEW_PANEL* panel)
    {
        // The capture lives only for this click, so the returned text holds nothing printed by
        // earlier ones.
        photo_test::PrintCapture print;
        panel->executeButton->click();
        return print.printed();
    }
    static std::string line(TRUE_VIEW_PANEL* panel, int k) { return panel->lines[k]->getValue(); }
    // Both edges of the box are included and the pixels go row by row; the index computed in the
    // comparison below depends on this order.
    static std::vector<unsigned char> shot(const Gr_box& b)
    {
        std::vector<unsigned char> out;
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                out.push_back(Pixel(x, y));
        return out;
    }

    GridScene scene;
    MARKING_PANEL_HOOKS savedHooks_;
    int saved_[4] = {0, 0, 0, 0};
};

TEST_F(TrueView, RefusalsLeaveNoTransformation)
{
    GridPhoto photo;
    photo.grid(7, 30, 8);
    TRUE_VIEW_PANEL* panel = MakeTrueViewPanel();
    scene.picture = &photo.image;
    // A successful run comes first, so the refusal that follows has an old transformation and
    // contour to drop and cannot pass merely because there never were any.
    ASSERT_NE(execute(panel).find("newXmax"), std::string::npos);
    ASSERT_NE(panel->transform(), nullptr);

    SetCurrentObject(nullptr);
    EXPECT_EQ(execute(panel), "No active delegate \n");
    EXPECT_EQ(panel->transform(), nullptr);
    EXPECT_EQ(panel->sourceContour(), nullptr);

    SetCurrentObject(&scene);
    scene.picture = nullptr;
    EXPECT_EQ(execute(panel), "No photo object \n");
    EXPECT_EQ(panel->transform(), nullptr);

    scene.picture = &photo.image;
    MARKING_PANEL_HOOKS hooks = MarkingPanelHooks();
    hooks.makeBackgroundLevels = nullptr;
    SetMarkingPanelHooks(hooks);
    EXPECT_EQ(execute(panel), "Is marking panel? \n");
    EXPECT_EQ(panel->transform(), nullptr);
}

TEST_F(TrueView, FailedBuildKeepsTheSourceAndCentreContours)
{
    GridPhoto photo;
    // Five squares at x = 100, 140 up to 260, all at y = 200, form a single row. There is no
    // second direction to take a step from, so the transformation cannot be built, but the
    // contours found by then stay.
    for (int i = 0; i < 5; ++i)
        photo.square(100 + 40 * i, 200, 8);
    scene.picture = &photo.image;
    TRUE_VIEW_PANEL* panel = MakeTrueViewPanel();
    EXPECT_NE(execute(panel).find("Not build PhotoTransformation"), std::string::npos);
    EXPECT_EQ(panel->transform(), nullptr);
    ASSERT_NE(panel->sourceContour(), nullptr);
    ASSERT_NE(panel->centreContour(), nullptr);
    EXPECT_EQ(panel->correctedContour(), nullptr);
    EXPECT_EQ(scene.added, (std::vector<std::string>{"First grid", "Central ceil"}));
    // The first two lines hold their captions and not figures, since no steps were worked out.
    EXPECT_EQ(line(panel, 0), "X step");
    EXPECT_EQ(line(panel, 1), "Y step");
    EXPECT_EQ(line(panel, 2), "");
    // "Delete" twice is harmless.
    panel->deleteButton->click();
    panel->deleteButton->click();
    EXPECT_EQ(panel->sourceContour(), nullptr);
    EXPECT_EQ(panel->centreContour(), nullptr);
}

TEST_F(TrueView, SuccessShowsStepsAndDeviationsOnlyInItsTextLines)
{
    GridPhoto photo;
    // Squares 30 apart without distortion: the horizontal step is (30, 0), the vertical one (0,
    // 30), and all deviations are 0 both before and after the correction.
    photo.grid(7, 30, 8);
    scene.picture = &photo.image;
    TRUE_VIEW_PANEL* panel = MakeTrueViewPanel();
    const Gr_box b = panel->getWindow()->bounds();
    EXPECT_EQ(b, (Gr_box{650, 150, 829, 433}));
    // The desktop is painted before each picture is taken, so a difference between the two comes
    // from the run and not from a paint still due.
    RepaintDesktop();
    const std::vector<unsigned char> before = shot(b);

    const std::string printed = execute(panel);
    EXPECT_NE(printed.find("oldXmax"), std::string::npos);
    EXPECT_NE(printed.find("newXmax"), std::string::npos);
    ASSERT_NE(panel->transform(), nullptr);
    EXPECT_EQ(line(panel, 0), "hor 30.000 0.000");
    EXPECT_EQ(line(panel, 1), "ver 0.000 30.000");
    EXPECT_EQ(line(panel, 2), "old 0.000 0.000 0.000");
    EXPECT_EQ(line(panel, 3), "new 0.000 0.000 0.000");
    EXPECT_EQ(scene.added, (std::vector<std::string>{"First grid", "Central ceil", "Last grid"}));
    EXPECT_GT(scene.refreshes, 0);

    RepaintDesktop();
    const std::vector<unsigned char> after = shot(b);
    int changed = 0;
    for (int y = b.top; y <= b.bottom; ++y)
        for (int x = b.left; x <= b.right; ++x) {
            const size_t i = static_cast<size_t>(y - b.top) * (b.right - b.left + 1) + (x - b.left);
            if (before[i] == after[i])
                continue;
            ++changed;
            const int cx = x - b.left, cy = y - b.top;
            bool inLine = false;
            // The four text lines begin 30 pixels apart, are 24 high and span x 10 to 169,
            // measured from the window's corner. A changed pixel in the gaps or the margins fails.
            for (int top : {30, 60, 90, 120})
                inLine = inLine || (cx >= 10 && cx <= 169 && cy >= top && cy < top + 24);
            EXPECT_TRUE(inLine) << cx << ", " << cy;
        }
    // Without this, a panel that showed nothing new would pass the loop above.
    EXPECT_GT(changed, 0);
}

TEST_F(TrueView, RecordIsThePanelsAndAZeroWord)
{
    TRUE_VIEW_PANEL* panel = MakeTrueViewPanel();
    figure_panels::RefStream stream;
    // The size announced must match the bytes written, and reading has to stop at exactly the same
    // place; a difference would shift whatever follows in the stream.
    const int size = panel->getSize(stream);
    panel->write(stream);
    ASSERT_EQ(static_cast<size_t>(size), stream.size());
    const unsigned char* tail = stream.data() + size - 4;
    // The OR of the last four bytes is 0 only if each of them is, so the check does not depend on
    // byte order.
    EXPECT_EQ(tail[0] | tail[1] | tail[2] | tail[3], 0);
    // The type has to be registered before an object can be made from its number.
    RegisterTrueViewPanelType();
    auto* copy = dynamic_cast<TRUE_VIEW_PANEL*>(CreateObjectOfType(TRUE_VIEW_PANEL_TYPE));
    ASSERT_NE(copy, nullptr);
    copy->read(stream);
    EXPECT_EQ(stream.readPosition(), static_cast<size_t>(size));
    EXPECT_STREQ(copy->getTitle(), "TRUE VIEW");
}

}  // namespace true_view_panel_test
