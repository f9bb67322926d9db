// The splitter and split view (panes shown by their room as the bar is
// dragged), the graph view's curves and clicks, and the plot view's shapes.

#include "DesktopTestSupport.h"

#include "mainlib/GrayImage.h"
#include "mainlib/EngineFonts.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/ScrollView.h"
#include "ui/toolkit/SplitView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using desktop_test::DesktopTest;

namespace split_plot_test {
namespace {

class SplitTest : public DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        panel = new PANEL(nullptr, 100, 100, 300, 200, "Split");
    }
    void TearDown() override
    {
        PANEL::destroy(panel);
        DesktopTest::TearDown();
    }
    DesktopWindow* window() const { return panel->getWindow(); }

    PANEL* panel = nullptr;
};

// Counts the panes shown and hidden and keeps their boxes.
struct PaneLog {
    // Owned by the test; the log hands them out from the show callback. The splitter counts panes
    // from 1, so the callbacks use index - 1 in these arrays.
    Control* panes[2];
    int shown[2] = {0, 0};
    int hidden[2] = {0, 0};
    Gr_box boxes[2] = {};
};

TEST_F(SplitTest, DraggingTheBarToTheEdgeHidesThePaneOnceAndBringsItBack)
{
    Control left(window(), 0, 0, 1, 1), right(window(), 0, 0, 1, 1);
    PaneLog log{{&left, &right}};
    auto splitter = std::make_unique<SPLITTER>(window(), 10, 30, 200, 100);
    splitter->attach();
    splitter->activate();
    EXPECT_EQ(splitter->box, (Gr_box{109, 30, 112, 129}));
    splitter->minimum[0] = 1;
    splitter->setCallbacks(
        [](int index, void* l) {
            auto* p = static_cast<PaneLog*>(l);
            ++p->shown[index - 1];
            return p->panes[index - 1];
        },
        [](Control*, int index, void* l) { ++static_cast<PaneLog*>(l)->hidden[index - 1]; }, &log);
    splitter->setLayoutCallback([](Control*, const Gr_box& b, int index, void* l) {
        static_cast<PaneLog*>(l)->boxes[index - 1] = b;
    });
    // The bar is 4 pixels wide and moveTo sets it 2 left of the point, so 111 puts it at 109,
    // where it already was. Both panes are still shown and laid out around it, one up to 108 and
    // the other from 113.
    splitter->moveTo(111, 0);
    EXPECT_EQ(log.shown[0], 1);
    EXPECT_EQ(log.shown[1], 1);
    EXPECT_EQ(log.boxes[0], (Gr_box{10, 30, 108, 129}));
    EXPECT_EQ(log.boxes[1], (Gr_box{113, 30, 209, 129}));

    WINDOW_MOUSE_EVENT press = desktop_test::Mouse(110, 50, desktop_test::kLeftPress);
    splitter->onMouse(&press);
    const int wx = window()->left, wy = window()->top;
    // At 12 the bar's left is 10, which leaves pane 1 no pixel. Three of these steps end there,
    // with 5 held at the limit, and together they must hide the pane once and not show it again in
    // between.
    for (int x : {60, 13, 12, 5, 12}) {  // 5 clamps to the limits at 10
        Send(desktop_test::Mouse(wx + x, wy + 50, desktop_test::kLeftHeld));
        EXPECT_TRUE(splitter->paneShown(2)) << x;
    }
    EXPECT_FALSE(splitter->paneShown(1));
    EXPECT_EQ(log.hidden[0], 1);
    EXPECT_EQ(splitter->box.left, 10);
    Send(desktop_test::Mouse(wx + 14, wy + 50, desktop_test::kLeftHeld));
    EXPECT_TRUE(splitter->paneShown(1));
    EXPECT_EQ(log.shown[0], 2);
    EXPECT_EQ(log.boxes[0], (Gr_box{10, 30, 11, 129}));
    EXPECT_EQ(log.boxes[1], (Gr_box{16, 30, 209, 129}));
    EXPECT_EQ(log.hidden[1], 0);

    // The release ends the drag.
    Send(desktop_test::Mouse(wx + 80, wy + 50, desktop_test::kLeftRelease));
    Send(desktop_test::Mouse(wx + 90, wy + 50, desktop_test::kLeftHeld));
    EXPECT_EQ(splitter->box.left, 12);
}

TEST_F(SplitTest, ASplitViewMakesItsOwnPanesAndMovesTheBarByFraction)
{
    SPLIT_VIEW view(window(), 10, 30, 200, 100);
    view.setPane(1, nullptr);
    view.setPane(2, nullptr);
    auto* top = dynamic_cast<SCROLL_VIEW*>(view.getPane(1));
    auto* bottom = dynamic_cast<SCROLL_VIEW*>(view.getPane(2));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_TRUE(top->isAttached());
    // Horizontal: the bar across the middle.
    EXPECT_EQ(view.getSplitter()->box, (Gr_box{10, 80, 209, 83}));
    // Small contents need no bars, so the panes keep the boxes given.
    top->setContentSize(10, 10);
    bottom->setContentSize(10, 10);
    view.setSplitFraction(0.5);
    // The split point is 30 + 100 * 0.5 = 80. Half the bar's 4 pixels comes off it, so the bar
    // covers 78 to 81 and the panes end at 77 and begin at 82. Before a fraction is set the bar
    // starts at 80 itself.
    EXPECT_EQ(view.getSplitter()->box.top, 30 + 50 - 2);
    EXPECT_EQ(top->box, (Gr_box{10, 30, 209, 77}));
    EXPECT_EQ(bottom->box.top, 82);

    view.makeVertical();
    view.setSplitFraction(0.25);
    EXPECT_EQ(view.getSplitter()->box.left, 10 + 50 - 2);
    EXPECT_EQ(top->box, (Gr_box{10, 30, 57, 129}));
    EXPECT_EQ(bottom->box.left, 62);
    // Moved past the other edge, pane 2 leaves the screen.
    view.setSplitFraction(1.0);
    EXPECT_FALSE(bottom->isAttached());
    EXPECT_TRUE(view.getSplitter()->paneShown(1));
}

// The picture of a control drawn on its own.
std::vector<unsigned char> Picture(Control& control)
{
    GRAY_IMAGE image(control.width(), control.height());
    IMAGE_CANVAS canvas(&image);
    control.draw(&canvas);
    // Copied row by row, so pixel (x, y) is at y * width + x. The callers put their control at 0,
    // 0, which makes x and y the control's own coordinates.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < control.height(); ++y)
        pixels.insert(pixels.end(), canvas.row(y), canvas.row(y) + control.width());
    return pixels;
}

TEST_F(SplitTest, AGraphCurveDrawsFromTheFootToTheTop)
{
    const int w = 30, h = 40;
    GRAPH_VIEW graph(window(), 0, 0, w, h);
    graph.addCurve([](int, int, void*) { return 0.5; }, 7, nullptr);
    graph.addCurve([](int column, int last, void*) { return column <= last / 2 ? 0.0 : 1.0; }, 9, nullptr);
    graph.sampleCurves();
    ASSERT_EQ(graph.curves[0].samples.size(), size_t{w});
    const std::vector<unsigned char> p = Picture(graph);
    const auto at = [&](int x, int y) { return p[static_cast<size_t>(y * w + x)]; };
    // A value v is drawn at row 37 - 35v: 0 is the foot at 37, 1 the top at 2, and 0.5 is row 20,
    // as 35 / 2 is 17 in whole pixels. The row above must be the background's 184, so the line
    // does not spread upwards.
    for (int x = 3; x < w - 3; ++x) {
        // Columns run from 0 to 29 and 29 / 2 is 14, so the second curve is 0 up to column 14 and
        // 1 from 15; the climb between them crosses the row of the first curve.
        if (x == 14 || x == 15)
            continue;  // where the second curve climbs
        EXPECT_EQ(at(x, (h - 3) - (h - 5) / 2), 7) << x;
        EXPECT_EQ(at(x, (h - 3) - (h - 5) / 2 - 1), 184) << x;
    }
    EXPECT_EQ(at(5, h - 3), 9);
    EXPECT_EQ(at(w - 5, 2), 9);
}

TEST_F(SplitTest, GraphClicksGiveFractionsAndANarrowViewGivesNone)
{
    std::vector<double> got;
    const GRAPH_CLICK record = [](double fx, double fy, void* v) {
        static_cast<std::vector<double>*>(v)->insert(static_cast<std::vector<double>*>(v)->end(), {fx, fy});
    };
    GRAPH_VIEW graph(window(), 20, 10, 11, 21);  // right - left = 10, bottom - top = 20
    graph.addClickCallback(record, &got);
    // fy counts upwards from the bottom at 30: a click at 30 gives 0 and one at 15 gives 15 / 20 =
    // 0.75. fx is 5 / 10 = 0.5, then 10 / 10 = 1.
    WINDOW_MOUSE_EVENT e = desktop_test::Mouse(25, 30, desktop_test::kLeftPress);
    graph.onMouse(&e);
    e = desktop_test::Mouse(30, 15, desktop_test::kLeftPress);
    graph.onMouse(&e);
    EXPECT_EQ(got, (std::vector<double>{0.5, 0.0, 1.0, 0.75}));

    // A width or height of 1 makes right - left or bottom - top zero, so there is no fraction to
    // give. onMouse still returns 1, and got keeps its four numbers.
    for (auto [width, height] : {std::pair{1, 21}, std::pair{11, 1}}) {
        GRAPH_VIEW narrow(window(), 20, 10, width, height);
        narrow.addClickCallback(record, &got);
        e = desktop_test::Mouse(20, 10, desktop_test::kLeftPress);
        EXPECT_EQ(narrow.onMouse(&e), 1);
    }
    EXPECT_EQ(got.size(), 4u);
}

// A circle of radius 5 about (10, 10) that has no point for t >= 0.5.
class HalfCircle : public PLOT_FUNCTION {
public:
    bool evaluate(double* x, double* y, double t) override
    {
        // False means that there is no point at t; x and y are then left unwritten.
        if (t >= 0.5)
            return false;
        *x = 10 + 5 * std::cos(2 * M_PI * t);
        *y = 10 + 5 * std::sin(2 * M_PI * t);
        return true;
    }
};

TEST_F(SplitTest, PlotShapesDrawInTheirColoursAndSampledCurvesKeepTheirPoints)
{
    CreateEngineFonts();
    const int w = 40, h = 30;
    PLOT_VIEW plot(window(), 0, 0, w, h);
    HalfCircle circle;
    PLOT_CURVE* curve = plot.addCurve(&circle);
    curve->sample(0);
    EXPECT_EQ(curve->polyline()->count(), 0);
    const std::vector<unsigned char> blank = Picture(plot);
    EXPECT_EQ(blank[static_cast<size_t>(10 * w + 10)], 255);
    EXPECT_EQ(std::count(blank.begin(), blank.end(), 176), 0);  // the empty curve draws nothing
    // Sampling again replaces the empty polyline. Eight steps ask for t = i / 8; the function
    // refuses 4/8 and beyond, and refused points are left out of the count.
    curve->sample(8);
    ASSERT_EQ(curve->polyline()->count(), 4);  // t = 0, 1/8, 2/8, 3/8
    EXPECT_DOUBLE_EQ(curve->polyline()->xs[0], 15.0);
    // circle is declared after plot and is destroyed first, so the curve that refers to it comes
    // out of the plot here. This also keeps the curve off the second picture.
    plot.removeShape(curve);
    EXPECT_EQ(plot.shapeCount(), 0);

    PLOT_POINTS* fine = plot.addPoint(20.7, 5.2);
    fine->setRadius(0.25);
    fine->colour = 7;
    PLOT_POINTS* box = plot.addPoint(30.5, 20.5);
    box->setRadius(1.0);
    box->colour = 8;
    const double xs[4] = {2, 8, 2, 8};
    const double ys[4] = {25, 25, 27, 27};
    // The points are taken in pairs, 0 with 1 and 2 with 3, giving lines along rows 25 and 27. A
    // polyline would also join 8, 25 to 2, 27 and pass through 5, 26, so that pixel tells the two
    // apart.
    auto* segments = new PLOT_SEGMENTS(xs, ys, 4);
    segments->colour = 9;
    int deleted = 0;
    // The deleter is given the shape alone and captures nothing. A static pointer can be used in
    // it without a capture, and it is set to the local counter on every run.
    static int* deletions = nullptr;
    deletions = &deleted;
    plot.addShape(segments, [](PLOT_SHAPE* s) {
        ++*deletions;
        delete s;
    });
    const std::vector<unsigned char> p = Picture(plot);
    const auto at = [&](int x, int y) { return p[static_cast<size_t>(y * w + x)]; };
    EXPECT_EQ(std::count(p.begin(), p.end(), 7), 1);
    EXPECT_EQ(at(20, 5), 7);
    EXPECT_EQ(at(29, 19), 8);
    EXPECT_EQ(at(31, 21), 8);
    EXPECT_EQ(at(30, 20), 255);  // an outline
    EXPECT_EQ(at(5, 25), 9);
    EXPECT_EQ(at(5, 27), 9);
    EXPECT_EQ(at(5, 26), 255);  // no line from point 1 to point 2
    // Runs the deleter, which frees the shape, so segments must not be used after this.
    plot.removeShape(segments);
    EXPECT_EQ(deleted, 1);
}

}  // namespace
}  // namespace split_plot_test
