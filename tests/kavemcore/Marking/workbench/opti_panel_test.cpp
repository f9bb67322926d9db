// The "OPTIMIZATION" panel: a new panel's record, the excluding "Rt" and
// "Cir" switches, the Opt2 record (method, second diamond, Version) and
// its opening from the component list.

#include "FigurePanelsSupport.h"
#include "PanelPicture.h"

#include "Geometry/ParameterBlocks.h"
#include "Marking/workbench/OptimisationTestPanel.h"
#include "Marking/workbench/TwoDiamondsWorkbench.h"
#include "Toy/Workbench.h"
#include "objects/ObjComp.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/TabBar.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace opti_panel_test {

using figure_panels::CubeFigure;
using figure_panels::RefStream;

// Tests work on a panel opened through the program's own opener, so the one they get is also
// listed among the open panels. The copies made with NewOptiPanel are separate and must be
// destroyed by the test itself.
class OptiPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        // gtest calls only this override, so the base set-up has to be called by hand, here before
        // the panel type is installed.
        PanelTest::SetUp();
        InstallOptiPanel();
    }
    // Opens the panel and then looks it up by its type code, taking the first one listed. It
    // answers null when none is listed, which is why callers assert before using it.
    OPTI_PANEL* open()
    {
        OpenOptiPanel(nullptr);
        const std::vector<OBJECT*> made = panels(OPTI_PANEL_TYPE);
        return made.empty() ? nullptr : static_cast<OPTI_PANEL*>(made.front());
    }
    // The bytes of a panel's record.
    static std::vector<unsigned char> Bytes(OPTI_PANEL* p, RefStream& stream)
    {
        // The bytes returned are everything the stream holds, not just this record, so the stream
        // must come in empty. It can be read from afterwards.
        p->write(stream);
        return std::vector<unsigned char>(stream.data(), stream.data() + stream.size());
    }
};

TEST_F(OptiPanel, ANewPanelsRecordHoldsTheDefaults)
{
    OPTI_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getWindow()->bounds(), (Gr_box{650, 150, 829, 439}));
    EXPECT_STREQ(p->methodName(), "");
    // makeRecord hands over a new record that the caller owns.
    std::unique_ptr<TREE_NODE> record(p->makeRecord());
    EXPECT_EQ(record->type, &SadOptiPanelData1Type);
    // The integer slots hold the switches and the Version choice, so 0 means off or the first
    // entry.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(record->ints[i], 0) << i;
    EXPECT_EQ(record->doubles[TEST_PANEL_BUFSIZE], 1000);
    EXPECT_EQ(record->doubles[TEST_PANEL_EPSILON], 0.003);
    EXPECT_EQ(record->doubles[TEST_PANEL_BOUND], 99);
    EXPECT_EQ(record->doubles[TEST_PANEL_ANGLE], 0);
    EXPECT_EQ(record->doubles[TEST_PANEL_NUMBER], 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(record->pointers[i], nullptr) << i;
    // Version lists 0, 1, 2, 3 with 0 chosen.
    std::vector<std::string> versions;
    for (OBJECT* o : p->version->history())
        versions.emplace_back(o->getName());
    EXPECT_EQ(versions, (std::vector<std::string>{"0", "1", "2", "3"}));
    // The tab bar along the bottom, "Run" always there.
    ASSERT_NE(p->getTabBar(), nullptr);
    EXPECT_EQ(p->getTabBar()->count(), 2);
    EXPECT_EQ(p->getTabBar()->currentIndex(), 1);
    // Run with the empty entry does nothing.
    p->runButton->click();
}

TEST_F(OptiPanel, RtAndCirGreyEachOther)
{
    OPTI_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    TOGGLE_BUTTON* rt = p->switches[OPTI_RT];
    TOGGLE_BUTTON* cir = p->switches[OPTI_CIR];
    rt->click();
    EXPECT_TRUE(rt->isChecked());
    EXPECT_FALSE(cir->isEnabled());
    // The second click unchecks Rt, which must free Cir again. It also leaves Rt off for the
    // opposite direction tested next.
    rt->click();
    EXPECT_TRUE(cir->isEnabled());
    cir->click();
    EXPECT_FALSE(rt->isEnabled());
    std::unique_ptr<TREE_NODE> record(p->makeRecord());
    EXPECT_EQ(record->ints[TEST_PANEL_CIR], 1);
    EXPECT_EQ(record->ints[TEST_PANEL_RT], 0);
}

TEST_F(OptiPanel, TheRecordKeepsMethodSwitchesNumbersAndHistories)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    OPTI_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    p->chooseMethod("optiRot2a");
    EXPECT_STREQ(p->methodName(), "optiRot2a");
    p->crystal->selectByUser(cube.get());
    p->switches[OPTI_A]->click();
    p->switches[OPTI_DOB]->click();
    p->epsilon->setValue(0.25);
    p->planeValue->setValue(1.5);
    // Version is moved off its default on purpose. Otherwise the 0 found in the copy's record
    // below would not show that the choice is left out of the stream.
    SelectObjCompByName(*p->version, "2");

    RefStream stream;
    // The announced size must match the written bytes exactly, since it is asked for before
    // anything is written.
    const int size = p->getSize(stream);
    const std::vector<unsigned char> bytes = Bytes(p, stream);
    ASSERT_EQ(static_cast<size_t>(size), bytes.size());
    auto* copy = static_cast<OPTI_PANEL*>(NewOptiPanel());
    copy->read(stream);
    // awake follows read, and the chosen objects and switches are checked only after both.
    copy->awake();
    // Reading must use up exactly what writing produced; one word more or less would shift
    // whatever follows the panel in a longer stream.
    EXPECT_EQ(stream.readPosition(), stream.size());
    EXPECT_STREQ(copy->methodName(), "optiRot2a");
    EXPECT_EQ(copy->crystal->getObject(), cube.get());
    EXPECT_TRUE(copy->switches[OPTI_A]->isChecked());
    EXPECT_TRUE(copy->switches[OPTI_DOB]->isChecked());
    EXPECT_FALSE(copy->switches[OPTI_B]->isChecked());
    EXPECT_EQ(copy->epsilon->getValue(), 0.25);
    EXPECT_EQ(copy->planeValue->getValue(), 1.5);
    std::unique_ptr<TREE_NODE> record(copy->makeRecord());
    EXPECT_EQ(record->ints[TEST_PANEL_VERSION], 0) << "the Version choice is not stored";
    RefStream again;
    const std::vector<unsigned char> second = Bytes(copy, again);
    ASSERT_EQ(second.size(), bytes.size());
    // Counting up to the first difference makes a failure report the byte offset, which a plain
    // comparison of the vectors would not.
    size_t differ = 0;
    while (differ < bytes.size() && second[differ] == bytes[differ])
        ++differ;
    EXPECT_EQ(differ, bytes.size()) << "the saved copy gives back the same bytes";
    EXPECT_EQ(again.objects, stream.objects);
    // The copy never went through the opener, so the test destroys it, while the cube it points at
    // is still alive.
    PANEL::destroy(copy);
}

TEST_F(OptiPanel, UnknownMethodsAndOldTagsLoadWhatTheyHold)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(CubeFigure(1.0));
    OPTI_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    p->chooseMethod("section 1");
    RefStream stream;
    std::vector<unsigned char> bytes = Bytes(p, stream);
    // The method string "section 1" renamed "sectionX1", then the tag's
    // fourth character changed, the second diamond's history dropped.
    const std::string name = "section 1";
    auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // Index 7 of "section 1" is the blank. Replacing one character by another keeps the length, so
    // every later field stays where it was.
    at[7] = 'X';
    {
        RefStream bad;
        bad.write(bytes.data(), static_cast<int>(bytes.size()));
        auto* copy = static_cast<OPTI_PANEL*>(NewOptiPanel());
        copy->read(bad);
        // An unknown method leaves the entry empty, but the rest of the record must still be read
        // to its end.
        EXPECT_STREQ(copy->methodName(), "");
        EXPECT_EQ(bad.readPosition(), bad.size());
        PANEL::destroy(copy);
    }
    const std::string tag = "Opt2";
    auto tagAt = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    ASSERT_NE(tagAt, bytes.end());
    tagAt[3] = '1';
    {
        RefStream old;
        // Dropping four bytes fits only because no second diamond was chosen in the saved panel; a
        // filled history would take more room.
        old.write(bytes.data(), static_cast<int>(bytes.size()) - 4);  // an empty history is one word
        auto* copy = static_cast<OPTI_PANEL*>(NewOptiPanel());
        // Chosen before reading, so that a field left alone can be told from one that was cleared.
        copy->diamond2->selectByUser(cube.get());
        copy->read(old);
        EXPECT_EQ(old.readPosition(), old.size());
        EXPECT_EQ(copy->diamond2->getObject(), cube.get()) << "no second diamond in the record";
        PANEL::destroy(copy);
    }
}

// On the memory screen: the tab bar's and Run's places, and "Cir" drawn
// differently once "Rt" greys it.
TEST_F(OptiPanel, ThePictureShowsTheGreyedCirAfterRt)
{
    OPTI_PANEL* p = open();
    ASSERT_NE(p, nullptr);
    int left = 0, top = 0, right = 0, bottom = 0;
    p->getTabBar()->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(top, 262);
    EXPECT_EQ(left, 8);
    p->runButton->getBox(&left, &top, &right, &bottom);
    EXPECT_EQ(left, 105);
    EXPECT_EQ(top, 220);
    // The box edges are inclusive, hence the + 1: columns 105 to 164 make a width of 60.
    EXPECT_EQ(right - left + 1, 60);
    EXPECT_EQ(bottom - top + 1, 28);
    RepaintDesktop();
    PaintWholeDesktop();
    DesktopWindow* w = p->getWindow();
    // Samples the 30 by 30 pixels at window offset (15, 160), where Cir is drawn. It reads the
    // screen as last painted, so each sampling must follow a repaint.
    const auto cir = [w] {
        std::vector<int> pixels;
        for (int y = 160; y < 190; ++y)
            for (int x = 15; x < 45; ++x)
                pixels.push_back(Pixel(w->left + x, w->top + y));
        return pixels;
    };
    const std::vector<int> enabled = cir();
    p->switches[OPTI_RT]->click();
    RepaintDesktop();
    PaintWholeDesktop();
    desktop_test::KeepWindowPicture(w, "opti_panel", [](int x, int y) { return Pixel(x, y); });
    EXPECT_FALSE(p->switches[OPTI_CIR]->isEnabled());
    EXPECT_NE(cir(), enabled) << "the greyed toggle looks the same";
}

TEST_F(OptiPanel, TheComponentListAndTheInitRowOpenIt)
{
    COMPONENT_LIST_PANEL* list = OpenComponentList();
    SelectObjCompByName(*list->kindList, "Opti panel");
    ASSERT_STREQ(list->kindList->getObject()->getName(), "Opti panel");
    list->runButton->click();
    const std::vector<OBJECT*> made = panels(OPTI_PANEL_TYPE);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_STREQ(static_cast<OPTI_PANEL*>(made[0])->getTitle(), "OPTIMIZATION");
    // Stays false when no row carries the type code, so the check covers both the row's presence
    // and its factory.
    bool row = false;
    for (int i = 0; i < WORKBENCH_PANEL_TYPE_COUNT; ++i)
        if (WorkbenchPanelTypes()[i].code == OPTI_PANEL_TYPE)
            row = WorkbenchPanelTypes()[i].factory == &NewOptiPanel;
    EXPECT_TRUE(row);
}

}  // namespace opti_panel_test
