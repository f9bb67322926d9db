// The outside panel: opened from the desktop menu, its result for cubes
// inside and outside a crystal cube, its record and the result box's
// picture.

#include "FigurePanelsSupport.h"
#include "Geometry/PolyhedronTestSupport.h"

#include "ui/toolkit/ObjectCombo.h"
#include "ui/figures/OutsidePanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <memory>

namespace outside_panel_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;
using figure_panels::RefStream;

class OutsidePanel : public PanelTest {
protected:
    OUTSIDE_PANEL* open()
    {
        ChooseFromOpenMenu("Outside", 400, 300);
        std::vector<OBJECT*> found = panels(OUTSIDE_PANEL_TYPE);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<OUTSIDE_PANEL*>(found.back());
    }
    // The screen pixel at (x, y) of the result box.
    static int BoxPixel(const OUTSIDE_PANEL* p, int x, int y)
    {
        const DesktopWindow* w = p->getWindow();
        return Pixel(w->left + p->result->box.left + x, w->top + p->result->box.top + y);
    }
};

TEST_F(OutsidePanel, OpensAtTheMouseFromTheDesktopMenuWithEmptyFields)
{
    OUTSIDE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(400 - 56, p->getWindow()->left);
    EXPECT_EQ(300 - 8, p->getWindow()->top);
    EXPECT_EQ(112, p->getWindow()->width);
    EXPECT_EQ(136, p->getWindow()->height);
    EXPECT_STREQ("OUTSIDE", p->getTitle());
    EXPECT_STREQ("Not crystal", p->resultText());
    EXPECT_EQ(80, p->result->box.top);
    EXPECT_EQ(96, p->result->width());
    EXPECT_EQ(48, p->result->height());
}

TEST_F(OutsidePanel, ACubeInsideALargerCubeIsInsideAndMovedOutItIsOutside)
{
    std::unique_ptr<POLYHEDRON_ENTRY> crystal(CubeFigure(2.0, 10, 0, 0));
    std::unique_ptr<POLYHEDRON_ENTRY> diamond(CubeFigure(0.5, 10.5, 0.5, 0));
    OUTSIDE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->crystal->selectByUser(crystal.get(), 0);
    EXPECT_STREQ("Not diamond", p->resultText());
    p->diamond->selectByUser(diamond.get(), 0);
    EXPECT_STREQ("INSIDE", p->resultText());
    EXPECT_EQ(OUTSIDE_INSIDE, p->resultState());
    // A vertex past the crystal's side.
    diamond->placed->placement.shift = DEVORU(11.7, 0, 0);
    RefreshOutsidePanels();
    EXPECT_STREQ("OUTSIDE", p->resultText());
    EXPECT_EQ(OUTSIDE_OUTSIDE, p->resultState());
    // The crystal scaled up takes it in again.
    crystal->placed->placement.scale = 3.0;
    RefreshOutsidePanels();
    EXPECT_STREQ("INSIDE", p->resultText());
    // Far away, origin outside.
    diamond->placed->placement.shift = DEVORU(-40, 0, 0);
    RefreshOutsidePanels();
    EXPECT_STREQ("OUTSIDE", p->resultText());
    // The fields take figures only.
    EXPECT_FALSE(p->crystal->accepts(p));
}

TEST_F(OutsidePanel, TheResultBoxIsPressedForOutsideAndRaisedForInside)
{
    std::unique_ptr<POLYHEDRON_ENTRY> crystal(CubeFigure(2.0));
    std::unique_ptr<POLYHEDRON_ENTRY> diamond(CubeFigure(0.5));
    OUTSIDE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->crystal->selectByUser(crystal.get(), 0);
    p->diamond->selectByUser(diamond.get(), 0);
    RepaintDesktop();
    PaintWholeDesktop();
    ASSERT_STREQ("INSIDE", p->resultText());
    const int w = p->result->width();
    const int h = p->result->height();
    EXPECT_EQ(184, BoxPixel(p, 4, h - 5));
    const int lightInside = BoxPixel(p, 1, h / 2);
    const int darkInside = BoxPixel(p, w - 2, h / 2);
    EXPECT_NE(lightInside, darkInside);

    diamond->placed->placement.shift = DEVORU(5, 0, 0);
    RefreshOutsidePanels();
    PaintWholeDesktop();
    ASSERT_STREQ("OUTSIDE", p->resultText());
    EXPECT_EQ(186, BoxPixel(p, 4, h - 5));
    EXPECT_EQ(darkInside, BoxPixel(p, 1, h / 2));
    EXPECT_EQ(lightInside, BoxPixel(p, w - 2, h / 2));
    EXPECT_EQ(188, lightInside);
    EXPECT_EQ(180, darkInside);
}

TEST_F(OutsidePanel, TheRecordRoundTripsAndTheReadPanelRecomputesOnAwake)
{
    std::unique_ptr<POLYHEDRON_ENTRY> crystal(CubeFigure(2.0));
    std::unique_ptr<POLYHEDRON_ENTRY> diamond(CubeFigure(0.5, 4, 0, 0));
    OUTSIDE_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->crystal->selectByUser(crystal.get(), 0);
    p->diamond->selectByUser(diamond.get(), 0);
    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    ASSERT_EQ((std::vector<OBJECT*>{diamond.get(), crystal.get()}), stream.objects);

    auto* copy = new OUTSIDE_PANEL;
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_EQ(crystal.get(), copy->crystal->getObject());
    EXPECT_EQ(diamond.get(), copy->diamond->getObject());
    EXPECT_EQ(p->getWindow()->bounds(), copy->getWindow()->bounds());
    EXPECT_STREQ("", copy->resultText());
    copy->awake();
    EXPECT_STREQ("OUTSIDE", copy->resultText());
    EXPECT_EQ(diamond->getName(), copy->diamond->getValue());
}

TEST_F(OutsidePanel, AConvexDiamondWhoseOriginIsOutsideIsOutsideANonConvexOneAsksItsVertices)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(2.0));
    // The diamond's vertices lie 5 along x in its own frame, its placement
    // takes them back: they lie inside the crystal, its origin does not.
    std::unique_ptr<POLYHEDRON_ENTRY> convex(CubeFigure(0.5, -5, 0, 0));
    POLYHEDRON* stone = convex->placed->polyhedron;
    for (int i = 0; i < stone->vertexCount; ++i)
        stone->vertices[i].x += 5;
    stone->computeSidePlanes();
    EXPECT_EQ(OUTSIDE_OUTSIDE, TestDiamondInsideCrystal(cube.get(), convex.get()));

    // An L prism with its origin in the notch, inside a slightly larger L
    // whose notch holds that origin too: every vertex is inside.
    auto lPrism = [](double e) {
        auto body = polytest::Prism(
            {{-1.5 - e, -1.5 - e}, {0.5 + e, -1.5 - e}, {0.5 + e, -0.5 + e}, {-0.5 + e, -0.5 + e}, {-0.5 + e, 0.5 + e},
             {-1.5 - e, 0.5 + e}},
            -0.5 - e, 0.5 + e);
        return std::unique_ptr<POLYHEDRON_ENTRY>(new POLYHEDRON_ENTRY(body.release()));
    };
    auto crystal = lPrism(0.1);
    auto diamond = lPrism(0.0);
    EXPECT_EQ(OUTSIDE_INSIDE, TestDiamondInsideCrystal(crystal.get(), diamond.get()));
    // Moved by 0.2 along x, the vertices at x = 0.5 leave the crystal.
    diamond->placed->placement.shift = DEVORU(0.2, 0, 0);
    EXPECT_EQ(OUTSIDE_OUTSIDE, TestDiamondInsideCrystal(crystal.get(), diamond.get()));
}

}  // namespace outside_panel_test
