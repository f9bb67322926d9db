// The grid page on a drawn dot grid turned by half a degree: the angle
// and the step it reports, the contours it adds, the result text, the
// transformation installed with the grid photo saved on going on, "Skip"
// and a scene without a photo.

#include "TuneStepSupport.h"
#include "PrintCapture.h"
#include "../../scan/GridPhotos.h"

#include "Device/MarkingPanelView.h"
#include "Geometry/ImageTracer.h"
#include "Photo/CurrentPhotoTransform.h"
#include "glue_vc/Print.h"
#include "platform/Paths.h"
#include "ui/station/GridPage.h"
#include "ui/toolkit/Buttons.h"
#include "ui/toolkit/TextLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace grid_page_test {
namespace {

using tune_test::RecordingScene;
using tune_test::TuneStepTest;

// The scene the page finds its grid photo through. It hands out whatever picture points to and
// owns nothing, so a test can take the photo away by setting the pointer to null.
class PhotoScene : public RecordingScene {
public:
    OBJECT* getPicture() override { return picture; }
    OBJECT* picture = nullptr;
};

constexpr double kPitch = 0.25 / 0.008726535498373935;  // 0.25 / sin(0.5 degrees), 28.65 pixels

CONTOUR_THRESHOLD* GridLevels()
{
    return new CONSTANT_THRESHOLD(112);
}

// Stands for the item the page reports to. The text passed to finish is kept, and null becomes
// "(null)", because a std::string cannot be built from a null pointer and the skipping test must
// tell null from an empty text.
struct Chain : TUNE_TASK_ITEM {
    WIZARD_STEP* finish(const char* text) override
    {
        texts.push_back(text ? text : "(null)");
        return nullptr;
    }
    std::vector<std::string> texts;
};

class GridPage : public TuneStepTest {
protected:
    void SetUp() override
    {
        TuneStepTest::SetUp();
        // The whole hook set is copied and one entry replaced, so the others go on working;
        // TearDown puts the copy back.
        saved_ = MarkingPanelHooks();
        MARKING_PANEL_HOOKS hooks = saved_;
        hooks.makeBackgroundLevels = &GridLevels;
        SetMarkingPanelHooks(hooks);
        previous_ = GetPrintFunction();
        vt_test::CapturedPrint().clear();
        SetPrintFunction(&vt_test::CapturePrint);
        const double turn = 0.5 / 57.29577951308232;
        // The finder reports its steps in 1/16 pixel: a pitch whose vertical
        // part at half a degree is 4/16 pixel keeps the angle exact.
        grid.grid(13, kPitch, 6, [&](double& x, double& y) {
            // Turns each dot about the photo's centre at (256, 256): a dot one pitch to the right
            // moves down by 28.65 * sin(0.5 degrees) = 0.25 pixel.
            const double dx = x - 256, dy = y - 256;
            x = 256 + dx * std::cos(turn) - dy * std::sin(turn);
            y = 256 + dx * std::sin(turn) + dy * std::cos(turn);
        });
        scene.picture = &grid.image;
        SetCurrentObject(&scene);
        frame = Frame(CreateWizardFrame("Tune"));
        page = new GRID_PAGE(&chain);
        frame->addPage(page);
        frame->selectPage(frame->findPage(page));
    }
    void TearDown() override
    {
        // A test that goes on leaves its transformation installed for the whole program; without
        // this the skipping test could find it instead of null.
        SetCurrentPhotoTransform(nullptr);
        SetPrintFunction(previous_);
        SetMarkingPanelHooks(saved_);
        TuneStepTest::TearDown();
    }
    // Starts the run and waits until it has ended, so the lines can be read afterwards. A failed
    // ASSERT here leaves this helper, not the test that called it.
    void run()
    {
        ASSERT_EQ(page->RunProcess(), 1);
        page->waitForRun();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (TEXT_LABEL* l : page->lines)
            out.push_back(l->getText());
        return out;
    }

    grid_photos::GridPhoto grid;
    PhotoScene scene;
    WIZARD_FRAME* frame = nullptr;
    GRID_PAGE* page = nullptr;
    Chain chain;

private:
    MARKING_PANEL_HOOKS saved_;
    PRINT_FUNCTION previous_ = nullptr;
};

TEST_F(GridPage, ATurnedGridGivesItsAngleStepAndContours)
{
    run();
    const std::vector<std::string> l = lines();
    // rfind with position 0 tests for a prefix. The label is 25 characters long, so the number is
    // read from offset 25; the step line below has a label of 28.
    ASSERT_EQ(l[6].rfind("    Grid angle, degrees: ", 0), 0u) << l[6];
    EXPECT_NEAR(std::atof(l[6].c_str() + 25), 0.5, 0.02);
    ASSERT_EQ(l[5].rfind("    Grid step (X,Y), pixel: ", 0), 0u) << l[5];
    double sx = 0, sy = 0;
    ASSERT_EQ(std::sscanf(l[5].c_str() + 28, "%lf %lf", &sx, &sy), 2);
    EXPECT_NEAR(sx, kPitch, 0.05);
    EXPECT_NEAR(sy, kPitch, 0.05);
    EXPECT_EQ(l[2], "Transformations results:");
    // One contour for each of the three the page tries to make; the test without a grid counts the
    // same three as successes and failures together.
    EXPECT_EQ(scene.added.size(), 3u);
    EXPECT_NE(vt_test::CapturedPrint().find("Find 2D-transformation\n"), std::string::npos);
    EXPECT_EQ(page->resultText().rfind("Set 2D-transformation: ", 0), 0u) << page->resultText();
    EXPECT_STREQ(page->nextText(), "Set");

    // Going on installs a copy and saves the grid photo for zoom 1.
    const std::string saved = platform::outputFilePath("System\\_GridZoom1.bmp");
    // A file left by an earlier run would satisfy the check below, so it goes first.
    std::filesystem::remove(saved);
    EXPECT_EQ(page->runStep(), nullptr);
    EXPECT_NE(GetCurrentPhotoTransform(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(saved));
    std::filesystem::remove(saved);
    ASSERT_EQ(chain.texts.size(), 1u);
    EXPECT_EQ(chain.texts[0].rfind("Set 2D-transformation: ", 0), 0u);
}

TEST_F(GridPage, SkippingDropsTheResultAndInstallsNothing)
{
    run();
    // With the box off the step still goes on, but the chain gets a null text and no
    // transformation is installed.
    page->box->setState(0);
    EXPECT_STREQ(page->nextText(), "Skip");
    EXPECT_EQ(page->runStep(), nullptr);
    EXPECT_EQ(GetCurrentPhotoTransform(), nullptr);
    EXPECT_EQ(chain.texts, (std::vector<std::string>{"(null)"}));
}

TEST_F(GridPage, WithoutAGridTheNullTransformationIsReported)
{
    // The picture is still there but has no dots, unlike the test with a null picture: here the
    // run goes through and reports its failures.
    grid.image.clear();
    run();
    const std::vector<std::string> l = lines();
    EXPECT_EQ(l[6], "2D-transformations was not build.");
    // The contours the finder could not make are named.
    EXPECT_NE(std::find(l.begin(), l.end(), "Cannot create Center contour."), l.end());
    // Each of the three contours either reaches the scene or has a line saying it could not be
    // created, so the two counts must add up to 3 whichever of them fail.
    EXPECT_EQ(scene.added.size() + std::count_if(l.begin(), l.end(), [](const std::string& t) {
                  return t.rfind("Cannot create ", 0) == 0;
              }),
              3u);
    EXPECT_EQ(page->resultText(), "Set Null 2D-transformation.");
}

TEST_F(GridPage, WithoutAScenePhotoTheRunEndsAtOnce)
{
    // SetUp has already given the page's scene a photo, so it is taken away before the run.
    scene.picture = nullptr;
    run();
    EXPECT_EQ(lines()[6], "Not found active scene or unknown photo format.");
    EXPECT_TRUE(scene.added.empty());
}

TEST_F(GridPage, TheBoxStandsBelowTheLines)
{
    EXPECT_EQ(page->box->box.left, 52);
    EXPECT_EQ(page->box->box.top, 288);
}

}  // namespace
}  // namespace grid_page_test
