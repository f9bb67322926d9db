// The fragment panel's side extrusion and the fragment entry panel.
#include "CrystalPanelsSupport.h"

#include "document/Figures.h"
#include "document/Layer.h"
#include "ui/figures/FigureActions.h"
#include "ui/toolkit/Widgets.h"

#include <cmath>
#include <memory>

namespace fragment_panels_test {

using crystal_panels::CrystalFigure;
using figure_panels::CubeFigure;
using figure_panels::RefStream;

// The panel's field counts sides from 1, while the polyhedron counts them from 0.
constexpr int kTop = 2;  // the cube's side 1, at z = h

// A widget carries a disabled flag and no enabled one, hence the negation.
bool Enabled(const WIDGET* w)
{
    return !(w->flags & WIDGET_DISABLED);
}

class FragmentPanel : public crystal_panels::CrystalPanelTest {
protected:
    // Opens the panel the way a user does, through the menu, and expects exactly one of that type.
    // Without any it returns null, so callers assert the result before using it.
    template <class PANEL_TYPE>
    PANEL_TYPE* open(const char* item, int type)
    {
        ChooseFromOpenMenu(item, 400, 300);
        std::vector<OBJECT*> found = panels(type);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<PANEL_TYPE*>(found.back());
    }
    // Only fills the fields; the extrusion itself starts with a click on Make. Height comes before
    // width in the parameters.
    static void SetFields(FRAGMENT_PANEL_BASE* p, int side, double height, double width, double x, double y)
    {
        p->side->setValue(side);
        p->height->setValue(height);
        p->width->setValue(width);
        p->posX->setValue(x);
        p->posY->setValue(y);
    }
    // The new top face: vertices 8..11 of an extruded cube.
    static void ExpectTop(const POLYHEDRON& p, double half, double z)
    {
        // An extrusion appends its four vertices after the cube's 0 to 7. Absolute values make the
        // check independent of the order of the corners, but it holds only for a top centred on
        // the z axis.
        for (int i = 8; i < 12; ++i) {
            EXPECT_NEAR(half, std::fabs(p.vertices[i].x), 1e-12) << i;
            EXPECT_NEAR(half, std::fabs(p.vertices[i].y), 1e-12) << i;
            EXPECT_NEAR(z, p.vertices[i].z, 1e-12) << i;
        }
    }
};

TEST_F(FragmentPanel, MakeOnACubesTopAndBackRestoresItExactly)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    auto* p = open<POLYHEDRON_PANEL>("Fragment", POLYHEDRON_PANEL_TYPE);
    ASSERT_NE(nullptr, p);
    // The window is placed relative to the menu point (400, 300), 64 to the left and 8 up.
    EXPECT_EQ(400 - 64, p->getWindow()->left);
    EXPECT_EQ(300 - 8, p->getWindow()->top);
    EXPECT_EQ(136, p->getWindow()->width);
    EXPECT_EQ(228, p->getWindow()->height);
    EXPECT_STREQ("FRAGMENT", p->getTitle());
    ASSERT_EQ(cube.get(), p->fragment());
    EXPECT_FALSE(Enabled(p->back));
    // The coordinates are copied by value, since Make changes the model they come from.
    DEVORU before[8];
    for (int i = 0; i < 8; ++i)
        before[i] = cube->model->vertices[i];

    SetFields(p, kTop, 1.0, 0.5, 0, 0);
    p->make->click();
    const POLYHEDRON& made = *cube->model;
    // The new top adds 4 vertices, and 8 bones: its own 4 edges and 4 rising ones. It replaces the
    // old top and brings 4 walls, so the sides go from 6 to 10. 12 - 20 + 10 = 2 confirms a closed
    // body.
    EXPECT_EQ(12, made.vertexCount);
    EXPECT_EQ(20, made.boneCount);
    EXPECT_EQ(10, made.sideCount);
    // The cube reaches from -1 to 1, so height 1.0 lifts the top to z = 2, and width 0.5 scales
    // the half side of 1 to 0.5.
    ExpectTop(made, 0.5, 2.0);
    EXPECT_TRUE(Enabled(p->back));
    EXPECT_NEAR(CaratsFromVolume(made.volume(), 1.0), cube->placed->mass, 1e-12);
    EXPECT_NEAR(cube->placed->mass, p->mass->getValue(), 1e-3);

    p->back->click();
    // The model is fetched again, so the check holds whether Back changed the object or replaced
    // it.
    const POLYHEDRON& restored = *cube->model;
    EXPECT_EQ(8, restored.vertexCount);
    EXPECT_EQ(12, restored.boneCount);
    EXPECT_EQ(6, restored.sideCount);
    for (int i = 0; i < 8; ++i) {
        // Exact equality is intended: Back has to return the stored coordinates, and reversing the
        // extrusion by calculation could leave rounding errors.
        EXPECT_EQ(before[i].x, restored.vertices[i].x);
        EXPECT_EQ(before[i].y, restored.vertices[i].y);
        EXPECT_EQ(before[i].z, restored.vertices[i].z);
    }
    // No pending extrusion remains, which is also why Back is disabled again.
    EXPECT_EQ(nullptr, cube->pull);
    EXPECT_FALSE(Enabled(p->back));
}

// Width is held between 0.001 and 0.999 and height at 0.001 or more. In the first case height 0
// becomes 0.001, so the top lies at 1.001, and width 1.2 becomes 0.999. The third case is within
// the limits and passes unchanged, with its top at 1 + 2 = 3.
TEST_F(FragmentPanel, WidthAndHeightAreKeptInTheirLimitsAndSideIsCorrected)
{
    struct Case {
        double height, width;
        double half, z;
    } cases[] = {{0, 1.2, 0.999, 1.001}, {-3, 0, 0.001, 1.001}, {2, 0.25, 0.25, 3.0}};
    for (const Case& c : cases) {
        std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
        POLYHEDRON_PANEL* p = OpenFragmentPanel(cube.get(), 300, 300);
        SetFields(p, kTop, c.height, c.width, 0, 0);
        p->height->value = c.height;  // below the field's range, as a stored value would be
        p->make->click();
        ASSERT_EQ(12, cube->model->vertexCount);
        ExpectTop(*cube->model, c.half, c.z);
        // The panel refers to the cube, so it is destroyed before the cube goes at the end of the
        // pass.
        PANEL::destroy(p);
    }
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYHEDRON_PANEL* p = OpenFragmentPanel(cube.get(), 300, 300);
    p->side->setValue(99);
    // 99 is cut to the cube's last side, 6, and 0 is raised to 1. The corrected number is also
    // written back into the field.
    EXPECT_EQ(6, p->correctedSide());
    EXPECT_EQ(6, p->side->getValue());
    p->side->setValue(0);
    EXPECT_EQ(1, p->correctedSide());
}

TEST_F(FragmentPanel, ALiveUpdateMovesTheTopAndKeepsTheSideOfTheMake)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYHEDRON_PANEL* p = OpenFragmentPanel(cube.get(), 300, 300);
    SetFields(p, kTop, 1.0, 0.5, 0, 0);
    p->make->click();
    const double made = cube->placed->mass;
    // Typing alone updates the figure, without another click on Make: the top moves from 2 to 1 +
    // 2 = 3.
    Type(p->height, "2");
    ExpectTop(*cube->model, 0.5, 3.0);
    EXPECT_GT(cube->placed->mass, made);
    EXPECT_NEAR(cube->placed->mass, p->mass->getValue(), 1e-3);
    // Another side in the field: the extrusion stays on the Make's side.
    p->side->setValue(7);
    Type(p->width, "0.25");
    // Still 12 vertices: the update redoes the extrusion from the original cube. Stacking a second
    // one on top would give 16.
    EXPECT_EQ(12, cube->model->vertexCount);
    ExpectTop(*cube->model, 0.25, 3.0);
}

// The buttons do not count up or down by one. From 2 both of them lead to 1, the field number of
// the side whose normal points down.
TEST_F(FragmentPanel, SteppingFindsTheSideFacingDownOrKeepsSide)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYHEDRON_PANEL* p = OpenFragmentPanel(cube.get(), 300, 300);
    p->side->setValue(kTop);
    p->up->click();
    EXPECT_EQ(1, p->side->getValue());  // side 0 faces -z
    p->side->setValue(kTop);
    p->down->click();
    EXPECT_EQ(1, p->side->getValue());
    // Turned 45 degrees about x: no side faces straight down.
    cube->placed->placement.spin.setAxisAngle(DEVORU(1, 0, 0), M_PI / 4);
    p->side->setValue(4);
    p->up->click();
    EXPECT_EQ(4, p->side->getValue());
}

TEST_F(FragmentPanel, TheSideSwatchColoursSideSAndTheRestTakeTheAllFacesColour)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYHEDRON_PANEL* p = OpenFragmentPanel(cube.get(), 300, 300);
    // Side 4 gets a colour of its own first, to show that the swatch overwrites it with the colour
    // for all faces.
    cube->placed->setSideColour(4, 99);
    p->side->setValue(3);
    p->allColour->setColor(200);
    p->sideColour->setColor(220);
    // The callback is run by hand with its own argument. It applies both swatches: field value 3
    // means index 2, which takes 220, and the other five sides take 200.
    p->sideColour->callback(p->sideColour->argument);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i == 2 ? 220 : 200, cube->placed->sideColour(i)) << i;
    p->allColour->setColor(190);
    // The swatch for all faces spares no side, not even the one coloured separately before.
    p->allColour->callback(p->allColour->argument);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(190, cube->placed->sideColour(i)) << i;
}

TEST_F(FragmentPanel, TheRecordRoundTripsWithItsFigureAndStep)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYHEDRON_PANEL* p = OpenFragmentPanel(cube.get(), 300, 300);
    // The offset 0.1 and the step 0.01 are values that the copy can only get from the record.
    SetFields(p, kTop, 1.0, 0.5, 0.1, 0);
    p->make->click();
    p->step->setNumber(0.01);
    RefStream stream;
    // The announced size has to match the bytes written.
    const int size = p->getSize(stream);
    p->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = new POLYHEDRON_PANEL;
    copy->read(stream);
    // The copy is checked after awake(), which follows read(); it must then point to the same cube
    // and not to a duplicate.
    copy->awake();
    EXPECT_EQ(cube.get(), copy->fragment());
    EXPECT_NEAR(0.01, copy->step->getNumber(), 1e-12);
    // The pending extrusion's values come back into the fields.
    EXPECT_EQ(kTop, copy->side->getValue());
    EXPECT_NEAR(0.1, copy->posX->getValue(), 1e-12);
    EXPECT_TRUE(Enabled(copy->back));
    PANEL::destroy(copy);
}

TEST_F(FragmentPanel, ACrystalChosenInTheEntryPanelBecomesANewFragment)
{
    std::unique_ptr<OCTAHEDRON_ENTRY> crystal(CrystalFigure(5.0));
    crystal->placed->placement.shift = DEVORU(1, 2, 3);
    // The count is taken before the choice, to compare both the new fragment and the untouched
    // crystal with it.
    const int vertices = crystal->model->vertexCount;
    auto* p = open<POLYHEDRON_ENTRY_PANEL>("Fragment entry", POLYHEDRON_ENTRY_PANEL_TYPE);
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(144, p->getWindow()->width);
    EXPECT_EQ(256, p->getWindow()->height);
    EXPECT_STREQ("Fragment", p->getTitle());
    // Choosing a figure that is not a fragment makes a new fragment from its shape and selects
    // that instead.
    p->combo->selectByUser(crystal.get(), 0);
    // The new fragment is owned by the test from here on and deleted at its end, after the panel
    // has been destroyed.
    std::unique_ptr<POLYHEDRON_ENTRY> made(p->fragment());
    ASSERT_NE(nullptr, made);
    // rfind() from position 0 succeeds only at the very start, so this tests for a prefix; the
    // rest of the name is left open.
    EXPECT_EQ(0, std::string(made->getName()).rfind("Fragment ", 0));
    EXPECT_EQ(vertices, made->model->vertexCount);
    EXPECT_NEAR(2.0, made->placed->placement.shift.y, 1e-12);
    EXPECT_EQ(made.get(), p->combo->getObject());
    // The crystal must not stay in the history, where only the fragment made from it belongs.
    for (OBJECT* o : p->combo->history())
        EXPECT_NE(crystal.get(), o);
    EXPECT_EQ(vertices, crystal->model->vertexCount);
    EXPECT_NEAR(5.0, crystal->model->faceDistances()[3], 1e-12);
    PANEL::destroy(p);
}

TEST_F(FragmentPanel, TheEntryPanelMakesThroughTheFragmentAndRefillsAfterOutsideEdits)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    POLYHEDRON_ENTRY_PANEL* p = OpenFragmentEntryPanel(cube.get(), 300, 300);
    ASSERT_EQ(cube.get(), p->fragment());
    EXPECT_FALSE(Enabled(p->back));
    // Cutting needs a layer, and none has been chosen yet.
    EXPECT_FALSE(Enabled(p->cutButton));
    int normal = 0, pressed = 0;
    p->toggle->getColors(&normal, &pressed);
    EXPECT_EQ(184, normal);  // no layer chosen
    EXPECT_EQ(184, pressed);
    SetFields(p, kTop, 3.0, 0.5, 0, 0);
    p->make->click();
    EXPECT_EQ(12, cube->model->vertexCount);
    EXPECT_TRUE(Enabled(p->back));
    p->back->click();
    EXPECT_EQ(8, cube->model->vertexCount);
    EXPECT_FALSE(Enabled(p->back));
    // A pull made elsewhere refills the panel: Back, Side and the values.
    ASSERT_EQ(1, PullFragmentSide(cube.get(), 0.25, 0, 0.5, 3.0, 1));
    EXPECT_TRUE(Enabled(p->back));
    EXPECT_EQ(kTop, p->side->getValue());
    EXPECT_NEAR(0.25, p->posX->getValue(), 1e-12);
    EXPECT_NEAR(cube->placed->mass, p->mass->getValue(), 1e-3);
}

// The cube is 2 high on a base of area 4. The second plane leaves z from 0.25 to 1, a volume of 4
// * 0.75 = 3; the first leaves z from -1 to 0, a volume of 4.
TEST_F(FragmentPanel, CutUsesTheSecondPlaneUnlessTheToggleIsPressed)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    std::unique_ptr<OBJECT_LAYER> owned(new OBJECT_LAYER(cube.get()));
    OBJECT_LAYER* layer = owned.get();
    layer->plane1 = PLANE(DEVORU(0, 0, 1), 0);       // keeps z <= 0
    layer->plane2 = PLANE(DEVORU(0, 0, -1), 0.25);   // keeps z >= 0.25
    layer->colour1 = 200;
    layer->colour2 = 201;
    POLYHEDRON_ENTRY_PANEL* p = OpenFragmentEntryPanel(cube.get(), 300, 300);
    p->layers->selectByUser(layer, 0);
    EXPECT_TRUE(Enabled(p->cutButton));
    int normal = 0, pressed = 0;
    // The toggle shows the layer's two colours, the first when released and the second when
    // pressed.
    p->toggle->getColors(&normal, &pressed);
    EXPECT_EQ(200, normal);
    EXPECT_EQ(201, pressed);
    p->cutButton->click();
    EXPECT_NEAR(4 * 0.75, cube->model->volume(), 1e-9);
    EXPECT_TRUE(Enabled(p->back));
    // The first cut has to be undone before the next one. What it left lies above z = 0.25, and
    // the first plane would remove that completely.
    p->back->click();
    p->toggle->click();
    ASSERT_TRUE(p->toggle->isChecked());
    p->cutButton->click();
    EXPECT_NEAR(4 * 1.0, cube->model->volume(), 1e-9);
    // The mass must follow the cut volume and not stay at the whole cube's.
    EXPECT_NEAR(cube->placed->mass, CaratsFromVolume(4.0, 1.0), 1e-9);
}

TEST_F(FragmentPanel, TheEntryRecordRoundTripsItsFragmentAndBothHistories)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    std::unique_ptr<POLYHEDRON_ENTRY> other(CubeFigure(2.0));
    POLYHEDRON_ENTRY_PANEL* p = OpenFragmentEntryPanel(other.get(), 300, 300);
    // The panel opens on one figure and then switches to another, so the record has to carry the
    // current fragment, not the first one.
    p->combo->selectByUser(cube.get(), 0);
    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = new POLYHEDRON_ENTRY_PANEL;
    copy->read(stream);
    // The read must end exactly at the record's end, or whatever follows it in a stream would be
    // misread.
    EXPECT_EQ(stream.size(), stream.readPosition());
    copy->awake();
    EXPECT_EQ(cube.get(), copy->fragment());
    EXPECT_EQ(p->combo->history(), copy->combo->history());
    PANEL::destroy(copy);

    // Without a fragment: none linked after the read.
    POLYHEDRON_ENTRY_PANEL* empty = OpenFragmentEntryPanel(nullptr, 300, 300);
    RefStream none;
    empty->write(none);
    auto* read = new POLYHEDRON_ENTRY_PANEL;
    read->read(none);
    read->awake();
    EXPECT_EQ(nullptr, read->fragment());
    PANEL::destroy(read);
}

}  // namespace fragment_panels_test
