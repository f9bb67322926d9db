// The Geom panel: each solid from the halved sizes, the smallest half size
// and one new figure a Run.

#include "FigurePanelsSupport.h"

#include "Geometry/ParameterBlocks.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "Toy/GeomPanel.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "objects/ObjComp.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace geom_panel_test {

// Runs the Geom panel for each kind of solid and compares the polyhedra it makes with points
// worked out by hand. Results are found by difference: the figures under FiguresRoot are listed
// before an action and again after it, and what is new is the outcome. The fixture's open must
// come before run, since it also records which figures TearDown has to spare. The last test calls
// a creator function directly, with no panel.
std::vector<POLYHEDRON_ENTRY*> FiguresNow()
{
    std::vector<POLYHEDRON_ENTRY*> out;
    LINK_LOCK lock;
    // The whole walk runs under the lock; links to other kinds of object fail the cast and are
    // skipped.
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(l->target()))
            out.push_back(f);
    return out;
}

using Point = std::tuple<double, double, double>;

std::set<Point> Vertices(const POLYHEDRON& p)
{
    std::set<Point> out;
    for (int i = 0; i < p.vertexCount; ++i)
        out.insert({p.vertices[i].x, p.vertices[i].y, p.vertices[i].z});
    return out;
}

class Geom : public figure_panels::PanelTest {
protected:
    void TearDown() override
    {
        // FiguresNow returns its own vector, so deleting figures does not disturb the loop.
        for (POLYHEDRON_ENTRY* f : FiguresNow())
            if (std::find(before_.begin(), before_.end(), f) == before_.end())
                delete f;
        PanelTest::TearDown();
    }
    GEOM_PANEL* open()
    {
        before_ = FiguresNow();
        const std::vector<OBJECT*> was = panels();
        EXPECT_EQ(OpenGeomPanel(nullptr), 1);
        // The new panel is the one absent from the earlier list; the result is null if none
        // appeared or it has another type.
        for (OBJECT* p : panels())
            if (std::find(was.begin(), was.end(), p) == was.end())
                return dynamic_cast<GEOM_PANEL*>(p);
        return nullptr;
    }
    // Runs the solid with the sizes: the one new figure's polyhedron.
    POLYHEDRON* run(GEOM_PANEL* panel, const char* solid, double x, double y, double z)
    {
        SelectObjCompByName(*panel->solidKind, solid);
        const double s[3] = {x, y, z};
        for (int i = 0; i < 3; ++i)
            panel->sizes[i]->setValue(s[i]);
        // Listed just before the click, so figures from earlier runs in the same test do not
        // count.
        const std::vector<POLYHEDRON_ENTRY*> was = FiguresNow();
        panel->runButton->click();
        std::vector<POLYHEDRON_ENTRY*> added;
        for (POLYHEDRON_ENTRY* f : FiguresNow())
            if (std::find(was.begin(), was.end(), f) == was.end())
                added.push_back(f);
        // ASSERT cannot be used in a function that returns a value, so callers must check for
        // null.
        EXPECT_EQ(added.size(), 1u) << solid;
        if (added.empty())
            return nullptr;
        EXPECT_EQ(std::string(added[0]->getName()).rfind("Fragment ", 0), 0u);
        // The polyhedron still belongs to the figure and is valid only until TearDown deletes
        // that.
        return added[0]->placed->polyhedron;
    }
    std::vector<POLYHEDRON_ENTRY*> before_;
};

TEST_F(Geom, LayoutAndSolidList)
{
    GEOM_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{610, 160, 769, 327}));
    EXPECT_EQ(panel->getType(), COMPONENT_LIST_TYPE);  // the plain panel code
    std::vector<std::string> names;
    for (OBJECT* o : panel->solidKind->history())
        names.emplace_back(o->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"Cube", "Octahedron", "Pyramid", "Sphere"}));
    EXPECT_STREQ(panel->solidKind->getObject()->getName(), "Cube");
    EXPECT_EQ(panel->sizes[0]->getValue(), 6.0);
    EXPECT_EQ(panel->runButton->box, (Gr_box{8, 133, 151, 159}));
}

TEST_F(Geom, SolidsFromTheHalvedSizes)
{
    GEOM_PANEL* panel = open();
    POLYHEDRON* cube = run(panel, "Cube", 6, 6, 6);
    ASSERT_NE(cube, nullptr);
    std::set<Point> box;
    for (double x : {-3, 3})
        for (double y : {-3, 3})
            for (double z : {-3, 3})
                box.insert({x, y, z});
    EXPECT_EQ(Vertices(*cube), box);
    EXPECT_EQ(cube->sideCount, 6);

    // The halves are 0, -0.5 and 1; the first two are raised to the smallest half size, 1e-10.
    POLYHEDRON* flat = run(panel, "Cube", 0, -1, 2);
    ASSERT_NE(flat, nullptr);
    for (int i = 0; i < flat->vertexCount; ++i) {
        EXPECT_EQ(std::fabs(flat->vertices[i].x), 1e-10);
        EXPECT_EQ(std::fabs(flat->vertices[i].y), 1e-10);
        EXPECT_EQ(std::fabs(flat->vertices[i].z), 1);
    }

    // Halves 2, 1 and 4 put one vertex on each half axis.
    POLYHEDRON* octahedron = run(panel, "Octahedron", 4, 2, 8);
    ASSERT_NE(octahedron, nullptr);
    EXPECT_EQ(Vertices(*octahedron),
              (std::set<Point>{{2, 0, 0}, {-2, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 4}, {0, 0, -4}}));
    EXPECT_EQ(octahedron->sideCount, 8);

    POLYHEDRON* pyramid = run(panel, "Pyramid", 8, 2, 4);
    ASSERT_NE(pyramid, nullptr);
    // Halves 4, 1, 2: the apex is at z = 2 and the base corners lie on the axes at z = -2.
    EXPECT_EQ(Vertices(*pyramid), (std::set<Point>{{0, 0, 2}, {0, 1, -2}, {0, -1, -2}, {4, 0, -2}, {-4, 0, -2}}));
    EXPECT_EQ(pyramid->sideCount, 5);

    POLYHEDRON* sphere = run(panel, "Sphere", 2, 4, 6);
    ASSERT_NE(sphere, nullptr);
    for (int i = 0; i < sphere->vertexCount; ++i) {
        const DEVORU& v = sphere->vertices[i];
        // Halves 1, 2, 3 give the ellipsoid x² + y²/4 + z²/9 = 1.
        EXPECT_NEAR(v.x * v.x + v.y * v.y / 4 + v.z * v.z / 9, 1, 1e-9);
    }
}

TEST(GeomSolids, CreatorsNeedTheirRecord)
{
    GEOM_SOLID_CREATOR cube = GeomSolidCreator("Cube");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(GeomSolidCreator("Box"), nullptr);
    EXPECT_EQ(cube(nullptr), 0);
    // A node of another type is refused just like null.
    TREE_NODE other(&CorrectPnlType);
    EXPECT_EQ(cube(&other), 0);
}

}  // namespace geom_panel_test
