// The layer panel: opened from the Figures panel's attached list, its
// angles, thickness edits, preview modes and its record.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "document/Layer.h"
#include "mainlib/MainLoop.h"
#include "ui/figures/ColorPanels.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/figures/LayerPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectField.h"
#include "ui/toolkit/ValueFields.h"

#include <gtest/gtest.h>

#include <memory>

namespace layer_panel_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;
using figure_panels::RefStream;

// The text a display shows.
std::string Shown(NUMBER_DISPLAY* d)
{
    // The display's own getValue returns a number. Going through the EDIT base gives the text,
    // which is what tells "n/a", an empty field and a unit apart.
    return static_cast<EDIT*>(d)->getValue();
}

// Holds a cube of half-size 1 and one layer on it, made before a panel opens and deleted after the
// base has torn down. layer_ is a plain pointer to the object that ownedLayer_ owns.
class LayerPanel : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        figure_.reset(CubeFigure(1.0));
        layer_ = new OBJECT_LAYER(figure_.get(), 0.5);
        ownedLayer_.reset(layer_);
    }
    void TearDown() override
    {
        PanelTest::TearDown();
        // The layer was built on the figure, so it goes first.
        ownedLayer_.reset();
        figure_.reset();
    }
    // The Figures panel, the figure selected, the layer's row activated.
    LAYER_PANEL* open()
    {
        ChooseFromOpenMenu("Figures");
        std::vector<OBJECT*> figures = panels(FIGURES_PANEL_TYPE);
        if (figures.size() != 1)
            return nullptr;
        auto* list = static_cast<FIGURES_PANEL*>(figures[0]);
        // Writes the flag on each row, which also clears an earlier selection. fillAttached comes
        // after it, because the attached list follows the selected figure.
        for (LIST_NODE* n = list->figures->first(); n; n = n->next)
            n->selected = n->getObject() == figure_.get();
        list->fillAttached();
        for (LIST_NODE* n = list->attached->first(); n; n = n->next)
            if (n->getObject() == layer_)
                n->activate();
        std::vector<OBJECT*> found = panels(LAYER_PANEL_TYPE);
        // If no row matched the layer, nothing was activated; this then fails and the caller gets
        // null.
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<LAYER_PANEL*>(found.back());
    }
    static void Run()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }

    std::unique_ptr<POLYHEDRON_ENTRY> figure_;
    OBJECT_LAYER* layer_;
    std::unique_ptr<OBJECT_LAYER> ownedLayer_;  // a figure does not delete its layers
};

TEST_F(LayerPanel, APlaneOneNormalOfMinusZShowsAngles90And90And0)
{
    LAYER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("LAYER", p->getTitle());
    EXPECT_EQ(layer_, p->layer());
    // The normal has length 2 and points down: the angle to z is 180 degrees and folds to 0, and
    // the length must not matter.
    layer_->setPlane1(PLANE(DEVORU(0, 0, -2), 0.1));
    p->refresh();
    EXPECT_NEAR(90, p->angles[0]->getValue(), 1e-9);
    EXPECT_NEAR(90, p->angles[1]->getValue(), 1e-9);
    EXPECT_NEAR(0, p->angles[2]->getValue(), 1e-9);
    // 60 degrees to x folds nothing; 120 folds to 60.
    layer_->setPlane1(PLANE(DEVORU(-0.5, 0, std::sqrt(0.75)), 0));
    p->refresh();
    EXPECT_NEAR(60, p->angles[0]->getValue(), 1e-9);
    EXPECT_NEAR(30, p->angles[2]->getValue(), 1e-9);
}

TEST_F(LayerPanel, TheCurrentThicknessAgainChangesNothingAndZeroBecomesAThousandth)
{
    // Set before the panel opens, so the thickness shown is the layer's own times 2.
    figure_->placed->placement.scale = 2.0;
    LAYER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    const double shown = p->thickness->getValue();
    EXPECT_NEAR(2.0 * layer_->thickness, shown, 1e-12);
    const PLANE before1 = layer_->plane1;
    const PLANE before2 = layer_->plane2;
    p->thickness->setValue(shown);
    p->thickness->fireCallback();
    Run();
    // Compared exactly: entering the number already shown must not move a plane even by the
    // rounding of dividing by the scale.
    EXPECT_EQ(before1.d, layer_->plane1.d);
    EXPECT_EQ(before2.d, layer_->plane2.d);
    p->thickness->setValue(0);
    p->thickness->fireCallback();
    Run();
    // The lower limit applies to the number shown, so at scale 2 the layer itself ends up 0.0005
    // thick.
    EXPECT_NEAR(0.001, 2.0 * layer_->thickness, 1e-12);
}

TEST_F(LayerPanel, PartialMassAsYieldOfAMasslessFigureDividesBy1e6)
{
    LAYER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    double m[3];
    ASSERT_EQ(1, layer_->masses(&m[0], &m[1], &m[2]));
    // Makes sure the comparison below is not merely zero against zero.
    ASSERT_GT(m[1], 0);
    figure_->placed->mass = 0;
    p->setMode(LAYER_PREVIEW_YIELD);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(m[i] / 1e-6, p->values[i]->getValue()) << i;
    EXPECT_NE(std::string::npos, Shown(p->values[1]).find(" %"));
    p->setMode(LAYER_PREVIEW_MASS);
    // Back in mass mode the same part appears undivided, so the figure's zero mass has no effect
    // on it.
    EXPECT_DOUBLE_EQ(m[1], p->values[1]->getValue());
}

TEST_F(LayerPanel, FindMinimumLeavesCircleInformationWithNotAvailable)
{
    LAYER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    SetMousePosition(p->getWindow()->left + 5, p->getWindow()->top + 5);
    MENU* menu = p->openSystemMenu();
    ASSERT_NE(nullptr, menu);
    auto* preview = static_cast<SUBMENU_ITEM*>(menu->findItem("Preview status"));
    ASSERT_NE(nullptr, preview);
    MENU* modes = preview->openSubmenu();
    ASSERT_NE(nullptr, modes);
    EXPECT_EQ(6, modes->getItemCount());
    modes->findItem("Find minimum")->click();
    EXPECT_EQ(LAYER_PREVIEW_CIRCLE, p->mode);
    for (NUMBER_DISPLAY* d : p->values)
        EXPECT_EQ("n/a", Shown(d));
    // The next refresh in circle mode measures the square section: radius
    // 1, and every sample between 1 and sqrt(2).
    p->refresh();
    EXPECT_NEAR(1000.0, p->values[0]->getValue(), 1e-6);
    EXPECT_GE(p->values[1]->getValue(), 1000.0 - 1e-6);
    EXPECT_LE(p->values[1]->getValue(), 1414.3);
    // The last value is the spread, sqrt(2) - 1 in thousandths. The wider tolerance allows for
    // samples that just miss a corner of the square.
    EXPECT_NEAR(414.2, p->values[2]->getValue(), 0.1);
}

TEST_F(LayerPanel, InternalDiameterIsTwiceTheInscribedRadiusInThousandths)
{
    LAYER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->setMode(LAYER_PREVIEW_DIAMETER);
    // The cube [-1, 1]^3 cut across z: squares of side 2.
    EXPECT_NEAR(2000.0, p->values[0]->getValue(), 1e-6);
    EXPECT_NEAR(2000.0, p->values[2]->getValue(), 1e-6);
    // The outer two displays belong to the two sections; the middle one has no diameter to show.
    // Mode "nothing" below leaves empty text instead of "n/a".
    EXPECT_EQ("n/a", Shown(p->values[1]));
    p->setMode(LAYER_PREVIEW_NOTHING);
    for (NUMBER_DISPLAY* d : p->values)
        EXPECT_EQ("", Shown(d));
}

TEST_F(LayerPanel, TheRecordRoundTripsWithItsLayer)
{
    LAYER_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = new LAYER_PANEL;
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    // Runs after read and before the layer and thickness are looked at, as the last step of
    // restoring a panel.
    copy->awake();
    EXPECT_EQ(layer_, copy->layer());
    EXPECT_EQ(p->getWindow()->bounds(), copy->getWindow()->bounds());
    EXPECT_NEAR(p->thickness->getValue(), copy->thickness->getValue(), 1e-12);
}

}  // namespace layer_panel_test
