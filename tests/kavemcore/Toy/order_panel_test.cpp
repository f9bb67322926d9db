// The Order panel: its layout, the level fractions and rows of Select with
// the corrected fields, Build and Clear, and its Ord1 record.

#include "FigurePanelsSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Toy/OrderPanel.h"
#include "Toy/Workbench.h"
#include "document/Contour.h"
#include "scan/ContourLevels.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/ListControl.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"

#include <memory>
#include <string>
#include <vector>

namespace order_panel_test {

using figure_panels::RefStream;

// Every point gets column 5, so contours differ in their rows alone. Rows are narrowed to 16 bits
// and must fit. The caller owns the result, and an empty list gives a contour without points.
std::unique_ptr<CONTOUR> Contour(std::initializer_list<int> rows)
{
    auto c = std::make_unique<CONTOUR>();
    for (int r : rows)
        c->points.push_back(PIXEL_POINT{static_cast<int16_t>(5), static_cast<int16_t>(r)});
    return c;
}

// The fixture owns the three contours, and the panel's lists get plain pointers to them. They are
// destroyed with the fixture object, after TearDown has run, so they are still there while the
// panels are torn down.
class Order : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallOrderPanel();
        // The rows of this contour run from 100 to 300, and the expected rows in the Select test
        // are computed from that range. The order 100, 300, 200 is deliberately unsorted input:
        // the extremes are not the first and last points.
        first = Contour({100, 300, 200});
        high = Contour({10, 30, 50});
        middle = Contour({201, 260});
    }
    // An EXPECT does not stop the test, so a failed opening comes back as null, and each test
    // checks the pointer with ASSERT_NE before using it.
    ORDER_PANEL* open()
    {
        EXPECT_EQ(OpenOrderPanel(), 1);
        const std::vector<OBJECT*> now = panels(ORDER_PANEL_TYPE);
        return now.empty() ? nullptr : static_cast<ORDER_PANEL*>(now.front());
    }
    // The series, the first contour last chosen.
    void choose(ORDER_PANEL* panel)
    {
        // Each choice goes to the front of the history, so choosing in the order middle, high,
        // first leaves it as first, high, middle. Select takes its row range from the front
        // contour.
        for (CONTOUR* c : {middle.get(), high.get(), first.get()})
            panel->contours->selectByUser(c);
    }
    std::unique_ptr<CONTOUR> first, high, middle;
};

TEST_F(Order, Layout)
{
    ORDER_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 180, 916, 389}));
    EXPECT_STREQ(panel->getTitle(), "Order Panel");
    EXPECT_EQ(panel->resultList->x, 158);
    EXPECT_EQ(panel->resultList->y, 58);
    EXPECT_EQ(panel->resultList->getRows(), 7);
    EXPECT_EQ(panel->selectButton->box, (Gr_box{8, 160, 55, 180}));
    EXPECT_EQ(panel->testButton->box, (Gr_box{56, 182, 103, 202}));
    EXPECT_EQ(panel->listMode->box, (Gr_box{232, 175, 258, 201}));
    EXPECT_EQ(panel->eps->getValue(), 1.0);
    EXPECT_EQ(panel->precision->getValue(), 4.0);
    EXPECT_EQ(panel->level->getValue(), 0.5);
    EXPECT_EQ(panel->levelCount->getValue(), 1);
}

TEST_F(Order, SelectCorrectsItsFieldsAndSelectsAtTheLevelRows)
{
    ORDER_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    choose(panel);
    struct Case {
        double level, count;
        std::vector<double> levels;
        std::vector<int> rows;
        double levelAfter, countAfter;
    };
    // A level is a fraction of the way from the largest row up to the smallest: row = 300 - level
    // * 200, so 0.25 gives 250. A count of 3 spaces the levels evenly at 1/4, 2/4 and 3/4. A count
    // of 1 uses the level field, held to the range 0 to 1, and a count below 1 becomes 1.
    const Case cases[] = {
        {0.9, 3, {0.25, 0.5, 0.75}, {250, 200, 150}, 0.9, 3},  // the level field is not used
        {0.5, 0, {0.5}, {200}, 0.5, 1},
        {0.5, -4, {0.5}, {200}, 0.5, 1},
        {1.2, 1, {1.0}, {100}, 1.0, 1},  // the contour's smallest row
        {0.0, 1, {0.0}, {300}, 0.0, 1},  // its largest
        {-0.3, 1, {0.0}, {300}, 0.0, 1},
    };
    for (const Case& c : cases) {
        panel->level->setValue(c.level);
        panel->levelCount->setValue(c.count);
        panel->selectButton->click();
        // The message carries the level and count of the case, since the loop would otherwise not
        // show which row of the table failed.
        EXPECT_EQ(panel->levels, c.levels) << c.level << " " << c.count;
        EXPECT_EQ(panel->rows, c.rows) << c.level << " " << c.count;
        EXPECT_EQ(panel->level->getValue(), c.levelAfter);
        EXPECT_EQ(panel->levelCount->getValue(), c.countAfter);
    }
    // The count is capped at 500. The field shows the corrected number, and the levels are made
    // from it too.
    panel->levelCount->setValue(501);
    panel->selectButton->click();
    EXPECT_EQ(panel->levelCount->getValue(), 500);
    EXPECT_EQ(panel->levels.size(), 500u);

    // Rows 250, 200, 150 with eps 1: the first contour and the one that
    // reaches row 201 are listed, selected; the high one is not.
    panel->levelCount->setValue(3);
    // A negative tolerance is set to 0. The rows are then 250, 200 and 150, and the first contour
    // has a point exactly on 200, while the middle one, with 201 and 260, misses all three.
    panel->eps->setValue(-2);
    panel->selectButton->click();
    EXPECT_EQ(panel->eps->getValue(), 0);
    EXPECT_EQ(panel->results->count(), 1);  // eps 0: only exact rows
    // With a tolerance of 1, row 201 of the middle contour counts as 200. The nearest row of the
    // high one is 50, still 100 away from 150.
    panel->eps->setValue(1);
    panel->selectButton->click();
    std::vector<OBJECT*> listed;
    for (LIST_NODE* n = panel->results->first(); n; n = n->next) {
        listed.push_back(n->getObject());
        EXPECT_EQ(n->selected, 1);
    }
    // The results keep the order of the series, which is why the contour chosen last comes first.
    EXPECT_EQ(listed, (std::vector<OBJECT*>{first.get(), middle.get()}));
}

TEST_F(Order, AnEmptySeriesSelectsNothing)
{
    std::vector<OBJECT*> selected;
    const double levels[1] = {0.5};
    SelectContoursByLevels({}, 1, 0, 1, levels, selected);
    EXPECT_TRUE(selected.empty());
    auto empty = std::make_unique<CONTOUR>();
    // The rows are worked out from the first contour of the series. With no points there is no
    // range to divide, so the second contour is not selected although it has points of its own.
    SelectContoursByLevels({empty.get(), first.get()}, 1, 0, 1, levels, selected);
    EXPECT_TRUE(selected.empty());  // the first contour has no points
}

TEST_F(Order, BuildAndClear)
{
    ORDER_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    {
        photo_test::PrintCapture print;
        // Each capture lives in its own block, so the text of one step can't be mistaken for that
        // of the next.
        panel->clearButton->click();  // an empty history prints nothing
        EXPECT_EQ(print.printed(), "");
        panel->buildButton->click();
        EXPECT_NE(print.printed().find("no contours"), std::string::npos);
    }
    choose(panel);
    {
        photo_test::PrintCapture print;
        panel->buildButton->click();
        const std::string out = print.printed();
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // this asks whether the output begins with the word.
        EXPECT_EQ(out.rfind("begin", 0), 0u) << out;
        EXPECT_NE(out.find("Time "), std::string::npos) << out;
    }
    {
        photo_test::PrintCapture print;
        panel->clearButton->click();
        // The number printed by Clear is the count of contours it took out, here the three from
        // choose().
        EXPECT_EQ(print.printed().rfind("3", 0), 0u) << print.printed();
    }
    // Clear drops the pointers from the history and the current choice. The contours themselves
    // still belong to the fixture.
    EXPECT_TRUE(panel->contours->history().empty());
    EXPECT_EQ(panel->contours->getObject(), nullptr);
}

TEST_F(Order, RecordKeepsBothHistoriesAndTheFourValues)
{
    ORDER_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    choose(panel);
    panel->eps->setValue(2.5);
    panel->levelCount->setValue(7);
    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    // getSize has to announce exactly as many bytes as write then puts out, so a field added to
    // one must be added to the other.
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    const std::string bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    ASSERT_NE(bytes.find("Ord1"), std::string::npos);
    RefStream in;
    // The record refers to contours through the stream's object table. The reading stream needs
    // the same table, or the references could not lead back to the same contours, which the
    // history comparison below requires.
    in.objects = stream.objects;
    in.write(bytes.data(), static_cast<int>(bytes.size()));
    ORDER_PANEL* copy = MakeOrderPanel();  // destroyed with the test's panels
    copy->read(in);
    // Reading must end exactly at the end of the record; a field left unread would show here.
    EXPECT_EQ(in.readPosition(), in.size());
    EXPECT_EQ(copy->contours->history(), panel->contours->history());
    EXPECT_EQ(copy->eps->getValue(), 2.5);
    EXPECT_EQ(copy->levelCount->getValue(), 7);
    RefStream again;
    copy->write(again);
    // Writing the copy again and comparing all bytes also covers what is not checked by name, such
    // as the precision, the level and the second history.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);
}

}  // namespace order_panel_test
