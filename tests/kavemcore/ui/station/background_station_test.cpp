// The background page's own photo source on the simulated station: an
// empty holder of level 200 with a noise of 2 averaged by the page's sum.

#include "TuneTaskSupport.h"

#include "Photo/PhotoImage.h"
#include "Photo/ScenePanels.h"
#include "ui/station/BackgroundPage.h"
#include "ui/station/WizardFrame.h"
#include "ui/toolkit/ObjectEvents.h"
#include "ui/toolkit/Panel.h"
#include "ui/toolkit/TextLabel.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace background_station_test {
namespace {

using BackgroundStation = tune_task_test::TuneTaskTest;

TEST_F(BackgroundStation, TheStationsEmptyHolderAveragesToItsLevel)
{
    // The same engine and photo keys serve the page's test below, so both runs measure one
    // simulated holder: level 200, noise 2.
    load(tune_task_test::TuneMotors(), "Empty= 1\nBackground= 200\nNoise= 2 7");
    BACKGROUND_PHOTO_SOURCE source;
    PHOTO_IMAGE shot;
    ASSERT_TRUE(shot.resize(512, 512));
    BACKGROUND_AVERAGE sum;
    // The sum gets its size here, before the first photo: add() receives a bare pixel pointer and
    // no width or height.
    sum.reset(512, 512);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(source.take(&shot)) << i;
        sum.add(shot.getPixels());
    }
    // average() fills one byte per pixel, 512 * 512 = 262144 of them, and returns the mean level
    // as a number.
    std::vector<unsigned char> average(512 * 512);
    EXPECT_NEAR(sum.average(average.data()), 200, 0.5);
    EXPECT_LE(sum.spread(), 4 * 2 + 1);
    EXPECT_EQ(sum.images, 5);
}

}  // namespace
}  // namespace background_station_test

namespace background_station_test {
namespace {

// Holds the photo by value, so the pointer given out is good only as long as the scene itself.
class SceneWithPhoto : public SCENE_PANEL {
public:
    OBJECT* getPicture() override { return &photo; }
    PHOTO_IMAGE photo;
};

TEST_F(BackgroundStation, ThePageInAWizardFramePrintsTheAverage)
{
    load(tune_task_test::TuneMotors(), "Empty= 1\nBackground= 200\nNoise= 2 7");
    SceneWithPhoto scene;
    ASSERT_TRUE(scene.photo.resize(512, 512));
    SetCurrentObject(&scene);
    auto* frame = static_cast<WIZARD_FRAME*>(CreateWizardFrame("Tune"));
    INT_HOLDER count{4};
    BACKGROUND_PHOTO_SOURCE source;
    auto* page = new BACKGROUND_PAGE(&count, &source);
    frame->addPage(page);
    frame->selectPage(frame->findPage(page));
    ASSERT_EQ(page->RunProcess(), 1);
    // The lines are read only after the run has ended; RunProcess answering 1 says no more than
    // that it started.
    page->waitForRun();
    const std::string line = page->lines[2]->getText();
    ASSERT_EQ(line.rfind("Average background value: ", 0), 0u) << line;
    // The prefix checked above is 26 characters long, so the number starts at offset 26.
    EXPECT_NEAR(std::atof(line.c_str() + 26), 200, 0.5);
    // The scene, the count and the source are locals of this test: the scene stops being current
    // and the frame goes while all three still exist.
    SetCurrentObject(nullptr);
    PANEL::destroy(frame);
}

}  // namespace
}  // namespace background_station_test
