// Objects dropped from a list on the terminal's text are reported there.

#include "FigureTestSupport.h"

#include "document/Figures.h"
#include "ui/desktop/Terminal.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using figtest::FigureFixture;
using figtest::gPrinted;
using figtest::MakeCube;

// Each test gets a fresh terminal and an empty list model. A drop goes through the terminal's own
// drop area, and the test then reads the report from gPrinted, so a refused or merely accepted
// drop shows as an empty string.
class TerminalDrop : public FigureFixture {
protected:
    void SetUp() override
    {
        FigureFixture::SetUp();
        terminal = new Terminal(10, 10, 512, 256);
    }
    void TearDown() override
    {
        PANEL::destroy(terminal);
        delete model;
        FigureFixture::TearDown();
    }

    // Returns the drop area's answer: 1 when the source is accepted, 0 when it is refused. Of the
    // flags used here, 4 and 1 stand for a held button and 0 for the release.
    int drop(OBJECT* dragged, int flags) { return terminal->getDropArea()->drop(dragged, flags); }

    Terminal* terminal = nullptr;
    LIST_MODEL* model = new LIST_MODEL;
};

TEST_F(TerminalDrop, SelectedFiguresAreReportedOnRelease)
{
    auto* cube = new POLYHEDRON_ENTRY(MakeCube(1.0));
    // The offset (3, -1, 0.5) comes back in the report as mass center, vertex center and basis
    // translation alike.
    cube->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.0), DEVORU(3, -1, 0.5), 2.0, 0);
    auto* other = new POLYHEDRON_ENTRY(MakeCube(0.5));
    model->add(cube)->selected = 1;
    // Left unselected, so the exact comparison below fails if its lines are printed too.
    model->add(other);

    // While a button is held only the drop is accepted.
    EXPECT_EQ(drop(model, 4), 1);
    EXPECT_EQ(drop(model, 1), 1);
    EXPECT_EQ(gPrinted, "");

    EXPECT_EQ(drop(model, 0), 1);
    const std::string name = cube->getName();
    char mass[64];
    // The mass is taken from the entry and formatted to six decimals, so the expected text follows
    // the computed value.
    std::snprintf(mass, sizeof mass, "%.6f", cube->placed->mass);
    EXPECT_EQ(gPrinted, "nverts = 8, nbones = 12, nsides = 6\n"
                        "Mass of " + name + " is " + mass + "\n"
                        "Mass center: 3.0000000 -1.0000000, 0.5000000. Vertex center 3.0000000 -1.0000000, "
                        "0.5000000. Basis trans 3.0000000 -1.0000000, 0.5000000.\n");
}

TEST_F(TerminalDrop, DiamondsReportTheirProportionsAndPlane)
{
    auto* diamond = new DIAMOND_ENTRY(figtest::MakePlainModel());
    diamond->setName("Stone 1");
    model->add(diamond)->selected = 1;
    EXPECT_EQ(drop(model, 0), 1);
    // Only the beginning, the center and the final newline are pinned; the measured proportions
    // between them may vary.
    const std::string start = std::string("Diamond 'Stone 1' Diameter ");
    ASSERT_EQ(gPrinted.compare(0, start.size(), start), 0) << gPrinted;
    EXPECT_NE(gPrinted.find(" center 0.000 0.000 0.000 plane "), std::string::npos) << gPrinted;
    EXPECT_EQ(gPrinted.back(), '\n');
    delete diamond;  // made off the figure list
}

TEST_F(TerminalDrop, OtherSourcesAreRefused)
{
    // A figure dragged by itself is refused even on release, as is a null source: the figures have
    // to come in a list.
    auto* cube = new POLYHEDRON_ENTRY(MakeCube(1.0));
    EXPECT_EQ(drop(cube, 0), 0);
    EXPECT_EQ(drop(nullptr, 0), 0);
    EXPECT_EQ(gPrinted, "");
}

}  // namespace
