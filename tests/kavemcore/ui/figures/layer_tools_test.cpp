// Layer commands of the context menus, masses, the undoable position and
// the instrument layer.

#include "../../document/FigureTestSupport.h"
#include "LoopTestSupport.h"
#include "ui/crystal/CrystalPanels.h"
#include "crystal/UndoHistory.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "ui/figures/LayerTools.h"
#include "Geometry/polyhedron/PlaneSection.h"
#include "mainlib/Events.h"
#include "ui/desktop/ProjectState.h"
#include "ui/figures/StateUpdates.h"
#include "ui/desktop/UndoHistories.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace figtest;

namespace layer_tools_test {

// Runs layer commands on a cube cut across z and compares planes, volumes and masses with numbers
// worked out by hand. Commands that make pieces and state updates are queued, so tests turn the
// runner before looking at results, while Revert and the undoable position act at once. Pieces are
// found by walking FiguresRoot and leaving out the stone. A plane is a normal and an offset d,
// with its points at normal * p + d = 0. The undo and redo histories are shared between tests and
// emptied after each one.
std::vector<POLYHEDRON_ENTRY*> Fragments()
{
    std::vector<POLYHEDRON_ENTRY*> out;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (IsPolyhedronEntry(l->target()))
            out.push_back(static_cast<POLYHEDRON_ENTRY*>(l->target()));
    return out;
}

// Compares without tolerance, for planes that must be copied or negated but not recalculated.
// EXPECT lets one failure report all four numbers, and the label names the step.
void ExpectSamePlane(const PLANE& a, const PLANE& b, const char* what)
{
    EXPECT_EQ(a.normal.x, b.normal.x) << what;
    EXPECT_EQ(a.normal.y, b.normal.y) << what;
    EXPECT_EQ(a.normal.z, b.normal.z) << what;
    EXPECT_EQ(a.d, b.d) << what;
}

// A cube of half-size 1 named "Stone" with a layer across z.
class LayerTools : public FigureFixture {
protected:
    void SetUp() override
    {
        FigureFixture::SetUp();
        SetEngineMainThread();
        runner.run(1000);
        stone = new POLYHEDRON_ENTRY(MakeCube(1.0));
        stone->setName("Stone");
        layer = new OBJECT_LAYER(stone);
        // Plane 1 lies at z = 0.5 and plane 2 at z = -0.2. With a 2 by 2 section the cube splits
        // into volumes of 2.0 above, 2.8 between and 3.2 below, the numbers used throughout these
        // tests.
        setPlanes(PLANE(DEVORU(0, 0, 1), -0.5), PLANE(DEVORU(0, 0, 1), 0.2));
    }
    void TearDown() override
    {
        // Lets work still queued by the test run while its objects exist, before the histories and
        // figures go.
        runner.run(1000);
        ClearUndoHistory();
        ClearRedoHistory();
        FigureFixture::TearDown();
    }
    void setPlanes(const PLANE& p1, const PLANE& p2)
    {
        layer->plane1 = p1;
        layer->plane2 = p2;
        // The planes are written directly, so what is derived from them, such as the thickness,
        // has to be brought up to date here.
        layer->update();
    }
    // The fragments made from the stone, which is left out.
    std::vector<POLYHEDRON_ENTRY*> pieces()
    {
        std::vector<POLYHEDRON_ENTRY*> out;
        for (POLYHEDRON_ENTRY* f : Fragments())
            if (f != stone)
                out.push_back(f);
        return out;
    }

    loop_test::TurnRunner runner;
    POLYHEDRON_ENTRY* stone = nullptr;
    OBJECT_LAYER* layer = nullptr;
};

// What the views would see at the refresh between the two passes of a
// deferred batch.
struct Seen {
    // The flag and tag start at -1, a value that would remain if the refresh listener were not
    // called.
    FIGURE_ENTRY* figure = nullptr;
    OBJECT_LAYER* layer = nullptr;
    int figureFlags = -1;
    int sectionTag = -1;
    int changed = 0;
};

void OnRefresh(void* key, void*)
{
    // The key is the address given to AddEventListener, which is how a plain function gets at the
    // test's record.
    auto* seen = static_cast<Seen*>(key);
    seen->figureFlags = seen->figure->placed->placement.flags;
    seen->sectionTag = seen->layer->section1->tag();
}

void OnChanged(void* key, void* object)
{
    auto* seen = static_cast<Seen*>(key);
    // Other objects may change in the same batch; just the layer under test is counted.
    if (object == seen->layer)
        ++seen->changed;
}

}  // namespace layer_tools_test

using namespace layer_tools_test;

// ---- Menu commands ------------------------------------------------------------------------

TEST_F(LayerTools, RevertTurnsTheLayerOverAndTwiceRestoresIt)
{
    const PLANE p1 = layer->plane1, p2 = layer->plane2;
    ASSERT_EQ(RunLayerMenuCommand(layer, "Revert"), 1);
    // Turning over swaps the planes and negates both: plane 2 with offset 0.2 becomes plane 1 with
    // normal -z and offset -0.2. Doing it twice gives back the exact numbers.
    ExpectSamePlane(layer->plane1, PLANE(DEVORU(0, 0, -1), -0.2), "plane 1 once");
    ExpectSamePlane(layer->plane2, PLANE(DEVORU(0, 0, -1), 0.5), "plane 2 once");
    ASSERT_EQ(RunLayerMenuCommand(layer, "Revert"), 1);
    ExpectSamePlane(layer->plane1, p1, "plane 1 twice");
    ExpectSamePlane(layer->plane2, p2, "plane 2 twice");
    // The result says whether the command name was known.
    EXPECT_EQ(RunLayerMenuCommand(layer, "Unknown"), 0);
}

// Plane 1 keeps z <= 0.5 (beyond it: z >= 0.5, volume 2); plane 2 with
// offset d keeps z <= -d.
TEST_F(LayerTools, PiecesComeFromTheClipsThatLeaveSomething)
{
    struct Case {
        const char* name;
        double plane2;
        const char* command;
        // An empty string means a piece is expected but its name is not checked.
        const char* piece;  // null: none
        double volume;
    };
    // With offset 5 plane 2 lies at z = -5, outside the cube, so its clip leaves nothing. The
    // piece beyond plane 1 is then the large one and there is no small one. With 0.2 both clips
    // leave something, and 2.0 is small against 3.2.
    const Case cases[] = {
        {"plane 2 outside, large piece", 5.0, "Make large piece", "Large Stone", 2.0},
        {"plane 2 outside, small piece", 5.0, "Make small piece", nullptr, 0},
        {"both inside, small piece beyond plane 1", 0.2, "Make small piece", "Small Stone", 2.0},
        {"both inside, large piece beyond plane 2", 0.2, "Make large piece", "Large Stone", 3.2},
        {"one piece beyond plane 1", 0.2, "Cutting for 1 piece", "", 2.0},
        {"the layer itself", 0.2, "Cutting layer", "", 2.8},
    };
    for (const Case& c : cases) {
        // Clears the piece of the case before, so the count below belongs to this case.
        for (POLYHEDRON_ENTRY* p : pieces())
            delete p;
        setPlanes(PLANE(DEVORU(0, 0, 1), -0.5), PLANE(DEVORU(0, 0, 1), c.plane2));
        ASSERT_EQ(RunLayerMenuCommand(layer, c.command), 1) << c.name;
        EXPECT_TRUE(pieces().empty()) << c.name << ": runs on the main loop";
        runner.run(1000);
        const std::vector<POLYHEDRON_ENTRY*> made = pieces();
        if (!c.piece) {
            EXPECT_TRUE(made.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(made.size(), 1u) << c.name;
        if (*c.piece) {
            EXPECT_STREQ(made[0]->getName(), c.piece) << c.name;
        }
        EXPECT_NEAR(made[0]->model->volume(), c.volume, 1e-9) << c.name;
        EXPECT_NEAR(made[0]->placed->mass, CaratsFromVolume(c.volume, 1), 1e-9) << c.name;
    }
    for (POLYHEDRON_ENTRY* p : pieces())
        delete p;
    ASSERT_EQ(RunLayerMenuCommand(layer, "Cutting for 2 pieces"), 1);
    runner.run(1000);
    // One piece beyond each plane; the layer between them is not made into a third.
    EXPECT_EQ(pieces().size(), 2u);
}

TEST_F(LayerTools, ALayerDeletedBeforeItsCommandRunsMakesNothing)
{
    ASSERT_EQ(RunLayerMenuCommand(layer, "Make large piece"), 1);
    // The command is already queued and reported as accepted. When its turn comes it has to notice
    // that the layer is gone.
    delete layer;
    runner.run(1000);
    EXPECT_TRUE(pieces().empty());
    OBJECT_LAYER loose;
    const PLANE p1 = loose.plane1;
    // Revert is a known command, so the result is 1 even though there is no figure and nothing
    // changes.
    EXPECT_EQ(RunLayerMenuCommand(&loose, "Revert"), 1);
    ExpectSamePlane(loose.plane1, p1, "a layer without figure is left alone");
}

TEST_F(LayerTools, StateUpdatesMarkTheFigureAndTheLayerForOneRefresh)
{
    Seen seen;
    seen.figure = stone;
    seen.layer = layer;
    AddEventListener(EVENT_QUEUE_REFRESH, &seen, &OnRefresh);
    AddEventListener(EVENT_OBJECT_CHANGED, &seen, &OnChanged);
    // Queued together with the update that Revert asks for, so that both objects are handled in
    // one batch with a single refresh.
    QueueObjectStateUpdate(stone);
    ASSERT_EQ(RunLayerMenuCommand(layer, "Revert"), 1);
    runner.run(1000);
    // The listeners point at a local variable and must be removed before the test ends.
    RemoveEventListener(EVENT_QUEUE_REFRESH, &seen);
    RemoveEventListener(EVENT_OBJECT_CHANGED, &seen);
    // Both marks are 4 while the refresh runs and back to 0 once the batch has finished, as the
    // checks after this show.
    EXPECT_EQ(seen.figureFlags, 4);
    EXPECT_EQ(seen.sectionTag, 4);
    EXPECT_EQ(seen.changed, 1);
    EXPECT_EQ(stone->placed->placement.flags, 0);
    EXPECT_EQ(layer->section1->tag(), 0);

    // A figure deleted before the batch runs is left alone.
    auto* gone = new POLYHEDRON_ENTRY(MakeCube());
    // There is nothing to compare afterwards: the queued update must not touch the deleted figure.
    QueueObjectStateUpdate(gone);
    delete gone;
    runner.run(1000);
}

// ---- Planes from elsewhere -----------------------------------------------------------------

TEST_F(LayerTools, APickedWorldPlaneIsNormalisedAndTakenIntoTheFiguresFrame)
{
    // A frame point z goes to -2 z + 0.5 in the world, so world z = 1 comes from z = -0.25. With
    // the normal turned to -z the offset is -0.25 as well.
    stone->placed->placement = BASIS(SPIN(DEVORU(1, 0, 0), M_PI), DEVORU(0, 0, 0.5), 2.0, 7);
    // 2 z - 2 = 0 is z = 1 in the world: frame z = -0.25 (turned over,
    // half the size).
    layer->setFromWorldPlane(PLANE(DEVORU(0, 0, 2), -2));
    // One world plane sets both planes of the layer alike.
    for (const PLANE* p : {&layer->plane1, &layer->plane2}) {
        EXPECT_NEAR(p->normal.z, -1, 1e-12);
        EXPECT_NEAR(p->d, -0.25, 1e-12);
    }
    stone->placed->placement = BASIS();
    layer->setFromWorldPlane(PLANE(DEVORU(0, 0, 1e-4), 3));
    // A normal of length 1e-4 is too short to give a direction. The plane falls back to z = 0 and
    // the offset of 3 is dropped.
    ExpectSamePlane(layer->plane1, PLANE(DEVORU(0, 0, 1), 0), "a vanishing normal");
}

TEST_F(LayerTools, AssignedPlanesAreReExpressedForAnotherFigure)
{
    auto* other = new POLYHEDRON_ENTRY(MakeCube(1.0));
    other->placed->placement.shift = DEVORU(0, 0, 1);
    auto* source = new OBJECT_LAYER(other);
    source->plane1 = PLANE(DEVORU(0, 0, 1), 0);
    source->plane2 = PLANE(DEVORU(0, 0, 1), 0.5);
    source->colour2 = 99;
    source->setName("Table");
    layer->assignFrom(*source);
    // Frame z = 0 of the other figure is world z = 1, the stone's z = 1.
    EXPECT_NEAR(layer->plane1.d, -1, 1e-12);
    // Plane 2 is at z = -0.5 in the other figure and at 0.5 in the world, which is offset -0.5 for
    // the unmoved stone.
    EXPECT_NEAR(layer->plane2.d, -0.5, 1e-12);
    EXPECT_EQ(layer->colour2, 99);
    EXPECT_STREQ(layer->getName(), "Table");

    auto* sibling = new OBJECT_LAYER(other);
    sibling->assignFrom(*source);
    // Compared exactly, since no conversion between frames may take place here.
    EXPECT_EQ(sibling->plane1.d, 0.0) << "the same figure: planes as they are";
}

// ---- Masses ----------------------------------------------------------------------------------

TEST_F(LayerTools, MassesSplitTheFigureAndGrowWithTheCubeOfTheScale)
{
    // Starting from -1 shows that the call wrote each result.
    double beyond1 = -1, inside = -1, beyond2 = -1;
    ASSERT_EQ(layer->masses(&beyond1, &inside, &beyond2), 1);
    EXPECT_NEAR(beyond1, CaratsFromVolume(2.0, 1), 1e-12);
    EXPECT_NEAR(beyond2, CaratsFromVolume(3.2, 1), 1e-12);
    EXPECT_NEAR(inside, CaratsFromVolume(2.8, 1), 1e-12);

    stone->move(BASIS(SPIN(DEVORU(1, 0, 0), 0), DEVORU(0, 0, 0), 2.0, 4));
    double scaled[3] = {0, 0, 0};
    // Results that are not wanted may be null. The three are fetched in two calls to cover both
    // ways, and doubling the scale makes each 2^3 = 8 times as large.
    ASSERT_EQ(layer->masses(&scaled[0], &scaled[1], nullptr), 1);
    ASSERT_EQ(layer->masses(nullptr, nullptr, &scaled[2]), 1);
    EXPECT_NEAR(scaled[0], 8 * beyond1, 1e-12);
    EXPECT_NEAR(scaled[1], 8 * inside, 1e-12);
    EXPECT_NEAR(scaled[2], 8 * beyond2, 1e-12);

    OBJECT_LAYER loose;
    // Without a figure there is nothing to split, and the call returns 0.
    EXPECT_EQ(loose.masses(&beyond1, nullptr, nullptr), 0);
}

// ---- Undoable position -----------------------------------------------------------------------

TEST_F(LayerTools, UndoRestoresThePlanesRedoSetsThemAgainANewChangeEmptiesRedo)
{
    const PLANE old1 = layer->plane1, old2 = layer->plane2;
    const PLANE new1(DEVORU(1, 0, 0), -0.3), new2(DEVORU(1, 0, 0), 0.1);
    ASSERT_EQ(SetLayerPositionUndoable(layer, new1, new2), 1);
    ExpectSamePlane(layer->plane1, new1, "set");
    ASSERT_EQ(GetUndoHistory()->count(), 1);
    UNDO_ENTRY entry{};
    int cursor = 0;
    // Looks at the entry without taking it out: undoLast below still finds it.
    ASSERT_EQ(GetUndoHistory()->peek(entry, cursor), 1);
    EXPECT_STREQ(entry.text, "Layer position");

    ASSERT_EQ(GetUndoHistory()->undoLast(), 1);
    ExpectSamePlane(layer->plane1, old1, "undone");
    ExpectSamePlane(layer->plane2, old2, "undone");
    EXPECT_EQ(GetUndoHistory()->count(), 0);
    // Undoing records the opposite change in the redo history.
    ASSERT_EQ(GetRedoHistory()->count(), 1);

    // Redo is the other history's undoLast. It puts the change back into the undo history, and
    // unlike a new change it must not empty the redo side in doing so.
    ASSERT_EQ(GetRedoHistory()->undoLast(), 1);
    ExpectSamePlane(layer->plane1, new1, "redone");
    ExpectSamePlane(layer->plane2, new2, "redone");
    EXPECT_EQ(GetUndoHistory()->count(), 1);
    EXPECT_EQ(GetRedoHistory()->count(), 0);

    ASSERT_EQ(GetUndoHistory()->undoLast(), 1);
    ASSERT_EQ(GetRedoHistory()->count(), 1);
    // A new change makes the undone one unreachable, so the redo history is emptied and one undo
    // entry remains.
    ASSERT_EQ(SetLayerPositionUndoable(layer, new2, new1), 1);
    EXPECT_EQ(GetRedoHistory()->count(), 0);
    EXPECT_EQ(GetUndoHistory()->count(), 1);
}

TEST_F(LayerTools, UndoAfterTheLayerWentDoesNothing)
{
    ASSERT_EQ(SetLayerPositionUndoable(layer, PLANE(DEVORU(0, 1, 0), 0), PLANE(DEVORU(0, 1, 0), 0.1)), 1);
    delete layer;
    // The entry outlives its layer. It is still used up and reported as 1, but no redo entry is
    // made because nothing was changed.
    EXPECT_EQ(GetUndoHistory()->undoLast(), 1);
    EXPECT_EQ(GetRedoHistory()->count(), 0);
    EXPECT_EQ(SetLayerPositionUndoable(nullptr, PLANE(DEVORU(0, 1, 0), 0), PLANE(DEVORU(0, 1, 0), 0)), 0);
}

// ---- The instrument ---------------------------------------------------------------------------

TEST_F(LayerTools, AnInstrumentsThicknessIsTheFiguresExtentAcrossPlane1)
{
    OBJECT_LAYER* instrument = AddInstrumentToFigure(stone);
    ASSERT_NE(instrument, nullptr);
    EXPECT_EQ(instrument->getType(), INSTRUMENT_TYPE);
    EXPECT_STREQ(instrument->getName(), "Instrument");
    // The cube reaches from z = -1 to 1 across plane 1, so the thickness is 2 whatever the gap
    // between the planes.
    EXPECT_NEAR(instrument->thickness, 2.0, 1e-12);
    ASSERT_NE(instrument->section1, nullptr);
    ASSERT_NE(instrument->section2, nullptr);

    const double r = std::sqrt(0.5);
    instrument->plane1 = PLANE(DEVORU(r, r, 0), 0.3);
    instrument->plane2 = PLANE(DEVORU(r, r, 0), 0.4);
    instrument->update();
    // Along the diagonal the corners lie sqrt(2) to either side of the middle. The planes
    // themselves are just 0.1 apart, which shows that the gap is not used.
    EXPECT_NEAR(instrument->thickness, 2 * std::sqrt(2.0), 1e-12);

    INSTRUMENT loose;
    EXPECT_EQ(loose.thickness, 0.0);
    // Without a figure the sections stay null, so code that reads them has to check first.
    EXPECT_EQ(loose.section1, nullptr);
}

TEST_F(LayerTools, ANewPlaneJoinsTheFigureAndMarksTheProject)
{
    // Cleared first, so the mark found at the end comes from the two additions.
    SetProjectModified(0);
    // Static, because the listener is a lambda without captures and can reach no local variable.
    // It is emptied for the case that the test runs more than once.
    static std::vector<void*> created;
    created.clear();
    AddEventListener(EVENT_OBJECT_CREATED, &created, [](void*, void* object) { created.push_back(object); });
    OBJECT_LAYER* added = AddLayerToFigure(stone);
    OBJECT_LAYER* instrument = AddInstrumentToFigure(stone);
    RemoveEventListener(EVENT_OBJECT_CREATED, &created);
    // One event per addition, in the order the objects were made.
    EXPECT_EQ(created, (std::vector<void*>{added, instrument}));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(FindOwnerFigure(added), stone);
    EXPECT_EQ(added->word, 1);
    EXPECT_TRUE(IsProjectModified());
    OBJECT plain;
    // An object that is not a figure is refused with null, and so is a null figure.
    EXPECT_EQ(AddLayerToFigure(&plain), nullptr);
    EXPECT_EQ(AddInstrumentToFigure(nullptr), nullptr);
}
