// Placing diamonds by hand on the marking-out panel and moving every
// solution by an external basis.

#include "FigurePanelsSupport.h"
#include "ModifierKeys.h"
#include "Diamond/BrilliantCut2.h"
#include "Marking/solution/Marking.h"
#include "Marking/panel/MarkingModel.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Photo/ObjectDrag.h"
#include "document/DiamondStorage.h"
#include "document/Figures.h"
#include "crystal/QueuedLines.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/ObjectCombo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace diamond_placement_test {

// Builds a heap diamond with a plain brilliant cut, no rotation, scale 1 and flags 0. Its x shift
// doubles as a label: the tests recognise a diamond later by the x it was made with. Callers
// either hand the result straight to addDiamond or keep it in a unique_ptr.
DIAMOND_STORAGE* Stored(double x)
{
    auto* d = new DIAMOND_STORAGE(new BRILLIANT_CUT2());
    d->placement = BASIS(SPIN().setIdentity(), DEVORU(x, 0, 0), 1.0, 0);
    // A marker colour: the drop test checks that the dragged source still has 77 while the diamond
    // added to the marking carries the colour of its row.
    d->colour = 77;
    return d;
}

// The brilliant built a half turn about x: its table faces -z.
class TurnedBrilliant : public BRILLIANT_CUT2 {
public:
    // A virtual call made during the base constructor cannot reach the override below, so the cut
    // is recalculated again once this class is in place.
    TurnedBrilliant() { recalculate(); }
    explicit TurnedBrilliant(const double* block) : BRILLIANT_CUT2(block) { recalculate(); }
    int initVertex() override
    {
        // The base fills the vertices first, then y and z change sign: (1, 2, 3) becomes (1, -2,
        // -3). Two sign changes make a rotation and not a mirror image, so the solid keeps its
        // handedness.
        const int built = BRILLIANT_CUT2::initVertex();
        for (int i = 0; i < vertexCount; ++i)
            vertices[i] = DEVORU(vertices[i].x, -vertices[i].y, -vertices[i].z);
        return built;
    }

protected:
    // Both factories return this class, so a cut made through them stays turned. The exchange test
    // depends on the type, because it looks for a TurnedBrilliant in the row by dynamic_cast.
    BUILTIN_CUT* makeModel(const double* block) const override { return new TurnedBrilliant(block); }
    BUILTIN_CUT* makeDefault() const override { return new TurnedBrilliant(); }
};

// A dragged list whose one selected row shows the object.
struct Dragged {
    // The node is built on the address of the list, so list has to stay declared before node.
    // Drops take the selected row, hence the mark set here.
    explicit Dragged(OBJECT* object) : node(new LIST_NODE(&list, object)) { node->selected = 1; }
    LIST_MODEL list;
    LIST_NODE* node;
};

// Names the last argument of dropOnDiamondRow. With !kPerform the call answers whether the drop
// would be taken and leaves the marking alone.
constexpr bool kPerform = true;

class DiamondPlacement : public ::testing::Test {
protected:
    // Leaves one diamond at x = 1 in row 0, which makes row 1 the first empty row. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override
    {
        panel.reset(NewMarkingOutPanel());
        model = panel->markingModel();
        MARKING one;
        one.addDiamond(Stored(1));
        model->setMarking(one);
        ASSERT_EQ(model->current().diamondCount(), 1);
    }

    std::unique_ptr<MarkingOutPanel> panel;
    // Fetched from the panel in SetUp and not owned here.
    MARKING_MODEL* model = nullptr;
};

TEST_F(DiamondPlacement, AStoredDiamondDroppedOnAnEmptyRowJoinsTheMarkingAsTheNextDiamond)
{
    std::unique_ptr<DIAMOND_STORAGE> dropped(Stored(5));
    Dragged drag(dropped.get());
    // The same drop runs twice: as an offer it answers 1 and the count stays 1, then performed it
    // answers 1 and the count becomes 2.
    EXPECT_EQ(panel->dropOnDiamondRow(1, &drag.list, !kPerform), 1);
    EXPECT_EQ(model->current().diamondCount(), 1) << "offered only";
    EXPECT_EQ(panel->dropOnDiamondRow(1, &drag.list, kPerform), 1);
    ASSERT_EQ(model->current().diamondCount(), 2);
    const DIAMOND_STORAGE* added = model->current().getDiamond(1);
    EXPECT_EQ(added->colour, MARKING_MODEL::diamondColour(1));
    EXPECT_DOUBLE_EQ(added->placement.shift.x, 5);
    EXPECT_EQ(dropped->colour, 77) << "the dropped diamond stays as it was";

    // A plain object is refused both as the selected row of a dragged list and when dropped
    // directly: the answer is 0 and the count stays 2.
    OBJECT other;
    Dragged nothing(&other);
    EXPECT_EQ(panel->dropOnDiamondRow(1, &nothing.list, kPerform), 0);
    EXPECT_EQ(panel->dropOnDiamondRow(1, &other, kPerform), 0);
    EXPECT_EQ(model->current().diamondCount(), 2);
}

TEST_F(DiamondPlacement, ADiamondDroppedOnAFilledRowLendsItsCutAndTheRowKeepsPlacementAndColour)
{
    // getStoredDiamond hands out an object the caller has to delete, so the state before the drop
    // is held beside the one after it.
    std::unique_ptr<DIAMOND_STORAGE> before(model->getStoredDiamond(0));
    ASSERT_NE(before, nullptr);
    // The x of 9 differs from the row's 1, so a placement carried over with the cut would show in
    // the comparison below.
    std::unique_ptr<DIAMOND_STORAGE> dropped(Stored(9));
    dropped->setCutName("Dropped cut");
    Dragged drag(dropped.get());
    EXPECT_EQ(panel->dropOnDiamondRow(0, &drag.list, kPerform), 1);
    std::unique_ptr<DIAMOND_STORAGE> after(model->getStoredDiamond(0));
    ASSERT_NE(after, nullptr);
    EXPECT_STREQ(after->getCutName(), "Dropped cut");
    EXPECT_DOUBLE_EQ(after->placement.shift.x, before->placement.shift.x);
    EXPECT_EQ(model->current().diamondCount(), 1);
}

TEST_F(DiamondPlacement, ACutPointingTheOtherWayTurnsTheRowHalfAboutXBeforeTheExchange)
{
    // w and x are the expected spin parts. No turn is (1, 0, 0, 0); a half turn about x has cos
    // 90° = 0 for w and sin 90° = 1 for x.
    const struct {
        bool turned;
        double w, x;
    } cases[] = {{false, 1, 0}, {true, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turned);
        // A fresh marking for each case, so that the turned cut meets an unrotated row and not the
        // result of the case before.
        MARKING one;
        one.addDiamond(Stored(1));
        model->setMarking(one);
        std::unique_ptr<DIAMOND_STORAGE> dropped(
            new DIAMOND_STORAGE(c.turned ? static_cast<DIAMOND_PRICE*>(new TurnedBrilliant) : new BRILLIANT_CUT2));
        Dragged drag(dropped.get());
        ASSERT_EQ(panel->dropOnDiamondRow(0, &drag.list, kPerform), 1);
        std::unique_ptr<DIAMOND_STORAGE> after(model->getStoredDiamond(0));
        ASSERT_NE(after, nullptr);
        const SPIN& r = after->placement.spin;
        // The sign matters here: (0, -1, 0, 0) describes the same rotation but would fail the
        // comparison with x = 1.
        EXPECT_NEAR(r.w, c.w, 1e-12);
        EXPECT_NEAR(r.x, c.x, 1e-12);
        EXPECT_NEAR(r.y, 0, 1e-12);
        EXPECT_NEAR(r.z, 0, 1e-12);
        EXPECT_DOUBLE_EQ(after->placement.shift.x, 1) << "the row keeps its shift";
        EXPECT_EQ(dynamic_cast<TurnedBrilliant*>(after->model) != nullptr, c.turned) << "the cut was exchanged";
    }
}

TEST_F(DiamondPlacement, APaletteDropColoursTheRowsDiamond)
{
    // The colour object is passed as it is, not wrapped in a dragged list like a diamond.
    COLOR_DRAG_OBJECT colour;
    colour.set(143, 0);
    EXPECT_EQ(panel->dropOnDiamondRow(0, &colour, !kPerform), 1);
    EXPECT_EQ(panel->dropOnDiamondRow(0, &colour, kPerform), 1);
    std::unique_ptr<DIAMOND_STORAGE> after(model->getStoredDiamond(0));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->colour, 143);
}

TEST_F(DiamondPlacement, SelectorTwoTurnsAStoredDiamondIntoANewFigureOfColour210)
{
    OBJECT_COMBO* selector = panel->fieldCombo("optimizeDiamond2");
    ASSERT_NE(selector, nullptr);
    std::unique_ptr<DIAMOND_STORAGE> stored(Stored(3));
    selector->selectByUser(stored.get(), 0);
    OBJECT* chosen = selector->getObject();
    ASSERT_TRUE(IsDiamondEntry(chosen)) << "the selector's choice is the figure";
    // The test owns the figure from here on, while the selector still points to it; the selection
    // is therefore cleared at the end, before the figure is destroyed.
    std::unique_ptr<DIAMOND_ENTRY> figure(static_cast<DIAMOND_ENTRY*>(chosen));
    ASSERT_NE(figure->placed, nullptr);
    EXPECT_EQ(figure->placed->defaultColour, 210);
    EXPECT_DOUBLE_EQ(figure->placed->placement.shift.x, 3);
    for (OBJECT* o : selector->history())
        EXPECT_NE(o, stored.get()) << "the stored diamond left the history";

    // Chosen again with the figure as the previous choice: the figure is
    // reused and, without Shift or Alt, placed as the stored diamond.
    std::unique_ptr<DIAMOND_STORAGE> next(Stored(6));
    // 99 differs from the 210 a new figure gets, so recolouring on reuse would be noticed.
    figure->placed->resetColours(99);
    selector->selectByUser(next.get(), 0);
    EXPECT_EQ(selector->getObject(), figure.get());
    EXPECT_EQ(figure->placed->defaultColour, 99) << "a reused figure keeps its colour";
    EXPECT_DOUBLE_EQ(figure->placed->placement.shift.x, 6);
    EXPECT_EQ(panel->takeDiamondFromStorage(selector, 2), 0) << "the choice is no stored diamond";
    selector->select(nullptr, true, false);
}

TEST_F(DiamondPlacement, AnExternalBasisOfScaleOneMovesEveryStoredDiamond)
{
    // Two solutions with two diamonds each, at x = 0, 1 and 2, 3. Moved by 0.5 they give the four
    // values expected below.
    for (double x : {0.0, 2.0}) {
        MARKING m;
        m.addDiamond(Stored(x));
        m.addDiamond(Stored(x + 1));
        panel->addSolution(&m, 0, 0);
    }
    void* out = nullptr;
    ASSERT_EQ(panel->query(QUERY_PLACEMENT_MOVER, &out), 1);
    // The query hands the mover out through a void pointer, so the cast rests on the query code
    // alone. The mover outlives the panel in this test and is released at the end.
    auto* mover = static_cast<PLACEMENT_MOVER*>(out);
    mover->move(BASIS(SPIN().setIdentity(), DEVORU(0.5, -1, 2), 1.0, 4));
    std::vector<MARKING*> solutions;
    panel->getSolutions(solutions);
    ASSERT_EQ(solutions.size(), 2u);
    std::vector<double> xs;
    for (MARKING* m : solutions)
        for (int i = 0; i < m->diamondCount(); ++i) {
            const BASIS& p = m->getDiamond(i)->placement;
            xs.push_back(p.shift.x);
            EXPECT_DOUBLE_EQ(p.shift.y, -1);
            EXPECT_DOUBLE_EQ(p.shift.z, 2);
            EXPECT_DOUBLE_EQ(p.scale, 1);
            // The diamonds start with flags 0 and the basis brings 4, yet 5 is expected: the
            // result is not simply the flags of the basis.
            EXPECT_EQ(p.flags, 5);
        }
    // Sorted because the order in which the solutions come back is not what is being tested.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));

    std::vector<std::string> lines;
    {
        // The refusal is reported as a printed line. The queue collects it for this thread, and
        // the lines are taken before the queue goes out of scope.
        queued_lines::QueueThisThread queue;
        mover->move(BASIS(SPIN().setIdentity(), DEVORU(10, 0, 0), 1.25, 0));
        lines = queue.Take();
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Could not apply external basis due to magnifier is not 1 (1.250000).\n");
    EXPECT_DOUBLE_EQ(solutions[0]->getDiamond(0)->placement.shift.y, -1) << "nothing moved";
    EXPECT_DOUBLE_EQ(solutions[0]->getDiamond(0)->placement.scale, 1);

    // The panel goes first on purpose: a mover that is still held must accept a move without it.
    panel.reset();
    mover->move(BASIS(SPIN().setIdentity(), DEVORU(1, 0, 0), 1.0, 0));  // no panel: nothing
    mover->release();
}

TEST_F(DiamondPlacement, TheObserversChoiceGoesToTheModel)
{
    std::unique_ptr<DIAMOND_STORAGE> stored(Stored(4));
    // The choice replaces the marking instead of adding to it: the count stays 1 while x goes from
    // 1 to 4.
    panel->showObserverChoice(stored.get());
    ASSERT_EQ(model->current().diamondCount(), 1);
    EXPECT_DOUBLE_EQ(model->current().getDiamond(0)->placement.shift.x, 4);
    MARKING two;
    two.addDiamond(Stored(1));
    two.addDiamond(Stored(2));
    panel->showObserverChoice(&two);
    EXPECT_EQ(model->current().diamondCount(), 2);
    // An object of another kind and a null choice both leave the two diamonds in place.
    OBJECT other;
    panel->showObserverChoice(&other);
    panel->showObserverChoice(nullptr);
    EXPECT_EQ(model->current().diamondCount(), 2);
}

class DiamondPlacementScreen : public figure_panels::PanelTest {
protected:
    // The modifier state outlasts a test, so it is cleared here as well: an ASSERT that fails
    // while Alt is held would otherwise pass the key on to the next test.
    void TearDown() override
    {
        desktop_test::SetModifiers(KMOD_NONE);
        PanelTest::TearDown();
    }
};

TEST_F(DiamondPlacementScreen, AltKeepsTheReusedFiguresPlacement)
{
    MarkingOutPanel* panel = CreateMarkingPanel();
    LinkObjects(&PanelList, panel);
    OBJECT_COMBO* selector = panel->fieldCombo("optimizeDiamond1");
    ASSERT_NE(selector, nullptr);
    std::unique_ptr<DIAMOND_STORAGE> stored(Stored(3));
    selector->selectByUser(stored.get(), 0);
    ASSERT_TRUE(IsDiamondEntry(selector->getObject()));
    std::unique_ptr<DIAMOND_ENTRY> figure(static_cast<DIAMOND_ENTRY*>(selector->getObject()));
    EXPECT_EQ(figure->placed->defaultColour, 201);
    // 42 is neither the 3 of the first diamond nor the 6 of the next, so a kept placement cannot
    // be confused with a copied one.
    figure->placed->placement.shift = DEVORU(42, 0, 0);

    desktop_test::SetModifiers(KMOD_LALT);
    // Makes sure that the simulated Alt key reaches getkeyflags before the selector is judged by
    // it.
    ASSERT_EQ(getkeyflags() & 0x20, 0x20);
    std::unique_ptr<DIAMOND_STORAGE> next(Stored(6));
    selector->selectByUser(next.get(), 0);
    EXPECT_EQ(selector->getObject(), figure.get());
    EXPECT_DOUBLE_EQ(figure->placed->placement.shift.x, 42) << "Alt keeps the figure's placement";
    desktop_test::SetModifiers(KMOD_NONE);
    // The counter-check: the same step without Alt moves the figure to 7, so the key made the
    // difference.
    std::unique_ptr<DIAMOND_STORAGE> third(Stored(7));
    selector->selectByUser(third.get(), 0);
    EXPECT_DOUBLE_EQ(figure->placed->placement.shift.x, 7);
}

}  // namespace diamond_placement_test
