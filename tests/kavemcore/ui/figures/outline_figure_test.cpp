// The outline polygon figure: made from the price button's menu, its
// proportions through the property interface, Auto, and the refusals.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Geometry/polyhedron/Polyhedron.h"
#include "document/Project.h"
#include "ui/desktop/MenuActions.h"
#include "ui/figures/OutlineFigure.h"
#include "ui/toolkit/ValuesPanel.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace outline_figure_test {

// The low 16 bits pick the proportion: 0x32004 & 0xFFFF = 0x2004 is the code setParameter takes
// directly, and the limits record of the head ratio carries 0x42004.
constexpr int kLengthToWidth = 0x32000;
constexpr int kHeadRatio = 0x32004;
// A second way into the head ratio, not a value of its own: writing 4 here makes kHeadRatio read 1
// / 4 = 0.25.
constexpr int kInverseHeadRatio = 0x32005;

// "Create 2-dim diamond" from the context menu of the inner palette's
// price button: the figure it made.
POLYGON_FIGURE* CreateFromPriceMenu()
{
    EDIT_PANEL* palette = OpenInnerObjectsPalette();
    DesktopWindow* w = palette->getWindow();
    BITMAP_CONTROL* price = nullptr;
    // The controls form a ring, so the walk ends when next comes back to the first one; the loop
    // condition covers a window without controls. A match does not stop the walk, so the last one
    // found would win.
    for (Control* c = w->getFirstControl(); c;) {
        auto* b = dynamic_cast<BITMAP_CONTROL*>(c);
        if (b && b->box.left == 168 && b->box.top == 32)  // the price picture
            price = b;
        c = c->next;
        if (c == w->getFirstControl())
            break;
    }
    // Checked with EXPECT and an explicit return, because gtest's ASSERT macros do not compile in
    // a function that returns a value.
    EXPECT_NE(nullptr, price);
    if (!price)
        return nullptr;
    CloseAllPopupMenus();
    MENU* menu = ShowPopupMenu(price->contextMenuFill, nullptr, 100, 100);
    MENU_ITEM* item = menu ? menu->findItem("Create 2-dim diamond") : nullptr;
    EXPECT_NE(nullptr, item);
    if (!item)
        return nullptr;
    item->click();
    CloseAllPopupMenus();
    // Held until the return, so it covers both the search and the read of the link's target. The
    // pointer handed back is used after the lock is released.
    LINK_LOCK lock;
    // The search has to find the newest figure: the first test calls this twice and expects the
    // second result to carry the next number.
    OBJECT_LINK* link = FiguresRoot.findLinkOfType(POLYGON_FIGURE_TYPE);
    return link ? static_cast<POLYGON_FIGURE*>(link->target()) : nullptr;
}

// Starts from NaN, which equals nothing, so a read that fails without writing cannot pass a later
// comparison by accident.
double Value(CALLBACK_LIST* p, int id)
{
    double v = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(0, p->getValue(id, PROPERTY_DOUBLE, &v)) << id;
    return v;
}

// Passes on setValue's result: 0 for an accepted value, 1 for a refused one.
int Set(CALLBACK_LIST* p, int id, double v) { return p->setValue(id, PROPERTY_DOUBLE, &v); }

// Owns the figures made through create(), so a test can return early from an ASSERT without
// leaving them behind.
class OutlineFigure : public figure_panels::PanelTest {
protected:
    void TearDown() override
    {
        // Deletes the figures before the base fixture tears down. Left to the destructor of
        // figures_, they would go only after TearDown had finished.
        figures_.clear();
        PanelTest::TearDown();
    }
    // Makes a figure and keeps it until TearDown. Each call has to yield a new figure, since the
    // same pointer held by two entries would be deleted twice.
    POLYGON_FIGURE* create()
    {
        POLYGON_FIGURE* f = CreateFromPriceMenu();
        if (f)
            figures_.emplace_back(f);
        return f;
    }
    std::vector<std::unique_ptr<POLYGON_FIGURE>> figures_;
};

// An outline point (x, y) becomes the vertex (0, x, y), so the polygon lies in the plane x = 0.
// Its 32 points give 32 edges, and the two sides are the two faces of the same polygon.
TEST_F(OutlineFigure, TheMenuMakesAFlatNumberedPolygon)
{
    POLYGON_FIGURE* f = create();
    ASSERT_NE(nullptr, f);
    const POLYHEDRON& p = *f->polyhedron;
    EXPECT_EQ(32, p.vertexCount);
    EXPECT_EQ(32, p.boneCount);
    EXPECT_EQ(2, p.sideCount);
    double top = -1e300, bottom = 1e300;
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(0.0, p.vertices[i].x) << i;
        DEVORU2 q(0, 0);
        ASSERT_EQ(0, f->parameters->getPoint(i, &q));
        EXPECT_EQ(q.x, p.vertices[i].y);
        EXPECT_EQ(q.y, p.vertices[i].z);
        top = std::fmax(top, q.y);
        bottom = std::fmin(bottom, q.y);
    }
    EXPECT_NEAR(1.0, top, 1e-9);  // the top point at y = 1, the length 2 L/W
    // With the L/W of 1.5 a new figure has, the length is 2 * 1.5 = 3, which runs from 1 down to
    // -2.
    EXPECT_NEAR(-2.0, bottom, 1e-9);
    DEVORU2 q;
    // 32 is one past the last point, and getPoint refuses it with 1.
    EXPECT_EQ(1, f->parameters->getPoint(32, &q));
    // Only the axis of the first normal is fixed, not its sign; the next check needs the second
    // side to face the opposite way.
    EXPECT_NEAR(1.0, std::fabs(p.sides[0].plane.normal.x), 1e-12);
    EXPECT_NEAR(-p.sides[0].plane.normal.x, p.sides[1].plane.normal.x, 1e-12);
    EXPECT_STREQ("Parameters", f->commandText(1));

    // The first number is read from the name instead of being assumed, so figures numbered earlier
    // in the same run do not matter. "Polygon " is 8 characters long, hence substr(8).
    const std::string first = f->getName();
    ASSERT_EQ(0u, first.rfind("Polygon ", 0));
    POLYGON_FIGURE* g = create();
    ASSERT_NE(nullptr, g);
    EXPECT_EQ("Polygon " + std::to_string(std::stoi(first.substr(8)) + 1), g->getName());
}

TEST_F(OutlineFigure, ProportionsReadAndWriteThroughTheProperties)
{
    POLYGON_FIGURE* f = create();
    ASSERT_NE(nullptr, f);
    OUTLINE_PARAMETERS* p = f->parameters;
    EXPECT_EQ(1.5, Value(p, kLengthToWidth));
    EXPECT_EQ(0.34, Value(p, kHeadRatio));
    // The count goes in as the size of the array, 10, and comes back as the number of ids listed,
    // 7.
    int count = 10, ids[10];
    p->listIds(ids, &count);
    EXPECT_EQ(7, count);
    EXPECT_EQ(4100, ids[0]);
    EXPECT_EQ(kInverseHeadRatio, ids[6]);

    ASSERT_EQ(0, Set(p, kInverseHeadRatio, 4));
    EXPECT_DOUBLE_EQ(0.25, Value(p, kHeadRatio));
    EXPECT_DOUBLE_EQ(4, Value(p, kInverseHeadRatio));

    PROPERTY_DESCRIPTOR d;
    ASSERT_EQ(0, p->describe(kHeadRatio, 1, &d));
    EXPECT_STREQ("Lhd/L", d.name);
    EXPECT_EQ(12, d.editKind);
    // The extra field holds the address of a LIMITS record for this kind of property, so the cast
    // is valid only together with the right id.
    const auto* limits = reinterpret_cast<const OUTLINE_PARAMETERS::LIMITS*>(d.extra);
    EXPECT_EQ(0.001, limits->minimum);
    EXPECT_EQ(3.0, limits->maximum);
    EXPECT_EQ(0x42004, limits->id);
    EXPECT_EQ(3, limits->decimals);
    EXPECT_EQ(1, p->describe(kHeadRatio, 2, &d));

    // After this write the same setting reads as 5 / 100 = 0.05 at 0x42002 and as the plain 5 at
    // 0x42000.
    ASSERT_EQ(0, Set(p, 4100, 5));
    double* step = nullptr;
    ASSERT_EQ(0, p->getValue(0x42002, PROPERTY_POINTER, &step));
    EXPECT_EQ(0.05, *step);
    ASSERT_EQ(0, p->getValue(0x42000, PROPERTY_POINTER, &step));
    EXPECT_EQ(5, *step);
    int n = 0;
    EXPECT_EQ(0, p->getValue(4096, PROPERTY_INT, &n));
    EXPECT_EQ(32, n);
    // The point count can be read but not written, and an unknown id is refused with the same
    // code.
    EXPECT_EQ(1, Set(p, 4096, 3));
    EXPECT_EQ(1, Set(p, 0x3000A, 3));
}

// A refused value must leave the stored ratios, the outline and the figure's vertices as they
// were. The outline is compared byte by byte, so even a change in the last bit of one coordinate
// shows.
TEST_F(OutlineFigure, RefusedValuesChangeNothing)
{
    POLYGON_FIGURE* f = create();
    ASSERT_NE(nullptr, f);
    OUTLINE_PARAMETERS* p = f->parameters;
    DEVORU2 before[32];
    std::memcpy(before, p->outline, sizeof before);
    const DEVORU vertex = f->polyhedron->vertices[5];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int id;
        // The head ratio of 3 does not exceed the maximum of 3.0 that describe() reports and is
        // still refused, so those limits are not the whole check. An inverse of 0 has no finite
        // ratio, and NaN and infinity have to be caught separately.
        double value;
    } cases[] = {{kHeadRatio, 3},          {kInverseHeadRatio, 0}, {kInverseHeadRatio, -1},
                 {kInverseHeadRatio, nan}, {kLengthToWidth, nan},  {kLengthToWidth, INFINITY}};
    for (const auto& c : cases) {
        EXPECT_EQ(1, Set(p, c.id, c.value)) << c.id << " " << c.value;
        EXPECT_EQ(0.34, Value(p, kHeadRatio));
        EXPECT_EQ(1.5, Value(p, kLengthToWidth));
        EXPECT_EQ(0, std::memcmp(before, p->outline, sizeof before));
    }
    EXPECT_EQ(1, p->setParameter(kHeadRatio & 0xFFFF, 3));  // the builder's code
    EXPECT_EQ(vertex.z, f->polyhedron->vertices[5].z);
}

// While Auto (id 4099) is off, a new proportion reaches the outline but not the polyhedron.
// Switching it on rebuilds nothing by itself; the next accepted proportion does, which is why the
// last write uses 2.5 instead of repeating 2.0.
TEST_F(OutlineFigure, AutoDecidesWhetherTheFigureFollows)
{
    POLYGON_FIGURE* f = create();
    ASSERT_NE(nullptr, f);
    OUTLINE_PARAMETERS* p = f->parameters;
    const int off = 0, on = 1;
    ASSERT_EQ(0, p->setValue(4099, PROPERTY_BOOL, &off));
    const double z = f->polyhedron->vertices[16].z;
    ASSERT_EQ(0, Set(p, kLengthToWidth, 2.0));
    EXPECT_NE(z, p->outline[16].y);
    EXPECT_EQ(z, f->polyhedron->vertices[16].z) << "the figure stays";
    ASSERT_EQ(0, p->setValue(4099, PROPERTY_BOOL, &on));
    EXPECT_EQ(z, f->polyhedron->vertices[16].z) << "Auto alone does not redraw";
    ASSERT_EQ(0, Set(p, kLengthToWidth, 2.5));
    EXPECT_EQ(p->outline[16].y, f->polyhedron->vertices[16].z);
    EXPECT_NE(z, f->polyhedron->vertices[16].z);
    loop_test::TurnRunner runner;
    runner.run(10);
    EXPECT_EQ(0, f->placed->placement.flags);
}

TEST_F(OutlineFigure, TheOpenMenuShowsTheNewestFiguresParameters)
{
    POLYGON_FIGURE* f = create();
    ASSERT_NE(nullptr, f);
    // Counted after create(), because making the figure opens the inner palette and that is a
    // panel too.
    const size_t before = panels().size();
    ChooseFromOpenMenu("Outline parameters", 900, 700);  // beside the inner palette
    ASSERT_EQ(before + 1, panels().size());
    VALUES_PANEL* shown = nullptr;
    for (OBJECT* o : panels())
        if (auto* v = dynamic_cast<VALUES_PANEL*>(o); v && v->source == f->parameters)
            shown = v;
    ASSERT_NE(nullptr, shown);
    EXPECT_STREQ("Parameters", shown->getTitle());
    // The panel's source points into the figure, and TearDown deletes figures before the base
    // cleans up, so the panel is closed while its source still exists.
    PANEL::destroy(shown);
}

}  // namespace outline_figure_test
