// The body test and intersect objects panels: opened from the desktop
// menu, their layout and pictures on the memory surface, the actions their
// buttons post, the model builder's pair events and their records.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "PrintCapture.h"

#include "Device/PanelPositions.h"
#include "Geometry/polyhedron/FaceMesh.h"
#include "Geometry/polyhedron/Polyhedron.h"
#include "glue_vc/Print.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Events.h"
#include "mainlib/LinkList.h"
#include "scan/ContourModel.h"
#include "scan/FigureIntersection.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/DisplayControls.h"
#include "ui/figures/IntersectPanels.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/Widgets.h"
#include "ui/toolkit/Frames.h"
#include "document/Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>

namespace intersect_panels_test {

using figure_panels::CubeFigure;
using figure_panels::RefStream;

// Checks two panels end to end: a test opens one through the desktop menu, picks cubes with
// selectByUser, clicks a button, turns the main loop with Run and then looks at figures, status
// text and pixels. New figures are found by comparing FiguresRoot with a snapshot, so a test that
// makes cubes of its own and counts results calls mark() in between. The record checks write a
// panel, read the bytes into a second one and compare both values and bytes. Printed text is
// captured for the length of a test.
std::vector<OBJECT*> FiguresNow()
{
    std::vector<OBJECT*> out;
    // The guard lives to the end of the function, so it covers the whole walk along the links. The
    // pointers handed back are used after it is gone.
    LINK_LOCK lock;
    for (OBJECT_LINK* l = FiguresRoot.firstLink(); l; l = l->next())
        if (IsFigure(l->target()))
            out.push_back(l->target());
    return out;
}

// The length is passed explicitly, so zero bytes inside a record survive and two records can be
// compared with == or searched for a tag.
std::string Bytes(const MEMORY_STREAM& s) { return std::string(reinterpret_cast<const char*>(s.data()), s.size()); }

class IntersectPanels : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        // Taken after the base set-up, so figures that exist by then count as old and TearDown
        // leaves them alone.
        figuresBefore_ = FiguresNow();
        saved_ = GetPrintFunction();
        SetPrintFunction(&vt_test::CapturePrint);
        // The buffer is shared between tests; without this, text from an earlier one would spoil a
        // check for empty output.
        vt_test::CapturedPrint().clear();
    }
    void TearDown() override
    {
        SetPrintFunction(saved_);
        PanelTest::TearDown();
        // Deletes what the panels made. The cubes a test holds in unique_ptr are gone by now, as
        // its locals end before TearDown runs. newFigures() returns a separate vector, so deleting
        // does not disturb the loop.
        for (OBJECT* o : newFigures())
            delete o;
    }
    std::vector<OBJECT*> newFigures() const
    {
        std::vector<OBJECT*> out;
        for (OBJECT* o : FiguresNow())
            if (std::find(figuresBefore_.begin(), figuresBefore_.end(), o) == figuresBefore_.end())
                out.push_back(o);
        return out;
    }
    // The figures so far are the test's own.
    void mark() { figuresBefore_ = FiguresNow(); }
    template <class PANEL_TYPE>
    PANEL_TYPE* open(const char* item, int type)
    {
        ChooseFromOpenMenu(item);
        std::vector<OBJECT*> found = panels(type);
        // An EXPECT, because ASSERT macros need a function returning void. The caller gets null
        // when no panel was found and has to assert on it. The cast below relies on the caller
        // passing the type code that belongs to PANEL_TYPE.
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<PANEL_TYPE*>(found.back());
    }
    static void Run()
    {
        loop_test::TurnRunner runner;
        runner.run(10);
    }
    // The screen pixel at (x, y) of a control.
    static int At(const PANEL* p, const Control* c, int x, int y)
    {
        const DesktopWindow* w = p->getWindow();
        // A control's box is relative to its window, so both corners are added to reach desktop
        // coordinates.
        return Pixel(w->left + c->box.left + x, w->top + c->box.top + y);
    }
    // Gathers the distinct palette indexes inside a control, leaving out two pixels along the
    // edges so that a frame does not count. A 44 by 20 swatch is sampled over 40 by 16 pixels. One
    // colour means a plain or blank control, more than one means something is drawn on it.
    static std::set<int> Colours(const PANEL* p, const Control* c)
    {
        std::set<int> out;
        for (int y = 2; y < c->height() - 2; ++y)
            for (int x = 2; x < c->width() - 2; ++x)
                out.insert(At(p, c, x, y));
        return out;
    }

    std::vector<OBJECT*> figuresBefore_;
    PRINT_FUNCTION saved_ = nullptr;
};

TEST_F(IntersectPanels, TheIntersectPanelOpensWithItsLayoutAndDefaults)
{
    int x = 0, y = 0;
    GetPanelPosition(&x, &y, INTERSECT_PANEL_TYPE);
    auto* p = open<INTERSECT_PANEL>("Intersect objects", INTERSECT_PANEL_TYPE);
    ASSERT_NE(nullptr, p);
    const DesktopWindow* w = p->getWindow();
    // The stored position is the middle of the top edge, 8 pixels down: 112 is half the width of
    // 224.
    EXPECT_EQ(x - 112, w->left);
    EXPECT_EQ(y - 8, w->top);
    EXPECT_EQ(224, w->width);
    EXPECT_EQ(256, w->height);
    EXPECT_STREQ("Intersect objects", p->getTitle());
    EXPECT_EQ((std::array<int, 4>{172, 168, 44, 20}),
              (std::array<int, 4>{p->swatch->box.left, p->swatch->box.top, p->swatch->width(), p->swatch->height()}));
    EXPECT_EQ((std::array<int, 4>{8, 232, 208, 16}),
              (std::array<int, 4>{p->statusLine->box.left, p->statusLine->box.top, p->statusLine->width(),
                                  p->statusLine->height()}));
    const int yellow = NearestPaletteIndex(255, 255, 85);
    EXPECT_EQ(yellow, p->swatch->getColor());
    EXPECT_EQ(0.025, p->epsSelect->getValue());
    EXPECT_EQ(0.025, p->epsCut->getValue());
    EXPECT_EQ(0.05, p->fraction->getValue());
    EXPECT_TRUE(p->touching->isChecked());
    EXPECT_FALSE(p->turn->isChecked() || p->centre->isChecked() || p->resize->isChecked());
    // A panel is an OBJECT too, but not one the model combo may take.
    EXPECT_FALSE(p->model->accepts(p));
    // The percentage field shows and reads percent.
    p->fraction->setText("12.5");
    p->fraction->fireCallback();
    EXPECT_DOUBLE_EQ(0.125, p->fraction->getValue());

    RepaintDesktop();
    PaintWholeDesktop();
    EXPECT_EQ((std::set<int>{yellow}), Colours(p, p->swatch));
    // The blank line is kept as a reference: clearing the status later must give the same set,
    // which would fail if pixels of the old text stayed behind.
    const std::set<int> empty = Colours(p, p->statusLine);
    EXPECT_EQ(1u, empty.size());
    p->setStatus("Computing...");
    PaintWholeDesktop();
    EXPECT_LT(1u, Colours(p, p->statusLine).size());
    p->setStatus("");
    PaintWholeDesktop();
    EXPECT_EQ(empty, Colours(p, p->statusLine));
}

TEST_F(IntersectPanels, IntersectAddsTheCutAndSimpleNamesWhatIsMissing)
{
    std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(2.0));
    // This cube spans x from 1 to 3, the model x from -2 to 2. They share x from 1 to 2 over a 2
    // by 2 section, hence the volume of 4 expected below.
    std::unique_ptr<POLYHEDRON_ENTRY> diamond(CubeFigure(1.0, 2.0, 0, 0));
    std::unique_ptr<POLYHEDRON_ENTRY> empty(new POLYHEDRON_ENTRY(new POLYHEDRON));
    // Has to follow the three figures above, or they would be counted as results.
    mark();
    auto* p = open<INTERSECT_PANEL>("Intersect objects", INTERSECT_PANEL_TYPE);
    ASSERT_NE(nullptr, p);
    // Without figures neither button adds one.
    p->intersectButton->click();
    Run();
    EXPECT_TRUE(newFigures().empty());
    p->simpleButton->click();
    Run();
    // Both models are missing here, and the medium one is named first. The simple one is named
    // once the medium one is chosen.
    EXPECT_STREQ("Not found 'Medium' model", p->status());
    p->model->selectByUser(model.get(), 0);
    p->simpleButton->click();
    Run();
    EXPECT_STREQ("Not found 'Simple' model", p->status());

    p->diamond->selectByUser(diamond.get(), 0);
    p->intersectButton->click();
    Run();
    ASSERT_EQ(1u, newFigures().size());
    auto* cut = static_cast<POLYHEDRON_ENTRY*>(newFigures()[0]);
    EXPECT_NEAR(4.0, cut->placed->polyhedron->volume(), 1e-9);
    int swatch = 0;
    for (int s = 0; s < cut->placed->sideCount(); ++s)
        swatch += cut->placed->sideColour(s) == p->swatch->getColor();
    // Of the six sides of the cut, the one at x = 2 lies on the model's surface and the other five
    // on the diamond's, so a single side carries the swatch colour.
    EXPECT_EQ(1, swatch);
    // A successful cut also wipes the message left by the failed attempt before it.
    EXPECT_STREQ("", p->status());

    // A cut that leaves nothing of the simple model.
    p->diamond->selectByUser(empty.get(), 0);
    p->simpleButton->click();
    Run();
    EXPECT_STREQ("Cannot compute simple!", p->status());
    // The failure adds no figure: the one counted is still the first cut.
    EXPECT_EQ(1u, newFigures().size());
}

TEST_F(IntersectPanels, TheIntersectRecordRoundTripsAndAnOlderOneKeepsTheDefaults)
{
    std::unique_ptr<POLYHEDRON_ENTRY> model(CubeFigure(2.0));
    std::unique_ptr<POLYHEDRON_ENTRY> diamond(CubeFigure(1.0));
    auto* p = open<INTERSECT_PANEL>("Intersect objects", INTERSECT_PANEL_TYPE);
    ASSERT_NE(nullptr, p);
    p->model->selectByUser(model.get(), 0);
    p->diamond->selectByUser(diamond.get(), 0);
    // The values set from here on differ from the defaults (0.5 against 0.025, turn on, touching
    // off, blue for yellow), so a field lost in writing or reading would show up as its default.
    p->epsSelect->setValue(0.5);
    p->epsCut->setValue(0.75);
    p->fraction->setValue(0.2);
    p->turn->flags |= WIDGET_PRESSED;
    p->touching->flags &= ~WIDGET_PRESSED;
    p->swatch->setColor(NearestPaletteIndex(0, 0, 255));
    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    // getSize has to announce exactly the bytes that write produces.
    EXPECT_EQ(static_cast<size_t>(size), stream.size());

    auto* copy = new INTERSECT_PANEL;
    copy->read(stream);
    // Reading must stop at the very end, with nothing left over.
    EXPECT_EQ(stream.size(), stream.readPosition());
    // The record refers to figures instead of copying them, so the same pointers come back.
    EXPECT_EQ(model.get(), copy->model->getObject());
    EXPECT_EQ(diamond.get(), copy->diamond->getObject());
    EXPECT_EQ(0.5, copy->epsSelect->getValue());
    EXPECT_EQ(0.75, copy->epsCut->getValue());
    EXPECT_EQ(0.2, copy->fraction->getValue());
    EXPECT_TRUE(copy->turn->isChecked());
    EXPECT_FALSE(copy->touching->isChecked());
    EXPECT_EQ(p->swatch->getColor(), copy->swatch->getColor());
    EXPECT_EQ(p->getWindow()->bounds(), copy->getWindow()->bounds());
    RefStream again;
    copy->write(again);
    // Writing the copy again also covers state that is not compared field by field above.
    EXPECT_EQ(Bytes(stream), Bytes(again));

    // The same bytes tagged "IP01": nothing after the flags word is read.
    std::string older = Bytes(stream);
    const size_t tag = older.find("IP02");
    // Without the tag the index below would be meaningless and patch the wrong byte.
    ASSERT_NE(std::string::npos, tag);
    older[tag + 3] = '1';
    RefStream old;
    // The bytes hold references to the two figures, so the new stream needs the same object table
    // to resolve them.
    old.objects = stream.objects;
    old.write(older.data(), older.size());
    auto* defaults = new INTERSECT_PANEL;
    defaults->read(old);
    EXPECT_EQ(0.025, defaults->epsSelect->getValue());
    EXPECT_EQ(0.05, defaults->fraction->getValue());
    EXPECT_FALSE(defaults->turn->isChecked());
    EXPECT_TRUE(defaults->touching->isChecked());
    EXPECT_EQ(NearestPaletteIndex(255, 255, 85), defaults->swatch->getColor());
    EXPECT_EQ(224, defaults->getWindow()->width);
}

TEST_F(IntersectPanels, TheBodyTestTakesUnplacedBodiesFollowsPairsAndIntersects)
{
    auto* p = open<BODY_TEST_PANEL>("Body test", BODY_TEST_PANEL_TYPE);
    ASSERT_NE(nullptr, p);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(64, p->fields[i]->textBox->box.left);
        EXPECT_EQ(32 + 20 * i, p->fields[i]->textBox->box.top);
        EXPECT_EQ(128, p->fields[i]->textBox->width());
    }
    // In the world this cube lies at x from 39 to 41 and the next at -0.5 to 1.5, so placed bodies
    // would share nothing. The full volume of 8 below shows that placements are ignored.
    std::unique_ptr<POLYHEDRON_ENTRY> a(CubeFigure(1.0, 40, 0, 0));
    std::unique_ptr<POLYHEDRON_ENTRY> b(CubeFigure(1.0, 0.5, 0, 0));
    mark();
    p->fields[0]->selectByUser(a.get(), 0);
    OBJECT* bodyA = p->fields[0]->getObject();
    ASSERT_NE(nullptr, bodyA);
    // The field holds a body object instead of the figure that was picked.
    ASSERT_EQ(BODY_OBJECT_TYPE, bodyA->getType());
    // One field empty: the button does nothing.
    p->button->click();
    Run();
    EXPECT_TRUE(newFigures().empty());

    p->fields[1]->selectByUser(b.get(), 0);
    p->button->click();
    Run();
    ASSERT_EQ(1u, newFigures().size());
    auto* result = static_cast<POLYHEDRON_ENTRY*>(newFigures()[0]);
    // Position 0 means the name starts with this prefix; what follows it is left open.
    EXPECT_EQ(0u, std::string(result->getName()).find("Fragment "));
    // The cubes' own coordinates: the same cube twice.
    EXPECT_NEAR(8.0, result->placed->polyhedron->volume(), 1e-9);

    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    auto* copy = new BODY_TEST_PANEL;
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_EQ(bodyA, copy->fields[0]->getObject());
    RefStream again;
    copy->write(again);
    EXPECT_EQ(Bytes(stream), Bytes(again));
    // Closes the copy, so that p is the body test panel the events below are checked on.
    PANEL::destroy(copy);

    // The builder's pair events fill the fields and empty them after.
    RaiseEvent(EVENT_MODEL_PAIR_DONE, nullptr);
    RepaintDesktop();
    PaintWholeDesktop();
    const std::set<int> before = Colours(p, p->fields[0]->textBox);
    EXPECT_EQ(1u, before.size());
    // Both bodies live on the stack and the fields point at them, so the closing event must come
    // before the test ends.
    BODY_OBJECT first, second;
    first.setName("Left body");
    second.setName("Right body");
    LinkList pair;
    pair.add(&first);
    pair.add(&second);
    RaiseEvent(EVENT_MODEL_PAIR, &pair);
    // Checked without turning the loop: the event reaches the panel inside RaiseEvent. The order
    // in the list decides which field a body goes to.
    EXPECT_EQ(&first, p->fields[0]->getObject());
    EXPECT_EQ(&second, p->fields[1]->getObject());
    EXPECT_EQ("Left body", p->fields[0]->getValue());
    PaintWholeDesktop();
    EXPECT_NE(before, Colours(p, p->fields[0]->textBox));
    RaiseEvent(EVENT_MODEL_PAIR_DONE, nullptr);
    EXPECT_EQ(nullptr, p->fields[0]->getObject());
    EXPECT_EQ(nullptr, p->fields[1]->getObject());
    EXPECT_EQ("", p->fields[1]->getValue());
    PaintWholeDesktop();
    EXPECT_EQ(before, Colours(p, p->fields[0]->textBox));
    EXPECT_EQ("", vt_test::CapturedPrint());
}

}  // namespace intersect_panels_test
