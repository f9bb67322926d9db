// Figure menu actions: duplicates with their layers and defects, the
// standard crystal, side pulls of fragments and the side facing down.

#include "../../document/FigureTestSupport.h"
#include "ui/crystal/CrystalPanels.h"
#include "document/Octahedron.h"
#include "document/Figures.h"
#include "document/GroupDefect.h"
#include "document/Layer.h"
#include "LoopTestSupport.h"
#include "ui/figures/FigureActions.h"
#include "ui/desktop/UndoHistories.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace figtest;

namespace figure_actions_test {

// Exercises the figure menu's actions directly on entries built from small cubes, octahedra and a
// brilliant, and checks the geometry, placement and mass they leave. Cutting, replacing and
// pulling a fragment share one mechanism: the old polyhedron is kept in the fragment's pull, and
// CancelSidePull puts it back. Most expected values follow from a cube of half size 1, with volume
// 8, side area 4, side 0 at the bottom and side 1 on top. Refused actions answer 0, or -1 for a
// side index. The undo and redo histories are global, so the fixture empties them after each test.
template <class T>
int CountChildren(OBJECT* owner)
{
    int n = 0;
    for (OBJECT* d : Dependants(owner))
        if (dynamic_cast<T*>(d))
            ++n;
    return n;
}

class FigureActions : public FigureFixture {
protected:
    void SetUp() override
    {
        FigureFixture::SetUp();
        SetEngineMainThread();
    }
    void TearDown() override
    {
        // The loop gets its turns before the histories are cleared. Entries left behind would
        // upset the exact counts another test expects.
        runner.run(1000);
        ClearUndoHistory();
        ClearRedoHistory();
        FigureFixture::TearDown();
    }
    loop_test::TurnRunner runner;
};

}  // namespace figure_actions_test

using namespace figure_actions_test;

// ---- Duplicates -----------------------------------------------------------------------

TEST_F(FigureActions, DuplicatesCopyGeometryPlacementNameLayersAndDefects)
{
    const double d[8] = {1, 1.1, 0.9, 1, 1.05, 1, 0.95, 1};
    // One figure of each kind, since the copy must have the same type and its own geometry.
    FIGURE_ENTRY* figures[3] = {new DIAMOND_ENTRY(MakeDefaultBrilliantModel()), new OCTAHEDRON_ENTRY(new OCTAHEDRON(d)),
                                new POLYHEDRON_ENTRY(MakeCube(0.5))};
    for (FIGURE_ENTRY* figure : figures) {
        figure->setName("Source");
        figure->placed->placement = BASIS(SPIN(DEVORU(0, 1, 0), 0.2), DEVORU(1, 2, 3), 1.0, 3);
        auto* layer = new OBJECT_LAYER(figure);
        // Marks one of the two layers, so that copying is told apart from making two fresh layers.
        layer->plane1.d = -0.05;
        new OBJECT_LAYER(figure, 0.2);
        new GROUP_DEFECT(figure);

        FIGURE_ENTRY* copy = DuplicateFigure(figure);
        ASSERT_NE(copy, nullptr) << figure->getTypeName();
        EXPECT_NE(copy, figure);
        EXPECT_EQ(copy->getType(), figure->getType());
        EXPECT_STREQ(copy->getName(), "Source");
        EXPECT_EQ(copy->placed->placement.shift.y, 2.0) << figure->getTypeName();
        // Equal vertex counts but different objects: a shared polyhedron would let an edit of the
        // copy change the source.
        EXPECT_NE(copy->placed->polyhedron, figure->placed->polyhedron);
        EXPECT_EQ(copy->placed->polyhedron->vertexCount, figure->placed->polyhedron->vertexCount);
        EXPECT_EQ(CountChildren<OBJECT_LAYER>(copy), 2) << figure->getTypeName();
        EXPECT_EQ(CountChildren<GROUP_DEFECT>(copy), 1) << figure->getTypeName();
        bool planeKept = false;
        for (OBJECT* child : Dependants(copy))
            if (IsLayer(child) && static_cast<OBJECT_LAYER*>(child)->plane1.d == -0.05)
                planeKept = true;
        EXPECT_TRUE(planeKept) << figure->getTypeName();
        // The source keeps its own children.
        EXPECT_EQ(CountChildren<OBJECT_LAYER>(figure), 2);
    }
}

TEST_F(FigureActions, TheStandardCrystalIsAnOctahedronOfThreesTurnedAnEighthAboutZ)
{
    FIGURE_ENTRY* crystal = MakeCrystal8();
    // An assertion rather than an expectation, because the cast below relies on the type.
    ASSERT_EQ(crystal->getType(), OCTAHEDRON_ENTRY_TYPE);
    const OCTAHEDRON* model = static_cast<OCTAHEDRON_ENTRY*>(crystal)->model;
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(model->faceDistances()[k], 3.0);
    // An eighth of a turn takes (1, 0, 0) to (cos 45, sin 45, 0), about (0.707, 0.707, 0).
    const DEVORU x = crystal->placed->placement(DEVORU(1, 0, 0));
    EXPECT_NEAR(x.x, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(x.y, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(x.z, 0, 1e-12);
}

TEST_F(FigureActions, ResetBasisBringsTheFigureBackToTheIdentity)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube());
    figure->placed->placement = BASIS(SPIN(DEVORU(1, 1, 0), 0.7), DEVORU(3, -2, 1), 1.5, 7);
    ResetFigureBasis(figure);
    const DEVORU p = figure->placed->placement(DEVORU(1, 2, 3));
    EXPECT_NEAR(p.x, 1, 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    EXPECT_NEAR(p.z, 3, 1e-12);
    // The mass must follow the basis: at the former scale of 1.5 the volume would be 8 * 3.375 =
    // 27, not 8.
    EXPECT_NEAR(figure->placed->mass, CaratsFromVolume(8, 1), 1e-12);
}

// ---- Fragment geometry ---------------------------------------------------------------------

TEST_F(FigureActions, ACutByAnotherFiguresLayerTakesThePlaneThroughBothPlacements)
{
    // The layer's figure stands 0.5 higher: its plane z = 0 is the
    // fragment's z = 0.5.
    auto* other = new POLYHEDRON_ENTRY(MakeCube());
    other->placed->placement.shift = DEVORU(0, 0, 0.5);
    auto* layer = new OBJECT_LAYER(other);
    layer->plane1 = PLANE(DEVORU(0, 0, 1), 0);
    // A cut keeps the points where normal * p + d is not positive. Here -z + 0.25 <= 0 gives z >=
    // 0.25 in the layer's figure, which is 0.75 in the fragment.
    layer->plane2 = PLANE(DEVORU(0, 0, -1), 0.25);
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube());
    POLYHEDRON* cube = fragment->model;
    ASSERT_EQ(CutFragmentByLayer(fragment, layer, 0), 1);
    // From z = -1 to 0.5 the height is 1.5 over an area of 4.
    EXPECT_NEAR(fragment->model->volume(), 4 * 1.5, 1e-9);
    EXPECT_EQ(fragment->pull->savedPolyhedron, cube);
    // Plane 2 keeps z >= 0.75 of the fragment.
    ASSERT_EQ(CutFragmentByLayer(fragment, layer, 1), 0) << "nothing of the cut part lies there";
    // The first cut left nothing above z = 0.5, so plane 2 can only cut once the whole cube is
    // back; it then keeps the slab from 0.75 to 1.
    ASSERT_EQ(CancelSidePull(fragment), 1);
    ASSERT_EQ(CutFragmentByLayer(fragment, layer, 1), 1);
    EXPECT_NEAR(fragment->model->volume(), 4 * 0.25, 1e-9);
}

TEST_F(FigureActions, ReplacingGeometryKeepsTheOldForCancelOrMakesANewFragment)
{
    // The vector is a temporary that ends with this statement, so the octahedron has to read the
    // eight distances while it is being constructed.
    auto* source = new OCTAHEDRON_ENTRY(new OCTAHEDRON(std::vector<double>(8, 1.0).data()));
    source->placed->placement.shift = DEVORU(4, 0, 0);
    source->placed->defaultColour = 12;
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube());
    POLYHEDRON* cube = fragment->model;
    ASSERT_EQ(ReplaceFragmentGeometry(fragment, source), fragment);
    EXPECT_EQ(fragment->model->vertexCount, source->model->vertexCount);
    EXPECT_NE(fragment->model, source->model);
    EXPECT_EQ(fragment->placed->placement.shift.x, 4.0);
    // Side -1 says that the geometry was replaced, not pulled from a side. There is a saved
    // polyhedron to cancel to but nothing to adjust, hence the 0 below.
    EXPECT_EQ(fragment->pull->side, -1);
    EXPECT_EQ(AdjustSidePull(fragment, 0, 0, 1, 1), 0);
    ASSERT_EQ(CancelSidePull(fragment), 1);
    EXPECT_EQ(fragment->model, cube);
    // Cancelling brings back the placement too, not just the polyhedron.
    EXPECT_EQ(fragment->placed->placement.shift.x, 0.0);

    // An object that is not a fragment cannot take the geometry, so a new fragment is made with
    // the source's colour and placement.
    OBJECT plain;
    POLYHEDRON_ENTRY* made = ReplaceFragmentGeometry(&plain, source);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, fragment);
    EXPECT_EQ(made->placed->defaultColour, 12);
    EXPECT_EQ(made->placed->placement.shift.x, 4.0);
}

// ---- Side pulls -------------------------------------------------------------------------

TEST_F(FigureActions, PullingACubeSideMakesAPrismCancelRestoresTheCube)
{
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube(1.0));
    POLYHEDRON* cube = fragment->model;
    // Offset -1 of the top side + 1.5: the top rises by 0.5, same size.
    ASSERT_EQ(PullFragmentSide(fragment, 0, 0, 1.0, 1.5, 1), 1);
    const POLYHEDRON& pulled = *fragment->model;
    // The pull adds 4 vertices to 8, and 4 uprights and 4 cap edges to 12 bones. The cap takes the
    // place of the old top and 4 walls join the 6 sides, giving 10.
    EXPECT_EQ(pulled.vertexCount, 12);
    EXPECT_EQ(pulled.boneCount, 20);
    EXPECT_EQ(pulled.sideCount, 10);
    EXPECT_NEAR(pulled.volume(), 8 + 4 * 0.5, 1e-9);
    EXPECT_NEAR(fragment->placed->mass, CaratsFromVolume(10, 1), 1e-12);
    // The new vertices are appended after the cube's own eight.
    for (int i = 8; i < 12; ++i)
        EXPECT_NEAR(pulled.vertices[i].z, 1.5, 1e-12) << i;
    ASSERT_NE(fragment->pull, nullptr);
    EXPECT_EQ(fragment->pull->side, 1);
    EXPECT_EQ(fragment->pull->savedPolyhedron, cube);

    // Half the size, shifted along the side.
    ASSERT_EQ(AdjustSidePull(fragment, 0, 0, 0.5, 1.5), 1);
    // A truncated pyramid of height 0.5 between areas 4 and 1 adds 0.5 * (4 + 1 + sqrt(4 * 1)) /
    // 3. It stands on the original cube of volume 8, so adjusting starts from the saved polyhedron
    // and does not pile up on the last pull.
    EXPECT_NEAR(fragment->model->volume(), 8 + 0.5 * (4 + 1 + 2) / 3, 1e-9);
    EXPECT_EQ(fragment->pull->p3, 0.5);

    ASSERT_EQ(CancelSidePull(fragment), 1);
    EXPECT_EQ(fragment->model, cube);
    EXPECT_EQ(fragment->placed->polyhedron, cube);
    EXPECT_EQ(fragment->model->vertexCount, 8);
    EXPECT_EQ(fragment->pull, nullptr);
    EXPECT_NEAR(fragment->placed->mass, CaratsFromVolume(8, 1), 1e-12);
    // The first cancel removed the pull, so a second has nothing to restore.
    EXPECT_EQ(CancelSidePull(fragment), 0);
}

TEST_F(FigureActions, ASideIndexOutOfRangeUsesTheNearestSide)
{
    // Valid sides are 0 to 5; 6 is the first index past the end.
    for (const auto& [asked, used] : {std::pair{99, 5}, std::pair{-3, 0}, std::pair{6, 5}}) {
        auto* fragment = new POLYHEDRON_ENTRY(MakeCube(1.0));
        ASSERT_EQ(PullFragmentSide(fragment, 0, 0, 1.0, 1.5, asked), 1) << asked;
        EXPECT_EQ(fragment->pull->side, used) << asked;
        EXPECT_EQ(fragment->model->sideCount, 10) << asked;
    }
}

TEST_F(FigureActions, AdjustingWithoutAPullAnswersZeroAndChangesNothing)
{
    auto* fragment = new POLYHEDRON_ENTRY(MakeCube(1.0));
    POLYHEDRON* cube = fragment->model;
    EXPECT_EQ(AdjustSidePull(fragment, 0.1, 0.2, 0.3, 0.4), 0);
    EXPECT_EQ(fragment->model, cube);
    EXPECT_EQ(fragment->pull, nullptr);
    // A pull record alone is not enough: with side -1 the adjustment is still refused, and its
    // parameters are not stored.
    fragment->pull = new FRAGMENT_PULL();  // side -1
    EXPECT_EQ(AdjustSidePull(fragment, 0.1, 0.2, 0.3, 0.4), 0);
    EXPECT_EQ(fragment->pull->p1, 0.0);
}

TEST_F(FigureActions, APullPastTheCountLimitIsRefusedWithAMessage)
{
    static const uint16_t loops[] = {0, 3, 2, 1, 0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2,
                                     0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    // Two vertices short of the limit, while pulling a four-cornered side needs four more.
    auto* big = new POLYHEDRON(loops, POLYHEDRON_COUNT_LIMIT - 2, 12, 6);
    std::unique_ptr<POLYHEDRON> cube(MakeCube(1.0));
    // Only vertices 0 to 7 occur in the loops, so the rest need no coordinates.
    for (int i = 0; i < 8; ++i)
        big->vertices[i] = cube->vertices[i];
    // The planes are derived from the vertices, so this has to follow the copying.
    big->computeSidePlanes();
    auto* fragment = new POLYHEDRON_ENTRY(big);
    // Emptied so that the message searched for below can only come from this call.
    gPrinted.clear();
    EXPECT_EQ(PullFragmentSide(fragment, 0, 0, 1.0, 1.5, 1), 0);
    EXPECT_EQ(fragment->model, big);
    EXPECT_EQ(fragment->pull, nullptr);
    EXPECT_NE(gPrinted.find("cannot be pulled"), std::string::npos) << gPrinted;
}

// ---- The side facing down ------------------------------------------------------------------

TEST_F(FigureActions, TheSideFacingDownFollowsThePlacement)
{
    struct Case {
        const char* name;
        SPIN turn;
        int side;
    };
    const Case cases[] = {
        {"as built: the bottom", SPIN(DEVORU(1, 0, 0), 0), 0},
        {"upside down: the top", SPIN(DEVORU(1, 0, 0), M_PI), 1},
        {"an eighth about x: none faces down squarely", SPIN(DEVORU(1, 0, 0), M_PI / 4), -1},
    };
    for (const Case& c : cases) {
        auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
        figure->placed->placement.spin = c.turn;
        // At an eighth of a turn two sides slant down at 45 degrees, and neither counts as facing
        // down.
        EXPECT_EQ(FacingSideIndex(figure), c.side) << c.name;
    }
    // Without a bottom side every side faces away.
    static const uint16_t open[] = {0, 4, 5, 6, 7, 4, 0, 1, 5, 4, 0, 2, 3, 7, 6, 2, 0, 4, 7, 3, 0, 1, 2, 6, 5, 1, 0xFFFF};
    auto* shell = new POLYHEDRON(open);
    std::unique_ptr<POLYHEDRON> cube(MakeCube(1.0));
    for (int i = 0; i < 8; ++i)
        shell->vertices[i] = cube->vertices[i];
    auto* figure = new POLYHEDRON_ENTRY(shell);
    EXPECT_EQ(FacingSideIndex(figure), -1);
}

// ---- Depth and support ---------------------------------------------------------------------

TEST_F(FigureActions, DepthBelowAPlaneIsTheFarthestVertexInWorldUnits)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
    figure->placed->placement = BASIS(SPIN(DEVORU(0, 0, 1), 0.3), DEVORU(0, 0, 3), 2.0, 7);
    // Scale 2 and shift 3 place the cube between z = 1 and z = 5, and the turn about z does not
    // alter that. The depth is the largest normal * p + d: 5 for the upward plane, and 4 - 1 = 3
    // for the downward one, where the lowest vertex counts.
    EXPECT_NEAR(FigureDepthBelowPlane(figure, PLANE(DEVORU(0, 0, 1), 0)), 5.0, 1e-12);
    EXPECT_NEAR(FigureDepthBelowPlane(figure, PLANE(DEVORU(0, 0, -1), 4)), 4 - 1, 1e-12);
}

TEST_F(FigureActions, AFragmentRestsOnItsLowestDownwardSide)
{
    struct Case {
        const char* name;
        SPIN turn;
        int found;
        double offset;  // along the frame's downward direction
    };
    // The lowest vertex lies 1 along the downward direction on a flat side and sqrt(2) on an edge.
    // The offset is that distance negated plus 0.001, which sets the plane 0.001 inside the
    // fragment.
    const Case cases[] = {
        {"on its bottom", SPIN(DEVORU(1, 0, 0), 0), 1, 0.001 - 1},
        {"turned over: on its top", SPIN(DEVORU(1, 0, 0), M_PI), 1, 0.001 - 1},
        {"on an edge: no side", SPIN(DEVORU(1, 0, 0), M_PI / 4), 0, 0.001 - std::sqrt(2.0)},
    };
    for (const Case& c : cases) {
        auto* fragment = new POLYHEDRON_ENTRY(MakeCube(1.0));
        fragment->placed->placement.spin = c.turn;
        PLANE plane(DEVORU(0, 0, 0), 0);
        EXPECT_EQ(SupportPlaneUnderFragment(plane, fragment, 1e-6), c.found) << c.name;
        // The plane is filled in even when no side is found, so the result 0 does not mean that it
        // was left alone.
        EXPECT_NEAR(plane.d, c.offset, 1e-9) << c.name;
        // The plane is in the fragment's own frame, so the inverse turn is applied to the world's
        // downward direction.
        const DEVORU down = (~c.turn)(DEVORU(0, 0, -1));
        EXPECT_NEAR(plane.normal.z, down.z, 1e-12) << c.name;
    }
}

TEST_F(FigureActions, PlanarityCheckNamesEveryVertexOffItsSide)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
    EXPECT_EQ(CheckSidePlanarity(figure), 0);
    // All three coordinates move, because a shift along x alone would leave the vertex on the
    // planes y = 1 and z = 1.
    figure->model->vertices[6] = DEVORU(1.25, 1.25, 1.25);  // on sides 1, 3 and 5
    gPrinted.clear();
    // The answer counts pairs of vertex and side: one displaced corner shared by three sides gives
    // 3.
    EXPECT_EQ(CheckSidePlanarity(figure), 3);
    EXPECT_NE(gPrinted.find("6'th point in side 1\n"), std::string::npos) << gPrinted;
    EXPECT_NE(gPrinted.find("6'th point in side 5\n"), std::string::npos) << gPrinted;
}

// ---- Undoable edits ------------------------------------------------------------------------

TEST_F(FigureActions, SideColourAndPositionChangesUndoAndRedo)
{
    auto* figure = new POLYHEDRON_ENTRY(MakeCube(1.0));
    figure->placed->defaultColour = 50;
    ASSERT_EQ(SetFigureSideColourUndoable(figure, 2, 201), 1);
    EXPECT_EQ(figure->placed->sideColour(2), 201);
    const BASIS shift(SPIN(DEVORU(0, 0, 1), 0.5), DEVORU(1, 0, 0), 1.0, 3);
    ASSERT_EQ(SetFigurePositionUndoable(figure, shift), 1);
    EXPECT_NEAR(figure->placed->placement.shift.x, 1.0, 1e-12);
    UNDO_ENTRY entry{};
    int cursor = 0;
    // Peeking removes nothing; the cursor steps from the newest entry to the older one.
    ASSERT_EQ(GetUndoHistory()->peek(entry, cursor), 1);
    EXPECT_STREQ(entry.text, "Figure position");
    ASSERT_EQ(GetUndoHistory()->peek(entry, cursor), 1);
    EXPECT_STREQ(entry.text, "Change figure side color");

    GetUndoHistory()->undoLast();
    const DEVORU back = figure->placed->placement(DEVORU(1, 2, 3));
    EXPECT_NEAR(back.x, 1, 1e-12);
    EXPECT_NEAR(back.y, 2, 1e-12);
    GetUndoHistory()->undoLast();
    // The side had no colour of its own before the edit, so undoing brings back the default of 50.
    EXPECT_EQ(figure->placed->sideColour(2), 50);
    EXPECT_EQ(GetRedoHistory()->count(), 2);
    // On the redo history undoLast repeats the edit undone most recently. That is the colour, so
    // the position change is the one entry left.
    GetRedoHistory()->undoLast();
    EXPECT_EQ(figure->placed->sideColour(2), 201);

    // A cube's sides end at 5, so index 6 is refused.
    EXPECT_EQ(SetFigureSideColourUndoable(figure, 6, 1), 0);
    EXPECT_EQ(GetRedoHistory()->count(), 1) << "a refused change keeps the redo history";
    // An accepted new edit empties the redo history, as the remaining entry belonged to a state
    // that has now been left.
    ASSERT_EQ(SetFigureSideColourUndoable(figure, 0, 7), 1);
    EXPECT_EQ(GetRedoHistory()->count(), 0);
}
