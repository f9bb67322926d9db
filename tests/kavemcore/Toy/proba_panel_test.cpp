// The PROBA panel: the model builder's parameters, "New simple", "1 move
// to 2" and the panel record.

#include "FigurePanelsSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "GeometryModels/PolyhedronPose.h"
#include "Geometry/polyhedron/PolyhedronMakers.h"
#include "Geometry/polyhedron/SideLoops.h"
#include "Toy/ProbaPanel.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/Project.h"
#include "document/PropertySet.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/Frames.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <algorithm>
#include <memory>
#include <string>

namespace proba_panel_test {

using figure_panels::RefStream;

class Proba : public figure_panels::PanelTest {
protected:
    // The number of panels must grow by exactly one, and the front of the list is then taken as
    // the new panel.
    PROBA_PANEL* open()
    {
        const size_t before = panels(PROBA_PANEL_TYPE).size();
        EXPECT_EQ(OpenProbaPanel(nullptr), 1);
        const std::vector<OBJECT*> now = panels(PROBA_PANEL_TYPE);
        EXPECT_EQ(now.size(), before + 1);
        return static_cast<PROBA_PANEL*>(now.front());
    }
    // The capture covers just this one click, so the returned text holds nothing printed earlier.
    static std::string press(BITMAP_CONTROL* button)
    {
        photo_test::PrintCapture print;
        button->click();
        return print.printed();
    }
};

// The value starts at -1, which shows in the caller's comparison if getValue fails without
// writing. A fatal ASSERT is not possible in a function that returns a value, hence the EXPECT
// with the id as its message.
double Value(PROPERTY_SET& set, int id)
{
    double v = -1;
    EXPECT_EQ(set.getValue(id, PROPERTY_DOUBLE, &v), 0) << id;
    return v;
}

TEST_F(Proba, PanelLayoutAndParameters)
{
    PROBA_PANEL* panel = open();
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 150, 829, 379}));
    EXPECT_STREQ(panel->labels[1]->getText(), "Simple ");
    // Buttons in the panel's coordinates.
    EXPECT_EQ(panel->newSimpleButton->box, (Gr_box{10, 190, 89, 219}));
    EXPECT_EQ(panel->moveButton->box, (Gr_box{90, 190, 169, 219}));

    panel->epsB->setValue(0.25);
    PROPERTY_SET* set = panel->simplificationParameters();
    int ids[16];
    // The count goes in as the room in the array and comes back as the number of ids written, here
    // 8 of 16.
    int count = 16;
    set->listIds(ids, &count);
    // The order of the ids is compared as well as their presence, so adding parameters in another
    // order fails here.
    EXPECT_EQ(std::vector<int>(ids, ids + count), (std::vector<int>{27, 15, 14, 22, 23, 24, 16, 46}));
    int position = 0;
    EXPECT_EQ(set->getValue(27, PROPERTY_INT, &position), 0);
    EXPECT_EQ(position, 4);
    const int doubles[7] = {15, 14, 22, 23, 24, 16, 46};
    // These pair up by index with the ids above. The 0.25 at id 22 is the value just typed into
    // epsB, which shows that the set is built from the fields as they stand.
    const double values[7] = {0.0, 0.02, 0.25, 0.005, 0.02, 0.1, 1.0};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(Value(*set, doubles[i]), values[i]) << doubles[i];
    // The caller holds the last reference to the set, so release must bring the count to 0. The
    // set must not be used after this.
    EXPECT_EQ(set->release(), 0);
}

TEST_F(Proba, NewSimplePrintsTheTimeWithOrWithoutAModel)
{
    PROBA_PANEL* panel = open();
    // With nothing chosen the button returns before any output, so not even the time line is
    // printed.
    EXPECT_EQ(press(panel->newSimpleButton), "");  // no figures: nothing

    POLYHEDRON_ENTRY* complex = figure_panels::CubeFigure(1);
    POLYHEDRON_ENTRY* simple = figure_panels::CubeFigure(2);
    panel->complexFigure->selectByUser(complex);
    panel->simpleFigure->selectByUser(simple);
    // The figures present before the click are remembered, the two cubes among them, so that
    // whatever is linked afterwards and not in this list must come from the button.
    std::vector<OBJECT*> figures;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            figures.push_back(l->target());
    }
    const std::string printed = press(panel->newSimpleButton);
    // The new simple figure, when one is made, goes with the test.
    std::vector<POLYHEDRON_ENTRY*> made;
    {
        LINK_LOCK lock;
        for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
            if (auto* f = dynamic_cast<POLYHEDRON_ENTRY*>(l->target()))
                if (std::find(figures.begin(), figures.end(), f) == figures.end())
                    made.push_back(f);
    }
    // The figures are deleted after the block with the lock and the walk has ended, as deleting
    // inside it would change the links being followed.
    for (POLYHEDRON_ENTRY* f : made)
        delete f;
    EXPECT_EQ(printed.rfind("time ", 0), 0u) << printed;
    // Either outcome is accepted. The time takes one line, and when no figure could be made the
    // message about it adds a second.
    const size_t lines = std::count(printed.begin(), printed.end(), '\n');
    if (printed.find("No new simple") == std::string::npos)
        EXPECT_EQ(lines, 1u) << printed;
    else
        EXPECT_EQ(lines, 2u) << printed;
    delete complex;
    delete simple;
}

TEST_F(Proba, MoveOneToTwoTakesTheFoundMotion)
{
    PROBA_PANEL* panel = open();
    // Both boxes have sides 1, 2 and 3, with the first two exchanged, so a quarter turn and a
    // shift carry one onto the other. Three different sides also give three distinct principal
    // axes, which the alignment needs.
    auto* one = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(1, 2, 3));
    auto* two = new POLYHEDRON_ENTRY(MakeBoxPolyhedron(2, 1, 3));
    two->placed->placement.shift = DEVORU(5, -1, 2);
    panel->complexFigure->selectByUser(one);
    panel->simpleFigure->selectByUser(two);

    // Both shapes are first put where their placements say, since the motion is sought between the
    // placed bodies. The test repeats this on its own to get the motion the button should find.
    std::unique_ptr<POLYHEDRON> a(TransformPolyhedron(*one->placed->polyhedron, one->placed->placement));
    std::unique_ptr<POLYHEDRON> b(TransformPolyhedron(*two->placed->polyhedron, two->placed->placement));
    BASIS expected;
    ASSERT_EQ(AlignPolyhedra(*a, *b, expected), 0);

    EXPECT_EQ(press(panel->moveButton), "");
    const BASIS& moved = one->placed->placement;
    // The button stores the found motion with bit 0 of the flags set in addition, whatever the
    // alignment itself returned there.
    EXPECT_EQ(moved.flags, expected.flags | 1);
    EXPECT_NEAR(moved.scale, expected.scale, 1e-12);
    EXPECT_NEAR(abs(moved.shift - expected.shift), 0, 1e-9);
    // A quaternion and its negative describe the same turn, so the components can't be compared
    // one by one. For unit quaternions the absolute dot product is 1 exactly when the turns agree.
    const double dot = moved.spin.w * expected.spin.w + moved.spin.x * expected.spin.x +
        moved.spin.y * expected.spin.y + moved.spin.z * expected.spin.z;
    EXPECT_NEAR(std::fabs(dot), 1, 1e-12);
    // Moved, the box covers the other one.
    std::unique_ptr<POLYHEDRON> c(TransformPolyhedron(*one->placed->polyhedron, one->placed->placement));
    // A box fits onto itself in several ways, so vertex 0 of one need not land on vertex 0 of the
    // other. Each moved vertex therefore looks for its nearest partner instead of the one with its
    // own index.
    for (int i = 0; i < c->vertexCount; ++i) {
        double nearest = 1e9;
        for (int j = 0; j < b->vertexCount; ++j)
            nearest = std::min(nearest, abs(c->vertices[i] - b->vertices[j]));
        EXPECT_LT(nearest, 1e-6) << i;
    }

    // A cube has no principal axes: the placement stays.
    auto* cube = figure_panels::CubeFigure(1, 3, 0, 0);
    panel->complexFigure->selectByUser(cube);
    // With three equal sides no direction stands out, so the alignment reports a problem. The
    // shift of 3 and the zero flags below show that nothing was stored, not even the added flag
    // bit.
    EXPECT_EQ(press(panel->moveButton), "problem N 13 \n");
    EXPECT_EQ(cube->placed->placement.shift.x, 3);
    EXPECT_EQ(cube->placed->placement.flags, 0);
    delete cube;
    delete one;
    delete two;
}

TEST_F(Proba, RecordRoundTrips)
{
    PROBA_PANEL* panel = open();
    auto* one = figure_panels::CubeFigure(1);
    auto* two = figure_panels::CubeFigure(2);
    panel->complexFigure->selectByUser(one);
    panel->simpleFigure->selectByUser(two);
    // The three values differ, so fields read back in the wrong order would show, and as sums of
    // powers of two they compare exactly.
    panel->epsB->setValue(0.5);
    panel->epsE->setValue(0.75);
    panel->epsL->setValue(0.125);

    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    // The bytes are copied out before the stream is read, to serve as the reference for the second
    // write and as the source of the altered record.
    const std::string bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    EXPECT_NE(bytes.find("Prb1"), std::string::npos);

    auto* copy = new PROBA_PANEL;
    // The panel reads from the very stream it was written to, so the object table is already in
    // place; the separate stream further down has to be given it.
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_EQ(copy->complexFigure->getObject(), one);
    EXPECT_EQ(copy->simpleFigure->getObject(), two);
    EXPECT_EQ(copy->epsB->getValue(), 0.5);
    EXPECT_EQ(copy->epsE->getValue(), 0.75);
    EXPECT_EQ(copy->epsL->getValue(), 0.125);
    RefStream again;
    copy->write(again);
    // Equal bytes cover the whole record, including fields that have no check of their own above.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);

    // Another tag reads the same.
    std::string other = bytes;
    other.replace(other.find("Prb1"), 4, "Xyz9");
    RefStream tagged;
    tagged.objects = stream.objects;
    tagged.write(other.data(), static_cast<int>(other.size()));
    auto* third = new PROBA_PANEL;
    third->read(tagged);
    // The last number and a figure reference both come back, so the reading stayed in step after
    // the unknown tag.
    EXPECT_EQ(third->epsL->getValue(), 0.125);
    EXPECT_EQ(third->simpleFigure->getObject(), two);
    delete one;
    delete two;
}

}  // namespace proba_panel_test
