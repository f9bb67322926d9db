// The light panel: where it opens, its toggle colours, and how each
// control writes the light, computes it and pulses its state word.

#include "FigurePanelsSupport.h"
#include "LoopTestSupport.h"

#include "Device/PanelPositions.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/MainLoop.h"
#include "ui/painters/ContourPainters.h"
#include "ui/painters/FineLight.h"
#include "ui/scene/LightPanel.h"
#include "ui/toolkit/NumberEdit.h"
#include "ui/toolkit/ObjectCombo.h"
#include "ui/toolkit/ValueFields.h"
#include "ui/toolkit/Widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace light_panel_test {

// The refresh hook takes no arguments, so the light it looks at has to be a global. Null means
// that nothing is recorded.
FINE_LIGHT* gWatched = nullptr;
std::vector<int> gStates;

// Installed as the queue refresh hook by pulse(), it notes the state word as it stands at the
// moment of the refresh.
void RecordState()
{
    if (gWatched)
        gStates.push_back(gWatched->placement.flags);
}

class LightPanel : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        light = new FINE_LIGHT;
        // With size 0 a chosen wavelength draws a single ray, which keeps the counts in the tests
        // small: two wavelengths give 2.
        light->size = 0;
    }
    void TearDown() override
    {
        // An open panel refers to the light, so the base teardown runs before the light is
        // deleted.
        PanelTest::TearDown();
        delete light;
    }
    // Opens the panel once at (x, y) and closes it, so that the position
    // of id 1098 is stored.
    void storePosition(int x, int y)
    {
        LIGHT_PANEL* panel = OpenLightPanel(light);
        // Half the width to the left and 8 up: (512, 300) gives left 384 and top 292, the values
        // the tests expect.
        panel->setRect(x - 128, y - 8, 256, 256);
        PANEL::destroy(panel);
    }
    // The light's state words seen at each refresh while the loop runs.
    std::vector<int> pulse(const std::function<void()>& change)
    {
        // The change runs before the hook goes in, so the recorded states come from the ten turns
        // of the loop and not from the control's own callback.
        gWatched = light;
        gStates.clear();
        change();
        const QUEUE_REFRESH saved = SetQueueRefreshHook(&RecordState);
        loop_test::TurnRunner().run(10);
        // The hook is global: the former one goes back before the light stops being watched.
        SetQueueRefreshHook(saved);
        gWatched = nullptr;
        // The final word is added by hand, so {LIGHT_STATE_PULSE, 0} means exactly one refresh
        // with the pulse set, and a word of 0 once the loop has run.
        gStates.push_back(light->placement.flags);
        return gStates;
    }
    FINE_LIGHT* light = nullptr;
};

TEST_F(LightPanel, OpensOnALightAtTheStoredPosition)
{
    // An object that is no light and a null pointer are both refused without a panel.
    OBJECT plain;
    EXPECT_EQ(nullptr, OpenLightPanel(&plain));
    EXPECT_EQ(nullptr, OpenLightPanel(nullptr));
    storePosition(512, 300);
    LIGHT_PANEL* panel = OpenLightPanel(light);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(LIGHT_PANEL_TYPE, panel->getType());
    EXPECT_STREQ("Light", panel->getTitle());
    EXPECT_EQ(384, panel->getWindow()->left);
    EXPECT_EQ(292, panel->getWindow()->top);
    EXPECT_EQ(256, panel->getWindow()->width);
    EXPECT_EQ(256, panel->getWindow()->height);
    EXPECT_EQ(light, panel->light());
}

TEST_F(LightPanel, TogglesInTheirColoursAtTheirPlaces)
{
    LIGHT_PANEL* panel = OpenLightPanel(light);
    // Red, green and blue of the unpressed colour, then the palette index of the pressed one, for
    // the seven fixed wavelengths.
    const int expected[7][4] = {{128, 0, 0, 228},   {128, 85, 0, 244}, {128, 128, 0, 254}, {0, 128, 0, 210},
                                {0, 128, 128, 219}, {0, 0, 128, 201},  {85, 0, 128, 237}};
    for (int k = 0; k < LIGHT_WAVELENGTHS; ++k) {
        TOGGLE_BUTTON* toggle = panel->toggles[k];
        EXPECT_EQ(108, toggle->box.left) << k;
        EXPECT_EQ(32 + 20 * k, toggle->box.top) << k;
        EXPECT_EQ(40, toggle->width());
        EXPECT_EQ(20, toggle->height());
        int normal = 0;
        int pressed = 0;
        toggle->getColors(&normal, &pressed);
        if (k < 7) {
            EXPECT_EQ(NearestPaletteIndex(expected[k][0], expected[k][1], expected[k][2]), normal) << k;
            EXPECT_EQ(expected[k][3], pressed) << k;
        } else {
            // The last toggle, k = 7, belongs to the free wavelength: the same 687 nm at strength
            // 0.1 unpressed and 1.0 pressed.
            EXPECT_EQ(WavelengthColour(6.87e-7, 0.1), normal);
            EXPECT_EQ(WavelengthColour(6.87e-7, 1.0), pressed);
        }
        EXPECT_EQ(k == 7, toggle->isChecked()) << k;  // mask 128
    }
}

// On the screen: the panel at the stored position with its toggles in
// their unpressed colours, toggle 7 pressed in the free wavelength's.
TEST_F(LightPanel, ThePictureShowsTheTogglesInTheirColours)
{
    storePosition(512, 300);
    LIGHT_PANEL* panel = OpenLightPanel(light);
    RepaintDesktop();
    PaintWholeDesktop();
    const Gr_box b = panel->getWindow()->bounds();
    EXPECT_EQ(384, b.left);
    // The box includes its last pixel: 384 + 256 - 1 = 639, and likewise 292 + 256 - 1 = 547.
    EXPECT_EQ(639, b.right);
    EXPECT_EQ(292, b.top);
    EXPECT_EQ(547, b.bottom);
    for (int k = 0; k < LIGHT_WAVELENGTHS; ++k) {
        int normal = 0;
        int pressed = 0;
        panel->toggles[k]->getColors(&normal, &pressed);
        // Samples 3 pixels in from the toggle's left edge and at half its height of 20; for k = 0
        // that is (495, 334).
        EXPECT_EQ(k == 7 ? pressed : normal, Pixel(384 + 108 + 3, 292 + 32 + 20 * k + 10)) << k;
    }
    EXPECT_EQ(WavelengthColour(6.87e-7, 1.0), Pixel(384 + 108 + 3, 292 + 32 + 140 + 10));
}

TEST_F(LightPanel, LoadsTheLightIntoTheControls)
{
    light->size = 0.5;
    light->step = 0.2;
    // Bits 0 and 7: the first fixed wavelength and the free one.
    light->colourMask = 0x81;
    LIGHT_PANEL* panel = OpenLightPanel(light);
    // The control counts in nanometres while the light holds metres: 6.87e-7 shows as 687.
    EXPECT_EQ(687, panel->wavelength->getValue());
    EXPECT_EQ(0.5, panel->size->getValue());
    EXPECT_EQ(0.2, panel->step->getValue());
    EXPECT_EQ(1, panel->dispersion->getValue());
    EXPECT_EQ(100, panel->generations->getValue());
    EXPECT_EQ(0.01, panel->threshold->getValue());
    EXPECT_EQ(2.402, panel->index1->getValue());
    EXPECT_EQ(2.465, panel->index2->getValue());
    EXPECT_TRUE(panel->toggles[0]->isChecked());
    EXPECT_FALSE(panel->toggles[1]->isChecked());
}

TEST_F(LightPanel, ATinyThresholdIsStoredAsTheLeast)
{
    LIGHT_PANEL* panel = OpenLightPanel(light);
    panel->threshold->setText("0.0001");
    // setText alone does not stand for user input; the callback carries the value to the light. It
    // raises 0.0001 to 0.001 and writes that back into the field.
    panel->threshold->fireCallback();
    EXPECT_EQ(0.001, light->threshold);
    EXPECT_EQ(0.001, panel->threshold->getValue());
}

TEST_F(LightPanel, EveryControlComputesTheLightAndPulsesItsState)
{
    LIGHT_PANEL* panel = OpenLightPanel(light);
    const std::vector<int> pulsed = {LIGHT_STATE_PULSE, 0};
    // The click adds bit 0 to the starting mask 0x80, giving 0x81.
    EXPECT_EQ(pulsed, pulse([&] { panel->toggles[0]->click(); }));
    EXPECT_EQ(0x81u, light->colourMask);
    EXPECT_EQ(2, light->drawn.count());
    // Two fields change before the loop turns, yet one pulse is expected for both.
    EXPECT_EQ(pulsed, pulse([&] {
        panel->size->setText("0.5");
        panel->size->fireCallback();
        panel->step->setText("0.2");
        panel->step->fireCallback();
    }));
    EXPECT_EQ(0.2, light->step);
    // Nine rays for each of the two chosen wavelengths.
    EXPECT_EQ(2 * 9, light->drawn.count());
    // 687 - 187 = 500 nm, stored as 5e-7 m. The free wavelength's ray and its toggle colour must
    // follow.
    EXPECT_EQ(pulsed, pulse([&] { panel->wavelength->stepBy(-187); }));
    EXPECT_DOUBLE_EQ(5e-7, light->wavelength);
    EXPECT_DOUBLE_EQ(5e-7, light->drawn.at(1)->wavelength());
    int normal = 0;
    int pressed = 0;
    panel->toggles[7]->getColors(&normal, &pressed);
    EXPECT_EQ(WavelengthColour(5e-7, 1.0), pressed);
    EXPECT_EQ(pulsed, pulse([&] { panel->generations->stepBy(-1); }));
    EXPECT_EQ(99, light->generations);
    EXPECT_EQ(pulsed, pulse([&] { panel->toggles[0]->click(); }));
    EXPECT_EQ(0x80u, light->colourMask);
}

TEST_F(LightPanel, AChosenFigureIsTracedThrough)
{
    LIGHT_PANEL* panel = OpenLightPanel(light);
    auto* figure = figure_panels::CubeFigure(1.0);
    light->placement.shift = DEVORU(0, 0, -5);
    panel->figures->selectByUser(figure);
    EXPECT_EQ(figure, light->figure.get());
    // Size 0 and the starting mask would give one ray, so anything above 1 comes from the figure.
    // The assert also guards the at(0) below.
    ASSERT_GT(light->drawn.count(), 1);
    EXPECT_EQ(0, light->drawn.at(0)->isDirected());
    // The test owns the figure, so the light lets go of it before the delete.
    light->figure.set(nullptr);
    delete figure;
}

}  // namespace light_panel_test
