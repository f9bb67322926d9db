// The Angle panel on sysdeck's screen in memory: arming over the current
// view, clicks on a cube's facets through the view's click handlers, and
// the area and angle read-outs.

#include "FigurePanelsSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "Photo/ScenePanels.h"
#include "ui/figures/AnglePanel.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ObjectEvents.h"

#include <cmath>
#include <string>
#include <vector>

namespace angle_panel_test {

// A view that counts what it was given.
class CountingScene : public SCENE_PANEL {
public:
    SCENE_OBJECT* addObject(OBJECT*) override
    {
        ++added;
        return nullptr;
    }
    int added = 0;
};

// A click that selects the cube's far side along -direction.
VIEW_CLICK ClickThrough(const DEVORU& direction) { return VIEW_CLICK{direction * 10.0, direction}; }

class AnglePanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        figure = figure_panels::CubeFigure(1.0);
        SetCurrentObject(&scene);
        panel = MakeAnglePanel();
        panel->figureField->setObject(figure);
    }
    void TearDown() override
    {
        RemoveViewClickHandlers(nullptr);
        SetCurrentObject(nullptr);
        PanelTest::TearDown();
        delete figure;
    }
    int click(const DEVORU& direction) { return RaiseViewClick(&scene, VIEW_CLICK_KIND, ClickThrough(direction)); }
    static std::string text(const NUMBER_EDIT* e) { return e->EDIT::getValue(); }

    CountingScene scene;
    POLYHEDRON_ENTRY* figure = nullptr;
    ANGLE_PANEL* panel = nullptr;
};

TEST_F(AnglePanel, OpensWhereItShould)
{
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 180, 809, 389}));
    EXPECT_STREQ(panel->getTitle(), "Angle Panel");
}

TEST_F(AnglePanel, ArmingNeedsAFigureAndAView)
{
    panel->figureField->setObject(nullptr);
    panel->setButton->click();
    EXPECT_EQ(ArmedAnglePanel(), panel);
    EXPECT_EQ(click(DEVORU(0, 0, 1)), 0);
    EXPECT_EQ(scene.added, 0);

    panel->figureField->setObject(figure);
    panel->setButton->click();
    EXPECT_EQ(scene.added, 1);
    EXPECT_EQ(click(DEVORU(0, 0, 1)), 1);
    // Another kind of event is not a facet click.
    EXPECT_EQ(RaiseViewClick(&scene, VIEW_CLICK_KIND + 1, ClickThrough(DEVORU(0, 0, 1))), 0);
}

TEST_F(AnglePanel, InclinationAgainstTheReferenceFacet)
{
    struct Case {
        const char* what;
        DEVORU direction;  // the far side along -direction is selected
        double inclination;
    };
    const Case cases[] = {
        {"reference facet", DEVORU(0, 0, 1), 0},
        {"parallel facet", DEVORU(0, 0, -1), 0},
        {"perpendicular facet", DEVORU(-1, 0, 0), 90},
    };
    panel->setButton->click();
    for (const Case& c : cases) {
        ASSERT_EQ(click(c.direction), 1) << c.what;
        EXPECT_NEAR(panel->areaEdit->getValue(), 4.0, 1e-9) << c.what;
        EXPECT_NEAR(panel->inclinationEdit->getValue(), c.inclination, 1e-9) << c.what;
        EXPECT_NE(text(panel->inclinationEdit), "") << c.what;
        // The second click restores the colour and empties both angles.
        ASSERT_EQ(click(c.direction), 1) << c.what;
        EXPECT_EQ(panel->areaEdit->getValue(), 0.0) << c.what;
        EXPECT_EQ(text(panel->azimuthEdit), "") << c.what;
        EXPECT_EQ(text(panel->inclinationEdit), "") << c.what;
        for (int i = 0; i < figure->placed->sideCount(); ++i)
            EXPECT_EQ(figure->placed->sideColour(i), figure->placed->defaultColour) << c.what;
    }
}

TEST_F(AnglePanel, FacetAreaAndReferenceNormal)
{
    const POLYHEDRON& cube = *figure->placed->polyhedron;
    for (int i = 0; i < cube.sideCount; ++i)
        EXPECT_NEAR(FacetArea(i, cube), 4.0, 1e-12) << i;
    EXPECT_EQ(FacetArea(-1, cube), 0.0);
    EXPECT_EQ(FacetArea(cube.sideCount, cube), 0.0);
    DEVORU n(0, 0, 0);
    ReferenceFacetNormal(cube, DEVORU(0, 0, -1), n);
    EXPECT_NEAR(n.z, -1.0, 1e-12);
}

}  // namespace angle_panel_test
