// The outline overlay: nothing without the mouse-tool flag, each compared
// figure outlined once, and the W-H-D read-out of the last model slot.

#include "../../common/OutlineScene.h"

#include "Device/ComparisonColour.h"
#include "Photo/OutlineOverlay.h"
#include "Photo/ScenePanels.h"
#include "devoru/Devoru.h"
#include "document/Figures.h"
#include "document/PropertySet.h"
#include "mainlib/Bitmap8.h"
#include "mainlib/Desktop.h"
#include "mainlib/GrayImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace outline_overlay_test {

using outline_scene::AnswerScene;
using outline_scene::Cube;
using outline_scene::ToolScene;

// The outline overlay is drawn from a set of model slots and judged by counting the pixels of each
// colour. The overlay gets the slots through Models, which copies this global, so a test fills the
// slots before it draws. The slots hold bare pointers to figures that the test body owns. The
// fixture's scene answers the overlay's callback and records in asked and creates what was wanted
// of it.
OUTLINE_MODELS gModels;

bool Models(OUTLINE_MODELS& out)
{
    out = gModels;
    return true;
}

class OutlineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        overlay.callback = &AnswerScene;
        overlay.callbackValue = &scene;
        SetOutlineModelSource(&Models);
        std::memset(image.pixels(), 0, 512 * 512);
    }
    void TearDown() override
    {
        // The test body's figures are already destroyed at this point, so the source is taken away
        // and the slots are emptied before anything can follow their pointers.
        SetOutlineModelSource(nullptr);
        gModels = OUTLINE_MODELS();
    }
    void draw()
    {
        IMAGE_CANVAS canvas(&image);
        overlay.draw(canvas, CONFORM(), 100, 100, 256, 256);
    }
    int count(int colour) const
    {
        int n = 0;
        for (int i = 0; i < 512 * 512; ++i)
            n += image.pixels()[i] == colour;
        return n;
    }

    ToolScene scene;
    OutlineOverlay overlay;
    GRAY_IMAGE image{512, 512};
};

TEST_F(OutlineTest, WithTheMouseToolFlagAtZeroNothingIsDrawn)
{
    std::unique_ptr<OBJECT> model(Cube(1, 77)), compared(Cube(0.5, 78));
    gModels.model[0] = model.get();
    gModels.compared[0] = compared.get();
    scene.tool = 0;
    draw();
    // All pixels less those still at 0 are the painted ones.
    EXPECT_EQ(0, 512 * 512 - count(0));
    EXPECT_TRUE(scene.asked.empty());
    scene.tool = 1;
    draw();
    EXPECT_GT(count(ComparisonColourIndex()), 100) << "the compared cube's outline";
    EXPECT_EQ(OUTLINE_OVERLAY_TYPE, overlay.getType());
    EXPECT_EQ(1, overlay.order());
}

TEST_F(OutlineTest, AFigureInTwoSlotsIsOutlinedOnceAndTheLastSlotIsMeasured)
{
    std::unique_ptr<OBJECT> model(Cube(1, 77)), compared(Cube(0.5, 78)), last(Cube(2, 79));
    gModels.model[0] = gModels.model[1] = model.get();
    // Slots 0 and 1 hold the same pair and slot 2 stays empty. Outlining slot by slot would ask
    // the scene about the model more often than the two times expected below.
    gModels.compared[0] = gModels.compared[1] = compared.get();
    draw();
    ASSERT_EQ(2u, scene.asked.size()) << "once for the outline, once for the read-out";
    EXPECT_EQ(0, scene.creates) << "the scene is asked without creating";
    EXPECT_EQ(model.get(), scene.asked[0]);
    EXPECT_EQ(model.get(), scene.asked[1]) << "slot 1 measured without slot 2";

    // Slot 2 first: its colour writes the text from (10, 545) without a
    // visible-rectangle value.
    scene.asked.clear();
    gModels.model[2] = last.get();
    // The text starts at row 545, below the 512 rows of the fixture's picture, so a taller one is
    // needed.
    GRAY_IMAGE big(768, 600);
    std::memset(big.pixels(), 0, 768 * 600);
    IMAGE_CANVAS canvas(&big);
    overlay.draw(canvas, CONFORM(), 10, 10, 384, 100);
    EXPECT_EQ(last.get(), scene.asked.back());
    // Pixels of colour 79 go into ink within rows 545 to 564 from column 10 on, and into above
    // anywhere else, to the left or below included. With above at 0, that colour is used for the
    // text alone.
    int ink = 0, above = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 768; ++x)
            if (big.pixels()[y * 768 + x] == 79)
                (y >= 545 && y < 565 && x >= 10 ? ink : above) += 1;
    EXPECT_GT(ink, 20) << "the W-H-D text in the last slot's colour";
    EXPECT_EQ(0, above);
}

}  // namespace outline_overlay_test
