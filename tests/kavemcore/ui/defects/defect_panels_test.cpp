// The defect panel, the defect library panel and the "Defect data" panel:
// opened from the window, distances to a figure with their colours on the
// screen, the DP01/DP02 records, library drops and the saved library.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"
#include "OldProjectBytes.h"
#include "TempFolder.h"

#include "Photo/ObjectDrag.h"
#include "document/GroupDefect.h"
#include "document/OldProjectFile.h"
#include "document/Project.h"
#include "mainlib/MainLoop.h"
#include "ui/figures/ColorPanels.h"
#include "ui/defects/DefectDataPanel.h"
#include "ui/defects/DefectPanels.h"
#include "ui/toolkit/Frames.h"
#include "ui/figures/FiguresPanel.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace defect_panels_test {

using figure_panels::CubeFigure;
using figure_panels::PanelTest;
using figure_panels::RefStream;

// Collects the entries linked to the library under the link lock and returns them as a list of its
// own. The lock is released on return, so callers may delete entries while walking the result. The
// pointers stay owned by the library's users, not by the vector.
std::vector<DEFECT_LIBRARY_ENTRY*> Entries()
{
    std::vector<DEFECT_LIBRARY_ENTRY*> out;
    LINK_LOCK lock;
    for (OBJECT_LINK* l = DefectLibrary.firstLink(); l; l = l->next())
        if (OBJECT* t = l->target(); t && t->getType() == DEFECT_LIBRARY_ENTRY_TYPE)
            out.push_back(static_cast<DEFECT_LIBRARY_ENTRY*>(t));
    return out;
}

void ClearLibrary()
{
    // Walks the copied list, because following the library's own links while their targets are
    // being deleted would step through links that change.
    for (DEFECT_LIBRARY_ENTRY* e : Entries())
        delete e;
}

// Sets up a cube figure with a defect of one point at its centre, and an empty library whose
// folder is a temporary one. The panels are opened through the menu and lists as a user would, and
// the tests then compare field values, screen pixels, records and files.
class DefectPanels : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        SetEngineMainThread();
        RegisterDefectLibraryType();
        // The library is global and outlives a test, so it is emptied both before and after;
        // entries left over would change the counts.
        ClearLibrary();
        SetDefectLibraryFolder(folder_.path());
        figure_.reset(CubeFigure(1.0));
        defect_ = new GROUP_DEFECT(figure_.get());
        ownedDefect_.reset(defect_);
        defect_->setAllPoints(0);
        // The points are cleared before one is added, so the tests start from exactly one point
        // whatever the constructor made.
        defect_->removeAllPoints();
        defect_->addPoint(DEVORU(0, 0, 0));
    }
    void TearDown() override
    {
        // A test that stops early can leave a drag under way; it is ended before the panels go.
        FinishDrag();
        PanelTest::TearDown();
        ClearLibrary();
        SetDefectLibraryFolder("");
        // The defect was built on the figure, so it goes first.
        ownedDefect_.reset();
        figure_.reset();
    }
    // The Figures panel, the figure selected, the defect's row activated.
    DEFECT_PANEL* open()
    {
        ChooseFromOpenMenu("Figures");
        std::vector<OBJECT*> figures = panels(FIGURES_PANEL_TYPE);
        // Returns null unless exactly one Figures panel is open, so each test checks the result
        // before using it.
        if (figures.size() != 1)
            return nullptr;
        auto* list = static_cast<FIGURES_PANEL*>(figures[0]);
        // Writes the flag of every row, which also clears any earlier selection. Since this
        // bypasses the list's own handling, the list of attached objects is filled by hand before
        // the defect's row is looked for.
        for (LIST_NODE* n = list->figures->first(); n; n = n->next)
            n->selected = n->getObject() == figure_.get();
        list->fillAttached();
        for (LIST_NODE* n = list->attached->first(); n; n = n->next)
            if (n->getObject() == defect_)
                n->activate();
        std::vector<OBJECT*> found = panels(DEFECT_PANEL_TYPE);
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : static_cast<DEFECT_PANEL*>(found.back());
    }
    // The values of the screen pixels inside a field's box.
    static std::set<int> Colours(EDIT* field)
    {
        // A set records which values occur, not how often, which is enough to tell digit colours
        // apart. As the box is relative to the window, the window's corner is added, and 2 pixels
        // at each side are left out.
        const DesktopWindow* w = field->owner->getWindow();
        const Control* box = field->textBox;
        std::set<int> seen;
        for (int y = box->box.top + 2; y <= box->box.bottom - 2; ++y)
            for (int x = box->box.left + 2; x <= box->box.right - 2; ++x)
                seen.insert(Pixel(w->left + x, w->top + y));
        return seen;
    }

    vt_test::TempFolder folder_;
    std::unique_ptr<POLYHEDRON_ENTRY> figure_;
    GROUP_DEFECT* defect_;
    std::unique_ptr<GROUP_DEFECT> ownedDefect_;  // a figure does not delete its defects
};

TEST_F(DefectPanels, TheLowerDisplayDrawsItsDigitsIn210ForAPointInsideAnd228Outside)
{
    DEFECT_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(148, p->getWindow()->width);
    p->target->selectByUser(figure_.get(), 0);
    RepaintDesktop();
    PaintWholeDesktop();
    // The centre of the cube lies 1 inside.
    EXPECT_NEAR(1.0, p->lower->getValue(), 1e-9);
    std::set<int> inside = Colours(p->lower);
    EXPECT_TRUE(inside.count(180));
    EXPECT_TRUE(inside.count(210));
    EXPECT_FALSE(inside.count(228));

    defect_->removeAllPoints();
    defect_->addPoint(DEVORU(3, 0, 0));
    p->refreshDistances();
    PaintWholeDesktop();
    // The cube's face is at x = 1, so the point at 3 is 2 away. The display shows the distance
    // without a sign; inside and outside differ by the digits' colour.
    EXPECT_NEAR(2.0, p->lower->getValue(), 1e-9);
    std::set<int> outside = Colours(p->lower);
    EXPECT_TRUE(outside.count(180));
    EXPECT_TRUE(outside.count(228));
    EXPECT_FALSE(outside.count(210));
}

TEST_F(DefectPanels, ADP01RecordLoads80PixelsTallerAndDP02KeepsSizeAndHistory)
{
    std::unique_ptr<POLYHEDRON_ENTRY> other(CubeFigure(2.0));
    DEFECT_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    // Two choices one after the other fill the history, which keeps the latest first: the figure,
    // then the other cube.
    p->target->selectByUser(other.get(), 0);
    p->target->selectByUser(figure_.get(), 0);
    RefStream stream;
    const int size = p->getSize(stream);
    p->write(stream);
    // getSize must promise exactly the bytes that write produces, and read below must use up
    // exactly as many, or whatever follows in a project would be read from the wrong place.
    ASSERT_EQ(static_cast<size_t>(size), stream.size());

    auto* copy = new DEFECT_PANEL;
    copy->read(stream);
    EXPECT_EQ(stream.size(), stream.readPosition());
    EXPECT_EQ(p->getWindow()->bounds(), copy->getWindow()->bounds());
    EXPECT_EQ(defect_, copy->defect());
    EXPECT_EQ(figure_.get(), copy->target->getObject());
    EXPECT_EQ((std::vector<OBJECT*>{figure_.get(), other.get()}), copy->target->history());
    PANEL::destroy(copy);

    // The same record as "DP01", without the history.
    RefStream base;
    // Calls the base class's version by name to learn where the panel's own part starts. It uses a
    // separate stream, so the recorded one is not touched.
    const int panelPart = static_cast<EDIT_PANEL*>(p)->EDIT_PANEL::getSize(base);
    RefStream older;
    // The record refers to objects through the stream's table, so the older record needs the same
    // table for its references to resolve.
    older.objects = stream.objects;
    older.write(stream.data(), panelPart);
    older.write("DP01", 4);
    // After the 4 bytes of the tag come the 8 bytes that carry the target and the defect; the
    // history behind them is left out.
    older.write(stream.data() + panelPart + 4, 8);
    auto* old = new DEFECT_PANEL;
    old->read(older);
    EXPECT_EQ(older.size(), older.readPosition());
    // The older record's window grows downwards: its top and width stay, and the height gains 80.
    EXPECT_EQ(p->getWindow()->height + 80, old->getWindow()->height);
    EXPECT_EQ(p->getWindow()->width, old->getWindow()->width);
    EXPECT_EQ(p->getWindow()->top, old->getWindow()->top);
    EXPECT_EQ(figure_.get(), old->target->getObject());
    EXPECT_EQ(defect_, old->defect());
    PANEL::destroy(old);
}

TEST_F(DefectPanels, ADropWithKeyFlags0x30AppendsTheLibraryPointsElseReplacesThem)
{
    GROUP_DEFECT* shape = new GROUP_DEFECT(nullptr);
    shape->removeAllPoints();
    shape->addPoint(DEVORU(0.1, 0, 0));
    shape->addPoint(DEVORU(0, 0.2, 0));
    shape->placement.shift = DEVORU(0, 0, 0.5);
    auto* entry = new DEFECT_LIBRARY_ENTRY(shape, "pair");
    // Once linked, the entry is deleted with the rest of the library in TearDown, so the test does
    // not delete it.
    LinkObjects(&DefectLibrary, entry);
    figure_->placed->placement.shift = DEVORU(0, 0, 0.25);
    DEFECT_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    LIST_MODEL source;
    source.add(entry)->selected = 1;
    ASSERT_EQ(1, StartDrag(&source));
    WINDOW_MOUSE_EVENT held = desktop_test::Mouse(10, 35, desktop_test::kLeftHeld, 0x30);
    // The drop is accepted while the button is held, but nothing is added yet: the count after the
    // release is 1 + 2 = 3, where adding twice would give 5.
    EXPECT_EQ(1, p->defectField->onDrop(&held));
    WINDOW_MOUSE_EVENT add = desktop_test::Mouse(10, 35, desktop_test::kLeftRelease, 0x30);
    EXPECT_EQ(1, p->defectField->onDrop(&add));
    ASSERT_EQ(3, defect_->pointCount());
    // The library points land where they lie in the world: (0.1, 0, 0.5)
    // is (0.1, 0, 0.25) in the figure's frame.
    std::vector<DEVORU> points;
    for (int i = 0; i < 3; ++i)
        points.push_back(defect_->point(i));
    // Searches for the point rather than expecting it at an index, so the order of the points does
    // not matter.
    bool found = false;
    for (const DEVORU& q : points)
        found |= std::fabs(q.x - 0.1) < 1e-12 && std::fabs(q.z - 0.25) < 1e-12;
    EXPECT_TRUE(found);
    EXPECT_EQ(4, defect_->placement.flags);

    // Without the flags the points and the placement are replaced.
    WINDOW_MOUSE_EVENT replace = desktop_test::Mouse(10, 35, desktop_test::kLeftRelease, 0);
    EXPECT_EQ(1, p->defectField->onDrop(&replace));
    EXPECT_EQ(2, defect_->pointCount());
    EXPECT_STREQ("pair", defect_->getName());
    // The library shape lies at z 0.5 and the figure at 0.25, so relative to the figure the defect
    // is shifted by 0.25. Here the difference goes into the placement and the points keep their
    // coordinates, while appending had to move the points themselves.
    EXPECT_NEAR(0.25, defect_->placement.shift.z, 1e-12);
    // One point has x 0.1 and the other 0, so the sum holds in either order.
    EXPECT_NEAR(0.1, defect_->point(0).x + defect_->point(1).x, 1e-12);
    FinishDrag();
}

TEST_F(DefectPanels, TheLibraryOpensFromTheMenuAndSaveWritesDefect002ThatReadsBack)
{
    // The file has to be in the folder before the panel opens, because opening loads it.
    folder_.write("DEFECT.001", old_project_bytes::SampleDefectLibrary());
    ChooseFromOpenMenu("Defect library");
    std::vector<OBJECT*> found = panels(DEFECT_LIBRARY_PANEL_TYPE);
    ASSERT_EQ(1u, found.size());
    auto* library = static_cast<DEFECT_LIBRARY_PANEL*>(found[0]);
    EXPECT_STREQ("DEFECT.001", library->getTitle());
    EXPECT_EQ(2, library->model->count());
    // The entry whose record is not "GDS1" has no defect.
    for (DEFECT_LIBRARY_ENTRY* e : Entries())
        EXPECT_EQ(e->name == "empty", e->defect == nullptr) << e->name;
    // A defect of the figure dropped on the library panel becomes an entry.
    figure_->placed->placement.shift = DEVORU(1, 0, 0);
    LIST_MODEL source;
    source.add(defect_)->selected = 1;
    EXPECT_EQ(1, library->drop->drop(&source, desktop_test::kLeftHeld));
    // The held step adds nothing; the release turns the defect into one entry, 2 + 1 = 3.
    EXPECT_EQ(1, library->drop->drop(&source, desktop_test::kLeftRelease));
    EXPECT_EQ(3, library->model->count());
    ASSERT_EQ(3u, Entries().size());

    library->save->click();
    const std::string saved = folder_.file("DEFECT.002");
    ASSERT_TRUE(FileExists(saved.c_str()));
    // Names may repeat and the order may change on loading, so the names are compared as
    // multisets, along with the total number of points.
    std::multiset<std::string> before;
    int points = 0;
    for (DEFECT_LIBRARY_ENTRY* e : Entries()) {
        before.insert(e->name);
        points += e->defect ? e->defect->pointCount() : 0;
    }
    PANEL::destroy(library);
    // Emptied before loading, so what is counted afterwards comes from the saved file alone.
    ClearLibrary();
    ASSERT_EQ(1, LoadProjectFileNow(saved.c_str()));
    std::multiset<std::string> after;
    int pointsAfter = 0;
    double shift = 0;
    for (DEFECT_LIBRARY_ENTRY* e : Entries()) {
        after.insert(e->name);
        pointsAfter += e->defect ? e->defect->pointCount() : 0;
        // The entry made by the drop goes by this name, as the defect was never given one of its
        // own.
        if (e->name == "GROUP DEFECT" && e->defect)
            shift = e->defect->placement.shift.x;
    }
    EXPECT_EQ(before, after);
    EXPECT_EQ(points, pointsAfter);
    EXPECT_EQ(1.0, shift);  // the entry's copy carries the figure's placement
    EXPECT_EQ(3, SaveDefectLibrary());
}

// Same setup under a suite name of its own.
class DefectData : public DefectPanels {};

TEST_F(DefectData, OnAFigureOfScale2ExtentsShowDoubledAndStoreHalf)
{
    figure_->placed->placement.scale = 2.0;
    defect_->extents[0] = 0.1;
    defect_->extents[1] = 0.2;
    defect_->extents[2] = 0.3;
    DEFECT_PANEL* p = open();
    ASSERT_NE(nullptr, p);
    p->more->click();
    DEFECT_DATA_PANEL* data = nullptr;
    for (OBJECT* o : panels())
        if (auto* d = dynamic_cast<DEFECT_DATA_PANEL*>(o))
            data = d;
    ASSERT_NE(nullptr, data);
    EXPECT_STREQ("Defect data", data->getTitle());
    EXPECT_EQ(defect_, data->defect());
    // The fields show world sizes: the stored 0.1 appears as 0.2 and 0.3 as 0.6. Entered values go
    // the other way, 1.0 being stored as 0.5, so scaling on one side alone would change a defect
    // each time it is edited.
    EXPECT_NEAR(0.2, data->extents[0]->getValue(), 1e-12);
    EXPECT_NEAR(0.6, data->extents[2]->getValue(), 1e-12);
    data->extents[1]->setValue(1.0);
    // Passes the new value on as an edit by the user would, which is what writes it into the
    // defect.
    data->extents[1]->fireCallback();
    EXPECT_NEAR(0.5, defect_->extents[1], 1e-12);
    // Without an appraiser the group sliders run 0..0.
    for (SPIN_SLIDER* g : data->groups) {
        EXPECT_EQ(0, g->minimum);
        EXPECT_EQ(0, g->maximum);
    }
    // The switches write the option bits.
    data->dimensionSwitch->click();
    EXPECT_TRUE(defect_->options & DEFECT_COUNT_DIMENSIONS);
    // The defect panel's size field shows the scaled extent too.
    EXPECT_NEAR(0.2, p->size->getValue(), 1e-12);
    EXPECT_EQ(0, p->group->maximum);
}

}  // namespace defect_panels_test
