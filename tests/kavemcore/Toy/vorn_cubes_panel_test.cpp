// The VORN CUBES panel: the search it runs, its failure path, its layout
// and its record.

#include "FigurePanelsSupport.h"
#include "Photo/PhotoTestSupport.h"

#include "Toy/VornCubesPanel.h"
#include "Toy/Workbench.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/TabBar.h"

#include <cmath>
#include <cstring>
#include <string>

namespace vorn_cubes_panel_test {

using figure_panels::RefStream;

// Drives the search in two ways: through the panel's Run button and by calling RunVornCubesSearch
// directly with hand-made parameters. The results are judged mostly by the printed text, which a
// capture collects around each run. The panel tests open the panel first, then read its
// parameters, change its fields or click Run. The last test writes a panel to a stream, checks the
// byte layout and reads it into a second panel.
class VornCubesPanel : public figure_panels::PanelTest {
protected:
    // EXPECT doesn't stop the test, so a failed opening gives null here and the callers assert on
    // it before use.
    VORN_CUBES_PANEL* open()
    {
        EXPECT_EQ(OpenVornCubesPanel(), 1);
        const std::vector<OBJECT*> now = panels(VORN_CUBES_PANEL_TYPE);
        return now.empty() ? nullptr : static_cast<VORN_CUBES_PANEL*>(now.front());
    }
    // The capture lives only for this one click, so the text returned belongs to a single run and
    // two runs can be compared.
    static std::string run(VORN_CUBES_PANEL* panel)
    {
        photo_test::PrintCapture print;
        panel->runButton->click();
        return print.printed();
    }
};

TEST_F(VornCubesPanel, LayoutAndDefaults)
{
    VORN_CUBES_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 150, 829, 439}));
    ASSERT_NE(panel->getTabBar(), nullptr);
    EXPECT_EQ(panel->getTabBar()->box.top, 262);
    EXPECT_EQ(panel->getTabBar()->box.left, 8);
    EXPECT_EQ(panel->pageCount(), 3);
    EXPECT_EQ(panel->runButton->box, (Gr_box{105, 220, 164, 247}));
    const VORN_CUBES_RUN r = panel->parameters();
    EXPECT_EQ(r.low, -10);
    EXPECT_EQ(r.high, 10);
    EXPECT_EQ(r.maxStep, 16);
    EXPECT_EQ(r.minSize, 0.00001);
    EXPECT_EQ(r.firstDivision, 22);
    EXPECT_EQ(r.laterDivision, 5);
    EXPECT_EQ(r.select, 6);
    EXPECT_EQ(r.a, 0.5);
    EXPECT_EQ(r.b, 0.025);
    EXPECT_EQ(r.parK, 1.0);
    EXPECT_EQ(r.parP, 1.5);
    EXPECT_FALSE(r.dravik);
}

TEST_F(VornCubesPanel, BackwardIntervalSearchesTheSame)
{
    VORN_CUBES_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    const std::string forward = run(panel);
    ASSERT_GE(forward.size(), 4u);
    EXPECT_EQ(forward.substr(forward.size() - 5), "end \n");
    EXPECT_NE(forward.find("16  step(s)"), std::string::npos) << forward;
    // The best point is near one of the two highest maxima, x = -0.99 or 0.99.
    double x = 0;
    ASSERT_EQ(std::sscanf(forward.c_str() + forward.find("x = "), "x = %lf", &x), 1);
    // The absolute value accepts either maximum: x = -0.991 and x = 0.988 both pass, since each
    // lies within 0.005 of 0.99 in size.
    EXPECT_NEAR(std::fabs(x), 0.99, 0.005);

    // With the ends swapped, parameters() must still give -10 as low and 10 as high, so the second
    // run has to print exactly the same text.
    panel->fields[VORN_INTERVAL_LOW]->setValue(10);
    panel->fields[VORN_INTERVAL_HIGH]->setValue(-10);
    EXPECT_EQ(panel->parameters().low, -10);
    EXPECT_EQ(panel->parameters().high, 10);
    EXPECT_EQ(run(panel), forward);
}

TEST(VornCubesSearch, SizeRuleAloneAndAThrowingFunction)
{
    // The interval is 20 wide and the min size is 100, so the first cube is already small enough.
    // The max step of 0 sets no limit, which leaves the size rule as the only stop.
    VORN_CUBES_RUN r{-10, 10, 0, 22, 5, 6, 100, 0, 0.5, 0.025, 1, 1.5, false};
    {
        photo_test::PrintCapture print;
        // A min size beyond the interval: nothing divides, the size rule stops.
        EXPECT_EQ(RunVornCubesSearch(r), 0);
        // The line end before the 0 keeps counts such as "10  step(s)" from matching.
        EXPECT_NE(print.printed().find("\n0  step(s)"), std::string::npos) << print.printed();
    }
    struct Throwing : VornCubes::Objective {
        void compute(VornCubes::Evaluation&) override { throw VornCubes::Point::BadDim(); }
    } throwing;
    photo_test::PrintCapture print;
    // The exception must not leave the search: the call returns 0, and "end" is printed after
    // "error" as in a normal run.
    EXPECT_EQ(RunVornCubesSearch(r, throwing), 0);
    EXPECT_EQ(print.printed(), "error \nend \n");
}

TEST(VornCubesSearch, NoStepLimitWithCubesThatNeverShrinkIsRefused)
{
    // max step 0, later division 1, min size 0: the search would never end.
    VORN_CUBES_RUN r{-10, 10, 0, 22, 1, 6, 0, 0, 0.5, 0.025, 1, 1.5, false};
    photo_test::PrintCapture print;
    // A finished search returns 0 too, so the refusal can be told only from the printed text.
    EXPECT_EQ(RunVornCubesSearch(r), 0);
    EXPECT_NE(print.printed().find("the search would not end"), std::string::npos) << print.printed();
    EXPECT_NE(print.printed().find("end \n"), std::string::npos) << print.printed();
}

TEST(VornCubesSearch, ResearchFunction)
{
    const RESEARCH_FUNCTION f(0.5, 0.025);
    // The first argument times x decides the value here: 0.5 * 1 and 1 * 0.5 both give 0.5 and a
    // peak, while 0.5 * 2 gives 1 and zero. The second argument damps the peak to exp(-0.025);
    // with 0 it stays at 1.
    EXPECT_NEAR(f.at(1), std::exp(-0.025), 1e-15);
    EXPECT_NEAR(f.at(2), 0, 1e-15);
    std::unique_ptr<RESEARCH_FUNCTION> made(MakeResearchFunction(1, 0));
    EXPECT_NEAR(made->at(0.5), 1, 1e-15);
}

TEST_F(VornCubesPanel, RecordRoundTrips)
{
    VORN_CUBES_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // Each field gets a different value, so two fields swapped in the record would show.
    for (int i = 0; i < VORN_FIELD_COUNT; ++i)
        panel->fields[i]->setValue(i + 0.5);
    panel->dravik->setState(WIDGET_PRESSED);
    RefStream base;
    // The qualified call writes only the NAMED_PANEL part. Its size tells where the panel's own
    // bytes start in the full record.
    static_cast<NAMED_PANEL*>(panel)->NAMED_PANEL::write(base);
    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    // The 120 bytes are 4 before the numbers, 14 doubles of 8 bytes (112) and 4 after them.
    ASSERT_EQ(stream.size(), base.size() + 120);
    const unsigned char* record = stream.data() + base.size();
    double stored[14];
    std::memcpy(stored, record + 4, sizeof stored);
    EXPECT_EQ(stored[0], 0.5);
    EXPECT_EQ(stored[9], 9.5);
    // Slots 10 and 11 belong to no field and are written as 0. Fields 0 to 9 use the slot of their
    // own index, and from field 10 on the slot is two higher: field 10, value 10.5, is in slot 12.
    EXPECT_EQ(stored[10], 0);
    EXPECT_EQ(stored[11], 0);
    EXPECT_EQ(stored[12], 10.5);
    EXPECT_EQ(stored[13], 11.5);

    VORN_CUBES_PANEL* copy = MakeVornCubesPanel();
    copy->read(stream);
    // Reading must use up the whole record; a shorter or longer read would put whatever follows in
    // a stream out of step.
    EXPECT_EQ(stream.readPosition(), stream.size());
    for (int i = 0; i < VORN_FIELD_COUNT; ++i)
        EXPECT_EQ(copy->fields[i]->getValue(), i + 0.5) << i;
    EXPECT_TRUE(copy->dravik->isChecked());
    EXPECT_TRUE(copy->parameters().dravik);
    RefStream again;
    // Writing the copy and comparing all the bytes also covers the parts of the record that the
    // field checks don't look at.
    copy->write(again);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()),
              std::string(reinterpret_cast<const char*>(stream.data()), stream.size()));
}

}  // namespace vorn_cubes_panel_test
