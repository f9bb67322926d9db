// The OPTIMIZATION in CONTOUR panel: its range record, the layer outline
// in the layer's plane, the fit shown in degrees, and its record.

#include "FigurePanelsSupport.h"

#include "GeometryModels/PearPrism.h"
#include "Toy/ContourOptimizationPanel.h"
#include "Toy/Workbench.h"
#include "document/Figures.h"
#include "document/Layer.h"
#include "mainlib/NumberText.h"
#include "objects/OutlineTests.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace contour_optimization_panel_test {

using figure_panels::RefStream;

// Drives the contour optimization panel through its own sliders, switches, combos and buttons, on
// a layer in a cubical rough. Each test opens a panel, sets its inputs and reads back the range
// record, the result sliders, the model of the cut or the stored bytes. The panel shows its angle
// row in degrees while the range record and the model hold radians, and this factor converts the
// expected numbers. The fixture keeps the rough and the layer alive until the base class has torn
// down.
constexpr double kDegree = 0.017453292519943295;

class ContourPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        InstallContourOptimizationPanel();
        // A cube of half side 3 standing at x = 10. It comes before the layer, which is built on
        // it, and is freed after it.
        rough.reset(figure_panels::CubeFigure(3, 10, 0, 0));
        layer = new OBJECT_LAYER(rough.get(), 1.0);
    }
    void TearDown() override
    {
        ReleaseOutlineTestFigures();
        // Runs before the layer is deleted, because a panel may still have that layer selected.
        PanelTest::TearDown();
        delete layer;
        rough.reset();
    }
    CONTOUR_OPTIMIZATION_PANEL* open()
    {
        // A failed opening is recorded here but does not stop the test; callers must check for
        // null before using the panel.
        EXPECT_EQ(OpenContourOptimizationPanel(), 1);
        auto list = desktop_test::OpenPanels<CONTOUR_OPTIMIZATION_PANEL>();
        return list.empty() ? nullptr : list.front();
    }
    // The shown number ends with the degree sign (the field pads with blanks).
    static bool EndsWithDegree(const char* text)
    {
        std::string shown = text ? text : "";
        // For a text of blanks alone the search gives npos, and npos + 1 wraps to 0, so the whole
        // text is erased and the answer is false.
        shown.erase(shown.find_last_not_of(' ') + 1);
        return !shown.empty() && shown.back() == DEGREE_SIGN;
    }
    std::unique_ptr<POLYHEDRON_ENTRY> rough;
    OBJECT_LAYER* layer = nullptr;
};

TEST_F(ContourPanel, LayoutDefaultsAndTheRangeRecord)
{
    CONTOUR_OPTIMIZATION_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getType(), 1106);
    EXPECT_EQ(panel->getWindow()->bounds(), (Gr_box{650, 150, 987, 369}));
    EXPECT_EQ(panel->runButton->box, (Gr_box{280, 186, 329, 210}));
    EXPECT_EQ(panel->resultButton->box, (Gr_box{260, 36, 279, 60}));
    EXPECT_EQ(panel->step->getNumber(), 0.01);
    EXPECT_TRUE(EndsWithDegree(panel->fixed[1]->getText()));
    EXPECT_TRUE(EndsWithDegree(panel->to[1]->getText()));
    EXPECT_FALSE(EndsWithDegree(panel->to[0]->getText()));

    // All switches released: from = to = the fixed values.
    double r[8];
    // The record holds the four lower bounds in r[0] to r[3] and the four upper bounds in r[4] to
    // r[7], in row order.
    panel->rangeRecord(r);
    const double fixed[4] = {1.5, 0, 0, 0.34};
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(r[k], fixed[k]) << k;
        EXPECT_DOUBLE_EQ(r[k + 4], fixed[k]) << k;
    }
    // A pressed switch makes its row take the from and to sliders in place of the fixed one. Row 0
    // then spans 1.5 to 1.75 and row 1 spans 0 to 5 degrees, about 0.0873 radians; row 2 stays
    // released, so its bounds remain equal.
    panel->switches[0]->click();
    panel->switches[1]->click();
    panel->rangeRecord(r);
    EXPECT_DOUBLE_EQ(r[0], 1.5);
    EXPECT_DOUBLE_EQ(r[4], 1.75);
    EXPECT_DOUBLE_EQ(r[1], 0);
    EXPECT_DOUBLE_EQ(r[5], 5.0 * kDegree);
    EXPECT_DOUBLE_EQ(r[2], r[6]);

    // Sliders keep to their rows' ranges and step by the chosen step.
    panel->fixed[1]->setValue(20);
    // 20 is above the row's upper limit, and the slider stores the limit instead of refusing the
    // value.
    EXPECT_DOUBLE_EQ(panel->fixed[1]->getValue(), 10.0001);
    panel->fixed[0]->setValue(1.5);
    panel->fixed[0]->stepBy(1);
    EXPECT_DOUBLE_EQ(panel->fixed[0]->getValue(), 1.51);

    // Without a layer neither button does anything.
    panel->results[0]->setValue(-7);
    panel->resultButton->click();
    panel->runButton->click();
    // The marker -7 is still there, so neither click wrote a result.
    EXPECT_EQ(panel->results[0]->getValue(), -7);
}

TEST_F(ContourPanel, LayerOutlineInItsPlane)
{
    DEVORU u, v;
    // With n the given normal, the expected u is n x h: (0, 0, 1) x (1, 0, 0) = (0, 1, 0). The
    // expected v is n x u, here (-1, 0, 0).
    OutlinePlaneFrame(DEVORU(0, 0, 1), u, v);  // h = (1, 0, 0)
    EXPECT_EQ(u.x, 0);
    EXPECT_EQ(u.y, 1);
    EXPECT_EQ(u.z, 0);
    EXPECT_EQ(v.x, -1);
    EXPECT_EQ(v.y, 0);
    OutlinePlaneFrame(DEVORU(0, -1, 0), u, v);  // k = 1, s = -1: h = (0, 0, -1)
    EXPECT_EQ(u.x, 1);
    EXPECT_EQ(u.z, 0);

    int n = 0;
    // The caller owns the returned array, and its length comes back through n.
    std::unique_ptr<DEVORU2[]> ring(LayerOutlineInPlane(layer, &n));
    ASSERT_EQ(n, 4);
    for (int k = 0; k < n; ++k) {
        // The corners lie at 3 from the origin although the rough stands at x = 10, so the outline
        // is in the figure's own coordinates. Absolute values leave the starting corner and the
        // direction of the walk open.
        EXPECT_NEAR(std::fabs(ring[k].x), 3, 1e-12) << k;
        EXPECT_NEAR(std::fabs(ring[k].y), 3, 1e-12) << k;
    }
    // The sum is twice the area: the section is 6 x 6 = 36, which gives 72. Its sign depends on
    // the direction of the walk.
    EXPECT_NEAR(std::fabs(outlineAreaSum(n, ring.get())), 72, 1e-9);
    // Starts at 5 to show that the count is reset to 0 when there is no layer.
    int none = 5;
    EXPECT_EQ(LayerOutlineInPlane(nullptr, &none), nullptr);
    EXPECT_EQ(none, 0);
}

TEST_F(ContourPanel, FitShowsDegreesAndMovesTheCutting)
{
    CONTOUR_OPTIMIZATION_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->layer->selectByUser(layer);
    panel->fixed[1]->setValue(3.0);
    // Without a cutting Run does nothing.
    panel->runButton->click();
    EXPECT_EQ(panel->results[0]->getValue(), 0);

    auto* cut = new DIAMOND_ENTRY(new PEAR_PRISM());
    std::unique_ptr<DIAMOND_ENTRY> owned(cut);
    ASSERT_TRUE(IsPearPrismEntry(cut));
    panel->cutting->selectByUser(cut);
    panel->runButton->click();
    // Every switch released: the fit keeps the fixed values and only
    // places the cut; vp is shown in degrees.
    EXPECT_NEAR(panel->results[1]->getValue(), 3.0, 1e-9);
    EXPECT_TRUE(EndsWithDegree(panel->results[1]->getText()));
    EXPECT_NEAR(panel->results[0]->getValue(), 1.5, 1e-9);
    EXPECT_NEAR(panel->results[3]->getValue(), 0.34, 1e-9);
    double ratio = 0, angle = 0, head = 0;
    // The model's ids 10, 4 and 7 carry what result rows 0, 1 and 3 show; the angle is in radians
    // here, so 3 degrees becomes about 0.0524.
    ASSERT_TRUE(cut->model->getValueById(10, &ratio));
    ASSERT_TRUE(cut->model->getValueById(4, &angle));
    ASSERT_TRUE(cut->model->getValueById(7, &head));
    EXPECT_NEAR(ratio, 1.5, 1e-9);
    EXPECT_NEAR(angle, 3.0 * kDegree, 1e-9);
    EXPECT_NEAR(head, 0.34, 1e-9);
    // In the layer's middle plane inside the rough, which stands at x = 10.
    const BASIS& at = cut->placed->placement;
    // The tolerance of 3 is the rough's half side, so x and y may be anywhere across the cube,
    // while z has to be in the middle plane.
    EXPECT_NEAR(at.shift.x, 10, 3);
    EXPECT_NEAR(at.shift.y, 0, 3);
    EXPECT_NEAR(at.shift.z, 0, 1e-9);

    // The estimate changes neither the cut nor its placement.
    const DEVORU before = at.shift;
    // The earlier shift was copied by value, since at refers to the live placement and would
    // follow a change.
    panel->resultButton->click();
    EXPECT_EQ(cut->placed->placement.shift.x, before.x);
    ASSERT_TRUE(cut->model->getValueById(10, &ratio));
    EXPECT_NEAR(ratio, 1.5, 1e-9);
}

TEST_F(ContourPanel, RecordKeepsTheTwelveSliders)
{
    CONTOUR_OPTIMIZATION_PANEL* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->layer->selectByUser(layer);
    double k = 0;
    // k runs on through the three sets, so rows 0 and 1 get different numbers in each: row 0 is
    // set to 1.05, 1.60 and 2.15, row 1 to 0.55, 1.10 and 1.65. A record that swapped two sets
    // would show.
    for (NUMBER_SLIDER* const* set : {panel->fixed, panel->from, panel->to})
        for (int row = 0; row < 4; ++row)
            set[row]->setValue(row == 0 ? 1.0 + (k += 0.05) : row == 1 ? (k += 0.5) : row == 2 ? 0.01 : 0.2);
    panel->switches[2]->click();  // not stored
    RefStream stream;
    const int size = panel->getSize(stream);
    panel->write(stream);
    EXPECT_EQ(static_cast<size_t>(size), stream.size());
    const std::string bytes(reinterpret_cast<const char*>(stream.data()), stream.size());
    ASSERT_NE(bytes.find("OiC1"), std::string::npos);
    std::string other = bytes;
    // The replacement tag has the same length, so the rest of the record keeps its position. The
    // reader must take the twelve values under this tag too.
    other.replace(other.find("OiC1"), 4, "Zzz9");
    for (const std::string& record : {bytes, other}) {
        RefStream in;
        // The layer is stored as a reference, so the reading stream needs the same object list to
        // find it again.
        in.objects = stream.objects;
        in.write(record.data(), static_cast<int>(record.size()));
        CONTOUR_OPTIMIZATION_PANEL* copy = MakeContourOptimizationPanel();  // closed with the test's panels
        copy->read(in);
        // The whole record must be consumed, or whatever follows it in a document would be read
        // from the wrong position.
        EXPECT_EQ(in.readPosition(), in.size());
        EXPECT_EQ(copy->layer->getObject(), layer);
        EXPECT_FALSE(copy->switches[2]->isChecked());
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(copy->fixed[row]->getValue(), panel->fixed[row]->getValue()) << row;
            EXPECT_EQ(copy->to[row]->getValue(), panel->to[row]->getValue()) << row;
        }
        RefStream again;
        copy->write(again);
        // Writing gives the first bytes again, even for the copy read under the other tag: the
        // writer puts its own tag.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(again.data()), again.size()), bytes);
    }
}

}  // namespace contour_optimization_panel_test
