// The Graphics panel (the two series normalised into its plot, its record)
// and the Settings panel's form.

#include "FigurePanelsSupport.h"

#include "Toy/GraphicsPanel.h"
#include "Toy/Workbench.h"
#include "mainlib/Bitmap8.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/PlotView.h"
#include "ui/toolkit/TabBar.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace graphics_settings_panel_test {

using figure_panels::RefStream;

// Feeds the Graphics panel through two global series and checks what its update makes of them: the
// 400-entry buffers, the curves, the range fields and the pixels on screen. An entry without data
// holds -1. Because the series outlive a test, the fixture empties both before and after each one.
// The other tests write and read back the panel's record and check the fields of the Settings
// panel, using the same fixture.
void Fill(PLOT_SERIES& series, const std::vector<double>& values)
{
    // The series' array must have room for all the values; the longest case here has 1000.
    series.count = static_cast<int>(values.size());
    std::copy(values.begin(), values.end(), series.values);
}

class GraphicsPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallGraphicsPanels();
        yellowSeries.count = 0;
        greenSeries.count = 0;
    }
    void TearDown() override
    {
        yellowSeries.count = 0;
        greenSeries.count = 0;
        PanelTest::TearDown();
    }
    template <class T>
    static T* newest()
    {
        // Relies on OpenPanels listing the latest panel first; null means that none of this type
        // is open.
        auto open = desktop_test::OpenPanels<T>();
        return open.empty() ? nullptr : open.front();
    }
    GRAPHICS_PANEL* open()
    {
        EXPECT_EQ(OpenGraphicsPanel(), 1);
        return newest<GRAPHICS_PANEL>();
    }
};

TEST_F(GraphicsPanel, LayoutAndEmptySeries)
{
    GRAPHICS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getType(), 9442);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{100, 100, 595, 355}));
    // Box edges are inclusive: 90 to 489 is 400 columns, one for each sample, and 28 to 247 is 220
    // rows.
    EXPECT_EQ(panel->graph->box, (Gr_box{90, 28, 489, 247}));
    EXPECT_EQ(panel->updateButton->box, (Gr_box{10, 28, 85, 55}));
    EXPECT_EQ(panel->graph->background, NearestPaletteIndex(0, 0, 0));
    ASSERT_EQ(panel->graph->curves.size(), 2u);
    EXPECT_EQ(panel->graph->curves[0].colour, NearestPaletteIndex(250, 250, 0));
    EXPECT_EQ(panel->graph->curves[1].colour, NearestPaletteIndex(0, 250, 0));
    EXPECT_TRUE(panel->yellowBox->isChecked());
    EXPECT_TRUE(panel->greenBox->isChecked());

    // A stale 7 is put in first, so the 0 read below must come from the update.
    panel->yellowRange->setValue(7);
    panel->updateButton->click();
    EXPECT_EQ(panel->yellowRange->getValue(), 0);
    EXPECT_EQ(panel->greenRange->getValue(), 0);
    for (const GRAPH_VIEW::Curve& curve : panel->graph->curves) {
        ASSERT_EQ(curve.samples.size(), 400u);
        EXPECT_TRUE(std::all_of(curve.samples.begin(), curve.samples.end(), [](double v) { return v == -1.0; }));
    }
}

TEST_F(GraphicsPanel, SeriesAreNormalisedToThePlot)
{
    GRAPHICS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    // A varying series is mapped by (v - min) / (max - min): 2, 4, 6 has range 4 and gives 0, 0.5,
    // 1. A constant series has range 0, which would divide by zero, so it has its own results: 5
    // becomes 1, while -2 stays -2. A series of 1000 values fills only the 400 entries of the
    // view.
    const struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<double> first;  // the buffer's first entries
        double range;
        int shown;  // entries other than -1
    } cases[] = {
        {"constant", {5, 5, 5}, {1, 1, 1, -1}, 0, 3},
        {"minimum 0", {0, 2, 4}, {0, 0.5, 1, -1}, 4, 3},
        {"shifted", {2, 4, 6}, {0, 0.5, 1}, 4, 3},
        {"negative constant", {-2, -2}, {-2, -2, -1}, 0, 2},
        {"longer than the view", std::vector<double>(1000, 3.0), {1, 1}, 0, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill(yellowSeries, c.values);
        Fill(greenSeries, c.values);
        panel->update();
        for (const std::vector<double>* buffer : {&panel->yellowBuffer, &panel->greenBuffer}) {
            ASSERT_EQ(buffer->size(), 400u);
            for (size_t i = 0; i < c.first.size(); ++i)
                EXPECT_DOUBLE_EQ((*buffer)[i], c.first[i]) << i;
            // Counting the entries other than -1 also proves that nothing was written past the end
            // of the data.
            EXPECT_EQ(std::count_if(buffer->begin(), buffer->end(), [](double v) { return v != -1.0; }), c.shown);
        }
        EXPECT_DOUBLE_EQ(panel->yellowRange->getValue(), c.range);
        EXPECT_DOUBLE_EQ(panel->greenRange->getValue(), c.range);
    }

    // Unchecked, the green curve goes and its range stays.
    Fill(greenSeries, {1, 3});
    panel->greenBox->click();
    ASSERT_FALSE(panel->greenBox->isChecked());
    // The buffers are rebuilt by update, so the click on the box is followed by one.
    panel->update();
    const std::vector<double>& green = panel->graph->curves[1].samples;
    EXPECT_TRUE(std::all_of(green.begin(), green.end(), [](double v) { return v == -1.0; }));
    EXPECT_DOUBLE_EQ(panel->greenRange->getValue(), 2);
    // Yellow still holds the 1000 threes of the last case, so its first sample is 1.
    EXPECT_NE(panel->graph->curves[0].samples[0], -1.0);
}

TEST_F(GraphicsPanel, RampIsDrawnInYellowOnBlack)
{
    GRAPHICS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    std::vector<double> ramp(400);
    for (int i = 0; i < 400; ++i)
        ramp[i] = i;
    // Green stays empty, which is why no green pixel may appear below.
    Fill(yellowSeries, ramp);
    panel->update();
    panel->getWindow()->redraw();
    const int yellow = NearestPaletteIndex(250, 250, 0);
    const int black = NearestPaletteIndex(0, 0, 0);
    const Gr_box g = panel->graph->box;
    // The graph's box is relative to the window, which stands at (100, 100); Pixel takes screen
    // coordinates, so the plot starts at (190, 128).
    const int left = 100 + g.left, top = 100 + g.top;
    int yellowPixels = 0, blackPixels = 0, greenPixels = 0;
    for (int y = top; y < top + 220; ++y)
        for (int x = left; x < left + 400; ++x) {
            yellowPixels += Pixel(x, y) == yellow;
            blackPixels += Pixel(x, y) == black;
            greenPixels += Pixel(x, y) == NearestPaletteIndex(0, 250, 0);
        }
    // The ramp crosses 400 columns, so 300 leaves some slack; black must cover more than half of
    // the 88000 pixels.
    EXPECT_GT(yellowPixels, 300);
    EXPECT_GT(blackPixels, 400 * 220 / 2);
    EXPECT_EQ(greenPixels, 0);
    // Low on the left, high on the right.
    const auto lowestYellow = [&](int x) {
        for (int y = top + 219; y >= top; --y)
            if (Pixel(x, y) == yellow)
                return y;
        return -1;
    };
    EXPECT_GT(lowestYellow(left + 20), lowestYellow(left + 380));
}

TEST_F(GraphicsPanel, RecordKeepsTheFigureChoiceAndIgnoresTheTag)
{
    std::unique_ptr<POLYHEDRON_ENTRY> cube(figure_panels::CubeFigure(1));
    GRAPHICS_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->figure->selectByUser(cube.get());
    RefStream stream;
    // The size announced for the record must equal the bytes that write then appends.
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    const std::string bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    ASSERT_NE(bytes.find("Gra0"), std::string::npos);
    std::string other = bytes;
    // The replacement has the same four letters' length, so everything after the tag keeps its
    // offset.
    other.replace(other.find("Gra0"), 4, "Xyzw");
    for (const std::string& record : {bytes, other}) {
        RefStream in;
        // The record refers to the figure through the stream's object list, so the list must be
        // carried over with the bytes for the copy to find the same cube.
        in.objects = stream.objects;
        in.write(record.data(), static_cast<int>(record.size()));
        GRAPHICS_PANEL* copy = MakeGraphicsPanel();  // destroyed with the test's panels
        copy->read(in);
        EXPECT_EQ(in.readPosition(), in.size());
        EXPECT_EQ(copy->figure->getObject(), cube.get());
        RefStream again;
        copy->write(again);
        // Both copies write the original bytes: the altered tag is neither rejected nor kept.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);
    }
}

TEST_F(GraphicsPanel, SettingsForm)
{
    const size_t before = desktop_test::OpenPanels<SETTINGS_PANEL>().size();
    EXPECT_EQ(OpenSettingsPanel(), 1);
    ASSERT_EQ(desktop_test::OpenPanels<SETTINGS_PANEL>().size(), before + 1);
    SETTINGS_PANEL* panel = newest<SETTINGS_PANEL>();
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 180, 809, 411}));
    ASSERT_NE(panel->getTabBar(), nullptr);
    EXPECT_EQ(panel->getTabBar()->box.top, 204);
    EXPECT_EQ(panel->pageCount(), 2);
    EXPECT_EQ(panel->setButton->box, (Gr_box{68, 170, 115, 191}));
    EXPECT_FALSE(panel->findHolder->isChecked());
    const double values[3] = {3.0, 3.0, 10.0};
    const char* names[3] = {"eps", "apprPass", "apprLength"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panel->fields[i]->getValue(), values[i]);
        // The lookup by name must return the very same field object, not just one with an equal
        // value.
        EXPECT_EQ(panel->findValueField(names[i]), panel->fields[i]);
    }
    EXPECT_EQ(panel->setButton->click(), 1);  // no action
    EXPECT_EQ(panel->fields[2]->getValue(), 10.0);
}

}  // namespace graphics_settings_panel_test
