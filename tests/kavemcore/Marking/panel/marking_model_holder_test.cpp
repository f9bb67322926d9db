// The marking panel's model holder: its slots follow the three model
// fields, and the scene panels' outline overlays read it as installed at
// start-up: nothing without the mouse-tool flag, the W-H-D read-out from
// the last slot first in that figure's colour.

#include "../../../common/OutlineScene.h"
#include "FigurePanelsSupport.h"

#include "Device/ComparisonColour.h"
#include "Marking/panel/MarkingModelHolder.h"
#include "Marking/panel/MarkingOutPanel.h"
#include "Photo/OutlineOverlay.h"
#include "Photo/ScenePanels.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"
#include "ui/toolkit/Panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace marking_model_holder_test {

using outline_scene::AnswerScene;
using outline_scene::Cube;
using outline_scene::ToolScene;

// Gives each test a marking panel on demand, a scene that answers the overlay's questions and
// records the figures asked about, and an overlay bound to that scene. A test opens the panel,
// sets its object fields, then draws and counts pixels or asks the holder directly.
class ModelHolderTest : public figure_panels::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        RegisterMarkingPanelType();
        InstallMarkingModelHolder();  // as the start-up does
        overlay.callback = &AnswerScene;
        overlay.callbackValue = &scene;
    }
    void TearDown() override
    {
        // The panel is null in a test that never called open(). It goes while the base fixture is
        // still set up.
        if (panel)
            PANEL::destroy(panel);
        // The outline model source outlives the fixture unless it is reset, so later tests start
        // without one.
        SetOutlineModelSource(nullptr);
        PanelTest::TearDown();
    }
    void open()
    {
        panel = CreateMarkingPanel();
        LinkObjects(&PanelList, panel);
    }
    // The overlay drawn on a 768 x 600 picture: the pixels of the colour
    // inside the read-out's line from (10, 545) and elsewhere.
    void draw(int colour, int& inLine, int& elsewhere)
    {
        GRAY_IMAGE image(768, 600);
        std::memset(image.pixels(), 0, 768 * 600);
        IMAGE_CANVAS canvas(&image);
        overlay.draw(canvas, CONFORM(), 10, 10, 384, 100);
        inLine = elsewhere = 0;
        // One byte is one pixel, so (10, 545) is byte 545 * 768 + 10 = 418570. Rows 545 to 564
        // from column 10 on count as the read-out's line; a match anywhere else shows a stray
        // drawing.
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 768; ++x)
                if (image.pixels()[y * 768 + x] == colour)
                    (y >= 545 && y < 565 && x >= 10 ? inLine : elsewhere) += 1;
    }

    MarkingOutPanel* panel = nullptr;
    ToolScene scene;
    OutlineOverlay overlay;
};

TEST_F(ModelHolderTest, TheSlotsAreTheFiguresOfTheThreeModelFields)
{
    EXPECT_EQ(nullptr, GetMarkingModelHolder()) << "no marking panel";
    open();
    std::unique_ptr<OBJECT> simple(Cube(1, 77)), rough(Cube(2, 79));
    OBJECT plain;
    panel->setFieldObject("simpleObject", simple.get());
    panel->setFieldObject("modelObject", &plain);
    panel->setFieldObject("model3Object", rough.get());
    // The holder is asked for after the fields are set and has to be given back with release().
    MARKING_MODEL_HOLDER* holder = GetMarkingModelHolder();
    ASSERT_NE(nullptr, holder);
    EXPECT_EQ(simple.get(), holder->model(0));
    EXPECT_EQ(nullptr, holder->model(1)) << "not a figure";
    EXPECT_EQ(rough.get(), holder->model(2));
    EXPECT_EQ(nullptr, holder->model(3));
    EXPECT_EQ(nullptr, holder->compared(0));
    // It follows its figures while held.
    rough.reset();
    // The figure was destroyed while the holder still had it; its slot must read null, not a
    // dangling pointer.
    EXPECT_EQ(nullptr, holder->model(2));
    holder->release();
    // The figures die with the test body, but the panel lives until TearDown, so its fields let go
    // of them first.
    panel->setFieldObject("modelObject", nullptr);
    panel->setFieldObject("simpleObject", nullptr);
}

TEST_F(ModelHolderTest, TheOutlineOverlayMeasuresTheLastModelSlotFirst)
{
    open();
    std::unique_ptr<OBJECT> simple(Cube(1, 77)), rough(Cube(2, 79));
    panel->setFieldObject("simpleObject", simple.get());
    panel->setFieldObject("modelObject", simple.get());
    panel->setFieldObject("model3Object", rough.get());
    int inLine = 0, elsewhere = 0;
    scene.tool = 0;
    draw(79, inLine, elsewhere);
    EXPECT_EQ(0, inLine + elsewhere) << "nothing while value 58 is 0";
    EXPECT_TRUE(scene.asked.empty());

    scene.tool = 1;
    draw(79, inLine, elsewhere);
    EXPECT_GT(inLine, 20) << "the W-H-D text in the rough model's colour at (10, 545)";
    EXPECT_EQ(0, elsewhere);
    ASSERT_FALSE(scene.asked.empty());
    EXPECT_EQ(rough.get(), scene.asked.back());
    // Everything asked before the last must be the simple figure. It fills two slots, yet with at
    // most two questions in all it is asked about no more than once.
    for (size_t i = 0; i + 1 < scene.asked.size(); ++i)
        EXPECT_EQ(simple.get(), scene.asked[i]) << "the model slots, once each figure";
    EXPECT_LE(scene.asked.size(), 2u);

    // Without the rough model the model in two slots is measured.
    panel->setFieldObject("model3Object", nullptr);
    // Forgets the earlier questions, so that back() below comes from this draw.
    scene.asked.clear();
    draw(77, inLine, elsewhere);
    EXPECT_GT(inLine, 20);
    EXPECT_EQ(0, elsewhere);
    ASSERT_FALSE(scene.asked.empty());
    EXPECT_EQ(simple.get(), scene.asked.back());
    panel->setFieldObject("modelObject", nullptr);
    panel->setFieldObject("simpleObject", nullptr);
}

TEST_F(ModelHolderTest, TheComparisonColourIsTheSettingsPaletteIndex)
{
    // The bytes run blue, green, red, while NearestPaletteIndex takes red first. The array is
    // shared by the whole program, so its colour is put back at the end.
    const unsigned char kept[4] = {ComparisonColour[0], ComparisonColour[1], ComparisonColour[2], 0};
    EXPECT_EQ(NearestPaletteIndex(255, 0, 0), ComparisonColourIndex()) << "red by default";
    ComparisonColour[0] = 255;  // blue
    ComparisonColour[2] = 0;
    EXPECT_EQ(NearestPaletteIndex(0, 0, 255), ComparisonColourIndex());
    std::memcpy(ComparisonColour, kept, 4);
}

}  // namespace marking_model_holder_test
